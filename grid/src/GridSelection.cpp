// The grid's selections beside the layer's rectangle; see GridSelection.h.
#include "grid/GridSelection.h"

#include <algorithm>

namespace grid {

void GridSelection::SetRowSelected(int row, bool selected)
{
    if (row < 0)
        return;
    if (row >= static_cast<int>(m_rows.size()))
        m_rows.resize(row + 1, false);
    m_rows[row] = selected;
}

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
    if (row >= 0 && count > 0 && row < static_cast<int>(m_rows.size()))
        m_rows.insert(m_rows.begin() + row, count, false);
}

void GridSelection::RowsRemoved(int row, int count)
{
    if (row < 0 || count <= 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const int end = std::min(row + count, static_cast<int>(m_rows.size()));
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + end);
}

void GridSelection::ClickCell(TGridCoord cell, bool add)
{
    const std::uint64_t key = cellKey(cell.X, cell.Y);
    if (!add) {
        m_cells.clear();
        m_cells.insert(key);
    } else if (!m_cells.erase(key))
        m_cells.insert(key);
}

} // namespace grid
