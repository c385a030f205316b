// Adding, initialising, deleting and clearing nodes.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace treeview;
using namespace treetest;

namespace {

// Collects each child's Index in sibling order, so a test can compare stored indexes with real
// positions. A parent without children gives an empty vector.
std::vector<std::uint32_t> indexes(PTreeNode parent)
{
    std::vector<std::uint32_t> result;
    for (PTreeNode n = parent->FirstChild; n; n = n->NextSibling)
        result.push_back(n->Index);
    return result;
}

} // namespace

TEST(AddChild, AppendsUninitialisedNodesAndKeepsTotals)
{
    TestTree tree;
    PTreeNode a = tree.AddChild(nullptr);
    EXPECT_EQ(a->Index, 0u);
    EXPECT_EQ(tree.RootNodeCount(), 1u);
    // The root's TotalCount includes the root itself, so one top-level node gives 2. GetTotalCount
    // leaves the root out and gives 1.
    EXPECT_EQ(tree.RootNode()->TotalCount, 2u);
    EXPECT_EQ(tree.GetTotalCount(), 1u);

    PTreeNode child = tree.AddChild(a);
    EXPECT_TRUE(a->States & vsInitialized) << "the parent is initialised before it gets children";
    EXPECT_FALSE(child->States & vsInitialized);
    EXPECT_TRUE(a->States & vsHasChildren);
    EXPECT_EQ(tree.AddChild(a)->Index, 1u);
    // Root, a and a's two children make 4. Adding under a collapsed parent still counts the new
    // nodes.
    EXPECT_EQ(tree.RootNode()->TotalCount, 4u);
    EXPECT_EQ(tree.VisibleCount(), 1u) << "a's children are collapsed";
    // Only the root (18) and a (18) add height. a's children are collapsed, so their rows add
    // nothing to TotalHeight.
    EXPECT_EQ(tree.RootNode()->TotalHeight, 2u * 18);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

// A pointer is stored in the node's data only when the data size can hold one. Sizes 8 and 16 do;
// 2, 4 and 0 throw.
TEST(AddChild, StoresAUserValueWhenAPointerFits)
{
    int value = 0;
    struct Case {
        int dataSize;
        bool stored;
    } cases[] = { { 8, true }, { 16, true }, { 2, false }, { 4, false }, { 0, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataSize);
        TestTree tree;
        tree.SetNodeDataSize(c.dataSize);
        if (c.stored) {
            PTreeNode node = tree.AddChild(nullptr, &value);
            EXPECT_EQ(*static_cast<void**>(tree.GetNodeData(node)), &value);
            EXPECT_TRUE(node->States & vsInitialUserData);
        } else {
            // The failed store throws ETreeError, but the node has already been added. So the test
            // still expects one root node, without vsInitialUserData.
            try {
                tree.AddChild(nullptr, &value);
                FAIL();
            } catch (const ETreeError& e) {
                EXPECT_EQ(e.HelpContext(), 2008);
            }
            ASSERT_EQ(tree.RootNodeCount(), 1u) << "the node stays";
            EXPECT_FALSE(tree.RootNode()->FirstChild->States & vsInitialUserData);
        }
        EXPECT_EQ(CheckTreeInvariants(tree), "");
    }
}

// While read-only, every call that would change the structure leaves it alone. AddChild returns
// nullptr instead of a node.
TEST(ReadOnly, LeavesTheTreeAsItIs)
{
    TestTree tree;
    tree.SetRootNodeCount(3);
    PTreeNode first = tree.RootNode()->FirstChild;
    tree.SetReadOnly(true);
    EXPECT_EQ(tree.AddChild(nullptr), nullptr);
    tree.SetChildCount(first, 4);
    tree.DeleteNode(first);
    tree.DeleteChildren(nullptr);
    tree.Clear();
    tree.MoveTo(first, nullptr, amAddChildLast, false);
    EXPECT_EQ(tree.RootNodeCount(), 3u);
    EXPECT_EQ(tree.RootNode()->FirstChild, first);
    EXPECT_EQ(first->ChildCount, 0u);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(SetChildCount, GrowsAndShrinksAtTheEnd)
{
    TestTree tree;
    tree.SetRootNodeCount(2);
    PTreeNode a = tree.RootNode()->FirstChild;
    tree.SetChildCount(a, 5);
    tree.ToggleNode(a);
    // Two top-level nodes plus a's five expanded children give 7 visible rows.
    EXPECT_EQ(tree.VisibleCount(), 7u);
    // Shrinking drops children from the end. The kept ones keep indexes 0 and 1, and the visible
    // count falls to 2 + 2 = 4.
    tree.SetChildCount(a, 2);
    EXPECT_EQ(indexes(a), (std::vector<std::uint32_t> { 0, 1 }));
    EXPECT_EQ(tree.VisibleCount(), 4u);
    EXPECT_EQ(CheckTreeInvariants(tree), "");

    // Zero children keeps the button; the owner answering zero takes it away.
    tree.SetChildCount(a, 0);
    EXPECT_TRUE(a->States & vsHasChildren);
    EXPECT_FALSE(a->States & vsExpanded);
    tree.OnInitChildren = [](TBaseTree&, PTreeNode, std::uint32_t& count) { count = 0; };
    // ReinitChildren asks OnInitChildren for a count. The handler above answers 0, which clears
    // vsHasChildren.
    tree.ReinitChildren(a, false);
    EXPECT_FALSE(a->States & vsHasChildren);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(DeleteNode, ReindexesTheFollowingSiblingsOnRequest)
{
    for (bool reindex : { true, false }) {
        SCOPED_TRACE(reindex);
        TestTree tree;
        tree.SetRootNodeCount(3);
        // Deletes the middle of three nodes. With reindex the last moves from 2 to 1. Without it,
        // a gap stays, so dense indexes are checked only when reindex is set.
        tree.DeleteNode(tree.RootNode()->FirstChild->NextSibling, reindex);
        EXPECT_EQ(indexes(tree.RootNode()), (std::vector<std::uint32_t> { 0, reindex ? 1u : 2u }));
        EXPECT_EQ(CheckTreeInvariants(tree, { .DenseIndexes = reindex }), "");
    }
}

TEST(NodeIndex, IsTheNodesPositionWheneverItIsRead)
{
    // Six top-level nodes n0 .. n5, edited in the middle of the list, with the indexes read
    // after each edit or only at the end; reading none in between lets edits pile up.
    struct Case {
        const char* name;
        void (*edit)(TestTree& tree, const std::vector<PTreeNode>& n);
        std::vector<int> expected;
    } cases[] = {
        { "delete the first", [](TestTree& t, auto& n) { t.DeleteNode(n[0]); }, { 1, 2, 3, 4, 5 } },
        { "delete three in the middle",
            [](TestTree& t, auto& n) {
                t.DeleteNode(n[1]);
                t.DeleteNode(n[3]);
                t.DeleteNode(n[2]);
            },
            { 0, 4, 5 } },
        { "delete, then append",
            [](TestTree& t, auto& n) {
                t.DeleteNode(n[1]);
                t.AddChild(nullptr);
            },
            { 0, 2, 3, 4, 5, -1 } },
        { "delete the last", [](TestTree& t, auto& n) { t.DeleteNode(n[5]); }, { 0, 1, 2, 3, 4 } },
        { "move forward and back",
            [](TestTree& t, auto& n) {
                // Start 0 1 2 3 4 5. Putting n4 before n1 gives 0 4 1 2 3 5, and putting n0 after
                // n5 gives 4 1 2 3 5 0.
                t.MoveTo(n[4], n[1], amInsertBefore, false);
                t.MoveTo(n[0], n[5], amInsertAfter, false);
                // Making n3 the first top-level child gives 3 4 1 2 5 0, the expected order.
                t.MoveTo(n[3], nullptr, amAddChildFirst, false);
            },
            { 3, 4, 1, 2, 5, 0 } },
        { "delete inside an update bracket",
            [](TestTree& t, auto& n) {
                t.BeginUpdate();
                t.DeleteNode(n[0]);
                t.DeleteNode(n[2]);
                t.EndUpdate();
            },
            { 1, 3, 4, 5 } },
    };
    for (const Case& c : cases) {
        for (bool readBetween : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (readBetween ? ", read between" : ""));
            TestTree tree;
            // Each node holds its number plus one; a node added later holds 0.
            tree.SetNodeDataSize(sizeof(int));
            tree.SetRootNodeCount(6);
            std::vector<PTreeNode> n;
            // Storing position plus one lets the final walk tell original nodes from a node
            // appended later, whose data stays 0.
            for (PTreeNode node = tree.GetFirstNoInit(); node; node = node->NextSibling) {
                n.push_back(node);
                *tree.GetNodeData<int>(node) = int(n.size());
            }
            // With readBetween set, OnStructureChange reads every top-level index after each
            // structural change. Without it, no index is read until the checks at the end.
            if (readBetween) {
                // Each step of the edit on its own, with every index read after it.
                tree.OnStructureChange
                    = [&](TBaseTree&, PTreeNode, TChangeReason) { (void)indexes(tree.RootNode()); };
            }
            c.edit(tree, n);
            std::vector<int> order;
            for (PTreeNode node = tree.GetFirstNoInit(); node; node = node->NextSibling)
                order.push_back(*tree.GetNodeData<int>(node) - 1);
            EXPECT_EQ(order, c.expected);
            EXPECT_EQ(CheckTreeInvariants(tree), "") << "indexes are dense";
            // Each adjacent pair of siblings must compare as first-before-second. Positions then
            // agree with sibling order, not only with the stored indexes.
            for (PTreeNode node = tree.GetFirstNoInit(); node && node->NextSibling;
                 node = node->NextSibling)
                EXPECT_LT(tree.CompareNodePositions(node, node->NextSibling), 0);
        }
    }
}

TEST(DeleteNode, RefusedWhileTheTreeIterates)
{
    TestTree tree;
    tree.SetRootNodeCount(2);
    // Sets tsIterating by hand to stand for an iteration in progress. Both deletions must then
    // fail with the assertion text, and the node count must stay 2.
    tree.DoStateChange({ tsIterating });
    const char* text = "Deleting nodes during tree iteration leads to invalid pointers.";
    EXPECT_EQ(assertionText([&] { tree.DeleteNode(tree.RootNode()->FirstChild); }), text);
    EXPECT_EQ(assertionText([&] { tree.DeleteChildren(nullptr); }), text);
    EXPECT_EQ(tree.RootNodeCount(), 2u);
    // Takes tsIterating off again before the tree is destroyed.
    tree.DoStateChange({}, { tsIterating });
}

TEST(DeleteNode, TellsTheOwnerWhichNodesAreFreed)
{
    // With user data every node is reported, for the owner frees what its record holds; without,
    // only nodes the owner has seen.
    struct Case {
        int dataSize;
        bool initialised;
        bool userValue;
        bool reported;
    } cases[] = {
        { 0, false, false, false },
        { 0, true, false, true },
        { 8, false, true, true },
        { 8, false, false, true },
        { 8, true, false, true },
    };
    int value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dataSize << c.initialised << c.userValue);
        TestTree tree;
        tree.SetNodeDataSize(c.dataSize);
        // A null user value adds the node without storing anything in its data.
        PTreeNode node = tree.AddChild(nullptr, c.userValue ? &value : nullptr);
        if (c.initialised)
            tree.ValidateNode(node, false);
        std::vector<PTreeNode> freed;
        tree.OnFreeNode = [&](TBaseTree&, PTreeNode n) { freed.push_back(n); };
        tree.DeleteNode(node);
        EXPECT_EQ(freed, c.reported ? std::vector<PTreeNode> { node } : std::vector<PTreeNode> {});
    }
}

TEST(DeleteNode, AnOwnerErrorWhileFreeingWaitsUntilTheTreeIsConsistent)
{
    TestTree tree;
    tree.SetNodeDataSize(8);
    // Ten top-level nodes with ten children each make 110 nodes to free.
    tree.SetRootNodeCount(10);
    for (PTreeNode n = tree.RootNode()->FirstChild; n; n = n->NextSibling)
        tree.SetChildCount(n, 10);
    int freed = 0;
    // The handler throws on the fifth freed node. The test expects all 110 to be freed anyway and
    // the exception to reach the caller only afterwards.
    tree.OnFreeNode = [&](TBaseTree&, PTreeNode) {
        if (++freed == 5)
            throw Exception("owner failed");
    };
    EXPECT_THROW(tree.Clear(), Exception);
    EXPECT_EQ(freed, 110) << "every node is freed";
    EXPECT_EQ(tree.RootNodeCount(), 0u);
    EXPECT_EQ(CheckTreeInvariants(tree), "");

    tree.SetRootNodeCount(3);
    tree.SetChildCount(tree.RootNode()->FirstChild, 3);
    // Starting the counter at 4 makes the very first free throw. The deleted node and its three
    // children still go, leaving two top-level nodes.
    freed = 4;
    EXPECT_THROW(tree.DeleteNode(tree.RootNode()->FirstChild), Exception);
    EXPECT_EQ(tree.RootNodeCount(), 2u);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
    // Drops the throwing handler so the tree's destruction is not interrupted by it.
    tree.OnFreeNode = nullptr;
}

TEST(Clear, EmptiesTheTreeAndForgetsFocusAndSelection)
{
    RecordingHost host;
    TestTree tree(&host);
    tree.SetRootNodeCount(4);
    PTreeNode a = tree.RootNode()->FirstChild;
    tree.SetChildCount(a, 3);
    tree.ToggleNode(a);
    // Selects and focuses nodes below an expanded node, so Clear has selection, focus and visible
    // rows to drop.
    tree.AddToSelection(a->FirstChild);
    tree.AddToSelection(a->LastChild);
    tree.SetFocusedNode(a->LastChild);
    int changes = 0;
    // OnChange is expected with a null node, because the selection is emptied as a whole rather
    // than node by node.
    tree.OnChange = [&](TBaseTree&, PTreeNode node) {
        EXPECT_EQ(node, nullptr);
        ++changes;
    };

    tree.Clear();
    EXPECT_EQ(tree.RootNodeCount(), 0u);
    EXPECT_EQ(tree.VisibleCount(), 0u);
    EXPECT_EQ(tree.SelectedCount(), 0u);
    EXPECT_EQ(tree.FocusedNode(), nullptr);
    // An empty tree's TotalHeight is the root's own default height of 18.
    EXPECT_EQ(tree.RootNode()->TotalHeight, 18u);
    EXPECT_EQ(changes, 1) << "the emptied selection is reported once, at the end";
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

// Clear drops the references to nodes once for all of them, not per node; one the owner sets
// while the nodes are being freed must not outlive them either.
TEST(Clear, LeavesNoReferenceToAFreedNodeEvenOneSetWhileFreeing)
{
    RecordingHost host;
    TestTree tree(&host);
    tree.SetRootNodeCount(3);
    PTreeNode last = tree.RootNode()->LastChild;
    tree.SetFocusedNode(tree.RootNode()->FirstChild);
    bool once = false;
    // On the first freed node that is not last, focus is moved onto last, which has not been freed
    // yet. Clear must still end with no focused node.
    tree.OnFreeNode = [&](TBaseTree& sender, PTreeNode node) {
        if (!once && node != last) {
            once = true;
            sender.SetFocusedNode(last);
        }
    };
    tree.Clear();
    tree.OnFreeNode = nullptr;
    EXPECT_TRUE(once);
    EXPECT_EQ(tree.FocusedNode(), nullptr);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(Clear, EmptiesTheClipboardOnlyWhileItHoldsThisTreesData)
{
    struct Case {
        // pending is the clipboard state set before Clear, and holds is whether the host reports
        // the clipboard as holding this tree's data. emptied is how often Clear should empty it.
        TTreeState pending;
        bool holds;
        int emptied;
    } cases[] = {
        { tsCopyPending, true, 1 }, { tsCutPending, true, 1 }, { tsCopyPending, false, 0 },
        { tsUpdating, true, 0 }, // nothing pending
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pending) << c.holds);
        RecordingHost host;
        host.HoldsClipboard = c.holds;
        TestTree tree(&host);
        tree.SetRootNodeCount(2);
        if (c.pending != tsUpdating)
            tree.DoStateChange({ c.pending });
        tree.Clear();
        EXPECT_EQ(host.ClipboardEmptied, c.emptied);
        // Whether or not the clipboard was emptied, Clear leaves neither pending flag set.
        EXPECT_FALSE(tree.TreeStates().ContainsAny({ tsCopyPending, tsCutPending }));
    }
}

TEST(InitNode, AppliesWhatTheOwnerAsksFor)
{
    TestTree tree;
    std::vector<PTreeNode> parents;
    // Top-level nodes receive a null parent and ask to be expanded, selected, multiline and given
    // children. Every other node is disabled.
    tree.OnInitNode = [&](TBaseTree&, PTreeNode parent, PTreeNode, TTreeNodeInitStates& states) {
        parents.push_back(parent);
        if (!parent)
            states = { ivsHasChildren, ivsExpanded, ivsSelected, ivsMultiline };
        else
            states = { ivsDisabled };
    };
    // OnInitChildren receives a count of 0 and sets 4. This is how expanding via ivsExpanded
    // creates the children.
    tree.OnInitChildren = [](TBaseTree&, PTreeNode, std::uint32_t& count) {
        EXPECT_EQ(count, 0u);
        count = 4;
    };
    tree.SetRootNodeCount(1);
    PTreeNode top = tree.RootNode()->FirstChild;
    tree.ValidateNode(top, false);
    EXPECT_EQ(parents, std::vector<PTreeNode> { nullptr })
        << "a top-level node's parent is given as nil";
    EXPECT_EQ(top->States & (vsExpanded | vsHasChildren | vsMultiline | vsSelected),
        vsExpanded | vsHasChildren | vsMultiline | vsSelected);
    EXPECT_EQ(top->ChildCount, 4u);
    EXPECT_EQ(tree.SelectedCount(), 1u);
    // The expanded top node and its four children give 5 visible rows.
    EXPECT_EQ(tree.VisibleCount(), 5u);

    tree.ValidateNode(top->FirstChild, false);
    EXPECT_EQ(parents.back(), top);
    EXPECT_TRUE(top->FirstChild->States & vsDisabled);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(GetTotalCount, CreatesTheWholeTreeOnDemand)
{
    TestTree tree;
    tree.OnInitNode
        = [](TBaseTree& sender, PTreeNode, PTreeNode node, TTreeNodeInitStates& states) {
              int level = 0;
              for (PTreeNode p = node->Parent; p != sender.RootNode(); p = p->Parent)
                  ++level;
              if (level < 2)
                  states = { ivsHasChildren };
          };
    tree.OnInitChildren = [](TBaseTree&, PTreeNode, std::uint32_t& count) { count = 3; };
    tree.SetRootNodeCount(2);
    // Two top-level nodes, three children each, three grandchildren each; grandchildren are leaves.
    EXPECT_EQ(tree.GetTotalCount(), 2u + 6 + 18);
    // The update bracket opened while creating on demand is closed again.
    EXPECT_EQ(tree.UpdateCount(), 0u);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(ResetNode, MakesANodeNewAgain)
{
    TestTree tree;
    tree.SetRootNodeCount(2);
    PTreeNode a = tree.RootNode()->FirstChild;
    tree.SetChildCount(a, 3);
    tree.ToggleNode(a);
    int resets = 0;
    tree.OnResetNode = [&](TBaseTree&, PTreeNode n) {
        EXPECT_EQ(n, a);
        ++resets;
    };
    tree.ResetNode(a);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(a->ChildCount, 0u);
    // Reset removes a's children and leaves only vsVisible, so the expanded and initialised flags
    // are gone.
    EXPECT_EQ(a->States, vsVisible);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
    // Resetting the root removes every top-level node.
    tree.ResetNode(nullptr);
    EXPECT_EQ(tree.RootNodeCount(), 0u);
}

TEST(ToggleNode, KeepsHeightsAndTheVisibleCountExact)
{
    TestTree tree;
    tree.SetRootNodeCount(2);
    PTreeNode a = tree.RootNode()->FirstChild;
    tree.SetChildCount(a, 3);
    tree.SetChildCount(a->FirstChild, 2);
    // Expanding a node under a collapsed parent changes no rows yet, so the count stays at the two
    // top-level nodes.
    tree.ToggleNode(a->FirstChild); // expanded below a collapsed node: not displayed yet
    EXPECT_EQ(tree.VisibleCount(), 2u);
    tree.ToggleNode(a);
    // Expanding a shows its 3 children and the 2 already-expanded grandchildren: 2 + 3 + 2 = 7.
    EXPECT_EQ(tree.VisibleCount(), 7u);
    // The root's 18 plus seven visible rows of 18 each give 18 × 8.
    EXPECT_EQ(tree.RootNode()->TotalHeight, 18u * 8);
    EXPECT_EQ(CheckTreeInvariants(tree), "");

    // A handler that denies collapsing leaves a expanded and the count unchanged.
    tree.OnCollapsing = [](TBaseTree&, PTreeNode, bool& allowed) { allowed = false; };
    tree.ToggleNode(a);
    EXPECT_TRUE(a->States & vsExpanded);
    EXPECT_EQ(tree.VisibleCount(), 7u);

    tree.OnCollapsing = nullptr;
    tree.TreeOptions().SetAutoOptions(
        tree.TreeOptions().AutoOptions().Include(toAutoFreeOnCollapse));
    // With toAutoFreeOnCollapse, collapsing frees a's children, but the node keeps its button.
    tree.ToggleNode(a);
    EXPECT_EQ(a->ChildCount, 0u);
    EXPECT_TRUE(a->States & vsHasChildren) << "children come back on the next expansion";
    EXPECT_EQ(tree.VisibleCount(), 2u);
    EXPECT_EQ(CheckTreeInvariants(tree), "");

    // Expanding a node whose owner has no children for it leaves it collapsed, without a button.
    tree.OnInitChildren = [](TBaseTree&, PTreeNode, std::uint32_t& count) { count = 0; };
    tree.ToggleNode(a);
    EXPECT_FALSE(a->States & (vsExpanded | vsHasChildren));
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(NodeHeights, AreMeasuredOnceAndCarriedUpTheTree)
{
    TestTree tree;
    tree.TreeOptions().SetMiscOptions(
        tree.TreeOptions().MiscOptions().Include(toVariableNodeHeight));
    std::set<PTreeNode> measured;
    tree.OnMeasureItem = [&](TBaseTree&, TCanvas*, PTreeNode node, int& height) {
        EXPECT_TRUE(measured.insert(node).second) << "measured twice";
        // Each node measures 10 + its index. Top-level heights are therefore 10, 11 and 12 under
        // the root's default 18.
        height = 10 + int(node->Index);
    };
    tree.SetRootNodeCount(3);
    EXPECT_EQ(tree.RootNode()->TotalHeight, 18u + 10 + 11 + 12);
    PTreeNode a = tree.RootNode()->FirstChild;
    tree.SetChildCount(a, 2);
    tree.ToggleNode(a);
    EXPECT_EQ(tree.NodeHeight(a->LastChild), 11u);
    tree.SetNodeHeight(a->LastChild, 40);
    // a's TotalHeight is its own 10, plus its first child's 10, plus the resized last child's 40:
    // 60 in all.
    EXPECT_EQ(a->TotalHeight, 10u + 10 + 40);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(CheckedArithmetic, RaisesInsteadOfWrapping)
{
    TestTree tree;
    // With each node 65535 high, the root plus 65536 top-level nodes give 65537 × 65535 = 2^32 −
    // 1. One more node would overflow.
    tree.SetDefaultNodeHeight(65535);
    // The root's TotalHeight reaches 2^32 - 1 with 65536 nodes; the next one cannot be counted.
    EXPECT_THROW(tree.SetRootNodeCount(65540), ERangeError);
    // The nodes added before the overflow stay. The failing one is not kept.
    EXPECT_EQ(tree.RootNodeCount(), 65536u);
    EXPECT_EQ(tree.RootNode()->TotalHeight, 0xFFFFFFFFu);
    EXPECT_EQ(CheckTreeInvariants(tree), "");

    PTreeNode last = tree.RootNode()->LastChild;
    EXPECT_THROW(tree.SetNodeHeight(last, 65536), ERangeError) << "node heights are 16-bit";
    // The new child is collapsed, so it adds no height until last is expanded.
    tree.AddChild(last);
    // Expanding would add the child's 65535 to a total already at the maximum. It throws and
    // leaves last collapsed.
    EXPECT_THROW(tree.ToggleNode(last), ERangeError);
    EXPECT_FALSE(last->States & vsExpanded);
    // Setting last's height to 0 frees 65535. Expanding then adds the child's 65535 and brings the
    // total back to 2^32 − 1.
    tree.SetNodeHeight(last, 0);
    tree.ToggleNode(last);
    EXPECT_EQ(tree.RootNode()->TotalHeight, 0xFFFFFFFFu);
    EXPECT_THROW(tree.SetNodeHeight(last, 1), ERangeError);
    EXPECT_EQ(CheckTreeInvariants(tree), "");

    // A default height over 16 bits is refused, and the previous default of 65535 stays.
    EXPECT_THROW(tree.SetDefaultNodeHeight(65536), ERangeError);
    EXPECT_EQ(tree.DefaultNodeHeight(), 65535u);

    TestTree measuring;
    measuring.TreeOptions().SetMiscOptions({ toVariableNodeHeight });
    // A negative measured height is refused. The node that was being added is not kept, so the
    // count stays 0.
    measuring.OnMeasureItem = [](TBaseTree&, TCanvas*, PTreeNode, int& height) { height = -1; };
    EXPECT_THROW(measuring.AddChild(nullptr), ERangeError);
    EXPECT_EQ(measuring.RootNodeCount(), 0u);
    EXPECT_EQ(CheckTreeInvariants(measuring), "");
}
