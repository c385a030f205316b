// In-place editing with a link that records and may refuse: the editor object's own state, and
// the tree's order of things around a link (starting, ending, cancelling, the nodes going away).
#include "EditTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

using Strings = std::vector<std::string>;

TEST(TreeEditorObject, WaitsOnItsTimerAndTellsWhenItsNodeGoes)
{
    RecordingHost host;
    TestTree tree { &host };
    PTreeNode a = tree.AddChild(nullptr), b = tree.AddChild(nullptr);
    TreeEditor editor;

    // With a host that has timers, wait starts EditTimer with the given delay and returns true.
    EXPECT_TRUE(editor.wait(host, a, 700));
    EXPECT_EQ(host.Timers.at(EditTimer), 700u);
    EXPECT_TRUE(editor.waiting());
    // forget answers true only for the node being waited on.
    EXPECT_FALSE(editor.forget(b));
    EXPECT_TRUE(editor.forget(a));
    // stopWaiting kills the timer and reports whether anything was waiting, so a second call
    // returns false.
    EXPECT_TRUE(editor.stopWaiting(host));
    EXPECT_FALSE(host.Timers.count(EditTimer));
    EXPECT_EQ(editor.node(), nullptr) << "nothing waits on the node any more";
    EXPECT_FALSE(editor.stopWaiting(host));

    // A host without timers: the caller edits at once, and nothing is left waiting.
    ITreeHost noWindow;
    // A plain ITreeHost offers no timer: wait returns false and keeps no node.
    EXPECT_FALSE(editor.wait(noWindow, a, 700));
    EXPECT_EQ(editor.node(), nullptr);

    auto link = std::make_shared<FakeLink>();
    // While an edit runs, forget and forgetAll both report it, but stopWaiting leaves it alone;
    // finish hands back the link and clears it.
    editor.begin(link, b);
    EXPECT_TRUE(editor.forget(b));
    EXPECT_TRUE(editor.forgetAll());
    editor.stopWaiting(host);
    EXPECT_EQ(editor.node(), b) << "stopping the timer leaves a running edit alone";
    EXPECT_EQ(editor.finish(), link);
    EXPECT_EQ(editor.link(), nullptr);
    EXPECT_FALSE(editor.forgetAll());
}

TEST(Editing, EndingReportsTheNodeAndColumnAndCancellingOnlyTheColumn)
{
    EditFixture f;
    PTreeNode node = f.at("/1");
    // Starting an edit calls the link's prepare, bounds and begin in that order, with the node's
    // display rect as bounds.
    ASSERT_TRUE(f.tree.EditNode(node, NoColumn));
    EXPECT_TRUE(f.tree.IsEditing());
    EXPECT_EQ(f.tree.FocusedNode(), node) << "the edited node takes the focus";
    EXPECT_EQ(f.link().Calls, (Strings { "prepare", "bounds", "begin" }));
    EXPECT_EQ(f.link().Node, node);
    EXPECT_EQ(f.link().Bounds, f.tree.GetDisplayRect(node, NoColumn, true));
    // A second EditNode while one runs returns true but makes no new link and leaves the focus
    // alone.
    EXPECT_TRUE(f.tree.EditNode(f.at("/2"), NoColumn)) << "an edit runs already";
    EXPECT_EQ(f.links.size(), 1u);
    EXPECT_EQ(f.tree.FocusedNode(), node);
    CheckTreeInvariants(f.tree);

    // Ending calls the link's end and reports "edited" with the node's path and column; a second
    // end finds nothing to end.
    EXPECT_TRUE(f.tree.EndEditNode());
    EXPECT_FALSE(f.tree.IsEditing());
    EXPECT_EQ(f.tree.EditLink(), nullptr);
    EXPECT_EQ(f.link().Calls.back(), "end");
    EXPECT_EQ(f.events, (Strings { "edited /1 -1" }));
    EXPECT_FALSE(f.tree.EndEditNode()) << "nothing runs any more";

    f.events.clear();
    ASSERT_TRUE(f.tree.EditNode(node, NoColumn));
    // A cancel calls the link's cancel and reports only the column.
    EXPECT_TRUE(f.tree.CancelEditNode());
    EXPECT_EQ(f.link().Calls.back(), "cancel");
    EXPECT_EQ(f.events, (Strings { "cancelled -1" }));
    // After both edits only the fixture's list still holds the first link.
    EXPECT_EQ(f.links.front().use_count(), 1) << "the tree let go of the first link";
}

// Each case blocks the edit at a different step, from the options through the owner's event to the
// link itself; none of them may leave the editing state, a link or an event behind.
TEST(Editing, EditNodeStartsNothingWhereEditingIsNotAllowed)
{
    struct Case {
        const char* name;
        std::function<void(EditFixture&, PTreeNode)> arrange;
    };
    const Case cases[] = {
        { "not editable",
            [](EditFixture& f, PTreeNode) {
                f.tree.TreeOptions().SetMiscOptions(
                    f.tree.TreeOptions().MiscOptions().Exclude(toEditable));
            } },
        { "read-only", [](EditFixture& f, PTreeNode) { f.tree.SetReadOnly(true); } },
        { "disabled", [](EditFixture&, PTreeNode node) { node->States |= vsDisabled; } },
        { "OnEditing refuses",
            [](EditFixture& f, PTreeNode) {
                f.tree.OnEditing
                    = [](TBaseTree&, PTreeNode, TColumnIndex, bool& allowed) { allowed = false; };
            } },
        { "the link fails to prepare",
            [](EditFixture& f, PTreeNode) {
                f.prepareLink = [](FakeLink& link) { link.Prepares = false; };
            } },
        { "the link fails to begin",
            [](EditFixture& f, PTreeNode) {
                f.prepareLink = [](FakeLink& link) { link.Begins = false; };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        PTreeNode node = f.at("/1");
        c.arrange(f, node);
        EXPECT_FALSE(f.tree.EditNode(node, NoColumn));
        EXPECT_FALSE(f.tree.IsEditing());
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsEditing));
        EXPECT_EQ(f.tree.EditLink(), nullptr) << "no link is kept";
        EXPECT_TRUE(f.events.empty());
    }
}

TEST(Editing, AnEditThatWillNotEndKeepsTheFocus)
{
    EditFixture f;
    // A link that refuses to end keeps the edit running, so moving the focus to /2 is refused.
    f.prepareLink = [](FakeLink& link) { link.Ends = false; };
    PTreeNode node = f.at("/1");
    ASSERT_TRUE(f.tree.EditNode(node, NoColumn));
    f.tree.SetFocusedNode(f.at("/2"));
    EXPECT_EQ(f.tree.FocusedNode(), node);
    EXPECT_TRUE(f.tree.IsEditing());

    // Once the link accepts, the edit ends and is reported before the focus moves.
    f.link().Ends = true;
    f.tree.SetFocusedNode(f.at("/2"));
    EXPECT_EQ(f.tree.FocusedNode(), f.at("/2"));
    EXPECT_EQ(f.events, (Strings { "edited /1 -1" })) << "the edit ended before the focus moved";
}

TEST(Editing, ALinkCallingBackIntoTheTreeEndsTheEditOnce)
{
    EditFixture f;
    // The link's cancel calls back into CancelEditNode while the tree is already cancelling; only
    // one cancellation is reported.
    f.prepareLink = [&f](FakeLink& link) { link.OnCancel = [&f] { f.tree.CancelEditNode(); }; };
    ASSERT_TRUE(f.tree.EditNode(f.at("/1"), NoColumn));
    EXPECT_TRUE(f.tree.CancelEditNode());
    EXPECT_EQ(f.events, (Strings { "cancelled -1" }));
    EXPECT_FALSE(f.tree.IsEditing());
}

// The edit of a node that goes is cancelled first, even by a link that refuses to stop: neither
// the focus nor the editor may stay on a freed node.
TEST(Editing, DeletingTheEditedNodeCancelsItsEditWhateverTheLinkSays)
{
    struct Case {
        const char* name;
        const char* edited;
        std::function<void(EditFixture&)> remove;
    };
    const Case cases[] = {
        { "the node", "/0/1", [](EditFixture& f) { f.tree.DeleteNode(f.at("/0/1")); } },
        { "an ancestor", "/0/1/0", [](EditFixture& f) { f.tree.DeleteNode(f.at("/0")); } },
        { "its siblings with it", "/0/0",
            [](EditFixture& f) { f.tree.DeleteChildren(f.at("/0")); } },
        { "everything", "/1", [](EditFixture& f) { f.tree.Clear(); } },
    };
    // Each removal is tried twice, once with a link that refuses both end and cancel: the edit is
    // cancelled anyway and the link never receives end.
    for (const bool refuses : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (refuses ? ", the link refusing" : ""));
            EditFixture f;
            f.tree.FullExpand();
            // A refusing link says no to both end and cancel.
            f.prepareLink = [refuses](FakeLink& link) { link.Ends = link.Cancels = !refuses; };
            ASSERT_TRUE(f.tree.EditNode(f.at(c.edited), NoColumn));
            c.remove(f);
            EXPECT_FALSE(f.tree.IsEditing());
            EXPECT_EQ(f.tree.EditLink(), nullptr);
            EXPECT_EQ(f.events, (Strings { "cancelled -1" }));
            EXPECT_EQ(f.link().Calls.back(), "cancel");
            EXPECT_EQ(std::count(f.link().Calls.begin(), f.link().Calls.end(), "end"), 0)
                << "the text of a node going away is not handed over";
            CheckTreeInvariants(f.tree);
        }
    }
}

TEST(Editing, MovingTheEditedNodeIntoAnotherTreeCancelsItsEdit)
{
    EditFixture f;
    RecordingHost otherHost;
    TestTree other { &otherHost };
    PTreeNode target = other.AddChild(nullptr);
    // Even with a link that refuses, moving the edited node's branch to another tree cancels the
    // edit.
    f.prepareLink = [](FakeLink& link) { link.Ends = link.Cancels = false; };
    ASSERT_TRUE(f.tree.EditNode(f.at("/0/0"), NoColumn));
    f.tree.MoveTo(f.at("/0"), target, amAddChildLast, false);
    EXPECT_FALSE(f.tree.IsEditing());
    EXPECT_EQ(f.events, (Strings { "cancelled -1" }));
    // The other tree holds its own node plus /0 with its three descendants: 1 + 4 = 5.
    EXPECT_EQ(other.GetTotalCount(), 5u);
    CheckTreeInvariants(f.tree);
    CheckTreeInvariants(other);
}

TEST(Editing, WhatAnOwnerRaisesWhileTheEditedNodeGoesComesAfterTheDeletion)
{
    EditFixture f;
    // An owner throwing from OnEditCancelled during a deletion still gets its exception to the
    // caller, but only after /0 is gone and editing is over.
    f.tree.OnEditCancelled = [](TBaseTree&, TColumnIndex) { throw std::runtime_error("owner"); };
    ASSERT_TRUE(f.tree.EditNode(f.at("/0/1"), NoColumn));
    EXPECT_THROW(f.tree.DeleteNode(f.at("/0")), std::runtime_error);
    EXPECT_EQ(f.tree.RootNodeCount(), 2u) << "the node went all the same";
    EXPECT_FALSE(f.tree.IsEditing());
    CheckTreeInvariants(f.tree);
}

} // namespace
