// The standard edit actions on the control with the focus: their enabling from the edit's
// selection and read-only state, their work through the edit's own messages when a menu entry
// runs them, the disabling where no control takes them; and OnContextPopup before a control's
// menu.
#include "platform/Clipboard.h"
#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/TInplaceEdit.h"
#include "platform/TMemo.h"
#include "platform/TMenu.h"
#include "platform/TStdActions.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeMenu.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A form with an edit, a read-only memo, an in-place edit and a check box, and a popup menu with
// an entry for each of the five actions.
class StdActions : public GuiTest {
public:
    // Gives the four controls, made without an owner, the form as their parent and stacks them 40
    // pixels apart, then adds one menu entry per action in the order of all().
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(40, 40, 400, 300);
        int top = 10;
        // A list of TWinControl pointers is spelled out because the four members have different
        // types.
        for (TWinControl* c : std::initializer_list<TWinControl*> { edit, memo, inplace, check }) {
            c->SetParent(form.get());
            c->SetBounds(10, top, 200, 24);
            top += 40;
        }
        memo->SetReadOnly(true);
        inplace->SetTabStop(true);
        menu = new TPopupMenu(form.get());
        for (TEditAction* action : all()) {
            auto* item = new TMenuItem(menu);
            item->SetAction(action);
            menu->Items()->Add(item);
            items.push_back(item);
        }
        form->Show();
    }

    // Cut, copy, paste, delete and select all, the order used both for the menu items and for the
    // expected enablings.
    std::vector<TEditAction*> all() const { return { cut, copy, paste, del, selectAll }; }

    void focus(TWinControl& control)
    {
        control.SetFocus();
        // SetFocus can take effect later, so messages are pumped until the control reports the
        // focus; a failure returns from focus only, which is why one caller wraps it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(WaitWhilePumping([&] { return control.Focused(); }));
    }

    // Runs the action from its menu entry; a popup leaves the focus where it is.
    void run(TEditAction* action)
    {
        const std::vector<TEditAction*> actions = all();
        // An action's place in all() is its entry's place in items, because SetUp built both in
        // that order.
        const auto at = std::find(actions.begin(), actions.end(), action) - actions.begin();
        menu->Popup(60, 60);
        ASSERT_TRUE(WaitWhilePumping([&] { return NativePopupShowing(*menu); }));
        ClickNativeMenuEntry(*items[std::size_t(at)]);
    }

    std::unique_ptr<TForm> form;
    TEdit* edit = new TEdit(nullptr);
    TMemo* memo = new TMemo(nullptr);
    TInplaceEdit* inplace = new TInplaceEdit(nullptr);
    TCheckBox* check = new TCheckBox(nullptr);
    TEditCut* cut = new TEditCut(nullptr);
    TEditCopy* copy = new TEditCopy(nullptr);
    TEditPaste* paste = new TEditPaste(nullptr);
    TEditDelete* del = new TEditDelete(nullptr);
    TEditSelectAll* selectAll = new TEditSelectAll(nullptr);
    TPopupMenu* menu = nullptr;
    std::vector<TMenuItem*> items;

    // The actions were made without an owner, so TearDown deletes them itself before the form
    // goes.
    void TearDown() override
    {
        for (TEditAction* action : all())
            delete action;
        form.reset();
    }
};

} // namespace

TEST_F(StdActions, TheEnablingFollowsTheFocusedEditsSelectionAndReadOnlyState)
{
    struct Case {
        const char* name;
        std::function<void(StdActions&)> setUp;
        // cut, copy, paste, delete, select all
        std::vector<bool> enabled;
    };
    // Paste needs an editable control and select all needs text; cut, copy and delete need a
    // selection, and cut and delete also need the control to be editable.
    const Case cases[] = {
        { "an edit with a selection",
            [](StdActions& t) {
                t.edit->SetText("hello");
                t.focus(*t.edit);
                t.edit->SetSelStart(1);
                t.edit->SetSelLength(3);
            },
            { true, true, true, true, true } },
        { "an edit without one",
            [](StdActions& t) {
                t.edit->SetText("hello");
                t.focus(*t.edit);
                t.edit->SetSelLength(0);
            },
            { false, false, true, false, true } },
        { "an empty edit", [](StdActions& t) { t.edit->SetText(""), t.focus(*t.edit); },
            { false, false, true, false, false } },
        { "a read-only memo with a selection",
            [](StdActions& t) {
                t.memo->SetText("lines");
                t.focus(*t.memo);
                t.memo->SelectAll();
            },
            { false, true, false, false, true } },
        { "an in-place edit with a selection",
            [](StdActions& t) {
                t.inplace->SetText("cell");
                t.focus(*t.inplace);
                t.inplace->SelectAll();
            },
            { true, true, true, true, true } },
        { "a control that takes none of them", [](StdActions& t) { t.focus(*t.check); },
            { false, false, false, false, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each starts as it must not end, so that a stale enabling shows.
        for (std::size_t i = 0; i < all().size(); ++i)
            all()[i]->SetEnabled(!c.enabled[i]);
        c.setUp(*this);
        // RunIdle followed by Update makes each action work out its enabling from the state just
        // set.
        RunIdle();
        std::vector<bool> enabled;
        for (TEditAction* action : all()) {
            action->Update();
            enabled.push_back(action->Enabled());
        }
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST_F(StdActions, MenuEntriesRunTheActionsOnTheFocusedEdit)
{
    struct Kind {
        const char* name;
        TWinControl* control;
        std::function<void(const std::string&)> setText;
        std::function<std::string()> text;
        std::function<void(int, int)> select;
    };
    const Kind kinds[] = {
        { "TInplaceEdit", inplace, [&](const std::string& s) { inplace->SetText(s); },
            [&] { return inplace->Text(); },
            [&](int start, int length) {
                inplace->SetSelStart(start);
                inplace->SetSelLength(length);
            } },
        { "TEdit", edit, [&](const std::string& s) { edit->SetText(s); },
            [&] { return edit->Text(); },
            [&](int start, int length) {
                edit->SetSelStart(start);
                edit->SetSelLength(length);
            } },
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_NO_FATAL_FAILURE(focus(*k.control));
        k.setText("one two three");
        // From "one two three": copying 4,3 gives "two"; cutting 0,4 removes "one " and leaves
        // "two three"; deleting 3,6 drops " three"; pasting "one " at 0 gives "one two".
        k.select(4, 3);
        run(copy);
        EXPECT_EQ(ClipboardText(), "two");
        EXPECT_EQ(k.text(), "one two three");

        k.select(0, 4);
        run(cut);
        EXPECT_EQ(ClipboardText(), "one ");
        EXPECT_EQ(k.text(), "two three");

        // Delete leaves the clipboard alone.
        k.select(3, 6);
        run(del);
        EXPECT_EQ(k.text(), "two");
        EXPECT_EQ(ClipboardText(), "one ");

        k.select(0, 0);
        run(paste);
        EXPECT_EQ(k.text(), "one two");

        // Select all followed by delete leaves the control empty, so the selection covered the
        // whole text.
        run(selectAll);
        run(del);
        EXPECT_EQ(k.text(), "");
    }
}

TEST_F(StdActions, AnActionWithItsOwnHandlerIsNotOfferedToTheFocusedControl)
{
    edit->SetText("kept");
    focus(*edit);
    edit->SelectAll();
    int ran = 0;
    del->OnExecute = [&](TObject&) { ++ran; };
    del->OnUpdate = [&](TObject&) { del->SetEnabled(true); };
    // With its own OnExecute the delete action runs that handler and reports success, and the
    // selected text in the edit stays.
    EXPECT_TRUE(del->Execute());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(edit->Text(), "kept");

    // A plain action is no edit action: the edit does not take it, and nothing disables it.
    TAction plain(nullptr);
    // Without a handler of its own, the plain action's Execute returns false.
    EXPECT_FALSE(plain.Execute());
    EXPECT_TRUE(plain.Enabled());
    EXPECT_EQ(edit->Text(), "kept");
}

TEST_F(StdActions, OnContextPopupComesBeforeTheMenuAndHandledKeepsItAway)
{
    auto* popup = new TPopupMenu(form.get());
    auto* entry = new TMenuItem(popup);
    entry->SetCaption("Entry");
    popup->Items()->Add(entry);
    check->SetPopupMenu(popup);
    std::vector<TPoint> asked;
    bool handle = true;
    check->OnContextPopup = [&](TObject&, TPoint at, bool& handled) {
        asked.push_back(at);
        handled = handle;
    };

    // The point goes in as screen coordinates and reaches the handler as 20,5 in the check box's
    // client coordinates; a handled request makes Perform return 1 and shows no menu.
    EXPECT_EQ(check->Perform(
                  WM_CONTEXTMENU, check->Handle(), PointToLParam(check->ClientToScreen({ 20, 5 }))),
        1);
    EXPECT_FALSE(NativePopupShowing(*popup));
    // An lParam of -1, the form a keyboard request takes, reaches the handler as the point -1,-1.
    check->Perform(WM_CONTEXTMENU, check->Handle(), -1);
    EXPECT_EQ(asked, (std::vector<TPoint> { { 20, 5 }, { -1, -1 } }));
    EXPECT_FALSE(NativePopupShowing(*popup));

    // Once the handler leaves handled false, the control's popup menu opens.
    handle = false;
    check->Perform(WM_CONTEXTMENU, check->Handle(), -1);
    EXPECT_TRUE(NativePopupShowing(*popup));
    EXPECT_EQ(asked.size(), 3u);
    // The popup is closed so it is not still open during the in-place edit's check.
    CloseNativeMenus(*popup);

    // The in-place edit shows its own menu only after asking too.
    int editAsked = 0;
    inplace->OnContextPopup = [&](TObject&, TPoint, bool& handled) {
        ++editAsked;
        handled = true;
    };
    // The in-place edit has a menu of its own; a handled request returns 1 and keeps that menu
    // closed.
    EXPECT_EQ(inplace->Perform(WM_CONTEXTMENU, inplace->Handle(), -1), 1);
    EXPECT_EQ(editAsked, 1);
    EXPECT_FALSE(NativePopupShowing(*inplace->EditMenu()));
}
