/*
 * Checks how TCellGrid orders rows: the comparison of two cells under each sort style, where blank
 * cells go, how whole rows and everything attached to them move, the fixed column and the current
 * row, sorting by a list of columns and inside node groups, what is left after a comparison
 * throws, and how many comparisons a hostile order costs. Every test runs under the US locale that
 * SetUp installs and TearDown removes, since number and date parsing depend on it. fillColumn and
 * column write and read the data rows, which start at row 1.
 */
#include "GridTestSupport.h"
#include "platform/LocaleInfo.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Period decimals, comma thousands and month-first dates: the date cases below depend on this, so
// "12/31/2003" is read as December and sorts before "1/2/2004".
const TLocaleInfo UsLocale = MakeLocaleInfo(".", ",", "M/d/yyyy", ":");

class SortTest : public testing::Test {
protected:
    // The locale is passed by pointer, so it points at the namespace-level object, which outlives
    // every test.
    void SetUp() override { SetLocaleInfo(&UsLocale); }
    // Cleared so that a later suite does not parse under this locale.
    void TearDown() override { SetLocaleInfo(nullptr); }
};

// Data rows 1.. with the given texts in column 1 (and a row label in column 2).
void fillColumn(TCellGrid& grid, const std::vector<std::string>& texts)
{
    // One row more than there are texts, because row 0 is left out and the data starts at row 1.
    // Four texts give five rows, with rows 1 to 4 filled.
    grid.SetRowCount(int(texts.size()) + 1);
    for (int i = 0; i < int(texts.size()); ++i) {
        grid.SetCellText(1, i + 1, texts[i]);
        // The label shows where each original row ended up after a sort, so a test can tell apart
        // rows whose column 1 is equal.
        grid.SetCellText(2, i + 1, "row" + std::to_string(i));
    }
}

std::string column(const TCellGrid& grid, int col)
{
    // Each cell is bracketed so that empty cells still show, as "[]".
    std::string s;
    for (int r = 1; r < grid.RowCount(); ++r)
        s += "[" + grid.GetCellText(col, r) + "]";
    return s;
}

TEST_F(SortTest, CompareCellsByStyle)
{
    struct Case {
        const char* name;
        TSortStyle style;
        const char* prefix;
        const char* t1;
        const char* t2;
        int expected;
    };
    // Each case puts t1 in row 1 and t2 in row 2 of column 1 and compares them. Examples: "10"
    // against "9" gives 1 when read as numbers, although as text it would give -1. Under
    // ssShortDateEU, "1.2.03" is 1 February and "2.1.03" is 2 January, so the result is 1. Under
    // ssShortDateUS they are 2 January and 1 February, so it is -1.
    const Case cases[] = {
        { "auto: integers as numbers", ssAutomatic, "", "10", "9", 1 },
        { "auto: floats as numbers", ssAutomatic, "", "1,000.5", "999", 1 },
        { "auto: dates", ssAutomatic, "", "12/31/2003", "1/2/2004", -1 },
        { "auto: short date shape", ssAutomatic, "", "1/2", "1/3", 0 }, // no year: both 0
        { "auto: slash at 4 is text", ssAutomatic, "", "abc/1", "abd/1", -1 },
        { "auto: text", ssAutomatic, "", "b", "a", 1 },
        { "alphabetic", ssAlphabetic, "", "abc", "ABD", 1 },
        { "alphabetic no case", ssAlphaNoCase, "", "abc", "ABD", -1 },
        { "numeric with prefix", ssNumeric, "$", "$10", "$9", 1 },
        { "numeric: no number counts 0", ssNumeric, "", "abc", "5", -1 },
        { "numeric: neither a number", ssNumeric, "", "", "abc", 0 },
        { "financial", ssFinancial, "", "1,000", "999", 1 },
        { "date by locale", ssDate, "", "1/2/2003", "12/1/2002", 1 },
        { "date: empty is 0", ssDate, "", "", "1/1/1990", -1 },
        { "short date EU", ssShortDateEU, "", "1.2.03", "2.1.03", 1 },
        { "short date US", ssShortDateUS, "", "1.2.03", "2.1.03", -1 },
        { "ANSI no case", ssAnsiAlphaNoCase, "", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0 },
        { "HTML by its plain text", ssHTML, "", "<b>b</b>", "a", 1 },
        { "custom without a handler", ssCustom, "", "a", "b", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        // The handler captures the current case by reference and supplies its style and prefix. It
        // also checks that the grid asks about the column being compared.
        grid.OnGetFormat
            = [&](TObject&, int col, TSortStyle& style, std::string& prefix, std::string&) {
                  EXPECT_EQ(col, 1);
                  style = c.style;
                  prefix = c.prefix;
              };
        grid.SetCellText(1, 1, c.t1);
        grid.SetCellText(1, 2, c.t2);
        EXPECT_EQ(grid.CompareCells(1, 1, 2), c.expected);
    }
}

TEST_F(SortTest, CheckBoxesAndImagesCompareByState)
{
    TCellGrid grid;
    grid.AddCheckBox(1, 1, true, false);
    grid.AddCheckBox(1, 2, false, false);
    // No OnGetFormat is set here, so the style comes from the cell being a check box. A checked
    // box sorts after an unchecked one.
    EXPECT_EQ(grid.CompareCells(1, 1, 2), 1) << "detected from the first cell";
    EXPECT_EQ(grid.CompareCells(1, 2, 1), -1);

    grid.OnGetFormat
        = [](TObject&, int, TSortStyle& style, std::string&, std::string&) { style = ssImages; };
    // Only row 1 of column 2 gets an image, with index 4. Row 2 has no graphic and counts as -1,
    // so the comparison gives 1.
    grid.CreateCellGraphic(2, 1)->CellType = ctImageList;
    grid.GetCellGraphic(2, 1)->CellIndex = 4;
    EXPECT_EQ(grid.CompareCells(2, 1, 2), 1) << "an image index against no image (-1)";
}

TEST_F(SortTest, BlanksKeepTheirPlaceInEitherDirection)
{
    struct Case {
        TSortBlankPosition pos;
        TSortDirection direction;
        const char* order;
    };
    // The input is "b", "", "a", "" with IgnoreBlanks on. Only the two texts are reversed by
    // Direction; the blanks stay at the BlankPos end in both directions.
    const Case cases[] = {
        { blFirst, sdAscending, "[][][a][b]" },
        { blLast, sdAscending, "[a][b][][]" },
        { blFirst, sdDescending, "[][][b][a]" },
        { blLast, sdDescending, "[b][a][][]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pos) << int(c.direction));
        TCellGrid grid;
        fillColumn(grid, { "b", "", "a", "" });
        grid.SortSettings.IgnoreBlanks = true;
        grid.SortSettings.BlankPos = c.pos;
        grid.SortSettings.Direction = c.direction;
        grid.SortSettings.AutoFormat = false;
        grid.SortSettings.Column = 1;
        grid.SortByColumn();
        EXPECT_EQ(column(grid, 1), c.order);
    }
}

TEST_F(SortTest, RowsMoveWholeAndTiesFallThrough)
{
    TCellGrid grid;
    // Rows 1 to 4 hold "3", "1", "2", "1". Below, column 3 is given "z" on row 2 and "a" on row 4,
    // both "1" rows. Column 2 ("row1" < "row3") settles the tie before column 3 is reached, even
    // though column 3 would order them the other way.
    fillColumn(grid, { "3", "1", "2", "1" });
    grid.SetCellText(3, 2, "z");
    grid.SetCellText(3, 4, "a");
    int user = 0;
    // These attachments sit on row 1, whose "3" sorts to row 4. The object, its properties' owner
    // row, the row height and the cell past ColCount must all arrive at row 4.
    grid.SetCellObject(4, 1, &user); // on the row of "3"
    grid.SetRowHeights(1, 33);
    grid.SetCellText(7, 1, "hidden column"); // past ColCount
    // The first "1" sorts to row 1, so this check box must end up there, with its owner row
    // updated to match.
    grid.AddCheckBox(5, 2, true, false); // on the row of the first "1"
    grid.SortSettings.Column = 1;
    grid.SortByColumn();

    EXPECT_EQ(column(grid, 1), "[1][1][2][3]");
    EXPECT_EQ(column(grid, 2), "[row1][row3][row2][row0]")
        << "equal in column 1: column 2 decides (Full)";
    EXPECT_EQ(grid.GetCellObject(4, 4), &user);
    EXPECT_EQ(propertiesAt(grid, 4, 4).OwnerRow(), 4);
    EXPECT_EQ(grid.RowHeights(4), 33);
    EXPECT_EQ(grid.Cells(7, 4), "hidden column");
    EXPECT_TRUE(grid.HasCheckBox(5, 1));
    EXPECT_EQ(propertiesAt(grid, 5, 1).OwnerRow(), 1);
    // The sort's update bracket must be balanced by the time it returns.
    EXPECT_EQ(grid.UpdateCount(), 0);

    grid.SortSettings.Direction = sdDescending;
    grid.SortByColumn();
    EXPECT_EQ(column(grid, 1), "[3][2][1][1]");
}

TEST_F(SortTest, LongSharedBeginningsStillOrderByTheWholeText)
{
    TCellGrid grid;
    const std::string same(20, 'k');
    // Every text but "k" shares a 20-character prefix. A shorter text that is a prefix of another
    // sorts first, which gives "k", then the bare prefix, then a, b and c.
    fillColumn(grid, { same + "c", same + "a", same, same + "b", "k" });
    grid.SortSettings.Column = 1;
    grid.SortByColumn();
    EXPECT_EQ(column(grid, 1), "[k][" + same + "][" + same + "a][" + same + "b][" + same + "c]");
}

TEST_F(SortTest, FrameKeepsFixedColumnAndCurrentRow)
{
    TCellGrid grid;
    fillColumn(grid, { "c", "a", "b" });
    // The fixed column 0 is numbered 1 to 3. With NormalCellsOnly it must stay in place while the
    // data beside it is sorted.
    for (int r = 1; r <= 3; ++r)
        grid.SetCellText(0, r, std::to_string(r));
    grid.SortSettings.Column = 1;
    grid.SortSettings.NormalCellsOnly = true;
    grid.FocusCell(1, 1); // on "c"
    grid.SortByColumn();
    EXPECT_EQ(column(grid, 0), "[1][2][3]");
    EXPECT_EQ(column(grid, 1), "[a][b][c]");
    // The focus stays at index 1, which now holds "a".
    EXPECT_EQ(grid.Row(), 1) << "stays at its index";

    grid.SortSettings.Direction = sdDescending;
    grid.Navigation.MoveRowOnSort = true;
    // "a" is focused at row 1 and sorts to row 3 in descending order. With MoveRowOnSort the focus
    // moves with it.
    grid.SortByColumn();
    EXPECT_EQ(column(grid, 1), "[c][b][a]");
    EXPECT_EQ(grid.GetCellText(1, grid.Row()), "a") << "follows its data";
}

TEST_F(SortTest, ByIndexAndInNodeGroups)
{
    TCellGrid grid;
    fillColumn(grid, { "b", "a", "b", "a" });
    grid.SetCellText(3, 1, "1");
    grid.SetCellText(3, 2, "2");
    grid.SetCellText(3, 3, "3");
    grid.SetCellText(3, 4, "4");
    // No sort columns have been added yet, so SortByIndex throws, and the check below confirms the
    // rows are untouched.
    EXPECT_THROW(grid.SortByIndex(), ECellGridError);
    EXPECT_EQ(column(grid, 1), "[b][a][b][a]");

    grid.SortIndexes().AddSortColumn(1, true);
    grid.SortIndexes().AddSortColumn(3, false);
    // Ascending by column 1, then descending by column 3. The "a" rows carry 2 and 4, giving 4
    // then 2; the "b" rows carry 1 and 3, giving 3 then 1.
    grid.SortByIndex();
    EXPECT_EQ(column(grid, 1) + column(grid, 3), "[a][a][b][b][4][2][3][1]");

    TCellGrid nodes;
    fillColumn(nodes, { "n1", "c", "a", "n2", "z", "b" });
    const std::string before = column(nodes, 1);
    nodes.SortSettings.Column = 1;
    nodes.SortNodeGroups();
    EXPECT_EQ(column(nodes, 1), before) << "no nodes, no change";
    nodes.AddNode(1, 0);
    nodes.AddNode(4, 0);
    // Rows 1 and 4 become nodes. Each node stays in place and only the rows under it are sorted:
    // rows 2–3 become a, c and rows 5–6 become b, z.
    nodes.SortNodeGroups();
    EXPECT_EQ(column(nodes, 1), "[n1][a][c][n2][b][z]");

    // Row 2 is refused with an exception, and SortRow keeps its earlier value of 0.
    EXPECT_THROW(nodes.SetSortRow(2), Exception);
    EXPECT_EQ(nodes.SortRow(), 0) << "a refused row is not kept";
    nodes.SetSortRow(1);
    EXPECT_EQ(nodes.SortRow(), 1);
}

TEST_F(SortTest, ThrowingCompareLeavesRowsAsTheyWere)
{
    TCellGrid grid;
    fillColumn(grid, { "d", "b", "a", "c", "e" });
    grid.OnGetFormat
        = [](TObject&, int, TSortStyle& style, std::string&, std::string&) { style = ssCustom; };
    int calls = 0;
    // The fourth comparison throws while the sort is running.
    grid.OnCustomCompare = [&](TObject&, const std::string& a, const std::string& b, int& res) {
        if (++calls == 4)
            throw Exception("compare failed");
        res = a.compare(b) * 7; // any size: only the sign counts
    };
    grid.SortSettings.Column = 1;
    grid.FocusCell(1, 2);
    EXPECT_THROW(grid.SortByColumn(), Exception);
    // After the throw the rows, the update count and the current row must all be as they were
    // before the sort.
    EXPECT_EQ(column(grid, 1), "[d][b][a][c][e]");
    EXPECT_EQ(grid.UpdateCount(), 0);
    EXPECT_EQ(grid.Row(), 2);

    // Starting the counter at -1000 means the fourth-call throw needs more than a thousand
    // comparisons, far more than five rows take, so this sort completes.
    calls = -1000;
    grid.SortByColumn();
    EXPECT_EQ(column(grid, 1), "[a][b][c][d][e]");
}

// McIlroy's adversary: it decides the values as the sort compares them, always making the
// pivot small, which makes a plain quicksort quadratic. The rows must still be ordered, with
// n log n comparisons.
TEST_F(SortTest, AdversarialOrderStaysFastAndSorted)
{
    const int n = 200000;
    TCellGrid grid;
    grid.SetRowCount(n + 1);
    for (int r = 1; r <= n; ++r)
        grid.SetCellText(1, r, std::to_string(r));
    // gas is above every value a row can be given, because solid counts up from 0 and at most n−1
    // rows are frozen. A row still holding gas has no value decided yet.
    const int gas = n;
    // Indexed by each row's original number, 1 to n. Slot 0 is not used.
    std::vector<int> value(n + 1, gas);
    int solid = 0;
    std::string candidate;
    long long compares = 0;
    // The cell text is the row's original number, so this finds its value wherever the row has
    // moved. at() throws if the number is out of range.
    const auto valueOf = [&](const std::string& id) -> int& { return value.at(std::stoi(id)); };
    grid.OnGetFormat
        = [](TObject&, int, TSortStyle& style, std::string&, std::string&) { style = ssCustom; };
    grid.OnCustomCompare = [&](TObject&, const std::string& x, const std::string& y, int& res) {
        ++compares;
        int& vx = valueOf(x);
        int& vy = valueOf(y);
        // When both values are still undecided, one is frozen at the next low value. The candidate
        // from the last comparison is preferred, because it tends to be the pivot, and this keeps
        // the pivot small.
        if (vx == gas && vy == gas) {
            if (x == candidate)
                vx = solid++;
            else
                vy = solid++;
        }
        // Whichever side is still undecided becomes the candidate for the next comparison.
        if (vx == gas)
            candidate = x;
        else if (vy == gas)
            candidate = y;
        res = vx < vy ? -1 : (vx > vy ? 1 : 0);
    };
    grid.SortSettings.Column = 1;
    // Full is off so that tied rows do not bring other columns into the comparison.
    grid.SortSettings.Full = false;
    grid.SortByColumn();
    // The limit is 20,000,000 comparisons, while a quadratic sort of 200,000 rows would need
    // around 2×10^10.
    EXPECT_LT(compares, 100LL * n);
    int previous = -1;
    for (int r = 1; r <= n; ++r) {
        // The values frozen during the sort, read in row order, must not decrease. Rows still
        // holding gas compare equal to each other and sort after every frozen value.
        const int v = valueOf(std::string(grid.Cells(1, r)));
        ASSERT_LE(previous, v) << "row " << r;
        previous = v;
    }
}

} // namespace
