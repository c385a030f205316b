/*
 * Tests the grid's per-cell model: user objects and tags stored beside the text without touching
 * it, when the display-text hook runs, and merged ranges sharing their base cell's text. Other
 * tests check that the base-cell lookup falls back to the cell itself on inconsistent span data,
 * and count TCellProperties records alive through LiveCount. Each test builds its own TCellGrid,
 * and UserObject stands for caller data the grid only points at.
 */
#include "grid/TCellGrid.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// A user's object: the grid keeps it and must never free it.
struct UserObject {
    int id = 0;
};

TEST(CellModelTest, ObjectsAndTagsLeaveTextsAlone)
{
    TCellGrid grid;
    UserObject a, b;
    // Setting an object creates the cell's properties record but leaves its text empty.
    grid.SetCellObject(1, 1, &a);
    EXPECT_EQ(grid.GetCellText(1, 1), "");
    EXPECT_TRUE(grid.HasCellProperties(1, 1));
    grid.SetCellText(2, 1, "text");
    grid.SetCellObject(2, 1, &b);
    EXPECT_EQ(grid.GetCellText(2, 1), "text");
    EXPECT_EQ(grid.GetCellObject(2, 1), &b);

    EXPECT_EQ(grid.GetCellObject(3, 3), nullptr);
    EXPECT_FALSE(grid.HasCellProperties(3, 3)) << "reading creates nothing";

    grid.SetCellTag(3, 1, 42);
    EXPECT_EQ(grid.GetCellTag(3, 1), 42);
    EXPECT_EQ(grid.GetCellText(3, 1), "");

    // A display hook that fills empty cells does not stop the object landing on an empty cell.
    grid.OnGetDisplText = [](TObject&, int, int, std::string& value) {
        if (value.empty())
            value = "shown";
    };
    grid.SetRowCount(5);
    grid.SetCellObject(4, 2, &a);
    EXPECT_EQ(grid.Cells(4, 2), "");
    EXPECT_EQ(grid.GetCellText(4, 2), "shown");
}

// The hook runs only once a row count has been set through the grid, and then for row 3, which is
// below the count of 4. The count of 1 shows one call per GetCellText.
TEST(CellModelTest, DisplayHookOnlyBelowTheRowCountLastSet)
{
    TCellGrid grid;
    int calls = 0;
    grid.OnGetDisplText = [&](TObject&, int, int, std::string& value) {
        ++calls;
        value += "!";
    };
    grid.SetCellText(1, 3, "a");
    EXPECT_EQ(grid.GetCellText(1, 3), "a") << "no RowCount set through the grid yet";
    grid.SetRowCount(4);
    EXPECT_EQ(grid.GetCellText(1, 3), "a!");
    EXPECT_EQ(calls, 1);
}

TEST(CellModelTest, MergedRangeSharesItsBaseText)
{
    TCellGrid grid;
    UserObject object;
    grid.SetCellText(1, 1, "base");
    grid.SetCellObject(2, 2, &object);
    // Merges two columns by two rows from (1, 1). Writing to a covered cell such as (2, 1) then
    // writes the base's text.
    grid.MergeCells(1, 1, 2, 2);

    EXPECT_EQ(grid.GetCellText(2, 2), "base");
    grid.SetCellText(2, 1, "x");
    EXPECT_EQ(grid.Cells(1, 1), "x");
    EXPECT_EQ(grid.GetCellObject(2, 2), &object) << "objects stay on their own cell";
    EXPECT_TRUE(grid.CellIsMerged(2, 2));
    EXPECT_EQ(grid.MergeSpan(2, 2), (TPoint { 1, 1 }));
    EXPECT_EQ(grid.MergeBaseCell(2, 2), (TPoint { 1, 1 }));
    EXPECT_TRUE(grid.CellSpansColumns(2, 1));
    // Rows 1 and 2 lie in the range; row 3 does not.
    EXPECT_TRUE(grid.RowsShareMergedRange(1, 2));
    EXPECT_FALSE(grid.RowsShareMergedRange(2, 3));

    // Splitting through a covered cell splits the whole range, and every cell becomes its own base
    // again.
    grid.SplitCells(2, 2);
    for (int c = 1; c <= 2; ++c) {
        for (int r = 1; r <= 2; ++r) {
            EXPECT_FALSE(grid.CellIsMerged(c, r)) << c << "," << r;
            EXPECT_EQ(grid.MergeBaseCell(c, r), (TPoint { c, r }));
        }
    }
    grid.SplitCells(3, 3);
    EXPECT_FALSE(grid.HasCellProperties(3, 3)) << "splitting an unmerged cell changes nothing";
}

TEST(CellModelTest, BaseLookupNeverLeavesTheGrid)
{
    struct Case {
        const char* name;
        int spanX, spanY;
        bool isBase;
    };
    // Each case gives the non-base cell (2, 2) offsets that lead nowhere valid. From column 2, 5
    // back is past the left edge and 9 up is past the top. An offset of 1 lands on (1, 2), which
    // is no base, and the last case uses -1 with no base flag. Each time, lookups and writes must
    // stay on (2, 2) and leave (1, 2) alone.
    const Case cases[] = {
        { "offsets past the left edge", 5, 0, false },
        { "offsets past the top", 0, 9, false },
        { "offsets to a cell that is no base", 1, 0, false },
        { "spans -1 with no base flag", -1, -1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        grid.SetCellText(1, 2, "left");
        grid.SetCellText(2, 2, "own");
        grid.GetCellProperties(1, 2); // an unmerged cell with properties
        TCellProperties* p = grid.GetCellProperties(2, 2);
        p->IsBaseCell = c.isBase;
        p->CellSpanX = c.spanX;
        p->CellSpanY = c.spanY;
        EXPECT_EQ(grid.MergeBaseCell(2, 2), (TPoint { 2, 2 }));
        EXPECT_EQ(grid.GetCellText(2, 2), "own");
        grid.SetCellText(2, 2, "new");
        EXPECT_EQ(grid.Cells(2, 2), "new");
        EXPECT_EQ(grid.Cells(1, 2), "left");
    }

    // A covered cell whose base's range stops short of it is its own base too.
    TCellGrid grid;
    grid.MergeCells(1, 1, 2, 1);
    TCellProperties* stray = grid.GetCellProperties(1, 3);
    // Offset 2 up points (1, 3) at the base (1, 1), but that range covers row 1 only, so the
    // lookup must not follow it.
    stray->IsBaseCell = false;
    stray->CellSpanX = 0;
    stray->CellSpanY = 2;
    EXPECT_EQ(grid.MergeBaseCell(1, 3), (TPoint { 1, 3 }));
}

TEST(CellModelTest, PropertiesAreOwnedOnceAndFreedWithTheirCells)
{
    const int before = TCellProperties::LiveCount();
    {
        TCellGrid grid;
        UserObject user;
        grid.SetCellObject(1, 1, &user);
        grid.AddCheckBox(2, 2, true, false);
        grid.MergeCells(1, 3, 2, 2);
        // The 6 records are (1, 1), (2, 2) and the four cells of the two-by-two range starting at
        // (1, 3).
        EXPECT_EQ(TCellProperties::LiveCount(), before + 6);

        // Clearing columns 1 to 2 of rows 3 to 4 frees the range's four records, leaving 2.
        grid.ClearCellProperties(1, 3, 2, 4);
        EXPECT_EQ(TCellProperties::LiveCount(), before + 2);

        // Handing in the stored object again keeps it; another replaces and frees the first.
        TCellProperties* stored = grid.GetCellProperties(1, 1);
        // Handing the grid the record it already holds must keep it, not free it and then store a
        // freed pointer.
        grid.SetCellPropertiesObject(1, 1, std::unique_ptr<TCellProperties>(stored));
        EXPECT_EQ(grid.FindCellProperties(1, 1), stored);
        EXPECT_EQ(stored->CellObject(), &user);
        // A new record replaces the old one and frees it, so the count stays at 2 and the cell's
        // user object is gone with the old record.
        grid.SetCellPropertiesObject(1, 1, std::make_unique<TCellProperties>(&grid, 1, 1));
        EXPECT_EQ(TCellProperties::LiveCount(), before + 2);
        EXPECT_EQ(grid.GetCellObject(1, 1), nullptr);

        grid.SetRowCount(2);
        EXPECT_EQ(TCellProperties::LiveCount(), before + 1) << "rows past the count are freed";
        grid.ClearOneCell(1, 1);
        EXPECT_EQ(TCellProperties::LiveCount(), before);
        // This record is left for the grid's destructor to free.
        grid.GetCellProperties(3, 1);
    }
    EXPECT_EQ(TCellProperties::LiveCount(), before) << "the grid frees what is left";
}

TEST(CellModelTest, AssignCopiesLookButNotTheUserObject)
{
    TCellGrid grid;
    UserObject user;
    TCellProperties source(&grid, 1, 1);
    source.SetCellObject(&user);
    source.SetBrushColor(0x123456);
    source.FontName = "Mono";
    source.SetWordWrap(true);
    source.CellSpanX = 2;
    TCellProperties copy(&grid, 2, 2);
    // Assign copies colours, font, word wrap and spans but leaves the copy's user object null.
    copy.Assign(source);
    EXPECT_EQ(copy.CellObject(), nullptr);
    EXPECT_EQ(copy.BrushColor(), 0x123456u);
    EXPECT_EQ(copy.FontName, "Mono");
    EXPECT_TRUE(copy.WordWrap());
    EXPECT_EQ(copy.CellSpanX, 2);
}

TEST(CellModelTest, AlwaysFixedRowAndUpdateCounter)
{
    TCellGrid grid;
    grid.SetRowCount(2);
    grid.SetFixedRows(0);
    // With FixedRowAlways set after SetFixedRows(0), the grid still reports one fixed row, and row
    // 0 counts as fixed.
    grid.FixedRowAlways = true;
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_TRUE(grid.IsFixedCell(3, 0, false));

    // Begin and EndUpdate nest as a counter. An extra EndUpdate at zero leaves it at zero, and
    // ResetUpdate clears any depth.
    grid.BeginUpdate();
    grid.BeginUpdate();
    grid.EndUpdate();
    EXPECT_EQ(grid.UpdateCount(), 1);
    grid.EndUpdate();
    grid.EndUpdate();
    EXPECT_EQ(grid.UpdateCount(), 0) << "never below zero";
    grid.BeginUpdate();
    grid.ResetUpdate();
    EXPECT_EQ(grid.UpdateCount(), 0);
}

} // namespace
