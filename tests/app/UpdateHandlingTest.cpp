// The main window's answers to the updater, with scripted prompts, a recording shell and the
// modal-form seam answering the Options and "Update Available" dialogs: the messages, the folder
// that receives the files, the installer's hand-over after the close questions, and the retry
// of a failed automatic check on the fake clock, a start-up check that never holds the window,
// a Cancel that says nothing, and a build without an update address.
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "TOVUpdater.h"
#include "TfrmOVUpdaterAskToDownload.h"
#include "TfrmOVUpdaterStatus.h"
#include "TfrmSystemOptions.h"
#include "model/Globals.h"
#include "platform/ModalForms.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TLabel.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"
#include "platform/testing/RecordingShell.h"
#include "platform/testing/ScriptedPrompts.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr const char* CheckError = "An error was encountered while checking for updates.  Please "
                                   "try again later.";
constexpr const char* DownloadError = "An error was encountered while downloading updates.  "
                                      "Please try again later.";
constexpr const char* Downloaded = "The updates have been downloaded successfully!\nThis "
                                   "application will now shut down and the update installer "
                                   "will run.";
constexpr const char* SaveOffer = "modified since the last time it was saved";

// Answers the program's own dialogs for its lifetime and records their captions.
class ModalAnswers {
public:
    // The hook is installed in the initialiser, and the hook it replaces is kept. Because captions
    // is declared before m_previous, it already exists before the hook can be called. Each modal
    // form shown records its caption, then gets the result of answer wrapped in the optional the
    // hook returns.
    explicit ModalAnswers(std::function<TModalResult(TForm&)> answer)
        : m_previous(SetModalFormHook([this, answer](TForm& form) {
            captions.push_back(form.Caption());
            return std::optional<TModalResult>(answer(form));
        }))
    {
    }
    // Putting back the previous hook lets instances nest; scoped objects are destroyed in reverse
    // order, so each one restores the hook that was active before it.
    ~ModalAnswers() { SetModalFormHook(m_previous); }
    std::vector<std::string> captions;

private:
    TModalFormHook m_previous;
};

// Points http_proxy and https_proxy at a test server for its lifetime, so any request the
// program makes reaches that server first; the old values come back after.
class ProxyThrough {
public:
    // All six variables are cleared first, including the upper-case forms and no_proxy, so no
    // inherited value can route a request elsewhere or past the proxy. Only the lower-case
    // http_proxy and https_proxy are then set to hostPort.
    explicit ProxyThrough(const std::string& hostPort)
    {
        for (const char* name : names) {
            if (const char* old = std::getenv(name))
                m_saved.emplace_back(name, old);
            ::unsetenv(name);
        }
        ::setenv("http_proxy", hostPort.c_str(), 1);
        ::setenv("https_proxy", hostPort.c_str(), 1);
    }
    // All six names are cleared before the saved pairs are set again, so a variable that was unset
    // at construction is unset again afterwards.
    ~ProxyThrough()
    {
        for (const char* name : names)
            ::unsetenv(name);
        for (const auto& [name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    static constexpr const char* names[]
        = { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY" };
    std::vector<std::pair<std::string, std::string>> m_saved;
};

// A native left press and release at (10, 10) in the control's coordinates, so the button must be
// at least that large to receive both.
void click(TWinControl& control)
{
    SendNativeMouse(control, NativeMouseAction::Press, NativeButton::Left, { 10, 10 });
    SendNativeMouse(control, NativeMouseAction::Release, NativeButton::Left, { 10, 10 });
}

// Sets XDG_DATA_HOME to the test's own folder for the fixture's lifetime, so the
// "ovduderozuzozu/Updates" folder that the window creates and fills lands under dir.file("data")
// and can be inspected or blocked there.
class UpdateHandling : public MainWindowFixture {
protected:
    UpdateHandling()
    {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_oldDataHome = old;
        ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    }
    // The previous XDG_DATA_HOME comes back, or the variable is removed if there was none.
    // AutoCheckForUpdates is a global that several tests change, so it is set back to true for the
    // next test.
    ~UpdateHandling() override
    {
        if (m_oldDataHome)
            ::setenv("XDG_DATA_HOME", m_oldDataHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        AutoCheckForUpdates = true;
    }
    // The path the tests place in DownloadedFiles and expect the shell to receive: the Updates
    // folder under the redirected data home.
    std::string installer() const
    {
        return dir.file("data/ovduderozuzozu/Updates/OVDuderOzuzozuSetup.exe");
    }
    // A window whose update checks are the real ones, against url.
    std::unique_ptr<TfrmMain> makeCheckingWindow(const std::string& url)
    {
        MainStartUp s = startUp();
        s.UpdateInfoURL = url;
        s.CheckForUpdates = TfrmMain::DefaultStartUp().CheckForUpdates;
        auto form = std::make_unique<TfrmMain>(nullptr, s);
        form->CurrentLibrary->CheckFileExists = nullptr;
        return form;
    }
    // System > Check For Updates, clicked as the user does.
    static void clickCheckForUpdates(TfrmMain& form)
    {
        // Walks the menu bar to the entry captioned "&System", opens its submenu natively and
        // clicks every entry bound to actSystemCheckForUpdates. It returns after that first System
        // menu; a bar without one fails the test.
        TMenuItem* bar = form.mnuMain->Items();
        for (int i = 0; i < bar->Count(); ++i) {
            TMenuItem* system = bar->Items(i);
            if (system->Caption() != "&System")
                continue;
            OpenNativeSubmenu(*system);
            for (int j = 0; j < system->Count(); ++j)
                if (system->Items(j)->Action() == form.actSystemCheckForUpdates)
                    ClickNativeMenuEntry(*system->Items(j));
            return;
        }
        ADD_FAILURE() << "no System menu";
    }

private:
    std::optional<std::string> m_oldDataHome;
};

} // namespace

// Each case unticks the start-up check in the Options dialog. On Cancel, the change is dropped and
// AutoCheckForUpdates stays true. On OK, btnOKClick runs before mrOk is returned, so the global
// becomes false. Showing and closing the window then writes the settings file, which must hold the
// matching 1 or 0.
TEST_F(UpdateHandling, OptionsKeepsOrChangesTheStartUpCheck)
{
    struct Case {
        const char* name;
        TModalResult answer;
        bool kept;
    };
    for (const Case& c : { Case { "Cancel", mrCancel, true }, Case { "OK", mrOk, false } }) {
        SCOPED_TRACE(c.name);
        AutoCheckForUpdates = true;
        auto form = makeWindow();
        ModalAnswers answers([&](TForm& dialog) {
            auto& options = dynamic_cast<TfrmSystemOptions&>(dialog);
            EXPECT_TRUE(options.cbxAutoCheckForUpdate->Checked());
            options.cbxAutoCheckForUpdate->SetChecked(false);
            if (c.answer == mrOk)
                options.btnOKClick(*options.btnOK);
            return c.answer;
        });
        form->actSystemOptions->Execute();
        EXPECT_EQ(answers.captions, std::vector<std::string> { "Options" });
        EXPECT_EQ(AutoCheckForUpdates, c.kept);
        form->Show();
        form->Close();
        EXPECT_NE(
            readFile(settingsFile).find(std::string("AutoCheckForUpdates=") + (c.kept ? "1" : "0")),
            std::string::npos);
    }
}

// Calls with shown true must raise exactly the scripted messages in order: the general check
// error, the updater's LastError text and the no-update notice. The calls with shown false run
// under a ScriptedPrompts with nothing scripted, so they must stay silent; the silent failure
// still arms tmrRecheckUpdates.
TEST_F(UpdateHandling, CheckOutcomesSpeakOnlyWhenTheUserAsked)
{
    auto form = makeWindow();
    TOVUpdater& updater = *form->ovUpdater;
    updater.LastError = "The file was not found on the server (status 404).";
    {
        ScriptedPrompts prompts;
        prompts.AnswerMessage(mrOk, CheckError);
        prompts.AnswerMessage(mrOk, "The file was not found on the server (status 404).");
        prompts.AnswerMessage(mrOk, "There are no updates available at this time.");
        form->ovUpdaterCheckError(updater, true);
        form->ovUpdaterCheckError(updater, true);
        form->ovUpdaterUpdateNotAvailable(updater, true);
    }
    {
        ScriptedPrompts silent;
        form->ovUpdaterUpdateNotAvailable(updater, false);
        form->ovUpdaterCheckError(updater, false);
    }
    EXPECT_TRUE(form->tmrRecheckUpdates->Enabled());
}

// With Files empty, the accepted download has nothing to fetch and finishes at once. The first
// pass declines and the second accepts, so OnDownloadDone must fire only once. The Updates folder
// is created on the way, and the dialog shows the fixture's version, 1.2.3.4.
TEST_F(UpdateHandling, AnAvailableUpdateIsAskedForAndFetchedIntoTheUpdatesFolder)
{
    auto form = makeWindow();
    TOVUpdater& updater = *form->ovUpdater;
    std::vector<std::string> started;
    updater.Files = {};
    updater.OnDownloadDone = [&](TOVUpdater&) { started.push_back("done"); };
    for (const TModalResult answer : { mrCancel, mrOk }) {
        SCOPED_TRACE(answer == mrOk ? "download" : "decline");
        ModalAnswers answers([&](TForm& dialog) {
            auto& ask = dynamic_cast<TfrmOVUpdaterAskToDownload&>(dialog);
            EXPECT_EQ(ask.lblYourVersion->Caption(), "1.2.3.4");
            return answer;
        });
        updater.UpdateVer = "2.0";
        form->ovUpdaterUpdateAvailable(updater, false);
        EXPECT_EQ(answers.captions, std::vector<std::string> { "Update Available" });
        EXPECT_TRUE(WaitWhilePumping([&] { return !updater.Running(); }));
    }
    EXPECT_EQ(started, std::vector<std::string> { "done" });
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("data/ovduderozuzozu/Updates")));
}

TEST_F(UpdateHandling, AFolderThatCannotBeMadeIsADownloadError)
{
    // A plain file named "data" sits where the data home folder should be, so the Updates folder
    // cannot be created under it.
    std::ofstream(dir.file("data")) << "a file where the folder should be";
    auto form = makeWindow();
    ModalAnswers answers([](TForm&) { return mrOk; });
    ScriptedPrompts prompts;
    prompts.AnswerMessage(mrOk, DownloadError);
    form->ovUpdaterUpdateAvailable(*form->ovUpdater, true);
    EXPECT_FALSE(form->ovUpdater->Running());
}

// The fields are: whether DownloadedFiles names the installer, whether the library has unsaved
// changes, the prompts scripted in order, and whether the shell should receive the installer. For
// example, "OK, then the save cancelled" answers OK, then Yes to save, then cancels the save
// dialog; the installer is not opened.
TEST_F(UpdateHandling, DownloadDoneHandsTheInstallerOverAfterTheCloseQuestions)
{
    struct Case {
        const char* name;
        bool fetched;
        bool modified;
        std::function<void(ScriptedPrompts&)> script;
        bool opened;
    };
    const Case cases[] = {
        { "OK", true, false, [](ScriptedPrompts& p) { p.AnswerMessage(mrOk, Downloaded); }, true },
        { "OK, save offer declined", true, true,
            [](ScriptedPrompts& p) {
                p.AnswerMessage(mrOk, Downloaded);
                p.AnswerMessage(mrNo, SaveOffer);
            },
            true },
        { "OK, then the save cancelled", true, true,
            [](ScriptedPrompts& p) {
                p.AnswerMessage(mrOk, Downloaded);
                p.AnswerMessage(mrYes, SaveOffer);
                p.AnswerSave(std::nullopt);
            },
            false },
        { "Cancel", true, true, [](ScriptedPrompts& p) { p.AnswerMessage(mrCancel, Downloaded); },
            false },
        { "installer missing from this run", false, false,
            [](ScriptedPrompts& p) { p.AnswerMessage(mrOk, DownloadError); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = makeWindow();
        if (c.modified)
            form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
        form->Show();
        if (c.fetched)
            form->ovUpdater->DownloadedFiles = { installer() };
        RecordingShell shell;
        ScriptedPrompts prompts;
        c.script(prompts);
        form->ovUpdaterDownloadDone(*form->ovUpdater);
        EXPECT_EQ(shell.Opened(),
            c.opened ? std::vector<std::string> { installer() } : std::vector<std::string> {});
        // The window closes (which ends the program) exactly when the installer was handed over.
        EXPECT_EQ(!form->Visible(), c.opened);
        // Closing the main window ends the application, so its state is reset before the next case
        // builds another window.
        ResetApplicationForTests();
    }
}

TEST_F(UpdateHandling, ARefusedHandOverNamesTheFileAndKeepsRunning)
{
    // Installs itself as the shell for its lifetime and refuses every Open. The window must then
    // show a message containing the installer's path and stay visible.
    struct FailingShell : IShell {
        FailingShell()
            : previous(SetShell(this))
        {
        }
        ~FailingShell() override { SetShell(previous); }
        bool Open(const std::string&) override { return false; }
        IShell* previous;
    };
    auto form = makeWindow();
    form->Show();
    form->ovUpdater->DownloadedFiles = { installer() };
    FailingShell shell;
    ScriptedPrompts prompts;
    prompts.AnswerMessage(mrOk, Downloaded);
    prompts.AnswerMessage(mrOk, installer());
    form->ovUpdaterDownloadDone(*form->ovUpdater);
    EXPECT_TRUE(form->Visible());
}

// The clock starts at the moment of the silent failure. 3,599,000 ms is one second short of an
// hour and runs nothing; the next 1,000 ms reach 3,600,000 and fire one silent check, after which
// the timer is off.
TEST_F(UpdateHandling, AFailedAutomaticCheckIsRetriedOnceAnHourLater)
{
    FakeClock clock;
    auto form = makeWindow();
    startUpLog.clear();
    ScriptedPrompts silent;
    form->ovUpdaterCheckError(*form->ovUpdater, false);
    clock.Advance(3'599'000);
    RunIdle();
    EXPECT_TRUE(startUpLog.empty());
    clock.Advance(1'000);
    RunIdle();
    EXPECT_EQ(startUpLog, std::vector<std::string> { "check silent 1.2.3.4" });
    EXPECT_FALSE(form->tmrRecheckUpdates->Enabled());
    // The retry failing too waits for the next start.
    form->ovUpdaterCheckError(*form->ovUpdater, false);
    EXPECT_FALSE(form->tmrRecheckUpdates->Enabled());
}

TEST_F(UpdateHandling, TheStartUpCheckAgainstASilentServerNeverHoldsTheWindow)
{
    // A route with StallAfter set to 0 stands in for a server that never answers, as the test's
    // name says.
    LocalHttpServer server;
    LocalHttpServer::Route silent { 200, "[VERSION]\n9\n" };
    silent.StallAfter = 0;
    server.Set("/version.dat", silent);
    MainStartUp s = startUp();
    // The start-up check is pointed at the local server before it starts, so the only request the
    // window makes is counted by that server.
    s.CheckForUpdates = [&](TfrmMain& form, bool shown) {
        form.ovUpdater->UpdateInfoURL = server.Url("/version.dat");
        form.ovUpdater->CheckForUpdates(shown);
    };
    AutoCheckForUpdates = true;
    auto form = std::make_unique<TfrmMain>(nullptr, s);
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return server.Count("GET /version.dat") == 1; }));
    // The window answers while the check waits on the server.
    EXPECT_TRUE(form->ovUpdater->Running());
    ModalAnswers answers([](TForm&) { return mrCancel; });
    form->actSystemOptions->Execute();
    EXPECT_EQ(answers.captions, std::vector<std::string> { "Options" });
    // Closing cancels the check instead of waiting for its 30-second stall time-out; a broken
    // cancel shows as this test running into that time-out.
    ScriptedPrompts silentPrompts;
    form->Close();
    form.reset();
    // Still one request after the window is destroyed: closing did not start a second check.
    EXPECT_EQ(server.Count("GET /version.dat"), 1);
}

TEST_F(UpdateHandling, CancellingACheckOrADownloadClosesTheStatusWindowAndSaysNothing)
{
    LocalHttpServer server;
    // Two held routes: held.dat stalls during the version check, and the setup file stalls partway
    // through its 500000 bytes. version.dat lists that setup file under [FILES], so its check
    // offers an update.
    LocalHttpServer::Route heldVersion { 200, "[VERSION]\n9\n" };
    heldVersion.StallAfter = 3;
    server.Set("/held.dat", heldVersion);
    server.Set("/version.dat",
        { 200, "[VERSION]\n9\n[FILES]\n" + server.Url("/OVDuderOzuzozuSetup.exe") + "\n" });
    LocalHttpServer::Route heldSetup { 200, std::string(500000, 's') };
    heldSetup.StallAfter = 70000;
    server.Set("/OVDuderOzuzozuSetup.exe", heldSetup);
    // Start-up checks are off in the settings, so the only requests are the ones triggered from
    // the menu below.
    writeSettings("[SystemOptions]\nAutoCheckForUpdates=0\n");
    auto form = makeCheckingWindow(server.Url("/held.dat"));
    TOVUpdater& updater = *form->ovUpdater;
    // A long stall time-out keeps the updater from giving up on its own, so only the Cancel button
    // can end each held request.
    updater.Http.StallTimeoutMs = 600000;
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    // Any message fails the test; "Update Available" is answered Download.
    ScriptedPrompts noMessages;
    ModalAnswers download([](TForm&) { return mrOk; });
    struct Case {
        const char* name;
        const char* versionFile;
        const char* held;
    };
    const Case cases[] = {
        { "while checking", "/held.dat", "GET /held.dat" },
        { "while downloading", "/version.dat", "GET /OVDuderOzuzozuSetup.exe" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        updater.UpdateInfoURL = server.Url(c.versionFile);
        clickCheckForUpdates(*form);
        ASSERT_TRUE(WaitWhilePumping([&] { return server.Count(c.held) == 1; }));
        TfrmOVUpdaterStatus* status = updater.StatusForm();
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(WaitWhilePumping([&] { return status->btnCancel->Showing(); }));
        click(*status->btnCancel);
        ASSERT_TRUE(WaitWhilePumping([&] { return !updater.Running(); }));
        RunIdle();
        EXPECT_EQ(updater.StatusForm(), nullptr);
        EXPECT_FALSE(form->tmrRecheckUpdates->Enabled());
    }
    EXPECT_EQ(download.captions, std::vector<std::string> { "Update Available" });
    EXPECT_TRUE(noMessages.Records().empty());
    // The cancelled download leaves nothing in the Updates folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("data/ovduderozuzozu/Updates")));
}

// The build's default address lies in "invalid", which never resolves. Any request would reach
// the proxy from the environment first; a window with an address shows that it would be seen.
TEST_F(UpdateHandling, ABuildWithoutAnUpdateAddressSaysSoAndNeverChecksAtStartUp)
{
    LocalHttpServer proxy;
    // The proxy answers with the fixture's own version, so a check that reaches it finds no update
    // and shows no status.
    proxy.Set("/version.dat", { 200, "[VERSION]\n1.2.3.4\n" });
    ProxyThrough through(proxy.HostPort());
    struct Case {
        const char* url;
        int requests;
    };
    // The "invalid" address must make no request at all. The second address is reached only
    // through the proxy and counts exactly one.
    const Case cases[] = {
        { "https://updates.invalid/products/applications/ovduderozuzozu/version.dat", 0 },
        { "http://updates.example/version.dat", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        AutoCheckForUpdates = true;
        ScriptedPrompts prompts;
        auto form = makeCheckingWindow(c.url);
        EXPECT_TRUE(AutoCheckForUpdates);
        // A check is running right after construction exactly when a request is expected, so the
        // invalid address never starts one.
        EXPECT_EQ(form->ovUpdater->Running(), c.requests > 0);
        ASSERT_TRUE(WaitWhilePumping([&] { return !form->ovUpdater->Running(); }));
        EXPECT_EQ(proxy.Total(), c.requests);
        EXPECT_FALSE(form->tmrRecheckUpdates->Enabled());
        form.reset();
    }

    auto form = makeCheckingWindow(cases[0].url);
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    ScriptedPrompts prompts;
    // A check asked for from the menu with the invalid address shows this information message
    // instead of contacting anything. No status window opens, and the proxy's total stays at the
    // single request from the second case.
    prompts.AnswerMessage(mrOk, "No update address is configured for this build");
    clickCheckForUpdates(*form);
    ASSERT_TRUE(WaitWhilePumping([&] { return prompts.Pending() == 0; }));
    EXPECT_EQ(prompts.Records().at(0).Type, mtInformation);
    EXPECT_EQ(form->ovUpdater->StatusForm(), nullptr);
    EXPECT_FALSE(form->ovUpdater->Running());
    RunIdle();
    EXPECT_EQ(proxy.Total(), 1);
}
