// Actions and action lists: enabling computed at idle time reaches the menu, commands run only
// when enabled, check groups, failures in handlers, and who frees what.
#include "platform/Application.h"
#include "platform/TAction.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeMenu.h"
#include "platform/testing/ScriptedPrompts.h"

#include <memory>

namespace {

// A form with one action list whose update handler, like the main window's, ignores which
// action it is asked about and sets the enabling of all of them from the program's state.
class Actions : public GuiTest {
protected:
    // The form, the list and both actions exist before the list's update handler is installed,
    // because the handler reaches scan and rename through this and sets both on every call. The
    // menu has one Library entry whose only item is bound to scan, so a test can compare the
    // action's enabling with the item and with the native entry on the screen.
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        actions = new TActionManager(form.get());
        scan = action("Scan Selected Directory");
        rename = action("Rename Album");
        actions->OnUpdate = [this](TAction&, bool&) {
            ++listUpdates;
            scan->SetEnabled(directoryFocused);
            rename->SetEnabled(albumFocused);
        };
        menu = new TMainMenu(form.get());
        library = new TMenuItem(form.get());
        library->SetCaption("&Library");
        menu->Items()->Add(library);
        scanItem = new TMenuItem(form.get());
        scanItem->SetAction(scan);
        library->Add(scanItem);
        form->SetMenu(menu);
    }

    // Makes an action with the form as owner and puts it in the shared list. Its execute handler
    // records the sender cast back to TAction, which is how tests see whether a command ran and
    // which one it was.
    TAction* action(const char* caption)
    {
        auto* a = new TAction(form.get());
        a->SetCaption(caption);
        a->SetActionList(actions);
        a->OnExecute
            = [this](TObject& sender) { executed.push_back(static_cast<TAction*>(&sender)); };
        return a;
    }

    // Only the form is held here. The list, the actions and the menu items are created with the
    // form as owner, and these raw pointers are only for reaching them.
    std::unique_ptr<TForm> form;
    TActionManager* actions = nullptr;
    TAction* scan = nullptr;
    TAction* rename = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem* library = nullptr;
    TMenuItem* scanItem = nullptr;
    // These starting values make the first idle update disable scan and enable rename.
    bool directoryFocused = false;
    bool albumFocused = true;
    // Counts calls of the list handler. The list holds two actions, so each idle pass on a shown
    // form adds two.
    int listUpdates = 0;
    std::vector<TAction*> executed;
};

} // namespace

TEST_F(Actions, TheUpdateHandlerRunsAtIdleAndItsEnablingReachesTheMenu)
{
    form->Show();
    // RunIdle is the point where the list handler is asked, and until then nothing has set the
    // enabling of either action.
    RunIdle();
    EXPECT_EQ(listUpdates, 2) << "asked once for each action";
    EXPECT_FALSE(scan->Enabled());
    EXPECT_FALSE(scanItem->Enabled());
    ASSERT_EQ(NativeMenuEntries(*library).size(), 1u);
    EXPECT_FALSE(NativeMenuEntries(*library)[0].Enabled) << "the entry on the screen follows";

    // Changing the state alone does nothing. The next idle pass carries it to the action, then to
    // its menu item, then to the native entry.
    directoryFocused = true;
    RunIdle();
    EXPECT_TRUE(scanItem->Enabled());
    EXPECT_TRUE(NativeMenuEntries(*library)[0].Enabled);

    // Setting Handled keeps the action's own handler out.
    int ownUpdates = 0;
    scan->OnUpdate = [&](TObject&) { ++ownUpdates; };
    RunIdle();
    // While the list handler leaves Handled false, one idle pass runs the action's own handler
    // once.
    EXPECT_EQ(ownUpdates, 1);
    actions->OnUpdate = [](TAction&, bool& handled) { handled = true; };
    RunIdle();
    EXPECT_EQ(ownUpdates, 1);
}

TEST_F(Actions, ListsOfAHiddenFormWaitUntilItShowsAndOtherListsAlwaysUpdate)
{
    // This list has no owner, and its action belongs to no form. Its handler is expected to run on
    // every idle pass, unlike the form's list.
    TActionList loose(nullptr);
    int looseUpdates = 0;
    TAction looseAction(nullptr);
    looseAction.SetActionList(&loose);
    loose.OnUpdate = [&](TAction&, bool&) { ++looseUpdates; };

    RunIdle();
    EXPECT_EQ(listUpdates, 0) << "a form still being built must not see its handlers run";
    EXPECT_EQ(looseUpdates, 1);
    form->Show();
    RunIdle();
    EXPECT_EQ(listUpdates, 2);
    // Hiding the form stops its list's updates again, so the count stays at two.
    form->Hide();
    RunIdle();
    EXPECT_EQ(listUpdates, 2);
}

TEST_F(Actions, ExecuteRefreshesTheEnablingAndADisabledCommandDoesNotRun)
{
    // Enabled by an idle update long ago; the state has changed since.
    directoryFocused = true;
    form->Show();
    RunIdle();
    // The state changes after the idle pass, so scan is still enabled from that pass. Execute must
    // ask the list again, find scan disabled, return false without calling OnExecute, and leave
    // the menu item disabled too.
    directoryFocused = false;
    EXPECT_FALSE(scan->Execute());
    EXPECT_TRUE(executed.empty());
    EXPECT_FALSE(scanItem->Enabled());

    directoryFocused = true;
    EXPECT_TRUE(scan->Execute());
    EXPECT_EQ(executed, std::vector<TAction*> { scan }) << "the sender is the action";
}

TEST_F(Actions, AutoCheckedGroupsKeepOneCheckedAndShowAsRadioEntries)
{
    form->Show();
    // A second top menu whose three items are bound to auto-check actions. Full and fit share
    // group index 1, and toolbar is given no group index.
    TMenuItem* preview = new TMenuItem(form.get());
    preview->SetCaption("&Preview");
    menu->Items()->Add(preview);
    TAction* full = action("Full Size");
    TAction* fit = action("Fit Window");
    TAction* toolbar = action("Toolbar");
    for (TAction* a : { full, fit, toolbar }) {
        a->SetAutoCheck(true);
        auto* item = new TMenuItem(form.get());
        item->SetAction(a);
        preview->Add(item);
    }
    full->SetGroupIndex(1);
    fit->SetGroupIndex(1);
    full->SetChecked(true);

    struct Step {
        TAction* run;
        bool full, fit, toolbar;
    };
    // Each step runs one action and gives the checked state expected of all three afterwards,
    // starting from full checked.
    const Step steps[] = {
        { fit, false, true, false },
        { fit, false, true, false }, // running the checked one of a group keeps it checked
        { full, true, false, false },
        { toolbar, true, false, true }, // outside any group it toggles
        { toolbar, true, false, false },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.run->Caption());
        s.run->Execute();
        EXPECT_EQ(full->Checked(), s.full);
        EXPECT_EQ(fit->Checked(), s.fit);
        EXPECT_EQ(toolbar->Checked(), s.toolbar);
        // The native entries must show the same checks. The two grouped entries are drawn as radio
        // entries and toolbar as a plain check.
        const std::vector<NativeMenuEntry> entries = NativeMenuEntries(*preview);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].Checked, s.full);
        EXPECT_EQ(entries[1].Checked, s.fit);
        EXPECT_EQ(entries[2].Checked, s.toolbar);
        EXPECT_TRUE(entries[0].Radio && entries[1].Radio && !entries[2].Radio);
    }
}

TEST_F(Actions, AFailingUpdateHandlerIsReportedAndTheOtherListsStillUpdate)
{
    Application->SetTitle("OV Duder Ozuzozu");
    ScriptedPrompts prompts;
    // One message is scripted, matching the text the handler throws for rename only. Pending
    // reaching zero means that message was shown, and the other list still gets its update in the
    // same idle pass.
    prompts.AnswerMessage(mrOk, "Rename Album failed to update.");
    actions->OnUpdate = [](TAction& a, bool&) {
        if (a.Caption() == "Rename Album")
            throw Exception("Rename Album failed to update.");
    };
    TActionList other(nullptr);
    TAction otherAction(nullptr);
    otherAction.SetActionList(&other);
    int otherUpdates = 0;
    other.OnUpdate = [&](TAction&, bool&) { ++otherUpdates; };
    form->Show();
    RunIdle();
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(otherUpdates, 1);
}

TEST_F(Actions, AFreedActionLeavesItsListAndItsClientsAndAFreedListFreesItsActions)
{
    // Deleting an action takes it out of its list, which leaves scan as the only action, at index
    // 0.
    delete rename;
    EXPECT_EQ(actions->ActionCount(), 1);
    EXPECT_EQ(actions->Actions(0), scan);

    // Deleting the list is expected to free scan along with it, so scan is not touched after this.
    // The pointer is nulled because it now dangles.
    delete actions;
    actions = nullptr;
    EXPECT_EQ(scanItem->Action(), nullptr) << "the item no longer refers to the freed action";
    EXPECT_EQ(scanItem->Caption(), "Scan Selected Directory") << "and keeps what it showed";
    scanItem->Click(); // nothing left to run, and nothing to crash on
    // Showing the form and running an idle pass afterwards checks that no update reaches the freed
    // list or its actions.
    form->Show();
    RunIdle();
}
