// The CSV scan: one pass over indexes, fields unquoted straight into the table's buffer.
#include "grid/CsvReader.h"

#include "grid/CellUtil.h"
#include "platform/CodePages.h"
#include "platform/Strings.h"

#include <array>
#include <cstring>

namespace grid {

namespace {

// Out of line, so that the scan's per-field steps stay small enough to inline.
[[noreturn]] [[gnu::cold]] void throwLimit(DataLimits::TLimit limit)
{
    throw ECsvLimit(limit);
}

bool validUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Eight ASCII bytes at a time.
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!DecodeUtf8(text, i))
            return false;
    }
    return true;
}

} // namespace

std::string CsvBytesToUtf8(std::string bytes, bool oem437)
{
    const std::size_t bom = std::string_view(bytes).substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::string_view rest = std::string_view(bytes).substr(bom);
    if (oem437)
        return CodePageToUtf8(TCodePage::Oem437, rest);
    if (!validUtf8(rest))
        return CodePageToUtf8(TCodePage::Ansi1252, rest);
    bytes.erase(0, bom);
    return bytes;
}

std::size_t CsvZeroByteLine(std::string_view bytes)
{
    const std::size_t zero = bytes.find('\0');
    if (zero == std::string_view::npos)
        return 0;
    std::size_t line = 1;
    for (std::size_t i = 0; i < zero; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n'))
            ++line;
    }
    return line;
}

std::pair<std::string_view, std::string_view> CsvFirstLines(std::string_view text)
{
    auto nextLine = [&text]() {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
        return line;
    };
    const std::string_view first = nextLine();
    return { first, nextLine() };
}

char DetectCsvDelimiter(std::string_view line1, std::string_view line2)
{
    static constexpr std::array<char, 5> candidates { ',', ';', '#', '\t', '|' };
    // Both lines agreeing wins: first counted as substrings, then as characters (the two agree
    // for a one-character delimiter; both passes are kept as the rule is written).
    for (int pass = 0; pass < 2; ++pass) {
        char found = 0;
        int best = 0;
        for (const char c : candidates) {
            const std::string_view sub(&c, 1);
            const int n1 = pass == 0 ? SubstrCount(sub, line1) : CharCount(c, line1);
            const int n2 = pass == 0 ? SubstrCount(sub, line2) : CharCount(c, line2);
            if (n1 == n2 && n1 > best) {
                found = c;
                best = n1;
            }
        }
        if (found)
            return found;
    }
    // Else the one most frequent in either line.
    char found = 0;
    int best = 0;
    for (const char c : candidates) {
        const int n = std::max(CharCount(c, line1), CharCount(c, line2));
        if (n > best) {
            found = c;
            best = n;
        }
    }
    return found;
}

CsvTable ParseCsv(std::string_view text, char delimiter, bool tildeBreaks)
{
    using DataLimits::TLimit;
    CsvTable table;
    // Offsets are 32-bit.
    if (text.size() > 2 * DataLimits::File)
        throw ECsvLimit(TLimit::FileSize);
    // Each byte gives at most two (a CR, or a tilde, becomes CR LF); the buffer is not cleared, so
    // only what is written costs.
    table.Buffer.reset(new char[text.size() * 2 + 1]);
    table.FieldStarts.reserve(text.size() / 4 + 2);

    // The bytes that need a decision, outside quotes and inside; all others are copied as they
    // come, a run at a time. A tilde needs one only when it is a break.
    std::array<bool, 256> stopOutside {};
    for (const unsigned char c : { '"', '\r', '\n' })
        stopOutside[c] = true;
    if (tildeBreaks)
        stopOutside['~'] = true;
    std::array<bool, 256> stopInside = stopOutside;
    if (delimiter != 0)
        stopOutside[static_cast<unsigned char>(delimiter)] = true;

    const char* in = text.data();
    const char* const end = in + text.size();
    char* const base = table.Buffer.get();
    char* out = base;
    char* fieldStart = base;
    int rowFields = 0;
    bool quoted = false;
    // Whether the current field has seen any byte (a quote counts): an empty one at a line's end
    // after a delimiter is no field.
    bool fieldTouched = false;

    // The text limit is checked as each field ends (the buffer holds twice the text, so a longer
    // field is caught there before it is kept). Inlined, so that the scan's pointers stay in
    // registers across it.
    auto endField = [&]() __attribute__((always_inline))
    {
        if (static_cast<std::uint64_t>(out - fieldStart) > DataLimits::Text)
            throwLimit(TLimit::TextSize);
        if (rowFields >= static_cast<int>(DataLimits::Cols))
            throwLimit(TLimit::ColCount);
        table.FieldStarts.push_back(static_cast<std::uint32_t>(out - base));
        fieldStart = out;
        ++rowFields;
        fieldTouched = false;
    };
    auto endRow = [&]() {
        if (fieldTouched)
            endField();
        if (static_cast<std::uint64_t>(table.Rows()) >= DataLimits::Rows)
            throwLimit(TLimit::RowCount);
        table.RowStarts.push_back(static_cast<std::uint32_t>(table.FieldCount()));
        table.Cols = std::max(table.Cols, rowFields);
        rowFields = 0;
    };

    while (in < end) {
        const std::array<bool, 256>& stop = quoted ? stopInside : stopOutside;
        // The run is copied through a local pointer, which the stores cannot alias.
        char* o = out;
        while (in < end && !stop[static_cast<unsigned char>(*in)])
            *o++ = *in++;
        if (o != out)
            fieldTouched = true;
        out = o;
        if (in == end)
            break;
        const char c = *in;
        if (c == '"') {
            fieldTouched = true;
            if (quoted && in + 1 < end && in[1] == '"') {
                *out++ = '"';
                in += 2;
                continue;
            }
            quoted = !quoted;
            ++in;
        } else if (c == '~') {
            // A break, or text when it stops the run only as the delimiter.
            fieldTouched = true;
            if (tildeBreaks) {
                *out++ = '\r';
                *out++ = '\n';
            } else {
                *out++ = '~';
            }
            ++in;
        } else if (c == '\r' || c == '\n') {
            in += c == '\r' && in + 1 < end && in[1] == '\n' ? 2 : 1;
            if (quoted) {
                *out++ = '\r';
                *out++ = '\n';
                fieldTouched = true;
            } else {
                endRow();
            }
        } else {
            // The delimiter, outside quotes.
            fieldTouched = true;
            endField();
            ++in;
            // A field follows unless the line ends here.
            if (in < end && *in != '\r' && *in != '\n')
                fieldTouched = true;
        }
    }
    if (fieldTouched || rowFields > 0)
        endRow();
    return table;
}

} // namespace grid
