// The main window as a whole: its components by name and place, menus and popups in order,
// the window's smallest size and the panes' share of its height, and the caption after a failed
// open.
#include "MainWindowFixture.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"
#include "platform/testing/ScriptedPrompts.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Adds nothing to MainWindowFixture. Each test gets its own temporary folder and settings file,
// and makeWindow gives a window built on the fixture's start-up seams with the library's
// CheckFileExists cleared.
class MainWindowLayout : public MainWindowFixture { };

// "caption" for an item, "caption>action" with an action, "-" for a separator.
std::vector<std::string> entries(const TMenuItem& menu)
{
    // Lists only one level: the items under an entry are not followed, so a nested submenu needs a
    // call of its own, as the Thumbs submenu of mnuThumbs gets below.
    std::vector<std::string> out;
    for (int i = 0; i < menu.Count(); ++i) {
        const TMenuItem* item = menu.Items(i);
        std::string text = item->Caption();
        // An item with no action is only its caption; "&Reopen Library" comes out so. Separators
        // get no special case, so the expected "-" entries are their own captions.
        if (item->Action())
            text += ">" + item->Action()->Name();
        out.push_back(text);
    }
    return out;
}

using Lines = std::vector<std::string>;

} // namespace

// Checks each control by name against its parent's name and its alignment. Together these fix the
// docking order the designed layout depends on.
TEST_F(MainWindowLayout, ComponentsSitWhereTheWindowPutsThem)
{
    auto form = makeWindow();
    struct Case {
        const char* name;
        const char* parent;
        TAlign align;
    };
    const Case cases[] = {
        { "barStatus", "frmMain", alBottom },
        { "pnlLeftSide", "frmMain", alLeft },
        { "Splitter1", "frmMain", alLeft },
        { "pnlRightSide", "frmMain", alRight },
        { "Splitter2", "frmMain", alRight },
        { "pnlMiddle", "frmMain", alClient },
        { "lstFiles", "pnlLeftSide", alClient },
        { "Splitter3", "pnlLeftSide", alBottom },
        { "lstAlbum", "pnlLeftSide", alBottom },
        { "tabThumbs", "pnlMiddle", alTop },
        { "Splitter4", "pnlMiddle", alTop },
        { "scrImagePreview", "pnlMiddle", alClient },
        { "imgPreview", "scrImagePreview", alClient },
        { "mnuThumbs", "tabThumbs", alTop },
        { "scrThumbs", "tabThumbs", alClient },
        { "pagAttributeEditors", "pnlRightSide", alClient },
        { "grdFileInfo", "tabFileInfo", alClient },
        { "cbxQuickEditAttribute", "tabQuickEdit", alTop },
        { "grdQuickEdit", "tabQuickEdit", alClient },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast gives null both for a missing name and for a component that is no control.
        // ASSERT then ends the whole test, not just this case, so the names after the first miss
        // go unchecked.
        auto* control = dynamic_cast<TControl*>(form->FindComponent(c.name));
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->Parent(), nullptr);
        EXPECT_EQ(control->Parent()->Name(), c.parent);
        EXPECT_EQ(control->Align(), c.align);
    }
    // These are not placed controls, so only their presence is checked. Two of the reopen actions
    // stand for the list of them.
    for (const char* name : { "mgrActions", "imgActions", "imgTreeIcons", "mnuMain",
             "mnuPopLibrary", "mnuPopAlbum", "mnuPopPreview", "dlgStatus", "dlgSelect", "dlgAbout",
             "tmrRecheckUpdates", "actFileReopen001", "actFileReopen010" })
        EXPECT_NE(form->FindComponent(name), nullptr) << name;
    // Nineteen images cover indices 0 to 18; the highest index an action uses in the menu test is
    // 18, for actAttributeDelete.
    EXPECT_EQ(form->imgActions->Count(), 19);
    EXPECT_EQ(form->pagAttributeEditors->ActivePage(), form->tabFileInfo);
    EXPECT_EQ(form->tabFileInfo->Caption(), "File Info");
    EXPECT_EQ(form->tabQuickEdit->Caption(), "Quick Edit");
    EXPECT_EQ(form->mnuThumbs->Caption(), "Thumbnail Menu");
    EXPECT_EQ(form->lstFiles->PopupMenu(), form->mnuPopLibrary);
    EXPECT_EQ(form->lstAlbum->PopupMenu(), form->mnuPopAlbum);
    EXPECT_EQ(form->imgPreview->PopupMenu(), form->mnuPopPreview);
    EXPECT_EQ(form->scrImagePreview->PopupMenu(), form->mnuPopPreview);
    // Designed sizes, read right after construction and before the window is shown or resized.
    EXPECT_EQ(form->pnlLeftSide->Width(), 193);
    EXPECT_EQ(form->pnlRightSide->Width(), 232);
    EXPECT_EQ(form->tabThumbs->Height(), 145);
    EXPECT_EQ(form->lstAlbum->Height(), 308);
    // With no library file the caption ends in empty brackets.
    EXPECT_EQ(form->Caption(), Application->Title() + " - []");
    EXPECT_EQ(form->mnuMain->Font().Name(), "Tahoma");
    EXPECT_EQ(NativeMenuBarFontPixels(*form), 11) << "8 points on the bar";
    EXPECT_TRUE(NativeAcceptsDrops(*form)) << "registered for dropped files";
}

// Checks the bar, each drop-down, the thumbnail menu and the three popups entry by entry, and then
// a sample of actions.
TEST_F(MainWindowLayout, MenusAndPopupsHoldTheirEntriesInOrder)
{
    auto form = makeWindow();
    const TMenuItem* bar = form->mnuMain->Items();
    EXPECT_EQ(entries(*bar),
        (Lines { "&File", "&Library", "&Albums", "A&ttributes", "&Preview", "&Query", "&System",
            "&Help" }));
    const Lines expected[] = {
        { "&New Library>actFileNew", "&Open Library>actFileOpen", "&Reopen Library",
            "&Save Library>actFileSave", "S&ave Library As>actFileSaveAs", "-",
            "&Exit>actFileExit" },
        { "&Add File(s) To Library>actLibraryAddFiles",
            "A&dd Directory To Library>actLibraryAddDirectory",
            "&Remove Items From Library>actLibraryRemoveItems", "-",
            "&Scan Selected Directory>actLibraryScanDirectory" },
        { "&Create New Album>actAlbumNew", "C&reate New Sub-Album>actAlbumNewSub",
            "R&ename Album>actAlbumRename", "Re&move Items From Album>actAlbumRemove" },
        { "&New Attribute>actAttributeNew", "&Edit Attribute>actAttributeEdit",
            "&Delete Attribute>actAttributeDelete" },
        { "&Full Size>actPreviewFull", "F&it Window>actPreviewFit", "-",
            "&View Full Screen>actPreviewFullScreen" },
        { "&New Query>actQueryNew" },
        { "&Options>actSystemOptions", "-", "&Check For Updates>actSystemCheckForUpdates" },
        { "&About>actHelpAbout" },
    };
    // Bar items are matched to expected by position, so the order of both lists is part of what is
    // tested.
    for (int i = 0; i < bar->Count(); ++i) {
        SCOPED_TRACE(bar->Items(i)->Caption());
        EXPECT_EQ(entries(*bar->Items(i)), expected[i]);
    }
    // The thumbnail menu's top level holds the "&Thumbs" submenu and a Close entry. The submenu
    // also ends in Close, and both entries run actThumbsCloseTab.
    EXPECT_EQ(
        entries(*form->mnuThumbs->Items()), (Lines { "&Thumbs", "&Close>actThumbsCloseTab" }));
    EXPECT_EQ(entries(*form->mnuThumbs->Items()->Items(0)),
        (Lines { "&Export File List>actThumbsExportList",
            "C&opy Files To Folder>actThumbsCopyFiles", "&Close>actThumbsCloseTab" }));

    struct Popup {
        TOVXPPopupMenu* menu;
        Lines items;
    };
    // Popup entries carry no '&' accelerators, unlike the same commands on the bar.
    const Popup popups[] = {
        { form->mnuPopLibrary,
            { "Add File(s) To Library>actLibraryAddFiles",
                "Add Directory To Library>actLibraryAddDirectory",
                "Remove Items From Library>actLibraryRemoveItems", "-",
                "Scan Selected Directory>actLibraryScanDirectory" } },
        { form->mnuPopAlbum,
            { "Create New Album>actAlbumNew", "Create New Sub-Album>actAlbumNewSub",
                "Rename Album>actAlbumRename", "Remove Items From Album>actAlbumRemove" } },
        { form->mnuPopPreview,
            { "Full Size>actPreviewFull", "Fit Window>actPreviewFit", "-",
                "View Full Screen>actPreviewFullScreen" } },
    };
    for (const Popup& p : popups) {
        SCOPED_TRACE(p.menu->Name());
        // A popup with no bar built yet would make the next line dereference null, so the test
        // stops there.
        ASSERT_NE(p.menu->PopupBar(), nullptr);
        EXPECT_EQ(entries(*p.menu->PopupBar()->Items()), p.items);
    }

    struct Action {
        TAction* action;
        const char* caption;
        int image;
    };
    // Action captions lack the '&'. An image of -1 gives actAlbumNewSub no picture from
    // imgActions.
    const Action actions[] = {
        { form->actThumbsCloseTab, "Close", 9 },
        { form->actThumbsExportList, "Export File List", 2 },
        { form->actThumbsCopyFiles, "Copy Files To Folder", 8 },
        { form->actFileNew, "New Library", 0 },
        { form->actFileSaveAs, "Save Library As", 3 },
        { form->actLibraryScanDirectory, "Scan Selected Directory", 14 },
        { form->actAlbumNewSub, "Create New Sub-Album", -1 },
        { form->actAttributeDelete, "Delete Attribute", 18 },
        { form->actQueryNew, "New Query", 6 },
        { form->actSystemOptions, "Options", 11 },
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.caption);
        EXPECT_EQ(a.action->Caption(), a.caption);
        EXPECT_EQ(a.action->ImageIndex(), a.image);
        EXPECT_EQ(a.action->ShortCut(), scNone);
    }
}

TEST_F(MainWindowLayout, AtItsSmallestSizeEveryPaneStaysOfUse)
{
    auto form = makeWindow();
    form->Show();
    // The native window appears asynchronously; the size checks below only mean something once it
    // is showing.
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    const TSize least { form->Constraints().MinWidth, form->Constraints().MinHeight };
    EXPECT_LE(least.cx, 640) << "the window still fits a small screen";
    EXPECT_LE(least.cy, 480);
    EXPECT_EQ(NativeMinimumSize(*form), least) << "the window system is told";
    // The request of 420 by 200 must lie below the least size on both axes; the asserts then
    // expect the window to stop at the constraints instead.
    ResizeNativeWindow(*form, 420, 200);
    ASSERT_EQ(form->Width(), least.cx) << "a drag on the frame stops there";
    ASSERT_EQ(form->Height(), least.cy);

    // Each tree must show at least four rows of its default height at the smallest size.
    const int rows = 4 * int(form->lstFiles->DefaultNodeHeight());
    struct Pane {
        const char* what;
        int size;
        int least;
    };
    const Pane panes[] = {
        { "library tree: four rows", form->lstFiles->ClientHeight(), rows },
        { "album tree: four rows", form->lstAlbum->ClientHeight(), rows },
        { "left side", form->pnlLeftSide->Width(), 140 },
        { "middle", form->pnlMiddle->Width(), 160 },
        { "right side", form->pnlRightSide->Width(), 140 },
        { "a whole thumbnail across", form->scrThumbs->ClientWidth(), ThumbnailStrip::BoxWidth },
        { "a whole thumbnail down", form->scrThumbs->ClientHeight(), ThumbnailStrip::BoxHeight },
        { "preview", form->scrImagePreview->Height(), 100 },
    };
    // All panes are checked before the test stops, so one report lists every pane that is too
    // small.
    for (const Pane& p : panes)
        EXPECT_GE(p.size, p.least) << p.what;
    // Nothing is pushed out of its panel or the window.
    EXPECT_LE(form->lstAlbum->BoundsRect().Bottom, form->pnlLeftSide->ClientHeight());
    EXPECT_LE(form->scrImagePreview->BoundsRect().Bottom, form->pnlMiddle->ClientHeight());
    EXPECT_LE(form->pnlRightSide->BoundsRect().Right, form->ClientWidth());
    // The status bar is docked to the bottom and the left panel fills the rest, so together they
    // take exactly the client height.
    EXPECT_EQ(form->pnlLeftSide->Height() + form->barStatus->Height(), form->ClientHeight());
}

TEST_F(MainWindowLayout, TheAlbumTreeKeepsItsShareOfTheHeightAsTheWindowShrinksAndGrows)
{
    auto form = makeWindow();
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    // The height the two trees share: the left panel's client height less the splitter between
    // them.
    auto room = [&] { return form->pnlLeftSide->ClientHeight() - form->Splitter3->Height(); };
    auto resize = [&](int height) { ResizeNativeWindow(*form, form->Width(), height); };
    const int start = form->Height();
    // The album tree's designed height, from which the starting share is taken.
    ASSERT_EQ(form->lstAlbum->Height(), 308);

    auto follows = [&](double share) {
        // Shrinks twice, then asks for 0, which the constraints raise to the least height. It then
        // grows past the start and ends at the start height, so each call of follows leaves the
        // window as it found it.
        for (int height : { start - 150, start - 300, 0, start + 200, start }) {
            SCOPED_TRACE(testing::Message() << "share " << share << ", height " << height);
            resize(height);
            // Neither tree goes below its least.
            const double wanted = std::clamp(share * room(), 80.0, room() - 80.0);
            EXPECT_NEAR(form->lstAlbum->Height(), wanted, 1.0);
            // The album tree stays docked to the bottom of the panel at every size.
            EXPECT_EQ(form->lstAlbum->BoundsRect().Bottom, form->pnlLeftSide->ClientHeight());
        }
    };
    follows(308.0 / room());
    // After the round trip the height must land on 308 again, with no drift from rounding along
    // the way.
    EXPECT_EQ(form->lstAlbum->Height(), 308) << "back at its height, the tree has its own again";

    // The user's drag of the splitter sets the share the tree keeps from then on.
    const TPoint grip { form->Splitter3->Width() / 2, 1 };
    SendNativeMouse(*form->Splitter3, NativeMouseAction::Press, NativeButton::Left, grip);
    // Dragging 158 pixels down shrinks the album tree from 308 to 150, the height asserted after
    // the release.
    SendNativeMouse(
        *form->Splitter3, NativeMouseAction::Move, NativeButton::Left, { grip.X, grip.Y + 158 });
    SendNativeMouse(
        *form->Splitter3, NativeMouseAction::Release, NativeButton::Left, { grip.X, grip.Y + 158 });
    ASSERT_EQ(form->lstAlbum->Height(), 150);
    follows(150.0 / room());
    EXPECT_EQ(form->lstAlbum->Height(), 150);
}

// Three files that are not libraries: plain text, a single byte, and an empty file.
TEST_F(MainWindowLayout, AFileThatIsNoLibraryIsSaidSoAndLeavesNoNameInTheCaption)
{
    std::ofstream(dir.file("notes.txt")) << "just some text, long enough to be read as a length";
    std::ofstream(dir.file("one-byte.ovlib")) << "x";
    std::ofstream(dir.file("empty.ovlib"));
    auto form = makeWindow();
    // One file gives the library something to save.
    form->CurrentLibrary->AddFileToLibrary("/p/a.jpg");
    {
        // The block ends these prompts before the loop, so their answers cannot be taken by a
        // later open.
        ScriptedPrompts prompts;
        prompts.AnswerSave(dir.file("good.ovlib"));
        form->actFileSaveAs->Execute();
    }
    // The caption shows the file's name only, not its folder.
    ASSERT_EQ(form->Caption(), Application->Title() + " - [good.ovlib]");
    for (const char* name : { "notes.txt", "one-byte.ovlib", "empty.ovlib" }) {
        SCOPED_TRACE(name);
        ScriptedPrompts prompts;
        // Each open is scripted to choose the bad file and then to dismiss the error message with
        // OK.
        prompts.AnswerOpen({ dir.file(name) });
        prompts.AnswerMessage(mrOk, "This is not a Orvik Technologies Dovir Ozuze file.");
        GuardedCall([&] { form->actFileOpen->Execute(); });
        // No scripted answer is left over, so the message really was shown.
        EXPECT_EQ(prompts.Pending(), 0);
        // Even with good.ovlib open before, the failed open leaves empty brackets in the caption.
        EXPECT_EQ(form->Caption(), Application->Title() + " - []");
        // The window takes commands again after the failure.
        EXPECT_TRUE(form->Enabled());
    }
}

TEST_F(MainWindowLayout, PicturesOfTheWindowItsMenuAndAPopupForALookByEye)
{
    // Pictures are only made when this variable names a folder; otherwise the test is skipped.
    const char* out = std::getenv("OV_TEST_RENDER_DIR");
    if (!out)
        GTEST_SKIP() << "OV_TEST_RENDER_DIR names no folder for the pictures";
    auto form = makeWindow();
    for (const char* path : { "/photos/2024/beach.jpg", "/photos/2024/dunes.jpg",
             "/photos/2024/notes.txt", "/photos/2025/snow.jpg" })
        form->CurrentLibrary->AddFileToLibrary(path);
    form->lstFiles->FullExpand();
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->lstFiles->Showing(); }));
    // Focuses the folder holding beach.jpg, not the file itself.
    form->lstFiles->SetFocusedNode(
        form->CurrentLibrary->FindFileNode("/photos/2024/beach.jpg")->Parent);
    form->ShowFileList("Query 001", form->TabFiles(0).get());
    // Lets pending idle work finish, so the picture shows the settled window.
    RunIdle();
    RenderControl(*form).SaveToFile(std::string(out) + "/main-window.png");

    // The first bar item, the File menu.
    TMenuItem* file = form->mnuMain->Items()->Items(0);
    OpenNativeSubmenu(*file);
    ASSERT_TRUE(WaitWhilePumping([&] { return NativeSubmenuShowing(*file); }));
    RenderNativeDropDown(*file).SaveToFile(std::string(out) + "/file-menu.png");
    // The drop-down is closed before the popup opens, so each picture holds one menu.
    CloseNativeMenus(*form->mnuMain);

    form->mnuPopLibrary->Popup(100, 100);
    ASSERT_TRUE(
        WaitWhilePumping([&] { return NativePopupShowing(*form->mnuPopLibrary->PopupBar()); }));
    RenderNativeDropDown(*form->mnuPopLibrary->PopupBar()->Items())
        .SaveToFile(std::string(out) + "/library-popup.png");
    CloseNativeMenus(*form->mnuPopLibrary->PopupBar());
}
