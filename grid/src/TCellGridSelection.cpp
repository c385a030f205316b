// The grid's side of the selections GridSelection keeps beside the layer's rectangle: rows
// selected one by one, cells clicked into the selection one by one, and the parked selection.
#include "grid/TCellGrid.h"

namespace grid {

bool TCellGrid::RowSelect(int row) const
{
    if (row < 0 || row >= RowCount())
        throw ECellGridError("Invalid Row accessed");
    return m_selection.RowSelected(row);
}

bool TCellGrid::IsCellSelected(int col, int row) const
{
    if (col < FixedCols() || row < FixedRows() || row >= RowCount())
        return false;
    if (MouseActions.DisjunctRowSelect)
        return m_selection.RowSelected(row);
    if (MouseActions.DisjunctCellSelect && inDisjunctCells(col, row))
        return true;
    const TGridRect& s = Selection();
    return !SelectionParked() && col >= s.Left && col <= s.Right && row >= s.Top && row <= s.Bottom;
}

void TCellGrid::SetRowSelect(int row, bool selected)
{
    if (row < 0 || row >= RowCount())
        throw ECellGridError("Invalid Row accessed");
    m_selection.SetRowSelected(row, selected);
    for (int c = 0; c < ColCount(); ++c)
        RepaintCell(c, row);
}

void TCellGrid::ClearRowSelect()
{
    for (const int row : m_selection.ClearRows()) {
        for (int c = 0; c < ColCount(); ++c)
            RepaintCell(c, row);
    }
}

void TCellGrid::ParkSelection()
{
    m_selection.Park(Selection());
    SetSelection({ ColCount(), RowCount(), ColCount(), RowCount() });
}

void TCellGrid::RestoreSelection()
{
    if (const std::optional<TGridRect> parked = m_selection.TakeParked())
        SetSelection(*parked);
}

} // namespace grid
