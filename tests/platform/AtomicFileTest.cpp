// Replacing a file in one step: what a replacement may remove at its fixed temporary name (only
// what it made itself), and where it writes when the target is a symbolic link. Each case runs
// with unnamed temporaries and with the fixed name the fallback uses.
#include "platform/AtomicFile.h"

#include "TempDir.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every replacement here starts its content with this signature. A file at the fixed temporary
// name counts as a leftover when its content is a start of the signature or begins with it. By the
// cases below, "", "SI" and "SIG1 half a body" are removed, while "SX" and "notes" are not.
constexpr const char* Signature = "SIG1";

// Installs seams for the span of a scope.
struct Seams {
    // The seams are installed by pointer, so this struct keeps them alive until its destructor
    // clears the pointer. Copying is deleted so that no copy's destructor can clear them early.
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

// Writes the whole content through the handle AtomicFile opened, then commits it over the target.
// Any error from either step is left to the caller.
void replace(const std::string& target, const std::string& content)
{
    AtomicFile file(target, Signature);
    ASSERT_EQ(::write(file.Handle(), content.data(), content.size()), ssize_t(content.size()));
    file.Commit();
}

} // namespace

TEST(AtomicFile, RemovesOnlyItsOwnLeftoverAtTheFixedName)
{
    struct Case {
        const char* name;
        // Puts something at the fixed name; may return a replacement under way that holds it.
        std::function<std::unique_ptr<AtomicFile>(const TempDir&, const std::string& fixed)>
            arrange;
        // Whether what lies at the fixed name should be taken as a leftover and removed, letting
        // the replacement succeed.
        bool ours;
        const char* error; // part of the message when not ours
    };
    // Builds an arrange step that writes the given text at the fixed name and keeps no replacement
    // open.
    auto content = [](const char* text) {
        return [text](const TempDir&, const std::string& fixed) {
            writeFile(fixed, text);
            return std::unique_ptr<AtomicFile>();
        };
    };
    const Case cases[] = {
        { "empty file", content(""), true, nullptr },
        { "cut inside the signature", content("SI"), true, nullptr },
        { "signature and more", content("SIG1 half a body"), true, nullptr },
        { "other content", content("notes"), false, "is in the way" },
        { "shorter than the signature but not its start", content("SX"), false, "in the way" },
        { "link to a file of ours",
            [](const TempDir& dir, const std::string& fixed) {
                // A link is treated as not ours even though the file behind it holds only the
                // signature. The hard-link case below is treated the same way.
                writeFile(dir.file("elsewhere"), "SIG1");
                fs::create_symlink(dir.file("elsewhere"), fixed);
                return std::unique_ptr<AtomicFile>();
            },
            false, "in the way" },
        { "second name of a file of ours",
            [](const TempDir& dir, const std::string& fixed) {
                writeFile(dir.file("elsewhere"), "SIG1");
                fs::create_hard_link(dir.file("elsewhere"), fixed);
                return std::unique_ptr<AtomicFile>();
            },
            false, "in the way" },
        { "directory",
            [](const TempDir&, const std::string& fixed) {
                fs::create_directory(fixed);
                return std::unique_ptr<AtomicFile>();
            },
            false, "in the way" },
        { "pipe",
            [](const TempDir&, const std::string& fixed) {
                EXPECT_EQ(::mkfifo(fixed.c_str(), 0600), 0);
                return std::unique_ptr<AtomicFile>();
            },
            false, "in the way" },
        { "replacement under way",
            [](const TempDir& dir, const std::string&) {
                // This replacement is opened with the fixed name forced, so it holds that name.
                // Its own Seams are gone when the lambda returns, before the case installs its
                // own.
                Seams named(true);
                return std::make_unique<AtomicFile>(dir.file("doc.dat"), Signature);
            },
            false, "another save of it is under way" },
    };
    // Every case runs with and without the fixed name forced, and with and without an explicit
    // leftover removal before replacing. That gives 2 by 2 by 10 cases, so 40 runs.
    for (bool namedOnly : { false, true }) {
        for (bool removedFirst : { false, true }) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (namedOnly ? ", fixed name" : ", unnamed")
                    + (removedFirst ? ", leftover removal first" : ""));
                TempDir dir;
                const std::string target = dir.file("doc.dat");
                const std::string fixed = dir.file(TemporaryNameOf("doc.dat"));
                // The target starts with old content, so a refused replacement shows by the target
                // still reading "SIG1 old".
                writeFile(target, "SIG1 old");
                std::unique_ptr<AtomicFile> underWay = c.arrange(dir, fixed);
                // The listing is taken before the seams and the replacement. A refusal must leave
                // the directory exactly as arranged, including the foreign thing.
                const auto before = listing(dir.path());
                Seams seams(namedOnly);
                if (removedFirst)
                    RemoveSaveLeftover(target, Signature);
                try {
                    replace(target, "SIG1 new");
                    EXPECT_TRUE(c.ours) << "replaced with a foreign file in the way";
                } catch (const EFCreateError& e) {
                    EXPECT_FALSE(c.ours) << e.Message();
                    // The message must name the target in quotes and contain the case's error
                    // text. c.error is null only in cases that are ours, where reaching this catch
                    // already fails.
                    EXPECT_NE(e.Message().find("\"" + target + "\""), std::string::npos);
                    EXPECT_NE(e.Message().find(c.error ? c.error : "?"), std::string::npos)
                        << e.Message();
                }
                if (c.ours) {
                    EXPECT_EQ(readFile(target), "SIG1 new");
                    // After a success only the target remains, with no leftover and no temporary
                    // beside it.
                    EXPECT_EQ(listing(dir.path()), std::vector<std::string> { "doc.dat" });
                } else {
                    EXPECT_EQ(readFile(target), "SIG1 old");
                    EXPECT_EQ(listing(dir.path()), before);
                }
                if (underWay) {
                    // The replacement that holds the name is not disturbed.
                    ASSERT_EQ(::write(underWay->Handle(), "SIG1 first", 10), 10);
                    underWay->Commit();
                    // Committing the replacement that was under way replaces the old content and
                    // leaves no temporary behind.
                    EXPECT_EQ(readFile(target), "SIG1 first");
                    EXPECT_EQ(listing(dir.path()), std::vector<std::string> { "doc.dat" });
                }
            }
        }
    }
}

TEST(AtomicFile, ReplacesAFileWhoseNameIsAtTheLimit)
{
    // 255 bytes, the longest name the file system takes; the temporary's name must fit too.
    const std::string name = std::string(255 - 4, 'n') + ".dat";
    // The temporary's name stays under 32 bytes even for a 255-byte target, and it still differs
    // between targets.
    EXPECT_LT(TemporaryNameOf(name).size(), 32u);
    EXPECT_NE(TemporaryNameOf(name), TemporaryNameOf("doc.dat"));
    for (bool namedOnly : { false, true }) {
        SCOPED_TRACE(namedOnly ? "fixed name" : "unnamed");
        TempDir dir;
        const std::string target = dir.file(name);
        writeFile(target, "SIG1 old");
        // A leftover of a save that died is still found and removed.
        writeFile(dir.file(TemporaryNameOf(name)), "SIG1 half");
        Seams seams(namedOnly);
        replace(target, "SIG1 new");
        EXPECT_EQ(readFile(target), "SIG1 new");
        EXPECT_EQ(listing(dir.path()), std::vector<std::string> { name });
    }
}

TEST(AtomicFile, WritesBesideTheFileALinkLeadsTo)
{
    struct Case {
        const char* name;
        // Makes the links in "links/", the first one named "doc"; returns where the file lives.
        std::function<std::string(const TempDir&)> arrange;
        // Whether the real file exists before the replacement. False means the link dangles, and
        // the commit creates the file it names.
        bool existing;
    };
    const Case cases[] = {
        { "link to a file in another folder",
            [](const TempDir& dir) {
                fs::create_symlink(dir.file("real/doc.dat"), dir.file("links/doc"));
                return dir.file("real/doc.dat");
            },
            true },
        { "chain of relative links",
            [](const TempDir& dir) {
                // Relative link targets resolve against the folder holding the link. So links/doc
                // leads to links/next, which leads to ../real/doc.dat.
                fs::create_symlink("next", dir.file("links/doc"));
                fs::create_symlink("../real/doc.dat", dir.file("links/next"));
                return dir.file("real/doc.dat");
            },
            true },
        { "dangling link",
            [](const TempDir& dir) {
                fs::create_symlink("../real/new.dat", dir.file("links/doc"));
                return dir.file("real/new.dat");
            },
            false },
    };
    for (bool namedOnly : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (namedOnly ? ", fixed name" : ", unnamed"));
            TempDir dir;
            fs::create_directory(dir.path() / "real");
            fs::create_directory(dir.path() / "links");
            if (c.existing)
                writeFile(dir.file("real/doc.dat"), "SIG1 old");
            const std::string real = c.arrange(dir);
            const auto links = listing(dir.path() / "links");
            Seams seams(namedOnly);
            // The replacement lands in the file at the end of the chain. The link stays a link,
            // the links folder gains nothing, and real ends with only that one file.
            replace(dir.file("links/doc"), "SIG1 new");
            EXPECT_TRUE(fs::is_symlink(dir.file("links/doc")));
            EXPECT_EQ(listing(dir.path() / "links"), links);
            EXPECT_EQ(readFile(real), "SIG1 new");
            EXPECT_EQ(listing(dir.path() / "real"),
                std::vector<std::string> { fs::path(real).filename().string() });
        }
    }
}

TEST(AtomicFile, ALinkLoopIsRefusedWithTheTargetsName)
{
    TempDir dir;
    // The two links point at each other, so resolving "a" cannot end. The error must carry the
    // name as given, and nothing new may appear beside the links.
    fs::create_symlink("b", dir.file("a"));
    fs::create_symlink("a", dir.file("b"));
    try {
        AtomicFile file(dir.file("a"), Signature);
        ADD_FAILURE() << "opened";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(),
            "Cannot create file \"" + dir.file("a") + "\". Too many levels of symbolic links.");
    }
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string> { "a", "b" }));
}
