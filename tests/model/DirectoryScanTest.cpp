// Which files a directory scan finds: the file types and terms over one fixture tree, and the
// walk through links, loops, unreadable directories and the kernel's own file systems.
#include "model/DirectoryScan.h"

#include "TempDir.h"
#include "platform/TStringList.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

ScanRules rules(const std::string& types, const std::string& include, const std::string& exclude)
{
    // SetCommaText also splits at spaces unless the term is quoted: "red car" gives two terms that
    // match both car names, while "\"red car\"" gives one term.
    TStringList t, i, e;
    t.SetCommaText(types);
    i.SetCommaText(include);
    e.SetCommaText(exclude);
    return ScanRules(t, i, e);
}

// The found paths below root, sorted (the walk follows the file system's order).
std::vector<std::string> relative(const TStringList& found, const std::string& root)
{
    std::vector<std::string> names;
    for (int i = 0; i < found.Count(); ++i) {
        // Each path must begin with root and one "/", which substr then cuts off.
        EXPECT_TRUE(found[i].starts_with(root + "/")) << found[i];
        names.push_back(found[i].substr(root.size() + 1));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(DirectoryScan, TypesAndTermsPickFilesByTheirOwnNames)
{
    TempDir dir;
    const std::string root = dir.path().string();
    for (const char* name : { "a.jpg", "b.JPEG", "c.Bmp", "MyCat.jpg", "dog1.jpg", "bird.jpg",
             "red car.jpg", "car red.jpg", ".hidden.jpg", "notes.txt", "trailing.", "noext",
             "sub/deep.jpg", "sub/cat.JPG", "dog/x.jpg" }) {
        // For a top-level name, the parent is the temporary directory itself, which already
        // exists.
        fs::create_directories(fs::path(dir.file(name)).parent_path());
        writeFile(dir.file(name), "");
    }
    struct Case {
        const char* types;
        const char* include;
        const char* exclude;
        bool subdirectories;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        { "JPG, bmp", "", "", false,
            { ".hidden.jpg", "MyCat.jpg", "a.jpg", "bird.jpg", "c.Bmp", "car red.jpg", "dog1.jpg",
                "red car.jpg" } },
        { "jpeg", "", "", true, { "b.JPEG" } },
        // Terms look at the file's name: the directory dog brings nothing.
        { "jpg", "cat,dog", "", true, { "MyCat.jpg", "dog1.jpg", "sub/cat.JPG" } },
        { "jpg", "cat,dog", "my", true, { "dog1.jpg", "sub/cat.JPG" } },
        { "jpg", "red car", "", false, { "car red.jpg", "red car.jpg" } },
        { "jpg", "\"red car\"", "", false, { "red car.jpg" } },
        { ".jpg", "", "bird,red,car,a", true,
            { ".hidden.jpg", "dog/x.jpg", "dog1.jpg", "sub/deep.jpg" } },
        { "jpg", "", "bird,red,car,a", true,
            { ".hidden.jpg", "dog/x.jpg", "dog1.jpg", "sub/deep.jpg" } },
        // Empty terms occur in no name: they neither keep nor drop anything.
        { "jpg", ",", ",,", false,
            { ".hidden.jpg", "MyCat.jpg", "a.jpg", "bird.jpg", "car red.jpg", "dog1.jpg",
                "red car.jpg" } },
        // An empty type is "." and finds names ending in a dot; no type finds nothing.
        { ",txt", "", "", false, { "notes.txt", "trailing." } },
        { "", "", "", true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.types) + " | " + c.include + " | " + c.exclude);
        DirectoryScan scan(rules(c.types, c.include, c.exclude), c.subdirectories);
        TStringList found;
        // Run returns true for a complete walk; no fixture directory is unreadable.
        EXPECT_TRUE(scan.Run(root, found));
        EXPECT_EQ(relative(found, root), c.found);
        EXPECT_TRUE(scan.Unreadable().empty());
    }

    // A directory given with its final "/" is joined without a second one.
    DirectoryScan scan(rules("jpeg", "", ""), false);
    TStringList found;
    // With the trailing slash, the found path must still hold only a single "/" before the name.
    scan.Run(root + "/", found);
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found[0], root + "/b.JPEG");
}

TEST(DirectoryScan, LinksLeadIntoEachDirectoryOnce)
{
    TempDir dir;
    const std::string root = dir.path().string();
    fs::create_directories(dir.file("a/b"));
    writeFile(dir.file("a/g.jpg"), "");
    writeFile(dir.file("a/b/f.jpg"), "");
    // up leads from a/b back to root, and self leads from a to a, so both would loop if
    // directories were entered again.
    fs::create_directory_symlink("../..", dir.file("a/b/up"));
    fs::create_directory_symlink(".", dir.file("a/self"));
    // loop1 and loop2 point at each other and resolve to nothing.
    fs::create_symlink(dir.file("a/loop2"), dir.file("a/loop1"));
    fs::create_symlink(dir.file("a/loop1"), dir.file("a/loop2"));
    // x is a second way into a; whichever comes first, a may be entered only once.
    fs::create_directory_symlink(dir.file("a"), dir.file("x"));
    fs::create_symlink(dir.file("a/g.jpg"), dir.file("linked.jpg"));

    DirectoryScan scan(rules("jpg", "", ""), true);
    std::vector<std::string> entered;
    scan.OnDirectory = [&](const std::string& d) { entered.push_back(d); };
    TStringList found;
    EXPECT_TRUE(scan.Run(root, found));
    // root, a (through "a" or "x", whichever comes first) and b: each once.
    EXPECT_EQ(entered.size(), 3u);
    // Device and inode tell directories apart, so three entries must be three distinct
    // directories, not merely three different path strings.
    std::set<std::pair<dev_t, ino_t>> identities;
    for (const std::string& d : entered) {
        struct stat st;
        ASSERT_EQ(stat(d.c_str(), &st), 0);
        identities.insert({ st.st_dev, st.st_ino });
    }
    EXPECT_EQ(identities.size(), 3u);
    std::multiset<std::string> names;
    for (int i = 0; i < found.Count(); ++i)
        names.insert(fs::path(found[i]).filename().string());
    // A link to a file is a file under its own name.
    EXPECT_EQ(names, (std::multiset<std::string> { "f.jpg", "g.jpg", "linked.jpg" }));
    EXPECT_TRUE(scan.Unreadable().empty());
}

TEST(DirectoryScan, UnreadableDirectoriesAreSkippedAndListed)
{
    TempDir dir;
    const std::string root = dir.path().string();
    fs::create_directories(dir.file("open"));
    fs::create_directories(dir.file("closed/inner"));
    writeFile(dir.file("open/o.jpg"), "");
    writeFile(dir.file("closed/c.jpg"), "");
    writeFile(dir.file("z.jpg"), "");

    DirectoryScan missing(rules("jpg", "", ""), true);
    TStringList none;
    // A missing start still returns true; the start itself is listed as unreadable.
    EXPECT_TRUE(missing.Run(dir.file("gone"), none));
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(missing.Unreadable(), std::vector<std::string> { dir.file("gone") });

    // Permission bits do not stop root, so the closed case cannot be tested as root.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every directory";
    fs::permissions(dir.file("closed"), fs::perms::none);
    DirectoryScan scan(rules("jpg", "", ""), true);
    TStringList found;
    EXPECT_TRUE(scan.Run(root, found));
    // Permissions are restored right after the run, so the temporary tree can be removed;
    // closed/inner is never reached.
    fs::permissions(dir.file("closed"), fs::perms::owner_all);
    EXPECT_EQ(relative(found, root), (std::vector<std::string> { "open/o.jpg", "z.jpg" }));
    EXPECT_EQ(scan.Unreadable(), std::vector<std::string> { dir.file("closed") });
}

TEST(DirectoryScan, TheKernelsFileSystemsAreNeverEntered)
{
    if (!fs::is_directory("/proc/self") || !fs::is_directory("/sys/kernel"))
        GTEST_SKIP() << "no proc or sysfs mounted";
    TempDir dir;
    fs::create_directory_symlink("/proc", dir.file("p"));
    fs::create_directory_symlink("/sys", dir.file("s"));
    writeFile(dir.file("kept.jpg"), "");
    for (const std::string& start : { dir.path().string(), std::string("/proc") }) {
        SCOPED_TRACE(start);
        // The wide types, including the empty one, make it likely that any entry into those trees
        // would show up in found.
        DirectoryScan scan(rules("jpg,,status,txt", "", ""), true);
        std::vector<std::string> entered;
        scan.OnDirectory = [&](const std::string& d) { entered.push_back(d); };
        TStringList found;
        EXPECT_TRUE(scan.Run(start, found));
        // At most the start directory: from the temporary directory, neither link is followed;
        // from /proc, nothing below it is entered.
        EXPECT_LE(entered.size(), 1u);
        EXPECT_LE(found.Count(), 1);
        EXPECT_TRUE(scan.Unreadable().empty());
    }
}

TEST(DirectoryScan, OnEntryStopsTheWalk)
{
    TempDir dir;
    for (int i = 0; i < 20; ++i)
        writeFile(dir.file(std::to_string(i) + ".jpg"), "");
    DirectoryScan scan(rules("jpg", "", ""), true);
    int entries = 0;
    // The fifth call returns false.
    scan.OnEntry = [&] { return ++entries < 5; };
    TStringList found;
    // A walk stopped by OnEntry makes Run return false, with five calls made and five files found.
    EXPECT_FALSE(scan.Run(dir.path().string(), found));
    EXPECT_EQ(entries, 5);
    EXPECT_EQ(found.Count(), 5);
}
