// Drags started from a grid by the mouse, with a scripted drag loop in the toolkit's place: what
// the drag carries, the events, what a move leaves in the source (cleared, kept, rows removed,
// the part its own drop covered), a veto and a cancel, and a column dragged by its header.
#include "GridInvariants.h"
#include "GridWindowFixture.h"
#include "grid/CellDragDrop.h"
#include "grid/GridDragDrop.h"
#include "grid/GridFormats.h"
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedDragLoop.h"
#include "platform/testing/SyntheticInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Two 5 x 10 grids side by side, one fixed row and column each. The source holds "c.r" in every
// data cell with rows 1-2 of columns 1-2 selected and drags; the target takes drops.
class GridDragTest : public GuiTest {
public:
    // Owner of both grids, which are made with it as owner and reached through the raw pointers
    // below; TearDown resets it before the base TearDown runs.
    std::unique_ptr<TForm> form;
    TCellGrid* source = nullptr;
    TCellGrid* target = nullptr;
    // Stands in for the toolkit's drag loop: Runs counts the drags that reached it, Script plays
    // the drop and returns the effect handed back to the source, and Image and HotSpot keep the
    // picture the drag showed.
    ScriptedDragLoop loop;
    // Source handler calls in firing order, as "drag col,row data", "start col,row", "changed
    // left,top-right,bottom" and "stop effect"; the tests compare whole sequences, so order
    // matters.
    std::vector<std::string> events;
    // Count of live TCellProperties before this case's grids exist, passed to checkGridInvariants
    // as its baseline.
    int liveBefore = 0;

    // Tests also call this after TearDown to start each table case from fresh grids, so it resets
    // the members that outlive a form, not just the form.
    void SetUp() override
    {
        liveBefore = TCellProperties::LiveCount();
        // The loop is a member that survives TearDown, so a script or run count from an earlier
        // case would otherwise leak into the next.
        loop.Runs = 0;
        loop.Script = nullptr;
        events.clear();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 640, 300);
        // Both grids get the same shape; AllowClipboardAlways is what lets a grid paste dropped
        // text, and a test that turns it off gets a target that takes nothing.
        for (TCellGrid** g : { &source, &target }) {
            *g = new TCellGrid(form.get());
            (*g)->SetParent(form.get());
            (*g)->SetColCount(5);
            (*g)->SetRowCount(10);
            (*g)->SetFixedCols(1);
            (*g)->SetFixedRows(1);
            (*g)->Navigation.AllowClipboardAlways = true;
        }
        source->SetBounds(0, 0, 300, 260);
        target->SetBounds(320, 0, 300, 260);
        // Column 2 of row 1 holds "2.1", so every expected string names where its cell came from.
        for (int c = 1; c < 5; ++c)
            for (int r = 1; r < 10; ++r)
                source->SetCells(c, r, std::to_string(c) + "." + std::to_string(r));
        // Only the source starts drags and only the target takes drops; a test that wants the
        // source to take its own drop opts in itself.
        source->DragDropSettings.OleDropSource = true;
        target->DragDropSettings.OleDropTarget = true;
        // The handler receives row before column, but the record writes column first; data is the
        // pressed cell's text, and the allow flag is left as given so the drag goes ahead.
        source->OnOleDrag = [this](TObject&, int row, int col, const std::string& data, bool&) {
            events.push_back(
                "drag " + std::to_string(col) + "," + std::to_string(row) + " " + data);
        };
        source->OnOleDragStart = [this](TObject&, int row, int col) {
            events.push_back("start " + std::to_string(col) + "," + std::to_string(row));
        };
        source->OnOleDragStop
            = [this](TObject&, int effect) { events.push_back("stop " + std::to_string(effect)); };
        source->OnCellsChanged = [this](TObject&, const TRect& r) {
            events.push_back("changed " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "-"
                + std::to_string(r.Right) + "," + std::to_string(r.Bottom));
        };
        form->Show();
        // Mouse input and cell centres below need both grids on screen, so setup waits while
        // pumping messages until both show.
        ASSERT_TRUE(WaitWhilePumping([&] { return source->Showing() && target->Showing(); }));
        // Columns 1-2 of rows 1-2, which the drag carries whichever of its cells is pressed.
        source->SetSelection({ 1, 1, 2, 2 });
    }
    void TearDown() override
    {
        // The form goes first so its grids are gone while the base fixture is still up.
        form.reset();
        GuiTest::TearDown();
    }

    // Presses the source at a cell and moves with the button held: 3 pixels start nothing, 10 do.
    void dragFrom(int col, int row)
    {
        // The second move crosses the threshold and the whole drag, loop included, runs inside it,
        // so loop.Runs and events can be checked as soon as this returns.
        const TPoint p = CellCentre(*source, col, row);
        Synthetic::MouseDown(*source, mbLeft, p.X, p.Y);
        Synthetic::MouseMove(*source, p.X + 2, p.Y + 3, { ssLeft });
        Synthetic::MouseMove(*source, p.X + 10, p.Y + 1, { ssLeft });
    }
    // The loop drops on the grid's cell, with Ctrl for a copy.
    void dropOn(TCellGrid& g, int col, int row, bool ctrl = false)
    {
        // g is captured by reference, so the grid must live until the drag runs; ctrl sets the
        // second modifier to ask for a copy, and the effect the native drop returns becomes the
        // drag's result.
        loop.Script = [&g, col, row, ctrl](
                          const std::shared_ptr<IDataObject>& data, std::uint32_t allowed) {
            return SendNativeDataDrag(g, data, { CellCentre(g, col, row) }, allowed,
                NativeModifiers { false, ctrl, false, false });
        };
    }
    static std::string cell(TCellGrid& g, int col, int row)
    {
        return std::string(g.Cells(col, row));
    }
};

TEST_F(GridDragTest, WhatAMoveOrCopyLeavesInTheSource)
{
    // setUp runs on the fresh fixture before the drag; effect is what OnOleDragStop must report,
    // cleared says whether the dragged cells end empty, and rowCount is the source's row count
    // afterwards.
    struct Case {
        const char* name;
        std::function<void(GridDragTest&)> setUp;
        bool ctrl;
        std::uint32_t effect;
        bool cleared;
        int rowCount;
    };
    // In the last case the row selection covers rows 1-2 across columns 1-4, and removing both
    // rows takes the count from 10 to 8.
    const std::vector<Case> cases = {
        { "a move clears the dragged cells", [](GridDragTest&) {}, false, DROPEFFECT_MOVE, true,
            10 },
        { "a copy keeps them", [](GridDragTest&) {}, true, DROPEFFECT_COPY, false, 10 },
        { "OleCopyAlways keeps them on a move",
            [](GridDragTest& t) { t.source->DragDropSettings.OleCopyAlways = true; }, false,
            DROPEFFECT_MOVE, false, 10 },
        { "OleRemoveRows removes the dragged rows of a row selection",
            [](GridDragTest& t) {
                t.source->DragDropSettings.OleRemoveRows = true;
                t.source->SetOptions(t.source->Options() + TGridOptions { goRowSelect });
                t.source->SetSelection({ 1, 1, 4, 2 });
            },
            false, DROPEFFECT_MOVE, false, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the form, so a setting from one case cannot reach the next.
        TearDown();
        SetUp();
        c.setUp(*this);
        // The drop script must be in place before the drag, since the loop runs during dragFrom.
        dropOn(*target, 2, 3, c.ctrl);
        dragFrom(1, 1);
        ASSERT_EQ(loop.Runs, 1);
        // Cleared cells are reported (and repainted) before the drag's end.
        std::vector<std::string> expected { "drag 1,1 1.1", "start 1,1" };
        if (c.cleared)
            expected.push_back("changed 1,1-2,2");
        expected.push_back("stop " + std::to_string(c.effect));
        EXPECT_EQ(events, expected);
        // The block keeps its shape: column 1 of the selection lands in column 2, rows 1-2 land in
        // rows 3-4.
        EXPECT_EQ(cell(*target, 2, 3), "1.1");
        EXPECT_EQ(cell(*target, 2, 4), "1.2");
        EXPECT_EQ(source->RowCount(), c.rowCount);
        // With rows 1-2 removed, old row 3 becomes row 1 and old row 4 becomes row 2, hence "1.3"
        // at 1,1 and "4.4" at 4,2.
        if (c.rowCount < 10) {
            EXPECT_EQ(cell(*source, 1, 1), "1.3") << "the rows below moved up";
            EXPECT_EQ(cell(*source, 4, 2), "4.4");
        } else {
            for (int col = 1; col <= 2; ++col)
                for (int row = 1; row <= 2; ++row)
                    EXPECT_EQ(cell(*source, col, row),
                        c.cleared ? "" : std::to_string(col) + "." + std::to_string(row));
            EXPECT_EQ(cell(*source, 3, 1), "3.1") << "beside the dragged cells nothing changes";
            EXPECT_EQ(cell(*source, 1, 3), "1.3");
        }
        // The release the loop kept ended the press: moving on starts no second drag.
        Synthetic::MouseMove(*source, 200, 100, { ssLeft });
        EXPECT_EQ(loop.Runs, 1);
        checkGridInvariants(*source, liveBefore);
    }
}

TEST_F(GridDragTest, TheDragCarriesTheSelectionAsText)
{
    std::string carried;
    std::vector<TClipFormat> formats;
    // The script only inspects the data and answers a copy, dropping nowhere, so the source keeps
    // its cells.
    loop.Script = [&](const std::shared_ptr<IDataObject>& data, std::uint32_t allowed) {
        formats = data->Formats();
        if (auto bytes = data->GetData(CF_TEXT))
            carried.assign(bytes->begin(), bytes->end());
        // The source offers both effects unless a setting restricts it.
        EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        // While the drag runs the grid knows what it drags.
        EXPECT_TRUE(source->DragDropState()->Dragging());
        EXPECT_EQ(source->DragDropState()->Dragged(), (TGridRect { 1, 1, 2, 2 }));
        return DROPEFFECT_COPY;
    };
    // The press is on 2,2, yet the drag carries the whole selection starting from its top-left
    // cell.
    dragFrom(2, 2);
    // Cells are joined by tabs and rows by CR LF, with no line break after the last row.
    EXPECT_EQ(carried, "1.1\t2.1\r\n1.2\t2.2");
    EXPECT_EQ(formats, (std::vector<TClipFormat> { CF_TEXT, CF_UNICODETEXT }));
    checkGridInvariants(*source, liveBefore);
}

TEST_F(GridDragTest, AVetoOrACancelLeavesEverything)
{
    // OnOleDrag refuses: no drag runs, and none starts on the next moves either.
    source->OnOleDrag = [this](TObject&, int, int, const std::string&, bool& allow) {
        events.push_back("asked");
        allow = false;
    };
    dragFrom(1, 1);
    Synthetic::MouseMove(*source, 200, 100, { ssLeft });
    EXPECT_EQ(loop.Runs, 0);
    // OnOleDrag is asked once for the press and not again on the later move, and with the veto no
    // start event follows.
    EXPECT_EQ(events, (std::vector<std::string> { "asked" }));
    // Releasing ends the vetoed press so the next dragFrom begins a new one.
    Synthetic::MouseUp(*source, mbLeft, 200, 100);

    // Escape or a drop nobody took: no OnOleDragStop, and the cells stay.
    source->OnOleDrag = nullptr;
    events.clear();
    // The selection is set again before the second drag so it carries the same block.
    source->SetSelection({ 1, 1, 2, 2 });
    // Answering no effect without dropping plays an Escape or a drop that nobody took.
    loop.Script
        = [](const std::shared_ptr<IDataObject>&, std::uint32_t) { return DROPEFFECT_NONE; };
    dragFrom(1, 1);
    EXPECT_EQ(loop.Runs, 1);
    // No "drag" entry since OnOleDrag is cleared, and no stop entry for a drag that ended with no
    // effect.
    EXPECT_EQ(events, (std::vector<std::string> { "start 1,1" }));
    EXPECT_EQ(cell(*source, 1, 1), "1.1");
    checkGridInvariants(*source, liveBefore);

    // A move onto a grid that takes nothing moves nothing: one that may not paste, and this
    // grid's own drop refused.
    const std::vector<std::pair<const char*, std::function<TCellGrid&()>>> refusers = {
        { "a target that may not paste",
            [this]() -> TCellGrid& {
                target->Navigation.AllowClipboardAlways = false;
                return *target;
            } },
        { "the source's own drop refused",
            [this]() -> TCellGrid& {
                source->SetOleDropTarget(true);
                source->OnOleDrop
                    = [](TObject&, int, int, const std::string&, bool& allow) { allow = false; };
                return *source;
            } },
    };
    // Each refuser runs after SetUp, and its lambda reads source and target through this at call
    // time, so it changes the fresh grids rather than the ones TearDown removed.
    for (const auto& [name, refuser] : refusers) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        dropOn(refuser(), 3, 6);
        dragFrom(1, 1);
        ASSERT_EQ(loop.Runs, 1);
        // A refused move ends like a cancel: no stop entry and no changed entry, so the source
        // cells below stay.
        EXPECT_EQ(events, (std::vector<std::string> { "drag 1,1 1.1", "start 1,1" }));
        for (int col = 1; col <= 2; ++col)
            for (int row = 1; row <= 2; ++row)
                EXPECT_EQ(cell(*source, col, row), std::to_string(col) + "." + std::to_string(row));
        EXPECT_EQ(cell(*target, 3, 6), "");
        checkGridInvariants(*source, liveBefore);
    }
}

TEST_F(GridDragTest, AMoveWithinTheGridClearsOnlyWhatTheDropDidNotCover)
{
    struct Case {
        const char* name;
        bool insertRows;
        int dropCol, dropRow;
        // Columns 1-3 of rows 1-4 after the move, row by row.
        std::vector<std::string> after;
        int rowCount;
    };
    // Dropping the 2x2 block at 2,2 covers columns 2-3 of rows 2-3, so only 1,1, 2,1 and 1,2 are
    // left to clear, while 3,1 and 1,3 keep their text. With inserted rows, two rows go in at row
    // 1, the dragged cells move down to rows 3-4 and are cleared there, and 12 rows result.
    const std::vector<Case> cases = {
        { "overlapping down and right", false, 2, 2,
            { "", "", "3.1", "", "1.1", "2.1", "1.3", "1.2", "2.2", "1.4", "2.4", "3.4" }, 10 },
        { "inserted rows above the dragged ones", true, 1, 1,
            { "1.1", "2.1", "", "1.2", "2.2", "", "", "", "3.1", "", "", "3.2" }, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The source takes drops as well, so the drop lands on the grid the drag came from.
        source->DragDropSettings.OleDropTarget = true;
        source->SetOleDropTarget(true);
        source->DragDropSettings.OleInsertRows = c.insertRows;
        dropOn(*source, c.dropCol, c.dropRow);
        // The script made by dropOn is copied into inner, so replacing loop.Script does not
        // destroy the function being called; invariants are checked right after the drop, before
        // the source clears what it moved.
        loop.Script = [&, inner = loop.Script](
                          const std::shared_ptr<IDataObject>& data, std::uint32_t allowed) {
            const std::uint32_t effect = inner(data, allowed);
            checkGridInvariants(*source, liveBefore);
            return effect;
        };
        dragFrom(1, 1);
        ASSERT_EQ(loop.Runs, 1);
        // Columns 1-3 of rows 1-4, read row by row in the order the cases list them.
        std::vector<std::string> after;
        for (int row = 1; row <= 4; ++row)
            for (int col = 1; col <= 3; ++col)
                after.push_back(cell(*source, col, row));
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(source->RowCount(), c.rowCount);
        checkGridInvariants(*source, liveBefore);
    }
}

TEST_F(GridDragTest, AColumnIsDraggedByItsHeaderWithItsPicture)
{
    source->DragDropSettings.OleColumnDragDrop = true;
    target->DragDropSettings.OleColumnDragDrop = true;
    // This text shows up both in the drag event's data and in the drag picture.
    source->SetCells(3, 0, "Header");
    std::vector<std::string> dropped;
    target->OnOleDropCol = [&](TObject&, int row, int col, int dropCol) {
        dropped.push_back(
            std::to_string(row) + " " + std::to_string(col) + " " + std::to_string(dropCol));
    };
    std::vector<TClipFormat> formats;
    std::optional<std::vector<std::uint8_t>> bytes;
    loop.Script = [&](const std::shared_ptr<IDataObject>& data, std::uint32_t allowed) {
        formats = data->Formats();
        bytes = data->GetData(GridFormatColumn());
        // The column is dropped on the header of the target's column 2.
        return SendNativeDataDrag(*target, data, { CellCentre(*target, 2, 0) }, allowed);
    };
    dragFrom(3, 0);
    ASSERT_EQ(loop.Runs, 1);
    // A column drag offers only the column format, no text.
    EXPECT_EQ(formats, (std::vector<TClipFormat> { GridFormatColumn() }));
    // The dragged column number, 3, in four bytes with the lowest byte first.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t> { 3, 0, 0, 0 }));
    // Row 0 and column 2 are where it was dropped, and 3 is the column that was dragged.
    EXPECT_EQ(dropped, (std::vector<std::string> { "0 2 3" }));
    EXPECT_EQ(events, (std::vector<std::string> { "drag 3,0 Header", "start 3,0", "stop 2" }));

    // The picture is the header cell with its text, held where it was pressed.
    const TRect r = source->CellRect(3, 0);
    ASSERT_EQ(loop.Image.Width(), r.Right - r.Left);
    ASSERT_EQ(loop.Image.Height(), r.Bottom - r.Top);
    const TPoint press = CellCentre(*source, 3, 0);
    EXPECT_EQ(loop.HotSpot, (TPoint { press.X - r.Left, press.Y - r.Top }));
    // Ink is counted inside a two-pixel margin so the cell's edges don't count toward it.
    EXPECT_GT(InkIn(loop.Image, { 2, 2, loop.Image.Width() - 2, loop.Image.Height() - 2 }), 10)
        << "the header's text";
    EXPECT_EQ(source->Cells(3, 1), "3.1") << "a column drag moves no cells";
    checkGridInvariants(*source, liveBefore);
}

TEST_F(GridDragTest, AColumnDroppedOnItsOwnHeaderIsNoSortClick)
{
    // The drag's release runs after the loop where the pointer is: over the header it was pressed
    // on, which a press and release there would sort by.
    source->DragDropSettings.OleColumnDragDrop = true;
    // The source takes its own drop, so the release happens over the header it was pressed on.
    source->SetOleDropTarget(true);
    source->SetCells(3, 0, "C");
    source->SortSettings.Show = true;
    // The handler records the ask and leaves the flag as given.
    source->OnCanSort = [this](TObject&, int col, bool&) {
        events.push_back("sort asked " + std::to_string(col));
    };
    source->OnOleDropCol = [this](TObject&, int row, int col, int dropCol) {
        events.push_back("dropped " + std::to_string(row) + " " + std::to_string(col) + " "
            + std::to_string(dropCol));
    };
    dropOn(*source, 3, 0);
    dragFrom(3, 0);
    ASSERT_EQ(loop.Runs, 1);
    // No sort is asked for between the drop and the end of the drag.
    EXPECT_EQ(events,
        (std::vector<std::string> { "drag 3,0 C", "start 3,0", "dropped 0 3 3", "stop 2" }));

    // A click on the header still sorts.
    events.clear();
    const TPoint p = CellCentre(*source, 3, 0);
    // A plain press and release on the same header asks OnCanSort for column 3 afterwards.
    Synthetic::Click(*source, p.X, p.Y);
    EXPECT_EQ(events, (std::vector<std::string> { "sort asked 3" }));
}

} // namespace
