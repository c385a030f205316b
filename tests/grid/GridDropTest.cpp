// Drops on a grid's window as the toolkit delivers them, from another program (MIME bytes) or
// this one: text pasted and selected where it lands, the rules of the fixed rows, inserted rows,
// vetoes, a column onto a header, scrolling at the edges, the marker, and dropped files imported
// after the drop.
#include "GridInvariants.h"
#include "GridWindowFixture.h"
#include "TempDir.h"
#include "grid/CellDragDrop.h"
#include "grid/GridDragDrop.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/testing/NativeInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

// The effects offered by every drop the tests deliver, as from a source that allows either.
constexpr std::uint32_t CopyOrMove = DROPEFFECT_COPY | DROPEFFECT_MOVE;

class GridDropTest : public GridWindowFixture {
public:
    int liveBefore = 0;
    std::vector<std::string> events;

    void SetUp() override
    {
        // Taken before the base SetUp, which provides the grid used below, so the baseline
        // excludes it.
        liveBefore = TCellProperties::LiveCount();
        events.clear();
        GridWindowFixture::SetUp();
        // Five columns by ten rows with one fixed row and column; the grid may paste, and it is
        // registered as a drop target.
        grid->SetFixedCols(1);
        grid->SetFixedRows(1);
        grid->SetRowCount(10);
        grid->SetColCount(5);
        grid->Navigation.AllowClipboardAlways = true;
        grid->SetOleDropTarget(true);
        // Records the cell dropped on and the data given, which is the text for text and the file
        // path for a dropped file.
        grid->OnOleDrop = [this](TObject&, int row, int col, const std::string& data, bool&) {
            events.push_back(
                "drop " + std::to_string(col) + "," + std::to_string(row) + " " + data);
        };
        // Called after pasting, with the rectangle the pasted text covers.
        grid->OnOleDropped = [this](TObject&, const TGridRect& r) {
            events.push_back("dropped " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "-"
                + std::to_string(r.Right) + "," + std::to_string(r.Bottom));
        };
        // Errors raised during drops are collected in errors for the tests to check.
        CollectErrors();
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Showing(); }));
    }

    // The drag visits each point of path in turn and drops on the last one; the result is the
    // effect the grid answered.
    std::uint32_t dropText(const std::string& text, std::vector<TPoint> path)
    {
        return SendNativeDataDrag(*grid, { { "text/plain", text } }, path, CopyOrMove);
    }
    std::uint32_t dropFiles(const std::string& uriList, int col = 2, int row = 2)
    {
        const std::uint32_t effect = SendNativeDataDrag(
            *grid, { { "text/uri-list", uriList } }, { centre(col, row) }, CopyOrMove);
        // Running the idle work lets the import finish before the test looks at the cells.
        RunIdle(); // the import runs once the drop has returned
        return effect;
    }
    std::string cell(int col, int row) const { return std::string(grid->Cells(col, row)); }
    // A pixel of the grid as it shows, by client coordinates.
    TColor shown(TBitmap& shot, TPoint p)
    {
        // A rendered picture starts at the grid window's outer corner, while p is in client
        // coordinates, so the client origin's offset from that corner is added. With the client
        // area 2 pixels in from the left edge, client x 10 reads bitmap x 12.
        const TPoint client = grid->ClientToScreen({ 0, 0 });
        const TPoint window = form->ClientToScreen({ grid->Left(), grid->Top() });
        return shot.Canvas().Pixels(p.X + client.X - window.X, p.Y + client.Y - window.Y);
    }
};

TEST_F(GridDropTest, TextIsPastedWhereItLandsAndBecomesTheSelection)
{
    EXPECT_TRUE(grid->OleDropTargetRegistered());
    // The path passes over 1,1 first; only the last point, 2,3, decides where the text goes.
    EXPECT_EQ(dropText("a\tb\r\nc\td", { centre(1, 1), centre(2, 3) }), DROPEFFECT_MOVE);
    EXPECT_EQ(cell(2, 3), "a");
    EXPECT_EQ(cell(3, 3), "b");
    EXPECT_EQ(cell(2, 4), "c");
    EXPECT_EQ(cell(3, 4), "d");
    // "a\tb\r\nc\td" is two rows of two cells, so from 2,3 it fills through 3,4 and that block
    // becomes the selection.
    EXPECT_EQ(grid->Selection(), (TGridRect { 2, 3, 3, 4 }));
    // OnOleDrop gets the whole text before pasting, and OnOleDropped gets the rectangle it covered
    // afterwards.
    EXPECT_EQ(events, (std::vector<std::string> { "drop 2,3 a\tb\r\nc\td", "dropped 2,3-3,4" }));
    // The drop ended the drag over the grid: nothing stays marked.
    ASSERT_NE(grid->DragDropState(), nullptr);
    EXPECT_FALSE(grid->DragDropState()->Marker());
    checkGridInvariants(*grid, liveBefore);
}

TEST_F(GridDropTest, WhereTextMayLandAndWhereItGoes)
{
    struct Case {
        const char* name;
        std::function<void(TCellGrid&)> setUp;
        int col, row; // the cell dropped on
        std::uint32_t effect;
        int landCol, landRow; // where "x\r\ny" starts; -1 for nowhere
        int rowCount;
    };
    // In the whole-row case the drop on 3,5 pastes from column 1, overwriting "r5" and "r6"; with
    // OleInsertRows two rows go in at row 5 first, taking the count to 12.
    const std::vector<Case> cases = {
        { "a data cell", [](TCellGrid&) {}, 2, 5, DROPEFFECT_MOVE, 2, 5, 10 },
        { "the header row refuses", [](TCellGrid&) {}, 2, 0, DROPEFFECT_NONE, -1, -1, 10 },
        { "a single header row with FixedRowAlways gives row 1",
            [](TCellGrid& g) { g.FixedRowAlways = true; }, 3, 0, DROPEFFECT_MOVE, 3, 1, 10 },
        { "two header rows refuse even with FixedRowAlways",
            [](TCellGrid& g) {
                g.SetFixedRows(2);
                g.FixedRowAlways = true;
            },
            2, 0, DROPEFFECT_NONE, -1, -1, 10 },
        { "OnOleDragOver refuses",
            [](TCellGrid& g) {
                g.OnOleDragOver = [](TObject&, int, int, bool& allow) { allow = false; };
            },
            2, 5, DROPEFFECT_NONE, -1, -1, 10 },
        { "OnOleDrop refuses: nothing taken, no effect",
            [](TCellGrid& g) {
                g.OnOleDrop
                    = [](TObject&, int, int, const std::string&, bool& allow) { allow = false; };
            },
            2, 5, DROPEFFECT_NONE, -1, -1, 10 },
        { "a grid that may not paste takes nothing",
            [](TCellGrid& g) { g.Navigation.AllowClipboardAlways = false; }, 2, 5, DROPEFFECT_NONE,
            -1, -1, 10 },
        { "OnOleDragOver opens the header row",
            [](TCellGrid& g) {
                g.OnOleDragOver = [](TObject&, int, int, bool& allow) { allow = true; };
            },
            2, 0, DROPEFFECT_MOVE, 2, 1, 10 },
        { "rows are inserted first with OleInsertRows",
            [](TCellGrid& g) { g.DragDropSettings.OleInsertRows = true; }, 2, 5, DROPEFFECT_MOVE, 2,
            5, 12 },
        { "whole rows take the text from the first data column",
            [](TCellGrid& g) { g.SetOptions(g.Options() + TGridOptions { goRowSelect }); }, 3, 5,
            DROPEFFECT_MOVE, 1, 5, 10 },
        { "text not accepted", [](TCellGrid& g) { g.DragDropSettings.OleAcceptText = false; }, 2, 5,
            DROPEFFECT_NONE, -1, -1, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Column 1 gets "r1" to "r9" so that a shifted or overwritten row shows.
        for (int r = 1; r < 10; ++r)
            grid->SetCells(1, r, "r" + std::to_string(r));
        c.setUp(*grid);
        EXPECT_EQ(dropText("x\r\ny", { centre(c.col, c.row) }), c.effect);
        EXPECT_EQ(grid->RowCount(), c.rowCount);
        if (c.landCol >= 0) {
            EXPECT_EQ(cell(c.landCol, c.landRow), "x");
            EXPECT_EQ(cell(c.landCol, c.landRow + 1), "y");
        }
        // Nothing else moved, except what inserted rows pushed down.
        const int pushed = c.rowCount - 10;
        for (int r = 1; r < 10; ++r) {
            // Rows at or below the drop row moved down by the inserted count: with 2 inserted at
            // row 5, old row 5 is now row 7.
            const int now = r >= c.row && pushed > 0 ? r + pushed : r;
            // Rows the text itself landed on in column 1 are left out.
            if (c.landCol != 1 || now < c.landRow || now > c.landRow + 1) {
                EXPECT_EQ(cell(1, now), "r" + std::to_string(r)) << "row " << r;
            }
        }
        // Cells in columns 2 on, header row included, must hold only "x" and "y", and nothing at
        // all when the text went to column 1 or nowhere.
        int texts = 0;
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int col = 2; col < grid->ColCount(); ++col)
                texts += grid->Cells(col, r).empty() ? 0 : 1;
        EXPECT_EQ(texts, c.landCol >= 2 ? 2 : 0);
        checkGridInvariants(*grid, liveBefore);
    }
}

TEST_F(GridDropTest, AColumnGoesOntoTheHeaderOfAColumn)
{
    grid->DragDropSettings.OleColumnDragDrop = true;
    std::vector<std::string> dropped;
    grid->OnOleDropCol = [&](TObject&, int row, int col, int dropCol) {
        dropped.push_back(
            std::to_string(row) + " " + std::to_string(col) + " " + std::to_string(dropCol));
    };
    // A column payload as another program would offer it, naming column 7 in four bytes.
    const NativeMimeFormat column { "application/x-ovduderozuzozu-column", { 7, 0, 0, 0 } };
    EXPECT_EQ(SendNativeDataDrag(*grid, { column }, { centre(3, 2) }, CopyOrMove), DROPEFFECT_NONE)
        << "a data cell takes no column";
    EXPECT_EQ(SendNativeDataDrag(*grid, { column }, { centre(0, 0) }, CopyOrMove), DROPEFFECT_NONE)
        << "nor does the header of a fixed column";
    // Passing over a data cell first does not stop the drop on header 3 from being taken.
    EXPECT_EQ(SendNativeDataDrag(*grid, { column }, { centre(3, 2), centre(3, 0) }, CopyOrMove),
        DROPEFFECT_MOVE);
    EXPECT_EQ(dropped, (std::vector<std::string> { "0 3 7" }));

    // With column drags off, a header refuses the column too and the handler is not called again.
    grid->DragDropSettings.OleColumnDragDrop = false;
    EXPECT_EQ(SendNativeDataDrag(*grid, { column }, { centre(3, 0) }, CopyOrMove), DROPEFFECT_NONE);
    EXPECT_EQ(dropped.size(), 1u);
}

TEST_F(GridDropTest, RichTextBecomesTheCellsText)
{
    // With rich-text drops on, the RTF source becomes one cell's text as it is, and nothing spills
    // into the next cell.
    grid->SetOleDropRTF(true);
    const std::string rtf = "{\\rtf1 bold}";
    EXPECT_EQ(SendNativeDataDrag(*grid, { { "text/plain", "bold" }, { "text/rtf", rtf } },
                  { centre(2, 2) }, CopyOrMove),
        DROPEFFECT_MOVE);
    EXPECT_EQ(cell(2, 2), rtf);
    EXPECT_EQ(cell(3, 2), "");
    grid->SetOleDropRTF(false);
    EXPECT_EQ(SendNativeDataDrag(*grid, { { "text/plain", "bold" }, { "text/rtf", rtf } },
                  { centre(2, 3) }, CopyOrMove),
        DROPEFFECT_MOVE);
    EXPECT_EQ(cell(2, 3), "bold") << "without rich-text drops the text beside it is taken";
}

TEST_F(GridDropTest, ADragScrollsAtTheEdgesAndMarksTheCellUnderIt)
{
    // A hundred rows, so there is room to scroll down.
    grid->SetRowCount(100);
    const auto data = std::make_shared<TBytesDataObject>();
    data->SetData(CF_TEXT, { 'x' });
    const auto over = [&](TPoint client) {
        return DeliverDataDrag(
            *grid, ddOver, data, grid->ClientToScreen(client), 0, DROPEFFECT_COPY);
    };
    // With one fixed row and TopRow 1, the last data row shown has the index VisibleRowCount.
    const TPoint lastShown = centre(2, grid->VisibleRowCount());
    // The drag has to enter before it can move over the grid.
    ASSERT_EQ(
        DeliverDataDrag(*grid, ddEnter, data, grid->ClientToScreen(lastShown), 0, DROPEFFECT_COPY),
        DROPEFFECT_COPY);
    // Each move resting on the last row shown scrolls one row, the top data row one back.
    EXPECT_EQ(over(lastShown), DROPEFFECT_COPY);
    // The point stays fixed in client coordinates, so after each scroll it again rests on the last
    // row shown.
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(over(lastShown), DROPEFFECT_COPY);
    EXPECT_EQ(grid->TopRow(), 3);
    // centre uses the current layout, so with TopRow 3 row 3 is the top data row shown, and
    // resting on it scrolls back one.
    EXPECT_EQ(over(centre(2, 3)), DROPEFFECT_COPY);
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(over(centre(2, 2)), DROPEFFECT_COPY);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(over(centre(2, 1)), DROPEFFECT_COPY);
    EXPECT_EQ(grid->TopRow(), 1) << "no further than the first data row";

    // The cell the drop would go to is framed two pixels wide; leaving takes the frame away.
    EXPECT_EQ(over(centre(3, 5)), DROPEFFECT_COPY);
    ASSERT_TRUE(grid->DragDropState()->Marker());
    EXPECT_EQ(*grid->DragDropState()->Marker(), (TGridRect { 3, 5, 3, 5 }));
    const TRect r = grid->CellRect(3, 5);
    const TPoint mid = centre(3, 5);
    const TColor marker = ColorToRGB(clHighlight);
    TBitmap marked = RenderControl(*grid);
    // Both pixels at the left edge, and one pixel inside the top and bottom edges, must carry the
    // highlight colour.
    for (const TPoint p : { TPoint { r.Left, mid.Y }, TPoint { r.Left + 1, mid.Y },
             TPoint { mid.X, r.Top + 1 }, TPoint { mid.X, r.Bottom - 1 } })
        EXPECT_EQ(shown(marked, p), marker) << p.X << "," << p.Y;
    // Three pixels in is past the two-pixel frame.
    EXPECT_NE(shown(marked, { r.Left + 3, mid.Y }), marker);
    // A refused cell marks nothing.
    grid->OnOleDragOver = [](TObject&, int row, int, bool& allow) { allow = row != 6; };
    EXPECT_EQ(over(centre(3, 6)), DROPEFFECT_NONE);
    EXPECT_FALSE(grid->DragDropState()->Marker());
    EXPECT_EQ(over(centre(3, 5)), DROPEFFECT_COPY);
    // With whole rows the row is marked from the first data column.
    grid->DragDropSettings.OleEntireRows = true;
    EXPECT_EQ(over(centre(3, 4)), DROPEFFECT_COPY);
    EXPECT_EQ(grid->DragDropState()->Marker(), (TGridRect { 1, 4, 4, 4 }));
    DeliverDataDrag(*grid, ddLeave, data, grid->ClientToScreen(mid), 0, DROPEFFECT_COPY);
    EXPECT_FALSE(grid->DragDropState()->Marker());
    // Drawn again after the leave, so the frame must be gone from the picture, not just from the
    // state.
    TBitmap left = RenderControl(*grid);
    EXPECT_NE(shown(left, { r.Left + 1, mid.Y }), marker);
}

TEST_F(GridDropTest, ADroppedFileIsImportedByItsOwnExtensionAlone)
{
    TempDir dir;
    writeFile(dir.file("data.csv"), "x,y\r\n1,2\r\n");
    // A folder whose name ends like a CSV file, holding a picture, so only the file's own name
    // decides the import.
    std::filesystem::create_directory(dir.file("backup.csv.d"));
    writeFile(dir.file("backup.csv.d/x.jpg"), "x,y\r\n1,2\r\n");
    writeFile(dir.file("other.csv"), "p,q\r\n");
    const std::string url = "file://" + dir.file("");
    struct Case {
        const char* name;
        std::string uris;
        // And so taken: a file that is not imported gives no effect. One imported is answered
        // with a copy though the source offers a move too: the file is only read, and a file
        // manager deletes what it moved.
        bool imported;
    };
    const std::vector<Case> cases = {
        { "one CSV file", url + "data.csv\r\n", true },
        { "two files do nothing", url + "data.csv\r\n" + url + "other.csv\r\n", false },
        { "a picture in a folder named like a CSV file", url + "backup.csv.d/x.jpg\r\n", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The imported file fills from cell 1,1 and not from the drop cell: "x,y" and "1,2" put
        // "x" at 1,1 and "2" at 2,2, replacing "kept".
        grid->SetCells(2, 2, "kept");
        EXPECT_EQ(dropFiles(c.uris), c.imported ? DROPEFFECT_COPY : DROPEFFECT_NONE);
        EXPECT_EQ(cell(1, 1), c.imported ? "x" : "");
        EXPECT_EQ(cell(2, 2), c.imported ? "2" : "kept")
            << "files alone paste no text into the cell under them";
        // A drop that is not imported does not ask OnOleDrop at all, and no OnOleDropped follows
        // an import.
        EXPECT_EQ(events.size(), c.imported ? 1u : 0u) << "OnOleDrop is asked once, with the path";
        if (c.imported) {
            EXPECT_EQ(events.front(), "drop 2,2 " + dir.file("data.csv"));
        }
        // Neither a refused file list nor an import raises an error.
        EXPECT_TRUE(errors.empty());
        checkGridInvariants(*grid, liveBefore);
    }
}

TEST_F(GridDropTest, AFileThatDoesNotLoadShowsWhyAndLeavesTheGrid)
{
    TempDir dir;
    writeFile(dir.file("broken.xlsx"), "not a workbook at all");
    grid->SetCells(2, 2, "kept");
    dropFiles("file://" + dir.file("broken.xlsx") + "\r\n");
    // One error, which names the file, while the grid keeps its cells and its 10 x 5 size.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.xlsx"), std::string::npos) << errors[0];
    EXPECT_EQ(cell(2, 2), "kept");
    EXPECT_EQ(grid->RowCount(), 10);
    EXPECT_EQ(grid->ColCount(), 5);

    // A refused drop imports nothing.
    writeFile(dir.file("data.csv"), "x,y\r\n");
    // Refusing in OnOleDrop stops the import without adding an error.
    grid->OnOleDrop = [](TObject&, int, int, const std::string&, bool& allow) { allow = false; };
    dropFiles("file://" + dir.file("data.csv") + "\r\n");
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(GridDropTest, AHandlerThatThrowsOnADropStillEndsTheDragOverTheGrid)
{
    grid->SetCells(2, 2, "kept");
    grid->OnOleDrop = [](TObject&, int, int, const std::string&, bool&) {
        throw Exception("refused by the program");
    };
    // A throwing handler makes the drop answer no effect, and its message is collected as an
    // error.
    EXPECT_EQ(dropText("x", { centre(3, 3), centre(2, 2) }), DROPEFFECT_NONE);
    EXPECT_EQ(errors, std::vector<std::string> { "refused by the program" });
    EXPECT_EQ(cell(2, 2), "kept");
    ASSERT_NE(grid->DragDropState(), nullptr);
    EXPECT_FALSE(grid->DragDropState()->Marker());
    // Nothing from the drag is left held in the drag state: no marker and no incoming data.
    EXPECT_EQ(grid->DragDropState()->Incoming(), nullptr);
}

TEST_F(GridDropTest, AGridNotRegisteredTakesNoDrop)
{
    // Turning the setting off unregisters the grid from its window, so nothing is taken.
    grid->SetOleDropTarget(false);
    EXPECT_FALSE(grid->OleDropTargetRegistered());
    EXPECT_EQ(dropText("x", { centre(2, 2) }), DROPEFFECT_NONE);
    EXPECT_EQ(cell(2, 2), "");

    // A grid made with the setting on registers with its window.
    TCellGrid* second = new TCellGrid(form.get());
    second->DragDropSettings.OleDropTarget = true;
    second->SetParent(form.get());
    second->SetBounds(400, 0, 150, 150);
    second->HandleNeeded();
    EXPECT_TRUE(second->OleDropTargetRegistered());
}

} // namespace
