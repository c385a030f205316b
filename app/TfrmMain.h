// The main window: holds the open library (its two trees and attribute list), every component,
// action and menu of the window, start-up and closing, the settings file with the recent files,
// the thumbnail tabs and their commands, and the enabling of the actions. The library's own
// commands (adding, removal, albums) live in LibraryCommands and the tabs' lists in ThumbTabs,
// both owned here; the action handlers forward to them.
#pragma once

#include "Library.h"
#include "LibraryCommands.h"
#include "PictureSource.h"
#include "PictureView.h"
#include "TOVUpdater.h"
#include "ThumbTabs.h"
#include "ThumbnailStrip.h"
#include "dialogs/TOVAboutBox.h"
#include "dialogs/TOVComboSelectDialog.h"
#include "dialogs/TOVStatusDialog.h"
#include "dialogs/TOVXPPopupMenu.h"
#include "grid/TCellGrid.h"
#include "platform/Prompts.h"
#include "platform/TAction.h"
#include "platform/TActionBar.h"
#include "platform/TComboBox.h"
#include "platform/TCustomControl.h"
#include "platform/TForm.h"
#include "platform/TImageList.h"
#include "platform/TMenu.h"
#include "platform/TScrollBox.h"
#include "platform/TSplitter.h"
#include "platform/TStatusBar.h"
#include "platform/TStringList.h"
#include "platform/TTabControl.h"
#include "platform/TTimer.h"
#include "treeview/TStringTree.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TfrmMain;

// What start-up does that tests and benchmarks replace. The one-argument constructor takes
// TfrmMain::DefaultStartUp().
struct MainStartUp {
    // Shows the splash and returns when it has closed; nullptr shows none.
    std::function<void(TfrmMain&)> ShowSplash;
    // Where the settings live; empty for $XDG_CONFIG_HOME/ovduderozuzozu/Settings.ini
    // (~/.config when the variable is unset or not absolute).
    std::string SettingsFileName;
    // The program file's own version ("FileVersion" of its version block).
    std::function<std::string()> ReadFileVersion;
    // Starts an update check; statusWinShown is false for the silent check at start-up.
    std::function<void(TfrmMain&, bool statusWinShown)> CheckForUpdates;
    // Where the updater finds the version file; empty for the build's own (OV_UPDATE_URL).
    std::string UpdateInfoURL;
};

// The program's one window. Components are owned by the form; the library by CurrentLibrary;
// the tabs' lists by m_tabs (freed when a tab is closed or the library cleared). Main thread
// only.
class TfrmMain : public TForm, private ILibraryCommandsOwner {
public:
    explicit TfrmMain(TComponent* owner);
    TfrmMain(TComponent* owner, MainStartUp startUp);
    ~TfrmMain() override;

    // The start-up the one-argument constructor uses: the 3-second splash, the settings in the
    // user's configuration folder, the version block of the program file.
    static MainStartUp& DefaultStartUp();
    static std::string DefaultSettingsFileName();
    // Where the folder pickers start: $HOME, or "/" when it is not set to an absolute path.
    static std::string HomeFolder();

    // ---- Components, in the order of the window's layout.
    TActionManager* mgrActions;
    TImageList* imgActions;
    TImageList* imgTreeIcons;
    TAction* actThumbsCloseTab;
    TAction* actThumbsExportList;
    TAction* actThumbsCopyFiles;
    TAction* actFileNew;
    TAction* actFileOpen;
    TAction* actFileSave;
    TAction* actFileSaveAs;
    TAction* actFileExit;
    TAction* actLibraryAddFiles;
    TAction* actLibraryAddDirectory;
    TAction* actLibraryRemoveItems;
    TAction* actLibraryScanDirectory;
    TAction* actAlbumNew;
    TAction* actAlbumNewSub;
    TAction* actAlbumRename;
    TAction* actAlbumRemove;
    TAction* actAttributeNew;
    TAction* actAttributeEdit;
    TAction* actAttributeDelete;
    TAction* actPreviewFull;
    TAction* actPreviewFit;
    TAction* actPreviewFullScreen;
    TAction* actQueryNew;
    TAction* actSystemOptions;
    TAction* actSystemCheckForUpdates;
    TAction* actHelpAbout;
    // actFileReopen001 .. actFileReopen010, in no action list.
    std::array<TAction*, 10> actFileReopen {};

    TMainMenu* mnuMain;
    TMenuItem* mnuFileReopen;
    TOVXPPopupMenu* mnuPopLibrary;
    TOVXPPopupMenu* mnuPopAlbum;
    TOVXPPopupMenu* mnuPopPreview;
    TOVStatusDialog* dlgStatus;
    TOVComboSelectDialog* dlgSelect;
    TOVAboutBox* dlgAbout;
    TTimer* tmrRecheckUpdates;
    TTimer* tmrThumbsLoading;
    TOVUpdater* ovUpdater;

    TStatusBar* barStatus;
    TCustomControl* pnlLeftSide;
    treeview::TStringTree* lstFiles;
    TSplitter* Splitter3;
    treeview::TStringTree* lstAlbum;
    TSplitter* Splitter1;
    TCustomControl* pnlRightSide;
    TPageControl* pagAttributeEditors;
    TTabSheet* tabFileInfo;
    grid::TCellGrid* grdFileInfo;
    TTabSheet* tabQuickEdit;
    TComboBox* cbxQuickEditAttribute;
    grid::TCellGrid* grdQuickEdit;
    TSplitter* Splitter2;
    TCustomControl* pnlMiddle;
    TTabControl* tabThumbs;
    TActionMainMenuBar* mnuThumbs;
    ThumbnailStrip* scrThumbs;
    TSplitter* Splitter4;
    TScrollBox* scrImagePreview;
    PictureView* imgPreview;

    // ---- State.
    TStringList Attributes { true };
    std::unique_ptr<Library> CurrentLibrary;
    // Most recent first, at most 10, compared byte for byte.
    std::vector<std::string> RecentFiles;
    TFileInfo* CurrentFileInfo = nullptr;
    // The program's version for the updater.
    std::string CurrentVer;
    const std::string& SettingsFileName() const noexcept { return m_settingsFileName; }

    // Caption: the title, then " - [", the library file's name, "]".
    void UpdateCaption();
    // Puts fileName at the top of RecentFiles.
    void AddRecentFile(const std::string& fileName);
    void LoadSettings();
    // Raises the settings file's error when it cannot be written.
    void SaveSettings();
    // Commits open grid edits and rebuilds the "Reopen Library" submenu.
    void mnuMainEnterMenuLoop(TObject& Sender);
    // Commits a value being edited in either attribute grid to the file and attribute its edit
    // was opened for (before a main menu opens, a command runs or a grid is refilled).
    void FinishGridEdits();
    // Fill the attribute grids: File Info from CurrentFileInfo, Quick Edit from the selected
    // tab's files and the chosen attribute. Each commits its grid's open edit first.
    virtual void FillFileInfoGrid();
    virtual void FillQuickEditGrid();

    // ---- The attribute grids (TfrmMainGrids.cpp).
    // Lets go of an attribute about to be freed: an edit opened for it ends unwritten, the
    // chooser falls back to "File Name", File Info is emptied and the chooser loses its item.
    void ReleaseAttributeViews(const TAttribute& attribute);
    void grdFileInfoCanEditCell(TObject& Sender, int ARow, int ACol, bool& CanEdit);
    void grdFileInfoGetEditorType(TObject& Sender, int ACol, int ARow, grid::TEditorType& AEditor);
    void grdFileInfoEditingDone(TObject& Sender);
    void grdFileInfoCheckBoxClick(TObject& Sender, int ACol, int ARow, bool State);
    void grdQuickEditCanEditCell(TObject& Sender, int ARow, int ACol, bool& CanEdit);
    void grdQuickEditGetEditorType(TObject& Sender, int ACol, int ARow, grid::TEditorType& AEditor);
    void grdQuickEditEditingDone(TObject& Sender);
    void grdQuickEditCheckBoxClick(TObject& Sender, int ACol, int ARow, bool State);
    void grdQuickEditGetCellColor(
        TObject& Sender, int ARow, int ACol, TGridDrawState AState, TBrush& ABrush, TFont& AFont);
    void pagAttributeEditorsChange(TObject& Sender);
    void cbxQuickEditAttributeChange(TObject& Sender);

    // ---- Thumbnail tabs.
    // The files of a tab (never null).
    std::shared_ptr<const TThumbFileList> TabFiles(int index) const;
    // Makes the tab of that caption (found without regard to ASCII case, or appended) show a
    // copy of files when given, selects it and rebuilds the strip.
    void ShowFileList(const std::string& caption, const TThumbFileList* files);
    void LoadThumbnails();
    void ShowPreview(TFileInfo* fileInfo);
    void lstTreesFocusChanged(
        treeview::TBaseTree& Sender, treeview::PTreeNode Node, treeview::TColumnIndex Column);
    // The user picked another tab: the strip shows its files.
    void tabThumbsChange(TObject& Sender);

    void actThumbsCloseTabExecute(TObject& Sender);
    void actThumbsExportListExecute(TObject& Sender);
    void actThumbsCopyFilesExecute(TObject& Sender);
    void actPreviewSizeExecute(TObject& Sender);
    // Opens a full-screen window on the preview's picture, or on the picture still on its way.
    void actPreviewFullScreenExecute(TObject& Sender);

    // Where the preview and the full-screen view get their pictures (not owned); nullptr shows
    // none.
    IPictureSource* Pictures() const noexcept { return m_pictures; }
    void SetPictures(IPictureSource* source);
    // The loader the strip and the program's picture source ask.
    ImageLoader& Loader() noexcept { return *m_loader; }
    void mgrActionsUpdate(TAction& Action, bool& Handled);

    // ---- Albums and the library tree's commands (run by LibraryCommands).
    void actAlbumNewExecute(TObject& Sender);
    void actAlbumNewSubExecute(TObject& Sender);
    void actAlbumRenameExecute(TObject& Sender);
    // Asks, then deletes the selected album nodes with their subtrees; the files stay.
    void actAlbumRemoveExecute(TObject& Sender);
    // Asks, then removes the selected library nodes with every file below them from the
    // library, the albums and the tabs; directories left empty go too.
    void actLibraryRemoveExecute(TObject& Sender);
    // Delete runs the remove command of the tree it was pressed in.
    void lstTreesKeyUp(TObject& Sender, WORD& Key, TShiftState Shift);
    // Both trees accept what is dragged from lstFiles.
    void lstTreesDragOver(treeview::TBaseTree& Sender, TObject* Source, TShiftState Shift,
        TDragState State, const TPoint& Pt, treeview::TDropMode Mode, std::uint32_t& Effect,
        bool& Accept);
    // Files the selected library nodes into the album under the drop: a file once, a directory
    // as every file below it.
    void lstAlbumDragDrop(treeview::TBaseTree& Sender, TObject* Source, IDataObject* DataObject,
        const std::vector<TClipFormat>& Formats, TShiftState Shift, const TPoint& Pt,
        std::uint32_t& Effect, treeview::TDropMode Mode);

    // ---- Attributes (TfrmMainAttributes.cpp; LibraryCommands runs them).
    void actAttributesNewExecute(TObject& Sender);
    void actAttributesEditExecute(TObject& Sender);
    void actAttributesDeleteExecute(TObject& Sender);
    // The library's commands, for tests and benchmarks that set their hooks.
    LibraryCommands& Commands() noexcept { return *m_commands; }

    // ---- Queries (TfrmMainQueries.cpp; LibraryCommands runs them).
    void actQueryNewExecute(TObject& Sender);
    // Runs query over the checked nodes of searchIn (filled by Commands().FillSearchIn) into a
    // new "Query NNN" tab, as a command: the window takes no input and no other command while
    // the run pumps. False when the query was refused with a message.
    bool RunQuery(
        const TQuery& query, const treeview::TStringTree& searchIn, const SearchInMap& map);

    // ---- Updates.
    // Where downloaded updates go: $XDG_DATA_HOME/ovduderozuzozu/Updates (~/.local/share when
    // the variable is unset or not absolute).
    static std::string UpdatesFolder();
    void actSystemOptionsExecute(TObject& Sender);
    void actSystemCheckForUpdatesExecute(TObject& Sender);
    void ovUpdaterCheckError(TOVUpdater& Sender, bool StatusWinShown);
    void ovUpdaterUpdateNotAvailable(TOVUpdater& Sender, bool StatusWinShown);
    void ovUpdaterUpdateAvailable(TOVUpdater& Sender, bool StatusWinShown);
    void ovUpdaterDownloadDone(TOVUpdater& Sender);
    void ovUpdaterDownloadError(TOVUpdater& Sender);
    void tmrRecheckUpdatesTimer(TObject& Sender);

    // ---- Adding and scanning files (TfrmMainAdding.cpp; LibraryCommands adds).
    void actLibraryAddFileExecute(TObject& Sender);
    void actLibraryAddDirExecute(TObject& Sender);
    void actLibraryScanDirExecute(TObject& Sender);
    // Runs the scan dialog on Path and, after OK, adds what it found and keeps its settings.
    void ScanDirectory(const std::string& Path);
    // Files dropped from the desktop: each directory gets its scan dialog, in drop order; any
    // other path is added. Msg.WParam is the drop; Msg.Result becomes 0.
    void WMDropFiles(TMessage& Msg);
    void WndProc(TMessage& message) override;

    // Pumps messages at most every 16 ms; the long loops of the library and the tab commands
    // call it.
    void pumpMessages();
    // True while a File command or a tab command runs a loop that pumps messages: the window
    // takes no other command then.
    bool CommandRunning() const noexcept { return m_commandDepth > 0; }

private:
    class CommandGuard;

    void createComponents();
    void createActions();
    void createMenus();
    void createPopups();
    void layOut();
    void setUpTrees();
    void wireLibrary();
    void wirePictures();
    void wireAlbums();
    void wireAttributes();
    void setUpGrids();
    void formCreate(MainStartUp& startUp);
    TAction* addAction(const char* name, const char* caption, const char* category, int image,
        TNotifyEvent onExecute = nullptr);
    TMenuItem* addMenu(TMenuItem* parent, const char* caption, TAction* action = nullptr);
    void fitAndCentre();
    // The window's smallest size: every pane at its least (Constraints), once the window exists.
    void setMinimumSize();
    // The height the two trees share below each other, and the album tree's part of a room of
    // that kind: its share, within the trees' least heights.
    int treesRoom() const;
    int albumHeightIn(int room) const;
    // The share follows the album tree's height the user or the settings gave it; the album tree
    // follows the share when the left side changes height.
    void takeAlbumShare();
    void applyAlbumShare();
    void resetTabs();
    void showPreviewPicture();
    void pictureArrived(const std::string& path, PictureSize size);
    // Whether the shown window has thumbnails in view with no picture cached yet.
    bool thumbnailsMissing();
    // Shows "Loading thumbnails..." while thumbnails in view are missing, closes it once none is.
    void checkThumbnailsLoading();
    void freeTabs();
    // Runs a command unless another is running (then it is refused quietly).
    void runCommand(const std::function<void()>& command);

    // ---- The attribute grids (TfrmMainGrids.cpp).
    // Where an edit's value goes: recorded when the edit starts, so that the value lands in the
    // file and attribute it was opened for whatever became current or chosen before it ends.
    struct GridEdit {
        int Row = -1;
        const TAttribute* Attribute = nullptr;
        TFileInfo* File = nullptr;
    };
    // What Quick Edit shows: an attribute, or built-in field 1 or 2 while Attribute is null.
    struct QuickEditChoice {
        const TAttribute* Attribute = nullptr;
        int Field = 1;
    };
    // A fill asked for while one runs (an error box pumps) runs once after it.
    struct FillState {
        bool Running = false;
        bool Again = false;
    };
    void runFill(FillState& state, const std::function<void()>& fill);
    // Ends the grid's open edit through the grid, which runs its editing-done handler.
    static void finishEdit(grid::TCellGrid& grid);
    // Writes the row's value into the file; a value that does not convert is reported, the file
    // keeps its value and the row shows it again.
    void commitValue(grid::TCellGrid& grid, int row, const TAttribute& attribute, TFileInfo& file);
    void commitFileInfoRow(int row);
    void commitQuickEditRow(int row);
    void rebuildChooser(const TAttribute* leaving);
    // Empties the grids and the chooser of everything the library holds.
    void releaseLibraryViews();
    const TAttribute* rowAttribute(int row) const;
    TFileInfo* rowFile(int row) const;
    bool gridsLocked() const;
    GridEdit m_fileInfoEdit;
    GridEdit m_quickEditEdit;
    QuickEditChoice m_quickEditChoice;
    FillState m_fileInfoFill;
    FillState m_quickEditFill;
    // The list Quick Edit shows, kept so that closing its tab cannot free it under the grid.
    std::shared_ptr<const TThumbFileList> m_quickEditFiles;

    // ILibraryCommandsOwner.
    void ReleaseFiles(const RecordSet& removed) override;
    void ShowFocusedFiles(treeview::TBaseTree& tree) override;
    void ReleaseAttribute(const TAttribute& attribute) override;
    void AttributesChanged(AttributeChange change) override;
    void ShowFilesInTab(const std::string& caption, const TThumbFileList& files) override;

    // One per tab of tabThumbs, in its order.
    ThumbTabs m_tabs;
    std::unique_ptr<LibraryCommands> m_commands;
    std::array<std::string, 10> m_reopenPaths;
    std::string m_settingsFileName;
    MainStartUp m_startUp;
    // The loader outlives the strip and the source that ask it (the destructor frees both).
    std::unique_ptr<ImageLoader> m_loader = std::make_unique<ImageLoader>();
    std::unique_ptr<LoaderPictureSource> m_loaderPictures
        = std::make_unique<LoaderPictureSource>(*m_loader);
    IPictureSource* m_pictures = nullptr;
    std::uint32_t m_lastPump = 0;
    int m_commandDepth = 0;
    // A failed automatic check has armed its one retry.
    bool m_recheckPending = false;
    bool m_thumbsStatusShown = false;
    // The album tree's part of treesRoom(); negative until the settings have given the layout.
    double m_albumShare = -1;
};

// Where a window of the given size goes on a screen of that work area: narrower or lower by 50
// pixels than the area when it is larger, and centred on the area.
TRect FitAndCentre(const TRect& bounds, const TRect& workArea);
// bounds kept when they overlap a display by a reachable piece (at least 40 x 20 pixels),
// otherwise fitted and centred on the primary display's work area.
TRect BoundsOnScreen(
    const TRect& bounds, const std::vector<TRect>& monitors, const TRect& workArea);
// The caption of a recent-files entry: its path with every "&" doubled.
std::string ReopenCaption(const std::string& fileName);
