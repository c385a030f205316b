// The version block walk: root and fixed info, string tables, translations, and the checks that
// keep every read inside the block it belongs to.
//
//   root "VS_VERSION_INFO" (value: fixed info)
//     "StringFileInfo" -> tables "040904B0" -> strings "CompanyName" = text | binary
//     "VarFileInfo"    -> "Translation" (value: language, code page pairs)
//
// Each block: length, value length, [type: 32-bit form only], key with NUL, padding to 4, value,
// padding to 4, children up to its length. Offsets here are from the block's start, which the
// format aligns to 4.
#include "dialogs/TFileVersionInfo.h"

#include "dialogs/ExecutableVersionBlock.h"
#include "platform/Streams.h"
#include "platform/Strings.h"

#include <cstdio>
#include <optional>
#include <utility>

const char* const TFileVersionInfo::KeyNames[KeyCount + 1] = { "", "Comments", "CompanyName",
    "FileDescription", "FileVersion", "InternalName", "LegalCopyright", "LegalTradeMarks",
    "OriginalFilename", "ProductName", "ProductVersion", "SpecialBuild", "PrivateBuild" };

namespace {

constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr std::uint16_t FixedInfoSize = 52;

[[noreturn]] void fail()
{
    throw EFileVersionInfoError();
}

std::size_t align4(std::size_t offset)
{
    return (offset + 3) & ~std::size_t(3);
}

struct Block {
    std::size_t end = 0; // start + length, inside the parent
    std::uint16_t valueLength = 0;
    bool text = true;
    std::uint16_t type = 1;
    std::string key;
    std::size_t value = 0; // where the value starts
    std::size_t valueBytes = 0;
    std::size_t children = 0; // where the children start (may be past end: none)
};

class BlockWalk {
public:
    BlockWalk(std::span<const std::uint8_t> data)
        : m_data(data)
        // The 16-bit form has its key where the 32-bit one has its type word, below 2.
        , m_wide(data.size() >= 6 && word(4) < 2)
    {
    }

    bool Wide() const { return m_wide; }

    std::uint16_t word(std::size_t at) const
    {
        if (at > m_data.size() || m_data.size() - at < 2)
            fail();
        return std::uint16_t(m_data[at] | (m_data[at + 1] << 8));
    }
    std::uint32_t dword(std::size_t at) const
    {
        return std::uint32_t(word(at)) | (std::uint32_t(word(at + 2)) << 16);
    }

    // The block at offset inside [offset, parentEnd), or nothing for a length of 0, which ends
    // the walk of its level.
    std::optional<Block> read(std::size_t offset, std::size_t parentEnd) const
    {
        const std::size_t header = m_wide ? 6 : 4;
        if (parentEnd > m_data.size() || offset > parentEnd || parentEnd - offset < 2)
            fail();
        Block b;
        const std::uint16_t length = word(offset);
        if (length == 0)
            return std::nullopt;
        if (length < header || length > parentEnd - offset)
            fail();
        b.end = offset + length;
        b.valueLength = word(offset + 2);
        b.type = m_wide ? word(offset + 4) : 1;
        b.text = b.type == 1;
        const std::size_t keyEnd = readKey(offset + header, b.end, b.key);
        b.value = align4(keyEnd);
        b.valueBytes = m_wide && b.text ? std::size_t(b.valueLength) * 2 : b.valueLength;
        if (b.valueBytes > 0 && (b.value > b.end || b.valueBytes > b.end - b.value))
            fail();
        b.children = align4(b.value + b.valueBytes);
        return b;
    }

    // Runs visit on each child of parent in order; visit returns false to stop.
    template <class Visit> bool children(const Block& parent, Visit visit) const
    {
        std::size_t at = parent.children;
        while (at < parent.end) {
            const std::optional<Block> child = read(at, parent.end);
            if (!child)
                return true;
            if (!visit(*child))
                return false;
            // A child is at least its header long, so every step moves on.
            at = align4(child->end);
        }
        return true;
    }

    // The text value of b: from its start up to its first NUL, not past the block's end.
    std::string text(const Block& b) const
    {
        if (b.valueLength == 0)
            return {};
        if (!m_wide) {
            std::string out;
            for (std::size_t at = b.value; at < b.end && m_data[at] != 0; ++at)
                AppendUtf8(out, m_data[at]); // Latin-1
            return out;
        }
        std::u16string units;
        for (std::size_t at = b.value; at < b.end && b.end - at >= 2; at += 2) {
            const char16_t c = char16_t(word(at));
            if (c == 0)
                break;
            units += c;
        }
        return Utf16ToUtf8(units);
    }

    // A binary value of 1 to 4 bytes: exactly those bytes, little-endian, as "$" and two hex
    // digits a byte; longer or empty ones give "".
    std::string binary(const Block& b) const
    {
        if (b.valueLength < 1 || b.valueLength > 4)
            return {};
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < b.valueLength; ++i)
            value |= std::uint32_t(m_data[b.value + i]) << (8 * i);
        char out[16];
        std::snprintf(out, sizeof out, "$%.*x", int(b.valueLength) * 2, unsigned(value));
        return out;
    }

private:
    // Reads the NUL-terminated key at offset, which must end before end; returns the offset just
    // past its NUL.
    std::size_t readKey(std::size_t offset, std::size_t end, std::string& key) const
    {
        if (!m_wide) {
            for (std::size_t at = offset; at < end; ++at) {
                if (m_data[at] == 0)
                    return at + 1;
                AppendUtf8(key, m_data[at]); // Latin-1
            }
            fail();
        }
        std::u16string units;
        for (std::size_t at = offset; at < end && end - at >= 2; at += 2) {
            const char16_t c = char16_t(word(at));
            if (c == 0) {
                key = Utf16ToUtf8(units);
                return at + 2;
            }
            units += c;
        }
        fail();
    }

    std::span<const std::uint8_t> m_data;
    bool m_wide;
};

// The table key with every "0x" and then every character that is not a hexadecimal digit
// taken out.
std::string tableDigits(std::string key)
{
    for (std::size_t at; (at = key.find("0x")) != std::string::npos;)
        key.erase(at, 2);
    std::string digits;
    for (char c : key)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            digits += c;
    return digits;
}

std::uint32_t hexValue(std::string_view digits)
{
    std::uint32_t value = 0;
    for (char c : digits)
        value = value * 16
            + std::uint32_t(c <= '9' ? c - '0'
                    : c <= 'F'       ? c - 'A' + 10
                                     : c - 'a' + 10);
    return value;
}

} // namespace

TFileVersionInfo::TFileVersionInfo(const std::string& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    StreamByteSource source(stream);
    m_data = readVersionBlock(source);
    parse();
}

TFileVersionInfo TFileVersionInfo::FromBlock(std::span<const std::uint8_t> block)
{
    if (block.size() > MaxVersionBlockSize)
        fail();
    TFileVersionInfo info;
    info.m_data.assign(block.begin(), block.end());
    info.parse();
    return info;
}

void TFileVersionInfo::parse()
{
    const BlockWalk walk(m_data);
    const std::optional<Block> root = walk.read(0, m_data.size());
    if (!root || !SameText(root->key, "VS_VERSION_INFO") || root->valueLength != FixedInfoSize
        || root->valueBytes < FixedInfoSize || walk.dword(root->value) != FixedInfoSignature)
        fail();
    std::uint32_t* fixed[] = { &m_fixedInfo.dwSignature, &m_fixedInfo.dwStrucVersion,
        &m_fixedInfo.dwFileVersionMS, &m_fixedInfo.dwFileVersionLS, &m_fixedInfo.dwProductVersionMS,
        &m_fixedInfo.dwProductVersionLS, &m_fixedInfo.dwFileFlagsMask, &m_fixedInfo.dwFileFlags,
        &m_fixedInfo.dwFileOS, &m_fixedInfo.dwFileType, &m_fixedInfo.dwFileSubtype,
        &m_fixedInfo.dwFileDateMS, &m_fixedInfo.dwFileDateLS };
    for (std::size_t i = 0; i < std::size(fixed); ++i)
        *fixed[i] = walk.dword(root->value + 4 * i);

    auto stringTable = [&](const Block& table) {
        const std::string digits = tableDigits(table.key);
        if (digits.size() != 8)
            return false;
        m_languages.push_back(hexValue(std::string_view(digits).substr(0, 4))
            | (hexValue(std::string_view(digits).substr(4)) << 16));
        const int index = int(m_languages.size()) - 1;
        walk.children(table, [&](const Block& s) {
            std::string value;
            if (s.type == 0)
                value = walk.binary(s);
            else if (s.type == 1)
                value = walk.text(s);
            else
                fail();
            m_allItems.push_back({ s.key + "=" + value, index });
            return true;
        });
        return true;
    };
    auto varInfo = [&](const Block& var) {
        if (SameText(var.key, "Translation"))
            for (std::size_t i = 0; i < var.valueLength / 4u; ++i)
                m_translations.push_back(walk.dword(var.value + 4 * i));
        return true;
    };
    walk.children(*root, [&](const Block& child) {
        if (SameText(child.key, "StringFileInfo"))
            return walk.children(child, stringTable);
        if (SameText(child.key, "VarFileInfo"))
            return walk.children(child, varInfo);
        return false;
    });

    const std::uint32_t flags = m_fixedInfo.dwFileFlags & m_fixedInfo.dwFileFlagsMask;
    const std::pair<std::uint32_t, TFileFlag> bits[]
        = { { 0x01, ffDebug }, { 0x10, ffInfoInferred }, { 0x04, ffPatched },
              { 0x02, ffPreRelease }, { 0x08, ffPrivateBuild }, { 0x20, ffSpecialBuild } };
    for (const auto& [bit, flag] : bits)
        m_fileFlags.Set(flag, (flags & bit) != 0);
    for (const TVersionItem& item : m_allItems)
        if (item.Table == m_languageIndex)
            m_items.push_back(item.Text);
}

std::string TFileVersionInfo::GetKeyValue(int Index) const
{
    if (Index < 1 || Index > KeyCount)
        return {};
    const std::string_view key = KeyNames[Index];
    for (const std::string& item : m_items)
        if (item.size() > key.size() && item[key.size()] == '='
            && SameText(std::string_view(item).substr(0, key.size()), key))
            return item.substr(key.size() + 1);
    return {};
}
