// TCustomStringTree's exports: the nodes and cells it would paint gathered into an ExportTable
// for the writers of TreeExport.cpp, and the text formats a cut, copy or drag offers.
#include "platform/TCanvas.h"
#include "treeview/TStringTree.h"
#include "treeview/TTreeDataObject.h"

namespace treeview {

namespace {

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

TClipFormat namedFormat(const char* name)
{
    return RegisterClipboardFormat(name);
}

} // namespace

bool TCustomStringTree::InheritsFromClass(std::string_view name) const
{
    return name == "TCustomStringTree" || TBaseTree::InheritsFromClass(name);
}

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

    // OnPaintText may change the font; the canvas's change notice tells whether it did.
    TCanvas canvas;
    bool fontChanged = false;
    canvas.Font().OnChange = [&](TFont&) { fontChanged = true; };

    const TNodeArray nodes = exportNodes(source);
    table.Rows.reserve(nodes.size());
    for (PTreeNode node : nodes) {
        ExportRow row;
        row.Level = int(GetNodeLevel(node));
        row.Height = int(NodeHeight(node));
        table.DeepestLevel = std::max(table.DeepestLevel, row.Level);
        row.Cells.reserve(columns.size());
        for (TColumnIndex column : columns) {
            ExportCell cell;
            cell.Text = Text(node, column);
            if (withFonts) {
                canvas.Font().Assign(Font());
                fontChanged = false;
                DoPaintText(node, &canvas, column, ttNormal);
                if (fontChanged)
                    cell.Font = exportFont(canvas.Font());
            }
            row.Cells.push_back(std::move(cell));
        }
        table.Rows.push_back(std::move(row));
    }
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

std::optional<std::vector<std::uint8_t>> TCustomStringTree::RenderOLEData(
    TClipFormat format, bool forClipboard)
{
    if (auto bytes = TBaseTree::RenderOLEData(format, forClipboard))
        return bytes;
    static const TClipFormat Html = namedFormat("HTML Format");
    static const TClipFormat Rtf = namedFormat("Rich Text Format");
    static const TClipFormat RtfWithoutObjects = namedFormat("Rich Text Format Without Objects");
    static const TClipFormat Csv = namedFormat("CSV");
    const TVSTTextSourceType source = forClipboard ? tstCutCopySet : tstSelected;
    std::string text;
    if (format == CF_TEXT || format == CF_UNICODETEXT)
        text = ContentToText(source, u'\t');
    else if (format == Csv)
        text = ContentToText(source, CsvSeparator());
    else if (format == Html)
        // text/html carries the document; the offsets before it belong to another platform.
        text = WrapCfHtml(ContentToHTML(source)).substr(CfHtmlHeaderSize);
    else if (format == Rtf || format == RtfWithoutObjects)
        text = ContentToRTF(source);
    else
        return std::nullopt;
    // Nothing marked or selected: no data rather than an empty table.
    if (source == tstCutCopySet ? GetSortedCutCopySet(false).empty() : SelectedCount() == 0)
        return std::nullopt;
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace treeview
