// The writers of a tree's content as text, CSV, HTML and RTF. They know no tree: the string
// tree gathers what it would paint into an ExportTable (TStringTreeExport.cpp) and a writer
// turns that into bytes. Each escapes what its format needs, so any cell text comes back from
// a reader of the format as it was.
#pragma once

#include "platform/Types.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treeview {

struct ExportFont {
    std::string Name;
    int Size = 0; // points
    TColor Color = 0; // RGB
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const ExportFont&) const = default;
};

struct ExportColumn {
    std::u16string Text;
    TAlignment Alignment = taLeftJustify;
    bool RightToLeft = false;
    // Its own colour as RGB, or nothing when it takes the tree's.
    std::optional<TColor> Color;
    int Width = 0;
    bool Main = false;
};

struct ExportCell {
    std::u16string Text;
    // The font OnPaintText set for the cell, when it changed the tree font.
    std::optional<ExportFont> Font;
};

struct ExportRow {
    int Level = 0;
    int Height = 0;
    // One per column, or one without columns.
    std::vector<ExportCell> Cells;
};

// What the exports write: the columns in position order and the rows in tree order, with the
// tree's look where the format shows it. A tree without header columns has one pseudo column
// (HasColumns false), which writes no header row.
struct ExportTable {
    bool HasColumns = false;
    std::vector<ExportColumn> Columns;
    // Fills row with the next row, reusing its cells' room; false after the last. Rows are read
    // once, as a writer goes: a big export holds no copy of every text.
    std::function<bool(ExportRow& row)> NextRow;
    std::size_t RowCount = 0;
    // The deepest level among the rows.
    int DeepestLevel = 0;

    ExportFont TreeFont;
    ExportFont HeaderFont;
    TColor TreeColor = 0xFFFFFF;
    int Margin = 4;
    int Indent = 18;
    int BorderWidth = 0;
    bool SingleBorder = true;
    bool SolidLines = false;
    bool HorzGridLines = false;
    bool VertGridLines = false;
    int HeaderHeight = 19;
    // The width a table without columns spans, in pixels.
    int ClientWidth = 0;
};

// Tab- or separator-delimited lines, CR LF after each; the main column indented by level
// separators. A text holding the separator, a double quote, CR or LF is written in double
// quotes with its quotes doubled.
std::u16string WriteTextExport(const ExportTable& table, char16_t separator);
// The same as UTF-8, as a string or as the bytes a data object hands out.
std::string WriteTextExportUtf8(const ExportTable& table, char16_t separator);
std::vector<std::uint8_t> TextExportBytes(const ExportTable& table, char16_t separator);
// The style sheet and table of the content as UTF-8 HTML; texts and the caption with & < > "
// escaped, font names as CSS strings.
std::string WriteHtmlExport(const ExportTable& table, std::u16string_view caption);
// An RTF document with the content as a table; every UTF-16 unit as \uN\'3f with N signed.
std::string WriteRtfExport(const ExportTable& table);

// A fragment of HTML as the "HTML Format" block: the 97-byte header of offsets, then the
// document, the fragment starting at byte 269. Offsets count UTF-8 bytes.
std::string WrapCfHtml(std::string_view fragment);
// Where the document starts in a WrapCfHtml block.
inline constexpr std::size_t CfHtmlHeaderSize = 97;
// The document of that block with the table (no caption) as its fragment, from CfHtmlHeaderSize
// on: what text/html carries.
std::vector<std::uint8_t> HtmlDocumentBytes(const ExportTable& table);

// The separator of CSV: "," unless the locale's decimal point is ",", then ";".
char16_t CsvSeparator();

} // namespace treeview
