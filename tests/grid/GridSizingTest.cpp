// Sizing rows and columns by the mouse on a real grid driven by native mouse events: the
// events that refuse a border, fixed columns with SizeFixedCol, the end of a row's sizing, the
// sizing hint, the hot-spot cursors' pictures, and the window's size (SynchWithGrid, stretch).
#include "GridWindowFixture.h"
#include "grid/TCellGrid.h"
#include "platform/Hints.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/SyntheticInput.h"
#include "resources/GridSizeCursors.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Column and row sizing are switched on, with columns 50 wide and rows 20 high. A drag of 20
// pixels therefore makes a column 70, and a drag of 10 makes a row 30.
class GridSizing : public GridWindowFixture {
protected:
    void SetUp() override
    {
        GridWindowFixture::SetUp();
        grid->SetOptions(grid->Options() + TGridOptions { goColSizing, goRowSizing });
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
    }
    void TearDown() override
    {
        // Any sizing hint a test left open is cancelled, so it cannot carry over into the next
        // test.
        Hints::CancelHint();
        GridWindowFixture::TearDown();
    }
    void mouse(NativeMouseAction action, TPoint at)
    {
        SendNativeMouse(*grid, action, NativeButton::Left, at);
    }
    // Native moves carry no held button: drags go through the layer's synthetic input.
    void drag(TPoint from, TPoint to)
    {
        // Press, move and release happen in one call, with the left button held during the move.
        // This means each drag is one finished sizing.
        Synthetic::MouseDown(*grid, mbLeft, from.X, from.Y);
        Synthetic::MouseMove(*grid, to.X, to.Y, { ssLeft });
        Synthetic::MouseUp(*grid, mbLeft, to.X, to.Y);
    }
};

} // namespace

// Whether a border sizes depends on the OnColumnSize or OnRowSize answer and, for fixed column 0,
// on SizeFixedCol. The asked list records every time either event was called.
TEST_F(GridSizing, EventsAndSizeFixedColDecideWhichBordersSize)
{
    struct Case {
        const char* name;
        bool columns;
        int index;
        bool sizeFixedCol;
        bool allow; // the event's answer
        bool sizes;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        { "data column allowed", true, 2, false, true, true, { "col 2" } },
        { "data column refused", true, 2, false, false, false, { "col 2" } },
        { "fixed column without SizeFixedCol", true, 0, false, true, false, {} },
        { "fixed column with SizeFixedCol", true, 0, true, true, true, { "col 0" } },
        { "row allowed", false, 3, false, true, true, { "row 3" } },
        { "row refused", false, 3, false, false, false, { "row 3" } },
    };
    // Each case resets the column and row under test to 50 and 20, so a size left by the previous
    // case cannot skew the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetColWidths(c.index, 50);
        grid->SetRowHeights(c.index, 20);
        grid->MouseActions.SizeFixedCol = c.sizeFixedCol;
        std::vector<std::string> asked;
        grid->OnColumnSize = [&](TObject&, int col, bool& allow) {
            asked.push_back("col " + std::to_string(col));
            allow = c.allow;
        };
        grid->OnRowSize = [&](TObject&, int row, bool& allow) {
            asked.push_back("row " + std::to_string(row));
            allow = c.allow;
        };
        // Column borders are taken on the right edge of a header cell at y = 10. Row borders are
        // taken on the bottom edge of a row in fixed column 0 at x = 10.
        const TRect cell = c.columns ? grid->CellRect(c.index, 0) : grid->CellRect(0, c.index);
        const TPoint border = c.columns ? TPoint { cell.Right, 10 } : TPoint { 10, cell.Bottom };
        // Hovering first: the cursor follows the answer, and the press asks no more.
        mouse(NativeMouseAction::Move, border);
        // Both hover moves and the drag together must call the event at most once, since each
        // expected asked list has one entry or none.
        mouse(NativeMouseAction::Move, { border.X + (c.columns ? 1 : 0), border.Y });
        EXPECT_EQ(NativeCursorIs(*grid, border, c.columns ? crSizeWE : crSizeNS), c.sizes);
        const TPoint to = c.columns ? TPoint { border.X + 20, 10 } : TPoint { 10, border.Y + 10 };
        // A drag that is allowed grows the column by 20 to 70, or the row by 10 to 30. A refused
        // one leaves 50 or 20.
        drag(border, to);
        if (c.columns)
            EXPECT_EQ(grid->ColWidths(c.index), c.sizes ? 70 : 50);
        else
            EXPECT_EQ(grid->RowHeights(c.index), c.sizes ? 30 : 20);
        EXPECT_EQ(asked, c.asked);
        // The pointer leaves the border, so the next case's first move starts from off any border.
        mouse(NativeMouseAction::Move, { 300, 200 });
    }
}

// Once a sizing drag has started on a border, the sizing cursor stays while the pointer moves
// away. The release removes it.
TEST_F(GridSizing, TheDragKeepsTheSizingCursor)
{
    for (const bool columns : { true, false }) {
        SCOPED_TRACE(columns ? "column" : "row");
        const TRect cell = columns ? grid->CellRect(2, 0) : grid->CellRect(0, 3);
        const TPoint border = columns ? TPoint { cell.Right, 10 } : TPoint { 10, cell.Bottom };
        const TPoint away = columns ? TPoint { border.X + 20, 10 } : TPoint { 10, border.Y + 10 };
        const TCursor shape = columns ? crSizeWE : crSizeNS;
        mouse(NativeMouseAction::Move, border);
        mouse(NativeMouseAction::Press, border);
        // Off the border now: only the running drag keeps the shape.
        mouse(NativeMouseAction::Move, away);
        EXPECT_TRUE(NativeCursorIs(*grid, away, shape));
        mouse(NativeMouseAction::Release, away);
        mouse(NativeMouseAction::Move, { 300, 200 });
        EXPECT_FALSE(NativeCursorIs(*grid, { 300, 200 }, shape)) << "gone after the release";
    }
}

TEST_F(GridSizing, APressOnABorderShowsTheSizingCursorBeforeAnyMove)
{
    struct Case {
        const char* name;
        bool columns;
        bool hoveredFirst; // the pointer rested on the border before the press
    };
    const Case cases[] = {
        { "column, pressed straight from elsewhere", true, false },
        { "row, pressed straight from elsewhere", false, false },
        { "column, hovered first", true, true },
        { "row, hovered first", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRect cell = c.columns ? grid->CellRect(2, 0) : grid->CellRect(0, 3);
        const TPoint border = c.columns ? TPoint { cell.Right, 10 } : TPoint { 10, cell.Bottom };
        const TCursor shape = c.columns ? crSizeWE : crSizeNS;
        mouse(NativeMouseAction::Move, c.hoveredFirst ? border : TPoint { 300, 200 });
        mouse(NativeMouseAction::Press, border);
        // Even when the pointer arrives at the border by the press itself, with no hover first,
        // the sizing cursor is already shown.
        EXPECT_TRUE(NativeCursorIs(*grid, border, shape));
        mouse(NativeMouseAction::Release, border);
        mouse(NativeMouseAction::Move, { 300, 200 });
        EXPECT_FALSE(NativeCursorIs(*grid, { 300, 200 }, shape));
    }
}

// A border between data cells, here at cell (3, 4), can be dragged only when AllColumnSize or
// AllRowSize is set for that direction.
TEST_F(GridSizing, AllColumnSizeAndAllRowSizeOpenTheBordersInsideTheData)
{
    struct Case {
        const char* name;
        bool columns;
        bool all;
    };
    const Case cases[] = {
        { "column border in a data row", true, false },
        { "column border with AllColumnSize", true, true },
        { "row border in a data column", false, false },
        { "row border with AllRowSize", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetColWidths(3, 50);
        grid->SetRowHeights(4, 20);
        // Only the flag for the direction under test is set. The other one stays off.
        grid->MouseActions.AllColumnSize = c.columns && c.all;
        grid->MouseActions.AllRowSize = !c.columns && c.all;
        const TRect cell = grid->CellRect(3, 4);
        const TPoint border = c.columns ? TPoint { cell.Right, cell.Top + 5 }
                                        : TPoint { cell.Left + 5, cell.Bottom };
        // The point is on the border 5 pixels in from the cell's corner, which keeps it clear of
        // the crossing border in the other direction.
        EXPECT_EQ(grid->IsSizingPoint(border.X, border.Y), c.all);
        drag(border, { border.X + (c.columns ? 10 : 0), border.Y + (c.columns ? 0 : 10) });
        if (c.columns)
            EXPECT_EQ(grid->ColWidths(3), c.all ? 60 : 50);
        else
            EXPECT_EQ(grid->RowHeights(4), c.all ? 30 : 20);
    }
}

// OnEndRowSize reports the row that was sized, here row 2 grown from 20 to 35, once per drag that
// changed its height.
TEST_F(GridSizing, RowsEndTheirSizingWithOnEndRowSize)
{
    std::vector<int> ended;
    grid->OnEndRowSize = [&](TObject&, int row) { ended.push_back(row); };
    const int bottom = grid->CellRect(0, 2).Bottom;
    drag({ 10, bottom }, { 10, bottom + 15 });
    EXPECT_EQ(grid->RowHeights(2), 35);
    // After the first drag, the border of row 2 lies at bottom + 15. A drag that starts and ends
    // there leaves the height unchanged and must not fire the event.
    drag({ 10, bottom + 15 }, { 10, bottom + 15 });
    EXPECT_EQ(ended, std::vector<int> { 2 }) << "a drag that changes nothing ends nothing";
}

TEST_F(GridSizing, TheHintGivesTheSizeWhileTheBorderIsDragged)
{
    // The hint text is "cw=" for a column width or "rh=" for a row height, followed by the size in
    // bold tags.
    EXPECT_EQ(TCellGrid::SizingHintText(true, 70), "cw=<b>70</b>");
    EXPECT_EQ(TCellGrid::SizingHintText(false, 30), "rh=<b>30</b>");
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on ? "HintShowSizing" : "no hint");
        grid->HintShowSizing = on;
        const int border = grid->CellRect(2, 0).Right;
        // The button stays down between these calls, so the hint is checked in the middle of the
        // drag.
        Synthetic::MouseDown(*grid, mbLeft, border, 10);
        Synthetic::MouseMove(*grid, border + 20, 10, { ssLeft });
        // The hint appears only with HintShowSizing, and it belongs to the grid.
        EXPECT_EQ(Hints::HintShowing(), on);
        if (on) {
            EXPECT_EQ(Hints::HintControl(), grid);
        }
        Synthetic::MouseUp(*grid, mbLeft, border + 20, 10);
        EXPECT_FALSE(Hints::HintShowing()) << "gone with the button";
    }
}

// Each cursor picture has its tip at the hot spot, drawn in black, and leaves the inkAway pixel
// transparent.
TEST_F(GridSizing, HotSpotCursorsAreArrowsOfTheirOwn)
{
    struct Case {
        TCursor id;
        TPoint hotSpot;
        TPoint inkAway; // a pixel the arrow leaves out, in the direction it does not point
    };
    const Case cases[] = {
        { resources::GridColSelectCursor, { 16, 25 }, { 3, 16 } },
        { resources::GridRowSelectCursor, { 25, 16 }, { 16, 3 } },
        { resources::GridAllSelectCursor, { 25, 25 }, { 25, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TPoint hotSpot;
        const TBitmap* image = resources::GridSizeCursorImage(c.id, hotSpot);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(hotSpot, c.hotSpot);
        // Canvas is reached through a non-const pointer. The test only reads pixels from it.
        TCanvas& canvas = const_cast<TBitmap*>(image)->Canvas();
        EXPECT_EQ(canvas.Pixels(c.hotSpot.X, c.hotSpot.Y), clBlack) << "the tip is the hot spot";
        EXPECT_EQ(canvas.Pixels(c.inkAway.X, c.inkAway.Y), image->TransparentColor());
    }
    TPoint unused;
    // The link cursor has no picture of its own here, so the lookup returns nullptr.
    EXPECT_EQ(resources::GridSizeCursorImage(resources::GridLinkCursor, unused), nullptr);
    // Once the cursors are registered, the screen knows the all-select cursor.
    resources::RegisterGridSizeCursors();
    EXPECT_TRUE(Screen->HasCursor(resources::GridAllSelectCursor));
}

// With SynchWithGrid, each column is scaled by the ratio of the new client width to the old one
// and rounded. For example, 296 growing to 446 turns 40 into 60.
TEST_F(GridSizing, SynchWithGridScalesTheColumnsWithTheWindow)
{
    grid->ColumnSize.SynchWithGrid = true;
    grid->SetBounds(0, 0, 300, 300);
    // Column 1 is set after the first resize, so only the second resize scales it.
    grid->SetColWidths(1, 40);
    const int width5 = grid->ColWidths(5);
    const int before = grid->ClientWidth();
    grid->SetBounds(0, 0, 450, 300);
    const double factor = double(grid->ClientWidth()) / before;
    EXPECT_EQ(grid->ColWidths(1), int(std::lround(40 * factor)));
    EXPECT_EQ(grid->ColWidths(5), int(std::lround(width5 * factor)));

    // Stretching decides alone: only the stretched column changes.
    grid->ColumnSize.Stretch = true;
    // With stretching on, the last column takes the change. Column 1 keeps the width the earlier
    // scaling gave it, showing that no scaling took place.
    grid->ColumnSize.StretchColumn = -1;
    grid->SetBounds(0, 0, 500, 300);
    EXPECT_EQ(grid->ColWidths(1), int(std::lround(40 * factor)));
}
