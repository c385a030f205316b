#include "platform/Exceptions.h"
#include "platform/TStringList.h"

#include <gtest/gtest.h>

namespace {

// Counts its destructions so tests can see who freed it.
struct Tracked : TObject {
    explicit Tracked(int& deaths)
        : m_deaths(deaths)
    {
    }
    ~Tracked() override { ++m_deaths; }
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
    list.SetText("beta\r\nAlpha\ngamma\rdelta");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IndexOf("ALPHA"), 1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    list.SetCaseSensitive(false);
    list.Sort();
    EXPECT_EQ(list.Text(), "Alpha\nbeta\ndelta\ngamma\n");
    list.Move(0, 3);
    EXPECT_EQ(list.Text(), "beta\ndelta\ngamma\nAlpha\n");
    list.Exchange(0, 1);
    EXPECT_EQ(list[0], "delta");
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
    auto byLetter = [](const TStringList& l, int i, int j) { return int(l[i][0]) - int(l[j][0]); };
    list.CustomSort(byLetter);
    EXPECT_EQ(list.Text(), "a1\na2\nb1\nb2\n");
    auto throwing = [](const TStringList&, int, int) -> int { throw Exception("compare failed"); };
    EXPECT_THROW(list.CustomSort(throwing), Exception);
    EXPECT_EQ(list.Text(), "a1\na2\nb1\nb2\n");
}
