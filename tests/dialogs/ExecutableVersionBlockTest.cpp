// Finding the version block in executables: PE32 and PE32+ files written here and two made by a
// resource compiler (fixtures/), ELF files written here and this test program itself, whose
// block the build made from the CMake values.
#include "dialogs/ExecutableVersionBlock.h"

#include "ExecutableWriters.h"
#include "TempDir.h"
#include "VersionBlockBuilder.h"
#include "dialogs/TFileVersionInfo.h"
#include "platform/Streams.h"

#include <functional>
#include <gtest/gtest.h>

using namespace versiontest;

namespace {

// Reads the version block from file bytes held in memory; the tests below show that it throws
// EFileVersionInfoError when none can be found.
std::vector<std::uint8_t> blockOf(const std::vector<std::uint8_t>& file)
{
    MemoryByteSource source(file);
    return readVersionBlock(source);
}

std::vector<std::uint8_t> bytes(std::initializer_list<std::uint8_t> list)
{
    return list;
}

// Built on the first call and kept in a function-local static, so every test compares against
// identical bytes.
const std::vector<std::uint8_t>& sampleBlock()
{
    static const std::vector<std::uint8_t> block = BlockBuilder(Form::Wide).Write(typical()).bytes;
    return block;
}

} // namespace

TEST(ExecutableVersionBlock, PeFilesGiveTheirVersionResource)
{
    // Both layouts get a type-3 resource ahead of the type-16 one, so the reader must pick the
    // version type rather than the first resource it meets.
    for (bool plus : { false, true }) {
        SCOPED_TRACE(plus ? "PE32+" : "PE32");
        const PeFile pe = writePe(
            plus, { { 3, 1, 0, bytes({ 9, 9, 9, 9 }) }, { 16, 1, 0x409, sampleBlock() } });
        EXPECT_EQ(blockOf(pe.bytes), sampleBlock());

        // The same bytes, saved to disk, must also work through the file-based reader.
        TempDir dir;
        const std::string file = dir.file("program.exe");
        TMemoryStream stream;
        stream.WriteBuffer(pe.bytes.data(), std::int64_t(pe.bytes.size()));
        stream.SaveToFile(file);
        EXPECT_EQ(TFileVersionInfo(file).GetKeyValue(4), "1.2.3");
    }
}

TEST(ExecutableVersionBlock, PeChoosesTheFirstNameAndLanguageNeutralFirst)
{
    const auto a = bytes({ 'a' });
    const auto b = bytes({ 'b' });
    struct Case {
        const char* name;
        std::vector<PeResource> resources;
        std::vector<std::uint8_t> expected;
    };
    // Within the first name, a language-0 entry wins even when it is listed second; otherwise the
    // first language listed wins. A later name loses even with language 0, so name order comes
    // before language.
    const Case cases[] = {
        { "language 0 before the first", { { 16, 1, 0x409, a }, { 16, 1, 0, b } }, b },
        { "else the first language", { { 16, 1, 0x409, a }, { 16, 1, 0x407, b } }, a },
        { "the first name", { { 16, 7, 0x409, a }, { 16, 1, 0, b } }, a },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blockOf(writePe(false, c.resources).bytes), c.expected);
    }
}

TEST(ExecutableVersionBlock, DamagedOrIncompletePeFilesHaveNoVersionInformation)
{
    const PeFile good = writePe(true, { { 16, 1, 0, sampleBlock() } });
    // With one resource, the writer lays out the root, type and name directories in that order, so
    // index 2 is the directory whose entries are languages; data is the file offset of the data
    // entry, RVA then size.
    const std::size_t root = good.directories[0];
    const std::size_t language = good.directories[2];
    const std::size_t data = good.dataEntries[0];
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Each case damages one field of a copy of good, either at offsets the writer reports or at
    // fixed header positions: the PE header starts at 0x40 and the optional header at 0x40 + 24.
    const Case cases[] = {
        { "no resources", [&](auto& f) { putAt(f, good.resourceDirectoryField, 0, 8); } },
        { "resources outside every section",
            [&](auto& f) { putAt(f, good.resourceDirectoryField, 0x9000, 4); } },
        { "resources longer than their section",
            [&](auto& f) { putAt(f, good.resourceDirectoryField + 4, 0x10000, 4); } },
        { "data outside every section", [&](auto& f) { putAt(f, data, 0x9000, 4); } },
        { "data running past its section", [&](auto& f) { putAt(f, data + 4, 0x8000, 4); } },
        { "data of size 0", [&](auto& f) { putAt(f, data + 4, 0, 4); } },
        { "data over 64 KiB", [&](auto& f) { putAt(f, data + 4, 0x10001, 4); } },
        { "too many entries", [&](auto& f) { putAt(f, root + 12, 0xFFFF, 2); } },
        { "a version entry without a directory",
            [&](auto& f) { putAt(f, root + 16 + 4, 0x40, 4); } },
        { "a fourth level", [&](auto& f) { putAt(f, language + 16 + 4, 0x80000000, 4); } },
        { "directory offset outside the resources",
            [&](auto& f) { putAt(f, root + 16 + 4, 0x8000F000, 4); } },
        { "no PE signature", [&](auto& f) { f[0x40] = 'N'; } },
        { "PE header beyond the file", [&](auto& f) { putAt(f, 0x3C, 0xFFFFFFF0, 4); } },
        { "unknown optional header", [&](auto& f) { putAt(f, 0x40 + 24, 0x107, 2); } },
        { "no data directory for resources", [&](auto& f) { putAt(f, 0x40 + 24 + 108, 2, 4); } },
        { "optional header longer than the file",
            [&](auto& f) { putAt(f, 0x40 + 20, 0xFFFF, 2); } },
        { "section table beyond the file", [&](auto& f) { putAt(f, 0x40 + 6, 0xFFFF, 2); } },
        { "section stored beyond the file",
            [&](auto& f) { putAt(f, good.sectionHeader + 20, 0xFFFFFF00, 4); } },
    };
    // For example, 0x40 + 24 + 108 is the directory count written just before the PE32+ directory
    // array at offset 112; a count of 2 leaves out index 2, where the resource entry sits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> file = good.bytes;
        c.damage(file);
        EXPECT_THROW(blockOf(file), EFileVersionInfoError);
    }
    // Only a type-3 resource, so there is no version type to find.
    EXPECT_THROW(
        blockOf(writePe(false, { { 3, 1, 0, sampleBlock() } }).bytes), EFileVersionInfoError)
        << "no version resource";
    // Every proper prefix of the good file, from empty to one byte short, must be rejected rather
    // than read past its end.
    for (std::size_t size = 0; size < good.bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> cut(good.bytes.begin(), good.bytes.begin() + long(size));
        EXPECT_THROW(blockOf(cut), EFileVersionInfoError);
    }
}

TEST(ExecutableVersionBlock, FilesMadeByAResourceCompiler)
{
    // Both fixtures, 32-bit and 64-bit, must give the same strings, translations, fixed version
    // and flags.
    for (const char* name : { "version-pe32.dll", "version-pe64.dll" }) {
        SCOPED_TRACE(name);
        const TFileVersionInfo info(std::string(OV_FIXTURE_DIR "/") + name);
        EXPECT_EQ(info.Items(),
            (std::vector<std::string> { "CompanyName=Fixture Works",
                "FileDescription=Version fixture", "FileVersion=2.3.4.5",
                "LegalCopyright=Copyright \u00A9 Fixture Works", "ProductName=Fixture" }));
        EXPECT_EQ(info.AllItems().size(), 7u);
        // Each entry packs one value in the low 16 bits and another in the high 16 bits, in the
        // order the file lists them.
        EXPECT_EQ(info.Languages(),
            (std::vector<std::uint32_t> { 0x0409u | (1252u << 16), 0x0407u | (1200u << 16) }));
        EXPECT_EQ(info.Translations(),
            (std::vector<std::uint32_t> { 0x0409u | (1252u << 16), 0x0407u | (1200u << 16) }));
        EXPECT_EQ(info.FixedInfo().dwFileVersionMS, 0x00020003u);
        EXPECT_EQ(info.FixedInfo().dwFileVersionLS, 0x00040005u);
        EXPECT_TRUE(info.FileFlags() == TFileFlags { ffPreRelease });
    }
}

TEST(ExecutableVersionBlock, ElfFilesGiveTheirVersionSection)
{
    // All four combinations of class and byte order, each with a .text section ahead of the
    // version section that must be skipped.
    for (bool is64 : { false, true })
        for (bool big : { false, true }) {
            SCOPED_TRACE(testing::Message() << (is64 ? "64" : "32") << (big ? " BE" : " LE"));
            EXPECT_EQ(blockOf(writeElf(is64, big,
                          { { ".text", { 1, 2, 3 } }, { ".ov_version", sampleBlock() } })),
                sampleBlock());
        }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    // One section means three headers, and the table ends the file, so the last 64 bytes are the
    // version section's 64-bit header, with its name offset first.
    std::vector<std::uint8_t> nameOutside = writeElf(true, false, { { ".ov_version", { 1 } } });
    // The version section's name offset (section 2) past the end of the name table.
    putAt(nameOutside, nameOutside.size() - 64, 0xFFFF, 4);
    std::vector<std::uint8_t> dataOutside
        = writeElf(true, false, { { ".ov_version", sampleBlock() } });
    // Offset 24 in a 64-bit header is the data offset; a value near 2^64 lies past the file, and
    // adding the size to it would overflow.
    putAt(dataOutside, dataOutside.size() - 64 + 24, 0xFFFFFFFFFFFFFF00, 8);
    std::vector<std::uint8_t> tableOutside
        = writeElf(false, false, { { ".ov_version", sampleBlock() } });
    // Offset 0x20 is where the writer puts the section table's offset in a 32-bit file.
    putAt(tableOutside, 0x20, 0xFFFFFF00, 4);
    // "a similar name" shows the match is exact; "no bytes stored" uses type 8, so the header
    // claims a size but the file holds no data; "unknown class" sets byte 4 to neither 1 nor 2.
    const Case cases[] = {
        { "no version section", writeElf(true, false, { { ".text", { 1, 2, 3 } } }) },
        { "a similar name", writeElf(true, false, { { ".ov_version2", sampleBlock() } }) },
        { "no bytes stored", writeElf(true, false, { { ".ov_version", sampleBlock(), 8 } }) },
        { "an empty section", writeElf(true, false, { { ".ov_version", {} } }) },
        { "name outside the name table", nameOutside },
        { "data outside the file", dataOutside },
        { "section table outside the file", tableOutside },
        { "unknown class",
            [] {
                auto f = writeElf(true, false, {});
                f[4] = 3;
                return f;
            }() },
        { "empty file", {} },
        { "a text file", bytes({ 'h', 'e', 'l', 'l', 'o', '\n' }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(blockOf(c.file), EFileVersionInfoError);
    }
    const std::vector<std::uint8_t> good
        = writeElf(true, false, { { ".ov_version", sampleBlock() } });
    // As for PE, every shorter prefix must fail.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + long(size));
        EXPECT_THROW(blockOf(cut), EFileVersionInfoError);
    }
}

TEST(ExecutableVersionBlock, ThisProgramCarriesTheBuildsValues)
{
    // Reads the running test binary through its /proc path, so this test needs a system that
    // provides it.
    const TFileVersionInfo info("/proc/self/exe");
    EXPECT_EQ(info.GetKeyValue(4), OV_EXPECTED_VERSION);
    EXPECT_EQ(info.GetKeyValue(10), OV_EXPECTED_VERSION);
    EXPECT_EQ(info.GetKeyValue(2), OV_EXPECTED_COMPANY);
    EXPECT_EQ(info.GetKeyValue(6), OV_EXPECTED_COPYRIGHT);
    EXPECT_EQ(info.FixedInfo().dwFileVersionMS,
        (std::uint32_t(OV_EXPECTED_MAJOR) << 16) | std::uint32_t(OV_EXPECTED_MINOR));
    EXPECT_EQ(info.FixedInfo().dwFileVersionLS,
        (std::uint32_t(OV_EXPECTED_PATCH) << 16) | std::uint32_t(OV_EXPECTED_TWEAK));
    EXPECT_TRUE(info.FileFlags().Empty());
}

TEST(ExecutableVersionBlock, FilesThatCannotBeReadRaiseTheFileError)
{
    TempDir dir;
    // A missing file fails at opening with EFOpenError; an empty file opens but holds no block, so
    // it fails with the version error.
    EXPECT_THROW(TFileVersionInfo(dir.file("missing")), EFOpenError);
    const std::string empty = dir.file("empty");
    TMemoryStream().SaveToFile(empty);
    EXPECT_THROW(TFileVersionInfo info(empty), EFileVersionInfoError);
}
