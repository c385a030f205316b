// The main window's components, actions and menus, its start-up and closing, and the File and
// Help commands. The rest of the window is split by concern:
//   TfrmMainSettings.cpp  the settings file, the window's layout in it, the recent files
//   TfrmMainTabs.cpp      the thumbnail tabs and the strip, the current file, the tab commands,
//                         the enabling of the actions
//   TfrmMainPreview.cpp   the preview's picture and its modes, the full-screen views
//   TfrmMainAlbums.cpp    the album and removal commands' handlers, the trees' keys and drags
//   TfrmMainAdding.cpp    the adding commands' handlers, files dropped from the desktop
//   TfrmMainUpdates.cpp   the update checks and downloads, the Options dialog
//   TfrmMainGrids.cpp     the attribute grids File Info and Quick Edit, their chooser
// and the objects it owns: Library (the open library over its two trees), LibraryCommands
// (adding, removal and albums, which the handlers forward to) and ThumbTabs (the tabs' lists).
//
// Start-up: splash -> fit and centre -> dropped files -> smallest size -> popups -> File View page
//           -> New (the two fixed tabs) -> LoadSettings -> the program's version
//           -> the silent update check when wanted and the build has an update address.
// Closing:  CloseQuery (menu loop, New offering to save; refused while a command runs)
//           -> OnClose (clear the library, write the settings; a failed write is reported).
#include "TfrmMain.h"

#include "dialogs/TFileVersionInfo.h"
#include "grid/TCellGrid.h"
#include "model/Globals.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/Strings.h"
#include "platform/TScreen.h"
#include "resources/ActionIcons.h"
#include "resources/ProgramInfo.h"
#include "resources/TreeIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The least each pane keeps in a small window, so that it stays of use: the side panels a
// column of names, the middle a thumbnail across, each tree four rows, the preview a corner of
// the picture. The thumbnail tabs keep a row of thumbnails (setMinimumSize).
constexpr int SidePanelMinWidth = 140;
constexpr int MiddleMinWidth = 160;
constexpr int TreeMinHeight = 80;
constexpr int PreviewMinHeight = 100;

} // namespace

// Counts a command that runs a pumping loop, so the window refuses others meanwhile.
class TfrmMain::CommandGuard {
public:
    explicit CommandGuard(TfrmMain& form)
        : m_form(form)
    {
        ++m_form.m_commandDepth;
    }
    CommandGuard(const CommandGuard&) = delete;
    CommandGuard& operator=(const CommandGuard&) = delete;
    ~CommandGuard() { --m_form.m_commandDepth; }

private:
    TfrmMain& m_form;
};

MainStartUp& TfrmMain::DefaultStartUp()
{
    static MainStartUp startUp {
        [](TfrmMain& form) { form.dlgAbout->Splash(3); },
        {},
        [] { return TFileVersionInfo(TApplication::ExeName()).GetKeyValue(4); },
        [](TfrmMain& form, bool statusWinShown) {
            form.ovUpdater->CheckForUpdates(statusWinShown);
        },
        {},
    };
    return startUp;
}

std::string TfrmMain::DefaultSettingsFileName()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && config[0] == '/')
        folder = config;
    else {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : "") + "/.config";
    }
    return IncludeTrailingPathDelimiter(folder) + "ovduderozuzozu/Settings.ini";
}

std::string TfrmMain::HomeFolder()
{
    return ::HomeFolder();
}

TfrmMain::TfrmMain(TComponent* owner)
    : TfrmMain(owner, DefaultStartUp())
{
}

TfrmMain::TfrmMain(TComponent* owner, MainStartUp startUp)
    : TForm(owner)
    , m_startUp(std::move(startUp))
{
    m_settingsFileName = m_startUp.SettingsFileName.empty() ? DefaultSettingsFileName()
                                                            : m_startUp.SettingsFileName;
    createComponents();
    createActions();
    createMenus();
    layOut();
    setUpGrids();
    setUpTrees();
    wireLibrary();
    wirePictures();
    wireAlbums();
    wireAttributes();
    formCreate(m_startUp);
}

TfrmMain::~TfrmMain()
{
    // The grids outlive the attributes and the records: an edit still open must not reach them.
    for (grid::TCellGrid* grid : { grdFileInfo, grdQuickEdit }) {
        grid->OnEditingDone = nullptr;
        grid->OnCheckBoxClick = nullptr;
        grid->OnGetEditorType = nullptr;
        grid->OnCanEditCell = nullptr;
        grid->OnGetCellColor = nullptr;
    }
    m_fileInfoEdit = {};
    m_quickEditEdit = {};
    pagAttributeEditors->OnChange = nullptr;
    cbxQuickEditAttribute->OnChange = nullptr;
    SetPictures(nullptr);
    // The strip asks the loader while it lives; it goes first, and no picture comes after.
    m_loader->OnLoaded = nullptr;
    delete scrThumbs;
    scrThumbs = nullptr;
    // The library's handlers free the node records; run them while the library still exists.
    m_tabs.Clear();
    m_commands.reset();
    lstFiles->Clear();
    lstAlbum->Clear();
    CurrentLibrary.reset();
}

// ---- Components

void TfrmMain::createComponents()
{
    SetName("frmMain");
    SetBounds(0, 0, 954, 699);
    TFont font;
    font.SetName("Arial");
    font.SetSize(8);
    SetFont(font);

    mgrActions = new TActionManager(this);
    mgrActions->SetName("mgrActions");
    imgActions = new TImageList(this);
    imgActions->SetName("imgActions");
    resources::LoadActionIcons(*imgActions);
    mgrActions->SetImages(imgActions);
    imgTreeIcons = new TImageList(this);
    imgTreeIcons->SetName("imgTreeIcons");
    resources::LoadTreeIcons(*imgTreeIcons);

    mnuMain = new TMainMenu(this);
    mnuMain->SetName("mnuMain");
    mnuMain->SetImages(imgActions);
    TFont menuFont;
    menuFont.SetName("Tahoma");
    menuFont.SetSize(8);
    mnuMain->SetFont(menuFont);
    mnuPopLibrary = new TOVXPPopupMenu(this);
    mnuPopLibrary->SetName("mnuPopLibrary");
    mnuPopAlbum = new TOVXPPopupMenu(this);
    mnuPopAlbum->SetName("mnuPopAlbum");
    mnuPopPreview = new TOVXPPopupMenu(this);
    mnuPopPreview->SetName("mnuPopPreview");
    dlgStatus = new TOVStatusDialog(this);
    dlgStatus->SetName("dlgStatus");
    dlgStatus->SetCaption("Progress");
    dlgSelect = new TOVComboSelectDialog(this);
    dlgSelect->SetName("dlgSelect");
    dlgAbout = new TOVAboutBox(this);
    dlgAbout->SetName("dlgAbout");
    dlgAbout->SetHomePage(OV_HOME_PAGE);
    tmrRecheckUpdates = new TTimer(this);
    tmrRecheckUpdates->SetName("tmrRecheckUpdates");
    tmrRecheckUpdates->SetEnabled(false);
    tmrRecheckUpdates->SetInterval(3600000);
    tmrRecheckUpdates->OnTimer = [this](TObject& sender) { tmrRecheckUpdatesTimer(sender); };
    // A strip that fills within half a second shows no progress window.
    tmrThumbsLoading = new TTimer(this);
    tmrThumbsLoading->SetName("tmrThumbsLoading");
    tmrThumbsLoading->SetEnabled(false);
    tmrThumbsLoading->SetInterval(500);
    tmrThumbsLoading->OnTimer = [this](TObject&) { checkThumbnailsLoading(); };
    ovUpdater = new TOVUpdater(this);
    ovUpdater->SetName("ovUpdater");
    ovUpdater->HomePageURL = OV_HOME_PAGE;
    ovUpdater->UpdateInfoURL
        = m_startUp.UpdateInfoURL.empty() ? OV_UPDATE_URL : m_startUp.UpdateInfoURL;
    ovUpdater->OnCheckError = [this](TOVUpdater& s, bool shown) { ovUpdaterCheckError(s, shown); };
    ovUpdater->OnUpdateNotAvailable
        = [this](TOVUpdater& s, bool shown) { ovUpdaterUpdateNotAvailable(s, shown); };
    ovUpdater->OnUpdateAvailable
        = [this](TOVUpdater& s, bool shown) { ovUpdaterUpdateAvailable(s, shown); };
    ovUpdater->OnDownloadDone = [this](TOVUpdater& s) { ovUpdaterDownloadDone(s); };
    ovUpdater->OnDownloadError = [this](TOVUpdater& s) { ovUpdaterDownloadError(s); };

    barStatus = new TStatusBar(this);
    pnlLeftSide = new TCustomControl(this);
    lstFiles = new treeview::TStringTree(this);
    Splitter3 = new TSplitter(this);
    lstAlbum = new treeview::TStringTree(this);
    Splitter1 = new TSplitter(this);
    pnlRightSide = new TCustomControl(this);
    pagAttributeEditors = new TPageControl(this);
    tabFileInfo = new TTabSheet(this);
    grdFileInfo = new grid::TCellGrid(this);
    tabQuickEdit = new TTabSheet(this);
    cbxQuickEditAttribute = new TComboBox(this);
    grdQuickEdit = new grid::TCellGrid(this);
    Splitter2 = new TSplitter(this);
    pnlMiddle = new TCustomControl(this);
    tabThumbs = new TTabControl(this);
    mnuThumbs = new TActionMainMenuBar(this);
    scrThumbs = new ThumbnailStrip(this, *m_loader);
    Splitter4 = new TSplitter(this);
    scrImagePreview = new TScrollBox(this);
    imgPreview = new PictureView(this);
}

void TfrmMain::layOut()
{
    // Children align in the order they join their parent: the status bar takes the bottom,
    // each splitter sits just inside the panel it sizes, and the middle gets what is left.
    auto place = [](TControl* control, const char* name, TWinControl* parent, TAlign align) {
        control->SetName(name);
        control->SetParent(parent);
        control->SetAlign(align);
    };
    place(barStatus, "barStatus", this, alBottom);
    place(pnlLeftSide, "pnlLeftSide", this, alLeft);
    pnlLeftSide->SetWidth(193);
    pnlLeftSide->Constraints().MinWidth = SidePanelMinWidth;
    place(Splitter1, "Splitter1", this, alLeft);
    place(pnlRightSide, "pnlRightSide", this, alRight);
    pnlRightSide->SetWidth(232);
    pnlRightSide->Constraints().MinWidth = SidePanelMinWidth;
    place(Splitter2, "Splitter2", this, alRight);
    place(pnlMiddle, "pnlMiddle", this, alClient);
    pnlMiddle->Constraints().MinWidth = MiddleMinWidth;

    lstAlbum->SetHeight(308);
    place(lstAlbum, "lstAlbum", pnlLeftSide, alBottom);
    lstAlbum->Constraints().MinHeight = TreeMinHeight;
    place(Splitter3, "Splitter3", pnlLeftSide, alBottom);
    place(lstFiles, "lstFiles", pnlLeftSide, alClient);
    lstFiles->Constraints().MinHeight = TreeMinHeight;
    // The album tree keeps its share of the trees' height as the window changes size; a drag of
    // the splitter sets the share.
    pnlLeftSide->OnResize = [this](TObject&) { applyAlbumShare(); };
    Splitter3->OnMoved = [this](TObject&) { takeAlbumShare(); };

    tabThumbs->SetHeight(145);
    place(tabThumbs, "tabThumbs", pnlMiddle, alTop);
    tabThumbs->OnChange = [this](TObject& sender) { tabThumbsChange(sender); };
    place(Splitter4, "Splitter4", pnlMiddle, alTop);
    place(scrImagePreview, "scrImagePreview", pnlMiddle, alClient);
    scrImagePreview->Constraints().MinHeight = PreviewMinHeight;
    scrImagePreview->SetColor(clWindow);
    // Full Size scrolls over a picture larger than the box; Fit Window aligns it to fill.
    imgPreview->SetName("imgPreview");
    scrImagePreview->SetContent(imgPreview);
    imgPreview->SetAlign(alClient);
    imgPreview->SetColor(clWindow);
    imgPreview->SetCenter(true);
    imgPreview->SetProportional(true);

    place(mnuThumbs, "mnuThumbs", tabThumbs, alTop);
    mnuThumbs->SetCaption("Thumbnail Menu");
    mnuThumbs->SetEdgeBorders(true);
    TFont barFont;
    barFont.SetName("Tahoma");
    barFont.SetSize(8);
    mnuThumbs->SetFont(barFont);
    place(scrThumbs, "scrThumbs", tabThumbs, alClient);
    scrThumbs->SetColor(clWindow);

    place(pagAttributeEditors, "pagAttributeEditors", pnlRightSide, alClient);
    tabFileInfo->SetName("tabFileInfo");
    tabFileInfo->SetCaption("File Info");
    tabFileInfo->SetPageControl(pagAttributeEditors);
    place(grdFileInfo, "grdFileInfo", tabFileInfo, alClient);
    tabQuickEdit->SetName("tabQuickEdit");
    tabQuickEdit->SetCaption("Quick Edit");
    tabQuickEdit->SetPageControl(pagAttributeEditors);
    place(cbxQuickEditAttribute, "cbxQuickEditAttribute", tabQuickEdit, alTop);
    place(grdQuickEdit, "grdQuickEdit", tabQuickEdit, alClient);

    scrImagePreview->SetPopupMenu(mnuPopPreview);
    imgPreview->SetPopupMenu(mnuPopPreview);
    auto fullScreen = [this](TObject&) { actPreviewFullScreen->Execute(); };
    scrImagePreview->OnDblClick = fullScreen;
    imgPreview->OnDblClick = fullScreen;
}

// ---- Actions and menus

TAction* TfrmMain::addAction(
    const char* name, const char* caption, const char* category, int image, TNotifyEvent onExecute)
{
    auto* action = new TAction(this);
    action->SetName(name);
    action->SetCaption(caption);
    action->SetHint(category);
    action->SetImageIndex(image);
    action->SetActionList(mgrActions);
    action->OnExecute = std::move(onExecute);
    return action;
}

void TfrmMain::createActions()
{
    // The album, removal and attribute commands get their handlers where their forms' code is
    // (TfrmMainAlbums.cpp, TfrmMainAttributes.cpp).
    actThumbsCloseTab = addAction("actThumbsCloseTab", "Close", "Thumbs", 9,
        [this](TObject& s) { actThumbsCloseTabExecute(s); });
    actThumbsExportList = addAction("actThumbsExportList", "Export File List", "Thumbs", 2,
        [this](TObject& s) { actThumbsExportListExecute(s); });
    actThumbsCopyFiles = addAction("actThumbsCopyFiles", "Copy Files To Folder", "Thumbs", 8,
        [this](TObject& s) { actThumbsCopyFilesExecute(s); });
    actFileNew = addAction("actFileNew", "New Library", "File", 0, [this](TObject&) {
        runCommand([this] {
            if (CurrentLibrary->FileNew())
                UpdateCaption();
        });
    });
    actFileOpen = addAction("actFileOpen", "Open Library", "File", 1, [this](TObject&) {
        runCommand([this] {
            // A failed open leaves an unnamed library: the caption must say so.
            struct Caption {
                TfrmMain& form;
                ~Caption() { form.UpdateCaption(); }
            } caption { *this };
            CurrentLibrary->FileOpen();
        });
    });
    auto save = [this](TObject& sender) {
        runCommand([&] { CurrentLibrary->FileSave(&sender == actFileSaveAs); });
    };
    actFileSave = addAction("actFileSave", "Save Library", "File", 2, save);
    actFileSaveAs = addAction("actFileSaveAs", "Save Library As", "File", 3, save);
    actFileExit = addAction("actFileExit", "Exit", "File", 4, [this](TObject&) { Close(); });
    actLibraryAddFiles = addAction("actLibraryAddFiles", "Add File(s) To Library", "Library", 12,
        [this](TObject& s) { runCommand([&] { actLibraryAddFileExecute(s); }); });
    actLibraryAddDirectory = addAction("actLibraryAddDirectory", "Add Directory To Library",
        "Library", 13, [this](TObject& s) { runCommand([&] { actLibraryAddDirExecute(s); }); });
    actLibraryRemoveItems
        = addAction("actLibraryRemoveItems", "Remove Items From Library", "Library", 5);
    actLibraryScanDirectory = addAction("actLibraryScanDirectory", "Scan Selected Directory",
        "Library", 14, [this](TObject& s) { runCommand([&] { actLibraryScanDirExecute(s); }); });
    actAlbumNew = addAction("actAlbumNew", "Create New Album", "Albums", 15);
    actAlbumNewSub = addAction("actAlbumNewSub", "Create New Sub-Album", "Albums", -1);
    actAlbumRename = addAction("actAlbumRename", "Rename Album", "Albums", -1);
    actAlbumRemove = addAction("actAlbumRemove", "Remove Items From Album", "Albums", 16);
    actAttributeNew = addAction("actAttributeNew", "New Attribute", "Attributes", 17);
    actAttributeEdit = addAction("actAttributeEdit", "Edit Attribute", "Attributes", -1);
    actAttributeDelete = addAction("actAttributeDelete", "Delete Attribute", "Attributes", 18);
    auto previewSize = [this](TObject& s) { actPreviewSizeExecute(s); };
    actPreviewFull = addAction("actPreviewFull", "Full Size", "Preview", -1, previewSize);
    actPreviewFit = addAction("actPreviewFit", "Fit Window", "Preview", -1, previewSize);
    for (TAction* mode : { actPreviewFull, actPreviewFit }) {
        mode->SetGroupIndex(1);
        mode->SetAutoCheck(true);
    }
    actPreviewFull->SetChecked(true);
    actPreviewFullScreen = addAction("actPreviewFullScreen", "View Full Screen", "Preview", -1,
        [this](TObject& s) { actPreviewFullScreenExecute(s); });
    actQueryNew = addAction("actQueryNew", "New Query", "Query", 6,
        [this](TObject& sender) { actQueryNewExecute(sender); });
    actSystemOptions = addAction("actSystemOptions", "Options", "System", 11,
        [this](TObject& sender) { actSystemOptionsExecute(sender); });
    actSystemCheckForUpdates = addAction("actSystemCheckForUpdates", "Check For Updates", "System",
        -1, [this](TObject& sender) { actSystemCheckForUpdatesExecute(sender); });
    actHelpAbout
        = addAction("actHelpAbout", "About", "Help", -1, [this](TObject&) { dlgAbout->About(); });
    mgrActions->OnUpdate
        = [this](TAction& action, bool& handled) { mgrActionsUpdate(action, handled); };

    for (std::size_t i = 0; i < actFileReopen.size(); ++i) {
        auto* action = new TAction(this);
        char name[32];
        std::snprintf(name, sizeof name, "actFileReopen%03zu", i + 1);
        action->SetName(name);
        action->OnExecute = [this, i](TObject&) {
            const std::string fileName = m_reopenPaths[i];
            runCommand([&] {
                struct Caption {
                    TfrmMain& form;
                    ~Caption() { form.UpdateCaption(); }
                } caption { *this };
                CurrentLibrary->FileOpenFile(fileName);
            });
        };
        actFileReopen[i] = action;
    }
}

TMenuItem* TfrmMain::addMenu(TMenuItem* parent, const char* caption, TAction* action)
{
    auto* item = new TMenuItem(this);
    if (action)
        item->SetAction(action);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}

void TfrmMain::createMenus()
{
    TMenuItem* bar = mnuMain->Items();
    TMenuItem* file = addMenu(bar, "&File");
    addMenu(file, "&New Library", actFileNew);
    addMenu(file, "&Open Library", actFileOpen);
    mnuFileReopen = addMenu(file, "&Reopen Library");
    addMenu(file, "&Save Library", actFileSave);
    addMenu(file, "S&ave Library As", actFileSaveAs);
    addMenu(file, "-");
    addMenu(file, "&Exit", actFileExit);
    TMenuItem* library = addMenu(bar, "&Library");
    addMenu(library, "&Add File(s) To Library", actLibraryAddFiles);
    addMenu(library, "A&dd Directory To Library", actLibraryAddDirectory);
    addMenu(library, "&Remove Items From Library", actLibraryRemoveItems);
    addMenu(library, "-");
    addMenu(library, "&Scan Selected Directory", actLibraryScanDirectory);
    TMenuItem* albums = addMenu(bar, "&Albums");
    addMenu(albums, "&Create New Album", actAlbumNew);
    addMenu(albums, "C&reate New Sub-Album", actAlbumNewSub);
    addMenu(albums, "R&ename Album", actAlbumRename);
    addMenu(albums, "Re&move Items From Album", actAlbumRemove);
    TMenuItem* attributes = addMenu(bar, "A&ttributes");
    addMenu(attributes, "&New Attribute", actAttributeNew);
    addMenu(attributes, "&Edit Attribute", actAttributeEdit);
    addMenu(attributes, "&Delete Attribute", actAttributeDelete);
    TMenuItem* preview = addMenu(bar, "&Preview");
    addMenu(preview, "&Full Size", actPreviewFull)->SetRadioItem(true);
    addMenu(preview, "F&it Window", actPreviewFit)->SetRadioItem(true);
    addMenu(preview, "-");
    addMenu(preview, "&View Full Screen", actPreviewFullScreen);
    TMenuItem* query = addMenu(bar, "&Query");
    addMenu(query, "&New Query", actQueryNew);
    TMenuItem* system = addMenu(bar, "&System");
    addMenu(system, "&Options", actSystemOptions);
    addMenu(system, "-");
    addMenu(system, "&Check For Updates", actSystemCheckForUpdates);
    TMenuItem* help = addMenu(bar, "&Help");
    addMenu(help, "&About", actHelpAbout);
    mnuMain->OnEnterMenuLoop = [this](TObject& sender) { mnuMainEnterMenuLoop(sender); };
    SetMenu(mnuMain);

    TMenuItem* thumbs = addMenu(mnuThumbs->Items(), "&Thumbs");
    addMenu(thumbs, "&Export File List", actThumbsExportList);
    addMenu(thumbs, "C&opy Files To Folder", actThumbsCopyFiles);
    addMenu(thumbs, "&Close", actThumbsCloseTab);
    addMenu(mnuThumbs->Items(), "&Close", actThumbsCloseTab);
}

void TfrmMain::createPopups()
{
    auto fill = [this](TOVXPPopupMenu* menu, std::initializer_list<TAction*> actions) {
        menu->SetActionManager(mgrActions);
        for (TAction* action : actions) {
            TMenuItem* item = menu->AddAction(action);
            if (!action)
                item->SetCaption("-");
        }
    };
    fill(mnuPopLibrary,
        { actLibraryAddFiles, actLibraryAddDirectory, actLibraryRemoveItems, nullptr,
            actLibraryScanDirectory });
    fill(mnuPopAlbum, { actAlbumNew, actAlbumNewSub, actAlbumRename, actAlbumRemove });
    fill(mnuPopPreview, { actPreviewFull, actPreviewFit, nullptr, actPreviewFullScreen });
}

void TfrmMain::setUpTrees()
{
    using namespace treeview;
    pnlMiddle->SetColor(clBtnFace);
    auto getText = [](TCustomStringTree& sender, PTreeNode node, TColumnIndex column, TVSTTextType,
                       std::u16string& text) { lstTreesGetText(sender, node, column, text); };
    for (TStringTree* tree : { lstFiles, lstAlbum }) {
        tree->OnGetText = getText;
        tree->SetImages(imgTreeIcons);
        TCustomTreeOptions& options = tree->TreeOptions();
        options.SetPaintOptions(
            { toShowButtons, toShowRoot, toShowTreeLines, toThemeAware, toUseBlendedImages });
        options.SetSelectionOptions({ toMultiSelect, toRightClickSelect });
        // Typing jumps to the next node in view whose name begins with the letters typed, in
        // either case, as in a file manager.
        tree->SetIncrementalSearch(isVisibleOnly);
        tree->OnIncrementalSearch = [](TCustomStringTree& sender, PTreeNode node,
                                        const std::u16string& text, int& result) {
            const std::u16string name = sender.Text(node, sender.FocusedColumn());
            result = name.size() >= text.size()
                    && SameText(std::u16string_view(name).substr(0, text.size()), text)
                ? 0
                : 1;
        };
        tree->OnFocusChanged = [this](TBaseTree& sender, PTreeNode node, TColumnIndex column) {
            lstTreesFocusChanged(sender, node, column);
        };
    }
    // The library tree keeps itself in order: each command that adds files brackets its
    // changes, and the tree sorts once when the bracket closes.
    lstFiles->TreeOptions().SetAutoOptions(DefaultAutoOptions + TTreeAutoOptions { toAutoSort });
    lstFiles->SetPopupMenu(mnuPopLibrary);
    lstAlbum->SetPopupMenu(mnuPopAlbum);
    // The library tree's drags are in-process ones: its files go onto the album tree.
    lstFiles->SetDragType(dtVCL);
}

void TfrmMain::wireLibrary()
{
    CurrentLibrary = std::make_unique<Library>(*lstFiles, *lstAlbum, Attributes);
    Library& library = *CurrentLibrary;
    m_commands = std::make_unique<LibraryCommands>(
        library, m_tabs, static_cast<ILibraryCommandsOwner&>(*this));
    library.OnPump = [this] { pumpMessages(); };
    // While a file is read or written the progress window shows and the main window takes no
    // commands, so nothing can change the library under the loop.
    library.OnShowStatus = [this](const std::string& text) {
        // The library's window takes over the one of the thumbnails.
        tmrThumbsLoading->SetEnabled(false);
        m_thumbsStatusShown = false;
        SetEnabled(false);
        dlgStatus->SetStatusText(text);
        dlgStatus->Show();
    };
    library.OnCloseStatus = [this] {
        dlgStatus->Close();
        SetEnabled(true);
    };
    library.OnFileAdopted = [this](const std::string& fileName) {
        AddRecentFile(fileName);
        UpdateCaption();
        // An opened library's attributes join the chooser.
        FillQuickEditGrid();
    };
    // The tabs and the grids refer to the records and attributes the clearing frees: they go
    // first, and no edit open meanwhile writes into them.
    library.OnClearing = [this] {
        m_fileInfoEdit = {};
        m_quickEditEdit = {};
        resetTabs();
        releaseLibraryViews();
    };

    // Closing offers to save a modified library; cancelling that save keeps the window open,
    // and so does a File command still reading or writing.
    OnCloseQuery = [this](TObject& sender, bool& canClose) {
        if (CommandRunning()) {
            canClose = false;
            return;
        }
        mnuMainEnterMenuLoop(sender);
        CommandGuard guard(*this);
        canClose = CurrentLibrary->FileNew();
        if (canClose)
            UpdateCaption();
    };
    OnClose = [this](TObject&, TCloseAction&) {
        CurrentLibrary->ClearLibrary();
        try {
            SaveSettings();
        } catch (...) {
            // The window closes all the same; the user learns the layout was not kept.
            Application->HandleException(std::current_exception());
        }
    };
}

void TfrmMain::formCreate(MainStartUp& startUp)
{
    if (startUp.ShowSplash)
        startUp.ShowSplash(*this);
    fitAndCentre();
    // Files dropped from the desktop come to the window itself (WMDropFiles).
    DragAcceptFiles(*this, true);
    setMinimumSize();
    createPopups();
    pagAttributeEditors->SetActivePage(tabFileInfo);
    // New clears the library, which makes the fixed tabs.
    CurrentLibrary->FileNew();
    UpdateCaption();
    LoadSettings();
    if (startUp.ReadFileVersion)
        CurrentVer = startUp.ReadFileVersion();
    ovUpdater->CurrentVer = CurrentVer;
    // A build without an update server has nothing to ask, and nobody to tell at start-up.
    if (AutoCheckForUpdates && startUp.CheckForUpdates && ovUpdater->HasUpdateAddress())
        startUp.CheckForUpdates(*this, false);
}

void TfrmMain::setMinimumSize()
{
    // A whole row of thumbnails with its scroll bar, below the tabs and the bar.
    scrThumbs->Constraints().MinHeight = ThumbnailStrip::BoxHeight + GetSystemMetrics(SM_CYHSCROLL);
    tabThumbs->Constraints().MinHeight = tabThumbs->Height() - tabThumbs->ClientHeight()
        + mnuThumbs->Height() + scrThumbs->Constraints().MinHeight;
    // Every pane at its least, with the splitters, the status bar, the menu bar and the frame.
    const int across = pnlLeftSide->Constraints().MinWidth + Splitter1->Width()
        + pnlMiddle->Constraints().MinWidth + Splitter2->Width()
        + pnlRightSide->Constraints().MinWidth;
    const int left = lstFiles->Constraints().MinHeight + Splitter3->Height()
        + lstAlbum->Constraints().MinHeight;
    const int middle = tabThumbs->Constraints().MinHeight + Splitter4->Height()
        + scrImagePreview->Constraints().MinHeight;
    SetConstraints({ across + Width() - ClientWidth(),
        std::max(left, middle) + barStatus->Height() + Height() - ClientHeight() });
}

int TfrmMain::treesRoom() const
{
    return pnlLeftSide->ClientHeight() - Splitter3->Height();
}

int TfrmMain::albumHeightIn(int room) const
{
    if (m_albumShare < 0)
        return lstAlbum->Height();
    const int least = lstAlbum->Constraints().MinHeight;
    const int most = std::max(least, room - lstFiles->Constraints().MinHeight);
    return std::clamp(int(std::lround(m_albumShare * room)), least, most);
}

void TfrmMain::takeAlbumShare()
{
    if (treesRoom() > 0)
        m_albumShare = double(lstAlbum->Height()) / treesRoom();
}

void TfrmMain::applyAlbumShare()
{
    if (treesRoom() <= 0)
        return;
    const int height = albumHeightIn(treesRoom());
    if (height != lstAlbum->Height())
        lstAlbum->SetHeight(height);
}

void TfrmMain::fitAndCentre()
{
    const TRect area = Screen->WorkAreaRect();
    if (!area.IsEmpty())
        SetBoundsRect(FitAndCentre(BoundsRect(), area));
}

TRect FitAndCentre(const TRect& bounds, const TRect& workArea)
{
    int width = bounds.Width();
    int height = bounds.Height();
    if (workArea.Width() < width)
        width = workArea.Width() - 50;
    if (workArea.Height() < height)
        height = workArea.Height() - 50;
    const int left = workArea.Left + workArea.Width() / 2 - width / 2;
    const int top = workArea.Top + workArea.Height() / 2 - height / 2;
    return { left, top, left + width, top + height };
}

// ---- Commands

void TfrmMain::runCommand(const std::function<void()>& command)
{
    // A command arriving while another pumps its loop would run on a half-read library.
    if (CommandRunning())
        return;
    CommandGuard guard(*this);
    command();
}

bool TfrmMain::RunQuery(
    const TQuery& query, const treeview::TStringTree& searchIn, const SearchInMap& map)
{
    // Inside another command (New Query's own) the run only adds to its guard. The window is
    // disabled while the run pumps, so a click can neither move a tree's focus nor switch the
    // tab under it; disabling takes the keyboard from the window, so it is handed back after.
    CommandGuard guard(*this);
    struct Disabled {
        TfrmMain& form;
        const bool was;
        TWinControl* focused;
        explicit Disabled(TfrmMain& f)
            : form(f)
            , was(f.Enabled())
            , focused(FocusedControl())
        {
            TWinControl* c = focused;
            while (c && c != &form)
                c = c->Parent();
            if (!c)
                focused = nullptr;
            form.SetEnabled(false);
        }
        Disabled(const Disabled&) = delete;
        Disabled& operator=(const Disabled&) = delete;
        ~Disabled()
        {
            form.SetEnabled(was);
            if (focused && focused->CanFocus() && !focused->Focused())
                focused->SetFocus();
        }
    } disabled(*this);
    return m_commands->RunQuery(query, searchIn, map);
}

void TfrmMain::UpdateCaption()
{
    SetCaption(Application->Title() + " - ["
        + std::string(ExtractFileName(CurrentLibrary->CurrentFileName)) + "]");
}

void TfrmMain::mnuMainEnterMenuLoop(TObject&)
{
    FinishGridEdits();
    mnuFileReopen->Clear();
    for (std::size_t i = 0; i < RecentFiles.size() && i < actFileReopen.size(); ++i) {
        m_reopenPaths[i] = RecentFiles[i];
        actFileReopen[i]->SetCaption(ReopenCaption(RecentFiles[i]));
        auto* item = new TMenuItem(nullptr);
        item->SetAction(actFileReopen[i]);
        mnuFileReopen->Add(item);
    }
}

std::string ReopenCaption(const std::string& fileName)
{
    std::string caption;
    for (char c : fileName) {
        caption += c;
        if (c == '&')
            caption += '&';
    }
    return caption;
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
