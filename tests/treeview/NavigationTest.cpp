// Walking the tree: every walker's whole sequence forwards and backwards on one fixture, walks
// from nodes off display, levels, ancestry and the selection in tree order.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace treeview;
using namespace treetest;

namespace {

// Three levels, named by their paths:
//   /0      expands itself when initialised; its three children come from OnInitChildren
//     /0/1  has two children from OnInitChildren, collapsed
//   /1      expanded, children added directly; /1/1 hidden, /1/2 collapsed with one child
//   /2      hidden, with a child
//   /3
// Only /1, /1/2 and /2 are initialised when a test starts; the event counters start at zero.
struct Fixture {
    TestTree tree;
    // Counts OnInitNode calls, reset at the end of construction so each test sees only its own.
    int inits = 0;
    // Counts OnInitChildren calls, reset together with inits.
    int childInits = 0;

    Fixture()
    {
        // Chosen by path: /0 gets children and expands itself, /0/1 gets children but stays
        // collapsed, any other node gets no states.
        tree.OnInitNode
            = [this](TBaseTree& t, PTreeNode, PTreeNode node, TTreeNodeInitStates& states) {
                  ++inits;
                  std::string path = NodePath(t, node);
                  if (path == "/0")
                      states = { ivsHasChildren, ivsExpanded };
                  else if (path == "/0/1")
                      states = { ivsHasChildren };
              };
        tree.OnInitChildren = [this](TBaseTree& t, PTreeNode node, std::uint32_t& count) {
            ++childInits;
            std::string path = NodePath(t, node);
            // 3 children for /0, 2 for /0/1 and none for any other path.
            count = path == "/0" ? 3 : path == "/0/1" ? 2 : 0;
        };
        // /0 is added with no children; its branch exists only once it is initialised and
        // OnInitChildren is asked.
        tree.AddChild(nullptr);
        PTreeNode b = tree.AddChild(nullptr);
        tree.AddChild(b);
        PTreeNode hiddenChild = tree.AddChild(b);
        // /1/2 gets the child /1/2/0 but is never toggled, so it stays collapsed.
        tree.AddChild(tree.AddChild(b));
        tree.ToggleNode(b);
        // b is expanded before its second child is hidden, so the hidden child sits inside an
        // expanded parent.
        tree.SetNodeVisible(hiddenChild, false);
        PTreeNode c = tree.AddChild(nullptr);
        tree.AddChild(c);
        tree.SetNodeVisible(c, false);
        tree.AddChild(nullptr);
        inits = childInits = 0;
    }

    // Looks up a node by path using the NoInit walkers, so finding a node initialises nothing;
    // /0's children only exist once /0 has been initialised.
    PTreeNode at(const std::string& path)
    {
        for (PTreeNode n = tree.GetFirstNoInit(); n; n = tree.GetNextNoInit(n)) {
            if (NodePath(tree, n) == path)
                return n;
        }
        ADD_FAILURE() << "no node " << path;
        return nullptr;
    }

    // Follows next from first until it returns nullptr and joins the paths with spaces.
    std::string walk(PTreeNode first, const std::function<PTreeNode(PTreeNode)>& next)
    {
        TNodeArray nodes;
        for (PTreeNode n = first; n; n = next(n))
            nodes.push_back(n);
        return NodePaths(tree, nodes);
    }
};

// All 14 nodes in depth-first order, children directly after their parent.
const std::string AllNodes = "/0 /0/0 /0/1 /0/1/0 /0/1/1 /0/2 /1 /1/0 /1/1 /1/2 /1/2/0 /2 /2/0 /3";
// Leaves out the children of the collapsed /0/1 and /1/2, the hidden /1/1, and the hidden /2
// together with its child.
const std::string ShownNodes = "/0 /0/0 /0/1 /0/2 /1 /1/0 /1/2 /3";

} // namespace

TEST(Navigation, EveryWalkerForwardsAndBackwards)
{
    using Walk = std::function<std::string(Fixture&)>;
    struct Case {
        const char* name;
        // Create and initialise the whole tree before walking.
        bool prepared;
        Walk walk;
        std::string expected;
        // Whether the walk may ask the owner anything.
        bool fires;
    } cases[] = {
        { "GetFirst, GetNext", false,
            [](Fixture& f) {
                // GetNext initialises /0 on the way, which expands it and creates its children, so
                // the full order appears and events may fire.
                return f.walk(f.tree.GetFirst(), [&](auto n) { return f.tree.GetNext(n); });
            },
            AllNodes, true },
        { "GetLast, GetPrevious", false,
            [](Fixture& f) {
                return f.walk(f.tree.GetLast(), [&](auto n) { return f.tree.GetPrevious(n); });
            },
            "/3 /2/0 /2 /1/2/0 /1/2 /1/1 /1/0 /1 /0/2 /0/1/1 /0/1/0 /0/1 /0/0 /0", true },
        { "GetFirstVisible, GetNextVisible", false,
            [](Fixture& f) {
                return f.walk(
                    f.tree.GetFirstVisible(), [&](auto n) { return f.tree.GetNextVisible(n); });
            },
            ShownNodes, true },
        { "GetLastVisible, GetPreviousVisible", false,
            [](Fixture& f) {
                return f.walk(
                    f.tree.GetLastVisible(), [&](auto n) { return f.tree.GetPreviousVisible(n); });
            },
            "/3 /1/2 /1/0 /1 /0/2 /0/1 /0/0 /0", true },
        { "GetFirstChild, GetNextSibling", false,
            [](Fixture& f) {
                return f.walk(f.tree.GetFirstChild(nullptr),
                    [&](auto n) { return f.tree.GetNextSibling(n); });
            },
            "/0 /1 /2 /3", true },
        { "GetLastChild, GetPreviousSibling", false,
            [](Fixture& f) {
                return f.walk(f.tree.GetLastChild(nullptr),
                    [&](auto n) { return f.tree.GetPreviousSibling(n); });
            },
            "/3 /2 /1 /0", true },
        { "GetFirstVisibleChild, GetNextVisibleSibling", false,
            [](Fixture& f) {
                return f.walk(f.tree.GetFirstVisibleChild(nullptr),
                    [&](auto n) { return f.tree.GetNextVisibleSibling(n); });
            },
            "/0 /1 /3", true },
        { "GetLastVisibleChild, GetPreviousVisibleSibling", false,
            [](Fixture& f) {
                return f.walk(f.tree.GetLastVisibleChild(nullptr),
                    [&](auto n) { return f.tree.GetPreviousVisibleSibling(n); });
            },
            "/3 /1 /0", true },
        { "GetNextInitialized", false,
            [](Fixture& f) {
                // Starting from nullptr gives the first initialised node; only the three nodes
                // initialised at the start appear.
                return f.walk(f.tree.GetNextInitialized(nullptr),
                    [&](auto n) { return f.tree.GetNextInitialized(n); });
            },
            "/1 /1/2 /2", false },
        // Without initialising, /0 has neither children nor its expansion yet.
        { "GetFirstNoInit, GetNextNoInit", false,
            [](Fixture& f) {
                // Walking without initialising sees /0 as a leaf, so none of the /0 branch beyond
                // /0 itself shows up.
                return f.walk(
                    f.tree.GetFirstNoInit(), [&](auto n) { return f.tree.GetNextNoInit(n); });
            },
            "/0 /1 /1/0 /1/1 /1/2 /1/2/0 /2 /2/0 /3", false },
        { "GetLastNoInit, GetPreviousNoInit", false,
            [](Fixture& f) {
                return f.walk(
                    f.tree.GetLastNoInit(), [&](auto n) { return f.tree.GetPreviousNoInit(n); });
            },
            "/3 /2/0 /2 /1/2/0 /1/2 /1/1 /1/0 /1 /0", false },
        { "GetFirstVisibleNoInit, GetNextVisibleNoInit", false,
            [](Fixture& f) {
                return f.walk(f.tree.GetFirstVisibleNoInit(),
                    [&](auto n) { return f.tree.GetNextVisibleNoInit(n); });
            },
            "/0 /1 /1/0 /1/2 /3", false },
        { "GetLastVisibleNoInit, GetPreviousVisibleNoInit", false,
            [](Fixture& f) {
                return f.walk(f.tree.GetLastVisibleNoInit(),
                    [&](auto n) { return f.tree.GetPreviousVisibleNoInit(n); });
            },
            "/3 /1/2 /1/0 /1 /0", false },
        { "GetFirstNoInit, GetNextNoInit, all created", true,
            [](Fixture& f) {
                // Once everything is created, the NoInit walk yields the same sequence as GetNext.
                return f.walk(
                    f.tree.GetFirstNoInit(), [&](auto n) { return f.tree.GetNextNoInit(n); });
            },
            AllNodes, false },
        { "GetFirstVisibleNoInit, GetNextVisibleNoInit, all created", true,
            [](Fixture& f) {
                return f.walk(f.tree.GetFirstVisibleNoInit(),
                    [&](auto n) { return f.tree.GetNextVisibleNoInit(n); });
            },
            ShownNodes, false },
        { "GetLastVisibleNoInit, GetPreviousVisibleNoInit, all created", true,
            [](Fixture& f) {
                return f.walk(f.tree.GetLastVisibleNoInit(),
                    [&](auto n) { return f.tree.GetPreviousVisibleNoInit(n); });
            },
            "/3 /1/2 /1/0 /1 /0/2 /0/1 /0/0 /0", false },
    };
    // Each case builds a fresh fixture, so initialisation done by one walk cannot change what the
    // next case sees.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (c.prepared) {
            // Called only for its effect of creating and initialising every node; the counters are
            // reset so that only the walk's own events count.
            f.tree.GetTotalCount();
            f.inits = f.childInits = 0;
        }
        EXPECT_EQ(c.walk(f), c.expected);
        // Walks that must not initialise may fire neither event.
        if (!c.fires) {
            EXPECT_EQ(f.inits, 0);
            EXPECT_EQ(f.childInits, 0);
        }
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }
}

TEST(Navigation, WalksFromNodesOffDisplayContinueAfterThem)
{
    Fixture f;
    f.tree.GetTotalCount();
    struct Case {
        const char* from;
        const char* next;
        const char* previous;
        const char* visibleParent;
    } cases[] = {
        // Hidden in an expanded parent: its visible neighbours.
        { "/1/1", "/1/2", "/1/0", "/1" },
        // Below a hidden top-level node.
        { "/2/0", "/3", "/1/2", "nil" },
        { "/2", "/3", "/1/2", "nil" },
        // Below a collapsed node: the node after the branch, and the collapsed node itself.
        { "/0/1/0", "/0/2", "/0/1", "/0/1" },
        { "/1/2/0", "/3", "/1/2", "/1/2" },
        // On display.
        { "/0/2", "/1", "/0/1", "/0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        PTreeNode node = f.at(c.from);
        // With the whole tree created, the initialising and NoInit variants must agree from every
        // starting node.
        EXPECT_EQ(NodePath(f.tree, f.tree.GetNextVisible(node)), c.next);
        EXPECT_EQ(NodePath(f.tree, f.tree.GetNextVisibleNoInit(node)), c.next);
        EXPECT_EQ(NodePath(f.tree, f.tree.GetPreviousVisible(node)), c.previous);
        EXPECT_EQ(NodePath(f.tree, f.tree.GetPreviousVisibleNoInit(node)), c.previous);
        // GetVisibleParent gives nil for a node below a hidden top-level node, and the collapsed
        // node itself for a node inside a collapsed branch.
        EXPECT_EQ(NodePath(f.tree, f.tree.GetVisibleParent(node)), c.visibleParent);
    }
}

TEST(Navigation, EndsLevelsAndMisuse)
{
    Fixture f;
    f.tree.GetTotalCount();
    // The walks end with nil instead of reaching the root.
    EXPECT_EQ(f.tree.GetNext(f.at("/3")), nullptr);
    EXPECT_EQ(f.tree.GetPrevious(f.at("/0")), nullptr);
    // From the last node of a branch the walk climbs to the next sibling of an ancestor.
    EXPECT_EQ(NodePath(f.tree, f.tree.GetNext(f.at("/0/1/1"))), "/0/2");
    EXPECT_EQ(NodePath(f.tree, f.tree.GetNext(f.at("/1/2/0"))), "/2");
    EXPECT_EQ(f.tree.GetFirstChild(nullptr), f.tree.GetFirst());
    EXPECT_EQ(f.tree.GetFirstChild(f.at("/3")), nullptr);
    // GetLast with a node gives its last descendant, so a leaf has none.
    EXPECT_EQ(f.tree.GetLast(f.at("/3")), nullptr) << "a leaf has no last descendant";
    EXPECT_EQ(NodePath(f.tree, f.tree.GetLast(f.at("/0"))), "/0/2");
    EXPECT_EQ(f.tree.GetLastVisibleChild(f.at("/1/2")), nullptr) << "collapsed";
    EXPECT_EQ(f.tree.GetLastChildNoInit(f.at("/0/0")), nullptr);
    EXPECT_EQ(f.tree.GetNext(nullptr), nullptr);
    EXPECT_EQ(f.tree.GetPreviousVisible(nullptr), nullptr);

    // Top-level nodes are level 0; nullptr and the root also give 0.
    EXPECT_EQ(f.tree.GetNodeLevel(f.at("/1")), 0u);
    EXPECT_EQ(f.tree.GetNodeLevel(f.at("/1/2")), 1u);
    EXPECT_EQ(f.tree.GetNodeLevel(f.at("/1/2/0")), 2u);
    EXPECT_EQ(f.tree.GetNodeLevel(nullptr), 0u);
    EXPECT_EQ(f.tree.GetNodeLevel(f.tree.RootNode()), 0u);

    PTreeNode root = f.tree.RootNode();
    // Each of these walkers asserts when handed the hidden root.
    for (auto walk : { &TBaseTree::GetNext, &TBaseTree::GetPrevious, &TBaseTree::GetNextVisible,
             &TBaseTree::GetPreviousVisible, &TBaseTree::GetNextSibling }) {
        EXPECT_EQ(
            assertionText([&] { (f.tree.*walk)(root); }), "Node must not be the hidden root node.");
    }
    // Unlike GetNext, which returns nullptr for nullptr, GetNextVisibleSibling asserts.
    EXPECT_EQ(assertionText([&] { f.tree.GetNextVisibleSibling(nullptr); }), "Invalid parameter.");

    // In a fresh tree the added node is not yet initialised, and walking backwards from it
    // asserts.
    TestTree fresh;
    PTreeNode node = fresh.AddChild(nullptr);
    EXPECT_EQ(assertionText([&] { fresh.GetPrevious(node); }), "Node must already be initialized.");
    EXPECT_EQ(assertionText([&] { fresh.GetPreviousVisible(node); }),
        "Node must already be initialized.");
}

TEST(Navigation, SelectedAndCutNodesInTreeOrder)
{
    Fixture f;
    f.tree.GetTotalCount();
    EXPECT_EQ(f.tree.GetFirstSelected(), nullptr);
    EXPECT_TRUE(f.tree.GetSortedSelection(false).empty());
    // Added out of tree order; both the selected-node walk and the sorted selection return them in
    // tree order.
    for (const char* path : { "/3", "/1/2/0", "/1", "/0/1", "/0/1/0" })
        f.tree.AddToSelection(f.at(path));
    auto paths = [&](const TNodeArray& nodes) { return NodePaths(f.tree, nodes); };
    EXPECT_EQ(f.walk(f.tree.GetFirstSelected(), [&](auto n) { return f.tree.GetNextSelected(n); }),
        "/0/1 /0/1/0 /1 /1/2/0 /3");
    EXPECT_EQ(paths(f.tree.GetSortedSelection(false)), "/0/1 /0/1/0 /1 /1/2/0 /3");
    // With true, nodes whose ancestor is selected are dropped: /0/1/0 under /0/1 and /1/2/0 under
    // /1.
    EXPECT_EQ(paths(f.tree.GetSortedSelection(true)), "/0/1 /1 /3");

    // A selected bit the selection does not count never makes the array longer than the count.
    f.at("/0/0")->States |= vsSelected;
    EXPECT_EQ(paths(f.tree.GetSortedSelection(false)), "/0/0 /0/1 /0/1/0 /1 /1/2/0");
    f.at("/0/0")->States &= ~vsSelected;

    // Cut and copy marks only count while a cut or copy is pending.
    f.at("/1/0")->States |= vsCutOrCopy;
    EXPECT_EQ(f.tree.GetFirstCutCopy(), nullptr);
}
