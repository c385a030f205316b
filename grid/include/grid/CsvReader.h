// Comma-separated text read without a grid: bytes to UTF-8, the delimiter guessed from the first
// lines, and the fields split by a state machine over indexes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace grid {

// UTF-8 (after a BOM) when valid, else Windows-1252; code page 437 with oem437.
std::string CsvBytesToUtf8(std::string_view bytes, bool oem437);
// The delimiter the first two lines agree on.
char DetectCsvDelimiter(std::string_view line1, std::string_view line2);

// The fields of every row, flat, with where each row starts and the widest row's field count.
struct CsvTable {
    std::vector<std::string> Fields;
    std::vector<std::size_t> RowStarts;
    int Cols = 0;
};
CsvTable ParseCsv(std::string_view text, char delimiter, bool tildeBreaks);

} // namespace grid
