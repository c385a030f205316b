// The selections the grid keeps beside the layer's rectangle (GridSelection): rows selected one by
// one following rows inserted and removed, cells clicked into the selection, the cell pressed and
// the parked selection.
#include "grid/GridSelection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

using namespace grid;

namespace {

// Lists the selected rows in ascending order. The probe runs from -1 to rows inclusive, so
// out-of-range marks would show up too.
std::vector<int> selectedRows(const GridSelection& s, int rows)
{
    std::vector<int> out;
    for (int r = -1; r <= rows; ++r) {
        if (s.RowSelected(r))
            out.push_back(r);
    }
    return out;
}

TEST(GridSelectionTest, RowMarksFollowRowsInsertedAndRemoved)
{
    struct Case {
        const char* name;
        bool insert;
        int row;
        int count;
        std::vector<int> after;
    };
    // The marks start at 2, 3 and 5. For example, inserting 2 rows at row 3 moves 3 and 5 down by
    // two, giving 2, 5, 7. Removing rows 3 and 4 drops the mark on 3 and moves 5 up to 3. A count
    // of 0 changes nothing.
    const Case cases[] = {
        { "insert between marks", true, 3, 2, { 2, 5, 7 } },
        { "insert past every mark", true, 9, 1, { 2, 3, 5 } },
        { "remove a marked row and one under it", false, 3, 2, { 2, 3 } },
        { "remove past the last mark", false, 6, 3, { 2, 3, 5 } },
        { "remove reaching past the marks", false, 4, 10, { 2, 3 } },
        { "no rows", true, 0, 0, { 2, 3, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh selection for each case, so marks from one case cannot leak into the next.
        GridSelection s;
        for (int r : { 2, 3, 5 })
            s.SetRowSelected(r, true);
        if (c.insert)
            s.RowsInserted(c.row, c.count);
        else
            s.RowsRemoved(c.row, c.count);
        EXPECT_EQ(selectedRows(s, 12), c.after);
    }
}

TEST(GridSelectionTest, RowsAreSelectedAndClearedOneByOne)
{
    GridSelection s;
    s.SetRowSelected(4, true);
    s.SetRowSelected(1, true);
    s.SetRowSelected(4, false);
    // Row -1 is not recorded: the probe from -1 finds only row 1.
    s.SetRowSelected(-1, true);
    EXPECT_EQ(selectedRows(s, 6), std::vector<int> { 1 });
    s.SetRowSelected(6, true);
    // ClearRows hands back the rows it cleared in ascending order. A second call has nothing left
    // to return.
    EXPECT_EQ(s.ClearRows(), (std::vector<int> { 1, 6 }));
    EXPECT_TRUE(selectedRows(s, 6).empty());
    EXPECT_TRUE(s.ClearRows().empty());
}

TEST(GridSelectionTest, ClicksSelectCellsAloneOrOneByOne)
{
    GridSelection s;
    // A click with add false replaces the whole cell selection. With true it flips only the
    // clicked cell.
    s.ClickCell({ 1, 2 }, false);
    s.ClickCell({ 2, 1 }, true);
    s.ClickCell({ 3, 3 }, true);
    // Clicking (3, 3) twice with add true puts it in and then takes it out again.
    s.ClickCell({ 3, 3 }, true);
    EXPECT_TRUE(s.CellSelected(1, 2));
    EXPECT_TRUE(s.CellSelected(2, 1));
    EXPECT_FALSE(s.CellSelected(3, 3)) << "a second added click takes the cell out";
    EXPECT_FALSE(s.CellSelected(2, 2));
    s.ClickCell({ 0, 7 }, false);
    EXPECT_FALSE(s.CellSelected(1, 2) || s.CellSelected(2, 1)) << "a plain click starts anew";
    EXPECT_TRUE(s.CellSelected(0, 7));
}

// ClickCell returns only the cells whose selected state flipped, so a caller can repaint just
// those.
TEST(GridSelectionTest, AClickReportsOnlyTheCellsWhoseMarkChanged)
{
    using Cells = std::vector<TGridCoord>;
    struct Case {
        const char* name;
        TGridCoord cell;
        bool add;
        Cells changed; // in any order
    };
    // Selected before each click: (1, 2) and (2, 1).
    const Case cases[] = {
        { "plain click elsewhere", { 3, 3 }, false, { { 1, 2 }, { 2, 1 }, { 3, 3 } } },
        { "plain click on a selected cell", { 1, 2 }, false, { { 2, 1 } } },
        { "added click takes one out", { 2, 1 }, true, { { 2, 1 } } },
        { "added click puts one in", { 5, 5 }, true, { { 5, 5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridSelection s;
        s.ClickCell({ 1, 2 }, false);
        s.ClickCell({ 2, 1 }, true);
        // The order of the returned cells is not fixed, so both lists are sorted by (X, Y) before
        // they are compared.
        Cells changed = s.ClickCell(c.cell, c.add);
        auto order = [](const TGridCoord& a, const TGridCoord& b) {
            return std::pair { a.X, a.Y } < std::pair { b.X, b.Y };
        };
        std::sort(changed.begin(), changed.end(), order);
        Cells expected = c.changed;
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(changed, expected);
    }
}

// Each Take hands over what was stored once and then empties it. An empty press reads as (-1, -1).
TEST(GridSelectionTest, APressAndAParkedSelectionAreTakenOnce)
{
    GridSelection s;
    EXPECT_EQ(s.TakePressed(), (TGridCoord { -1, -1 }));
    s.Press({ 4, 2 });
    EXPECT_EQ(s.TakePressed(), (TGridCoord { 4, 2 }));
    EXPECT_EQ(s.TakePressed(), (TGridCoord { -1, -1 }));

    EXPECT_FALSE(s.TakeParked());
    // Parking again replaces the earlier rectangle instead of keeping both.
    s.Park({ 1, 1, 2, 3 });
    s.Park({ 1, 2, 3, 4 });
    EXPECT_EQ(s.TakeParked(), (TGridRect { 1, 2, 3, 4 })) << "the last one parked";
    EXPECT_FALSE(s.TakeParked());
}

} // namespace
