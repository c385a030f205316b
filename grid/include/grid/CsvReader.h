// Comma-separated text read without a grid: bytes to UTF-8, the delimiter guessed from the first
// lines, and the fields split by a state machine over indexes. The text is untrusted: counts and
// lengths are checked against DataLimits before anything is kept.
#pragma once

#include "platform/DataLimits.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace grid {

// A limit the text broke; the caller names the file.
class ECsvLimit : public std::runtime_error {
public:
    explicit ECsvLimit(DataLimits::TLimit limit)
        : std::runtime_error(DataLimits::LimitText(limit))
        , Limit(limit)
    {
    }
    DataLimits::TLimit Limit;
};

// A UTF-8 BOM is dropped. Then UTF-8 when the whole rest is valid, else Windows-1252; with
// oem437, code page 437 with no check.
std::string CsvBytesToUtf8(std::string bytes, bool oem437);
// The line (from 1; lines end at CR LF, CR or LF) of the first zero byte, or 0 when there is
// none. A cell cannot keep such a byte through drops and pastes, so a file holding one is
// refused rather than cut later.
std::size_t CsvZeroByteLine(std::string_view bytes);
// The delimiter the first two lines agree on (",", ";", "#", TAB, "|" in that order of
// preference), or 0 when none of them occurs.
char DetectCsvDelimiter(std::string_view line1, std::string_view line2);
// The first two lines of text (ending at CR LF, CR or LF, quotes not considered).
std::pair<std::string_view, std::string_view> CsvFirstLines(std::string_view text);

// Every field's text lies in one buffer, so a big file costs one allocation, not one per field.
struct CsvTable {
    std::unique_ptr<char[]> Buffer;
    // Field i is Buffer[FieldStarts[i], FieldStarts[i + 1]).
    std::vector<std::uint32_t> FieldStarts { 0 };
    // Row r's fields are RowStarts[r] .. RowStarts[r + 1] - 1.
    std::vector<std::uint32_t> RowStarts { 0 };
    // The widest row's field count.
    int Cols = 0;

    int Rows() const noexcept { return static_cast<int>(RowStarts.size()) - 1; }
    std::size_t FieldCount() const noexcept { return FieldStarts.size() - 1; }
    std::string_view Field(std::size_t i) const noexcept
    {
        return { Buffer.get() + FieldStarts[i], FieldStarts[i + 1] - FieldStarts[i] };
    }
};

// Lines end at CR LF, CR or LF outside quotes; a line break at the very end makes no row, an
// empty line makes an empty one. A quote toggles quoting and a doubled quote inside quotes is
// one quote; the delimiter (0: none) splits only outside quotes; a break inside quotes becomes CR
// LF, and with tildeBreaks so does every "~". An unquoted empty field after the line's last
// delimiter is no field. An unterminated quote runs to the end of the text. Raises ECsvLimit.
CsvTable ParseCsv(std::string_view text, char delimiter, bool tildeBreaks);

} // namespace grid
