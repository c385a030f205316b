// Untrusted bytes as an .xls workbook, read from memory: every sheet is read; the reader either
// raises a worksheet error or gives cells inside the sheet's used range, the range within the row
// and column limits and every text within the text limit.
#include "platform/DataLimits.h"
#include "platform/Worksheet.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto book = OpenXlsFromMemory(std::vector<std::uint8_t>(data, data + size));
        const int sheets = int(book->SheetNames().size());
        if (book->ActiveSheet() < 0 || book->ActiveSheet() >= sheets)
            fail("the active sheet is no sheet");
        for (int i = 0; i < sheets; ++i) {
            const TWorksheet sheet = book->ReadSheet(i);
            if (sheet.Rows < 0 || std::uint64_t(sheet.Rows) > DataLimits::Rows || sheet.Cols < 0
                || std::uint64_t(sheet.Cols) > DataLimits::Cols)
                fail("a used range past the limits");
            for (const TWorksheetCell& cell : sheet.Cells) {
                if (cell.Row < 1 || cell.Row > sheet.Rows || cell.Col < 1 || cell.Col > sheet.Cols)
                    fail("a cell outside the used range");
                if (cell.Text.size() > DataLimits::Text)
                    fail("a text over the limit");
            }
        }
    } catch (const EWorksheetError&) {
    }
    return 0;
}
