// TCustomStringTree's exports: the nodes and cells it would paint gathered into an ExportTable
// for the writers of TreeExport.cpp, and the text formats a cut, copy or drag offers.
#include "platform/TCanvas.h"
#include "treeview/TStringTree.h"
#include "treeview/TTreeDataObject.h"

#include <algorithm>
#include <memory>

namespace treeview {

namespace {

// Copies the name, size, RGB colour, bold, italic and underline; other font styles are not carried
// over.
ExportFont exportFont(const TFont& font)
{
    ExportFont f;
    f.Name = font.Name();
    f.Size = font.Size();
    f.Color = ColorToRGB(font.Color());
    f.Bold = font.Style().Contains(fsBold);
    f.Italic = font.Style().Contains(fsItalic);
    f.Underline = font.Style().Contains(fsUnderline);
    return f;
}

// RegisterClipboardFormat returns the same identifier each time it is given the same name.
TClipFormat namedFormat(const char* name)
{
    return RegisterClipboardFormat(name);
}

} // namespace

// Answers for its own class name and passes every other name on to the base class.
bool TCustomStringTree::InheritsFromClass(std::string_view name) const
{
    return name == "TCustomStringTree" || TBaseTree::InheritsFromClass(name);
}

// Lists the nodes in tree order for the chosen source. tstInitialized walks without initializing
// and keeps only initialized nodes. A source matched by no case gives an empty list.
TNodeArray TCustomStringTree::exportNodes(TVSTTextSourceType source)
{
    TNodeArray nodes;
    switch (source) {
    case tstAll:
        for (PTreeNode n = GetFirst(); n; n = GetNext(n))
            nodes.push_back(n);
        break;
    case tstInitialized:
        for (PTreeNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
            if (n->States & vsInitialized)
                nodes.push_back(n);
        break;
    case tstSelected:
        nodes = GetSortedSelection(false);
        break;
    case tstCutCopySet:
        nodes = GetSortedCutCopySet(false);
        break;
    case tstVisible:
        for (PTreeNode n = GetFirstVisible(); n; n = GetNextVisible(n))
            nodes.push_back(n);
        break;
    }
    return nodes;
}

// Columns come from the header's visible columns, or, without header columns, from a single main
// column with the tree's alignment. The tree's colours, lines and sizes are copied, and the rows
// are produced one at a time by NextRow.
ExportTable TCustomStringTree::gatherExport(TVSTTextSourceType source, bool withFonts)
{
    ExportTable table;
    const TTreeHeader& header = Header();
    table.HasColumns = header.UseColumns();
    std::vector<TColumnIndex> columns;
    if (table.HasColumns) {
        columns = header.Columns().GetVisibleColumns();
        for (TColumnIndex index : columns) {
            const TTreeColumn& c = header.Columns()[index];
            ExportColumn column;
            column.Text = c.Text();
            column.Alignment = c.Alignment();
            column.RightToLeft = c.BiDiMode() != bdLeftToRight;
            // A column drawn in its parent's colour leaves Color unset.
            if (!c.Options().Contains(coParentColor))
                column.Color = ColorToRGB(c.Color());
            column.Width = c.Width();
            column.Main = index == header.MainColumn();
            table.Columns.push_back(std::move(column));
        }
    } else {
        columns.push_back(NoColumn);
        ExportColumn column;
        column.Alignment = Alignment();
        column.RightToLeft = BiDiMode() != bdLeftToRight;
        column.Main = true;
        table.Columns.push_back(std::move(column));
    }

    table.TreeFont = exportFont(Font());
    table.HeaderFont = exportFont(header.Font());
    table.TreeColor = ColorToRGB(Color());
    table.Margin = Margin();
    table.Indent = int(Indent());
    table.BorderWidth = BorderWidth();
    table.SingleBorder = BorderStyle() == bsSingle;
    table.SolidLines = LineStyle() == lsSolid;
    table.HorzGridLines = TreeOptions().PaintOptions().Contains(toShowHorzGridLines);
    table.VertGridLines = TreeOptions().PaintOptions().Contains(toShowVertGridLines);
    table.HeaderHeight = header.Height();
    table.ClientWidth = ClientWidth();

    // The rows are read as the writer goes; the levels are known first, for the spans.
    struct Walk {
        TNodeArray nodes;
        std::vector<TColumnIndex> columns;
        std::size_t next = 0;
        // OnPaintText may change the font; the canvas's change notice tells whether it did.
        TCanvas canvas;
        bool fontChanged = false;
    };
    auto walk = std::make_shared<Walk>();
    walk->nodes = exportNodes(source);
    walk->columns = std::move(columns);
    walk->canvas.Font().OnChange = [state = walk.get()](TFont&) { state->fontChanged = true; };
    // DeepestLevel is known before any row is read.
    for (PTreeNode node : walk->nodes)
        table.DeepestLevel = std::max(table.DeepestLevel, int(GetNodeLevel(node)));
    table.RowCount = walk->nodes.size();
    // Each call fills the next row and returns true; once every node has been read it returns
    // false. A node is initialized before its cells are read.
    table.NextRow = [this, walk, withFonts](ExportRow& row) {
        if (walk->next == walk->nodes.size())
            return false;
        PTreeNode node = walk->nodes[walk->next++];
        row.Level = int(GetNodeLevel(node));
        row.Height = int(NodeHeight(node));
        row.Cells.resize(walk->columns.size());
        if (!(node->States & vsInitialized))
            InitNode(node);
        for (std::size_t c = 0; c < walk->columns.size(); ++c) {
            const TColumnIndex column = walk->columns[c];
            ExportCell& cell = row.Cells[c];
            // Into the cell's own room, as Text() would give it: no allocation per cell.
            cell.Text.assign(m_defaultText);
            DoGetText(node, column, ttNormal, cell.Text);
            // Cleared so that a row reused by the writer keeps no font from an earlier cell.
            cell.Font.reset();
            if (withFonts) {
                walk->canvas.Font().Assign(Font());
                // Cleared after Assign, so only changes made by OnPaintText count and the cell
                // carries a font only when it differs from the tree's.
                walk->fontChanged = false;
                DoPaintText(node, &walk->canvas, column, ttNormal);
                if (walk->fontChanged)
                    cell.Font = exportFont(walk->canvas.Font());
            }
        }
        return true;
    };
    return table;
}

std::string TCustomStringTree::ContentToText(TVSTTextSourceType source, char16_t separator)
{
    return WriteTextExportUtf8(gatherExport(source, false), separator);
}

std::u16string TCustomStringTree::ContentToUnicode(TVSTTextSourceType source, char16_t separator)
{
    return WriteTextExport(gatherExport(source, false), separator);
}

std::string TCustomStringTree::ContentToHTML(
    TVSTTextSourceType source, const std::u16string& caption)
{
    return WriteHtmlExport(gatherExport(source, true), caption);
}

std::string TCustomStringTree::ContentToRTF(TVSTTextSourceType source)
{
    return WriteRtfExport(gatherExport(source, true));
}

// Formats the base class renders come first. Then come plain text, CSV, HTML and both RTF formats;
// any other format gives no data. The clipboard takes the cut/copy set, a drag takes the
// selection, and fonts are gathered only for the non-text formats.
std::optional<std::vector<std::uint8_t>> TCustomStringTree::RenderOLEData(
    TClipFormat format, bool forClipboard)
{
    if (auto bytes = TBaseTree::RenderOLEData(format, forClipboard))
        return bytes;
    // The formats are registered once, on the first call.
    static const TClipFormat Html = namedFormat("HTML Format");
    static const TClipFormat Rtf = namedFormat("Rich Text Format");
    static const TClipFormat RtfWithoutObjects = namedFormat("Rich Text Format Without Objects");
    static const TClipFormat Csv = namedFormat("CSV");
    const TVSTTextSourceType source = forClipboard ? tstCutCopySet : tstSelected;
    const bool text = format == CF_TEXT || format == CF_UNICODETEXT || format == Csv;
    if (!text && format != Html && format != Rtf && format != RtfWithoutObjects)
        return std::nullopt;
    const ExportTable table = gatherExport(source, !text);
    // Nothing marked or selected: no data rather than an empty table.
    if (table.RowCount == 0)
        return std::nullopt;
    // Plain text separates cells with tabs; CSV uses CsvSeparator().
    if (format == CF_TEXT || format == CF_UNICODETEXT)
        return TextExportBytes(table, u'\t');
    if (format == Csv)
        return TextExportBytes(table, CsvSeparator());
    if (format == Html)
        return HtmlDocumentBytes(table);
    // Both RTF formats receive the same RTF.
    const std::string bytes = WriteRtfExport(table);
    // As bytes of the same type, so that the copy is one block move.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return std::vector<std::uint8_t>(data, data + bytes.size());
}

} // namespace treeview
