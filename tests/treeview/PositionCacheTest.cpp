// The position cache: checkpoints every 2000 visible nodes that GetNodeAt starts from, and
// how every kind of change makes them stale so that no lookup uses an old checkpoint.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// Every row's first and last pixel names that row, and the pixel below the last row none.
void expectLookupsMatchTheRows(TestTree& tree)
{
    std::vector<DisplayRow> rows = rowsOnDisplay(tree);
    std::int64_t end = 0;
    for (const DisplayRow& row : rows) {
        end = row.Top + row.Height;
        if (row.Height == 0)
            continue;
        for (std::int64_t y : { row.Top, row.Top + row.Height - 1 }) {
            int top = -1;
            PTreeNode found = tree.GetNodeAt(0, int(y), false, top);
            ASSERT_EQ(found, row.Node) << "at " << y << ": " << NodePath(tree, found) << " for "
                                       << NodePath(tree, row.Node);
            ASSERT_EQ(top, row.Top) << "at " << y;
        }
    }
    int top = -1;
    EXPECT_EQ(tree.GetNodeAt(0, int(end), false, top), nullptr);
}

} // namespace

TEST(PositionCache, CheckpointsEvery2000VisibleNodesRoundedHalfToEven)
{
    struct Case {
        int visible;
        std::size_t entries;
    } cases[] = {
        { 2000, 0 }, // 2000 or fewer: no cache
        { 2999, 0 }, // a single checkpoint would only name the first node
        { 3000, 2 }, { 4000, 2 }, { 5000, 2 }, // 2.5 rounds to 2
        { 7000, 4 }, // 3.5 rounds to 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible);
        RecordingHost host;
        TestTree tree(&host);
        tree.BeginUpdate();
        for (int i = 0; i < c.visible; ++i)
            tree.AddChild(nullptr);
        tree.SetNodeVisible(tree.AddChild(nullptr), false);
        tree.EndUpdate();
        ASSERT_EQ(tree.VisibleCount(), std::uint32_t(c.visible));
        EXPECT_EQ(tree.UpdatePositionCache(), c.entries > 0);
        EXPECT_EQ(tree.UsesPositionCache(), c.entries > 0);
        EXPECT_EQ(tree.TreeStates().Contains(tsUseCache), c.entries > 0);
        ASSERT_EQ(tree.PositionCache().size(), c.entries);
        std::vector<DisplayRow> rows = rowsOnDisplay(tree);
        for (std::size_t i = 0; i < c.entries; ++i) {
            EXPECT_EQ(tree.PositionCache()[i].Node, rows[i * 2000].Node);
            EXPECT_EQ(tree.PositionCache()[i].AbsoluteTop, std::uint32_t(rows[i * 2000].Top));
        }
        expectLookupsMatchTheRows(tree);
    }
}

// A tree of 60 parents with 100 children each, all expanded, its cache built; each change must
// leave the cache unused until it is built again, and lookups right before and after
// rebuilding must agree with the rows on display.
TEST(PositionCache, EveryChangeMakesTheCacheStale)
{
    struct Case {
        const char* name;
        std::function<void(TestTree&, std::vector<PTreeNode>&)> change;
    } cases[] = {
        { "collapse a parent", [](TestTree& t, auto& p) { t.ToggleNode(p[3]); } },
        { "hide a parent", [](TestTree& t, auto& p) { t.SetNodeVisible(p[5], false); } },
        { "hide a child", [](TestTree& t, auto& p) { t.SetNodeVisible(p[2]->FirstChild, false); } },
        { "raise a node", [](TestTree& t, auto& p) { t.SetNodeHeight(p[1]->LastChild, 40); } },
        { "delete a parent", [](TestTree& t, auto& p) { t.DeleteNode(p[4]); } },
        { "delete a child", [](TestTree& t, auto& p) { t.DeleteNode(p[0]->FirstChild); } },
        { "add a child", [](TestTree& t, auto& p) { t.AddChild(p[2]); } },
        { "move a parent down",
            [](TestTree& t, auto& p) { t.MoveTo(p[1], p[50], amInsertAfter, false); } },
        { "move a child up",
            [](TestTree& t, auto& p) {
                t.MoveTo(p[40]->LastChild, p[0], amAddChildFirst, false);
            } },
        { "collapse all", [](TestTree& t, auto&) { t.FullCollapse(); } },
        { "collapse all, then expand all",
            [](TestTree& t, auto&) {
                t.FullCollapse();
                t.FullExpand();
            } },
        { "clear and build a tree of the same size",
            [](TestTree& t, auto&) {
                t.Clear();
                t.BeginUpdate();
                for (int i = 0; i < 60 * 101; ++i)
                    t.AddChild(nullptr);
                t.EndUpdate();
            } },
        { "default height", [](TestTree& t, auto&) { t.SetDefaultNodeHeight(25); } },
        { "changes inside an update bracket",
            [](TestTree& t, auto& p) {
                t.BeginUpdate();
                t.ToggleNode(p[7]);
                t.SetNodeHeight(p[9], 3);
                t.EndUpdate();
            } },
        { "sort the top level backwards",
            [](TestTree& t, auto&) {
                t.OnCompareNodes = [](TBaseTree&, PTreeNode a, PTreeNode b, TColumnIndex,
                                       int& result) { result = int(b->Index) - int(a->Index); };
                t.Sort(nullptr, NoColumn, sdAscending);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        TestTree tree(&host);
        std::vector<PTreeNode> parents;
        tree.BeginUpdate();
        for (int i = 0; i < 60; ++i) {
            PTreeNode parent = tree.AddChild(nullptr);
            parents.push_back(parent);
            for (int j = 0; j < 100; ++j)
                tree.AddChild(parent);
        }
        tree.EndUpdate();
        tree.FullExpand();
        ASSERT_TRUE(tree.UpdatePositionCache());
        expectLookupsMatchTheRows(tree);

        c.change(tree, parents);
        EXPECT_EQ(CheckTreeInvariants(tree), "");
        EXPECT_FALSE(tree.UsesPositionCache());
        expectLookupsMatchTheRows(tree);
        EXPECT_EQ(tree.UpdatePositionCache(), tree.PositionCache().size() >= 2);
        expectLookupsMatchTheRows(tree);
    }
}

// Lookups on an unchanged tree build the cache once they have repaid its cost; a change makes
// the count start again.
TEST(PositionCache, RepeatedLookupsBuildTheCache)
{
    RecordingHost host;
    TestTree tree(&host);
    tree.BeginUpdate();
    for (int i = 0; i < 8000; ++i)
        tree.AddChild(nullptr);
    tree.EndUpdate();
    int top = 0;
    for (int i = 0; i < 4; ++i) {
        tree.GetNodeAt(0, 18 * 7000, false, top);
        EXPECT_FALSE(tree.UsesPositionCache()) << i;
    }
    tree.SetNodeHeight(tree.GetFirst(), 20);
    for (int i = 0; i < 4; ++i)
        tree.GetNodeAt(0, 18 * 7000, false, top);
    EXPECT_FALSE(tree.UsesPositionCache());
    // The first row is 20 pixels high now, so row 7000 starts at 20 + 18 * 6999.
    std::vector<DisplayRow> rows = rowsOnDisplay(tree);
    EXPECT_EQ(tree.GetNodeAt(0, 20 + 18 * 6999, false, top), rows[7000].Node);
    EXPECT_EQ(top, 20 + 18 * 6999);
    EXPECT_TRUE(tree.UsesPositionCache());
    EXPECT_EQ(tree.PositionCache().size(), 4u);
    expectLookupsMatchTheRows(tree);
}

// Toggling a node stops cache validation before the owner hears of it; setting a height stops
// it even for a node that is not on display.
TEST(PositionCache, TogglingAndSettingHeightsStopValidationFirst)
{
    RecordingHost host;
    TestTree tree(&host);
    tree.BeginUpdate();
    for (int i = 0; i < 4000; ++i)
        tree.AddChild(tree.AddChild(nullptr));
    tree.EndUpdate();
    ASSERT_TRUE(tree.UpdatePositionCache());
    bool stoppedWhenAsked = false;
    bool cacheUnusedWhenAsked = false;
    tree.OnExpanding = [&](TBaseTree& sender, PTreeNode, bool& allowed) {
        stoppedWhenAsked = sender.TreeStates().Contains(tsStopValidation);
        cacheUnusedWhenAsked = !sender.UsesPositionCache();
        allowed = false;
    };
    tree.ToggleNode(tree.GetFirst());
    EXPECT_TRUE(stoppedWhenAsked);
    EXPECT_TRUE(cacheUnusedWhenAsked);

    ASSERT_TRUE(tree.UpdatePositionCache());
    EXPECT_FALSE(tree.TreeStates().Contains(tsStopValidation));
    tree.SetNodeHeight(tree.GetFirst()->FirstChild, 30);
    EXPECT_TRUE(tree.TreeStates().Contains(tsStopValidation));
    EXPECT_FALSE(tree.TreeStates().Contains(tsUseCache));
    expectLookupsMatchTheRows(tree);
}

// A sorted tree keeps the order of its long lists in arrays, which the cache's walk reads in
// place of the links: hidden and collapsed nodes inside such a list, a list inside another, and
// every change that leaves an array out of step with its list (or drops it) must still give the
// rows on display. The invariant checker compares the checkpoints and marks with the rows.
TEST(PositionCache, TheCacheOfASortedTreeMatchesTheRows)
{
    struct Case {
        const char* name;
        // parent has a long sorted list, nested one as well inside that list.
        std::function<void(TestTree&, PTreeNode parent, PTreeNode nested)> change;
    } cases[] = {
        { "sorted", [](TestTree&, PTreeNode, PTreeNode) {} },
        { "children hidden, the first and last among them",
            [](TestTree& t, PTreeNode p, PTreeNode) {
                for (PTreeNode c = p->FirstChild; c; c = c->NextSibling)
                    t.SetNodeVisible(c, c == p->FirstChild || c == p->LastChild || c->Index % 3);
            } },
        { "a nested list collapsed", [](TestTree& t, PTreeNode, PTreeNode n) { t.ToggleNode(n); } },
        { "a nested list's first child hidden",
            [](TestTree& t, PTreeNode, PTreeNode n) { t.SetNodeVisible(n->FirstChild, false); } },
        { "a child deleted",
            [](TestTree& t, PTreeNode p, PTreeNode) { t.DeleteNode(p->LastChild); } },
        { "a child moved within its list",
            [](TestTree& t, PTreeNode p, PTreeNode) {
                t.MoveTo(p->LastChild, p->FirstChild, amInsertAfter, false);
            } },
        { "a child moved to another list",
            [](TestTree& t, PTreeNode p, PTreeNode) {
                t.MoveTo(p->FirstChild, p->NextSibling->FirstChild, amInsertBefore, false);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        TestTree tree(&host);
        tree.SetNodeDataSize(sizeof(int));
        tree.OnCompareNodes = [](TBaseTree& t, PTreeNode a, PTreeNode b, TColumnIndex, int& r) {
            r = *t.GetNodeData<int>(a) - *t.GetNodeData<int>(b);
        };
        // Keys in an order unrelated to the one they were added in; varied heights.
        int key = 0;
        auto add = [&](PTreeNode parent) {
            PTreeNode node = tree.AddChild(parent);
            *tree.GetNodeData<int>(node) = (key++ * 7919) % 10007;
            tree.SetNodeHeight(node, std::uint32_t(10 + key % 5));
            return node;
        };
        tree.BeginUpdate();
        for (int p = 0; p < 30; ++p) {
            PTreeNode parent = add(nullptr);
            for (int i = 0; i < 100; ++i) {
                PTreeNode child = add(parent);
                if (i % 40 == 1) {
                    for (int g = 0; g < 70; ++g)
                        add(child);
                    tree.ToggleNode(child);
                }
            }
            tree.ToggleNode(parent);
        }
        tree.EndUpdate();
        tree.SortTree(NoColumn, sdAscending);
        PTreeNode parent = tree.GetFirst()->NextSibling;
        PTreeNode nested = parent->FirstChild;
        while (nested->ChildCount == 0)
            nested = nested->NextSibling;
        ASSERT_NE(tree.KeptChildOrder().Find(parent), nullptr);
        ASSERT_NE(tree.KeptChildOrder().Find(nested), nullptr);

        c.change(tree, parent, nested);
        ASSERT_TRUE(tree.UpdatePositionCache());
        EXPECT_EQ(CheckTreeInvariants(tree), "");
        expectLookupsMatchTheRows(tree);
    }
}

// Display rectangles taken from the nearest checkpoint agree with the rows on display: in long
// sibling lists, across hidden nodes and expanded branches, with mixed heights.
TEST(PositionCache, DisplayRectanglesFromTheCacheMatchTheRows)
{
    RecordingHost host;
    TestTree tree(&host);
    tree.BeginUpdate();
    for (int i = 0; i < 9000; ++i) {
        PTreeNode node = tree.AddChild(nullptr);
        if (i % 7 == 0)
            tree.SetNodeHeight(node, 5 + i % 30);
        if (i % 500 == 0) {
            for (int c = 0; c < 2500; ++c)
                tree.AddChild(node);
            tree.ToggleNode(node);
        }
        if (i % 1000 == 999)
            tree.SetNodeVisible(node, false);
    }
    tree.SetNodeVisible(tree.GetFirst()->FirstChild->NextSibling, false);
    tree.EndUpdate();
    std::vector<DisplayRow> rows = rowsOnDisplay(tree);
    std::vector<TRect> uncached;
    for (const DisplayRow& row : rows)
        uncached.push_back(tree.GetDisplayRect(row.Node, NoColumn, false));
    ASSERT_TRUE(tree.UpdatePositionCache());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TRect r = tree.GetDisplayRect(rows[i].Node, NoColumn, false);
        ASSERT_EQ(r.Top, rows[i].Top) << NodePath(tree, rows[i].Node);
        ASSERT_EQ(r.Bottom, rows[i].Top + rows[i].Height);
        ASSERT_EQ(r.Top, uncached[i].Top);
    }
    EXPECT_TRUE(tree.UsesPositionCache());
}
