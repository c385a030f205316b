// Adding files to the library: Add File(s), Add Directory, Scan Selected Directory, the scan
// dialog's finds and files dropped from the desktop.
//
// Every command: runCommand (no other command meanwhile) -> AddingCommand (Busy set, lstFiles in
// one update bracket) -> AddFileToLibrary per file, failures collected -> finish: the bracket
// closes and the tree sorts itself once (toAutoSort) -> one message naming what failed. A drop
// is one command: its directories' scans add into the drop's bracket.
#include "TfrmMain.h"
#include "TfrmScanDirectorySettings.h"
#include "model/DirectoryScan.h"
#include "platform/DroppedFiles.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/ModalForms.h"
#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"

using namespace treeview;

// One command's adding: Busy and the update bracket of lstFiles for its span, and the files
// that could not be added. A command inside another (the scans of a drop) joins the outer one.
class TfrmMain::AddingCommand {
public:
    explicit AddingCommand(TfrmMain& form)
        : m_form(form)
        , m_outer(form.m_adding)
    {
        if (m_outer)
            return;
        m_form.m_adding = this;
        m_form.CurrentLibrary->Busy = true;
        m_form.lstFiles->BeginUpdate();
    }
    AddingCommand(const AddingCommand&) = delete;
    AddingCommand& operator=(const AddingCommand&) = delete;
    ~AddingCommand()
    {
        if (!m_outer)
            close();
    }

    void Add(const std::string& fileName)
    {
        Library& library = *m_form.CurrentLibrary;
        try {
            library.AddFileToLibrary(fileName);
        } catch (const EInOutError&) {
            // Gone since it was found or dropped: the others still go in, and one message says
            // which did not.
            (m_outer ? m_outer : this)->m_failed.push_back(fileName);
        }
        if (library.OnPump)
            library.OnPump();
    }

    // Ends the outermost command: the tree sorts itself as the bracket closes, then the files
    // that failed are reported once.
    void Finish()
    {
        if (m_outer)
            return;
        close();
        if (!m_failed.empty())
            MessageDlg(
                FailedPathsText(m_failed, "file could not be added", "files could not be added"),
                mtWarning, TMsgDlgButtons { mbOK });
    }

private:
    void close()
    {
        if (m_form.m_adding != this)
            return;
        m_form.m_adding = nullptr;
        m_form.CurrentLibrary->Busy = false;
        m_form.lstFiles->EndUpdate();
    }

    TfrmMain& m_form;
    AddingCommand* m_outer;
    std::vector<std::string> m_failed;
};

void TfrmMain::actLibraryAddFileExecute(TObject&)
{
    TFileDialogOptions options;
    options.AllowMultiSelect = true;
    options.Filter = "Supported Image Files (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|"
                     "Other Image Files (*.gif;*.png;*.tif;*.pcx;*.wmf;*.psd)|"
                     "*.gif;*.png;*.tif;*.pcx;*.wmf;*.psd|All Files (*.*)|*.*";
    options.InitialDir = CurrentLibrary->DialogStartFolder(CurrentLibrary->LastFolders.AddFiles);
    const std::vector<std::string> files = Prompts().OpenDialog(options);
    if (files.empty())
        return;
    CurrentLibrary->LastFolders.AddFiles = ExtractFileDir(files.front());
    AddingCommand adding(*this);
    for (const std::string& file : files)
        adding.Add(file);
    adding.Finish();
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
    const PTreeNode node = lstFiles->FocusedNode();
    if (!node || Library::Data(*lstFiles, node)->FileInfo) {
        ShowMessage("You must select a directory.");
        return;
    }
    std::vector<std::string_view> captions;
    for (PTreeNode n = node; n && n != lstFiles->RootNode(); n = n->Parent)
        captions.push_back(Library::Data(*lstFiles, n)->GetCaption());
    // The top node is "/" itself, or the first name of a path written on another system.
    std::string path(captions.back());
    for (auto caption = captions.rbegin() + 1; caption != captions.rend(); ++caption)
        path = JoinPath(path, *caption);
    ScanDirectory(path);
}

void TfrmMain::ScanDirectory(const std::string& Path)
{
    Library& library = *CurrentLibrary;
    auto dialog = std::make_unique<TfrmScanDirectorySettings>(nullptr);
    dialog->lblPath->SetCaption(Path);
    dialog->edtFileTypes->SetText(library.Scan.ScanFileTypes);
    dialog->edtInclude->SetText(library.Scan.ScanInclusionTerms);
    dialog->edtExclude->SetText(library.Scan.ScanExclusionTerms);
    dialog->cbxSubdirectories->SetChecked(library.Scan.ScanSubdirectories);
    dialog->OnPump = [&library] {
        if (library.OnPump)
            library.OnPump();
    };
    if (ShowModalForm(*dialog) != mrOk)
        return;

    AddingCommand adding(*this);
    const TStringList& found = dialog->FoundFiles;
    for (int i = 0; i < found.Count(); ++i)
        adding.Add(found[i]);
    // Settings do not mark the library modified.
    library.Scan.ScanFileTypes = dialog->edtFileTypes->Text();
    library.Scan.ScanInclusionTerms = dialog->edtInclude->Text();
    library.Scan.ScanExclusionTerms = dialog->edtExclude->Text();
    library.Scan.ScanSubdirectories = dialog->cbxSubdirectories->Checked();
    dialog.reset();
    adding.Finish();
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
        AddingCommand adding(*this);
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
