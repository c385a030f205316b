#include "treeview/NodeSelection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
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

TEST(NodeSelection, NodesAddedOneAtATimeAreInOrderWhenRead)
{
    // Few added nodes enter the array one by one, many in one merge; both keep it in order.
    for (int added : { 3, 12 }) {
        SCOPED_TRACE(added);
        NodeSelection s;
        s.Merge({ node(2), node(14) });
        std::vector<PTreeNode> expected { node(2), node(14) };
        for (int i = 0; i < added; ++i) {
            // 15, 13, 4, 11, 6, ...: on both sides of the nodes already there.
            int n = i % 2 ? 1 + i : 15 - i;
            if (n == 2 || n == 14)
                continue;
            s.Merge({ node(n) });
            expected.push_back(node(n));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(s.Count(), expected.size()) << "counted before they are in the array";
        EXPECT_EQ(liveNodes(s), expected);
        std::size_t index = 99;
        EXPECT_TRUE(s.Find(expected.back(), index));
        EXPECT_EQ(index, expected.size() - 1);
    }

    // A node waiting to enter can be removed or marked like any other.
    NodeSelection s;
    s.Merge({ node(4) });
    s.Merge({ node(8) });
    EXPECT_TRUE(s.Remove(node(8)));
    s.Merge({ node(6) });
    EXPECT_TRUE(s.MarkRemoved(node(6)));
    EXPECT_EQ(s.Pack(), 1u);
    EXPECT_EQ(liveNodes(s), (std::vector<PTreeNode> { node(4) }));
    s.Merge({ node(5) });
    s.Clear();
    EXPECT_TRUE(s.Empty());
}

TEST(NodeSelection, BatchesOfAscendingRunsComeOutInAddressOrder)
{
    // A range of rows arrives as ascending runs (one per chunk of the node store); each way of
    // laying the runs out must end in the same sorted store, with what was there before.
    static std::vector<TTreeNode> pool(1200);
    auto run = [](std::size_t from, std::size_t to, std::size_t step = 1) {
        std::vector<PTreeNode> nodes;
        for (std::size_t i = from; i < to; i += step)
            nodes.push_back(&pool[i]);
        return nodes;
    };
    auto join = [](std::vector<std::vector<PTreeNode>> runs) {
        std::vector<PTreeNode> nodes;
        for (auto& r : runs)
            nodes.insert(nodes.end(), r.begin(), r.end());
        return nodes;
    };
    std::vector<PTreeNode> shuffled = run(100, 1100);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937 { 7 });
    struct Case {
        const char* name;
        std::vector<PTreeNode> batch;
    } cases[] = {
        { "one run", run(100, 1100) },
        { "runs in descending spans", join({ run(800, 1100), run(400, 800), run(100, 400) }) },
        { "runs in mixed spans", join({ run(400, 800), run(100, 400), run(800, 1100) }) },
        { "overlapping runs", join({ run(100, 1100, 2), run(101, 1100, 2) }) },
        // Two chunks that lie in ascending order with a third between them, which comes later.
        { "ascending runs around a later one",
            join({ run(100, 400), run(800, 1100), run(400, 800) }) },
        { "no order", shuffled },
    };
    for (const Case& c : cases) {
        for (bool before : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (before ? ", after entries" : ""));
            NodeSelection s;
            std::vector<PTreeNode> expected = c.batch;
            if (before) {
                // Below, inside and above the batch's span.
                s.Merge({ &pool[5], &pool[1150], &pool[50] });
                s.Merge({ &pool[1199] });
                expected.insert(expected.end(), { &pool[5], &pool[1150], &pool[50], &pool[1199] });
                (void)s.Entries();
            }
            s.Merge(c.batch);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(liveNodes(s), expected);
            EXPECT_TRUE(s.Contains(&pool[700]));
        }
    }
}

TEST(NodeSelection, BigBatchesInNoOrderComeOutInAddressOrder)
{
    // Batches big enough to be sorted by their address bits rather than one against another:
    // nodes of one block, and of two blocks far apart, with entries there before and after.
    static std::vector<TTreeNode> near(6000);
    static auto far = std::make_unique<TTreeNode[]>(6000);
    std::mt19937 rng { 11 };
    for (bool twoBlocks : { false, true }) {
        for (bool before : { false, true }) {
            SCOPED_TRACE(std::string(twoBlocks ? "two blocks" : "one block")
                + (before ? ", after entries" : ""));
            std::vector<PTreeNode> batch;
            for (std::size_t i = 10; i < near.size(); ++i)
                batch.push_back(&near[i]);
            if (twoBlocks) {
                for (std::size_t i = 0; i < 6000; ++i)
                    batch.push_back(&far[i]);
            }
            std::shuffle(batch.begin(), batch.end(), rng);
            NodeSelection s;
            std::vector<PTreeNode> expected = batch;
            if (before) {
                s.Merge({ &near[3], &near[1] });
                EXPECT_TRUE(s.MarkRemoved(&near[1]));
                (void)s.Entries();
                expected.push_back(&near[3]);
            }
            s.Merge(batch);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(liveNodes(s), expected);
            auto entries = s.Entries();
            EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
            EXPECT_TRUE(s.Contains(&near[4000]));
            EXPECT_FALSE(s.Contains(&near[1]));
        }
    }
}

TEST(NodeSelection, TheChangeStampRisesWithEveryChangeOnly)
{
    struct Step {
        const char* name;
        void (*act)(NodeSelection& s);
        bool changes;
    } steps[] = {
        { "merge",
            [](NodeSelection& s) {
                s.Merge({ node(1), node(3) });
            },
            true },
        { "read", [](NodeSelection& s) { (void)s.Entries(); }, false },
        { "find", [](NodeSelection& s) { (void)s.Contains(node(1)); }, false },
        { "remove a missing node", [](NodeSelection& s) { s.Remove(node(7)); }, false },
        { "remove", [](NodeSelection& s) { s.Remove(node(3)); }, true },
        { "mark", [](NodeSelection& s) { s.MarkRemoved(node(1)); }, true },
        { "pack", [](NodeSelection& s) { s.Pack(); }, false },
        { "clear", [](NodeSelection& s) { s.Clear(); }, true },
    };
    NodeSelection s;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::uint64_t before = s.ChangeStamp();
        step.act(s);
        EXPECT_EQ(s.ChangeStamp() != before, step.changes);
    }
}
