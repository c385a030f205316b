// "String Tree Data" between trees: the nodes a drag renders go into another tree by every mode
// in their order, OnNodeCopying refuses single nodes, and damaged drops (cut anywhere, a count
// past the data, too big, an owner raising while they go in) leave the target as it was.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// A tree whose nodes carry an id through OnSaveNode and OnLoadNode.
struct IdTree : TestTree {
    int FailOnLoad = 0;
    IdTree()
    {
        SetNodeDataSize(sizeof(Record));
        OnSaveNode = [](TBaseTree& tree, PTreeNode node, TStream& stream) {
            stream.WriteBuffer(&tree.GetNodeData<Record>(node)->Id, sizeof(int));
        };
        OnLoadNode = [this](TBaseTree& tree, PTreeNode node, TStream& stream) {
            int& id = tree.GetNodeData<Record>(node)->Id;
            stream.ReadBuffer(&id, sizeof(int));
            if (id == FailOnLoad)
                throw std::runtime_error("the owner cannot take this node");
        };
    }
    PTreeNode Add(PTreeNode parent, int id)
    {
        PTreeNode node = AddChild(parent);
        GetNodeData<Record>(node)->Id = id;
        return node;
    }
    PTreeNode ById(int id)
    {
        for (PTreeNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
            if (GetNodeData<Record>(n)->Id == id)
                return n;
        return nullptr;
    }
    // The ids in tree order, each child marked by its level.
    std::string Shape()
    {
        std::string out;
        for (PTreeNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
            out += (out.empty() ? "" : " ") + std::string(GetNodeLevel(n), '>')
                + std::to_string(GetNodeData<Record>(n)->Id) + (Selected(n) ? "*" : "");
        return out;
    }
};

// Source: 1 (with 11), 2, 3; nodes 1 and 3 are dragged. Target: 100, 200 (with 201).
struct DropStage {
    IdTree source;
    IdTree target;
    std::vector<std::uint8_t> data;

    DropStage()
    {
        source.Add(source.Add(nullptr, 1), 11);
        source.Add(nullptr, 2);
        source.Add(nullptr, 3);
        data = source.RenderTreeData({ source.ById(1), source.ById(3) });
        target.Add(nullptr, 100);
        target.Add(target.Add(nullptr, 200), 201);
        target.TreeOptions().SetSelectionOptions({ toMultiSelect });
        target.AddToSelection(target.ById(100));
        target.SetFocusedNode(target.ById(201));
    }
    bool drop(const std::vector<std::uint8_t>& bytes, PTreeNode at = nullptr,
        TTreeNodeAttachMode mode = amAddChildLast)
    {
        return target.InsertTreeData(bytes.data(), bytes.size(), at, mode);
    }
};

TEST(TreeData, DroppedNodesGoInByEveryModeKeepingTheirOrder)
{
    struct Case {
        int At;
        TTreeNodeAttachMode Mode;
        const char* Shape;
    };
    for (Case k : { Case { 200, amInsertBefore, "100* 1 >11 3 200 >201" },
             { 200, amInsertAfter, "100* 200 >201 1 >11 3" },
             { 200, amAddChildFirst, "100* 200 >1 >>11 >3 >201" },
             { 200, amAddChildLast, "100* 200 >201 >1 >>11 >3" },
             { 0, amInsertAfter, "100* 200 >201 1 >11 3" },
             { 0, amInsertBefore, "1 >11 3 100* 200 >201" } }) {
        SCOPED_TRACE(k.Shape);
        DropStage s;
        EXPECT_TRUE(s.drop(s.data, k.At ? s.target.ById(k.At) : nullptr, k.Mode));
        EXPECT_EQ(s.target.Shape(), k.Shape);
        EXPECT_EQ(CheckTreeInvariants(s.target), "");
        EXPECT_EQ(s.target.FocusedNode(), s.target.ById(201));
    }

    // The owner may refuse single nodes; the others still go in, in order.
    DropStage s;
    s.target.OnNodeCopying = [](TBaseTree& tree, PTreeNode node, PTreeNode, bool& allowed) {
        allowed = tree.GetNodeData<Record>(node)->Id != 1;
    };
    EXPECT_TRUE(s.drop(s.data));
    EXPECT_EQ(s.target.Shape(), "100* 200 >201 3");
    EXPECT_EQ(CheckTreeInvariants(s.target), "");

    EXPECT_FALSE(s.drop(s.data, s.target.ById(200), amNoWhere));
    EXPECT_EQ(s.target.Shape(), "100* 200 >201 3");
    s.target.TreeOptions().SetMiscOptions(
        s.target.TreeOptions().MiscOptions() + TTreeMiscOptions { toReadOnly });
    EXPECT_FALSE(s.drop(s.data));
}

TEST(TreeData, DamagedDropsLeaveTheTargetAsItWas)
{
    const DropStage reference;
    const std::string before = "100* 200 >201";
    auto unchanged = [&](DropStage& s) {
        EXPECT_EQ(s.target.Shape(), before);
        EXPECT_EQ(s.target.FocusedNode(), s.target.ById(201));
        EXPECT_EQ(s.target.GetTotalCount(), 3u);
        EXPECT_EQ(CheckTreeInvariants(s.target), "");
    };
    // Cut at every length, the count saying what is left: only a cut between the two top-level
    // nodes is whole data.
    DropStage probe;
    const std::size_t firstEnd = probe.source.RenderTreeData({ probe.source.ById(1) }).size();
    for (std::size_t length = 0; length < reference.data.size(); ++length) {
        SCOPED_TRACE(length);
        DropStage s;
        std::vector<std::uint8_t> cut(s.data.begin(), s.data.begin() + long(length));
        if (length >= 4) {
            const auto count = std::uint32_t(length - 4);
            for (int i = 0; i < 4; ++i)
                cut[std::size_t(i)] = std::uint8_t(count >> (8 * i));
        }
        if (length == 4 || length == firstEnd) {
            EXPECT_TRUE(s.drop(cut));
            continue;
        }
        EXPECT_THROW(s.drop(cut), ETreeError);
        unchanged(s);
    }

    auto withCount = [&](std::uint32_t count) {
        std::vector<std::uint8_t> bytes = reference.data;
        for (int i = 0; i < 4; ++i)
            bytes[std::size_t(i)] = std::uint8_t(count >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    };
    const Case cases[] = {
        { "count past the data", withCount(std::uint32_t(reference.data.size())) },
        { "more than 256 MiB", withCount(TBaseTree::MaxTreeData + 1) },
        { "a child count past its chunk",
            [&] {
                std::vector<std::uint8_t> bytes = reference.data;
                bytes[4 + 8 + 8] = 200; // the first node's child count
                return bytes;
            }() },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        DropStage s;
        EXPECT_THROW(s.drop(k.Bytes), ETreeError);
        unchanged(s);
    }

    // The owner raising for the second node takes the first out again.
    DropStage s;
    s.target.FailOnLoad = 3;
    EXPECT_THROW(s.drop(s.data), std::runtime_error);
    unchanged(s);
    s.target.FailOnLoad = 11;
    EXPECT_THROW(s.drop(s.data, s.target.ById(200), amAddChildFirst), std::runtime_error);
    unchanged(s);
}

} // namespace
