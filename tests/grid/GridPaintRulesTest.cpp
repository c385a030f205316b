// The painter's rules as tables, without a window: text flags, where check boxes and other
// graphics go, which radio option is on, the sort glyph's place, bands, progress values, and
// which source wins a cell's colours.
#include "grid/CellPaint.h"
#include "grid/TCellGrid.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

// Each row gives the DrawText flags expected for one mix of settings. DT_LEFT and DT_TOP are zero
// in the Windows API, so left and top alignment add nothing, and only right, centre, vertical
// centre and bottom show up as extra bits.
TEST(CellTextFlags, FollowWrapMultiLineAndAlignment)
{
    struct Case {
        const char* name;
        bool oneLine, wordWrap, multiLine, ellipsis;
        TAlignment h;
        TVAlignment v;
        UINT flags;
    };
    // Every case expects these two bits, whatever the other settings are.
    const UINT base = DT_NOPREFIX | DT_EXPANDTABS;
    // Together the rows show the precedence. Word wrap swaps DT_SINGLELINE for DT_EDITCONTROL |
    // DT_WORDBREAK and drops the ellipsis even when one is asked for. oneLine keeps DT_SINGLELINE
    // even with multi-line cells. With oneLine off, only multiLine removes DT_SINGLELINE, and
    // DT_EDITCONTROL is added either way.
    const Case cases[] = {
        { "one line", true, false, false, false, taLeftJustify, vtaTop, DT_SINGLELINE | base },
        { "one line, ellipsis", true, false, false, true, taLeftJustify, vtaTop,
            DT_SINGLELINE | DT_END_ELLIPSIS | base },
        { "lines without wrap stay on one", false, false, false, false, taLeftJustify, vtaTop,
            DT_EDITCONTROL | DT_SINGLELINE | base },
        { "lines with multi-line cells", false, false, true, false, taLeftJustify, vtaTop,
            DT_EDITCONTROL | base },
        { "one line with multi-line cells", true, false, true, false, taLeftJustify, vtaTop,
            DT_SINGLELINE | base },
        { "word wrap", true, true, false, true, taLeftJustify, vtaTop,
            DT_EDITCONTROL | DT_WORDBREAK | base },
        { "right, centred", true, false, false, false, taRightJustify, vtaCenter,
            DT_SINGLELINE | DT_RIGHT | DT_VCENTER | base },
        { "centre, bottom", true, false, false, false, taCenter, vtaBottom,
            DT_SINGLELINE | DT_CENTER | DT_BOTTOM | base },
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to any failure inside the loop, so a bad row can be told
        // apart from the others.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CellTextFlags(c.oneLine, c.wordWrap, c.multiLine, c.ellipsis, c.h, c.v), c.flags);
    }
}

// The box is 15 wide in a cell from x 100 to 200 and keeps a 1-pixel margin. A data box is placed
// on its own; otherwise it sits just before text placed by the alignment.
TEST(CheckBoxLeft, FollowsTheTextAlignment)
{
    const TRect cell { 100, 0, 200, 20 };
    struct Case {
        const char* name;
        TAlignment h;
        int textWidth;
        bool data;
        int x;
    };
    // Right-aligned with 30 px of text gives 200 - 30 - 15 - 1 = 154. Centred beside text gives 85
    // + 35 = 120, so the box ends at 135, where centred text begins (100 + 35). Text 120 wide
    // would put the box at 64, left of the cell, so it falls back to 101.
    const Case cases[] = {
        { "left", taLeftJustify, 30, false, 101 },
        { "right, data box", taRightJustify, 30, true, 200 - 15 - 1 },
        { "right, box beside text", taRightJustify, 30, false, 200 - 30 - 15 - 1 },
        { "centre, data box", taCenter, 30, true, 100 + (100 - 15) / 2 },
        { "centre, no text", taCenter, 0, false, 100 + (100 - 15) / 2 },
        { "centre beside text", taCenter, 30, false, 100 - 15 + (100 - 30) / 2 },
        { "right, text wider than the cell: back inside", taRightJustify, 120, false, 101 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 15 passed here is the box width used in every expected value.
        EXPECT_EQ(CheckBoxLeft(cell, c.h, 15, c.textWidth, c.data), c.x);
    }
}

// The 16 x 10 graphic keeps a 1-pixel margin from each edge it is aligned to. vaUnderText and the
// full placement are the exceptions: they reach the cell's bottom.
TEST(CellGraphicRect, PlacesByTheGraphicsAlignment)
{
    const TRect cell { 10, 20, 110, 60 }; // 100 x 40
    const TSize size { 16, 10 };
    struct Case {
        const char* name;
        TCellHAlign h;
        TCellVAlign v;
        TAlignment text;
        int textWidth;
        TRect place;
    };
    // Centred gives 10 + (100 - 16) / 2 = 52 and 20 + (40 - 10) / 2 = 35. Right-aligned 40-pixel
    // text starts at 110 - 40 = 70, so a graphic before it starts at 54. With 99 pixels of text it
    // would start at -5, so it returns to the margin at 11. vaAboveText over left text lands at
    // the top.
    const Case cases[] = {
        { "left top", haLeft, vaTop, taLeftJustify, 0, { 11, 21, 27, 31 } },
        { "right bottom", haRight, vaBottom, taLeftJustify, 0, { 93, 49, 109, 59 } },
        { "centre centre", haCenter, vaCenter, taLeftJustify, 0, { 52, 35, 68, 45 } },
        { "before left text", haBeforeText, vaAboveText, taLeftJustify, 40, { 11, 21, 27, 31 } },
        { "before right text", haBeforeText, vaTop, taRightJustify, 40, { 54, 21, 70, 31 } },
        { "before text too wide", haBeforeText, vaTop, taRightJustify, 99, { 11, 21, 27, 31 } },
        { "after left text", haAfterText, vaTop, taLeftJustify, 40, { 50, 21, 66, 31 } },
        { "after right text", haAfterText, vaTop, taRightJustify, 40, { 93, 21, 109, 31 } },
        { "under text", haLeft, vaUnderText, taLeftJustify, 0, { 11, 50, 27, 60 } },
        { "full", haFull, vaFull, taLeftJustify, 0, { 10, 20, 110, 60 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CellGraphicRect(cell, c.h, c.v, size, c.text, c.textWidth), c.place);
    }
    // Wider or higher than the cell: the graphic starts at the margin.
    EXPECT_EQ(CellGraphicRect(cell, haCenter, vaCenter, { 200, 80 }, taLeftJustify, 0),
        (TRect { 11, 21, 211, 101 }));
    // The text gives up the graphic's room beside, above or under it.
    EXPECT_EQ(CellTextRect(cell, { 2, 1 }, haBeforeText, vaTop, size), (TRect { 28, 21, 108, 60 }));
    // With margins {2, 1} the text starts at 12 and stops at 108. Here it ends at 92, one pixel
    // before the graphic at 93. In the line above it starts at 28, one past the graphic's right
    // edge at 27.
    EXPECT_EQ(CellTextRect(cell, { 2, 1 }, haAfterText, vaTop, size), (TRect { 12, 21, 92, 60 }));
    // With the graphic above, the text top moves from 21 down to the graphic's bottom, 31.
    EXPECT_EQ(CellTextRect(cell, { 2, 1 }, haLeft, vaAboveText, size), (TRect { 12, 31, 108, 60 }));
    // With the graphic under, the text bottom moves from 60 up to the graphic's top, 50.
    EXPECT_EQ(CellTextRect(cell, { 2, 1 }, haLeft, vaUnderText, size), (TRect { 12, 21, 108, 50 }));
}

// A valid index wins over the text: index 1 with "Blue" gives 1. Index -1 matches the text
// exactly, so "blue" finds nothing. An index past the end gives -1 even though "Red" matches.
TEST(RadioOptionOn, ByIndexOrByText)
{
    const std::vector<std::string> options { "Red", "Green", "Blue" };
    struct Case {
        int index;
        const char* text;
        int on;
    };
    const Case cases[] = { { 1, "Blue", 1 }, { -1, "Blue", 2 }, { -1, "blue", -1 },
        { 5, "Red", -1 }, { 0, "", 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.text);
        EXPECT_EQ(RadioOptionOn(options, c.index, c.text), c.on);
    }
}

// The cell runs from x 100 to 200, is 30 high, and holds 40 px of text. After left text the glyph
// is at 100 + 40 + 10 = 150; before right text it is at 200 - 40 - 10 = 150. y is 8, 15 and 22 for
// top, middle and bottom. HTML ignores the width and puts the glyph 8 pixels from the right edge,
// at 192.
TEST(SortGlyphPlace, BesideTheTextByAlignment)
{
    const TRect cell { 100, 0, 200, 30 };
    struct Case {
        const char* name;
        TAlignment h;
        TVAlignment v;
        bool html;
        TPoint at;
    };
    const Case cases[] = {
        { "after left text, top", taLeftJustify, vtaTop, false, { 100 + 40 + 10, 8 } },
        { "before right text, middle", taRightJustify, vtaCenter, false, { 200 - 40 - 10, 15 } },
        { "centred text, bottom", taCenter, vtaBottom, false, { 108, 22 } },
        { "HTML: at the right", taLeftJustify, vtaTop, true, { 192, 8 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortGlyphPlace(cell, c.h, c.v, 40, c.html), c.at);
    }
}

// Banding counts from the first data row. With one fixed row, row 0 gets clNone and row 1 takes
// the primary colour. Lengths of 2 and 1 repeat primary, primary, secondary.
TEST(BandColor, AlternatesFromTheFirstDataRow)
{
    // One TBands is reused and only the lengths change per case, so Active and the colours set
    // here hold for every case.
    TBands bands;
    bands.Active = true;
    bands.PrimaryColor = 1;
    bands.SecondaryColor = 2;
    struct Case {
        const char* name;
        int primary, secondary;
        std::vector<TColor> rows; // from row 0, with one fixed row
    };
    const Case cases[] = {
        { "one and one", 1, 1, { clNone, 1, 2, 1, 2 } },
        { "two and one", 2, 1, { clNone, 1, 1, 2, 1, 1, 2 } },
        { "lengths summing to 0: off", 0, 0, { clNone, clNone, clNone } },
        { "lengths summing below 0: off", 1, -3, { clNone, clNone, clNone } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bands.PrimaryLength = c.primary;
        bands.SecondaryLength = c.secondary;
        // The third argument to BandColor is the fixed-row count.
        for (std::size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(BandColor(bands, static_cast<int>(row), 1), c.rows[row]) << "row " << row;
    }
    // Inactive bands give clNone, even with lengths that produced bands above.
    bands.Active = false;
    bands.PrimaryLength = bands.SecondaryLength = 1;
    EXPECT_EQ(BandColor(bands, 1, 1), clNone);
}

// The text is read as a whole number. Surrounding spaces are allowed; trailing letters or empty
// text give 0. Values outside 0..100, including one too big for an int, clamp to the nearer end.
TEST(ProgressPercent, ClampedAndNonNumbersZero)
{
    struct Case {
        const char* text;
        int percent;
    };
    const Case cases[] = { { "50", 50 }, { "-5", 0 }, { "150", 100 }, { "abc", 0 }, { "", 0 },
        { " 7 ", 7 }, { "12x", 0 }, { "99999999999999999999", 100 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProgressPercent(c.text), c.percent);
    }
    // The fill is the percent of the width: 50 % of 101 is 50.5, which rounds to 51.
    EXPECT_EQ(ProgressFill(50, 101), 51); // rounded, not cut
    EXPECT_EQ(ProgressFill(100, 80), 80);
}

// ---------------------------------------------------------------------------------------------
// Which source wins a cell's colours.

namespace {

// Each source gets its own colour, so the brush in the result shows which source won.
constexpr TColor PropertyBrush = 0x111111;
constexpr TColor EventBrush = 0x222222;
constexpr TColor BandPrimary = 0x333333;
constexpr TColor Fixed = 0x444444;
constexpr TColor Active = 0x555555;
constexpr TColor Selected = 0x666666;
constexpr TColor Window = 0x777777;

} // namespace

// The precedence is checked one layer at a time: grid colour, then bands, then the cell property,
// then the OnGetCellColor event, then selection colours. Fixed cells start from FixedColor. With
// ActiveCellShow, the headers of the focused cell's row and column take the active colour instead.
// The event still overrides both.
TEST(GetCellLook, EachSourceOverridesTheOneBefore)
{
    struct Case {
        const char* name;
        int col, row;
        bool property, bands, event, activeShow, selectionColours;
        TColor brush;
        bool fixedState, selectedState;
    };
    // Row 3 is primary and row 2 secondary because banding starts at data row 1. The secondary
    // colour is left as grid.Bands() gives it, and is expected to be clWindow. Only cell (1, 1),
    // the focused one, can show as selected.
    const Case cases[] = {
        { "the grid's colour", 2, 2, false, false, false, false, false, Window, false, false },
        { "bands over the grid's colour", 2, 3, false, true, false, false, false, BandPrimary,
            false, false },
        { "the second band", 2, 2, false, true, false, false, false, clWindow, false, false },
        { "the property over bands", 2, 2, true, true, false, false, false, PropertyBrush, false,
            false },
        { "the event over the property", 2, 2, true, true, true, false, false, EventBrush, false,
            false },
        { "selection over the event", 1, 1, true, false, true, false, true, Selected, false, true },
        { "not selected: the event", 2, 2, true, false, true, false, true, EventBrush, false,
            false },
        { "fixed colour", 0, 2, false, true, false, false, false, Fixed, true, false },
        { "the active row's header", 0, 1, false, false, false, true, false, Active, true, false },
        { "the active column's header", 1, 0, false, false, false, true, false, Active, true,
            false },
        { "another header", 2, 0, false, false, false, true, false, Fixed, true, false },
        { "fixed cells take no selection", 0, 1, false, false, false, false, true, Fixed, true,
            false },
        { "the event over the active header", 0, 1, false, false, true, true, false, EventBrush,
            true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh grid per case keeps a property or event set in one case out of the next.
        TCellGrid grid;
        grid.SetColCount(4);
        grid.SetRowCount(5);
        grid.SetColor(Window);
        grid.FixedColor = Fixed;
        grid.SetActiveCellColor(Active);
        grid.SetSelectionColor(Selected);
        TBands bands = grid.Bands();
        bands.Active = c.bands;
        bands.PrimaryColor = BandPrimary;
        grid.SetBands(bands);
        grid.SetActiveCellShow(c.activeShow);
        // Focusing (1, 1) makes column 1 of row 0 and row 1 of column 0 the active headers.
        grid.FocusCell(1, 1);
        if (c.property)
            grid.GetCellProperties(c.col, c.row)->SetBrushColor(PropertyBrush);
        if (c.event)
            grid.OnGetCellColor = [](TObject&, int, int, TGridDrawState, TBrush& brush, TFont&) {
                brush.SetColor(EventBrush);
            };
        // The draw state passed in is empty, so the state checked below comes from GetCellLook
        // itself. The last argument allows selection colours.
        const TCellLook look = grid.GetCellLook(c.col, c.row, {}, c.selectionColours);
        EXPECT_EQ(look.Brush.Color(), c.brush);
        EXPECT_EQ(look.State.Contains(gdFixed), c.fixedState);
        EXPECT_EQ(look.State.Contains(gdSelected), c.selectedState);
    }
}

// With 8 rows and 2 footers, rows 6 and 7 are footers. With 6 columns and one right fixed column,
// column 5 is fixed. Both band colours are equal, so any banded cell reads BandPrimary whatever
// its row.
TEST(GetCellLook, BandsStayOutOfFootersAndRightFixedColumns)
{
    TCellGrid grid;
    grid.SetColCount(6);
    grid.SetRowCount(8);
    grid.SetColor(Window);
    TBands bands = grid.Bands();
    bands.Active = true;
    bands.PrimaryColor = BandPrimary;
    bands.SecondaryColor = BandPrimary;
    grid.SetBands(bands);
    grid.SetFixedFooters(2);
    grid.SetFixedRightCols(1);
    struct Case {
        int col, row;
        TColor brush;
    };
    const Case cases[] = { { 1, 1, BandPrimary }, { 4, 5, BandPrimary }, { 5, 5, Window },
        { 4, 6, Window }, { 4, 7, Window } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(grid.GetCellLook(c.col, c.row, {}, false).Brush.Color(), c.brush);
    }
}

// Fixed cells take FixedFont, data cells take the grid's Font, and a cell property's FontColor
// overrides that. The event runs after all of them and sees the brush and font as they stand.
TEST(GetCellLook, FontsAndTheEventSeeWhatCameBefore)
{
    TCellGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(5);
    TFont fixedFont = grid.FixedFont();
    fixedFont.SetColor(0x010101);
    grid.SetFixedFont(fixedFont);
    grid.Font().SetColor(0x020202);
    grid.GetCellProperties(2, 2)->FontColor = 0x030303;
    TColor seenBrush = 0, seenFont = 0;
    int seenCol = -1;
    grid.OnGetCellColor = [&](TObject&, int, int col, TGridDrawState, TBrush& brush, TFont& font) {
        seenBrush = brush.Color();
        seenFont = font.Color();
        seenCol = col;
    };
    EXPECT_EQ(grid.GetCellLook(0, 2, {}, false).Font.Color(), 0x010101u);
    EXPECT_EQ(grid.GetCellLook(3, 3, {}, false).Font.Color(), 0x020202u);
    EXPECT_EQ(grid.GetCellLook(2, 2, {}, false).Font.Color(), 0x030303u);
    // The last call was for cell (2, 2), so the event saw its property font colour. Its brush is
    // still the grid's colour because no band or brush property applies.
    EXPECT_EQ(seenFont, 0x030303u);
    EXPECT_EQ(seenBrush, grid.Color());
    // The event gets real columns: with column 1 hidden, display column 2 is real column 3.
    grid.HideColumn(1);
    grid.GetCellLook(2, 3, {}, false);
    EXPECT_EQ(seenCol, 3);
}

// AutoNumAlign right-aligns text that reads as a number, including "-12.5" but not a lone "-". A
// cell property overrides both axes, and OnGetAlignment runs last. Vertical alignment comes from
// SetVAlignment unless the property sets it.
TEST(GetCellLook, AlignmentFromSettingsPropertyAndEvent)
{
    struct Case {
        const char* name;
        const char* text;
        bool autoNum;
        bool property; // right-aligned, centred vertically
        bool event; // centred
        TAlignment h;
        TVAlignment v;
    };
    const Case cases[] = {
        { "plain text", "abc", true, false, false, taLeftJustify, vtaBottom },
        { "a number with AutoNumAlign", "-12.5", true, false, false, taRightJustify, vtaBottom },
        { "a number without", "12", false, false, false, taLeftJustify, vtaBottom },
        { "a lone minus is no number", "-", true, false, false, taLeftJustify, vtaBottom },
        { "the property", "abc", false, true, false, taRightJustify, vtaCenter },
        { "the event last", "12", true, true, true, taCenter, vtaCenter },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        grid.SetVAlignment(vtaBottom);
        grid.AutoNumAlign = c.autoNum;
        grid.SetCellText(1, 1, c.text);
        if (c.property) {
            grid.GetCellProperties(1, 1)->Alignment = taRightJustify;
            grid.GetCellProperties(1, 1)->SetVAlignment(vtaCenter);
        }
        if (c.event)
            grid.OnGetAlignment
                = [](TObject&, int, int, TAlignment& h, TVAlignment&) { h = taCenter; };
        const TCellLook look = grid.GetCellLook(1, 1, {}, false);
        EXPECT_EQ(look.HAlign, c.h);
        EXPECT_EQ(look.VAlign, c.v);
    }
}
