// Check states: who may veto a change, tri-state parents passing states down and taking theirs
// from their children, radio buttons, and the events of each change.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using namespace treeview;
using namespace treetest;

namespace {

// Looks the name up by the state's numeric value, so the six names must follow the enumerators'
// order from zero, and only values 0 to 5 have a name. The log lines and the states() strings are
// built from these names.
const char* stateName(TCheckState s)
{
    static const char* const names[] = { "unchecked", "unchecked pressed", "checked",
        "checked pressed", "mixed", "mixed pressed" };
    return names[s];
}

// A tree whose check events are written down as "checking /0 checked" and "checked /0", and
// whose OnChecking refuses the nodes in `refuse`.
struct Fixture {
    TestTree tree;
    // Each check event as one string in the order it fired, e.g. "checking /0/1 unchecked" before
    // "checked /0/1". Tests clear it between steps so they compare only the latest change.
    std::vector<std::string> log;
    // Nodes that OnChecking turns down. A case fills it before acting, and every OnChecking call
    // reads it.
    std::vector<PTreeNode> refuse;
    // Becomes true once any OnChecked call sees tsCheckPropagation in the tree's states, and is
    // never reset, so it records that propagation was under way at some point.
    bool propagationSeen = false;

    Fixture()
    {
        tree.OnChecking = [this](TBaseTree& t, PTreeNode node, TCheckState& state, bool& allowed) {
            log.push_back("checking " + NodePath(t, node) + " " + stateName(state));
            // The handler always writes allowed, so a refusal comes only from membership in refuse
            // and never from the value the caller passed in.
            allowed = std::find(refuse.begin(), refuse.end(), node) == refuse.end();
        };
        tree.OnChecked = [this](TBaseTree& t, PTreeNode node) {
            log.push_back("checked " + NodePath(t, node));
            // Or-assigned so that one sighting of the propagation state stays true through later
            // events that lack it.
            propagationSeen |= t.TreeStates().Contains(tsCheckPropagation);
        };
    }

    // A node of the given check type under parent.
    PTreeNode add(PTreeNode parent, TCheckType type)
    {
        PTreeNode node = tree.AddChild(parent);
        node->CheckType = type;
        return node;
    }
    // A tri-state parent /0 with three check box children.
    PTreeNode family(TCheckType childType = ctCheckBox)
    {
        // In an empty tree the parent is the first root, /0, and its children are /0/0 to /0/2.
        // The paths in the tests rely on the fixture starting empty.
        PTreeNode parent = add(nullptr, ctTriStateCheck);
        for (int i = 0; i < 3; ++i)
            add(parent, childType);
        return parent;
    }
    PTreeNode at(const std::string& path)
    {
        PTreeNode node = NodeByPath(tree, path);
        // A wrong path in a test throws logic_error here instead of letting a null node be
        // dereferenced later.
        if (!node)
            throw std::logic_error("no node " + path);
        return node;
    }
    std::string states(PTreeNode parent)
    {
        // Lists only direct children, e.g. "mixed: checked unchecked checked" for a tri-state
        // parent whose middle child is off.
        std::string result = stateName(parent->CheckState);
        result += ":";
        for (PTreeNode n = parent->FirstChild; n; n = n->NextSibling)
            result += std::string(" ") + stateName(n->CheckState);
        return result;
    }
};

} // namespace

TEST(CheckState, ATriStateParentAndItsChildren)
{
    Fixture f;
    PTreeNode parent = f.family();
    // Going down, the parent is asked first, then each child is asked and reported in turn, and
    // the parent is reported last.
    f.tree.SetCheckState(parent, csCheckedNormal);
    EXPECT_EQ(f.states(parent), "checked: checked checked checked");
    EXPECT_EQ(f.log,
        (std::vector<std::string> { "checking /0 checked", "checking /0/0 checked", "checked /0/0",
            "checking /0/1 checked", "checked /0/1", "checking /0/2 checked", "checked /0/2",
            "checked /0" }));
    EXPECT_TRUE(f.propagationSeen);
    // The propagation state is visible from inside the events but is gone once SetCheckState
    // returns.
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsCheckPropagation));

    f.log.clear();
    // Going up, the child is asked first. Then the parent's derived mixed state is asked and
    // reported, and only after that is the child's own change reported.
    f.tree.SetCheckState(f.at("/0/1"), csUncheckedNormal);
    EXPECT_EQ(f.states(parent), "mixed: checked unchecked checked");
    EXPECT_EQ(f.log,
        (std::vector<std::string> {
            "checking /0/1 unchecked", "checking /0 mixed", "checked /0", "checked /0/1" }));

    f.tree.SetCheckState(f.at("/0/0"), csUncheckedNormal);
    f.tree.SetCheckState(f.at("/0/2"), csUncheckedNormal);
    // With every child unchecked the parent derives unchecked, not mixed.
    EXPECT_EQ(f.states(parent), "unchecked: unchecked unchecked unchecked");

    // The same state again fires nothing.
    f.log.clear();
    f.tree.SetCheckState(f.at("/0/2"), csUncheckedNormal);
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");
}

TEST(CheckState, EdgeCases)
{
    // Each row acts on a fresh family and then compares the resulting states and the number of
    // asks ("checking") and reports ("checked").
    struct Case {
        const char* name;
        std::function<void(Fixture&)> act;
        std::string states;
        int checkingEvents, checkedEvents;
    } cases[] = {
        { "children of type 0 and 3 do not count",
            [](Fixture& f) {
                // Only /0/0 remains a check box, so its state alone decides the parent, which
                // becomes checked. That gives two asks and two reports, for /0/0 and /0.
                f.at("/0/1")->CheckType = ctNoCheck;
                f.at("/0/2")->CheckType = ctRadioCheck;
                f.tree.SetCheckState(f.at("/0/0"), csCheckedNormal);
            },
            "checked: checked unchecked unchecked", 2, 2 },
        { "without tracking nothing else changes",
            [](Fixture& f) {
                TCustomTreeOptions& o = f.tree.TreeOptions();
                // With toAutoTristateTracking excluded, checking /0 changes /0 alone: one ask, one
                // report, and the children are untouched.
                o.SetAutoOptions(o.AutoOptions().Exclude(toAutoTristateTracking));
                f.tree.SetCheckState(f.at("/0"), csCheckedNormal);
            },
            "checked: unchecked unchecked unchecked", 1, 1 },
        { "a refusing child stays and makes the parent mixed",
            [](Fixture& f) {
                // There are four asks (the parent and three children) but only three reports. /0/1
                // keeps unchecked, so the parent, derived from its children, ends mixed.
                f.refuse = { f.at("/0/1") };
                f.tree.SetCheckState(f.at("/0"), csCheckedNormal);
            },
            "mixed: checked unchecked checked", 4, 3 },
        // The parent's state comes from its children by the same rule going down as going up.
        { "all children refusing leave the parent unchecked",
            [](Fixture& f) {
                f.refuse = { f.at("/0/0"), f.at("/0/1"), f.at("/0/2") };
                // All three children refuse, so the parent ends unchecked after four asks and a
                // single report.
                f.tree.SetCheckState(f.at("/0"), csCheckedNormal);
            },
            "unchecked: unchecked unchecked unchecked", 4, 1 },
        // A refusing parent does not stop its child: the child's state is stored and reported.
        { "a refusing parent keeps its state, the child still reports",
            [](Fixture& f) {
                f.refuse = { f.at("/0") };
                // /0/0 is asked, then /0 is asked for mixed and refuses. /0/0's change still
                // lands: two asks, one report.
                f.tree.SetCheckState(f.at("/0/0"), csCheckedNormal);
            },
            "unchecked: checked unchecked unchecked", 2, 1 },
        { "a disabled node is not changed",
            [](Fixture& f) {
                // vsDisabled is or-ed into the node's states. A disabled node fires no event and
                // keeps its state.
                f.at("/0/0")->States |= vsDisabled;
                f.tree.SetCheckState(f.at("/0/0"), csCheckedNormal);
            },
            "unchecked: unchecked unchecked unchecked", 0, 0 },
        { "a disabled parent is not derived",
            [](Fixture& f) {
                f.at("/0")->States |= vsDisabled;
                // The child changes with its one ask and report, but the disabled parent is
                // neither asked nor derived again.
                f.tree.SetCheckState(f.at("/0/0"), csCheckedNormal);
            },
            "unchecked: checked unchecked unchecked", 1, 1 },
        { "read-only trees refuse without asking",
            [](Fixture& f) {
                f.tree.SetReadOnly(true);
                // A read-only tree makes no OnChecking call at all, and nothing changes.
                f.tree.SetCheckState(f.at("/0/0"), csCheckedNormal);
            },
            "unchecked: unchecked unchecked unchecked", 0, 0 },
        { "mixed and pressed states are stored without touching the children",
            [](Fixture& f) { f.tree.SetCheckState(f.at("/0"), csCheckedPressed); },
            "checked pressed: unchecked unchecked unchecked", 1, 1 },
        { "the handler may change the state",
            [](Fixture& f) {
                // This handler replaces the logging one, so no "checking" lines are written. It
                // never writes allowed, yet the change goes through, and it turns the requested
                // checked into mixed. The parent then derives mixed, and both reports remain.
                f.tree.OnChecking
                    = [](TBaseTree&, PTreeNode, TCheckState& s, bool&) { s = csMixedNormal; };
                f.tree.SetCheckState(f.at("/0/0"), csCheckedNormal);
            },
            "mixed: mixed unchecked unchecked", 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so refuse lists, handlers, options and read-only do not
        // carry over to the next row.
        Fixture f;
        PTreeNode parent = f.family();
        c.act(f);
        EXPECT_EQ(f.states(parent), c.states);
        // std::string::starts_with needs C++20. The two counts split the log into asks and
        // reports.
        EXPECT_EQ(std::count_if(f.log.begin(), f.log.end(),
                      [](const std::string& e) { return e.starts_with("checking "); }),
            c.checkingEvents);
        EXPECT_EQ(std::count_if(f.log.begin(), f.log.end(),
                      [](const std::string& e) { return e.starts_with("checked "); }),
            c.checkedEvents);
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }
}

TEST(CheckState, RadioButtonsExcludeEachOtherWithoutAsking)
{
    Fixture f;
    // The group node has no check box. Its children at /0/0 to /0/3 are radio, radio, check box,
    // radio.
    PTreeNode group = f.add(nullptr, ctNoCheck);
    for (TCheckType type : { ctRadioCheck, ctRadioCheck, ctCheckBox, ctRadioCheck })
        f.add(group, type);
    // Written straight into the nodes, bypassing SetCheckState, so these starting states fire no
    // events.
    f.at("/0/1")->CheckState = csCheckedNormal;
    f.at("/0/2")->CheckState = csCheckedNormal;
    // Checking the radio at /0/3 clears the checked radio /0/1 without asking about it or
    // reporting it. The check box /0/2 takes no part in the exclusion and stays checked.
    f.tree.SetCheckState(f.at("/0/3"), csCheckedNormal);
    EXPECT_EQ(f.states(group), "unchecked: unchecked unchecked checked checked");
    EXPECT_EQ(f.log, (std::vector<std::string> { "checking /0/3 checked", "checked /0/3" }));
}

TEST(CheckState, AChangeClimbsOncePerLevel)
{
    // Four tri-state levels above a check box, each with a second, unchecked child.
    Fixture f;
    PTreeNode run = nullptr;
    // Each pass adds a tri-state node under the previous one, with a check box as its first child.
    // The levels are /0, /0/1, /0/1/1 and /0/1/1/1, each with an unchecked check box at index 0.
    for (int level = 0; level < 4; ++level) {
        run = f.add(run, ctTriStateCheck);
        f.add(run, ctCheckBox);
    }
    // The leaf is the second child of the deepest level: /0/1/1/1/1.
    PTreeNode leaf = f.add(run, ctCheckBox);
    // Each ancestor turns mixed because of its unchecked first child. They are asked and reported
    // one at a time from the bottom up, and the leaf's own report comes last.
    f.tree.SetCheckState(leaf, csCheckedNormal);
    EXPECT_EQ(f.log,
        (std::vector<std::string> { "checking /0/1/1/1/1 checked", "checking /0/1/1/1 mixed",
            "checked /0/1/1/1", "checking /0/1/1 mixed", "checked /0/1/1", "checking /0/1 mixed",
            "checked /0/1", "checking /0 mixed", "checked /0", "checked /0/1/1/1/1" }));

    // Checking the other leaf makes the lowest level checked; the others stay mixed, so the
    // climb stops there.
    f.log.clear();
    f.tree.SetCheckState(f.at("/0/1/1/1/0"), csCheckedNormal);
    // /0/1/1 derives mixed again from its unchecked /0/1/1/0 and its now checked /0/1/1/1. As in
    // the first test, an unchanged state fires nothing further up.
    EXPECT_EQ(f.log,
        (std::vector<std::string> { "checking /0/1/1/1/0 checked", "checking /0/1/1/1 checked",
            "checked /0/1/1/1", "checked /0/1/1/1/0" }));
}

TEST(CheckState, ChildrenGetTheirTypeWhenInitialised)
{
    // The owner sets check types in OnInitNode: siblings that were never shown still count.
    Fixture f;
    // Whenever the tree initialises a node, a root gets the tri-state type and any node with a
    // parent gets a check box.
    f.tree.OnInitNode = [](TBaseTree&, PTreeNode parent, PTreeNode node, TTreeNodeInitStates&) {
        node->CheckType = parent ? ctCheckBox : ctTriStateCheck;
    };
    f.tree.SetRootNodeCount(1);
    // Creates three children under the root without setting their types here. Their types come
    // only from OnInitNode.
    f.tree.SetChildCount(f.tree.GetFirst(), 3);
    f.tree.SetCheckState(f.at("/0/0"), csCheckedNormal);
    // Without a check type, /0/1 and /0/2 would not count, and the parent would come out checked
    // as in the first edge case. Mixed shows they were taken as unchecked check boxes.
    EXPECT_EQ(f.states(f.at("/0")), "mixed: checked unchecked unchecked");
}
