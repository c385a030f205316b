// Writing and reading library files: the exact bytes, round trips, damaged files that must be
// rejected without touching the open library, and saves that fail without harming the old file.
#include "LibraryFileBuilder.h"
#include "LibraryFixture.h"
#include "TempDir.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

using namespace treeview;
using Bytes = std::string;

namespace {

Bytes readAll(const std::string& name)
{
    TMemoryStream stream;
    stream.LoadFromFile(name);
    return Bytes(stream.Bytes().begin(), stream.Bytes().end());
}

void writeAll(const std::string& name, const Bytes& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

// Files in several directories, attributes of all three types, and the albums
// Holiday / Beach / file, then Work.
void buildSample(LibraryFixture& f)
{
    f.library.Scan.ScanFileTypes = "jpg,bmp";
    f.library.Scan.ScanInclusionTerms = "cat";
    f.library.Scan.ScanExclusionTerms = "dog,raw";
    f.library.Scan.ScanSubdirectories = false;
    f.addAttribute("Place", atText, 0);
    f.addAttribute("Seen", atYesNo, 0);
    f.addAttribute("Stars", atNumber, 0);
    f.addAttribute("Note", atText, 1);
    TFileInfo* beach = f.library.AddFileToLibrary("/home/me/Photos/beach.jpg");
    f.library.AddFileToLibrary("/home/me/Photos/2004/x.bmp");
    f.library.AddFileToLibrary("/mnt/disk/a.jpg");
    f.library.AddFileToLibrary("/mnt/disk/A.jpg");
    beach->TextValues[1] = "sunny";
    beach->NumberValues[0] = -4;
    PTreeNode holiday = f.addAlbum(nullptr, "Holiday");
    PTreeNode sub = f.addAlbum(holiday, "Beach");
    f.addAlbum(sub, "beach.jpg", beach);
    f.addAlbum(nullptr, "Work");
}

} // namespace

TEST(LibraryFile, EmptyLibraryBytes)
{
    TempDir dir;
    LibraryFixture f;
    f.library.Modified = true;
    f.library.SaveToFile(dir.file("empty.ovlib"));
    Builder tail;
    tail.i32(0).i32(0).i32(0);
    Bytes want
        = Builder().str(LibraryFile::Magic).u16(1).str("jpg,jpeg,bmp").str("").str("").u8(1).b
        + tail.b;
    EXPECT_EQ(readAll(dir.file("empty.ovlib")), want);
    EXPECT_EQ(want.substr(0, 2), Bytes("\x1D\x00", 2));
    EXPECT_FALSE(f.library.Modified);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(LibraryFile, RoundTripKeepsStructureAndBytes)
{
    TempDir dir;
    LibraryFixture a;
    buildSample(a);
    a.library.SaveToFile(dir.file("one.ovlib"));

    LibraryFixture b;
    b.library.CheckFileExists
        = [](const std::string&) { FAIL() << "open must not look at the disk"; };
    b.library.Modified = true;
    b.library.LoadFromFile(dir.file("one.ovlib"));
    a.files.SortTree(0, sdAscending);
    a.album.SortTree(0, sdAscending);
    EXPECT_EQ(b.filesDump(), a.filesDump());
    EXPECT_EQ(
        b.albumDump(), "Holiday\n  Beach\n    beach.jpg* -> /home/me/Photos/beach.jpg\nWork\n");
    EXPECT_FALSE(b.library.Modified);
    EXPECT_EQ(b.library.Scan.ScanExclusionTerms, "dog,raw");
    EXPECT_FALSE(b.library.Scan.ScanSubdirectories);
    ASSERT_EQ(b.attributes.Count(), 4);
    EXPECT_EQ(b.attributes[3], "Note");
    // The album shares the library's record.
    PTreeNode albumFile = b.album.GetNext(b.album.GetNext(b.album.GetFirst()));
    PTreeNode fileNode = b.library.FindFileNode("/home/me/Photos/beach.jpg");
    ASSERT_NE(fileNode, nullptr);
    EXPECT_EQ(
        Library::Data(b.album, albumFile)->FileInfo, Library::Data(b.files, fileNode)->FileInfo);
    EXPECT_EQ(Library::Data(b.files, fileNode)->FileInfo->TextValues[1], "sunny");

    b.library.SaveToFile(dir.file("two.ovlib"));
    a.library.SaveToFile(dir.file("one.ovlib"));
    EXPECT_EQ(readAll(dir.file("two.ovlib")), readAll(dir.file("one.ovlib")));
}

TEST(LibraryFile, AlbumEntriesResolveOrStayAsWritten)
{
    TempDir dir;
    Builder file;
    file.header().i32(3).file("/p/a.jpg").file("/p//a.jpg").file("/p/a.jpg").i32(5);
    file.i32(0).str("One").u8(0);
    file.i32(2).str("a.jpg").u8(1).str("/p/a.jpg");
    file.i32(1).str("gone.jpg").u8(1).str("/elsewhere/gone.jpg");
    file.i32(1).str("best").u8(1).str("/p/a.jpg");
    file.i32(0).str("A.JPG").u8(1).str("/P/A.JPG");
    file.i32(0);
    writeAll(dir.file("in.ovlib"), file.b);

    LibraryFixture f;
    f.library.LoadFromFile(dir.file("in.ovlib"));
    EXPECT_EQ(f.filesDump(), "/\n  p\n    a.jpg*\n");
    EXPECT_EQ(f.albumDump(),
        "One\n  a.jpg* -> /p/a.jpg\n  best* -> /p/a.jpg\n"
        "  gone.jpg -> missing /elsewhere/gone.jpg\nA.JPG -> missing /P/A.JPG\n");
    // An entry whose file is missing still shows and sorts as a file.
    PTreeNode gone = f.album.GetLastChild(f.album.GetFirst());
    bool ghosted = false;
    int image = -1;
    f.library.lstTreesGetImageIndex(f.album, gone, ikNormal, 0, ghosted, image);
    EXPECT_EQ(image, 4);

    f.library.SaveToFile(dir.file("out.ovlib"));
    LibraryFixture g;
    g.library.LoadFromFile(dir.file("out.ovlib"));
    EXPECT_EQ(g.albumDump(), f.albumDump());
}

namespace {

struct PathCase {
    const char* name;
    // The file records in the order of the file.
    std::vector<std::string> paths;
    // lstFiles after opening.
    const char* tree;
    // Indexes into paths in the order a save writes the records: the sorted tree's.
    std::vector<std::size_t> saved;
};

// Opens a library of c's records, each also in an album entry, checks the trees, then saves,
// reopens and saves again.
void checkEveryRecordKept(const PathCase& c)
{
    // The album entries are named in the order the album sort keeps.
    auto entry = [](std::size_t i) { return (i < 10 ? "p0" : "p") + std::to_string(i); };
    auto withRecords = [&](const std::vector<std::size_t>& order) {
        Builder file;
        file.header().i32(static_cast<std::int64_t>(order.size()));
        for (std::size_t i : order)
            file.valuedFile(c.paths[i]);
        file.i32(static_cast<std::int64_t>(c.paths.size() + 1)).i32(0).str("All").u8(0);
        for (std::size_t i = 0; i < c.paths.size(); ++i)
            file.i32(1).str(entry(i)).u8(1).str(c.paths[i]);
        return file.valuedAttributes().b;
    };
    std::vector<std::size_t> asRead(c.paths.size());
    std::string albums = "All\n";
    for (std::size_t i = 0; i < c.paths.size(); ++i) {
        asRead[i] = i;
        albums += "  " + entry(i) + "* -> " + c.paths[i] + "\n";
    }
    TempDir dir;
    writeAll(dir.file("in.ovlib"), withRecords(asRead));

    LibraryFixture f;
    ASSERT_NO_THROW(f.library.LoadFromFile(dir.file("in.ovlib")));
    EXPECT_EQ(f.filesDump(), c.tree);
    EXPECT_EQ(f.albumDump(), albums);
    for (const std::string& path : c.paths) {
        SCOPED_TRACE(path);
        PTreeNode node = f.library.FindFileNode(path);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(Library::Data(f.files, node)->FileInfo, nullptr);
        EXPECT_EQ(Library::Data(f.files, node)->FileInfo->FileName, path);
    }
    // Shown like any file that is not on disk; directories and top nodes like folders.
    for (PTreeNode node = f.files.GetFirst(); node; node = f.files.GetNext(node)) {
        const TFileInfo* info = Library::Data(f.files, node)->FileInfo;
        bool ghosted = false;
        int image = -9;
        f.library.lstTreesGetImageIndex(f.files, node, ikNormal, 0, ghosted, image);
        bool jpeg = info && info->FileName.size() > 4
            && info->FileName.compare(info->FileName.size() - 4, 4, ".jpg") == 0;
        EXPECT_EQ(image, info ? (jpeg ? 4 : 5) : 0) << Library::Data(f.files, node)->GetCaption();
    }

    f.library.SaveToFile(dir.file("out.ovlib"));
    const Bytes saved = readAll(dir.file("out.ovlib"));
    EXPECT_EQ(saved, withRecords(c.saved));
    LibraryFixture again;
    ASSERT_NO_THROW(again.library.LoadFromFile(dir.file("out.ovlib")));
    EXPECT_EQ(again.filesDump(), c.tree);
    EXPECT_EQ(again.albumDump(), albums);
    again.library.SaveToFile(dir.file("again.ovlib"));
    EXPECT_EQ(readAll(dir.file("again.ovlib")), saved);
}

} // namespace

// Paths of other systems, relative paths, paths that name no file and files whose path is a
// directory of the library: every record is placed, found, shown as a file and written back.
TEST(LibraryFile, EveryRecordIsPlacedFoundAndWrittenBackAsRead)
{
    const PathCase cases[] = {
        { "drive letters and relative paths among absolute ones",
            {
                "/home/me/a.jpg", "C:\\Photos\\2004\\b.jpg", "photos/c.jpg",
                "C:\\Photos/2004\\d.jpg", // a backslash: "/" separates too
                "C:/Photos/2004/b.jpg", // another path to the same captions
                "c:\\photos\\e.jpg", // another top node: captions compare byte for byte
                "x.jpg", // one name: a file at the top
                "\\\\server\\share\\f.jpg", "photos\\sub/g.jpg",
                "/home/me/a\\b.jpg", // on Linux a backslash is part of a name
                "C:\\Photos", // a file beside the directory of its name
            },
            "/\n  home\n    me\n      a.jpg*\n      a\\b.jpg*\n"
            "C:\n  Photos\n    2004\n      b.jpg*\n      b.jpg*\n      d.jpg*\n  Photos*\n"
            "c:\n  photos\n    e.jpg*\n"
            "photos\n  sub\n    g.jpg*\n  c.jpg*\n"
            "server\n  share\n    f.jpg*\n"
            "x.jpg*\n",
            { 0, 9, 1, 4, 3, 10, 5, 8, 2, 7, 6 } },
        { "a file whose path is a directory, read after the directory", { "/a/b/c.jpg", "/a/b" },
            "/\n  a\n    b\n      c.jpg*\n    b*\n", { 0, 1 } },
        { "a file whose path is a directory, read before the directory", { "/a/b", "/a/b/c.jpg" },
            "/\n  a\n    b\n      c.jpg*\n    b*\n", { 1, 0 } },
        { "one directory's files apart, its path written two ways",
            { "/a/x.jpg", "/b/y.jpg", "/a/z.jpg", "/a//w.jpg", "/a/b/v.jpg", "/a/v.jpg" },
            "/\n  a\n    b\n      v.jpg*\n    v.jpg*\n    w.jpg*\n    x.jpg*\n    z.jpg*\n"
            "  b\n    y.jpg*\n",
            { 4, 5, 3, 0, 2, 1 } },
        { "paths that name no file", { "", "/", "D:\\", "/dir/", "rel/", "/dir/x.jpg" },
            "/\n  dir\n    x.jpg*\n  dir*\n*\n/*\nD:*\nrel*\n", { 5, 3, 0, 1, 2, 4 } },
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        checkEveryRecordKept(c);
    }
}

// Stored levels place each album below, beside or above the one before; saving writes the
// levels the tree really has.
TEST(LibraryFile, AlbumLevelsPlaceEntriesAndAreWrittenAsTheTreeHasThem)
{
    struct Case {
        std::vector<std::int64_t> stored;
        std::vector<std::int64_t> placed;
    };
    const Case cases[] = {
        { { 0, 1, 2, 3, 1, 2, 0 }, { 0, 1, 2, 3, 1, 2, 0 } },
        { { 0, 1, 2, 3, 4, 0, 1, 2, 3, 2, 1 }, { 0, 1, 2, 3, 4, 0, 1, 2, 3, 2, 1 } },
        { { 0, 2, 5, 1, 0 }, { 0, 1, 2, 1, 0 } },
        { { 3, 0, 1 }, { 0, 0, 1 } },
        { { 0, 1, 1, 0, 5, 3 }, { 0, 1, 1, 0, 1, 2 } },
        { { 0, -1, 0 }, { 0, 1, 0 } },
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        // Captions in walk order, so that sorting keeps the order as stored.
        auto albums = [](const std::vector<std::int64_t>& levels) {
            Builder b;
            b.header().i32(0).i32(static_cast<std::int64_t>(levels.size()));
            for (std::size_t i = 0; i < levels.size(); ++i)
                b.i32(levels[i]).str(std::string(1, static_cast<char>('a' + i))).u8(0);
            b.i32(0);
            return b.b;
        };
        writeAll(dir.file("in.ovlib"), albums(c.stored));
        LibraryFixture f;
        f.library.LoadFromFile(dir.file("in.ovlib"));
        std::string shape;
        for (std::size_t i = 0; i < c.placed.size(); ++i)
            shape += std::string(2 * static_cast<std::size_t>(c.placed[i]), ' ')
                + static_cast<char>('a' + i) + "\n";
        EXPECT_EQ(f.albumDump(), shape);
        f.library.SaveToFile(dir.file("out.ovlib"));
        EXPECT_EQ(readAll(dir.file("out.ovlib")), albums(c.placed));
    }
}

// The reader's own cases are in tests/model/LibraryFileTest.cpp. Here: a file refused at any
// point of the read, the last check included, leaves the open library as it was.
TEST(LibraryFile, ARefusedFileLeavesTheOpenLibraryAsItWas)
{
    TempDir dir;
    LibraryFixture source;
    buildSample(source);
    source.library.SaveToFile(dir.file("full.ovlib"));
    const Bytes full = readAll(dir.file("full.ovlib"));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        { "not a library", "previous contents" },
        { "cut in the file records", full.substr(0, full.size() / 3) },
        { "cut in the last attribute", full.substr(0, full.size() - 1) },
        { "values that do not match the attributes",
            Builder().header().i32(1).file("/a.jpg", 1).i32(0).i32(0).b },
    };

    LibraryFixture f;
    TFileInfo* kept = f.library.AddFileToLibrary("/kept/k.jpg");
    f.addAlbum(nullptr, "Kept", kept);
    f.addAttribute("Kept", atText, 0);
    f.library.Scan.ScanInclusionTerms = "kept";
    const std::string files = f.filesDump();
    const std::string albums = f.albumDump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(dir.file("bad.ovlib"), c.bytes);
        EXPECT_THROW(f.library.LoadFromFile(dir.file("bad.ovlib")), EReadError);
        EXPECT_EQ(f.filesDump(), files);
        EXPECT_EQ(f.albumDump(), albums);
        ASSERT_EQ(f.attributes.Count(), 1);
        EXPECT_EQ(f.attributes[0], "Kept");
        EXPECT_EQ(f.library.Scan.ScanInclusionTerms, "kept");
        EXPECT_TRUE(f.library.Modified);
    }
}

namespace {

// Stops writing for good after a budget of bytes, like a full disk.
class FailingStream : public TLibraryFileStream {
public:
    FailingStream(int handle, const std::string& name, std::int64_t budget)
        : TLibraryFileStream(handle, name)
        , m_budget(budget)
    {
    }
    std::int64_t Write(const void* buffer, std::int64_t count) override
    {
        std::int64_t allowed = std::min(count, m_budget);
        m_budget -= allowed;
        return allowed > 0 ? TLibraryFileStream::Write(buffer, allowed) : 0;
    }

private:
    std::int64_t m_budget;
};

} // namespace

TEST(LibraryFile, AFailedSaveLeavesThePreviousFile)
{
    struct Case {
        const char* name;
        // May pick another name for the target.
        std::function<void(LibraryFixture&, std::string& target)> arrange;
        // Part of the error's message.
        const char* error;
    };
    const Case cases[] = {
        { "write error",
            [](LibraryFixture& f, std::string&) {
                f.library.CreateStream = [](int handle, const std::string& name) {
                    return std::make_unique<FailingStream>(handle, name, 40);
                };
            },
            "Stream write error" },
        { "range error in a record",
            [](LibraryFixture& f, std::string&) {
                f.library.AddFileToLibrary("/long/" + std::string(70000, 'n'));
            },
            "Range check error" },
        { "failure while writing",
            [](LibraryFixture& f, std::string&) {
                int calls = 0;
                f.library.OnPump = [calls]() mutable {
                    if (++calls == 3)
                        throw EWriteError("No space left on device");
                };
            },
            "No space left on device" },
        { "temporary file cannot be created",
            [](LibraryFixture&, std::string&) {
                // As on a full disk: root may create files in any folder, so a folder's mode
                // would not stop it.
                static AtomicFileSeams full;
                full.CreateError = ENOSPC;
                SetAtomicFileSeams(&full);
            },
            "Cannot create file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string target = dir.file("lib.ovlib");
        LibraryFixture f;
        buildSample(f);
        c.arrange(f, target);
        writeAll(target, "previous contents");
        f.library.Modified = true;
        try {
            f.library.SaveToFile(target);
            ADD_FAILURE() << "saved";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.error), std::string::npos) << e.Message();
        }
        SetAtomicFileSeams(nullptr);
        EXPECT_EQ(readAll(target), "previous contents");
        EXPECT_TRUE(f.library.Modified);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

TEST(LibraryFile, AFailedRenameLeavesNoTemporaryFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("lib.ovlib"));
    writeAll(dir.file("lib.ovlib/inside"), "x");
    LibraryFixture f;
    EXPECT_THROW(f.library.SaveToFile(dir.file("lib.ovlib")), EWriteError);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
