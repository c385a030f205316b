/*
 * Exercises TStringGrid's storage without a window: whole-row insert, delete, move and exchange,
 * data kept past ColCount, release of objects in dropped rows, reads and writes outside the
 * counts, fixed counts, the SelectCell veto, clamping when counts shrink, and a row's CommaText.
 * RecordingGrid overrides SelectCell and ReleaseCellObject to record their calls, and labelRows
 * and rowOrder mark each row so a case can read back where every original row went. The CellText
 * cases cover copying, moving and self-assignment across several text lengths, including a cell
 * filled from another cell of its own row.
 */
#include "platform/TStringGrid.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

struct Marker : TObject { };

// Counts the objects each dropped row hands back, and can veto moves of the current cell.
class RecordingGrid : public TStringGrid {
public:
    ~RecordingGrid() override
    {
        // The base destructor's releases would reach a destroyed override; count them here.
        SetRowCount(0);
    }
    // Release count per object, so a double release shows as 2.
    std::map<const TObject*, int> released;
    // Each SelectCell question in call order; allow is the answer returned.
    std::vector<std::pair<int, int>> asked;
    bool allow = true;

protected:
    bool SelectCell(int col, int row) override
    {
        asked.emplace_back(col, row);
        return allow;
    }
    void ReleaseCellObject(TObject* object) override { ++released[object]; }
};

// Column 0 of each row names the row; column 6 (past ColCount 5) is a hidden column.
void labelRows(TStringGrid& grid)
{
    for (int r = 0; r < grid.RowCount(); ++r) {
        grid.SetCells(0, r, "r" + std::to_string(r));
        grid.SetCells(6, r, "h" + std::to_string(r));
        // Heights of 10 + r let a moved row be recognised by its height as well as by its label.
        grid.SetRowHeights(r, 10 + r);
    }
}

std::string rowOrder(const TStringGrid& grid)
{
    std::string order;
    for (int r = 0; r < grid.RowCount(); ++r)
        order += std::string(grid.Cells(0, r)) + (grid.Cells(0, r).empty() ? "-" : "") + " ";
    return order;
}

TEST(StringGridTest, RowsMoveWholeWithHiddenColumnsObjectsAndHeights)
{
    struct Case {
        const char* name;
        void (*act)(TStringGrid&);
        const char* order;
    };
    // The default grid has 5 rows; inserting 2 at row 1 makes 7, with the blank rows before the
    // old row 1. In the last case, MoveRow to row 9 and DeleteRow(-1) are both out of range and
    // change nothing.
    const Case cases[] = {
        { "insert", [](TStringGrid& g) { g.InsertRowRange(1, 2); }, "r0 - - r1 r2 r3 r4 " },
        { "insert at end", [](TStringGrid& g) { g.InsertRowRange(5, 1); }, "r0 r1 r2 r3 r4 - " },
        { "delete", [](TStringGrid& g) { g.DeleteRowRange(1, 2); }, "r0 r3 r4 " },
        { "move down", [](TStringGrid& g) { g.MoveRow(1, 3); }, "r0 r2 r3 r1 r4 " },
        { "move up", [](TStringGrid& g) { g.MoveRow(4, 1); }, "r0 r4 r1 r2 r3 " },
        { "exchange", [](TStringGrid& g) { g.ExchangeRows(0, 4); }, "r4 r1 r2 r3 r0 " },
        { "out of range", [](TStringGrid& g) { g.MoveRow(1, 9), g.DeleteRow(-1); },
            "r0 r1 r2 r3 r4 " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStringGrid grid;
        labelRows(grid);
        Marker objects[5];
        for (int r = 0; r < 5; ++r)
            grid.SetObjects(6, r, &objects[r]);
        c.act(grid);
        EXPECT_EQ(rowOrder(grid), c.order);
        for (int r = 0; r < grid.RowCount(); ++r) {
            const std::string_view label = grid.Cells(0, r);
            // A row that was inserted must carry nothing over: empty hidden cell, no object,
            // default height.
            if (label.empty()) {
                EXPECT_EQ(grid.Cells(6, r), "");
                EXPECT_EQ(grid.Objects(6, r), nullptr);
                EXPECT_EQ(grid.RowHeights(r), grid.DefaultRowHeight());
                continue;
            }
            // Labels are "r0" to "r4", so the digit at index 1 is the row's original index.
            const int was = label[1] - '0';
            EXPECT_EQ(grid.Cells(6, r), "h" + std::to_string(was));
            EXPECT_EQ(grid.Objects(6, r), &objects[was]);
            EXPECT_EQ(grid.RowHeights(r), 10 + was);
        }
    }
}

TEST(StringGridTest, ColumnDataBeyondTheCountSurvivesRowsBeyondItAreReleased)
{
    RecordingGrid grid;
    Marker kept, dropped1, dropped2;
    grid.SetCells(4, 1, "last");
    grid.SetColWidths(4, 99);
    grid.SetObjects(4, 1, &kept);
    grid.SetObjects(0, 3, &dropped1);
    grid.SetObjects(2, 4, &dropped2);

    // Shrinking ColCount to 2 keeps the stored text of column 4, even though the row's list now
    // reports only 2 items.
    grid.SetColCount(2);
    EXPECT_EQ(grid.Cells(4, 1), "last");
    EXPECT_EQ(grid.Rows(1).Count(), 2);
    grid.SetColCount(5);
    EXPECT_EQ(grid.Cells(4, 1), "last");
    EXPECT_EQ(grid.Objects(4, 1), &kept);
    EXPECT_EQ(grid.ColWidths(4), 99);

    // Dropping rows 3 and 4 must release each of their objects exactly once, while column 4's
    // object in row 1 stays.
    grid.SetRowCount(3);
    EXPECT_EQ(
        (grid.released), (std::map<const TObject*, int> { { &dropped1, 1 }, { &dropped2, 1 } }));
    grid.SetRowCount(5);
    EXPECT_EQ(grid.Objects(0, 3), nullptr) << "a row that comes back is a new, empty one";

    // Replacing an object is the caller's business: the grid does not own it.
    grid.SetObjects(4, 1, nullptr);
    EXPECT_EQ(grid.released.count(&kept), 0u);
    grid.SetObjects(4, 1, &kept);
    // Deleting the row releases whatever object it holds at that moment, so kept is released once.
    grid.DeleteRow(1);
    EXPECT_EQ(grid.released[&kept], 1);
}

TEST(StringGridTest, ReadsAndWritesOutsideTheCounts)
{
    struct Case {
        int col, row;
        bool stored;
    };
    // The default grid is 5 by 5; column 7 is hidden storage and is kept, while a negative index
    // or row 5 is ignored.
    const Case cases[] = {
        { 0, 0, true },
        { 4, 4, true },
        { 7, 2, true }, // a hidden column
        { -1, 2, false },
        { 2, -1, false },
        { 2, 5, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        TStringGrid grid;
        Marker object;
        grid.SetCells(c.col, c.row, "x");
        grid.SetObjects(c.col, c.row, &object);
        grid.SetRowHeights(c.row, 50);
        EXPECT_EQ(grid.Cells(c.col, c.row), c.stored ? "x" : "");
        EXPECT_EQ(grid.Objects(c.col, c.row), c.stored ? &object : nullptr);
        const bool rowInside = c.row >= 0 && c.row < 5;
        EXPECT_EQ(grid.RowHeights(c.row), rowInside ? 50 : grid.DefaultRowHeight());
        // No write outside the counts may grow the grid.
        EXPECT_EQ(grid.RowCount(), 5);
    }
}

TEST(StringGridTest, CountsAndFixedCounts)
{
    TStringGrid grid;
    // A negative row count is ignored, leaving the default of 5.
    grid.SetRowCount(-3);
    EXPECT_EQ(grid.RowCount(), 5);
    // FixedRows must stay below RowCount and must not be negative.
    EXPECT_THROW(grid.SetFixedRows(5), EInvalidGridOperation);
    EXPECT_THROW(grid.SetFixedCols(-1), EInvalidGridOperation);
    grid.SetFixedRows(3);
    // With only 2 rows, FixedRows of 3 is pulled down to 1, one below the count; ColCount 1
    // likewise pulls FixedCols to 0.
    grid.SetRowCount(2);
    EXPECT_EQ(grid.FixedRows(), 1);
    grid.SetColCount(1);
    EXPECT_EQ(grid.FixedCols(), 0);
    grid.SetRowCount(0);
    EXPECT_EQ(grid.FixedRows(), 0);
}

TEST(StringGridTest, CurrentCellMovesOnlyWhenSelectCellAllows)
{
    RecordingGrid grid;
    // Focusing a cell also collapses the selection onto it.
    EXPECT_TRUE(grid.FocusCell(3, 2));
    EXPECT_EQ((TGridRect { 3, 2, 3, 2 }), grid.Selection());

    grid.allow = false;
    EXPECT_FALSE(grid.FocusCell(4, 4));
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 2);

    grid.asked.clear();
    grid.allow = true;
    // Column 0 is fixed and row 5 is past RowCount 5; both are refused before SelectCell is ever
    // called.
    EXPECT_FALSE(grid.FocusCell(0, 2)) << "fixed column";
    EXPECT_FALSE(grid.FocusCell(3, 5)) << "past the rows";
    EXPECT_TRUE(grid.asked.empty()) << "refused before the veto is asked";
}

TEST(StringGridTest, ShrinkingCountsPullTheCurrentCellSelectionAndScrollBack)
{
    TStringGrid grid;
    grid.SetRowCount(10);
    grid.SetColCount(8);
    grid.FocusCell(7, 9);
    grid.SetSelection({ 2, 3, 7, 9 });
    grid.SetTopRow(8);
    grid.SetLeftCol(6);

    // The current cell (7,9) falls outside the 6 by 4 grid, so it moves to the selection's
    // top-left (2,3); the selection is clipped to (2,3)-(3,5), and TopRow and LeftCol go to the
    // last row 5 and the last column 3.
    grid.SetRowCount(6);
    grid.SetColCount(4);
    EXPECT_EQ(grid.Col(), 2) << "the selection's top-left became current";
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ((TGridRect { 2, 3, 3, 5 }), grid.Selection());
    EXPECT_EQ(grid.TopRow(), 5);
    EXPECT_EQ(grid.LeftCol(), 3);

    grid.FocusCell(3, 5);
    // Deleting rows 2 to 4 leaves 3 rows, so the current row 5 is pulled to the last one, row 2.
    grid.DeleteRowRange(2, 3);
    EXPECT_EQ(grid.Row(), 2);
}

TEST(StringGridTest, ParkedSelectionStaysOutsideTheCells)
{
    TStringGrid grid;
    grid.FocusCell(2, 2);
    // A selection one past the last column and row selects no cell at all.
    const TGridRect parked { grid.ColCount(), grid.RowCount(), grid.ColCount(), grid.RowCount() };
    grid.SetSelection(parked);
    EXPECT_TRUE(grid.SelectionParked());
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 2);

    grid.SetRowCount(2);
    // Shrinking the grid leaves the parked rectangle exactly as it was, while the current row is
    // still pulled to 1.
    EXPECT_EQ(parked, grid.Selection());
    EXPECT_TRUE(grid.SelectionParked());
    EXPECT_EQ(grid.Row(), 1);
}

TEST(StringGridTest, CommaTextOfARow)
{
    struct Case {
        std::vector<std::string> cells;
        const char* commaText;
    };
    // Spaces, commas and quotes force quoting with doubled inner quotes; UTF-8 bytes go out
    // unquoted.
    const Case cases[] = {
        { { "a", "b", "", "", "" }, "a,b,,," },
        { { "a b", "x,y", "say \"hi\"", "", "" }, R"("a b","x,y","say ""hi""",,)" },
        { { "\xC3\xA9t\xC3\xA9", "", "", "", "" }, "\xC3\xA9t\xC3\xA9,,,," },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commaText);
        TStringGrid grid;
        for (int i = 0; i < 5; ++i)
            grid.SetCells(i, 1, c.cells[i]);
        EXPECT_EQ(grid.Rows(1).CommaText(), c.commaText);

        TStringGrid copy;
        // "old" checks that SetCommaText writes all five cells, blanks included.
        copy.SetCells(4, 2, "old");
        copy.Rows(2).SetCommaText(c.commaText);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(copy.Cells(i, 2), c.cells[i]) << i;
    }

    TStringGrid grid;
    // Outside quotes a space also splits, so the text gives 8 items: one, two, 3, a, b, c, spill,
    // and an empty one after the last comma. CommaText shows only the first ColCount items; the
    // other three land in hidden columns 5 to 7.
    grid.Rows(1).SetCommaText(" one two,\"3\",a,b,c,spill,");
    EXPECT_EQ(grid.Rows(1).CommaText(), "one,two,3,a,b");
    EXPECT_EQ(grid.Cells(5, 1), "c") << "items past ColCount land in hidden columns";
    EXPECT_EQ(grid.Cells(7, 1), "");
    EXPECT_EQ(grid.StoredCols(1), 8);
}

} // namespace

namespace {

TEST(CellTextTest, ShortAndLongTextsCopyMoveAndAssign)
{
    // Lengths on either side of 31 and 32, plus the empty text and a long one.
    for (std::size_t length : { 0, 1, 30, 31, 32, 200 }) {
        SCOPED_TRACE(length);
        const std::string text(length, 'q');
        CellText a(text);
        EXPECT_EQ(a.view(), text);
        CellText copy(a);
        CellText moved(std::move(copy));
        EXPECT_EQ(moved.view(), text);
        EXPECT_TRUE(copy.empty()) << "a text moved from is left empty";
        CellText assigned;
        // Assigning moved, then a one-character text, then moved again switches the target between
        // lengths.
        assigned = moved;
        assigned = std::string_view("x");
        assigned = moved;
        EXPECT_EQ(assigned.view(), text);
        // A text assigned a part of itself.
        assigned.assign(assigned.view().substr(length / 2));
        EXPECT_EQ(assigned.view(), text.substr(length / 2));
    }
}

TEST(CellTextTest, ACellWrittenFromAnotherCellOfItsGrowingRow)
{
    TStringGrid grid;
    grid.SetCells(0, 1, "short");
    // The source view points into row 1, which is written to in the same call.
    grid.SetCells(9, 1, grid.Cells(0, 1)); // the row's cells move as it grows
    EXPECT_EQ(grid.Cells(9, 1), "short");
    grid.SetCells(1, 1, std::string(40, 'l'));
    // A 40-character text repeats the same check with a longer text and a longer row growth.
    grid.SetCells(20, 1, grid.Cells(1, 1));
    EXPECT_EQ(grid.Cells(20, 1), std::string(40, 'l'));
}

} // namespace
