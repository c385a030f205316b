// The filter's switch; see GridFilter.h.
#include "grid/GridFilter.h"

#include <utility>

namespace grid {

void GridFilter::SwitchOn(int fixedRows) noexcept
{
    m_active = true;
    m_fixedRows = fixedRows;
}

// Asks for an empty row only when the filter was switched on with fixed rows, the grid holds just
// those rows and its footers, and fixedRowAlways is false. Example: 1 fixed row, 0 footers and
// rowCount 1 give true. Any other case forgets the fixed rows, so SwitchOff reports nothing to
// restore.
bool GridFilter::NeedsEmptyRow(int rowCount, int footers, bool fixedRowAlways) noexcept
{
    if (m_fixedRows && rowCount == footers + *m_fixedRows && !fixedRowAlways) {
        m_addedRow = true;
        return true;
    }
    m_fixedRows.reset();
    return false;
}

GridFilter::Restore GridFilter::SwitchOff(int rowCount, int footers) noexcept
{
    Restore restore;
    // The added row is reported only while the count is exactly one above fixed rows plus footers.
    if (m_addedRow && m_fixedRows && rowCount == *m_fixedRows + footers + 1)
        restore.AddedRow = *m_fixedRows;
    restore.FixedRows = std::exchange(m_fixedRows, std::nullopt);
    m_active = false;
    m_addedRow = false;
    return restore;
}

} // namespace grid
