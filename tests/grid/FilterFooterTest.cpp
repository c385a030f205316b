/*
 * Tests the grid's row filter and its footer. Each filter case fills a fresh grid, applies a
 * condition list, checks which rows in column 1 remain and in what order, then switches the filter
 * off and checks that every row and its cell object come back. Other filter tests cover a filter
 * that rejects every row and progress reports while the filtered column is hidden. The footer
 * tests check the calculation for each kind under a fixed locale, that visibility and style can be
 * set in either order, and the preview text built from templates.
 */
#include "GridTestSupport.h"
#include "platform/LocaleInfo.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// A header row and rows of (name, number) in columns 1 and 2.
void fill(TCellGrid& grid, const std::vector<std::pair<std::string, std::string>>& rows)
{
    // Row 0 is the header, so n pairs need n + 1 rows and land in rows 1 to n; four pairs give
    // RowCount 5.
    grid.SetRowCount(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        grid.SetCellText(1, i + 1, rows[i].first);
        grid.SetCellText(2, i + 1, rows[i].second);
    }
}

std::string names(const TCellGrid& grid)
{
    std::string s;
    // Starts past the fixed rows and brackets each name, so an empty cell shows as "[]" and the
    // order of rows stays visible in one string.
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        s += "[" + grid.GetCellText(1, r) + "]";
    return s;
}

TEST(FilterTest, FailingRowsHideAndComeBackInOrder)
{
    struct Case {
        const char* name;
        TFilter filter;
        const char* shown;
    };
    // "a*" keeps apple and avocado. With two conditions a row must meet both: apple fails ">5"
    // with 3 and avocado passes with 9. "c*|B*" keeps a row that matches either pattern. The case
    // named case-insensitive passes false as the third field and expects "b*" to match "Banana".
    const Case cases[] = {
        { "no conditions", {}, "[apple][Banana][cherry][avocado]" },
        { "one column", { { 1, "a*", true } }, "[apple][avocado]" },
        { "case-insensitive", { { 1, "b*", false } }, "[Banana]" },
        { "two columns: both must hold", { { 1, "a*", true }, { 2, ">5", true } }, "[avocado]" },
        { "joined conditions", { { 1, "c*|B*", true } }, "[Banana][cherry]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        fill(grid, { { "apple", "3" }, { "Banana", "12" }, { "cherry", "7" }, { "avocado", "9" } });
        // An object on Banana's row, column 3, shows that a hidden row carries its cell object
        // away and back with it.
        int user = 0;
        grid.SetCellObject(3, 2, &user);
        grid.Filter = c.filter;
        grid.SetFilterActive(true);
        EXPECT_EQ(names(grid), c.shown);
        // Applying the filter must leave the update count back at 0.
        EXPECT_EQ(grid.UpdateCount(), 0);
        grid.SetFilterActive(false);
        EXPECT_EQ(names(grid), "[apple][Banana][cherry][avocado]");
        EXPECT_EQ(grid.GetCellObject(3, 2), &user);
    }
}

TEST(FilterTest, RejectingEveryRowLeavesOneEmptyRowUntilSwitchedOff)
{
    TCellGrid grid;
    fill(grid, { { "a", "1" }, { "b", "2" } });
    grid.Filter = { { 1, "zzz", true } };
    grid.SetFilterActive(true);
    // All rows rejected: the header plus one empty row remain, and FixedRows stays 1, so the empty
    // row is not made fixed.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(names(grid), "[]");
    grid.SetFilterActive(false);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(names(grid), "[a][b]");

    // Once written to, the row is the user's and stays.
    grid.SetFilterActive(true);
    // Text written into the placeholder row keeps that row when the filter goes off, and it comes
    // after the restored rows.
    grid.SetCellText(1, 1, "typed");
    grid.SetFilterActive(false);
    EXPECT_EQ(names(grid), "[a][b][typed]");
}

TEST(FilterTest, ProgressAndHiddenColumns)
{
    TCellGrid grid;
    fill(grid, { { "a", "1" }, { "b", "2" }, { "c", "3" }, { "d", "4" } });
    // The filter still reads the hidden column. "<3" keeps a (1) and b (2).
    grid.HideColumn(2); // the numbers now live past ColCount
    grid.Filter = { { 2, "<3", true } };
    std::vector<int> progress;
    grid.OnFilterProgress = [&](TObject&, int p) { progress.push_back(p); };
    grid.ApplyFilter();
    EXPECT_EQ(names(grid), "[a][b]");
    // With four data rows, one report per row: 1/4, 2/4, 3/4 and 4/4 as percentages.
    EXPECT_EQ(progress, (std::vector<int> { 25, 50, 75, 100 }));
}

TEST(FooterTest, CalculationsByKind)
{
    struct Case {
        int kind;
        std::vector<std::string> values;
        const char* result;
    };
    // Traced: kind 1 sums, 1 + 2.5 + 3 = 6.50. Kind 2 averages, 9 / 3 = 3.00. Kind 4 over 4, x, 3
    // gives 0.00 because x counts as 0, and over 4, -2, 9 gives -2.00. Kind 5 gives 9.00. Kind 3
    // gives 3.00 over three rows, one of them empty and one not a number. Empty columns give ""
    // for kinds 2, 4 and 5 but 0.00 for kind 1, and kind 0 leaves the text alone.
    const Case cases[] = {
        { 1, { "1", "2.5", "3" }, "6.50" },
        { 2, { "1", "2", "6" }, "3.00" },
        { 1, { "4", "x", "3" }, "7.00" }, // a non-number counts as 0
        { 4, { "4", "x", "3" }, "0.00" },
        { 3, { "1", "", "x1" }, "3.00" },
        { 4, { "4", "-2", "9" }, "-2.00" },
        { 5, { "4", "-2", "9" }, "9.00" },
        { 2, {}, "" }, // no rows: no division by zero
        { 4, {}, "" },
        { 5, {}, "" },
        { 1, {}, "0.00" },
        { 0, { "1" }, "untouched" },
    };
    // A "." decimal separator makes "2.5" parse and the results read "6.50". The locale is cleared
    // after the loop.
    const TLocaleInfo us = MakeLocaleInfo(".", ",", "M/d/yyyy", ":");
    SetLocaleInfo(&us);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " over " << c.values.size());
        TCellGrid grid;
        // The rows are the header, the values, and a last row that is the footer.
        grid.SetRowCount(int(c.values.size()) + 2);
        for (int i = 0; i < int(c.values.size()); ++i)
            grid.SetCellText(1, i + 1, c.values[i]);
        const int footer = grid.RowCount() - 1;
        grid.SetCellText(1, footer, "untouched");
        grid.GetCellProperties(1, footer);
        propertiesAt(grid, 1, footer).CalcType = c.kind;
        // CalcFooter does nothing before the footer shows. After SetFooterVisible switches on
        // last-row mode, CalcFooter(-1) writes the result.
        grid.CalcFooter(1);
        EXPECT_EQ(grid.GetCellText(1, footer), "untouched") << "only in last-row mode";
        grid.SetFooterVisible(true);
        EXPECT_TRUE(grid.LastRowMode());
        grid.CalcFooter(-1);
        EXPECT_EQ(grid.GetCellText(1, footer), c.result);
    }
    SetLocaleInfo(nullptr);

    // Three rows: the header, one row holding "x", and the footer in row 2.
    TCellGrid grid;
    grid.SetRowCount(3);
    grid.SetCellText(1, 1, "x");
    grid.GetCellProperties(1, 2);
    propertiesAt(grid, 1, 2).CalcType = 1;
    grid.SetFooterVisible(true);
    grid.CalcFooter(1);
    EXPECT_EQ(grid.GetCellText(1, 2), "0.00") << "a non-number counts as 0, as in the aggregates";
    // Switching to the column-preview style ends last-row mode.
    grid.SetFooterStyle(fsColumnPreview);
    EXPECT_FALSE(grid.LastRowMode());
}

TEST(FooterTest, VisibleAndStyleSetTheFooterRowAndLastRowModeInEitherOrder)
{
    TCellGrid grid;
    // The style is set first and the footer shown after it; later the style is changed while the
    // footer shows. Both orders must give the same state.
    grid.SetFooterStyle(fsColumnPreview);
    grid.SetFooterVisible(true);
    EXPECT_TRUE(grid.FooterVisible());
    EXPECT_EQ(grid.FooterStyle(), fsColumnPreview);
    EXPECT_EQ(grid.FixedFooters(), 1);
    EXPECT_FALSE(grid.LastRowMode());
    grid.SetFooterStyle(fsFixedLastRow);
    EXPECT_TRUE(grid.LastRowMode()) << "the style set after the footer shows";
    grid.SetFooterVisible(false);
    EXPECT_FALSE(grid.FooterVisible());
    EXPECT_EQ(grid.FixedFooters(), 0);
    EXPECT_FALSE(grid.LastRowMode());
    EXPECT_EQ(grid.FooterStyle(), fsFixedLastRow) << "kept while hidden";
}

TEST(FooterTest, PreviewTexts)
{
    TCellGrid grid;
    grid.SetCellText(1, 2, "first");
    grid.SetCellText(2, 2, "second");
    grid.FocusCell(1, 2);
    grid.FloatingFooter.Column = 1;
    // The preview shows the focused row's cell in FloatingFooter.Column, here (1,2), so "first".
    grid.SetFooterStyle(fsColumnPreview);
    EXPECT_EQ(grid.FooterPreviewText(), "first");
    grid.SetFooterStyle(fsCustomPreview);
    // "<#n>" takes column n of the focused row. A tag with no number is dropped, and a tag left
    // unclosed stays as written.
    const std::pair<const char*, const char*> templates[] = {
        { "Total: <#2>", "Total: second" },
        { "<#1>/<#2>", "first/second" },
        { "a<#x>b", "ab" },
        { "open <#2", "open <#2" },
    };
    for (const auto& [text, shown] : templates) {
        grid.FloatingFooter.CustomTemplate = text;
        EXPECT_EQ(grid.FooterPreviewText(), shown) << text;
    }
}

} // namespace
