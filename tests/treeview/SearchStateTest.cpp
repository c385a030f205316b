// The incremental search's state on its own: the typed text, Backspace, the repeated letter
// rule, the timer and its timeout, and forgetting a freed hit.
#include "treeview/SearchState.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace treeview;
using treetest::RecordingHost;

namespace {

// Each UTF-16 unit is cut down to one char, so the comparisons below hold only because every text
// these tests type is plain ASCII.
std::string narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

// Types keys one by one, each of them found at node.
void typeFinding(SearchState& search, const std::u16string& keys, PTreeNode node)
{
    // Each key passes hasStart as true and a matcher that accepts any text, so every letter counts
    // as found at node.
    for (char16_t key : keys) {
        const SearchState::Step step
            = search.typeCharacter(key, true, [](const std::u16string&) { return true; });
        // A step that asks for no walk is not confirmed with found, just as an owner would not
        // walk for it.
        if (step.Walk)
            search.found(node, step);
    }
}

} // namespace

TEST(SearchState, LettersGrowTheTextOnlyWhenTheyAreFound)
{
    TTreeNode node {};
    SearchState search;
    // With hasStart false the matcher is never consulted, which is why nullptr can stand in for it
    // here.
    SearchState::Step step = search.typeCharacter(u'a', false, nullptr);
    EXPECT_TRUE(step.Walk);
    EXPECT_EQ(narrow(step.Text), "a");
    EXPECT_FALSE(step.FromNext) << "no node at hand: the walk starts at the first node";
    EXPECT_EQ(narrow(search.buffer()), "") << "nothing is kept before the walk found it";
    search.found(&node, step);
    EXPECT_EQ(narrow(search.buffer()), "a");
    EXPECT_EQ(search.lastHit(), &node);

    // The buffer holds "a" and a different letter is typed, so the repeated letter rule does not
    // apply and FromNext stays false.
    step = search.typeCharacter(u'p', true, [](const std::u16string&) { return true; });
    EXPECT_EQ(narrow(step.Text), "ap");
    EXPECT_FALSE(step.FromNext) << "a longer text may still fit the node at hand";
    search.notFound(step);
    EXPECT_EQ(narrow(search.buffer()), "a") << "a letter nothing matches is dropped";

    // A zero key asks for no walk and leaves both the buffer and the last hit as they were.
    EXPECT_FALSE(search.typeCharacter(0, true, nullptr).Walk);
    EXPECT_EQ(narrow(search.buffer()), "a");
}

TEST(SearchState, BackspaceShortensTheTextEvenWhenNothingMatches)
{
    TTreeNode node {};
    SearchState search;
    typeFinding(search, u"abc", &node);
    ASSERT_EQ(narrow(search.buffer()), "abc");

    // Backspace is given no matcher, so the shortened text is produced without asking about the
    // node at hand.
    SearchState::Step step = search.typeCharacter(u'\b', true, nullptr);
    EXPECT_TRUE(step.Walk);
    EXPECT_TRUE(step.Backspace);
    EXPECT_EQ(narrow(step.Text), "ab");
    EXPECT_FALSE(step.FromNext) << "the shorter text still fits the node at hand";
    search.notFound(step);
    EXPECT_EQ(narrow(search.buffer()), "ab");

    // This time the shortened text is confirmed with found, so the buffer drops from "ab" to "a".
    typeFinding(search, u"\b", &node);
    EXPECT_EQ(narrow(search.buffer()), "a");
    step = search.typeCharacter(u'\b', true, nullptr);
    EXPECT_FALSE(step.Walk) << "the only letter is taken back without a walk";
    EXPECT_EQ(narrow(search.buffer()), "");
    // Backspace on an empty buffer is ignored and still asks for no walk.
    EXPECT_FALSE(search.typeCharacter(u'\b', true, nullptr).Walk);
    EXPECT_EQ(narrow(search.buffer()), "");
}

TEST(SearchState, RepeatingTheOnlyLetterMovesOnUnlessTheNodeAtHandHasItDoubled)
{
    struct Case {
        const char* name;
        const char16_t* buffer;
        char16_t typed;
        bool hasStart;
        bool startHasDoubled;
        const char* text;
        bool fromNext;
        const char* asked; // the text the node at hand was compared with, "" for none
    };
    // Row one: buffer "b" plus typed 'b' asks the matcher about "bb", gets false, and so keeps "b"
    // and moves on with FromNext. Row two gets true, grows to "bb" and stays at the node at hand.
    // The last row shows that a first letter moves on without asking.
    const Case cases[] = {
        { "repeated", u"b", u'b', true, false, "b", true, "bb" },
        { "the node at hand has it doubled", u"b", u'b', true, true, "bb", false, "bb" },
        { "no node at hand", u"b", u'b', false, false, "b", false, "" },
        { "another letter", u"b", u'l', true, false, "bl", false, "" },
        { "more than one letter", u"bb", u'b', true, false, "bbb", false, "" },
        { "the first letter", u"", u'b', true, false, "b", true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeNode node {};
        SearchState search;
        typeFinding(search, c.buffer, &node);
        // asked stays empty unless the matcher runs, which is what the "" entries check.
        std::u16string asked;
        const SearchState::Step step
            = search.typeCharacter(c.typed, c.hasStart, [&](const std::u16string& text) {
                  asked = text;
                  return c.startHasDoubled;
              });
        EXPECT_TRUE(step.Walk);
        EXPECT_EQ(narrow(step.Text), c.text);
        EXPECT_EQ(step.FromNext, c.fromNext);
        EXPECT_EQ(narrow(asked), c.asked);
    }
}

TEST(SearchState, EveryKeyRestartsTheTimerWithTheTimeoutAndTheEndStopsIt)
{
    RecordingHost host;
    TTreeNode node {};
    SearchState search;
    // Each restart must hand this value to the host as the duration of SearchTimer.
    search.setTimeout(500);
    typeFinding(search, u"ab", &node);
    // Both restarts are counted, but the host keeps one entry per timer id, so a restart replaces
    // the running timer instead of adding another.
    search.restartTimer(host);
    search.restartTimer(host);
    EXPECT_EQ(host.TimerStarts, 2);
    EXPECT_EQ(host.Timers[SearchTimer], 500u);
    EXPECT_EQ(host.Timers.size(), 1u) << "only the search's own timer";

    // Ending stops the timer and clears the typed text, but it keeps the last hit.
    search.end(host);
    EXPECT_EQ(host.Timers.count(SearchTimer), 0u);
    EXPECT_EQ(narrow(search.buffer()), "");
    EXPECT_EQ(search.lastHit(), &node) << "the next search may start at the last hit";
}

TEST(SearchState, TheStartSettingChoosesTheNodeAtHandAndAFreedHitIsForgotten)
{
    TTreeNode focused {}, hit {}, other {};
    SearchState search;
    // Only hit is ever found; focused is passed in as the focused node, and other is never found.
    typeFinding(search, u"a", &hit);

    struct Case {
        TTreeSearchStart start;
        PTreeNode expected;
    };
    const Case cases[] = {
        { ssFocusedNode, &focused },
        { ssLastHit, &hit },
        { ssAlwaysStartOver, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.start));
        // Each setting picks its own start: the node passed in, the last hit, or no start at all.
        search.setStart(c.start);
        EXPECT_EQ(search.startNode(&focused), c.expected);
    }

    search.setStart(ssLastHit);
    // Forgetting a node that is not the hit changes nothing. Forgetting the hit clears it, after
    // which ssLastHit gives no start instead of falling back to the focused node.
    search.forget(&other);
    EXPECT_EQ(search.lastHit(), &hit);
    search.forget(&hit);
    EXPECT_EQ(search.lastHit(), nullptr);
    EXPECT_EQ(search.startNode(&focused), nullptr) << "a freed hit is no place to start";
    EXPECT_EQ(narrow(search.buffer()), "a") << "the text stays";
}
