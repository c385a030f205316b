// Untrusted bytes as a CSV file, through the grid's reader: decoding gives valid UTF-8 whatever
// the bytes (the first byte picks code page 437 or not, the second the tilde rule); the table
// is consistent (rows start in order inside the fields, the widest row is Cols, counts within
// the limits); every field is valid UTF-8 and a line break in a field is always CR LF.
#include "grid/CsvReader.h"
#include "platform/Strings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (!DecodeUtf8(text, i))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool oem = data[0] & 1;
    const bool tildes = data[1] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string text = grid::CsvBytesToUtf8(bytes, oem);
    if (!validUtf8(text))
        fail("decoded text is not UTF-8");
    const auto [line1, line2] = grid::CsvFirstLines(text);
    const char delimiter = grid::DetectCsvDelimiter(line1, line2);
    if (delimiter && std::string_view(",;#\t|").find(delimiter) == std::string_view::npos)
        fail("a delimiter that is no candidate");

    grid::CsvTable table;
    try {
        table = grid::ParseCsv(text, delimiter, tildes);
    } catch (const grid::ECsvLimit&) {
        return 0;
    }
    if (table.RowStarts.front() != 0 || table.RowStarts.back() != table.FieldCount())
        fail("rows do not cover the fields");
    int widest = 0;
    for (int r = 0; r < table.Rows(); ++r) {
        if (table.RowStarts[r] > table.RowStarts[r + 1])
            fail("rows out of order");
        widest = std::max(widest, int(table.RowStarts[r + 1] - table.RowStarts[r]));
    }
    if (widest != table.Cols)
        fail("Cols is not the widest row");
    if (std::uint64_t(table.Rows()) > DataLimits::Rows
        || std::uint64_t(table.Cols) > DataLimits::Cols)
        fail("a count over its limit");
    for (std::size_t f = 0; f < table.FieldCount(); ++f) {
        const std::string_view field = table.Field(f);
        if (field.size() > DataLimits::Text)
            fail("a field over the text limit");
        if (!validUtf8(field))
            fail("a field that is not UTF-8");
        for (std::size_t i = 0; i < field.size(); ++i) {
            const bool crlf = (field[i] == '\r' && i + 1 < field.size() && field[i + 1] == '\n')
                || (field[i] == '\n' && i > 0 && field[i - 1] == '\r');
            if ((field[i] == '\r' || field[i] == '\n') && !crlf)
                fail("a bare CR or LF in a field");
        }
    }
    return 0;
}
