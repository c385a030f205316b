// The wheel on a real grid, by native wheel events: whole notches of 120 units with parts added
// up, exactly WheelScrollLines rows a notch within the data rows, and Ctrl zooming.
#include "GridWindowFixture.h"
#include "platform/testing/NativeInput.h"

#include <gtest/gtest.h>
#include <vector>

using namespace grid;

namespace {

class GridWheelTest : public GridWindowFixture {
public:
    // Shows the form and waits, while pumping messages, until the grid has painted at least once,
    // so that every wheel event in the tests reaches a laid-out window; the assert stops the test
    // if no paint ever comes.
    void SetUp() override
    {
        GridWindowFixture::SetUp();
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([this] { return grid->PaintCounter() > 0; }));
    }
    // Turns the wheel over a data cell; negative deltas turn toward the user.
    void turn(int delta, NativeModifiers modifiers = {})
    {
        // The point (100, 100) is client space; with 64 x 21 cells it falls inside the grid, away
        // from its edges. RunIdle then lets the grid finish the work the event queued before the
        // caller reads Row or ZoomStep.
        SendNativeWheel(*grid, { 100, 100 }, 0, delta, modifiers);
        RunIdle();
    }
};

TEST_F(GridWheelTest, ANotchMovesTheLinesPerNotchWithinTheDataRows)
{
    // The system's lines-per-notch setting drives every expected row here, so the test holds on
    // any machine where it is positive.
    const int lines = WheelScrollLines();
    ASSERT_GT(lines, 0);
    struct Case {
        const char* name;
        int footers;
        int from;
        int delta;
        int to;
    };
    // RowCount is 100, so last is 99; the clamping cases are written from it and need no fixed
    // count.
    const int last = grid->RowCount() - 1;
    // Traced with 3 lines a notch: 50 goes to 53 down and 47 up; from 2 up it clamps at 1, the
    // first data row. From 98 down it stops at 99. With one footer, 97 stops at 98, and 98 up
    // gives 95. A delta of -240 moves 6 rows.
    const Case cases[] = {
        { "down, no extra row", 0, 50, -120, 50 + lines },
        { "up", 0, 50, 120, 50 - lines },
        { "up stops at the first data row", 0, 2, 120, 1 },
        { "down stops at the last row", 0, last - 1, -120, last },
        { "down stops above the footer", 1, last - 2, -120, last - 1 },
        { "up from the last data row", 1, last - 1, 120, last - 1 - lines },
        { "two notches at once", 0, 50, -240, 50 + 2 * lines },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The footer count is set on every case, because it stays on the grid from one case to the
        // next.
        grid->SetFixedFooters(c.footers);
        grid->FocusCell(2, c.from);
        turn(c.delta);
        EXPECT_EQ(grid->Row(), c.to);
        // The column stays at 2: the wheel moves only the row.
        EXPECT_EQ(grid->Col(), 2);
    }
}

TEST_F(GridWheelTest, PartsOfANotchAddUp)
{
    const int lines = WheelScrollLines();
    struct Case {
        const char* name;
        std::vector<int> deltas;
        int notches; // toward the user
    };
    // Parts add up until they reach 120. For -180 then -60, the first event gives one notch and
    // keeps 60, and the second completes the next notch. For -60 then +60, the two halves cancel.
    // Thirds give 120, and -90, -90, -60 gives 240, so two notches.
    const Case cases[] = {
        { "half and half", { -60, -60 }, 1 },
        { "one and a half, then a half", { -180, -60 }, 2 },
        { "half each way", { -60, 60 }, 0 },
        { "thirds", { -40, -40, -40 }, 1 },
        { "three quarters twice, then a half", { -90, -90, -60 }, 2 },
    };
    // Every case ends on whole notches, so none leaves a part to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from row 20, so only its own deltas decide where it ends.
        grid->FocusCell(2, 20);
        for (int delta : c.deltas)
            turn(delta);
        EXPECT_EQ(grid->Row(), 20 + c.notches * lines);
    }
}

TEST_F(GridWheelTest, SwitchedOffOrTakenByTheUserTheWheelLeavesTheRow)
{
    grid->FocusCell(2, 50);
    // With the wheel off the event changes nothing, and the row stays at 50.
    grid->EnableWheel = false;
    turn(-120);
    EXPECT_EQ(grid->Row(), 50);

    grid->EnableWheel = true;
    int asked = 0;
    // The handler counts its calls and sets handled, which keeps the grid's own move from running;
    // one notch must call it exactly once.
    grid->OnMouseWheelDown = [&](TObject&, TShiftState, TPoint, bool& handled) {
        ++asked;
        handled = true;
    };
    turn(-120);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grid->Row(), 50);
}

TEST_F(GridWheelTest, KeepHorizScrollKeepsTheLeftColumnOfASelectedRow)
{
    // goRowSelect is added to the options already set. With KeepHorizScroll, the row moves a full
    // notch while LeftCol stays at 4.
    grid->SetOptions(grid->Options() + TGridOptions { goRowSelect });
    grid->Navigation.KeepHorizScroll = true;
    grid->FocusCell(9, 50);
    grid->SetLeftCol(4);
    turn(-120);
    EXPECT_EQ(grid->Row(), 50 + WheelScrollLines());
    EXPECT_EQ(grid->LeftCol(), 4);
}

TEST_F(GridWheelTest, CtrlZoomsOneStepANotchWithinItsBounds)
{
    grid->FocusCell(2, 50);
    // The row height is read before any zoom; the asserts expect one pixel more or less for each
    // zoom step.
    const int height = grid->RowHeights(5);
    turn(-120, { .Ctrl = true });
    EXPECT_EQ(grid->ZoomStep(), 1);
    EXPECT_EQ(grid->RowHeights(5), height + 1);
    EXPECT_EQ(grid->Row(), 50) << "a zoom moves no row";

    // 15 more notches would reach step 16 if nothing held them, but the step stops at 10. The 25
    // notches back would give -15, and the step stops at -10.
    for (int i = 0; i < 15; ++i)
        turn(-120, { .Ctrl = true });
    EXPECT_EQ(grid->ZoomStep(), 10);
    EXPECT_EQ(grid->RowHeights(5), height + 10);
    for (int i = 0; i < 25; ++i)
        turn(120, { .Ctrl = true });
    EXPECT_EQ(grid->ZoomStep(), -10);
    EXPECT_EQ(grid->RowHeights(5), height - 10);

    // Without IntelliZoom Ctrl+wheel moves the row as a plain turn does.
    grid->IntelliZoom = false;
    turn(-120, { .Ctrl = true });
    EXPECT_EQ(grid->ZoomStep(), -10);
    // The turn moves the row one notch and leaves the zoom at -10.
    EXPECT_EQ(grid->Row(), 50 + WheelScrollLines());
}

TEST_F(GridWheelTest, AZoomedFontStaysAtOnePointOrMore)
{
    grid->SetCellText(1, 1, "Zoomed text");
    // The text size measured at a 1-point font is the floor that the zoomed font must not go
    // below.
    grid->Font().SetSize(1);
    const TSize onePoint = grid->GetCellTextSize(1, 1, false);
    grid->Font().SetSize(3);
    for (int i = 0; i < 10; ++i)
        turn(120, { .Ctrl = true });
    ASSERT_EQ(grid->ZoomStep(), -10);
    // Ten steps down from size 3 must measure no smaller than the 1-point font.
    EXPECT_EQ(grid->GetCellTextSize(1, 1, false), onePoint);
}

} // namespace
