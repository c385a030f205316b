// What every workbook reader must give for untrusted bytes, whatever the format: either a
// worksheet error, or an active sheet that is a sheet and, in every sheet, cells inside the used
// range, the range within the row and column limits and every text within the text limit.
#pragma once

#include "platform/DataLimits.h"
#include "platform/Worksheet.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace fuzzing {

[[noreturn]] inline void failWorkbook(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Opens the bytes with open and reads every sheet, aborting on a result no reader may give.
template <class Open> void CheckWorkbook(Open open)
{
    try {
        const std::unique_ptr<IWorkbook> book = open();
        const int sheets = int(book->SheetNames().size());
        if (book->ActiveSheet() < 0 || book->ActiveSheet() >= sheets)
            failWorkbook("the active sheet is no sheet");
        for (int i = 0; i < sheets; ++i) {
            const TWorksheet sheet = book->ReadSheet(i);
            if (sheet.Rows < 0 || std::uint64_t(sheet.Rows) > DataLimits::Rows || sheet.Cols < 0
                || std::uint64_t(sheet.Cols) > DataLimits::Cols)
                failWorkbook("a used range past the limits");
            for (const TWorksheetCell& cell : sheet.Cells) {
                if (cell.Row < 1 || cell.Row > sheet.Rows || cell.Col < 1 || cell.Col > sheet.Cols)
                    failWorkbook("a cell outside the used range");
                if (cell.Text.size() > DataLimits::Text)
                    failWorkbook("a text over the limit");
            }
        }
    } catch (const EWorksheetError&) {
    }
}

} // namespace fuzzing
