// The update component against a local server: checks, downloads into a folder, cancel, the
// proxy, overlapping runs and a component freed mid-run. Events are recorded in order.
#include "LocalHttpServer.h"
#include "TOVUpdater.h"
#include "TOVUpdaterDownloadThread.h"
#include "TempDir.h"
#include "TfrmOVUpdaterStatus.h"
#include "platform/TButton.h"
#include "platform/TLabel.h"
#include "platform/testing/GuiTest.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names are sorted so the compares do not depend on the order the directory is listed in.
std::vector<std::string> folderContents(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Updater : public GuiTest {
protected:
    // Each test gets a fresh updater with short network limits, its version file at "/version.dat"
    // on the local server, and a recorder on every event. Check events carry "+" or "-" for the
    // shown flag, so one compare checks both the order and the flag.
    Updater()
    {
        updater = std::make_unique<TOVUpdater>(nullptr);
        updater->Http.ConnectTimeoutMs = 2000;
        updater->Http.StallTimeoutMs = 300;
        updater->CurrentVer = "1.0.0";
        updater->UpdateInfoURL = server.Url("/version.dat");
        // A handler factory: each handler appends its own name and the flag it was given.
        auto record = [this](const char* name) {
            return [this, name](TOVUpdater&, bool shown) {
                events.push_back(std::string(name) + (shown ? "+" : "-"));
            };
        };
        updater->OnCheckDone = record("done");
        updater->OnCheckError = record("error");
        updater->OnUpdateAvailable = record("available");
        updater->OnUpdateNotAvailable = record("not-available");
        updater->OnDownloadDone = [this](TOVUpdater&) { events.push_back("downloaded"); };
        updater->OnDownloadError = [this](TOVUpdater&) { events.push_back("download-error"); };
    }

    // Waits until the running worker has reported.
    void finish()
    {
        // Fails the test if Running() still holds after the 20000 bound.
        ASSERT_TRUE(WaitWhilePumping([&] { return !updater->Running(); }, 20000));
    }

    // Members are destroyed in reverse order, so updater goes before folder and server.
    LocalHttpServer server;
    TempDir folder;
    std::unique_ptr<TOVUpdater> updater;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(Updater, ChecksReportOneOutcomeWithTheirStatusFlag)
{
    struct Case {
        const char* name;
        LocalHttpServer::Route route;
        bool showStatus;
        Events events;
    };
    // The section name is matched in any case and blanks around the version are trimmed. Any other
    // version counts as available, even 0.9. An HTML page served with 200 is an error, like 404
    // and 500, and a redirect is followed to "/real.dat".
    const Case cases[] = {
        { "newer version", { 200, "[VERSION]\n1.1.0\n[FILES]\nhttp://h/S.exe\n[NOTES]\nn1\n\nn2" },
            true, { "done+", "available+" } },
        { "same version, other case and blanks", { 200, "[version]\n  1.0.0 \n" }, false,
            { "done-", "not-available-" } },
        { "older version still counts as an update", { 200, "[VERSION]\n0.9\n" }, false,
            { "done-", "available-" } },
        { "error page served as 200", { 200, "<html>Sorry</html>" }, true, { "error+" } },
        { "404", { 404, "[VERSION]\n9\n" }, false, { "error-" } },
        { "500", { 500, "" }, true, { "error+" } },
        { "redirect", { 301, "", "Location: /real.dat\r\n" }, false,
            { "done-", "not-available-" } },
    };
    server.Set("/real.dat", { 200, "[VERSION]\n1.0.0\n" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set("/version.dat", c.route);
        events.clear();
        updater->CheckForUpdates(c.showStatus);
        // The status form exists while the check runs only when it was asked for, and it is gone
        // once the check has reported.
        EXPECT_EQ(updater->StatusForm() != nullptr, c.showStatus);
        finish();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(updater->StatusForm(), nullptr);
        // LastError is set exactly when the outcome is an error event.
        const bool failed = c.events.front().starts_with("error");
        EXPECT_EQ(!updater->LastError.empty(), failed) << updater->LastError;
    }
    // The last good check's lists stay; a failed one leaves them empty.
    server.Set("/version.dat", cases[0].route);
    updater->CheckForUpdates(false);
    finish();
    EXPECT_EQ(updater->UpdateVer, "1.1.0");
    EXPECT_EQ(updater->Files, Events { "http://h/S.exe" });
    EXPECT_EQ(updater->Notes, (Events { "n1", "", "n2" }));
    server.Set("/version.dat", { 404, "" });
    updater->CheckForUpdates(false);
    finish();
    EXPECT_EQ(updater->UpdateVer, "");
    EXPECT_TRUE(updater->Files.empty());
    EXPECT_FALSE(updater->LastError.empty());
}

// A HEAD before it would walk the redirects twice and wait on a silent server twice.
TEST_F(Updater, TheVersionFileIsFetchedWithOneGetAndNoHead)
{
    struct Case {
        const char* path;
        LocalHttpServer::Route route;
        std::vector<std::string> paths;
    };
    // A redirect costs one GET per path and never a HEAD. Total counts every request so far, so
    // seen accumulates over the cases.
    const Case cases[] = {
        { "/direct.dat", { 200, "[VERSION]\n1.0.0\n" }, { "/direct.dat" } },
        { "/moved.dat", { 302, "", "Location: /real.dat\r\n" }, { "/moved.dat", "/real.dat" } },
    };
    server.Set("/real.dat", { 200, "[VERSION]\n1.0.0\n" });
    int seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.Set(c.path, c.route);
        updater->UpdateInfoURL = server.Url(c.path);
        events.clear();
        updater->CheckForUpdates(false);
        finish();
        EXPECT_EQ(events, (Events { "done-", "not-available-" }));
        for (const std::string& path : c.paths) {
            EXPECT_EQ(server.Count("GET " + path), 1) << path;
            EXPECT_EQ(server.Count("HEAD " + path), 0) << path;
        }
        seen += int(c.paths.size());
        EXPECT_EQ(server.Total(), seen);
    }
}

// The HEAD only sizes the progress bar; when it fails the GET's announced length does.
TEST_F(Updater, AFileWhoseHeadFailsIsSizedByItsGet)
{
    const std::string setup(150000, 's');
    struct Case {
        const char* name;
        bool getAnnounces;
        std::int64_t total;
    };
    // The notes file gives 5 bytes through its HEAD, and the setup's HEAD is refused. When the GET
    // announces its length, the maximum is 5 + 150000 = 150005; when it does not, only 5. The
    // position reaches 150005 either way.
    const Case cases[] = {
        { "GET announces its length", true, std::int64_t(5 + setup.size()) },
        { "GET announces nothing", false, 5 },
    };
    server.Set("/notes.txt", { 200, "notes" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer::Route route { 200, setup };
        route.HeadStatus = 405;
        if (!c.getAnnounces)
            route.AnnouncedLength = -2;
        server.Set("/Setup.exe", route);
        fs::remove_all(folder.path() / "u");
        fs::create_directories(folder.path() / "u");
        // Runs a download worker directly with the updater's network settings, so the progress can
        // be read after WaitFor.
        TOVUpdaterDownloadThread worker;
        worker.Settings = updater->Http;
        worker.AddFile(
            server.Url("/notes.txt"), (folder.path() / "u" / "notes.txt").string(), true);
        worker.AddFile(
            server.Url("/Setup.exe"), (folder.path() / "u" / "Setup.exe").string(), true);
        worker.Start();
        worker.WaitFor();
        EXPECT_FALSE(worker.Error()) << worker.LastError();
        EXPECT_EQ(worker.Progress().ProgressMax, c.total);
        EXPECT_EQ(worker.Progress().ProgressPos, std::int64_t(5 + setup.size()));
        EXPECT_EQ(readFile(folder.path() / "u" / "Setup.exe"), setup);
    }
    // The refused HEAD was still sent once in each of the two cases.
    EXPECT_EQ(server.Count("HEAD /Setup.exe"), 2);
}

TEST_F(Updater, DownloadsPutWholeFilesInPlaceOrNothing)
{
    // Four bytes including a NUL, plus 200000 filler bytes: 200004 bytes in all, which the
    // expected details count from.
    const std::string setup = std::string("MZ\0\x01", 4) + std::string(200000, 'q');
    // The server is stopped after its URL is taken, so that address is refused later.
    LocalHttpServer refused;
    const std::string refusedUrl = refused.Url("/OVDuderOzuzozuSetup.exe");
    refused.Stop();

    // A failure gives the user a sentence, and the log (stderr) the technical account.
    struct Case {
        const char* name;
        LocalHttpServer::Route route;
        std::string error;
        const char* detail;
    };
    // Sends 1000 of the 200004 bytes it announces, so the detail expects 200004 − 1000 = 199004
    // bytes remaining.
    LocalHttpServer::Route truncated { 200, setup.substr(0, 1000) };
    truncated.AnnouncedLength = std::int64_t(setup.size());
    LocalHttpServer::Route slow { 200, setup };
    slow.StallAfter = 100;
    // The HEAD announces 5 bytes more than the body, 200009, and the GET announces nothing. The
    // whole body arrives and is still rejected, because it is not the length the HEAD gave.
    LocalHttpServer::Route wrongLength { 200, setup };
    wrongLength.AnnouncedLength = -2;
    wrongLength.HeadLength = std::int64_t(setup.size()) + 5;
    LocalHttpServer::Route headRefused { 200, setup };
    headRefused.HeadStatus = 405;
    const std::string url = server.Url("/OVDuderOzuzozuSetup.exe");
    const Case cases[] = {
        { "200", { 200, setup }, "", nullptr },
        { "404", { 404, "not here" }, "The file was not found on the server (status 404).",
            "HTTP status 404" },
        { "500", { 500, "" },
            "The server could not send the file because of a fault of its own (status 500).",
            "HTTP status 500" },
        { "redirect", { 302, "", "Location: /real/OVDuderOzuzozuSetup.exe\r\n" }, "", nullptr },
        { "truncated", truncated, "The connection closed before the whole file arrived.",
            "libcurl error 18: transfer closed with 199004 bytes remaining to read" },
        { "stalls", slow, "The server sent nothing for too long.", "nothing received for" },
        { "shorter than the HEAD said", wrongLength,
            "The file at " + url + " did not have its announced length.",
            "200004 bytes received, 200009 announced by HEAD" },
        { "HEAD refused, GET good", headRefused, "", nullptr },
    };
    server.Set("/real/OVDuderOzuzozuSetup.exe", { 200, setup });
    server.Set("/first.txt", { 200, "first" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set("/OVDuderOzuzozuSetup.exe", c.route);
        fs::remove_all(folder.path() / "u");
        fs::create_directories(folder.path() / "u");
        // A file of the same name from an earlier run. Success must replace it; failure must leave
        // it exactly as it was.
        writeFile(folder.path() / "u" / "OVDuderOzuzozuSetup.exe", "from an earlier run");
        events.clear();
        // The first file downloads before the second is tried. On failure the folder must hold
        // only the earlier file, so the first file's download is not kept either.
        updater->Files = { server.Url("/first.txt"), url };
        // stderr is captured: a success writes nothing, and a failure writes both the sentence and
        // the detail.
        testing::internal::CaptureStderr();
        updater->DownloadUpdates((folder.path() / "u").string());
        ASSERT_NE(updater->StatusForm(), nullptr);
        finish();
        const std::string log = testing::internal::GetCapturedStderr();
        const bool done = c.error.empty();
        EXPECT_EQ(events, Events { done ? "downloaded" : "download-error" });
        EXPECT_EQ(updater->LastError, c.error);
        if (done) {
            EXPECT_EQ(log, "");
            EXPECT_EQ(readFile(folder.path() / "u" / "OVDuderOzuzozuSetup.exe"), setup);
            EXPECT_EQ(folderContents(folder.path() / "u"),
                (Events { "OVDuderOzuzozuSetup.exe", "first.txt" }));
            EXPECT_EQ(updater->DownloadedFiles.size(), 2u);
        } else {
            // The earlier file stays untouched and no piece of this run is left.
            EXPECT_EQ(
                readFile(folder.path() / "u" / "OVDuderOzuzozuSetup.exe"), "from an earlier run");
            EXPECT_EQ(folderContents(folder.path() / "u"), Events { "OVDuderOzuzozuSetup.exe" });
            EXPECT_NE(updater->LastErrorDetail.find(c.detail), std::string::npos)
                << updater->LastErrorDetail;
            EXPECT_NE(log.find(c.error), std::string::npos) << log;
            EXPECT_NE(log.find(updater->LastErrorDetail), std::string::npos) << log;
        }
    }

    // Runs after the loop: error 7 is libcurl's failure to connect, and the detail starts with the
    // request.
    SCOPED_TRACE("connection refused");
    events.clear();
    updater->Files = { refusedUrl };
    updater->DownloadUpdates(folder.path().string());
    finish();
    EXPECT_EQ(events, Events { "download-error" });
    EXPECT_EQ(updater->LastError, "The server could not be reached.");
    EXPECT_EQ(updater->LastErrorDetail.rfind("GET " + refusedUrl + ": libcurl error 7: ", 0), 0u)
        << updater->LastErrorDetail;
}

TEST_F(Updater, FileFailuresNameTheFileAndAFullDisk)
{
    struct Case {
        UpdateFileStep step;
        int error;
        const char* sentence;
    };
    // The step chooses the verb, and the path is always named. ENOSPC and EDQUOT give the
    // full-disk sentence whatever the step.
    const Case cases[] = {
        { UpdateFileStep::Create, EACCES, "The file /u/Setup.exe could not be created." },
        { UpdateFileStep::Write, EIO, "The file /u/Setup.exe could not be written." },
        { UpdateFileStep::Rename, EXDEV, "The file /u/Setup.exe could not be put in place." },
        { UpdateFileStep::Create, ENOSPC,
            "There is no room left on the disk for the file "
            "/u/Setup.exe." },
        { UpdateFileStep::Write, ENOSPC,
            "There is no room left on the disk for the file "
            "/u/Setup.exe." },
        { UpdateFileStep::Write, EDQUOT,
            "There is no room left on the disk for the file "
            "/u/Setup.exe." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(UpdateFileErrorSentence(c.step, "/u/Setup.exe", c.error), c.sentence);
    }

    // A folder that is a file fails the run at its first file, naming it.
    writeFile(folder.path() / "plain", "not a folder");
    server.Set("/Setup.exe", { 200, "setup" });
    updater->Files = { server.Url("/Setup.exe") };
    // The target folder is a regular file, so creating Setup.exe inside it fails. The system's
    // "Not a directory" text reaches the detail.
    updater->DownloadUpdates((folder.path() / "plain").string());
    finish();
    EXPECT_EQ(events, Events { "download-error" });
    EXPECT_EQ(updater->LastError,
        "The file " + (folder.path() / "plain" / "Setup.exe").string() + " could not be created.");
    EXPECT_NE(updater->LastErrorDetail.find("Not a directory"), std::string::npos)
        << updater->LastErrorDetail;
}

TEST_F(Updater, UnusableNamesFailBeforeAnyTransfer)
{
    // Two URLs that give the same file name, a last segment that is an encoded dot-dot, and a URL
    // with no file name. Each run fails during the call itself: no worker runs, no request is made
    // and nothing is written.
    const std::vector<std::vector<std::string>> lists = {
        { server.Url("/a/Setup.exe"), server.Url("/b/Setup.exe") },
        { server.Url("/a/%2e%2e") },
        { server.Url("/a/") },
    };
    for (const auto& files : lists) {
        SCOPED_TRACE(files.front());
        events.clear();
        updater->Files = files;
        updater->DownloadUpdates(folder.path().string());
        EXPECT_EQ(events, Events { "download-error" });
        EXPECT_FALSE(updater->Running());
    }
    EXPECT_EQ(server.Total(), 0);
    EXPECT_TRUE(folderContents(folder.path()).empty());
}

TEST_F(Updater, AnUpdateAddressIsOneWhoseHostCanExist)
{
    struct Case {
        const char* url;
        bool address;
    };
    // Rejected: an empty address, hosts under the reserved name invalid in any case or with a
    // trailing dot, the bare name, an address with user and port, one with a query, and an empty
    // host. Accepted: invalid as another label or inside the path, and IP literals.
    const Case cases[] = {
        { "", false },
        { "https://updates.invalid/products/applications/ovduderozuzozu/version.dat", false },
        { "https://UPDATES.Invalid./v.dat", false },
        { "http://invalid/v.dat", false },
        { "https://user@updates.invalid:8443/v.dat", false },
        { "https://updates.invalid?x=1", false },
        { "http:///v.dat", false },
        { "https://updates.example/v.dat", true },
        { "https://invalid.example/v.dat", true },
        { "https://updates.invalidated.example/v.dat", true },
        { "https://example.org/updates.invalid/v.dat", true },
        { "http://127.0.0.1:8080/v.dat", true },
        { "http://[::1]:8080/v.dat", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        updater->UpdateInfoURL = c.url;
        EXPECT_EQ(updater->HasUpdateAddress(), c.address);
    }
}

// Such a check says why at once and sends nothing: a proxy from the environment, which any
// request would reach first, sees none.
TEST_F(Updater, ACheckWithoutAnUpdateAddressFailsBeforeAnyRequest)
{
    // The proxy is set for both schemes so that any request at all would show up in its count.
    LocalHttpServer proxy;
    ::setenv("http_proxy", proxy.HostPort().c_str(), 1);
    ::setenv("https_proxy", proxy.HostPort().c_str(), 1);
    updater->UpdateInfoURL
        = "https://updates.invalid/products/applications/ovduderozuzozu/version.dat";
    // Whether shown or not, the error is reported during the call, with no worker running and no
    // status form.
    for (const bool shown : { true, false }) {
        SCOPED_TRACE(shown);
        events.clear();
        updater->CheckForUpdates(shown);
        EXPECT_EQ(events, Events { shown ? "error+" : "error-" });
        EXPECT_EQ(updater->LastError, "No update address is configured for this build.");
        EXPECT_FALSE(updater->Running());
        EXPECT_EQ(updater->StatusForm(), nullptr);
    }
    // Pending idle work runs before the proxy's count is checked.
    RunIdle();
    ::unsetenv("http_proxy");
    ::unsetenv("https_proxy");
    EXPECT_EQ(proxy.Total(), 0);
}

TEST_F(Updater, AnEmptyListIsDoneWithoutARequest)
{
    // An empty list reports done without any request.
    updater->Files.clear();
    updater->DownloadUpdates(folder.path().string());
    finish();
    EXPECT_EQ(events, Events { "downloaded" });
    EXPECT_EQ(server.Total(), 0);
}

// Cancel is the user's own choice: the status window closes and nothing is reported.
TEST_F(Updater, CancelFromTheStatusWindowEndsTheRunSilentlyAndLeavesNothingBehind)
{
    // Both routes hold their connection partway through, and the ten-minute stall limit leaves
    // Cancel as the only way out.
    LocalHttpServer::Route heldVersion { 200, "[VERSION]\n5\n" };
    heldVersion.StallAfter = 3;
    server.Set("/version.dat", heldVersion);
    LocalHttpServer::Route heldSetup { 200, std::string(500000, 'c') };
    heldSetup.StallAfter = 70000;
    server.Set("/Setup.exe", heldSetup);
    server.Set("/first.txt", { 200, "first" });
    updater->Http.StallTimeoutMs = 600000;
    struct Case {
        const char* name;
        std::function<void()> start;
        const char* held;
    };
    const Case cases[] = {
        { "check", [&] { updater->CheckForUpdates(true); }, "GET /version.dat" },
        { "download",
            [&] {
                updater->Files = { server.Url("/first.txt"), server.Url("/Setup.exe") };
                updater->DownloadUpdates(folder.path().string());
            },
            "GET /Setup.exe" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        c.start();
        // Waits until the held request has reached the server, so the cancel meets a transfer in
        // progress.
        ASSERT_TRUE(WaitWhilePumping([&] { return server.Count(c.held) == 1; }));
        TfrmOVUpdaterStatus* status = updater->StatusForm();
        ASSERT_NE(status, nullptr);
        status->btnCancel->Click();
        // The label changes the moment Cancel is clicked, before the worker has stopped.
        EXPECT_EQ(status->lblProgress->Caption(), "Terminating...");
        finish();
        EXPECT_EQ(updater->StatusForm(), nullptr);
        EXPECT_EQ(events, Events {});
        EXPECT_EQ(updater->LastError, "");
        // In the download case the finished first file is removed too, so the folder is empty.
        EXPECT_TRUE(folderContents(folder.path()).empty());
    }
}

TEST_F(Updater, TheProxyFromTheEnvironmentAndItsBypassList)
{
    LocalHttpServer proxy;
    proxy.Set("/version.dat", { 200, "[VERSION]\n2.0\n" });
    server.Set("/version.dat", { 200, "[VERSION]\n1.0.0\n" });
    ::setenv("http_proxy", ("http://" + proxy.HostPort() + "/").c_str(), 1);
    updater->CheckForUpdates(false);
    finish();
    EXPECT_EQ(events, (Events { "done-", "available-" }));
    EXPECT_EQ(proxy.ProxiedCount(), 1);

    events.clear();
    ::setenv("no_proxy", "127.0.0.1", 1);
    updater->CheckForUpdates(false);
    finish();
    ::unsetenv("http_proxy");
    ::unsetenv("no_proxy");
    EXPECT_EQ(events, (Events { "done-", "not-available-" }));
    EXPECT_EQ(proxy.ProxiedCount(), 1);
}

TEST_F(Updater, ANewCheckSilencesTheRunningOne)
{
    LocalHttpServer::Route held { 200, "[VERSION]\n5\n" };
    held.StallAfter = 3;
    server.Set("/held.dat", held);
    server.Set("/version.dat", { 200, "[VERSION]\n1.0.0\n" });
    updater->Http.StallTimeoutMs = 600000;
    updater->UpdateInfoURL = server.Url("/held.dat");
    // The first check is shown and held. The second one, started while it runs, is the only one
    // reported, and its flag is "-".
    updater->CheckForUpdates(true);
    ASSERT_TRUE(WaitWhilePumping([&] { return server.Count("GET /held.dat") == 1; }));
    updater->UpdateInfoURL = server.Url("/version.dat");
    updater->CheckForUpdates(false);
    finish();
    EXPECT_EQ(events, (Events { "done-", "not-available-" }));
}

TEST_F(Updater, FreedMidDownloadItCancelsAndReportsNothing)
{
    LocalHttpServer::Route held { 200, std::string(100000, 'd') };
    held.StallAfter = 10;
    server.Set("/Setup.exe", held);
    updater->Http.StallTimeoutMs = 600000;
    updater->Files = { server.Url("/Setup.exe") };
    updater->DownloadUpdates(folder.path().string());
    ASSERT_TRUE(WaitWhilePumping([&] { return server.Count("GET /Setup.exe") == 1; }));
    // Freeing the updater mid-download reports nothing, and no file of the run is left in the
    // folder.
    updater.reset();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(folderContents(folder.path()).empty());
}
