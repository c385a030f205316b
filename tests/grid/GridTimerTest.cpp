// Timer 111 on a shown grid and a fake clock: blinking text flips its phase each tick and only
// the cells that blink are drawn again; hovering moves the focus and the current cell, only
// while the grid's form is the active window; with both off a tick does nothing.
#include "grid/TCellGrid.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/SyntheticInput.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

using namespace grid;

namespace {

// Records the cells repainted one by one (painting unites their rectangles).
class DrawnGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    // Holds each cell in the order RepaintCell was called; the same cell can appear more than
    // once.
    std::vector<std::pair<int, int>> drawn;
    // Records the cell, then still calls the base, so the grid repaints as before.
    void RepaintCell(int col, int row) override
    {
        drawn.emplace_back(col, row);
        TCellGrid::RepaintCell(col, row);
    }
};

class GridTimer : public GuiTest {
protected:
    void SetUp() override
    {
        // The 400x300 grid shows only part of its 10 columns and 100 rows, so row 90 stays out of
        // view.
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        grid = new DrawnGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(10);
        grid->SetRowCount(100);
        grid->SetBounds(0, 0, 400, 300);
        // The edit takes the focus in SetUp, so each test starts with the grid unfocused and can
        // check whether a tick focused it.
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(420, 0, 100, 24);
        // The blink cells cover a data cell, a lower-case tag, fixed row 0, fixed column 0, the
        // corner and a row out of view. (4,4) is plain, for contrast.
        grid->SetCellText(2, 2, "<BLINK>blink</BLINK>");
        grid->SetCellText(3, 5, "<blink>lower</blink>");
        grid->SetCellText(1, 0, "<BLINK>head</BLINK>");
        grid->SetCellText(0, 3, "<BLINK>side</BLINK>");
        grid->SetCellText(0, 0, "<BLINK>corner</BLINK>");
        grid->SetCellText(4, 4, "plain");
        grid->SetCellText(2, 90, "<BLINK>out of view</BLINK>");
        form->Show();
        other->SetFocus();
        // Waits until the edit holds the focus and the grid has painted once, so later paint
        // counts start from a drawn grid.
        ASSERT_TRUE(WaitWhilePumping([&] { return other->Focused() && grid->PaintCounter() > 0; }));
        RunIdle();
    }
    void TearDown() override
    {
        form.reset();
        GuiTest::TearDown();
    }
    // One tick of the timer, and the painting it causes; whether it painted.
    bool tick()
    {
        // Clears the record first, so drawnSorted sees only what this tick repainted. A tick that
        // paints nothing returns false once the wait gives up.
        grid->drawn.clear();
        const std::uint32_t painted = grid->PaintCounter();
        clock.Advance(500);
        WaitWhilePumping([&] { return grid->PaintCounter() > painted; }, 200);
        RunIdle();
        return grid->PaintCounter() > painted;
    }
    // Pixels of the blink colour in the cell.
    int redIn(int col, int row)
    {
        // Renders the whole grid and counts the strongly red pixels inside the cell's rectangle.
        // Clearing drawn keeps these repaints out of the next tick's record.
        TBitmap shot = RenderControl(*grid);
        const TRect r = grid->CellRect(col, row);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const TColor c = shot.Canvas().Pixels(x, y);
                n += GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90;
            }
        grid->drawn.clear();
        return n;
    }
    std::vector<std::pair<int, int>> drawnSorted()
    {
        // Sorting and dropping duplicates makes the result comparable to a fixed list whatever the
        // repaint order.
        std::vector<std::pair<int, int>> cells = grid->drawn;
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        return cells;
    }

    FakeClock clock; // before the grid, whose timer starts with its window
    std::unique_ptr<TForm> form;
    DrawnGrid* grid = nullptr;
    TEdit* other = nullptr;
};

} // namespace

TEST_F(GridTimer, BlinkFlipsThePhaseAndRedrawsOnlyTheBlinkingCells)
{
    grid->EnableBlink = true;
    EXPECT_GT(redIn(2, 2), 0) << "the first phase shows the blink colour";
    EXPECT_TRUE(tick());
    // The expected set holds the five shown blink cells in pair order. It leaves out (2,90), which
    // is out of view, and (4,4), which is plain.
    const std::vector<std::pair<int, int>> blinking { { 0, 0 }, { 0, 3 }, { 1, 0 }, { 2, 2 },
        { 3, 5 } };
    EXPECT_EQ(drawnSorted(), blinking);
    EXPECT_EQ(redIn(2, 2), 0);
    EXPECT_EQ(redIn(3, 5), 0);
    tick();
    EXPECT_EQ(drawnSorted(), blinking);
    EXPECT_GT(redIn(2, 2), 0);
    // Blinking must never pull the focus away from the edit.
    EXPECT_FALSE(grid->Focused());
}

TEST_F(GridTimer, WithHoverAndBlinkOffATickDoesNothing)
{
    // Hovering is off, so moving the pointer over a data cell must not change the focus or the
    // current cell on the next tick.
    Synthetic::MouseMove(*grid, grid->CellRect(3, 4).Left + 5, grid->CellRect(3, 4).Top + 5);
    RunIdle();
    const TPoint current { grid->Col(), grid->Row() };
    EXPECT_FALSE(tick());
    EXPECT_TRUE(grid->drawn.empty());
    EXPECT_FALSE(grid->Focused());
    EXPECT_EQ((TPoint { grid->Col(), grid->Row() }), current);
    // The phase stayed: blink on now shows the blink colour at once.
    grid->EnableBlink = true;
    // The tick did not advance the phase, so the first phase, with its blink colour, still shows.
    EXPECT_GT(redIn(2, 2), 0);
}

TEST_F(GridTimer, HoverFocusesTheDataCellUnderThePointer)
{
    // (0,6) lies in fixed column 0, so hovering there leaves the focus and the current cell alone.
    grid->Hovering = true;
    const TRect fixed = grid->CellRect(0, 6);
    Synthetic::MouseMove(*grid, fixed.Left + 5, fixed.Top + 5);
    const TPoint current { grid->Col(), grid->Row() };
    tick();
    EXPECT_FALSE(grid->Focused()) << "a fixed cell";
    EXPECT_EQ((TPoint { grid->Col(), grid->Row() }), current);
    const TRect data = grid->CellRect(3, 4);
    Synthetic::MouseMove(*grid, data.Left + 5, data.Top + 5);
    tick();
    // The focus arrives through the message queue, so this waits for it rather than checking once.
    EXPECT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    EXPECT_EQ((TPoint { grid->Col(), grid->Row() }), (TPoint { 3, 4 }));
}

TEST_F(GridTimer, HoverLeavesTheFocusAloneWhileAnotherWindowIsActive)
{
    grid->Hovering = true;
    TForm second(nullptr);
    second.SetBounds(620, 0, 200, 100);
    auto* edit = new TEdit(&second);
    edit->SetParent(&second);
    struct Case {
        const char* name;
        std::function<void()> activate;
    };
    // Each case moves activation away from the grid's form, in one case to a second form and in
    // the other to an outside window.
    const Case cases[] = {
        { "another form of ours",
            [&] {
                second.Show();
                edit->SetFocus();
            } },
        { "a window of another program", [] { ActivateForeignWindow(); } },
    };
    const TRect data = grid->CellRect(3, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.activate();
        ASSERT_TRUE(WaitWhilePumping([&] { return !form->Active(); }));
        const TPoint current { grid->Col(), grid->Row() };
        Synthetic::MouseMove(*grid, data.Left + 5, data.Top + 5);
        // Two ticks make sure no later tick catches up on the hover.
        tick();
        tick();
        EXPECT_FALSE(form->Active()) << "the grid's form was not brought forward";
        EXPECT_FALSE(grid->Focused());
        EXPECT_EQ((TPoint { grid->Col(), grid->Row() }), current);
        CloseForeignWindow();
        second.Hide();
    }
    // Back in the grid's form the pointer is followed again.
    other->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Active(); }));
    tick();
    EXPECT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    EXPECT_EQ((TPoint { grid->Col(), grid->Row() }), (TPoint { 3, 4 }));
}
