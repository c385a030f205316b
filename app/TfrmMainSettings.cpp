// The settings file (window layout, preview mode, recent files, the update option, the file
// dialogs' last folders) and the recent-files list. Damaged values give defaults, and a window
// placed off every display comes back onto the primary one.
#include "TfrmMain.h"
#include "model/Globals.h"
#include "platform/TIniFile.h"
#include "platform/TScreen.h"

#include <algorithm>
#include <cstdio>

namespace {

// Larger than any display: a size beyond it is damage, not a choice.
constexpr int LargestSize = 16384;

// key's value when it is a size from 0 to LargestSize, else current.
int readSize(const TIniFile& ini, const char* key, int current, int smallest = 0)
{
    const int value = ini.ReadInteger("Settings", key, current);
    return value < smallest || value > LargestSize ? current : value;
}

std::string recentKey(std::size_t index)
{
    char key[32];
    std::snprintf(key, sizeof key, "File%03zu", index);
    return key;
}

} // namespace

TRect BoundsOnScreen(const TRect& bounds, const std::vector<TRect>& monitors, const TRect& workArea)
{
    for (const TRect& monitor : monitors) {
        const TRect shared = IntersectRect(bounds, monitor);
        if (shared.Width() >= 40 && shared.Height() >= 20)
            return bounds;
    }
    if (workArea.IsEmpty())
        return bounds;
    return FitAndCentre(bounds, workArea);
}

void TfrmMain::LoadSettings()
{
    TIniFile ini(m_settingsFileName);
    // Positions may be negative (a display left of the primary one); sizes may not.
    const int left = ini.ReadInteger("Settings", "FormLeft", Left());
    const int top = ini.ReadInteger("Settings", "FormTop", Top());
    const int width = readSize(ini, "FormWidth", Width(), 1);
    const int height = readSize(ini, "FormHeight", Height(), 1);
    const bool placed
        = left > -LargestSize && left < LargestSize && top > -LargestSize && top < LargestSize;
    TRect bounds = placed ? TRect { left, top, left + width, top + height }
                          : TRect { Left(), Top(), Left() + width, Top() + height };
    SetBoundsRect(BoundsOnScreen(bounds, Screen->MonitorRects(), Screen->WorkAreaRect()));
    pnlLeftSide->SetWidth(readSize(ini, "PanelLeftWidth", pnlLeftSide->Width()));
    tabThumbs->SetHeight(readSize(ini, "PanelThumbsHeight", tabThumbs->Height()));
    pnlRightSide->SetWidth(readSize(ini, "PanelRightWidth", pnlRightSide->Width()));
    lstAlbum->SetHeight(readSize(ini, "ListAlbumsHeight", lstAlbum->Height()));
    takeAlbumShare();
    TAction* mode
        = ini.ReadBool("Settings", "ViewFullSize", false) ? actPreviewFull : actPreviewFit;
    actPreviewSizeExecute(*mode);
    if (ini.ReadBool("Settings", "FormMaximized", WindowState() == wsMaximized))
        SetWindowState(wsMaximized);
    for (std::size_t n = 0; n < 10; ++n) {
        std::string fileName = ini.ReadString("RecentFiles", recentKey(n), "");
        if (!fileName.empty()
            && std::find(RecentFiles.begin(), RecentFiles.end(), fileName) == RecentFiles.end())
            RecentFiles.push_back(std::move(fileName));
    }
    AutoCheckForUpdates = ini.ReadBool("SystemOptions", "AutoCheckForUpdates", true);
    Library::DialogFolders& folders = CurrentLibrary->LastFolders;
    folders.OpenLibrary = ini.ReadString("LastFolders", "OpenLibrary", folders.OpenLibrary);
    folders.SaveLibrary = ini.ReadString("LastFolders", "SaveLibrary", folders.SaveLibrary);
    folders.AddFiles = ini.ReadString("LastFolders", "AddFiles", folders.AddFiles);
}

void TfrmMain::SaveSettings()
{
    TIniFile ini(m_settingsFileName);
    ini.WriteBool("Settings", "FormMaximized", WindowState() == wsMaximized);
    // The normal bounds, so a maximized window comes back to them when restored.
    const TRect bounds = NormalBounds();
    ini.WriteInteger("Settings", "FormLeft", bounds.Left);
    ini.WriteInteger("Settings", "FormTop", bounds.Top);
    ini.WriteInteger("Settings", "FormWidth", bounds.Width());
    ini.WriteInteger("Settings", "FormHeight", bounds.Height());
    ini.WriteInteger("Settings", "PanelLeftWidth", pnlLeftSide->Width());
    ini.WriteInteger("Settings", "PanelThumbsHeight", tabThumbs->Height());
    ini.WriteInteger("Settings", "PanelRightWidth", pnlRightSide->Width());
    // The album tree's height goes with the normal bounds, whatever a maximized window gives it.
    ini.WriteInteger(
        "Settings", "ListAlbumsHeight", albumHeightIn(treesRoom() + bounds.Height() - Height()));
    ini.WriteBool("Settings", "ViewFullSize", actPreviewFull->Checked());
    ini.EraseSection("RecentFiles");
    for (std::size_t i = 0; i < RecentFiles.size(); ++i)
        ini.WriteString("RecentFiles", recentKey(i), RecentFiles[i]);
    ini.WriteBool("SystemOptions", "AutoCheckForUpdates", AutoCheckForUpdates);
    const Library::DialogFolders& folders = CurrentLibrary->LastFolders;
    ini.WriteString("LastFolders", "OpenLibrary", folders.OpenLibrary);
    ini.WriteString("LastFolders", "SaveLibrary", folders.SaveLibrary);
    ini.WriteString("LastFolders", "AddFiles", folders.AddFiles);
    ini.UpdateFile();
}

void TfrmMain::AddRecentFile(const std::string& fileName)
{
    // Paths name different files when any byte differs, letter case included.
    auto it = std::find(RecentFiles.begin(), RecentFiles.end(), fileName);
    if (it != RecentFiles.end())
        RecentFiles.erase(it);
    RecentFiles.insert(RecentFiles.begin(), fileName);
    if (RecentFiles.size() > actFileReopen.size())
        RecentFiles.resize(actFileReopen.size());
}
