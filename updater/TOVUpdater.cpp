// The update component's runs: starting a worker, retiring one that a new run replaces, and
// turning a worker's end into the component's events.
#include "TOVUpdater.h"

#include "OVVersionFile.h"
#include "TfrmOVUpdaterAskToDownload.h"
#include "TfrmOVUpdaterStatus.h"
#include "platform/ModalForms.h"
#include "platform/Paths.h"
#include "platform/TLabel.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

TOVUpdater::TOVUpdater(TComponent* owner)
    : TComponent(owner)
{
}

// m_destroying makes finished ignore any worker that ends during teardown. The status form is
// closed before the workers go, since it points at the running one. Every worker, retired ones
// included, is cancelled.
TOVUpdater::~TOVUpdater()
{
    Destroying();
    m_destroying = true;
    closeStatusForm();
    retireRunning();
    for (auto& worker : m_retired)
        worker->Cancel();
    m_retired.clear();
}

// The cancelled worker is kept, not freed, so it outlives its own termination handler; finished
// then finds m_worker empty and stays silent for it.
void TOVUpdater::retireRunning()
{
    if (!m_worker)
        return;
    m_worker->Cancel();
    m_retired.push_back(std::move(m_worker));
}

void TOVUpdater::closeStatusForm()
{
    if (!m_statusForm)
        return;
    // The form loses its worker pointer before it is deleted.
    m_statusForm->Thread = nullptr;
    delete m_statusForm;
    m_statusForm = nullptr;
}

// Order matters: the old form and worker go first, and finished retired workers are freed. Start
// comes last, so the termination handler cannot run before m_worker, m_kind and the form are in
// place.
void TOVUpdater::start(
    std::unique_ptr<TOVUpdaterDownloadThread> worker, RunKind kind, bool showStatus)
{
    closeStatusForm();
    retireRunning();
    std::erase_if(m_retired, [](const auto& w) { return w->Finished(); });
    worker->Settings = Http;
    worker->ShowStatus = showStatus;
    TOVUpdaterDownloadThread* raw = worker.get();
    // The raw pointer lets finished tell this run's end from the end of a replaced run.
    worker->OnTerminate = [this, raw](TThread&) { finished(raw); };
    m_worker = std::move(worker);
    m_kind = kind;
    m_showStatus = showStatus;
    if (showStatus) {
        m_statusForm = new TfrmOVUpdaterStatus(this);
        m_statusForm->Thread = raw;
        m_statusForm->UpdateStatusForm();
        m_statusForm->Show();
    }
    raw->Start();
}

bool TOVUpdater::HasUpdateAddress() const
{
    std::string_view host = UpdateInfoURL;
    if (const std::size_t scheme = host.find("://"); scheme != std::string_view::npos)
        host.remove_prefix(scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    if (host.starts_with('['))
        return true;
    host = host.substr(0, host.find(':'));
    if (host.ends_with('.'))
        host.remove_suffix(1);
    std::string name(host);
    std::transform(name.begin(), name.end(), name.begin(),
        [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return !name.empty() && name != "invalid" && !name.ends_with(".invalid");
}

// Stores the reason, logs it to stderr and fires the error event for the run kind; shown reaches
// only the check error event.
void TOVUpdater::failed(RunKind kind, std::string reason, std::string detail, bool shown)
{
    LastError = std::move(reason);
    LastErrorDetail = std::move(detail);
    std::fprintf(stderr, "updater: %s failed: %s%s%s\n",
        kind == RunKind::Check ? "the update check" : "the download", LastError.c_str(),
        LastErrorDetail.empty() ? "" : " - ", LastErrorDetail.c_str());
    if (kind == RunKind::Check) {
        if (OnCheckError)
            OnCheckError(*this, shown);
    } else if (OnDownloadError)
        OnDownloadError(*this);
}

void TOVUpdater::CheckForUpdates(bool ShowStatus)
{
    // The results of the last check are cleared first, so handlers never see a previous run's
    // version or files.
    LastError.clear();
    LastErrorDetail.clear();
    UpdateVer.clear();
    Notes.clear();
    Files.clear();
    // Without an address no request is made, but any running check or download is still retired,
    // so its end fires nothing.
    if (!HasUpdateAddress()) {
        closeStatusForm();
        retireRunning();
        failed(RunKind::Check, "No update address is configured for this build.",
            "no request made to \"" + UpdateInfoURL + "\"", ShowStatus);
        return;
    }
    auto worker = std::make_unique<TOVUpdaterDownloadThread>();
    worker->StatusText = "Checking for updates...";
    // The worker is given the same size limit that ReadVersionFile applies.
    worker->MaxMemorySize = MaxVersionFileSize;
    worker->AddFile(UpdateInfoURL, "", false);
    start(std::move(worker), RunKind::Check, ShowStatus);
}

void TOVUpdater::DownloadUpdates(const std::string& Dir)
{
    LastError.clear();
    LastErrorDetail.clear();
    DownloadedFiles.clear();
    m_targets.clear();
    auto worker = std::make_unique<TOVUpdaterDownloadThread>();
    worker->StatusText = "Getting Updates...";
    std::set<std::string> names;
    for (const std::string& url : Files) {
        const std::optional<std::string> name = UpdateFileName(url);
        if (!name || !names.insert(*name).second) {
            closeStatusForm();
            retireRunning();
            failed(RunKind::Download, "The update lists a file whose name cannot be used: " + url,
                {}, true);
            return;
        }
        const std::string target = IncludeTrailingPathDelimiter(Dir) + *name;
        worker->AddFile(url, target, true);
        m_targets.push_back(target);
    }
    // Downloads always show the status window.
    start(std::move(worker), RunKind::Download, true);
}

void TOVUpdater::finished(TOVUpdaterDownloadThread* worker)
{
    // A replaced or cancelled run stays silent.
    if (m_destroying || worker != m_worker.get())
        return;
    closeStatusForm();
    // The worker is still inside its own end here: it is freed later, never from its handler.
    m_retired.push_back(std::move(m_worker));
    // The user's Cancel in the status window is no failure: closing the window says it all.
    if (worker->Cancelled())
        return;
    if (m_kind == RunKind::Check)
        checkEnded(*worker);
    else
        downloadEnded(*worker);
}

// Stores the listed results, then fires OnCheckDone before the availability event.
void TOVUpdater::checkEnded(TOVUpdaterDownloadThread& worker)
{
    const bool shown = m_showStatus;
    if (worker.Error()) {
        failed(RunKind::Check, worker.LastError(), worker.LastErrorDetail(), shown);
        return;
    }
    std::string error;
    std::optional<TVersionFile> file = ReadVersionFile(worker.Data(0), error);
    if (!file) {
        failed(RunKind::Check, std::move(error), "the version file at " + UpdateInfoURL, shown);
        return;
    }
    UpdateVer = std::move(file->UpdateVer);
    Files = std::move(file->Files);
    Notes = std::move(file->Notes);
    if (OnCheckDone)
        OnCheckDone(*this, shown);
    auto key = [](std::string text) {
        const std::size_t first = text.find_first_not_of(" \t");
        const std::size_t last = text.find_last_not_of(" \t");
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        std::transform(text.begin(), text.end(), text.begin(),
            [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); });
        return text;
    };
    // Only equality is tested, after trimming spaces and tabs and raising ASCII letters: " 1.2b"
    // equals "1.2B". Any other difference, older or newer, counts as an update.
    if (key(UpdateVer) == key(CurrentVer)) {
        if (OnUpdateNotAvailable)
            OnUpdateNotAvailable(*this, shown);
    } else if (OnUpdateAvailable)
        OnUpdateAvailable(*this, shown);
}

void TOVUpdater::downloadEnded(TOVUpdaterDownloadThread& worker)
{
    if (worker.Error()) {
        failed(RunKind::Download, worker.LastError(), worker.LastErrorDetail(), true);
        return;
    }
    // The targets become DownloadedFiles only after the whole run has succeeded.
    DownloadedFiles = m_targets;
    if (OnDownloadDone)
        OnDownloadDone(*this);
}

// Shows a modal form with both versions, the notes and the home page; returns true only when the
// form closes with mrOk.
bool TOVUpdater::AskToDownload()
{
    TfrmOVUpdaterAskToDownload form(nullptr);
    form.lblYourVersion->SetCaption(CurrentVer);
    form.lblUpdateVersion->SetCaption(UpdateVer);
    form.SetNotes(Notes);
    form.lblHomePage->SetCaption(HomePageURL);
    return ShowModalForm(form) == mrOk;
}
