/*
 * Tests TStringList as a list of texts with optional attached objects. A list built with true
 * frees its attached objects when it drops them, while a default list leaves them to their owner.
 * Tracked adds one to a caller's counter when it is destroyed, so each test can tell which
 * operations free an object, keep it or hand it back. The other tests cover searching with and
 * without case, line and comma text parsing, sorting, range errors, Assign, and when OnChange
 * fires, including inside nested BeginUpdate and EndUpdate brackets.
 */
#include "platform/Exceptions.h"
#include "platform/TStringList.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Counts its destructions so tests can see who freed it.
struct Tracked : TObject {
    explicit Tracked(int& deaths)
        : m_deaths(deaths)
    {
    }
    ~Tracked() override { ++m_deaths; }
    // Held by reference, so the counter must outlive every Tracked made with it; each test
    // declares its counter in an outer scope for that reason.
    int& m_deaths;
};

} // namespace

TEST(StringList, OwnedObjectsAreFreedOnDeleteReplaceClearAndDestruction)
{
    int deaths = 0;
    {
        TStringList list(true);
        list.AddObject("a", new Tracked(deaths));
        list.AddObject("b", new Tracked(deaths));
        list.AddObject("c", new Tracked(deaths));
        list.AddObject("d", new Tracked(deaths));
        // The count traced: Delete(0) frees the object on "a" (1). SetObject replaces the object
        // on "b" and frees the old one (2). Extract hands the new object back unfreed (still 2)
        // until the test deletes it (3). The objects on "c" and "d" go when the list is destroyed
        // at the closing brace (5).
        list.Delete(0);
        EXPECT_EQ(deaths, 1);
        list.SetObject(0, new Tracked(deaths));
        EXPECT_EQ(deaths, 2);
        TObject* kept = list.Extract(0);
        EXPECT_EQ(deaths, 2);
        delete kept;
        EXPECT_EQ(deaths, 3);
        EXPECT_EQ(list.Count(), 2);
    }
    EXPECT_EQ(deaths, 5);
}

TEST(StringList, UnownedObjectsAreLeftAlone)
{
    int deaths = 0;
    // Lives on the stack and outlasts the list, so the default, non-owning list must not delete it
    // when it is cleared or destroyed.
    Tracked object(deaths);
    {
        TStringList list;
        list.AddObject("x", &object);
        list.Clear();
    }
    EXPECT_EQ(deaths, 0);
}

TEST(StringList, SearchOrderAndText)
{
    TStringList list;
    // Three kinds of line break (CR LF, lone LF and lone CR) give four lines; Text writes each
    // line back with a trailing LF.
    list.SetText("beta\r\nAlpha\ngamma\rdelta");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IndexOf("ALPHA"), 1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    list.SetCaseSensitive(false);
    list.Sort();
    EXPECT_EQ(list.Text(), "Alpha\nbeta\ndelta\ngamma\n");
    // Moving index 0 to 3 takes Alpha out and puts it last, so the other three shift up one.
    list.Move(0, 3);
    EXPECT_EQ(list.Text(), "beta\ndelta\ngamma\nAlpha\n");
    list.Exchange(0, 1);
    EXPECT_EQ(list[0], "delta");
    // Index 4 equals Count, which appends. With Count now 5, inserting at 6 throws, and so does
    // reading index 5.
    list.Insert(4, "end");
    EXPECT_EQ(list[4], "end");
    EXPECT_THROW(list.Insert(6, "past"), ERangeError);
    EXPECT_THROW(list.Strings(5), ERangeError);
    EXPECT_THROW(list.Delete(-1), ERangeError);
}

TEST(StringList, CustomSortIsStableAndLeavesTheListWhenTheComparisonThrows)
{
    TStringList list;
    for (const char* s : { "b1", "a1", "b2", "a2" })
        list.Add(s);
    // Compares first letters only, so b1 and b2 tie, as do a1 and a2; the expected text shows that
    // tied items keep the order they were added in.
    auto byLetter = [](const TStringList& l, int i, int j) { return int(l[i][0]) - int(l[j][0]); };
    list.CustomSort(byLetter);
    EXPECT_EQ(list.Text(), "a1\na2\nb1\nb2\n");
    auto throwing = [](const TStringList&, int, int) -> int { throw Exception("compare failed"); };
    // The text is expected unchanged afterwards, so a comparison that throws must leave no partial
    // reordering behind.
    EXPECT_THROW(list.CustomSort(throwing), Exception);
    EXPECT_EQ(list.Text(), "a1\na2\nb1\nb2\n");
}

TEST(StringList, OnChangeRunsOncePerChangeAndOncePerBracket)
{
    TStringList list(true);
    int changes = 0;
    list.OnChange = [&](TObject& sender) {
        EXPECT_EQ(&sender, &list);
        ++changes;
    };
    int deaths = 0;
    struct Case {
        const char* name;
        std::function<void()> change;
        int told;
    };
    // The cases run in order on one list, so each starts from what the case before left. After the
    // insert the list holds a and b. The object goes onto a. SetText then replaces everything with
    // x, y and z, which is where the owned object is freed. The bracket adds p and q after x.
    const Case cases[] = {
        { "add", [&] { list.Add("b"); }, 1 },
        { "insert", [&] { list.Insert(0, "a"); }, 1 },
        { "replace a text", [&] { list.SetString(1, "c"); }, 1 },
        { "attach an object", [&] { list.SetObject(0, new Tracked(deaths)); }, 1 },
        { "move", [&] { list.Move(0, 1); }, 1 },
        { "exchange", [&] { list.Exchange(0, 1); }, 1 },
        { "sort", [&] { list.Sort(); }, 1 },
        { "set the text", [&] { list.SetText("x\ny\nz"); }, 1 },
        { "delete", [&] { list.Delete(2); }, 1 },
        { "extract", [&] { list.Extract(1); }, 1 },
        { "a bracket",
            [&] {
                // Two nested brackets: only closing the outer one reports, and it reports once for
                // both adds.
                list.BeginUpdate();
                list.BeginUpdate();
                list.Add("p");
                list.Add("q");
                list.EndUpdate();
                EXPECT_EQ(changes, 0) << "the outer bracket is still open";
                list.EndUpdate();
            },
            1 },
        { "a bracket that changed nothing",
            [&] {
                // Nothing changed inside the bracket, so closing it reports nothing.
                list.BeginUpdate();
                list.EndUpdate();
            },
            0 },
        { "clear", [&] { list.Clear(); }, 1 },
        { "clear an empty list", [&] { list.Clear(); }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        c.change();
        EXPECT_EQ(changes, c.told);
    }
    EXPECT_EQ(deaths, 1) << "the owned object went with the text it was attached to";

    // A change whose handler throws is told, and the next bracket still works.
    list.OnChange = [](TObject&) { throw EInvalidOperation("busy"); };
    // The handler's exception reaches the caller. The next SetText still reports exactly once, so
    // the failed report leaves no bracket open.
    EXPECT_THROW(list.SetText("a"), EInvalidOperation);
    list.OnChange = [&](TObject&) { ++changes; };
    changes = 0;
    list.SetText("b");
    EXPECT_EQ(changes, 1);
}

TEST(StringList, AssignCopiesTheTextsAndSharesTheObjects)
{
    int deaths = 0;
    Tracked first(deaths), second(deaths);
    TStringList source;
    source.AddObject("Place", &first);
    source.AddObject("Rating", &second);
    TStringList copy;
    // Added before OnChange is set, so it is not counted; Assign then replaces it and reports
    // once.
    copy.Add("old");
    int changes = 0;
    copy.OnChange = [&](TObject&) { ++changes; };
    copy.Assign(source);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy[1], "Rating");
    // The copy holds the same object pointers as the source. Neither list owns them, so clearing
    // either one frees nothing.
    EXPECT_EQ(copy.Objects(0), &first);
    EXPECT_EQ(copy.Objects(1), &second);

    // The lists go their own ways afterwards.
    source.SetString(0, "Camera");
    source.Delete(1);
    EXPECT_EQ(copy[0], "Place");
    EXPECT_EQ(copy.Count(), 2);
    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), 2) << "assigning a list to itself keeps it";
    copy.Clear();
    EXPECT_EQ(deaths, 0);
}

TEST(StringList, CommaTextSplitsAtCommasAndBlanksOutsideQuotes)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // Commas always split, even between empty items. Runs of blanks, tabs and line breaks split
    // only between items, so a blank after a trailing comma adds no item, unlike a bare trailing
    // comma. Inside quotes, commas and blanks are kept, a doubled quote stands for one quote, and
    // an unclosed quote runs to the end.
    const Case cases[] = {
        { "", {} },
        { "   ", {} },
        { "jpg,jpeg,bmp", { "jpg", "jpeg", "bmp" } },
        { "  jpg , bmp", { "jpg", "bmp" } },
        { "red car", { "red", "car" } },
        { "\"red car\"", { "red car" } },
        { "\"a,b\",c", { "a,b", "c" } },
        { "\"say \"\"hi\"\"\"", { "say \"hi\"" } },
        { "\"open to the end", { "open to the end" } },
        { "a,,b", { "a", "", "b" } },
        { ",a", { "", "a" } },
        { "a,", { "a", "" } },
        { "a, ", { "a" } },
        { ",,", { "", "", "" } },
        { "a\tb\nc", { "a", "b", "c" } },
        { "caf\xC3\xA9,\xFF", { "caf\xC3\xA9", "\xFF" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList list;
        // The leftover entry would show in the result, so each case also checks that SetCommaText
        // replaces the list rather than appending to it.
        list.Add("left over");
        list.SetCommaText(c.text);
        std::vector<std::string> items;
        for (int i = 0; i < list.Count(); ++i)
            items.push_back(list[i]);
        EXPECT_EQ(items, c.items);
    }
}
