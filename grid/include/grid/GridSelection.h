// The grid's selections beside the layer's rectangle: rows selected one by one with the row Shift
// extends from, cells clicked into the selection one by one with the cell and point the mouse
// pressed, a selection parked while the grid shows none, the rectangle the selection frame was
// drawn round and the hot spot under the pointer. Knows nothing of the grid: the grid checks rows
// against its counts, repaints and moves the layer's selection (TCellGridSelection.cpp).
#pragma once

#include "platform/TStringGrid.h"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace grid {

class GridSelection {
public:
    // -- Rows selected one by one (MouseActions.DisjunctRowSelect), by display row. Shift with a
    // key extends from the anchor row (-1: none).
    int RowAnchor() const noexcept { return m_rowAnchor; }
    void SetRowAnchor(int row) noexcept { m_rowAnchor = row; }
    bool RowSelected(int row) const noexcept
    {
        return row >= 0 && row < static_cast<int>(m_rows.size()) && m_rows[row];
    }
    void SetRowSelected(int row, bool selected);
    // Unselects every row; the rows that were selected, ascending.
    std::vector<int> ClearRows();
    // Rows inserted at row push the marks from there down; rows removed take theirs along.
    void RowsInserted(int row, int count);
    void RowsRemoved(int row, int count);

    // -- Cells selected one by one (MouseActions.DisjunctCellSelect), by display column and row.
    bool CellSelected(int col, int row) const
    {
        // Inline: painting asks for every cell it draws.
        return !m_cells.empty() && m_cells.contains(cellKey(col, row));
    }
    // A click on a data cell: it becomes the only one selected, or with add (Ctrl) it is added to
    // the cells selected or taken out of them. Returns the cells whose mark changed.
    std::vector<TGridCoord> ClickCell(TGridCoord cell, bool add);
    // The cell a press landed on counts for the click, wherever the release lands.
    void Press(TGridCoord cell) noexcept { m_pressed = cell; }
    TGridCoord Pressed() const noexcept { return m_pressed; }
    // The cell pressed, (-1, -1) for none; the press is over.
    TGridCoord TakePressed() noexcept { return std::exchange(m_pressed, TGridCoord { -1, -1 }); }
    // The client point of the last press.
    TPoint PressPoint() const noexcept { return m_pressPoint; }
    void SetPressPoint(TPoint point) noexcept { m_pressPoint = point; }

    // -- The selection parked while the grid selects a place outside its cells.
    void Park(const TGridRect& selection) noexcept { m_parked = selection; }
    std::optional<TGridRect> TakeParked() noexcept { return std::exchange(m_parked, std::nullopt); }

    // -- The selection the SelectionRectangle frame was last drawn round; a key that changes the
    // selection repaints the old frame and the new one.
    const TGridRect& FramedRect() const noexcept { return m_framed; }
    void SetFramedRect(const TGridRect& rect) noexcept { m_framed = rect; }

    // -- The hot spot under the pointer, which picks the cursor and what a press selects: a
    // column's header (ColSelect), a row's (RowSelect), the top-left cell (AllSelect), the
    // selection's resizer. setByGrid tells the cursor change that follows it came from the grid.
    enum class HotSpot : std::uint8_t { None = 0, Column = 1, Row = 2, All = 3, Resizer = 5 };
    HotSpot Hot() const noexcept { return m_hot; }
    bool HotSetByGrid() const noexcept { return m_hotSetByGrid; }
    void SetHot(HotSpot spot, bool setByGrid) noexcept
    {
        m_hot = spot;
        m_hotSetByGrid = setByGrid;
    }

private:
    // Column in the high half, row in the low.
    static std::uint64_t cellKey(int col, int row) noexcept
    {
        return (std::uint64_t(std::uint32_t(col)) << 32) | std::uint32_t(row);
    }

    std::vector<bool> m_rows; // grown on demand
    std::unordered_set<std::uint64_t> m_cells;
    int m_rowAnchor = -1;
    TGridCoord m_pressed { -1, -1 };
    TPoint m_pressPoint;
    std::optional<TGridRect> m_parked;
    TGridRect m_framed;
    HotSpot m_hot = HotSpot::None;
    bool m_hotSetByGrid = false;
};

} // namespace grid
