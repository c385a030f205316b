// Saving a library where it lives: through a symbolic link, with the old file's mode and group,
// failing in a folder that takes no new file, and killed at each step of the save. Each case
// runs with unnamed temporary files and with the fixed temporary name of the fallback.
#include "LibraryFixture.h"
#include "TempDir.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& name)
{
    std::string content(fs::file_size(name), '\0');
    std::ifstream(name, std::ios::binary).read(content.data(), std::streamsize(content.size()));
    return content;
}

// Equal byte strings; else where they part, without printing whole libraries.
testing::AssertionResult sameBytes(const std::string& a, const std::string& b)
{
    if (a == b)
        return testing::AssertionSuccess();
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size()
                                       << ", first difference at " << (at.first - a.begin());
}

// Installs seams of the save for the span of a scope.
struct Seams {
    AtomicFileSeams seams;
    explicit Seams(bool namedOnly)
    {
        seams.NamedTemporaryOnly = namedOnly;
        SetAtomicFileSeams(&seams);
    }
    Seams(const Seams&) = delete;
    Seams& operator=(const Seams&) = delete;
    ~Seams() { SetAtomicFileSeams(nullptr); }
};

const char* modeName(bool namedOnly)
{
    return namedOnly ? ", fixed temporary name" : ", unnamed temporary";
}

// A library of count files under /photos/tag with one text attribute.
void fill(LibraryFixture& f, int count, const std::string& tag)
{
    f.addAttribute("Note", atText, 0);
    for (int i = 0; i < count; ++i)
        f.library.AddFileToLibrary("/photos/" + tag + "/img" + std::to_string(i) + ".jpg");
}

// The bytes a library saves as.
std::string savedBytes(LibraryFixture& f)
{
    TempDir dir;
    f.library.SaveToFile(dir.file("x.ovlib"));
    return readAll(dir.file("x.ovlib"));
}

} // namespace

TEST(LibrarySave, ThroughALinkToALibraryInAnotherFolder)
{
    for (bool namedOnly : { false, true }) {
        SCOPED_TRACE(modeName(namedOnly));
        TempDir dir;
        fs::create_directory(dir.path() / "shelf");
        fs::create_directory(dir.path() / "desk");
        LibraryFixture old;
        fill(old, 2, "old");
        old.library.SaveToFile(dir.file("shelf/lib.ovlib"));
        fs::create_symlink("../shelf/lib.ovlib", dir.file("desk/lib.ovlib"));

        LibraryFixture f;
        fill(f, 3, "new");
        Seams seams(namedOnly);
        f.library.SaveToFile(dir.file("desk/lib.ovlib"));
        EXPECT_TRUE(fs::is_symlink(dir.file("desk/lib.ovlib")));
        EXPECT_EQ(fs::read_symlink(dir.file("desk/lib.ovlib")), "../shelf/lib.ovlib");
        EXPECT_EQ(listing(dir.path() / "desk"), std::vector<std::string> { "lib.ovlib" });
        EXPECT_EQ(listing(dir.path() / "shelf"), std::vector<std::string> { "lib.ovlib" });
        EXPECT_TRUE(sameBytes(readAll(dir.file("shelf/lib.ovlib")), savedBytes(f)));
    }
}

TEST(LibrarySave, TheNewFileKeepsTheOldModeAndGroup)
{
    // A group the user may give a file: any for root, else one of the user's other groups.
    std::optional<gid_t> otherGroup;
    if (::geteuid() == 0) {
        otherGroup = 4242;
    } else {
        std::vector<gid_t> groups(std::size_t(::getgroups(0, nullptr)));
        groups.resize(std::size_t(::getgroups(int(groups.size()), groups.data())));
        for (gid_t g : groups)
            if (g != ::getegid())
                otherGroup = g;
    }
    struct Case {
        const char* name;
        std::optional<mode_t> oldMode; // nullopt: a new library
        bool oldGroup; // the old file has otherGroup
        mode_t umask;
        mode_t mode;
    };
    const Case cases[] = {
        { "private library", 0600, false, 022, 0600 },
        { "library shared with a group", 0640, true, 077, 0640 },
        { "new library", std::nullopt, false, 027, 0640 },
    };
    for (bool namedOnly : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + modeName(namedOnly));
            TempDir dir;
            const std::string target = dir.file("lib.ovlib");
            LibraryFixture f;
            fill(f, 1, "a");
            if (c.oldMode) {
                f.library.SaveToFile(target);
                ASSERT_EQ(::chmod(target.c_str(), *c.oldMode), 0);
                if (c.oldGroup && otherGroup) {
                    ASSERT_EQ(::chown(target.c_str(), uid_t(-1), *otherGroup), 0);
                }
            }
            const mode_t previousUmask = ::umask(c.umask);
            Seams seams(namedOnly);
            f.library.SaveToFile(target);
            ::umask(previousUmask);
            struct stat info;
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.mode);
            if (c.oldGroup && otherGroup) {
                EXPECT_EQ(info.st_gid, *otherGroup);
            }
        }
    }
}

TEST(LibrarySave, ALibraryWhoseNameIsAtTheLimitIsSavedAndReopened)
{
    // 255 bytes, the longest name the file system takes.
    const std::string name = std::string(255 - 6, 'L') + ".ovlib";
    for (bool namedOnly : { false, true }) {
        SCOPED_TRACE(modeName(namedOnly));
        TempDir dir;
        const std::string target = dir.file(name);
        LibraryFixture f;
        fill(f, 3, "long");
        Seams seams(namedOnly);
        f.library.SaveToFile(target);
        EXPECT_FALSE(f.library.Modified);
        // Saved again over itself, the way a library that was opened is.
        f.library.AddFileToLibrary("/photos/long/more.jpg");
        f.library.SaveToFile(target);
        EXPECT_EQ(listing(dir.path()), std::vector<std::string> { name });

        LibraryFixture reader;
        ASSERT_TRUE(reader.library.FileOpen(&target));
        EXPECT_NE(reader.library.FindFileNode("/photos/long/img2.jpg"), nullptr);
        EXPECT_NE(reader.library.FindFileNode("/photos/long/more.jpg"), nullptr);
        EXPECT_EQ(listing(dir.path()), std::vector<std::string> { name });
    }
}

TEST(LibrarySave, AFailedSaveNamesTheLibraryAndKeepsTheOldFileByteForByte)
{
    struct Case {
        const char* name;
        // Makes the save fail; returns what undoes it.
        std::function<std::function<void()>(const TempDir&, Seams&)> arrange;
        const char* reason;
    };
    const Case cases[] = {
        { "folder that takes no new file",
            [](const TempDir& dir, Seams& seams) -> std::function<void()> {
                const std::string folder = dir.path().string();
                ::chmod(folder.c_str(), 0555);
                // Root may create files in any folder: the file system refuses for it.
                if (::geteuid() == 0)
                    seams.seams.CreateError = EACCES;
                return [folder] { ::chmod(folder.c_str(), 0700); };
            },
            "takes no new file. Permission denied." },
        { "file larger than the process may write",
            [](const TempDir&, Seams&) -> std::function<void()> {
                rlimit previous {};
                ::getrlimit(RLIMIT_FSIZE, &previous);
                rlimit small = previous;
                small.rlim_cur = 64;
                ::setrlimit(RLIMIT_FSIZE, &small);
                auto handler = std::signal(SIGXFSZ, SIG_IGN);
                return [previous, handler] {
                    ::setrlimit(RLIMIT_FSIZE, &previous);
                    std::signal(SIGXFSZ, handler);
                };
            },
            "File too large." },
    };
    for (bool namedOnly : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + modeName(namedOnly));
            TempDir dir;
            const std::string target = dir.file("lib.ovlib");
            LibraryFixture old;
            fill(old, 2, "old");
            old.library.SaveToFile(target);
            const std::string oldBytes = readAll(target);
            const auto before = listing(dir.path());

            LibraryFixture f;
            fill(f, 50, "new");
            Seams seams(namedOnly);
            std::function<void()> undo = c.arrange(dir, seams);
            std::string message;
            try {
                f.library.SaveToFile(target);
            } catch (const Exception& e) {
                message = e.Message();
            }
            undo();
            EXPECT_NE(message.find("\"" + target + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_EQ(message.find("saving"), std::string::npos) << message;
            EXPECT_EQ(message.find(".."), std::string::npos) << message;
            EXPECT_TRUE(f.library.Modified);
            EXPECT_TRUE(sameBytes(readAll(target), oldBytes));
            EXPECT_EQ(listing(dir.path()), before);
        }
    }
}

// A child process saves and is killed at one step of the save; the file is then the old one
// or the new one, whole, and the next save or open of the library removes what the child left.
TEST(LibrarySave, AKilledSaveLeavesAWholeFileAndTheNextSaveOrOpenCleansUp)
{
    struct Case {
        const char* step; // a step of the save, or "mid-write"
        bool namedOnly;
        bool thenOpen; // else the next save
        bool leftover; // the child leaves a temporary file
        bool replaced;
    };
    const Case cases[] = {
        { "created", false, false, false, false },
        { "created", true, true, true, false },
        { "mid-write", false, true, false, false },
        { "mid-write", true, false, true, false },
        { "synced", false, false, false, false },
        { "synced", true, false, true, false },
        { "synced", true, true, true, false },
        { "linked", false, false, true, false },
        { "linked", false, true, true, false },
        { "renamed", false, false, false, true },
        { "renamed", true, true, false, true },
    };
    LibraryFixture old;
    fill(old, 3, "old");
    const std::string oldBytes = savedBytes(old);
    // Large enough that some of it reaches the file before the child is killed mid-write.
    constexpr int NewFiles = 3000;
    LibraryFixture fresh;
    fill(fresh, NewFiles, "new");
    const std::string newBytes = savedBytes(fresh);
    ASSERT_GT(newBytes.size(), std::size_t(TFileStream::BufferSize));

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + modeName(c.namedOnly)
            + (c.thenOpen ? ", then open" : ", then save"));
        TempDir dir;
        const std::string target = dir.file("lib.ovlib");
        old.library.SaveToFile(target);
        Seams seams(c.namedOnly);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No GUI and no return into the test framework from here on.
            const std::string_view step = c.step;
            seams.seams.OnStep = [step](std::string_view at) {
                if (at == step)
                    std::raise(SIGKILL);
            };
            int pumps = 0;
            fresh.library.OnPump = [&pumps, step] {
                if (step == "mid-write" && ++pumps == NewFiles * 5 / 6)
                    std::raise(SIGKILL);
            };
            try {
                fresh.library.SaveToFile(target);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child was not killed at its step: " << status;

        EXPECT_TRUE(sameBytes(readAll(target), c.replaced ? newBytes : oldBytes));
        EXPECT_EQ(listing(dir.path()).size(), c.leftover ? 2u : 1u);
        if (c.leftover && std::string_view(c.step) == "mid-write") {
            // Part of the new library had reached the temporary file.
            const std::string part = readAll(dir.file(TemporaryNameOf("lib.ovlib")));
            ASSERT_GT(part.size(), 100u);
            ASSERT_LT(part.size(), newBytes.size());
            EXPECT_TRUE(
                sameBytes(part.substr(part.size() - 100), newBytes.substr(part.size() - 100, 100)));
        }

        if (c.thenOpen) {
            LibraryFixture reader;
            ASSERT_TRUE(reader.library.FileOpen(&target));
            EXPECT_NE(reader.library.FindFileNode(
                          c.replaced ? "/photos/new/img0.jpg" : "/photos/old/img0.jpg"),
                nullptr);
        } else {
            fresh.library.SaveToFile(target);
            EXPECT_TRUE(sameBytes(readAll(target), newBytes));
        }
        EXPECT_EQ(listing(dir.path()), std::vector<std::string> { "lib.ovlib" });
    }
}
