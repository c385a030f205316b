// The node record, the hidden root, user and internal data areas, and the numbered errors.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace treeview;
using namespace treetest;

TEST(NodeModel, RecordLayoutIsTheOwnersContract)
{
    // The offsets leave two bytes each for NodeHeight and States, one byte each for Align and
    // CheckState, and two for CheckType, ahead of the two 32-bit totals at 16 and 20.
    EXPECT_EQ(offsetof(TTreeNode, Index), 0u);
    EXPECT_EQ(offsetof(TTreeNode, ChildCount), 4u);
    EXPECT_EQ(offsetof(TTreeNode, NodeHeight), 8u);
    EXPECT_EQ(offsetof(TTreeNode, States), 10u);
    EXPECT_EQ(offsetof(TTreeNode, Align), 12u);
    EXPECT_EQ(offsetof(TTreeNode, CheckState), 13u);
    EXPECT_EQ(offsetof(TTreeNode, CheckType), 14u);
    EXPECT_EQ(offsetof(TTreeNode, TotalCount), 16u);
    EXPECT_EQ(offsetof(TTreeNode, TotalHeight), 20u);
    // The link pointers are only ordered against each other, not pinned, so their offsets may
    // follow the platform's pointer size.
    EXPECT_LT(offsetof(TTreeNode, Parent), offsetof(TTreeNode, PrevSibling));
    EXPECT_LT(offsetof(TTreeNode, NextSibling), offsetof(TTreeNode, FirstChild));
    EXPECT_LT(offsetof(TTreeNode, FirstChild), offsetof(TTreeNode, LastChild));
    // The numeric values of csMixedPressed and ctPushCheck are pinned along with the layout, so
    // numbers stored in CheckState and CheckType keep their meaning.
    EXPECT_EQ(csMixedPressed, 5);
    EXPECT_EQ(ctPushCheck, 4);
}

TEST(NodeModel, RootAndNewNodesStartAsDescribed)
{
    TestTree tree;
    PTreeNode root = tree.RootNode();
    // The hidden root's States is compared as a raw bit pattern rather than flag by flag.
    EXPECT_EQ(root->States, 0x00E1);
    EXPECT_EQ(root->TotalCount, 1u);
    EXPECT_EQ(root->NodeHeight, 18);
    EXPECT_EQ(root->TotalHeight, 18u);
    EXPECT_EQ(root->Align, 50);
    // An empty root's sibling links point back at itself rather than being null.
    EXPECT_EQ(root->PrevSibling, root);
    EXPECT_EQ(root->NextSibling, root);
    // TreeFromNode recovers the owning tree from the node pointer alone.
    EXPECT_EQ(TBaseTree::TreeFromNode(root), &tree);
    // The hidden root reports a height of 0 even though its record holds 18, and a null node also
    // gives 0 rather than failing.
    EXPECT_EQ(tree.NodeHeight(root), 0u);
    EXPECT_EQ(tree.NodeHeight(nullptr), 0u);

    // Passing nullptr as the parent adds the node under the hidden root. The new node has only
    // vsVisible set, and its TotalCount of 1 counts the node itself.
    PTreeNode node = tree.AddChild(nullptr);
    EXPECT_EQ(node->States, vsVisible);
    EXPECT_EQ(node->Align, 50);
    EXPECT_EQ(node->NodeHeight, 18);
    EXPECT_EQ(node->TotalCount, 1u);
    EXPECT_EQ(node->CheckType, ctNoCheck);
    EXPECT_EQ(node->CheckState, csUncheckedNormal);
    // A grandchild maps back to the tree too, so TreeFromNode does not depend on depth.
    EXPECT_EQ(TBaseTree::TreeFromNode(tree.AddChild(node)), &tree);
    // CheckTreeInvariants returns an empty string when every invariant holds, and otherwise text
    // naming what broke.
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(NodeModel, UserDataIsZeroFilledAndBehindTheInternalData)
{
    TestTree tree;
    // The size is set before the first node exists, so every node gets a 24-byte user area.
    tree.SetNodeDataSize(24);
    PTreeNode a = tree.AddChild(nullptr);
    // Both a null node and the hidden root yield null, so the root carries no user data.
    EXPECT_EQ(tree.GetNodeData(nullptr), nullptr);
    EXPECT_EQ(tree.GetNodeData(tree.RootNode()), nullptr);
    void* data = tree.GetNodeData(a);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(allZero(data, 24));
    // The user area is aligned for any fundamental type, so a struct like Record can be placed in
    // it directly.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % alignof(std::max_align_t), 0u);
    // The user area starts no earlier than the end of the node record.
    EXPECT_GE(static_cast<std::byte*>(data) - reinterpret_cast<std::byte*>(a),
        std::ptrdiff_t(sizeof(TTreeNode)));

    tree.GetNodeData<Record>(a)->Id = 7;
    EXPECT_EQ(tree.GetNodeData<Record>(a)->Id, 7);
    // A second node is zero-filled as well, so it does not inherit what was written to the first.
    EXPECT_TRUE(allZero(tree.GetNodeData(tree.AddChild(nullptr)), 24));
}

TEST(NodeModel, GetNodeDataWithoutDataSizeIsAnAssertion)
{
    TestTree withoutHandler; // NodeDataSize stays -1, nodes come without user data
    PTreeNode node = withoutHandler.AddChild(nullptr);
    // Once a node has been allocated without a handler, the unset size reads back as 0, yet
    // GetNodeData still asserts that it was never initialized.
    EXPECT_EQ(withoutHandler.NodeDataSize(), 0);
    EXPECT_EQ(
        assertionText([&] { withoutHandler.GetNodeData(node); }), "NodeDataSize not initialized.");
    // The assertion comes before any null check, so a null node hits it too.
    EXPECT_EQ(assertionText([&] { withoutHandler.GetNodeData(nullptr); }),
        "NodeDataSize not initialized.");
}

TEST(NodeModel, DataSizeIsAskedOnceAtTheFirstAllocation)
{
    TestTree tree;
    int asked = 0;
    tree.OnGetNodeDataSize = [&](TBaseTree&, int& size) {
        // The handler is handed 0 and writes its answer into the reference.
        EXPECT_EQ(size, 0);
        ++asked;
        size = 12;
    };
    tree.SetRootNodeCount(3);
    // Three nodes were created but the handler ran once, so the first answer is kept for every
    // later allocation.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tree.NodeDataSize(), 12);

    TestTree negative;
    negative.OnGetNodeDataSize = [](TBaseTree&, int& size) { size = -3; };
    // A negative answer makes AddChild throw ERangeError, and the tree is left without the node
    // and still consistent.
    EXPECT_THROW(negative.AddChild(nullptr), ERangeError);
    EXPECT_EQ(negative.RootNodeCount(), 0u);
    EXPECT_EQ(CheckTreeInvariants(negative), "");
}

TEST(NodeModel, ChangingTheDataSizeRecreatesTheTopLevelNodes)
{
    int freed = 0; // outlives the tree, whose destructor still frees nodes
    TestTree tree;
    tree.SetNodeDataSize(4);
    tree.SetRootNodeCount(3);
    // Validating the first top-level node before writing its data and adding a grandchild gives
    // four nodes in all.
    tree.ValidateNode(tree.RootNode()->FirstChild, false);
    tree.GetNodeData<Record>(tree.RootNode()->FirstChild)->Id = 5;
    tree.AddChild(tree.RootNode()->FirstChild);
    // The handler is attached only after setup, so it counts only the frees caused by the size
    // changes.
    tree.OnFreeNode = [&](TBaseTree&, PTreeNode) { ++freed; };

    tree.SetNodeDataSize(4);
    EXPECT_EQ(freed, 0) << "an unchanged size does nothing";
    // A new size frees all four nodes (three top-level plus the grandchild) and recreates only the
    // three top-level nodes. The grandchild is gone, and the Id of 5 is lost to zero-filled data.
    tree.SetNodeDataSize(16);
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(tree.RootNodeCount(), 3u);
    EXPECT_EQ(tree.GetTotalCount(), 3u);
    for (PTreeNode n = tree.RootNode()->FirstChild; n; n = n->NextSibling)
        EXPECT_TRUE(allZero(tree.GetNodeData(n), 16));
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(NodeModel, SizesBelowMinusOneMeanAskTheOwner)
{
    TestTree tree;
    tree.SetNodeDataSize(8);
    // Any value below -1 is stored as -1, which means the owner's handler will be asked at the
    // next allocation.
    tree.SetNodeDataSize(-5);
    EXPECT_EQ(tree.NodeDataSize(), -1);
}

TEST(NodeModel, ReadOnlyTreeWithNodesRefusesANewDataSize)
{
    TestTree tree;
    tree.SetNodeDataSize(8);
    tree.SetRootNodeCount(2);
    tree.SetReadOnly(true);
    // The refusal is an assertion, and both the stored size and the existing nodes stay untouched.
    EXPECT_EQ(assertionText([&] { tree.SetNodeDataSize(32); }),
        "NodeDataSize cannot change while a read-only tree has nodes.");
    EXPECT_EQ(tree.NodeDataSize(), 8);
    EXPECT_EQ(tree.RootNodeCount(), 2u);
}

TEST(NodeModel, InternalDataAreasAreReservedBeforeAnyNode)
{
    TestTree tree;
    tree.SetNodeDataSize(8);
    std::uint32_t first = tree.AllocateInternalDataArea(1);
    std::uint32_t second = tree.AllocateInternalDataArea(6);
    // The first area starts right after the node record. A 1-byte request still occupies 4 bytes,
    // and the 6-byte request takes 8, so the areas total 12.
    EXPECT_EQ(first, sizeof(TTreeNode));
    EXPECT_EQ(second, sizeof(TTreeNode) + 4);
    EXPECT_EQ(tree.TotalInternalDataSize(), 12u);

    // The root carries the internal data too, and keeps what was stored in it.
    auto rootArea = [&](std::uint32_t offset) {
        return reinterpret_cast<std::byte*>(tree.RootNode()) + offset;
    };
    // A pattern is written into the root's second area, to see whether it survives the next
    // reservation.
    std::memset(rootArea(second), 0x5A, 4);
    std::uint32_t third = tree.AllocateInternalDataArea(4);
    // Offsets keep growing by the rounded sizes: 4 + 8 puts the third area at 12 past the record.
    EXPECT_EQ(third, sizeof(TTreeNode) + 12);
    // The root's earlier internal data is kept, and its new area is zero-filled. TreeFromNode
    // still finds the tree afterwards.
    EXPECT_EQ(*rootArea(second), std::byte { 0x5A });
    EXPECT_TRUE(allZero(rootArea(third), 4));
    EXPECT_EQ(TBaseTree::TreeFromNode(tree.RootNode()), &tree);

    PTreeNode node = tree.AddChild(nullptr);
    // A node created after the reservations starts with every internal byte at zero.
    EXPECT_TRUE(allZero(reinterpret_cast<std::byte*>(node) + first, tree.TotalInternalDataSize()));
    auto data = static_cast<std::byte*>(tree.GetNodeData(node));
    EXPECT_GE(data, reinterpret_cast<std::byte*>(node) + third + 4)
        << "user data lies behind the internal data";
    // Once any node besides the root exists, reserving more internal data asserts.
    EXPECT_EQ(assertionText([&] { tree.AllocateInternalDataArea(4); }),
        "Internal data allocation must be done before any node is created.");
}

// A single tree is enough, since the next state depends only on the check type and current state
// given.
TEST(NodeModel, NextCheckStateOnAClick)
{
    TestTree tree;
    struct Case {
        TCheckType type;
        TCheckState state;
        TCheckState next;
    } cases[] = {
        { ctCheckBox, csMixedNormal, csCheckedNormal },
        { ctCheckBox, csCheckedNormal, csUncheckedNormal },
        { ctTriStateCheck, csCheckedNormal, csUncheckedNormal },
        { ctTriStateCheck, csUncheckedPressed, csCheckedNormal },
        { ctRadioCheck, csCheckedNormal, csCheckedNormal },
        { ctRadioCheck, csUncheckedNormal, csCheckedNormal },
        { ctPushCheck, csCheckedNormal, csUncheckedNormal },
        { ctNoCheck, csCheckedNormal, csMixedNormal },
        { TCheckType(9), csUncheckedNormal, csMixedNormal },
    };
    for (const Case& c : cases) {
        // The trace prints the enum values as numbers, so a failing row can be told apart.
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", state " << int(c.state));
        EXPECT_EQ(tree.DetermineNextCheckState(c.type, c.state), c.next);
    }
}

TEST(NodeModel, NumberedErrorsCarryTheirTextAndHelpContext)
{
    struct Case {
        TreeErrorCode code;
        const char* text;
    } cases[] = {
        { hcEditLinkIsNil, "Edit link must not be nil." },
        { hcWrongMoveError, "Target node cannot be a child node of the node to be moved." },
        { hcWrongStreamFormat, "Unable to load tree structure, the format is wrong." },
        { hcWrongStreamVersion, "Unable to load tree structure, the version is unknown." },
        { hcStreamTooSmall, "Unable to load tree structure, not enough data available." },
        { hcCorruptStream1, "Stream data corrupt. A node's anchor chunk is missing." },
        { hcCorruptStream2, "Stream data corrupt. Unexpected data after node's end position." },
        { hcClipboardFailed, "Clipboard operation failed." },
        { hcCannotSetUserData,
            "Cannot set initial user data because there is not enough user data space allocated." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        try {
            // ShowError must throw; reaching FAIL means it returned.
            ShowError(c.code);
            FAIL();
        } catch (const Exception& e) {
            // The exception is caught through its Exception base but must really be an ETreeError.
            EXPECT_NE(dynamic_cast<const ETreeError*>(&e), nullptr);
            EXPECT_EQ(e.Message(), c.text);
            // The help context is the numeric error code itself.
            EXPECT_EQ(e.HelpContext(), int(c.code));
        }
    }
}
