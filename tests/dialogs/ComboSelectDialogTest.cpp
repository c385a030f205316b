// The pick-one dialog on a real window driven by input, and through the prompts seam: what the
// window shows, the copies of the options, and the result and index each way of ending gives.
#include "dialogs/TOVComboSelectDialog.h"
#include "dialogs/TfrmComboSelect.h"
#include "platform/Application.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TComboBox.h"
#include "platform/TLabel.h"
#include "platform/TStatusBar.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// An attribute as the caller attaches it to an option; counts its destructions.
struct Attribute : TObject {
    Attribute(std::string name, int& deaths)
        : Name(std::move(name))
        , m_deaths(deaths)
    {
    }
    // Each destruction bumps the counter shared through m_deaths, so a test can prove the dialog
    // destroys none of the objects the caller attached to its options.
    ~Attribute() override { ++m_deaths; }
    std::string Name;
    int& m_deaths;
};

// Returns the first TfrmComboSelect among the application's components that is running modally, or
// nullptr before Execute has shown one; the idle handler in execute waits on this.
TfrmComboSelect* modalWindow()
{
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto* f = dynamic_cast<TfrmComboSelect*>(Application->Components(i)); f && f->Modal())
            return f;
    return nullptr;
}

// Counts every TfrmComboSelect the application still owns, modal or not, so a test can check that
// nothing is left once Execute returns.
int windowCount()
{
    int count = 0;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        count += dynamic_cast<TfrmComboSelect*>(Application->Components(i)) != nullptr;
    return count;
}

// A press and a release at {20, 10}, a point inside the button, sent as native mouse input so the
// click goes through the platform's own mouse handling.
void click(TButton& button)
{
    SendNativeMouse(button, NativeMouseAction::Press, NativeButton::Left, { 20, 10 });
    SendNativeMouse(button, NativeMouseAction::Release, NativeButton::Left, { 20, 10 });
}

// The same press and release on the combo box opens its list. A failed assertion stops only this
// helper, so the caller's later steps still run and fail on their own.
void dropDown(TComboBox& combo)
{
    SendNativeMouse(combo, NativeMouseAction::Press, NativeButton::Left, { 20, 10 });
    SendNativeMouse(combo, NativeMouseAction::Release, NativeButton::Left, { 20, 10 });
    ASSERT_TRUE(NativeComboListShowing(combo));
}

class PickOne : public GuiTest {
protected:
    // Three options, each with its own Attribute sharing the deaths counter, are handed to the
    // dialog before any test body runs; a test that changes attributes afterwards thereby checks
    // that the dialog keeps its own copy.
    void SetUp() override
    {
        for (const char* name : { "Place", "Rating", "Camera" })
            attributes.AddObject(name, new Attribute(name, deaths));
        dialog.SetOptions(attributes);
    }

    // Runs Execute with user done by the user once the window shows; the window must have ended
    // by then.
    int execute(const std::function<void(TfrmComboSelect&)>& user)
    {
        // Set on the first idle call that finds the modal window, so user runs once per Execute
        // even though the loop goes idle many times.
        bool shown = false;
        Application->OnIdle = [&](TObject&, bool& done) {
            TfrmComboSelect* form = modalWindow();
            if (shown || !form)
                return;
            shown = true;
            user(*form);
            // If user did not end the window, the failure is reported and mrAbort is forced so
            // that Execute returns instead of waiting forever.
            if (form->ModalResult() == mrNone) {
                ADD_FAILURE() << "the window still waits for the user";
                form->SetModalResult(mrAbort);
            }
            done = false;
        };
        // Execute runs the modal loop, and the idle handler above runs inside it; Execute returns
        // once the window has a modal result.
        const int result = dialog.Execute();
        // The handler captures shown and user by reference, so it is cleared before they go out of
        // scope.
        Application->OnIdle = nullptr;
        EXPECT_TRUE(shown);
        EXPECT_EQ(windowCount(), 0) << "the window is freed";
        return result;
    }

    // Declared ahead of attributes and dialog, so it is destroyed after them: an Attribute
    // destroyed while they are torn down still bumps a live counter.
    int deaths = 0;
    TStringList attributes { true };
    // Declared last, so it is destroyed before the list whose objects its options point to.
    TOVComboSelectDialog dialog { nullptr };
};

} // namespace

TEST_F(PickOne, StartsWithItsDefaultsAndKeepsItsBanner)
{
    TOVComboSelectDialog fresh(nullptr);
    EXPECT_EQ(fresh.Caption(), "Select");
    EXPECT_EQ(fresh.Text(), "Please choose from one of these options:");
    EXPECT_EQ(fresh.Options().Count(), 0);
    EXPECT_EQ(fresh.ItemIndex(), -1);
    EXPECT_EQ(fresh.SelectedObject(), nullptr);
    const std::string banner = fresh.About();
    // rfind from position 0 can only match at the start, so this checks that the banner begins
    // with the prefix.
    EXPECT_EQ(banner.rfind("v1.0 - ", 0), 0u) << banner;
    fresh.SetAbout("something else");
    EXPECT_EQ(fresh.About(), banner);
}

TEST_F(PickOne, TheWindowShowsTheTextsAndACopyOfTheOptionsWithNothingChosen)
{
    dialog.SetCaption("Edit Attribute");
    dialog.SetText("Select attribute to edit:");
    // The caller's list is the caller's: what it does afterwards does not reach the dialog.
    attributes.SetString(0, "Location");
    attributes.Exchange(1, 2);

    const int result = execute([&](TfrmComboSelect& form) {
        EXPECT_EQ(form.Caption(), "Edit Attribute");
        EXPECT_EQ(form.lblText->Caption(), "Select attribute to edit:");
        EXPECT_EQ(form.ClientWidth(), 357);
        EXPECT_EQ(form.ClientHeight(), 136);
        // Centred on the screen: with a 1024-pixel-wide screen and a 400-pixel-wide window, Left
        // must be (1024 - 400) / 2 = 312.
        EXPECT_EQ(form.Left(), (GetSystemMetrics(SM_CXSCREEN) - form.Width()) / 2);
        EXPECT_EQ(form.Top(), (GetSystemMetrics(SM_CYSCREEN) - form.Height()) / 2);
        EXPECT_EQ(form.lblText->Left(), 18);
        EXPECT_EQ(form.lblText->Top(), 16);
        EXPECT_EQ(form.cbxOptions->Left(), 18);
        EXPECT_EQ(form.cbxOptions->Top(), 32);
        EXPECT_EQ(form.cbxOptions->Width(), 321);
        // The status bar spans the whole client width and sits flush with the bottom; being 19
        // pixels tall, its top is 136 - 19 = 117.
        EXPECT_EQ(form.barStatus->BoundsRect(), Rect(0, 136 - 19, 357, 136));
        // The frames hold the prompt with its list and the buttons, above the status bar; the
        // button clicks below reach the buttons over them.
        auto inside = [](const TRect& inner, const TRect& outer) {
            return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right
                && inner.Bottom <= outer.Bottom;
        };
        EXPECT_TRUE(inside(form.cbxOptions->BoundsRect(), form.Bevel1->BoundsRect()));
        EXPECT_TRUE(inside(form.btnCancel->BoundsRect(), form.Bevel2->BoundsRect()));
        EXPECT_LE(form.Bevel2->BoundsRect().Bottom, form.barStatus->Top());
        EXPECT_EQ(form.btnOK->Caption(), "OK");
        EXPECT_EQ(form.btnCancel->Caption(), "Cancel");

        EXPECT_EQ(NativeComboListTexts(*form.cbxOptions),
            (std::vector<std::string> { "Place", "Rating", "Camera" }));
        // An empty edit text means no item is selected when the window opens.
        EXPECT_EQ(NativeComboText(*form.cbxOptions), "") << "nothing preselected";
        const TStringList& items = form.cbxOptions->Items();
        ASSERT_EQ(items.Count(), 3);
        // Pointers are compared, so the combo must hold the very objects in the dialog's options
        // rather than copies of them.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items.Objects(i), dialog.Options().Objects(i)) << i;
        click(*form.btnCancel);
    });
    EXPECT_EQ(result, mrCancel);

    ASSERT_EQ(dialog.Options().Count(), 3);
    EXPECT_EQ(dialog.Options()[0], "Place");
    EXPECT_EQ(dialog.Options()[1], "Rating");
    // The dialog's copy keeps the order from SetUp, with Rating and its own object at index 1,
    // though the caller swapped entries 1 and 2 and renamed entry 0.
    EXPECT_EQ(static_cast<Attribute*>(dialog.Options().Objects(1))->Name, "Rating");
    EXPECT_EQ(attributes[0], "Location") << "the caller's list is left as it was made";
    EXPECT_EQ(attributes.Count(), 3);
}

TEST_F(PickOne, EachWayOfEndingGivesItsResultAndTheIndexChosen)
{
    struct Case {
        const char* name;
        std::function<void(TfrmComboSelect&)> user;
        int result;
        int index;
    };
    // All cases run in turn on the same dialog, so each must report its own run's index: the
    // close-box case expects -1 right after a run that chose index 0.
    const Case cases[] = {
        { "OK without a choice", [](TfrmComboSelect& f) { click(*f.btnOK); }, mrOk, -1 },
        { "chosen with the mouse, then OK",
            [](TfrmComboSelect& f) {
                dropDown(*f.cbxOptions);
                ClickNativeComboItem(*f.cbxOptions, 2);
                click(*f.btnOK);
            },
            mrOk, 2 },
        { "chosen with the keys, then Return",
            [](TfrmComboSelect& f) {
                // From no selection, the first Down selects index 0 and the second index 1; Return
                // then ends the window with mrOk, giving the expected index 1.
                SendNativeKey(*f.cbxOptions, NativeKey::Down);
                SendNativeKey(*f.cbxOptions, NativeKey::Down);
                SendNativeKey(*f.cbxOptions, NativeKey::Return, {}, u"\r");
            },
            mrOk, 1 },
        { "chosen, then Cancel",
            [](TfrmComboSelect& f) {
                dropDown(*f.cbxOptions);
                ClickNativeComboItem(*f.cbxOptions, 1);
                click(*f.btnCancel);
            },
            mrCancel, 1 },
        { "chosen, then Escape",
            [](TfrmComboSelect& f) {
                // One Down selects index 0. Escape ends with mrCancel, yet the dialog still
                // reports index 0, so cancelling does not clear the choice.
                SendNativeKey(*f.cbxOptions, NativeKey::Down);
                SendNativeKey(*f.cbxOptions, NativeKey::Escape, {}, u"\x1b");
            },
            mrCancel, 0 },
        { "the close box", [](TfrmComboSelect& f) { ClickNativeCloseBox(f); }, mrCancel, -1 },
        { "chosen, then the close box",
            [](TfrmComboSelect& f) {
                dropDown(*f.cbxOptions);
                ClickNativeComboItem(*f.cbxOptions, 0);
                ClickNativeCloseBox(f);
            },
            mrCancel, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(execute(c.user), c.result);
        EXPECT_EQ(dialog.ItemIndex(), c.index);
        EXPECT_EQ(
            dialog.SelectedObject(), c.index < 0 ? nullptr : dialog.Options().Objects(c.index));
    }
    // Seven runs over the same three attributes, and none of them was destroyed.
    EXPECT_EQ(deaths, 0) << "the dialog never frees the caller's objects";
}

TEST_F(PickOne, AnEmptyListOffersNothingAndOKGivesNoChoice)
{
    dialog.SetOptions(TStringList {});
    const int result = execute([](TfrmComboSelect& f) {
        EXPECT_TRUE(NativeComboListTexts(*f.cbxOptions).empty());
        // Down on an empty combo has nothing to select, so the index stays -1.
        SendNativeKey(*f.cbxOptions, NativeKey::Down);
        EXPECT_EQ(f.cbxOptions->ItemIndex(), -1);
        click(*f.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(dialog.ItemIndex(), -1);
    EXPECT_EQ(dialog.SelectedObject(), nullptr);
}

TEST_F(PickOne, ScriptedPromptsAnswerInsteadOfTheWindow)
{
    // With prompts in place, Execute takes its result and index from the queued answers instead of
    // opening a window, one answer per Execute in the order queued.
    ScriptedPrompts prompts;
    prompts.AnswerPickOne(mrCancel, 2).AnswerPickOne(mrOk, -1);
    dialog.SetText("Select attribute to delete:");
    EXPECT_EQ(dialog.Execute(), mrCancel);
    EXPECT_EQ(dialog.ItemIndex(), 2);
    EXPECT_EQ(static_cast<Attribute*>(dialog.SelectedObject())->Name, "Camera");
    EXPECT_EQ(dialog.Execute(), mrOk);
    EXPECT_EQ(dialog.ItemIndex(), -1) << "each run tells its own choice";
    EXPECT_EQ(dialog.SelectedObject(), nullptr);
    EXPECT_EQ(windowCount(), 0);

    // Each Execute leaves one record of what would have been shown: the default caption, the text
    // set before the run and the dialog's copy of the option strings.
    ASSERT_EQ(prompts.Records().size(), 2u);
    const PromptRecord& shown = prompts.Records()[0];
    EXPECT_EQ(shown.Kind, PromptKind::PickOne);
    EXPECT_EQ(shown.Caption, "Select");
    EXPECT_EQ(shown.Text, "Select attribute to delete:");
    EXPECT_EQ(shown.Items, (std::vector<std::string> { "Place", "Rating", "Camera" }));
}
