/*
 * Exercises TCellGrid::LoadFromCSV end to end: each test writes CSV text into a temporary
 * directory through the fixture's csv helper, loads it into a grid, and checks row and column
 * counts, cell texts, the detected delimiter and, after structural changes, checkGridInvariants.
 * The fixture reads TCellProperties::LiveCount() before its grid is built and hands that number to
 * every invariant check. The tests cover where data lands (below the fixed cells or at the
 * corner), appending before a footer, growth past a thousand rows with progress reports,
 * encodings, and refused files that must leave the grid untouched.
 */
#include "GridInvariants.h"
#include "TempDir.h"
#include "grid/TCellGrid.h"
#include "platform/DataLimits.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// A row's texts from column from on, as "a|b|c".
std::string rowText(const TCellGrid& grid, int row, int from = 1)
{
    // Starting at column 1 by default skips the fixed column; empty cells still get their bar, so
    // a six-column grid holding one row "1,2,3" reads "1|2|3||".
    std::string s;
    for (int c = from; c < grid.ColCount(); ++c)
        s += (c > from ? "|" : "") + grid.GetCellText(c, row);
    return s;
}

class CsvImportTest : public ::testing::Test {
protected:
    std::string csv(const std::string& content, const std::string& name = "data.csv")
    {
        // Writing under a name that is already used replaces that file, which is why a later test
        // can reload "data.csv" by path and get the text written last.
        const std::string path = dir.file(name);
        writeFile(path, content);
        return path;
    }

    TempDir dir;
    // Declared before grid, so the count is taken before the grid's own construction can change
    // it.
    const int live = TCellProperties::LiveCount();
    TCellGrid grid;
};

TEST_F(CsvImportTest, FillsFromTheFixedCellsOrFromTheCorner)
{
    // Three fields plus the fixed column need 4 columns, and the fixed header row plus 2 lines
    // give 3 rows; the quoted field unquotes to b,"q" and leaves row 1's third cell empty, hence
    // the trailing bar.
    grid.SetColCount(3);
    grid.LoadFromCSV(csv("a,\"b,\"\"q\"\"\"\r\nc,d,e\r\n"));
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(rowText(grid, 1), "a|b,\"q\"|");
    EXPECT_EQ(rowText(grid, 2), "c|d|e");
    EXPECT_EQ(grid.DetectedDelimiter(), ',');
    checkGridInvariants(grid, live);

    // With CSV fixed cells on, data starts at cell (0,0), so a single line yields exactly 1 row
    // and no header row above it.
    TCellGrid corner;
    corner.SetCSVFixedCells(true);
    corner.LoadFromCSV(csv("x;y\n"));
    EXPECT_EQ(corner.GetCellText(0, 0), "x");
    EXPECT_EQ(corner.GetCellText(1, 0), "y");
    EXPECT_EQ(corner.RowCount(), 1);
}

TEST_F(CsvImportTest, DetectsOnEveryLoadUnlessSet)
{
    // The delimiter is detected again on each load while Delimiter() stays 0; once
    // SetDelimiter(';') is set, '|' is plain text inside a field.
    grid.LoadFromCSV(csv("a;b\nc;d\n", "semi.csv"));
    EXPECT_EQ(grid.DetectedDelimiter(), ';');
    EXPECT_EQ(grid.GetCellText(2, 1), "b");
    grid.LoadFromCSV(csv("a|b\nc|d\n", "bar.csv"));
    EXPECT_EQ(grid.DetectedDelimiter(), '|') << "the last detection is not kept as the setting";
    EXPECT_EQ(grid.GetCellText(2, 2), "d");
    EXPECT_EQ(grid.Delimiter(), 0);

    grid.SetDelimiter(';');
    grid.LoadFromCSV(csv("a|b;c\n", "mixed.csv"));
    EXPECT_EQ(grid.DetectedDelimiter(), ';');
    EXPECT_EQ(grid.GetCellText(1, 1), "a|b");
    EXPECT_EQ(grid.GetCellText(2, 1), "c");
}

TEST_F(CsvImportTest, TildeOrLineFeedBreaks)
{
    // A quoted line feed is stored as CR LF; the tilde is ordinary text until SetCSVTildeBreaks
    // turns it into a break on the next load of the same file.
    const std::string path = csv("\"one\ntwo\",a~b\n");
    grid.LoadFromCSV(path);
    EXPECT_EQ(grid.GetCellText(1, 1), "one\r\ntwo");
    EXPECT_EQ(grid.GetCellText(2, 1), "a~b");
    grid.SetCSVTildeBreaks(true);
    grid.LoadFromCSV(path);
    EXPECT_EQ(grid.GetCellText(2, 1), "a\r\nb");
}

TEST_F(CsvImportTest, AppendsAfterTheRowsAndKeepsTheFooter)
{
    // Appending starts at the old RowCount: 10 existing rows plus 5 lines give 15, the first new
    // value at row 10 and the last at row 14.
    grid.SetRowCount(10);
    grid.LoadFromCSV(csv("1\n2\n3\n4\n5\n"), true);
    EXPECT_EQ(grid.RowCount(), 15);
    EXPECT_EQ(grid.GetCellText(1, 10), "1");
    EXPECT_EQ(grid.GetCellText(1, 14), "5");

    // With the footer visible, row 3 ("total") is the footer; the appended rows go in before it,
    // landing at rows 3 and 4, and the footer moves to row 5 of 6.
    TCellGrid footed;
    footed.SetRowCount(4);
    footed.SetCellText(1, 3, "total");
    footed.SetFooterVisible(true);
    footed.LoadFromCSV(csv("x\ny\n"), true);
    EXPECT_EQ(footed.RowCount(), 6);
    EXPECT_EQ(footed.GetCellText(1, 3), "x");
    EXPECT_EQ(footed.GetCellText(1, 4), "y");
    EXPECT_EQ(footed.GetCellText(1, 5), "total");
    checkGridInvariants(footed, live);
}

TEST_F(CsvImportTest, GrowsPastAThousandRowsAndEndsExact)
{
    // 2345 lines plus the fixed header row give 2346 rows, so the last line, "2344", sits at row
    // 2345.
    std::string text;
    for (int i = 0; i < 2345; ++i)
        text += std::to_string(i) + ",v\n";
    grid.LoadFromCSV(csv(text));
    EXPECT_EQ(grid.RowCount(), 1 + 2345);
    EXPECT_EQ(grid.GetCellText(1, 2345), "2344");

    // With progress the rows are counted first; the end is the same, and 100 is reached once.
    std::vector<int> seen;
    // Reloads the same data.csv, so its outcome can be compared with the load without progress
    // above.
    TCellGrid watched;
    watched.OnFileProgress = [&seen](TObject&, int percent) { seen.push_back(percent); };
    watched.LoadFromCSV(dir.file("data.csv"));
    EXPECT_EQ(watched.RowCount(), 1 + 2345);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    // Sorted and free of adjacent duplicates means each reported percent is strictly greater than
    // the one before it.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "only changes are told";
}

// An empty file leaves no data rows but the fixed cells as they were, so the next load still
// starts below the header.
TEST_F(CsvImportTest, AnEmptyFileKeepsTheFixedCells)
{
    grid.SetColCount(4);
    grid.SetCellText(1, 0, "Header");
    const std::string table = csv("h1,h2,h3\n1,2,3\n", "table.csv");
    // The same checks run for a truly empty file and for one holding only a UTF-8 byte order mark;
    // each pass first reloads the table so there are data rows to clear.
    for (const std::string empty : { "", "\xEF\xBB\xBF" }) {
        grid.LoadFromCSV(table);
        grid.LoadFromCSV(csv(empty, "empty.csv"));
        EXPECT_EQ(grid.RowCount(), 1) << "no data rows";
        EXPECT_EQ(grid.FixedRows(), 1);
        EXPECT_EQ(grid.FixedCols(), 1);
        EXPECT_EQ(grid.GetCellText(1, 0), "Header");
        checkGridInvariants(grid, live);

        grid.LoadFromCSV(table);
        EXPECT_EQ(grid.GetCellText(1, 0), "Header") << "the header row is not written over";
        EXPECT_EQ(rowText(grid, 1), "h1|h2|h3");
        EXPECT_EQ(rowText(grid, 2), "1|2|3");
        EXPECT_EQ(grid.RowCount(), 3);
        EXPECT_EQ(static_cast<TStringGrid&>(grid).FixedRows(), 1) << "the header is fixed again";
        checkGridInvariants(grid, live);
    }
}

// A load that does not append replaces every data cell; the fixed cells and the footer stay.
TEST_F(CsvImportTest, ALoadReplacesTheDataCellsUnlessAppending)
{
    // After the five-field file the grid has 6 columns; the three-field load keeps them, so row 1
    // reads "1|2|3||" and its last two cells are emptied.
    const std::string three = csv("1,2,3\n", "three.csv");
    grid.SetCellText(1, 0, "Header");
    grid.LoadFromCSV(csv("a,b,c,d,e\nf,g,h,i,j\nk,l,m,n,o\n", "five.csv"));
    // Text in the fixed column must survive the next non-appending load, as must the header text
    // at (1,0).
    grid.SetCellText(0, 1, "#1");
    grid.LoadFromCSV(three);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.ColCount(), 6) << "the columns only grow";
    EXPECT_EQ(rowText(grid, 1), "1|2|3||");
    EXPECT_EQ(grid.GetCellText(0, 1), "#1");
    EXPECT_EQ(grid.GetCellText(1, 0), "Header");
    // Appending the same file adds a second identical data row at row 2.
    grid.LoadFromCSV(three, true);
    EXPECT_EQ(rowText(grid, 1), "1|2|3||");
    EXPECT_EQ(rowText(grid, 2), "1|2|3||");

    // The floating footer row is no data row: it stays last, not written over.
    TCellGrid footed;
    // Four rows with the footer at row 3: loading 3 lines gives the header, 3 data rows and the
    // footer, 5 in all; an empty file then leaves only the header and the footer, which moves up
    // to row 1.
    footed.SetRowCount(4);
    footed.SetCellText(1, 1, "old");
    footed.SetCellText(1, 3, "total");
    footed.SetFooterVisible(true);
    footed.LoadFromCSV(csv("x\ny\nz\n"));
    EXPECT_EQ(footed.RowCount(), 5);
    EXPECT_EQ(footed.GetCellText(1, 1), "x");
    EXPECT_EQ(footed.GetCellText(1, 3), "z");
    EXPECT_EQ(footed.GetCellText(1, 4), "total");
    footed.LoadFromCSV(csv("", "empty.csv"));
    EXPECT_EQ(footed.RowCount(), 2);
    EXPECT_EQ(footed.GetCellText(1, 1), "total");
    EXPECT_EQ(footed.FixedRows(), 1);
    checkGridInvariants(footed, live);
}

// A zero byte could not survive the paths a cell takes (drops and pastes end texts there), so
// such a file is refused whole rather than cut somewhere later.
TEST_F(CsvImportTest, AZeroByteRefusesTheFile)
{
    grid.SetCellText(1, 1, "kept");
    // The explicit length of 10 keeps the zero byte and the text after it; the zero lies in the
    // second line, which the error message names.
    const std::string path = csv(std::string("a,b\nc,d\0e\n", 10), "zero.csv");
    try {
        grid.LoadFromCSV(path);
        FAIL() << "a file with a zero byte was read";
    } catch (const ECellGridError& e) {
        EXPECT_EQ(std::string(e.what()),
            "File " + path + " is not a text file: it holds a zero byte in line 2");
    }
    EXPECT_EQ(grid.GetCellText(1, 1), "kept");
    // Text that is UTF-16 is full of them.
    const std::string wide = csv(std::string("a\0,\0b\0", 6), "wide.csv");
    EXPECT_THROW(grid.LoadFromCSV(wide), ECellGridError);
    // With OEM conversion switched on, the same file is still refused.
    grid.OemConvert = true;
    EXPECT_THROW(grid.LoadFromCSV(path), ECellGridError);
}

TEST_F(CsvImportTest, ReadsBomAnsiAndOem)
{
    // Three differently encoded inputs, a UTF-8 text with a BOM, a byte that is not valid UTF-8,
    // and the same word in an OEM code page, all end as the same UTF-8 cell text.
    grid.LoadFromCSV(csv("\xEF\xBB\xBF"
                         "caf\xC3\xA9,x\n"));
    EXPECT_EQ(grid.GetCellText(1, 1), "caf\xC3\xA9");
    grid.LoadFromCSV(csv("caf\xE9,x\n"));
    EXPECT_EQ(grid.GetCellText(1, 1), "caf\xC3\xA9");
    grid.OemConvert = true;
    grid.LoadFromCSV(csv("caf\x82,x\n"));
    EXPECT_EQ(grid.GetCellText(1, 1), "caf\xC3\xA9");
}

TEST_F(CsvImportTest, FailuresLeaveTheGridAsItWas)
{
    // The grid's size and a cell text are captured so that each refused load can be shown to
    // change nothing.
    grid.SetCellText(1, 1, "kept");
    const int rows = grid.RowCount();
    const int cols = grid.ColCount();
    const std::string missing = dir.file("missing.csv");
    try {
        grid.LoadFromCSV(missing);
        FAIL() << "a missing file was read";
    } catch (const ECellGridError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
    }

    std::string wide;
    // The loop runs Cols + 1 times, giving Cols + 1 fields, since a trailing delimiter adds no
    // field; that is one more than the reader accepts.
    for (std::uint64_t i = 0; i <= DataLimits::Cols; ++i)
        wide += "x,";
    const std::string path = csv(wide, "wide.csv");
    try {
        grid.LoadFromCSV(path);
        FAIL() << "a file over the column limit was read";
    } catch (const ECellGridError& e) {
        EXPECT_EQ(std::string(e.what()), "File " + path + " exceeds the limit of 16,384 columns");
    }
    // 16,384 fields fit the reader, but not behind the fixed column.
    wide.resize(wide.size() - 2);
    try {
        grid.LoadFromCSV(csv(wide, "wide.csv"));
        FAIL() << "the fixed column was not counted";
    } catch (const ECellGridError& e) {
        EXPECT_NE(std::string(e.what()).find("16,384 columns"), std::string::npos);
    }
    EXPECT_EQ(grid.RowCount(), rows);
    EXPECT_EQ(grid.ColCount(), cols);
    EXPECT_EQ(grid.GetCellText(1, 1), "kept");
}

} // namespace
