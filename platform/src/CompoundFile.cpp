/*
 * Parses a compound file held in memory: the constructor checks the header, builds the FAT from
 * the header's list and the DIFAT chain, and decodes the directory into entries. Stream then
 * searches the root's children by name, and read pulls the bytes through the FAT or, for streams
 * below the cutoff, through the mini FAT inside the root's mini stream. Two helpers are shared by
 * every step: follow walks a chain with bounds and loop checks, and gather copies a chain's
 * sectors into one buffer. Every failure raises EWorksheetDamaged through damaged. The object
 * keeps a reference to the caller's bytes, so those must outlive it.
 */
#include "CompoundFile.h"

#include "platform/Worksheet.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t NoEntry = 0xFFFFFFFF;
constexpr std::uint32_t MiniSectorSize = 64;
constexpr std::size_t HeaderSize = 512;
constexpr std::size_t HeaderDifat = 109;
constexpr std::size_t EntrySize = 128;
constexpr std::uint8_t StreamEntry = 2;
constexpr std::uint8_t RootEntry = 5;

[[noreturn]] void damaged(const std::string& what)
{
    throw EWorksheetDamaged(what);
}

// The sectors of a chain, from start to its end mark or until enough of them are found: each
// one inside the table, none twice.
std::vector<std::uint32_t> follow(std::uint32_t start, const std::vector<std::uint32_t>& table,
    std::uint64_t enough, const char* what)
{
    std::vector<std::uint32_t> out;
    std::vector<bool> seen(table.size());
    // The next link is read only after s has been checked against the table. Any link at or past
    // the table's end, NoEntry included, is reported as running past the end. The count limit lets
    // callers stop at the sectors a known size needs.
    for (std::uint32_t s = start; s != EndOfChain && out.size() < enough; s = table[s]) {
        if (s >= table.size())
            damaged(std::string(what) + " runs past the end of the file");
        if (seen[s])
            damaged(std::string(what) + " runs in a circle");
        seen[s] = true;
        out.push_back(s);
    }
    return out;
}

// Bytes of the sectors of a chain, size of them, from an area of sectors (the file past its
// header, or the mini stream) whose last sector may be cut short.
std::vector<std::uint8_t> gather(const std::uint8_t* area, std::size_t areaSize,
    std::uint32_t sectorSize, const std::vector<std::uint32_t>& sectors, std::uint64_t size,
    const char* what)
{
    // The claimed size must fit in the chain's sectors, but an area that is itself too short
    // leaves zeros. Example: with sectorSize 512, size 1000 and sectors {3, 7}, 512 bytes are
    // copied from offset 1536, then 488 from offset 3584, as far as the area reaches.
    if (std::uint64_t(sectors.size()) * sectorSize < size)
        damaged(std::string(what) + " is longer than its sectors");
    std::vector<std::uint8_t> out(std::size_t(size), 0);
    std::size_t at = 0;
    for (const std::uint32_t s : sectors) {
        if (at >= out.size())
            break;
        const std::size_t from = std::size_t(s) * sectorSize;
        const std::size_t n = std::min<std::size_t>(
            { sectorSize, out.size() - at, from < areaSize ? areaSize - from : 0 });
        if (n)
            std::memcpy(out.data() + at, area + from, n);
        // at moves on by the sector's full share even after a short copy, so later sectors keep
        // their place and the missing bytes stay zero.
        at += std::min<std::size_t>(sectorSize, out.size() - at);
    }
    return out;
}

// Only a-z are folded to upper case; other characters must match exactly, with each byte of wanted
// taken as an unsigned code unit.
bool sameName(const std::u16string& name, std::string_view wanted)
{
    if (name.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto fold = [](char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
        if (fold(name[i]) != fold(char32_t(static_cast<unsigned char>(wanted[i]))))
            return false;
    }
    return true;
}

} // namespace

CompoundFile::CompoundFile(const std::vector<std::uint8_t>& bytes)
    : m_bytes(bytes)
{
    if (bytes.size() < HeaderSize)
        damaged("the compound file's header is cut short");
    const std::uint8_t* h = bytes.data();
    if (std::memcmp(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
        damaged("no compound file");
    const std::uint16_t shift = LittleU16(h + 30);
    if (LittleU16(h + 28) != 0xFFFE || (shift != 9 && shift != 12) || LittleU16(h + 32) != 6)
        damaged("the compound file's header is broken");
    // Sector n starts at (n + 1) times the sector size, after the header's sector, so the file
    // must hold at least one whole sector.
    m_sectorSize = 1u << shift;
    if (bytes.size() < m_sectorSize)
        damaged("the compound file's header is cut short");
    // Counts the sectors after the first, including a short last one: with 512-byte sectors and
    // 1600 bytes, (1088 + 511) / 512 = 3. The clamp keeps every valid sector number below the end
    // mark.
    m_sectors = std::uint32_t(std::min<std::uint64_t>(
        (bytes.size() - m_sectorSize + m_sectorSize - 1) / m_sectorSize, EndOfChain));
    m_miniCutoff = LittleU32(h + 56);
    m_firstMiniFat = LittleU32(h + 60);

    // The FAT's sectors: the first 109 named in the header, the rest in the DIFAT chain.
    const std::uint32_t fatSectors = LittleU32(h + 44);
    if (fatSectors > m_sectors)
        damaged("the FAT claims more sectors than the file has");
    std::vector<std::uint32_t> fatAt;
    for (std::size_t i = 0; i < std::min<std::size_t>(fatSectors, HeaderDifat); ++i)
        fatAt.push_back(LittleU32(h + 76 + 4 * i));
    const std::uint32_t perSector = m_sectorSize / 4;
    std::vector<bool> seen(m_sectors);
    // Each DIFAT sector holds perSector - 1 FAT sector numbers and ends with the next DIFAT
    // sector. The walk stops once fatSectors numbers are known, so the chain's own end mark is
    // never read. Example: with 512-byte sectors and 300 FAT sectors, 109 come from the header,
    // 127 from the first DIFAT sector and 64 from the second.
    for (std::uint32_t s = LittleU32(h + 68); fatAt.size() < fatSectors;) {
        if (s >= m_sectors)
            damaged("the DIFAT chain runs past the end of the file");
        if (seen[s])
            damaged("the DIFAT chain runs in a circle");
        seen[s] = true;
        const std::uint8_t* p = h + std::size_t(s + 1) * m_sectorSize;
        const std::size_t present = std::min<std::size_t>(
            perSector, (bytes.size() - std::size_t(s + 1) * m_sectorSize) / 4);
        // A DIFAT sector must be whole, since its last slot holds the link.
        if (present < perSector)
            damaged("the DIFAT chain is cut short");
        for (std::uint32_t i = 0; i + 1 < perSector && fatAt.size() < fatSectors; ++i)
            fatAt.push_back(LittleU32(p + 4 * i));
        s = LittleU32(p + 4 * (perSector - 1));
    }
    m_fat.reserve(std::size_t(fatSectors) * perSector);
    for (const std::uint32_t s : fatAt) {
        if (s >= m_sectors)
            damaged("a FAT sector lies past the end of the file");
        const std::size_t from = std::size_t(s + 1) * m_sectorSize;
        for (std::uint32_t i = 0; i < perSector; ++i) {
            const std::size_t at = from + 4 * std::size_t(i);
            // FAT slots that fall past the file's end read as NoEntry, so any chain through them
            // fails in follow.
            m_fat.push_back(at + 4 <= bytes.size() ? LittleU32(h + at) : NoEntry);
        }
    }
    // Entries for sectors the file lacks cannot be followed.
    if (m_fat.size() > m_sectors)
        m_fat.resize(m_sectors);

    // The directory has no recorded length, so its chain is followed to the end mark and read
    // whole.
    const std::vector<std::uint32_t> directorySectors
        = follow(LittleU32(h + 48), m_fat, UINT64_MAX, "the directory's chain");
    const std::vector<std::uint8_t> directory
        = gather(h + m_sectorSize, bytes.size() - m_sectorSize, m_sectorSize, directorySectors,
            std::uint64_t(directorySectors.size()) * m_sectorSize, "the directory");
    for (std::size_t at = 0; at + EntrySize <= directory.size(); at += EntrySize) {
        const std::uint8_t* e = directory.data() + at;
        Entry entry;
        // The stored length counts bytes including the closing zero and is capped at the 64-byte
        // field. For example, 12 bytes means six code units, of which the first five are kept.
        const std::uint16_t nameBytes = std::min<std::uint16_t>(LittleU16(e + 64), 64);
        for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i)
            entry.Name.push_back(char16_t(LittleU16(e + 2 * i)));
        entry.Type = e[66];
        entry.Left = LittleU32(e + 68);
        entry.Right = LittleU32(e + 72);
        entry.Child = LittleU32(e + 76);
        entry.Start = LittleU32(e + 116);
        // Version 3 files may leave anything in the size's high half.
        entry.Size = LittleU32(e + 120);
        if (m_sectorSize == 4096)
            entry.Size |= std::uint64_t(LittleU32(e + 124)) << 32;
        m_entries.push_back(std::move(entry));
    }
    // Stream and read take entry 0 as the root without checking, so it is checked once here.
    if (m_entries.empty() || m_entries[0].Type != RootEntry)
        damaged("the compound file's directory has no root");
}

std::optional<std::vector<std::uint8_t>> CompoundFile::Stream(std::string_view name) const
{
    // The root's children form a tree by their left and right links.
    std::vector<bool> seen(m_entries.size());
    // A stack walk over the sibling tree. Only Left and Right are pushed, never Child, so streams
    // inside sub-storages are not found. The first matching stream entry wins.
    std::vector<std::uint32_t> todo { m_entries[0].Child };
    while (!todo.empty()) {
        const std::uint32_t id = todo.back();
        todo.pop_back();
        if (id == NoEntry)
            continue;
        if (id >= m_entries.size())
            damaged("the compound file's directory names an entry past its end");
        // seen stops looping links, which would otherwise be pushed forever.
        if (seen[id])
            damaged("the compound file's directory runs in a circle");
        seen[id] = true;
        const Entry& entry = m_entries[id];
        if (entry.Type == StreamEntry && sameName(entry.Name, name))
            return read(entry.Start, entry.Size);
        todo.push_back(entry.Left);
        todo.push_back(entry.Right);
    }
    return std::nullopt;
}

std::vector<std::uint8_t> CompoundFile::read(std::uint32_t start, std::uint64_t size) const
{
    // Checking the claimed size first keeps a huge value from allocating more than the file holds.
    if (size > m_bytes.size())
        damaged("a stream claims more bytes than the file holds");
    const std::uint8_t* sectors = m_bytes.data() + m_sectorSize;
    const std::size_t sectorBytes = m_bytes.size() - m_sectorSize;
    // A stream at or above the cutoff uses ordinary sectors, and its chain is cut at the number
    // its size needs: 1000 bytes with 512-byte sectors follows 2.
    if (size >= m_miniCutoff) {
        const std::vector<std::uint32_t> chain
            = follow(start, m_fat, (size + m_sectorSize - 1) / m_sectorSize, "a stream's chain");
        return gather(sectors, sectorBytes, m_sectorSize, chain, size, "a stream");
    }
    // Small streams lie in the mini stream, the root's own stream, by the mini FAT.
    const Entry& root = m_entries[0];
    if (root.Size > m_bytes.size())
        damaged("the mini stream claims more bytes than the file holds");
    // The mini stream and the mini FAT are read afresh on every call for a small stream; nothing
    // is cached.
    const std::vector<std::uint8_t> mini = gather(sectors, sectorBytes, m_sectorSize,
        follow(root.Start, m_fat, (root.Size + m_sectorSize - 1) / m_sectorSize,
            "the mini stream's chain"),
        root.Size, "the mini stream");
    const std::vector<std::uint8_t> miniFatBytes = [&] {
        const std::vector<std::uint32_t> chain
            = follow(m_firstMiniFat, m_fat, UINT64_MAX, "the mini FAT's chain");
        return gather(sectors, sectorBytes, m_sectorSize, chain,
            std::uint64_t(chain.size()) * m_sectorSize, "the mini FAT");
    }();
    std::vector<std::uint32_t> miniFat;
    // The mini FAT is cut at the number of 64-byte sectors in the mini stream, so a chain cannot
    // point past it. A 300-byte mini stream, for example, keeps 5 entries.
    const std::size_t miniSectors = (mini.size() + MiniSectorSize - 1) / MiniSectorSize;
    for (std::size_t at = 0; at + 4 <= miniFatBytes.size() && miniFat.size() < miniSectors; at += 4)
        miniFat.push_back(LittleU32(miniFatBytes.data() + at));
    const std::vector<std::uint32_t> chain = follow(
        start, miniFat, (size + MiniSectorSize - 1) / MiniSectorSize, "a small stream's chain");
    return gather(mini.data(), mini.size(), MiniSectorSize, chain, size, "a small stream");
}
