// The grid's mouse: presses (check boxes, radios, nodes, buttons, anchors and form controls, hot
// spots, direct editing), releases (buttons, mouse-up events, the sort click), double and right
// clicks, and the pointer over anchors.
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::onLeftDown(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onLeftUp(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onDoubleClick(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onRightDown(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onRightUp(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Pressing a cell shown in part scrolls it into view, so the release may land elsewhere.
    m_selection.Press(MouseCoord(x, y));
    TBaseGrid::MouseDown(button, shift, x, y);
    if (button == mbLeft && MouseActions.CaretPositioning)
        caretToClick(x, y);
}

void TCellGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TBaseGrid::MouseUp(button, shift, x, y);
    const TGridCoord cell = m_selection.TakePressed();
    if (button != mbLeft || !MouseActions.DisjunctCellSelect)
        return;
    if (cell.X < FixedCols() || cell.Y < FixedRows())
        return;
    m_selection.ClickCell(cell, shift.Contains(ssCtrl));
    InvalidateGrid();
}

void TCellGrid::MouseMove(TShiftState shift, int x, int y)
{
    TBaseGrid::MouseMove(shift, x, y);
}

void TCellGrid::ComboSelectionChanged(int index)
{
    (void)index;
}

} // namespace grid
