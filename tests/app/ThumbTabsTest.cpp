// The tabs' lists without a window: finding a tab by caption, replacing, closing and clearing
// lists that others still share, and taking removed files out.
#include "ThumbTabs.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// File names of a list in order, duplicates included.
std::vector<std::string> names(const TThumbFileList& files)
{
    std::vector<std::string> out;
    for (const TFileInfo* info : files)
        out.push_back(info->FileName);
    return out;
}

} // namespace

TEST(ThumbTabs, FindsATabByItsCaptionWithoutRegardToAsciiCase)
{
    // Add returns the new tab's index.
    ThumbTabs tabs;
    EXPECT_EQ(tabs.Add("File View"), 0);
    EXPECT_EQ(tabs.Add("Album View"), 1);
    EXPECT_EQ(tabs.Add("Query \xC3\xA9t\xC3\xA9"), 2);
    struct Case {
        const char* caption;
        int index;
    };
    // Matching ignores ASCII case only: a trailing space, a prefix or an empty caption match
    // nothing, and the bytes beyond ASCII must match exactly.
    const Case cases[] = {
        { "File View", 0 },
        { "file VIEW", 0 },
        { "ALBUM view", 1 },
        { "File View ", -1 },
        { "File", -1 },
        { "", -1 },
        { "QUERY \xC3\xA9T\xC3\xA9", 2 },
        // Letters beyond ASCII keep their case.
        { "QUERY \xC3\x89T\xC3\x89", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(tabs.IndexOf(c.caption), c.index);
    }
    EXPECT_EQ(tabs.Caption(1), "Album View");
    EXPECT_TRUE(tabs.TabFiles(2)->empty()) << "a new tab has no files";
    // Indexes outside 0 to Count() - 1 throw ERangeError, whether reading or deleting.
    EXPECT_THROW(tabs.Caption(3), ERangeError);
    EXPECT_THROW(tabs.TabFiles(-1), ERangeError);
    EXPECT_THROW(tabs.Delete(3), ERangeError);
}

// A walk over a tab's files holds its list: replacing, closing or clearing the tabs meanwhile
// leaves the walk's list whole.
TEST(ThumbTabs, ListsSharedElsewhereOutliveTheirTabs)
{
    // Records owned by the test; the lists hold only pointers to them.
    TFileInfo a("/p/a.jpg"), b("/p/b.jpg"), c("/p/c.jpg");
    ThumbTabs tabs;
    for (const char* caption : { "File View", "Album View", "Query 001", "Query 002" })
        tabs.Add(caption);
    tabs.SetFiles(0, std::make_shared<const TThumbFileList>(TThumbFileList { &a, &b }));
    tabs.SetFiles(2, std::make_shared<const TThumbFileList>(TThumbFileList { &c }));
    // Copies of the shared pointers, standing in for walks over the lists.
    const ThumbTabs::Files walked = tabs.TabFiles(0);
    const ThumbTabs::Files query = tabs.TabFiles(2);

    // Setting nullptr leaves an empty list, not a missing one.
    tabs.SetFiles(0, nullptr);
    EXPECT_TRUE(tabs.TabFiles(0)->empty());
    // Deleting index 2 moves Query 002 from 3 to 2.
    tabs.Delete(2);
    EXPECT_EQ(tabs.Count(), 3);
    EXPECT_EQ(tabs.Caption(2), "Query 002") << "the tabs after it move up";
    EXPECT_EQ(tabs.IndexOf("Query 001"), -1);
    tabs.Clear();
    EXPECT_EQ(tabs.Count(), 0);
    EXPECT_EQ(names(*walked), (std::vector<std::string> { "/p/a.jpg", "/p/b.jpg" }));
    EXPECT_EQ(names(*query), std::vector<std::string> { "/p/c.jpg" });
}

TEST(ThumbTabs, RemovedFilesLeaveEveryListAndOnlyListsHoldingThemAreReplaced)
{
    // elsewhere is in no tab, so removing it must change nothing.
    TFileInfo a("/p/a.jpg"), b("/p/b.jpg"), c("/p/c.jpg"), elsewhere("/q/d.jpg");
    ThumbTabs tabs;
    struct Tab {
        const char* caption;
        TThumbFileList files;
        std::vector<std::string> kept;
    };
    // b is removed: in the middle, twice, alone, at the ends; c stays.
    const Tab cases[] = {
        { "File View", { &a, &b, &c }, { "/p/a.jpg", "/p/c.jpg" } },
        { "Album View", {}, {} },
        { "Query 001", { &b, &c, &b }, { "/p/c.jpg" } },
        { "Query 002", { &b }, {} },
        { "Query 003", { &c, &a }, { "/p/c.jpg", "/p/a.jpg" } },
    };
    // The lists before removal, to tell replaced lists from kept ones.
    std::vector<ThumbTabs::Files> before;
    for (const Tab& t : cases) {
        // Add's returned index names the tab just made.
        tabs.SetFiles(tabs.Add(t.caption), std::make_shared<const TThumbFileList>(t.files));
        before.push_back(tabs.TabFiles(tabs.Count() - 1));
    }

    // The empty call that follows must leave every list as it is.
    tabs.RemoveFiles({ &b, &elsewhere });
    tabs.RemoveFiles({});
    for (int i = 0; i < tabs.Count(); ++i) {
        const Tab& t = cases[i];
        SCOPED_TRACE(t.caption);
        EXPECT_EQ(names(*tabs.TabFiles(i)), t.kept);
        // Only a list that held b is replaced: Query 001 { b, c, b } becomes a new list { c },
        // while Query 003 { c, a } and the empty Album View stay the same objects.
        const bool held = !t.files.empty() && t.kept.size() != t.files.size();
        EXPECT_EQ(tabs.TabFiles(i) != before[std::size_t(i)], held)
            << "a list without removed files is the same list";
        EXPECT_EQ(*before[std::size_t(i)], t.files) << "whoever shares the old list keeps it";
    }
}
