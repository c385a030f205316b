// Column aggregates, sizes from the cell contents, the selected-cell test and the selection as
// text.
//
// AutoSizeCol measures most cells of a large column on its fast road: a data cell without
// properties whose text is plain and on one line takes the look of the column's first such cell
// (nothing but OnGetCellColor and the cell's properties tells data cells' fonts apart), and the
// canvas keeps the widths of short texts per font. Every other cell is measured as painted.
#include "grid/CellUtil.h"
#include "grid/HTMLToPlainText.h"
#include "grid/Rtf.h"
#include "grid/TCellGrid.h"
#include "platform/Strings.h"

#include <algorithm>
#include <optional>

namespace grid {

namespace {

// Lines of a text as painting breaks it: CR LF, CR and LF each end one.
int lineCount(std::string_view text)
{
    // A CR directly followed by LF adds no line; the LF after it counts for both. So "a\r\nb\rc"
    // counts 3 lines.
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

bool isOneLine(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Aggregates

double TCellGrid::numberOrZero(int col, int row) const
{
    const std::string text = GetCellText(col, row);
    // An empty cell counts as 0, and so does text the parse cannot read as a number.
    if (text.empty())
        return 0;
    return PlainTextToNumber(NumberToPlainText(text)).value_or(0);
}

double TCellGrid::ColumnSum(int col, int fromRow, int toRow) const
{
    double sum = 0;
    // Rows are clamped to the grid; cells that are not numbers add 0.
    for (int r = std::max(fromRow, 0); r <= std::min(toRow, RowCount() - 1); ++r)
        sum += numberOrZero(col, r);
    return sum;
}

double TCellGrid::ColumnAvg(int col, int fromRow, int toRow) const
{
    // The divisor counts every row in the clamped range, empty cells included. Values 10, empty
    // and 20 average to 30 / 3 = 10.
    const int count = std::min(toRow, RowCount() - 1) - std::max(fromRow, 0) + 1;
    return count > 0 ? ColumnSum(col, fromRow, toRow) / count : 0;
}

double TCellGrid::ColumnMin(int col, int fromRow, int toRow) const
{
    const int first = std::max(fromRow, 0);
    const int last = std::min(toRow, RowCount() - 1);
    // An empty range gives 0. Cells that are not numbers count as 0, so they can set the minimum
    // or maximum.
    if (first > last)
        return 0;
    double low = numberOrZero(col, first);
    for (int r = first + 1; r <= last; ++r)
        low = std::min(low, numberOrZero(col, r));
    return low;
}

double TCellGrid::ColumnMax(int col, int fromRow, int toRow) const
{
    const int first = std::max(fromRow, 0);
    const int last = std::min(toRow, RowCount() - 1);
    if (first > last)
        return 0;
    double high = numberOrZero(col, first);
    for (int r = first + 1; r <= last; ++r)
        high = std::max(high, numberOrZero(col, r));
    return high;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Sizes from the contents

int TCellGrid::autoSized(int current, int wanted, int low, int high) const
{
    // Grow-only never shrinks and ignores both limits. Otherwise a high below low acts as low;
    // wanted 300 with limits 20 and 250 gives 250.
    if (AutoSizeGrowOnly)
        return std::max(current, wanted);
    return std::clamp(wanted, low, std::max(low, high));
}

int TCellGrid::contentWidth(int col, int row)
{
    const TPoint base = MergeBaseCell(col, row);
    // Only the base cell of a range, or a cell outside any range, has content; other covered cells
    // give 0.
    if (base.X != col || base.Y != row)
        return 0;
    int width = 0;
    if (!GetCellText(col, row).empty())
        width = GetCellTextSize(col, row, false).cx;
    // Graphics aligned to fill the cell take no room of their own.
    if (const TCellGraphic* g = GetCellGraphic(col, row);
        g && g->CellHAlign != haFull && g->CellVAlign != vaFull)
        width += CellGraphicExtent(*g, col, row).cx;
    // A range's other columns give it their room.
    const int span = MergeSpan(col, row).X;
    // With a text 200 wide spanning one more column 80 wide and a grid line of 1, the base cell
    // needs 200 - 81 = 119.
    for (int c = col + 1; c <= std::min(col + span, ColCount() - 1); ++c)
        width -= ColWidths(c) + GridLineWidth();
    return std::max(width, 0);
}

int TCellGrid::contentHeight(int col, int row)
{
    const TPoint base = MergeBaseCell(col, row);
    if (base.X != col || base.Y != row)
        return 0;
    int height = 0;
    if (!GetCellText(col, row).empty())
        height = GetCellTextSize(col, row, WordWrap()).cy;
    if (const TCellGraphic* g = GetCellGraphic(col, row);
        g && g->CellHAlign != haFull && g->CellVAlign != vaFull) {
        const int graphic = CellGraphicExtent(*g, col, row).cy;
        // Above or under the text it adds; beside it, the taller one counts.
        const bool stacked = g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText;
        height = stacked ? height + graphic : std::max(height, graphic);
    }
    const int span = MergeSpan(col, row).Y;
    // Rows covered by the range give their heights, clamped at the grid's last row.
    for (int r = row + 1; r <= std::min(row + span, RowCount() - 1); ++r)
        height -= RowHeights(r) + GridLineWidth();
    return std::max(height, 0);
}

void TCellGrid::AutoSizeCol(int col)
{
    if (col < 0 || col >= ColCount())
        return;
    TCanvas& canvas = Canvas();
    // The fast road needs a data column and no OnGetCellColor handler, since that handler can give
    // each cell its own font.
    const bool shared = !OnGetCellColor && col >= FixedCols();
    const int offsetX = TextOffset().X;
    std::optional<TFont> sharedFont;
    bool canvasHasShared = false;
    std::string scratch;
    int widest = 0;
    for (int r = 0; r < RowCount(); ++r) {
        // Fixed rows and cells with properties always take the slow road.
        if (shared && r >= FixedRows() && !HasCellProperties(col, r)) {
            std::string_view text = Cells(col, r);
            // With OnGetDisplText set, the displayed text is what gets measured.
            if (OnGetDisplText) {
                scratch = GetCellText(col, r);
                text = scratch;
            }
            if (text.empty())
                continue;
            // Only one-line cells for which textKindAt gives 0 are measured with the shared font.
            // That font is taken once, from the first such cell, and zoomed.
            if (isOneLine(text) && textKindAt(col, r, text) == 0) {
                if (!sharedFont) {
                    sharedFont = cellColours(col, r, CellDrawState(col, r), true).Font;
                    m_painter.ZoomFont(*sharedFont);
                }
                if (!canvasHasShared) {
                    canvas.Font().Assign(*sharedFont);
                    canvasHasShared = true;
                }
                widest = std::max(widest, canvas.TextWidth(text) + 2 * offsetX);
                continue;
            }
        }
        // Measuring as painted sets the cell's own font.
        canvasHasShared = false;
        widest = std::max(widest, contentWidth(col, r));
    }
    // Room for the grid lines is added on both sides: with a line width of 1, widest 100 and a
    // text offset of 2, wanted = 4 + 100 + 2 = 106.
    const int wanted = (GridLineWidth() + 1) * 2 + widest + offsetX;
    SetColWidths(col, autoSized(ColWidths(col), wanted, MinColWidth, MaxColWidth));
}

void TCellGrid::AutoSizeRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    int tallest = 0;
    for (int c = 0; c < ColCount(); ++c)
        tallest = std::max(tallest, contentHeight(c, row));
    const int wanted = tallest + TextOffset().Y;
    SetRowHeights(row, autoSized(RowHeights(row), wanted, MinRowHeight, MaxRowHeight));
}

void TCellGrid::AutoSizeColumns(bool doFixedCols, int padding)
{
    BeginUpdate();
    struct End {
        TCellGrid& grid;
        ~End() { grid.EndUpdate(); }
    } end { *this };
    // Padding is added after autoSized, so a padded width can exceed MaxColWidth.
    for (int c = doFixedCols ? 0 : FixedCols(); c < ColCount(); ++c) {
        AutoSizeCol(c);
        if (padding != 0)
            SetColWidths(c, ColWidths(c) + padding);
    }
}

void TCellGrid::SetRowHeightByLines(int row, int lines, int extra)
{
    if (row < 0 || row >= RowCount())
        return;
    TFont font = Font();
    m_painter.ZoomFont(font);
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(font);
    // The line height is the zoomed font's height for "gh", plus a quarter of it. With h 16, 3
    // lines and extra 4: (16 + 4) * 3 + 4 = 64, which is then clamped to the row limits.
    const int h = canvas.TextHeight(std::string_view("gh"));
    const int wanted = (h + h / 4) * lines + extra;
    SetRowHeights(row, std::clamp(wanted, MinRowHeight, std::max(MinRowHeight, MaxRowHeight)));
}

int TCellGrid::MaxLinesInRow(int row) const
{
    // With multiline cells off, or for a row outside the grid, every row counts as one line.
    if (!Multilinecells || row < 0 || row >= RowCount())
        return 1;
    int most = 1;
    for (int c = 0; c < ColCount(); ++c)
        most = std::max(most, lineCount(GetCellText(c, row)));
    return most;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The selection

void TCellGrid::RepaintSelectionRect(const TGridRect& rect)
{
    // Corners out of view give no rectangle; the part in view stands for them.
    const int left = std::max(std::min(rect.Left, rect.Right), LeftCol());
    const int top = std::max(std::min(rect.Top, rect.Bottom), TopRow());
    const int right = std::min(std::max(rect.Left, rect.Right), LeftCol() + VisibleColCount());
    const int bottom = std::min(std::max(rect.Top, rect.Bottom), TopRow() + VisibleRowCount());
    if (left > right || top > bottom)
        return;
    const TRect first = CellRect(left, top);
    // The far corner is also clamped to the grid's last cell, because the visible extent can reach
    // one past it.
    const TRect last = CellRect(std::min(right, ColCount() - 1), std::min(bottom, RowCount() - 1));
    if (first.IsEmpty() || last.IsEmpty())
        return;
    // The invalidated rectangle covers both corner cells, together with their grid lines.
    InvalidateRect(WithLineSlots({ std::min(first.Left, last.Left), std::min(first.Top, last.Top),
        std::max(first.Right, last.Right), std::max(first.Bottom, last.Bottom) }));
}

std::string TCellGrid::SelectionToText()
{
    TGridRect rect = Selection();
    // When whole rows are selected and entire rows are to be copied, every column is included.
    if (Options().Contains(goRowSelect) && DragDropSettings.OleEntireRows) {
        rect.Left = 0;
        rect.Right = ColCount() - 1;
    }
    // Rows selected one by one may lie anywhere among the data rows.
    if (MouseActions.DisjunctRowSelect) {
        rect.Top = FixedRows();
        rect.Bottom = RowCount() - 1;
    }
    return RangeToText(rect);
}

std::string TCellGrid::RangeToText(const TGridRect& rect)
{
    const int left = std::max(rect.Left, 0);
    const int right = std::min(rect.Right, ColCount() - 1);
    const int top = std::max(rect.Top, 0);
    const int bottom = std::min(rect.Bottom, RowCount() - 1);
    std::string out;
    bool firstRow = true;
    for (int r = top; r <= bottom; ++r) {
        // With disjunct row selection, rows that are not marked are left out, and no separator is
        // written for them.
        if (MouseActions.DisjunctRowSelect && !m_selection.RowSelected(r))
            continue;
        // Rows are joined by CR LF and cells by TAB, with no separator at the end.
        if (!firstRow)
            out += "\r\n";
        firstRow = false;
        for (int c = left; c <= right; ++c) {
            if (c > left)
                out += '\t';
            std::string text = GetCellText(c, r);
            bool state = false;
            // An empty check box cell copies the text for its checked or unchecked state.
            if (text.empty() && HasCheckBox(c, r) && GetCheckBoxState(c, r, state))
                text = state ? GetCheckTrue(c, r) : GetCheckFalse(c, r);
            else if (textKindAt(c, r, text) == 2)
                text = GetCellPlainText(c, r);
            else if (!Navigation.CopyHTMLTagsToClipboard && text.find("</") != std::string::npos
                && !IsPlainTextCell(c, r))
                text = HTMLPlainText(text);
            // Quoted is whatever a paste would split (a TAB, a line break) or unquote (a leading
            // quote); quotes inside are doubled, so that the text reads back whole.
            if (MultiLineQuote
                && (text.find_first_of("\t\r\n") != std::string::npos
                    || (!text.empty() && text.front() == '"'))) {
                // Each quote inside is doubled, so x TAB "y" is copied as "x TAB ""y""".
                std::string quoted = "\"";
                for (char ch : text) {
                    quoted += ch;
                    if (ch == '"')
                        quoted += '"';
                }
                text = quoted + '"';
            }
            out += text;
        }
    }
    return out;
}

} // namespace grid
