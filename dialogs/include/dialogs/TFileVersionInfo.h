// The reader of a file's version information: the version block of an executable (ELF or PE,
// found by ExecutableVersionBlock.h) walked into its fixed numbers, string tables and
// translations. It does not look at anything else in the file.
#pragma once

#include "platform/EnumSet.h"
#include "platform/Exceptions.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

OV_DECLARE_EXCEPTION(EToolsError, Exception, "Tools error");
OV_DECLARE_EXCEPTION(EFileVersionInfoError, EToolsError, "File contains no version information");

enum TFileFlag { ffDebug, ffInfoInferred, ffPatched, ffPreRelease, ffPrivateBuild, ffSpecialBuild };
using TFileFlags = EnumSet<TFileFlag>;

// The fixed-file-info block, as stored.
struct TFixedFileInfo {
    std::uint32_t dwSignature = 0;
    std::uint32_t dwStrucVersion = 0;
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
    std::uint32_t dwFileFlagsMask = 0;
    std::uint32_t dwFileFlags = 0;
    std::uint32_t dwFileOS = 0;
    std::uint32_t dwFileType = 0;
    std::uint32_t dwFileSubtype = 0;
    std::uint32_t dwFileDateMS = 0;
    std::uint32_t dwFileDateLS = 0;
};

// One "key=value" string of a string table, with the index of its table.
struct TVersionItem {
    std::string Text;
    int Table = 0;
    bool operator==(const TVersionItem&) const = default;
};

// Reads a version block in its 32-bit form (UTF-16 keys and texts, a type word in each block)
// or its 16-bit form (8-bit keys and texts, taken as Latin-1). The block is untrusted: every
// length and offset is checked against its parent block and the data, and nothing outside the
// data is read; a block that does not hold together raises EFileVersionInfoError, as does one
// without the root key and fixed-info signature. A walk that meets an unknown child of the root
// or a table key that is not eight hexadecimal digits stops there and keeps what it read.
// Texts come out as UTF-8 (an unpaired surrogate as U+FFFD), cut at their first NUL.
class TFileVersionInfo {
public:
    // The version block of the executable FileName. A file that cannot be opened or read raises
    // the layer's file error (EFOpenError, EReadError).
    explicit TFileVersionInfo(const std::string& FileName);
    // The version block given as bytes.
    static TFileVersionInfo FromBlock(std::span<const std::uint8_t> block);

    // Standard keys by index, for GetKeyValue.
    static constexpr int KeyCount = 12;
    static const char* const KeyNames[KeyCount + 1];

    // The value of standard key Index (1 "Comments" .. 12 "PrivateBuild") in the current table,
    // or "" when the table lacks it or Index is out of that range. Keys match without regard to
    // ASCII case.
    std::string GetKeyValue(int Index) const;

    const std::vector<std::uint8_t>& Data() const noexcept { return m_data; }
    const TFixedFileInfo& FixedInfo() const noexcept { return m_fixedInfo; }
    // The fixed info's flags under its flag mask.
    TFileFlags FileFlags() const noexcept { return m_fileFlags; }
    // Every string of every table, in the order read.
    const std::vector<TVersionItem>& AllItems() const noexcept { return m_allItems; }
    // The strings of the current table.
    const std::vector<std::string>& Items() const noexcept { return m_items; }
    // One entry per string table: language in the low half, code page in the high half.
    const std::vector<std::uint32_t>& Languages() const noexcept { return m_languages; }
    // The entries of the "Translation" value, as stored (language low, code page high).
    const std::vector<std::uint32_t>& Translations() const noexcept { return m_translations; }
    int LanguageIndex() const noexcept { return m_languageIndex; }

private:
    TFileVersionInfo() = default;
    void parse();

    std::vector<std::uint8_t> m_data;
    TFixedFileInfo m_fixedInfo;
    TFileFlags m_fileFlags;
    std::vector<TVersionItem> m_allItems;
    std::vector<std::string> m_items;
    std::vector<std::uint32_t> m_languages;
    std::vector<std::uint32_t> m_translations;
    int m_languageIndex = 0;
};
