// The (parent, caption) index of the library tree, against a plain map as reference.
#include "ChildIndex.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace treeview;

namespace {

// IndexedTree keeps three views in step: the tree that owns the nodes, the ChildIndex under test
// built over that tree, and a std::map keyed by parent pointer and caption that the index is
// checked against.
struct IndexedTree {
    TBaseTree tree;
    ChildIndex index { tree };
    std::map<std::pair<PTreeNode, std::string>, PTreeNode> reference;

    IndexedTree() { tree.SetNodeDataSize(static_cast<int>(sizeof(TNodeDataItem))); }
    // The destructor body runs before the members are destroyed, so the tree and its nodes still
    // exist while each node's strings are released.
    ~IndexedTree()
    {
        for (PTreeNode node = tree.GetFirst(); node; node = tree.GetNext(node))
            tree.GetNodeData<TNodeDataItem>(node)->FreeStrings();
    }

    PTreeNode add(PTreeNode parent, const std::string& caption)
    {
        PTreeNode node = tree.AddChild(parent);
        tree.GetNodeData<TNodeDataItem>(node)->SetCaption(caption);
        index.Add(node);
        // The key uses node->Parent, not the parent argument: a top-level add passes nullptr, yet
        // Find on RootNode() finds it, so the index keys top-level nodes by the root. A repeated
        // key would overwrite the reference entry, so callers of add keep keys unique.
        reference[{ node->Parent, caption }] = node;
        return node;
    }

    void checkAll()
    {
        // ASSERT inside a helper only returns from checkAll, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(index.Count(), reference.size());
        for (const auto& [key, node] : reference)
            ASSERT_EQ(index.Find(key.first, key.second), node) << key.second;
    }
};

} // namespace

TEST(ChildIndex, FindsByParentAndExactCaption)
{
    IndexedTree t;
    PTreeNode a = t.add(nullptr, "a");
    PTreeNode b = t.add(nullptr, "b");
    PTreeNode aX = t.add(a, "x");
    PTreeNode bX = t.add(b, "x");
    EXPECT_EQ(t.index.Find(t.tree.RootNode(), "a"), a);
    EXPECT_EQ(t.index.Find(a, "x"), aX);
    EXPECT_EQ(t.index.Find(b, "x"), bX);
    // Captions match exactly, case included, and a node is looked up only under its own parent: aX
    // has no children.
    EXPECT_EQ(t.index.Find(a, "X"), nullptr);
    EXPECT_EQ(t.index.Find(aX, "x"), nullptr);
    EXPECT_EQ(t.index.Find(a, ""), nullptr);

    t.index.Remove(aX);
    EXPECT_EQ(t.index.Find(a, "x"), nullptr);
    EXPECT_EQ(t.index.Find(b, "x"), bX);
    // A node the index does not hold is ignored.
    t.index.Remove(aX);
    // a, b and bX remain; the second Remove of aX changed nothing.
    EXPECT_EQ(t.index.Count(), 3u);

    t.index.Clear();
    EXPECT_EQ(t.index.Find(t.tree.RootNode(), "a"), nullptr);
    t.reference.clear();
}

// Random adds and removes keep every remaining entry findable, through growth, reserved room
// and the runs that removing shifts back.
TEST(ChildIndex, StaysExactThroughAddsAndRemoves)
{
    IndexedTree t;
    // A fixed seed makes every run take the same sequence of adds and removes.
    std::mt19937 random(7);
    std::vector<PTreeNode> parents { nullptr };
    std::vector<PTreeNode> live;
    for (int step = 0; step < 4000; ++step) {
        // Reserving room part-way exercises an index that already holds entries.
        if (step == 1000)
            t.index.Reserve(5000);
        bool remove = !live.empty() && random() % 3 == 0;
        if (remove) {
            std::size_t at = random() % live.size();
            PTreeNode node = live[at];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            // The node stays in the tree; only the index and the reference forget it, so the
            // destructor still frees its caption.
            std::string caption(t.tree.GetNodeData<TNodeDataItem>(node)->GetCaption());
            t.index.Remove(node);
            t.reference.erase({ node->Parent, caption });
            ASSERT_EQ(t.index.Find(node->Parent, caption), nullptr);
        } else {
            PTreeNode parent = parents[random() % parents.size()];
            std::string caption = "n" + std::to_string(random() % 50);
            // Skipping a key already held keeps the reference map's keys unique; a null parent is
            // looked up as the root, matching how add keys top-level nodes.
            if (t.index.Find(parent ? parent : t.tree.RootNode(), caption))
                continue;
            PTreeNode node = t.add(parent, caption);
            live.push_back(node);
            // parents holds nullptr plus up to 39 nodes; removed nodes may stay in it, which is
            // fine since they are still in the tree.
            if (parents.size() < 40)
                parents.push_back(node);
        }
        if (step % 97 == 0) {
            ASSERT_NO_FATAL_FAILURE(t.checkAll());
        }
    }
    ASSERT_NO_FATAL_FAILURE(t.checkAll());
}

// Children that share a parent and a caption (a file node beside the directory of its name)
// are all kept; the caller's test picks one, and removing one leaves the others findable.
TEST(ChildIndex, KeepsChildrenThatShareACaptionApart)
{
    IndexedTree t;
    std::mt19937 random(11);
    std::vector<PTreeNode> parents { nullptr };
    std::vector<PTreeNode> live;
    const auto captionOf = [&](PTreeNode node) {
        return std::string(t.tree.GetNodeData<TNodeDataItem>(node)->GetCaption());
    };
    const auto findExactly = [&](PTreeNode node) {
        return t.index.Find(
            node->Parent, captionOf(node), [node](PTreeNode child) { return child == node; });
    };
    for (int step = 0; step < 3000; ++step) {
        if (!live.empty() && random() % 3 == 0) {
            std::size_t at = random() % live.size();
            PTreeNode node = live[at];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            t.index.Remove(node);
            ASSERT_EQ(findExactly(node), nullptr);
        } else {
            // Few captions and parents, so that most keys are held several times over.
            PTreeNode parent = parents[random() % parents.size()];
            // add is bypassed here because duplicate keys would overwrite the reference map's
            // entry.
            PTreeNode node = t.tree.AddChild(parent);
            // With captions n0 to n2 and at most four parents there are at most twelve keys, so
            // most keys end up held several times.
            t.tree.GetNodeData<TNodeDataItem>(node)->SetCaption("n" + std::to_string(random() % 3));
            t.index.Add(node);
            live.push_back(node);
            if (parents.size() < 4)
                parents.push_back(node);
        }
        if (step % 61 == 0) {
            // Each node sharing a key is counted on its own, so the count equals the live nodes.
            ASSERT_EQ(t.index.Count(), live.size());
            for (PTreeNode node : live) {
                ASSERT_EQ(findExactly(node), node) << step;
                // Without a test, Find returns some child with the key, not necessarily node, so
                // only its parent and caption are checked.
                PTreeNode any = t.index.Find(node->Parent, captionOf(node));
                ASSERT_NE(any, nullptr);
                EXPECT_EQ(any->Parent, node->Parent);
                EXPECT_EQ(captionOf(any), captionOf(node));
            }
        }
    }
    // A test that takes none of them finds nothing.
    ASSERT_FALSE(live.empty());
    // The key is held, but a test rejecting every candidate makes Find return nullptr.
    EXPECT_EQ(t.index.Find(
                  live.front()->Parent, captionOf(live.front()), [](PTreeNode) { return false; }),
        nullptr);
}
