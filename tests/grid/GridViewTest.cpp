// The grid's view settings on a window: column stretching and scaling, bringing a cell into
// view, the sizing reach, scroll hints (their texts, and the hint a dragged thumb shows) and
// lookup by typing.
#include "GridWindowFixture.h"
#include "grid/HTMLHintWindow.h"
#include "grid/TCellGrid.h"
#include "platform/Hints.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/SyntheticInput.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

// GridWindowFixture supplies the grid and form for every test, with the layout that the column-5
// check below relies on.
class GridView : public GridWindowFixture { };

} // namespace

TEST_F(GridView, StretchColumnFillsTheClientWidth)
{
    struct Case {
        const char* name;
        int cols;
        int stretched; // the argument
        int widthOfOthers; // each
        bool stretch;
    };
    const Case cases[] = {
        { "last column", 4, -1, 50, true },
        { "a middle column", 4, 1, 50, true },
        { "too little room: the default width", 4, 2, 200, true },
        { "one column: the client width", 1, -1, 0, true },
        { "stretching off", 4, 1, 50, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A resize stretches ColumnSize.StretchColumn too: the same column.
        grid->ColumnSize.Stretch = false;
        grid->ColumnSize.StretchColumn = c.stretched;
        grid->SetColCount(c.cols);
        grid->SetDefaultColWidth(64);
        for (int col = 0; col < c.cols; ++col)
            grid->SetColWidths(col, c.widthOfOthers);
        grid->ColumnSize.Stretch = c.stretch;
        grid->StretchColumn(c.stretched);
        // -1 stands for the last column.
        const int col = c.stretched < 0 ? c.cols - 1 : c.stretched;
        const int client = grid->ClientWidth();
        const int others = c.widthOfOthers * (c.cols - 1);
        // With four columns of 50, the others take 150, so the stretched column gets the client
        // width minus 151. With only one column, it gets the whole client width. If the others
        // already fill the client width, it falls back to the default of 64. With stretching off,
        // it keeps its 50.
        int expected = client - others - 1;
        if (!c.stretch)
            expected = c.widthOfOthers;
        else if (c.cols == 1)
            expected = client;
        else if (client <= others)
            expected = 64;
        EXPECT_EQ(grid->ColWidths(col), expected);
    }
    // Left on, stretching would act on later resizes in this test's grid.
    grid->ColumnSize.Stretch = false;
}

TEST_F(GridView, ScrollInViewCentresACellOutOfView)
{
    const int visible = grid->VisibleRowCount();
    grid->ScrollInView(3, 50);
    EXPECT_EQ(grid->Row(), 50);
    EXPECT_EQ(grid->Col(), 3);
    // Centring a row out of view: with 10 visible rows, row 50 puts the top at 45.
    EXPECT_EQ(grid->TopRow(), 50 - visible / 2);
    // A cell already in view leaves the view where it is.
    grid->ScrollInView(3, 50 - visible / 2 + 1);
    EXPECT_EQ(grid->TopRow(), 50 - visible / 2);
    // Near the end the view stops at the last full one.
    grid->ScrollInView(3, 99);
    EXPECT_EQ(grid->Row(), 99);
    // Row 99 is the last row, so the view cannot centre it. Its rectangle must still lie on
    // screen.
    EXPECT_GT(grid->CellRect(3, 99).Bottom, 0);
}

TEST_F(GridView, SizingPointsReachFourPixels)
{
    grid->SetOptions(grid->Options() + TGridOptions { goColSizing });
    // The right edge of column 2 in fixed row 0. Offsets up to 4 either side count as sizing
    // points; 5 does not.
    const int border = grid->CellRect(2, 0).Right;
    for (const int offset : { -4, 0, 4 })
        EXPECT_TRUE(grid->IsSizingPoint(border + offset, 5)) << offset;
    for (const int offset : { -5, 5 })
        EXPECT_FALSE(grid->IsSizingPoint(border + offset, 5)) << offset;
    // Only in the fixed rows.
    EXPECT_FALSE(grid->IsSizingPoint(border, grid->CellRect(2, 1).Top + 5));
}

TEST_F(GridView, SizingAColumnScalesTheOthersWithAllColumnSize)
{
    grid->SetOptions(grid->Options() + TGridOptions { goColSizing });
    std::vector<int> ended;
    grid->OnEndColumnSize = [&](TObject&, int col) { ended.push_back(col); };
    for (const bool all : { false, true }) {
        SCOPED_TRACE(all ? "all columns" : "one column");
        ended.clear();
        // Both passes expect 40 + 40 = 80, so this relies on SetDefaultColWidth putting column 2
        // back to 40 after the first pass widened it.
        grid->SetDefaultColWidth(40);
        grid->SetColWidths(3, 30);
        grid->MouseActions.AllColumnSize = all;
        const int border = grid->CellRect(2, 0).Right;
        Synthetic::MouseDown(*grid, mbLeft, border, 5);
        Synthetic::MouseMove(*grid, border + 40, 5, { ssLeft });
        Synthetic::MouseUp(*grid, mbLeft, border + 40, 5);
        EXPECT_EQ(grid->ColWidths(2), 80);
        // With AllColumnSize, the 40-pixel drag doubles column 2, so the other data columns double
        // too: 30 becomes 60 and 40 becomes 80.
        EXPECT_EQ(grid->ColWidths(3), all ? 60 : 30);
        EXPECT_EQ(grid->ColWidths(4), all ? 80 : 40);
        EXPECT_EQ(grid->ColWidths(0), 40); // fixed columns keep their width
        EXPECT_EQ(ended, std::vector<int> { 2 });
    }
}

// A thumb position is one of the bar's: the grid's bars count the rows (columns) that can come
// to the top (left), so the hint names the row the position brings.
TEST_F(GridView, ScrollHintTexts)
{
    // With 100 rows and 20 visible, lastTop is 80. Positions beyond it name row 80, and horizontal
    // position 0 names column 1.
    const int lastTop = grid->RowCount() - grid->VisibleRowCount();
    struct Case {
        TScrollHintType hints;
        int bar;
        int pos;
        std::string expected;
    };
    const Case cases[] = {
        { shNone, SB_VERT, 0, "" },
        { shHorizontal, SB_VERT, 0, "" },
        { shVertical, SB_VERT, 1, "Row : 1" },
        { shVertical, SB_VERT, 40, "Row : 40" },
        { shBoth, SB_VERT, lastTop, "Row : " + std::to_string(lastTop) },
        { shBoth, SB_VERT, 5000, "Row : " + std::to_string(lastTop) }, // past the bar's end
        { shVertical, SB_HORZ, 0, "" },
        { shHorizontal, SB_HORZ, 0, "Col : 1" }, // before the bar's start
        { shBoth, SB_HORZ, 3, "Col : 3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        grid->ScrollHints = c.hints;
        EXPECT_EQ(grid->ScrollHintText(c.bar, c.pos), c.expected);
    }
    grid->ScrollHints = shVertical;
    // The event's text replaces the built-in "Row : n".
    grid->OnScrollHint
        = [](TObject&, int row, std::string& hint) { hint = "at " + std::to_string(row); };
    EXPECT_EQ(grid->ScrollHintText(SB_VERT, 1), "at 1");
}

// The thumb dragged on the grid's own bars, as the toolkit reports it: the hint shows while the
// thumb is held, 10 pixels right of the pointer, names the row (column) the grid then shows,
// and goes when the thumb is let go; a bar ScrollHints leaves out shows none.
TEST_F(GridView, DraggingAThumbShowsTheScrollHintBesideThePointer)
{
    // The grid's native scroll bars exist only once the form is shown.
    form->Show();
    struct Case {
        TScrollHintType hints;
        int bar;
        int pos;
        std::u16string expected; // empty: no hint
    };
    const Case cases[] = {
        { shVertical, SB_VERT, 40, u"Row : 40" },
        { shBoth, SB_VERT, 70, u"Row : 70" },
        { shHorizontal, SB_HORZ, 3, u"Col : 3" },
        { shBoth, SB_HORZ, 2, u"Col : 2" },
        { shHorizontal, SB_VERT, 40, u"" },
        { shVertical, SB_HORZ, 3, u"" },
        { shNone, SB_VERT, 40, u"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hints << " bar " << c.bar << " to " << c.pos);
        // Resetting the view each case means each case's landing check depends only on that case's
        // own drag.
        grid->SetTopRow(1);
        grid->SetLeftCol(1);
        grid->ScrollHints = c.hints;
        SendNativeThumbTrack(*grid, c.bar, c.pos);
        const TPoint pointer = GetCursorPos();
        ASSERT_TRUE(NativeThumbRect(*grid, c.bar).Contains(grid->ScreenToClient(pointer)))
            << "the pointer drags the thumb";
        const grid::THTMLHintWindow* hint = grid->HintWindow();
        if (c.expected.empty()) {
            EXPECT_TRUE(!hint || !hint->Window().Visible());
        } else {
            ASSERT_NE(hint, nullptr);
            EXPECT_TRUE(hint->Window().Visible());
            EXPECT_TRUE(hint->ScrollHintShowing());
            EXPECT_EQ(hint->Text(), c.expected);
            // The expected bounds are the hint's own size for that text, moved 10 pixels right of
            // the pointer.
            TRect place = grid->HintWindow()->CalcHintRect(100, c.expected);
            place.Offset(pointer.X + 10, pointer.Y);
            EXPECT_EQ(hint->Window().BoundsRect(), place);
        }
        ReleaseNativeThumb(*grid, c.bar);
        EXPECT_TRUE(!hint || !hint->Window().Visible()) << "gone when the scrolling ends";
        EXPECT_EQ(c.bar == SB_VERT ? grid->TopRow() : grid->LeftCol(), c.pos)
            << "the grid lands where the hint said";
    }
}

// The hint follows the thumb while it is held, takes OnScrollHint's text (markup drawn, other
// text as typed, none for an empty one), and a cell's hint in the same window gives way to it.
TEST_F(GridView, TheScrollHintFollowsTheThumbAndTakesTheEventsText)
{
    form->Show();
    grid->ScrollHints = shVertical;
    grid->HintShowCells = true;
    grid->SetCellText(1, 1, "cell");
    std::string replacement;
    std::vector<int> rows;
    grid->OnScrollHint = [&](TObject&, int row, std::string& hint) {
        rows.push_back(row);
        if (row != 20)
            hint = replacement;
    };
    // The cell's hint, as the layer asks for it and shows it.
    THintInfo info;
    info.HintControl = grid;
    info.CursorPos = centre(1, 1);
    info.CursorRect = grid->ClientRect();
    // Asks for the cell's hint the way the hint layer does, then shows it, so the steps can check
    // that a scroll hint displaces it.
    grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.HintWindow, nullptr);
    Hints::ShowHintNow(*grid, info.CursorPos, info.HintStr, info.HintWindow);
    ASSERT_TRUE(Hints::HintShowing());

    struct Step {
        int pos;
        std::string replacement;
        std::u16string shown; // empty: no hint
    };
    // At row 20 the event leaves the hint alone, so the default text shows. Markup passes through
    // unchanged, while "<" and "&" in plain text are escaped. An empty replacement shows no hint.
    const Step steps[] = {
        { 20, "", u"Row : 20" },
        { 30, "<b>Row</b> thirty", u"<b>Row</b> thirty" },
        { 35, "a<b & c", u"a&lt;b &amp; c" },
        { 36, "", u"" },
        { 37, "back", u"back" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pos);
        replacement = s.replacement;
        SendNativeThumbTrack(*grid, SB_VERT, s.pos);
        EXPECT_EQ(rows.back(), s.pos);
        EXPECT_FALSE(Hints::HintShowing()) << "the cell's hint went";
        const grid::THTMLHintWindow& hint = *grid->HintWindow();
        EXPECT_EQ(hint.Window().Visible(), !s.shown.empty());
        if (!s.shown.empty()) {
            EXPECT_EQ(hint.Text(), s.shown);
        }
    }
    ReleaseNativeThumb(*grid, SB_VERT);
    EXPECT_FALSE(grid->HintWindow()->Window().Visible());
    // The grid ends at the last tracked position, 37.
    EXPECT_EQ(grid->TopRow(), 37);
}

TEST_F(GridView, TypingLooksUpTheSortColumn)
{
    const char* const fruit[] = { "apple", "Banana", "blueberry", "cherry", "Éclair" };
    grid->SetRowCount(6);
    for (int i = 0; i < 5; ++i)
        grid->SetCells(1, i + 1, fruit[i]);
    grid->Navigation.AutoGotoWhenSorted = true;
    struct Case {
        const char* name;
        bool incremental;
        std::u16string typed;
        int row;
    };
    // Matching ignores case: "b" finds "Banana" in row 2. Without incremental typing, each key
    // starts a new search, so "bc" lands on "cherry". With it, "bl" finds "blueberry" and a
    // backspace goes back to "b". A failed "bx" leaves the row at 2. "é" finds "Éclair".
    const Case cases[] = {
        { "one letter", false, u"b", 2 },
        { "letters replace each other", false, u"bc", 4 },
        { "incremental", true, u"bl", 3 },
        { "backspace", true, u"bl\b", 2 },
        { "no match leaves the row", true, u"bx", 2 },
        { "case of letters beyond ASCII", true, u"é", 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->Navigation.AutoGotoIncremental = c.incremental;
        grid->FocusCell(2, 1);
        // Start afresh: a non-incremental key replaces what was typed.
        grid->Navigation.AutoGotoIncremental = false;
        // A non-incremental "a" replaces whatever was typed before. In incremental mode the
        // backspace then clears it, so each case starts from an empty search.
        Synthetic::TypeText(*grid, u"a");
        grid->Navigation.AutoGotoIncremental = c.incremental;
        if (c.incremental)
            Synthetic::TypeText(*grid, u"\b");
        Synthetic::TypeText(*grid, c.typed);
        EXPECT_EQ(grid->Row(), c.row);
        EXPECT_EQ(grid->Col(), 2);
    }
    // Editing takes the keys for the editor.
    grid->SetOptions(grid->Options() + TGridOptions { goEditing });
    grid->Navigation.AutoGotoIncremental = false;
    grid->FocusCell(2, 1);
    // With editing on, the key goes to the editor, so the row stays 1. SearchIncremental still
    // matches "CHE" to "cherry" regardless of case.
    Synthetic::TypeText(*grid, u"c");
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->SearchIncremental("CHE"), 4);
    EXPECT_EQ(grid->SearchIncremental("zz"), -1);
}

TEST_F(GridView, ZoomGrowsSizesAndFontsWithinTenSteps)
{
    // Sizes of 3 and 2 test the lower bound when zooming out.
    grid->SetColWidths(2, 3);
    grid->SetRowHeights(5, 2);
    grid->SetCellText(1, 1, "Zoomed text");
    const int width = grid->ColWidths(1), height = grid->RowHeights(1);
    const TSize text = grid->GetCellTextSize(1, 1, false);

    grid->Zoom(3);
    EXPECT_EQ(grid->ZoomStep(), 3);
    EXPECT_EQ(grid->ColWidths(1), width + 3);
    EXPECT_EQ(grid->RowHeights(99), height + 3);
    const TSize zoomed = grid->GetCellTextSize(1, 1, false);
    EXPECT_GT(zoomed.cx, text.cx);
    EXPECT_GT(zoomed.cy, text.cy);

    // 3 + 8 = 11 would pass +10, so the whole step is refused, not clamped.
    grid->Zoom(8);
    EXPECT_EQ(grid->ZoomStep(), 3) << "past +10 nothing changes";
    EXPECT_EQ(grid->ColWidths(1), width + 3);

    // 3 - 13 = -10 is allowed. Column 2, grown from 3 to 6, would drop to zero or below, so it
    // keeps 6. Row 5 likewise keeps 5.
    grid->Zoom(-13);
    EXPECT_EQ(grid->ZoomStep(), -10);
    EXPECT_EQ(grid->ColWidths(1), width - 10);
    EXPECT_EQ(grid->ColWidths(2), 6) << "a size that would reach 0 stays";
    EXPECT_EQ(grid->RowHeights(5), 5);
    grid->Zoom(-1);
    EXPECT_EQ(grid->ZoomStep(), -10) << "below -10 nothing changes";
}

TEST_F(GridView, CellsClickedWithCtrlAreSelectedOneByOne)
{
    grid->MouseActions.DisjunctCellSelect = true;
    // Each click lands 5 pixels inside the cell's rectangle as it stands at the time of the click.
    auto click = [&](int col, int row, TShiftState shift) {
        const TRect r = grid->CellRect(col, row);
        Synthetic::Click(*grid, r.Left + 5, r.Top + 5, mbLeft, shift);
    };
    auto selected = [&](int col, int row) {
        return grid->GetCellLook(col, row, {}, true).State.Contains(gdSelected);
    };
    click(2, 2, {});
    // The Ctrl clicks add (4,3), (3,5) and (1,7) and then take (4,3) out again, so only its second
    // click's toggle counts.
    click(4, 3, TShiftState { ssCtrl });
    click(3, 5, TShiftState { ssCtrl });
    click(4, 3, TShiftState { ssCtrl });
    click(1, 7, TShiftState { ssCtrl });
    EXPECT_TRUE(selected(2, 2));
    EXPECT_FALSE(selected(4, 3)) << "a second Ctrl click takes the cell out";
    EXPECT_TRUE(selected(3, 5));
    EXPECT_TRUE(selected(1, 7));
    EXPECT_FALSE(selected(3, 3));

    click(3, 8, {});
    EXPECT_FALSE(selected(2, 2)) << "a click without Ctrl starts anew";
    EXPECT_FALSE(selected(3, 5));
    EXPECT_TRUE(selected(3, 8));

    click(0, 4, TShiftState { ssCtrl });
    EXPECT_FALSE(grid->GetCellLook(0, 4, {}, true).State.Contains(gdSelected))
        << "fixed cells are never added";
    const TRect partly = grid->CellRect(5, 2);
    ASSERT_GT(partly.Right, grid->ClientWidth()) << "the fixture shows column 5 in part";
    // Clicking a partly shown column scrolls the view, yet the cell that was pressed is the one
    // selected.
    click(5, 2, TShiftState { ssCtrl });
    ASSERT_GT(grid->LeftCol(), 1);
    EXPECT_TRUE(selected(5, 2)) << "the cell pressed, though the view moved under the mouse";

    grid->MouseActions.DisjunctCellSelect = false;
    // While the option is off, Ctrl clicks just move the current cell and select nothing alongside
    // (3,8).
    click(2, 2, TShiftState { ssCtrl });
    click(3, 8, TShiftState { ssCtrl });
    grid->MouseActions.DisjunctCellSelect = true;
    EXPECT_FALSE(selected(2, 2)) << "clicks while the option is off add nothing";
}
