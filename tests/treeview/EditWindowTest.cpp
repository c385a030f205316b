// Editing a node in place as a user does it, on a real window: the string tree's own editor over
// the cell, keys and clicks as the toolkit delivers them, the focus moving to another control,
// where the editor stands, and the nodes under it going away.
#include "TreeInvariants.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/Strings.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"
#include "treeview/TStringEditLink.h"
#include "treeview/TStringTree.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace treeview;

namespace {

using Strings = std::vector<std::string>;

// Six top-level nodes of 18 pixels in a tree of 300 x 200 beside an edit box; node i says
// "node i" until the editor gives it a new text. Events are written down as "new /1 -1 abc",
// "edited /1 -1", "cancelled -1".
class EditWindow : public GuiTest {
protected:
    // The tests advance this clock to get past EditDelay without waiting in real time.
    FakeClock clock;
    std::unique_ptr<TForm> form;
    TStringTree* tree = nullptr;
    TEdit* other = nullptr;
    // Texts the editor delivered, keyed by node; OnGetText falls back to "node i" for any node
    // missing here, and tests also fill the map directly to give nodes other texts.
    std::map<PTreeNode, std::u16string> texts;
    Strings events;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 260);
        // The form is the owner of the tree and the edit box, so form.reset() in TearDown frees
        // both; a test that deletes the tree itself sets the pointer to null.
        tree = new TStringTree(static_cast<TComponent*>(form.get()));
        tree->SetParent(form.get());
        tree->SetBounds(0, 0, 300, 200);
        // Without a border the tree's client area begins at its own origin, which keeps the
        // expected editor bounds in tree coordinates.
        tree->SetBorderStyle(bsNone);
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(0, 210, 200, 24);
        tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions().Include(toEditable));
        tree->OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                              std::u16string& text) {
            auto it = texts.find(node);
            text = it != texts.end() ? it->second
                                     : u"node " + Utf8ToUtf16(std::to_string(node->Index));
        };
        // Storing the text in texts makes later calls of Text() and OnGetText return it; the event
        // records path, column and text.
        tree->OnNewText = [this](TCustomStringTree& sender, PTreeNode node, TColumnIndex column,
                              const std::u16string& text) {
            texts[node] = text;
            events.push_back("new " + treetest::NodePath(sender, node) + " "
                + std::to_string(column) + " " + Utf16ToUtf8(text));
        };
        tree->OnEdited = [this](TBaseTree& sender, PTreeNode node, TColumnIndex column) {
            events.push_back(
                "edited " + treetest::NodePath(sender, node) + " " + std::to_string(column));
        };
        tree->OnEditCancelled = [this](TBaseTree&, TColumnIndex column) {
            events.push_back("cancelled " + std::to_string(column));
        };
        tree->SetRootNodeCount(6);
        form->Show();
        // Input sent before the window exists and holds the focus would be lost, so the loop is
        // pumped until the tree shows and is focused.
        ASSERT_TRUE(WaitWhilePumping([&] { return tree->HandleAllocated() && tree->Showing(); }));
        tree->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return tree->Focused(); }));
    }

    void TearDown() override
    {
        form.reset();
        GuiTest::TearDown();
    }

    // Looks up top-level node "/index" by position each time, since sorts, deletes and moves
    // change which node sits there.
    PTreeNode node(int index) { return treetest::NodeByPath(*tree, "/" + std::to_string(index)); }
    // The middle of the node's text.
    TPoint textPoint(int index)
    {
        // GetDisplayRect with text-only true; 10 pixels in from its left edge and halfway down
        // lands on the text itself.
        const TRect r = tree->GetDisplayRect(node(index), NoColumn, true);
        return { r.Left + 10, (r.Top + r.Bottom) / 2 };
    }
    TTreeEdit* edit() const
    {
        // Only the tree's own TStringEditLink has an editor control; an owner's link from
        // OnCreateEditor gives nullptr here.
        auto* link = dynamic_cast<TStringEditLink*>(tree->EditLink().get());
        return link ? link->Edit() : nullptr;
    }
    // The running editor; a test that expects one fails here when there is none.
    TTreeEdit& shown() const
    {
        TTreeEdit* editor = edit();
        if (!editor)
            throw std::logic_error("no editor runs");
        return *editor;
    }
    // F2 on the node: the editor shows, with its text selected and the focus.
    void startEdit(int index)
    {
        // F2 edits the focused node, so the node is focused first.
        tree->SetFocusedNode(node(index));
        SendNativeKey(*tree, NativeKey::F2);
        ASSERT_TRUE(tree->IsEditing());
        ASSERT_NE(edit(), nullptr);
        // The editor takes the focus through the message loop, so the loop is pumped until it has
        // it.
        ASSERT_TRUE(WaitWhilePumping([&] { return edit() && shown().Focused(); }));
    }
    // How many editors the tree still owns (they are freed once the message loop runs).
    int editors() const
    {
        // Counts the tree's components that are TTreeEdit, which include editors of finished edits
        // not yet freed.
        int count = 0;
        for (int i = 0; i < tree->ComponentCount(); ++i)
            count += dynamic_cast<TTreeEdit*>(tree->Components(i)) != nullptr;
        return count;
    }
};

TEST_F(EditWindow, ReturnHandsTheTypedTextToTheTreeAndEscapeDropsIt)
{
    startEdit(1);
    TTreeEdit& editor = shown();
    EXPECT_TRUE(editor.Visible());
    // The editor starts with the displayed text "node 1", all six characters selected, so typing
    // replaces it.
    EXPECT_EQ(editor.Text(), "node 1");
    EXPECT_EQ(editor.SelLength(), 6) << "the text starts selected";
    // Typing over the selection leaves "abc"; Return ends the edit, OnNewText comes before
    // OnEdited, and both name /1 and column -1.
    SendNativeText(editor, u"abc");
    SendNativeKey(editor, NativeKey::Return, {}, u"\r");
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(events, (Strings { "new /1 -1 abc", "edited /1 -1" }));
    EXPECT_TRUE(WaitWhilePumping([&] { return tree->Focused() && editors() == 0; }))
        << "the tree takes the focus back, and the editor is freed after its own key";

    events.clear();
    startEdit(2);
    SendNativeText(shown(), u"xyz");
    // Escape cancels: OnNewText is never called, so texts gets no entry for /2 and OnGetText still
    // returns "node 2".
    SendNativeKey(shown(), NativeKey::Escape, {}, u"\x1b");
    EXPECT_EQ(events, (Strings { "cancelled -1" })) << "no new text";
    EXPECT_EQ(tree->Text(node(2), NoColumn), u"node 2");
    EXPECT_TRUE(WaitWhilePumping([&] { return tree->Focused() && editors() == 0; }));
    treetest::CheckTreeInvariants(*tree);
}

TEST_F(EditWindow, AMultiLineNodeTakesReturnAsALineBreakAndEndsWithCtrlReturn)
{
    // The flag is set on the node's states before the edit, and the editor it gets is multi-line.
    node(1)->States |= vsMultiline;
    startEdit(1);
    EXPECT_TRUE(shown().MultiLine());
    SendNativeText(shown(), u"one");
    // Here Return inserts a line break and the edit goes on; only Ctrl+Return ends it, and the
    // stored text joins the lines with a \n.
    SendNativeKey(shown(), NativeKey::Return, {}, u"\r");
    SendNativeText(shown(), u"two");
    EXPECT_TRUE(tree->IsEditing());
    SendNativeKey(shown(), NativeKey::Return, { .Ctrl = true });
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(tree->Text(node(1), NoColumn), u"one\ntwo");
}

TEST_F(EditWindow, TabStaysInTheEditorAndUpAndDownMoveAlongOneLine)
{
    startEdit(1);
    TTreeEdit& editor = shown();
    // Tab leaves both the editor's focus and its text unchanged.
    SendNativeKey(editor, NativeKey::Tab);
    EXPECT_TRUE(tree->IsEditing());
    EXPECT_TRUE(editor.Focused());
    EXPECT_EQ(editor.Text(), "node 1") << "Tab types nothing";

    // Home puts the caret at 0; in this single-line editor each Down moves it one character right
    // and Up one left, giving 2 and then 1.
    SendNativeKey(editor, NativeKey::Home);
    SendNativeKey(editor, NativeKey::Down);
    SendNativeKey(editor, NativeKey::Down);
    EXPECT_EQ(editor.CaretPos(), 2);
    SendNativeKey(editor, NativeKey::Up);
    EXPECT_EQ(editor.CaretPos(), 1);
    EXPECT_EQ(tree->FocusedNode(), node(1)) << "the tree's focus stays";
}

TEST_F(EditWindow, TheFocusLeavingForAnotherControlEndsOrCancelsByAutoAccept)
{
    // toAutoAcceptEditChange decides what a focus loss does: keep the typed text (OnNewText then
    // OnEdited) or drop it (OnEditCancelled only).
    for (const bool accept : { true, false }) {
        SCOPED_TRACE(accept ? "accepting" : "not accepting");
        events.clear();
        tree->SetStringOptions(tree->StringOptions().Set(toAutoAcceptEditChange, accept));
        startEdit(1);
        SendNativeText(shown(), accept ? u"kept" : u"dropped");
        other->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return other->Focused(); }));
        EXPECT_FALSE(tree->IsEditing());
        if (accept)
            EXPECT_EQ(events, (Strings { "new /1 -1 kept", "edited /1 -1" }));
        else
            EXPECT_EQ(events, (Strings { "cancelled -1" }));
        EXPECT_TRUE(WaitWhilePumping([&] { return editors() == 0; }));
        // The focus returns to the tree so the next pass's startEdit begins as the first did.
        tree->SetFocus();
    }
}

TEST_F(EditWindow, AnotherProgramOrAPopupLeavesTheEditRunning)
{
    startEdit(1);
    SendNativeText(shown(), u"abc");
    // A foreign window taking the focus is not another control of the form, so the edit survives
    // with its typed text.
    ActivateForeignWindow();
    ASSERT_TRUE(WaitWhilePumping([&] { return !shown().Focused(); }));
    EXPECT_TRUE(tree->IsEditing());
    CloseForeignWindow();
    shown().SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return shown().Focused(); }));
    EXPECT_TRUE(tree->IsEditing());

    // An LParam of -1 asks for the context menu as from the keyboard; showing and closing the
    // editor's own menu ends nothing, keeps "abc" and records no event.
    shown().Perform(WM_CONTEXTMENU, 0, -1);
    ASSERT_TRUE(NativePopupShowing(*shown().EditMenu()));
    EXPECT_TRUE(tree->IsEditing());
    CloseNativeMenus(*shown().EditMenu());
    Application->ProcessMessages();
    EXPECT_TRUE(tree->IsEditing());
    EXPECT_EQ(shown().Text(), "abc");
    EXPECT_TRUE(events.empty());
}

TEST_F(EditWindow, AClickOnTheFocusedNodeEditsAfterEditDelayUnlessADoubleClickFollows)
{
    // With EditDelay 500 the timer is due only at 500 ms on the fake clock: at 499 nothing edits,
    // and one more millisecond starts the editor.
    tree->SetEditDelay(500);
    // The first press and release only focus node 2; the second pair on the focused node arms the
    // wait.
    SendNativeMouse(*tree, NativeMouseAction::Press, NativeButton::Left, textPoint(2));
    SendNativeMouse(*tree, NativeMouseAction::Release, NativeButton::Left, textPoint(2));
    ASSERT_EQ(tree->FocusedNode(), node(2));
    SendNativeMouse(*tree, NativeMouseAction::Press, NativeButton::Left, textPoint(2));
    SendNativeMouse(*tree, NativeMouseAction::Release, NativeButton::Left, textPoint(2));
    clock.Advance(499);
    Application->ProcessMessages();
    EXPECT_FALSE(tree->IsEditing());
    clock.Advance(1);
    EXPECT_TRUE(WaitWhilePumping([&] { return tree->IsEditing(); }));
    EXPECT_EQ(shown().Text(), "node 2");
    // Escape cancels this edit so the second part starts with no editor.
    SendNativeKey(shown(), NativeKey::Escape);

    // Down, up, double click, up: the second press waits, the double click drops it.
    SendNativeMouse(*tree, NativeMouseAction::Press, NativeButton::Left, textPoint(2));
    SendNativeMouse(*tree, NativeMouseAction::Release, NativeButton::Left, textPoint(2));
    SendNativeMouse(*tree, NativeMouseAction::DoubleClick, NativeButton::Left, textPoint(2));
    SendNativeMouse(*tree, NativeMouseAction::Release, NativeButton::Left, textPoint(2));
    // A full second later, well past the 500 ms delay, no edit has started.
    clock.Advance(1000);
    Application->ProcessMessages();
    EXPECT_FALSE(tree->IsEditing());
}

TEST_F(EditWindow, TheEditorStandsOverTheTextAtLeastThirtyPixelsWideInsideTheClientArea)
{
    // With a text margin of 2 the editor's text needs no room beside the cell's.
    tree->SetTextMargin(2);
    // One letter is far narrower than 30 pixels, so that editor is widened to the 30-pixel
    // minimum; sixty W's run past the 300-pixel tree, so that editor is cut at ClientWidth.
    texts[node(1)] = u"i";
    texts[node(2)] = std::u16string(60, u'W');
    struct Case {
        const char* name;
        int index;
        std::function<void()> arrange;
        // The expected bounds from the text rectangle.
        std::function<TRect(TRect)> expect;
    };
    const Case cases[] = {
        { "left-justified", 1, [] {},
            [](TRect r) { return Rect(r.Left, r.Top, r.Left + 30, r.Bottom); } },
        { "right-justified", 1, [this] { tree->SetAlignment(taRightJustify); },
            [](TRect r) { return Rect(r.Right - 30, r.Top, r.Right, r.Bottom); } },
        { "past the client area", 2, [] {},
            [this](TRect r) { return Rect(r.Left, r.Top, tree->ClientWidth(), r.Bottom); } },
        { "grid extensions", 1,
            [this] {
                // With grid extensions the editor runs to the client's right edge even for the
                // one-letter text.
                tree->TreeOptions().SetMiscOptions(
                    tree->TreeOptions().MiscOptions().Include(toGridExtensions));
            },
            [this](TRect r) { return Rect(r.Left, r.Top, tree->ClientWidth(), r.Bottom); } },
        { "grid line", 1,
            [this] {
                // The expected editor for this case ends one pixel above the bottom of the text
                // rectangle.
                tree->TreeOptions().SetPaintOptions(
                    tree->TreeOptions().PaintOptions().Include(toShowHorzGridLines));
            },
            [](TRect r) { return Rect(r.Left, r.Top, r.Left + 30, r.Bottom - 1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        startEdit(c.index);
        // Every expectation is computed from this rectangle of the edited node, so it holds
        // whatever the node's indent.
        const TRect text = tree->GetDisplayRect(node(c.index), NoColumn, true, true);
        EXPECT_EQ(shown().BoundsRect(), c.expect(text));
        SendNativeKey(shown(), NativeKey::Escape);
        // Alignment and options go back to their defaults after each case; otherwise one case's
        // setting would carry into the next.
        tree->SetAlignment(taLeftJustify);
        tree->TreeOptions().SetMiscOptions(
            tree->TreeOptions().MiscOptions().Exclude(toGridExtensions));
        tree->TreeOptions().SetPaintOptions(
            tree->TreeOptions().PaintOptions().Exclude(toShowHorzGridLines));
    }

    // At the default text margin of 4 the editor reaches 2 pixels beyond the text on each side,
    // so that its text stands where the tree drew it.
    tree->SetTextMargin(4);
    startEdit(1);
    const TRect text = tree->GetDisplayRect(node(1), NoColumn, true, true);
    // For a text rectangle starting at L the editor spans L - 2 to L + 32, 34 pixels: the 30-pixel
    // minimum plus 2 on each side; with L = 22 that is 20 to 54, and the editor's own left margin
    // is 0.
    EXPECT_EQ(shown().BoundsRect(), Rect(text.Left - 2, text.Top, text.Left + 32, text.Bottom));
    EXPECT_EQ(shown().MarginLeft, 0);
}

TEST_F(EditWindow, AHeaderColumnPlacesTheEditorInItsCell)
{
    // Columns 0 and 1 are 120 and 150 wide, so column 1 runs from 120 to 270, and the editor's
    // right edge is expected at 270 + 2.
    tree->Header().Columns().Add().SetWidth(120);
    tree->Header().Columns().Add().SetWidth(150);
    tree->Header().SetOptions(tree->Header().Options() + TTreeHeaderOptions { hoVisible });
    // With grid extensions the editor fills the cell to its right edge rather than fitting the
    // text.
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions().Include(toGridExtensions));
    ASSERT_TRUE(tree->EditNode(node(1), 1));
    ASSERT_NE(edit(), nullptr);
    // The editor reaches 2 pixels beyond its cell on each side (TextMargin 4), so that its text
    // stands where the tree drew it.
    EXPECT_EQ(shown().BoundsRect().Left, tree->GetDisplayRect(node(1), 1, true, true).Left - 2);
    EXPECT_EQ(shown().BoundsRect().Right, 270 + 2) << "to the column's right edge";
    // Column 1 now ends at 120 + 100 = 220, and the running editor is moved with it.
    tree->Header().Columns()[1].SetWidth(100);
    EXPECT_EQ(shown().BoundsRect().Right, 220 + 2) << "the editor follows its column";
}

TEST_F(EditWindow, TheEditorGrowsWithItsTextOnASingleLineNode)
{
    startEdit(1);
    // The starting width fits "node 1"; twenty more characters must widen it by more than 40
    // pixels.
    const int before = shown().Width();
    SendNativeKey(shown(), NativeKey::End);
    SendNativeText(shown(), u" and some more words");
    EXPECT_GT(shown().Width(), before + 40);
    SendNativeKey(shown(), NativeKey::Escape);

    // With grid extensions the editor already spans the column, and typing leaves its width as it
    // is.
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions().Include(toGridExtensions));
    startEdit(1);
    const int spanning = shown().Width();
    SendNativeText(shown(), u"x");
    EXPECT_EQ(shown().Width(), spanning) << "a grid's editor keeps to its column";
}

TEST_F(EditWindow, TheEditorTakesTheFontTheOwnerPaintsTheCellWith)
{
    // The tree's editor takes the font OnPaintText sets for the edited node: size 17 for node 1
    // only, while the color stays clWindowText; node 2 keeps the tree's font size.
    tree->OnPaintText = [this](TCustomStringTree&, TCanvas* canvas, PTreeNode paintedNode,
                            TColumnIndex, TVSTTextType) {
        // The handler changes nothing when canvas is null or another node is painted.
        if (canvas && paintedNode == node(1))
            canvas->Font().SetSize(17);
    };
    startEdit(1);
    EXPECT_EQ(shown().Font().Size(), 17);
    EXPECT_EQ(shown().Font().Color(), clWindowText);
    SendNativeKey(shown(), NativeKey::Escape);
    startEdit(2);
    EXPECT_EQ(shown().Font().Size(), tree->Font().Size());
}

TEST_F(EditWindow, AnOwnersLinkEditsInsteadOfTheTreesOwn)
{
    // A link that records each call and agrees to everything, with no control of its own.
    struct OwnLink : ITreeEditLink {
        std::vector<std::string> calls;
        bool BeginEdit() override { return calls.push_back("begin"), true; }
        bool CancelEdit() override { return calls.push_back("cancel"), true; }
        bool EndEdit() override { return calls.push_back("end"), true; }
        bool PrepareEdit(TBaseTree&, PTreeNode, TColumnIndex) override
        {
            return calls.push_back("prepare"), true;
        }
        TRect GetBounds() const override { return {}; }
        void ProcessMessage(TMessage&) override { }
        void SetBounds(TRect) override { calls.push_back("bounds"); }
    };
    auto own = std::make_shared<OwnLink>();
    tree->OnCreateEditor = [&](TBaseTree&, PTreeNode, TColumnIndex,
                               std::shared_ptr<ITreeEditLink>& link) { link = own; };
    ASSERT_TRUE(tree->EditNode(node(1), NoColumn));
    EXPECT_EQ(tree->EditLink(), own);
    EXPECT_EQ(editors(), 0);
    EXPECT_TRUE(tree->EndEditNode());
    // The recorded order is the tree's sequence: PrepareEdit, SetBounds to place the link,
    // BeginEdit, and EndEdit once EndEditNode is called.
    EXPECT_EQ(own->calls, (Strings { "prepare", "bounds", "begin", "end" }));
}

TEST_F(EditWindow, TheEditedNodeGoingAwayTakesTheEditorWithIt)
{
    struct Case {
        const char* name;
        // Which node of /1 and its child /1/0 is edited, and which one goes.
        bool editChild;
        std::function<void(PTreeNode parent)> remove;
    };
    // target is declared outside the cases so the tree receiving the moved nodes outlives the
    // lambda and keeps them until the test ends.
    std::unique_ptr<TStringTree> target;
    const Case cases[] = {
        { "deleted", false, [this](PTreeNode parent) { tree->DeleteNode(parent); } },
        { "its parent deleted", true, [this](PTreeNode parent) { tree->DeleteNode(parent); } },
        { "moved into another tree", true,
            [&](PTreeNode parent) {
                target = std::make_unique<TStringTree>(static_cast<TComponent*>(nullptr));
                tree->MoveTo(parent, target->RootNode(), amAddChildLast, false);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Each pass resets the tree to six top nodes, since the previous case removed /1 with its
        // child.
        tree->SetRootNodeCount(6);
        PTreeNode parent = node(1);
        // /1 gets a child and is expanded so that the child is visible and can be edited.
        PTreeNode child = tree->AddChild(parent);
        tree->ToggleNode(parent);
        ASSERT_TRUE(tree->EditNode(c.editChild ? child : parent, NoColumn));
        ASSERT_TRUE(WaitWhilePumping([&] { return edit() && shown().Focused(); }));
        SendNativeText(shown(), u"lost");
        // Removing the node cancels rather than ends: "lost" never reaches OnNewText, and the
        // editor is freed once the loop runs.
        c.remove(parent);
        EXPECT_FALSE(tree->IsEditing());
        EXPECT_EQ(events, (Strings { "cancelled -1" }));
        EXPECT_TRUE(WaitWhilePumping([&] { return editors() == 0; }));
        treetest::CheckTreeInvariants(*tree);
    }
}

TEST_F(EditWindow, ATreeFreedWhileEditingEndsTheEditFirst)
{
    startEdit(1);
    SendNativeText(shown(), u"last");
    // Deleting the tree while editing first ends the edit with the typed text; tree is then set to
    // null, as it no longer points to a live tree.
    delete tree;
    tree = nullptr;
    EXPECT_EQ(events, (Strings { "new /1 -1 last", "edited /1 -1" }));
    Application->ProcessMessages();
}

TEST_F(EditWindow, ASortEndsTheRunningEdit)
{
    // The result b->Index - a->Index puts higher indices first, so an ascending sort reverses the
    // six nodes.
    tree->OnCompareNodes = [](TBaseTree&, PTreeNode a, PTreeNode b, TColumnIndex, int& r) {
        r = int(b->Index) - int(a->Index);
    };
    startEdit(1);
    SendNativeText(shown(), u"sorted");
    tree->SortTree(NoColumn, sdAscending);
    EXPECT_EQ(events, (Strings { "new /1 -1 sorted", "edited /1 -1" }));
    // The edit ends before the sort and stores "sorted" for the node at index 1; after reversing
    // six nodes that node stands at position 4, so node(4) reads "sorted".
    EXPECT_EQ(tree->Text(node(4), NoColumn), u"sorted") << "the nodes were sorted after the edit";
}

} // namespace
