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
    std::string s;
    for (int c = from; c < grid.ColCount(); ++c)
        s += (c > from ? "|" : "") + grid.GetCellText(c, row);
    return s;
}

class CsvImportTest : public ::testing::Test {
protected:
    std::string csv(const std::string& content, const std::string& name = "data.csv")
    {
        const std::string path = dir.file(name);
        writeFile(path, content);
        return path;
    }

    TempDir dir;
    const int live = TCellProperties::LiveCount();
    TCellGrid grid;
};

TEST_F(CsvImportTest, FillsFromTheFixedCellsOrFromTheCorner)
{
    grid.SetColCount(3);
    grid.LoadFromCSV(csv("a,\"b,\"\"q\"\"\"\r\nc,d,e\r\n"));
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(rowText(grid, 1), "a|b,\"q\"|");
    EXPECT_EQ(rowText(grid, 2), "c|d|e");
    EXPECT_EQ(grid.DetectedDelimiter(), ',');
    checkGridInvariants(grid, live);

    TCellGrid corner;
    corner.SetCSVFixedCells(true);
    corner.LoadFromCSV(csv("x;y\n"));
    EXPECT_EQ(corner.GetCellText(0, 0), "x");
    EXPECT_EQ(corner.GetCellText(1, 0), "y");
    EXPECT_EQ(corner.RowCount(), 1);
}

TEST_F(CsvImportTest, DetectsOnEveryLoadUnlessSet)
{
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
    grid.SetRowCount(10);
    grid.LoadFromCSV(csv("1\n2\n3\n4\n5\n"), true);
    EXPECT_EQ(grid.RowCount(), 15);
    EXPECT_EQ(grid.GetCellText(1, 10), "1");
    EXPECT_EQ(grid.GetCellText(1, 14), "5");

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
    std::string text;
    for (int i = 0; i < 2345; ++i)
        text += std::to_string(i) + ",v\n";
    grid.LoadFromCSV(csv(text));
    EXPECT_EQ(grid.RowCount(), 1 + 2345);
    EXPECT_EQ(grid.GetCellText(1, 2345), "2344");

    // With progress the rows are counted first; the end is the same, and 100 is reached once.
    std::vector<int> seen;
    TCellGrid watched;
    watched.OnFileProgress = [&seen](TObject&, int percent) { seen.push_back(percent); };
    watched.LoadFromCSV(dir.file("data.csv"));
    EXPECT_EQ(watched.RowCount(), 1 + 2345);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "only changes are told";
}

TEST_F(CsvImportTest, ReadsBomAnsiAndOem)
{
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
