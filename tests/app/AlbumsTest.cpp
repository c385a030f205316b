// The album commands with their prompts and messages and library nodes filed into albums, run
// without a window; in the window, library nodes dragged into albums and the Delete key of both
// trees.
#include "LibraryCommandsFixture.h"
#include "MainWindowFixture.h"
#include "TreeNodes.h"
#include "platform/testing/ScriptedPrompts.h"
#include "platform/testing/SyntheticInput.h"

#include <functional>
#include <gtest/gtest.h>

using namespace treeview;

namespace {

// The drop target is the tree's to set while a drag passes over it; the tests set it as a drag
// would before they call the drop handler.
struct DropTarget : TBaseTree {
    // The address of the protected SetDropTarget, taken through this derived struct, is a pointer
    // to a TBaseTree member, so it can be called on any tree from outside it. A null node sets
    // dmNowhere and any other node dmOnNode, as a drag passing over empty space or over a node
    // would.
    static void Set(TBaseTree& tree, PTreeNode node)
    {
        (tree.*(&DropTarget::SetDropTarget))(node, node ? dmOnNode : dmNowhere);
    }
};

// How each prompt was shown: "message: text" or "input: caption | prompt | preset".
std::vector<std::string> shown(const ScriptedPrompts& prompts)
{
    // Records are turned into text in the order Records() returns them, so the vector compares
    // directly against a case's expected prompts. Every kind other than Input prints as a message
    // with its text alone.
    std::vector<std::string> out;
    for (const PromptRecord& r : prompts.Records())
        out.push_back(r.Kind == PromptKind::Input
                ? "input: " + r.Caption + " | " + r.Text + " | " + r.Preset
                : "message: " + r.Text);
    return out;
}

// Runs the commands with no window, on the fixture's library, its files and album trees and its
// commands object. fileNode is the library's own lookup by full path; libraryNode and albumAt
// resolve a path through NodeAt in the files or album tree. In the dump albums() returns, each
// level indents by two spaces and a trailing * marks a node that holds a file.
class AlbumCommands : public ::testing::Test, protected LibraryCommandsFixture {
protected:
    PTreeNode fileNode(const std::string& path) { return library.FindFileNode(path); }
    PTreeNode libraryNode(const std::string& path) { return NodeAt(files, path); }
    PTreeNode albumAt(const std::string& path) { return NodeAt(album, path); }
    std::string albums() { return TreeDump(album); }
};

// Each test builds its own main window, so trees, actions and the library start empty every time.
class Albums : public MainWindowFixture {
protected:
    std::unique_ptr<TfrmMain> form = makeWindow();

    TFileInfo* add(const std::string& path) { return form->CurrentLibrary->AddFileToLibrary(path); }
    PTreeNode fileNode(const std::string& path) { return form->CurrentLibrary->FindFileNode(path); }
    PTreeNode libraryNode(const std::string& path) { return NodeAt(*form->lstFiles, path); }
    PTreeNode album(const std::string& path) { return NodeAt(*form->lstAlbum, path); }
    PTreeNode addAlbum(PTreeNode parent, const std::string& caption, TFileInfo* file = nullptr)
    {
        return AddAlbumNode(*form->lstAlbum, parent, caption, file);
    }
    std::string albums() { return TreeDump(*form->lstAlbum); }
    // Stands in for the end of a drag from source: the drop target is set first because the
    // handler reads the tree's target rather than the point, then lstAlbumDragDrop runs directly
    // with no mouse involved.
    void drop(PTreeNode target, TObject* source)
    {
        DropTarget::Set(*form->lstAlbum, target);
        std::uint32_t effect = 1;
        form->lstAlbumDragDrop(
            *form->lstAlbum, source, nullptr, {}, {}, TPoint { 5, 5 }, effect, dmOnNode);
    }
};

// The exact question the album remove command asks. Both the no-window cases and the Delete key
// tests answer it by this text.
constexpr const char* RemoveFromAlbum
    = "Are you sure you wish to remove the selected items from your album list?\r\n"
      "(The files will still remain in the library)";

} // namespace

TEST_F(AlbumCommands, AskAndChangeTheAlbumTree)
{
    // Holiday holds a file and is followed by Work, which a rename to "Zoo" would move past if
    // the list were sorted again.
    struct Case {
        const char* name;
        // A pointer to a LibraryCommands member, so one loop runs every command against the same
        // starting tree.
        void (LibraryCommands::*command)();
        const char* focus; // album path, nullptr for none
        // Album paths selected before the command runs, next to or instead of the focused node.
        std::vector<const char*> selected;
        // Scripts the answers before the command runs; an empty lambda means the case expects no
        // prompt at all.
        std::function<void(ScriptedPrompts&)> answer;
        // Every prompt the command showed, in order, in the form shown() gives.
        std::vector<std::string> prompts;
        std::string albums;
        // Whether the library is marked Modified. Several cases expect true even though the tree
        // ends as it began, as with a cancelled sub-album or rename.
        bool modified;
    };
    // Added once for every case. Only the album tree is cleared between cases, so this record and
    // its library node persist across the loop.
    TFileInfo* banana = add("/p/Banana.jpg");
    // The tree as every case builds it: Holiday holds one file reference and Work comes after
    // Holiday.
    const std::string start = "Holiday\n  Banana.jpg*\nWork\n";
    const Case cases[] = {
        { "new album, sorted in", &LibraryCommands::NewAlbum, nullptr, {},
            [](ScriptedPrompts& p) { p.AnswerInput("Garden"); },
            { "input: Album Name | Enter the name of the new album: | " },
            "Garden\nHoliday\n  Banana.jpg*\nWork\n", true },
        { "new album, empty answer", &LibraryCommands::NewAlbum, nullptr, {},
            [](ScriptedPrompts& p) { p.AnswerInput(""); },
            { "input: Album Name | Enter the name of the new album: | " }, start, false },
        { "sub-album before the files", &LibraryCommands::NewSubAlbum, "Holiday", {},
            [](ScriptedPrompts& p) { p.AnswerInput("Kids"); },
            { "input: Sub-Album Name | Enter the name of the new sub-album: | " },
            "Holiday\n  Kids\n  Banana.jpg*\nWork\n", true },
        { "sub-album, empty answer still marks", &LibraryCommands::NewSubAlbum, "Holiday", {},
            [](ScriptedPrompts& p) { p.CancelInput(); },
            { "input: Sub-Album Name | Enter the name of the new sub-album: | " }, start, true },
        { "sub-album without a focused album", &LibraryCommands::NewSubAlbum, nullptr, {},
            [](ScriptedPrompts& p) {
                p.AnswerMessage(mrOk, "You must select an album to create a sub-album.");
            },
            { "message: You must select an album to create a sub-album." }, start, false },
        { "sub-album of a file", &LibraryCommands::NewSubAlbum, "Holiday/Banana.jpg", {},
            [](ScriptedPrompts&) {}, {}, start, false },
        { "rename, not sorted again", &LibraryCommands::RenameAlbum, "Holiday", {},
            [](ScriptedPrompts& p) { p.AnswerInput("Zoo"); },
            { "input: Album Name | Enter a new album name: | Holiday" },
            "Zoo\n  Banana.jpg*\nWork\n", true },
        { "rename cancelled keeps the name and marks", &LibraryCommands::RenameAlbum, "Work", {},
            [](ScriptedPrompts& p) { p.CancelInput(); },
            { "input: Album Name | Enter a new album name: | Work" }, start, true },
        { "rename without a focused album", &LibraryCommands::RenameAlbum, nullptr, {},
            [](ScriptedPrompts&) {}, {}, start, false },
        { "rename a file", &LibraryCommands::RenameAlbum, "Holiday/Banana.jpg", {},
            [](ScriptedPrompts& p) { p.AnswerMessage(mrOk, "You can not rename a file."); },
            { "message: You can not rename a file." }, start, false },
        { "remove, answered No", &LibraryCommands::RemoveFromAlbum, nullptr, { "Holiday" },
            [](ScriptedPrompts& p) { p.AnswerMessage(mrNo, RemoveFromAlbum); },
            { std::string("message: ") + RemoveFromAlbum }, start, false },
        { "remove an album with its files", &LibraryCommands::RemoveFromAlbum, nullptr,
            { "Holiday" }, [](ScriptedPrompts& p) { p.AnswerMessage(mrYes, RemoveFromAlbum); },
            { std::string("message: ") + RemoveFromAlbum }, "Work\n", true },
        { "remove a file reference", &LibraryCommands::RemoveFromAlbum, nullptr,
            { "Holiday/Banana.jpg" },
            [](ScriptedPrompts& p) { p.AnswerMessage(mrYes, RemoveFromAlbum); },
            { std::string("message: ") + RemoveFromAlbum }, "Holiday\nWork\n", true },
        { "remove with nothing selected still marks", &LibraryCommands::RemoveFromAlbum, nullptr,
            {}, [](ScriptedPrompts& p) { p.AnswerMessage(mrYes, RemoveFromAlbum); },
            { std::string("message: ") + RemoveFromAlbum }, start, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds Holiday, its Banana.jpg reference and Work from scratch, so no case sees what
        // an earlier one changed.
        album.Clear();
        PTreeNode holiday = addAlbum(nullptr, "Holiday");
        addAlbum(holiday, "Banana.jpg", banana);
        addAlbum(nullptr, "Work");
        // Cleared after the tree is built, so only what the command itself does is measured.
        library.Modified = false;
        if (c.focus)
            album.SetFocusedNode(albumAt(c.focus));
        for (const char* path : c.selected)
            album.SetSelected(albumAt(path), true);
        {
            // Scoped to the command alone; the records are compared inside the block, before
            // prompts is destroyed.
            ScriptedPrompts prompts;
            c.answer(prompts);
            // The commands themselves: their actions are enabled only where they do something.
            (commands.*c.command)();
            EXPECT_EQ(shown(prompts), c.prompts);
        }
        // In the "new album" case, Garden goes before Holiday, which shows a new top-level album
        // is sorted in. In the rename case, Zoo stays in Holiday's place ahead of Work.
        EXPECT_EQ(albums(), c.albums);
        EXPECT_EQ(library.Modified, c.modified);
        // Even removing Holiday together with its Banana.jpg reference takes nothing out of the
        // library.
        EXPECT_NE(fileNode("/p/Banana.jpg"), nullptr) << "the library keeps its files";
    }
}

TEST_F(AlbumCommands, FilingPutsEveryFileBelowTheNodesOnceDirectlyIntoTheAlbum)
{
    // /p holds a file and a subdirectory with another.
    add("/p/Banana.jpg");
    // Sits one directory below /p, so filing /p has to reach files in subdirectories as well.
    add("/p/sub/apple.jpg");
    // Outside /p, so it is already in the album before any step and never gets filed again.
    TFileInfo* other = add("/q/other.bmp");
    PTreeNode holiday = addAlbum(nullptr, "Holiday");
    addAlbum(holiday, "Kids");
    // A node that holds a file. The second step uses it as a target to show that dropping onto a
    // file reference files nothing.
    PTreeNode reference = addAlbum(holiday, "other.bmp", other);
    library.Modified = false;
    const std::string before = "Holiday\n  Kids\n  other.bmp*\n";

    struct Step {
        const char* name;
        std::vector<std::string> selected; // library paths
        PTreeNode target;
        std::string albums;
        bool modified;
    };
    // Steps run in order against one tree, so each one starts from the previous step's result. In
    // the third, /p yields apple.jpg and Banana.jpg directly under Holiday, with no node for sub.
    // Kids stays first and the files follow in case-insensitive order: apple, Banana, other. The
    // fourth adds no duplicates and leaves Modified false. The fifth selects apple.jpg together
    // with /p/sub, which also holds it, and Kids still receives only one copy.
    const Step steps[] = {
        { "onto no album", { "/p" }, nullptr, before, false },
        { "onto a file reference", { "/p" }, reference, before, false },
        { "a directory with a subdirectory", { "/p" }, holiday,
            "Holiday\n  Kids\n  apple.jpg*\n  Banana.jpg*\n  other.bmp*\n", true },
        { "the same again", { "/p" }, holiday,
            "Holiday\n  Kids\n  apple.jpg*\n  Banana.jpg*\n  other.bmp*\n", false },
        { "a file and the directory above it, into a sub-album", { "/p/sub/apple.jpg", "/p/sub" },
            albumAt("Holiday/Kids"),
            "Holiday\n  Kids\n    apple.jpg*\n  apple.jpg*\n  Banana.jpg*\n  other.bmp*\n", true },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Clears the previous step's selection, since FileIntoAlbum files whatever is selected in
        // the library tree.
        files.ClearSelection();
        for (const std::string& path : s.selected)
            files.SetSelected(libraryNode(path), true);
        library.Modified = false;
        commands.FileIntoAlbum(s.target);
        EXPECT_EQ(albums(), s.albums);
        EXPECT_EQ(library.Modified, s.modified);
    }
    // A reference is the library's record, not a copy: removing it from the album leaves it.
    PTreeNode apple = albumAt("Holiday/apple.jpg");
    // Both trees point at the same TFileInfo, which is why removing an album reference does not
    // touch the library's record.
    EXPECT_EQ(Library::Data(album, apple)->FileInfo,
        Library::Data(files, fileNode("/p/sub/apple.jpg"))->FileInfo);
}

// The whole road by mouse: a press on a library node, a move past the 5-pixel threshold and a
// release over an album, through the layer's control drag.
TEST_F(Albums, LibraryNodesDragByMouseIntoAnAlbum)
{
    add("/p/Banana.jpg");
    add("/p/sub/apple.jpg");
    TFileInfo* other = add("/q/other.bmp");
    PTreeNode holiday = addAlbum(nullptr, "Holiday");
    PTreeNode reference = addAlbum(holiday, "other.bmp", other);
    // Expanding both trees gives every node a display rect; a collapsed child would have an empty
    // rect and the drag could not start on it.
    form->lstAlbum->FullExpand();
    form->lstFiles->FullExpand();
    form->Show();
    // Display rects and synthetic mouse input need both trees on screen, so the test waits,
    // pumping messages, until both are showing.
    ASSERT_TRUE(
        WaitWhilePumping([&] { return form->lstFiles->Showing() && form->lstAlbum->Showing(); }));

    // Drags the library node at path onto the album tree's point (its client coordinates).
    auto dragTo = [&](const std::string& path, TPoint over) {
        // The text-only rect of the node; the drag starts 2 pixels inside its left edge at its
        // vertical middle.
        const TRect from = form->lstFiles->GetDisplayRect(libraryNode(path), NoColumn, true);
        ASSERT_FALSE(from.IsEmpty()) << path;
        const TPoint start { from.Left + 2, (from.Top + from.Bottom) / 2 };
        // Every mouse event goes to the library tree, so the album tree's point is converted to
        // screen coordinates and then into the library tree's own client coordinates.
        const TPoint end = form->lstFiles->ScreenToClient(form->lstAlbum->ClientToScreen(over));
        Synthetic::MouseDown(*form->lstFiles, mbLeft, start.X, start.Y);
        // A small move away from the press comes first. The next move jumps to the end point, and
        // the release happens there.
        Synthetic::MouseMove(*form->lstFiles, start.X + 3, start.Y, { ssLeft });
        Synthetic::MouseMove(*form->lstFiles, end.X, end.Y, { ssLeft });
        Synthetic::MouseUp(*form->lstFiles, mbLeft, end.X, end.Y);
    };
    auto pointOf = [&](PTreeNode node) {
        const TRect r = form->lstAlbum->GetDisplayRect(node, NoColumn, true);
        return TPoint { r.Left + 2, (r.Top + r.Bottom) / 2 };
    };

    struct Step {
        const char* name;
        std::function<TPoint()> over;
        std::string albums;
        bool modified;
    };
    const std::string filed = "Holiday\n  apple.jpg*\n  Banana.jpg*\n  other.bmp*\n";
    const Step steps[] = {
        { "onto empty space",
            [&] {
                // Near the bottom of the album tree, below its two nodes, so the release lands on
                // no node.
                return TPoint { 5, form->lstAlbum->ClientHeight() - 5 };
            },
            "Holiday\n  other.bmp*\n", false },
        { "onto a file reference", [&] { return pointOf(reference); }, "Holiday\n  other.bmp*\n",
            false },
        { "a directory with a subdirectory onto the album", [&] { return pointOf(holiday); }, filed,
            true },
        { "the same again", [&] { return pointOf(holiday); }, filed, false },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared before each drag so each step checks only its own drag. The last step drags /p
        // again and expects no duplicates and no mark.
        form->CurrentLibrary->Modified = false;
        dragTo("/p", s.over());
        EXPECT_EQ(albums(), s.albums);
        EXPECT_EQ(form->CurrentLibrary->Modified, s.modified);
        // Whether or not anything was filed, the release always ends the drag.
        EXPECT_FALSE(form->lstFiles->Dragging());
    }
}

// The library tree accepts its own nodes while they pass over it, yet a drop there does nothing:
// no node moves, none is copied or freed.
TEST_F(Albums, LibraryNodesDroppedBackOnTheLibraryStayWhereTheyAre)
{
    add("/p/Banana.jpg");
    add("/p/sub/apple.jpg");
    TFileInfo* other = add("/q/other.bmp");
    addAlbum(addAlbum(nullptr, "Holiday"), "other.bmp", other);
    form->lstFiles->FullExpand();
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->lstFiles->Showing(); }));
    form->CurrentLibrary->Modified = false;
    // Snapshots of both trees, taken after setup, that every drop below must leave unchanged.
    const std::string library = TreeDump(*form->lstFiles);
    const std::string before = albums();

    TBaseTree& files = *form->lstFiles;
    // Drops onto a directory, a file and a subdirectory, covering each kind of library node.
    for (const char* onto : { "/q", "/q/other.bmp", "/p/sub" }) {
        SCOPED_TRACE(onto);
        const TRect from = files.GetDisplayRect(libraryNode("/p/Banana.jpg"), NoColumn, true);
        const TRect to = files.GetDisplayRect(libraryNode(onto), NoColumn, true);
        ASSERT_FALSE(from.IsEmpty() || to.IsEmpty());
        const TPoint start { from.Left + 2, (from.Top + from.Bottom) / 2 };
        const TPoint end { to.Left + 2, (to.Top + to.Bottom) / 2 };
        Synthetic::MouseDown(files, mbLeft, start.X, start.Y);
        Synthetic::MouseMove(files, start.X + 3, start.Y + 3, { ssLeft });
        Synthetic::MouseMove(files, end.X, end.Y, { ssLeft });
        // By now the second move has started a drag, and the library tree has taken the node under
        // the pointer as its drop target.
        ASSERT_TRUE(files.Dragging());
        EXPECT_EQ(files.DropTargetNode(), libraryNode(onto));
        Synthetic::MouseUp(files, mbLeft, end.X, end.Y);
        EXPECT_FALSE(files.Dragging());
        // The drop changes neither tree's text, the library's mark, nor the file's node.
        EXPECT_EQ(TreeDump(files), library);
        EXPECT_EQ(albums(), before);
        EXPECT_FALSE(form->CurrentLibrary->Modified);
        EXPECT_NE(fileNode("/p/Banana.jpg"), nullptr);
    }
}

TEST_F(Albums, BothTreesAcceptWhatComesFromTheLibraryTreeOnly)
{
    // Every pairing of the two trees with the three sources: the library tree, the album tree, and
    // no source.
    for (TStringTree* tree : { form->lstFiles, form->lstAlbum }) {
        for (TObject* source :
            std::initializer_list<TObject*> { form->lstFiles, form->lstAlbum, nullptr }) {
            // accept starts as the opposite of the expected answer, so the check passes only if
            // the handler sets it in both directions.
            bool accept = !(source == form->lstFiles);
            std::uint32_t effect = 3;
            ASSERT_TRUE(tree->OnDragOver);
            tree->OnDragOver(*tree, source, {}, dsDragMove, {}, dmOnNode, effect, accept);
            EXPECT_EQ(accept, source == form->lstFiles);
        }
    }
    // The library tree has a drag-over handler but no drop handler. That is why drops onto it in
    // the previous test change nothing.
    EXPECT_FALSE(form->lstFiles->OnDragDrop) << "a drop back on the library tree does nothing";

    // What is dropped from elsewhere files nothing, even onto an album.
    add("/p/a.jpg");
    PTreeNode holiday = addAlbum(nullptr, "Holiday");
    form->lstFiles->SetSelected(fileNode("/p/a.jpg"), true);
    form->CurrentLibrary->Modified = false;
    // A library node is selected, but the source is the album tree, so nothing is filed into
    // Holiday.
    drop(holiday, form->lstAlbum);
    EXPECT_EQ(albums(), "Holiday\n");
    EXPECT_FALSE(form->CurrentLibrary->Modified);
}

TEST_F(Albums, DeleteRunsTheRemoveCommandOfItsTreeWhateverItsEnabling)
{
    add("/p/a.jpg");
    TFileInfo* b = add("/p/b.jpg");
    PTreeNode holiday = addAlbum(nullptr, "Holiday");
    addAlbum(holiday, "b.jpg", b);
    form->CurrentLibrary->Modified = false;

    // Nothing selected in the album tree: the action is disabled, the key still asks.
    form->mgrActions->UpdateActions();
    ASSERT_FALSE(form->actAlbumRemove->Enabled());
    {
        ScriptedPrompts prompts;
        prompts.AnswerMessage(mrYes, RemoveFromAlbum);
        // The key goes straight to the remove command despite the disabled action. As in the
        // no-window case, the command asks, removes nothing, and marks the library Modified.
        Synthetic::PressKey(*form->lstAlbum, VK_DELETE);
    }
    EXPECT_EQ(albums(), "Holiday\n  b.jpg*\n");
    EXPECT_TRUE(form->CurrentLibrary->Modified);

    // Selects the reference in the album tree, so Delete removes only that node; b.jpg stays in
    // the library.
    form->lstAlbum->SetSelected(album("Holiday/b.jpg"), true);
    {
        ScriptedPrompts prompts;
        prompts.AnswerMessage(mrYes, RemoveFromAlbum);
        Synthetic::PressKey(*form->lstAlbum, VK_DELETE);
    }
    EXPECT_EQ(albums(), "Holiday\n");
    EXPECT_NE(fileNode("/p/b.jpg"), nullptr);

    form->lstFiles->SetSelected(fileNode("/p/a.jpg"), true);
    {
        ScriptedPrompts prompts;
        // The library tree's Delete asks a different question from the album tree's, and answering
        // Yes removes a.jpg from the library itself.
        prompts.AnswerMessage(mrYes, "remove the selected items from your album library?");
        Synthetic::PressKey(*form->lstFiles, VK_DELETE);
    }
    EXPECT_EQ(fileNode("/p/a.jpg"), nullptr);
    EXPECT_NE(fileNode("/p/b.jpg"), nullptr);

    // Other keys do nothing (an unscripted prompt would fail the test).
    ScriptedPrompts none;
    form->lstFiles->SetSelected(fileNode("/p/b.jpg"), true);
    Synthetic::PressKey(*form->lstFiles, VK_BACK);
    Synthetic::PressKey(*form->lstAlbum, 'D');
}
