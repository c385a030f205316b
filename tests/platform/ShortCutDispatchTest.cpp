// Shortcut keys pressed in a form reach the form's menu and action lists before the focused
// control, whichever control that is; other keys reach the control as before.
#include "RecordingControl.h"
#include "platform/Application.h"
#include "platform/TAction.h"
#include "platform/TButton.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"

#include <memory>

namespace {

// A form with a focused control, an action list holding Ctrl+Z, and a menu item holding F2.
class ShortCuts : public GuiTest, protected FormWithControl {
protected:
    void SetUp() override
    {
        createForm(0, 0, 300, 200);
        control->SetBounds(0, 0, 300, 150);
        control->SetTabStop(true);
        button = new TButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(0, 160, 80, 25);
        auto* list = new TActionList(form.get());
        undo = new TAction(form.get());
        undo->SetActionList(list);
        undo->SetShortCut(ShortCut('Z', { ssCtrl }));
        undo->OnExecute = [this](TObject&) { ran.push_back("undo"); };
        auto* menu = new TMainMenu(form.get());
        auto* edit = new TMenuItem(form.get());
        edit->SetCaption("&Edit");
        menu->Items()->Add(edit);
        rename = new TMenuItem(form.get());
        rename->SetCaption("&Rename");
        rename->SetShortCut(ShortCut(VK_F2, {}));
        rename->OnClick = [this](TObject&) { ran.push_back("rename"); };
        edit->Add(rename);
        form->SetMenu(menu);
        form->Show();
        control->SetFocus();
    }

    TButton* button = nullptr;
    TAction* undo = nullptr;
    TMenuItem* rename = nullptr;
    std::vector<std::string> ran;
};

} // namespace

TEST_F(ShortCuts, AShortcutRunsItsCommandAndTheControlNeverSeesTheKey)
{
    struct Case {
        const char* name;
        NativeKey key;
        NativeModifiers modifiers;
        const char* runs; // nullptr: the key is the control's
    };
    const Case cases[] = {
        { "action's shortcut", NativeKey::Z, { .Ctrl = true }, "undo" },
        { "menu item's shortcut", NativeKey::F2, {}, "rename" },
        { "plain letter", NativeKey::Z, {}, nullptr },
        { "other modifiers", NativeKey::Z, { .Shift = true, .Ctrl = true }, nullptr },
        { "a modifier key alone", NativeKey::Control, { .Ctrl = true }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        control->Messages.clear();
        SendNativeKey(*control, c.key, c.modifiers);
        if (c.runs) {
            EXPECT_EQ(ran, std::vector<std::string> { c.runs });
            EXPECT_EQ(control->Count(WM_KEYDOWN) + control->Count(WM_SYSKEYDOWN), 0);
        } else {
            EXPECT_TRUE(ran.empty());
            EXPECT_EQ(control->Count(WM_KEYDOWN), 1);
        }
    }

    // With the focus on a standard control the keys take the same way.
    button->SetFocus();
    ran.clear();
    SendNativeKey(*button, NativeKey::Z, { .Ctrl = true });
    EXPECT_EQ(ran, std::vector<std::string> { "undo" });
}

TEST_F(ShortCuts, TheShortcutOfADisabledCommandIsSpentWithoutRunningIt)
{
    bool canUndo = false;
    undo->OnUpdate = [&](TObject&) { undo->SetEnabled(canUndo); };
    SendNativeKey(*control, NativeKey::Z, { .Ctrl = true });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(control->Count(WM_KEYDOWN), 0);

    // The enabling is worked out when the key comes, not at the last idle time.
    canUndo = true;
    SendNativeKey(*control, NativeKey::Z, { .Ctrl = true });
    EXPECT_EQ(ran, std::vector<std::string> { "undo" });

    rename->SetEnabled(false);
    SendNativeKey(*control, NativeKey::F2);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(control->Count(WM_KEYDOWN), 0);
}

TEST_F(ShortCuts, AFailingCommandIsReportedAndTheKeyIsSpent)
{
    Application->SetTitle("OV Duder Ozuzozu");
    ScriptedPrompts prompts;
    prompts.AnswerMessage(mrOk, "Nothing to undo.");
    undo->OnExecute = [](TObject&) { throw EInvalidOperation("Nothing to undo."); };
    SendNativeKey(*control, NativeKey::Z, { .Ctrl = true });
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(control->Count(WM_KEYDOWN), 0);

    SendNativeKey(*control, NativeKey::F2);
    EXPECT_EQ(ran, std::vector<std::string> { "rename" }) << "the next key is handled as usual";
}
