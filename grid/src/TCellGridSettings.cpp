// The grid's property setters that repaint, the header and lookup lists, and the theme flag
// read when the grid is made. What the values look like on screen is the painting's business.
#include "grid/CellUtil.h"
#include "grid/TCellGrid.h"
#include "platform/Themes.h"

#include <algorithm>

namespace grid {

void TCellGrid::settingsStarted()
{
    // Reads the platform theme flag and the starting fixed-row height, then wires the handlers: a
    // change of the active cell font repaints, each header list rewrites its headers, and a change
    // to the auto-merge list reruns autoMerge.
    m_themed = ThemeServices().ThemesEnabled();
    m_fixedRowHeight = DefaultRowHeight();
    m_activeCellFont.OnChange = [this](TFont&) { InvalidateGrid(); };
    m_columnHeaders.OnChange = [this](TObject&) { writeColumnHeaders(); };
    m_rowHeaders.OnChange = [this](TObject&) { writeRowHeaders(); };
    m_autoMergeCols.OnChange = [this](TIntList&, int, int) { autoMerge(); };
}

void TCellGrid::writeColumnHeaders()
{
    // Column headers go in row 0, so they need at least one fixed row.
    if (FixedRows() == 0)
        return;
    // All of row 0 is emptied first, so headers dropped from the list leave no stale text behind.
    for (int c = 0; c < ColCount(); ++c)
        SetCells(c, 0, {});
    const int count = std::min(m_columnHeaders.Count(), ColCount());
    for (int c = 0; c < count; ++c)
        SetCells(c, 0, EscapedNewlinesToCR(m_columnHeaders[c]));
    InvalidateGrid();
}

void TCellGrid::writeRowHeaders()
{
    // At most RowCount() headers are written into column 0. Nothing is cleared first, and there is
    // no check for a fixed column.
    const int count = std::min(m_rowHeaders.Count(), RowCount());
    for (int r = 0; r < count; ++r)
        SetCells(0, r, EscapedNewlinesToCR(m_rowHeaders[r]));
    InvalidateGrid();
}

void TCellGrid::SetLookupItems(const TStringList* value)
{
    // A null list leaves the lookup items unchanged.
    if (value)
        m_lookupItems.Assign(*value);
}

void TCellGrid::SetURLColor(TColor value)
{
    // The URL colour is only visible while URLs are shown, so the grid repaints only then.
    if (m_urlShow)
        setAndRepaint(m_urlColor, value);
    else
        m_urlColor = value;
}

void TCellGrid::SetURLFull(bool value)
{
    if (m_urlShow)
        setAndRepaint(m_urlFull, value);
    else
        m_urlFull = value;
}

void TCellGrid::SetWordWrap(bool value)
{
    // Inside BeginUpdate the value is only stored; the repaint is left until the update ends.
    if (m_updateCount > 0)
        m_wordWrap = value;
    else
        setAndRepaint(m_wordWrap, value);
}

void TCellGrid::SetRowIndicator(const TBitmap& value)
{
    m_rowIndicator = value;
    RepaintCell(0, Row());
}

void TCellGrid::SetControlLook(const TControlLook& value)
{
    m_controlLook = value;
    InvalidateGrid();
}

void TCellGrid::SetBands(const TBands& value)
{
    // Colours show only on active bands; anything else changes what is drawn.
    const bool colours = value.PrimaryColor != m_bands.PrimaryColor
        || value.SecondaryColor != m_bands.SecondaryColor;
    const bool others = value.Active != m_bands.Active
        || value.PrimaryLength != m_bands.PrimaryLength
        || value.SecondaryLength != m_bands.SecondaryLength || value.Print != m_bands.Print;
    m_bands = value;
    if (others || (colours && m_bands.Active))
        InvalidateGrid();
}

void TCellGrid::SetBackGround(const TBackGround& value)
{
    m_backGround = value;
    InvalidateGrid();
}

void TCellGrid::SetFixedRowHeight(int value)
{
    m_fixedRowHeight = value;
    // Only the base grid's fixed rows take the new height.
    for (int r = 0; r < TBaseGrid::FixedRows(); ++r)
        SetRowHeights(r, value);
}

void TCellGrid::SetFixedColWidth(int value)
{
    // Setting the same width again writes nothing.
    if (value == FixedColWidth())
        return;
    for (int c = 0; c < TBaseGrid::FixedCols(); ++c)
        SetColWidths(c, value);
}

void TCellGrid::SetFixedFooters(int value)
{
    // Negative counts are ignored.
    if (value >= 0)
        setAndRepaint(m_fixedFooters, value);
}

void TCellGrid::SetFixedRightCols(int value)
{
    if (value >= 0)
        setAndRepaint(m_fixedRightCols, value);
}

void TCellGrid::SetLook(TGridLook value)
{
    if (m_look == value)
        return;
    setAndRepaint(m_look, value);
    // The look also draws the window's frame and the footer panel.
    if (HandleAllocated())
        InvalidateFrame();
    InvalidateFooter();
}

} // namespace grid
