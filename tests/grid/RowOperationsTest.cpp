/*
 * Checks that TCellGrid moves whole rows and columns. Inserting, removing, adding and clearing
 * rows carry each row's text, cell object, cell properties and height together, and the grid's
 * TCellProperties are released when it goes. letterRows and letters build and read a column of
 * single letters, with "_" for empty cells, so each case can state its result as one string. Other
 * cases cover the current row after removals, a fixed header row, hidden rows across insert and
 * remove, row selection flags, and merging and splitting runs of equal cells down a column.
 */
#include "GridTestSupport.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// A header row and data rows A, B, C, ... in column 1.
void letterRows(TCellGrid& grid, int rows)
{
    // Row 0 stays as the header, so n letters need n + 1 rows.
    grid.SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r)
        grid.SetCellText(1, r, std::string(1, char('A' + r - 1)));
}

// Reads rows 1 to RowCount-1 as the grid numbers them now; hidden rows are left out, as the
// hidden-rows test shows.
std::string letters(const TCellGrid& grid)
{
    std::string s;
    for (int r = 1; r < grid.RowCount(); ++r)
        s += grid.GetCellText(1, r).empty() ? "_" : grid.GetCellText(1, r);
    return s;
}

TEST(RowOperationsTest, InsertAndRemoveMoveRowsWhole)
{
    struct Case {
        const char* name;
        void (*act)(TCellGrid&);
        const char* letters;
    };
    // Removing past the end stops at the last row: RemoveRows(4, 9) takes only D and E. Inserting
    // at 6, the row count, appends a row.
    const Case cases[] = {
        { "remove one", [](TCellGrid& g) { g.RemoveRows(2, 1); }, "ACDE" },
        { "remove two", [](TCellGrid& g) { g.RemoveRows(2, 2); }, "ADE" },
        { "remove past the end", [](TCellGrid& g) { g.RemoveRows(4, 9); }, "ABC" },
        { "insert", [](TCellGrid& g) { g.InsertRows(2, 2); }, "A__BCDE" },
        { "insert at the end", [](TCellGrid& g) { g.InsertRows(6, 1); }, "ABCDE_" },
        { "add", [](TCellGrid& g) { g.AddRow(); }, "ABCDE_" },
        { "remove and cells", [](TCellGrid& g) { g.RemoveRowsAndCells(1, 1); }, "BCDE" },
        { "raw delete past the count", [](TCellGrid& g) { g.DeleteRowsRaw(6, 1); }, "ABCDE" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the grid exists; the grid dies at the end of the inner block, so any
        // properties it leaks would show at the check below.
        const int before = TCellProperties::LiveCount();
        {
            TCellGrid grid;
            letterRows(grid, 5);
            int users[5] = {};
            for (int r = 1; r <= 5; ++r) {
                grid.SetCellObject(2, r, &users[r - 1]);
                grid.SetRowHeights(r, 20 + r);
            }
            c.act(grid);
            EXPECT_EQ(letters(grid), c.letters);
            for (int r = 1; r < grid.RowCount(); ++r) {
                const std::string letter = grid.GetCellText(1, r);
                if (letter.empty()) {
                    EXPECT_FALSE(grid.HasCellProperties(2, r));
                    EXPECT_EQ(grid.RowHeights(r), grid.DefaultRowHeight());
                    continue;
                }
                // Each row is traced back to its starting letter. B gives was = 1, so the row must
                // hold users[1] and be 22 high (set as 20 + 2).
                const int was = letter[0] - 'A';
                EXPECT_EQ(grid.GetCellObject(2, r), &users[was]);
                // Properties that move with a row must also take its new number.
                EXPECT_EQ(propertiesAt(grid, 2, r).OwnerRow(), r);
                EXPECT_EQ(grid.RowHeights(r), 21 + was);
            }
        }
        EXPECT_EQ(TCellProperties::LiveCount(), before);
    }
}

TEST(RowOperationsTest, AddRowStaysAboveTheFooterAndNewRowsAreEmpty)
{
    TCellGrid grid;
    grid.SetRowCount(1);
    grid.AddRow();
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.GetCellText(1, 1), "");
    // A new row gets the default height of 21 and no text.
    EXPECT_EQ(grid.RowHeights(1), 21);

    letterRows(grid, 2);
    grid.SetRowCount(4);
    grid.SetCellText(1, 3, "footer");
    grid.SetFooterVisible(true);
    // With the footer shown, the new row goes in above it: the footer moves from row 3 to row 4,
    // and row 3 is empty.
    grid.AddRow();
    EXPECT_EQ(grid.GetCellText(1, 4), "footer");
    EXPECT_EQ(grid.GetCellText(1, 3), "");
}

TEST(RowOperationsTest, ClearRowsFreesPropertiesButNotUserObjects)
{
    const int before = TCellProperties::LiveCount();
    TCellGrid grid;
    letterRows(grid, 3);
    int user = 0;
    grid.SetCellObject(2, 1, &user);
    grid.AddCheckBox(3, 2, true, false);
    grid.MergeCells(1, 3, 2, 1);
    grid.ClearRows(1, grid.RowCount() - 1);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(letters(grid), "___");
    EXPECT_EQ(grid.GetCellType(3, 2), ctEmpty);
    EXPECT_EQ(TCellProperties::LiveCount(), before);
    // The grid only holds the pointer, so clearing leaves the int it points to untouched.
    EXPECT_EQ(user, 0);
    // A count of zero must pass without throwing.
    grid.ClearRows(1, 0);
}

TEST(RowOperationsTest, CurrentRowAndFixedRowRules)
{
    TCellGrid grid;
    letterRows(grid, 5);
    grid.FocusCell(1, 5);
    // The current row 5 is removed along with row 4, so the current row falls back to row 1.
    grid.RemoveRows(4, 2);
    EXPECT_EQ(grid.Row(), 1) << "the old row is gone: the first non-fixed row";
    grid.FocusCell(1, 2);
    grid.RemoveRows(1, 1);
    EXPECT_EQ(grid.Row(), 2) << "still there: kept";

    TCellGrid header;
    header.FixedRowAlways = true;
    // With FixedRowAlways, one fixed row is kept even at a row count of 1, and is still there
    // after growing.
    header.SetRowCount(1);
    EXPECT_EQ(header.FixedRows(), 1);
    header.SetRowCount(3);
    EXPECT_EQ(header.FixedRows(), 1);
    EXPECT_TRUE(header.IsFixedCell(2, 0, false));
    EXPECT_FALSE(header.IsFixedCell(2, 1, false));
}

TEST(RowOperationsTest, HiddenRowsKeepTheirPlaceAcrossInsertAndRemove)
{
    TCellGrid grid;
    letterRows(grid, 6);
    grid.HideRows(3, 3); // C
    grid.HideRows(5, 5); // E
    EXPECT_EQ(letters(grid), "ABDF");
    // Row numbers count visible rows only. Row 2 is B, and after the insert, row 4 is D, with the
    // hidden C still kept before it.
    grid.InsertRows(2, 1); // before B
    grid.SetCellText(1, 2, "x");
    grid.RemoveRows(4, 1); // D, with the hidden C before it
    EXPECT_EQ(letters(grid), "AxBF");
    grid.UnHideAllRows();
    // Unhiding gives A x B C E F: the hidden rows kept their places among the moved rows.
    EXPECT_EQ(letters(grid), "AxBCEF");
}

TEST(RowOperationsTest, ColumnsMoveWholeInEveryRow)
{
    const int before = TCellProperties::LiveCount();
    {
        TCellGrid grid;
        grid.SetColCount(5);
        int user = 0;
        for (int c = 0; c < 5; ++c) {
            grid.SetCellText(c, 1, std::string(1, char('a' + c)));
            grid.SetCellText(c, 2, std::string(1, char('a' + c)));
            grid.SetColWidths(c, 10 + c);
        }
        grid.SetCellObject(3, 1, &user);
        grid.AddCheckBox(4, 2, true, false);
        grid.AddCheckBox(1, 2, true, false);
        grid.HideRows(2, 2);

        // b to e shift right by two. The object moves from column 3 to 5 and takes its width of 13
        // with it, while the new columns get the default width.
        grid.InsertCols(1, 2);
        EXPECT_EQ(grid.ColCount(), 7);
        EXPECT_EQ(grid.Rows(1).CommaText(), "a,,,b,c,d,e");
        EXPECT_EQ(grid.GetCellObject(5, 1), &user);
        EXPECT_EQ(propertiesAt(grid, 5, 1).OwnerCol(), 5);
        EXPECT_EQ(grid.ColWidths(5), 13);
        EXPECT_EQ(grid.ColWidths(1), grid.DefaultColWidth());

        grid.RemoveCols(1, 3); // the two new ones and b (whose check box sits in a hidden row)
        EXPECT_EQ(grid.Rows(1).CommaText(), "a,c,d,e");
        EXPECT_EQ(grid.GetCellObject(2, 1), &user);
        EXPECT_EQ(grid.ColWidths(2), 13);
        grid.UnHideAllRows();
        // The hidden row 2 had its cells moved too: the check box from column 4 ends at 3, and b's
        // check box went with b.
        EXPECT_EQ(grid.Rows(2).CommaText(), "a,c,d,e");
        EXPECT_TRUE(grid.HasCheckBox(3, 2));
        EXPECT_FALSE(grid.HasCheckBox(1, 2));
        EXPECT_EQ(propertiesAt(grid, 3, 2).OwnerCol(), 3);
    }
    EXPECT_EQ(TCellProperties::LiveCount(), before);
}

TEST(RowOperationsTest, RowSelectionFlags)
{
    TCellGrid grid;
    letterRows(grid, 5);
    // Six rows number 0 to 5, so row 6 and row -1 are outside and must throw.
    EXPECT_THROW(grid.RowSelect(6), ECellGridError);
    EXPECT_THROW(grid.SetRowSelect(-1, true), ECellGridError);
    grid.SetRowSelect(2, true);
    grid.SetRowSelect(3, true);
    grid.SetRowSelect(5, true);
    grid.RemoveSelectedRows();
    // Removing rows 2, 3 and 5 leaves A and D. The flags go with their rows, so the new row 2 is
    // not selected.
    EXPECT_EQ(letters(grid), "AD");
    EXPECT_FALSE(grid.RowSelect(2));
    grid.SetRowSelect(1, true);
    grid.ClearRowSelect();
    EXPECT_FALSE(grid.RowSelect(1));
}

TEST(RowOperationsTest, MergeAndSplitDownAColumn)
{
    TCellGrid grid;
    grid.SetRowCount(7);
    const char* texts[] = { "x", "x", "y", "z", "z", "z" };
    for (int r = 1; r <= 6; ++r)
        grid.SetCellText(1, r, texts[r - 1]);
    grid.MergeColumnCells(1, true);
    // The two x rows form one merge: its span is no extra column and one extra row. The single y
    // is left alone, and the three z rows share base row 4.
    EXPECT_EQ(grid.MergeSpan(1, 2), (TPoint { 0, 1 }));
    EXPECT_FALSE(grid.CellIsMerged(1, 3));
    EXPECT_EQ(grid.MergeBaseCell(1, 6), (TPoint { 1, 4 }));

    // Column 2 merged across the z rows differently stops column 1's run without TextOnly.
    TCellGrid other;
    other.SetRowCount(5);
    for (int r = 1; r <= 3; ++r)
        other.SetCellText(1, r, "z");
    other.MergeCells(2, 1, 1, 2);
    other.MergeCells(2, 3, 1, 2);
    // Column 2's merges end at row 2, so column 1's run of z stops there, leaving rows 1 and 2
    // merged and row 3 on its own.
    other.MergeColumnCells(1, false);
    EXPECT_EQ(other.MergeSpan(1, 1), (TPoint { 0, 1 }));
    EXPECT_FALSE(other.CellIsMerged(1, 3));

    grid.SplitColumnCells(1);
    for (int r = 1; r <= 6; ++r)
        EXPECT_FALSE(grid.CellIsMerged(1, r)) << r;
}

} // namespace
