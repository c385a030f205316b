// Selection and focus: selecting single nodes and ranges, constraints, comparing positions,
// deleting the selection, marking it for the clipboard, click selection and focusing.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace treeview;
using namespace treetest;

namespace {

// In a window of 200 x 200 pixels:
//   /0 expanded, children /0/0 .. /0/4
//   /1 expanded: /1/0 (expanded, with /1/0/0), /1/1
//   /2 collapsed, with /2/0
//   /3
struct Fixture {
    RecordingHost host;
    TestTree tree { &host };
    // Counts OnChange calls; tests reset it to zero before the action they measure.
    int changes = 0;

    explicit Fixture(TTreeSelectionOptions selection = { toMultiSelect })
    {
        host.Client = Rect(0, 0, 200, 200);
        tree.SetNodeDataSize(8);
        // Multi-select is the default, so single-selection tests must pass empty options
        // explicitly.
        tree.TreeOptions().SetSelectionOptions(selection);
        PTreeNode a = tree.AddChild(nullptr);
        for (int i = 0; i < 5; ++i)
            tree.AddChild(a);
        PTreeNode b = tree.AddChild(nullptr);
        PTreeNode b0 = tree.AddChild(b);
        tree.AddChild(b0);
        tree.AddChild(b);
        // /2 gets its one child here and /3 is added after it, so the top-level order is /0 /1 /2
        // /3.
        tree.AddChild(tree.AddChild(nullptr));
        tree.AddChild(nullptr);
        // These three toggles expand /0, /1 and /1/0, while /2 stays collapsed; the off-display
        // cases rely on that.
        tree.ToggleNode(a);
        tree.ToggleNode(b);
        tree.ToggleNode(b0);
        // The handler is installed after the tree is built, so only later calls are counted.
        tree.OnChange = [this](TBaseTree&, PTreeNode) { ++changes; };
    }

    PTreeNode at(const std::string& path)
    {
        PTreeNode node = NodeByPath(tree, path);
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    // The selection is sorted and printed as blank-separated paths, for example "/0/1 /1", or ""
    // when nothing is selected.
    std::string selected() { return NodePaths(tree, tree.GetSortedSelection(false)); }
    // Selects the nodes at the paths, separated by blanks.
    void select(const std::string& paths)
    {
        std::size_t start = 0;
        while (start < paths.size()) {
            // For "/0/1 /1", find returns 4, so the first path is substr(0, 4) and start moves to
            // 5. For the last path, find returns npos and min clamps it to the size, which ends
            // the loop. An empty string adds nothing.
            std::size_t end = std::min(paths.find(' ', start), paths.size());
            tree.AddToSelection(at(paths.substr(start, end - start)));
            start = end + 1;
        }
    }
};

} // namespace

TEST(Selection, SelectingASecondNodeReplacesTheFirstUnlessMultiSelect)
{
    for (bool multi : { false, true }) {
        SCOPED_TRACE(multi);
        Fixture f(multi ? TTreeSelectionOptions { toMultiSelect } : TTreeSelectionOptions {});
        f.tree.SetSelected(f.at("/0/1"), true);
        // The first selected node becomes the anchor for later range selection.
        EXPECT_EQ(f.tree.RangeAnchor(), f.at("/0/1"));
        f.tree.SetSelected(f.at("/1"), true);
        EXPECT_EQ(f.selected(), multi ? "/0/1 /1" : "/1");
        // With multi-select the anchor stays on the first node; in single-select mode the
        // replacing node takes it over.
        EXPECT_EQ(f.tree.RangeAnchor(), multi ? f.at("/0/1") : f.at("/1"));
        f.tree.SetSelected(f.at("/1"), false);
        f.tree.SetSelected(f.at("/0/1"), false);
        EXPECT_EQ(f.selected(), "");
        EXPECT_EQ(f.tree.RangeAnchor(), nullptr) << "reset to the (missing) focused node";
        // Four changes are expected in both modes; the count is the same whether the second select
        // added a node or replaced one.
        EXPECT_EQ(f.changes, 4);
        // Neither nullptr nor the hidden root node can be selected.
        f.tree.SetSelected(nullptr, true);
        f.tree.SetSelected(f.tree.RootNode(), true);
        EXPECT_EQ(f.selected(), "");
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }
}

TEST(Selection, AddingSkipsWhatIsSelectedDisabledOrOutsideTheConstraint)
{
    struct Case {
        const char* name;
        TTreeSelectionOptions options;
        const char* first;
        const char* second;
        bool forced;
        bool added;
    } cases[] = {
        { "already selected", { toMultiSelect }, "/0/1", "/0/1", false, false },
        { "disabled", { toMultiSelect }, "/0/1", "/3", false, false },
        { "disabled but forced", { toMultiSelect }, "/0/1", "/3", true, true },
        { "same level", { toMultiSelect, toLevelSelectConstraint }, "/0/1", "/1/1", false, true },
        { "other level", { toMultiSelect, toLevelSelectConstraint }, "/0/1", "/1", false, false },
        { "sibling", { toMultiSelect, toSiblingSelectConstraint }, "/0/1", "/0/4", false, true },
        { "cousin", { toMultiSelect, toSiblingSelectConstraint }, "/0/1", "/1/1", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.options);
        // /3 is disabled in every case, but only the "disabled" rows use it.
        f.at("/3")->States |= vsDisabled;
        // The first node goes into an empty selection, so it passes every constraint.
        EXPECT_TRUE(f.tree.InternalAddToSelection(f.at(c.first), false));
        EXPECT_EQ(f.tree.InternalAddToSelection(f.at(c.second), c.forced), c.added);
        // The count confirms that a refused add left the selection unchanged, not just that the
        // call reported false.
        EXPECT_EQ(f.tree.SelectedCount(), c.added ? 2u : 1u);
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }

    // A batch that names a node twice, forced, still gives it one entry.
    Fixture f;
    // Forcing skips the usual checks, yet the duplicate /0/0 still yields a single entry and the
    // whole batch reports one change.
    f.tree.AddToSelection({ f.at("/0/0"), f.at("/0/0"), f.at("/1") }, true);
    EXPECT_EQ(f.selected(), "/0/0 /1");
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");
}

TEST(Selection, CompareNodePositions)
{
    Fixture f;
    // Siblings compare by index difference: /0/4 against /0/1 gives 4 - 1 = 3. An ancestor against
    // its descendant gives -1. Nodes on different branches are first lifted to the children of
    // their common parent, so /0/2 against /3 becomes /0 against /3, giving 0 - 3 = -3.
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        { "/0/4", "/0/4", 0 },
        { "/0/4", "/0/1", 3 },
        { "/0/1", "/0/4", -3 },
        { "/1/0", "/1", 1 }, // the ancestor comes first
        { "/1", "/1/0/0", -1 },
        { "/1/0/0", "/0/4", 1 }, // lifted to /1 and /0
        { "/0/2", "/3", -3 },
        { "/2/0", "/1/0/0", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ(f.tree.CompareNodePositions(f.at(c.a), f.at(c.b)), c.expected);
    }
    // The hidden root node counts as the ancestor of every top-level node.
    EXPECT_EQ(f.tree.CompareNodePositions(f.tree.RootNode(), f.at("/0")), -1);
    EXPECT_THROW(f.tree.CompareNodePositions(nullptr, f.at("/0")), EAssertionFailed);
}

TEST(Selection, RangesCoverTheNodesOnDisplayBetweenTheEnds)
{
    // A range covers the nodes on display from one end to the other: nil starts at the first node,
    // and "toggle" flips each node in the range. For example, /0/1 and /0/3 go off while /0/0 and
    // /0/2 come on.
    struct Case {
        const char* name;
        const char* before;
        std::function<void(Fixture&)> act;
        std::string after;
    } cases[] = {
        { "select, replacing", "/3",
            [](Fixture& f) { f.tree.SelectNodes(f.at("/0/3"), f.at("/1/0"), false); },
            "/0/3 /0/4 /1 /1/0" },
        { "select, ends swapped", "",
            [](Fixture& f) { f.tree.SelectNodes(f.at("/1/0"), f.at("/0/3"), false); },
            "/0/3 /0/4 /1 /1/0" },
        { "select, adding", "/3",
            [](Fixture& f) { f.tree.SelectNodes(f.at("/0/3"), f.at("/1/0"), true); },
            "/0/3 /0/4 /1 /1/0 /3" },
        // A start below a collapsed node is taken as that node.
        { "select from a node off display", "",
            [](Fixture& f) { f.tree.SelectNodes(f.at("/2/0"), f.at("/3"), false); }, "/2 /3" },
        { "select from nil", "",
            [](Fixture& f) { f.tree.SelectNodes(nullptr, f.at("/0/1"), false); }, "/0 /0/0 /0/1" },
        { "unselect", "/0/2 /0/3 /1",
            [](Fixture& f) { f.tree.UnselectNodes(f.at("/0/3"), f.at("/1/1")); }, "/0/2" },
        { "toggle", "/0/1 /0/3",
            [](Fixture& f) { f.tree.ToggleSelection(f.at("/0/0"), f.at("/0/3")); }, "/0/0 /0/2" },
        { "select all on display", "", [](Fixture& f) { f.tree.SelectAll(true); },
            "/0 /0/0 /0/1 /0/2 /0/3 /0/4 /1 /1/0 /1/0/0 /1/1 /2 /3" },
        { "select all", "", [](Fixture& f) { f.tree.SelectAll(false); },
            "/0 /0/0 /0/1 /0/2 /0/3 /0/4 /1 /1/0 /1/0/0 /1/1 /2 /2/0 /3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The starting selection is made before changes is reset, so each case counts only the one
        // change of its action.
        f.select(c.before);
        f.changes = 0;
        c.act(f);
        EXPECT_EQ(f.selected(), c.after);
        EXPECT_EQ(f.changes, 1);
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }

    // Built with empty options, the fixture selects single nodes only.
    Fixture single { TTreeSelectionOptions {} };
    single.tree.SelectAll(false);
    EXPECT_EQ(single.selected(), "") << "select all needs toMultiSelect";
    // Passing nil for both ends is a precondition failure, not a no-op.
    EXPECT_THROW(single.tree.SelectNodes(nullptr, nullptr, true), EAssertionFailed);
}

TEST(Selection, MovingTheFarEndOfARangeSelectsExactlyTheNodesBetweenTheEnds)
{
    // The range keeps its start at /0/2 while its other end moves, as under Shift+arrow keys;
    // some steps come after a change the range alone does not show.
    struct Step {
        const char* name;
        void (*before)(Fixture& f);
        const char* end;
        std::string after;
    } steps[] = {
        { "first range", nullptr, "/0/4", "/0/2 /0/3 /0/4" },
        { "grows", nullptr, "/1", "/0/2 /0/3 /0/4 /1" },
        { "shrinks", nullptr, "/0/3", "/0/2 /0/3" },
        { "shrinks to its start", nullptr, "/0/2", "/0/2" },
        { "grows upwards", nullptr, "/0/0", "/0/0 /0/1 /0/2" },
        { "crosses its start", nullptr, "/1/0", "/0/2 /0/3 /0/4 /1 /1/0" },
        { "after a node outside was added", [](Fixture& f) { f.tree.AddToSelection(f.at("/3")); },
            "/1/1", "/0/2 /0/3 /0/4 /1 /1/0 /1/0/0 /1/1" },
        { "after a branch inside was collapsed",
            [](Fixture& f) { f.tree.ToggleNode(f.at("/1/0")); }, "/1/0", "/0/2 /0/3 /0/4 /1 /1/0" },
        { "after a node inside was unselected",
            [](Fixture& f) { f.tree.RemoveFromSelection(f.at("/0/3")); }, "/1",
            "/0/2 /0/3 /0/4 /1" },
        { "after the end was deleted", [](Fixture& f) { f.tree.DeleteNode(f.at("/1")); }, "/2",
            "/0/2 /0/3 /0/4 /1 /2" },
    };
    Fixture f;
    // One fixture runs through every step, so each step starts from the selection and tree the
    // step before left behind.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The before actions add /3, collapse /1/0, unselect /0/3 and delete /1. After that
        // delete, the paths shift: the old /2 is shown as "/1" and the old /3 as "/2".
        if (step.before)
            step.before(f);
        f.changes = 0;
        // Every step passes false, so the selection must be exactly the range on display, even
        // when earlier actions selected /3 or unselected a node inside it.
        f.tree.SelectNodes(f.at("/0/2"), f.at(step.end), false);
        EXPECT_EQ(f.selected(), step.after);
        EXPECT_EQ(f.changes, 1);
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }
}

TEST(Selection, DeletingTheSelectionDeletesEachBranchOnce)
{
    Fixture f;
    // /1/0/0 lies inside the selected /1, so its branch must be deleted only once.
    f.select("/0/1 /0/3 /1 /1/0/0");
    int freed = 0, structureChanges = 0;
    f.tree.OnFreeNode = [&](TBaseTree&, PTreeNode) { ++freed; };
    f.tree.OnStructureChange = [&](TBaseTree&, PTreeNode, TChangeReason) { ++structureChanges; };
    f.tree.DeleteSelectedNodes();
    // The freed count comes to six: /0/1, /0/3, /1, /1/0, /1/0/0 and /1/1. The nested /1/0/0 is
    // not freed a second time.
    EXPECT_EQ(freed, 2 + 4) << "/0/1, /0/3, and /1 with its three descendants";
    EXPECT_EQ(structureChanges, 1);
    EXPECT_EQ(f.selected(), "");
    // /0 loses two of its five children, and the top level loses /1, leaving three of four.
    EXPECT_EQ(f.at("/0")->ChildCount, 3u);
    EXPECT_EQ(f.tree.RootNodeCount(), 3u);
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");

    f.select("/0/0");
    // A read-only tree keeps both its nodes and its selection when asked to delete them.
    f.tree.SetReadOnly(true);
    f.tree.DeleteSelectedNodes();
    EXPECT_EQ(f.selected(), "/0/0");
}

TEST(Selection, CopyAndCutMarkTheSelectedEnabledNodes)
{
    Fixture f;
    f.select("/0/0 /0/1 /1/0/0");
    // The disabled /0/1 stays selected but must be left out of the cut/copy marks.
    f.at("/0/1")->States |= vsDisabled;
    auto marked = [&] {
        TNodeArray nodes;
        for (PTreeNode n = f.tree.GetFirstCutCopy(); n; n = f.tree.GetNextCutCopy(n))
            nodes.push_back(n);
        return NodePaths(f.tree, nodes);
    };

    // When the host's clipboard fails, no nodes are marked and no pending state is set.
    f.host.ClipboardWorks = false;
    f.tree.CopyToClipBoard();
    EXPECT_EQ(marked(), "");
    EXPECT_FALSE(f.tree.TreeStates().ContainsAny({ tsCopyPending, tsCutPending }));

    f.host.ClipboardWorks = true;
    f.tree.CopyToClipBoard();
    ASSERT_TRUE(f.host.Clipboard);
    EXPECT_TRUE(f.host.Clipboard->CameFrom(f.tree));
    EXPECT_EQ(marked(), "/0/0 /1/0/0");
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsCopyPending));

    // A cut replaces the copy and its marks.
    f.tree.ClearSelection();
    f.select("/3");
    // Cutting clears the copy's marks and flag before marking the new selection.
    f.tree.CutToClipBoard();
    EXPECT_EQ(marked(), "/3");
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsCutPending));
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsCopyPending));

    // Read-only trees copy but do not cut; an empty selection does neither.
    f.tree.SetReadOnly(true);
    f.host.Clipboard.reset();
    // The read-only cut leaves the clipboard empty, while the copy that follows still fills it.
    f.tree.CutToClipBoard();
    EXPECT_FALSE(f.host.Clipboard);
    f.tree.CopyToClipBoard();
    EXPECT_TRUE(f.host.Clipboard);
    f.tree.SetReadOnly(false);
    f.tree.ClearSelection();
    f.host.Clipboard.reset();
    // The emptied selection leaves nothing to copy, so the clipboard stays reset.
    f.tree.CopyToClipBoard();
    EXPECT_FALSE(f.host.Clipboard);
}

TEST(Selection, ClickSelectionByModifier)
{
    struct Case {
        const char* name;
        TShiftState shift;
        bool dragPending;
        const char* clicked;
        std::string selected;
        const char* anchor;
    } cases[] = {
        { "plain click adds and anchors", {}, false, "/0/3", "/0/1 /0/3", "/0/3" },
        { "ctrl adds", { ssCtrl }, false, "/0/3", "/0/1 /0/3", "/0/3" },
        // The emptied selection resets the anchor to the focused node.
        { "ctrl removes", { ssCtrl }, false, "/0/1", "", "nil" },
        { "ctrl with a drag pending waits", { ssCtrl }, true, "/0/3", "/0/1", "/0/3" },
        { "shift selects the range only", { ssShift }, false, "/1", "/0/1 /0/2 /0/3 /0/4 /1",
            "/0/1" },
        { "ctrl and shift add the range", { ssCtrl, ssShift }, false, "/0/0", "/0/0 /0/1 /3",
            "/0/1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Every case starts with /0/1 selected, which also makes it the range anchor.
        f.tree.SetSelected(f.at("/0/1"), true);
        // For Ctrl+Shift, /3 is selected first to show that the range is added to the selection
        // rather than replacing it.
        if (c.shift.Contains(ssCtrl) && c.shift.Contains(ssShift))
            f.tree.AddToSelection(f.at("/3"));
        // With a drag pending, a Ctrl click only records tsToggleFocusedSelection and moves the
        // anchor; the selection is left for later.
        f.tree.HandleClickSelection(nullptr, f.at(c.clicked), c.shift, c.dragPending);
        EXPECT_EQ(f.selected(), c.selected);
        EXPECT_EQ(NodePath(f.tree, f.tree.RangeAnchor()), c.anchor);
        EXPECT_EQ(f.tree.TreeStates().Contains(tsToggleFocusedSelection), c.dragPending);
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }
}

TEST(Focus, ChangesAreAskedForAndReported)
{
    Fixture f;
    std::vector<std::string> log;
    bool allow = false;
    f.tree.OnFocusChanging = [&](TBaseTree& t, PTreeNode oldNode, PTreeNode newNode,
                                 TColumnIndex oldColumn, TColumnIndex newColumn, bool& allowed) {
        log.push_back("changing " + NodePath(t, oldNode) + " " + NodePath(t, newNode) + " "
            + std::to_string(oldColumn) + " " + std::to_string(newColumn));
        allowed = allow;
    };
    f.tree.OnFocusChanged = [&](TBaseTree& t, PTreeNode node, TColumnIndex column) {
        log.push_back("changed " + NodePath(t, node) + " " + std::to_string(column));
    };
    f.tree.SetFocusedNode(f.at("/1"));
    // The handler refuses, so focus stays nil.
    EXPECT_EQ(f.tree.FocusedNode(), nullptr);
    f.tree.SetFocusedNodeAndColumn(f.at("/1"), 2);
    // A refused change also restores the column the call tried to set.
    EXPECT_EQ(f.tree.FocusedColumn(), NoColumn) << "the column is put back";
    allow = true;
    f.tree.SetFocusedNode(f.at("/1"));
    // Setting the node that already has focus fires neither event.
    f.tree.SetFocusedNode(f.at("/1"));
    f.tree.SetFocusedColumn(1);
    f.tree.SetFocusedNodeAndColumn(f.at("/3"), 0);
    // In the refused call with column 2, and in the last call with column 0, the changing event
    // already reports the new column as the old one. The column is set before the event is asked,
    // then put back if refused.
    EXPECT_EQ(log,
        (std::vector<std::string> { "changing nil /1 -1 -1", "changing nil /1 2 2",
            "changing nil /1 -1 -1", "changed /1 -1", "changing /1 /1 -1 1", "changed /1 1",
            "changing /1 /3 0 0", "changed /3 0" }));
}

TEST(Focus, AutoExpandOpensTheNewNodeAndFoldsTheSiblingLeft)
{
    Fixture f;
    TCustomTreeOptions& options = f.tree.TreeOptions();
    options.SetAutoOptions(options.AutoOptions().Include(toAutoExpand));
    // /1 is focused first, so it becomes the node left behind when focus moves on to /2.
    f.tree.SetFocusedNode(f.at("/1"));
    f.tree.SetFocusedNode(f.at("/2"));
    EXPECT_TRUE(f.at("/2")->States & vsExpanded);
    EXPECT_FALSE(f.at("/1")->States & vsExpanded);
    EXPECT_TRUE(f.at("/0")->States & vsExpanded) << "not the node left behind";
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");
}

TEST(Focus, TheFocusedNodeIsScrolledIntoView)
{
    Fixture f;
    f.host.Client = Rect(0, 0, 200, 54);
    f.tree.UpdateScrollBars(false);
    f.tree.SetFocusedNode(f.at("/3"));
    // With /0, /1 and /1/0 expanded there are 12 rows of 18 pixels, so the bottom row needs an
    // offset of -(216 - 54) = -162.
    EXPECT_EQ(f.tree.OffsetY(), -(12 * 18 - 54)) << "/3 is the bottom row";
    // Expanding /2 adds /2/0 as row 11, with its top at 198, so its bottom at 216 already fits the
    // window from 162 to 216. The offset does not change.
    f.tree.SetFocusedNode(f.at("/2/0"));
    EXPECT_TRUE(f.at("/2")->States & vsExpanded) << "ancestors are expanded to show it";
    EXPECT_EQ(f.tree.OffsetY(), -(12 * 18 - 54));
    f.tree.SetFocusedNode(f.at("/0/0"));
    // /0/0 is row 1, with its top at 18, so the offset becomes -18.
    EXPECT_EQ(f.tree.OffsetY(), -18) << "/0/0 is the top row";
}

TEST(Selection, NodesSelectedOneAfterAnotherRepaintTheirRowsOnDisplayOnly)
{
    // Forty rows of 18 pixels in a client area of 100 pixels, scrolled down to row 10: rows 10
    // to 15 are (partly) on display. Selecting nodes in turn, some on display and some not,
    // as an owner marking nodes would; after a scroll the rows on display are others. A row
    // off display may be repainted where it would be, never on display.
    RecordingHost host;
    TestTree tree { &host };
    host.Client = Rect(0, 0, 200, 100);
    tree.TreeOptions().SetSelectionOptions({ toMultiSelect });
    tree.SetRootNodeCount(40);
    std::vector<PTreeNode> rows;
    for (PTreeNode n = tree.GetFirst(); n; n = tree.GetNext(n))
        rows.push_back(n);
    // An offset of -180 puts row 10 at the top. Row 15 starts at 270 - 180 = 90, so it is partly
    // on display, while row 16 starts at 108 and is off it.
    tree.SetOffsetY(-180);
    struct Step {
        int row;
        bool repainted;
    } steps[] = { { 2, false }, { 12, true }, { 30, false }, { 10, true }, { 15, true },
        { 16, false }, { 9, false } };
    auto select = [&](int row, bool repainted) {
        SCOPED_TRACE(row);
        host.InvalidRects.clear();
        tree.SetSelected(rows[std::size_t(row)], true);
        // A row's position on the client is its index times 18 plus the offset. Row 9 lands at
        // -18, so its rectangle ends at 0 and does not count as on display.
        const int top = row * 18 + tree.OffsetY();
        bool covered = std::any_of(host.InvalidRects.begin(), host.InvalidRects.end(),
            [&](const TRect& r) { return r.Top <= top && r.Bottom >= top + 18; });
        bool onClient = std::any_of(host.InvalidRects.begin(), host.InvalidRects.end(),
            [&](const TRect& r) { return r.Bottom > 0 && r.Top < 100; });
        EXPECT_EQ(covered && onClient, repainted);
        EXPECT_EQ(onClient, repainted) << "nothing else on display changed";
    };
    for (const Step& step : steps)
        select(step.row, step.repainted);
    // At -540, row 30 is at the top, so rows 30 to 35 are on display: 31 among them, 17 not.
    tree.SetOffsetY(-540);
    select(31, true);
    select(17, false);
    // Seven nodes were selected before the scroll and two after it, making nine.
    EXPECT_EQ(tree.SelectedCount(), 9u);
}
