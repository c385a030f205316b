// TreeLayout on its own: a layout serving a recording owner over the nodes of a small tree of
// mixed shapes. The offsets clamped by their one writer, the widest node forgotten as it leaves,
// the node at a position and the row rectangles agreeing row by row, from the top and from
// checkpoints, and the row walk giving the rows on display.
#include "treeview/TreeLayout.h"

#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// The owner a tree would be, over a test tree: the client size and the checkpoints are the
// test's; measured nodes are written down.
struct RecordingOwner : ITreeLayoutOwner {
    explicit RecordingOwner(TestTree& tree)
        : Tree(tree)
    {
    }
    PTreeNode LayoutRoot() const override { return Tree.RootNode(); }
    void LayoutSettleHeights() const override { }
    TSize LayoutClientSize() const override { return Client; }
    bool LayoutOnDisplay(PTreeNode node) const override { return Tree.FullyVisible(node); }
    void LayoutMeasure(PTreeNode node) override
    {
        Measured.push_back(node);
        Tree.NodeHeight(node);
    }
    PTreeNode LayoutNextRow(PTreeNode node, bool init) override
    {
        return init ? Tree.GetNextVisible(node) : Tree.GetNextVisibleNoInit(node);
    }
    LayoutCheckpoint LayoutCheckpointAt(std::int64_t position) override
    {
        LayoutCheckpoint found;
        for (const DisplayRow& row : Checkpoints) {
            if (row.Top > position)
                break;
            found = { row.Node, row.Top };
        }
        return found;
    }
    LayoutCheckpoint LayoutCheckpointTop(PTreeNode) const override { return {}; }
    std::uint64_t LayoutShapeStamp() const override { return Stamp; }

    TestTree& Tree;
    std::uint64_t Stamp = 0;
    TSize Client { 100, 50 };
    std::vector<DisplayRow> Checkpoints;
    std::vector<PTreeNode> Measured;
};

struct Fixture {
    RecordingHost host;
    TestTree tree { &host };
    RecordingOwner owner { tree };
    TreeLayout layout { owner };

    explicit Fixture(int count = 24) { buildMixedTree(tree, count); }
};

} // namespace

TEST(TreeLayout, OffsetsAreClampedByTheirOneWriter)
{
    // A client of 100 x 50 over a range of 300 x RangeY.
    Fixture f;
    f.layout.SetRangeX(300);
    const int rangeY = f.layout.RangeY();
    ASSERT_EQ(rangeY, f.tree.RangeY());
    ASSERT_GT(rangeY, 50);
    struct Case {
        TPoint Asked;
        bool ClampX, ClampY;
        TPoint Stored;
    };
    const Case cases[] = {
        { { 10, 20 }, true, true, { 0, 0 } },
        { { -40, -30 }, true, true, { -40, -30 } },
        { { -1000, -100000 }, true, true, { -200, 50 - rangeY } },
        { { -1000, 7 }, false, true, { -1000, 0 } },
        { { 7, -100000 }, true, false, { 0, -100000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Asked.X << "," << c.Asked.Y);
        f.layout.Reset();
        f.layout.SetRangeX(300);
        EXPECT_EQ(f.layout.ClampOffset(c.Asked, c.ClampX, c.ClampY), c.Stored);
        EXPECT_EQ(f.layout.SetOffset(c.Asked, c.ClampX, c.ClampY), c.Stored) << "moved from 0";
        EXPECT_EQ(f.layout.Offset(), c.Stored);
    }

    // The move is measured from where the offsets were; staying put moves nothing.
    f.layout.SetOffset({ -40, -30 });
    EXPECT_EQ(f.layout.SetOffset({ -50, -10 }), (TPoint { -10, 20 }));
    EXPECT_EQ(f.layout.SetOffset({ -50, -10 }), (TPoint { 0, 0 }));

    // A client larger than both ranges leaves nothing to scroll.
    f.owner.Client = { 400, rangeY + 10 };
    EXPECT_EQ(f.layout.SetOffset({ -50, -10 }), (TPoint { 50, 10 }));
    EXPECT_EQ(f.layout.Offset(), (TPoint { 0, 0 }));

    f.owner.Client = { 100, 50 };
    f.layout.SetOffset({ -50, -10 });
    f.layout.NoteExtent(f.tree.GetFirst(), 80);
    f.layout.Reset();
    EXPECT_EQ(f.layout.Offset(), (TPoint { 0, 0 }));
    EXPECT_EQ(f.layout.RangeX(), 0);
    EXPECT_EQ(f.layout.WidestNode(), nullptr);
    EXPECT_EQ(f.layout.WidestExtent(), 0);
}

TEST(TreeLayout, TheWidestNodeIsForgottenWhenItLeavesTheDisplay)
{
    Fixture f;
    PTreeNode parent = f.tree.GetFirst();
    PTreeNode child = parent->FirstChild;
    PTreeNode other = parent->NextSibling;
    f.layout.NoteExtent(child, 120);
    f.layout.NoteExtent(other, 90);
    EXPECT_EQ(f.layout.WidestNode(), child) << "a narrower node does not take over";
    EXPECT_EQ(f.layout.WidestExtent(), 120);

    f.layout.Forget(other);
    f.layout.ForgetWidestOffDisplay();
    EXPECT_EQ(f.layout.WidestNode(), child) << "still on display, and another node was freed";

    f.tree.ToggleNode(parent);
    f.layout.ForgetWidestOffDisplay();
    EXPECT_EQ(f.layout.WidestNode(), nullptr) << "collapsed away";
    EXPECT_EQ(f.layout.WidestExtent(), 0);

    f.tree.ToggleNode(parent);
    f.layout.NoteExtent(child, 120);
    f.tree.SetNodeVisible(child, false);
    f.layout.ForgetWidestOffDisplay();
    EXPECT_EQ(f.layout.WidestNode(), nullptr) << "hidden";

    f.layout.NoteExtent(other, 90);
    f.layout.Forget(other);
    EXPECT_EQ(f.layout.WidestNode(), nullptr) << "about to be freed";
}

TEST(TreeLayout, NodeAtAPositionAndRowRectangleAgreeRowByRow)
{
    Fixture f;
    const std::vector<DisplayRow> rows = rowsOnDisplay(f.tree);
    ASSERT_GT(rows.size(), 40u);
    const std::int64_t bottom = rows.back().Top + rows.back().Node->NodeHeight;
    ASSERT_EQ(bottom, f.layout.RangeY());
    f.layout.SetRangeX(150);
    f.layout.SetOffset({ -20, -30 });
    ASSERT_EQ(f.layout.Offset(), (TPoint { -20, -30 }));

    // From the top of the tree, and from checkpoints every few rows (some land inside expanded
    // branches, so that the walk climbs out of them).
    std::vector<DisplayRow> checkpoints;
    for (std::size_t i = 0; i < rows.size(); i += 5)
        checkpoints.push_back(rows[i]);
    for (bool useCheckpoints : { false, true }) {
        SCOPED_TRACE(useCheckpoints ? "from checkpoints" : "from the top");
        f.owner.Checkpoints = useCheckpoints ? checkpoints : std::vector<DisplayRow> {};
        for (const DisplayRow& row : rows) {
            SCOPED_TRACE(NodePath(f.tree, row.Node));
            const std::int64_t height = row.Node->NodeHeight;
            for (std::int64_t y : { row.Top, row.Top + height / 2, row.Top + height - 1 }) {
                std::int64_t top = -1;
                EXPECT_EQ(f.layout.NodeAt(y, top), row.Node) << y;
                EXPECT_EQ(top, row.Top) << y;
            }
            EXPECT_EQ(f.layout.NodeTop(row.Node), row.Top);
            const TRect expected { -20, int(row.Top) - 30, 130, int(row.Top + height) - 30 };
            EXPECT_EQ(f.layout.RowRect(row.Node), expected);
        }
        std::int64_t top = -1;
        EXPECT_EQ(f.layout.NodeAt(bottom, top), nullptr);
        EXPECT_EQ(top, -1) << "no top below the last row";
    }
}

TEST(TreeLayout, LookupsInAnyOrderFollowTheTreeAsItChanges)
{
    // A lookup may start from the last node found; that holds only until the shape changes, as
    // the owner's stamp then says. Each round looks up every row in a shuffled order, then
    // changes the tree: a branch collapsed, a height changed, the node last found deleted. The
    // client area is as tall as the tree, so that the last node found is always near enough.
    Fixture f;
    f.owner.Client.cy = f.layout.RangeY();
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const std::vector<DisplayRow> rows = rowsOnDisplay(f.tree);
        std::vector<std::size_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        // The last row first: it lies below wherever the last round's node was found.
        std::swap(*std::find(order.begin(), order.end(), rows.size() - 1), order.front());
        PTreeNode last = nullptr;
        for (std::size_t i : order) {
            const DisplayRow& row = rows[i];
            std::int64_t top = -1;
            last = f.layout.NodeAt(row.Top + row.Node->NodeHeight - 1, top);
            ASSERT_EQ(last, row.Node) << NodePath(f.tree, row.Node);
            EXPECT_EQ(top, row.Top);
        }
        switch (round) {
        case 0:
            for (const DisplayRow& row : rows) {
                if (row.Node->FirstChild && (row.Node->States & vsExpanded)) {
                    f.tree.ToggleNode(row.Node);
                    break;
                }
            }
            break;
        case 1:
            f.tree.SetNodeHeight(rows[1].Node, 40);
            break;
        default:
            f.layout.Forget(last);
            f.tree.DeleteNode(last);
            break;
        }
        ++f.owner.Stamp;
    }
}

TEST(TreeLayout, TheRowWalkGivesTheRowsOnDisplay)
{
    Fixture f;
    const std::vector<DisplayRow> rows = rowsOnDisplay(f.tree);
    // From every row's top and from inside it, to the end.
    for (std::size_t first = 0; first < rows.size(); ++first) {
        SCOPED_TRACE(first);
        for (std::int64_t y :
            { rows[first].Top, rows[first].Top + rows[first].Node->NodeHeight - 1 }) {
            std::size_t i = first;
            for (RowWalk walk = f.layout.RowsFrom(y, false); walk; walk.Next(), ++i) {
                ASSERT_LT(i, rows.size());
                EXPECT_EQ(walk.Node(), rows[i].Node);
                EXPECT_EQ(walk.Top(), rows[i].Top);
                EXPECT_EQ(walk.Height(), rows[i].Node->NodeHeight);
            }
            EXPECT_EQ(i, rows.size());
        }
    }
    EXPECT_FALSE(f.layout.RowsFrom(f.layout.RangeY(), false)) << "no rows below the last";
    EXPECT_TRUE(f.owner.Measured.empty()) << "a walk that only follows links measures nothing";
}

TEST(TreeLayout, AMeasuringWalkMeasuresTheRowsItUsesAsHeightsChange)
{
    // Every row grows to 30 pixels when it is measured; the walk's tops follow the new heights.
    Fixture f(6);
    f.tree.TreeOptions().SetMiscOptions(
        f.tree.TreeOptions().MiscOptions().Include(toVariableNodeHeight));
    f.tree.OnMeasureItem = [](TBaseTree&, TCanvas*, PTreeNode, int& height) { height = 30; };
    const std::vector<DisplayRow> rows = rowsOnDisplay(f.tree);
    RowWalk walk = f.layout.RowsFrom(rows[2].Top, true);
    std::vector<std::int64_t> tops;
    for (int used = 0; used < 3 && walk; ++used, walk.Next()) {
        EXPECT_EQ(walk.Height(), 30u);
        tops.push_back(walk.Top());
    }
    ASSERT_TRUE(walk) << "the walk stands on the fourth row";
    EXPECT_EQ(walk.Node(), rows[5].Node);
    EXPECT_EQ(
        tops, (std::vector<std::int64_t> { rows[2].Top, rows[2].Top + 30, rows[2].Top + 60 }));
    EXPECT_EQ(
        f.owner.Measured, (std::vector<PTreeNode> { rows[2].Node, rows[3].Node, rows[4].Node }))
        << "a row the walk only reached is not measured yet";
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");
}

TEST(TreeLayout, ClearingTheTreeEmptiesItsLayout)
{
    RecordingHost host;
    host.Client = Rect(0, 0, 50, 40);
    WidthTree tree { &host };
    tree.Width = [](PTreeNode) { return 200; };
    tree.SetRootNodeCount(20);
    tree.UpdateScrollBars(true);
    tree.SetOffsetXY({ -30, -60 });
    ASSERT_EQ(tree.OffsetX(), -30);
    ASSERT_EQ(tree.OffsetY(), -60);
    ASSERT_NE(tree.Layout().WidestNode(), nullptr);

    tree.Clear();
    EXPECT_EQ(tree.OffsetX(), 0);
    EXPECT_EQ(tree.OffsetY(), 0);
    EXPECT_EQ(tree.RangeX(), 0);
    EXPECT_EQ(tree.Layout().WidestNode(), nullptr);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}
