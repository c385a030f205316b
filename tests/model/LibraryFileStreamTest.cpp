/*
 * Checks the binary form TLibraryFileStream gives library records. Integers, words and strings are
 * pinned down byte by byte, and TFileInfo and TAttribute records are compared with exact expected
 * bytes and read back through LoadFromStream. Each test writes through a fresh stream with the
 * written helper, which closes the file before readAll loads it, so a test sees exactly what
 * reached disk. The readers take a version number, and the tests require that a wrong version
 * fails before any byte is consumed. They also require that truncated input raises EReadError and
 * leaves the target object as it was, and that values beyond the format's ranges raise
 * ERangeError.
 */
#include "model/LibraryFileStream.h"

#include "TempDir.h"
#include "model/Attributes.h"
#include "model/FileInfo.h"
#include "platform/Exceptions.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readAll(const std::string& fileName)
{
    // Loads the whole file at once, so the returned vector holds every byte the stream flushed, in
    // order.
    TMemoryStream m;
    m.LoadFromFile(fileName);
    return m.Bytes();
}

// Writes only the first count bytes, which is how the truncation test makes each prefix of a valid
// stream; fmCreate replaces any earlier file of that name.
void writeAll(const std::string& fileName, const Bytes& bytes, std::size_t count)
{
    TFileStream s(fileName, fmCreate);
    s.WriteBuffer(bytes.data(), std::int64_t(count));
    s.FlushBuffer();
}

// Writes through a fresh library stream and returns the file's bytes.
Bytes written(const TempDir& dir, const std::function<void(TLibraryFileStream&)>& write)
{
    {
        // The inner scope ends the stream before the file is read back, so the bytes are read from
        // a closed file.
        TLibraryFileStream s(dir.file("w"), fmCreate);
        write(s);
        s.FlushBuffer();
    }
    return readAll(dir.file("w"));
}

TFileInfo sampleFile()
{
    // Encoded in 18 bytes: the name, one text "x", an empty Yes/No array and one number -2, as the
    // "file a.jpg" case spells out.
    TFileInfo f("a.jpg");
    f.TextValues = { "x" };
    f.NumberValues = { -2 };
    return f;
}

TAttribute ratingAttribute()
{
    // Written as 17 bytes: the name, index 0 as a word, type atNumber as the word 2, an empty
    // default text, a zero Boolean byte and the number 5.
    TAttribute a;
    a.Name = "Rating";
    a.Index = 0;
    a.AttrType = atNumber;
    a.DefaultNumber = 5;
    return a;
}

// Compares the four fields a file record stores, so a round trip can be checked field by field.
bool sameFile(const TFileInfo& a, const TFileInfo& b)
{
    return a.FileName == b.FileName && a.TextValues == b.TextValues && a.BoolValues == b.BoolValues
        && a.NumberValues == b.NumberValues;
}

bool sameAttribute(const TAttribute& a, const TAttribute& b)
{
    return a.Name == b.Name && a.Index == b.Index && a.AttrType == b.AttrType
        && a.DefaultText == b.DefaultText && a.DefaultBool == b.DefaultBool
        && a.DefaultNumber == b.DefaultNumber;
}

} // namespace

TEST(LibraryFileStream, RecordsAreStoredByteForByte)
{
    TempDir dir;
    // Four bytes all above 127; the case that writes them expects them unchanged after a two-byte
    // length.
    const std::string high = "\xC3\xA5\xFF\x80";
    // Each case pairs a write with the exact bytes expected. Numbers are little-endian two's
    // complement, so the integer -2 is FE FF FF FF and the small int -32768 is 00 80. A string is
    // a two-byte length followed by its bytes. A file record is its name, then the text, Yes/No
    // and number arrays, each led by a two-byte count.
    struct Case {
        const char* name;
        std::function<void(TLibraryFileStream&)> write;
        Bytes expected;
    } cases[] = {
        { "integer", [](auto& s) { s.WriteInteger(-2); }, { 0xFE, 0xFF, 0xFF, 0xFF } },
        { "word and small int",
            [](auto& s) {
                s.WriteWord(0x1234);
                s.WriteSmallInt(-32768);
            },
            { 0x34, 0x12, 0x00, 0x80 } },
        { "byte", [](auto& s) { s.WriteByte(1); }, { 0x01 } },
        { "empty string", [](auto& s) { s.WriteString(""); }, { 0x00, 0x00 } },
        { "bytes above 127", [&](auto& s) { s.WriteString(high); },
            { 0x04, 0x00, 0xC3, 0xA5, 0xFF, 0x80 } },
        { "file with empty arrays", [](auto& s) { TFileInfo("p").SaveToStream(s); },
            { 0x01, 0x00, 'p', 0, 0, 0, 0, 0, 0 } },
        { "file a.jpg", [](auto& s) { sampleFile().SaveToStream(s); },
            { 0x05, 0x00, 0x61, 0x2E, 0x6A, 0x70, 0x67, 0x01, 0x00, 0x01, 0x00, 0x78, 0x00, 0x00,
                0x01, 0x00, 0xFE, 0xFF } },
        { "Yes/No values",
            [](auto& s) {
                // The empty name gives the leading 00 00; each Yes/No value takes one byte, true
                // as 1 and false as 0.
                TFileInfo f("");
                f.BoolValues = { true, false };
                f.SaveToStream(s);
            },
            { 0, 0, 0, 0, 0x02, 0x00, 0x01, 0x00, 0, 0 } },
        { "attribute Rating", [](auto& s) { ratingAttribute().SaveToStream(s); },
            { 0x06, 0x00, 0x52, 0x61, 0x74, 0x69, 0x6E, 0x67, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                0x00, 0x05, 0x00 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(dir, c.write), c.expected);
    }
}

TEST(LibraryFileStream, StringAndArrayLimits)
{
    TempDir dir;
    // 65535 bytes is the longest string a two-byte length can count, so the file is 65535 + 2 =
    // 65537 bytes.
    EXPECT_EQ(written(dir, [](auto& s) { s.WriteString(std::string(65535, 'x')); }).size(), 65537u);

    Bytes partial;
    // One byte more exceeds what the two-byte length holds and raises ERangeError.
    EXPECT_THROW(partial = written(dir, [](auto& s) { s.WriteString(std::string(65536, 'x')); }),
        ERangeError);
    EXPECT_TRUE(readAll(dir.file("w")).empty()); // nothing of the string was written

    // An over-long array fails before its count; what came before stays in the stream.
    TFileInfo f("p");
    // 65536 Yes/No values are one more than a two-byte count can hold.
    f.BoolValues.assign(65536, true);
    {
        TLibraryFileStream s(dir.file("w"), fmCreate);
        // The name and the empty text count are already out when the Yes/No count is refused; once
        // the stream closes at the end of the scope, those five bytes are in the file.
        EXPECT_THROW(f.SaveToStream(s), ERangeError);
    }
    EXPECT_EQ(readAll(dir.file("w")), (Bytes { 0x01, 0x00, 'p', 0x00, 0x00 }));

    // A default-constructed attribute is refused on write, as is one whose type is -1.
    TAttribute unassigned;
    EXPECT_THROW(written(dir, [&](auto& s) { unassigned.SaveToStream(s); }), ERangeError);
    TAttribute badType = ratingAttribute();
    badType.AttrType = -1;
    EXPECT_THROW(written(dir, [&](auto& s) { badType.SaveToStream(s); }), ERangeError);
}

TEST(LibraryFileStream, ReadersCheckTheVersionBeforeReading)
{
    TempDir dir;
    written(dir, [](auto& s) {
        sampleFile().SaveToStream(s);
        ratingAttribute().SaveToStream(s);
    });
    // Both records are on disk, and the reads below start at offset 0.
    TLibraryFileStream s(dir.file("w"), fmOpenRead);
    TFileInfo f("keep");
    try {
        // Version 2 is refused for file records and version 0 for attributes; only version 1 is
        // read further down.
        f.LoadFromStream(s, 2);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid file version when reading file info object.");
    }
    TAttribute a;
    try {
        a.LoadFromStream(s, 0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid file version when reading attribute object.");
    }
    // Position 0 and the unchanged name show that each version check runs before any byte is
    // consumed or any field is assigned.
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(f.FileName, "keep");
    f.LoadFromStream(s, 1);
    a.LoadFromStream(s, 1);
    EXPECT_TRUE(sameFile(f, sampleFile()));
    EXPECT_TRUE(sameAttribute(a, ratingAttribute()));
}

TEST(LibraryFileStream, StoredValuesAreReadAsWritten)
{
    TempDir dir;
    // A Boolean byte of 2 reads as true and is written back as 2; the attribute type keeps
    // only its low 8 bits; the index takes the whole unsigned word.
    writeAll(dir.file("w"),
        { 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, // file: one Boolean stored as 2
            0x01, 0x00, 'n', 0xFF, 0xFF, 0x02, 0x01, 0x00, 0x00, 0x07, 0x00, 0x00 }, // attribute
        21);
    TFileInfo f;
    TAttribute a;
    {
        TLibraryFileStream s(dir.file("w"), fmOpenRead);
        f.LoadFromStream(s, 1);
        a.LoadFromStream(s, 1);
    }
    ASSERT_EQ(f.BoolValues.size(), 1u);
    EXPECT_TRUE(f.BoolValues[0]);
    // FF FF reads as 65535, not -1, because the index takes the whole word as unsigned.
    EXPECT_EQ(a.Index, 65535);
    // The type word 0x0102 keeps only its low byte, 2.
    EXPECT_EQ(a.AttrType, 2);
    EXPECT_TRUE(a.DefaultBool);
    EXPECT_EQ(a.DefaultNumber, 0);
    // Written back, the type word becomes 02 00, while the Boolean bytes 2 and 7 come out as
    // stored.
    EXPECT_EQ(written(dir,
                  [&](auto& s) {
                      f.SaveToStream(s);
                      a.SaveToStream(s);
                  }),
        (Bytes { 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 'n', 0xFF, 0xFF,
            0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00 }));
}

TEST(LibraryFileStream, RandomRecordsRoundTrip)
{
    TempDir dir;
    // A fixed seed keeps the random records the same in every run.
    std::mt19937 rng(42);
    auto text = [&] {
        // From 0 to 39 arbitrary bytes, zero bytes and bytes above 127 included.
        std::string s(rng() % 40, ' ');
        for (char& c : s)
            c = char(rng());
        return s;
    };
    std::vector<TFileInfo> files(200);
    std::vector<TAttribute> attributes(50);
    for (TFileInfo& f : files) {
        f.FileName = "/photos/" + text() + ".jpg";
        // Each file gets the same count, from 0 to 5, of texts, Yes/No values and numbers.
        for (unsigned n = rng() % 6; n > 0; --n) {
            f.TextValues.push_back(text());
            f.BoolValues.push_back(static_cast<std::uint8_t>(rng())); // any byte, kept as stored
            f.NumberValues.push_back(std::int16_t(rng()));
        }
    }
    for (TAttribute& a : attributes) {
        a.Name = text();
        // The index spans 0 to 65535 and the type 0 to 2.
        a.Index = int(rng() % 65536);
        a.AttrType = std::int8_t(rng() % 3);
        a.DefaultText = text();
        a.DefaultBool = static_cast<std::uint8_t>(rng());
        a.DefaultNumber = std::int16_t(rng());
    }
    written(dir, [&](auto& s) {
        for (const auto& f : files)
            f.SaveToStream(s);
        for (const auto& a : attributes)
            a.SaveToStream(s);
    });
    TLibraryFileStream s(dir.file("w"), fmOpenRead);
    for (const TFileInfo& expected : files) {
        TFileInfo f;
        f.LoadFromStream(s, 1);
        ASSERT_TRUE(sameFile(f, expected));
    }
    for (const TAttribute& expected : attributes) {
        TAttribute a;
        a.LoadFromStream(s, 1);
        ASSERT_TRUE(sameAttribute(a, expected));
    }
    // Position equal to Size shows that the reads consumed exactly the bytes written.
    EXPECT_EQ(s.Position(), s.Size());
}

// Every proper prefix of a valid stream is a damaged file: reading it raises a read error that
// says where the file ends, and the object being read keeps its previous contents.
TEST(LibraryFileStream, EveryTruncationRaisesAReadErrorAndYieldsNothing)
{
    TempDir dir;
    TFileInfo full = sampleFile();
    // One Yes/No value makes the file record 19 bytes: 7 for the name, 2+3 for the text, 2+1 for
    // the Yes/No value and 2+2 for the number. The attribute adds 17 more, so the cuts run from 0
    // to 35.
    full.BoolValues = { true };
    const Bytes bytes = written(dir, [&](auto& s) {
        full.SaveToStream(s);
        ratingAttribute().SaveToStream(s);
    });
    const std::size_t fileRecordSize = 19;
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        writeAll(dir.file("cut"), bytes, cut);
        TLibraryFileStream s(dir.file("cut"), fmOpenRead);
        TFileInfo f("untouched");
        TAttribute a;
        try {
            f.LoadFromStream(s, 1);
            // Reaching here means the file record was whole, so the cut lies at or after byte 19,
            // and the attribute read that follows must throw.
            ASSERT_GE(cut, fileRecordSize);
            EXPECT_TRUE(sameFile(f, full));
            a.LoadFromStream(s, 1);
            FAIL() << "a truncated stream was read without an error";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find("ends unexpectedly"), std::string::npos) << e.Message();
            // With one byte, even the two-byte name length of the first record cannot be read.
            if (cut == 1) {
                EXPECT_NE(e.Message().find("needs 2 bytes, but only 1 remains."), std::string::npos)
                    << e.Message();
            }
        }
        // A failed file read leaves the object as constructed; from byte 19 on it holds the full
        // record instead.
        if (cut < fileRecordSize) {
            EXPECT_TRUE(sameFile(f, TFileInfo("untouched")));
        }
        // The attribute is never read whole, so it stays default for every cut.
        EXPECT_TRUE(sameAttribute(a, TAttribute()));
    }
}
