// The main window's File commands and Help > About, driven through its actions and menu with
// scripted dialogs; the program file's version block.
#include "LibraryFixture.h"
#include "TempDir.h"
#include "TfrmMain.h"
#include "dialogs/TFileVersionInfo.h"
#include "grid/TCellGrid.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/Application.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeMenu.h"
#include "platform/testing/ScriptedPrompts.h"

#include <cstdlib>
#include <gtest/gtest.h>

// Windows here are built with TfrmMain(Application), without MainWindowFixture's start-up seams,
// and are deleted at each test's end.
class MainWindowTest : public GuiTest { };

TEST_F(MainWindowTest, SaveAsThenOpenShowTheFileInTheCaption)
{
    TempDir dir;
    const std::string file = dir.file("photos.ovlib");
    auto* form = new TfrmMain(Application);
    EXPECT_EQ(form->Caption(), Application->Title() + " - []");

    // With an empty check, the added path need not exist on disk.
    form->CurrentLibrary->CheckFileExists = [](const std::string&) {};
    form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
    ScriptedPrompts prompts;
    prompts.AnswerSave(file);
    // Save As must set the caption, clear Modified, enable the window again and leave no status
    // dialog.
    form->actFileSaveAs->Execute();
    EXPECT_EQ(form->Caption(), Application->Title() + " - [photos.ovlib]");
    EXPECT_FALSE(form->CurrentLibrary->Modified);
    EXPECT_TRUE(form->Enabled()) << "the window takes commands again after the save";
    EXPECT_EQ(form->dlgStatus->Form(), nullptr);

    // The same prompts object reopens the file just saved, which must still hold the added file.
    prompts.AnswerOpen({ file });
    form->actFileOpen->Execute();
    EXPECT_EQ(form->Caption(), Application->Title() + " - [photos.ovlib]");
    EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);
    EXPECT_TRUE(form->Enabled());
    delete form;
}

TEST_F(MainWindowTest, ClosingAModifiedLibraryOffersToSaveAndCancellingKeepsTheWindow)
{
    auto* form = new TfrmMain(Application);
    form->CurrentLibrary->CheckFileExists = [](const std::string&) {};
    form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
    ScriptedPrompts prompts;
    // Yes to saving, then a cancelled save dialog: the close is refused and the library is kept.
    prompts.AnswerMessage(mrYes, "modified since the last time it was saved");
    prompts.AnswerSave(std::nullopt);
    // Starts true, so only the handler can turn it false.
    bool canClose = true;
    form->OnCloseQuery(*form, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);

    // No closes without saving. canClose is still false from the first call here, so the handler
    // itself must set it true.
    prompts.AnswerMessage(mrNo, "modified since the last time it was saved");
    form->OnCloseQuery(*form, canClose);
    EXPECT_TRUE(canClose);
    delete form;
}

namespace {

// Rows of a tree's picture (inside its 2-pixel border) with any pixel other than the tree's
// background colour: what is drawn there (lines, buttons, icons, texts).
int inkedRows(treeview::TBaseTree& tree, TBitmap& shot)
{
    // Rows are counted in whole default-height steps inside the border. Example: a 100-pixel
    // picture with 18-pixel rows tests tops 2, 20, 38, 56 and 74; 92 + 18 passes 98, so a partial
    // bottom row is never counted.
    const int border = 2;
    const int rowHeight = static_cast<int>(tree.DefaultNodeHeight());
    // The background is sampled 4 pixels in from the bottom-right corner, a spot taken to hold no
    // row.
    const TColor background = shot.Canvas().Pixels(shot.Width() - 4, shot.Height() - 4);
    int rows = 0;
    for (int top = border; top + rowHeight <= shot.Height() - border; top += rowHeight) {
        bool inked = false;
        // The scan of a row stops at its first pixel that differs from the background.
        for (int y = top; y < top + rowHeight && !inked; ++y)
            for (int x = border; x < shot.Width() - border && !inked; ++x)
                inked = shot.Canvas().Pixels(x, y) != background;
        rows += inked;
    }
    return rows;
}

} // namespace

TEST_F(MainWindowTest, FileOpenFromTheMenuShowsTheLibraryInTheTrees)
{
    TempDir dir;
    const std::string file = dir.file("photos.ovlib");
    {
        LibraryFixture f;
        for (const char* path : { "/photos/2024/beach.jpg", "/photos/2024/dunes.jpg",
                 "/photos/2025/snow.jpg", "/photos/notes.txt" })
            f.library.AddFileToLibrary(path);
        // The album entry points at beach.jpg's file info, or null if the file is missing.
        TFileInfo* beach = f.library.FindFileNode("/photos/2024/beach.jpg")
            ? Library::Data(f.files, f.library.FindFileNode("/photos/2024/beach.jpg"))->FileInfo
            : nullptr;
        auto holiday = f.addAlbum(nullptr, "Holiday");
        f.addAlbum(holiday, "beach.jpg", beach);
        f.addAlbum(nullptr, "Work");
        // The library is written to disk before the helper goes out of scope.
        f.library.SaveToFile(file);
    }

    auto* form = new TfrmMain(Application);
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->lstFiles->Showing(); }));
    ScriptedPrompts prompts;
    prompts.AnswerOpen({ file });
    TMenuItem* fileMenu = form->mnuMain->Items()->Items(0);
    OpenNativeSubmenu(*fileMenu);
    // The second entry of File is Open Library.
    ClickNativeMenuEntry(*fileMenu->Items(1));
    // The load is complete once the tree shows its single root.
    ASSERT_TRUE(WaitWhilePumping([&] { return form->lstFiles->RootNodeCount() == 1; }));
    EXPECT_EQ(form->Caption(), Application->Title() + " - [photos.ovlib]");

    form->lstFiles->FullExpand();
    form->lstAlbum->FullExpand();
    // Expanding takes effect at once, and the pictures are painted on the spot from it.
    // "/", photos, 2024, beach.jpg, dunes.jpg, 2025, snow.jpg, notes.txt
    ASSERT_EQ(form->lstFiles->VisibleCount(), 8u);
    // Holiday, beach.jpg, Work
    ASSERT_EQ(form->lstAlbum->VisibleCount(), 3u);
    TBitmap files = RenderControl(*form->lstFiles);
    TBitmap album = RenderControl(*form->lstAlbum);
    // The count of drawn rows must match the visible rows, so every visible node is really
    // painted.
    EXPECT_EQ(inkedRows(*form->lstFiles, files), 8);
    EXPECT_EQ(inkedRows(*form->lstAlbum, album), 3);
    if (const char* out = std::getenv("OV_TEST_RENDER_DIR")) {
        TBitmap window = RenderControl(*form);
        window.SaveToFile(std::string(out) + "/main-window-open.png");
    }
    delete form;
}

TEST_F(MainWindowTest, HelpAboutShowsTheAboutBoxWithThisBuildsVersionAndHomePage)
{
    auto* form = new TfrmMain(Application);
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    // Help is the last bar item.
    TMenuItem* help = form->mnuMain->Items()->Items(form->mnuMain->Items()->Count() - 1);
    EXPECT_EQ(help->Caption(), "&Help");
    ASSERT_EQ(help->Count(), 1);
    EXPECT_EQ(help->Items(0)->Action(), form->actHelpAbout);
    EXPECT_EQ(help->Items(0)->Caption(), "&About");
    EXPECT_EQ(form->actHelpAbout->Caption(), "About");

    ScriptedPrompts prompts;
    prompts.ExpectAbout();
    OpenNativeSubmenu(*help);
    ClickNativeMenuEntry(*help->Items(0));
    // The about box is answered through the event loop, so the test pumps until no expected prompt
    // is left.
    ASSERT_TRUE(WaitWhilePumping([&] { return prompts.Pending() == 0; }));
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].Kind, PromptKind::About);
    EXPECT_EQ(prompts.Records()[0].Text,
        Application->Title()
            + "\nVersion: " OV_EXPECTED_VERSION "\n" OV_EXPECTED_COMPANY "\n" OV_EXPECTED_HOME_PAGE
              "\n" OV_EXPECTED_COPYRIGHT);
    delete form;
}

// Each numbered key the version reader returns from the program file must equal the value the
// build defines for it.
TEST(ProgramFile, CarriesTheVersionBlockWithTheBuildsValues)
{
    const TFileVersionInfo info(OV_PROGRAM_FILE);
    EXPECT_EQ(info.GetKeyValue(4), OV_EXPECTED_VERSION);
    EXPECT_EQ(info.GetKeyValue(2), OV_EXPECTED_COMPANY);
    EXPECT_EQ(info.GetKeyValue(6), OV_EXPECTED_COPYRIGHT);
}

TEST_F(MainWindowTest, OpeningTheMainMenuCommitsAGridEdit)
{
    auto* form = new TfrmMain(Application);
    auto* grid = new grid::TCellGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 300, 200);
    // Editing must be on for the in-place editor to open.
    grid->SetOptions(grid->Options() + TGridOptions { goEditing });
    int done = 0;
    grid->OnEditingDone = [&](TObject&) { ++done; };
    form->Show();
    grid->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    grid->SetEditorMode(true);
    ASSERT_TRUE(grid->EditActive());
    grid->GetInplaceEditor()->SetText("typed");
    TMenuItem* fileMenu = form->mnuMain->Items()->Items(0);
    // Opening the main menu alone, with no entry clicked, must end the edit: editing done fires
    // once and the typed text is stored in the cell.
    OpenNativeSubmenu(*fileMenu);
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(grid->GetCellText(grid->Col(), grid->Row()), "typed");
    CloseNativeMenus(*form->mnuMain);
    delete form;
}
