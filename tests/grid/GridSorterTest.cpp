/*
 * Tests GridSorter, first through RecordingOwner, an owner that serves a table of texts and
 * records every cell read, format request, compare event and row hand-over, and then through a
 * TCellGrid subclass. The column cases sort rows 1..n under several styles, directions and blank
 * settings. They check the placed permutation against a plain comparison and check how often cells
 * and formats were read. The event cases check that custom and raw compares all come before a
 * single hand-over, and that an exception hands over nothing. The fixture installs UsLocale before
 * each test and clears it afterwards, so number texts are always read under the same locale.
 */
#include "grid/GridSorter.h"

#include "GridInvariants.h"
#include "grid/TCellGrid.h"
#include "platform/LocaleInfo.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace grid;

namespace {

// SetUp installs this locale for every test and TearDown removes it, so texts like "$3.25" are
// parsed the same way on every machine.
const TLocaleInfo UsLocale = MakeLocaleInfo(".", ",", "M/d/yyyy", ":");

// An owner over a table of texts that records what the sorter asks of it and what it hands
// back. Row 0 is a header the sorts leave out.
class RecordingOwner : public IGridSorterOwner {
public:
    // Every column must have the same length: SorterRowCount reads only column 0's length, header
    // row included. tableOf builds the table that way.
    std::vector<std::vector<std::string>> cells; // [col][row]
    // A column with no entry keeps whatever style the sorter passed in.
    std::map<int, TSortStyle> styles; // by column; the default style otherwise
    // Reaches the sorter through SorterCellFormat; the numeric cases set "$" here, and the sorter
    // is expected to skip it when reading "$-2.5".
    std::map<int, std::string> prefixes;
    // Texts come back through scratch, as made for the sort, rather than as views of the table.
    bool madeTexts = false;
    // Called by SorterCustomCompare and SorterRawCompare after each logs its event. A test that
    // sorts an ssCustom or ssRaw column must set both callbacks first, because calling an empty
    // std::function throws std::bad_function_call.
    std::function<int(const std::string&, const std::string&)> custom;
    std::function<int(int, int, int)> raw;

    // The column test expects exactly one read of each column-1 cell, so a sorter that re-reads
    // texts during comparison fails here.
    std::map<std::pair<int, int>, int> textReads; // (col, row) -> reads
    std::map<int, int> formatAsks; // col -> asks
    // Records the order of the callbacks, which lets a test check that no compare came after the
    // hand-over and count compares up to a failure.
    std::vector<std::string> events; // "compare", "place"
    int placeCalls = 0;
    // Stays -1 until the first SorterPlaceRows call; later calls overwrite it, so placeCalls is
    // what shows repeats.
    int placedCol = -1;
    int placedFirst = -1;
    std::vector<int> placed;

    // The count includes header row 0. at(0) throws if the table has no columns.
    int SorterRowCount() const override { return int(cells.at(0).size()); }
    int SorterColCount() const override { return int(cells.size()); }
    // The unnamed last string is never written, so it keeps the sorter's own value.
    void SorterCellFormat(int col, TSortStyle& style, std::string& prefix, std::string&) override
    {
        ++formatAsks[col];
        if (styles.count(col))
            style = styles[col];
        if (prefixes.count(col))
            prefix = prefixes[col];
    }
    // With madeTexts off, the returned view points into the table. With it on, the view points
    // into the sorter's scratch buffer. The second case catches a sorter that keeps such a view
    // after reusing the buffer for the next cell.
    std::string_view SorterCellText(int col, int row, std::string& scratch) override
    {
        ++textReads[{ col, row }];
        if (!madeTexts)
            return cells.at(col).at(row);
        scratch = cells.at(col).at(row);
        return scratch;
    }
    std::string SorterPlainText(const std::string& html) override { return html; }
    bool SorterHasCheckBox(int, int) override { return false; }
    bool SorterChecked(int, int) override { return false; }
    int SorterImageIndex(int, int) override { return -1; }
    int SorterCustomCompare(const std::string& a, const std::string& b) override
    {
        events.push_back("compare");
        return custom(a, b);
    }
    int SorterRawCompare(int col, int row1, int row2) override
    {
        events.push_back("compare");
        return raw(col, row1, row2);
    }
    // Only the last call's arguments are kept.
    void SorterPlaceRows(int col, int first, const std::vector<int>& order) override
    {
        events.push_back("place");
        ++placeCalls;
        placedCol = col;
        placedFirst = first;
        placed = order;
    }

    // Column col's texts in the placed order.
    std::vector<std::string> placedTexts(int col) const
    {
        std::vector<std::string> texts;
        for (int row : placed)
            texts.push_back(cells.at(col).at(row));
        return texts;
    }
};

// A table of three columns whose column 1 holds texts and column 2 a label per row.
RecordingOwner tableOf(const std::vector<std::string>& texts)
{
    // For {"b", "a"} this gives cells[1] = {"", "b", "a"}, cells[2] = {"", "r0", "r1"} and an
    // all-empty column 0. Row 0 is the empty header.
    RecordingOwner owner;
    owner.cells.assign(3, std::vector<std::string>(texts.size() + 1));
    for (int i = 0; i < int(texts.size()); ++i) {
        owner.cells[1][i + 1] = texts[i];
        owner.cells[2][i + 1] = "r" + std::to_string(i);
    }
    return owner;
}

// The same seed always gives the same sequence, so a failing case can be repeated.
std::vector<std::string> randomTexts(int count, unsigned seed, const std::vector<std::string>& pool)
{
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(pool[random() % pool.size()]);
    return texts;
}

class GridSorterTest : public testing::Test {
protected:
    // The locale is global state, so it is set per test and reset to null in TearDown.
    void SetUp() override { SetLocaleInfo(&UsLocale); }
    void TearDown() override { SetLocaleInfo(nullptr); }
};

// Each case sorts rows 1..n by column 1 and checks the placed order against a plain comparison
// of the texts, every cell of column 1 read exactly once, column 2 (ties) at most once, each
// column's format asked once, and one hand-over of a whole permutation.
TEST_F(GridSorterTest, OrdersByEachPathReadingEachCellOnce)
{
    // Numbers sharing their first bytes, negatives, zeros of both signs, a prefix.
    const std::vector<std::string> numbers
        = { "$-2.5", "$-10", "$0", "$-0", "$3", "$3.25", "$100", "$99.999", "$-0.001", "$3" };
    // Texts with long shared beginnings that differ in bytes 8 to 15 and past 16.
    const std::string same(16, 'm');
    const std::vector<std::string> texts = { "b", "a", "", same, same + "b", same + "a",
        "mmmmmmmmz", "mmmmmmmma", "mmmmmmmmzzzzzzzzz", "mmmmmmmmzzzzzzzz", "\xC3\xA9", "B" };
    // std::string::compare gives any negative or positive value; the checks below use only its
    // sign.
    const auto byBytes = [](const std::string& a, const std::string& b) { return a.compare(b); };
    // Drops the first character (the "$" prefix) before parsing. So "$-0" and "$0" both become 0.0
    // and compare equal, which sends the tie to column 2.
    const auto byNumber = [](const std::string& a, const std::string& b) {
        const double x = std::stod(a.substr(1));
        const double y = std::stod(b.substr(1));
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    struct Case {
        const char* name;
        TSortStyle style;
        const char* prefix;
        const std::vector<std::string>* pool;
        TSortDirection direction;
        bool ignoreBlanks; // takes the general path rather than the packed keys
        bool madeTexts;
        std::function<int(const std::string&, const std::string&)> compare;
    };
    const Case cases[] = {
        { "text, packed", ssAlphabetic, "", &texts, sdAscending, false, false, byBytes },
        { "text, packed, descending", ssAlphabetic, "", &texts, sdDescending, false, true,
            byBytes },
        { "text, general", ssAlphabetic, "", &texts, sdAscending, true, false, byBytes },
        { "text made for the sort, general", ssAlphabetic, "", &texts, sdAscending, true, true,
            byBytes },
        { "numbers, packed", ssNumeric, "$", &numbers, sdAscending, false, false, byNumber },
        { "numbers, packed, descending", ssNumeric, "$", &numbers, sdDescending, false, true,
            byNumber },
        { "numbers, general", ssNumeric, "$", &numbers, sdAscending, true, false, byNumber },
    };
    for (const Case& c : cases) {
        // One row checks that nothing is handed over. 300 rows gives many duplicates from the
        // small pools.
        for (const int n : { 1, 2, 7, 300 }) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << n << " rows");
            // The seed is the row count, so every case with the same n draws the same picks from
            // its pool.
            RecordingOwner owner = tableOf(randomTexts(n, unsigned(n), *c.pool));
            owner.styles[1] = c.style;
            owner.prefixes[1] = c.prefix;
            owner.madeTexts = c.madeTexts;
            TSortSettings settings;
            settings.Direction = c.direction;
            settings.IgnoreBlanks = c.ignoreBlanks;
            TSortIndexList indexes;
            // The first two arguments bound the rows, 1..n. The third names the column that
            // placedCol later reports.
            GridSorter(owner, settings, indexes).Sort(1, n, 1, false);

            if (n == 1) {
                EXPECT_EQ(owner.placeCalls, 0) << "one row: nothing to order";
                continue;
            }
            ASSERT_EQ(owner.placeCalls, 1);
            EXPECT_EQ(owner.placedCol, 1);
            EXPECT_EQ(owner.placedFirst, 1);
            // A sorted copy must be exactly 1..n: no row lost, repeated or taken from the header.
            std::vector<int> rows = owner.placed;
            std::sort(rows.begin(), rows.end());
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(rows[i], i + 1) << "a permutation of rows 1..n";
            // The sign turns descending checks into ascending ones. For example, placed "b" then
            // "a" gives compare 1, times -1 is -1, which passes.
            const int sign = c.direction == sdDescending ? -1 : 1;
            for (int i = 1; i < n; ++i) {
                const int a = owner.placed[i - 1];
                const int b = owner.placed[i];
                const int r = sign * c.compare(owner.cells[1][a], owner.cells[1][b]);
                ASSERT_LE(r, 0) << "rows " << a << " and " << b;
                // Ties must follow column 2 in the same direction. The labels compare as bytes, so
                // "r10" comes before "r2".
                if (r == 0) {
                    ASSERT_LE(sign * owner.cells[2][a].compare(owner.cells[2][b]), 0)
                        << "ties ordered by column 2";
                }
            }
            // Column 2 is read only to break ties, so a row with no equal text may not be read
            // there at all.
            for (int row = 1; row <= n; ++row) {
                EXPECT_EQ((owner.textReads[{ 1, row }]), 1) << "row " << row;
                EXPECT_LE((owner.textReads[{ 2, row }]), 1) << "row " << row;
            }
            // Column 0 is never a sort column here, so it must never be read.
            EXPECT_EQ(owner.textReads.count({ 0, 1 }), 0u);
            EXPECT_EQ(owner.textReads.count({ 1, 0 }), 0u) << "the header row is left out";
            // formatAsks holds only the columns actually asked, so this passes if column 2 is
            // never asked; each column that is asked must be asked only once.
            for (const auto& [col, asks] : owner.formatAsks)
                EXPECT_EQ(asks, 1) << "column " << col;
        }
    }
}

// IgnoreBlanks sends the sort down the general path. The expected orders show that BlankPos puts
// empty texts first or last whatever the direction; only the non-empty texts turn round.
TEST_F(GridSorterTest, BlanksKeepTheirPlaceOnTheGeneralPath)
{
    struct Case {
        TSortBlankPosition pos;
        TSortDirection direction;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        { blFirst, sdAscending, { "", "", "a", "b" } },
        { blLast, sdAscending, { "a", "b", "", "" } },
        { blFirst, sdDescending, { "", "", "b", "a" } },
        { blLast, sdDescending, { "b", "a", "", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pos) << int(c.direction));
        // Two blanks among two texts, so each expected order must keep both blanks together at one
        // end.
        RecordingOwner owner = tableOf({ "b", "", "a", "" });
        TSortSettings settings;
        settings.IgnoreBlanks = true;
        settings.BlankPos = c.pos;
        settings.Direction = c.direction;
        settings.AutoFormat = false;
        TSortIndexList indexes;
        GridSorter(owner, settings, indexes).Sort(1, 4, 1, false);
        EXPECT_EQ(owner.placedTexts(1), c.order);
    }
}

// The events are asked only while the order is found; the rows are handed over once, after the
// last of them, and an exception from any of them hands over nothing.
TEST_F(GridSorterTest, CompareEventsComeBeforeTheOneHandOver)
{
    // failAt 0 never throws, because calls is incremented before the check and so is never 0. Each
    // other value throws on that compare.
    for (const TSortStyle style : { ssCustom, ssRaw }) {
        for (const int failAt : { 0, 1, 5, 40 }) {
            SCOPED_TRACE(testing::Message() << int(style) << ", fail at " << failAt);
            // Thirty picks from five letters give many equal texts. placedTexts compares texts
            // only, so the order of equal rows is not checked.
            RecordingOwner owner = tableOf(randomTexts(30, 7, { "d", "b", "a", "c", "e" }));
            owner.styles[1] = style;
            int calls = 0;
            const auto count = [&] {
                if (++calls == failAt)
                    throw Exception("compare failed");
            };
            // Multiplying by 5 keeps the sign, so the order is ascending. The raw callback
            // multiplies by -3, which turns the order round, so the ssRaw expectation is reversed
            // below.
            owner.custom = [&](const std::string& a, const std::string& b) {
                count();
                return a.compare(b) * 5; // only the sign counts
            };
            owner.raw = [&](int col, int row1, int row2) {
                count();
                EXPECT_EQ(col, 1);
                return owner.cells[1].at(row1).compare(owner.cells[1].at(row2)) * -3;
            };
            TSortSettings settings;
            settings.Full = false;
            TSortIndexList indexes;
            GridSorter sorter(owner, settings, indexes);
            if (failAt > 0) {
                EXPECT_THROW(sorter.Sort(1, 30, 1, false), Exception);
                EXPECT_EQ(owner.placeCalls, 0);
                // Each wrapper logs its event before calling the callback that throws, so the
                // failing compare is counted. For example, failAt 5 leaves exactly five events and
                // no "place".
                EXPECT_EQ(owner.events.size(), std::size_t(failAt))
                    << "no compare after the failing one";
                continue;
            }
            sorter.Sort(1, 30, 1, false);
            ASSERT_EQ(owner.placeCalls, 1);
            EXPECT_EQ(owner.events.back(), "place");
            EXPECT_GT(owner.events.size(), 30u);
            // The expected order is column 1 without its header, sorted as bytes and reversed for
            // ssRaw.
            std::vector<std::string> expected = owner.cells[1];
            expected.erase(expected.begin());
            std::sort(expected.begin(), expected.end());
            if (style == ssRaw)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(owner.placedTexts(1), expected);
        }
    }
}

TEST_F(GridSorterTest, ByIndexEachItemKeepsItsDirection)
{
    // Column 1 is {"b", "a", "b", "a"} and column 2 is {"1", "2", "3", "4"} for rows 1..4.
    RecordingOwner owner = tableOf({ "b", "a", "b", "a" });
    owner.cells[2] = { "", "1", "2", "3", "4" };
    TSortSettings settings;
    settings.Direction = sdDescending; // the list's own directions count, not this one
    TSortIndexList indexes;
    // The first item orders column 1 ascending and the second orders column 2 descending, as the
    // checks below bear out. The settings' own Direction plays no part.
    indexes.AddSortColumn(1, true);
    indexes.AddSortColumn(2, false);
    GridSorter sorter(owner, settings, indexes);
    // Rows 1 and 3 both hold "b", so column 2 decides. Under descending, "1" comes after "3", so
    // the result is 1.
    EXPECT_EQ(sorter.CompareRowsByIndex(0, 1, 3), 1) << "b = b, then 1 after 3 descending";
    // A first argument of 1 starts from the column-2 item. "1" against "2" descending gives 1.
    EXPECT_EQ(sorter.CompareRowsByIndex(1, 1, 2), 1) << "from the second item on";
    // Ordering by the list gives "a" rows 2 and 4, then "b" rows 1 and 3. Each pair is ordered by
    // column 2 descending: 4, 2, then 3, 1.
    sorter.Sort(1, 4, 0, true);
    EXPECT_EQ(owner.placedCol, 0);
    EXPECT_EQ(owner.placedTexts(1), (std::vector<std::string> { "a", "a", "b", "b" }));
    EXPECT_EQ(owner.placedTexts(2), (std::vector<std::string> { "4", "2", "3", "1" }));

    // With Full off, rows 1 and 3 compare equal on column 1 alone, and column 2 is never
    // consulted.
    settings.Full = false;
    EXPECT_EQ(GridSorter(owner, settings, indexes).CompareRowsByIndex(0, 1, 3), 0)
        << "without Full the first item decides";
}

// ---------------------------------------------------------------------------------------------
// On a grid: the sorter sees the grid's virtuals and events, and the grid places the order.

class RoutedGrid : public TCellGrid {
public:
    // Every column asked gets this style, and formatAsks counts all requests, so one sort must ask
    // exactly once.
    TSortStyle style = ssHTML;
    int formatAsks = 0;
    void GetCellFormat(int, TSortStyle& s, std::string&, std::string&) override
    {
        ++formatAsks;
        s = style;
    }

protected:
    // The part after the bar counts.
    std::string HTMLPlainText(const std::string& text) const override
    {
        // With no bar, find returns npos, and npos + 1 wraps to 0, so the whole text is returned.
        return text.substr(text.find('|') + 1);
    }
};

// Column 1 holds texts, column 3 a label and a user object per row.
void fillRouted(RoutedGrid& grid, const std::vector<std::string>& texts, int* user)
{
    // Row 0 is the header, so four texts need five rows.
    grid.SetRowCount(int(texts.size()) + 1);
    for (int i = 0; i < int(texts.size()); ++i) {
        grid.SetCellText(1, i + 1, texts[i]);
        grid.SetCellText(3, i + 1, "r" + std::to_string(i));
        // Each row's user object goes in column 3, so the checks can tell whether cell objects
        // move with their texts.
        grid.SetCellObject(3, i + 1, &user[i]);
    }
}

// The brackets make empty cells visible: two empty rows read "[][]".
std::string columnOf(const TCellGrid& grid, int col)
{
    std::string s;
    for (int r = 1; r < grid.RowCount(); ++r)
        s += "[" + std::string(grid.Cells(col, r)) + "]";
    return s;
}

TEST_F(GridSorterTest, TheGridRoutesItsVirtualsAndEvents)
{
    int user[4] = {};
    // Every check of the invariants compares against the count taken before any grid exists.
    const int liveBefore = TCellProperties::LiveCount();
    {
        SCOPED_TRACE("ssHTML through the subclass's HTMLPlainText");
        RoutedGrid grid;
        // Sorted by the part after the bar (1, 2, 3, 4), the rows come out as b, d, a, c, and the
        // labels as r1, r3, r0, r2.
        fillRouted(grid, { "a|3", "b|1", "c|4", "d|2" }, user);
        grid.SortSettings.Column = 1;
        grid.SortByColumn();
        EXPECT_EQ(columnOf(grid, 1), "[b|1][d|2][a|3][c|4]");
        EXPECT_EQ(columnOf(grid, 3), "[r1][r3][r0][r2]") << "whole rows move";
        // Row 1 now holds the former row 2, so its object is user[1].
        EXPECT_EQ(grid.GetCellObject(3, 1), &user[1]);
        EXPECT_EQ(grid.formatAsks, 1) << "once per column per sort";
        checkGridInvariants(grid, liveBefore);
    }
    {
        SCOPED_TRACE("the display hook's text, read once per cell");
        RoutedGrid grid;
        grid.style = ssNumeric;
        fillRouted(grid, { "1", "2", "3", "4" }, user);
        int displayed = 0;
        // The hook shows 10 - value, so "1".."4" display as 9..6. Sorting those ascending leaves
        // the stored texts in reverse order. It fires four times, once per cell.
        grid.OnGetDisplText = [&](TObject&, int col, int, std::string& value) {
            if (col == 1) {
                ++displayed;
                value = std::to_string(10 - std::stoi(value));
            }
        };
        grid.SortSettings.Column = 1;
        grid.SortByColumn();
        EXPECT_EQ(columnOf(grid, 1), "[4][3][2][1]");
        EXPECT_EQ(displayed, 4);
    }
    {
        SCOPED_TRACE("ssRaw with display rows; SingleColumn moves one column's cells");
        RoutedGrid grid;
        grid.style = ssRaw;
        fillRouted(grid, { "b", "d", "a", "c" }, user);
        // res compares row2 to row1, which turns the order round. Labels r0..r3 come out as r3,
        // r2, r1, r0.
        grid.OnRawCompare = [&](TObject& sender, int col, int row1, int row2, int& res) {
            EXPECT_EQ(&sender, &grid);
            EXPECT_EQ(col, 3);
            res = grid.Cells(col, row2).compare(grid.Cells(col, row1)); // descending
        };
        grid.SortSettings.Column = 3;
        grid.SortSettings.SingleColumn = true;
        grid.SortByColumn();
        EXPECT_EQ(columnOf(grid, 3), "[r3][r2][r1][r0]");
        EXPECT_EQ(grid.GetCellObject(3, 1), &user[3]) << "the object goes with its text";
        EXPECT_EQ(columnOf(grid, 1), "[b][d][a][c]") << "other columns stay";
        checkGridInvariants(grid, liveBefore);
    }
}

} // namespace
