// Expanding and collapsing: single nodes with their events, animation and scrolling, and whole
// branches with totals exact afterwards (and for whoever asks in between).
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace treeview;
using namespace treetest;

namespace {

// A tree whose nodes get children on demand: `fanOut` children for nodes above `depth`.
struct LazyTree {
    // tree is the first member, so it is built from host before the handlers in the constructor
    // body refer to it.
    TestTree tree;
    // Counters bumped by the handlers installed in the constructor; the tests read them directly
    // or reset them.
    int expanding = 0, expanded = 0, collapsed = 0, freed = 0;

    // The handlers capture this, so the counters they update belong to this object, and the object
    // must stay where it was built.
    LazyTree(std::uint32_t topLevel, std::uint32_t fanOut, std::uint32_t depth,
        ITreeHost* host = nullptr)
        : tree(host)
    {
        tree.SetNodeDataSize(sizeof(Record));
        // depth is copied into the lambda, and a node gets a button only when its level plus one
        // is below depth. With depth 3, levels 0 and 1 have children (1 < 3, 2 < 3) and level 2
        // holds leaves (3 < 3 fails).
        tree.OnInitNode = [=, this](TBaseTree&, PTreeNode, PTreeNode node, TTreeNodeInitStates& s) {
            if (tree.GetNodeLevel(node) + 1 < depth)
                s.Include(ivsHasChildren);
        };
        // Every node asked for its children gets fanOut of them, whatever its level.
        tree.OnInitChildren = [=](TBaseTree&, PTreeNode, std::uint32_t& count) { count = fanOut; };
        tree.OnExpanding = [this](TBaseTree&, PTreeNode, bool&) { ++expanding; };
        tree.OnExpanded = [this](TBaseTree&, PTreeNode) { ++expanded; };
        tree.OnCollapsed = [this](TBaseTree&, PTreeNode) { ++collapsed; };
        tree.OnFreeNode = [this](TBaseTree&, PTreeNode) { ++freed; };
        // The root count is set last so that the top-level nodes are initialized through the
        // handlers above.
        tree.SetRootNodeCount(topLevel);
    }
};

// Runs the structural invariants first and the navigation check only when they pass. It returns
// the first non-empty fault text, or an empty string.
std::string check(TestTree& tree)
{
    std::string fault = CheckTreeInvariants(tree);
    return fault.empty() ? CheckNavigation(tree) : fault;
}

} // namespace

TEST(FullExpand, CreatesAndExpandsTheWholeTreeInOneBracket)
{
    // Three levels of three give 3 + 9 + 27 = 39 nodes, 40 with the root, all visible once
    // expanded. The 3 + 9 nodes that have children are the 12 expected expansions.
    LazyTree t(3, 3, 3);
    std::vector<TTreeUpdateState> updates;
    // Recording the update states shows that FullExpand wraps its whole walk in a single
    // usBegin/usEnd pair.
    t.tree.OnUpdating = [&](TBaseTree&, TTreeUpdateState s) { updates.push_back(s); };
    t.tree.FullExpand();
    EXPECT_EQ(t.tree.RootNode()->TotalCount, 1u + 3 + 9 + 27);
    EXPECT_EQ(t.tree.VisibleCount(), 39u);
    EXPECT_EQ(t.expanding, 39) << "every node is asked, leaves too";
    EXPECT_EQ(t.expanded, 12);
    EXPECT_EQ(updates, (std::vector<TTreeUpdateState> { usBegin, usEnd }));
    EXPECT_FALSE(t.tree.TreeStates().Contains(tsExpanding));
    EXPECT_EQ(check(t.tree), "");

    // Collapsing everything returns to the three top-level rows; at 18 pixels per row, RangeY is
    // 54.
    t.tree.FullCollapse();
    EXPECT_EQ(t.collapsed, 12);
    EXPECT_EQ(t.tree.VisibleCount(), 3u);
    EXPECT_EQ(t.tree.RangeY(), 3 * 18);
    EXPECT_EQ(check(t.tree), "");
}

TEST(FullExpand, OnlyTheBranchAndCountsOnlyWhatIsOnDisplay)
{
    // Two top-level nodes; expanding only the first shows its 3 children and their 9 children, so
    // 2 + 3 + 9 = 14 rows, while the second node stays closed.
    LazyTree t(2, 3, 3);
    PTreeNode first = t.tree.GetFirst();
    t.tree.FullExpand(first);
    EXPECT_TRUE(first->States & vsExpanded);
    EXPECT_FALSE(t.tree.RootNode()->LastChild->States & vsExpanded);
    EXPECT_EQ(t.tree.VisibleCount(), 2u + 3 + 9);
    EXPECT_EQ(check(t.tree), "");

    // A branch below a collapsed node expands without coming on display.
    t.tree.FullCollapse(first);
    // hidden is a child of the now collapsed first node, so expanding it changes no visible count.
    PTreeNode hidden = first->FirstChild;
    t.tree.FullExpand(hidden);
    EXPECT_TRUE(hidden->States & vsExpanded);
    EXPECT_EQ(t.tree.VisibleCount(), 2u);
    EXPECT_EQ(check(t.tree), "");
    // Opening first shows its 3 children and, because hidden stayed expanded, hidden's 3 children
    // as well: 2 + 3 + 3 = 8 rows.
    t.tree.ToggleNode(first);
    EXPECT_EQ(t.tree.VisibleCount(), 2u + 3 + 3);
    EXPECT_EQ(check(t.tree), "");
}

TEST(FullExpand, RefusalsAndAutoFreeKeepTheTotalsExact)
{
    LazyTree t(3, 3, 3);
    PTreeNode refused = nullptr;
    // The replacement handler refuses exactly one node: the second child (Index 1, level 1) of the
    // first top-level node. Replacing it also stops the expanding counter.
    t.tree.OnExpanding = [&](TBaseTree& tree, PTreeNode node, bool& allowed) {
        if (tree.GetNodeLevel(node) == 1 && node->Index == 1 && node->Parent->Index == 0) {
            refused = node;
            allowed = false;
        }
    };
    t.tree.FullExpand();
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->States & vsExpanded);
    EXPECT_EQ(refused->ChildCount, 3u) << "the walk still goes through its children";
    EXPECT_TRUE(refused->FirstChild->States & vsInitialized);
    EXPECT_EQ(check(t.tree), "");

    // The last top-level node refuses to collapse, and toAutoFreeOnCollapse then frees the
    // children of every node that does collapse.
    t.tree.OnCollapsing = [&](TBaseTree&, PTreeNode node, bool& allowed) {
        allowed = node != t.tree.RootNode()->LastChild;
    };
    TCustomTreeOptions& options = t.tree.TreeOptions();
    options.SetAutoOptions(options.AutoOptions().Include(toAutoFreeOnCollapse));
    t.freed = 0;
    t.tree.FullCollapse();
    EXPECT_TRUE(t.tree.RootNode()->LastChild->States & vsExpanded) << "refused";
    EXPECT_EQ(t.tree.RootNode()->FirstChild->ChildCount, 0u) << "children freed";
    EXPECT_TRUE(t.tree.RootNode()->FirstChild->States & vsHasChildren) << "button kept";
    // Traced: each of the two collapsed top-level branches loses 3 children and 9 grandchildren
    // (12 nodes). Inside the refusing branch, its 3 children collapse and free 3 children each (9
    // nodes).
    EXPECT_EQ(t.freed, 2 * 12 + 9)
        << "two collapsed branches of 3 + 9 nodes, and the grandchildren of the refusing one";
    EXPECT_EQ(check(t.tree), "");
}

TEST(FullExpand, HandlersSeeExactHeightsAndMayChangeTheTree)
{
    // Three top-level nodes, two children each, and two grandchildren per child.
    LazyTree t(3, 2, 3);
    int checks = 0;
    t.tree.OnExpanded = [&](TBaseTree& tree, PTreeNode node) {
        // Asked in the middle of the walk, the tree answers for its current shape.
        EXPECT_EQ(tree.RangeY(), int(tree.VisibleCount()) * 18);
        int top = -1;
        PTreeNode last = tree.GetLastVisibleNoInit();
        // The last pixel row of the range must hit the last visible node, so row heights and
        // visible order agree with RangeY mid-walk.
        EXPECT_EQ(tree.GetNodeAt(0, tree.RangeY() - 1, false, top), last);
        ++checks;
        // The third top-level node deletes the first child of the first one.
        if (node->Parent == tree.RootNode() && node->Index == 2)
            tree.DeleteNode(tree.RootNode()->FirstChild->FirstChild);
    };
    t.tree.FullExpand();
    EXPECT_GT(checks, 0);
    // The deletion made during the walk leaves the first top-level node one of its two children,
    // and the totals still check out.
    EXPECT_EQ(t.tree.RootNode()->FirstChild->ChildCount, 1u);
    EXPECT_EQ(check(t.tree), "");
}

TEST(FullExpand, ADeepChainBothWays)
{
    // One node per level over 2000 levels: a chain whose last node, at level 1999, gets no button,
    // so 2000 rows when fully expanded.
    LazyTree t(1, 1, 2000);
    t.tree.FullExpand();
    EXPECT_EQ(t.tree.VisibleCount(), 2000u);
    EXPECT_EQ(CheckTreeInvariants(t.tree), "");
    t.tree.FullCollapse();
    EXPECT_EQ(t.tree.VisibleCount(), 1u);
    EXPECT_EQ(t.tree.RangeY(), 18);
    EXPECT_EQ(CheckTreeInvariants(t.tree), "");
}

TEST(ToggleNode, EdgeCases)
{
    // Each case runs on a fresh LazyTree(2, 3, 2): two top-level nodes whose three children are
    // leaves. expanded and hasChildren are the states expected of the first node afterwards.
    struct Case {
        const char* name;
        std::function<void(LazyTree&, PTreeNode)> act;
        bool expanded, hasChildren;
    } cases[] = {
        { "OnInitChildren answering 0 leaves no button",
            [](LazyTree& t, PTreeNode n) {
                // With zero children, the expansion has nothing to show and the node loses
                // vsHasChildren, so no button remains.
                t.tree.OnInitChildren = [](TBaseTree&, PTreeNode, std::uint32_t& c) { c = 0; };
                t.tree.ToggleNode(n);
            },
            false, false },
        { "refused expansion",
            [](LazyTree& t, PTreeNode n) {
                t.tree.OnExpanding = [](TBaseTree&, PTreeNode, bool& a) { a = false; };
                t.tree.ToggleNode(n);
            },
            false, true },
        { "refused collapse",
            [](LazyTree& t, PTreeNode n) {
                t.tree.ToggleNode(n);
                // The refusing handler is installed only after the first toggle, so the expansion
                // succeeds and only the collapse is refused.
                t.tree.OnCollapsing = [](TBaseTree&, PTreeNode, bool& a) { a = false; };
                t.tree.ToggleNode(n);
            },
            true, true },
        { "toggling again from OnExpanded does nothing",
            [](LazyTree& t, PTreeNode n) {
                // The handler toggles the node inside its own expansion; the node is still
                // expected to end expanded, with 3 more rows.
                t.tree.OnExpanded = [&t](TBaseTree&, PTreeNode node) { t.tree.ToggleNode(node); };
                t.tree.ToggleNode(n);
            },
            true, true },
        { "collapsing under toAutoFreeOnCollapse frees the children, keeps the button",
            [](LazyTree& t, PTreeNode n) {
                t.tree.ToggleNode(n);
                TCustomTreeOptions& o = t.tree.TreeOptions();
                o.SetAutoOptions(o.AutoOptions().Include(toAutoFreeOnCollapse));
                t.tree.ToggleNode(n);
                EXPECT_EQ(n->ChildCount, 0u);
                EXPECT_EQ(t.freed, 3);
            },
            false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LazyTree t(2, 3, 2);
        PTreeNode node = t.tree.GetFirst();
        // The starting row count, 2, plus 3 when the case ends expanded gives the expected visible
        // count.
        std::uint32_t visible = t.tree.VisibleCount();
        c.act(t, node);
        EXPECT_EQ(bool(node->States & vsExpanded), c.expanded);
        EXPECT_EQ(bool(node->States & vsHasChildren), c.hasChildren);
        EXPECT_EQ(t.tree.VisibleCount(), visible + (c.expanded ? 3 : 0));
        EXPECT_EQ(check(t.tree), "");
    }
}

TEST(ToggleNode, AnOpenedBranchIsScrolledIntoView)
{
    RecordingHost host;
    // A client height of 90 holds five rows of 18 pixels.
    host.Client = Rect(0, 0, 200, 90);
    LazyTree t(10, 3, 2, &host);
    // The branch fits: its last child comes into view at the bottom.
    PTreeNode fourth = t.tree.GetFirstChild(nullptr);
    for (int i = 0; i < 3; ++i)
        fourth = fourth->NextSibling;
    t.tree.ToggleNode(fourth);
    // Traced: the fourth node sits at row 3 and its children at rows 4 to 6, so the branch ends at
    // 7 * 18 = 126 pixels. Scrolling by 126 - 90 = 36 puts that end at the window's bottom.
    EXPECT_EQ(t.tree.OffsetY(), -(7 * 18 - 90));
    // A branch taller than the window starts at the top.
    host.Client = Rect(0, 0, 200, 54);
    // With 54 pixels, or three rows, the last node and its three children need four rows, so the
    // node itself goes to the top.
    t.tree.ToggleNode(t.tree.RootNode()->LastChild);
    EXPECT_EQ(t.tree.TopNode(), t.tree.RootNode()->LastChild);
    EXPECT_EQ(check(t.tree), "");
}

TEST(Animation, StepsFollowTheClock)
{
    struct Case {
        // steps, duration and overshoot feed Animate and the host's waits. calls and elapsed are
        // what the callback must receive and how far the fake clock must advance.
        std::uint32_t steps, duration, overshoot;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
        std::uint64_t elapsed;
    } cases[] = {
        // On time: one step of one pixel per 10 ms.
        { 10, 100, 0,
            { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 }, { 6, 1 }, { 7, 1 },
                { 8, 1 }, { 9, 1 }, { 0, 0 } },
            100 },
        // More pixels than milliseconds: larger steps from the start.
        { 8, 2, 0, { { 0, 4 }, { 7, 4 }, { 0, 0 } }, 2 },
        // Each step late by 15 ms: the time runs out after five steps.
        { 10, 100, 15, { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 0, 0 } }, 105 },
        // Late by 1 ms with 1 ms steps: the steps grow to keep a millisecond each.
        { 20, 20, 1,
            { { 0, 1 }, { 11, 2 }, { 12, 2 }, { 13, 2 }, { 14, 2 }, { 15, 2 }, { 16, 2 }, { 17, 2 },
                { 18, 2 }, { 19, 2 }, { 0, 0 } },
            21 },
        { 10, 0, 0, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " " << c.duration << " " << c.overshoot);
        FakeClock clock;
        RecordingHost host;
        // The host reads time from the fake clock and adds the overshoot to its waits, so elapsed
        // time is exact and repeatable.
        host.FakeTime = &clock.Now;
        host.WaitOvershoot = c.overshoot;
        TestTree tree(&host);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
        std::uint64_t start = clock.Now;
        // The callback always returns true and checks that tsInAnimation is set during every step;
        // the zero-duration case expects no call at all.
        tree.Animate(c.steps, c.duration, [&](std::uint32_t step, std::uint32_t size) {
            calls.push_back({ step, size });
            EXPECT_TRUE(tree.TreeStates().Contains(tsInAnimation));
            return true;
        });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(clock.Now - start, c.elapsed);
        // The animation state must be cleared once Animate returns, including when it made no
        // calls.
        EXPECT_FALSE(tree.TreeStates().Contains(tsInAnimation));
    }
}

TEST(Animation, ToggleSlidesTheRowsBelowTheNode)
{
    FakeClock clock;
    RecordingHost host;
    host.Client = Rect(0, 0, 200, 200);
    host.FakeTime = &clock.Now;
    // Three top-level nodes with three leaf children each, in a 200-pixel window, with a 100 ms
    // duration.
    LazyTree t(3, 3, 2, &host);
    t.tree.SetAnimationDuration(100);
    PTreeNode first = t.tree.GetFirst();
    auto sum = [&] {
        int total = 0;
        for (int d : host.AreaScrolls)
            total += d;
        return total;
    };
    t.tree.ToggleNode(first);
    // Three rows of 18 pixels make 54 pixels, scrolled in 54 calls of one pixel each; the clock,
    // which starts at 1000, advances by the full duration.
    EXPECT_EQ(host.AreaScrolls.size(), 54u);
    EXPECT_EQ(sum(), 54) << "three rows down, one pixel at a time";
    EXPECT_EQ(clock.Now, 1000u + 100);
    host.AreaScrolls.clear();
    // Collapsing slides the same rows back up, so the scroll amounts sum to -54.
    t.tree.ToggleNode(first);
    EXPECT_EQ(sum(), -54);

    // Not inside an update bracket, not for the last node, not without the option.
    host.AreaScrolls.clear();
    // Each following toggle lacks one condition for animating: it runs inside
    // BeginUpdate/EndUpdate, on the last node, or with duration 0. FullCollapse must not animate
    // either.
    t.tree.BeginUpdate();
    t.tree.ToggleNode(first);
    t.tree.EndUpdate();
    t.tree.ToggleNode(t.tree.RootNode()->LastChild);
    t.tree.SetAnimationDuration(0);
    t.tree.ToggleNode(t.tree.RootNode()->FirstChild->NextSibling);
    t.tree.FullCollapse();
    EXPECT_TRUE(host.AreaScrolls.empty());
    EXPECT_EQ(check(t.tree), "");
}
