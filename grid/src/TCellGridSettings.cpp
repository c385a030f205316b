// The grid's property setters that repaint, the header and lookup lists, and the theme flag
// read when the grid is made. What the values look like on screen is the painting's business.
#include "grid/CellUtil.h"
#include "grid/TCellGrid.h"
#include "platform/Themes.h"

#include <algorithm>

namespace grid {

void TCellGrid::settingsStarted()
{
    m_themed = ThemeServices().ThemesEnabled();
    m_fixedRowHeight = DefaultRowHeight();
    ActiveCellFont.OnChange = [this](TFont&) { InvalidateGrid(); };
    ColumnHeaders.OnChange = [this](TObject&) { writeColumnHeaders(); };
    RowHeaders.OnChange = [this](TObject&) { writeRowHeaders(); };
}

void TCellGrid::writeColumnHeaders()
{
    if (FixedRows() == 0)
        return;
    for (int c = 0; c < ColCount(); ++c)
        SetCells(c, 0, {});
    const int count = std::min(ColumnHeaders.Count(), ColCount());
    for (int c = 0; c < count; ++c)
        SetCells(c, 0, EscapedNewlinesToCR(ColumnHeaders[c]));
    InvalidateGrid();
}

void TCellGrid::writeRowHeaders()
{
    const int count = std::min(RowHeaders.Count(), RowCount());
    for (int r = 0; r < count; ++r)
        SetCells(0, r, EscapedNewlinesToCR(RowHeaders[r]));
    InvalidateGrid();
}

void TCellGrid::SetLookupItems(const TStringList* value)
{
    if (value)
        LookupItems.Assign(*value);
}

void TCellGrid::SetURLColor(TColor value)
{
    if (URLShow)
        setAndRepaint(URLColor, value);
    else
        URLColor = value;
}

void TCellGrid::SetURLFull(bool value)
{
    if (URLShow)
        setAndRepaint(URLFull, value);
    else
        URLFull = value;
}

void TCellGrid::SetWordWrap(bool value)
{
    if (m_updateCount > 0)
        WordWrap = value;
    else
        setAndRepaint(WordWrap, value);
}

void TCellGrid::SetRowIndicator(const TBitmap& value)
{
    RowIndicator = value;
    RepaintCell(0, Row());
}

void TCellGrid::SetControlLook(const TControlLook& value)
{
    ControlLook = value;
    InvalidateGrid();
}

void TCellGrid::SetBands(const TBands& value)
{
    // Colours show only on active bands; anything else changes what is drawn.
    const bool colours
        = value.PrimaryColor != Bands.PrimaryColor || value.SecondaryColor != Bands.SecondaryColor;
    const bool others = value.Active != Bands.Active || value.PrimaryLength != Bands.PrimaryLength
        || value.SecondaryLength != Bands.SecondaryLength || value.Print != Bands.Print;
    Bands = value;
    if (others || (colours && Bands.Active))
        InvalidateGrid();
}

void TCellGrid::SetBackGround(const TBackGround& value)
{
    BackGround = value;
    InvalidateGrid();
}

void TCellGrid::SetFixedRowHeight(int value)
{
    m_fixedRowHeight = value;
    for (int r = 0; r < TBaseGrid::FixedRows(); ++r)
        SetRowHeights(r, value);
}

void TCellGrid::SetFixedColWidth(int value)
{
    if (value == FixedColWidth())
        return;
    for (int c = 0; c < TBaseGrid::FixedCols(); ++c)
        SetColWidths(c, value);
}

void TCellGrid::SetFixedFooters(int value)
{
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
    if (Look == value)
        return;
    setAndRepaint(Look, value);
    // The look also draws the window's frame and the footer panel.
    if (HandleAllocated())
        InvalidateFrame();
    InvalidateFooter();
}

} // namespace grid
