// File-system helpers on a temporary directory: what exists, folders with their parents,
// copying without damage, deleting and renaming, the directory search, and path parts.
#include "platform/FileSystem.h"

#include "TempDir.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

} // namespace

TEST(FileSystem, WhatExists)
{
    TempDir dir;
    writeFile(dir.file("a.jpg"), "x");
    fs::create_directory(dir.path() / "sub");
    // Three links are made: one to a file, one to a folder, and one whose target never exists. The
    // cases expect FileExists and DirectoryExists to follow links, so the dangling link counts as
    // neither a file nor a folder.
    fs::create_symlink(dir.file("a.jpg"), dir.file("link.jpg"));
    fs::create_symlink(dir.file("sub"), dir.file("linkdir"));
    fs::create_symlink(dir.file("gone"), dir.file("dangling"));
    struct Case {
        std::string name;
        bool file;
        bool directory;
    };
    // Each case gives a path with what FileExists and DirectoryExists should report for it. A
    // folder named with a trailing slash still counts as that folder, and the empty name counts as
    // nothing.
    const Case cases[] = {
        { dir.file("a.jpg"), true, false },
        { dir.file("sub"), false, true },
        { dir.file("sub") + "/", false, true },
        { dir.file("missing"), false, false },
        { dir.file("link.jpg"), true, false },
        { dir.file("linkdir"), false, true },
        { dir.file("dangling"), false, false },
        { "", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(c.name), c.file);
        EXPECT_EQ(DirectoryExists(c.name), c.directory);
    }
}

TEST(FileSystem, ForceDirectoriesMakesEveryMissingParent)
{
    TempDir dir;
    const std::string nested = dir.file("Updates/2024/March");
    // This is an ASSERT rather than an EXPECT because every later check relies on the chain
    // Updates/2024/March having been made.
    ASSERT_TRUE(ForceDirectories(nested));
    EXPECT_TRUE(DirectoryExists(nested));
    EXPECT_TRUE(ForceDirectories(nested)) << "an existing folder is no failure";
    // Updates/2024 already exists from the call above, so only April is new here. The doubled
    // slash must be read as a single separator.
    EXPECT_TRUE(ForceDirectories(dir.file("Updates//2024/April/")))
        << "doubled and trailing slashes";
    EXPECT_TRUE(DirectoryExists(dir.file("Updates/2024/April")));

    // A file in the way: the call fails, says why, and makes nothing below it.
    writeFile(dir.file("plain"), "x");
    // errno is cleared first, so the ENOTDIR check can only pass if ForceDirectories itself set it
    // on finding that plain is a file and not a folder.
    errno = 0;
    EXPECT_FALSE(ForceDirectories(dir.file("plain/inner/deeper")));
    EXPECT_EQ(errno, ENOTDIR);
    // Because plain is still a file, the failed call neither removed it nor replaced it with a
    // folder.
    EXPECT_TRUE(FileExists(dir.file("plain")));

    // An empty path makes ForceDirectories throw rather than return false.
    EXPECT_THROW(ForceDirectories(""), EInOutError);
}

TEST(FileSystem, CopyFileNeverDamagesWhatItMayNotOrCannotReplace)
{
    struct Case {
        const char* name;
        const char* source; // nullptr: no source file
        const char* target; // nullptr: no target file before the copy
        bool failIfExists;
        bool copied;
        const char* targetAfter; // nullptr: no target file afterwards
    };
    // In the "empty source" case, a zero-length source still counts as copied and leaves a
    // zero-length target, with no failure.
    const Case cases[] = {
        { "new target", "photo", nullptr, true, true, "photo" },
        { "replaces", "photo", "old", false, true, "photo" },
        { "keeps an existing target when told to", "photo", "old", true, false, "old" },
        { "missing source", nullptr, nullptr, false, false, nullptr },
        { "missing source leaves the target", nullptr, "old", false, false, "old" },
        { "empty source", "", "old", false, true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own TempDir, so no case sees files left by another.
        TempDir dir;
        if (c.source)
            writeFile(dir.file("a.jpg"), c.source);
        // The target lives in its own folder, out. Listing that folder afterwards shows whether
        // the copy left anything besides the target.
        fs::create_directory(dir.path() / "out");
        if (c.target)
            writeFile(dir.file("out/a.jpg"), c.target);
        EXPECT_EQ(CopyFile(dir.file("a.jpg"), dir.file("out/a.jpg"), c.failIfExists), c.copied);
        if (c.targetAfter) {
            EXPECT_EQ(readFile(dir.file("out/a.jpg")), c.targetAfter);
            EXPECT_EQ(listing(dir.path() / "out"), std::vector<std::string> { "a.jpg" })
                << "no temporary left";
        } else
            EXPECT_TRUE(listing(dir.path() / "out").empty());
    }
}

TEST(FileSystem, CopyFileOntoItselfOrIntoNowhereKeepsTheSource)
{
    TempDir dir;
    const std::string photo = dir.file("a.jpg");
    writeFile(photo, "pixels");
    // Copying a file onto itself succeeds when replacing is allowed, and the content stays as it
    // was. With failIfExists set, the same call fails with EEXIST because the target already
    // exists.
    EXPECT_TRUE(CopyFile(photo, photo, false));
    EXPECT_EQ(readFile(photo), "pixels");
    errno = 0;
    EXPECT_FALSE(CopyFile(photo, photo, true));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readFile(photo), "pixels");

    // The target's folder does not exist, so the copy has nowhere to write and fails.
    EXPECT_FALSE(CopyFile(photo, dir.file("missing/a.jpg"), false));
    fs::create_directory(dir.path() / "sub");
    EXPECT_FALSE(CopyFile(dir.file("sub"), dir.file("copy"), false))
        << "a folder is not copied as a file";
    errno = 0;
    EXPECT_FALSE(CopyFile(photo, dir.file("sub"), false)) << "a folder is not replaced by a file";
    EXPECT_TRUE(DirectoryExists(dir.file("sub")));
    // Only the original file and folder remain, so none of the failed copies above left a file
    // behind.
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string> { "a.jpg", "sub" }));
}

TEST(FileSystem, CopyFileKeepsPermissionsAndModificationTime)
{
    TempDir dir;
    const std::string source = dir.file("a.jpg");
    writeFile(source, "pixels");
    // The source gets owner read/write plus group read. A copy that fell back to default
    // permissions would then differ from it.
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The timestamp is set two days in the past, so it cannot match the time at which the copy is
    // written.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(source, stamp);
    // Both paths are checked: a fresh target with failIfExists true, and an existing target
    // holding "old" that is replaced with failIfExists false. Each must carry over the source's
    // mode and modification time.
    for (bool failIfExists : { true, false }) {
        SCOPED_TRACE(failIfExists);
        const std::string target = dir.file(failIfExists ? "fresh.jpg" : "replaced.jpg");
        if (!failIfExists)
            writeFile(target, "old");
        ASSERT_TRUE(CopyFile(source, target, failIfExists));
        EXPECT_EQ(fs::status(target).permissions(), fs::status(source).permissions());
        EXPECT_EQ(fs::last_write_time(target), stamp);
    }
}

TEST(FileSystem, DeleteAndRename)
{
    TempDir dir;
    writeFile(dir.file("a"), "a");
    writeFile(dir.file("b"), "b");
    fs::create_directory(dir.path() / "sub");

    EXPECT_TRUE(RenameFile(dir.file("a"), dir.file("b"))) << "the target is replaced";
    EXPECT_EQ(readFile(dir.file("b")), "a");
    EXPECT_FALSE(FileExists(dir.file("a")));
    // a was moved away by the rename above, so renaming it again has no source and fails.
    EXPECT_FALSE(RenameFile(dir.file("a"), dir.file("c")));
    EXPECT_FALSE(RenameFile(dir.file("b"), dir.file("sub")))
        << "a folder is not replaced by a file";

    EXPECT_TRUE(DeleteFile(dir.file("b")));
    // Deleting a file that is already gone returns false. Deleting a folder also returns false,
    // and the folder is left in place.
    EXPECT_FALSE(DeleteFile(dir.file("b")));
    EXPECT_FALSE(DeleteFile(dir.file("sub")));
    EXPECT_TRUE(DirectoryExists(dir.file("sub")));
}

namespace {

// Found holds the size and attribute bits of one search entry. The defaulted == lets whole maps of
// entries be compared in a single EXPECT_EQ.
struct Found {
    std::int64_t size;
    int attr;
    bool operator==(const Found&) const = default;
};

// Every entry the search gives, by name; a name given twice fails the test.
std::map<std::string, Found> search(const std::string& path, int attr, int* firstResult = nullptr)
{
    std::map<std::string, Found> found;
    TSearchRec rec;
    // FindFirst returns 0 and fills rec when it finds an entry, and an error code otherwise.
    // firstResult lets a caller check that code even when the map comes back empty.
    int result = FindFirst(path, attr, rec);
    if (firstResult)
        *firstResult = result;
    // Each FindNext that returns 0 has put the next entry in rec. Any other value ends the loop.
    while (result == 0) {
        EXPECT_TRUE(found.emplace(rec.Name, Found { rec.Size, rec.Attr }).second) << rec.Name;
        result = FindNext(rec);
    }
    EXPECT_EQ(result, ENOENT) << "the search ends at the last entry";
    // FindClose is reached on every path, including when FindFirst found nothing.
    FindClose(rec);
    return found;
}

} // namespace

TEST(FileSystem, DirectorySearchListsFilesAndFolders)
{
    TempDir dir;
    writeFile(dir.file("a.jpg"), "12345");
    writeFile(dir.file("B.JPG"), "12");
    writeFile(dir.file("noext"), "");
    writeFile(dir.file(".hidden"), "1");
    writeFile(dir.file("locked.bmp"), "123");
    // Leaving only owner read is what makes the search report this file with faReadOnly.
    fs::permissions(dir.file("locked.bmp"), fs::perms::owner_read);
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink(dir.file("sub"), dir.file("linked"));
    const int dirAttr = faDirectory;

    // "*.*" with faAnyFile also matches names without a dot, such as noext, as well as . and ..,
    // hidden entries and the link.
    const std::map<std::string, Found> all = search(dir.file("*.*"), faAnyFile);
    // Folders, including . and .., report size 0. The link to sub reports faDirectory together
    // with faSymLink.
    const std::map<std::string, Found> expected {
        { ".", { 0, dirAttr } },
        { "..", { 0, dirAttr } },
        { "a.jpg", { 5, 0 } },
        { "B.JPG", { 2, 0 } },
        { "noext", { 0, 0 } },
        { ".hidden", { 1, faHidden } },
        { "locked.bmp", { 3, faReadOnly } },
        { "sub", { 0, dirAttr } },
        { "linked", { 0, dirAttr | faSymLink } },
    };
    EXPECT_EQ(all, expected);

    struct Case {
        const char* pattern;
        int attr;
        std::vector<std::string> names;
    };
    // With attr 0, plain files are listed, read-only ones among them, while hidden files and
    // folders are not. Matching is case-sensitive, so "*.jpg" misses B.JPG. "?.*" matches ".."
    // (one character, a dot, then nothing) but not ".", which has no character before a dot.
    const Case cases[] = {
        { "*", 0, { "B.JPG", "a.jpg", "locked.bmp", "noext" } },
        { "*.jpg", faAnyFile, { "a.jpg" } },
        { "?.*", 0, { "B.JPG", "a.jpg" } },
        { "?.*", faDirectory, { "..", "B.JPG", "a.jpg" } },
        { "s*", faDirectory, { "sub" } },
        { "s*", 0, {} },
        { ".h*", faHidden, { ".hidden" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::string> names;
        // Names come out in the map's byte order. That is why ".." comes first and B.JPG sorts
        // before a.jpg in the expected lists.
        for (const auto& [name, found] : search(dir.file(c.pattern), c.attr))
            names.push_back(name);
        EXPECT_EQ(names, c.names);
    }
}

TEST(FileSystem, DirectorySearchThatFindsNothing)
{
    TempDir dir;
    int result = 0;
    // An empty folder searched with attr 0 yields nothing, and FindFirst returns ENOENT. A folder
    // that does not exist gives the same ENOENT.
    EXPECT_TRUE(search(dir.file("*.*"), 0, &result).empty());
    EXPECT_EQ(result, ENOENT);
    EXPECT_TRUE(search(dir.file("missing/*.*"), faAnyFile, &result).empty());
    EXPECT_EQ(result, ENOENT);
    EXPECT_EQ(search(dir.file("*.*"), faDirectory).size(), 2u)
        << "an empty folder still has . and ..";

    // FindFirst never filled this record, so FindNext on it must return non-zero.
    TSearchRec rec;
    EXPECT_NE(FindNext(rec), 0) << "no search was started";
}

TEST(FileSystem, PathParts)
{
    struct DirCase {
        const char* path;
        const char* dir;
    };
    // ExtractFileDir drops the last name and its separator, but a file in the root keeps "/". A
    // path ending in a slash yields everything before that slash, and a bare name yields "".
    for (const DirCase& c : { DirCase { "/a/b/c.jpg", "/a/b" }, DirCase { "/c.jpg", "/" },
             DirCase { "c.jpg", "" }, DirCase { "/a/b/", "/a/b" }, DirCase { "", "" } }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileDir(c.path), c.dir);
    }

    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/b"), "/a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/b/"), "/a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "") << "a relative name must not move to the root";

    struct ExtCase {
        const char* path;
        const char* ext;
        const char* result;
    };
    // ChangeFileExt replaces only the extension of the final name. A dot in a folder name is not
    // an extension, a.tar.gz loses only .gz, and an empty extension just removes the old one.
    for (const ExtCase& c : { ExtCase { "/a/list.txt", ".csv", "/a/list.csv" },
             ExtCase { "/a/list", ".txt", "/a/list.txt" },
             ExtCase { "/a.d/list", ".txt", "/a.d/list.txt" },
             ExtCase { "a.tar.gz", ".zip", "a.tar.zip" },
             ExtCase { "/a/list.txt", "", "/a/list" } }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ChangeFileExt(c.path, c.ext), c.result);
    }
}

TEST(FileSystem, ExpandFileName)
{
    // Relative names are resolved against the current directory, so the cases below need it to be
    // an absolute path.
    const std::string cwd = GetCurrentDir();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(cwd.front(), '/');
    struct Case {
        std::string name;
        std::string expanded;
    };
    // ExpandFileName resolves . and .., collapses repeated slashes, keeps a trailing slash and
    // stops at the root for "/..". An empty name stays empty.
    const Case cases[] = {
        { "/a/b/c.jpg", "/a/b/c.jpg" },
        { "/a/./b/../c.jpg", "/a/c.jpg" },
        { "//a///b", "/a/b" },
        { "/a/b/", "/a/b/" },
        { "/..", "/" },
        { "/", "/" },
        { "", "" },
        { "c.jpg", IncludeTrailingPathDelimiter(cwd) + "c.jpg" },
        { "./x/../c.jpg", IncludeTrailingPathDelimiter(cwd) + "c.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExpandFileName(c.name), c.expanded);
    }
}
