// The thumbnail tabs: the tab control and the strip over their lists (ThumbTabs), the focus
// changes that fill "File View" and "Album View", the current file, what the window lets go of
// when the library commands remove files, the tab commands (close, export, copy) and the
// enabling of the actions. The preview's picture lives in TfrmMainPreview.cpp.
#include "TfrmMain.h"
#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

using namespace treeview;

namespace {

// Whether two names reach the same file on disk (a copy onto itself must leave it alone).
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa { };
    struct stat sb { };
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Without regard to ASCII case; equal texts keep a fixed order by their bytes.
bool textLess(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char ca = upper(a[i]);
        const char cb = upper(b[i]);
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace

// ---- Tabs

std::shared_ptr<const TThumbFileList> TfrmMain::TabFiles(int index) const
{
    return m_tabs.TabFiles(index);
}

void TfrmMain::freeTabs()
{
    ShowPreview(nullptr);
    // The lists hold the library's records, which may go next.
    if (scrThumbs)
        scrThumbs->SetFiles(nullptr);
    tabThumbs->Clear();
    m_tabs.Clear();
}

void TfrmMain::resetTabs()
{
    freeTabs();
    ShowFileList("File View", nullptr);
    ShowFileList("Album View", nullptr);
}

void TfrmMain::ShowFileList(const std::string& caption, const TThumbFileList* files)
{
    int index = m_tabs.IndexOf(caption);
    if (index < 0) {
        index = m_tabs.Add(caption);
        tabThumbs->AddTab(caption);
    }
    if (files)
        m_tabs.SetFiles(index, std::make_shared<const TThumbFileList>(*files));
    tabThumbs->SetTabIndex(index);
    LoadThumbnails();
}

void TfrmMain::LoadThumbnails()
{
    if (CurrentLibrary && CurrentLibrary->Busy)
        return;
    const int index = tabThumbs->TabIndex();
    const std::shared_ptr<const TThumbFileList> files
        = index >= 0 ? TabFiles(index) : std::make_shared<const TThumbFileList>();
    // The strip shares the list: closing the tab or rebuilding it meanwhile cannot free it
    // under a paint. A new list starts a new generation of the loader, so pictures asked for
    // before are dropped unseen.
    if (scrThumbs)
        scrThumbs->SetFiles(files);
    ShowPreview(files->empty() ? nullptr : files->front());
    FillQuickEditGrid();
    // The strip asks for its pictures when it paints; the progress window waits half a second.
    tmrThumbsLoading->SetEnabled(false);
    tmrThumbsLoading->SetEnabled(true);
}

void TfrmMain::tabThumbsChange(TObject&)
{
    LoadThumbnails();
}

bool TfrmMain::thumbnailsMissing()
{
    if (!scrThumbs || !Visible())
        return false;
    const ThumbnailStrip::FileList& files = scrThumbs->Files();
    for (int i = scrThumbs->FirstInView(); i <= scrThumbs->LastInView(); ++i)
        if (!ThumbnailCache().Find(files[std::size_t(i)]->FileName))
            return true;
    return false;
}

void TfrmMain::checkThumbnailsLoading()
{
    if (CurrentLibrary && CurrentLibrary->Busy)
        return;
    if (thumbnailsMissing()) {
        if (m_thumbsStatusShown)
            return;
        // The progress window must not take the keyboard from the tree being browsed.
        TWinControl* focused = lstFiles->Focused() ? static_cast<TWinControl*>(lstFiles)
            : lstAlbum->Focused()                  ? static_cast<TWinControl*>(lstAlbum)
                                                   : nullptr;
        m_thumbsStatusShown = true;
        dlgStatus->SetStatusText("Loading thumbnails...");
        dlgStatus->Show();
        if (focused && focused->CanFocus())
            focused->SetFocus();
        return;
    }
    tmrThumbsLoading->SetEnabled(false);
    if (m_thumbsStatusShown) {
        m_thumbsStatusShown = false;
        dlgStatus->Close();
    }
}

void TfrmMain::ShowPreview(TFileInfo* fileInfo)
{
    CurrentFileInfo = fileInfo;
    if (scrThumbs)
        scrThumbs->SetCurrentFile(fileInfo);
    // Every file starts from an empty preview: a large picture shows from its top left.
    imgPreview->SetPicture(nullptr);
    FillFileInfoGrid();
    // The Quick Edit grid marks the current file.
    grdQuickEdit->Invalidate();
    showPreviewPicture();
}

void TfrmMain::lstTreesFocusChanged(TBaseTree& Sender, PTreeNode, TColumnIndex)
{
    if (CurrentLibrary->Busy)
        return;
    TThumbFileList files;
    if (PTreeNode node = Sender.FocusedNode()) {
        if (TFileInfo* info = Library::Data(Sender, node)->FileInfo)
            files.push_back(info);
        for (PTreeNode child = Sender.GetFirstChild(node); child;
             child = Sender.GetNextSibling(child))
            if (TFileInfo* info = Library::Data(Sender, child)->FileInfo)
                files.push_back(info);
    }
    ShowFileList(&Sender == lstFiles ? "File View" : "Album View", &files);
}

// ---- What the library commands ask of the window

void TfrmMain::ReleaseFiles(const RecordSet& removed)
{
    // An open value goes into its file while the file lives, unless the file is going.
    if (removed.contains(m_fileInfoEdit.File))
        m_fileInfoEdit = {};
    if (removed.contains(m_quickEditEdit.File))
        m_quickEditEdit = {};
    FinishGridEdits();
    if (removed.contains(CurrentFileInfo))
        ShowPreview(nullptr);
    // The strip shares the shown list; it must not paint the removed files meanwhile.
    const int index = tabThumbs->TabIndex();
    if (scrThumbs && index >= 0) {
        const std::shared_ptr<const TThumbFileList>& shown = m_tabs.TabFiles(index);
        if (&scrThumbs->Files() != shown.get())
            scrThumbs->SetFiles(shown);
    }
    // Quick Edit's rows name the files of the list it was filled from.
    if (m_quickEditFiles && (index < 0 || m_quickEditFiles != m_tabs.TabFiles(index)))
        FillQuickEditGrid();
}

void TfrmMain::ShowFocusedFiles(TBaseTree& tree)
{
    lstTreesFocusChanged(tree, tree.FocusedNode(), tree.FocusedColumn());
}

void TfrmMain::ShowFilesInTab(const std::string& caption, const TThumbFileList& files)
{
    ShowFileList(caption, &files);
}

// ---- Tab commands

void TfrmMain::actThumbsCloseTabExecute(TObject&)
{
    const int index = tabThumbs->TabIndex();
    if (index <= 1) {
        MessageDlg("You can not close this tab.", mtInformation, TMsgDlgButtons { mbOK });
        return;
    }
    tabThumbs->DeleteTab(index);
    m_tabs.Delete(index);
    tabThumbs->SetTabIndex(std::min(index, tabThumbs->Count() - 1));
    LoadThumbnails();
}

void TfrmMain::actThumbsExportListExecute(TObject&)
{
    TFileDialogOptions options;
    options.Filter = "Text File|*.txt|All Files|*.*";
    options.DefaultExt = "*.txt";
    std::optional<std::string> chosen = Prompts().SaveDialog(options);
    if (!chosen)
        return;
    const std::string fileName = ApplyDefaultExt(*chosen, options.DefaultExt);
    const std::shared_ptr<const TThumbFileList> files = TabFiles(tabThumbs->TabIndex());
    std::vector<std::string> paths;
    paths.reserve(files->size());
    for (const TFileInfo* info : *files)
        paths.push_back(info->FileName);
    std::sort(paths.begin(), paths.end(), textLess);
    std::string text;
    for (const std::string& path : paths)
        text += path + "\r\n";
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out || !out.flush())
        throw EFCreateError(
            "Cannot write the file list \"" + fileName + "\": " + std::strerror(errno) + ".");
}

void TfrmMain::actThumbsCopyFilesExecute(TObject&)
{
    runCommand([&] {
        std::optional<std::string> folder
            = Prompts().SelectDirectory("Select Directory", HomeFolder());
        if (!folder)
            return;
        // The walk keeps its own reference: closing the tab meanwhile cannot free the list.
        const std::shared_ptr<const TThumbFileList> files = TabFiles(tabThumbs->TabIndex());
        std::vector<std::string> failed;
        for (const TFileInfo* info : *files) {
            const std::string source = info->FileName;
            const std::string target
                = IncludeTrailingPathDelimiter(*folder) + std::string(ExtractFileName(source));
            if (!sameFile(source, target) && !CopyFile(source, target, false))
                failed.push_back(std::string(ExtractFileName(source)));
            pumpMessages();
        }
        if (failed.empty())
            return;
        std::string text = IntToStr(static_cast<std::int64_t>(failed.size()))
            + (failed.size() == 1 ? " file" : " files") + " could not be copied: ";
        for (std::size_t i = 0; i < failed.size() && i < 5; ++i)
            text += (i ? ", " : "") + failed[i];
        text += failed.size() > 5 ? ", ..." : ".";
        MessageDlg(text, mtWarning, TMsgDlgButtons { mbOK });
    });
}

// ---- Enabling

void TfrmMain::mgrActionsUpdate(TAction&, bool&)
{
    auto albumNode = [this](PTreeNode node) {
        return node && !Library::Data(*lstAlbum, node)->FileInfo
            && !(CurrentLibrary && CurrentLibrary->MissingPath(node));
    };
    PTreeNode filesFocus = lstFiles->FocusedNode();
    PTreeNode albumFocus = lstAlbum->FocusedNode();
    actLibraryScanDirectory->SetEnabled(
        filesFocus && !Library::Data(*lstFiles, filesFocus)->FileInfo);
    actLibraryRemoveItems->SetEnabled(lstFiles->SelectedCount() > 0);
    actAlbumNewSub->SetEnabled(albumNode(albumFocus));
    actAlbumRename->SetEnabled(albumNode(albumFocus));
    actAlbumRemove->SetEnabled(lstAlbum->SelectedCount() > 0);
    actAttributeEdit->SetEnabled(Attributes.Count() > 0);
    actAttributeDelete->SetEnabled(Attributes.Count() > 0);
}
