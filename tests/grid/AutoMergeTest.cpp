// The auto-merge column list: every change of it splits every column's merged cells and merges
// the listed columns again (the first by text, the others inside the ranges before them), and
// sorts and row changes merge again while it holds columns.
#include "GridInvariants.h"
#include "GridTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace grid;

namespace {

// Counts the whole-grid repaints asked for while no update is bracketed.
class CountingGrid : public TCellGrid {
public:
    int Repaints = 0;

protected:
    void InvalidateGrid() override
    {
        if (UpdateCount() == 0)
            ++Repaints;
        TCellGrid::InvalidateGrid();
    }
};

// The merged runs of a column's data rows: "3" for a range of three rows, "1" for a cell alone.
std::string runs(const TCellGrid& grid, int col)
{
    std::string out;
    int r = grid.FixedRows();
    while (r < grid.RowCount()) {
        const TPoint span = grid.MergeSpan(col, r);
        EXPECT_EQ(grid.MergeBaseCell(col, r).Y, r) << "a run starts at its base";
        out += std::to_string(span.Y + 1);
        r += span.Y + 1;
    }
    return out;
}

// A header row and the rows (col 1, col 2).
void fill(TCellGrid& grid, const std::vector<std::pair<const char*, const char*>>& rows)
{
    grid.SetColCount(4);
    grid.SetRowCount(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        grid.SetCellText(1, i + 1, rows[i].first);
        grid.SetCellText(2, i + 1, rows[i].second);
    }
}

} // namespace

TEST(AutoMergeTest, ListChangesSortsAndRowChangesMergeAgain)
{
    const int before = TCellProperties::LiveCount();
    {
        CountingGrid grid;
        fill(grid, { { "A", "x" }, { "A", "x" }, { "A", "y" }, { "B", "y" }, { "B", "y" } });
        grid.MergeCells(3, 1, 1, 2); // the program's own merge, in a column not listed

        struct Step {
            const char* name;
            void (*act)(TCellGrid&);
            const char* col1;
            const char* col2;
        };
        const Step steps[] = {
            { "first column listed: by text alone", [](TCellGrid& g) { g.AutoMergeCols().Add(1); },
                "32", "11111" },
            { "second column: inside the first's ranges",
                [](TCellGrid& g) { g.AutoMergeCols().Add(2); }, "32", "212" },
            { "first taken out: the second now by text alone",
                [](TCellGrid& g) { g.AutoMergeCols().Delete(0); }, "11111", "23" },
            { "cleared", [](TCellGrid& g) { g.AutoMergeCols().Clear(); }, "11111", "11111" },
            { "set by comma text", [](TCellGrid& g) { g.AutoMergeCols().SetCommaText("1,2"); },
                "32", "212" },
            { "sorted descending",
                [](TCellGrid& g) {
                    g.SortSettings.Column = 1;
                    g.SortSettings.Direction = sdDescending;
                    g.SortByColumn();
                },
                "23", "212" },
            { "a row inserted inside a run", [](TCellGrid& g) { g.InsertRows(2, 1); }, "1113",
                "1122" }, // a cell alone agrees with any range beside it
            { "that row removed", [](TCellGrid& g) { g.RemoveRows(2, 1); }, "23", "212" },
            { "a row added", [](TCellGrid& g) { g.AddRow(); }, "231", "2121" },
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            grid.Repaints = 0;
            step.act(grid);
            EXPECT_EQ(runs(grid, 1), step.col1);
            EXPECT_EQ(runs(grid, 2), step.col2);
            EXPECT_EQ(grid.MergeSpan(3, 1), TPoint()) << "every column is split first";
            EXPECT_EQ(grid.UpdateCount(), 0);
            EXPECT_EQ(grid.Repaints, 1) << "the splits and merges inside one update bracket";
            checkGridInvariants(grid, before);
        }
    }
    EXPECT_EQ(TCellProperties::LiveCount(), before);
}

TEST(AutoMergeTest, OneChangeRepaintsOnceAndAnEmptyClearNotAtAll)
{
    CountingGrid grid;
    fill(grid, { { "A", "x" }, { "A", "x" }, { "B", "x" } });
    grid.AutoMergeCols().Add(1);
    grid.Repaints = 0;
    grid.AutoMergeCols().Add(2);
    EXPECT_EQ(grid.Repaints, 1) << "the splits and merges run in one update bracket";

    int changes = 0;
    TIntList list;
    list.OnChange = [&](TIntList&, int, int) { ++changes; };
    list.Clear();
    EXPECT_EQ(changes, 0) << "nothing to clear, no change";
    list.SetCommaText("4,5,6");
    EXPECT_EQ(changes, 1);
    list.Clear();
    EXPECT_EQ(changes, 2) << "a clear is one change";
    EXPECT_EQ(list.Count(), 0);
}

TEST(AutoMergeTest, AFailedSortLeavesTheColumnsMergedAsBefore)
{
    const int before = TCellProperties::LiveCount();
    {
        TCellGrid grid;
        fill(grid, { { "B", "x" }, { "A", "x" }, { "A", "y" } });
        grid.AutoMergeCols().Add(1);
        ASSERT_EQ(runs(grid, 1), "12");
        grid.OnGetFormat = [](TObject&, int, TSortStyle& style, std::string&, std::string&) {
            style = ssCustom;
        };
        grid.OnCustomCompare
            = [](TObject&, const std::string&, const std::string&, int&) { throw Exception("no"); };
        grid.SortSettings.Column = 1;
        EXPECT_THROW(grid.SortByColumn(), Exception);
        EXPECT_EQ(runs(grid, 1), "12");
        EXPECT_EQ(grid.UpdateCount(), 0);
        checkGridInvariants(grid, before);
    }
    EXPECT_EQ(TCellProperties::LiveCount(), before);
}
