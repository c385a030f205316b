// The writers of ExportTable: text and CSV, HTML (with its CF_HTML wrapping) and RTF. Text and
// HTML are written straight into the bytes handed out, with room made ahead, so a big export
// costs linear time and is never copied.
#include "treeview/TreeExport.h"

#include "platform/LocaleInfo.h"
#include "platform/Strings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace treeview {

namespace {

// ---- output

// Bytes written into the container a writer returns (a std::string, or the vector a data object
// hands out). Room is made a step at a time, as large as what is there up to a chunk, so a small
// export stays small, the zeroing of resize() stays in the cache, and what reserve() set aside
// costs no pages until it is written; a text goes in through a pointer after one check for room.
template <class Bytes> class ByteSink {
public:
    explicit ByteSink(Bytes& out)
        : m_out(out)
        , m_used(out.size())
    {
    }
    ~ByteSink() { m_out.resize(m_used); }
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    // Room for up to n bytes at the pointer returned; wrote() takes where the writing ended.
    // Inlined, so that a short literal is copied by a few moves rather than a call.
    [[gnu::always_inline]] char* room(std::size_t n)
    {
        if (m_out.size() - m_used < n)
            grow(n);
        return base() + m_used;
    }
    void wrote(const char* end) noexcept { m_used = std::size_t(end - base()); }
    [[gnu::always_inline]] void add(std::string_view s)
    {
        std::memcpy(room(s.size()), s.data(), s.size());
        m_used += s.size();
    }
    [[gnu::always_inline]] void add(char c)
    {
        *room(1) = c;
        ++m_used;
    }
    void reserve(std::size_t total)
    {
        if (total > m_out.capacity())
            m_out.reserve(total);
    }
    std::size_t size() const noexcept { return m_used; }

private:
    static constexpr std::size_t Chunk = 64 * 1024;
    char* base() noexcept { return reinterpret_cast<char*>(m_out.data()); }
    void grow(std::size_t n)
    {
        const std::size_t step = std::clamp<std::size_t>(m_out.size(), 256, Chunk);
        const std::size_t want = m_used + std::max(n, step);
        if (want > m_out.capacity())
            m_out.reserve(std::max(want, 2 * m_out.capacity()));
        m_out.resize(want);
    }

    Bytes& m_out;
    std::size_t m_used;
};

// Rows are much alike: once the first row shows its size, room is made for all of them.
class RowRoom {
public:
    explicit RowRoom(std::size_t start) noexcept
        : m_start(start)
    {
    }
    // Called before each row is written.
    template <class Sink> void Next(Sink& out, std::size_t rowCount)
    {
        if (m_rows++ == 1)
            out.reserve(out.size() + (out.size() - m_start) * (rowCount + 1) * 5 / 4);
    }

private:
    std::size_t m_start;
    std::size_t m_rows = 0;
};

// UTF-16 as it is, for the writers that also write UTF-16.
class UnitSink {
public:
    explicit UnitSink(std::u16string& out)
        : m_out(out)
    {
    }
    void add(std::u16string_view text) { m_out.append(text); }
    void add(std::size_t count, char16_t unit) { m_out.append(count, unit); }
    void reserve(std::size_t total) { m_out.reserve(total); }
    std::size_t size() const noexcept { return m_out.size(); }

private:
    std::u16string& m_out;
};

// The code point of the non-ASCII unit at text[i] as UTF-8 at p, moving i past a surrogate
// pair; an unpaired surrogate becomes U+FFFD. At most 3 bytes for each unit read.
char* putUtf8(char* p, std::u16string_view text, std::size_t& i) noexcept
{
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
        && text[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF)
        cp = 0xFFFD;
    if (cp < 0x800) {
        *p++ = char(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        *p++ = char(0xE0 | (cp >> 12));
        *p++ = char(0x80 | ((cp >> 6) & 0x3F));
    } else {
        *p++ = char(0xF0 | (cp >> 18));
        *p++ = char(0x80 | ((cp >> 12) & 0x3F));
        *p++ = char(0x80 | ((cp >> 6) & 0x3F));
    }
    *p++ = char(0x80 | (cp & 0x3F));
    return p;
}

template <class Bytes> void add(ByteSink<Bytes>& out, std::u16string_view text)
{
    char* p = out.room(3 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 0x80)
            *p++ = char(text[i]);
        else
            p = putUtf8(p, text, i);
    }
    out.wrote(p);
}

template <class Bytes> void add(ByteSink<Bytes>& out, std::size_t count, char16_t unit)
{
    for (std::size_t i = 0; i < count; ++i)
        add(out, std::u16string_view(&unit, 1));
}

void add(UnitSink& out, std::u16string_view text)
{
    out.add(text);
}

void add(UnitSink& out, std::size_t count, char16_t unit)
{
    out.add(count, unit);
}

template <class Bytes> void addNumber(ByteSink<Bytes>& out, long long value)
{
    char* p = out.room(24);
    out.wrote(std::to_chars(p, p + 24, value).ptr);
}

// ---- text and CSV

bool needsQuotes(std::u16string_view text, char16_t separator) noexcept
{
    for (char16_t c : text)
        if (c == separator || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

// A field as RFC 4180 writes it: quoted, with its quotes doubled, when it holds the separator,
// a quote or a line break, whose records would split otherwise.
template <class Sink> void addField(Sink& out, std::u16string_view text, char16_t separator)
{
    if (!needsQuotes(text, separator)) {
        add(out, text);
        return;
    }
    add(out, u"\"");
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'"') {
            add(out, text.substr(from, i + 1 - from));
            add(out, u"\"");
            from = i + 1;
        }
    add(out, text.substr(from));
    add(out, u"\"");
}

template <class Sink> void writeText(Sink& out, const ExportTable& table, char16_t separator)
{
    auto separators = [&](int count) { add(out, std::size_t(std::max(count, 0)), separator); };
    const int deepest = table.DeepestLevel;
    const std::size_t columns = table.Columns.size();
    if (table.HasColumns) {
        for (std::size_t c = 0; c < columns; ++c) {
            addField(out, table.Columns[c].Text, separator);
            if (table.Columns[c].Main)
                separators(deepest);
            if (c + 1 < columns)
                separators(1);
        }
        add(out, u"\r\n");
    }
    ExportRow row;
    RowRoom room(out.size());
    while (table.NextRow(row)) {
        room.Next(out, table.RowCount);
        for (std::size_t c = 0; c < columns && c < row.Cells.size(); ++c) {
            const bool main = table.Columns[c].Main;
            if (main)
                separators(row.Level);
            addField(out, row.Cells[c].Text, separator);
            if (main && table.HasColumns)
                separators(deepest - row.Level);
            if (c + 1 < columns)
                separators(1);
        }
        add(out, u"\r\n");
    }
}

// ---- HTML

void appendNumber(std::string& out, long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

std::string htmlColor(TColor rgb)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", unsigned(rgb & 0xFF),
        unsigned((rgb >> 8) & 0xFF), unsigned((rgb >> 16) & 0xFF));
    return buffer;
}

// A font name as a CSS string. Quotes and backslashes are escaped the CSS way, and what would
// close the style element or start an entity as a hex escape.
std::string cssString(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        switch (c) {
        case '"':
        case '\\':
            out += '\\';
            out += c;
            break;
        case '<':
            out += "\\3c ";
            break;
        case '>':
            out += "\\3e ";
            break;
        case '&':
            out += "\\26 ";
            break;
        case '\n':
            out += "\\a ";
            break;
        case '\r':
            out += "\\d ";
            break;
        default:
            out += c;
        }
    }
    out += '"';
    return out;
}

// A font style: a class of the style sheet, or (no name) an inline style attribute, where the
// quotes of the CSS string would end the attribute and are written as &quot;.
std::string fontStyle(const ExportFont& font, std::string_view className)
{
    std::string out;
    if (className.empty())
        out += " style=\"{font:";
    else {
        out += '.';
        out += className;
        out += "{font:";
    }
    if (font.Underline)
        out += " underline";
    if (font.Italic)
        out += " italic";
    if (font.Bold)
        out += " bold";
    out += ' ';
    appendNumber(out, font.Size);
    out += "pt ";
    std::string name = cssString(font.Name);
    if (className.empty()) {
        std::string quoted;
        for (char c : name)
            quoted += c == '"' ? std::string("&quot;") : std::string(1, c);
        name = quoted;
    }
    out += name;
    out += ";color:";
    out += htmlColor(font.Color);
    out += ";}";
    if (className.empty())
        out += '"';
    return out;
}

// Text content and attribute values alike: the four characters markup gives a meaning to. Line
// breaks become <br>, as the reader would fold them into blanks.
template <class Bytes> void addHtmlText(ByteSink<Bytes>& out, std::u16string_view text)
{
    // "&quot;" is the longest a unit becomes.
    char* p = out.room(6 * text.size());
    auto put = [&p](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x80) {
            p = putUtf8(p, text, i);
            continue;
        }
        switch (c) {
        case u'&':
            put("&amp;");
            break;
        case u'<':
            put("&lt;");
            break;
        case u'>':
            put("&gt;");
            break;
        case u'"':
            put("&quot;");
            break;
        case u'\r':
            put("<br>");
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            break;
        case u'\n':
            put("<br>");
            break;
        default:
            *p++ = char(c);
        }
    }
    out.wrote(p);
}

std::string alignment(const ExportColumn& column)
{
    std::string out;
    if (column.RightToLeft)
        out += " dir=\"rtl\"";
    switch (column.Alignment) {
    case taRightJustify:
        out += " align=right";
        break;
    case taCenter:
        out += " align=center";
        break;
    default:
        out += " align=left";
    }
    return out;
}

template <class Bytes>
void writeHtml(ByteSink<Bytes>& out, const ExportTable& table, std::u16string_view caption)
{
    const std::string padding = "padding-left:" + std::to_string(table.Margin)
        + "px;padding-right:" + std::to_string(table.Margin) + "px;";
    std::string attributes = " ";
    if (!caption.empty()) {
        attributes += "caption=\"";
        {
            ByteSink<std::string> text(attributes);
            addHtmlText(text, caption);
        }
        attributes += '"';
    }
    if (table.SingleBorder)
        attributes += " border=\"" + std::to_string(table.BorderWidth + 1) + "\" frame=box";

    out.add("<style type=\"text/css\">\r\n");
    out.add(fontStyle(table.TreeFont, "default") + "\r\n");
    out.add(fontStyle(table.HeaderFont, "header") + "\r\n");
    const char* lineWord = table.SolidLines ? "solid;" : "dotted;";
    if (table.HorzGridLines) {
        out.add(".noborder{border-style:");
        out.add(lineWord);
        out.add(" border-bottom:1;border-left:0;border-right:0; border-top:0;}");
    } else
        out.add(".noborder{border-style:none;}");
    out.add("\r\n.normalborder {border-top:none; border-left:none; ");
    if (table.VertGridLines) {
        out.add("border-right:1 ");
        out.add(lineWord);
    } else
        out.add("border-right:none;");
    if (table.HorzGridLines) {
        out.add("border-bottom:1 ");
        out.add(lineWord);
    } else
        out.add("border-bottom:none;");
    out.add("}</style>\r\n");

    out.add("<table class=\"default\" bgcolor=" + htmlColor(table.TreeColor) + attributes
        + " cellspacing=\"0\" cellpadding=" + std::to_string(table.Margin) + ">\r\n");

    const int deepest = table.DeepestLevel;
    auto columnColor = [&](const ExportColumn& column) {
        return htmlColor(column.Color.value_or(table.TreeColor));
    };
    if (table.HasColumns) {
        out.add("<tr class=\"header\" style=\"" + padding + "\">\r\n");
        for (const ExportColumn& column : table.Columns) {
            out.add("<th height=\"" + std::to_string(table.HeaderHeight) + "px\"");
            out.add(alignment(column));
            if (column.Main && deepest > 0)
                out.add(" colspan=\"" + std::to_string(deepest + 1) + '"');
            out.add(" bgcolor=" + columnColor(column));
            out.add(" width=\"" + std::to_string(column.Width) + "px\">");
            addHtmlText(out, column.Text);
            out.add("</th>");
        }
        out.add("</tr>\r\n");
    }
    // What repeats on every row is put together once: a cell's alignment and own colour, which
    // the main column's span goes between, and the tail of an indent cell in that colour.
    struct ColumnParts {
        std::string align;
        std::string color;
        std::string indentTail;
    };
    std::vector<ColumnParts> parts(table.Columns.size());
    for (std::size_t c = 0; c < table.Columns.size(); ++c) {
        const ExportColumn& column = table.Columns[c];
        parts[c].align = alignment(column);
        if (table.HasColumns && column.Color) {
            parts[c].color = " bgcolor=" + columnColor(column);
            parts[c].indentTail = "px\"" + parts[c].color + ">&nbsp;</td>";
        }
    }
    const std::string indentHead
        = "<td class=\"noborder\" width=\"" + std::to_string(table.Indent) + "\" height=\"";
    ExportRow row;
    RowRoom room(out.size());
    while (table.NextRow(row)) {
        room.Next(out, table.RowCount);
        char heightDigits[24];
        const std::string_view height(
            heightDigits, std::to_chars(heightDigits, heightDigits + 24, row.Height).ptr);
        out.add(" <tr class=\"default\">\r\n");
        for (std::size_t c = 0; c < table.Columns.size() && c < row.Cells.size(); ++c) {
            const ExportColumn& column = table.Columns[c];
            const ExportCell& cell = row.Cells[c];
            const ColumnParts& part = parts[c];
            if (column.Main) {
                for (int i = 0; i < row.Level; ++i) {
                    if (!part.indentTail.empty()) {
                        out.add(indentHead);
                        out.add(height);
                        out.add(part.indentTail);
                    } else if (i == 0) {
                        out.add(" <td height=\"");
                        out.add(height);
                        out.add("px\">&nbsp;</td>");
                    } else
                        out.add(" <td>&nbsp;</td>");
                }
            }
            if (cell.Font) {
                out.add(" <td class=\"normalborder\" ");
                out.add(fontStyle(*cell.Font, {}));
                out.add(" height=\"");
            } else
                out.add(" <td class=\"normalborder\"  height=\"");
            out.add(height);
            out.add("px\"");
            out.add(part.align);
            if (column.Main) {
                // The span between the alignment, as the header writes it, and the colour.
                out.add(" colspan=\"");
                addNumber(out, deepest - row.Level + 1);
                out.add('"');
            }
            out.add(part.color);
            out.add('>');
            addHtmlText(out, cell.Text);
            out.add("</td>");
        }
        out.add(" </tr>\r\n");
    }
    out.add("</table>");
}

// The CF_HTML document round a fragment written in place; where the fragment starts and ends.
template <class Bytes, class WriteFragment>
std::pair<std::size_t, std::size_t> writeCfHtmlDocument(
    ByteSink<Bytes>& out, const WriteFragment& writeFragment)
{
    out.add("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">");
    out.add("<html><head><META http-equiv=Content-Type "
            "content=\"text/html; charset=utf-8\"></head><body><!--StartFragment-->");
    const std::size_t start = out.size();
    writeFragment(out);
    const std::size_t end = out.size();
    out.add("<!--EndFragment--></body></html>");
    return { start, end };
}

// ---- RTF

// The font and colour tables, each entry added on first use.
struct RtfTables {
    std::vector<std::string> fonts;
    std::vector<TColor> colors;
    int font(const std::string& name)
    {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == name)
                return int(i);
        fonts.push_back(name);
        return int(fonts.size()) - 1;
    }
    int color(TColor rgb)
    {
        for (std::size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == rgb)
                return int(i);
        colors.push_back(rgb);
        return int(colors.size()) - 1;
    }
};

// One UTF-16 unit as RTF 1.9.1 writes it: a signed 16-bit \u, with "?" for readers without
// Unicode.
void appendRtfUnit(std::string& out, char16_t unit)
{
    out += "\\u";
    appendNumber(out, std::int16_t(unit));
    out += "\\'3f";
}

// A font name in the font table, where ; ends it and braces and backslashes are syntax.
std::string rtfFontName(std::string_view utf8)
{
    std::string out;
    for (char16_t unit : Utf8ToUtf16(utf8)) {
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += '\\';
            out += char(unit);
        } else if (unit == u';')
            out += "\\'3b";
        else if (unit >= 0x20 && unit < 0x7F)
            out += char(unit);
        else
            appendRtfUnit(out, unit);
    }
    return out;
}

class RtfRuns {
public:
    RtfRuns(std::string& out, RtfTables& tables)
        : m_out(out)
        , m_tables(tables)
    {
    }
    void run(const ExportFont& font, std::u16string_view text)
    {
        if (font.Underline)
            m_out += "\\ul";
        if (font.Italic)
            m_out += "\\i";
        if (font.Bold)
            m_out += "\\b";
        const int f = m_tables.font(font.Name);
        if (f != m_font) {
            m_font = f;
            m_out += "\\f";
            appendNumber(m_out, f);
        }
        const int c = m_tables.color(font.Color);
        if (c != m_color) {
            m_color = c;
            m_out += "\\cf";
            appendNumber(m_out, c + 1);
        }
        if (font.Size != m_size) {
            m_size = font.Size;
            m_out += "\\fs";
            appendNumber(m_out, 2 * font.Size);
        }
        m_out += ' ';
        for (char16_t unit : text)
            appendRtfUnit(m_out, unit);
        if (font.Underline)
            m_out += "\\ul0";
        if (font.Italic)
            m_out += "\\i0";
        if (font.Bold)
            m_out += "\\b0";
    }

private:
    std::string& m_out;
    RtfTables& m_tables;
    int m_font = -1;
    int m_color = -1;
    int m_size = -1;
};

void appendRtfAlignment(std::string& out, TAlignment alignment)
{
    if (alignment == taRightJustify)
        out += "\\qr";
    else if (alignment == taCenter)
        out += "\\qc";
}

int twips(int pixels)
{
    return int(std::int64_t(pixels) * 1440 / 96);
}

} // namespace

std::u16string WriteTextExport(const ExportTable& table, char16_t separator)
{
    std::u16string text;
    UnitSink out(text);
    writeText(out, table, separator);
    return text;
}

std::string WriteTextExportUtf8(const ExportTable& table, char16_t separator)
{
    std::string bytes;
    {
        ByteSink out(bytes);
        writeText(out, table, separator);
    }
    return bytes;
}

std::vector<std::uint8_t> TextExportBytes(const ExportTable& table, char16_t separator)
{
    std::vector<std::uint8_t> bytes;
    {
        ByteSink out(bytes);
        writeText(out, table, separator);
    }
    return bytes;
}

std::string WriteHtmlExport(const ExportTable& table, std::u16string_view caption)
{
    std::string bytes;
    {
        ByteSink out(bytes);
        writeHtml(out, table, caption);
    }
    return bytes;
}

std::vector<std::uint8_t> HtmlDocumentBytes(const ExportTable& table)
{
    std::vector<std::uint8_t> bytes;
    {
        ByteSink out(bytes);
        writeCfHtmlDocument(out,
            [&](ByteSink<std::vector<std::uint8_t>>& fragment) { writeHtml(fragment, table, {}); });
    }
    return bytes;
}

std::string WriteRtfExport(const ExportTable& table)
{
    RtfTables tables;
    std::string body;
    RtfRuns runs(body, tables);

    body += "\\uc1\\trowd\\trgaph70";
    if (table.HasColumns) {
        int right = 0;
        for (const ExportColumn& column : table.Columns) {
            right += column.Width;
            body += "\\cellx" + std::to_string(twips(right));
        }
        for (const ExportColumn& column : table.Columns) {
            body += "\\pard\\intbl";
            appendRtfAlignment(body, column.Alignment);
            runs.run(table.HeaderFont, column.Text);
            body += "\\cell";
        }
        body += "\\row";
    } else
        body += "\\cellx" + std::to_string(twips(table.ClientWidth));

    ExportRow row;
    while (table.NextRow(row)) {
        for (std::size_t c = 0; c < table.Columns.size() && c < row.Cells.size(); ++c) {
            const ExportColumn& column = table.Columns[c];
            body += "\\pard\\intbl";
            appendRtfAlignment(body, column.Alignment);
            if (column.Main)
                for (int i = 0; i < row.Level; ++i)
                    body += "\\tab";
            const ExportCell& cell = row.Cells[c];
            runs.run(cell.Font ? *cell.Font : table.TreeFont, cell.Text);
            body += "\\cell";
        }
        body += "\\row";
    }
    body += "\\pard\\par";

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
    for (std::size_t i = 0; i < tables.fonts.size(); ++i)
        out += "{\\f" + std::to_string(i) + ' ' + rtfFontName(tables.fonts[i]) + ";}";
    out += "}{\\colortbl;";
    for (TColor rgb : tables.colors)
        out += "\\red" + std::to_string(rgb & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF)
            + "\\blue" + std::to_string((rgb >> 16) & 0xFF) + ';';
    out += '}';
    out += body;
    out += '}';
    return out;
}

std::string WrapCfHtml(std::string_view fragment)
{
    // The offsets go in once the fragment's length is known; their places are fixed.
    std::string block(CfHtmlHeaderSize, ' ');
    std::pair<std::size_t, std::size_t> at;
    {
        ByteSink out(block);
        at = writeCfHtmlDocument(
            out, [&](ByteSink<std::string>& document) { document.add(fragment); });
    }
    char header[CfHtmlHeaderSize + 1];
    std::snprintf(header, sizeof header,
        "Version:1.0\r\nStartHTML:%.8zu\r\nEndHTML:%.8zu\r\nStartFragment:%.8zu\r\n"
        "EndFragment:%.8zu\r\n",
        CfHtmlHeaderSize, block.size(), at.first, at.second);
    block.replace(0, CfHtmlHeaderSize, header, CfHtmlHeaderSize);
    return block;
}

char16_t CsvSeparator()
{
    return LocaleInfo().DecimalSeparator == ',' ? u';' : u',';
}

} // namespace treeview
