// The tree's keyboard: the command table of key-down with its selection arithmetic, OnKeyAction,
// help, editing, the space key's check, and which keys reach the incremental search.
#include "TreeInvariants.h"
#include "WindowTestSupport.h"
#include "platform/testing/SyntheticInput.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// Ten top-level nodes; /0 has two children, /1 one child /1/0, which has one child. /0 and /1
// are expanded, so the rows are /0 /0/0 /0/1 /1 /1/0 /2 ... /9 (13 rows of 18 pixels) in a
// client area five rows high.
struct KeyStage {
    // The host supplies the client rectangle that paging and scrolling are measured against, and
    // it keeps the timers the tree starts.
    RecordingHost host;
    WindowTree tree { static_cast<ITreeHost*>(&host) };

    explicit KeyStage(bool multiSelect = false)
    {
        // 90 pixels hold exactly five 18-pixel rows. This is the page that Page Up, Page Down and
        // Ctrl+End move by.
        host.Client = { 0, 0, 200, 90 };
        tree.SetNodeDataSize(sizeof(Record));
        tree.OnInitNode = [](TBaseTree& t, PTreeNode, PTreeNode node, TTreeNodeInitStates& s) {
            const std::string path = NodePath(t, node);
            // Only these three nodes get children. /1/0 is never expanded here, so its child adds
            // no row.
            if (path == "/0" || path == "/1" || path == "/1/0")
                s.Include(ivsHasChildren);
        };
        tree.OnInitChildren = [](TBaseTree& t, PTreeNode node, std::uint32_t& count) {
            // /0 gets two children and every other node with children gets one.
            count = NodePath(t, node) == "/0" ? 2 : 1;
        };
        tree.SetRootNodeCount(10);
        // Expanding /0 and /1 produces the 13-row layout described above. /1/0 stays collapsed.
        tree.ToggleNode(at("/0"));
        tree.ToggleNode(at("/1"));
        // Multi-select is switched on only after the nodes exist and the two branches are
        // expanded.
        if (multiSelect)
            tree.TreeOptions().SetSelectionOptions({ toMultiSelect });
    }

    // Searches the nodes in GetNext order for a matching path. An unknown path is recorded as a
    // failure and yields nullptr.
    PTreeNode at(const std::string& path)
    {
        for (PTreeNode node = tree.GetFirst(); node; node = tree.GetNext(node))
            if (NodePath(tree, node) == path)
                return node;
        ADD_FAILURE() << "no node " << path;
        return nullptr;
    }

    // Focuses and selects start only, as a click would leave it.
    void start(const std::string& path)
    {
        // The selection is cleared after focusing so that only start remains. The anchor is then
        // reset so that a following Shift move measures its range from start.
        tree.SetFocusedNode(at(path));
        tree.ClearSelection();
        tree.AddToSelection(at(path));
        tree.ResetRangeAnchor();
    }

    std::vector<std::string> selected() const
    {
        std::vector<std::string> paths;
        // The expectations list paths top to bottom, matching the order GetSortedSelection returns
        // here.
        for (PTreeNode node : tree.GetSortedSelection(false))
            paths.push_back(NodePath(tree, node));
        return paths;
    }

    std::vector<std::string> expanded()
    {
        std::vector<std::string> paths;
        // The NoInit walk reads the expanded flags without initializing nodes, so collecting them
        // changes nothing.
        for (PTreeNode node = tree.GetFirstNoInit(); node; node = tree.GetNextNoInit(node))
            if (node->States & vsExpanded)
                paths.push_back(NodePath(tree, node));
        return paths;
    }
};

using Paths = std::vector<std::string>;
// The expansion every case begins with, and keeps unless its key expands or collapses something.
const Paths DefaultExpanded { "/0", "/1" };

// One row of the command table. The first five fields give the start: focus, key, modifiers,
// selection mode, and extra nodes selected beforehand. The rest give the expected focus, selection
// and expanded paths, plus a scroll offset checked only when given.
struct KeyCase {
    const char* name;
    const char* start;
    WORD key;
    TShiftState shift;
    bool multiSelect;
    Paths alsoSelected;
    const char* focus;
    Paths selected;
    Paths expanded;
    std::optional<int> offsetY;
};

const TShiftState None {};
const TShiftState Shift { ssShift };
const TShiftState Ctrl { ssCtrl };
const TShiftState CtrlShift { ssCtrl, ssShift };

// Worked pages: from /0 (row 0), Page Down moves five rows to row 5, which is /2. From /9 (row
// 12), Page Up reaches row 7, which is /4. Shift+Page Down from /0 selects all six rows from /0 to
// /2. Ctrl+End scrolls to 90 - 13 * 18 = -144, putting the last row's bottom at the client's
// bottom. Ctrl+Down scrolls one row, to -18.
const KeyCase KeyCases[] = {
    { "Down moves to the next row", "/0", VK_DOWN, None, false, {}, "/0/0", { "/0/0" },
        DefaultExpanded, {} },
    { "Up from the first row stays", "/0", VK_UP, None, false, {}, "/0", { "/0" }, DefaultExpanded,
        {} },
    { "Up enters the row above, a child", "/2", VK_UP, None, false, {}, "/1/0", { "/1/0" },
        DefaultExpanded, {} },
    { "Home goes to the first row", "/5", VK_HOME, None, false, {}, "/0", { "/0" }, DefaultExpanded,
        {} },
    { "End goes to the last row", "/0", VK_END, None, false, {}, "/9", { "/9" }, DefaultExpanded,
        {} },
    { "Page Down moves a client height", "/0", VK_NEXT, None, false, {}, "/2", { "/2" },
        DefaultExpanded, {} },
    { "Page Up moves a client height", "/9", VK_PRIOR, None, false, {}, "/4", { "/4" },
        DefaultExpanded, {} },
    { "Page Down near the end stops at the last row", "/8", VK_NEXT, None, false, {}, "/9",
        { "/9" }, DefaultExpanded, {} },
    { "Page Up near the top stops at the first row", "/0/0", VK_PRIOR, None, false, {}, "/0",
        { "/0" }, DefaultExpanded, {} },
    { "Shift+Down extends from the anchor", "/0", VK_DOWN, Shift, true, {}, "/0/0",
        { "/0", "/0/0" }, DefaultExpanded, {} },
    { "Shift+Page Down selects the page", "/0", VK_NEXT, Shift, true, {}, "/2",
        { "/0", "/0/0", "/0/1", "/1", "/1/0", "/2" }, DefaultExpanded, {} },
    { "Shift+Up extends upwards", "/2", VK_UP, Shift, true, {}, "/1/0", { "/1/0", "/2" },
        DefaultExpanded, {} },
    { "Shift without multi-select moves only", "/0", VK_DOWN, Shift, false, {}, "/0/0", { "/0/0" },
        DefaultExpanded, {} },
    { "Shift+Down drops what lies outside the range", "/2", VK_DOWN, Shift, true, { "/9" }, "/3",
        { "/2", "/3" }, DefaultExpanded, {} },
    { "Ctrl+Shift+Down adds the range", "/2", VK_DOWN, CtrlShift, true, { "/9" }, "/3",
        { "/2", "/3", "/9" }, DefaultExpanded, {} },
    { "A plain move drops a multiple selection", "/2", VK_DOWN, None, true, { "/9" }, "/3",
        { "/3" }, DefaultExpanded, {} },
    { "Ctrl+Down scrolls a row and keeps the focus", "/0", VK_DOWN, Ctrl, false, {}, "/0", { "/0" },
        DefaultExpanded, -18 },
    { "Ctrl+End scrolls to the bottom", "/0", VK_END, Ctrl, false, {}, "/0", { "/0" },
        DefaultExpanded, 90 - 13 * 18 },
    { "Left collapses an expanded node", "/0", VK_LEFT, None, false, {}, "/0", { "/0" }, { "/1" },
        {} },
    { "Left on a child goes to its parent", "/0/1", VK_LEFT, None, false, {}, "/0", { "/0" },
        DefaultExpanded, {} },
    { "Left on a collapsed top-level node stays", "/2", VK_LEFT, None, false, {}, "/2", { "/2" },
        DefaultExpanded, {} },
    { "Right expands a collapsed node", "/1/0", VK_RIGHT, None, false, {}, "/1/0", { "/1/0" },
        { "/0", "/1", "/1/0" }, {} },
    { "Right on an expanded node goes to its first child", "/1", VK_RIGHT, None, false, {}, "/1/0",
        { "/1/0" }, DefaultExpanded, {} },
    { "Right on a leaf stays", "/3", VK_RIGHT, None, false, {}, "/3", { "/3" }, DefaultExpanded,
        {} },
    { "Numpad plus expands", "/1/0", VK_ADD, None, false, {}, "/1/0", { "/1/0" },
        { "/0", "/1", "/1/0" }, {} },
    { "Numpad minus collapses", "/0", VK_SUBTRACT, None, false, {}, "/0", { "/0" }, { "/1" }, {} },
    { "Numpad star expands the branch", "/1", VK_MULTIPLY, None, false, {}, "/1", { "/1" },
        { "/0", "/1", "/1/0" }, {} },
    { "Numpad slash collapses the branch", "/1", VK_DIVIDE, None, false, {}, "/1", { "/1" },
        { "/0" }, {} },
    { "Ctrl+Shift+numpad plus expands the tree", "/3", VK_ADD, CtrlShift, false, {}, "/3", { "/3" },
        { "/0", "/1", "/1/0" }, {} },
    { "Ctrl+Shift+numpad minus collapses the tree", "/3", VK_SUBTRACT, CtrlShift, false, {}, "/3",
        { "/3" }, {}, {} },
    { "Ctrl+numpad plus is the header's (no columns)", "/1/0", VK_ADD, Ctrl, false, {}, "/1/0",
        { "/1/0" }, DefaultExpanded, {} },
    { "Backspace goes to the parent", "/1/0", VK_BACK, None, false, {}, "/1", { "/1" },
        DefaultExpanded, {} },
    { "Backspace at the top level stays", "/0", VK_BACK, None, false, {}, "/0", { "/0" },
        DefaultExpanded, {} },
    { "Tab without header columns stays", "/0", VK_TAB, None, false, {}, "/0", { "/0" },
        DefaultExpanded, {} },
};

} // namespace

TEST(Keyboard, CommandTable)
{
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE(c.name);
        // A fresh stage per case keeps selection, expansion and scroll position from leaking
        // between rows.
        KeyStage s(c.multiSelect);
        s.start(c.start);
        for (const std::string& extra : c.alsoSelected)
            s.tree.AddToSelection(s.at(extra));
        // The offset is reset to 0 so that the scrolling cases are measured from the top.
        s.tree.SetOffsetY(0);
        Synthetic::KeyDown(s.tree, c.key, c.shift);
        EXPECT_EQ(NodePath(s.tree, s.tree.FocusedNode()), c.focus);
        EXPECT_EQ(s.selected(), c.selected);
        EXPECT_EQ(s.expanded(), c.expanded);
        if (c.offsetY) {
            EXPECT_EQ(s.tree.OffsetY(), *c.offsetY);
        }
        // CheckTreeInvariants returns an empty string when every invariant holds.
        EXPECT_EQ(CheckTreeInvariants(s.tree), "");
    }
}

TEST(Keyboard, WithoutAFocusedNodeTheMovingKeysStartAtAnEnd)
{
    // With nothing focused, Down and Page Down start at the first row, /0, and End at the last,
    // /9. The node reached is selected as well.
    for (auto [key, expected] :
        { std::pair { VK_DOWN, "/0" }, { VK_NEXT, "/0" }, { VK_END, "/9" } }) {
        KeyStage s;
        Synthetic::KeyDown(s.tree, key);
        EXPECT_EQ(NodePath(s.tree, s.tree.FocusedNode()), expected) << key;
        EXPECT_EQ(s.selected(), Paths { expected });
    }
}

TEST(Keyboard, OnKeyActionVetoesOrRewritesTheKey)
{
    KeyStage s;
    s.start("/2");
    std::vector<WORD> asked;
    // Every key asked about is recorded. Down is vetoed and Home is rewritten to End.
    s.tree.OnKeyAction = [&](TBaseTree&, WORD& key, TShiftState&, bool& doDefault) {
        asked.push_back(key);
        if (key == VK_DOWN)
            doDefault = false;
        if (key == VK_HOME)
            key = VK_END;
    };
    Synthetic::KeyDown(s.tree, VK_DOWN);
    EXPECT_EQ(NodePath(s.tree, s.tree.FocusedNode()), "/2") << "vetoed";
    Synthetic::KeyDown(s.tree, VK_HOME);
    EXPECT_EQ(NodePath(s.tree, s.tree.FocusedNode()), "/9") << "the rewritten key acts";
    EXPECT_EQ(asked, (std::vector<WORD> { VK_DOWN, VK_HOME }));

    // A key OnKeyDown takes never reaches the tree.
    s.tree.OnKeyDown = [](TObject&, WORD& key, TShiftState) { key = 0; };
    Synthetic::KeyDown(s.tree, VK_UP);
    EXPECT_EQ(NodePath(s.tree, s.tree.FocusedNode()), "/9");
    EXPECT_EQ(asked.size(), 2u);
}

TEST(Keyboard, RefusedFocusChangeLeavesFocusAndSelection)
{
    KeyStage s(true);
    s.start("/2");
    // Every focus change is refused, so even a Shift+Down in multi-select mode must leave the
    // selection on /2 alone.
    s.tree.OnFocusChanging = [](TBaseTree&, PTreeNode, PTreeNode, TColumnIndex, TColumnIndex,
                                 bool& allowed) { allowed = false; };
    Synthetic::KeyDown(s.tree, VK_DOWN, Shift);
    EXPECT_EQ(NodePath(s.tree, s.tree.FocusedNode()), "/2");
    EXPECT_EQ(s.selected(), Paths { "/2" });
}

TEST(Keyboard, F1AsksTheNodeThenItsAncestorsThenTheTree)
{
    KeyStage s;
    s.start("/1/0");
    std::vector<std::string> asked;
    // Only /1 supplies a context (42). /1/0 has none, so its parent is asked next and the walk
    // stops there.
    s.tree.OnGetHelpContext = [&](TBaseTree& t, PTreeNode node, TColumnIndex, int& context) {
        asked.push_back(NodePath(t, node));
        if (NodePath(t, node) == "/1")
            context = 42;
    };
    Synthetic::KeyDown(s.tree, VK_F1);
    EXPECT_EQ(asked, (Paths { "/1/0", "/1" }));

    // /3 and the tree have no context, so this F1 shows no help. After SetHelpContext(7), the
    // tree's context is used, giving the helps 42 and then 7.
    s.start("/3");
    Synthetic::KeyDown(s.tree, VK_F1);
    s.tree.SetHelpContext(7);
    Synthetic::KeyDown(s.tree, VK_F1);
    EXPECT_EQ(s.tree.Helps, (std::vector<int> { 42, 7 })) << "no context, no help";
}

TEST(Keyboard, F2StartsAnEditOnlyWithoutModifiersWhenTheNodeCanBeEdited)
{
    KeyStage s;
    s.start("/0");
    Synthetic::KeyDown(s.tree, VK_F2);
    EXPECT_EQ(s.tree.Edits, 0);
    // Even an editable node starts no edit when Shift is held.
    s.tree.Editable = true;
    Synthetic::KeyDown(s.tree, VK_F2, Shift);
    EXPECT_EQ(s.tree.Edits, 0);
    Synthetic::KeyDown(s.tree, VK_F2);
    EXPECT_EQ(s.tree.Edits, 1);
}

// Check support is on and /3 has a check box, focused and selected. OnChecked records each new
// state, so the tests can see exactly when a check is applied.
class SpaceCheck : public ::testing::Test {
protected:
    KeyStage s;
    PTreeNode node = nullptr;
    std::vector<TCheckState> checked;

    void SetUp() override
    {
        s.tree.TreeOptions().SetMiscOptions(
            s.tree.TreeOptions().MiscOptions().Include(toCheckSupport));
        node = s.at("/3");
        s.tree.SetCheckType(node, ctCheckBox);
        s.start("/3");
        s.tree.OnChecked = [this](TBaseTree&, PTreeNode n) { checked.push_back(n->CheckState); };
    }
};

TEST_F(SpaceCheck, PressShowsThePressedBoxAndReleaseChecks)
{
    // Key down only shows the box pressed. The check itself waits for key up.
    Synthetic::KeyDown(s.tree, VK_SPACE);
    EXPECT_EQ(node->CheckState, csUncheckedPressed);
    EXPECT_TRUE(checked.empty());
    Synthetic::KeyUp(s.tree, VK_SPACE);
    EXPECT_EQ(node->CheckState, csCheckedNormal);
    EXPECT_EQ(checked, (std::vector<TCheckState> { csCheckedNormal }));

    // Held down, the key repeats without changing anything more.
    Synthetic::KeyDown(s.tree, VK_SPACE);
    // KF_REPEAT_BIT in lParam marks an auto-repeat. The box, checked before, stays in its pressed
    // look, and the release unchecks it once.
    s.tree.Perform(WM_KEYDOWN, VK_SPACE, 1 | KF_REPEAT_BIT);
    EXPECT_EQ(node->CheckState, csCheckedPressed);
    Synthetic::KeyUp(s.tree, VK_SPACE);
    EXPECT_EQ(node->CheckState, csUncheckedNormal);
    EXPECT_EQ(checked.size(), 2u);
}

TEST_F(SpaceCheck, AnotherKeyInBetweenRestoresTheBox)
{
    Synthetic::KeyDown(s.tree, VK_SPACE);
    // A different key while Space is down puts the box back and cancels the pending check, so the
    // later release changes nothing.
    Synthetic::KeyDown(s.tree, VK_DOWN);
    EXPECT_EQ(node->CheckState, csUncheckedNormal);
    Synthetic::KeyUp(s.tree, VK_SPACE);
    EXPECT_EQ(node->CheckState, csUncheckedNormal);
    EXPECT_TRUE(checked.empty());
}

TEST_F(SpaceCheck, RefusedOrReadOnlyChangesNothing)
{
    s.tree.OnChecking = [](TBaseTree&, PTreeNode, TCheckState&, bool& allowed) { allowed = false; };
    // PressKey sends down and up. When OnChecking refuses, the box is not even shown pressed.
    Synthetic::PressKey(s.tree, VK_SPACE);
    EXPECT_EQ(node->CheckState, csUncheckedNormal);

    s.tree.OnChecking = nullptr;
    // A read-only tree ignores Space just the same, and OnChecked never fires in either case.
    s.tree.SetReadOnly(true);
    Synthetic::PressKey(s.tree, VK_SPACE);
    EXPECT_EQ(node->CheckState, csUncheckedNormal);
    EXPECT_TRUE(checked.empty());
}

TEST_F(SpaceCheck, TheCheckNodeIsForgottenWhenDeleted)
{
    Synthetic::KeyDown(s.tree, VK_SPACE);
    // Deleting the held node must make the tree forget it, so the release neither fires OnChecked
    // nor touches the freed node.
    s.tree.DeleteNode(node);
    Synthetic::KeyUp(s.tree, VK_SPACE);
    EXPECT_TRUE(checked.empty());
    EXPECT_EQ(CheckTreeInvariants(s.tree), "");
}

TEST(Keyboard, TypedCharactersReachTheSearchOnlyFromCharacterKeys)
{
    KeyStage s;
    s.start("/1/0");
    // Sends the key down and then the WM_CHAR that the message loop would produce from it.
    auto type = [&](WORD key, char16_t ch) {
        Synthetic::KeyDown(s.tree, key);
        s.tree.Perform(WM_CHAR, ch, 1);
    };
    type('B', u'b');
    // Typed collects the characters the search receives. With IncrementalSearch at isNone it
    // receives none.
    EXPECT_EQ(s.tree.Typed, u"") << "IncrementalSearch is isNone";

    s.tree.SetIncrementalSearch(isAll);
    type('B', u'b');
    // Numpad plus expands /1/0 on key down and its '+' is not typed. 'b' and the space do reach
    // the search, giving "b ".
    type(VK_ADD, u'+');
    type(VK_SPACE, u' ');
    EXPECT_EQ(s.tree.Typed, u"b ") << "the numpad plus expands instead of typing";
    EXPECT_EQ(s.expanded(), (Paths { "/0", "/1", "/1/0" }));

    // While searching, the expanding keys end the search instead of acting, and Backspace edits
    // the search instead of moving the focus.
    s.tree.Typed.clear();
    // The tree is put straight into the searching state, without typing anything first.
    s.tree.DoStateChange({ tsIncrementalSearching });
    type(VK_BACK, u'\b');
    EXPECT_EQ(s.tree.Typed, u"\b");
    EXPECT_EQ(NodePath(s.tree, s.tree.FocusedNode()), "/1/0");
    // The search timer is started so the test can see that ending the search also kills it.
    s.tree.Host().StartTimer(SearchTimer, 1000);
    // During a search, numpad minus only ends the search. The state and the timer go, nothing
    // collapses, and no '-' is typed.
    type(VK_SUBTRACT, u'-');
    EXPECT_FALSE(s.tree.TreeStates().Contains(tsIncrementalSearching));
    EXPECT_EQ(s.host.Timers.count(SearchTimer), 0u);
    EXPECT_EQ(s.expanded(), (Paths { "/0", "/1", "/1/0" }))
        << "the search ended, nothing collapsed";
    EXPECT_EQ(s.tree.Typed, u"\b");
}
