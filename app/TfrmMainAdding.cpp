// The window's side of adding files to the library: Add File(s), Add Directory and Scan
// Selected Directory ask where (a file dialog, a folder picker, the focused node) and forward
// to LibraryCommands, which adds; files dropped from the desktop come here as a message.
//
// A drop is one command: runCommand -> LibraryCommands::Adding -> each directory's scan
// dialog, its finds added into the drop's bracket, and each other path added -> Finish.
#include "TfrmMain.h"
#include "platform/DroppedFiles.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"

using namespace treeview;

void TfrmMain::actLibraryAddFileExecute(TObject&)
{
    TFileDialogOptions options;
    options.AllowMultiSelect = true;
    options.Filter = "Supported Image Files (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|"
                     "Other Image Files (*.gif;*.png;*.tif;*.pcx;*.wmf;*.psd)|"
                     "*.gif;*.png;*.tif;*.pcx;*.wmf;*.psd|All Files (*.*)|*.*";
    options.InitialDir = CurrentLibrary->DialogStartFolder(CurrentLibrary->LastFolders.AddFiles);
    const std::vector<std::string> files = Prompts().OpenDialog(options);
    if (!files.empty())
        CurrentLibrary->LastFolders.AddFiles = ExtractFileDir(files.front());
    m_commands->AddFiles(files);
}

void TfrmMain::actLibraryAddDirExecute(TObject&)
{
    const std::optional<std::string> folder
        = Prompts().SelectDirectory("Select Directory", HomeFolder());
    if (folder)
        ScanDirectory(*folder);
}

void TfrmMain::actLibraryScanDirExecute(TObject&)
{
    m_commands->ScanSelectedDirectory();
}

void TfrmMain::ScanDirectory(const std::string& Path)
{
    m_commands->ScanDirectory(Path);
}

void TfrmMain::WMDropFiles(TMessage& Msg)
{
    const auto drop = reinterpret_cast<HDROP>(Msg.WParam);
    struct Release {
        HDROP drop;
        ~Release() { DragFinish(drop); }
    } release { drop };
    Msg.Result = 0;
    // Over the album tree, files are refused: it takes only nodes dragged from the library.
    if (Perform(CM_QUERYDROPFILES, 0, PointToLParam(DragQueryPoint(drop))) != 0)
        return;
    runCommand([&] {
        LibraryCommands::Adding adding(*m_commands);
        for (std::size_t i = 0; i < DragQueryFileCount(drop); ++i) {
            const std::string path = DragQueryFile(drop, i);
            if (DirectoryExists(path))
                ScanDirectory(path);
            else
                adding.Add(path);
        }
        adding.Finish();
    });
}

void TfrmMain::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_DROPFILES:
        WMDropFiles(message);
        return;
    case CM_QUERYDROPFILES: {
        const TPoint at = lstAlbum->ScreenToClient(ClientToScreen(PointFromLParam(message.LParam)));
        const bool overAlbums = lstAlbum->Showing() && at.X >= 0 && at.Y >= 0
            && at.X < lstAlbum->Width() && at.Y < lstAlbum->Height();
        message.Result = CommandRunning() || overAlbums ? 1 : 0;
        return;
    }
    default:
        TForm::WndProc(message);
        return;
    }
}
