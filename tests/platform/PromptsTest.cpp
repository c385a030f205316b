// The prompts seam: scripted answers in order, surprises failing the test, the parts of the file
// dialogs that need no screen, and the real message box on the offscreen screen.
#include "platform/Prompts.h"

#include "platform/Application.h"
#include "platform/FormControls.h"
#include "platform/ModalForms.h"
#include "platform/TButton.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeDialogs.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"

#include <bit>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

// ScriptedPrompts queues answers that the prompt functions consume in order and records every
// prompt; each scripting call returns the script, so calls chain.
TEST(ScriptedPrompts, AnswerInOrderAndRecordEveryPrompt)
{
    ScriptedPrompts prompts;
    // The queued answers must come in the same order as the prompts below: message, input,
    // cancelled input, open, save, folder, pick-one. The text "modified since" is part of the
    // message shown, and the box accepts it.
    prompts.AnswerMessage(mrYes, "modified since")
        .AnswerInput("Holidays 2004")
        .CancelInput()
        .AnswerOpen({ "/photos/a.jpg", "/photos/b.bmp" })
        .AnswerSave("/tmp/library")
        .AnswerFolder(std::nullopt)
        .AnswerPickOne(mrOk, 1);

    EXPECT_EQ(MessageDlg("This file has been modified since the last time it was saved.", mtWarning,
                  { mbYes, mbNo }),
        mrYes);
    EXPECT_EQ(InputBox("New Album", "Album name:", "New Album"), "Holidays 2004");
    // A cancelled input box returns its preset, here "Holidays".
    EXPECT_EQ(InputBox("Rename Album", "Album name:", "Holidays"), "Holidays")
        << "Cancel returns the preset";
    TFileDialogOptions open;
    open.AllowMultiSelect = true;
    EXPECT_EQ(Prompts().OpenDialog(open),
        (std::vector<std::string> { "/photos/a.jpg", "/photos/b.bmp" }));
    TFileDialogOptions save;
    save.DefaultExt = "*.ovlib";
    save.Filter = "OV Duder Ozuzozu File|*.ovlib|All Files|*.*";
    // The scripted name gains the default extension, so "/tmp/library" with "*.ovlib" returns
    // "/tmp/library.ovlib", the same as the ApplyDefaultExt cases below.
    EXPECT_EQ(Prompts().SaveDialog(save), std::optional<std::string>("/tmp/library.ovlib"));
    // An empty folder answer stands for a cancelled choice and comes back as nullopt.
    EXPECT_EQ(Prompts().SelectDirectory("Select Directory", "/photos"), std::nullopt);
    const std::optional<TPickOneAnswer> picked
        = Prompts().PickOne("Select", "Select attribute to edit:", { "Place", "Rating" });
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->ModalResult, mrOk);
    EXPECT_EQ(picked->ItemIndex, 1);

    // The first ShowAbout is an about box. Setting Splash and Seconds turns the second call into a
    // 3-second splash, and each call must match its ExpectAbout or ExpectSplash in order.
    TAboutPrompt about { false, 0, "About", { "OV Duder Ozuzozu", "Version: 1.0.0" } };
    bool shown = false;
    prompts.ExpectAbout().ExpectSplash();
    Prompts().ShowAbout(about, [&] { shown = true; });
    about.Splash = true;
    about.Seconds = 3;
    Prompts().ShowAbout(about, [&] { shown = true; });
    EXPECT_FALSE(shown) << "recorded, not shown";

    // Nine records: the seven answered prompts plus the about box and the splash, indexed in call
    // order. Record 0 carries the application title because MessageDlg is given no caption. Record
    // 5's InitialDir comes from SelectDirectory's second argument.
    ASSERT_EQ(prompts.Records().size(), 9u);
    EXPECT_EQ(prompts.Records()[0].Kind, PromptKind::Message);
    EXPECT_EQ(prompts.Records()[0].Type, mtWarning);
    EXPECT_EQ(prompts.Records()[0].Caption, Application->Title());
    EXPECT_EQ(prompts.Records()[1].Preset, "New Album");
    EXPECT_EQ(prompts.Records()[4].Options.Filter, save.Filter);
    EXPECT_EQ(prompts.Records()[5].Options.InitialDir, "/photos");
    EXPECT_EQ(prompts.Records()[6].Text, "Select attribute to edit:");
    EXPECT_EQ(prompts.Records()[6].Items, (std::vector<std::string> { "Place", "Rating" }));
    EXPECT_EQ(prompts.Records()[7].Kind, PromptKind::About);
    EXPECT_EQ(prompts.Records()[7].Caption, "About");
    // The about box's lines are recorded joined with newlines.
    EXPECT_EQ(prompts.Records()[7].Text, "OV Duder Ozuzozu\nVersion: 1.0.0");
    EXPECT_EQ(prompts.Records()[8].Kind, PromptKind::Splash);
    EXPECT_EQ(prompts.Records()[8].Seconds, 3);
    // No scripted answer may be left unused at the end.
    EXPECT_EQ(prompts.Pending(), 0);
}

// EXPECT_NONFATAL_FAILURE passes only if the lambda raises a nonfatal failure whose message
// contains the given text. Each script lives inside its lambda, so failures raised when the script
// ends are caught too.
TEST(ScriptedPrompts, FailTheTestOnEverySurprise)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* failure;
    };
    const Case cases[] = {
        { "a prompt nobody scripted",
            [] {
                ScriptedPrompts prompts;
                // A prompt with nothing scripted fails the test.
                ShowMessage("Surprise.");
            },
            "Unexpected message box" },
        { "another kind than scripted",
            [] {
                ScriptedPrompts prompts;
                prompts.AnswerInput("x");
                // The next scripted answer is for an input box, so this message box fails the
                // test; the box still answers mrNo, one of its own buttons.
                EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, { mbYes, mbNo }), mrNo);
                prompts.InputBox("c", "p", "x");
            },
            "expected an input box but a message box came" },
        { "another text than expected",
            [] {
                ScriptedPrompts prompts;
                prompts.AnswerMessage(mrOk, "saved");
                // The expected text must be found in the shown message, and "saved" is not.
                ShowMessage("The file was deleted.");
            },
            "instead of \"saved\"" },
        { "a button the box does not offer",
            [] {
                ScriptedPrompts prompts;
                prompts.AnswerMessage(mrCancel);
                // mrCancel is not offered by a Yes/No box, so the answer is refused and the box
                // returns mrNo.
                EXPECT_EQ(MessageDlg("Save?", mtWarning, { mbYes, mbNo }), mrNo);
            },
            "is not a button" },
        { "several files from a single-choice dialog",
            [] {
                ScriptedPrompts prompts;
                prompts.AnswerOpen({ "a", "b" });
                // Default options allow only one file, so a two-file answer fails.
                Prompts().OpenDialog({});
            },
            "allows one file" },
        { "a pick-one index outside the options",
            [] {
                ScriptedPrompts prompts;
                prompts.AnswerPickOne(mrOk, 2);
                const auto a = Prompts().PickOne("Select", "Pick", { "a", "b" });
                // Index 2 is outside the two options, so the answer is refused and the result
                // becomes a cancel with no item.
                EXPECT_EQ(a->ModalResult, mrCancel) << "a refused answer cancels";
                EXPECT_EQ(a->ItemIndex, -1);
            },
            "has 2 options; the script chose 2" },
        { "a pick-one result other than OK or Cancel",
            [] {
                ScriptedPrompts prompts;
                prompts.AnswerPickOne(mrYes, 0);
                // A pick-one dialog may end only with OK or Cancel, so mrYes fails.
                Prompts().PickOne("Select", "Pick", { "a" });
            },
            "ends with OK or Cancel" },
        { "a pick-one dialog nobody scripted",
            [] {
                ScriptedPrompts prompts;
                const auto a = Prompts().PickOne("Select", "Pick", { "a" });
                // An unscripted pick-one still returns an answer rather than opening a window that
                // would wait.
                EXPECT_TRUE(a) << "never the real window, which would wait for a user";
            },
            "Unexpected pick-one dialog" },
        { "an about box nobody scripted",
            [] {
                ScriptedPrompts prompts;
                Prompts().ShowAbout({}, [] {});
            },
            "Unexpected about box" },
        { "a splash where the about box was expected",
            [] {
                ScriptedPrompts prompts;
                prompts.ExpectAbout();
                // A splash arrives where an about box is next, so the test fails.
                Prompts().ShowAbout({ true, 3, "About", {} }, [] {});
                Prompts().ShowAbout({}, [] {});
            },
            "expected an about box but a splash came" },
        { "an answer never asked for",
            [] {
                ScriptedPrompts prompts;
                // An answer that no prompt uses fails the test when the script ends.
                prompts.AnswerFolder("/tmp");
            },
            "never asked for" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NONFATAL_FAILURE(c.act(), c.failure);
    }
}

namespace {

// A dialog form of the program's kind: a name field its OnShow fills, OK and Cancel.
class ScriptedForms : public GuiTest {
protected:
    // The form is held by the fixture, and the edit and buttons are owned by the form. OnShow
    // fills the name with "Rating" every time the form is shown, and the buttons carry mrOk and
    // mrCancel.
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetCaption("Edit Attribute");
        form->SetBounds(0, 0, 300, 120);
        name = new TEdit(form.get());
        PlaceControl(*form, *name, "edtName", 10, 10, 200, 21);
        ok = PlaceButton(*form, "btnOK", 10, 60, 75, 25, "OK", mrOk);
        cancel = PlaceButton(*form, "btnCancel", 100, 60, 75, 25, "Cancel", mrCancel);
        form->OnShow = [this](TObject&) { name->SetText("Rating"); };
    }

    // A click is a native left press and release at the button's client point (10, 10).
    static void click(TButton& button)
    {
        SendNativeMouse(button, NativeMouseAction::Press, NativeButton::Left, { 10, 10 });
        SendNativeMouse(button, NativeMouseAction::Release, NativeButton::Left, { 10, 10 });
    }

    std::unique_ptr<TForm> form;
    // These point at controls the form owns and stay valid as long as form lives.
    TEdit* name = nullptr;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
};

} // namespace

TEST_F(ScriptedForms, AFormAnswerPlaysTheUserOnTheShowingForm)
{
    ScriptedPrompts prompts;
    std::string shownName;
    // A form answer runs its callback on the form while it is showing, after its own OnShow. A
    // message box raised inside the callback takes the next queued answer, which is why
    // AnswerMessage sits between the two form answers.
    prompts
        .AnswerForm("Edit Attribute",
            [&](TForm&) {
                shownName = name->Text();
                name->SetText("Seen");
                ShowMessage("Checked.");
                click(*ok);
            })
        .AnswerMessage(mrOk, "Checked.")
        .AnswerForm("Edit Attribute", [&](TForm&) { click(*cancel); });

    EXPECT_EQ(ShowModalForm(*form), mrOk);
    EXPECT_EQ(shownName, "Rating") << "the form's own OnShow ran first";
    EXPECT_EQ(name->Text(), "Seen");
    EXPECT_EQ(ShowModalForm(*form), mrCancel);
    // Forms and the message inside the first form are recorded in the order they appeared: form,
    // message, form.
    ASSERT_EQ(prompts.Records().size(), 3u);
    EXPECT_EQ(prompts.Records()[0].Kind, PromptKind::Form);
    EXPECT_EQ(prompts.Records()[0].Caption, "Edit Attribute");
    EXPECT_EQ(prompts.Records()[1].Kind, PromptKind::Message);
    EXPECT_EQ(prompts.Records()[2].Kind, PromptKind::Form);
}

TEST_F(ScriptedForms, FormsWithoutAFormAnswerGoToTheHookBefore)
{
    int asked = 0;
    // SetModalFormHook returns the hook it replaces, which is put back at the end so later tests
    // see the earlier hook.
    const TModalFormHook outer = SetModalFormHook([&](TForm&) -> std::optional<TModalResult> {
        ++asked;
        return mrYes;
    });
    {
        ScriptedPrompts prompts;
        // With no form answer queued, the script hands the form to the hook that was set before it
        // and records nothing.
        EXPECT_EQ(ShowModalForm(*form), mrYes);
        EXPECT_TRUE(prompts.Records().empty());
    }
    EXPECT_EQ(ShowModalForm(*form), mrYes) << "the hook before is back";
    // The hook answered twice, once while the script existed and once after it ended.
    EXPECT_EQ(asked, 2);
    SetModalFormHook(outer);
}

TEST_F(ScriptedForms, FailTheTestOnAFormSurprise)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* failure;
    };
    const Case cases[] = {
        { "a form left open",
            [&] {
                ScriptedPrompts prompts;
                prompts.AnswerForm("Edit Attribute", [](TForm&) {});
                // The callback leaves the form open, so the test fails and ShowModalForm returns
                // mrCancel.
                EXPECT_EQ(ShowModalForm(*form), mrCancel);
            },
            "is still open after its scripted answer" },
        { "another form than scripted",
            [&] {
                ScriptedPrompts prompts;
                prompts.AnswerForm("Directory Scan Settings", [](TForm&) {});
                // Form answers are matched by caption, and the caption "Edit Attribute" is not the
                // one scripted.
                EXPECT_EQ(ShowModalForm(*form), mrCancel);
            },
            "expected the dialog form \"Directory Scan Settings\" but \"Edit Attribute\" came" },
        { "a form where a message box was expected",
            [&] {
                ScriptedPrompts prompts;
                // A message answer is queued first, so a form that shows before any message box
                // fails the test.
                prompts.AnswerMessage(mrOk).AnswerForm(
                    "Edit Attribute", [&](TForm&) { click(*cancel); });
                EXPECT_EQ(ShowModalForm(*form), mrCancel);
                ShowMessage("Late.");
                EXPECT_EQ(ShowModalForm(*form), mrCancel);
            },
            "expected a message box but a dialog form came" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NONFATAL_FAILURE(c.act(), c.failure);
    }
}

// A filter alternates descriptions and pattern lists separated by '|', with patterns split on ';'.
// Spaces are trimmed and empty patterns dropped; a description with no pattern part gets an empty
// list, and an empty filter gives no entries.
TEST(DialogFilter, SplitsIntoDescriptionsAndPatterns)
{
    struct Case {
        const char* filter;
        std::vector<TDialogFilter> expected;
    };
    const Case cases[] = {
        { "OV Duder Ozuzozu File|*.ovlib|All Files|*.*",
            { { "OV Duder Ozuzozu File", { "*.ovlib" } }, { "All Files", { "*.*" } } } },
        { "Supported Image Files (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|All Files (*.*)|*.*",
            { { "Supported Image Files (*.bmp;*.jpg;*.jpeg)", { "*.bmp", "*.jpg", "*.jpeg" } },
                { "All Files (*.*)", { "*.*" } } } },
        { " Text | *.txt ; ;*.csv ", { { "Text", { "*.txt", "*.csv" } } } },
        { "Lonely description", { { "Lonely description", {} } } },
        { "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ParseDialogFilter(c.filter), c.expected);
    }
}

// The extension may be written "*.x", ".x" or "x". A name that already has an extension keeps it,
// while a dot in a directory ("/tmp/v1.2/library") does not count as one. An empty extension or an
// empty name leaves the name unchanged.
TEST(DialogFilter, DefaultExtensionIsAddedOnlyToNamesWithoutOne)
{
    struct Case {
        const char* name;
        const char* ext;
        const char* expected;
    };
    const Case cases[] = {
        { "/tmp/library", "*.ovlib", "/tmp/library.ovlib" },
        { "/tmp/library", ".ovlib", "/tmp/library.ovlib" },
        { "/tmp/library", "ovlib", "/tmp/library.ovlib" },
        { "/tmp/library.txt", "ovlib", "/tmp/library.txt" },
        { "/tmp/v1.2/library", "ovlib", "/tmp/v1.2/library.ovlib" },
        { "/tmp/library", "", "/tmp/library" },
        { "", "ovlib", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyDefaultExt(c.name, c.ext), c.expected);
    }
}

namespace {

class RealMessageBox : public GuiTest { };

// Containment includes the edges, so a box exactly the size of the screen area counts as inside.
bool inside(const TRect& inner, const TRect& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right
        && inner.Bottom <= outer.Bottom;
}

} // namespace

// Long text must scroll inside a box that stays within its screen, rather than growing past the
// screen and hiding the buttons.
TEST_F(RealMessageBox, StaysOnItsScreenWithTheButtonsInReach)
{
    std::string manyLines;
    for (int i = 0; i < 1000; ++i)
        manyLines += "/photos/" + std::to_string(i) + "\n";
    struct Case {
        const char* name;
        std::string text;
        TMsgDlgButtons buttons;
        std::function<void()> answer;
        int result;
        bool scrolls;
    };
    const Case cases[] = {
        { "a question", "Delete the album?", { mbYes, mbNo, mbCancel },
            [] { ClickNativeDialogButton("No"); }, mrNo, false },
        { "a thousand lines", manyLines, { mbOK }, [] { ClickNativeDialogButton("OK"); }, mrOk,
            true },
        { "one word far wider than the screen", std::string(20000, 'x'), { mbOK },
            [] { ClickNativeDialogButton("OK"); }, mrOk, true },
        { "closed with Escape", manyLines, { mbYes, mbNo }, [] { EscapeNativeDialog(); }, mrNo,
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeDialogView shown;
        // NativeDialogAnswer runs this callback while the real box is up. The view is copied
        // before the button is clicked, because the click ends the dialog.
        NativeDialogAnswer answer([&](const NativeDialogView& view) {
            shown = view;
            c.answer();
        });
        EXPECT_EQ(MessageDlg(c.text, mtWarning, c.buttons), c.result);
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(shown.Text, c.text);
        EXPECT_EQ(shown.Title, Application->Title());
        // One button must be shown per member of the button set, so {mbYes, mbNo, mbCancel} shows
        // 3.
        EXPECT_EQ(shown.Buttons.size(), std::size_t(std::popcount(c.buttons.Bits())));
        ASSERT_GT(shown.ScreenArea.Width(), 0);
        // Even a thousand lines, or 20000 characters with no break, must keep the box within the
        // screen area.
        EXPECT_TRUE(inside(shown.Bounds, shown.ScreenArea))
            << shown.Bounds.Left << "," << shown.Bounds.Top << " " << shown.Bounds.Width() << "x"
            << shown.Bounds.Height();
        EXPECT_EQ(shown.TextScrolls, c.scrolls);
        // A short question fits on one line without scrolling.
        if (!c.scrolls) {
            EXPECT_EQ(shown.TextLines, 1);
        }
    }
}

// A line as wide as the measure's room shows whole on one line, so a message that shortens its
// lines to the room is never wrapped.
TEST_F(RealMessageBox, KeepsTheRoomItsMeasurePromises)
{
    const TMessageMeasure measure = MessageMeasure();
    ASSERT_LT(measure.Room, 1000);
    std::string line;
    // The line grows one 'w' at a time until one more would pass Room, leaving the widest run of
    // 'w' that fits.
    while (measure.Width(line + "w") <= measure.Room)
        line += "w";
    // The line must come within 20 of the room, so the cases below test the edge of the room and
    // not a line far inside it.
    ASSERT_GT(measure.Width(line), measure.Room - 20);
    struct Case {
        std::string text;
        int lines;
    };
    // A line exactly as wide as the room shows whole on one line, two such lines show as 2, and
    // two more 'w' than fit wrap onto a second line.
    const Case cases[] = {
        { line, 1 },
        { line + "\n" + line, 2 },
        { line + "ww", 2 },
    };
    for (const Case& c : cases) {
        // The text is long, so its size identifies the case in the trace.
        SCOPED_TRACE(c.text.size());
        NativeDialogView shown;
        NativeDialogAnswer answer([&](const NativeDialogView& view) {
            shown = view;
            ClickNativeDialogButton("OK");
        });
        ShowMessage(c.text);
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(shown.TextLines, c.lines);
    }
}
