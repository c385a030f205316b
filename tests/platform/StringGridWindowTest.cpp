// The string grid as a window: the SelectCell veto on every path, TopRow/LeftCol clamps, key
// navigation and range selection, mouse and wheel, scroll bars and the painted cells.
#include "platform/TForm.h"
#include "platform/TStringGrid.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/SyntheticInput.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every SelectCell question and refuses while told to.
class VetoGrid : public TStringGrid {
public:
    using TStringGrid::MaxLeftCol;
    using TStringGrid::MaxTopRow;
    using TStringGrid::TStringGrid;
    // Every SelectCell target, in call order.
    std::vector<TGridCoord> asked;
    bool allow = true;
    // Switched on inside the question, as an editing grid does.
    bool rowSelectWhenAsked = false;

    // The sizing and moving hooks, as "name index[ index]" lines.
    std::vector<std::string> hooks;
    // Answers to CanSizeAt and CanMoveTo, alike for every border and target.
    bool allowSizing = true;
    bool allowMove = true;

protected:
    bool CanSizeAt(bool columns, int index) override
    {
        (void)columns, (void)index;
        return allowSizing;
    }
    void RowSized(int row, int oldHeight) override
    {
        hooks.push_back("row sized " + std::to_string(row) + " " + std::to_string(oldHeight));
    }
    // Records each target reported while a header is dragged; the cases expect a -1 target on
    // release before the move is reported.
    void MoveDragged(bool columns, int from, int to) override
    {
        hooks.push_back(std::string(columns ? "col" : "row") + " dragged " + std::to_string(from)
            + " " + std::to_string(to));
    }
    bool CanMoveTo(bool columns, int from, int to) override
    {
        (void)columns, (void)from, (void)to;
        return allowMove;
    }
    void ColumnMoved(int from, int to) override
    {
        hooks.push_back("col moved " + std::to_string(from) + " " + std::to_string(to));
    }
    void RowMoved(int from, int to) override
    {
        hooks.push_back("row moved " + std::to_string(from) + " " + std::to_string(to));
    }
    // Optionally switches goRowSelect on while the question is still open, so a case can check
    // that the options are read after SelectCell returns.
    bool SelectCell(int col, int row) override
    {
        asked.push_back({ col, row });
        if (rowSelectWhenAsked)
            SetOptions(Options() + TGridOptions { goRowSelect });
        return allow;
    }
};

// 100 rows of 20 + 1 (one fixed) by 20 columns of 50 + 1 (one fixed) in a 300 x 200 window with
// both scroll bars.
class GridWindow : public GuiTest {
public:
    std::unique_ptr<TForm> form;
    VetoGrid* grid = nullptr;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        // The grid is created with the form as its owner and is not deleted here; TearDown only
        // resets the form.
        grid = new VetoGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(20);
        grid->SetRowCount(100);
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        grid->SetBounds(0, 0, 300, 200);
        // Makes the grid's window exist now, so client sizes, scroll bars and CellRect are live
        // from the start.
        grid->HandleNeeded();
        // Column 0 carries each row's number, which the paint and row-move cases look for.
        for (int r = 0; r < grid->RowCount(); ++r)
            grid->SetCells(0, r, std::to_string(r));
    }
    void TearDown() override
    {
        // The form goes before GuiTest's own teardown.
        form.reset();
        GuiTest::TearDown();
    }
    TGridCoord current() const { return { grid->Col(), grid->Row() }; }
    // Whole rows (columns) that fit under (right of) the fixed ones.
    int rowsFitting() { return (grid->ClientHeight() - 21) / 21; }
    int colsFitting() { return (grid->ClientWidth() - 51) / 51; }
    // The centre of a cell that shows.
    TPoint centre(int col, int row)
    {
        const TRect r = grid->CellRect(col, row);
        return { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
    }
};

} // namespace

TEST_F(GridWindow, RefusedMovesChangeNothingOnEveryPath)
{
    struct Case {
        const char* name;
        std::function<void(GridWindow&)> move;
        TGridCoord target;
    };
    const Case cases[] = {
        { "arrow key", [](GridWindow& t) { Synthetic::PressKey(*t.grid, VK_DOWN); }, { 2, 3 } },
        { "shift arrow", [](GridWindow& t) { Synthetic::PressKey(*t.grid, VK_RIGHT, { ssShift }); },
            { 3, 2 } },
        { "click",
            [](GridWindow& t) {
                const TPoint p = t.centre(4, 5);
                Synthetic::Click(*t.grid, p.X, p.Y);
            },
            { 4, 5 } },
        { "wheel", [](GridWindow& t) { Synthetic::MouseWheel(*t.grid, -WHEEL_DELTA, 10, 10); },
            { 2, 3 } },
        { "setter", [](GridWindow& t) { t.grid->SetRow(7); }, { 2, 7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->allow = true;
        // Resets the current cell to (2,2) as well, as the expectations below rely on.
        grid->SetSelection({ 2, 2, 2, 2 });
        const TGridRect before = grid->Selection();
        const int top = grid->TopRow();
        grid->asked.clear();
        grid->allow = false;
        c.move(*this);
        // Even a refused move must ask exactly once, and for the cell it was heading to: (2,3) for
        // a down arrow or one wheel notch down, (3,2) for Shift+Right, (4,5) for the click, (2,7)
        // for SetRow(7).
        ASSERT_EQ(grid->asked.size(), 1u);
        EXPECT_EQ(grid->asked[0], c.target);
        EXPECT_EQ(current(), (TGridCoord { 2, 2 }));
        EXPECT_EQ(grid->Selection(), before);
        EXPECT_EQ(grid->TopRow(), top);

        grid->asked.clear();
        grid->allow = true;
        c.move(*this);
        // Once allowed, the same move asks only once again.
        EXPECT_EQ(grid->asked.size(), 1u);
    }
}

TEST_F(GridWindow, OptionsAreReadAfterTheQuestion)
{
    grid->rowSelectWhenAsked = true;
    grid->SetRow(4);
    // The whole row from the first non-fixed column 1 to 19 is selected only if goRowSelect,
    // switched on inside SelectCell, is read after it returns.
    EXPECT_EQ(grid->Selection(), (TGridRect { 1, 4, 19, 4 }));
}

TEST_F(GridWindow, KeysMoveTheCurrentCellAndShiftExtendsTheSelection)
{
    const int page = rowsFitting();
    // Page keys move by this many rows: page down from row 3 lands on 3 + page, while from row 95
    // it stops at the last row, 99.
    ASSERT_EQ(grid->VisibleRowCount(), page);
    struct Case {
        const char* name;
        WORD key;
        TShiftState shift;
        TGridCoord start;
        TGridCoord expected;
        TGridRect selection;
    };
    // Home and Ctrl+Home go to the first non-fixed column or cell (1 or 1,1); Shift keeps the
    // current cell and moves only the selection's far corner.
    const Case cases[] = {
        { "down", VK_DOWN, {}, { 3, 3 }, { 3, 4 }, { 3, 4, 3, 4 } },
        { "up stops under the fixed row", VK_UP, {}, { 3, 1 }, { 3, 1 }, { 3, 1, 3, 1 } },
        { "left stops at the fixed column", VK_LEFT, {}, { 1, 3 }, { 1, 3 }, { 1, 3, 1, 3 } },
        { "right stops at the last column", VK_RIGHT, {}, { 19, 3 }, { 19, 3 }, { 19, 3, 19, 3 } },
        { "page down", VK_NEXT, {}, { 3, 3 }, { 3, 3 + page }, { 3, 3 + page, 3, 3 + page } },
        { "page down near the end", VK_NEXT, {}, { 3, 95 }, { 3, 99 }, { 3, 99, 3, 99 } },
        { "page up", VK_PRIOR, {}, { 3, 20 }, { 3, 20 - page }, { 3, 20 - page, 3, 20 - page } },
        { "home", VK_HOME, {}, { 5, 9 }, { 1, 9 }, { 1, 9, 1, 9 } },
        { "end", VK_END, {}, { 5, 9 }, { 19, 9 }, { 19, 9, 19, 9 } },
        { "ctrl home", VK_HOME, { ssCtrl }, { 5, 9 }, { 1, 1 }, { 1, 1, 1, 1 } },
        { "ctrl end", VK_END, { ssCtrl }, { 5, 9 }, { 19, 99 }, { 19, 99, 19, 99 } },
        { "shift down extends", VK_DOWN, { ssShift }, { 3, 3 }, { 3, 3 }, { 3, 3, 3, 4 } },
        { "shift left extends", VK_LEFT, { ssShift }, { 3, 3 }, { 3, 3 }, { 2, 3, 3, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->FocusCell(c.start.X, c.start.Y);
        Synthetic::PressKey(*grid, c.key, c.shift);
        EXPECT_EQ(current(), c.expected);
        EXPECT_EQ(grid->Selection(), c.selection);
        // The cell moved to shows whole.
        const TRect r = grid->CellRect(c.selection.Right, c.selection.Bottom);
        EXPECT_LE(r.Bottom, grid->ClientHeight());
        EXPECT_GT(r.Bottom, 0);
    }
}

TEST_F(GridWindow, ShiftMovesTheFarCornerStepByStep)
{
    grid->FocusCell(3, 3);
    Synthetic::PressKey(*grid, VK_DOWN, { ssShift });
    Synthetic::PressKey(*grid, VK_DOWN, { ssShift });
    Synthetic::PressKey(*grid, VK_LEFT, { ssShift });
    // Two Shift+Down and one Shift+Left from (3,3) move the far corner to row 5 and column 2,
    // while the anchor and current cell stay at (3,3).
    EXPECT_EQ(grid->Selection(), (TGridRect { 2, 3, 3, 5 }));
    EXPECT_EQ(current(), (TGridCoord { 3, 3 }));
    // Without goRangeSelect Shift is no different from a plain move.
    grid->SetOptions(grid->Options() - TGridOptions { goRangeSelect });
    Synthetic::PressKey(*grid, VK_DOWN, { ssShift });
    EXPECT_EQ(current(), (TGridCoord { 3, 4 }));
}

TEST_F(GridWindow, TabWalksTheRowOnlyWithGoTabs)
{
    grid->FocusCell(19, 3);
    // Without goTabs, Tab leaves the current cell alone.
    Synthetic::PressKey(*grid, VK_TAB);
    EXPECT_EQ(current(), (TGridCoord { 19, 3 }));
    grid->SetOptions(grid->Options() + TGridOptions { goTabs });
    Synthetic::PressKey(*grid, VK_TAB);
    // With goTabs, Tab at the last column wraps to the first non-fixed column of the next row, and
    // Shift+Tab wraps back.
    EXPECT_EQ(current(), (TGridCoord { 1, 4 }));
    Synthetic::PressKey(*grid, VK_TAB, { ssShift });
    EXPECT_EQ(current(), (TGridCoord { 19, 3 }));
}

TEST_F(GridWindow, TopRowAndLeftColNeverPassTheLastFullView)
{
    // The bars' thickness is the style's: the fitting counts come from the client area.
    EXPECT_EQ(grid->MaxTopRow(), 100 - rowsFitting());
    // The last LeftCol shows columns from it through column 19 in full.
    EXPECT_EQ(grid->MaxLeftCol(), 20 - colsFitting());
    struct Case {
        const char* name;
        std::function<void(VetoGrid&)> act;
        // Row slots of the grid after the act, and whether LeftCol was pushed to the end.
        int rowSlot;
        bool leftAtEnd;
    };
    const Case cases[] = {
        { "setters past the end",
            [](VetoGrid& g) {
                g.SetTopRow(99);
                g.SetLeftCol(19);
            },
            21, true },
        { "fewer rows",
            [](VetoGrid& g) {
                g.SetTopRow(92);
                // TopRow 92 is too far down for a 50-row grid, so it must be pulled back to the
                // new maximum.
                g.SetRowCount(50);
            },
            21, false },
        { "taller window",
            [](VetoGrid& g) {
                g.SetTopRow(92);
                g.SetHeight(305);
            },
            21, false },
        { "shorter rows",
            [](VetoGrid& g) {
                g.SetTopRow(92);
                g.SetDefaultRowHeight(10);
            },
            11, false },
        { "everything fits", [](VetoGrid& g) { g.SetRowCount(5); }, 21, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets rows, heights, window and scroll before each case.
        grid->SetRowCount(100);
        grid->SetDefaultRowHeight(20);
        grid->SetHeight(200);
        grid->SetTopRow(1);
        grid->SetLeftCol(1);
        c.act(*grid);
        const int fitting = (grid->ClientHeight() - c.rowSlot) / c.rowSlot;
        // The expected TopRow is the last full view, but never above the first non-fixed row: 100
        // rows with 7 fitting give 93, and 5 rows give 1.
        EXPECT_EQ(grid->TopRow(), std::max(grid->RowCount() - fitting, 1));
        EXPECT_EQ(grid->LeftCol(), c.leftAtEnd ? 20 - colsFitting() : 1);
        // The last row (column) ends inside the view whenever there is anything to scroll.
        const int lastRow = grid->RowCount() - 1;
        const TRect last = grid->CellRect(grid->LeftCol(), lastRow);
        EXPECT_LE(last.Bottom, grid->ClientHeight());
        EXPECT_GT(last.Bottom, 0);
    }
}

TEST_F(GridWindow, ScrollBarsStepPageAndTrackTheThumb)
{
    // 100 rows and 20 columns cannot fit in 300 by 200, so both bars must show.
    ASSERT_TRUE(grid->ScrollBarVisible(SB_VERT));
    ASSERT_TRUE(grid->ScrollBarVisible(SB_HORZ));
    // The horizontal bar takes height: fewer rows show.
    const int page = grid->VisibleRowCount();
    const int maxTop = grid->MaxTopRow();
    struct Case {
        const char* name;
        WPARAM wParam;
        bool thumbTracking;
        int top;
    };
    // From TopRow 10: a line step is 1, a page is page rows, Bottom is maxTop, and Top is the
    // first non-fixed row. A dragged thumb moves the view only with goThumbTracking.
    const Case cases[] = {
        { "line down", SB_LINEDOWN, false, 11 },
        { "line up", SB_LINEUP, false, 9 },
        { "page down", SB_PAGEDOWN, false, 10 + page },
        { "page up", SB_PAGEUP, false, 10 - page },
        { "bottom", SB_BOTTOM, false, maxTop },
        { "top", SB_TOP, false, 1 },
        { "thumb dragged without tracking", MAKEWPARAM(SB_THUMBTRACK, 40), false, 10 },
        { "thumb dragged with tracking", MAKEWPARAM(SB_THUMBTRACK, 40), true, 40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetOptions(grid->Options().Set(goThumbTracking, c.thumbTracking));
        grid->SetTopRow(10);
        grid->Perform(WM_VSCROLL, c.wParam);
        EXPECT_EQ(grid->TopRow(), c.top);
        TScrollInfo info;
        info.fMask = SIF_POS;
        // The bar's own position must follow TopRow in every case.
        ASSERT_TRUE(grid->GetScrollInfo(SB_VERT, info));
        EXPECT_EQ(info.nPos, c.top);
    }
    // Nothing to scroll: the bars go.
    grid->SetRowCount(3);
    grid->SetColCount(3);
    EXPECT_FALSE(grid->ScrollBarVisible(SB_VERT));
    EXPECT_FALSE(grid->ScrollBarVisible(SB_HORZ));
}

TEST_F(GridWindow, MouseClicksDragsAndWheel)
{
    grid->SetTopRow(10);
    // With TopRow 10, row 12 is visible, so its centre can be clicked.
    Synthetic::Click(*grid, centre(3, 12).X, centre(3, 12).Y);
    EXPECT_EQ(current(), (TGridCoord { 3, 12 }));
    // A click on a fixed cell leaves the current cell.
    Synthetic::Click(*grid, centre(0, 14).X, centre(0, 14).Y);
    Synthetic::Click(*grid, centre(4, 0).X, centre(4, 0).Y);
    EXPECT_EQ(current(), (TGridCoord { 3, 12 }));

    // A drag with the left button selects from where it started.
    Synthetic::MouseDown(*grid, mbLeft, centre(2, 11).X, centre(2, 11).Y);
    Synthetic::MouseMove(*grid, centre(4, 13).X, centre(4, 13).Y, { ssLeft });
    Synthetic::MouseUp(*grid, mbLeft, centre(4, 13).X, centre(4, 13).Y);
    // The current cell stays where the drag started, and the selection spans from there to the
    // release cell.
    EXPECT_EQ(current(), (TGridCoord { 2, 11 }));
    EXPECT_EQ(grid->Selection(), (TGridRect { 2, 11, 4, 13 }));
    // Moving afterwards without the button selects nothing more.
    Synthetic::MouseMove(*grid, centre(1, 15).X, centre(1, 15).Y);
    EXPECT_EQ(grid->Selection(), (TGridRect { 2, 11, 4, 13 }));

    // A notch is one row, down and up.
    Synthetic::MouseWheel(*grid, -WHEEL_DELTA, 10, 10);
    Synthetic::MouseWheel(*grid, -WHEEL_DELTA, 10, 10);
    // Two notches down from (2,11) move the current cell to (2,13); one notch up brings it back to
    // (2,12).
    EXPECT_EQ(current(), (TGridCoord { 2, 13 }));
    Synthetic::MouseWheel(*grid, WHEEL_DELTA, 10, 10);
    EXPECT_EQ(current(), (TGridCoord { 2, 12 }));
}

TEST_F(GridWindow, MouseCoordAndCellRectAgree)
{
    grid->SetTopRow(30);
    grid->SetLeftCol(4);
    struct Case {
        TPoint point;
        TGridCoord cell;
    };
    // Column 0 is 50 pixels plus a line at x = 50, and row 0 is 20 plus a line at y = 20; past
    // them the scrolled view starts at LeftCol 4 and TopRow 30. So x = 102, which is 51 + 51, is
    // column 5, and y = 42 is row 31. Points outside any cell give (-1,-1).
    const Case cases[] = {
        { { 0, 0 }, { 0, 0 } },
        { { 49, 19 }, { 0, 0 } },
        { { 50, 20 }, { 0, 0 } }, // the lines belong to the cell before them
        { { 51, 21 }, { 4, 30 } },
        { { 102, 21 }, { 5, 30 } },
        { { 10, 42 }, { 0, 31 } },
        { { -1, 10 }, { -1, -1 } },
        { { 10, 5000 }, { -1, -1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.X) + "," + std::to_string(c.point.Y));
        EXPECT_EQ(grid->MouseCoord(c.point.X, c.point.Y), c.cell);
        // The line belongs to the cell before it, so Right and Bottom are inclusive here.
        if (c.cell.X >= 0) {
            const TRect r = grid->CellRect(c.cell.X, c.cell.Y);
            EXPECT_TRUE(c.point.X >= r.Left && c.point.X <= r.Right);
            EXPECT_TRUE(c.point.Y >= r.Top && c.point.Y <= r.Bottom);
        }
    }
    // Rows and columns scrolled away have no rectangle.
    EXPECT_EQ(grid->CellRect(3, 30), TRect());
    EXPECT_EQ(grid->CellRect(4, 29), TRect());
    EXPECT_EQ(grid->CellRect(4, 99), TRect());
}

TEST_F(GridWindow, PaintsFixedSelectedAndPlainCells)
{
    grid->FocusCell(2, 2);
    grid->SetSelection({ 2, 2, 3, 3 });
    // The grid has no focus here, so the current cell must still paint as highlighted.
    TBitmap shot = RenderControl(*grid);
    struct Case {
        const char* name;
        int col, row;
        TColor colour;
    };
    const Case cases[] = {
        { "fixed", 1, 0, clBtnFace },
        { "current, without the focus", 2, 2, clHighlight },
        { "selected", 3, 3, clHighlight },
        { "plain", 4, 4, clWindow },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRect r = grid->CellRect(c.col, c.row);
        // Right of the text, left of the lines.
        EXPECT_EQ(shot.Canvas().Pixels(r.Right - 3, r.Bottom - 3), ColorToRGB(c.colour));
    }
    // Lines: silver between plain cells.
    const TRect r = grid->CellRect(4, 4);
    // CellRect's Right is the pixel of the vertical line after the cell.
    EXPECT_EQ(shot.Canvas().Pixels(r.Right, r.Top + 5), ColorToRGB(clSilver));
    // The cell text is drawn.
    EXPECT_GT(InkIn(shot, grid->CellRect(0, 5)), 0);
}

TEST_F(GridWindow, TheEditorWritesEveryChangeIntoTheCellAndEscapeRestores)
{
    grid->SetOptions(grid->Options() + TGridOptions { goEditing });
    grid->SetCells(2, 3, "old");
    grid->FocusCell(2, 3);
    Synthetic::PressKey(*grid, VK_F2);
    ASSERT_TRUE(grid->EditorMode());
    TInplaceEdit& editor = *grid->InplaceEditor();
    EXPECT_TRUE(editor.Visible());
    EXPECT_EQ(editor.Text(), "old");
    // The editor opens with the cell's text and covers exactly the cell's rectangle.
    EXPECT_EQ(editor.BoundsRect(), grid->CellRect(2, 3));

    Synthetic::TypeText(editor, u"ab\b");
    // "ab" then Backspace leaves "olda", already written into the cell before editing ends.
    EXPECT_EQ(grid->Cells(2, 3), "olda");
    // The editor follows its cell when the view scrolls.
    grid->SetTopRow(2);
    EXPECT_EQ(editor.BoundsRect(), grid->CellRect(2, 3));
    Synthetic::PressKey(editor, VK_ESCAPE);
    EXPECT_EQ(grid->Cells(2, 3), "old");
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(editor.Visible());

    // Typing on the grid starts editing with what was typed; Return ends it and keeps it.
    Synthetic::TypeText(*grid, u"é");
    EXPECT_TRUE(grid->EditorMode());
    // A typed character replaces the cell's text rather than appending to it.
    EXPECT_EQ(grid->Cells(2, 3), "é");
    Synthetic::PressKey(editor, VK_RETURN);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(2, 3), "é");

    // Up and down in the editor move the current cell, which ends editing there.
    Synthetic::PressKey(*grid, VK_F2);
    Synthetic::TypeText(editor, u"z");
    Synthetic::PressKey(editor, VK_DOWN);
    EXPECT_EQ(current(), (TGridCoord { 2, 4 }));
    EXPECT_FALSE(grid->EditorMode());
    // "z" was appended to "é", and the change stayed in row 3 when Down moved the current cell to
    // row 4.
    EXPECT_EQ(grid->Cells(2, 3), "éz");

    // A refused move leaves the editor where it is.
    Synthetic::PressKey(*grid, VK_F2);
    grid->allow = false;
    Synthetic::PressKey(editor, VK_DOWN);
    EXPECT_TRUE(grid->EditorMode());
    // After the refused Down, the editor still covers (2,4), where F2 opened it.
    EXPECT_EQ(editor.BoundsRect(), grid->CellRect(2, 4));
    grid->allow = true;

    // With goAlwaysShowEditor the editor comes along to the next cell.
    grid->SetOptions(grid->Options() + TGridOptions { goAlwaysShowEditor });
    Synthetic::PressKey(editor, VK_DOWN);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(editor.BoundsRect(), grid->CellRect(2, 5));
}

TEST_F(GridWindow, NoEditorWithoutGoEditingOrWithRowSelect)
{
    // The default options lack goEditing, and goRowSelect turns editing off even together with
    // goEditing.
    const TGridOptions cases[] = {
        grid->Options(),
        grid->Options() + TGridOptions { goEditing, goRowSelect },
    };
    for (const TGridOptions options : cases) {
        grid->SetOptions(options);
        grid->FocusCell(2, 2);
        Synthetic::PressKey(*grid, VK_F2);
        Synthetic::TypeText(*grid, u"x");
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(grid->Cells(2, 2), "");
    }
}

TEST_F(GridWindow, BordersOfFixedCellsSizeColumnsAndRows)
{
    grid->SetOptions(grid->Options() + TGridOptions { goColSizing, goRowSizing });
    struct Case {
        const char* name;
        bool columns;
        int offset; // from the border's first pixel
        bool sizes;
    };
    // A column border takes a press from 3 pixels left to 3 right of its first pixel but not 5
    // right; a row border takes one on the border but not 4 above it.
    const Case cases[] = {
        { "column, on the border", true, 0, true },
        { "column, 3 left", true, -3, true },
        { "column, 3 right", true, 3, true },
        { "column, 5 right", true, 5, false },
        { "row, on the border", false, 0, true },
        { "row, 4 above", false, -4, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases expect column 2 and row 3 back at 50 and 20 after these defaults are set
        // again, even if an earlier case sized them.
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        const TRect cell = c.columns ? grid->CellRect(2, 0) : grid->CellRect(0, 3);
        const TPoint from = c.columns ? TPoint { cell.Right + c.offset, 10 }
                                      : TPoint { 10, cell.Bottom + c.offset };
        const TPoint to = c.columns ? TPoint { from.X + 20, 10 } : TPoint { 10, from.Y + 20 };
        Synthetic::MouseDown(*grid, mbLeft, from.X, from.Y);
        Synthetic::MouseMove(*grid, to.X, to.Y, { ssLeft });
        Synthetic::MouseUp(*grid, mbLeft, to.X, to.Y);
        if (c.columns)
            EXPECT_EQ(grid->ColWidths(2), c.sizes ? 70 : 50);
        else
            EXPECT_EQ(grid->RowHeights(3), c.sizes ? 40 : 20);
    }
    // Without the options the borders are plain fixed cells.
    grid->SetOptions(grid->Options() - TGridOptions { goColSizing, goRowSizing });
    const TRect cell = grid->CellRect(2, 0);
    // cell.Right sat on the border in the first case; with the options off, the same press and
    // drag must not size anything.
    Synthetic::MouseDown(*grid, mbLeft, cell.Right, 10);
    Synthetic::MouseMove(*grid, cell.Right + 20, 10, { ssLeft });
    Synthetic::MouseUp(*grid, mbLeft, cell.Right + 20, 10);
    EXPECT_EQ(grid->ColWidths(2), 50);
}

TEST(InplaceEdit, CaretKeysAndTyping)
{
    StartGuiForTests();
    TInplaceEdit edit(nullptr);
    std::vector<std::string> changes;
    edit.OnChange = [&](TObject&) { changes.push_back(edit.Text()); };
    // SetText raises OnChange too, and the caret ends after the text. Typing "c" gives "aéc", two
    // Left steps put the caret after "a" (é counts as one step), and "X" gives "aXéc". Home+Delete
    // gives "Xéc", End and two Backspaces give "X".
    edit.SetText("aé");
    Synthetic::TypeText(edit, u"c");
    Synthetic::PressKey(edit, VK_LEFT);
    Synthetic::PressKey(edit, VK_LEFT);
    Synthetic::TypeText(edit, u"X");
    EXPECT_EQ(edit.Text(), "aXéc");
    Synthetic::PressKey(edit, VK_HOME);
    Synthetic::PressKey(edit, VK_DELETE);
    Synthetic::PressKey(edit, VK_END);
    Synthetic::TypeText(edit, u"\b\b");
    // Backspace at the start and Delete at the end change nothing.
    Synthetic::PressKey(edit, VK_DELETE);
    Synthetic::PressKey(edit, VK_HOME);
    Synthetic::TypeText(edit, u"\b");
    EXPECT_EQ(edit.Text(), "X");
    // The final Delete at the end and Backspace at the start add no entry, so an unchanged text
    // raises no OnChange.
    EXPECT_EQ(changes, (std::vector<std::string> { "aé", "aéc", "aXéc", "Xéc", "Xé", "X" }));
}

TEST_F(GridWindow, RightToLeftMirrorsCellsLinesPointsAndSizing)
{
    grid->SetLeftCol(4);
    grid->SetOptions(grid->Options() + TGridOptions { goColSizing });
    const int width = grid->ClientWidth();
    // Left-to-right rectangles of a fixed cell and a scrolled data cell, taken before mirroring.
    const TRect ltrFixed = grid->CellRect(0, 5), ltrCell = grid->CellRect(5, 5);
    grid->SetBiDiMode(bdRightToLeft);

    struct Case {
        TGridCoord cell;
        TRect unmirrored;
    };
    const Case cases[] = { { { 0, 5 }, ltrFixed }, { { 5, 5 }, ltrCell } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell.X));
        const TRect r = grid->CellRect(c.cell.X, c.cell.Y);
        // Mirroring maps x to width - x, so the old Right becomes the new Left.
        EXPECT_EQ(r,
            TRect(width - c.unmirrored.Right, c.unmirrored.Top, width - c.unmirrored.Left,
                c.unmirrored.Bottom));
        // Both corners map back to the same cell, so hit-testing follows the mirrored layout.
        EXPECT_EQ(grid->MouseCoord(r.Left, r.Top), c.cell);
        EXPECT_EQ(grid->MouseCoord(r.Right - 1, r.Bottom - 1), c.cell);
    }
    EXPECT_EQ(grid->MouseCoord(width - 1, 0), (TGridCoord { 0, 0 })) << "fixed cells on the right";

    // Each cell shows where its rectangle says, its line on its left.
    grid->FocusCell(5, 5);
    grid->SetSelection({ 5, 5, 5, 5 });
    TBitmap shot = RenderControl(*grid);
    const TRect current = grid->CellRect(5, 5), plain = grid->CellRect(6, 6);
    EXPECT_EQ(shot.Canvas().Pixels(current.Left + 3, current.Bottom - 3), ColorToRGB(clHighlight));
    EXPECT_EQ(shot.Canvas().Pixels(plain.Left + 3, plain.Bottom - 3), ColorToRGB(clWindow));
    // In right-to-left the cell's line sits just left of its Left edge.
    EXPECT_EQ(shot.Canvas().Pixels(plain.Left - 1, plain.Top + 5), ColorToRGB(clSilver));
    EXPECT_GT(InkIn(shot, grid->CellRect(0, 7)), 0) << "the fixed column's texts, on the right";

    // A column's border is on its left now: dragging it leftwards widens the column.
    const TRect header = grid->CellRect(5, 0);
    // The border of column 5 is now just left of its header, and the header's right side is not a
    // sizing point.
    EXPECT_TRUE(grid->IsSizingPoint(header.Left - 1, 10));
    EXPECT_FALSE(grid->IsSizingPoint(header.Right - 10, 10));
    Synthetic::MouseDown(*grid, mbLeft, header.Left - 1, 10);
    Synthetic::MouseMove(*grid, header.Left - 21, 10, { ssLeft });
    Synthetic::MouseUp(*grid, mbLeft, header.Left - 21, 10);
    // Dragging the left border 20 pixels further left widens the column from 50 to 70.
    EXPECT_EQ(grid->ColWidths(5), 70);
}

TEST_F(GridWindow, RefusedBordersDoNotSizeAndRowsReportTheirSize)
{
    grid->SetOptions(grid->Options() + TGridOptions { goColSizing, goRowSizing });
    const TRect header = grid->CellRect(2, 0);
    grid->allowSizing = false;
    // With CanSizeAt refusing, the border is not a sizing point, and the drag leaves the width at
    // 50.
    EXPECT_FALSE(grid->IsSizingPoint(header.Right, 10));
    Synthetic::MouseDown(*grid, mbLeft, header.Right, 10);
    Synthetic::MouseMove(*grid, header.Right + 20, 10, { ssLeft });
    Synthetic::MouseUp(*grid, mbLeft, header.Right + 20, 10);
    EXPECT_EQ(grid->ColWidths(2), 50);

    grid->allowSizing = true;
    const TRect rowHeader = grid->CellRect(0, 3);
    Synthetic::MouseDown(*grid, mbLeft, 10, rowHeader.Bottom);
    Synthetic::MouseMove(*grid, 10, rowHeader.Bottom + 10, { ssLeft });
    Synthetic::MouseUp(*grid, mbLeft, 10, rowHeader.Bottom + 10);
    // A 10-pixel drag takes row 3 from 20 to 30; RowSized reports the old height, and only once,
    // since the refused column drag produced no hook.
    EXPECT_EQ(grid->RowHeights(3), 30);
    EXPECT_EQ(grid->hooks, (std::vector<std::string> { "row sized 3 20" }));
}

// A header drag with goColMoving (goRowMoving) moves the column (row) with its cells, objects and
// width (height); the hooks hear of the targets on the way, then the move.
TEST_F(GridWindow, HeaderDragsMoveColumnsAndRows)
{
    grid->SetOptions(grid->Options() + TGridOptions { goColMoving, goRowMoving });
    TObject marker;
    for (int c = 1; c < 5; ++c)
        grid->SetCells(c, 2, "c" + std::to_string(c));
    grid->SetObjects(1, 2, &marker);
    grid->SetColWidths(1, 30);
    const auto drag = [&](TPoint from, TPoint to) {
        Synthetic::MouseDown(*grid, mbLeft, from.X, from.Y);
        Synthetic::MouseMove(*grid, to.X, to.Y, { ssLeft });
        Synthetic::MouseUp(*grid, mbLeft, to.X, to.Y);
    };

    // Column 1 lands on column 3 and columns 2 and 3 shift left, giving c2, c3, c1, c4; column 1's
    // object and width 30 go with it.
    drag(centre(1, 0), centre(3, 0));
    const std::vector<std::string> moved { "c2", "c3", "c1", "c4" };
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(grid->Cells(c, 2), moved[std::size_t(c - 1)]) << c;
    EXPECT_EQ(grid->Objects(3, 2), &marker);
    EXPECT_EQ(grid->Objects(1, 2), nullptr);
    EXPECT_EQ(grid->ColWidths(3), 30);
    // Column 1 now holds the old column 2, whose width was the default 50.
    EXPECT_EQ(grid->ColWidths(1), 50);
    EXPECT_EQ(grid->hooks,
        (std::vector<std::string> { "col dragged 1 3", "col dragged 1 -1", "col moved 1 3" }));

    grid->hooks.clear();
    grid->allowMove = false;
    drag(centre(3, 0), centre(1, 0));
    EXPECT_EQ(grid->Cells(3, 2), "c1") << "refused";
    // When CanMoveTo refuses, only the drag targets are heard, and nothing moves.
    EXPECT_EQ(grid->hooks, (std::vector<std::string> { "col dragged 3 1", "col dragged 3 -1" }));

    grid->hooks.clear();
    grid->allowMove = true;
    grid->SetRowHeights(4, 30);
    drag(centre(0, 4), centre(0, 2));
    // Row 4 lands on row 2, so row 2's old contents, including "c1" in column 3, shift down to row
    // 3, and height 30 goes along.
    EXPECT_EQ(grid->Cells(0, 2), "4");
    EXPECT_EQ(grid->Cells(3, 3), "c1");
    EXPECT_EQ(grid->RowHeights(2), 30);
    EXPECT_EQ(grid->hooks.back(), "row moved 4 2");

    // A drag from a data cell selects; it moves nothing.
    grid->hooks.clear();
    // A drag that starts on a data cell selects instead, so no hook fires.
    drag(centre(2, 5), centre(4, 5));
    EXPECT_TRUE(grid->hooks.empty());
}
