// Untrusted bytes as an .xls workbook, read from memory: every sheet is read (WorkbookCheck.h).
#include "WorkbookCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::CheckWorkbook(
        [&] { return OpenXlsFromMemory(std::vector<std::uint8_t>(data, data + size)); });
    return 0;
}
