// The version block walk on blocks written here: what each kind of block gives, in both forms,
// and damaged blocks, which must fail cleanly or keep what was read before the damage.
#include "VersionBlockBuilder.h"
#include "dialogs/TFileVersionInfo.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace versiontest;

namespace {

// Only the bytes reach the reader; the recorded block places are dropped.
TFileVersionInfo readBlock(const Block& root, Form form = Form::Wide)
{
    return TFileVersionInfo::FromBlock(BlockBuilder(form).Write(root).bytes);
}

Block table(std::string key, std::vector<Block> strings)
{
    return parent(std::move(key), std::move(strings));
}

Block strings(std::vector<Block> tables)
{
    return parent("StringFileInfo", std::move(tables));
}

} // namespace

// The same tree is written in both forms, and each form must read to identical results.
TEST(VersionBlock, BothFormsGiveTheSameStringsTablesAndTranslations)
{
    for (Form form : { Form::Wide, Form::Narrow }) {
        SCOPED_TRACE(form == Form::Wide ? "32-bit form" : "16-bit form");
        const TFileVersionInfo info = readBlock(typical(), form);
        EXPECT_EQ(info.Items(),
            (std::vector<std::string> {
                "CompanyName=Orvik", "FileVersion=1.2.3", "LegalCopyright=(c) Orvik" }));
        // Index 2 reads CompanyName, 4 reads FileVersion and 6 reads LegalCopyright, as the values
        // show.
        EXPECT_EQ(info.GetKeyValue(2), "Orvik");
        EXPECT_EQ(info.GetKeyValue(4), "1.2.3");
        EXPECT_EQ(info.GetKeyValue(6), "(c) Orvik");
        // The key's first four hex digits give the low word and its last four the high word:
        // 0x0409 is 1033 and 0x04E4 is 1252.
        EXPECT_EQ(info.Languages(), std::vector<std::uint32_t> { 1033u | (1252u << 16) });
        // Translations come back as stored, not swapped like Languages.
        EXPECT_EQ(info.Translations(), std::vector<std::uint32_t> { 0x04E40409 });
        EXPECT_EQ(info.FixedInfo().dwFileVersionMS, 0x00010002u);
        EXPECT_EQ(info.FixedInfo().dwFileVersionLS, 0x00030004u);
        EXPECT_EQ(info.LanguageIndex(), 0);
    }
}

TEST(VersionBlock, TableKeysGiveLanguageAndCodePage)
{
    struct Case {
        const char* key;
        std::vector<std::uint32_t> languages;
        bool itemsRead;
    };
    // A "0x" prefix, a hyphen between the halves and lowercase digits are all accepted. In
    // "0409-04b0", 0x04B0 is 1200.
    const Case cases[] = {
        { "040904E4", { 1033u | (1252u << 16) }, true },
        { "0x040904E4", { 1033u | (1252u << 16) }, true },
        { "0409-04b0", { 1033u | (1200u << 16) }, true },
        // A key of another length stops the whole walk: no items, no translations.
        { "0409E4", {}, false },
        { "040904E4FF", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const TFileVersionInfo info
            = readBlock(root({ strings({ table(c.key, { text("FileVersion", u"9") }) }),
                translations({ 0x04B00409 }) }));
        EXPECT_EQ(info.Languages(), c.languages);
        // After a failed key the walk has stopped, so FileVersion reads as empty rather than
        // throwing.
        EXPECT_EQ(info.GetKeyValue(4), c.itemsRead ? "9" : "");
        EXPECT_EQ(info.Translations().size(), c.itemsRead ? 1u : 0u);
    }
}

TEST(VersionBlock, AnUnknownChildOfTheRootStopsTheWalkKeepingWhatWasRead)
{
    // The string table comes before the unknown block and is kept; the translations come after it
    // and are not read.
    const TFileVersionInfo info
        = readBlock(root({ strings({ table("040904E4", { text("CompanyName", u"Orvik") }) }),
            parent("SomethingElse", {}), translations({ 0x04E40409 }) }));
    EXPECT_EQ(info.GetKeyValue(2), "Orvik");
    EXPECT_TRUE(info.Translations().empty());
}

TEST(VersionBlock, ABadRootIsNoVersionInformation)
{
    std::vector<std::pair<const char*, Block>> cases;
    Block b = typical();
    b.key = "VS_VERSION";
    cases.emplace_back("another root key", b);
    b = typical();
    // The root's fixed value is 52 bytes long, so a stored length of 48 no longer matches.
    b.valueLength = 48;
    cases.emplace_back("value length 48", b);
    b = root({}, Fixed { .signature = 0xFEEF04BE });
    cases.emplace_back("wrong signature", b);
    for (const auto& [name, block] : cases)
        for (Form form : { Form::Wide, Form::Narrow }) {
            SCOPED_TRACE(name);
            // Each bad root is tried in both forms.
            EXPECT_THROW(readBlock(block, form), EFileVersionInfoError);
        }
    Block lower = typical();
    lower.key = "vs_version_info";
    lower.children[0].key = "stringfileinfo";
    EXPECT_EQ(readBlock(lower).GetKeyValue(4), "1.2.3") << "keys match without regard to case";
}

TEST(VersionBlock, StringValues)
{
    struct Case {
        const char* name;
        Block block;
        std::string expected;
    };
    // The text is still written, but a stored length of 0 makes the value empty.
    Block noLength = text("Comments", u"ignored");
    noLength.valueLength = 0;
    Block unterminated = text("Comments", u"");
    unterminated.text = u"abc";
    // Binary values of 1, 2 or 4 bytes are read as a little-endian number and shown as "$" plus
    // hex digits. For example, {0x34, 0x12} becomes 0x1234, giving "$1234", and 0xAB shows in
    // lowercase. Other sizes give an empty value.
    std::vector<Case> cases = {
        { "text", text("Comments", u"plain"), "plain" },
        { "UTF-16 to UTF-8", text("Comments", u"\u00A9 \u20AC \U0001F600"),
            "\u00A9 \u20AC \U0001F600" },
        { "unpaired surrogate", text("Comments", u"a\xD800z"), "a\uFFFDz" },
        { "cut at the first NUL", text("Comments", std::u16string(u"ab\0cd", 5)), "ab" },
        { "value length 0 is empty", noLength, "" },
        // Two bytes and two padding bytes: exactly the two are read.
        { "two bytes", binary("Comments", { 0x34, 0x12 }), "$1234" },
        { "leading zero digits stay", binary("Comments", { 0x01, 0x00 }), "$0001" },
        { "four bytes", binary("Comments", { 0x78, 0x56, 0x34, 0x12 }), "$12345678" },
        { "one byte", binary("Comments", { 0xAB }), "$ab" },
        { "five bytes", binary("Comments", { 1, 2, 3, 4, 5 }), "" },
        { "no bytes", binary("Comments", {}), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TFileVersionInfo info
            = readBlock(root({ strings({ table("040904E4", { c.block }) }) }));
        // Index 1 reads Comments.
        EXPECT_EQ(info.GetKeyValue(1), c.expected);
    }
}

TEST(VersionBlock, ATextWithoutNulEndsWithItsBlock)
{
    // The blocks lose their last two bytes, the text's NUL; its value length leaves it out.
    Block abc = text("Comments", u"abc");
    // Three characters, so the stored length leaves out the NUL.
    abc.valueLength = 3;
    Written w = BlockBuilder(Form::Wide).Write(root({ strings({ table("040904E4", { abc }) }) }));
    // Goes from the last block to the root; when i passes 0 it wraps to the largest size_t and the
    // loop ends. Every block holds the final Comments value, so every total length shrinks by the
    // same 2.
    for (std::size_t i = w.blocks.size() - 1; i < w.blocks.size(); --i) {
        // Reads the little-endian total-length word at the block's start.
        std::size_t length = w.bytes[w.blocks[i].start] | (w.bytes[w.blocks[i].start + 1] << 8);
        length -= 2;
        w.bytes[w.blocks[i].start] = std::uint8_t(length & 0xFF);
        w.bytes[w.blocks[i].start + 1] = std::uint8_t(length >> 8);
    }
    // Drops the NUL's two bytes, which are the last bytes of the data.
    w.bytes.resize(w.bytes.size() - 2);
    EXPECT_EQ(TFileVersionInfo::FromBlock(w.bytes).GetKeyValue(1), "abc");
}

TEST(VersionBlock, ShortBinaryValuesReadOnlyTheirOwnBytes)
{
    Written padded
        = BlockBuilder(Form::Wide)
              .Write(root({ strings({ table("040904E4",
                  { binary("Comments", { 0x34, 0x12 }), text("CompanyName", u"x") }) }) }));
    // Block 3 is Comments (root, StringFileInfo and the table come first). Its value starts at
    // offset 24: three words (6 bytes) plus the key "Comments" with its NUL (9 × 2 = 18 bytes).
    // That offset is already aligned, so no padding comes between.
    const std::size_t value = padded.blocks[3].start + 24;
    ASSERT_EQ(padded.bytes[value], 0x34);
    // These are the two padding bytes before CompanyName; a reader that took four bytes would see
    // 0xFF.
    padded.bytes[value + 2] = 0xFF;
    padded.bytes[value + 3] = 0xFF;
    EXPECT_EQ(TFileVersionInfo::FromBlock(padded.bytes).GetKeyValue(1), "$1234")
        << "the padding after the value is not part of it";

    Written w
        = BlockBuilder(Form::Wide)
              .Write(root({ strings({ table("040904E4",
                  { text("CompanyName", u"x"), binary("Comments", { 0x12, 0x34, 0x56 }) }) }) }));
    // The last value ends the data: a four-byte read would run past it.
    ASSERT_EQ(w.bytes.size() % 4, 3u);
    // Three bytes, read little-endian as 0x563412.
    EXPECT_EQ(TFileVersionInfo::FromBlock(w.bytes).GetKeyValue(1), "$563412");
}

TEST(VersionBlock, AStringOfUnknownTypeIsAnError)
{
    Block odd = text("Comments", u"x");
    // Text blocks normally carry type 1 and binary ones type 0; type 2 is neither.
    odd.type = 2;
    EXPECT_THROW(
        readBlock(root({ strings({ table("040904E4", { odd }) }) })), EFileVersionInfoError);
}

TEST(VersionBlock, FileFlagsAreTheFlagsUnderTheMask)
{
    // Each mask bit and the flag it must give.
    const std::pair<std::uint32_t, TFileFlag> bits[]
        = { { 0x01, ffDebug }, { 0x02, ffPreRelease }, { 0x04, ffPatched },
              { 0x08, ffPrivateBuild }, { 0x10, ffInfoInferred }, { 0x20, ffSpecialBuild } };
    for (const auto& [bit, flag] : bits) {
        SCOPED_TRACE(bit);
        // The flags are ANDed with the mask: one bit set under the full mask gives exactly that
        // flag.
        EXPECT_EQ(readBlock(root({}, Fixed { .flagsMask = 0x3F, .flags = bit })).FileFlags(),
            TFileFlags { flag });
        // All bits set, but the mask lacks one of them: every flag except that one.
        EXPECT_TRUE(
            readBlock(root({}, Fixed { .flagsMask = 0x3F & ~bit, .flags = 0x3F })).FileFlags()
            == TFileFlags({ ffDebug, ffInfoInferred, ffPatched, ffPreRelease, ffPrivateBuild,
                   ffSpecialBuild })
                - TFileFlags { flag });
    }
}

TEST(VersionBlock, TwoTablesGiveTheirLanguagesAndTheFirstTablesItems)
{
    const TFileVersionInfo info = readBlock(root({
        strings({ table("040904E4", { text("CompanyName", u"Orvik") }),
            table("040704B0", { text("CompanyName", u"Orvik DE"), text("Comments", u"de") }) }),
        translations({ 0x04E40409, 0x04B00407 }),
    }));
    // Languages come from both table keys, in order.
    EXPECT_EQ(info.Languages(),
        (std::vector<std::uint32_t> { 0x0409u | (0x04E4u << 16), 0x0407u | (0x04B0u << 16) }));
    // AllItems keeps each table's items with the table's index; Items and GetKeyValue use only the
    // first table.
    EXPECT_EQ(info.AllItems(),
        (std::vector<TVersionItem> {
            { "CompanyName=Orvik", 0 }, { "CompanyName=Orvik DE", 1 }, { "Comments=de", 1 } }));
    EXPECT_EQ(info.Items(), std::vector<std::string> { "CompanyName=Orvik" });
    EXPECT_EQ(info.GetKeyValue(1), "") << "Comments is in the second table only";
    EXPECT_EQ(info.Translations(), (std::vector<std::uint32_t> { 0x04E40409, 0x04B00407 }));
}

TEST(VersionBlock, KeyValuesByIndex)
{
    const TFileVersionInfo info = readBlock(root({ strings({ table("040904E4",
        { text("comments", u"c"), text("CompanyNameExtra", u"no"), text("PrivateBuild", u"p"),
            text("FileVersion", u"a=b") }) }) }));
    // Index 1 matches "comments" whatever its case.
    EXPECT_EQ(info.GetKeyValue(1), "c") << "without regard to case";
    EXPECT_EQ(info.GetKeyValue(2), "") << "a longer key is another key";
    EXPECT_EQ(info.GetKeyValue(4), "a=b");
    // Index 12 is PrivateBuild; 0, negative indices and indices from 13 up give an empty value.
    EXPECT_EQ(info.GetKeyValue(12), "p");
    for (int index : { -1, 0, 13, 1000 })
        EXPECT_EQ(info.GetKeyValue(index), "") << index;
}

namespace {

// Reads a damaged block: it must fail with the reader's error, or succeed with no more items
// than the intact block, each with a key the intact block has (a walk the damage ends early
// keeps what it read, and the walk of the next level goes on).
void expectCleanOutcome(const std::vector<std::uint8_t>& bytes, const TFileVersionInfo& intact)
{
    // The text before the first '='. Because only the first '=' counts, a value holding one keeps
    // the rest.
    auto key = [](const TVersionItem& item) { return item.Text.substr(0, item.Text.find('=')); };
    std::vector<std::string> keys;
    for (const TVersionItem& item : intact.AllItems())
        keys.push_back(key(item));
    try {
        const TFileVersionInfo info = TFileVersionInfo::FromBlock(bytes);
        // A thrown EFileVersionInfoError is an accepted outcome; any other exception escapes and
        // fails the test.
        EXPECT_LE(info.AllItems().size(), intact.AllItems().size());
        for (const TVersionItem& item : info.AllItems())
            EXPECT_NE(std::find(keys.begin(), keys.end(), key(item)), keys.end()) << item.Text;
    } catch (const EFileVersionInfoError&) {
    }
}

// Holds every kind of block: text and binary values, two tables, and a translation list after
// them.
Block damageable()
{
    return root({ strings({ table("040904E4",
                                { text("CompanyName", u"Orvik"), binary("Comments", { 1, 2 }),
                                    text("FileVersion", u"1.0") }),
                      table("040704B0", { text("CompanyName", u"Orvik DE") }) }),
        translations({ 0x04E40409 }) });
}

} // namespace

TEST(VersionBlock, ABlockCutAnywhereIsAnError)
{
    for (Form form : { Form::Wide, Form::Narrow }) {
        const std::vector<std::uint8_t> bytes = BlockBuilder(form).Write(damageable()).bytes;
        // Every proper prefix, the empty one included, must throw.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            SCOPED_TRACE(size);
            // An exactly sized copy, so that a read past the cut is caught by the sanitizer.
            const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + long(size));
            EXPECT_THROW(TFileVersionInfo::FromBlock(cut), EFileVersionInfoError);
        }
    }
}

TEST(VersionBlock, DamagedLengthFieldsFailCleanly)
{
    for (Form form : { Form::Wide, Form::Narrow }) {
        const Written w = BlockBuilder(form).Write(damageable());
        const TFileVersionInfo intact = TFileVersionInfo::FromBlock(w.bytes);
        for (const BlockPlace& place : w.blocks)
            for (std::size_t field : { place.start, place.start + 2 }) {
                const std::uint16_t stored
                    = std::uint16_t(w.bytes[field] | (w.bytes[field + 1] << 8));
                // A length reaching 4 bytes past the parent's end; for the root this is past the
                // end of the data.
                const std::uint16_t pastParent = std::uint16_t(place.parentEnd - place.start + 4);
                // Four damaged values: zero, the stored value made odd, the largest value, and one
                // that runs past the parent.
                for (std::uint16_t value : { std::uint16_t(0), std::uint16_t(stored | 1),
                         std::uint16_t(0xFFFF), pastParent }) {
                    SCOPED_TRACE(testing::Message() << (form == Form::Wide ? "wide" : "narrow")
                                                    << " field at " << field << " = " << value);
                    std::vector<std::uint8_t> bytes = w.bytes;
                    bytes[field] = std::uint8_t(value & 0xFF);
                    bytes[field + 1] = std::uint8_t(value >> 8);
                    expectCleanOutcome(bytes, intact);
                }
            }
    }
}

TEST(VersionBlock, ABlockOverTheSizeLimitIsRefused)
{
    std::vector<std::uint8_t> bytes = BlockBuilder(Form::Wide).Write(typical()).bytes;
    // The builder's output is smaller than 64 KiB, so resize pads it with zeros: one byte over the
    // limit must be refused, while exactly 64 KiB is read.
    bytes.resize(64 * 1024 + 1);
    EXPECT_THROW(TFileVersionInfo::FromBlock(bytes), EFileVersionInfoError);
    bytes.resize(64 * 1024);
    EXPECT_EQ(TFileVersionInfo::FromBlock(bytes).GetKeyValue(4), "1.2.3")
        << "padding after the root is allowed";
}
