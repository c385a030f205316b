// The update component: checks the update server's version file and downloads the files it
// lists, each run on a worker it owns; it reports through events and shows no message itself.
#pragma once

#include "TOVUpdaterDownloadThread.h"
#include "platform/HttpClient.h"
#include "platform/TComponent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TOVUpdater;
class TfrmOVUpdaterStatus;

using TOVUpdaterCheckEvent = std::function<void(TOVUpdater& Sender, bool StatusWinShown)>;
using TOVUpdaterNotifyEvent = std::function<void(TOVUpdater& Sender)>;

// One run at a time: a new check or download cancels the running one, which then stays
// silent; so does a run the user cancels from its status window (the window closes, no event
// follows), and freeing the component cancels and joins its workers. Events run on the main
// thread after the run's worker has ended. Main thread only.
class TOVUpdater : public TComponent {
public:
    explicit TOVUpdater(TComponent* owner);
    ~TOVUpdater() override;

    std::string CurrentVer;
    std::string HomePageURL;
    std::string UpdateInfoURL;
    // Filled when a check ends without error; cleared when one starts.
    std::string UpdateVer;
    std::vector<std::string> Notes;
    std::vector<std::string> Files;
    // Why the last check or download failed, one sentence for the user.
    std::string LastError;
    // The same failure in technical terms (libcurl's text, the status, the system's error), for
    // the log: each failure is also written to stderr.
    std::string LastErrorDetail;
    // The files the last successful download put in place, in order.
    std::vector<std::string> DownloadedFiles;
    // Time-outs and trust of the transfers; tests shorten them.
    HttpSettings Http;

    TOVUpdaterCheckEvent OnCheckDone;
    TOVUpdaterCheckEvent OnCheckError;
    TOVUpdaterNotifyEvent OnDownloadDone;
    TOVUpdaterNotifyEvent OnDownloadError;
    TOVUpdaterCheckEvent OnUpdateAvailable;
    TOVUpdaterCheckEvent OnUpdateNotAvailable;

    // Starts a check and returns at once; ShowStatus shows the status window. Without an update
    // address it fails at once, before any request.
    void CheckForUpdates(bool ShowStatus);
    // False when UpdateInfoURL is empty or names a host in "invalid", the top-level name that
    // never resolves, which builds made without an update server carry.
    bool HasUpdateAddress() const;
    // Starts fetching Files into Dir (with its status window) and returns at once. A file
    // whose name is unusable or repeated fails the run before any transfer.
    void DownloadUpdates(const std::string& Dir);
    // Shows "Update Available"; true when the user chose to download.
    bool AskToDownload();

    bool Running() const noexcept { return m_worker != nullptr; }
    // The status window of the running worker, if shown.
    TfrmOVUpdaterStatus* StatusForm() const noexcept { return m_statusForm; }

private:
    enum class RunKind { Check, Download };

    void start(std::unique_ptr<TOVUpdaterDownloadThread> worker, RunKind kind, bool showStatus);
    void retireRunning();
    void finished(TOVUpdaterDownloadThread* worker);
    void checkEnded(TOVUpdaterDownloadThread& worker);
    void downloadEnded(TOVUpdaterDownloadThread& worker);
    void closeStatusForm();
    void failed(RunKind kind, std::string reason, std::string detail, bool shown);

    std::unique_ptr<TOVUpdaterDownloadThread> m_worker;
    // Cancelled or ended workers, freed once they have finished.
    std::vector<std::unique_ptr<TOVUpdaterDownloadThread>> m_retired;
    RunKind m_kind = RunKind::Check;
    bool m_showStatus = false;
    std::vector<std::string> m_targets;
    TfrmOVUpdaterStatus* m_statusForm = nullptr;
    bool m_destroying = false;
};
