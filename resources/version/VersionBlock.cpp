// The program's version block: the version-information layout in its 32-bit form (UTF-16 keys
// and texts, a type word in every block), built by the compiler from the values CMake sets and
// placed in an allocated read-only section of its own, where TFileVersionInfo finds it in the
// program file. Stripping keeps such a section (it would drop a .note one).
#include "resources/ProgramInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Builds the block at compile time; anything that does not fit stops the build.
class BlockWriter {
public:
    static constexpr std::size_t Capacity = 4096;

    constexpr std::size_t Size() const { return m_size; }
    constexpr std::uint8_t At(std::size_t index) const { return m_bytes[index]; }

    constexpr void Word(std::uint16_t value)
    {
        byte(std::uint8_t(value & 0xFF));
        byte(std::uint8_t(value >> 8));
    }
    constexpr void DWord(std::uint32_t value)
    {
        Word(std::uint16_t(value & 0xFFFF));
        Word(std::uint16_t(value >> 16));
    }
    constexpr void Text(std::u16string_view text)
    {
        for (char16_t c : text)
            Word(std::uint16_t(c));
        Word(0);
    }
    constexpr void Align()
    {
        while (m_size % 4 != 0)
            byte(0);
    }

    // Starts a block: its length (filled in by End), value length, type and key, then the
    // padding before the value. Returns where the block starts.
    constexpr std::size_t Begin(std::u16string_view key, std::uint16_t valueLength, bool text)
    {
        Align();
        const std::size_t start = m_size;
        Word(0);
        Word(valueLength);
        Word(text ? 1 : 0);
        Text(key);
        Align();
        return start;
    }
    // The length covers the block and its children, not the padding after it.
    constexpr void End(std::size_t start)
    {
        const std::size_t length = m_size - start;
        if (length > 0xFFFF)
            throw "a version block is longer than its 16-bit length allows";
        m_bytes[start] = std::uint8_t(length & 0xFF);
        m_bytes[start + 1] = std::uint8_t(length >> 8);
    }

    constexpr void String(std::u16string_view key, std::u16string_view value)
    {
        // A text's value length counts UTF-16 units, its NUL included.
        const std::size_t start = Begin(key, std::uint16_t(value.size() + 1), true);
        Text(value);
        End(start);
    }

private:
    constexpr void byte(std::uint8_t value)
    {
        if (m_size == Capacity)
            throw "the version block outgrew its writer";
        m_bytes[m_size++] = value;
    }

    std::array<std::uint8_t, Capacity> m_bytes {};
    std::size_t m_size = 0;
};

constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t FixedInfoVersion = 0x00010000;
// The six file flags (debug, pre-release, patched, private build, info inferred, special build)
// are all meaningful; none is set.
constexpr std::uint32_t FileFlagsMask = 0x3F;
constexpr std::uint32_t FileTypeApplication = 1;

constexpr BlockWriter build()
{
    constexpr std::uint32_t versionHigh
        = (std::uint32_t(OV_VERSION_MAJOR) << 16) | OV_VERSION_MINOR;
    constexpr std::uint32_t versionLow = (std::uint32_t(OV_VERSION_PATCH) << 16) | OV_VERSION_TWEAK;

    BlockWriter w;
    const std::size_t root = w.Begin(u"VS_VERSION_INFO", 52, false);
    for (std::uint32_t value : { FixedInfoSignature, FixedInfoVersion, versionHigh, versionLow,
             versionHigh, versionLow, FileFlagsMask, std::uint32_t(0), std::uint32_t(0),
             FileTypeApplication, std::uint32_t(0), std::uint32_t(0), std::uint32_t(0) })
        w.DWord(value);

    const std::size_t stringInfo = w.Begin(u"StringFileInfo", 0, true);
    // US English, texts in UTF-16 (code page 1200).
    const std::size_t table = w.Begin(u"040904B0", 0, true);
    w.String(u"CompanyName", u"" OV_COMPANY_NAME);
    w.String(u"FileDescription", u"" OV_FILE_DESCRIPTION);
    w.String(u"FileVersion", u"" OV_VERSION_TEXT);
    w.String(u"InternalName", u"" OV_INTERNAL_NAME);
    w.String(u"LegalCopyright", u"" OV_LEGAL_COPYRIGHT);
    w.String(u"OriginalFilename", u"" OV_INTERNAL_NAME);
    w.String(u"ProductName", u"" OV_PRODUCT_NAME);
    w.String(u"ProductVersion", u"" OV_VERSION_TEXT);
    w.End(table);
    w.End(stringInfo);

    const std::size_t varInfo = w.Begin(u"VarFileInfo", 0, true);
    const std::size_t translation = w.Begin(u"Translation", 4, false);
    w.Word(0x0409);
    w.Word(1200);
    w.End(translation);
    w.End(varInfo);
    w.End(root);
    return w;
}

constexpr BlockWriter Built = build();

constexpr std::array<std::uint8_t, Built.Size()> bytes()
{
    std::array<std::uint8_t, Built.Size()> out {};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = Built.At(i);
    return out;
}

// Kept by the compiler and the linker although nothing in the program refers to it.
[[gnu::used, gnu::retain, gnu::section(OV_VERSION_SECTION)]] alignas(
    4) const std::array<std::uint8_t, Built.Size()> VersionBlock = bytes();

} // namespace
