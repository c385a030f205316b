// The main window's answers to the updater: Options, Check For Updates (or why a build without
// an update address cannot), the outcome of a check and of a download, the folder that receives
// the files, handing the installer over, and the one retry of a failed automatic check. A run
// the user cancels reports nothing, so nothing is said.
//
// Download done:  installer fetched by this run? -> ask (OK / Cancel) -> OK: the close
//                 questions (save offer) -> the installer to the desktop's handler -> Exit.
#include "TfrmMain.h"
#include "TfrmSystemOptions.h"
#include "model/Globals.h"
#include "platform/FileSystem.h"
#include "platform/ModalForms.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

const char* const InstallerName = "OVDuderOzuzozuSetup.exe";

// The updater's sentence, and under it why, when it knows.
std::string withReason(const std::string& sentence, const std::string& reason)
{
    return reason.empty() ? sentence : sentence + "\n" + reason;
}

} // namespace

std::string TfrmMain::UpdatesFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (data && data[0] == '/')
        folder = data;
    else {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : "") + "/.local/share";
    }
    return IncludeTrailingPathDelimiter(folder) + "ovduderozuzozu/Updates";
}

void TfrmMain::actSystemOptionsExecute(TObject&)
{
    auto form = std::make_unique<TfrmSystemOptions>(this);
    ShowModalForm(*form);
}

void TfrmMain::actSystemCheckForUpdatesExecute(TObject&)
{
    if (!ovUpdater->HasUpdateAddress()) {
        MessageDlg("No update address is configured for this build, so updates cannot be "
                   "checked.",
            mtInformation, { mbOK });
        return;
    }
    if (m_startUp.CheckForUpdates)
        m_startUp.CheckForUpdates(*this, true);
}

void TfrmMain::ovUpdaterCheckError(TOVUpdater& Sender, bool StatusWinShown)
{
    if (StatusWinShown) {
        MessageDlg(withReason("An error was encountered while checking for updates.  Please try "
                              "again later.",
                       Sender.LastError),
            mtError, { mbOK });
        return;
    }
    // A failed automatic check tries once more an hour later; the retry itself does not.
    if (!m_recheckPending) {
        m_recheckPending = true;
        tmrRecheckUpdates->SetEnabled(true);
    } else
        m_recheckPending = false;
}

void TfrmMain::ovUpdaterUpdateNotAvailable(TOVUpdater&, bool StatusWinShown)
{
    m_recheckPending = false;
    if (StatusWinShown)
        MessageDlg("There are no updates available at this time.", mtInformation, { mbOK });
}

void TfrmMain::ovUpdaterUpdateAvailable(TOVUpdater& Sender, bool)
{
    m_recheckPending = false;
    if (!Sender.AskToDownload())
        return;
    const std::string folder = UpdatesFolder();
    if (!ForceDirectories(folder)) {
        MessageDlg(withReason("An error was encountered while downloading updates.  Please try "
                              "again later.",
                       "The folder " + folder + " could not be made."),
            mtError, { mbOK });
        return;
    }
    Sender.DownloadUpdates(folder);
}

void TfrmMain::ovUpdaterDownloadDone(TOVUpdater& Sender)
{
    const std::string installer = IncludeTrailingPathDelimiter(UpdatesFolder()) + InstallerName;
    const auto& fetched = Sender.DownloadedFiles;
    if (std::find(fetched.begin(), fetched.end(), installer) == fetched.end()) {
        MessageDlg(withReason("An error was encountered while downloading updates.  Please try "
                              "again later.",
                       "The update holds no installer."),
            mtError, { mbOK });
        return;
    }
    if (MessageDlg("The updates have been downloaded successfully!\nThis application will now "
                   "shut down and the update installer will run.",
            mtInformation, { mbOK, mbCancel })
        != mrOk)
        return;
    // The close steps' questions (the save offer) come first: a refused close keeps the program
    // running, and a failed hand-over does too, so the close itself waits for both.
    if (!CloseQuery())
        return;
    if (!ShellOpenFile(installer)) {
        MessageDlg(
            "The update installer " + installer + " could not be started.", mtError, { mbOK });
        return;
    }
    actFileExit->Execute();
}

void TfrmMain::ovUpdaterDownloadError(TOVUpdater& Sender)
{
    MessageDlg(withReason("An error was encountered while downloading updates.  Please try "
                          "again later.",
                   Sender.LastError),
        mtError, { mbOK });
}

void TfrmMain::tmrRecheckUpdatesTimer(TObject&)
{
    tmrRecheckUpdates->SetEnabled(false);
    if (AutoCheckForUpdates && m_startUp.CheckForUpdates)
        m_startUp.CheckForUpdates(*this, false);
}
