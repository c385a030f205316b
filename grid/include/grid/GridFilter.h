// The filter's switch: whether the filter is on, and what switching it on changed that
// switching it off puts back (the fixed rows, and the empty row added when no data row passed).
// Knows nothing of the grid: the grid tells it its counts and does the row work it answers
// with. Which rows pass, and hiding them, stay with the grid (TCellGridFilter.cpp).
#pragma once

#include <optional>

namespace grid {

class GridFilter {
public:
    bool Active() const noexcept { return m_active; }

    // Switching on, before the failing rows leave the grid, which has fixedRows fixed rows.
    void SwitchOn(int fixedRows) noexcept;
    // After the failing rows left: whether the grid must add an empty row under its header, as
    // none is left above the footer rows and FixedRowAlways keeps none (fixedRowAlways). The
    // row goes again when the filter is switched off, if nobody wrote to it.
    bool NeedsEmptyRow(int rowCount, int footers, bool fixedRowAlways) noexcept;

    // What switching off puts back.
    struct Restore {
        // The empty row the filter added, while it is still the only data row.
        std::optional<int> AddedRow;
        // The fixed rows the grid had when a row was added; to be set again once the grid has
        // more rows than that.
        std::optional<int> FixedRows;
    };
    // Switching off, with the grid's counts before any row comes back.
    Restore SwitchOff(int rowCount, int footers) noexcept;

private:
    bool m_active = false;
    // The fixed rows when switched on; kept only while the filter's added row is there.
    std::optional<int> m_fixedRows;
    bool m_addedRow = false;
};

} // namespace grid
