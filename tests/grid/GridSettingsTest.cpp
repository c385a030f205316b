// The grid's remaining settings: the theme flag, property setters and what they repaint, header
// and lookup lists, fixed row heights and column widths. Their defaults are in GridLifeTest.
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/Themes.h"
#include "platform/testing/GuiTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

using namespace grid;

namespace {

// Counts the repaints it is asked for instead of making them.
class RepaintCountingGrid : public TCellGrid {
public:
    // Counts the InvalidateGrid calls, which are whole-grid repaints. Cases reset it to 0 to count
    // only the setter that follows.
    int gridRepaints = 0;
    // RepaintCell requests kept in call order, as (col, row).
    std::vector<TPoint> cellRepaints;

    void InvalidateGrid() override { ++gridRepaints; }
    void RepaintCell(int col, int row) override { cellRepaints.push_back({ col, row }); }
};

// The themed state is taken from ThemeServices at construction. Switching themes back on
// afterwards does not change the classic grid.
TEST(GridSettingsTest, ThemeFlagIsReadWhenTheGridIsMade)
{
    TThemeServices& themes = ThemeServices();
    const bool before = themes.ThemesEnabled();
    themes.SetThemesEnabled(true);
    TCellGrid themed;
    themes.SetThemesEnabled(false);
    TCellGrid classic;
    themes.SetThemesEnabled(true);
    EXPECT_TRUE(themed.Themed());
    EXPECT_FALSE(classic.Themed()) << "read once, not followed";
    // The global setting is restored, so later tests see the value they started with.
    themes.SetThemesEnabled(before);
}

// Each case runs on a fresh grid and counts whole-grid repaints. A value equal to the grid's
// current one, such as clHighlight, glSoft or the bold font, repaints nothing.
TEST(GridSettingsTest, SettersRepaintWhereTheValueShows)
{
    TFont bold;
    bold.SetStyle(TFontStyles { fsBold });
    TFont big;
    big.SetSize(20);
    struct Case {
        const char* name;
        std::function<void(RepaintCountingGrid&)> set;
        int repaints;
    };
    // In cases that first set something up and then zero gridRepaints, only the second setter is
    // counted.
    const Case cases[] = {
        { "selection colour", [](auto& g) { g.SetSelectionColor(clRed); }, 1 },
        { "the same selection colour", [](auto& g) { g.SetSelectionColor(clHighlight); }, 0 },
        { "selection text colour", [](auto& g) { g.SetSelectionTextColor(clRed); }, 1 },
        { "selection rectangle", [](auto& g) { g.SetSelectionRectangle(true); }, 1 },
        { "selection resizer", [](auto& g) { g.SetSelectionResizer(true); }, 1 },
        { "hiding the selection", [](auto& g) { g.SetShowSelection(false); }, 1 },
        { "active cell shown", [](auto& g) { g.SetActiveCellShow(true); }, 1 },
        { "active cell colour", [](auto& g) { g.SetActiveCellColor(clRed); }, 1 },
        { "URLs shown", [](auto& g) { g.SetURLShow(true); }, 1 },
        { "auto size", [](auto& g) { g.SetAutoSize(true); }, 1 },
        { "flat", [](auto& g) { g.SetFlat(true); }, 1 },
        { "vertical alignment", [](auto& g) { g.SetVAlignment(vtaCenter); }, 1 },
        { "URL colour, URLs not shown", [](auto& g) { g.SetURLColor(clRed); }, 0 },
        { "URL colour, URLs shown",
            [](auto& g) {
                // URL colour and full URLs repaint only while URLs are shown. Without
                // SetURLShow(true), the same setter counts 0.
                g.SetURLShow(true);
                g.gridRepaints = 0;
                g.SetURLColor(clRed);
            },
            1 },
        { "whole URLs, not shown", [](auto& g) { g.SetURLFull(true); }, 0 },
        { "whole URLs, shown",
            [](auto& g) {
                g.SetURLShow(true);
                g.gridRepaints = 0;
                g.SetURLFull(true);
            },
            1 },
        { "word wrap", [](auto& g) { g.SetWordWrap(true); }, 1 },
        { "word wrap while updating",
            [](auto& g) {
                // While an update is open, SetWordWrap does not repaint. ResetUpdate closes it
                // without a repaint, so the count stays at 0.
                g.BeginUpdate();
                g.SetWordWrap(true);
                g.ResetUpdate();
            },
            0 },
        { "active cell font", [&](auto& g) { g.SetActiveCellFont(big); }, 1 },
        { "the same active cell font", [&](auto& g) { g.SetActiveCellFont(bold); }, 0 },
        { "active cell font copied, changed and set",
            [](auto& g) {
                // The copy is changed to size 30, so the value handed back differs from the stored
                // font and counts as a change.
                TFont font = g.ActiveCellFont();
                font.SetSize(30);
                g.SetActiveCellFont(font);
            },
            1 },
        { "fixed font", [&](auto& g) { g.SetFixedFont(big); }, 1 },
        { "control look", [](auto& g) { g.SetControlLook(TControlLook {}); }, 1 },
        { "background", [](auto& g) { g.SetBackGround(TBackGround {}); }, 1 },
        { "band colour, bands off",
            [](auto& g) {
                // With bands off, a change of colour is expected to repaint nothing, while a
                // change of length in the next cases is expected to repaint.
                TBands b;
                b.PrimaryColor = clRed;
                g.SetBands(b);
            },
            0 },
        { "band colour, bands on",
            [](auto& g) {
                TBands on;
                on.Active = true;
                g.SetBands(on);
                g.gridRepaints = 0;
                TBands b;
                b.Active = true;
                b.SecondaryColor = clRed;
                g.SetBands(b);
            },
            1 },
        { "band length, bands off",
            [](auto& g) {
                TBands b;
                b.PrimaryLength = 3;
                g.SetBands(b);
            },
            1 },
        { "bands switched on",
            [](auto& g) {
                TBands b;
                b.Active = true;
                g.SetBands(b);
            },
            1 },
        { "look", [](auto& g) { g.SetLook(glVorn); }, 1 },
        { "the same look", [](auto& g) { g.SetLook(glSoft); }, 0 },
        { "fixed footers", [](auto& g) { g.SetFixedFooters(1); }, 1 },
        { "fixed right columns", [](auto& g) { g.SetFixedRightCols(2); }, 1 },
        { "negative fixed right columns", [](auto& g) { g.SetFixedRightCols(-1); }, 0 },
        { "hovering is stored only", [](auto& g) { g.Hovering = true; }, 0 },
        { "image list is stored only", [](auto& g) { g.SetGridImages(nullptr); }, 0 },
    };
    // One repaint at most, whatever the setter does inside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepaintCountingGrid grid;
        c.set(grid);
        EXPECT_EQ(grid.gridRepaints, c.repaints);
    }

    // Handed the value the grid already holds, a setter repaints nothing.
    using Setter = std::function<void(RepaintCountingGrid&)>;
    // Each setter gets back the value its getter returns. Fonts and bands are passed as copies, so
    // the test compares values, not identity.
    const std::pair<const char*, Setter> unchanged[] = {
        { "selection text colour",
            [](auto& g) { g.SetSelectionTextColor(g.SelectionTextColor()); } },
        { "selection rectangle", [](auto& g) { g.SetSelectionRectangle(g.SelectionRectangle()); } },
        { "selection resizer", [](auto& g) { g.SetSelectionResizer(g.SelectionResizer()); } },
        { "show selection", [](auto& g) { g.SetShowSelection(g.ShowSelection()); } },
        { "active cell shown", [](auto& g) { g.SetActiveCellShow(g.ActiveCellShow()); } },
        { "active cell colour", [](auto& g) { g.SetActiveCellColor(g.ActiveCellColor()); } },
        { "URLs shown", [](auto& g) { g.SetURLShow(g.URLShow()); } },
        { "auto size", [](auto& g) { g.SetAutoSize(g.AutoSize()); } },
        { "flat", [](auto& g) { g.SetFlat(g.Flat()); } },
        { "vertical alignment", [](auto& g) { g.SetVAlignment(g.VAlignment()); } },
        { "word wrap", [](auto& g) { g.SetWordWrap(g.WordWrap()); } },
        { "fixed font", [](auto& g) { g.SetFixedFont(TFont(g.FixedFont())); } },
        { "bands", [](auto& g) { g.SetBands(TBands(g.Bands())); } },
        { "URL colour, URLs shown",
            [](auto& g) {
                g.SetURLShow(true);
                g.gridRepaints = 0;
                g.SetURLColor(g.URLColor());
            } },
        { "whole URLs, URLs shown",
            [](auto& g) {
                g.SetURLShow(true);
                g.gridRepaints = 0;
                g.SetURLFull(g.URLFull());
            } },
    };
    for (const auto& [name, set] : unchanged) {
        SCOPED_TRACE(name);
        RepaintCountingGrid grid;
        set(grid);
        EXPECT_EQ(grid.gridRepaints, 0);
    }

    // The values are stored even while nothing repaints. BeginUpdate is left open here, and
    // WordWrap still reads false afterwards.
    RepaintCountingGrid grid;
    grid.SetURLColor(clRed);
    grid.SetWordWrap(true);
    grid.BeginUpdate();
    grid.SetWordWrap(false);
    EXPECT_EQ(grid.URLColor(), clRed) << "stored even when nothing repaints";
    EXPECT_FALSE(grid.WordWrap());
    // The alignment set on the grid is applied to a checkbox added afterwards: vtaBottom shows up
    // as vaBottom on the new cell graphic.
    grid.SetVAlignment(vtaBottom);
    grid.AddCheckBox(1, 1, false, false);
    EXPECT_EQ(grid.GetCellGraphic(1, 1)->CellVAlign, vaBottom);
}

// With the current cell at (2, 6), a new row indicator repaints only cell (0, 6), never the whole
// grid.
TEST(GridSettingsTest, RowIndicatorRepaintsTheCurrentRowsIndicatorCell)
{
    RepaintCountingGrid grid;
    grid.SetRowCount(10);
    ASSERT_TRUE(grid.FocusCell(2, 6));
    // The cell repaints caused by FocusCell are dropped, so only the indicator's repaint is
    // recorded.
    grid.cellRepaints.clear();
    // The bitmap is a temporary, so a width of 8 read back afterwards shows that the grid kept its
    // own copy.
    grid.SetRowIndicator(TBitmap(8, 8));
    EXPECT_EQ(grid.RowIndicator().Width(), 8) << "a copy kept";
    EXPECT_EQ(grid.cellRepaints, (std::vector<TPoint> { { 0, 6 } }));
    EXPECT_EQ(grid.gridRepaints, 0);
}

// The texts of one row, from column 0 to ColCount - 1.
std::vector<std::string> rowTexts(TCellGrid& grid, int row)
{
    std::vector<std::string> texts;
    for (int c = 0; c < grid.ColCount(); ++c)
        texts.push_back(grid.GetCellText(c, row));
    return texts;
}

// Headers fill row 0 only when there is a fixed row. A list shorter than the columns clears the
// rest, and a longer one drops its extra entries.
TEST(GridSettingsTest, ColumnHeadersFillRowZero)
{
    struct Case {
        const char* name;
        int fixedRows;
        std::vector<std::string> headers;
        std::vector<std::string> row0;
    };
    // A literal backslash-n in a header is stored in the cell as a carriage return.
    const Case cases[] = {
        { "one per column", 1, { "A", "B", "C", "D" }, { "A", "B", "C", "D" } },
        { "fewer: the rest cleared", 1, { "A" }, { "A", "", "", "" } },
        { "more: the rest dropped", 1, { "A", "B", "C", "D", "E" }, { "A", "B", "C", "D" } },
        { "a line break", 1, { "two\\nlines" }, { "two\rlines", "", "", "" } },
        { "none: cleared", 1, {}, { "", "", "", "" } },
        { "no fixed rows: row 0 is data", 0, { "A", "B" }, { "o", "o", "o", "o" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepaintCountingGrid grid;
        grid.SetColCount(4);
        grid.SetFixedRows(c.fixedRows);
        // Row 0 is pre-filled with "o", so cells that are cleared and cells that are left alone
        // can be told apart.
        for (int col = 0; col < 4; ++col)
            grid.SetCellText(col, 0, "o");
        TStringList headers;
        for (const std::string& h : c.headers)
            headers.Add(h);
        // The list is set once with "gone" at the end and again without it. The second set must
        // replace the first, or "gone" would remain in a cell.
        headers.Add("gone");
        grid.SetColumnHeaders(headers);
        headers.Delete(headers.Count() - 1);
        grid.SetColumnHeaders(headers);
        EXPECT_EQ(rowTexts(grid, 0), c.row0);
        // Row 1 stays empty: headers write only row 0.
        EXPECT_EQ(grid.GetCellText(0, 1), "") << "only row 0";
    }

    // Each set of a changed list rewrites the headers.
    TCellGrid grid;
    grid.SetColCount(3);
    TStringList headers;
    headers.Add("Name");
    headers.Add("Size");
    grid.SetColumnHeaders(headers);
    EXPECT_EQ(rowTexts(grid, 0), (std::vector<std::string> { "Name", "Size", "" }));
    // The grid's stored headers are copied out, the first one is removed, and the list is set
    // again. Each entry then moves one column left.
    headers.Assign(grid.ColumnHeaders());
    headers.Delete(0);
    grid.SetColumnHeaders(headers);
    EXPECT_EQ(rowTexts(grid, 0), (std::vector<std::string> { "Size", "", "" }));
}

// Row headers fill column 0 from row 0, and the first entry is the empty one for the fixed row.
// Entries past RowCount are ignored.
TEST(GridSettingsTest, RowHeadersFillColumnZeroAndLookupItemsAreKept)
{
    TCellGrid grid;
    grid.SetRowCount(4);
    grid.SetCellText(0, 3, "data");
    TStringList headers;
    // A literal backslash-n in a row header is stored as a carriage return, as it is for column
    // headers.
    for (const char* h : { "", "first", "second\\nline", "third", "past the rows" })
        headers.Add(h);
    grid.SetRowHeaders(headers);
    const std::vector<std::string> expected { "", "first", "second\rline", "third" };
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(grid.GetCellText(0, r), expected[std::size_t(r)]) << r;
    EXPECT_EQ(grid.RowCount(), 4) << "no rows added";

    // Column 0 may hold the program's data: a shorter list leaves what it does not reach.
    headers.Assign(grid.RowHeaders());
    // Removing entries 4 and 3 leaves rows 0 to 2. Row 3 keeps "third" from the earlier list.
    headers.Delete(4);
    headers.Delete(3);
    grid.SetRowHeaders(headers);
    EXPECT_EQ(grid.GetCellText(0, 3), "third");

    TStringList items;
    items.Add("apple");
    grid.SetLookupItems(&items);
    // Setting nullptr afterwards leaves the stored items as they were: the grid still holds one
    // item, "apple".
    grid.SetLookupItems(nullptr);
    ASSERT_EQ(grid.LookupItems().Count(), 1);
    EXPECT_EQ(grid.LookupItems()[0], "apple");
}

TEST(GridSettingsTest, FixedRowHeightAndFixedColWidth)
{
    TCellGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(5);
    grid.SetFixedRows(2);
    grid.SetFixedCols(2);
    // Both fixed rows take height 30. Row 2, a data row, keeps 21.
    grid.SetFixedRowHeight(30);
    EXPECT_EQ(grid.FixedRowHeight(), 30);
    EXPECT_EQ(grid.RowHeights(0), 30);
    EXPECT_EQ(grid.RowHeights(1), 30);
    EXPECT_EQ(grid.RowHeights(2), 21);

    // Fixed column 1 is widened to 70 first. SetFixedColWidth(40) then brings it back to 40, while
    // data column 2 keeps the default width.
    grid.SetColWidths(1, 70);
    grid.SetFixedColWidth(40);
    EXPECT_EQ(grid.FixedColWidth(), 40);
    EXPECT_EQ(grid.ColWidths(1), 40);
    EXPECT_EQ(grid.ColWidths(2), grid.DefaultColWidth());
    // Setting the fixed width to 40 again, after column 1 was widened by hand, leaves the 70 as it
    // is.
    grid.SetColWidths(1, 70);
    grid.SetFixedColWidth(40);
    EXPECT_EQ(grid.ColWidths(1), 70) << "no change of column 0's width, nothing sized";
}

// A grid on a shown form that counts its paints.
class PaintCountingGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    // Counts Paint calls, which the message loop triggers once the window has been invalidated.
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        TCellGrid::Paint();
    }
};

class GridSettingsWindow : public GuiTest { };

TEST_F(GridSettingsWindow, ASetterRepaintsTheWindow)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* grid = new PaintCountingGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 200, 150);
    form->Show();
    // Waits for the first paint and then resets the count, so the next wait can only succeed on a
    // paint that follows the setter.
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->paints > 0; }));
    grid->paints = 0;
    grid->SetSelectionColor(clRed);
    EXPECT_TRUE(WaitWhilePumping([&] { return grid->paints > 0; }));
}

} // namespace
