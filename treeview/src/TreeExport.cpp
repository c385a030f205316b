// The writers of ExportTable: text and CSV, HTML (with its CF_HTML wrapping) and RTF. The
// output grows in std::string, which doubles its room, so a big export costs no more than
// linear time.
#include "treeview/TreeExport.h"

#include "platform/LocaleInfo.h"
#include "platform/Strings.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace treeview {

namespace {

// ---- text and CSV

// UTF-16 to UTF-8 onto out, runs of ASCII at once. An unpaired surrogate becomes U+FFFD.
void appendUtf8(std::string& out, std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t ascii = i;
        while (ascii < text.size() && text[ascii] < 0x80)
            ++ascii;
        if (ascii > i) {
            const std::size_t at = out.size();
            out.resize(at + (ascii - i));
            for (std::size_t k = i; k < ascii; ++k)
                out[at + (k - i)] = char(text[k]);
            i = ascii;
            continue;
        }
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        AppendUtf8(out, cp);
        ++i;
    }
}

void appendText(std::u16string& out, std::u16string_view text)
{
    out.append(text);
}

void appendText(std::string& out, std::u16string_view text)
{
    appendUtf8(out, text);
}

template <class String> void appendChar(String& out, char16_t c)
{
    out += typename String::value_type(c);
}

bool needsQuotes(std::u16string_view text, char16_t separator) noexcept
{
    for (char16_t c : text)
        if (c == separator || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

// A field as RFC 4180 writes it: quoted, with its quotes doubled, when it holds the separator,
// a quote or a line break, whose records would split otherwise.
template <class String> void appendField(String& out, std::u16string_view text, char16_t separator)
{
    if (!needsQuotes(text, separator)) {
        appendText(out, text);
        return;
    }
    appendChar(out, u'"');
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'"') {
            appendText(out, text.substr(from, i + 1 - from));
            appendChar(out, u'"');
            from = i + 1;
        }
    appendText(out, text.substr(from));
    appendChar(out, u'"');
}

template <class String> String writeText(const ExportTable& table, char16_t separator)
{
    String out;
    const auto sep = typename String::value_type(separator);
    auto separators = [&](int count) { out.append(std::size_t(std::max(count, 0)), sep); };
    auto newLine = [&] {
        appendChar(out, u'\r');
        appendChar(out, u'\n');
    };
    const int deepest = table.DeepestLevel;
    const std::size_t columns = table.Columns.size();
    if (table.HasColumns) {
        for (std::size_t c = 0; c < columns; ++c) {
            appendField(out, table.Columns[c].Text, separator);
            if (table.Columns[c].Main)
                separators(deepest);
            if (c + 1 < columns)
                out += sep;
        }
        newLine();
    }
    ExportRow row;
    while (table.NextRow(row)) {
        for (std::size_t c = 0; c < columns && c < row.Cells.size(); ++c) {
            const bool main = table.Columns[c].Main;
            if (main)
                separators(row.Level);
            appendField(out, row.Cells[c].Text, separator);
            if (main && table.HasColumns)
                separators(deepest - row.Level);
            if (c + 1 < columns)
                out += sep;
        }
        newLine();
    }
    return out;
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

// Text content and attribute values alike: the four characters markup gives a meaning to. Line
// breaks become <br>, as the reader would fold them into blanks.
void appendHtmlText(std::string& out, std::u16string_view text)
{
    std::size_t from = 0;
    auto flush = [&](std::size_t to) {
        appendUtf8(out, text.substr(from, to - from));
        from = to + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case u'&':
            flush(i);
            out += "&amp;";
            break;
        case u'<':
            flush(i);
            out += "&lt;";
            break;
        case u'>':
            flush(i);
            out += "&gt;";
            break;
        case u'"':
            flush(i);
            out += "&quot;";
            break;
        case u'\r':
            flush(i);
            out += "<br>";
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                from = ++i + 1;
            break;
        case u'\n':
            flush(i);
            out += "<br>";
            break;
        default:
            break;
        }
    }
    appendUtf8(out, text.substr(from));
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

void appendAlignment(std::string& out, const ExportColumn& column)
{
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
    return writeText<std::u16string>(table, separator);
}

std::string WriteTextExportUtf8(const ExportTable& table, char16_t separator)
{
    return writeText<std::string>(table, separator);
}

std::string WriteHtmlExport(const ExportTable& table, std::u16string_view caption)
{
    std::string out;
    AppendHtmlExport(out, table, caption);
    return out;
}

void AppendHtmlExport(std::string& out, const ExportTable& table, std::u16string_view caption)
{
    const std::string padding = "padding-left:" + std::to_string(table.Margin)
        + "px;padding-right:" + std::to_string(table.Margin) + "px;";
    std::string attributes = " ";
    if (!caption.empty()) {
        attributes += "caption=\"";
        appendHtmlText(attributes, caption);
        attributes += '"';
    }
    if (table.SingleBorder)
        attributes += " border=\"" + std::to_string(table.BorderWidth + 1) + "\" frame=box";

    out += "<style type=\"text/css\">\r\n";
    out += fontStyle(table.TreeFont, "default") + "\r\n";
    out += fontStyle(table.HeaderFont, "header") + "\r\n";
    const char* lineWord = table.SolidLines ? "solid;" : "dotted;";
    if (table.HorzGridLines) {
        out += ".noborder{border-style:";
        out += lineWord;
        out += " border-bottom:1;border-left:0;border-right:0; border-top:0;}";
    } else
        out += ".noborder{border-style:none;}";
    out += "\r\n.normalborder {border-top:none; border-left:none; ";
    if (table.VertGridLines) {
        out += "border-right:1 ";
        out += lineWord;
    } else
        out += "border-right:none;";
    if (table.HorzGridLines) {
        out += "border-bottom:1 ";
        out += lineWord;
    } else
        out += "border-bottom:none;";
    out += "}</style>\r\n";

    out += "<table class=\"default\" bgcolor=" + htmlColor(table.TreeColor) + attributes
        + " cellspacing=\"0\" cellpadding=" + std::to_string(table.Margin) + ">\r\n";

    const int deepest = table.DeepestLevel;
    auto columnColor = [&](const ExportColumn& column) {
        return htmlColor(column.Color.value_or(table.TreeColor));
    };
    if (table.HasColumns) {
        out += "<tr class=\"header\" style=\"" + padding + "\">\r\n";
        for (const ExportColumn& column : table.Columns) {
            out += "<th height=\"" + std::to_string(table.HeaderHeight) + "px\"";
            appendAlignment(out, column);
            if (column.Main && deepest > 0)
                out += " colspan=\"" + std::to_string(deepest + 1) + '"';
            out += " bgcolor=" + columnColor(column);
            out += " width=\"" + std::to_string(column.Width) + "px\">";
            appendHtmlText(out, column.Text);
            out += "</th>";
        }
        out += "</tr>\r\n";
    }
    // What repeats on every row is put together once.
    std::vector<std::string> cellTail(table.Columns.size());
    for (std::size_t c = 0; c < table.Columns.size(); ++c) {
        const ExportColumn& column = table.Columns[c];
        appendAlignment(cellTail[c], column);
        if (table.HasColumns && column.Color)
            cellTail[c] += " bgcolor=" + columnColor(column);
    }
    ExportRow row;
    std::size_t rows = 0;
    const std::size_t start = out.size();
    while (table.NextRow(row)) {
        // Rows are much alike: room for all of them once the first shows their size.
        if (rows++ == 1)
            out.reserve(out.size() + (out.size() - start) * (table.RowCount + 1) * 9 / 8);
        out += " <tr class=\"default\">\r\n";
        for (std::size_t c = 0; c < table.Columns.size() && c < row.Cells.size(); ++c) {
            const ExportColumn& column = table.Columns[c];
            const ExportCell& cell = row.Cells[c];
            const bool ownColor = table.HasColumns && column.Color;
            if (column.Main) {
                for (int i = 0; i < row.Level; ++i) {
                    if (ownColor) {
                        out += "<td class=\"noborder\" width=\"";
                        appendNumber(out, table.Indent);
                        out += "\" height=\"";
                        appendNumber(out, row.Height);
                        out += "px\" bgcolor=" + columnColor(column) + ">&nbsp;</td>";
                    } else if (i == 0) {
                        out += " <td height=\"";
                        appendNumber(out, row.Height);
                        out += "px\">&nbsp;</td>";
                    } else
                        out += " <td>&nbsp;</td>";
                }
            }
            if (cell.Font) {
                out += " <td class=\"normalborder\" ";
                out += fontStyle(*cell.Font, {});
                out += " height=\"";
            } else
                out += " <td class=\"normalborder\"  height=\"";
            appendNumber(out, row.Height);
            out += "px\"";
            if (column.Main) {
                // Alignment first, as the header writes it; the colour after the span.
                std::string_view tail = cellTail[c];
                const std::size_t colour = tail.find(" bgcolor=");
                out += tail.substr(0, colour);
                out += " colspan=\"";
                appendNumber(out, deepest - row.Level + 1);
                out += '"';
                if (colour != std::string_view::npos)
                    out += tail.substr(colour);
            } else
                out += cellTail[c];
            out += '>';
            appendHtmlText(out, cell.Text);
            out += "</td>";
        }
        out += " </tr>\r\n";
    }
    out += "</table>";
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
    return CfHtmlBlock([&](std::string& out) { out += fragment; });
}

std::string CfHtmlBlock(const std::function<void(std::string& out)>& writeFragment)
{
    static constexpr std::string_view DocType
        = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
    static constexpr std::string_view Head = "<html><head><META http-equiv=Content-Type "
                                             "content=\"text/html; charset=utf-8\"></head><body>"
                                             "<!--StartFragment-->";
    static constexpr std::string_view Tail = "<!--EndFragment--></body></html>";
    // The offsets go in once the fragment's length is known; their places are fixed.
    std::string out(CfHtmlHeaderSize, ' ');
    out += DocType;
    out += Head;
    const std::size_t startFragment = out.size();
    writeFragment(out);
    const std::size_t endFragment = out.size();
    out += Tail;
    char header[CfHtmlHeaderSize + 1];
    std::snprintf(header, sizeof header,
        "Version:1.0\r\nStartHTML:%.8zu\r\nEndHTML:%.8zu\r\nStartFragment:%.8zu\r\n"
        "EndFragment:%.8zu\r\n",
        CfHtmlHeaderSize, out.size(), startFragment, endFragment);
    out.replace(0, CfHtmlHeaderSize, header, CfHtmlHeaderSize);
    return out;
}

char16_t CsvSeparator()
{
    return LocaleInfo().DecimalSeparator == ',' ? u';' : u',';
}

} // namespace treeview
