// The wheel (a step of WheelScrollLines rows a notch, Ctrl zooms), panning with the middle
// button on timer 999, and what the grid adds to the layer's cell-level repaints and pixel
// scrolling; the pointer's state between messages is GridPointer's.
#include "grid/TCellGrid.h"

#include <algorithm>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] The wheel

bool TCellGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // A pan holds the pointer: the wheel waits until it ends.
    if (m_pointer.Panning())
        return true;
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(*this, shift, wheelDelta, mousePos, handled);
    if (handled)
        return true;
    // The layer drops what is left of a notch once one is handled; a touchpad's small turns
    // must add up, so the grid keeps its own sum.
    int units = m_pointer.WheelUnits() + wheelDelta;
    while (units >= WHEEL_DELTA || units <= -WHEEL_DELTA) {
        const bool up = units > 0;
        units += up ? -WHEEL_DELTA : WHEEL_DELTA;
        // Stored before the step: a throwing handler must not turn the notch twice.
        m_pointer.SetWheelUnits(units);
        wheelNotch(shift, mousePos, up);
    }
    m_pointer.SetWheelUnits(units);
    return true;
}

void TCellGrid::wheelNotch(TShiftState shift, TPoint mousePos, bool up)
{
    if (shift.Contains(ssCtrl) && IntelliZoom) {
        // Toward the user zooms in.
        Zoom(up ? -1 : 1);
        return;
    }
    // The user's up and down events may take the notch.
    if (up ? TCustomControl::DoMouseWheelUp(shift, mousePos)
           : TCustomControl::DoMouseWheelDown(shift, mousePos))
        return;
    if (!EnableWheel || (RowCount() == 1 && FixedRowAlways))
        return;
    const int firstRow = FixedRows();
    const int lastRow = RowCount() - FixedFooters() - 1;
    const int firstCol = FixedCols();
    const int lastCol = ColCount() - FixedRightCols() - 1;
    if (lastRow < firstRow || lastCol < firstCol)
        return;
    // Exactly the lines a notch: this step replaces the layer's one row.
    const int step = std::max(WheelScrollLines(), 1);
    const int row = std::clamp(Row() + (up ? -step : step), firstRow, lastRow);
    const int col = std::clamp(Col(), firstCol, lastCol);
    if (row == Row() && col == Col())
        return;
    const bool keepLeft = Options().Contains(goRowSelect) && Navigation.KeepHorizScroll;
    const int left = LeftCol();
    FocusCell(col, row);
    if (keepLeft && LeftCol() != left)
        SetLeftCol(left);
    // The current cell ends on the base of a merged range.
    const TPoint base = MergeBaseCell(Col(), Row());
    if (base.X != Col() || base.Y != Row())
        FocusCell(base.X, base.Y);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Repaints and scrolling

void TCellGrid::CurrentCellMoved(int oldCol, int oldRow)
{
    if (UpdateCount() > 0)
        return;
    // Headers of the current row and column, the row indicator and the selection's frame follow
    // the current cell elsewhere in the view.
    if (m_activeCellShow || m_selectionRectangle || !m_rowIndicator.Empty()) {
        Invalidate();
        return;
    }
    // A merged range repaints whole; the editor's frame, drawn only with goEditing, reaches a
    // line beyond the cell.
    const int line = Options().Contains(goEditing) ? std::max(GridLineWidth(), 1) : 0;
    for (const TPoint cell : { TPoint { oldCol, oldRow }, TPoint { Col(), Row() } }) {
        TRect r = MergedCellRect(cell.X, cell.Y);
        if (r.IsEmpty())
            continue;
        r.Inflate(line, line);
        InvalidateRect(r);
    }
}

bool TCellGrid::CanScrollPixels()
{
    if (m_backGround.Display == bdFixed && !m_backGround.Bitmap.Empty())
        return false;
    // Merged ranges need property objects: none, nothing to look for.
    if (PropertyCount() == 0)
        return true;
    const int lastCol = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
    const int lastRow = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
    for (int col = 0; col <= lastCol; col = col + 1 == FixedCols() ? LeftCol() : col + 1) {
        if (CellIsMerged(col, TopRow()) || CellIsMerged(col, lastRow))
            return false;
    }
    for (int row = 0; row <= lastRow; row = row + 1 == FixedRows() ? TopRow() : row + 1) {
        if (CellIsMerged(LeftCol(), row) || CellIsMerged(lastCol, row))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Panning

void TCellGrid::onMiddleDown(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onPanTimer(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

} // namespace grid
