// What a move of the current cell repaints on a real window: only the cells whose look changed,
// and after a scroll the rows it uncovered; the pixels already drawn move.
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/SyntheticInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>

using namespace grid;

namespace {

using CellSet = std::set<std::pair<int, int>>; // (col, row)

// Records every cell that DrawCell is asked to paint, then passes the call on to the base class,
// so a test can compare the cells a step actually drew with the cells it should draw.
class DrawRecordingGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    // A set holds each (col, row) once, however often the cell was drawn. It only grows until
    // settle clears it, so the tests check which cells were drawn, never how many times.
    CellSet Drawn;

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override
    {
        Drawn.insert({ col, row });
        TCellGrid::DrawCell(col, row, rect, state);
    }
};

class GridRepaintTest : public GuiTest {
public:
    std::unique_ptr<TForm> form;
    DrawRecordingGrid* grid = nullptr;

    // Builds 5 columns and 100 rows, then waits for the first paint and for focus before it places
    // the current cell at (2, 5). Each test therefore starts with an empty record and with
    // keyboard input going to the grid.
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        // The grid gets the form as its owner and is never deleted here. TearDown only resets the
        // form.
        grid = new DrawRecordingGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(5);
        grid->SetRowCount(100);
        grid->SetBounds(0, 0, 400, 300);
        // Row 0 is left empty, so only data rows carry text.
        for (int row = 1; row < 100; ++row)
            grid->SetCellText(1, row, "row " + std::to_string(row));
        form->Show();
        // Without this wait, the first full paint could arrive later and fill Drawn with every
        // visible cell.
        ASSERT_TRUE(WaitWhilePumping([this] { return grid->PaintCounter() > 0; }));
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([this] { return grid->Focused(); }));
        // The settle afterwards throws away the draws this move caused, so each test measures only
        // its own step.
        grid->FocusCell(2, 5);
        settle();
    }
    void TearDown() override
    {
        // The form goes before the base TearDown runs, so the window is destroyed while the GUI
        // test environment still exists.
        form.reset();
        GuiTest::TearDown();
    }
    // Paints what is pending and forgets it.
    void settle()
    {
        // Idle work runs first so that anything it marks for painting is pending when Update
        // paints it right away.
        RunIdle();
        grid->Update();
        grid->Drawn.clear();
    }
    // Returns every cell drawn since the last clear. It needs a settle just before, or earlier
    // draws would show up in the result.
    CellSet drawnAfter(const std::function<void()>& step)
    {
        // The step runs before any pumping, so its draws and the ones it triggers later all land
        // in the record that is returned.
        step();
        RunIdle();
        grid->Update();
        return grid->Drawn;
    }
    // The last row that fits entirely in the view. For example, TopRow 1 with 12 visible rows
    // gives row 12.
    int lastFullRow() { return grid->TopRow() + grid->VisibleRowCount() - 1; }
};

// From (2, 5), each way of moving inside the view must draw exactly the old cell and the new one.
TEST_F(GridRepaintTest, AMoveInTheViewDrawsTheTwoCellsItChanges)
{
    struct Case {
        const char* name;
        std::function<void()> step;
        CellSet drawn;
    };
    // The wheel moves by this many rows. With 3 it lands on row 8, so the expected cells are (2,
    // 5) and (2, 8).
    const int lines = WheelScrollLines();
    const Case cases[] = {
        { "Down", [&] { SendNativeKey(*grid, NativeKey::Down); }, { { 2, 5 }, { 2, 6 } } },
        { "Right", [&] { SendNativeKey(*grid, NativeKey::Right); }, { { 2, 5 }, { 3, 5 } } },
        { "a click",
            [&] {
                // The click lands 5 pixels inside cell (3, 8), away from its borders, so it
                // selects the cell and cannot start a sizing.
                const TRect r = grid->CellRect(3, 8);
                SendNativeMouse(
                    *grid, NativeMouseAction::Press, NativeButton::Left, { r.Left + 5, r.Top + 5 });
                SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left,
                    { r.Left + 5, r.Top + 5 });
            },
            { { 2, 5 }, { 3, 8 } } },
        { "a wheel notch",
            [&] {
                // A delta of -120 is one wheel notch. The case expects it to move the current cell
                // down by WheelScrollLines rows.
                SendNativeWheel(*grid, { 100, 100 }, 0, -120);
            },
            { { 2, 5 }, { 2, 5 + lines } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from (2, 5). Otherwise it would start wherever the previous case
        // left the current cell.
        grid->FocusCell(2, 5);
        settle();
        // Both cells lie between the view's edges: nothing scrolls.
        ASSERT_LT(5 + lines, lastFullRow());
        // The sets are compared whole, so one extra drawn cell fails the case just as one missing
        // cell does.
        EXPECT_EQ(drawnAfter(c.step), c.drawn);
    }
}

// At the last full row, Down scrolls the view by one row. The rows that stay visible are moved,
// not drawn again.
TEST_F(GridRepaintTest, DownAtTheBottomScrollsAndDrawsOnlyTheUncoveredRow)
{
    const int bottom = lastFullRow();
    grid->FocusCell(2, bottom);
    settle();
    const int top = grid->TopRow();
    // Only the draws caused by this one key press are returned, because SetUp and the settle above
    // cleared the record.
    const CellSet drawn = drawnAfter([&] { SendNativeKey(*grid, NativeKey::Down); });
    ASSERT_EQ(grid->Row(), bottom + 1);
    ASSERT_EQ(grid->TopRow(), top + 1);
    // The uncovered row is drawn in every column, including fixed column 0.
    for (int col = 0; col < grid->ColCount(); ++col)
        EXPECT_TRUE(drawn.count({ col, bottom + 1 })) << "col " << col;
    EXPECT_TRUE(drawn.count({ 2, bottom })) << "the cell left";
    // Any drawn cell above the old bottom row would mean a row was drawn again instead of moved.
    // Fixed row 0 stays in place, so it must not be drawn either.
    for (const auto& [col, row] : drawn) {
        EXPECT_GE(row, bottom) << "moved, not drawn: " << col << ", " << row;
        EXPECT_NE(row, 0) << "the fixed row stays";
    }
}

// Scrolls move pixels and paint a part: the cells, and the scroll bar whose thumb moves only
// every so many rows, must end up as a paint of the whole control draws them.
TEST_F(GridRepaintTest, AfterEachScrollTheWindowShowsWhatAWholePaintDraws)
{
    // With 3000 rows, none of the scrolling steps below reaches the end before its count runs out.
    grid->SetRowCount(3000);
    // Text on every seventh row makes neighbouring rows look different, so a row moved to the
    // wrong place changes pixels.
    for (int row = 100; row < 3000; row += 7)
        grid->SetCellText(1, row, "row " + std::to_string(row));
    grid->FocusCell(2, lastFullRow());
    settle();
    struct Case {
        const char* name;
        int times;
        std::function<void()> step;
    };
    const Case cases[] = {
        { "Down at the bottom edge", 40, [&] { SendNativeKey(*grid, NativeKey::Down); } },
        { "a wheel notch", 12,
            [&] {
                SendNativeWheel(*grid, { 100, 100 }, 0, -120);
            } },
        { "Page Down", 3, [&] { SendNativeKey(*grid, NativeKey::PageDown); } },
        { "Up at the top edge", 30,
            [&] {
                // The current cell goes to the top row first, so each Up must scroll the view up
                // by one row.
                grid->FocusCell(2, grid->TopRow());
                SendNativeKey(*grid, NativeKey::Up);
            } },
        { "to the end", 1, [&] { SendNativeKey(*grid, NativeKey::End, { .Ctrl = true }); } },
        { "Page Up from the end", 3, [&] { SendNativeKey(*grid, NativeKey::PageUp); } },
        { "to the start", 1, [&] { SendNativeKey(*grid, NativeKey::Home, { .Ctrl = true }); } },
    };
    // Each case runs from wherever the previous one left the view. "to the end" is followed by
    // Page Up from there, and the last case returns to the start.
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i) {
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i));
            const int top = grid->TopRow();
            c.step();
            settle();
            // A step that did not scroll would compare a window with itself and prove nothing.
            ASSERT_NE(grid->TopRow(), top) << "the step scrolls";
            // The window as the partial paints left it is captured first. A full repaint then
            // gives the reference that it must match pixel for pixel.
            TBitmap shown = ShownControl(*grid);
            RepaintWholeControl(*grid);
            TBitmap whole = ShownControl(*grid);
            ASSERT_EQ(DifferingPixels(shown, whole), 0);
        }
    }
}

// In these two setups, the test expects a one-row scroll to draw the view again, fixed row
// included, instead of only the uncovered row.
TEST_F(GridRepaintTest, WhereMovedPixelsWouldBeWrongTheViewIsDrawnAgain)
{
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        { "a background fixed to the window",
            [&] {
                // An 8 by 8 bitmap displayed bdFixed stays put relative to the window, so pixels
                // moved with the rows would carry a shifted background.
                TBackGround back;
                back.Display = bdFixed;
                back.Bitmap.SetSize(8, 8);
                grid->SetBackGround(back);
            } },
        { "a merged range across the top edge",
            [&] { grid->MergeCells(1, grid->TopRow() - 1, 1, 3); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->FocusCell(2, 5);
        // With TopRow 3, the merge that starts one row above the top row begins on data row 2,
        // below the fixed row, and crosses the top edge.
        grid->SetTopRow(3);
        c.set();
        settle();
        const int top = grid->TopRow();
        // A scroll by exactly one row, set directly rather than caused by a key.
        const CellSet drawn = drawnAfter([&] { grid->SetTopRow(top + 1); });
        // Row top + 2 is in the middle of the view, which a moved-pixel scroll would not draw. So
        // its presence shows that the whole view was drawn again.
        EXPECT_TRUE(drawn.count({ 4, top + 2 })) << "a row in the middle";
        EXPECT_TRUE(drawn.count({ 4, 0 })) << "the fixed row";
    }
}

// With ActiveCellShow on, the row headers of the old row 5 and the new row 6 are expected to be
// drawn as well.
TEST_F(GridRepaintTest, TheCurrentRowsHeaderFollowsWithActiveCellShow)
{
    grid->SetActiveCellShow(true);
    settle();
    const CellSet drawn = drawnAfter([&] { SendNativeKey(*grid, NativeKey::Down); });
    EXPECT_TRUE(drawn.count({ 0, 5 }) && drawn.count({ 0, 6 })) << "row headers";
}

TEST_F(GridRepaintTest, TheEndOfAColumnSizingDrawsAwayItsLine)
{
    // Only goColSizing is added to the options already set, so column borders become draggable.
    grid->SetOptions(grid->Options() + TGridOptions { goColSizing });
    const TRect header = grid->CellRect(2, 0);
    // The press lands on the right border of column 2's header, halfway down the header row.
    const int y = (header.Top + header.Bottom) / 2;
    // Native moves carry no held button: the drag goes through the layer's synthetic input.
    Synthetic::MouseDown(*grid, mbLeft, header.Right, y);
    Synthetic::MouseMove(*grid, header.Right + 20, y, { ssLeft });
    // The cells drawn while the line is shown are cleared here, so the record below holds only
    // what the release draws.
    settle(); // the dotted line shows at the new border
    const CellSet drawn
        = drawnAfter([&] { Synthetic::MouseUp(*grid, mbLeft, header.Right + 20, y); });
    // Row 0, the top row and the last full row cover the whole height of the line. In each of
    // them, one of the two columns touching the new border must be drawn.
    for (int row : { 0, grid->TopRow(), lastFullRow() }) {
        EXPECT_TRUE(drawn.count({ 2, row }) || drawn.count({ 3, row }))
            << "row " << row << ": the line stays on screen";
    }
}

} // namespace
