#include "treeview/NodeSelection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace treeview;

namespace {

// Node records stand in for nodes; the store only compares their addresses.
std::vector<TTreeNode> g_nodes(16);

PTreeNode node(int i)
{
    return &g_nodes[static_cast<std::size_t>(i)];
}

std::vector<PTreeNode> liveNodes(const NodeSelection& s)
{
    std::vector<PTreeNode> result;
    for (auto e : s.Entries()) {
        if (!NodeSelection::IsMarked(e))
            result.push_back(NodeSelection::NodeOf(e));
    }
    return result;
}

} // namespace

TEST(NodeSelection, MergesBatchesInAddressOrder)
{
    NodeSelection s;
    s.Merge({ node(5), node(1), node(9) });
    s.Merge({ node(0), node(7), node(3), node(12) });
    auto entries = s.Entries();
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    EXPECT_EQ(liveNodes(s),
        (std::vector<PTreeNode> {
            node(0), node(1), node(3), node(5), node(7), node(9), node(12) }));

    std::size_t index = 99;
    EXPECT_TRUE(s.Find(node(7), index));
    EXPECT_EQ(index, 4u);
    EXPECT_FALSE(s.Find(node(7), index, 0, 3)) << "outside the bounds";
    EXPECT_FALSE(s.Contains(node(2)));
    EXPECT_FALSE(s.Contains(nullptr));
}

TEST(NodeSelection, MarkedEntriesWaitForPackWhileImmediateRemovalShifts)
{
    NodeSelection s;
    s.Merge({ node(1), node(2), node(3), node(4) });
    EXPECT_TRUE(s.MarkRemoved(node(2)));
    EXPECT_FALSE(s.MarkRemoved(node(2))) << "a marked entry is no longer found";
    EXPECT_FALSE(s.Contains(node(2)));
    EXPECT_EQ(s.Count(), 4u);
    EXPECT_EQ(s.MarkedCount(), 1u);

    // A node re-added before packing sits beside its marked entry, still in order.
    s.Merge({ node(2) });
    auto entries = s.Entries();
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    EXPECT_TRUE(s.Contains(node(2)));

    EXPECT_TRUE(s.Remove(node(4)));
    EXPECT_FALSE(s.Remove(node(4)));
    EXPECT_EQ(s.Pack(), 3u);
    EXPECT_EQ(s.MarkedCount(), 0u);
    EXPECT_EQ(liveNodes(s), (std::vector<PTreeNode> { node(1), node(2), node(3) }));
    s.Clear();
    EXPECT_TRUE(s.Empty());
}
