// Reading directories with the types the file system reports, what names resolve to, and the
// kernel's mounts a walk must leave alone.
#include "platform/DirectoryReader.h"

#include "TempDir.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DirectoryReader, ListsEveryEntryWithItsReportedType)
{
    TempDir dir;
    writeFile(dir.file("a.jpg"), "x");
    writeFile(dir.file(".hidden"), "x");
    // The \xFF byte can never occur in UTF-8, so this name shows names kept as raw bytes.
    writeFile(dir.file("odd\xFF name"), "x");
    fs::create_directory(dir.file("sub"));
    fs::create_symlink(dir.file("sub"), dir.file("link"));
    // A link to a path that does not exist, so following it fails.
    fs::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);

    DirectoryReader reader;
    // Open answers 0 on success and an errno value otherwise, as the error test shows.
    ASSERT_EQ(reader.Open(dir.path().string()), 0);
    struct stat st;
    ASSERT_EQ(stat(dir.path().c_str(), &st), 0);
    // Identity is the device and inode pair of the opened directory, the same pair stat reports.
    EXPECT_EQ(reader.Identity(), (TFileIdentity { st.st_dev, st.st_ino }));
    EXPECT_FALSE(reader.OnKernelFileSystem());
    ASSERT_EQ(reader.ReadEntries(), 0);
    std::map<std::string, TEntryType> seen;
    // Names are map keys, so any repeat would collapse into one; the size check below then catches
    // extra or missing entries.
    for (const TDirectoryEntry& e : reader.Entries())
        seen[std::string(e.Name)] = e.Type;
    // tmpfs and the usual disk file systems report types; one that does not says Unknown.
    const std::map<std::string, TEntryType> expected {
        { ".hidden", TEntryType::File },
        { "a.jpg", TEntryType::File },
        { "dangling", TEntryType::Link },
        { "link", TEntryType::Link },
        { "odd\xFF name", TEntryType::File },
        { "pipe", TEntryType::Other },
        { "sub", TEntryType::Directory },
    };
    // Exactly the seven files made here, so "." and ".." are not among the entries.
    ASSERT_EQ(seen.size(), expected.size());
    for (const auto& [name, type] : expected) {
        SCOPED_TRACE(name);
        // Either the type the file system reported or Unknown, never some other type.
        EXPECT_TRUE(seen.at(name) == type || seen.at(name) == TEntryType::Unknown);
    }

    TFileIdentity sub, viaLink;
    // StatEntry follows links by default, so the link reports Directory and the same identity as
    // sub itself.
    EXPECT_EQ(StatEntry(dir.file("sub"), &sub), TEntryType::Directory);
    EXPECT_EQ(StatEntry(dir.file("link"), &viaLink), TEntryType::Directory);
    EXPECT_EQ(sub, viaLink);
    // With false as the third argument the link itself is examined, not its target.
    EXPECT_EQ(StatEntry(dir.file("link"), nullptr, false), TEntryType::Link);
    // Following the dangling link fails, which gives Unknown rather than Link.
    EXPECT_EQ(StatEntry(dir.file("dangling")), TEntryType::Unknown);
    EXPECT_EQ(StatEntry(dir.file("a.jpg")), TEntryType::File);
    EXPECT_EQ(StatEntry(dir.file("pipe")), TEntryType::Other);
}

TEST(DirectoryReader, ManyEntriesAreAllRead)
{
    TempDir dir;
    // Several reads of the system's buffer, with long names.
    const std::string stem(200, 'n');
    for (int i = 0; i < 3000; ++i)
        writeFile(dir.file(stem + std::to_string(i)), "");
    DirectoryReader reader;
    ASSERT_EQ(reader.Open(dir.path().string()), 0);
    ASSERT_EQ(reader.ReadEntries(), 0);
    std::vector<std::string> names;
    for (const TDirectoryEntry& e : reader.Entries())
        names.emplace_back(e.Name);
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3000u);
    // Sorted as strings, stem + "0" comes before every other name, so it leads.
    EXPECT_EQ(names.front(), stem + "0");
    // On a sorted list, no two equal neighbours means no name was read twice.
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end());
}

TEST(DirectoryReader, ErrorsSayWhy)
{
    TempDir dir;
    writeFile(dir.file("file"), "x");
    DirectoryReader reader;
    EXPECT_EQ(reader.Open(dir.file("missing")), ENOENT);
    // An existing regular file gives ENOTDIR rather than ENOENT.
    EXPECT_EQ(reader.Open(dir.file("file")), ENOTDIR);
    // Both opens failed, so nothing is open: reading gives EBADF and leaves no entries.
    EXPECT_EQ(reader.ReadEntries(), EBADF);
    EXPECT_TRUE(reader.Entries().empty());
    // Root ignores permission bits, so the EACCES check only runs for other users.
    if (geteuid() != 0) {
        fs::create_directory(dir.file("closed"));
        fs::permissions(dir.file("closed"), fs::perms::none);
        EXPECT_EQ(reader.Open(dir.file("closed")), EACCES);
        // Permissions are given back so TempDir can remove the directory.
        fs::permissions(dir.file("closed"), fs::perms::owner_all);
    }
}

TEST(DirectoryReader, KernelMountsComeFromTheMountTable)
{
    // Mount table lines; the device comes from the third field and the type from the first field
    // after "-". The proc, sysfs and devtmpfs lines count, in table order; the tmpfs and ext4
    // lines do not, and the line with nothing after "-" and the broken line are skipped.
    const std::string table = "22 28 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
                              "23 28 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
                              "24 28 0:5 / /dev rw,nosuid shared:8 - devtmpfs udev rw,size=8k\n"
                              "25 24 0:23 / /dev/shm rw shared:4 - tmpfs tmpfs rw\n"
                              "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
                              "29 28 0:44 / /odd rw -\n"
                              "broken line\n";
    const std::vector<std::uint64_t> devices = KernelFileSystemDevices(table);
    EXPECT_EQ(
        devices, (std::vector<std::uint64_t> { makedev(0, 21), makedev(0, 22), makedev(0, 5) }));

    // The running system's /proc is one of them.
    struct stat st;
    // Only where /proc/self can be examined at all.
    if (stat("/proc/self", &st) == 0) {
        // With no argument the running system's own table is read.
        const std::vector<std::uint64_t> running = KernelFileSystemDevices();
        EXPECT_NE(std::find(running.begin(), running.end(), st.st_dev), running.end());
        DirectoryReader reader;
        ASSERT_EQ(reader.Open("/proc"), 0);
        EXPECT_TRUE(reader.OnKernelFileSystem());
    }
}
