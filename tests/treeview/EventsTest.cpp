// Owner events: presets without handlers, nil for the root, and the order of events when a node
// is deleted.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace treeview;
using namespace treetest;

// Every lambda in the table captures the tree and both nodes by reference and runs once, in order,
// after the table is built. SCOPED_TRACE names the preset that failed, and EXPECT_TRUE lets the
// remaining presets run after a failure.
TEST(Events, PresetsStandWhenNoHandlerIsAssigned)
{
    TestTree tree;
    tree.SetRootNodeCount(2);
    PTreeNode a = tree.RootNode()->FirstChild;
    PTreeNode b = a->NextSibling;
    struct Case {
        const char* preset;
        std::function<bool()> holds;
    } cases[] = {
        { "checking allowed, state kept",
            [&] {
                // The state starts at csMixedNormal rather than an unchecked value, so the check
                // shows the preset passes the proposed state through unchanged instead of
                // resetting it.
                TCheckState state = csMixedNormal;
                return tree.DoChecking(a, state) && state == csMixedNormal;
            } },
        { "collapsing allowed", [&] { return tree.DoCollapsing(a); } },
        { "expanding allowed", [&] { return tree.DoExpanding(a); } },
        { "focus change allowed", [&] { return tree.DoFocusChanging(a, b, NoColumn, NoColumn); } },
        { "moving allowed", [&] { return tree.DoNodeMoving(a, b); } },
        { "copying allowed", [&] { return tree.DoNodeCopying(a, b); } },
        { "comparison 0", [&] { return tree.DoCompare(a, b, NoColumn) == 0; } },
        { "image index -1, not ghosted",
            [&] {
                // ghosted starts true so that a false result proves DoGetImageIndex clears it,
                // rather than merely leaving it alone.
                bool ghosted = true;
                return tree.DoGetImageIndex(a, ikNormal, NoColumn, ghosted) == -1 && !ghosted;
            } },
        { "no initial states",
            [&] {
                // Seeding ivsExpanded lets Empty() show that DoInitNode empties the set when no
                // handler is assigned.
                TTreeNodeInitStates states { ivsExpanded };
                tree.DoInitNode(nullptr, a, states);
                return states.Empty();
            } },
        { "child count kept",
            [&] {
                // Any nonzero count would do; 7 must come back as 7, so the preset neither zeroes
                // nor replaces the count.
                std::uint32_t count = 7;
                tree.DoInitChildren(a, count);
                return count == 7;
            } },
        { "height kept",
            [&] {
                // Likewise, 23 is an arbitrary height that DoMeasureItem must leave untouched when
                // no handler is assigned.
                int height = 23;
                tree.DoMeasureItem(nullptr, a, height);
                return height == 23;
            } },
        { "node data size 0",
            [&] {
                // A separate tree is used so that no SetNodeDataSize call can affect the result;
                // ValidateNodeDataSize alone must settle on 0.
                TestTree fresh;
                fresh.ValidateNodeDataSize();
                return fresh.NodeDataSize() == 0;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        EXPECT_TRUE(c.holds());
    }

    // A read-only tree refuses check changes without asking the owner.
    tree.OnChecking = [](TBaseTree&, PTreeNode, TCheckState&, bool&) { ADD_FAILURE() << "asked"; };
    tree.SetReadOnly(true);
    TCheckState state = csCheckedNormal;
    EXPECT_FALSE(tree.DoChecking(a, state));
}

TEST(Events, HandlersSeeNilWhereTheRootIsMeant)
{
    TestTree tree;
    std::vector<PTreeNode> changed;
    // The handler records every node it is given; for a change in the top-level count that node is
    // nullptr, not RootNode().
    tree.OnStructureChange
        = [&](TBaseTree&, PTreeNode node, TChangeReason) { changed.push_back(node); };
    tree.SetRootNodeCount(2);
    // Setting two top-level nodes yields exactly one structure change, not one per node.
    EXPECT_EQ(changed, std::vector<PTreeNode> { nullptr });

    PTreeNode b = tree.RootNode()->LastChild;
    std::vector<PTreeNode> targets;
    // The two moves below target the root in two ways: as the parent through nullptr, and as the
    // node to insert after. In both cases the handler receives nullptr.
    tree.OnNodeMoving
        = [&](TBaseTree&, PTreeNode, PTreeNode target, bool&) { targets.push_back(target); };
    tree.MoveTo(b, nullptr, amAddChildLast, false);
    tree.MoveTo(b, tree.RootNode(), amInsertAfter, false);
    EXPECT_EQ(targets, (std::vector<PTreeNode> { nullptr, nullptr }));
    EXPECT_EQ(tree.RootNode()->LastChild, b) << "inserting after the root appends a top-level node";
}

TEST(Events, DeletingReportsStructureThenFocusThenFreesWithTheRecordIntact)
{
    std::vector<std::string> log; // outlives the tree, whose destructor still frees nodes
    TestTree tree;
    // Node data must be sized to Record before nodes are added, so GetNodeData<Record> has room
    // for Id, which OnFreeNode reads back later.
    tree.SetNodeDataSize(sizeof(Record));
    PTreeNode parent = tree.AddChild(nullptr);
    PTreeNode node = tree.AddChild(parent);
    PTreeNode child = tree.AddChild(node);
    tree.GetNodeData<Record>(node)->Id = 42;
    // Expanding parent, selecting node and focusing it make the deletion fire selection and focus
    // events on top of the structure ones.
    tree.ToggleNode(parent);
    tree.AddToSelection(node);
    tree.SetFocusedNode(node);

    // The lambda copies the three pointers and only compares them, so it can still name a node
    // while that node is being freed.
    auto name = [=](PTreeNode n) -> std::string {
        return n == nullptr ? "nil"
            : n == parent   ? "parent"
            : n == node     ? "node"
            : n == child    ? "child"
                            : "?";
    };
    tree.OnStructureChange = [&log, name](TBaseTree&, PTreeNode n, TChangeReason reason) {
        log.push_back(
            "structure " + name(n) + (reason == crChildDeleted ? " child deleted" : " other"));
    };
    tree.OnChange = [&log, name](TBaseTree& sender, PTreeNode n) {
        log.push_back("change " + name(n) + (sender.Selected(n) ? " selected" : " unselected"));
    };
    tree.OnFocusChanged = [&log, name](TBaseTree& sender, PTreeNode n, TColumnIndex) {
        EXPECT_EQ(sender.FocusedNode(), n);
        log.push_back("focus " + name(n));
    };
    // node and parent are copied into the handler so it can single out the deleted node and
    // inspect its former parent.
    tree.OnFreeNode = [&log, name, node, parent](TBaseTree& sender, PTreeNode n) {
        log.push_back("free " + name(n));
        if (n == node) {
            EXPECT_EQ(sender.GetNodeData<Record>(n)->Id, 42) << "the record is still there";
            EXPECT_EQ(parent->ChildCount, 0u) << "the node is already unlinked";
        }
    };

    // The expected order: parent reports the removal first and node is deselected next. Then its
    // child is freed and node reports losing it, focus moves to nil, and only then is node itself
    // freed.
    tree.DeleteNode(node);
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "structure parent child deleted",
            "change node unselected",
            "free child",
            "structure node child deleted",
            "focus nil",
            "free node",
        }));
    // An empty string from CheckTreeInvariants counts as passing; any other text is shown by
    // EXPECT_EQ.
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}
