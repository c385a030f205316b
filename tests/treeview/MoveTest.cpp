// Moving branches within a tree, and linking nodes in and out by attach mode.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace treeview;
using namespace treetest;

namespace {

// Top-level nodes s (children s0 s1 s2) and t (children t0 t1), all expanded, named by their
// records.
struct Fixture {
    TestTree tree;
    PTreeNode s = nullptr, t = nullptr;

    Fixture()
    {
        // The data size must be set before any node is added, so that each node has room for the
        // Record that add and children read and write.
        tree.SetNodeDataSize(sizeof(Record));
        s = add(nullptr, 's');
        t = add(nullptr, 't');
        for (int i = 0; i < 3; ++i)
            add(s, 'a' + i);
        for (int i = 0; i < 2; ++i)
            add(t, 'x' + i);
        // Expanding both top-level nodes puts all seven nodes on display: s a b c t x y.
        tree.ToggleNode(s);
        tree.ToggleNode(t);
    }
    // Appends a child to parent, or a top-level node when parent is nullptr, and stores name in
    // its Record, so children can report it as one character.
    PTreeNode add(PTreeNode parent, int name)
    {
        PTreeNode node = tree.AddChild(parent);
        tree.GetNodeData<Record>(node)->Id = name;
        return node;
    }
    // Joins the names of parent's direct children in sibling order, e.g. "abc" for s in a fresh
    // fixture; a leaf gives the empty string.
    std::string children(PTreeNode parent)
    {
        std::string names;
        for (PTreeNode n = parent->FirstChild; n; n = n->NextSibling)
            names += char(tree.GetNodeData<Record>(n)->Id);
        return names;
    }
};

} // namespace

TEST(MoveTo, CarriesABranchWithItsTotalsAndKeepsTheFocus)
{
    Fixture f;
    // a gets a child z and is expanded, so the branch being moved carries a shown descendant and
    // its height with it.
    PTreeNode a = f.s->FirstChild;
    f.add(a, 'z');
    f.tree.ToggleNode(a);
    f.tree.SetFocusedNode(a);
    std::vector<std::string> log;
    f.tree.OnNodeMoved
        = [&](TBaseTree&, PTreeNode n) { log.push_back("moved " + f.children(n->Parent)); };
    f.tree.OnStructureChange = [&](TBaseTree&, PTreeNode n, TChangeReason r) {
        log.push_back(
            std::string(r == crNodeMoved && n == a ? "structure moved" : "structure other"));
    };
    f.tree.OnFocusChanged = [&](TBaseTree&, PTreeNode, TColumnIndex) { log.push_back("focus"); };

    // Moving a before y, t's last child, gives t the order x a y; OnNodeMoved fires first, with a
    // already under t, then OnStructureChange, and focus is neither moved nor reported.
    f.tree.MoveTo(a, f.t->LastChild, amInsertBefore, false);
    EXPECT_EQ(f.children(f.s), "bc");
    EXPECT_EQ(f.children(f.t), "xay");
    EXPECT_EQ(log, (std::vector<std::string> { "moved xay", "structure moved" }));
    EXPECT_EQ(f.tree.FocusedNode(), a);
    // Still 8 shown (s b c t x a z y), because z travels with a and t is expanded.
    EXPECT_EQ(f.tree.VisibleCount(), 8u);
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");

    // Collapsed on the way: the branch leaves the display with its target.
    f.tree.ToggleNode(f.s);
    // With s collapsed, a and z go under s out of sight, leaving only s, t, x and y shown, hence
    // 4.
    f.tree.MoveTo(a, f.s, amAddChildFirst, false);
    EXPECT_EQ(f.children(f.s), "abc");
    EXPECT_EQ(f.tree.VisibleCount(), 4u);
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");
}

TEST(MoveTo, ChildrenOnlyKeepTheirOrderInEveryMode)
{
    // With the last argument true only s's children move, as one block in their own order; s
    // itself stays where it is.
    struct Case {
        const char* mode;
        std::function<void(Fixture&)> move;
        const char* result;
    } cases[] = {
        { "last child", [](Fixture& f) { f.tree.MoveTo(f.s, f.t, amAddChildLast, true); },
            "xyabc" },
        { "first child", [](Fixture& f) { f.tree.MoveTo(f.s, f.t, amAddChildFirst, true); },
            "abcxy" },
        { "before", [](Fixture& f) { f.tree.MoveTo(f.s, f.t->LastChild, amInsertBefore, true); },
            "xabcy" },
        { "after", [](Fixture& f) { f.tree.MoveTo(f.s, f.t->FirstChild, amInsertAfter, true); },
            "xabcy" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Fixture f;
        c.move(f);
        EXPECT_EQ(f.children(f.t), c.result);
        EXPECT_EQ(f.s->ChildCount, 0u);
        // Having lost its children, s must also drop its has-children and expanded flags.
        EXPECT_FALSE(f.s->States & (vsHasChildren | vsExpanded));
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }
}

TEST(MoveTo, RefusalsAndImpossibleMovesChangeNothing)
{
    Fixture f;
    PTreeNode a = f.s->FirstChild;
    int moved = 0;
    f.tree.OnNodeMoved = [&](TBaseTree&, PTreeNode) { ++moved; };

    try {
        // Moving a node into its own descendant throws an ETreeError whose help context is 2001.
        f.tree.MoveTo(f.s, a, amAddChildLast, false);
        FAIL() << "moved into its own child";
    } catch (const ETreeError& e) {
        EXPECT_EQ(e.HelpContext(), 2001);
    }
    // Onto itself, with amNoWhere, and refused by OnNodeMoving: each of these returns quietly and
    // none fires OnNodeMoved.
    f.tree.MoveTo(a, a, amInsertBefore, false);
    f.tree.MoveTo(a, f.t, amNoWhere, false);
    f.tree.OnNodeMoving = [](TBaseTree&, PTreeNode, PTreeNode, bool& allowed) { allowed = false; };
    f.tree.MoveTo(a, f.t, amAddChildLast, false);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(f.children(f.s), "abc");
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");

    TestTree other;
    PTreeNode stranger = other.AddChild(nullptr);
    // A node from another tree raises an assertion, and neither tree changes.
    EXPECT_THROW(f.tree.MoveTo(stranger, f.s, amAddChildLast, false), EAssertionFailed);
    EXPECT_EQ(f.children(f.s), "abc");
    EXPECT_EQ(other.RootNodeCount(), 1u);
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");
}

TEST(ConnectNode, AHiddenNodeAddsNoHeightInAnyMode)
{
    for (TTreeNodeAttachMode mode :
        { amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast }) {
        SCOPED_TRACE(int(mode));
        Fixture f;
        std::uint32_t height = f.tree.RootNode()->TotalHeight;
        bool childMode = mode == amAddChildFirst || mode == amAddChildLast;
        // Child modes insert under s itself; sibling modes target b, s's second child, so in every
        // mode the new node joins s's children.
        PTreeNode hidden
            = f.tree.Insert(childMode ? f.s : f.s->FirstChild->NextSibling, mode, false);
        EXPECT_EQ(f.tree.RootNode()->TotalHeight, height);
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
        // Disconnecting and then reconnecting the hidden node as s's last child must leave the
        // totals as consistent as they were.
        f.tree.InternalDisconnectNode(hidden, false);
        EXPECT_EQ(f.tree.RootNode()->TotalHeight, height);
        f.tree.InternalConnectNode(hidden, f.s, f.tree, amAddChildLast);
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }
}

TEST(ConnectNode, MovingTheLastVisibleChildAwayHidesTheRest)
{
    Fixture f;
    // t's children become hidden, x, y, hidden, so x and y are its only shown children.
    f.tree.Insert(f.t, amAddChildFirst, false);
    f.tree.Insert(f.t, amAddChildLast, false);
    // After x goes, y still shows, so the flag stays clear; once y goes, every remaining child of
    // t is hidden and the flag is set.
    f.tree.MoveTo(f.t->FirstChild->NextSibling, f.s, amAddChildLast, false);
    EXPECT_FALSE(f.t->States & vsAllChildrenHidden);
    f.tree.MoveTo(f.t->FirstChild->NextSibling, f.s, amAddChildLast, false);
    EXPECT_TRUE(f.t->States & vsAllChildrenHidden);
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");
}
