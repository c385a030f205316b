// What a running or waiting edit does to the tree's other operations: the focus and the focused
// column cancel it, a click ends it first, a click on the focused node starts one after
// EditDelay, a double click drops it, a sort ends it, F2 starts one, and the tree's own changes
// (a new child, a reset node, a resize, a drag) cancel or follow it.
#include "EditTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

using Strings = std::vector<std::string>;

// Two columns, 100 pixels each.
void addColumns(EditFixture& f)
{
    // With two columns the tree has column indices 0 and 1, which the tests below pass to
    // EditNode, SetFocusedColumn, SetFocusedNodeAndColumn and compare with EditColumn.
    f.tree.Header().Columns().Add().SetWidth(100);
    f.tree.Header().Columns().Add().SetWidth(100);
}

TEST(EditFixme, ChangingTheFocusedColumnCancelsTheRunningEdit)
{
    EditFixture f;
    addColumns(f);
    // The edit runs in column 0 through a FakeLink that ends and cancels by default; the single
    // recorded event carries the column the edit ran in (0), not the newly focused column 1.
    ASSERT_TRUE(f.tree.EditNode(f.at("/1"), 0));
    f.tree.SetFocusedColumn(1);
    EXPECT_FALSE(f.tree.IsEditing());
    EXPECT_EQ(f.events, (Strings { "cancelled 0" }));
    EXPECT_EQ(f.tree.FocusedColumn(), 1);
}

TEST(EditFixme, SettingFocusedNodeAndColumnCancelsARunningOrWaitingEdit)
{
    {
        SCOPED_TRACE("running");
        EditFixture f;
        addColumns(f);
        // prepareLink runs when OnCreateEditor builds the link, before the tree uses it; Ends goes
        // back to true only after EditNode returned, so the focus change below meets a link that
        // agrees to end.
        f.prepareLink = [](FakeLink& link) { link.Ends = false; };
        ASSERT_TRUE(f.tree.EditNode(f.at("/1"), 0));
        f.link().Ends = true;
        f.tree.SetFocusedNodeAndColumn(f.at("/1"), 1);
        EXPECT_FALSE(f.tree.IsEditing());
        EXPECT_EQ(f.tree.FocusedColumn(), 1);
    }
    {
        SCOPED_TRACE("waiting");
        EditFixture f;
        // The first click on /1 only focuses it; the second, on the now focused node, arms
        // tsEditPending and the EditTimer.
        f.click("/1");
        f.click("/1");
        ASSERT_TRUE(f.tree.TreeStates().Contains(tsEditPending));
        f.tree.SetFocusedNodeAndColumn(f.at("/2"), NoColumn);
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsEditPending));
        // Dropping the wait also removes the timer: after the fake clock moves 5000 ms past any
        // delay and the due timers fire, no FakeLink has been created.
        EXPECT_FALSE(f.host.Timers.count(EditTimer));
        f.clock.Now += 5000;
        f.host.FireDueTimers(f.tree);
        EXPECT_TRUE(f.links.empty()) << "no edit starts later";
    }
}

TEST(EditFixme, AClickEndsTheRunningEditBeforeItCounts)
{
    EditFixture f;
    // Without header columns the edit uses NoColumn, which the events report as -1.
    ASSERT_TRUE(f.tree.EditNode(f.at("/1"), NoColumn));
    // The click asks the link's EndEdit first, so OnEdited for /1 is recorded, and only then does
    // the click focus /2.
    f.click("/2");
    EXPECT_EQ(f.events, (Strings { "edited /1 -1" }));
    EXPECT_EQ(f.tree.FocusedNode(), f.at("/2"));

    // An edit that will not end swallows the click.
    EditFixture g;
    // When EndEdit answers false the whole click is dropped: neither focus nor selection changes
    // and the edit goes on.
    g.prepareLink = [](FakeLink& link) { link.Ends = false; };
    ASSERT_TRUE(g.tree.EditNode(g.at("/1"), NoColumn));
    g.click("/2");
    EXPECT_EQ(g.tree.FocusedNode(), g.at("/1"));
    EXPECT_EQ(g.tree.SelectedCount(), 0u);
    EXPECT_TRUE(g.tree.IsEditing());
}

TEST(EditFixme, AClickOnTheFocusedNodeStartsAnEditAfterEditDelay)
{
    EditFixture f;
    // The 700 ms EditDelay becomes the EditTimer's interval, which the host's timer map shows
    // below.
    f.tree.SetEditDelay(700);
    f.click("/1");
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsEditPending)) << "the first click only focuses";
    f.click("/1");
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsEditPending));
    ASSERT_TRUE(f.host.Timers.count(EditTimer));
    EXPECT_EQ(f.host.Timers.at(EditTimer), 700u);
    EXPECT_TRUE(f.links.empty());
    // Moving the fake clock exactly 700 ms makes the timer due; firing it creates the link through
    // OnCreateEditor for /1 and clears the pending state.
    f.clock.Now += 700;
    f.host.FireDueTimers(f.tree);
    EXPECT_TRUE(f.tree.IsEditing());
    EXPECT_EQ(f.link().Node, f.at("/1"));
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsEditPending));

    // Right of the text, with a modifier, or refused by OnEditing: nothing waits.
    struct Case {
        const char* name;
        std::function<void(EditFixture&)> clickAgain;
    };
    const Case cases[] = {
        { "right of the text",
            [](EditFixture& g) {
                // For a top-level node the label point is at x = 4 + 18 * 1 + 10 = 32; x = 250
                // lies well past it and past the 50-pixel text width the fixture gives every node,
                // on the same row.
                TPoint p = g.label("/1");
                g.tree.ClickAt(250, p.Y);
            } },
        { "with Ctrl",
            [](EditFixture& g) {
                TPoint p = g.label("/1");
                g.tree.ClickAt(p.X, p.Y, { ssCtrl });
            } },
        { "OnEditing refusing",
            [](EditFixture& g) {
                // OnEditing is installed only after the focusing click, so it refuses just the
                // second click's edit.
                g.tree.OnEditing
                    = [](TBaseTree&, PTreeNode, TColumnIndex, bool& allowed) { allowed = false; };
                g.click("/1");
            } },
    };
    // Each case starts from a fresh fixture whose first click only focused /1, so the varied
    // second click alone decides whether an edit waits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture g;
        g.click("/1");
        c.clickAgain(g);
        EXPECT_FALSE(g.tree.TreeStates().Contains(tsEditPending));
        EXPECT_FALSE(g.host.Timers.count(EditTimer));
    }
}

TEST(EditFixme, ADoubleClickDropsTheWaitingEdit)
{
    EditFixture f;
    // /1 is focused first, so the double click lands on the focused node's label, where a single
    // click would arm a wait.
    f.click("/1");
    const TPoint p = f.label("/1");
    f.tree.DoubleClickAt(p.X, p.Y);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsEditPending));
    EXPECT_FALSE(f.host.Timers.count(EditTimer));
    // Well past any delay, no due timer starts an edit.
    f.clock.Now += 5000;
    f.host.FireDueTimers(f.tree);
    EXPECT_TRUE(f.links.empty());
}

TEST(EditFixme, ASortDropsAWaitingEditAndEndsARunningOne)
{
    // The result b->Index - a->Index puts higher indices first, so an ascending sort reverses /0,
    // /1, /2 and GetFirst changes; the running cases use that change to tell whether a sort
    // happened.
    auto sortable = [](EditFixture& f) {
        // Reverse order of creation.
        f.tree.OnCompareNodes = [](TBaseTree&, PTreeNode a, PTreeNode b, TColumnIndex, int& r) {
            r = int(b->Index) - int(a->Index);
        };
    };
    {
        SCOPED_TRACE("waiting");
        EditFixture f;
        sortable(f);
        f.click("/1");
        f.click("/1");
        // Sort with nullptr reorders the top level, as the running case below shows through
        // GetFirst.
        f.tree.Sort(nullptr, NoColumn, sdAscending);
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsEditPending));
        EXPECT_FALSE(f.host.Timers.count(EditTimer));
    }
    {
        SCOPED_TRACE("running");
        EditFixture f;
        sortable(f);
        // The first top node is taken before the sort so that a change of GetFirst can be checked
        // afterwards.
        PTreeNode first = f.at("/0");
        ASSERT_TRUE(f.tree.EditNode(f.at("/1"), NoColumn));
        f.tree.Sort(nullptr, NoColumn, sdAscending);
        // The edit is ended with OnEdited, not cancelled, and the sort still runs.
        EXPECT_EQ(f.events, (Strings { "edited /1 -1" }));
        EXPECT_NE(f.tree.GetFirst(), first) << "sorted";
    }
    {
        SCOPED_TRACE("running, not ending");
        EditFixture f;
        sortable(f);
        PTreeNode first = f.at("/0");
        // With a link that refuses to end, the sort does not run at all: the edit goes on and the
        // top order stays as created.
        f.prepareLink = [](FakeLink& link) { link.Ends = false; };
        ASSERT_TRUE(f.tree.EditNode(f.at("/1"), NoColumn));
        f.tree.Sort(nullptr, NoColumn, sdAscending);
        EXPECT_TRUE(f.tree.IsEditing());
        EXPECT_EQ(f.tree.GetFirst(), first) << "nothing was sorted";
    }
}

TEST(EditFixme, F2EditsTheFocusedNodeInTheFocusedColumn)
{
    EditFixture f;
    addColumns(f);
    // With no edit running, setting node and column cancels nothing; F2 then edits exactly that
    // cell.
    f.tree.SetFocusedNodeAndColumn(f.at("/2"), 1);
    TMessage key { WM_KEYDOWN, VK_F2, 0, 0 };
    f.tree.Perform(key.Msg, key.WParam, key.LParam);
    ASSERT_TRUE(f.tree.IsEditing());
    EXPECT_EQ(f.tree.EditColumn(), 1);
    // EditColumn on the tree and the column PrepareEdit received agree, so column 1 reached the
    // link.
    EXPECT_EQ(f.link().Column, 1);
    EXPECT_EQ(f.link().Node, f.at("/2"));

    EditFixture g;
    g.tree.SetFocusedNode(g.at("/2"));
    // The fixture's toEditable stays set; SetReadOnly alone keeps F2 from starting an edit.
    g.tree.SetReadOnly(true);
    g.tree.Perform(WM_KEYDOWN, VK_F2, 0);
    EXPECT_FALSE(g.tree.IsEditing()) << "a read-only tree edits nothing";
}

TEST(EditFixme, TheTreesOwnChangesCancelARunningEdit)
{
    struct Case {
        const char* name;
        std::function<void(EditFixture&)> change;
    };
    const Case cases[] = {
        { "a new child", [](EditFixture& f) { f.tree.AddChild(f.at("/2")); } },
        { "a reset node", [](EditFixture& f) { f.tree.ResetNode(f.at("/0")); } },
        { "Clear", [](EditFixture& f) { f.tree.Clear(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        // Each change touches a node other than the edited /1 (a child of /2, a reset of /0) or,
        // with Clear, every node, and still stops the edit.
        ASSERT_TRUE(f.tree.EditNode(f.at("/1"), NoColumn));
        c.change(f);
        EXPECT_FALSE(f.tree.IsEditing());
        // Cancelled, not ended: OnEditCancelled reports the edit's column -1 and OnEdited is never
        // called.
        EXPECT_EQ(f.events, (Strings { "cancelled -1" }));
        CheckTreeInvariants(f.tree);
    }
}

TEST(EditFixme, TheEditorFollowsItsNodesHeightAndTheWindowsSize)
{
    EditFixture f;
    PTreeNode node = f.at("/1");
    ASSERT_TRUE(f.tree.EditNode(node, NoColumn));
    // Changing the edited node's height makes the tree place the link again through SetBounds, at
    // the node's text rectangle from GetDisplayRect with text-only true, now 30 pixels high.
    f.tree.SetNodeHeight(node, 30);
    EXPECT_EQ(f.link().Bounds, f.tree.GetDisplayRect(node, NoColumn, true));
    EXPECT_EQ(f.link().Bounds.Height(), 30);

    // The calls recorded so far are the baseline; after the client area shrinks to 200 x 100 and
    // WM_SIZE arrives, at least one more call follows and the last one is SetBounds.
    const std::size_t placed = f.link().Calls.size();
    f.host.Client = Rect(0, 0, 200, 100);
    f.tree.Perform(WM_SIZE, 0, 0);
    EXPECT_GT(f.link().Calls.size(), placed) << "a resize puts the editor again";
    EXPECT_EQ(f.link().Calls.back(), "bounds");
}

} // namespace
