// The library file's reader and writer on their own: the exact bytes of a written library, what
// the reader makes of them, and the truncated and damaged files it must refuse. What the library
// does with what was read (its trees, the album links) is tested in tests/app/LibraryFileTest.cpp.
#include "model/LibraryFile.h"

#include "LibraryFileBuilder.h"
#include "TempDir.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

using Bytes = std::string;

namespace {

// Writes the bytes to a file and reads them as a library; pump, when given, goes to readContents,
// which calls it after every file record, album entry and attribute, as the first test counts.
LibraryFile::Contents readBytes(
    const TempDir& dir, const Bytes& bytes, const std::function<void()>& pump = {})
{
    writeFile(dir.file("in.ovlib"), bytes);
    TLibraryFileStream stream(dir.file("in.ovlib"), fmOpenRead);
    return LibraryFile::readContents(stream, pump);
}

Bytes writtenBytes(const TempDir& dir, const LibraryFile::ContentsView& contents,
    const std::function<void()>& pump = {})
{
    {
        // The stream is closed at the end of the scope, before the file is read back.
        TLibraryFileStream stream(dir.file("out.ovlib"), fmCreate);
        LibraryFile::writeTo(stream, contents, pump);
        stream.FlushBuffer();
    }
    return readFile(dir.file("out.ovlib"));
}

// Everything a Contents holds, one part a line.
std::string dump(const LibraryFile::Contents& c)
{
    // The scan settings come first, with the subdirectory flag shown as sub or flat.
    std::string out = "scan " + c.scan.ScanFileTypes + "|" + c.scan.ScanInclusionTerms + "|"
        + c.scan.ScanExclusionTerms + "|" + (c.scan.ScanSubdirectories ? "sub" : "flat") + "\n";
    for (const auto& info : c.files) {
        out += "file " + info->FileName;
        for (const std::string& text : info->TextValues)
            out += " '" + text + "'";
        // Yes/No bytes are printed as numbers, so a stored 2 stays distinct from 1.
        for (std::uint8_t value : info->BoolValues)
            out += " b" + std::to_string(value);
        for (std::int16_t value : info->NumberValues)
            out += " n" + std::to_string(value);
        out += "\n";
    }
    // An album entry shows its path only when hasFile is set.
    for (const LibraryFile::AlbumEntry& entry : c.albums)
        out += "album " + std::to_string(entry.level) + " " + entry.caption
            + (entry.hasFile ? " -> " + entry.path : "") + "\n";
    for (const auto& a : c.attributes)
        out += "attribute " + a->Name + " " + std::to_string(a->AttrType) + "/"
            + std::to_string(a->Index) + " '" + a->DefaultText + "' b"
            + std::to_string(a->DefaultBool) + " n" + std::to_string(a->DefaultNumber) + "\n";
    return out;
}

// The defaults derive from the name and index, so each attribute can be told apart in the bytes:
// Note at index 1 gets the text t-Note, Boolean 1 and number 8.
std::unique_ptr<TAttribute> attribute(const std::string& name, std::int8_t type, int index)
{
    auto a = std::make_unique<TAttribute>();
    a->Name = name;
    a->AttrType = type;
    a->Index = index;
    a->DefaultText = "t-" + name;
    a->DefaultBool = 1;
    a->DefaultNumber = static_cast<std::int16_t>(index + 7);
    return a;
}

// Files in several directories, attributes of all three types, and the albums
// Holiday / Beach / file, then Work.
LibraryFile::Contents sample()
{
    LibraryFile::Contents c;
    // File types, inclusion terms, exclusion terms, and subdirectories off.
    c.scan = { "jpg,bmp", "cat", "dog,raw", false };
    c.attributes.push_back(attribute("Place", atText, 0));
    c.attributes.push_back(attribute("Seen", atYesNo, 0));
    c.attributes.push_back(attribute("Stars", atNumber, 0));
    c.attributes.push_back(attribute("Note", atText, 1));
    for (const char* path :
        { "/home/me/Photos/beach.jpg", "/home/me/Photos/2004/x.bmp", "/mnt/disk/a.jpg" }) {
        auto info = std::make_unique<TFileInfo>(path);
        // AddToFileInfo gives each file one default value per attribute. As the expected bytes
        // show, that makes two texts (Place, then Note), one Yes/No value and one number.
        for (const auto& a : c.attributes)
            a->AddToFileInfo(*info);
        c.files.push_back(std::move(info));
    }
    // Slot 1 is the Note text; the Yes/No byte 2 and the number -4 check that values other than
    // the defaults survive.
    c.files[0]->TextValues[1] = "sunny";
    c.files[0]->BoolValues[0] = 2;
    c.files[0]->NumberValues[0] = -4;
    c.albums.push_back({ 0, "Holiday", false, "" });
    c.albums.push_back({ 1, "Beach", false, "" });
    // Level 2 puts the file link under Beach, which is under Holiday; Work starts a new top level.
    c.albums.push_back({ 2, "beach.jpg", true, "/home/me/Photos/beach.jpg" });
    c.albums.push_back({ 0, "Work", false, "" });
    return c;
}

} // namespace

TEST(LibraryFile, WrittenByteForByteAndReadBackWhole)
{
    Builder want;
    // The header is the magic string, the version word 1, the three scan strings and the
    // subdirectory byte 0, followed by the file count as a 32-bit integer.
    want.str(LibraryFile::Magic).u16(1).str("jpg,bmp").str("cat").str("dog,raw").u8(0).i32(3);
    want.str("/home/me/Photos/beach.jpg").u16(2).str("t-Place").str("sunny");
    // The Yes/No array is count 1 with byte 2; the numbers are count 1 with -4 as a
    // two's-complement word.
    want.u16(1).u8(2).u16(1).u16(-4);
    for (const char* path : { "/home/me/Photos/2004/x.bmp", "/mnt/disk/a.jpg" })
        want.str(path).u16(2).str("t-Place").str("t-Note").u16(1).u8(1).u16(1).u16(7);
    // The album section is a count of 4, then each entry as level, caption and a hasFile byte,
    // with the path only after a 1.
    want.i32(4).i32(0).str("Holiday").u8(0).i32(1).str("Beach").u8(0);
    want.i32(2).str("beach.jpg").u8(1).str("/home/me/Photos/beach.jpg").i32(0).str("Work").u8(0);
    // The attributes follow in list order, each as name, index word, type word, default text,
    // Boolean byte and number.
    want.i32(4);
    want.str("Place").u16(0).u16(0).str("t-Place").u8(1).u16(7);
    want.str("Seen").u16(0).u16(1).str("t-Seen").u8(1).u16(7);
    want.str("Stars").u16(0).u16(2).str("t-Stars").u8(1).u16(7);
    want.str("Note").u16(1).u16(0).str("t-Note").u8(1).u16(8);

    TempDir dir;
    const LibraryFile::Contents source = sample();
    int pumps = 0;
    const Bytes bytes = writtenBytes(dir, LibraryFile::View(source), [&] { ++pumps; });
    EXPECT_EQ(bytes, want.b);
    // After every file record, album entry and attribute.
    EXPECT_EQ(pumps, 3 + 4 + 4);

    pumps = 0;
    const LibraryFile::Contents read = readBytes(dir, bytes, [&] { ++pumps; });
    EXPECT_EQ(pumps, 3 + 4 + 4);
    EXPECT_EQ(dump(read), dump(source));
    // Writing what was read gives the same bytes, so nothing is lost or reordered on either side.
    EXPECT_EQ(writtenBytes(dir, LibraryFile::View(read)), bytes);
}

// A path is kept once, in its first record: "/a//b.jpg" repeats "/a/b.jpg", paths of other
// systems repeat only as written. Album entries keep their paths and levels as written.
TEST(LibraryFile, RepeatedPathsAreKeptOnceAndAlbumEntriesAsWritten)
{
    // Only the four records in the dump below are kept. /p//a.jpg, //p/a.jpg and the last /p/a.jpg
    // repeat the first path, and the second C:\x.jpg repeats the third record. C:/x.jpg and
    // /p/a.jpg/ count as paths of their own.
    const char* records[][2] = {
        { "/p/a.jpg", "first" },
        { "/p//a.jpg", "respelled" },
        { "C:\\x.jpg", "windows" },
        { "C:/x.jpg", "other separator" },
        { "//p/a.jpg", "respelled at the top" },
        { "C:\\x.jpg", "again" },
        { "/p/a.jpg/", "no file" },
        { "/p/a.jpg", "again" },
    };
    Builder file;
    file.header().i32(static_cast<std::int64_t>(std::size(records)));
    for (const auto& record : records)
        file.str(record[0]).u16(1).str(record[1]).u16(0).u16(0);
    // Three album entries follow: level 7 pointing at the respelled path, level -1, and an entry
    // whose file is not in the library.
    file.i32(3).i32(7).str("deep").u8(1).str("/p//a.jpg");
    file.i32(-1).str("up").u8(0).i32(0).str("gone").u8(1).str("/not/read.jpg");
    file.i32(1).attribute("Note", 0, atText);

    TempDir dir;
    const LibraryFile::Contents c = readBytes(dir, file.b);
    // Level -1 comes back as 4294967295 because levels are unsigned 32-bit, and album paths are
    // kept as written even when no file record has them.
    EXPECT_EQ(dump(c),
        "scan jpg|||sub\n"
        "file /p/a.jpg 'first'\n"
        "file C:\\x.jpg 'windows'\n"
        "file C:/x.jpg 'other separator'\n"
        "file /p/a.jpg/ 'no file'\n"
        "album 7 deep -> /p//a.jpg\n"
        "album 4294967295 up\n"
        "album 0 gone -> /not/read.jpg\n"
        "attribute Note 0/0 '' b0 n0\n");
}

TEST(LibraryFile, EveryTruncationIsRejected)
{
    TempDir dir;
    const Bytes full = writtenBytes(dir, LibraryFile::View(sample()));
    // Every proper prefix, down to the empty file, must raise EReadError rather than yield fewer
    // records.
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(readBytes(dir, full.substr(0, length)), EReadError);
    }
}

TEST(LibraryFile, DamagedFilesAreRejectedWithTheirReason)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // Each case holds a fragment its message must contain. The count cases show that a count is
    // checked against the bytes left before its items are read. The slot cases put two text
    // attributes at index 0, or a number attribute at index 1 with none at 0. The value cases give
    // a file a value with no attribute, or no Yes/No value for a Yes/No attribute.
    const Case cases[] = {
        { "other magic", Builder().str("OrvikTechnologies Dovir Ozuzf").u16(1).b,
            "This is not a Orvik Technologies Dovir Ozuze file." },
        { "version 2", Builder().header(2).b,
            "Invalid file version when reading file main Procedure." },
        { "file count past the end", Builder().header().i32(-1).b, "file records" },
        { "one file record missing", Builder().header().i32(1).b,
            "it counts 1 file record but only 0 bytes follow." },
        { "negative album count", Builder().header().i32(0).i32(-1).b, "negative" },
        { "album count past the end", Builder().header().i32(0).i32(1000).b, "album entries" },
        { "attribute count past the end", Builder().header().i32(0).i32(0).i32(50).b,
            "attributes" },
        { "type 3", Builder().header().i32(0).i32(0).i32(1).attribute("X", 0, 3).b,
            "unknown type 3" },
        { "type 258", Builder().header().i32(0).i32(0).i32(1).attribute("X", 0, 258).b,
            "unknown type 258" },
        { "slot used twice",
            Builder().header().i32(0).i32(0).i32(2).attribute("X", 0, 0).attribute("Y", 0, 0).b,
            "twice" },
        { "slot gap", Builder().header().i32(0).i32(0).i32(1).attribute("X", 1, 2).b, "gaps" },
        { "values without attribute", Builder().header().i32(1).file("/a.jpg", 1).i32(0).i32(0).b,
            "do not match" },
        { "missing value",
            Builder().header().i32(1).file("/a.jpg").i32(0).i32(1).attribute("X", 0, 1).b,
            "do not match" },
        { "byte after the attributes", Builder().header().i32(0).i32(0).i32(0).u8(0).b,
            "1 byte follows the last attribute." },
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readBytes(dir, c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
            // No message may contain two periods in a row.
            EXPECT_EQ(e.Message().find(".."), std::string::npos) << e.Message();
        }
    }
}

// Records and album entries are written and read in blocks: a file of several blocks, whose
// items cross the blocks' edges at every alignment, reads back whole, and cut anywhere near an
// edge it is refused at the very byte where it ends.
TEST(LibraryFile, ALargeFileReadsBackWholeAndACutOneFailsWhereItEnds)
{
    LibraryFile::Contents source;
    source.attributes.push_back(attribute("Place", atText, 0));
    source.attributes.push_back(attribute("Seen", atYesNo, 0));
    source.attributes.push_back(attribute("Stars", atNumber, 0));
    // 5000 files with an album entry each make a file longer than three 256 KiB blocks; text
    // lengths follow i % 251, so item edges fall at shifting offsets.
    for (int i = 0; i < 5000; ++i) {
        auto info = std::make_unique<TFileInfo>(
            "/lib/dir" + std::to_string(i / 50) + "/file-" + std::to_string(i) + ".jpg");
        // Among them the longest text the form holds.
        info->TextValues = { std::string(
            i == 7 ? 65535 : static_cast<std::size_t>(i % 251), static_cast<char>('a' + i % 26)) };
        info->BoolValues = { static_cast<std::uint8_t>(i % 3) };
        info->NumberValues = { static_cast<std::int16_t>(i - 2000) };
        // Odd entries are level 1 and link to their own file; even entries are level 0 with no
        // path.
        source.albums.push_back({ static_cast<std::uint32_t>(i % 2), "entry " + std::to_string(i),
            i % 2 == 1, i % 2 == 1 ? info->FileName : "" });
        source.files.push_back(std::move(info));
    }
    TempDir dir;
    const Bytes bytes = writtenBytes(dir, LibraryFile::View(source));
    constexpr std::size_t Block = 256 * 1024;
    ASSERT_GT(bytes.size(), 3 * Block);
    EXPECT_EQ(dump(readBytes(dir, bytes)), dump(source));

    for (std::size_t edge : { Block, 2 * Block, 3 * Block }) {
        // Cuts within 300 bytes of each block edge, stepping by 7, land inside items and between
        // them on both sides of the boundary.
        for (std::size_t length = edge - 300; length < edge + 300; length += 7) {
            SCOPED_TRACE(length);
            try {
                readBytes(dir, bytes.substr(0, length));
                ADD_FAILURE() << "accepted";
            } catch (const EReadError& e) {
                // "... at offset X needs N bytes, but only M remain(s).": X + M is the length.
                const std::string& m = e.Message();
                const std::size_t at = m.find(" at offset ");
                const std::size_t only = m.find("but only ");
                ASSERT_TRUE(at != std::string::npos && only != std::string::npos) << m;
                // " at offset " is 11 characters and "but only " is 9, so each substring starts at
                // its number, and stoull stops at the first non-digit. For example, a read at
                // offset 262140 with 4 bytes remaining gives 262144.
                EXPECT_EQ(std::stoull(m.substr(at + 11)) + std::stoull(m.substr(only + 9)), length)
                    << m;
            }
        }
    }
}
