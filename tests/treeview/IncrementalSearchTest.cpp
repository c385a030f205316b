// Incremental search: typed prefixes, repeated letters cycling through the nodes that start with
// them, search modes, directions and starts, Backspace, the beep when nothing matches, and the
// end of a search when its timer runs out on the fake clock.
#include "MouseTestSupport.h"
#include "treeview/TStringTree.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace treeview;
using namespace treetest;

namespace {

// apple, banana (collapsed, with berry), blueberry, cherry, apricot.
class SearchTree : public TStringTree {
public:
    // Five roots in the listed order, then berry as banana's only child; banana stays collapsed,
    // so isVisibleOnly cannot reach berry.
    explicit SearchTree(ITreeHost* host)
        : TStringTree(host)
    {
        // Each node's text is its caption in the map; a node not in it reads empty.
        OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                        std::u16string& text) { text = Captions[node]; };
        for (const char16_t* caption : { u"apple", u"banana", u"blueberry", u"cherry", u"apricot" })
            Captions[AddChild(nullptr)] = caption;
        Captions[AddChild(Node(u"banana"))] = u"berry";
        SetIncrementalSearch(isAll);
    }
    using TStringTree::DoIncrementalSearch;

    // Keyed by node, so Node walks the entries in pointer order; the captions are unique, which
    // makes the order irrelevant.
    std::map<PTreeNode, std::u16string> Captions;

    // Linear search by caption; nullptr when no node has it.
    PTreeNode Node(const std::u16string& caption)
    {
        for (auto& [node, text] : Captions) {
            if (text == caption)
                return node;
        }
        return nullptr;
    }
    void Type(const std::u16string& keys)
    {
        // One call per character, so "\b" is handed on as Backspace.
        for (char16_t c : keys)
            DoIncrementalSearch(c);
    }
    std::u16string Focused() { return FocusedNode() ? Captions[FocusedNode()] : u"(none)"; }
};

// Keeps only the low byte of each character, enough for the ASCII captions in gtest messages.
std::string narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

} // namespace

TEST(IncrementalSearch, TypedTextFindsTheFirstNodeStartingWithIt)
{
    struct Case {
        TTreeIncrementalSearch mode;
        const char16_t* typed;
        const char16_t* focused;
        const char16_t* buffer;
        int beeps;
    };
    // "be" in isAll reaches berry under the collapsed banana; in isVisibleOnly "b" finds banana,
    // "e" finds nothing, so a beep and the buffer drops back to "b".
    const Case cases[] = {
        { isAll, u"a", u"apple", u"a", 0 },
        { isAll, u"apr", u"apricot", u"apr", 0 },
        { isAll, u"bl", u"blueberry", u"bl", 0 },
        { isAll, u"be", u"berry", u"be", 0 },
        { isVisibleOnly, u"be", u"banana", u"b", 1 },
        // Repeating the only letter cycles through the nodes that start with it.
        { isAll, u"bbbb", u"banana", u"b", 0 },
        { isAll, u"bbb", u"blueberry", u"b", 0 },
        { isVisibleOnly, u"bb", u"blueberry", u"b", 0 },
        { isVisibleOnly, u"bbb", u"banana", u"b", 0 },
        { isAll, u"cc", u"cherry", u"c", 0 },
        // Nothing matches: the text stays, and the beep sounds unless the node at hand matches.
        { isAll, u"x", u"(none)", u"", 1 },
        { isAll, u"apx", u"apple", u"ap", 1 },
        { isAll, u"apxx", u"apple", u"ap", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.typed));
        TimerHost host;
        SearchTree tree(&host);
        tree.SetIncrementalSearch(c.mode);
        tree.Type(c.typed);
        EXPECT_EQ(narrow(tree.Focused()), narrow(c.focused));
        EXPECT_EQ(narrow(tree.SearchBuffer()), narrow(c.buffer));
        EXPECT_EQ(host.Beeps, c.beeps);
        // Each key, matching or not, sets the search timer to 1000 ms again.
        EXPECT_EQ(host.Timers[SearchTimer], 1000u) << "every key restarts the search timer";
        EXPECT_TRUE(tree.TreeStates().Contains(tsIncrementalSearching));
    }
}

TEST(IncrementalSearch, InitializedOnlyLeavesTheOtherNodesAlone)
{
    TimerHost host;
    SearchTree tree(&host);
    tree.SetIncrementalSearch(isInitializedOnly);
    PTreeNode blueberry = tree.Node(u"blueberry");
    ASSERT_NE(blueberry, nullptr);
    // Blueberry has not been initialized, so isInitializedOnly must not reach it, and searching
    // must not initialize it.
    ASSERT_FALSE(blueberry->States & vsInitialized);
    tree.Type(u"bl");
    EXPECT_NE(tree.FocusedNode(), blueberry);
    EXPECT_FALSE(blueberry->States & vsInitialized);
    EXPECT_GE(host.Beeps, 1);
    // Firing the search timer ends this search, so the next typing starts a fresh one.
    tree.HandleTimer(SearchTimer);
    tree.ValidateNode(blueberry, false);
    tree.Type(u"bl");
    EXPECT_EQ(tree.FocusedNode(), blueberry);
}

TEST(IncrementalSearch, DirectionsAndStartsDecideWhereTheWalkBegins)
{
    struct Case {
        TTreeSearchDirection direction;
        TTreeSearchStart start;
        const char16_t* focused; // before typing "a"
        const char16_t* found;
    };
    // Forward from cherry the next a is apricot; backward it is apple and from apple it wraps to
    // apricot; starting over goes to the first or the last node; ssLastHit with no hit yet starts
    // at the top.
    const Case cases[] = {
        { sdForward, ssFocusedNode, u"cherry", u"apricot" },
        { sdBackward, ssFocusedNode, u"cherry", u"apple" },
        { sdBackward, ssFocusedNode, u"apple", u"apricot" },
        { sdForward, ssAlwaysStartOver, u"cherry", u"apple" },
        { sdBackward, ssAlwaysStartOver, u"cherry", u"apricot" },
        { sdForward, ssLastHit, u"cherry", u"apple" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << int(c.direction) << " " << int(c.start) << " from " << narrow(c.focused));
        TimerHost host;
        SearchTree tree(&host);
        tree.SetIncrementalSearchDirection(c.direction);
        tree.SetIncrementalSearchStart(c.start);
        tree.SetFocusedNode(tree.Node(c.focused));
        tree.Type(u"a");
        EXPECT_EQ(narrow(tree.Focused()), narrow(c.found));
    }

    // The last hit is remembered across searches; the focused node is not the start then.
    TimerHost host;
    SearchTree tree(&host);
    tree.SetIncrementalSearchStart(ssLastHit);
    // Banana becomes the last hit; the walk for "a" then starts after it, past berry, blueberry
    // and cherry.
    tree.Type(u"b");
    tree.HandleTimer(SearchTimer);
    tree.SetFocusedNode(tree.Node(u"apricot"));
    tree.Type(u"a");
    EXPECT_EQ(narrow(tree.Focused()), "apricot") << "the first a after banana";
    tree.HandleTimer(SearchTimer);
    tree.Type(u"b");
    EXPECT_EQ(narrow(tree.Focused()), "banana") << "the first b after apricot, wrapping";
    // A deleted last hit is forgotten, not followed.
    tree.DeleteNode(tree.Node(u"banana"));
    tree.HandleTimer(SearchTimer);
    tree.Type(u"b");
    EXPECT_EQ(narrow(tree.Focused()), "blueberry");
}

TEST(IncrementalSearch, AHitBecomesTheOnlySelectedNode)
{
    TimerHost host;
    SearchTree tree(&host);
    // Two nodes are selected before the search to show a hit replaces the whole selection, leaving
    // only cherry, the fourth root.
    tree.TreeOptions().SetSelectionOptions({ toMultiSelect });
    tree.SetSelected(tree.Node(u"apple"), true);
    tree.SetSelected(tree.Node(u"banana"), true);
    tree.Type(u"ch");
    EXPECT_EQ(NodePaths(tree, tree.GetSortedSelection(false)), "/3");

    // The owner refusing the focus keeps the selection too.
    tree.OnFocusChanging = [](TBaseTree&, PTreeNode, PTreeNode, TColumnIndex, TColumnIndex,
                               bool& allowed) { allowed = false; };
    tree.HandleTimer(SearchTimer);
    tree.Type(u"a");
    EXPECT_EQ(narrow(tree.Focused()), "cherry");
    EXPECT_EQ(NodePaths(tree, tree.GetSortedSelection(false)), "/3");
}

TEST(IncrementalSearch, BackspaceTakesBackTheLastLetter)
{
    TimerHost host;
    SearchTree tree(&host);
    tree.Type(u"bl");
    EXPECT_EQ(narrow(tree.Focused()), "blueberry");
    tree.Type(u"\b");
    EXPECT_EQ(narrow(tree.SearchBuffer()), "b");
    EXPECT_EQ(narrow(tree.Focused()), "blueberry") << "the node at hand still starts with b";
    tree.Type(u"\b");
    EXPECT_EQ(narrow(tree.SearchBuffer()), "") << "the only letter can be taken back too";
    // Cleared so the map shows the timer set again by a Backspace on an empty buffer.
    host.Timers.clear();
    tree.Type(u"\b");
    EXPECT_EQ(narrow(tree.SearchBuffer()), "");
    EXPECT_EQ(host.Timers[SearchTimer], 1000u) << "an empty search only restarts the timer";
    tree.Type(u"c");
    EXPECT_EQ(narrow(tree.Focused()), "cherry") << "a fresh first letter";
    // Emptying the buffer with Backspace never beeps.
    EXPECT_EQ(host.Beeps, 0);
}

TEST(IncrementalSearch, TheSearchEndsWhenItsTimerRunsOut)
{
    FakeClock clock;
    TimerHost host;
    SearchTree tree(&host);
    // The default 1000 ms timeout is shortened to 500.
    tree.SetIncrementalSearchTimeout(500);
    tree.Type(u"b");
    // 499 ms after the first key the timer is not due yet.
    clock.Now += 499;
    EXPECT_EQ(host.FireDueTimers(tree), 0);
    tree.Type(u"l");
    // 998 ms since the first key, but only 499 since the second, which restarted the timer.
    clock.Now += 499;
    EXPECT_EQ(host.FireDueTimers(tree), 0) << "the second key restarted the timer";
    EXPECT_EQ(narrow(tree.SearchBuffer()), "bl");
    // At exactly 500 ms the timer fires once, clears the buffer and the searching state, and
    // removes itself.
    clock.Now += 1;
    EXPECT_EQ(host.FireDueTimers(tree), 1);
    EXPECT_EQ(narrow(tree.SearchBuffer()), "");
    EXPECT_FALSE(tree.TreeStates().Contains(tsIncrementalSearching));
    EXPECT_EQ(host.Timers.count(SearchTimer), 0u);
    tree.Type(u"a");
    // The new search starts forward from the focused blueberry, so cherry is passed and apricot
    // found.
    EXPECT_EQ(narrow(tree.Focused()), "apricot") << "a new search from blueberry";
}

TEST(IncrementalSearch, NothingHappensWithoutIncrementalSearch)
{
    TimerHost host;
    SearchTree tree(&host);
    // With isNone a key changes nothing: no focus, no timer, no searching state.
    tree.SetIncrementalSearch(isNone);
    tree.Type(u"a");
    EXPECT_EQ(tree.FocusedNode(), nullptr);
    EXPECT_TRUE(host.Timers.empty());
    EXPECT_FALSE(tree.TreeStates().Contains(tsIncrementalSearching));
}
