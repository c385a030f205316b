/*
 * Checks TCellGrid::LoadFromXLS on workbooks built in memory with XlsxBook and written into a
 * temporary folder. The tests cover which sheet is read, where its cells land behind the fixed row
 * and column, and how values become text under a German-style locale. A failed load must throw
 * ECellGridError with a message naming the file and leave the grid as it was. The fixture installs
 * the locale for each test's lifetime and takes the live count of cell properties before its grid
 * is built, so checkGridInvariants can compare against it.
 */
#include "GridInvariants.h"
#include "TempDir.h"
#include "XlsxWriter.h"
#include "grid/TCellGrid.h"
#include "platform/LocaleInfo.h"
#include "platform/TScreen.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

class WorksheetImportTest : public ::testing::Test {
protected:
    WorksheetImportTest() { SetLocaleInfo(&german); }
    ~WorksheetImportTest() override { SetLocaleInfo(nullptr); }

    // Writes the bytes under name in the temporary folder and returns the full path for
    // LoadFromXLS.
    std::string save(const std::vector<std::uint8_t>& bytes, const std::string& name = "book.xlsx")
    {
        const std::string path = dir.file(name);
        writeFile(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }

    // Two sheets, the second active: "Data" holds a text, a number, a date and a boolean.
    static XlsxBook twoSheets()
    {
        XlsxBook book;
        // Style 1 uses the built-in date-and-time number format 22, so A2, with s="1", reads as a
        // date and time; the .5 in its serial is half a day, the 12:00:00 in the expected text.
        book.Styles = "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/></cellXfs>";
        // A1 holds index 0 into this table (t="s"), so it reads "name".
        book.SharedStrings = { "<t>name</t>" };
        book.Sheets = { { "Other", "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>" },
            { "Data",
                "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>0.1</v></c></row>"
                "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45292.5</v></c><c r=\"C2\" "
                "t=\"b\"><v>1</v></c>"
                "<c r=\"B2\" t=\"e\"><v>#REF!</v></c></row>" } };
        // activeTab counts from 0, so 1 picks "Data", the sheet a load without a sheet name reads.
        book.WorkbookExtra = "<bookViews><workbookView activeTab=\"1\"/></bookViews>";
        return book;
    }

    // A comma as decimal separator and day.month.year dates, as the expected texts show.
    const TLocaleInfo german = MakeLocaleInfo(",", ".", "dd.MM.yyyy", ":");
    TempDir dir;
    // Member order reads this before grid is constructed, so the count leaves out whatever the
    // grid itself creates.
    const int live = TCellProperties::LiveCount();
    TCellGrid grid;
};

// The sheet's extent, columns A to C and rows 1 to 2, plus the fixed column and row, replaces the
// 20 rows set before; A1 lands at (1,1).
TEST_F(WorksheetImportTest, TheActiveSheetFillsBehindTheFixedCells)
{
    grid.SetRowCount(20);
    grid.LoadFromXLS(save(twoSheets().Bytes()));
    EXPECT_EQ(grid.ColCount(), 1 + 3);
    EXPECT_EQ(grid.RowCount(), 1 + 2);
    EXPECT_EQ(grid.GetCellText(1, 1), "name");
    EXPECT_EQ(grid.GetCellText(2, 1), "0,1")
        << "the shortest round trip, with the locale's separator";
    EXPECT_EQ(grid.GetCellText(1, 2), "01.01.2024 12:00:00");
    EXPECT_EQ(grid.GetCellText(2, 2), "") << "errors are skipped";
    EXPECT_EQ(grid.GetCellText(3, 2), "True");
    EXPECT_EQ(Screen->Cursor(), crDefault);
    checkGridInvariants(grid, live);

    // With fixed cells taking data, sheet Other's A1 lands at (0,0), and the grid shrinks to that
    // one cell.
    grid.SetCSVFixedCells(true);
    grid.LoadFromXLS(save(twoSheets().Bytes()), "Other");
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.GetCellText(0, 0), "7");
}

// AAA is column 703, since 26 one-letter and 676 two-letter columns come before it, so the grid
// needs 1 + 703 columns.
TEST_F(WorksheetImportTest, AnyColumnWidth)
{
    XlsxBook book;
    book.Sheets
        = { { "S", "<row r=\"3\"><c r=\"AAA3\" t=\"inlineStr\"><is><t>far</t></is></c></row>" } };
    grid.LoadFromXLS(save(book.Bytes()));
    EXPECT_EQ(grid.ColCount(), 1 + 703);
    EXPECT_EQ(grid.RowCount(), 1 + 3);
    EXPECT_EQ(grid.GetCellText(703, 3), "far");
}

// A sheet replaces every data cell of the one before, and an empty sheet leaves the fixed cells
// as they were with no data rows.
TEST_F(WorksheetImportTest, ASheetReplacesTheCellsOfTheOneBefore)
{
    // Alpha reaches B2 and Beta reaches C2, so loading Alpha after Beta shrinks the grid to 1 + 2
    // by 1 + 2 and drops Beta's values; widening it again must not bring back Beta's C2.
    XlsxBook book;
    book.Sheets = { { "Alpha",
                        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                        "<row r=\"2\"><c r=\"B2\"><v>2</v></c></row>" },
        { "Beta", "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"C2\"><v>4</v></c></row>" },
        { "Empty", "" } };
    const std::string path = save(book.Bytes());
    grid.SetCellText(1, 0, "Header");
    grid.SetCellText(0, 2, "#2");
    grid.LoadFromXLS(path, "Beta");
    EXPECT_EQ(grid.GetCellText(1, 2), "3");
    grid.LoadFromXLS(path, "Alpha");
    EXPECT_EQ(grid.ColCount(), 1 + 2);
    EXPECT_EQ(grid.RowCount(), 1 + 2);
    EXPECT_EQ(grid.GetCellText(1, 1), "1");
    EXPECT_EQ(grid.GetCellText(1, 2), "") << "Beta's value is gone";
    EXPECT_EQ(grid.GetCellText(2, 2), "2");
    EXPECT_EQ(grid.GetCellText(0, 2), "#2") << "a fixed cell is no data cell";
    grid.SetColCount(4); // columns that come back bring nothing of Beta
    EXPECT_EQ(grid.GetCellText(3, 2), "");

    // An empty sheet keeps one fixed row and one fixed column, with one empty data column and no
    // data rows, and the header text in (1,0) survives.
    grid.LoadFromXLS(path, "Empty");
    EXPECT_EQ(grid.RowCount(), 1) << "no data rows";
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.ColCount(), 2) << "one empty column behind the fixed one";
    EXPECT_EQ(grid.GetCellText(1, 0), "Header");
    checkGridInvariants(grid, live);
    grid.LoadFromXLS(path, "Alpha");
    EXPECT_EQ(grid.GetCellText(1, 0), "Header") << "the header row is not written over";
    EXPECT_EQ(grid.GetCellText(1, 1), "1");
    // Reads the fixed counts through the TStringGrid base too, which must agree with the grid's
    // own.
    EXPECT_EQ(static_cast<TStringGrid&>(grid).FixedRows(), 1);
    EXPECT_EQ(static_cast<TStringGrid&>(grid).FixedCols(), 1);
    checkGridInvariants(grid, live);
}

// The grid gets a text first. Each broken input must then throw ECellGridError with the exact
// message, leave the cursor at crDefault, and keep the grid's size and text.
TEST_F(WorksheetImportTest, FailuresNameTheFileAndChangeNothing)
{
    grid.SetCellText(1, 1, "kept");
    const int rows = grid.RowCount();
    const int cols = grid.ColCount();

    XlsxBook bomb;
    // 300,000 spaces pack into very little, so unpacking them passes the limit of 200 times the
    // packed size named in the message.
    bomb.Sheets = { { "S", std::string(300 * 1000, ' ') } };
    std::vector<std::uint8_t> csv { 'a', ',', 'b', '\n' };
    std::vector<std::uint8_t> xls { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
    // Zero padding brings the file to 2048 bytes behind its first eight.
    xls.resize(2048, 0);
    struct Case {
        const char* name;
        std::string path;
        std::string sheet;
        std::string message;
    };
    const std::string book = save(twoSheets().Bytes());
    const std::string missing = dir.file("missing.xlsx");
    const std::string text = save(csv, "text.xlsx");
    const std::string corrupt = save({ 'P', 'K', 3, 4, 1, 2, 3 }, "corrupt.xlsx");
    const std::string badXls = save(xls, "bad.xls");
    const std::string bombed = save(bomb.Bytes(), "bomb.xlsx");
    const Case cases[] = {
        { "a missing sheet", book, "Nope", "Excel worksheet Nope not found" },
        { "a missing file", missing, "", "Cannot open file " + missing },
        { "not a workbook", text, "",
            "File " + text + " is not a worksheet (.xlsx, .xlsm or .xls)" },
        { "a corrupt archive", corrupt, "", "File " + corrupt + " is damaged: not a zip archive" },
        { "a broken compound file", badXls, "",
            "File " + badXls + " is damaged: the compound file's header is broken" },
        { "a zip bomb", bombed, "",
            "File " + bombed + " exceeds the limit of 200 times the packed size" },
    };
    for (const Case& c : cases) {
        try {
            grid.LoadFromXLS(c.path, c.sheet);
            // Reached only if the load returns instead of throwing.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const ECellGridError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        EXPECT_EQ(Screen->Cursor(), crDefault) << c.name;
        EXPECT_EQ(grid.RowCount(), rows) << c.name;
        EXPECT_EQ(grid.ColCount(), cols) << c.name;
        EXPECT_EQ(grid.GetCellText(1, 1), "kept") << c.name;
    }
}

} // namespace
