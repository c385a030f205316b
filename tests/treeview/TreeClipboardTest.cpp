// The format registry (priority order, classes and their ancestors, lookups, the tree's own
// list and the owner's formats), the walks over cut or copy marks, and what a cut or copy's
// data object renders while it is the tree's latest.
#include "treeview/TreeClipboard.h"

#include "TreeInvariants.h"
#include "TreeTestSupport.h"
#include "platform/Strings.h"
#include "treeview/TStringTree.h"
#include "treeview/TTreeDataObject.h"
#include "treeview/TreeGlobals.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// Gives the id the platform layer holds for a format name, registering it if needed, so the
// expected lists below can name formats as text and still compare ids.
TClipFormat named(const char* name)
{
    return RegisterClipboardFormat(name);
}

// Registrations made by a test are forgotten after it: the start-up's table comes back.
class Registry : public ::testing::Test {
protected:
    // Each test starts from the table that InitializeGlobals builds, the start-up's registrations
    // and nothing more.
    void SetUp() override { InitializeGlobals(); }
    // Finalizing and initializing again throws away what the test registered, so formats such as
    // "Test Strings" or a second "HTML format" do not leak into the next test's lists.
    void TearDown() override
    {
        FinalizeGlobals();
        InitializeGlobals();
    }
};

// The list is sorted by priority number, lowest first: "Test Early" (10) leads, "Test Strings"
// (60) sits among the string tree's formats and "Test All" (96) comes just before CF_TEXT.
TEST_F(Registry, TreesOfferTheFormatsOfTheirClassAndAncestorsInPriorityOrder)
{
    // Registered for TCustomStringTree, so the string tree offers it and the plain TestTree does
    // not.
    const TClipFormat forStrings
        = RegisterTreeClipboardFormat("Test Strings", "TCustomStringTree", 60);
    const TClipFormat forAll = RegisterTreeClipboardFormat("Test All", "TBaseTree", 96);
    const TClipFormat early = RegisterTreeClipboardFormat("Test Early", "TBaseTree", 10);
    // Registered for a class that neither tree is nor descends from, so it shows in neither
    // expected list.
    RegisterTreeClipboardFormat("Test Other", "TOtherTree", 1);

    RecordingHost host;
    TStringTree strings(&host);
    TestTree base(&host);
    // The tree data format shows up in both lists, so it is offered at the level both trees share.
    const TClipFormat data = StringTreeDataFormat();
    EXPECT_EQ(strings.GetNativeClipboardFormats(),
        (std::vector<TClipFormat> { early, data, forStrings, named("HTML Format"),
            named("Rich Text Format Without Objects"), named("Rich Text Format"), named("CSV"),
            CF_UNICODETEXT, forAll, CF_TEXT }));
    // A TestTree gets only what is registered for TBaseTree: the early format, the data format and
    // "Test All", still in priority order.
    EXPECT_EQ(base.GetNativeClipboardFormats(), (std::vector<TClipFormat> { early, data, forAll }))
        << "a base tree renders none of the string tree's formats";
}

TEST_F(Registry, LookupsIgnoreCaseAndFindTheNewestRegistration)
{
    std::string treeClass;
    TClipFormat id = 0;
    // The lookup returns false when nothing matches and otherwise fills the class and id through
    // its out parameters; the name is matched without regard to case.
    ASSERT_TRUE(FindTreeClipboardFormat("html FORMAT", treeClass, id));
    EXPECT_EQ(treeClass, "TCustomStringTree");
    EXPECT_EQ(id, named("HTML Format"));

    // A second registration of the same name, for another class at priority 200, is what the
    // lookup finds from now on, but the platform keeps the single id it already gave that name.
    RegisterTreeClipboardFormat("HTML format", "TBaseTree", 200);
    ASSERT_TRUE(FindTreeClipboardFormat("Html Format", treeClass, id));
    EXPECT_EQ(treeClass, "TBaseTree");
    EXPECT_EQ(id, named("HTML Format")) << "one id per name, whatever its case";
    EXPECT_FALSE(FindTreeClipboardFormat("No Such Format", treeClass, id));

    // The second form names formats by id: the predefined ones by their standard names.
    EXPECT_EQ(RegisterTreeClipboardFormat(TClipFormat(2), "TBaseTree", 300), 2);
    // Registering by id 2 gives the entry that predefined format's standard name, and the lookup
    // finds it under "windows bitmap" in any case.
    ASSERT_TRUE(FindTreeClipboardFormat("windows bitmap", treeClass, id));
    EXPECT_EQ(id, 2);
    // A registered custom id is known by the name it was registered under, so "TEST BY ID" finds
    // it.
    const TClipFormat custom = RegisterClipboardFormat("Test By Id");
    EXPECT_EQ(RegisterTreeClipboardFormat(custom, "TBaseTree", 300), custom);
    ASSERT_TRUE(FindTreeClipboardFormat("TEST BY ID", treeClass, id));
    EXPECT_EQ(id, custom);
    EXPECT_THROW(RegisterTreeClipboardFormat(TClipFormat(0xBFFF), "TBaseTree", 1), ETreeError);
}

TEST_F(Registry, OneIdPerNameForTheTreeAndTheLayer)
{
    // For every entry in the tree's table, the upper-cased description gives back the same id and
    // the id's name is the description as written: the tree and the platform layer share one id
    // per name.
    for (const TreeClipboardFormat& f : TreeClipboardFormats()) {
        SCOPED_TRACE(f.Description);
        EXPECT_EQ(RegisterClipboardFormat(UpperCase(f.Description)), f.Id);
        EXPECT_EQ(ClipboardFormatName(f.Id), f.Description);
    }
    // Both RTF formats map to text/rtf, and only the Unicode text format carries a charset; "csv"
    // in lower case reaches the same format as "CSV".
    EXPECT_EQ(ClipboardFormatMimeType(named("HTML Format")), "text/html");
    EXPECT_EQ(ClipboardFormatMimeType(named("csv")), "text/csv");
    EXPECT_EQ(ClipboardFormatMimeType(named("Rich Text Format")), "text/rtf");
    EXPECT_EQ(ClipboardFormatMimeType(named("Rich Text Format Without Objects")), "text/rtf");
    EXPECT_EQ(ClipboardFormatMimeType(CF_TEXT), "text/plain");
    EXPECT_EQ(ClipboardFormatMimeType(CF_UNICODETEXT), "text/plain;charset=utf-8");
}

TEST_F(Registry, TheTreesListNamesItsFormatsAndTheOwnerAddsMore)
{
    RecordingHost host;
    TStringTree tree(&host);
    // Registered only with the platform layer, not as a tree format, so no name in the tree's list
    // can bring it in; only the owner's event does.
    const TClipFormat mine = RegisterClipboardFormat("Test Owner Format");
    struct Case {
        const char* name;
        std::vector<std::string> list;
        bool ownerAdds;
        std::vector<TClipFormat> expected;
    };
    // The first case lists "csv" before "String Tree Data" yet expects the data format first,
    // because the order comes from priority and not from the list.
    const Case cases[] = {
        { "names in any case, offered by priority", { "csv", "String Tree Data" }, false,
            { StringTreeDataFormat(), named("CSV") } },
        { "a list naming nothing registered offers nothing", { "No Such" }, false, {} },
        { "the owner's format after the tree's", { "Plain text" }, true, { CF_TEXT, mine } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list;
        for (const std::string& name : c.list)
            list.Add(name);
        // Each case sets its own list, replacing the previous one, so cases do not build on each
        // other.
        tree.SetClipboardFormats(list);
        // Cleared every round so the third case's owner event is the only one that adds a format.
        tree.OnGetUserClipboardFormats = nullptr;
        if (c.ownerAdds)
            tree.OnGetUserClipboardFormats
                = [&](TBaseTree&, std::vector<TClipFormat>& formats) { formats.push_back(mine); };
        EXPECT_EQ(tree.GetNativeClipboardFormats(), c.expected);
    }
}

// ---- the marks

// /0 (with /0/0 and /0/1, which has /0/1/0), /1, /2.
struct Marked {
    RecordingHost host;
    TestTree tree { &host };
    TreeClipboard clip;
    // /0 gets /0/0 and then /0/1, whose child /0/1/0 is added through the returned node; /1 and /2
    // come last at top level.
    Marked()
    {
        PTreeNode a = tree.AddChild(nullptr);
        tree.AddChild(a);
        tree.AddChild(tree.AddChild(a));
        tree.AddChild(nullptr);
        tree.AddChild(nullptr);
    }
    PTreeNode at(const char* path) { return NodeByPath(tree, path); }
    // Marks in the order given; the sorted set puts them in tree order later.
    void mark(std::initializer_list<const char*> paths)
    {
        for (const char* path : paths)
            clip.Mark(at(path));
    }
};

TEST(TreeClipboard, TheSortedSetGivesMarkedNodesInTreeOrderResolvedOrNot)
{
    Marked m;
    // Nothing marked yet gives an empty set.
    EXPECT_TRUE(m.clip.SortedSet(m.tree.RootNode(), false).empty());
    // Marked out of tree order on purpose, so the sorted result proves the sorting.
    m.mark({ "/2", "/0/1/0", "/0", "/0/1" });
    EXPECT_EQ(m.clip.MarkedAtMost(), 4u);
    EXPECT_EQ(NodePaths(m.tree, m.clip.SortedSet(m.tree.RootNode(), false)), "/0 /0/1 /0/1/0 /2");
    // With resolving on, /0/1 and /0/1/0 are left out because their marked ancestor /0 already
    // takes them along.
    EXPECT_EQ(NodePaths(m.tree, m.clip.SortedSet(m.tree.RootNode(), true)), "/0 /2")
        << "a marked ancestor carries its branch";

    // Unmarking the branch clears /0/1 and its child together: the count falls from 4 to 2 and the
    // child loses vsCutOrCopy too.
    m.clip.UnmarkBranch(m.at("/0/1"));
    EXPECT_EQ(NodePaths(m.tree, m.clip.SortedSet(m.tree.RootNode(), false)), "/0 /2");
    EXPECT_EQ(m.clip.MarkedAtMost(), 2u);
    EXPECT_FALSE(m.at("/0/1/0")->States & vsCutOrCopy);

    // A freed marked node leaves the count; a freed unmarked one does not.
    m.clip.forget(m.at("/1"));
    m.clip.forget(m.at("/2"));
    EXPECT_EQ(m.clip.MarkedAtMost(), 1u);
    // UnmarkAll from the root clears the count and, as the walk after it checks, the flag on every
    // node.
    m.clip.UnmarkAll(m.tree.RootNode());
    EXPECT_EQ(m.clip.MarkedAtMost(), 0u);
    for (PTreeNode n = m.tree.GetFirstNoInit(); n; n = m.tree.GetNextNoInit(n))
        EXPECT_FALSE(n->States & vsCutOrCopy) << NodePath(m.tree, n);
}

TEST(TreeClipboard, TheTreeForgetsFreedMarkedNodes)
{
    RecordingHost host;
    TestTree tree(&host);
    // Multi-select lets both top-level nodes be selected and so cut together.
    tree.TreeOptions().SetSelectionOptions({ toMultiSelect });
    PTreeNode a = tree.AddChild(nullptr);
    PTreeNode b = tree.AddChild(nullptr);
    tree.AddChild(b);
    tree.AddToSelection(a);
    tree.AddToSelection(b);
    tree.CutToClipBoard();
    EXPECT_EQ(tree.ClipboardState().MarkedAtMost(), 2u);
    // Deleting a cut node takes it out of the marks: 2 becomes 1, and b, now the first top-level
    // node, is the only one left in the set.
    tree.DeleteNode(a);
    EXPECT_EQ(tree.ClipboardState().MarkedAtMost(), 1u);
    EXPECT_EQ(NodePaths(tree, tree.GetSortedCutCopySet(true)), "/0");
    // Finishing a pending cut removes the marked nodes, b's child with it, so the root is left
    // without children and the pending state ends.
    tree.FinishCutOrCopy();
    EXPECT_EQ(tree.RootNode()->ChildCount, 0u);
    EXPECT_EQ(tree.ClipboardState().MarkedAtMost(), 0u);
    EXPECT_FALSE(tree.TreeStates().Contains(tsCutPending));
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

// ---- what the data object renders

struct TextTree : TStringTree {
    // Top-level nodes read "n" plus their index and nodes below them get a "c" appended, so the
    // first child of the first node reads "n0c".
    explicit TextTree(ITreeHost* host)
        : TStringTree(host)
    {
        // Multi-select so the parent and its child can be copied together.
        TreeOptions().SetSelectionOptions({ toMultiSelect });
        OnGetText = [](TCustomStringTree& tree, PTreeNode node, TColumnIndex, TVSTTextType,
                        std::u16string& text) {
            text = u"n" + Utf8ToUtf16(std::to_string(node->Index));
            if (tree.GetNodeLevel(node) > 0)
                text += u"c";
        };
    }
};

// Missing data shows as "(none)", so a failing comparison prints something readable.
std::string asText(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
}

TEST(TreeClipboard, TheDataObjectRendersTheMarkedNodesWhileItIsTheLatest)
{
    RecordingHost host;
    TextTree tree(&host);
    tree.SetRootNodeCount(3);
    // The exports take the marked nodes themselves, the child too.
    tree.AddToSelection(tree.AddChild(tree.GetFirst()));
    tree.AddToSelection(tree.GetFirst());
    tree.CopyToClipBoard();
    // Kept so the first data object stays alive after a second copy replaces it on the host.
    const std::shared_ptr<TTreeDataObject> first = host.Clipboard;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Formats(), tree.GetNativeClipboardFormats());
    // The Unicode text renders the same bytes as the plain text here, matching its UTF-8 MIME
    // type; lines end in "\r\n".
    EXPECT_EQ(asText(first->GetData(CF_TEXT)), "n0\r\n\tn0c\r\n");
    EXPECT_EQ(asText(first->GetData(CF_UNICODETEXT)), "n0\r\n\tn0c\r\n");
    EXPECT_EQ(asText(first->GetData(named("CSV"))), "n0\r\n,n0c\r\n");
    // text/html carries the document of the "HTML Format" block, its offsets left out.
    EXPECT_EQ(asText(first->GetData(named("HTML Format"))),
        WrapCfHtml(tree.ContentToHTML(tstCutCopySet)).substr(CfHtmlHeaderSize));
    // Only the RTF's opening group is checked, with rfind at position 0 acting as a starts-with
    // test.
    EXPECT_EQ(asText(first->GetData(named("Rich Text Format"))).rfind("{\\rtf1", 0), 0u);
    EXPECT_TRUE(first->GetData(StringTreeDataFormat()));
    // A format outside the offered list renders no data at all, not even empty bytes.
    EXPECT_EQ(first->GetData(named("Test Owner Format")), std::nullopt) << "not offered";

    // The owner renders its own formats.
    const TClipFormat owners = RegisterClipboardFormat("Test Rendered By Owner");
    tree.OnGetUserClipboardFormats
        = [&](TBaseTree&, std::vector<TClipFormat>& formats) { formats.push_back(owners); };
    // The render event answers only for its own format and only when rendering for the clipboard;
    // every other format keeps the tree's own rendering.
    tree.OnRenderOLEData = [&](TBaseTree&, TClipFormat format, std::vector<std::uint8_t>& data,
                               bool forClipboard, bool& rendered) {
        if (format == owners && forClipboard) {
            data = { 'o', 'k' };
            rendered = true;
        }
    };
    // The second copy holds only /2, so its text is "n2\r\n".
    tree.ClearSelection();
    tree.AddToSelection(tree.GetLast());
    tree.CopyToClipBoard();
    const std::shared_ptr<TTreeDataObject> second = host.Clipboard;
    EXPECT_EQ(asText(second->GetData(owners)), "ok");
    EXPECT_EQ(asText(second->GetData(CF_TEXT)), "n2\r\n");
    // Once replaced, the first object renders nothing, even for the formats it still lists.
    EXPECT_EQ(first->GetData(CF_TEXT), std::nullopt) << "a replaced copy renders nothing more";
    // The first object going stale must not clear marks that now belong to the second copy.
    EXPECT_TRUE(tree.TreeStates().Contains(tsCopyPending))
        << "letting go of the replaced copy keeps the new one's marks";
    EXPECT_EQ(NodePaths(tree, tree.GetSortedCutCopySet(false)), "/2");
}

TEST(TreeClipboard, TheClipboardLettingGoDropsTheMarks)
{
    RecordingHost host;
    TextTree tree(&host);
    tree.SetRootNodeCount(2);
    tree.AddToSelection(tree.GetFirst());
    tree.CutToClipBoard();
    ASSERT_TRUE(tree.TreeStates().Contains(tsCutPending));
    // Taken before the release so the check below can see that the tree repainted.
    const int invalidations = host.Invalidations;
    // The host dropping its data object counts as the clipboard letting go: the pending state, the
    // marks and each node's vsCutOrCopy flag are all cleared.
    host.Clipboard.reset();
    EXPECT_FALSE(tree.TreeStates().ContainsAny({ tsCutPending, tsCopyPending }));
    EXPECT_TRUE(tree.GetSortedCutCopySet(false).empty());
    EXPECT_FALSE(tree.GetFirst()->States & vsCutOrCopy);
    EXPECT_GT(host.Invalidations, invalidations) << "the marks disappear from the screen";
}

TEST(TreeClipboard, ADataObjectOutlivingItsTreeRendersNothing)
{
    std::shared_ptr<TTreeDataObject> data;
    {
        RecordingHost host;
        TextTree tree(&host);
        tree.SetRootNodeCount(1);
        tree.AddToSelection(tree.GetFirst());
        tree.CopyToClipBoard();
        data = host.Clipboard;
        // The host's reference goes first, leaving data as the one holder when the tree is
        // destroyed at the end of the block.
        host.Clipboard.reset();
    }
    ASSERT_TRUE(data);
    // With its tree gone the object names no source and renders nothing.
    EXPECT_EQ(data->SourceTree(), nullptr);
    EXPECT_EQ(data->GetData(CF_TEXT), std::nullopt);
    data.reset();
}

} // namespace
