// The about box: its window filled from a version block (this test program's own, one missing
// keys, none at all), its OK button and link, the splash on the fake clock, and the component
// showing both through the prompts seam.
#include "ExecutableWriters.h"
#include "TempDir.h"
#include "VersionBlockBuilder.h"
#include "dialogs/TOVAboutBox.h"
#include "dialogs/TfrmAbout.h"
#include "platform/Application.h"
#include "platform/Streams.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TLabel.h"
#include "platform/TTimer.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/RecordingShell.h"
#include "platform/testing/ScriptedPrompts.h"

#include <climits>
#include <functional>

using namespace versiontest;

namespace {

// The web label's caption and the component's home page; it counts as a web address, which the
// shell is asked to open.
constexpr const char* HomePage = "https://www.orviktechnologies.example";

class AboutBox : public GuiTest {
protected:
    // Shows form modally, runs act once it shows, and returns how it ended: mrAbort when act
    // did not end it.
    static TModalResult runModal(TfrmAbout& form, const std::function<void()>& act,
        const std::function<TModalResult()>& show = {})
    {
        // act runs once the form shows. If act left no modal result, mrAbort ends the modal loop
        // anyway, and the posted WM_NULL wakes that loop to see the result.
        form.OnShow = [&](TObject&) {
            act();
            if (form.ModalResult() == mrNone)
                form.SetModalResult(mrAbort);
            PostMessage(form.Handle(), WM_NULL);
        };
        // When show is given, it replaces ShowModal; the splash tests use it to call ShowSplash.
        return show ? show() : form.ShowModal();
    }

    // Writes the bytes to a file named program, whose path the about form reads a version block
    // from.
    static std::string writeProgram(const TempDir& dir, const std::vector<std::uint8_t>& bytes)
    {
        const std::string file = dir.file("program");
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
        stream.SaveToFile(file);
        return file;
    }

    // The splash timer runs on this clock, so the tests decide when its seconds have passed.
    FakeClock clock;
};

} // namespace

TEST_F(AboutBox, TheWindowShowsTheTitleAndThisProgramsVersionBlock)
{
    // With no path, the form reads the version block of the running test program.
    TfrmAbout form(nullptr);
    EXPECT_EQ(form.Caption(), "About");
    EXPECT_EQ(form.BorderStyle(), bsDialog);
    EXPECT_EQ(form.Position(), poScreenCenter);
    EXPECT_EQ(form.ClientRect(), Rect(0, 0, 264, 170));
    EXPECT_EQ(form.lblAppName->Caption(), Application->Title());
    EXPECT_EQ(form.lblVersion->Caption(), "Version: " OV_EXPECTED_VERSION);
    EXPECT_EQ(form.lblCompany->Caption(), OV_EXPECTED_COMPANY);
    EXPECT_EQ(form.lblCopyright->Caption(), OV_EXPECTED_COPYRIGHT);
    EXPECT_EQ(form.lblWeb->Caption(), "");
    EXPECT_EQ(form.lblWeb->Cursor(), crHandPoint);
    // 75 wide at left 94 centres the OK button in the 264-wide client area: (264 - 75) / 2 = 94.5,
    // rounded down to 94.
    EXPECT_EQ(form.btnOK->BoundsRect(), Rect(94, 136, 94 + 75, 136 + 25));
    EXPECT_EQ(form.btnOK->ModalResult(), mrOk);
    // The close timer stays off until a splash starts it.
    EXPECT_FALSE(form.tmrClose->Enabled());
    EXPECT_EQ(form.Bevel1->BoundsRect(), form.ClientRect());
    for (TLabel* l :
        { form.lblAppName, form.lblVersion, form.lblCompany, form.lblWeb, form.lblCopyright })
        EXPECT_EQ(l->Left(), 29) << l->Name();
    EXPECT_LT(form.lblWeb->Top(), form.lblCopyright->Top());
}

TEST_F(AboutBox, MissingValuesOrNoVersionBlockLeaveTheirLabelsEmpty)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::vector<std::string> lines;
    };
    // Holds a company name and an unrelated key under one language table, but no FileVersion or
    // LegalCopyright.
    const Block onlyCompany = root({ parent("StringFileInfo",
        { parent("040904E4", { text("CompanyName", u"Orvik"), text("Comments", u"x") }) }) });
    const Case cases[] = {
        { "no FileVersion or LegalCopyright",
            writeElf(true, false,
                { { ".ov_version", BlockBuilder(Form::Wide).Write(onlyCompany).bytes } }),
            { "Version: ", "Orvik", "" } },
        { "no version section", writeElf(true, false, { { ".text", { 1 } } }),
            { "Version: ", "", "" } },
        { "not a program", { 'h', 'i' }, { "Version: ", "", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAbout form(nullptr, writeProgram(dir, c.file));
        EXPECT_EQ(form.lblAppName->Caption(), Application->Title());
        EXPECT_EQ((std::vector<std::string> { form.lblVersion->Caption(),
                      form.lblCompany->Caption(), form.lblCopyright->Caption() }),
            c.lines);
    }
    // A path with no file behind it fills the labels just as an unreadable file does.
    TfrmAbout missing(nullptr, dir.file("missing"));
    EXPECT_EQ(missing.lblVersion->Caption(), "Version: ");
}

TEST_F(AboutBox, OkEndsTheBoxAndTheLinkGoesToTheBrowserOnlyWhenItIsAWebAddress)
{
    // Records the addresses it is asked to open, so no browser starts.
    RecordingShell shell;
    TfrmAbout form(nullptr);
    form.lblWeb->SetCaption(HomePage);
    const TModalResult result = runModal(form, [&] {
        EXPECT_TRUE(NativeCursorIs(*form.lblWeb, { 3, 3 }, crHandPoint));
        SendNativeMouse(*form.lblWeb, NativeMouseAction::Press, NativeButton::Left, { 3, 3 });
        SendNativeMouse(*form.lblWeb, NativeMouseAction::Release, NativeButton::Left, { 3, 3 });
        // A click on the link only opens the address; the modal result stays mrNone.
        EXPECT_EQ(form.ModalResult(), mrNone) << "the link does not close the box";
        SendNativeMouse(*form.btnOK, NativeMouseAction::Press, NativeButton::Left, { 20, 10 });
        SendNativeMouse(*form.btnOK, NativeMouseAction::Release, NativeButton::Left, { 20, 10 });
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(shell.Opened(), std::vector<std::string> { HomePage });

    // A path to a program is not a web address, so clicking it must not reach the shell.
    form.lblWeb->SetCaption("/usr/bin/xterm");
    runModal(form, [&] {
        SendNativeMouse(*form.lblWeb, NativeMouseAction::Press, NativeButton::Left, { 3, 3 });
        SendNativeMouse(*form.lblWeb, NativeMouseAction::Release, NativeButton::Left, { 3, 3 });
    });
    EXPECT_EQ(shell.Opened().size(), 1u) << "a program path is not opened";
}

TEST_F(AboutBox, TheSplashHasNoFrameNorButtonAndClosesAfterItsSeconds)
{
    TfrmAbout form(nullptr);
    // Taken before the splash, since the splash cuts the form down to this height.
    const int buttonTop = form.btnOK->Top();
    bool openBefore = false;
    const TModalResult result = runModal(
        form,
        [&] {
            EXPECT_EQ(form.Height(), buttonTop);
            EXPECT_EQ(form.BorderStyle(), bsNone);
            EXPECT_TRUE(NativeFrameless(form));
            EXPECT_FALSE(form.btnOK->Visible());
            EXPECT_EQ(form.Bevel1->Height(), buttonTop) << "the frame goes round what is left";
            // At 2999 ms the 3-second splash must still be open; the next millisecond reaches 3000
            // and its timer ends it.
            clock.Advance(2999);
            Application->ProcessMessages();
            openBefore = form.ModalResult() == mrNone && form.Showing();
            clock.Advance(1);
            Application->ProcessMessages();
        },
        [&] {
            // ShowSplash returns once the splash has closed, and the form's modal result tells how
            // it ended.
            form.ShowSplash(3);
            return form.ModalResult();
        });
    EXPECT_TRUE(openBefore) << "still open a millisecond before its time";
    // The timer ends the splash with mrCancel.
    EXPECT_EQ(result, mrCancel) << "closed by its timer";
    EXPECT_FALSE(form.Visible());
}

TEST_F(AboutBox, AClickOrEscapeEndsTheSplashEarly)
{
    struct Case {
        const char* name;
        std::function<void(TfrmAbout&)> act;
    };
    const Case cases[] = {
        { "click on the window",
            [](TfrmAbout& f) {
                // A point on the form itself, outside its labels.
                SendNativeMouse(f, NativeMouseAction::Press, NativeButton::Left, { 200, 20 });
                SendNativeMouse(f, NativeMouseAction::Release, NativeButton::Left, { 200, 20 });
            } },
        { "click on a label",
            [](TfrmAbout& f) {
                SendNativeMouse(
                    *f.lblCompany, NativeMouseAction::Press, NativeButton::Left, { 2, 2 });
                SendNativeMouse(
                    *f.lblCompany, NativeMouseAction::Release, NativeButton::Left, { 2, 2 });
            } },
        { "Escape", [](TfrmAbout& f) { SendNativeKey(f, NativeKey::Escape); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAbout form(nullptr);
        const TModalResult result = runModal(
            form, [&] { c.act(form); },
            [&] {
                form.ShowSplash(3);
                return form.ModalResult();
            });
        // Each early end gives the same mrCancel as the timer does.
        EXPECT_EQ(result, mrCancel);
    }
}

TEST_F(AboutBox, SplashSecondsOutOfRangeRaise)
{
    TfrmAbout form(nullptr);
    // A negative count raises ERangeError and INT_MAX raises EIntOverflow; in neither case does
    // the form show.
    EXPECT_THROW(form.ShowSplash(-1), ERangeError);
    EXPECT_THROW(form.ShowSplash(INT_MAX), EIntOverflow);
    EXPECT_FALSE(form.Visible());

    // Any about box or splash the component shows is recorded by these prompts instead of
    // appearing on screen.
    ScriptedPrompts prompts;
    TOVAboutBox box(nullptr);
    EXPECT_THROW(box.Splash(-1), ERangeError);
    box.Splash(0);
    // The component rejects -1 like the form does, while 0 leaves no record at all.
    EXPECT_TRUE(prompts.Records().empty()) << "Splash(0) shows nothing";
}

TEST_F(AboutBox, TheComponentShowsTheBoxAndTheSplashThroughThePrompts)
{
    ScriptedPrompts prompts;
    // Expects the about box first and then the splash, the order in which they are called below.
    prompts.ExpectAbout().ExpectSplash();
    TOVAboutBox box(nullptr);
    EXPECT_EQ(box.HomePage(), "");
    box.SetHomePage(HomePage);
    box.About();
    box.Splash(3);
    ASSERT_EQ(prompts.Records().size(), 2u);
    const std::string lines = Application->Title() + "\nVersion: " OV_EXPECTED_VERSION
        + "\n" OV_EXPECTED_COMPANY "\n" + HomePage + "\n" OV_EXPECTED_COPYRIGHT;
    EXPECT_EQ(prompts.Records()[0].Kind, PromptKind::About);
    EXPECT_EQ(prompts.Records()[0].Caption, "About");
    EXPECT_EQ(prompts.Records()[0].Text, lines);
    EXPECT_EQ(prompts.Records()[1].Kind, PromptKind::Splash);
    EXPECT_EQ(prompts.Records()[1].Seconds, 3);
    EXPECT_EQ(prompts.Records()[1].Text, lines);
    // No about form may remain among the application's components once both prompts have closed.
    for (int i = 0; i < Application->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TfrmAbout*>(Application->Components(i)), nullptr)
            << "each window is freed when it has closed";
}
