// Sorting child lists through OnCompareNodes: order, stability, the merge pattern, whole trees,
// automatic sorting and a compare handler that raises.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"
#include "treeview/TStringTree.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

using namespace treeview;
using namespace treetest;

namespace {

// Nodes carry a code in their user data, given to AddChild so that it is there before an
// automatic sort: key * 100 + the position the node was added at, which names it (a, b, c...).
// The handler compares keys; comparisons and Sort calls are recorded.
class KeyedTree : public TestTree {
public:
    KeyedTree()
    {
        // The data holds the node's code itself, not a pointer to it, so one uintptr_t is the
        // whole record.
        SetNodeDataSize(sizeof(std::uintptr_t));
        OnCompareNodes
            = [this](TBaseTree&, PTreeNode a, PTreeNode b, TColumnIndex column, int& result) {
                  // Every compare records its column, so tests can check the column that was
                  // passed through.
                  Columns.push_back(column);
                  Compared.push_back({ name(a), name(b) });
                  // With ThrowAfter set to n, compare n + 1 is recorded and then throws; -1 never
                  // throws.
                  if (ThrowAfter >= 0 && int(Compared.size()) > ThrowAfter)
                      throw std::runtime_error("compare failed");
                  // Only the sign of the key difference matters; equal keys give 0, which the
                  // stability tests depend on.
                  result = key(a) - key(b);
              };
    }

    std::vector<std::pair<std::string, std::string>> Compared;
    std::vector<TColumnIndex> Columns;
    std::vector<PTreeNode> SortedParents;
    int ThrowAfter = -1;

    void Sort(
        PTreeNode node, TColumnIndex column, TSortDirection direction, bool doInit = true) override
    {
        // Any sort that reaches this virtual call is logged by parent; the auto-sort test counts
        // the entries.
        SortedParents.push_back(node);
        TestTree::Sort(node, column, direction, doInit);
    }

    PTreeNode add(PTreeNode parent, int key)
    {
        // Key 3 added as the second child is coded as 3 * 100 + 1 = 301. The % 100 keeps the
        // position below 100 even in a list of 1000, so the key can still be read back.
        std::uintptr_t code = std::uintptr_t(key) * 100 + ChildCount(parent) % 100;
        return AddChild(parent, reinterpret_cast<void*>(code));
    }
    PTreeNode addKeys(PTreeNode parent, const std::vector<int>& keys)
    {
        for (int k : keys)
            add(parent, k);
        return parent;
    }
    // For code 301 the key is 301 / 100 = 3, and the name is 'a' + 1 = 'b'.
    int key(PTreeNode node) { return int(*GetNodeData<std::uintptr_t>(node) / 100); }
    std::string name(PTreeNode node)
    {
        return std::string(1, char('a' + *GetNodeData<std::uintptr_t>(node) % 100));
    }
    std::string children(PTreeNode parent)
    {
        std::string names;
        // A null parent stands for the hidden root, so the top-level list can be read the same
        // way.
        for (PTreeNode n = (parent ? parent : RootNode())->FirstChild; n; n = n->NextSibling)
            names += name(n);
        return names;
    }
};

} // namespace

TEST(Sort, OrdersStablyInBothDirections)
{
    struct Case {
        std::vector<int> keys;
        TSortDirection direction;
        std::string order;
    } cases[] = {
        { { 3, 1, 2 }, sdAscending, "bca" },
        { { 3, 1, 2 }, sdDescending, "acb" },
        { { 1, 0, 1, 0, 1 }, sdAscending, "bdace" },
        { { 1, 0, 1, 0, 1 }, sdDescending, "acebd" },
        { { 5, 5, 5 }, sdAscending, "abc" },
        { { 5, 5, 5 }, sdDescending, "abc" },
        { { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10 }, sdAscending, "jihgfedcbak" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.order << " " << int(c.direction));
        KeyedTree tree;
        tree.addKeys(nullptr, c.keys);
        tree.Sort(nullptr, NoColumn, c.direction);
        EXPECT_EQ(tree.children(nullptr), c.order);
        EXPECT_EQ(CheckTreeInvariants(tree), "") << "indexes 0..n-1 and links both ways";
    }
}

TEST(Sort, MergesRunsSplitAtHalf)
{
    // Five children: runs of 2 and 3, the 3 as 1 + 2; then the merges.
    KeyedTree tree;
    // Keys already ascending, so each merge ends when its left run runs out. [a,b] costs ab; [c]
    // with [d,e] costs de and cd; the final merge costs ac and bc, after which the left run is
    // empty.
    tree.addKeys(nullptr, { 0, 1, 2, 3, 4 });
    tree.Sort(nullptr, NoColumn, sdAscending);
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(tree.Compared,
        (std::vector<Pair> {
            { "a", "b" }, { "d", "e" }, { "c", "d" }, { "a", "c" }, { "b", "c" } }));

    // One child is left alone: nothing compared, nothing renumbered.
    KeyedTree single;
    PTreeNode only = single.AddChild(nullptr);
    // Index 7 is not the node's true position, so it survives only if the sort skips renumbering a
    // single child.
    only->Index = 7;
    single.Sort(nullptr, NoColumn, sdAscending);
    EXPECT_TRUE(single.Compared.empty());
    EXPECT_EQ(only->Index, 7u);
}

namespace {

// A tree class of an owner's that decides compares itself, here the other way round.
class ReversingTree : public TStringTree {
protected:
    int DoCompare(PTreeNode node1, PTreeNode node2, TColumnIndex column) override
    {
        return -TStringTree::DoCompare(node1, node2, column);
    }
};

} // namespace

TEST(Sort, EveryTreeClassComparesThroughItsOwnDoCompare)
{
    // The tree classes as owners use them, whose compares may skip the virtual call, and a
    // class that overrides DoCompare, whose override must decide.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TBaseTree>()> make;
        std::string order;
        std::string compared;
    } cases[] = {
        { "TBaseTree", [] { return std::make_unique<TBaseTree>(); }, "bdace",
            "ab de cd ce bd ad ac " },
        { "TStringTree", [] { return std::make_unique<TStringTree>(); }, "bdace",
            "ab de cd ce bd ad ac " },
        { "DoCompare overridden", [] { return std::make_unique<ReversingTree>(); }, "acebd",
            "ab de ce ac bc be bd " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TBaseTree> tree = c.make();
        tree->SetNodeDataSize(sizeof(std::uintptr_t));
        std::string compared;
        auto name
            = [&](PTreeNode n) { return char('a' + *tree->GetNodeData<std::uintptr_t>(n) % 10); };
        tree->OnCompareNodes
            = [&](TBaseTree& sender, PTreeNode a, PTreeNode b, TColumnIndex column, int& result) {
                  EXPECT_EQ(&sender, tree.get());
                  // The column given to Sort must reach the handler unchanged.
                  EXPECT_EQ(column, 3);
                  compared += std::string { name(a), name(b), ' ' };
                  result = int(*sender.GetNodeData<std::uintptr_t>(a) / 10)
                      - int(*sender.GetNodeData<std::uintptr_t>(b) / 10);
              };
        int position = 0;
        for (int key : { 1, 0, 1, 0, 1 })
            tree->AddChild(nullptr, reinterpret_cast<void*>(std::uintptr_t(key * 10 + position++)));
        tree->Sort(nullptr, 3, sdAscending);
        std::string order;
        for (PTreeNode n = tree->GetFirstChild(nullptr); n; n = tree->GetNextSibling(n))
            order += name(n);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(compared, c.compared) << "the merges' compares, in the merges' order";
        EXPECT_EQ(CheckTreeInvariants(*tree), "");
    }
}

TEST(Sort, SortTreeSortsEveryListAndTheColumnDecidesWhether)
{
    struct Case {
        TColumnIndex column;
        bool doInit;
        std::string top, below;
        bool anyCompared;
    } cases[] = {
        { -2, true, "abc", "ab", false },
        { -1, true, "bca", "ba", true },
        { 0, true, "bca", "ba", true },
        // Without initialising, the list under an uninitialised node stays as it is.
        { -1, false, "bca", "ab", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.doInit);
        KeyedTree tree;
        tree.addKeys(nullptr, { 2, 0, 1 });
        // Children made by SetChildCount leave their parent uninitialised.
        PTreeNode last = tree.RootNode()->LastChild;
        ASSERT_FALSE(last->States & vsInitialized);
        // Data 100 gives the first child key 1, named 'a', and data 1 gives the second key 0,
        // named 'b', so a sorted list reads "ba".
        tree.SetChildCount(last, 2);
        *tree.GetNodeData<std::uintptr_t>(last->FirstChild) = 100;
        *tree.GetNodeData<std::uintptr_t>(last->LastChild) = 1;
        tree.SortTree(c.column, sdAscending, c.doInit);
        EXPECT_EQ(tree.children(nullptr), c.top);
        EXPECT_EQ(tree.children(last), c.below);
        EXPECT_EQ(!tree.Compared.empty(), c.anyCompared);
        for (TColumnIndex column : tree.Columns)
            EXPECT_EQ(column, c.column);
        EXPECT_EQ(CheckTreeInvariants(tree), "");
    }

    // With doInit the whole tree is created and initialised first.
    KeyedTree lazy;
    lazy.OnInitNode = [](TBaseTree&, PTreeNode parent, PTreeNode, TTreeNodeInitStates& states) {
        if (!parent)
            states = { ivsHasChildren };
    };
    lazy.OnInitChildren = [](TBaseTree&, PTreeNode, std::uint32_t& count) { count = 3; };
    lazy.SetRootNodeCount(2);
    lazy.SortTree(NoColumn, sdAscending, true);
    // Two roots that each get three childless children make 1 + 2 + 6 = 9 nodes, counting the
    // hidden root.
    EXPECT_EQ(lazy.RootNode()->TotalCount, 9u);
    // The first initialised node found from the start is the first top-level node, so initialising
    // started at the top.
    EXPECT_EQ(lazy.GetNextInitialized(nullptr), lazy.RootNode()->FirstChild);
    for (PTreeNode n = lazy.GetFirstNoInit(); n; n = lazy.GetNextNoInit(n))
        EXPECT_TRUE(n->States & vsInitialized);
}

TEST(Sort, AutoSortSortsTheParentOfANewChildAndOnceAtEndUpdate)
{
    KeyedTree tree;
    TCustomTreeOptions& options = tree.TreeOptions();
    options.SetAutoOptions(options.AutoOptions().Include(toAutoSort));
    PTreeNode a = tree.AddChild(nullptr);
    PTreeNode b = tree.AddChild(nullptr);
    // b's own children were already sorted as they were added; the log is cleared so only a's
    // additions are counted.
    tree.addKeys(b, { 3, 1 });
    tree.SortedParents.clear();
    tree.addKeys(a, { 2 });
    tree.addKeys(a, { 1 });
    EXPECT_EQ(tree.SortedParents, (std::vector<PTreeNode> { a, a }))
        << "only the parent that got a child";
    // a's children are key 2 at position 0 ('a') and key 1 at position 1 ('b'), so sorting gives
    // "ba".
    EXPECT_EQ(tree.children(a), "ba");
    EXPECT_EQ(tree.children(b), "ba");

    // Inside an update bracket nothing is sorted until the end, and then the whole tree once.
    tree.SortedParents.clear();
    tree.Compared.clear();
    tree.BeginUpdate();
    // Names repeat in a list of 1000, since positions wrap at 100, so the check below uses keys,
    // not names.
    for (int i = 0; i < 1000; ++i)
        tree.add(b, 1000 - i);
    EXPECT_TRUE(tree.SortedParents.empty());
    EXPECT_TRUE(tree.Compared.empty());
    tree.EndUpdate();
    // b is counted with std::count because sorting the whole tree at EndUpdate may also log other
    // parents.
    int sortsOfB = int(std::count(tree.SortedParents.begin(), tree.SortedParents.end(), b));
    EXPECT_EQ(sortsOfB, 1);
    int previous = -1;
    for (PTreeNode n = b->FirstChild; n; n = n->NextSibling) {
        EXPECT_LE(previous, tree.key(n));
        previous = tree.key(n);
    }
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

TEST(Sort, ACompareHandlerThatRaisesLeavesTheListAsItWas)
{
    // The root's list of three takes three compares, so with a throw after 0 or 1 it fails inside
    // the root's sort, while with 4 or 9 the root's sort could finish first. The test accepts
    // either order.
    for (int throwAfter : { 0, 1, 4, 9 }) {
        SCOPED_TRACE(throwAfter);
        KeyedTree tree;
        tree.addKeys(nullptr, { 2, 0, 1 });
        PTreeNode parent = tree.RootNode()->FirstChild;
        tree.addKeys(parent, { 5, 3, 9, 1, 7, 2 });
        tree.ThrowAfter = throwAfter;
        EXPECT_THROW(tree.SortTree(NoColumn, sdAscending), std::runtime_error);
        // The root's list is sorted (three comparisons) or not at all; a's never half-way.
        std::string top = tree.children(nullptr);
        EXPECT_TRUE(top == "abc" || top == "bca") << top;
        // Whichever compare throws, a's six children must still be in the order they were added.
        EXPECT_EQ(tree.children(parent), "abcdef");
        // An update bracket opened by the failed sort has to be closed again despite the
        // exception.
        EXPECT_EQ(tree.UpdateCount(), 0u);
        EXPECT_EQ(CheckTreeInvariants(tree), "");
    }
}

TEST(Sort, ALongListKeepsItsSortedOrderForWalksUntilTheListChanges)
{
    // Two top-level nodes with 100 children each, keys in a scattered order; every change of a
    // list must leave its kept order equal to the list or drop it, which the invariant checker
    // compares, and a later sort must start from the list as it is.
    struct Case {
        const char* name;
        void (*change)(KeyedTree& tree, PTreeNode first, PTreeNode second);
    } cases[] = {
        { "nothing", [](KeyedTree&, PTreeNode, PTreeNode) {} },
        { "delete a child",
            [](KeyedTree& t, PTreeNode a, PTreeNode) {
                t.DeleteNode(a->FirstChild->NextSibling);
            } },
        { "delete children one at a time, an index read between",
            [](KeyedTree& t, PTreeNode a, PTreeNode) {
                // The first read renumbers from the list's array, the later deletes punch it
                // afresh.
                t.DeleteNode(a->FirstChild->NextSibling->NextSibling);
                t.DeleteNode(a->LastChild->PrevSibling);
                // Reading the last child's index after deletes must give its true position,
                // ChildCount - 1.
                EXPECT_EQ(std::uint32_t(a->LastChild->Index), a->ChildCount - 1);
                t.DeleteNode(a->FirstChild);
                t.DeleteNode(a->LastChild);
            } },
        { "delete a child, then insert one",
            [](KeyedTree& t, PTreeNode a, PTreeNode b) {
                t.DeleteNode(a->FirstChild->NextSibling);
                t.MoveTo(b->FirstChild, a->LastChild->PrevSibling, amInsertBefore, false);
            } },
        { "delete selected children",
            [](KeyedTree& t, PTreeNode a, PTreeNode b) {
                t.TreeOptions().SetSelectionOptions({ toMultiSelect });
                t.AddToSelection({ a->FirstChild->NextSibling, a->LastChild, b->FirstChild,
                                     b->LastChild->PrevSibling },
                    false);
                t.DeleteSelectedNodes();
            } },
        { "append a child", [](KeyedTree& t, PTreeNode a, PTreeNode) { t.add(a, 5); } },
        { "move within the list",
            [](KeyedTree& t, PTreeNode a, PTreeNode) {
                t.MoveTo(a->LastChild, a->FirstChild, amInsertAfter, false);
            } },
        { "move to the other list",
            [](KeyedTree& t, PTreeNode a, PTreeNode b) {
                t.MoveTo(a->FirstChild, b->FirstChild, amInsertBefore, false);
            } },
        { "delete the parent", [](KeyedTree& t, PTreeNode a, PTreeNode) { t.DeleteNode(a); } },
        { "delete the children",
            [](KeyedTree& t, PTreeNode a, PTreeNode) { t.DeleteChildren(a); } },
        { "fewer children", [](KeyedTree& t, PTreeNode a, PTreeNode) { t.SetChildCount(a, 3); } },
        { "sorted the other way",
            [](KeyedTree& t, PTreeNode a, PTreeNode) { t.Sort(a, NoColumn, sdDescending); } },
        { "clear", [](KeyedTree& t, PTreeNode, PTreeNode) { t.Clear(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedTree tree;
        PTreeNode first = tree.add(nullptr, 0);
        PTreeNode second = tree.add(nullptr, 1);
        for (int i = 0; i < 100; ++i) {
            // Because 37 and 59 share no factor with 100, i * 37 % 100 and i * 59 % 100 each run
            // through every key from 0 to 99 exactly once, in a scattered order.
            tree.add(first, i * 37 % 100);
            tree.add(second, i * 59 % 100);
        }
        tree.SortTree(NoColumn, sdAscending);
        // After a sort, a list this long has a kept order that later walks can use.
        EXPECT_NE(tree.KeptChildOrder().Find(first), nullptr);
        EXPECT_EQ(CheckTreeInvariants(tree), "");

        c.change(tree, first, second);
        EXPECT_EQ(CheckTreeInvariants(tree), "");
        // Sorting again must start from each list as it now stands, not from an order kept before
        // the change.
        tree.SortTree(NoColumn, sdAscending);
        EXPECT_EQ(CheckTreeInvariants(tree), "");
        // Only the top-level nodes that are left get checked. None after "clear", and only the
        // second after "delete the parent".
        for (PTreeNode parent = tree.GetFirstNoInit(); parent; parent = parent->NextSibling) {
            std::vector<int> keys;
            // The children have no children of their own, so GetNext visits them one after another
            // and stops at the first node with another parent.
            for (PTreeNode n = tree.GetNext(parent); n && n->Parent == parent; n = tree.GetNext(n))
                keys.push_back(tree.key(n));
            // The count guards against a sort that lost or duplicated children while its keys
            // still look sorted.
            EXPECT_EQ(keys.size(), parent->ChildCount);
            EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        }
    }
}
