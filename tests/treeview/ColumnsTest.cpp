// A string tree with header columns: hit tests in each column (left to right, right to left,
// spanning empty cells), display rectangles and the horizontal range, the keys that move between
// columns, and the column colours and grid lines painting puts on screen.
#include "PaintTestSupport.h"
#include "platform/testing/SyntheticInput.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace painttest;

// Three columns of 100, 80 and 120 pixels; the rows show "Name", the middle text and "R".
class Columns : public GuiTest {
protected:
    // The tree draws into a recording host with a 400 by 200 client; tests shrink that client and
    // read its ContentScrolls log.
    treetest::RecordingHost host = clientOf(400, 200);
    PaintedTree tree { &host };
    // Kept in the fixture so a test can empty column 1 before the tree asks for text.
    std::u16string middleText = u"Mid";

    Columns()
    {
        // The columns follow each other, so column 0 spans 0 to 100, column 1 100 to 180 and
        // column 2 180 to 300.
        for (int width : { 100, 80, 120 })
            tree.Header().Columns().Add().SetWidth(width);
        tree.OnGetText = [this](TCustomStringTree&, PTreeNode, TColumnIndex column,
                             TVSTTextType type, std::u16string& text) {
            // Only normal text is given; other text types stay empty and add nothing to a cell.
            if (type != ttNormal)
                text.clear();
            else
                text = column == 0 ? u"Name" : column == 1 ? middleText : u"R";
        };
        // Three top-level nodes without children.
        tree.SetRootNodeCount(3);
    }
    PTreeNode first() { return tree.GetFirst(); }
    // y 5 falls in the first row, which the full cell rects below give as 0 to 18.
    THitInfo hit(int x, int y = 5) { return tree.GetHitTestInfoAt(x, y, true); }
    void autoSpan(bool on)
    {
        // Switches toAutoSpanColumns and keeps the other auto options as they are.
        tree.TreeOptions().SetAutoOptions(
            tree.TreeOptions().AutoOptions().Set(toAutoSpanColumns, on));
    }
};

TEST_F(Columns, CellsAreHitInTheirColumnsBothWays)
{
    // Right alignment in column 1 and right-to-left in column 2 put their text at the columns'
    // right ends, which the left and right hit checks below depend on.
    tree.Header().Columns()[1].SetAlignment(taRightJustify);
    tree.Header().Columns()[2].SetBiDiMode(bdRightToLeft);
    struct Case {
        TColumnIndex Column;
        int ColumnLeft;
        int ColumnRight;
    };
    for (Case k : { Case { 0, 0, 100 }, { 1, 100, 180 }, { 2, 180, 300 } }) {
        SCOPED_TRACE(k.Column);
        // The text rect (true) lies inside its column and its middle hits that column's label; the
        // full rect (false) is the whole cell.
        const TRect label = tree.GetDisplayRect(first(), k.Column, true);
        ASSERT_FALSE(label.IsEmpty());
        EXPECT_GE(label.Left, k.ColumnLeft);
        EXPECT_LE(label.Right, k.ColumnRight);
        const THitInfo onLabel = hit((label.Left + label.Right) / 2);
        EXPECT_EQ(onLabel.HitColumn, k.Column);
        EXPECT_TRUE(onLabel.HitPositions & hiOnItemLabel);
        EXPECT_EQ(tree.GetDisplayRect(first(), k.Column, false),
            (TRect { k.ColumnLeft, 0, k.ColumnRight, 18 }));
    }
    // The main column is indented, the right-aligned one ends at its margin, the right-to-left
    // one starts at its right edge.
    EXPECT_EQ(tree.GetDisplayRect(first(), 0, true).Left, 4 + 18);
    EXPECT_EQ(tree.GetDisplayRect(first(), 1, true).Right, 180);
    EXPECT_EQ(tree.GetDisplayRect(first(), 2, true).Right, 300 - 4);
    EXPECT_LT(tree.GetDisplayRect(first(), 2, true).Width(),
        tree.GetDisplayRect(first(), 0, true).Width())
        << "each cell measures its own text";
    // x 10 lies before the main column's text, which starts at 22.
    EXPECT_TRUE(hit(10).HitPositions & hiOnItemIndent) << "the main column's indentation";
    // Column 1's text is pushed right, leaving x 102 empty on its left.
    EXPECT_TRUE(hit(102).HitPositions & hiOnItemLeft) << "before a right-aligned text";
    // Column 2's text ends at the column's right side, so x 182 lies past its end in reading
    // order.
    EXPECT_TRUE(hit(182).HitPositions & hiOnItemRight) << "after a right-to-left text";
    const THitInfo past = hit(350);
    EXPECT_EQ(past.HitColumn, NoColumn) << "right of the last column";
    // No column covers x 350, yet the row still yields its node.
    EXPECT_EQ(past.HitNode, first());
}

TEST_F(Columns, EmptyCellsAreSpannedByTheirLeftNeighbour)
{
    // Column 1 with no text may be taken over by its left neighbour.
    middleText.clear();
    struct Case {
        bool Span;
        TColumnIndex HitAt150;
        int MainRight;
    };
    // Without spanning, x 150 belongs to column 1 and column 0 ends at 100; with spanning, column
    // 0 runs to 180 and owns x 150.
    for (Case k : { Case { false, 1, 100 }, { true, 0, 180 } }) {
        SCOPED_TRACE(k.Span);
        autoSpan(k.Span);
        EXPECT_EQ(hit(150).HitColumn, k.HitAt150);
        EXPECT_EQ(tree.GetDisplayRect(first(), 0, false).Right, k.MainRight);
        EXPECT_EQ(hit(200).HitColumn, 2) << "a cell with text is its own";
    }
}

TEST_F(Columns, OnGetCellIsEmptyAnswersInPlaceOfTheText)
{
    autoSpan(true);
    struct Case {
        const char* Name;
        std::u16string Middle;
        std::vector<TColumnIndex> EmptyByHandler; // no handler when it names -2
        TColumnIndex HitAt150;
        int MainRight;
    };
    // The handler's answer replaces the text test: "Mid" declared empty is still spanned, an empty
    // text declared non-empty is not, and with columns 1 and 2 both empty column 0 runs to 300.
    const Case cases[] = {
        { "the text decides without a handler", u"", { -2 }, 0, 180 },
        { "a handler makes a cell with text empty", u"Mid", { 1 }, 0, 180 },
        { "and an empty text not empty", u"", {}, 1, 100 },
        { "two empty cells in a row", u"Mid", { 1, 2 }, 0, 300 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        middleText = k.Middle;
        std::vector<TColumnIndex> asked;
        // Reset on every pass, since the lambda refers to this pass's k and asked.
        tree.OnGetCellIsEmpty = nullptr;
        if (k.EmptyByHandler != std::vector<TColumnIndex> { -2 })
            tree.OnGetCellIsEmpty
                = [&](TBaseTree&, PTreeNode node, TColumnIndex column, bool& isEmpty) {
                      EXPECT_EQ(node, first());
                      EXPECT_FALSE(isEmpty) << "preset";
                      asked.push_back(column);
                      isEmpty = std::find(k.EmptyByHandler.begin(), k.EmptyByHandler.end(), column)
                          != k.EmptyByHandler.end();
                  };
        EXPECT_EQ(tree.GetDisplayRect(first(), 0, false).Right, k.MainRight);
        EXPECT_EQ(hit(150).HitColumn, k.HitAt150);
        // A set handler must be asked at least once; without one, asked stays empty.
        EXPECT_EQ(asked.empty(), !tree.OnGetCellIsEmpty);
    }
}

TEST_F(Columns, TheRangeIsTheColumnsWidthAndRectsScrollWithIt)
{
    // A 150 pixel client is narrower than the 300 the columns need, so there is room to scroll.
    host.Client = { 0, 0, 150, 200 };
    tree.UpdateScrollBars(false);
    // RangeX is the sum of the visible column widths: 100 + 80 + 120.
    EXPECT_EQ(tree.RangeX(), 300);
    tree.SetOffsetX(-100);
    EXPECT_EQ(tree.OffsetX(), -100);
    // Scrolled 100 pixels left, column 1 now starts at x 0, so x 10 hits it.
    EXPECT_EQ(tree.GetDisplayRect(first(), 1, false), (TRect { 0, 0, 80, 18 }));
    EXPECT_EQ(hit(10).HitColumn, 1);
    tree.Header().Columns()[0].SetOptions(
        tree.Header().Columns()[0].Options() - TTreeColumnOptions { coVisible });
    EXPECT_EQ(tree.RangeX(), 200) << "hidden columns take no room";
}

TEST_F(Columns, KeysMoveBetweenVisibleColumnsUnderExtendedFocus)
{
    // Shows the header and selects extended focus, under which the focus sits on a column.
    tree.Header().SetOptions(tree.Header().Options() + TTreeHeaderOptions { hoVisible });
    tree.TreeOptions().SetSelectionOptions({ toExtendedFocus });
    // The node after the first in tree order, where Tab goes past the last column.
    PTreeNode second = tree.GetNextVisible(first());
    struct Case {
        const char* Name;
        TColumnIndex From;
        WORD Key;
        TShiftState Shift;
        PTreeNode Node;
        TColumnIndex To;
    };
    // Shift+Tab at column 0 of the first node has nowhere to go and stays; Right at the last
    // column does what it does without columns, and the node has no children to expand.
    const Case cases[] = {
        { "Right to the next column", 0, VK_RIGHT, {}, first(), 1 },
        { "Left to the previous column", 2, VK_LEFT, {}, first(), 1 },
        { "Tab to the next column", 1, VK_TAB, {}, first(), 2 },
        { "Tab past the last column to the next node", 2, VK_TAB, {}, second, 0 },
        { "Shift+Tab on the first column to nothing before", 0, VK_TAB, { ssShift }, first(), 0 },
        { "Right at the last column acts as without columns", 2, VK_RIGHT, {}, first(), 2 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // Each case starts from the first node, focused on its From column.
        tree.SetFocusedNodeAndColumn(first(), k.From);
        Synthetic::KeyDown(tree, k.Key, k.Shift);
        EXPECT_EQ(tree.FocusedNode(), k.Node);
        EXPECT_EQ(tree.FocusedColumn(), k.To);
    }

    // A column OnFocusChanging refuses is skipped by Tab.
    tree.OnFocusChanging = [](TBaseTree&, PTreeNode, PTreeNode, TColumnIndex, TColumnIndex to,
                               bool& allowed) { allowed = to != 1; };
    // Tab from column 0 is refused column 1 and lands on column 2.
    tree.SetFocusedNodeAndColumn(first(), 0);
    Synthetic::KeyDown(tree, VK_TAB);
    EXPECT_EQ(tree.FocusedColumn(), 2);
    // Cleared so the keys that follow are not filtered.
    tree.OnFocusChanging = nullptr;

    // Without extended focus the arrows only expand and collapse.
    tree.TreeOptions().SetSelectionOptions({});
    tree.SetFocusedNodeAndColumn(first(), 0);
    Synthetic::KeyDown(tree, VK_RIGHT);
    EXPECT_EQ(tree.FocusedColumn(), 0);
}

TEST_F(Columns, AReleaseInTheColumnOfThePressIsAColumnClick)
{
    std::vector<std::string> clicks;
    // Both handlers append to clicks, so the final check covers order and count together.
    tree.OnColumnClick = [&](TBaseTree&, TColumnIndex column, TShiftState) {
        clicks.push_back("click " + std::to_string(column));
    };
    tree.OnColumnDblClick = [&](TBaseTree&, TColumnIndex column, TShiftState) {
        clicks.push_back("double " + std::to_string(column));
    };
    // A press and release at x 150, both in column 1.
    Synthetic::Click(tree, 150, 5);
    // The press lies in column 1 and the release in column 2, which adds no click, so the last
    // three entries come from the double click at x 250, in column 2.
    Synthetic::MouseDown(tree, mbLeft, 150, 5);
    Synthetic::MouseUp(tree, mbLeft, 250, 5);
    Synthetic::DoubleClick(tree, 250, 23);
    EXPECT_EQ(clicks, (std::vector<std::string> { "click 1", "click 2", "double 2", "click 2" }));
}

TEST_F(Columns, CtrlPlusFitsTheColumnsAndCtrlMinusRestoresThem)
{
    // Ctrl with numpad plus sizes column 1 to its text width plus the margin; Ctrl with numpad
    // minus brings back its 80.
    Synthetic::KeyDown(tree, VK_ADD, { ssCtrl });
    const int fitted = tree.Header().Columns()[1].Width();
    EXPECT_EQ(fitted, tree.GetDisplayRect(first(), 1, true).Width() + tree.Margin());
    Synthetic::KeyDown(tree, VK_SUBTRACT, { ssCtrl });
    EXPECT_EQ(tree.Header().Columns()[1].Width(), 80);
}

TEST_F(Columns, RestoringAndFittingAColumnAnimate)
{
    TTreeColumn& column = tree.Header().Columns()[1];
    // Widening to 144 keeps 80 as the last width.
    column.SetWidth(144);
    host.ContentScrolls.clear();
    // Narrowing from 144 to 80 is 64 pixels, played as 32 steps of 2.
    column.RestoreLastWidth();
    EXPECT_EQ(column.Width(), 80);
    // What lies right of the column moves left in 32 steps of 2 pixels.
    EXPECT_EQ(host.ContentScrolls, (std::vector<std::pair<int, int>>(32, { -2, 0 })));
    host.ContentScrolls.clear();
    // RestoreLastWidth swaps again, since the last width is now 144.
    column.RestoreLastWidth();
    EXPECT_EQ(column.Width(), 144);
    EXPECT_EQ(host.ContentScrolls, (std::vector<std::pair<int, int>>(32, { 2, 0 })));
    host.ContentScrolls.clear();
    // The wanted width is clamped to MaxWidth before the animation, so the step is computed from
    // the clamped width.
    column.AnimatedResize(column.MaxWidth() + 500);
    EXPECT_EQ(column.Width(), column.MaxWidth()) << "clamped first";
    EXPECT_EQ(host.ContentScrolls, (std::vector<std::pair<int, int>> { { 308, 0 } }))
        << "(10000 - 144) / 32 a step; after one, nothing right of the column is on screen";
    host.ContentScrolls.clear();
    // Already at MaxWidth, the column cannot grow, so no step is played.
    column.AnimatedResize(column.Width() + 20);
    EXPECT_TRUE(host.ContentScrolls.empty()) << "no room to grow";
}

TEST_F(Columns, AssignAndScalingTakeTheHeaderAlong)
{
    // Column order, sort column and header font all change here, and Assign must carry each of
    // them.
    tree.Header().Columns()[2].SetPosition(0);
    tree.Header().SetSortColumn(1);
    tree.Header().Font().SetHeight(-12);
    treetest::RecordingHost otherHost = clientOf(400, 200);
    PaintedTree other { &otherHost };
    other.Assign(tree);
    ASSERT_EQ(other.Header().Columns().Count(), 3);
    for (TColumnIndex i = 0; i < 3; ++i)
        EXPECT_TRUE(other.Header().Columns()[i].Equals(tree.Header().Columns()[i])) << i;
    EXPECT_EQ(other.Header().SortColumn(), 1);

    tree.TreeOptions().SetAutoOptions(
        tree.TreeOptions().AutoOptions() + TTreeAutoOptions { toAutoChangeScale });
    tree.ChangeScale(3, 2);
    // -12 * 3 / 2 = -18.
    EXPECT_EQ(tree.Header().Font().Height(), -18);
}

TEST_F(Columns, PaintingShowsColumnColoursAndVerticalGridLines)
{
    // Column 1 then has no text, so x 150 samples its colour alone.
    middleText.clear();
    tree.Header().Columns()[0].SetColor(RGB(10, 20, 30));
    tree.Header().Columns()[1].SetColor(RGB(40, 50, 60));
    tree.TreeOptions().SetPaintOptions(
        tree.TreeOptions().PaintOptions() + TTreePaintOptions { toShowVertGridLines });
    tree.TreeOptions().SetSelectionOptions({});
    TBitmap shot = tree.Shot();
    const int y = 18 + 3; // the second row, clear of the focus rectangle
    EXPECT_EQ(at(shot, 90, y), RGB(10, 20, 30));
    EXPECT_EQ(at(shot, 150, y), RGB(40, 50, 60));
    EXPECT_EQ(at(shot, 290, y), Back) << "a new column takes the tree's colour";
    // Dotted grid lines close each cell on its right edge.
    for (int x : { 99, 179, 299 }) {
        SCOPED_TRACE(x);
        int ink = 0;
        // Counts grid-coloured pixels over the 18 pixels of the second row; a dotted line covers
        // every other one, 9 of 18.
        for (int row = 18; row < 36; ++row)
            ink += at(shot, x, row) == Grid;
        EXPECT_EQ(ink, 9);
    }
}

} // namespace
