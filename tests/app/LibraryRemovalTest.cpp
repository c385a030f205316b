// Remove Items From Library: the files go from the library, every album and every tab, the
// window lets go of them, emptied directories go with their last file, "File View" is rebuilt.
// The command runs without a window here, and in the window for what the window shows. Run
// under AddressSanitizer too: nothing may touch a record once it is freed.
#include "LibraryCommandsFixture.h"
#include "MainWindowFixture.h"
#include "TreeNodes.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace treeview;

namespace {

// The exact confirmation text; the scripted answer is given for this message.
constexpr const char* RemoveFromLibrary
    = "Are you sure you wish to remove the selected items from your album library?\r\n"
      "ALL attribute values will be lost!\r\n"
      "(The files will still remain on the disk)";

// Runs Remove Items From Library with no window, on the fixture's own file tree, album tree, tabs
// and owner, whose calls are recorded in owner.Calls.
class RemovalCommands : public ::testing::Test, protected LibraryCommandsFixture {
protected:
    PTreeNode node(const std::string& path) { return NodeAt(files, path); }
    // Answers the confirmation with answer, runs the command and checks that Busy is cleared
    // again, whether the answer was yes or no.
    void remove(int answer)
    {
        ScriptedPrompts prompts;
        prompts.AnswerMessage(answer, RemoveFromLibrary);
        commands.RemoveFromLibrary();
        EXPECT_FALSE(library.Busy);
    }
};

// Each test gets a fresh main window, so its trees, tabs, strip and preview start empty.
class LibraryRemoval : public MainWindowFixture {
protected:
    std::unique_ptr<TfrmMain> form = makeWindow();

    // Added through the window's current library, so the record shows up in the window's File View
    // tree.
    TFileInfo* add(const std::string& path) { return form->CurrentLibrary->AddFileToLibrary(path); }
    PTreeNode node(const std::string& path) { return NodeAt(*form->lstFiles, path); }
    PTreeNode addAlbum(PTreeNode parent, const std::string& caption, TFileInfo* file = nullptr)
    {
        return AddAlbumNode(*form->lstAlbum, parent, caption, file);
    }
    std::string dump(TBaseTree& tree) { return TreeDump(tree); }
    // The tabs as "caption: name name ...".
    std::vector<std::string> tabs()
    {
        std::vector<std::string> out;
        for (int i = 0; i < form->tabThumbs->Count(); ++i) {
            std::string line = form->tabThumbs->Caption(i) + ":";
            for (const TFileInfo* info : *form->TabFiles(i))
                line += " " + std::string(ExtractFileName(info->FileName));
            out.push_back(line);
        }
        return out;
    }
    // Goes through the action's execute handler, the same path as the menu command.
    void remove(int answer)
    {
        ScriptedPrompts prompts;
        prompts.AnswerMessage(answer, RemoveFromLibrary);
        // The command itself: its action is enabled only with a selection.
        form->actLibraryRemoveExecute(*form->actLibraryRemoveItems);
        EXPECT_FALSE(form->CurrentLibrary->Busy);
    }
};

} // namespace

// a.jpg is in two albums (one a sub-album), in File View, Album View and two query tabs, and
// current; removing it leaves no trace and no reference to its freed record.
TEST_F(LibraryRemoval, AFileGoesFromTheLibraryEveryAlbumAndEveryTab)
{
    // a is added first, so focusing /p below makes it the current file; the asserts at 152 and 153
    // check that.
    TFileInfo* a = add("/p/a.jpg");
    TFileInfo* b = add("/p/b.jpg");
    add("/q/c.jpg");
    PTreeNode holiday = addAlbum(nullptr, "Holiday");
    addAlbum(holiday, "a.jpg", a);
    addAlbum(holiday, "b.jpg", b);
    PTreeNode work = addAlbum(nullptr, "Work");
    PTreeNode kids = addAlbum(work, "Kids");
    // The second album node for a sits two levels down, so the removal has to search below the top
    // level of the album tree.
    PTreeNode inKids = addAlbum(kids, "a.jpg", a);
    form->lstAlbum->SetFocusedNode(holiday);
    const TThumbFileList both { a, b };
    const TThumbFileList onlyA { a };
    form->ShowFileList("Query 001", &both);
    form->ShowFileList("Query 002", &onlyA);
    // An album node is selected too, but only the File View selection at 179 decides what is
    // removed.
    form->lstAlbum->SetSelected(inKids, true);
    form->lstFiles->SetFocusedNode(node("/p"));
    ASSERT_EQ(form->CurrentFileInfo, a);
    ASSERT_EQ(form->scrThumbs->CurrentFile(), a);
    // Cleared so that the check at the end shows the removal itself set Modified.
    form->CurrentLibrary->Modified = false;

    // What still points at a record when it is freed.
    std::vector<std::string> heldOn;
    // Kept so the wrapper can chain to it, and so it can be put back at 181.
    const TTreeFreeNodeEvent freeNode = form->lstFiles->OnFreeNode;
    // Runs for every file-tree node freed, directories included; a directory has no FileInfo, so
    // the info checks skip it.
    form->lstFiles->OnFreeNode = [&](TBaseTree& sender, PTreeNode n) {
        const TFileInfo* info = Library::Data(sender, n)->FileInfo;
        auto holds = [&](const TThumbFileList& files) {
            return std::find(files.begin(), files.end(), info) != files.end();
        };
        if (info && form->CurrentFileInfo == info)
            heldOn.push_back("the current file");
        if (info && form->scrThumbs->CurrentFile() == info)
            heldOn.push_back("the frames");
        if (info && holds(form->scrThumbs->Files()))
            heldOn.push_back("the strip");
        for (int i = 0; info && i < form->tabThumbs->Count(); ++i)
            if (holds(*form->TabFiles(i)))
                heldOn.push_back(form->tabThumbs->Caption(i));
        for (PTreeNode r = form->lstAlbum->GetFirstNoInit(); info && r;
             r = form->lstAlbum->GetNextNoInit(r))
            if (Library::Data(*form->lstAlbum, r)->FileInfo == info)
                heldOn.push_back("an album");
        // The original handler runs last, so the record still exists while the checks above read
        // it.
        freeNode(sender, n);
    };
    form->lstFiles->SetSelected(node("/p/a.jpg"), true);
    remove(mrYes);
    // Put back before the fixture tears the window down, so teardown frees nodes through the
    // original handler only.
    form->lstFiles->OnFreeNode = freeNode;

    // An empty list means no current file, frames, strip, tab or album still pointed at a.jpg when
    // its record was freed.
    EXPECT_EQ(heldOn, std::vector<std::string> {});
    EXPECT_EQ(dump(*form->lstFiles), "/\n  p\n    b.jpg*\n  q\n    c.jpg*\n");
    // Kids stays, now empty: only the album nodes holding the file are removed, not albums left
    // empty.
    EXPECT_EQ(dump(*form->lstAlbum), "Holiday\n  b.jpg*\nWork\n  Kids\n");
    EXPECT_EQ(tabs(),
        (std::vector<std::string> {
            "File View: b.jpg", "Album View: b.jpg", "Query 001: b.jpg", "Query 002:" }));
    // The message is printed only if the check fails.
    EXPECT_EQ(form->tabThumbs->TabIndex(), 0) << "File View rebuilt and shown";
    // With a gone, b is the first file left under the focused /p, so it becomes current.
    EXPECT_EQ(form->CurrentFileInfo, b);
    EXPECT_EQ(form->scrThumbs->CurrentFile(), b);
    EXPECT_EQ(form->scrThumbs->Files(), TThumbFileList { b });
    EXPECT_EQ(form->CurrentLibrary->FindFileNode("/p/a.jpg"), nullptr);
    EXPECT_TRUE(form->CurrentLibrary->Modified);
}

// a.jpg is in two albums (one a sub-album) and two tabs; the window is told to let go of it
// while it still exists, and nothing of the library's points at it once it is freed.
TEST_F(RemovalCommands, AFileGoesFromEveryAlbumAndTabBeforeItIsFreed)
{
    TFileInfo* a = add("/p/a.jpg");
    TFileInfo* b = add("/p/b.jpg");
    add("/q/c.jpg");
    PTreeNode holiday = addAlbum(nullptr, "Holiday");
    addAlbum(holiday, "a.jpg", a);
    addAlbum(holiday, "b.jpg", b);
    addAlbum(addAlbum(addAlbum(nullptr, "Work"), "Kids"), "a.jpg", a);
    addTab("File View", { a, b });
    addTab("Query 001", { a });
    const ThumbTabs::Files shared = tabs.TabFiles(0);
    library.Modified = false;

    std::vector<std::string> heldOn;
    const TTreeFreeNodeEvent freeNode = files.OnFreeNode;
    files.OnFreeNode = [&](TBaseTree& sender, PTreeNode n) {
        const TFileInfo* info = Library::Data(sender, n)->FileInfo;
        for (int i = 0; info && i < tabs.Count(); ++i)
            if (std::count(tabs.TabFiles(i)->begin(), tabs.TabFiles(i)->end(), info))
                heldOn.push_back(tabs.Caption(i));
        for (PTreeNode r = album.GetFirstNoInit(); info && r; r = album.GetNextNoInit(r))
            if (Library::Data(album, r)->FileInfo == info)
                heldOn.push_back("an album");
        freeNode(sender, n);
    };
    // Called while the command is still busy and a's record still exists, but after the tabs have
    // already dropped it.
    owner.OnRelease = [&](const RecordSet&) {
        EXPECT_TRUE(library.Busy);
        EXPECT_NE(library.FindFileNode("/p/a.jpg"), nullptr) << "still there";
        EXPECT_EQ(tabLines(), (std::vector<std::string> { "File View: b.jpg", "Query 001:" }));
    };
    files.SetSelected(node("/p/a.jpg"), true);
    remove(mrYes);
    files.OnFreeNode = freeNode;

    EXPECT_EQ(heldOn, std::vector<std::string> {});
    // The owner is asked to release first and then to show files; "show none" because nothing was
    // focused.
    EXPECT_EQ(owner.Calls, (std::vector<std::string> { "release a.jpg", "show none" }));
    EXPECT_EQ(TreeDump(files), "/\n  p\n    b.jpg*\n  q\n    c.jpg*\n");
    EXPECT_EQ(TreeDump(album), "Holiday\n  b.jpg*\nWork\n  Kids\n");
    EXPECT_EQ(*shared, (TThumbFileList { a, b })) << "a list shared before keeps its files";
    EXPECT_TRUE(library.Modified);
}

// Each case gives the library's files, the paths selected and the expected File View dump
// afterwards.
TEST_F(RemovalCommands, DirectoriesLeftEmptyGoWithTheirLastFile)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> selected;
        std::string library;
    };
    const Case cases[] = {
        { "a file beside others", { "/x/y/z.jpg", "/x/y/w.jpg" }, { "/x/y/z.jpg" },
            "/\n  x\n    y\n      w.jpg*\n" },
        { "the only file of a directory", { "/x/y/z.jpg", "/x/w.jpg" }, { "/x/y/z.jpg" },
            "/\n  x\n    w.jpg*\n" },
        { "the only file of the library: its chain and \"/\"", { "/x/y/z.jpg" }, { "/x/y/z.jpg" },
            "" },
        { "both files of a directory, one after the other",
            { "/x/y/z.jpg", "/x/y/w.jpg", "/v.jpg" }, { "/x/y/z.jpg", "/x/y/w.jpg" },
            "/\n  v.jpg*\n" },
        { "a directory with every file below it", { "/x/y/z.jpg", "/x/y/s/t.jpg", "/x/u.jpg" },
            { "/x/y" }, "/\n  x\n    u.jpg*\n" },
        { "a directory and a file within it", { "/x/y/z.jpg", "/x/y/s/t.jpg", "/x/u.jpg" },
            { "/x/y/s/t.jpg", "/x/y" }, "/\n  x\n    u.jpg*\n" },
        { "the top node", { "/x/y/z.jpg", "/x/u.jpg" }, { "/" }, "" },
    };
    // ClearLibrary between cases, so each case starts from an empty tree and an empty selection.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.ClearLibrary();
        for (const std::string& path : c.files)
            add(path);
        // Selecting "/" or a directory also takes every file below it; in the sixth case t.jpg is
        // selected both directly and through /x/y.
        for (const std::string& path : c.selected)
            files.SetSelected(node(path), true);
        // In the second case, removing z.jpg leaves /x/y empty, so y goes too, while x keeps
        // w.jpg.
        remove(mrYes);
        EXPECT_EQ(TreeDump(files), c.library);
    }
}

// Only a no answer, or an empty selection, is expected to leave the library, albums and tabs as
// they were.
TEST_F(RemovalCommands, NoOrNothingSelectedChangesNothing)
{
    TFileInfo* a = add("/p/a.jpg");
    addAlbum(addAlbum(nullptr, "Holiday"), "a.jpg", a);
    addTab("Query 001", { a });
    library.Modified = false;

    files.SetSelected(node("/p/a.jpg"), true);
    remove(mrNo);
    EXPECT_EQ(TreeDump(files), "/\n  p\n    a.jpg*\n");
    EXPECT_EQ(TreeDump(album), "Holiday\n  a.jpg*\n");
    EXPECT_EQ(tabLines(), std::vector<std::string> { "Query 001: a.jpg" });
    // After a no, the owner gets no call at all.
    EXPECT_EQ(owner.Calls, std::vector<std::string> {}) << "the shown tab stays";
    EXPECT_FALSE(library.Modified);

    // Yes with nothing selected removes nothing, and still has "File View" rebuilt.
    files.ClearSelection();
    remove(mrYes);
    EXPECT_EQ(TreeDump(files), "/\n  p\n    a.jpg*\n");
    EXPECT_EQ(tabLines(), std::vector<std::string> { "Query 001: a.jpg" });
    // A yes still asks the owner to show files, even though nothing was removed and Modified stays
    // false.
    EXPECT_EQ(owner.Calls, std::vector<std::string> { "show none" });
    EXPECT_FALSE(library.Modified);
}

// As in a file manager: the next node beside the focused one that stays, else the one before
// it, else the nearest directory above that stays. The node taking the focus is selected, and
// the window is asked once to show its files.
TEST_F(RemovalCommands, AFocusedNodeThatGoesHandsTheFocusOn)
{
    // Each case gives the files, the focused path, the selection and the path expected to hold the
    // focus afterwards.
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* focus;
        std::vector<std::string> selected;
        const char* focusAfter; // nullptr: none
    };
    // Four files in one directory, shared by the cases that only need siblings.
    const std::vector<std::string> abc { "/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg" };
    // For example, in "the previous one that stays" b is focused and b, c and d go: nothing after
    // b stays, so the focus goes back to a.
    const Case cases[] = {
        { "the next file", abc, "/p/b.jpg", { "/p/b.jpg" }, "/p/c.jpg" },
        { "the previous one at the end", abc, "/p/d.jpg", { "/p/d.jpg" }, "/p/c.jpg" },
        { "the next one that stays", abc, "/p/a.jpg", { "/p/a.jpg", "/p/b.jpg", "/p/d.jpg" },
            "/p/c.jpg" },
        { "the previous one that stays", abc, "/p/b.jpg", { "/p/b.jpg", "/p/c.jpg", "/p/d.jpg" },
            "/p/a.jpg" },
        { "a directory before the files", { "/p/sub/x.jpg", "/p/a.jpg" }, "/p/a.jpg",
            { "/p/a.jpg" }, "/p/sub" },
        { "a focused directory", { "/p/q/a.jpg", "/p/r/b.jpg", "/p/c.jpg" }, "/p/q", { "/p/q" },
            "/p/r" },
        { "the last file of its directory: the parent", { "/p/q/a.jpg", "/p/b.jpg" }, "/p/q/a.jpg",
            { "/p/q/a.jpg" }, "/p" },
        { "the last files of a chain: the nearest directory that stays",
            { "/p/q/r/a.jpg", "/p/q/r/b.jpg", "/p/c.jpg" }, "/p/q/r/a.jpg",
            { "/p/q/r/a.jpg", "/p/q/r/b.jpg" }, "/p" },
        { "within a selected directory", { "/p/q/a.jpg", "/p/q/b.jpg", "/p/r/c.jpg" }, "/p/q/a.jpg",
            { "/p/q" }, "/p" },
        { "the whole library", abc, "/p/b.jpg", { "/" }, nullptr },
        { "the only file", { "/p/q/a.jpg" }, "/p/q/a.jpg", { "/p/q/a.jpg" }, nullptr },
        { "a focused directory that keeps files stays", abc, "/p", { "/p/a.jpg" }, "/p" },
        { "a focused file that stays", abc, "/p/a.jpg", { "/p/c.jpg" }, "/p/a.jpg" },
        { "no focus", abc, nullptr, { "/p/a.jpg" }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.ClearLibrary();
        for (const std::string& path : c.files)
            add(path);
        // A null focus is the "no focus" case.
        files.SetFocusedNode(c.focus ? node(c.focus) : nullptr);
        for (const std::string& path : c.selected)
            files.SetSelected(node(path), true);
        // Cleared so the checks at 358 and 363 see only this case's calls.
        owner.Calls.clear();
        remove(mrYes);

        PTreeNode expected = c.focusAfter ? node(c.focusAfter) : nullptr;
        // Fails if the expected path is no longer in the tree, rather than comparing the focus
        // against a null node.
        ASSERT_EQ(expected == nullptr, c.focusAfter == nullptr) << "the node is there";
        EXPECT_EQ(files.FocusedNode(), expected);
        // The focus counts as moved unless the case expects it to stay on the node that was
        // already focused.
        const bool moved = c.focusAfter && (!c.focus || std::string(c.focus) != c.focusAfter);
        if (moved) {
            // After a move, the new focus is expected to be the whole selection.
            EXPECT_EQ(files.GetSortedSelection(false), TNodeArray { expected })
                << "the node taking the focus is selected";
        }
        // Even with no focus left, one show call is expected, naming "none".
        ASSERT_FALSE(owner.Calls.empty());
        EXPECT_EQ(owner.Calls.back(),
            "show "
                + (expected ? std::string(Library::Data(files, expected)->GetCaption())
                            : std::string("none")));
        EXPECT_EQ(std::count_if(owner.Calls.begin(), owner.Calls.end(),
                      [](const std::string& call) { return call.starts_with("show"); }),
            1)
            << "the files shown once";
    }
}

// Through the real window: a click on a file, Delete, and the strip and preview follow the
// focus to the file that takes its place.
TEST_F(LibraryRemoval, DeleteOnTheFocusedFileMovesTheFocusOnAndTheStripAndPreviewFollow)
{
    // Each file's preview is ready at once, one picture each.
    struct Pictures : IPictureSource {
        std::map<std::string, std::shared_ptr<const TBitmap>> images;
        Picture Fetch(const std::string& path, PictureSize) override
        {
            auto& image = images[path];
            if (!image)
                image = std::make_shared<TBitmap>(10, 10);
            // The true marks the picture as ready, so the preview needs no wait.
            return { true, image };
        }
    } pictures;
    // Reset to null at 441, since pictures is local to the test and the window outlives it.
    form->SetPictures(&pictures);
    for (const char* path : { "/p/q/x.jpg", "/p/a.jpg", "/p/b.jpg", "/p/c.jpg" })
        add(path);
    // Expanded so every node has a display rect that the click can aim at.
    form->lstFiles->FullExpand();
    form->Show();
    // Native input is only sent once the tree is actually showing.
    ASSERT_TRUE(WaitWhilePumping([&] { return form->lstFiles->Showing(); }));

    auto click = [&](const std::string& path) {
        // The rect is the node's text area; the point sits 2 pixels in from its left edge, halfway
        // down.
        const TRect r = form->lstFiles->GetDisplayRect(node(path), NoColumn, true);
        ASSERT_FALSE(r.IsEmpty()) << path;
        const TPoint at { r.Left + 2, (r.Top + r.Bottom) / 2 };
        SendNativeMouse(*form->lstFiles, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(*form->lstFiles, NativeMouseAction::Release, NativeButton::Left, at);
        ASSERT_EQ(form->lstFiles->FocusedNode(), node(path));
    };
    auto pressDelete = [&] {
        ScriptedPrompts prompts;
        prompts.AnswerMessage(mrYes, RemoveFromLibrary);
        SendNativeKey(*form->lstFiles, NativeKey::Delete);
        // Exactly one prompt recorded: the Delete key asked for confirmation once.
        EXPECT_EQ(prompts.Records().size(), 1u);
    };
    auto names = [](const ThumbnailStrip::FileList& files) {
        std::vector<std::string> out;
        for (const TFileInfo* info : files)
            out.emplace_back(ExtractFileName(info->FileName));
        return out;
    };
    struct Step {
        const char* click;
        const char* focusAfter;
        std::vector<std::string> strip;
    };
    // The tree is /p holding q with x.jpg, then a, b and c. Removing b moves the focus to c; c is
    // last, so the focus goes back to a; x empties q, so the focus goes to /p; the last file
    // empties the library.
    const Step steps[] = {
        { "/p/b.jpg", "/p/c.jpg", { "c.jpg" } },
        { "/p/c.jpg", "/p/a.jpg", { "a.jpg" } },
        { "/p/q/x.jpg", "/p", { "a.jpg" } },
        { "/p/a.jpg", nullptr, {} },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.click);
        click(step.click);
        pressDelete();
        // The clicked node has gone from the tree.
        EXPECT_EQ(node(step.click), nullptr);
        PTreeNode focus = form->lstFiles->FocusedNode();
        EXPECT_EQ(focus, step.focusAfter ? node(step.focusAfter) : nullptr);
        EXPECT_TRUE(!focus || form->lstFiles->Selected(focus));
        EXPECT_EQ(form->tabThumbs->TabIndex(), 0);
        EXPECT_EQ(names(form->scrThumbs->Files()), step.strip);
        // The current file is expected to be the first file in the strip, looked up under /p.
        TFileInfo* current = step.strip.empty()
            ? nullptr
            : Library::Data(*form->lstFiles, node("/p/" + step.strip.front()))->FileInfo;
        EXPECT_EQ(form->CurrentFileInfo, current);
        EXPECT_EQ(form->scrThumbs->CurrentFile(), current);
        EXPECT_EQ(
            form->imgPreview->Picture(), current ? pictures.images[current->FileName] : nullptr);
    }
    form->SetPictures(nullptr);
}

// Nothing here catches errors, but none may leave the window holding off focus changes and the
// strip for good.
TEST_F(LibraryRemoval, AnErrorOnTheWayLeavesTheWindowWorking)
{
    TFileInfo* a = add("/p/a.jpg");
    addAlbum(addAlbum(nullptr, "Holiday"), "a.jpg", a);
    const TTreeFreeNodeEvent freeNode = form->lstAlbum->OnFreeNode;
    // The first album node freed throws after being freed, so the command stops partway through
    // removing.
    form->lstAlbum->OnFreeNode = [&](TBaseTree& sender, PTreeNode n) {
        freeNode(sender, n);
        throw std::runtime_error("no");
    };
    form->lstFiles->SetSelected(node("/p/a.jpg"), true);
    {
        ScriptedPrompts prompts;
        prompts.AnswerMessage(mrYes, RemoveFromLibrary);
        // The prompts object goes out of scope in this block, before the checks that follow.
        EXPECT_THROW(
            form->actLibraryRemoveExecute(*form->actLibraryRemoveItems), std::runtime_error);
    }
    // Restored before teardown, which frees the remaining album nodes.
    form->lstAlbum->OnFreeNode = freeNode;
    EXPECT_FALSE(form->CurrentLibrary->Busy);
    EXPECT_FALSE(form->CommandRunning());
    form->lstFiles->SetFocusedNode(node("/p"));
    // Changing the focus still rebuilds File View, and a.jpg is still listed, because the throw
    // came before its file node was removed.
    EXPECT_EQ(tabs().front(), "File View: a.jpg");
}
