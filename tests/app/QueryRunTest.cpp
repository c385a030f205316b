// Running a query without a window: the search-in tree filled from the library, the albums and
// the tabs, what the checked nodes of it cover, the lines checked before anything is searched,
// and the numbering of the result tabs. In the window: the run as a command.
#include "LibraryCommandsFixture.h"
#include "LibraryFileBuilder.h"
#include "MainWindowFixture.h"
#include "TempDir.h"
#include "TreeNodes.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"
#include "treeview/TStringTree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace treeview;

namespace {

using Paths = std::vector<std::string>;
using CaptionPath = std::vector<std::string>;

// QueryRun builds a library from a library file it writes, adds four tabs, sets the query counter
// to 2 and holds a one-line query. Each test then fills the search-in tree, ticks nodes and runs
// the query through the fixture's commands.
class QueryRun : public ::testing::Test, protected LibraryCommandsFixture {
protected:
    // Holds the library file the constructor writes and loads.
    TempDir dir;
    // Cleared by each fill, so ticks from one case never carry into the next.
    TStringTree searchIn;
    // Node-to-source map returned by FillSearchIn and passed with the tree to RunQuery. It is
    // replaced at each fill, so it only fits the nodes of the current tree.
    SearchInMap map;
    // File Name does not contain "skip": every file but the one named so.
    TQuery query;
    // Calls of the library's pump.
    int pumps = 0;

    QueryRun()
    {
        // Kept paths and album entries of files the library lacks come only from a library file.
        const char* paths[] = { "/photos/a.jpg", "/photos/2004/b.jpg", "/photos/skip.jpg",
            "/photos\tx/e.jpg", "/other/c.jpg", "/home/u/Albums/Holiday/d.jpg", "C:\\Photos\\a.jpg",
            "/p/A.jpg", "/p/a.jpg" };
        // The file is a header, a count and each path, then a count and album entries, then a last
        // count of 0.
        Builder b;
        // The count comes before the paths it covers: nine here.
        b.header().i32(std::size(paths));
        for (const char* path : paths)
            b.file(path);
        struct Entry {
            int level;
            const char* caption;
            const char* path; // nullptr for an album
        };
        // Entries are listed depth first, with the level giving the nesting: Kids is at 1 under
        // Holiday and b.jpg is at 2 under Kids. gone.jpg points to a path the library lacks. c.jpg
        // sits in both Beach and Old, so the "every album" case expects it once.
        const Entry albums[] = {
            { 0, "Beach", nullptr },
            { 1, "c.jpg", "/other/c.jpg" },
            { 1, "gone.jpg", "/gone/gone.jpg" },
            { 1, "A.jpg", "/p/A.jpg" },
            { 0, "Holiday", nullptr },
            { 1, "Kids", nullptr },
            { 2, "b.jpg", "/photos/2004/b.jpg" },
            { 1, "Old", nullptr },
            { 1, "c.jpg", "/other/c.jpg" },
            { 1, "a.jpg", "/photos/a.jpg" },
        };
        b.i32(std::size(albums));
        for (const Entry& e : albums) {
            // The byte tells the reader whether a path string follows, so albums carry a caption
            // only.
            b.i32(e.level).str(e.caption).u8(e.path ? 1 : 0);
            if (e.path)
                b.str(e.path);
        }
        // The trailing zero count ends the file.
        b.i32(0);
        const std::string file = dir.file("query.ovlib");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before LoadFromFile reads it.
        std::ofstream(file, std::ios::binary) << b.b;
        library.LoadFromFile(file);

        // File View and Album View become tabs 0 and 1, and Query 001 and Query 002 become tabs 2
        // and 3, as the tree dump shows. Query 002 holds skip.jpg, which the query drops.
        addTab("File View", { record("/other/c.jpg") });
        addTab("Album View", {});
        addTab("Query 001", { record("/p/a.jpg"), record("/photos/a.jpg") });
        addTab("Query 002",
            { record("/photos/2004/b.jpg"), record("/p/A.jpg"), record("/photos/skip.jpg") });
        // The counter matches the two Query tabs already open; the refused-query test checks it is
        // still 2 afterwards.
        library.QueryCounter = 2;

        TQueryLine& line = query.AddLine();
        line.FileInfoIndex = 1;
        line.Operator = "does not contain";
        line.Value = "skip";
        // Counts the pumps so the refused-query test can show that no file was looked at.
        library.OnPump = [this] { ++pumps; };
    }

    TFileInfo* record(const std::string& path)
    {
        // Tabs hold the library's own file records, found through each path's node in the files
        // tree.
        return Library::Data(files, library.FindFileNode(path))->FileInfo;
    }
    // The search-in node along captions from the top level.
    PTreeNode searchNode(const CaptionPath& captions) { return NodeAlong(searchIn, captions); }
    // Clearing first keeps a second fill from adding another copy of the trees. The map is
    // replaced along with the tree.
    void fill()
    {
        searchIn.Clear();
        map = commands.FillSearchIn(searchIn);
    }
    // Ticks each node by its caption path. On a missing node the failure names the last caption.
    void check(const std::vector<CaptionPath>& checked)
    {
        for (const CaptionPath& captions : checked) {
            PTreeNode node = searchNode(captions);
            ASSERT_NE(node, nullptr) << captions.back();
            searchIn.SetCheckState(node, csCheckedNormal);
        }
    }
    // The paths of the files in the tab the last run opened.
    Paths lastResult()
    {
        // A run that opens a tab records "tab <caption>"; the caption after the four-character
        // prefix finds the tab. For example, "tab Query 003" gives "Query 003".
        const std::string& call = owner.Calls.back();
        // Any other last call gives {"no tab"}, which fails the comparison with a readable value
        // instead of reading a tab.
        if (!call.starts_with("tab "))
            return { "no tab" };
        Paths out;
        for (const TFileInfo* info : *tabs.TabFiles(tabs.IndexOf(call.substr(4))))
            out.push_back(info->FileName);
        return out;
    }
};

} // namespace

// Each case ticks search-in nodes (propagating as clicks do) and expects the matching files in
// order: the library's in its order, then the albums', then the tabs', each file once.
TEST_F(QueryRun, TheCheckedNodesGiveTheirFilesOnceInOrder)
{
    // One search-in selection and the paths the run must return for it.
    struct Case {
        const char* name;
        std::vector<CaptionPath> checked;
        Paths result;
    };
    // The library tree's order as the dump below shows it, with photos before photos\tx, and
    // without skip.jpg, which the query drops.
    const Paths wholeLibrary
        = { "/home/u/Albums/Holiday/d.jpg", "/other/c.jpg", "/p/A.jpg", "/p/a.jpg",
              "/photos/2004/b.jpg", "/photos/a.jpg", "/photos\tx/e.jpg", "C:\\Photos\\a.jpg" };
    // c.jpg from File View, nothing from Album View, then Query 001 and Query 002 in their own
    // order, less skip.jpg.
    const Paths allTabs
        = { "/other/c.jpg", "/p/a.jpg", "/photos/a.jpg", "/photos/2004/b.jpg", "/p/A.jpg" };
    // In "the library before a tab", Query 001 is ticked first, yet /p/A.jpg and /p/a.jpg come
    // from the library before /photos/a.jpg comes from the tab, and /p/a.jpg appears only once.
    const Case cases[] = {
        { "nothing checked", {}, {} },
        { "the whole library", { { "Files" } }, wholeLibrary },
        { "a directory with its subdirectories, not a name that starts like it",
            { { "Files", "/", "photos" } }, { "/photos/2004/b.jpg", "/photos/a.jpg" } },
        { "a directory whose name holds a tab", { { "Files", "/", "photos\tx" } },
            { "/photos\tx/e.jpg" } },
        { "a kept path under its top node", { { "Files", "C:" } }, { "C:\\Photos\\a.jpg" } },
        { "names that differ only in case", { { "Files", "/", "p" } }, { "/p/A.jpg", "/p/a.jpg" } },
        { "an album, not a library directory of its name", { { "Albums", "Holiday" } },
            { "/photos/2004/b.jpg", "/photos/a.jpg", "/other/c.jpg" } },
        { "a sub-album", { { "Albums", "Holiday", "Kids" } }, { "/photos/2004/b.jpg" } },
        { "every album: a file of two albums once", { { "Albums" } },
            { "/p/A.jpg", "/other/c.jpg", "/photos/2004/b.jpg", "/photos/a.jpg" } },
        { "a file of the library and an album in its library place",
            { { "Albums", "Beach" }, { "Files", "/", "other" } }, { "/other/c.jpg", "/p/A.jpg" } },
        { "one tab in its own order", { { "Open Queries", "Query 002" } },
            { "/photos/2004/b.jpg", "/p/A.jpg" } },
        { "Open Queries: every tab in tab order", { { "Open Queries" } }, allTabs },
        { "every tab ticked on its own",
            { { "Open Queries", "File View" }, { "Open Queries", "Album View" },
                { "Open Queries", "Query 001" }, { "Open Queries", "Query 002" } },
            allTabs },
        { "the library before a tab", { { "Open Queries", "Query 001" }, { "Files", "/", "p" } },
            { "/p/A.jpg", "/p/a.jpg", "/photos/a.jpg" } },
    };
    // Each case refills the tree, so only its own ticks are set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        check(c.checked);
        // The run succeeds even with nothing checked and opens an empty tab.
        ASSERT_TRUE(commands.RunQuery(query, searchIn, map));
        EXPECT_EQ(lastResult(), c.result);
        // The next case searches the fixture's tabs only.
        tabs.Delete(tabs.Count() - 1);
    }
}

// Every file would raise the error, so it is shown once, naming the row, before any file is
// looked at, even with nothing to search: no tab, and the number is not used up.
TEST_F(QueryRun, ALineThatCannotMatchIsShownWithItsRowAndNothingRuns)
{
    // AttrType 9 is a type the run reports as unknown, as the expected message for this case
    // shows.
    TAttribute mood;
    mood.Name = "Mood";
    mood.AttrType = 9;
    struct Case {
        const char* name;
        // Spoils one of two valid lines, and that line's row number appears in the message: a
        // change to the second gives Row 2, a change to the first gives Row 1.
        std::function<void(TQueryLine& first, TQueryLine& second)> spoil;
        bool anythingChecked;
        std::string message;
    };
    const Case cases[] = {
        { "an unknown operator", [](TQueryLine&, TQueryLine& l) { l.Operator = "~"; }, true,
            "Row 2: Unknown operation ~ while comparing strings for query." },
        { "an unknown connective", [](TQueryLine& l, TQueryLine&) { l.Connective = "XOR"; }, true,
            "Row 1: Unknown query line boolean XOR while running query." },
        { "an attribute of no known type",
            [&](TQueryLine&, TQueryLine& l) {
                // With FileInfoIndex 0 and an attribute set, the line goes by the attribute, as
                // the message naming Mood shows.
                l.FileInfoIndex = 0;
                l.Attribute = &mood;
            },
            true, "Row 2: Unknown type for attribute Mood while running query." },
        { "nothing checked", [](TQueryLine&, TQueryLine& l) { l.Operator = "~"; }, false,
            "Row 2: Unknown operation ~ while comparing strings for query." },
    };
    // Tab captions before any run, compared after each case to show that no tab was opened.
    const std::vector<std::string> tabsBefore = tabLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQuery bad;
        // The first line's Connective joins it to the second line, so the XOR case is reported on
        // row 1.
        TQueryLine& first = bad.AddLine();
        first.FileInfoIndex = 2;
        first.Operator = "contains";
        first.Connective = "AND";
        TQueryLine& second = bad.AddLine();
        second.FileInfoIndex = 1;
        second.Operator = "=";
        c.spoil(first, second);
        // The "nothing checked" case leaves the tree unticked and still expects the error, because
        // lines are checked before the search set matters.
        fill();
        if (c.anythingChecked)
            check({ { "Files" } });
        // Reset for each case, so the pump count covers only this run.
        pumps = 0;
        // Answers the single expected message with OK; the records then show that exactly one
        // error was raised.
        ScriptedPrompts prompts;
        prompts.AnswerMessage(mrOk, c.message);
        EXPECT_FALSE(commands.RunQuery(bad, searchIn, map));
        ASSERT_EQ(prompts.Records().size(), 1u);
        EXPECT_EQ(prompts.Records()[0].Text, c.message);
        EXPECT_EQ(prompts.Records()[0].Type, mtError);
        EXPECT_EQ(pumps, 0) << "no file was looked at";
        EXPECT_EQ(tabLines(), tabsBefore);
        // The refused run leaves the counter unspent and the library not Busy.
        EXPECT_EQ(library.QueryCounter, 2);
        EXPECT_FALSE(library.Busy);
    }
}

// The counter is 0 here, so the first tab is Query 001. After File New the count starts over. From
// 999 the next number is 1000: the three-digit padding is only a minimum width.
TEST_F(QueryRun, EachResultTabTakesTheNextNumberFromTheLibrarysCounter)
{
    library.QueryCounter = 0;
    // Cleared so that owner.Calls lists exactly the six runs below.
    owner.Calls.clear();
    auto run = [&] {
        fill();
        ASSERT_TRUE(commands.RunQuery(query, searchIn, map));
    };
    for (int i = 0; i < 4; ++i)
        run();
    // Nothing was checked: each tab is empty, but there.
    EXPECT_EQ(tabLines().back(), "Query 004:");
    // With the library unmodified, File New goes ahead without a save offer.
    library.Modified = false;
    ASSERT_TRUE(library.FileNew());
    // The new library's counter starts at zero again, so this tab is Query 001 once more.
    run();
    library.QueryCounter = 999;
    run();
    EXPECT_EQ(owner.Calls,
        (std::vector<std::string> { "tab Query 001", "tab Query 002", "tab Query 003",
            "tab Query 004", "tab Query 001", "tab Query 1000" }));
    // The counter keeps the last number it handed out.
    EXPECT_EQ(library.QueryCounter, 1000);
}

// The search-in tree: the library's and the album tree's shape and order without files (nor
// album entries of files the library lacks), then one node per tab; each a tri-state check box,
// unchecked, mapped to what it stands for.
TEST_F(QueryRun, TheSearchInTreeCopiesTheTreesWithoutFilesAndMapsEachNode)
{
    // Builds "|caption|caption" from the node up to the root; for example, 2004 gives
    // |/|photos|2004.
    auto sourcePath = [&](const TBaseTree& tree, PTreeNode node) {
        std::string path;
        for (; node && node != tree.RootNode(); node = node->Parent)
            path = "|" + std::string(Library::Data(tree, node)->GetCaption()) + path;
        return path;
    };
    // Lists one line per node in tree order, indented two spaces per level. It flags any node that
    // is not an unchecked tri-state box, then shows what the node is mapped to.
    auto dump = [&] {
        std::string out;
        for (PTreeNode n = searchIn.GetFirstNoInit(); n; n = searchIn.GetNextNoInit(n)) {
            out += std::string(2 * searchIn.GetNodeLevel(n), ' ');
            out += Library::Data(searchIn, n)->GetCaption();
            if (searchIn.CheckType(n) != ctTriStateCheck
                || searchIn.CheckState(n) != csUncheckedNormal)
                out += " (check box?)";
            const auto found = map.find(n);
            if (found == map.end()) {
                out += " unmapped\n";
                continue;
            }
            const SearchInSource& s = found->second;
            using Kind = SearchInSource::Kind;
            // Whole sources print their kind, copied nodes print the path of their source node,
            // and tab nodes print the tab's index.
            out += s.kind == Kind::Files      ? " = library"
                : s.kind == Kind::Albums      ? " = albums"
                : s.kind == Kind::OpenQueries ? " = tabs"
                : s.kind == Kind::LibraryNode ? " = library " + sourcePath(files, s.node)
                : s.kind == Kind::AlbumNode   ? " = album " + sourcePath(album, s.node)
                                              : " = tab " + std::to_string(s.tab);
            out += "\n";
        }
        return out;
    };
    fill();
    EXPECT_EQ(dump(),
        "Files = library\n"
        "  / = library |/\n"
        "    home = library |/|home\n"
        "      u = library |/|home|u\n"
        "        Albums = library |/|home|u|Albums\n"
        "          Holiday = library |/|home|u|Albums|Holiday\n"
        "    other = library |/|other\n"
        "    p = library |/|p\n"
        "    photos = library |/|photos\n"
        "      2004 = library |/|photos|2004\n"
        "    photos\tx = library |/|photos\tx\n"
        "  C: = library |C:\n"
        "    Photos = library |C:|Photos\n"
        "Albums = albums\n"
        "  Beach = album |Beach\n"
        "  Holiday = album |Holiday\n"
        "    Kids = album |Holiday|Kids\n"
        "    Old = album |Holiday|Old\n"
        "Open Queries = tabs\n"
        "  File View = tab 0\n"
        "  Album View = tab 1\n"
        "  Query 001 = tab 2\n"
        "  Query 002 = tab 3\n");
    // One map entry per node means no node is unmapped and no entry is left over.
    EXPECT_EQ(map.size(), searchIn.GetTotalCount());
    EXPECT_EQ(searchIn.Text(searchIn.GetFirstNoInit(), NoColumn), u"Files")
        << "a tree the editor left without a text handler shows the captions";

    // A subtree copied to the top level, climbing back from its deepest directory.
    searchIn.Clear();
    map.clear();
    // A null parent puts the copy at the top level. Only the children of "/" are copied, not "/"
    // itself, and each is tagged as a library node.
    commands.CopyTree(
        files, NodeAt(files, "/"), searchIn, nullptr, map, SearchInSource::Kind::LibraryNode);
    EXPECT_EQ(dump(),
        "home = library |/|home\n"
        "  u = library |/|home|u\n"
        "    Albums = library |/|home|u|Albums\n"
        "      Holiday = library |/|home|u|Albums|Holiday\n"
        "other = library |/|other\n"
        "p = library |/|p\n"
        "photos = library |/|photos\n"
        "  2004 = library |/|photos|2004\n"
        "photos\tx = library |/|photos\tx\n");
}

namespace {

// Drives a real main window; the search-in tree is separate from the window's own trees.
class QueryWindow : public MainWindowFixture {
protected:
    std::unique_ptr<TfrmMain> form = makeWindow();
    TStringTree searchIn;

    // Adds to the window's current library, so the file shows in its files tree.
    TFileInfo* add(const std::string& path) { return form->CurrentLibrary->AddFileToLibrary(path); }
    PTreeNode libraryNode(const std::string& path) { return NodeAt(*form->lstFiles, path); }
    // A press and a release at the same point make one native left click.
    void click(TWinControl& control, TPoint at)
    {
        SendNativeMouse(control, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(control, NativeMouseAction::Release, NativeButton::Left, at);
    }
    void clickNode(TBaseTree& tree, PTreeNode node)
    {
        // Clicks two pixels inside the left edge of the node's display rect, at its vertical
        // middle.
        const TRect r = tree.GetDisplayRect(node, NoColumn, true);
        click(tree, { r.Left + 2, (r.Top + r.Bottom) / 2 });
    }
    void clickTab(int tab)
    {
        // Clicks the middle of the tab's rect through frame mouse events on the tab control.
        const TRect r = form->tabThumbs->TabRect(tab);
        const TPoint middle { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
        SendNativeFrameMouse(
            *form->tabThumbs, NativeMouseAction::Press, NativeButton::Left, middle);
        SendNativeFrameMouse(
            *form->tabThumbs, NativeMouseAction::Release, NativeButton::Left, middle);
    }
    // What a click on the trees or the tabs, or File > New, would change.
    std::string state()
    {
        // Reports the files focus, album focus, selected tab, strip count and library node count;
        // each action in clickAll changes at least one of them.
        std::string out = "files focus "
            + std::string(form->lstFiles->FocusedNode()
                    ? Library::Data(*form->lstFiles, form->lstFiles->FocusedNode())->GetCaption()
                    : "none")
            + ", album focus " + (form->lstAlbum->FocusedNode() ? "set" : "none") + ", tab "
            + std::to_string(form->tabThumbs->TabIndex()) + ", strip "
            + std::to_string(form->scrThumbs->Count()) + ", library "
            + std::to_string(form->lstFiles->GetTotalCount());
        return out;
    }
};

} // namespace

// While the run pumps, the window takes no click and no other command; afterwards the result
// tab is selected with its files in the strip, and the same clicks work again.
TEST_F(QueryWindow, TheRunTakesNoInputAndOpensItsTabSelected)
{
    // The 40 files f100 to f139 all start with "F1" as the query compares them, and /q/other.raw
    // does not, so the result holds 40 files.
    for (int i = 0; i < 40; ++i)
        add("/p/f" + std::to_string(100 + i) + ".raw");
    add("/q/other.raw");
    PTreeNode holiday = AddAlbumNode(*form->lstAlbum, nullptr, "Holiday");
    form->lstFiles->FullExpand();
    // Focusing /p puts its 40 files in the strip. The library count of 44 is the 41 files plus the
    // nodes "/", p and q.
    form->lstFiles->SetFocusedNode(libraryNode("/p"));
    // Unmodified, so File New, if it went through, would not stop at a save offer.
    form->CurrentLibrary->Modified = false;
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->lstFiles->Showing(); }));
    form->lstFiles->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->lstFiles->Focused(); }));
    const std::string before = state();
    ASSERT_EQ(before, "files focus p, album focus none, tab 0, strip 40, library 44");

    SearchInMap map = form->Commands().FillSearchIn(searchIn);
    searchIn.SetCheckState(NodeAt(searchIn, "Files"), csCheckedNormal);
    TQuery query;
    TQueryLine& line = query.AddLine();
    line.FileInfoIndex = 1;
    line.Operator = "starts with";
    line.Value = "F1";

    // Each action would change state(): focus /q, focus an album, select tab 1, and File New would
    // empty the library.
    auto clickAll = [&] {
        clickNode(*form->lstFiles, libraryNode("/q"));
        clickNode(*form->lstAlbum, holiday);
        clickTab(1);
        form->actFileNew->Execute();
        Application->ProcessMessages();
    };
    std::string during;
    // The library's own pump is kept so it can be chained and restored.
    const auto pump = form->CurrentLibrary->OnPump;
    // Only on the first pump, tries every input and records whether anything changed, whether the
    // command guard was held and whether the window was enabled. It then calls the original pump
    // so the run goes on.
    form->CurrentLibrary->OnPump = [&] {
        if (during.empty()) {
            clickAll();
            during = (state() == before ? "unchanged" : "changed: " + state())
                + (form->CommandRunning() ? ", guarded" : ", unguarded")
                + (form->Enabled() ? ", enabled" : ", disabled");
        }
        pump();
    };
    ASSERT_TRUE(form->RunQuery(query, searchIn, map));
    form->CurrentLibrary->OnPump = pump;
    EXPECT_EQ(during, "unchanged, guarded, disabled");

    // A new window has two tabs; the result tab is added third, selected, with its 40 files in the
    // strip and the first one current.
    EXPECT_EQ(form->tabThumbs->Count(), 3);
    EXPECT_EQ(form->tabThumbs->Caption(2), "Query 001");
    EXPECT_EQ(form->tabThumbs->TabIndex(), 2);
    ASSERT_EQ(form->scrThumbs->Count(), 40);
    EXPECT_EQ(form->scrThumbs->Files().front()->FileName, "/p/f100.raw");
    EXPECT_EQ(form->CurrentFileInfo, form->scrThumbs->Files().front());
    EXPECT_TRUE(form->Enabled());
    EXPECT_TRUE(form->lstFiles->Focused()) << "the keyboard stays where it was";
    EXPECT_FALSE(form->CommandRunning());
    EXPECT_FALSE(form->CurrentLibrary->Busy);

    // Once the run is over, the same clicks take effect again.
    clickNode(*form->lstFiles, libraryNode("/q"));
    clickTab(1);
    EXPECT_EQ(form->lstFiles->FocusedNode(), libraryNode("/q"));
    EXPECT_EQ(form->tabThumbs->TabIndex(), 1);
}

// A refused query leaves the window as it was, taking input and commands.
TEST_F(QueryWindow, ARefusedQueryOpensNoTabAndLeavesTheWindowWorking)
{
    // "like" is an unknown operator, so the run stops at row 1 before searching.
    add("/p/a.raw");
    SearchInMap map = form->Commands().FillSearchIn(searchIn);
    TQuery query;
    query.AddLine().Operator = "like";
    query.Line(0).FileInfoIndex = 1;
    ScriptedPrompts prompts;
    prompts.AnswerMessage(mrOk, "Row 1: Unknown operation like while comparing strings for query.");
    EXPECT_FALSE(form->RunQuery(query, searchIn, map));
    // No pending answer means the scripted error was shown.
    EXPECT_EQ(prompts.Pending(), 0);
    // Still the new window's two tabs, and the counter was not spent.
    EXPECT_EQ(form->tabThumbs->Count(), 2);
    EXPECT_EQ(form->CurrentLibrary->QueryCounter, 0);
    EXPECT_TRUE(form->Enabled());
    EXPECT_FALSE(form->CommandRunning());
}
