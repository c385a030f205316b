// Placing files in the library tree, and the order and icons the trees' handlers give.
#include "LibraryFixture.h"
#include "ScopeGuards.h"
#include "TempDir.h"
#include "platform/Exceptions.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace treeview;

// Each step adds one path, then compares the whole dump, where "*" marks a file and each level
// indents two spaces. Names compare byte for byte: "A.jpg" and "/photos" get nodes of their own.
// "/Photos//2004/a.jpg" counts as the existing file and is refused. New nodes are appended after
// their siblings unsorted, so "x" follows "2004".
TEST(AddFileToLibrary, BuildsOneNodePerNameAndComparesPathsByteForByte)
{
    struct Step {
        const char* path;
        bool added;
        const char* tree;
    };
    const Step steps[] = {
        { "/Photos/2004/a.jpg", true, "/\n  Photos\n    2004\n      a.jpg*\n" },
        { "/Photos/2004/A.jpg", true, "/\n  Photos\n    2004\n      a.jpg*\n      A.jpg*\n" },
        { "/Photos/2004/a.jpg", false, "/\n  Photos\n    2004\n      a.jpg*\n      A.jpg*\n" },
        { "/Photos//2004/a.jpg", false, "/\n  Photos\n    2004\n      a.jpg*\n      A.jpg*\n" },
        { "/b.jpg", true, "/\n  Photos\n    2004\n      a.jpg*\n      A.jpg*\n  b.jpg*\n" },
        { "/photos/c.jpg", true,
            "/\n  Photos\n    2004\n      a.jpg*\n      A.jpg*\n  b.jpg*\n  photos\n    c.jpg*\n" },
        { "/Photos/x/b.jpg", true,
            "/\n  Photos\n    2004\n      a.jpg*\n      A.jpg*\n    x\n      b.jpg*\n  b.jpg*\n"
            "  photos\n    c.jpg*\n" },
        // A file whose name is a directory of the library (it was one once) sits beside it.
        { "/Photos/2004", true,
            "/\n  Photos\n    2004\n      a.jpg*\n      A.jpg*\n    x\n      b.jpg*\n    2004*\n"
            "  b.jpg*\n  photos\n    c.jpg*\n" },
    };
    LibraryFixture f;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.path);
        // Reset before each add, so the check that follows sees only what this add did.
        f.library.Modified = false;
        TFileInfo* info = f.library.AddFileToLibrary(step.path);
        EXPECT_EQ(info != nullptr, step.added);
        EXPECT_EQ(f.library.Modified, step.added);
        EXPECT_FALSE(f.library.Busy);
        EXPECT_EQ(f.filesDump(), step.tree);
        if (info) {
            EXPECT_EQ(info->FileName, step.path);
        }
    }
    // The lookup for "/Photos/2004" reaches the file node, not the directory node with the same
    // name.
    EXPECT_EQ(Library::Data(f.files, f.library.FindFileNode("/Photos/2004/A.jpg"))->GetCaption(),
        "A.jpg");
    EXPECT_EQ(Library::Data(f.files, f.library.FindFileNode("/Photos/2004"))->FileInfo->FileName,
        "/Photos/2004");
}

// Each record holds one value per attribute of a type, in the order the attributes were added. The
// expected values are the defaults the fixture gives them.
TEST(AddFileToLibrary, NewRecordsCarryEveryAttributeDefault)
{
    LibraryFixture f;
    f.addAttribute("Place", atText, 0);
    f.addAttribute("Seen", atYesNo, 0);
    f.addAttribute("Stars", atNumber, 0);
    f.addAttribute("Note", atText, 1);
    TFileInfo* info = f.library.AddFileToLibrary("/a.jpg");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->TextValues, (std::vector<std::string> { "t-Place", "t-Note" }));
    EXPECT_EQ(info->BoolValues, (std::vector<std::uint8_t> { 1 }));
    EXPECT_EQ(info->NumberValues, (std::vector<std::int16_t> { 7 }));
}

// Ownership moves only on success. A duplicate returns null and leaves the record with the caller,
// which here is a stack object that must not be taken.
TEST(AddFileToLibrary, AGivenRecordIsAttachedOrLeftToTheCaller)
{
    LibraryFixture f;
    auto first = std::make_unique<TFileInfo>("/d/a.jpg");
    EXPECT_EQ(f.library.AddFileToLibrary("/d/a.jpg", first.get()), first.get());
    first.release(); // the node owns it now
    TFileInfo second("/d/a.jpg");
    EXPECT_EQ(f.library.AddFileToLibrary("/d/a.jpg", &second), nullptr);
    // The node shows the name it was placed under, whatever path the record holds.
    auto other = std::make_unique<TFileInfo>("/elsewhere/z.jpg");
    EXPECT_EQ(f.library.AddFileToLibrary("/d/b.jpg", other.get()), other.get());
    other.release();
    EXPECT_EQ(f.filesDump(), "/\n  d\n    a.jpg*\n    b.jpg*\n");
    // b.jpg ends up as the last child of "d", under the root node "/".
    EXPECT_EQ(f.library.FindFileNode("/d/b.jpg"),
        f.files.GetLastChild(f.files.GetFirstChild(f.files.GetFirst())));
}

// Each of these paths throws EInOutError: an empty path, a relative path, a trailing slash, the
// root itself, and one the check refuses. None of them leaves Busy or Modified set, or any node
// behind, not even the root node.
TEST(AddFileToLibrary, RejectedPathsAddNothingAndClearBusy)
{
    LibraryFixture f;
    f.library.CheckFileExists = [](const std::string& name) {
        if (name.find("missing") != std::string::npos)
            throw EInOutError("File not found");
    };
    for (const char* path : { "", "relative.jpg", "/dir/", "/", "/missing/a.jpg" }) {
        SCOPED_TRACE(path);
        EXPECT_THROW(f.library.AddFileToLibrary(path), EInOutError);
        EXPECT_FALSE(f.library.Busy);
        EXPECT_FALSE(f.library.Modified);
        EXPECT_EQ(f.filesDump(), "");
    }
}

// Nested guards: the inner one does not clear a flag the outer one set. Only the outermost guard
// restores false.
TEST(AddFileToLibrary, BusyHeldByTheCallerStaysSet)
{
    bool flag = false;
    {
        FlagGuard outer(flag);
        {
            FlagGuard inner(flag);
            EXPECT_TRUE(flag);
        }
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);

    // As an adding command holds it across its files, added or rejected.
    LibraryFixture f;
    // When the caller sets Busy, it stays set after a successful add and after a thrown one.
    f.library.Busy = true;
    EXPECT_NE(f.library.AddFileToLibrary("/a.jpg"), nullptr);
    EXPECT_TRUE(f.library.Busy);
    EXPECT_THROW(f.library.AddFileToLibrary("relative.jpg"), EInOutError);
    EXPECT_TRUE(f.library.Busy);
}

// A Library built directly keeps its own existence check, which reads the disk. A directory path
// given with a trailing slash is refused.
TEST(AddFileToLibrary, TheDefaultCheckLooksAtTheDisk)
{
    TempDir dir;
    std::ofstream(dir.file("there.jpg")) << "x";
    treeview::TBaseTree files;
    treeview::TBaseTree album;
    TStringList attributes(true);
    Library lib(files, album, attributes);
    EXPECT_NE(lib.AddFileToLibrary(dir.file("there.jpg")), nullptr);
    EXPECT_THROW(lib.AddFileToLibrary(dir.file("gone.jpg")), EInOutError);
    EXPECT_THROW(lib.AddFileToLibrary(dir.path().string() + "/"), EInOutError);
    EXPECT_FALSE(lib.Busy);
}

TEST(AddFileToLibrary, ManyFilesInOneDirectoryStayIndexed)
{
    LibraryFixture f;
    for (int i = 0; i < 2000; ++i)
        ASSERT_NE(f.library.AddFileToLibrary("/d/f" + std::to_string(i) + ".jpg"), nullptr);
    EXPECT_EQ(f.library.AddFileToLibrary("/d/f1999.jpg"), nullptr);
    // 2002 nodes: the root "/", the directory "d" and 2000 files. The duplicate of the last file
    // is still found among them.
    EXPECT_EQ(f.files.GetTotalCount(), 2002u);
}

TEST(LibraryTrees, SortPutsFoldersFirstAndIgnoresAsciiCase)
{
    LibraryFixture f;
    for (const char* path : { "/z.jpg", "/B/x.jpg", "/a.jpg", "/c/y.jpg", "/B.jpg", "/ab.jpg" })
        f.library.AddFileToLibrary(path);
    f.files.SortTree(0, sdAscending);
    // Directories B and c come first. Files follow in case-blind order: a, ab, B, z.
    EXPECT_EQ(f.filesDump(),
        "/\n  B\n    x.jpg*\n  c\n    y.jpg*\n  a.jpg*\n  ab.jpg*\n  B.jpg*\n  z.jpg*\n");
}

TEST(LibraryTrees, TextAndImagesFollowTheNodeKind)
{
    LibraryFixture f;
    TFileInfo* jpg = f.library.AddFileToLibrary("/d/a.jpg");
    TFileInfo* txt = f.library.AddFileToLibrary("/d/notes.txt");
    PTreeNode albumNode = f.addAlbum(nullptr, "Holiday");
    PTreeNode albumFile = f.addAlbum(albumNode, "a.jpg", jpg);
    PTreeNode drive = f.files.GetFirst();

    std::u16string text;
    lstTreesGetText(f.album, albumNode, 0, text);
    EXPECT_EQ(text, u"Holiday");

    auto image = [&](TBaseTree& tree, PTreeNode node, TTreeImageKind kind) {
        bool ghosted = false;
        // Starting at -9 shows that the handler wrote the index.
        int index = -9;
        f.library.lstTreesGetImageIndex(tree, node, kind, 0, ghosted, index);
        return index;
    };
    EXPECT_EQ(image(f.files, drive, ikNormal), 0);
    EXPECT_EQ(image(f.album, albumNode, ikSelected), 2);
    EXPECT_EQ(image(f.album, albumFile, ikNormal), 4);
    EXPECT_EQ(image(f.files, f.library.FindFileNode(txt->FileName), ikNormal), 5);
    // The overlay kind gets -1, meaning no image.
    EXPECT_EQ(image(f.files, drive, ikOverlay), -1);
    // Folders and albums open when expanded.
    f.files.FullExpand();
    f.album.FullExpand();
    EXPECT_EQ(image(f.files, drive, ikNormal), 1);
    EXPECT_EQ(image(f.album, albumNode, ikNormal), 3);
}
