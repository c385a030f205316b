// Untrusted bytes as an .xlsx workbook, read from memory: every sheet is read (WorkbookCheck.h).
// Run with -rss_limit_mb=2048: a part may unpack to 256 MiB.
#include "WorkbookCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::CheckWorkbook(
        [&] { return OpenXlsxFromMemory(std::vector<std::uint8_t>(data, data + size)); });
    return 0;
}
