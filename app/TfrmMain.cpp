// The main window's layout, its File and Help menus and the glue between the window and the
// library.
#include "TfrmMain.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "resources/ProgramInfo.h"
#include "resources/TreeIcons.h"

TfrmMain::TfrmMain(TComponent* owner)
    : TForm(owner)
    , mgrActions(new TActionManager(this))
    , actFileNew(nullptr)
    , actFileOpen(nullptr)
    , actFileSave(nullptr)
    , actFileSaveAs(nullptr)
    , actFileExit(nullptr)
    , actHelpAbout(nullptr)
    , mnuMain(new TMainMenu(this))
    , dlgStatus(new TOVStatusDialog(this))
    , dlgAbout(new TOVAboutBox(this))
    , pnlLeftSide(new TCustomControl(this))
    , lstFiles(new treeview::TStringTree(this))
    , lstAlbum(new treeview::TStringTree(this))
    , pnlMiddle(new TCustomControl(this))
    , imgTreeIcons(new TImageList(this))
{
    SetBounds(100, 100, 800, 600);
    mgrActions->SetName("mgrActions");
    dlgStatus->SetName("dlgStatus");
    dlgStatus->SetCaption("Progress");
    dlgAbout->SetName("dlgAbout");
    dlgAbout->SetHomePage(OV_HOME_PAGE);

    mnuMain->SetName("mnuMain");
    auto* file = new TMenuItem(this);
    file->SetCaption("&File");
    mnuMain->Items()->Add(file);
    actFileNew = addFileAction("actFileNew", "&New Library", file);
    actFileOpen = addFileAction("actFileOpen", "&Open Library...", file);
    actFileSave = addFileAction("actFileSave", "&Save Library", file);
    actFileSaveAs = addFileAction("actFileSaveAs", "Save Library &As...", file);
    auto* separator = new TMenuItem(this);
    separator->SetCaption("-");
    file->Add(separator);
    actFileExit = addFileAction("actFileExit", "E&xit", file);
    auto* help = new TMenuItem(this);
    help->SetCaption("&Help");
    mnuMain->Items()->Add(help);
    actHelpAbout = addFileAction("actHelpAbout", "&About", help);
    SetMenu(mnuMain);

    setUpTrees();
    CurrentLibrary = std::make_unique<Library>(*lstFiles, *lstAlbum, Attributes);
    Library& library = *CurrentLibrary;
    library.OnPump = [this] { pumpMessages(); };
    // While a file is read or written the progress window shows and the main window takes no
    // commands, so nothing can change the library under the loop.
    library.OnShowStatus = [this](const std::string& text) {
        SetEnabled(false);
        dlgStatus->SetStatusText(text);
        dlgStatus->Show();
    };
    library.OnCloseStatus = [this] {
        dlgStatus->Close();
        SetEnabled(true);
    };
    library.OnFileAdopted = [this](const std::string&) { UpdateCaption(); };

    actFileNew->OnExecute = [this](TObject&) {
        if (CurrentLibrary->FileNew())
            UpdateCaption();
    };
    actFileOpen->OnExecute = [this](TObject&) {
        CurrentLibrary->FileOpen();
        UpdateCaption();
    };
    actFileSave->OnExecute = [this](TObject&) { CurrentLibrary->FileSave(false); };
    actFileSaveAs->OnExecute = [this](TObject&) { CurrentLibrary->FileSave(true); };
    actFileExit->OnExecute = [this](TObject&) { Close(); };
    actHelpAbout->OnExecute = [this](TObject&) { dlgAbout->About(); };
    // Closing offers to save a modified library; cancelling that save keeps the window open.
    OnCloseQuery = [this](TObject&, bool& canClose) { canClose = CurrentLibrary->FileNew(); };

    UpdateCaption();
}

TfrmMain::~TfrmMain()
{
    // The library's handlers free the node records; run them while the library still exists.
    lstFiles->Clear();
    lstAlbum->Clear();
    CurrentLibrary.reset();
}

void TfrmMain::setUpTrees()
{
    using namespace treeview;
    pnlLeftSide->SetName("pnlLeftSide");
    pnlLeftSide->SetParent(this);
    pnlLeftSide->SetWidth(193);
    pnlLeftSide->SetAlign(alLeft);
    lstAlbum->SetName("lstAlbum");
    lstAlbum->SetParent(pnlLeftSide);
    lstAlbum->SetHeight(308);
    lstAlbum->SetAlign(alBottom);
    lstFiles->SetName("lstFiles");
    lstFiles->SetParent(pnlLeftSide);
    lstFiles->SetAlign(alClient);
    pnlMiddle->SetName("pnlMiddle");
    pnlMiddle->SetParent(this);
    pnlMiddle->SetAlign(alClient);
    pnlMiddle->SetColor(clWindow);

    imgTreeIcons->SetName("imgTreeIcons");
    resources::LoadTreeIcons(*imgTreeIcons);
    auto getText = [](TCustomStringTree& sender, PTreeNode node, TColumnIndex column, TVSTTextType,
                       std::u16string& text) { lstTreesGetText(sender, node, column, text); };
    for (TStringTree* tree : { lstFiles, lstAlbum }) {
        tree->OnGetText = getText;
        tree->SetImages(imgTreeIcons);
        TCustomTreeOptions& options = tree->TreeOptions();
        options.SetPaintOptions(
            { toShowButtons, toShowRoot, toShowTreeLines, toThemeAware, toUseBlendedImages });
        options.SetSelectionOptions({ toMultiSelect, toRightClickSelect });
    }
    // The library tree's drags are started by the program (album filing, later).
    lstFiles->SetDragType(dtVCL);
}

TAction* TfrmMain::addFileAction(const char* name, const char* caption, TMenuItem* menu)
{
    auto* action = new TAction(this);
    action->SetName(name);
    action->SetCaption(caption);
    action->SetActionList(mgrActions);
    auto* item = new TMenuItem(this);
    item->SetAction(action);
    item->SetCaption(caption);
    menu->Add(item);
    return action;
}

void TfrmMain::UpdateCaption()
{
    SetCaption(Application->Title() + " - ["
        + std::string(ExtractFileName(CurrentLibrary->CurrentFileName)) + "]");
}

void TfrmMain::pumpMessages()
{
    // The window stays responsive without letting the pump dominate a long loop.
    std::uint32_t now = GetTickCount();
    if (now - m_lastPump < 16)
        return;
    m_lastPump = now;
    Application->ProcessMessages();
}
