// A compound file (the container of .xls workbooks) read from memory: its header, its FAT
// (through the header's DIFAT and the DIFAT chain), its directory, and one stream of the root
// storage, from plain sectors or from the mini stream. Every sector number, chain and size is
// checked against the bytes present; a chain that loops or leaves the file is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Little-endian values, as the compound file and the records of its streams store them.
inline std::uint16_t LittleU16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}
inline std::uint32_t LittleU32(const std::uint8_t* p)
{
    return std::uint32_t(LittleU16(p)) | std::uint32_t(LittleU16(p + 2)) << 16;
}

class CompoundFile {
public:
    // Raises EWorksheetDamaged when the header, the FAT or the directory is broken.
    explicit CompoundFile(const std::vector<std::uint8_t>& bytes);

    // The stream of that name (ASCII, any case) directly in the root storage; nothing when there
    // is none. Raises EWorksheetDamaged when its sectors are broken.
    std::optional<std::vector<std::uint8_t>> Stream(std::string_view name) const;

private:
    struct Entry {
        std::u16string Name;
        std::uint8_t Type = 0;
        std::uint32_t Left = 0;
        std::uint32_t Right = 0;
        std::uint32_t Child = 0;
        std::uint32_t Start = 0;
        std::uint64_t Size = 0;
    };

    std::vector<std::uint8_t> read(std::uint32_t start, std::uint64_t size) const;

    const std::vector<std::uint8_t>& m_bytes;
    std::uint32_t m_sectorSize = 512;
    std::uint32_t m_sectors = 0;
    std::uint32_t m_miniCutoff = 4096;
    std::uint32_t m_firstMiniFat = 0;
    std::vector<std::uint32_t> m_fat;
    std::vector<Entry> m_entries;
};
