// The grid's view settings that need code: column stretching and scaling, bringing a cell into
// view, cell invalidation and lookup by typing (by a rich text's plain text).
#include "grid/Rtf.h"
#include "grid/TCellGrid.h"
#include "platform/LocaleInfo.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>

namespace grid {

void TCellGrid::StretchColumn(int col)
{
    if (!ColumnSize.Stretch || ColCount() == 0)
        return;
    if (col < 0 || col >= ColCount())
        col = ColCount() - 1;
    const int client = ClientWidth();
    if (ColCount() == 1) {
        SetColWidths(0, client);
        return;
    }
    int others = 0;
    for (int c = 0; c < ColCount(); ++c) {
        if (c != col)
            others += ColWidths(c);
    }
    SetColWidths(col, client <= others ? DefaultColWidth() : client - others - 1);
}

void TCellGrid::Resize()
{
    TBaseGrid::Resize();
    if (ColumnSize.Stretch)
        StretchColumn(ColumnSize.StretchColumn);
}

void TCellGrid::ColumnSized(int col, int oldWidth)
{
    const int newWidth = ColWidths(col);
    // A column sized from 0 gives no factor to scale by.
    if (MouseActions.AllColumnSize && oldWidth > 0) {
        for (int c = FixedCols(); c < ColCount(); ++c) {
            if (c != col)
                SetColWidths(
                    c, static_cast<int>(std::lround(double(ColWidths(c)) * newWidth / oldWidth)));
        }
    }
    if (OnEndColumnSize)
        OnEndColumnSize(*this, col);
}

void TCellGrid::ScrollInView(int col, int row)
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return;
    // The view is judged before the current cell moves: moving it alone would only bring the
    // cell to the view's edge, never to its middle.
    const int visibleCols = VisibleColCount();
    if (col < LeftCol() || col >= LeftCol() + visibleCols) {
        const int left
            = std::min(std::max(col - visibleCols / 2, FixedCols()), ColCount() - visibleCols + 1);
        SetLeftCol(std::max(left, FixedCols()));
    }
    const int visibleRows = VisibleRowCount();
    if (row < TopRow() || row >= TopRow() + visibleRows) {
        const int top
            = std::min(std::max(row - visibleRows / 2, FixedRows()), RowCount() - visibleRows + 1);
        SetTopRow(std::max(top, FixedRows()));
    }
    FocusCell(col, row);
}

void TCellGrid::Zoom(int delta)
{
    if (m_painter.ZoomBy(delta))
        GrowCellSizes(delta);
}

void TCellGrid::InvalidateCell(int col, int row)
{
    const TRect r = CellRect(col, row);
    if (r.Right > r.Left)
        InvalidateRect(WithLineSlots(r));
}

void TCellGrid::InvalidateRow(int row)
{
    const TRect r = CellRect(LeftCol(), row);
    if (r.Bottom > r.Top)
        InvalidateRect({ 0, r.Top, ClientWidth(), r.Bottom + GridLineWidth() });
}

std::string TCellGrid::GetCellPlainText(int col, int row)
{
    std::string text = GetCellText(col, row);
    return textKindAt(col, row, text) == 2 ? RtfPlainText(text) : text;
}

int TCellGrid::SearchIncremental(std::string_view text)
{
    if (RowCount() < 2)
        return -1;
    const int col = SortSettings.Show ? SortSettings.Column : 1;
    const std::string wanted = AnsiUpperCase(std::string(text));
    for (int row = FixedRows(); row < RowCount(); ++row) {
        if (AnsiUpperCase(GetCellPlainText(col, row)).starts_with(wanted))
            return row;
    }
    return -1;
}

void TCellGrid::KeyPress(char16_t& key)
{
    if (Options().Contains(goEditing)) {
        // OnKeyPress first, as the layer's grid gives it; then the typed start of an edit, or
        // the editor's text when it shows while the grid has the focus (a fixed cell clicked).
        TCustomControl::KeyPress(key);
        if (key != 0 && InplaceEditorShowing() && InplaceEditor()) {
            InplaceEditor()->Perform(WM_CHAR, key, 0);
            key = 0;
        } else if (key != 0)
            typedOnGrid(key);
        return;
    }
    if (Options().Contains(goEditing) || !Navigation.AutoGotoWhenSorted) {
        // A character typed on the grid starts an edit; a control editor gets it once it shows
        // (the in-place editor takes it from the layer itself).
        const bool starts = key >= u' ' && !EditorMode() && !m_editor.Editing();
        if (starts)
            m_editor.SetPendingKey(key);
        TBaseGrid::KeyPress(key);
        if (starts)
            m_editor.SetPendingKey(0);
        return;
    }
    TBaseGrid::KeyPress(key);
    if (key == 0)
        return;
    if (key == u'\b') {
        if (Navigation.AutoGotoIncremental && !m_lookup.empty()) {
            // The last character, not the last byte.
            std::size_t end = m_lookup.size() - 1;
            while (end > 0 && (static_cast<unsigned char>(m_lookup[end]) & 0xC0) == 0x80)
                --end;
            m_lookup.erase(end);
        }
    } else if (key >= u' ') {
        const std::string typed = Utf16ToUtf8(std::u16string_view(&key, 1));
        m_lookup = Navigation.AutoGotoIncremental ? m_lookup + typed : typed;
    } else
        return;
    key = 0;
    const int row = SearchIncremental(m_lookup);
    if (row >= 0)
        FocusCell(Col(), row);
}

} // namespace grid
