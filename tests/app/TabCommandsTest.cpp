// The thumbnail tabs: what focus changes put in them, New clearing them, and the tab commands
// (close, export, copy) with the enabling of the actions.
#include "MainWindowFixture.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace treeview;

namespace {

// Helpers that turn the window's state into plain lists of strings or record pointers for
// comparison.
class TabCommands : public MainWindowFixture {
protected:
    // Captions of all tabs in order, the two fixed tabs first.
    std::vector<std::string> captions(TfrmMain& form)
    {
        std::vector<std::string> out;
        for (int i = 0; i < form.tabThumbs->Count(); ++i)
            out.push_back(form.tabThumbs->Caption(i));
        return out;
    }

    // File names in list order, so order and duplicates both show in comparisons.
    std::vector<std::string> names(const TThumbFileList& files)
    {
        std::vector<std::string> out;
        for (const TFileInfo* info : files)
            out.push_back(info->FileName);
        return out;
    }

    // The record that a path's node in lstFiles points to, or nullptr when the path is not in the
    // library. Tab lists and CurrentFileInfo hold these same pointers, so tests compare them by
    // identity.
    TFileInfo* record(TfrmMain& form, const std::string& path)
    {
        PTreeNode node = form.CurrentLibrary->FindFileNode(path);
        return node ? Library::Data(*form.lstFiles, node)->FileInfo : nullptr;
    }

    // Query tabs holding the given files.
    void addQueryTab(TfrmMain& form, const std::string& caption, const TThumbFileList& files)
    {
        // ShowFileList takes the list's address; passing nullptr, as a test below does, shows an
        // empty tab.
        form.ShowFileList(caption, &files);
    }
};

// A window that records each refill of its attribute grids with the file current then.
class GridRecordingWindow : public TfrmMain {
public:
    using TfrmMain::TfrmMain;
    // Appended in call order by the two overrides.
    std::vector<std::string> Fills;

    // Record which grid was refilled and the file current at that moment, instead of filling
    // anything.
    void FillFileInfoGrid() override { Fills.push_back("File Info " + current()); }
    void FillQuickEditGrid() override { Fills.push_back("Quick Edit " + current()); }

private:
    // none stands for no current file.
    std::string current() const { return CurrentFileInfo ? CurrentFileInfo->FileName : "none"; }
};

} // namespace

TEST_F(TabCommands, FocusFillsTheTabOfItsTreeWithTheNodesOwnFiles)
{
    auto form = makeWindow();
    // A folder with two images, a file that is not an image, and a subfolder.
    for (const char* path : { "/p/a.jpg", "/p/b.bmp", "/p/notes.txt", "/p/sub/deep.jpg" })
        form->CurrentLibrary->AddFileToLibrary(path);
    // A fresh window has only the two fixed tabs.
    EXPECT_EQ(captions(*form), (std::vector<std::string> { "File View", "Album View" }));

    // The parent of a.jpg's node is the /p folder.
    PTreeNode p = form->CurrentLibrary->FindFileNode("/p/a.jpg")->Parent;
    form->lstFiles->SetFocusedNode(p);
    EXPECT_EQ(form->tabThumbs->TabIndex(), 0);
    // Focusing a folder fills File View with its direct files, non-images included, in this order.
    EXPECT_EQ(names(*form->TabFiles(0)),
        (std::vector<std::string> { "/p/a.jpg", "/p/b.bmp", "/p/notes.txt" }))
        << "the subdirectory's files are not shown";
    EXPECT_EQ(form->CurrentFileInfo, record(*form, "/p/a.jpg")) << "the first file is current";

    // An album with one entry pointing at b.bmp's record.
    PTreeNode album = form->lstAlbum->AddChild(nullptr);
    Library::Data(*form->lstAlbum, album)->SetCaption("Holiday");
    PTreeNode inAlbum = form->lstAlbum->AddChild(album);
    Library::Data(*form->lstAlbum, inAlbum)->FileInfo = record(*form, "/p/b.bmp");
    // Focusing in the album tree switches to tab 1 and fills it from the album.
    form->lstAlbum->SetFocusedNode(album);
    EXPECT_EQ(form->tabThumbs->TabIndex(), 1);
    EXPECT_EQ(names(*form->TabFiles(1)), std::vector<std::string> { "/p/b.bmp" });
    EXPECT_EQ(names(*form->TabFiles(0)).size(), 3u) << "the album tree leaves File View alone";

    // Focusing a single file shows just that file, while Album View keeps what it had.
    form->lstFiles->SetFocusedNode(form->CurrentLibrary->FindFileNode("/p/notes.txt"));
    EXPECT_EQ(names(*form->TabFiles(0)), std::vector<std::string> { "/p/notes.txt" });
    EXPECT_EQ(names(*form->TabFiles(1)), std::vector<std::string> { "/p/b.bmp" });

    // New frees every tab's list and starts again with the two fixed tabs.
    addQueryTab(*form, "Query 001", *form->TabFiles(0));
    // A shared pointer to the query tab's list, which keeps that list alive past New.
    const auto kept = form->TabFiles(2);
    // Clearing Modified keeps New from asking about saving; no prompt is scripted here.
    form->CurrentLibrary->Modified = false;
    form->actFileNew->Execute();
    EXPECT_EQ(captions(*form), (std::vector<std::string> { "File View", "Album View" }));
    // File View is back to an empty list.
    EXPECT_TRUE(form->TabFiles(0)->empty());
    EXPECT_EQ(form->CurrentFileInfo, nullptr);
    EXPECT_EQ(kept->size(), 1u) << "a walk holding a list keeps it";
}

TEST_F(TabCommands, AClickOnATabShowsItsFilesWithTheFirstOneCurrent)
{
    auto form = makeWindow();
    form->CurrentLibrary->AddFileToLibrary("/p/a.jpg");
    form->CurrentLibrary->AddFileToLibrary("/p/b.jpg");
    // The query tab lists b before a, an order the file tree does not have.
    addQueryTab(*form, "Query 001", { record(*form, "/p/b.jpg"), record(*form, "/p/a.jpg") });
    // Focusing a.jpg's node leaves File View showing only that file.
    form->lstFiles->SetFocusedNode(form->CurrentLibrary->FindFileNode("/p/a.jpg"));
    form->Show();
    // The clicks are native mouse events, which need the strip on screen so the tab rectangles are
    // real.
    ASSERT_TRUE(WaitWhilePumping([&] { return form->tabThumbs->Showing(); }));

    // Press and release at a tab's centre, like a real click.
    auto click = [&](int tab) {
        const TRect r = form->tabThumbs->TabRect(tab);
        const TPoint middle { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
        SendNativeFrameMouse(
            *form->tabThumbs, NativeMouseAction::Press, NativeButton::Left, middle);
        SendNativeFrameMouse(
            *form->tabThumbs, NativeMouseAction::Release, NativeButton::Left, middle);
    };
    // A query tab keeps its own order and makes its first file current.
    click(2);
    EXPECT_EQ(form->tabThumbs->TabIndex(), 2);
    EXPECT_EQ(
        names(form->scrThumbs->Files()), (std::vector<std::string> { "/p/b.jpg", "/p/a.jpg" }));
    EXPECT_EQ(form->CurrentFileInfo, record(*form, "/p/b.jpg"));
    click(1);
    // Album View was never filled, so no file is current.
    EXPECT_EQ(form->scrThumbs->Count(), 0) << "Album View is empty";
    EXPECT_EQ(form->CurrentFileInfo, nullptr);
    click(0);
    EXPECT_EQ(names(form->scrThumbs->Files()), std::vector<std::string> { "/p/a.jpg" });
    EXPECT_EQ(form->CurrentFileInfo, record(*form, "/p/a.jpg"));
}

TEST_F(TabCommands, TheGridsAreRefilledForEachCurrentFileAndQuickEditForEachRebuild)
{
    // The recording window goes through the fixture's normal start-up, so only the two grid fills
    // differ.
    auto form = std::make_unique<GridRecordingWindow>(nullptr, startUp());
    form->CurrentLibrary->CheckFileExists = nullptr;
    for (const char* path : { "/p/a.jpg", "/p/b.jpg" })
        form->CurrentLibrary->AddFileToLibrary(path);
    PTreeNode folder = form->CurrentLibrary->FindFileNode("/p/a.jpg")->Parent;

    // Each step: a description, an action on the window, and the fills it must cause, in order.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> fills;
    };
    // The steps share one window and run in order: the thumbnail click picks the second file of
    // File View as the first step filled it.
    const Step steps[] = {
        { "a focus change rebuilds the strip: File Info of the first file, then Quick Edit",
            [&] { form->lstFiles->SetFocusedNode(folder); },
            { "File Info /p/a.jpg", "Quick Edit /p/a.jpg" } },
        { "a click on a thumbnail changes only the current file",
            [&] { form->ShowPreview(form->TabFiles(0)->at(1)); }, { "File Info /p/b.jpg" } },
        { "an empty tab leaves no file current", [&] { form->ShowFileList("Album View", nullptr); },
            { "File Info none", "Quick Edit none" } },
        { "nothing while files are added or removed",
            [&] {
                // While Busy is set, rebuilding the thumbnails refills neither grid.
                form->CurrentLibrary->Busy = true;
                form->tabThumbs->SetTabIndex(0);
                form->LoadThumbnails();
                form->CurrentLibrary->Busy = false;
            },
            {} },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared before each step so it is judged only by the fills it caused.
        form->Fills.clear();
        step.act();
        EXPECT_EQ(form->Fills, step.fills);
    }
}

TEST_F(TabCommands, ClosingAQueryTabSelectsTheTabNowInItsPlaceOrTheLast)
{
    auto form = makeWindow();
    form->CurrentLibrary->AddFileToLibrary("/p/a.jpg");
    form->CurrentLibrary->AddFileToLibrary("/p/b.jpg");
    // Two query tabs of one file each; the second shown is selected, so the first close takes
    // Query 002 at index 3.
    addQueryTab(*form, "Query 001", { record(*form, "/p/a.jpg") });
    addQueryTab(*form, "Query 002", { record(*form, "/p/b.jpg") });

    // Closes the selected tab.
    form->actThumbsCloseTab->Execute();
    EXPECT_EQ(
        captions(*form), (std::vector<std::string> { "File View", "Album View", "Query 001" }));
    EXPECT_EQ(form->tabThumbs->TabIndex(), 2) << "the last tab went: the new last one";
    EXPECT_EQ(form->CurrentFileInfo, record(*form, "/p/a.jpg"));

    // Query 002 comes back after Query 001, and Query 001 at index 2 is selected for closing.
    addQueryTab(*form, "Query 002", { record(*form, "/p/b.jpg") });
    form->tabThumbs->SetTabIndex(2);
    form->actThumbsCloseTab->Execute();
    EXPECT_EQ(
        captions(*form), (std::vector<std::string> { "File View", "Album View", "Query 002" }));
    EXPECT_EQ(form->tabThumbs->TabIndex(), 2) << "the one that moved into its place";
    EXPECT_EQ(form->CurrentFileInfo, record(*form, "/p/b.jpg"));

    // Both fixed tabs refuse to close with a message, and the count stays at 3.
    for (int fixed : { 0, 1 }) {
        form->tabThumbs->SetTabIndex(fixed);
        ScriptedPrompts prompts;
        prompts.AnswerMessage(mrOk, "You can not close this tab.");
        form->actThumbsCloseTab->Execute();
        EXPECT_EQ(form->tabThumbs->Count(), 3);
    }
}

TEST_F(TabCommands, ExportWritesThePathsSortedWithoutRegardToCase)
{
    auto form = makeWindow();
    // Mixed-case paths, two of them differing only in the case of one letter.
    const std::vector<std::string> paths { "/p/b.jpg", "/p/C.jpg", "/P/a.jpg", "/p/a.jpg" };
    TThumbFileList files;
    for (const std::string& path : paths) {
        form->CurrentLibrary->AddFileToLibrary(path);
        files.push_back(record(*form, path));
    }
    // A query tab holding the four records in the order they were added.
    addQueryTab(*form, "Query 001", files);
    struct Case {
        std::string chosen;
        std::string written;
    };
    // A name without an extension gets .txt; one with another extension is kept as chosen.
    const Case cases[] = {
        { dir.file("list"), dir.file("list.txt") },
        { dir.file("list.csv"), dir.file("list.csv") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // A longer file already at the target shows that the export replaces it instead of writing
        // over its start.
        std::ofstream(c.written) << "an older, longer file that must be replaced entirely";
        ScriptedPrompts prompts;
        prompts.AnswerSave(c.chosen);
        form->actThumbsExportList->Execute();
        ASSERT_EQ(prompts.Records().size(), 1u);
        EXPECT_EQ(prompts.Records()[0].Options.Filter, "Text File|*.txt|All Files|*.*");
        // The sort ignores case, so C.jpg follows b.jpg; every path ends in CR LF.
        EXPECT_EQ(readFile(c.written), "/P/a.jpg\r\n/p/a.jpg\r\n/p/b.jpg\r\n/p/C.jpg\r\n");
    }

    // Album View is empty, so the export writes an empty file.
    form->tabThumbs->SetTabIndex(1);
    ScriptedPrompts prompts;
    prompts.AnswerSave(dir.file("empty.txt"));
    form->actThumbsExportList->Execute();
    EXPECT_EQ(readFile(dir.file("empty.txt")), "");
}

TEST_F(TabCommands, CopyReplacesByNameSkipsItselfAndReportsFailuresOnce)
{
    // Writes a file in binary, creating its folder first.
    auto write = [](const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        std::ofstream(name, std::ios::binary) << text;
    };
    // same.jpg sits in two folders, own.jpg already lies in the target, gone.jpg will be deleted,
    // and blocked.jpg's target name is taken by a directory.
    const std::string one = dir.file("one/same.jpg");
    const std::string two = dir.file("two/same.jpg");
    const std::string own = dir.file("target/own.jpg");
    const std::string gone = dir.file("one/gone.jpg");
    const std::string blocked = dir.file("one/blocked.jpg");
    write(one, "first");
    write(two, "second");
    write(own, "already there");
    write(gone, "soon gone");
    write(blocked, "cannot land");
    write(dir.file("target/old.jpg"), "stays");
    // A directory where the copy of blocked.jpg would go.
    std::filesystem::create_directories(dir.file("target/blocked.jpg"));

    auto form = makeWindow();
    TThumbFileList files;
    // All five are added, so the tab's list holds a record for each.
    for (const std::string& path : { one, two, own, gone, blocked }) {
        form->CurrentLibrary->AddFileToLibrary(path);
        files.push_back(record(*form, path));
    }
    // Deleted after it was added, so its record points at a missing file.
    std::filesystem::remove(gone);
    addQueryTab(*form, "Query 001", files);

    ScriptedPrompts prompts;
    // Scripted in order: the folder, then one message naming both failures in list order.
    prompts.AnswerFolder(dir.file("target"));
    prompts.AnswerMessage(mrOk, "2 files could not be copied: gone.jpg, blocked.jpg.");
    form->actThumbsCopyFiles->Execute();
    ASSERT_GE(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].Caption, "Select Directory");
    // Copies land by file name, so the later same.jpg replaces the earlier one.
    EXPECT_EQ(readFile(dir.file("target/same.jpg")), "second") << "the one copied last";
    // Source and target of own.jpg are the same file.
    EXPECT_EQ(readFile(own), "already there") << "a file copied onto itself is unharmed";
    EXPECT_EQ(readFile(dir.file("target/old.jpg")), "stays");

    // Cancelling the folder dialog ends the command; no message is scripted for this run.
    ScriptedPrompts cancelled;
    cancelled.AnswerFolder(std::nullopt);
    form->actThumbsCopyFiles->Execute();
}

TEST_F(TabCommands, EnablingFollowsTheTreesAndTheAttributes)
{
    auto form = makeWindow();
    form->CurrentLibrary->AddFileToLibrary("/p/a.jpg");
    PTreeNode file = form->CurrentLibrary->FindFileNode("/p/a.jpg");
    PTreeNode album = form->lstAlbum->AddChild(nullptr);
    Library::Data(*form->lstAlbum, album)->SetCaption("Holiday");
    PTreeNode inAlbum = form->lstAlbum->AddChild(album);
    // The album entry shares the record of the library's file node.
    Library::Data(*form->lstAlbum, inAlbum)->FileInfo
        = Library::Data(*form->lstFiles, file)->FileInfo;

    // Each case: a step, then the enabled state each action must have after it.
    struct Case {
        const char* name;
        std::function<void()> act;
        bool scan, removeItems, newSub, rename, albumRemove, attributes;
    };
    // The steps build on one another, with earlier focus and selection still in place. Scanning
    // turns on once the root directory is focused; new sub-album and rename need an album focused;
    // album remove needs an album file; attribute edit and delete need an attribute in the list.
    const Case cases[] = {
        { "nothing focused", [] {}, false, false, false, false, false, false },
        { "a file focused and selected",
            [&] {
                form->lstFiles->SetFocusedNode(file);
                form->lstFiles->SetSelected(file, true);
            },
            false, true, false, false, false, false },
        { "the root directory focused",
            [&] { form->lstFiles->SetFocusedNode(file->Parent->Parent); }, true, true, false, false,
            false, false },
        { "an album focused", [&] { form->lstAlbum->SetFocusedNode(album); }, true, true, true,
            true, false, false },
        { "an album file focused and selected",
            [&] {
                form->lstAlbum->SetFocusedNode(inAlbum);
                form->lstAlbum->SetSelected(inAlbum, true);
            },
            true, true, false, false, true, false },
        { "an attribute", [&] { form->Attributes.AddObject("Note", new TAttribute); }, true, true,
            false, false, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // UpdateActions recomputes each action's Enabled from the current state before the checks
        // read it.
        form->mgrActions->UpdateActions();
        EXPECT_EQ(form->actLibraryScanDirectory->Enabled(), c.scan);
        EXPECT_EQ(form->actLibraryRemoveItems->Enabled(), c.removeItems);
        EXPECT_EQ(form->actAlbumNewSub->Enabled(), c.newSub);
        EXPECT_EQ(form->actAlbumRename->Enabled(), c.rename);
        EXPECT_EQ(form->actAlbumRemove->Enabled(), c.albumRemove);
        EXPECT_EQ(form->actAttributeEdit->Enabled(), c.attributes);
        EXPECT_EQ(form->actAttributeDelete->Enabled(), c.attributes);
        // These actions stay enabled in every case.
        for (TAction* always : { form->actFileNew, form->actThumbsCloseTab, form->actAlbumNew,
                 form->actAttributeNew, form->actLibraryAddFiles, form->actHelpAbout })
            EXPECT_TRUE(always->Enabled()) << always->Name();
    }
}
