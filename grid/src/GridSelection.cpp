// The grid's selections beside the layer's rectangle; see GridSelection.h.
#include "grid/GridSelection.h"

#include <algorithm>

namespace grid {

// Negative rows are ignored. The vector grows on demand, so any row past its end reads as
// unselected. Example: with size 2, selecting row 5 resizes it to 6.
void GridSelection::SetRowSelected(int row, bool selected)
{
    if (row < 0)
        return;
    if (row >= static_cast<int>(m_rows.size()))
        m_rows.resize(row + 1, false);
    m_rows[row] = selected;
}

// Returns, in ascending order, the rows that were selected before the call.
std::vector<int> GridSelection::ClearRows()
{
    std::vector<int> cleared;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r]) {
            m_rows[r] = false;
            cleared.push_back(static_cast<int>(r));
        }
    }
    return cleared;
}

void GridSelection::RowsInserted(int row, int count)
{
    // An insertion at or past the end needs no change, since rows beyond the vector already count
    // as unselected.
    if (row >= 0 && count > 0 && row < static_cast<int>(m_rows.size()))
        m_rows.insert(m_rows.begin() + row, count, false);
}

void GridSelection::RowsRemoved(int row, int count)
{
    if (row < 0 || count <= 0 || row >= static_cast<int>(m_rows.size()))
        return;
    // A removal running past the end is clipped to the vector's size.
    const int end = std::min(row + count, static_cast<int>(m_rows.size()));
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + end);
}

// With add, the cell's state is toggled and the cell alone is reported. Without add, the selection
// becomes just this cell, and the result lists each previously selected cell except this one, plus
// this cell when it was not already selected. Each key is read back with X from its upper 32 bits
// and Y from its lower 32 bits.
std::vector<TGridCoord> GridSelection::ClickCell(TGridCoord cell, bool add)
{
    const std::uint64_t key = cellKey(cell.X, cell.Y);
    std::vector<TGridCoord> changed;
    if (add) {
        if (!m_cells.erase(key))
            m_cells.insert(key);
        changed.push_back(cell);
        return changed;
    }
    for (const std::uint64_t k : m_cells) {
        if (k != key)
            changed.push_back({ int(std::uint32_t(k >> 32)), int(std::uint32_t(k)) });
    }
    if (!m_cells.contains(key))
        changed.push_back(cell);
    m_cells.clear();
    m_cells.insert(key);
    return changed;
}

} // namespace grid
