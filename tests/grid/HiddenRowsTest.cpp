/*
 * Checks how TCellGrid hides and shows rows and columns, and how nodes contract and expand ranges
 * of rows. Also checks HiddenRowStore's mapping between real and displayed row numbers. Hidden
 * rows leave the displayed count and come back with their text, check boxes, cell objects,
 * properties and heights. HideRows and UnHideRows take real rows, while ContractNode and
 * ExpandNode take displayed ones.
 */
#include "GridTestSupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace grid;

namespace {

// A grid of 1 fixed row and data rows named "r1".."rN" in column 1 (real row numbers).
void nameRows(TCellGrid& grid, int rows)
{
    grid.SetRowCount(rows);
    for (int r = 1; r < rows; ++r)
        grid.SetCellText(1, r, "r" + std::to_string(r));
}

// Gives each displayed data row's column 1 text followed by a blank; for example, with row 2 of
// r1..r3 hidden it gives "r1 r3 ".
std::string shown(const TCellGrid& grid)
{
    std::string s;
    for (int r = 1; r < grid.RowCount(); ++r)
        s += grid.GetCellText(1, r) + " ";
    return s;
}

// A real row's display index is the number of shown rows before it, so a hidden row shares its
// index with the next shown row. With {1, 2} hidden, real rows 1, 2 and 3 all give 1.
TEST(HiddenRowStoreTest, MappingAgreesWithCountingByHand)
{
    const std::set<int> hiddenSets[] = { {}, { 0 }, { 1, 2 }, { 0, 3, 4, 9 }, { 5, 6, 7, 8 } };
    for (const std::set<int>& hidden : hiddenSets) {
        HiddenRowStore store;
        std::vector<HiddenRowStore::Item> items;
        for (int r : hidden)
            items.push_back({ r, std::make_unique<TStringGrid::GridRow>(), 0 });
        store.Add(std::move(items));
        int display = 0;
        for (int real = 0; real < 12; ++real) {
            SCOPED_TRACE(testing::Message() << "real " << real << " of " << hidden.size());
            EXPECT_EQ(store.Contains(real), hidden.count(real) == 1);
            EXPECT_EQ(store.DisplRowIndex(real), display);
            if (!hidden.count(real)) {
                EXPECT_EQ(store.RealRowIndex(display++), real);
            }
        }
        EXPECT_EQ(store.RealRowIndex(-1), -1);
    }
}

// Hiding rows 3 to 5, both ends included, puts r6 at displayed row 3. Unhiding brings back each
// row's check box, cell object, properties with their owner row, and row height.
TEST(HiddenRowsTest, HiddenRowsComeBackWhole)
{
    TCellGrid grid;
    nameRows(grid, 8);
    int user = 0;
    grid.AddCheckBox(2, 4, true, false);
    grid.SetCellObject(3, 4, &user);
    grid.GetCellProperties(1, 5);
    propertiesAt(grid, 1, 5).FontName = "Mono";
    grid.SetRowHeights(3, 40);

    grid.HideRows(3, 5);
    EXPECT_EQ(shown(grid), "r1 r2 r6 r7 ");
    EXPECT_EQ(grid.RealRowIndex(3), 6);
    EXPECT_EQ(grid.DisplRowIndex(6), 3);
    EXPECT_TRUE(grid.IsHiddenRow(4));

    grid.UnHideRows(3, 5);
    EXPECT_EQ(shown(grid), "r1 r2 r3 r4 r5 r6 r7 ");
    bool state = false;
    EXPECT_TRUE(grid.GetCheckBoxState(2, 4, state));
    EXPECT_TRUE(state);
    EXPECT_EQ(grid.GetCellObject(3, 4), &user);
    EXPECT_EQ(propertiesAt(grid, 1, 5).FontName, "Mono");
    EXPECT_EQ(propertiesAt(grid, 1, 5).OwnerRow(), 5);
    EXPECT_EQ(grid.RowHeights(3), 40);
    EXPECT_EQ(grid.NumHiddenRows(), 0);
}

// Each case runs its calls in order through the comma operator. Unhiding goes row by row over real
// numbers, so 4 and 5 inside a hidden run from 2 to 7 come back alone. A range past the end stops
// at the last row.
TEST(HiddenRowsTest, RangesPartlyHiddenGoRowByRow)
{
    struct Case {
        const char* name;
        void (*act)(TCellGrid&);
        const char* shown;
    };
    const Case cases[] = {
        { "hide over a hidden part", [](TCellGrid& g) { g.HideRows(3, 4), g.HideRows(2, 6); },
            "r1 r7 r8 r9 " },
        { "hide starting on a hidden row", [](TCellGrid& g) { g.HideRows(2, 2), g.HideRows(2, 4); },
            "r1 r5 r6 r7 r8 r9 " },
        { "show part of a run", [](TCellGrid& g) { g.HideRows(2, 7), g.UnHideRows(4, 5); },
            "r1 r4 r5 r8 r9 " },
        { "show a range starting on a shown row",
            [](TCellGrid& g) { g.HideRows(3, 4), g.HideRows(6, 6), g.UnHideRows(2, 6); },
            "r1 r2 r3 r4 r5 r6 r7 r8 r9 " },
        { "show all", [](TCellGrid& g) { g.HideRows(8, 9), g.HideRows(1, 2), g.UnHideAllRows(); },
            "r1 r2 r3 r4 r5 r6 r7 r8 r9 " },
        { "past the end", [](TCellGrid& g) { g.HideRows(8, 40); }, "r1 r2 r3 r4 r5 r6 r7 " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        nameRows(grid, 10);
        c.act(grid);
        EXPECT_EQ(shown(grid), c.shown);
        grid.UnHideAllRows();
        EXPECT_EQ(shown(grid), "r1 r2 r3 r4 r5 r6 r7 r8 r9 ");
    }
}

// Hiding the focused row 5 together with row 4 moves the current row to 3. Hiding every data row
// leaves only the fixed row and parks the selection until RestoreSelection.
TEST(HiddenRowsTest, CurrentRowLeavesHiddenRowsAndAnEmptyGridParksTheSelection)
{
    TCellGrid grid;
    nameRows(grid, 6);
    grid.FocusCell(1, 5);
    grid.HideRows(4, 5);
    EXPECT_EQ(grid.Row(), 3);
    grid.HideRows(1, 3);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_TRUE(grid.SelectionParked());
    grid.UnHideAllRows();
    EXPECT_EQ(grid.FixedRows(), 1) << "the header row comes back with the rows";
    grid.RestoreSelection();
    EXPECT_FALSE(grid.SelectionParked());
}

// Span 0 reaches the row before the next node, or the end for the last node; span n covers the n
// rows after the node. With node 1 and span 0, rows 2 to 4 hide. GetNodeState is true while
// contracted.
TEST(NodeTest, ContractHidesTheSpanAndExpandShowsExactlyThat)
{
    struct Case {
        const char* name;
        int node, span;
        const char* contracted;
    };
    const Case cases[] = {
        { "span 0 reaches the next node", 1, 0, "r1 r5 r6 r7 r8 r9 " },
        { "span 2", 1, 2, "r1 r4 r5 r6 r7 r8 r9 " },
        { "last node reaches the end", 5, 0, "r1 r2 r4 r5 " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        nameRows(grid, 10);
        grid.AddNode(c.node, c.span);
        grid.AddNode(5, 0);
        grid.HideRows(3, 3); // hidden before: stays hidden after expanding
        grid.UnHideRows(3, 3);
        grid.HideRows(3, 3);

        grid.ContractNode(grid.DisplRowIndex(c.node));
        EXPECT_TRUE(grid.GetNodeState(grid.DisplRowIndex(c.node)));
        std::string expected = c.contracted;
        EXPECT_EQ(shown(grid), expected);

        grid.ExpandNode(grid.DisplRowIndex(c.node));
        EXPECT_FALSE(grid.GetNodeState(grid.DisplRowIndex(c.node)));
        EXPECT_EQ(shown(grid), "r1 r2 r4 r5 r6 r7 r8 r9 ");
        EXPECT_TRUE(grid.IsHiddenRow(3));
    }
}

// Rows after a node read level 1, and a node itself reads 0. Row 3's stored NodeLevel of 1 raises
// it to 2, with an indent of 16. GetNodeSpan gives -1 for a row that is not a node.
TEST(NodeTest, LevelsSpansAndIndent)
{
    TCellGrid grid;
    nameRows(grid, 8);
    EXPECT_FALSE(grid.HasNodes());
    EXPECT_EQ(grid.GetRowIndent(2), 0);
    grid.AddNode(2, 0);
    grid.AddNode(5, 1);
    grid.GetCellProperties(0, 3);
    propertiesAt(grid, 0, 3).NodeLevel = 1;
    EXPECT_TRUE(grid.HasNodes());
    EXPECT_EQ(grid.GetRowIndent(3), 16);
    EXPECT_EQ(grid.GetNodeSpan(5), 1);
    EXPECT_EQ(grid.GetNodeSpan(4), -1);

    const int levels[] = { 0, 0, 0, 2, 1, 0, 1, 1 }; // rows 0..7
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(grid.GetNodeLevel(r), levels[r]) << r;

    grid.ContractNode(5);
    EXPECT_TRUE(grid.HasNodes());
    grid.RemoveNode(5);
    EXPECT_EQ(shown(grid), "r1 r2 r3 r4 r5 r6 r7 ") << "removing a node shows its rows";
}

// Hiding columns 2 and 4 leaves display columns 0, 1, 3 and 5 with their text and widths. The
// hidden columns stay readable at indices 4 and 5 in real order, and an index past every column
// maps to itself.
TEST(HiddenColumnsTest, MappingAndDataPastTheColumnCount)
{
    TCellGrid grid;
    grid.SetColCount(6);
    for (int c = 0; c < 6; ++c) {
        grid.SetCellText(c, 1, "c" + std::to_string(c));
        grid.SetColWidths(c, 10 + c);
    }
    grid.AddCheckBox(2, 1, true, false);

    grid.HideColumn(2);
    grid.HideColumn(4);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.HiddenColCount(), 2);
    const int real[] = { 0, 1, 3, 5 };
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(grid.RealColIndex(d), real[d]);
        EXPECT_EQ(grid.DisplColIndex(real[d]), d);
        EXPECT_EQ(grid.Cells(d, 1), "c" + std::to_string(real[d]));
        EXPECT_EQ(grid.ColWidths(d), 10 + real[d]);
    }
    EXPECT_EQ(grid.Cells(4, 1), "c2") << "hidden columns in real order past the count";
    EXPECT_EQ(grid.Cells(5, 1), "c4");
    EXPECT_EQ(grid.RealColIndex(600), 600);

    grid.UnHideColumn(2);
    grid.UnHideColumn(4);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(grid.Cells(c, 1), "c" + std::to_string(c));
        EXPECT_EQ(grid.ColWidths(c), 10 + c);
    }
    bool state = false;
    EXPECT_TRUE(grid.GetCheckBoxState(2, 1, state));
    EXPECT_EQ(propertiesAt(grid, 2, 1).OwnerCol(), 2);
}

} // namespace
