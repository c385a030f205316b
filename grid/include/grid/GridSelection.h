// The grid's selections beside the layer's rectangle: rows selected one by one, cells clicked into
// the selection one by one with the cell the mouse pressed, and a selection parked while the grid
// shows none. Knows nothing of the grid: the grid checks rows against its counts, repaints and
// moves the layer's selection (TCellGridSelection.cpp).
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
    // -- Rows selected one by one (MouseActions.DisjunctRowSelect), by display row.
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
    // the cells selected or taken out of them.
    void ClickCell(TGridCoord cell, bool add);
    // The cell a press landed on counts for the click, wherever the release lands.
    void Press(TGridCoord cell) noexcept { m_pressed = cell; }
    // The cell pressed, (-1, -1) for none; the press is over.
    TGridCoord TakePressed() noexcept { return std::exchange(m_pressed, TGridCoord { -1, -1 }); }

    // -- The selection parked while the grid selects a place outside its cells.
    void Park(const TGridRect& selection) noexcept { m_parked = selection; }
    std::optional<TGridRect> TakeParked() noexcept { return std::exchange(m_parked, std::nullopt); }

private:
    // Column in the high half, row in the low.
    static std::uint64_t cellKey(int col, int row) noexcept
    {
        return (std::uint64_t(std::uint32_t(col)) << 32) | std::uint32_t(row);
    }

    std::vector<bool> m_rows; // grown on demand
    std::unordered_set<std::uint64_t> m_cells;
    TGridCoord m_pressed { -1, -1 };
    std::optional<TGridRect> m_parked;
};

} // namespace grid
