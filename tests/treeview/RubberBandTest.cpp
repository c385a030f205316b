// The rubber band's selection pass: a table of bands over rows that a recording owner describes
// (levels, images, caption widths, alignment, both reading directions, simple mode, Ctrl
// toggling, shrinking), the rows a vertical move visits, and the band in a tree end to end,
// selecting while the mouse moves and while the tree scrolls at its edge.
#include "treeview/RubberBand.h"

#include "MouseTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// One row as the recording owner reports it; the defaults give a top-level row with no images and
// a caption 50 pixels wide.
struct Row {
    int Level = 0;
    int Images = 0;
    int Caption = 50;
};

// Rows of 18 pixels; the selection is a set the test applies the pass's findings to.
struct RowsOwner : IRubberBandOwner {
    // Nodes only give each row an address, and a node is mapped back to its row by its position
    // here. The vector is sized once in the constructor and must not grow, or the pointers already
    // handed to the band would dangle.
    std::vector<TTreeNode> Nodes;
    std::vector<Row> Rows;
    // Indices of the selected rows. BandSelected reads this set and apply changes it.
    std::set<int> Selected;
    // Counts BandRowHeight calls. The vertical-move test uses this count as its measure of how
    // many rows a pass visits.
    int Visits = 0;

    explicit RowsOwner(std::vector<Row> rows)
        : Nodes(rows.size())
        , Rows(std::move(rows))
    {
    }
    // Works only for pointers into Nodes: the difference between two such pointers is the row's
    // index.
    int index(PTreeNode node) const { return int(node - Nodes.data()); }
    PTreeNode BandRowAt(int y, int& top) override
    {
        // Integer division picks the row under y: y 40 gives row 2, with its top at 36. A y past
        // the last row gives null.
        const int i = y / 18;
        if (i >= int(Rows.size()))
            return nullptr;
        top = i * 18;
        return &Nodes[std::size_t(i)];
    }
    PTreeNode BandNextRow(PTreeNode node) override
    {
        const int i = index(node) + 1;
        // Null after the last row tells the band there is nothing further down.
        return i < int(Rows.size()) ? &Nodes[std::size_t(i)] : nullptr;
    }
    int BandRowHeight(PTreeNode) override
    {
        ++Visits;
        return 18;
    }
    int BandLevel(PTreeNode node) const override { return Rows[std::size_t(index(node))].Level; }
    int BandImagesWidth(PTreeNode node) override { return Rows[std::size_t(index(node))].Images; }
    int BandCaptionWidth(PTreeNode node) override { return Rows[std::size_t(index(node))].Caption; }
    // The span's right edge is left as the band gives it, so only the caption widths decide where
    // a row ends.
    int BandSpanRight(PTreeNode, int right) override { return right; }
    bool BandSelected(PTreeNode node) const override { return Selected.count(index(node)) > 0; }

    // Applies one pass's findings to the selection: additions first, then removals, so a node
    // listed in both ends up unselected.
    void apply(const RubberBand& band)
    {
        for (PTreeNode node : band.ToAdd())
            Selected.insert(index(node));
        for (PTreeNode node : band.ToRemove())
            Selected.erase(index(node));
    }
};

// Normalises the press point and the current pointer into a rectangle whose left and top are the
// smaller values: (100, 5) and (60, 40) give 60, 5, 100, 40.
TRect ordered(TPoint a, TPoint b)
{
    return { std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y) };
}

TEST(RubberBand, SelectsTheRowsWhoseCaptionsTheBandTouches)
{
    // Column 0..300, Indent 18, Margin 4, root shown: a top-level caption starts at 22.
    struct Case {
        const char* Name;
        std::vector<Row> Rows;
        TAlignment Alignment;
        bool RightToLeft;
        bool Simple;
        bool Toggle;
        // The selection the owner holds before the band starts; Ctrl toggling flips rows relative
        // to it.
        std::set<int> SelectedBefore;
        TPoint Start;
        // Each move is collected from Start to that point and applied before the next one, so
        // later moves can shrink or widen the band.
        std::vector<TPoint> Moves;
        std::set<int> Selected;
    };
    const std::vector<Row> three(3);
    const std::vector<Row> four(4);
    // With these numbers a top-level left-justified caption spans 22 to 72, so a band from 60 to
    // 100 touches it and one from 80 to 100 does not. A row on level 1, or one with 18 pixels of
    // images, spans 40 to 90, which a band starting at 85 still reaches while row 0 stays out. For
    // right-to-left, the expectations place the caption's start between 220 and 240.
    const Case cases[] = {
        { "left-justified captions reached from the right", three, taLeftJustify, false, false,
            false, {}, { 100, 5 }, { { 60, 40 } }, { 0, 1, 2 } },
        { "right of the captions nothing", three, taLeftJustify, false, false, false, {},
            { 100, 5 }, { { 80, 40 } }, {} },
        { "simple mode takes every row crossed", three, taLeftJustify, false, true, false, {},
            { 100, 5 }, { { 80, 40 } }, { 0, 1, 2 } },
        { "right-justified captions end at the column's edge", three, taRightJustify, false, false,
            false, {}, { 100, 5 }, { { 260, 20 } }, { 0, 1 } },
        { "a centred caption only where it is drawn", three, taCenter, false, false, false, {},
            { 200, 5 }, { { 190, 30 } }, {} },
        { "a centred caption reached", three, taCenter, false, false, false, {}, { 200, 5 },
            { { 180, 30 } }, { 0, 1 } },
        { "images and levels move the caption", { {}, { 1, 0, 50 }, { 0, 18, 50 } }, taLeftJustify,
            false, false, false, {}, { 100, 5 }, { { 85, 50 } }, { 1, 2 } },
        { "right to left: captions at the right, reached from the left", three, taRightJustify,
            true, false, false, {}, { 10, 5 }, { { 240, 20 } }, { 0, 1 } },
        { "right to left: short of the caption", three, taRightJustify, true, false, false, {},
            { 10, 5 }, { { 220, 20 } }, {} },
        { "shrinking unselects what the band left", four, taLeftJustify, false, false, false, {},
            { 100, 5 }, { { 60, 60 }, { 60, 20 } }, { 0, 1 } },
        { "Ctrl toggles, and a shrinking band flips rows back", four, taLeftJustify, false, false,
            true, { 1 }, { 100, 5 }, { { 60, 40 }, { 60, 20 } }, { 0 } },
        { "a band widening past the captions keeps its rows", four, taLeftJustify, false, false,
            false, {}, { 100, 5 }, { { 60, 40 }, { 10, 40 } }, { 0, 1, 2 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        RowsOwner owner(k.Rows);
        // In the Ctrl case row 1 starts selected. The first band covers rows 0 to 2 and flips them
        // to 0 and 2; shrinking to rows 0 and 1 returns row 2 to its state from before the band,
        // leaving only row 0.
        owner.Selected = k.SelectedBefore;
        RubberBand band(owner);
        BandColumn column;
        column.Left = 0;
        column.Right = 300;
        column.Alignment = k.Alignment;
        column.RightToLeft = k.RightToLeft;
        column.Simple = k.Simple;
        column.Toggle = k.Toggle;
        // Start comes before any Collect. The same band then keeps its rows from one move to the
        // next, which is how a shrinking move knows what to take away: y 5 to 60 covers rows 0 to
        // 3, then y 5 to 20 only rows 0 and 1.
        band.Start();
        for (TPoint move : k.Moves) {
            band.Collect(column, ordered(k.Start, move));
            owner.apply(band);
        }
        EXPECT_EQ(owner.Selected, k.Selected);
    }
}

TEST(RubberBand, AVerticalMoveVisitsOnlyTheRowsBetweenTheEdges)
{
    // The same passes over 2000 and 100000 rows, with the same bound on visits, show that the cost
    // of a move does not grow with the number of rows.
    for (std::size_t rows : { std::size_t(2000), std::size_t(100000) }) {
        SCOPED_TRACE(rows);
        RowsOwner owner { std::vector<Row>(rows) };
        RubberBand band(owner);
        BandColumn column;
        column.Right = 300;
        band.Start();
        // A band bottom at 18000 ends with row 999, so rows 0 to 999 are selected.
        EXPECT_TRUE(band.Collect(column, ordered({ 60, 5 }, { 10, 18 * 1000 })));
        owner.apply(band);
        EXPECT_EQ(owner.Selected.size(), 1000u);
        // Reset so that only the second pass's height calls are counted.
        owner.Visits = 0;
        // Moving the bottom to 18054 adds rows 1000 to 1002.
        EXPECT_TRUE(band.Collect(column, ordered({ 60, 5 }, { 10, 18 * 1003 })));
        owner.apply(band);
        EXPECT_EQ(owner.Selected.size(), 1003u);
        EXPECT_LE(owner.Visits, 5) << "the three new rows and their neighbours";
    }
}

// The tree of the mouse tests: /0 (expanded: /0/0, /0/1), /1, /2; texts 50 pixels wide.
struct BandStage {
    FakeClock clock;
    TimerHost host;
    MouseTree tree { &host };
    // Multi-select lets the band take several nodes. With /0 expanded, the rows run /0, /0/0,
    // /0/1, /1, /2 from the top.
    explicit BandStage(int topLevel = 3)
    {
        host.Client = Rect(0, 0, 300, 100);
        // Every node's text is 50 pixels wide, which is the width the band is tested against.
        tree.Width = [](PTreeNode) { return 50; };
        PTreeNode a = tree.AddChild(nullptr);
        tree.AddChild(a);
        tree.AddChild(a);
        for (int i = 1; i < topLevel; ++i)
            tree.AddChild(nullptr);
        tree.ToggleNode(a);
        tree.TreeOptions().SetSelectionOptions({ toMultiSelect });
        tree.UpdateScrollBars(true);
    }
    // Walks the nodes in tree order and reports the selected ones by path, so each expected list
    // follows that order.
    std::vector<std::string> selected()
    {
        std::vector<std::string> result;
        for (PTreeNode node = tree.GetFirst(); node; node = tree.GetNext(node))
            if (tree.Selected(node))
                result.push_back(NodePath(tree, node));
        return result;
    }
    // Keeps the host's pointer in step with the move, with the left button held.
    void drag(int x, int y)
    {
        host.Pointer = { x, y };
        tree.MoveMouse(x, y, { ssLeft });
    }
};

TEST(RubberBand, ATreeSelectsWhileTheBandMovesAndShrinks)
{
    BandStage s;
    s.tree.Press(200, 5);
    s.drag(195, 8);
    EXPECT_TRUE(s.selected().empty()) << "pending: within the drag threshold";
    // From (200, 5) to (60, 40) the band covers rows 0 to 2 and reaches the captions of /0 and
    // both of its children.
    s.drag(60, 40);
    EXPECT_EQ(s.selected(), (std::vector<std::string> { "/0", "/0/0", "/0/1" }));
    // Shrinking to y 20 leaves rows 0 and 1, so /0/1 drops out.
    s.drag(60, 20);
    EXPECT_EQ(s.selected(), (std::vector<std::string> { "/0", "/0/0" }));
    s.tree.Release(60, 20);
    EXPECT_EQ(s.selected(), (std::vector<std::string> { "/0", "/0/0" }));

    // With the level constraint only nodes of the first selected node's level join.
    s.tree.ClearSelection();
    s.tree.TreeOptions().SetSelectionOptions({ toMultiSelect, toLevelSelectConstraint });
    s.tree.Press(200, 5);
    // Of the four rows the band covers from y 5 to 60, only the two top-level nodes stay.
    s.drag(30, 60);
    EXPECT_EQ(s.selected(), (std::vector<std::string> { "/0", "/1" }));
    s.tree.Release(30, 60);

    // A tree of one node is enough.
    BandStage one(1);
    // Removing the children of /0 leaves a single row.
    one.tree.DeleteChildren(one.tree.GetFirst());
    one.tree.Press(200, 5);
    one.drag(30, 10);
    EXPECT_EQ(one.selected(), (std::vector<std::string> { "/0" }));
}

TEST(RubberBand, ABandSelectsOnWhileTheTreeScrollsAtItsEdge)
{
    // 40 top-level nodes plus the two children of /0 give 42 rows, more than the 100-pixel window
    // holds.
    BandStage s(40);
    s.tree.TreeOptions().SetAutoOptions(
        s.tree.TreeOptions().AutoOptions() + TTreeAutoOptions { toAutoScroll });
    s.tree.Press(200, 5);
    s.drag(60, 95);
    // Down to y 95 the band covers rows 0 to 5; the sixth row spans 90 to 107.
    const std::size_t before = s.selected().size();
    EXPECT_EQ(before, 6u) << "the rows down to 95";
    // The edge zone waits AutoScrollDelay, then the scroll timer as long again.
    s.clock.Now += 1000;
    // The moves inside the edge zone after each wait let the tree see the time that has passed.
    s.drag(60, 96);
    s.clock.Now += 1000;
    s.drag(60, 96);
    s.clock.Now += 1000;
    // Cleared so that only the invalidations of the scroll step are checked.
    s.host.InvalidRects.clear();
    ASSERT_EQ(s.host.FireDueTimers(s.tree), 1);
    ASSERT_LT(s.tree.OffsetY(), 0);
    // Only what changed is painted again: the band's old and new place and the nodes it took.
    EXPECT_FALSE(s.host.InvalidRects.empty());
    for (const TRect& r : s.host.InvalidRects)
        EXPECT_NE(r, s.host.Client) << "not the whole window";
    // The band's bottom in content coordinates is 96 minus the offset, rounded up to whole rows:
    // at an offset of -20 that is (96 + 20 + 17) / 18 = 7 rows.
    EXPECT_EQ(s.selected().size(), std::size_t(96 - s.tree.OffsetY() + 17) / 18)
        << "each scroll step selects the rows it brings under the band";
    s.tree.Release(60, 96);
}

} // namespace
