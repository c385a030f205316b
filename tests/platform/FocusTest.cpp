// The focus as the controls hear of it: WM_KILLFOCUS and WM_SETFOCUS naming the other control,
// OnExit and OnEnter only for moves within a form, nothing for popups, the exit of a hidden or
// closed control before the call returns, and the grid's focus taken in its own mouse-down.
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/TInplaceEdit.h"
#include "platform/TMenu.h"
#include "platform/TStringGrid.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Named is a mixin base. It lets nameOf reach any Logged control through dynamic_cast, whatever
// control type Logged wraps.
struct Named {
    std::string name;
    Log* log = nullptr;
};

// The WPARAM of WM_SETFOCUS and WM_KILLFOCUS is the other window's handle. It reads "0" when there
// is no other window, and "?" when the handle belongs to a control that is not Named.
std::string nameOf(WPARAM handle)
{
    if (handle == 0)
        return "0";
    auto* named = dynamic_cast<Named*>(FindControl(HWND(handle)));
    return named ? named->name : "?";
}

// A control that writes its focus messages, mouse presses, OnEnter and OnExit into the log.
template <class T> class Logged : public T, public Named {
public:
    Logged(TComponent* owner, std::string controlName, Log& into)
        : T(owner)
    {
        name = std::move(controlName);
        log = &into;
        // The handlers write into the same log as the messages, so the expected lists can fix the
        // order in which events and messages interleave.
        this->OnEnter = [this](TObject&) { this->log->push_back(this->name + " OnEnter"); };
        this->OnExit = [this](TObject&) { this->log->push_back(this->name + " OnExit"); };
    }

    // Each message is logged before T::WndProc handles it. That is why a control's WM_KILLFOCUS
    // line comes before the OnExit its handling triggers.
    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_SETFOCUS)
            log->push_back(name + " WM_SETFOCUS(" + nameOf(m.WParam) + ")");
        else if (m.Msg == WM_KILLFOCUS)
            log->push_back(name + " WM_KILLFOCUS(" + nameOf(m.WParam) + ")");
        else if (m.Msg == WM_LBUTTONDOWN)
            log->push_back(name + " WM_LBUTTONDOWN");
        T::WndProc(m);
    }
};

class LoggedGrid : public Logged<TStringGrid> {
public:
    using Logged::Logged;

protected:
    // The grid's in-place editor is built as a Logged control named "cell editor" that shares the
    // grid's log. Its focus changes then appear in the same sequence.
    TInplaceEdit* CreateEditor() override
    {
        return new Logged<TInplaceEdit>(this, "cell editor", *log);
    }
};

// A form with an edit, a check box, a combo box and an editing grid, in that tab order, and a
// second form with an edit.
struct Stage {
    Log log;
    // Members are initialised in declaration order, so both forms exist before the controls below
    // are constructed with them as owners.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TForm> other = std::make_unique<TForm>(nullptr);
    Logged<TEdit>* edit = new Logged<TEdit>(form.get(), "edit", log);
    Logged<TCheckBox>* check = new Logged<TCheckBox>(form.get(), "check", log);
    Logged<TComboBox>* combo = new Logged<TComboBox>(form.get(), "combo", log);
    LoggedGrid* grid = new LoggedGrid(form.get(), "grid", log);
    Logged<TEdit>* otherEdit = new Logged<TEdit>(other.get(), "other edit", log);
    TPopupMenu* menu = new TPopupMenu(form.get());

    Stage()
    {
        form->SetBounds(40, 40, 400, 300);
        int top = 10;
        // The controls are stacked 40 pixels apart starting at top 10. The grid is 120 high, so
        // the click at (80, 40) in the grid case lands inside it.
        for (TWinControl* c : std::initializer_list<TWinControl*> { edit, check, combo, grid }) {
            c->SetParent(form.get());
            c->SetBounds(10, top, 200, c == grid ? 120 : 24);
            top += 40;
        }
        combo->Items().SetText("one\ntwo\nthree");
        // goEditing is switched on so that SetEditorMode(true) can bring up the cell editor.
        grid->SetOptions(TGridOptions(grid->Options()).Include(goEditing));
        // The popup menu gets one entry so it has something to show.
        auto* item = new TMenuItem(menu);
        item->SetCaption("Entry");
        menu->Items()->Add(item);
        other->SetBounds(500, 40, 200, 100);
        otherEdit->SetParent(other.get());
        otherEdit->SetBounds(10, 10, 150, 24);
    }

    // Shows the form with control focused, and waits until it is.
    void focus(TWinControl& control)
    {
        form->Show();
        control.SetFocus();
        // The focus may only be confirmed after messages are pumped, so the helper waits for it. A
        // failed ASSERT returns only from this helper, but the failure is still recorded.
        ASSERT_TRUE(WaitWhilePumping([&] { return control.Focused(); }));
    }

    void click(TWinControl& control, TPoint at)
    {
        // The press and release are sent at the given point in the control's own client
        // coordinates.
        SendNativeMouse(control, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(control, NativeMouseAction::Release, NativeButton::Left, at);
    }
};

class Focus : public GuiTest { };

} // namespace

TEST_F(Focus, TheControlsHearWhoGainsAndLosesTheFocusAndExitOnlyWithinAForm)
{
    struct Case {
        const char* name;
        std::function<void(Stage&)> setUp;
        std::function<void(Stage&)> act;
        Log expected;
        std::function<void(Stage&)> after = [](Stage&) {};
    };
    // Every move within the form expects the same order: the losing control's WM_KILLFOCUS naming
    // the gainer, then its OnExit, then the gainer's WM_SETFOCUS naming the loser, then its
    // OnEnter.
    const Case cases[] = {
        { "a click from the edit on the check box", [](Stage& s) { s.focus(*s.edit); },
            [](Stage& s) {
                s.click(*s.check, { 5, 5 });
            },
            { "edit WM_KILLFOCUS(check)", "edit OnExit", "check WM_SETFOCUS(edit)",
                "check OnEnter" } },
        { "a click on the grid, which takes the focus in its own mouse-down",
            [](Stage& s) { s.focus(*s.check); },
            [](Stage& s) {
                // WM_LBUTTONDOWN is logged before any focus message because the grid takes the
                // focus while it is handling the press.
                s.click(*s.grid, { 80, 40 });
            },
            { "grid WM_LBUTTONDOWN", "check WM_KILLFOCUS(grid)", "check OnExit",
                "grid WM_SETFOCUS(check)", "grid OnEnter" } },
        { "a click from the grid on the edit", [](Stage& s) { s.focus(*s.grid); },
            [](Stage& s) {
                s.click(*s.edit, { 5, 5 });
            },
            { "grid WM_KILLFOCUS(edit)", "grid OnExit", "edit WM_SETFOCUS(grid)",
                "edit OnEnter" } },
        { "Tab from the edit", [](Stage& s) { s.focus(*s.edit); },
            [](Stage& s) { SendNativeKey(*s.edit, NativeKey::Tab, {}, u"\t"); },
            { "edit WM_KILLFOCUS(check)", "edit OnExit", "check WM_SETFOCUS(edit)",
                "check OnEnter" } },
        { "Shift+Tab from the check box", [](Stage& s) { s.focus(*s.check); },
            [](Stage& s) { SendNativeKey(*s.check, NativeKey::Backtab, { .Shift = true }); },
            { "check WM_KILLFOCUS(edit)", "check OnExit", "edit WM_SETFOCUS(check)",
                "edit OnEnter" } },
        { "SelectNext from the edit, as Tab", [](Stage& s) { s.focus(*s.edit); },
            [](Stage& s) { EXPECT_TRUE(s.form->SelectNext(s.edit)); },
            { "edit WM_KILLFOCUS(check)", "edit OnExit", "check WM_SETFOCUS(edit)",
                "check OnEnter" } },
        { "SelectNext back from the check box, as Shift+Tab", [](Stage& s) { s.focus(*s.check); },
            [](Stage& s) { EXPECT_TRUE(s.form->SelectNext(s.check, false)); },
            { "check WM_KILLFOCUS(edit)", "check OnExit", "edit WM_SETFOCUS(check)",
                "edit OnEnter" } },
        { "SelectNext from the last control round to the first, past a hidden one",
            [](Stage& s) {
                s.check->Hide();
                s.focus(*s.grid);
            },
            [](Stage& s) {
                // The first call wraps from the grid, the last control, round to the edit. The
                // second call skips the hidden check box and lands on the combo box.
                EXPECT_TRUE(s.form->SelectNext(nullptr));
                EXPECT_TRUE(s.form->SelectNext(nullptr));
            },
            { "grid WM_KILLFOCUS(edit)", "grid OnExit", "edit WM_SETFOCUS(grid)", "edit OnEnter",
                "edit WM_KILLFOCUS(combo)", "edit OnExit", "combo WM_SETFOCUS(edit)",
                "combo OnEnter" } },
        { "the combo box's list opened and an entry chosen", [](Stage& s) { s.focus(*s.combo); },
            [](Stage& s) {
                // Opening the list and choosing an entry must produce no focus messages and no
                // events. The after step then confirms that entry 1 was chosen.
                s.combo->SetDroppedDown(true);
                ASSERT_TRUE(NativeComboListShowing(*s.combo));
                ClickNativeComboItem(*s.combo, 1);
                ASSERT_TRUE(WaitWhilePumping([&] { return !NativeComboListShowing(*s.combo); }));
            },
            {}, [](Stage& s) { EXPECT_EQ(s.combo->ItemIndex(), 1); } },
        { "a popup menu opened and closed", [](Stage& s) { s.focus(*s.edit); },
            [](Stage& s) {
                // Popup takes screen coordinates, so a point inside the edit is converted first.
                const TPoint at = s.edit->ClientToScreen({ 5, 5 });
                s.menu->Popup(at.X, at.Y);
                ASSERT_TRUE(WaitWhilePumping([&] { return NativePopupShowing(*s.menu); }));
                CloseNativeMenus(*s.menu);
                ASSERT_TRUE(WaitWhilePumping([&] { return !NativePopupShowing(*s.menu); }));
            },
            {}, [](Stage& s) { EXPECT_TRUE(s.edit->Focused()); } },
        { "another form activated and back", [](Stage& s) { s.focus(*s.edit); },
            [](Stage& s) {
                // Between forms, the edit gets WM_KILLFOCUS and WM_SETFOCUS but never OnExit or
                // OnEnter. Only the other edit's first gain of the focus raises OnEnter, and its
                // loss raises no OnExit.
                s.other->Show();
                ASSERT_TRUE(WaitWhilePumping([&] { return s.otherEdit->Focused(); }));
                s.edit->SetFocus();
                ASSERT_TRUE(WaitWhilePumping([&] { return s.edit->Focused(); }));
            },
            { "edit WM_KILLFOCUS(other edit)", "other edit WM_SETFOCUS(edit)", "other edit OnEnter",
                "other edit WM_KILLFOCUS(edit)", "edit WM_SETFOCUS(other edit)" } },
        { "another program activated and back", [](Stage& s) { s.focus(*s.edit); },
            [](Stage& s) {
                // A window of another program gives handle 0 in both messages, and no OnExit or
                // OnEnter is raised.
                ActivateForeignWindow();
                ASSERT_TRUE(WaitWhilePumping([&] { return !s.edit->Focused(); }));
                CloseForeignWindow();
                s.edit->SetFocus();
                ASSERT_TRUE(WaitWhilePumping([&] { return s.edit->Focused(); }));
            },
            { "edit WM_KILLFOCUS(0)", "edit WM_SETFOCUS(0)" } },
        { "the focused edit hidden, nothing else taking the focus",
            [](Stage& s) { s.focus(*s.edit); }, [](Stage& s) { s.edit->Hide(); },
            { "edit WM_KILLFOCUS(0)", "edit OnExit" } },
        { "the focused cell editor hidden: its grid takes the focus",
            [](Stage& s) {
                s.focus(*s.grid);
                s.grid->SetEditorMode(true);
                // The log is cleared after setUp, so the messages from bringing up the cell editor
                // here are not part of the expected list.
                ASSERT_TRUE(WaitWhilePumping([&] { return s.grid->InplaceEditor()->Focused(); }));
            },
            [](Stage& s) { s.grid->SetEditorMode(false); },
            { "cell editor WM_KILLFOCUS(grid)", "cell editor OnExit",
                "grid WM_SETFOCUS(cell editor)", "grid OnEnter" } },
        { "WM_CLOSE to the focused edit: its window goes, the edit stays",
            [](Stage& s) { s.focus(*s.edit); },
            [](Stage& s) { SendMessage(s.edit->Handle(), WM_CLOSE, 0, 0); },
            { "edit WM_KILLFOCUS(0)", "edit OnExit" },
            [](Stage& s) {
                // WM_CLOSE destroys only the edit's window. The object survives, and showing it
                // again creates a new window that can take the focus.
                EXPECT_FALSE(s.edit->HandleAllocated());
                s.edit->Show();
                EXPECT_TRUE(s.edit->Showing()) << "shown again with a new window";
                s.edit->SetFocus();
                EXPECT_TRUE(WaitWhilePumping([&] { return s.edit->Focused(); }));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Stage for each case means no case inherits focus or windows from another.
        Stage s;
        c.setUp(s);
        // Clearing the log here means only what the act step causes is compared.
        s.log.clear();
        c.act(s);
        // Nothing arrives late.
        WaitWhilePumping([] { return false; }, 50);
        EXPECT_EQ(s.log, c.expected);
        // after runs once the log has been compared, so anything it triggers is not part of the
        // expected list.
        c.after(s);
    }
}
