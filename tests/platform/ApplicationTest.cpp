// The application object: exceptions from handlers end in one message box and the loop goes
// on; the real event loop runs a form with a host control.
#include "platform/Application.h"

#include "RecordingControl.h"
#include "platform/FileSystem.h"
#include "platform/TForm.h"
#include "platform/TTimer.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"

#include <memory>
#include <stdexcept>

namespace {

// Each test gets a form with one control filling its client area. The form is shown before the
// test starts, so the control's handle can receive posted and native messages. createForm, form
// and control come from FormWithControl.
class ApplicationLoop : public GuiTest, protected FormWithControl {
protected:
    void SetUp() override
    {
        createForm(0, 0, 200, 100);
        control->SetAlign(alClient);
        form->Show();
    }
};

} // namespace

TEST_F(ApplicationLoop, AnExceptionInAPostedMessageIsShownAndTheLoopGoesOn)
{
    Application->SetTitle("OV Duder Ozuzozu");
    ScriptedPrompts prompts;
    prompts.AnswerMessage(mrOk, "The library file is damaged.");
    control->OnMessage = [](TMessage& m) {
        if (m.Msg == WM_USER + 1)
            throw EReadError("The library file is damaged.");
        return false;
    };
    // Only the first posted message throws. The second one reaching the control shows that the
    // loop kept dispatching after the exception was shown.
    PostMessage(control->Handle(), WM_USER + 1);
    PostMessage(control->Handle(), WM_USER + 2);
    // The test pumps until the second message arrives, and WaitWhilePumping returning false fails
    // the test instead of letting it hang.
    ASSERT_TRUE(WaitWhilePumping([&] { return control->Count(WM_USER + 2) == 1; }));
    ASSERT_EQ(prompts.Records().size(), 1u);
    // The single box is an error with only OK, and its caption is the application's title set
    // above.
    EXPECT_EQ(prompts.Records()[0].Type, mtError);
    EXPECT_EQ(prompts.Records()[0].Buttons, TMsgDlgButtons { mbOK });
    EXPECT_EQ(prompts.Records()[0].Caption, "OV Duder Ozuzozu");
}

TEST_F(ApplicationLoop, EveryKindOfExceptionFromInputAndTimersReachesHandleException)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* shown;
    };
    // Each kind of thrown value, with the text the box must show. A thrown value that is not an
    // exception, such as an int, gets a fixed generic text.
    const Case cases[] = {
        { "layer exception",
            [] { throw EInvalidOperation("Cannot focus a disabled or invisible window."); },
            "Cannot focus a disabled or invisible window." },
        { "standard exception", [] { throw std::runtime_error("Out of range."); },
            "Out of range." },
        { "anything else", [] { throw 42; }, "An unexpected error occurred." },
    };
    FakeClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        // Two answers are scripted, one for the mouse press and one for the timer, because both
        // throw the same case.
        prompts.AnswerMessage(mrOk, c.shown).AnswerMessage(mrOk, c.shown);
        control->OnMessage = [&](TMessage& m) {
            if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_TIMER)
                c.raise();
            return false;
        };
        SendNativeMouse(*control, NativeMouseAction::Press, NativeButton::Left, { 5, 5 });
        // The fake clock makes the 100 ms timer due without waiting, and ProcessMessages then
        // dispatches it. The timer is killed so it cannot fire again during the next case.
        control->SetTimer(9, 100);
        clock.Advance(100);
        Application->ProcessMessages();
        control->KillTimer(9);
        EXPECT_EQ(prompts.Pending(), 0);
    }
}

TEST_F(ApplicationLoop, OnExceptionTakesOverFromTheMessageBox)
{
    ScriptedPrompts prompts; // no message box may appear
    std::string seen;
    // With OnException set, the exception goes to this handler instead of the message box, and the
    // handler keeps its text for the wait below.
    Application->OnException = [&](TObject&, const Exception& e) { seen = e.Message(); };
    control->OnMessage = [](TMessage& m) {
        if (m.Msg == WM_USER + 3)
            throw EConvertError("'abc' is not a valid integer value.");
        return false;
    };
    PostMessage(control->Handle(), WM_USER + 3);
    ASSERT_TRUE(WaitWhilePumping([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, "'abc' is not a valid integer value.");
}

TEST_F(ApplicationLoop, IdleHandlingRunsWhenTheQueueIsEmpty)
{
    int idles = 0;
    Application->OnIdle = [&](TObject&, bool& done) {
        ++idles;
        done = false; // ask to be called again rather than wait
    };
    // HandleMessage is called three times, and idle handling is expected to run on at least one of
    // the calls.
    for (int i = 0; i < 3; ++i)
        Application->HandleMessage();
    EXPECT_GE(idles, 1);
}

TEST(ApplicationRun, RunsTheRealEventLoopWithAFormHoldingAHostControl)
{
    // This test runs without the GuiTest fixture, so it starts the GUI itself and resets the
    // application at the end.
    StartGuiForTests();
    // The first form made through CreateForm becomes the main form.
    auto* form = Application->CreateForm<TForm>();
    ASSERT_EQ(Application->MainForm(), form);
    form->SetCaption("OV Duder Ozuzozu");
    form->SetBounds(20, 20, 240, 160);
    auto* host = new RecordingControl(form);
    host->SetParent(form);
    host->SetAlign(alClient);
    host->SetColor(clLime);
    // Once the host has painted, the test ends the loop from inside it.
    host->OnMessage = [&](TMessage& m) {
        if (m.Msg == WM_PAINT)
            PostMessage(host->Handle(), WM_USER + 9);
        if (m.Msg == WM_USER + 9)
            Application->Terminate();
        return false;
    };
    // A safety net for a broken loop, in real time: the test fails rather than hangs.
    bool timedOut = false;
    TTimer guard(nullptr);
    guard.SetInterval(20000);
    guard.OnTimer = [&](TObject&) {
        timedOut = true;
        Application->Terminate();
    };
    Application->Run();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(form->Visible());
    EXPECT_GE(host->Count(WM_PAINT), 1);
    // Because the host is aligned to the client area, it must cover the whole 240 by 160 client
    // area. Its lime colour is read back by rendering it and sampling the centre pixel at (120,
    // 80).
    EXPECT_EQ(host->ClientRect(), Rect(0, 0, 240, 160));
    EXPECT_EQ(RenderControl(*host).Canvas().Pixels(120, 80), clLime);
    // Deleting the main form clears MainForm, which the next check relies on.
    delete form;
    EXPECT_EQ(Application->MainForm(), nullptr);
    ResetApplicationForTests();
}

TEST(ApplicationFile, ExeNameIsTheRunningProgramsFile)
{
    const std::string name = TApplication::ExeName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.front(), '/') << "a full path, whatever the current directory";
    // The file part of the path must be the test program's own file.
    EXPECT_EQ(name.substr(name.rfind('/') + 1), "platform_gui_tests");
    EXPECT_TRUE(FileExists(name));
}
