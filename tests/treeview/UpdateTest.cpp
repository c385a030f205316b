// The update bracket and the reporting of changes: at once, after ChangeDelay, or at EndUpdate.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>

using namespace treeview;
using namespace treetest;

namespace {

// One structure-change report as the handler received it; the defaulted equality lets a whole list
// of reports be checked with one EXPECT_EQ.
struct Report {
    PTreeNode node;
    TChangeReason reason;
    bool operator==(const Report&) const = default;
};

} // namespace

// Each BeginUpdate and EndUpdate tells OnUpdating something. The outermost begin reports usBegin,
// and inner levels in either direction report usUpdate. Going back to zero reports usEnd, and so
// does an extra EndUpdate at zero.
TEST(UpdateBracket, NestsAndTellsTheOwnerEachLevel)
{
    RecordingHost host;
    TestTree tree(&host);
    std::vector<TTreeUpdateState> states;
    // Recorded in call order so the expected list below can follow the five calls one to one.
    tree.OnUpdating = [&](TBaseTree&, TTreeUpdateState s) { states.push_back(s); };
    tree.BeginUpdate();
    tree.BeginUpdate();
    EXPECT_EQ(tree.UpdateCount(), 2u);
    EXPECT_TRUE(tree.TreeStates().Contains(tsUpdating));
    tree.EndUpdate();
    tree.EndUpdate();
    tree.EndUpdate(); // unmatched: stays at 0, still reports the end
    EXPECT_EQ(tree.UpdateCount(), 0u);
    EXPECT_FALSE(tree.TreeStates().Contains(tsUpdating));
    EXPECT_EQ(
        states, (std::vector<TTreeUpdateState> { usBegin, usUpdate, usUpdate, usEnd, usEnd }));
}

// Each case lists the redraw switches the host should see. With a handle and a shown window,
// redrawing goes off at the outer begin and on at the outer end. Otherwise the host is never
// switched at all.
TEST(UpdateBracket, SwitchesRedrawingOffOnlyForAVisibleWindow)
{
    struct Case {
        bool handle, shown;
        std::vector<bool> switches;
    } cases[] = {
        { true, true, { false, true } },
        { true, false, {} },
        { false, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handle << c.shown);
        RecordingHost host;
        host.Handle = c.handle;
        host.Shown = c.shown;
        TestTree tree(&host);
        tree.BeginUpdate();
        // The nested begin and end must not switch again: the list for the visible case still
        // holds one off and one on.
        tree.BeginUpdate();
        tree.AddChild(nullptr);
        // Taken before the outer EndUpdate so that it counts only repaints asked for inside the
        // bracket.
        int invalidationsInside = host.Invalidations;
        tree.EndUpdate();
        tree.EndUpdate();
        EXPECT_EQ(host.RedrawSwitches, c.switches);
        EXPECT_EQ(invalidationsInside, 0) << "nothing is repainted inside the bracket";
        // Tied to the handle alone: a window that exists but is hidden still gets its repaint at
        // the end.
        EXPECT_EQ(host.Invalidations > 0, c.handle) << "one repaint at the end";
    }
}

TEST(StructureChange, ChangesInsideABracketAreReportedOnceAtTheEnd)
{
    TestTree tree;
    std::vector<Report> reports;
    tree.OnStructureChange = [&](TBaseTree&, PTreeNode n, TChangeReason r) {
        reports.push_back({ n, r });
    };
    PTreeNode parent = tree.AddChild(nullptr);
    // Outside a bracket the report comes at once and names the parent, nullptr for a top-level
    // node.
    EXPECT_EQ(reports, (std::vector<Report> { { nullptr, crChildAdded } }));

    reports.clear();
    tree.AddChild(parent);
    EXPECT_EQ(reports, (std::vector<Report> { { parent, crChildAdded } }))
        << "one child, one plain report";

    reports.clear();
    tree.BeginUpdate();
    // A hundred changes, so that one report at the end shows they were merged, not replayed.
    for (int i = 0; i < 100; ++i)
        tree.AddChild(nullptr);
    EXPECT_TRUE(reports.empty());
    tree.EndUpdate();
    // The merged changes come as a single crAccumulated report naming nullptr.
    EXPECT_EQ(reports, (std::vector<Report> { { nullptr, crAccumulated } }));
}

TEST(StructureChange, APendingReportNeverNamesAFreedNode)
{
    TestTree tree;
    PTreeNode top = tree.AddChild(nullptr);
    PTreeNode doomed = tree.AddChild(top);
    tree.AddChild(doomed);
    std::vector<Report> reports;
    tree.OnStructureChange = [&](TBaseTree&, PTreeNode n, TChangeReason r) {
        reports.push_back({ n, r });
    };

    tree.BeginUpdate();
    // The node is gone by the time the report goes out.
    tree.DeleteNode(doomed); // its children's deletion is recorded last, naming doomed itself
    tree.EndUpdate();
    // The pending report is moved up to the deleted node's parent, top, so it never carries
    // doomed's freed pointer.
    EXPECT_EQ(reports, (std::vector<Report> { { top, crAccumulated } }));
}

TEST(ChangeDelay, ReportsWaitForTheTimerAndRestartWithEachChange)
{
    RecordingHost host;
    TestTree tree(&host);
    // A delay of 300 makes both structure and selection reports wait for host timers instead of
    // firing at once.
    tree.SetChangeDelay(300);
    std::vector<Report> reports;
    int selectionChanges = 0;
    tree.OnStructureChange = [&](TBaseTree&, PTreeNode n, TChangeReason r) {
        reports.push_back({ n, r });
    };
    tree.OnChange = [&](TBaseTree&, PTreeNode) { ++selectionChanges; };

    tree.AddChild(nullptr);
    tree.AddChild(nullptr);
    EXPECT_TRUE(reports.empty());
    // Both additions restarted the one structure timer: the map holds a single entry of 300, while
    // the start count is two.
    EXPECT_EQ(host.Timers, (std::map<int, unsigned> { { StructureChangeTimer, 300 } }));
    EXPECT_EQ(host.TimerStarts, 2);
    // Firing the timer by hand delivers the merged report and stops the timer.
    tree.HandleTimer(StructureChangeTimer);
    EXPECT_EQ(reports, (std::vector<Report> { { nullptr, crAccumulated } }));
    EXPECT_TRUE(host.Timers.empty());

    // Selection changes run on their own ChangeTimer, separate from the structure timer, so
    // OnChange waits for that one.
    tree.AddToSelection(tree.RootNode()->FirstChild);
    EXPECT_EQ(selectionChanges, 0);
    EXPECT_EQ(host.Timers.count(ChangeTimer), 1u);
    tree.HandleTimer(ChangeTimer);
    EXPECT_EQ(selectionChanges, 1);

    // Without a delay no timer is ever started.
    host.TimerStarts = 0;
    tree.SetChangeDelay(0);
    tree.AddChild(nullptr);
    tree.AddToSelection(tree.RootNode()->LastChild);
    EXPECT_EQ(host.TimerStarts, 0);
    // The count reached two without any timer, so with a delay of zero the selection change was
    // reported at once.
    EXPECT_EQ(selectionChanges, 2);
}

TEST(UpdateBracket, EndUpdateSettlesWhatWasDeferred)
{
    TestTree tree;
    PTreeNode parent = tree.AddChild(nullptr);
    PTreeNode shown = tree.AddChild(parent);
    // The false argument gives parent a second child that is not visible; the check of
    // vsAllChildrenHidden at the end relies on it.
    tree.Insert(parent, amAddChildLast, false);
    tree.AddToSelection(shown);
    tree.AddToSelection(parent);

    tree.BeginUpdate();
    tree.DeleteNode(shown);
    // Inside the bracket the deleted node is only marked in the selection, so the marked count is
    // one.
    EXPECT_EQ(tree.Selection().MarkedCount(), 1u) << "removal from the selection waits";
    // Recomputing the parent's hidden-children flag is also put off until the bracket ends.
    EXPECT_TRUE(tree.TreeStates().Contains(tsUpdateHiddenChildrenNeeded));
    // The invariants must hold even while this work is still pending.
    EXPECT_EQ(CheckTreeInvariants(tree), "");
    tree.EndUpdate();

    // EndUpdate drops the marked entry, which leaves parent as the one selected node.
    EXPECT_EQ(tree.Selection().MarkedCount(), 0u);
    EXPECT_EQ(tree.SelectedCount(), 1u);
    EXPECT_TRUE(parent->States & vsAllChildrenHidden) << "only the hidden child is left";
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}
