// The CSV scan: one pass over indexes, fields unquoted straight into the table's buffer.
#include "grid/CsvReader.h"

#include "grid/CellUtil.h"
#include "platform/CodePages.h"
#include "platform/Strings.h"

#include <array>

namespace grid {

namespace {

bool validUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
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

std::string CsvBytesToUtf8(std::string_view bytes, bool oem437)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (oem437)
        return CodePageToUtf8(TCodePage::Oem437, bytes);
    if (validUtf8(bytes))
        return std::string(bytes);
    return CodePageToUtf8(TCodePage::Ansi1252, bytes);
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
    // Unquoting only shrinks a field, and a break or tilde grows by one byte at most.
    table.Buffer.reserve(text.size() + text.size() / 8 + 16);
    table.FieldStarts.reserve(text.size() / 4 + 2);

    const bool hasDelimiter = delimiter != 0;
    const std::size_t size = text.size();
    std::string& out = table.Buffer;
    std::size_t fieldStart = 0;
    int rowFields = 0;
    bool quoted = false;
    // Whether the current field has seen any byte (a quote counts): an empty one at a line's end
    // after a delimiter is no field.
    bool fieldTouched = false;

    auto endField = [&]() {
        if (out.size() - fieldStart > DataLimits::Text)
            throw ECsvLimit(TLimit::TextSize);
        if (rowFields >= static_cast<int>(DataLimits::Cols))
            throw ECsvLimit(TLimit::ColCount);
        table.FieldStarts.push_back(static_cast<std::uint32_t>(out.size()));
        fieldStart = out.size();
        ++rowFields;
        fieldTouched = false;
    };
    auto endRow = [&]() {
        if (fieldTouched)
            endField();
        if (static_cast<std::uint64_t>(table.Rows()) >= DataLimits::Rows)
            throw ECsvLimit(TLimit::RowCount);
        table.RowStarts.push_back(static_cast<std::uint32_t>(table.FieldCount()));
        table.Cols = std::max(table.Cols, rowFields);
        rowFields = 0;
    };

    // The bytes that end a run of plain text, outside quotes and inside them.
    std::array<bool, 256> stopQuoted {};
    for (const unsigned char c : { '"', '\r', '\n', '~' })
        stopQuoted[c] = true;
    std::array<bool, 256> stopPlain = stopQuoted;
    if (hasDelimiter)
        stopPlain[static_cast<unsigned char>(delimiter)] = true;

    std::size_t i = 0;
    while (i < size) {
        // Plain bytes go over in runs.
        const std::array<bool, 256>& stop = quoted ? stopQuoted : stopPlain;
        std::size_t run = i;
        while (run < size && !stop[static_cast<unsigned char>(text[run])])
            ++run;
        if (run > i) {
            out.append(text.data() + i, run - i);
            fieldTouched = true;
            i = run;
            continue;
        }
        const char c = text[i];
        if (c == '"') {
            fieldTouched = true;
            if (quoted && i + 1 < size && text[i + 1] == '"') {
                out += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
        } else if (c == '~') {
            fieldTouched = true;
            out += tildeBreaks ? std::string_view("\r\n") : std::string_view("~");
            ++i;
        } else if (c == '\r' || c == '\n') {
            const std::size_t width = c == '\r' && i + 1 < size && text[i + 1] == '\n' ? 2 : 1;
            i += width;
            if (quoted) {
                out += "\r\n";
                fieldTouched = true;
            } else {
                endRow();
            }
        } else {
            // The delimiter, outside quotes.
            fieldTouched = true;
            endField();
            ++i;
            // A field follows unless the line ends here.
            if (i < size && text[i] != '\r' && text[i] != '\n')
                fieldTouched = true;
        }
        if (out.size() - fieldStart > DataLimits::Text)
            throw ECsvLimit(TLimit::TextSize);
    }
    if (fieldTouched || rowFields > 0)
        endRow();
    return table;
}

} // namespace grid
