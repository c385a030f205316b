// Finding the version block in an ELF or PE file. Every position comes from the file itself, so
// each one is checked against the file's size (and against the table or directory it belongs
// to) before anything is read there; sums are done in 64 bits, where no 32-bit field can make
// them wrap.
//
//   ELF: header -> section table -> section-name strings -> the named section's bytes
//   PE:  DOS header -> "PE\0\0" -> optional header (resource directory RVA) -> section table
//        -> resource directory: type RT_VERSION -> first name -> language 0 or the first
//        -> data entry (RVA, size) -> bytes, through the section that holds them
#include "dialogs/ExecutableVersionBlock.h"

#include "dialogs/TFileVersionInfo.h"
#include "platform/Streams.h"
#include "resources/ProgramInfo.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

[[noreturn]] void fail()
{
    throw EFileVersionInfoError();
}

// Checked reads from the file: each asks for bytes that lie wholly inside it.
class Reader {
public:
    explicit Reader(ByteSource& file)
        : m_file(file)
        , m_size(file.Size())
    {
    }

    std::uint64_t Size() const { return m_size; }
    bool Holds(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= m_size && count <= m_size - offset;
    }
    void Read(std::uint64_t offset, std::span<std::uint8_t> out)
    {
        if (!Holds(offset, out.size()))
            fail();
        m_file.ReadAt(offset, out);
    }
    std::vector<std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t count)
    {
        if (!Holds(offset, count))
            fail();
        std::vector<std::uint8_t> out(count);
        m_file.ReadAt(offset, out);
        return out;
    }
    // Unsigned little- or big-endian number of size bytes at offset.
    std::uint64_t Number(std::uint64_t offset, int size, bool bigEndian = false)
    {
        std::array<std::uint8_t, 8> bytes {};
        Read(offset, std::span(bytes).first(std::size_t(size)));
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= std::uint64_t(bytes[std::size_t(bigEndian ? size - 1 - i : i)]) << (8 * i);
        return value;
    }

private:
    ByteSource& m_file;
    std::uint64_t m_size;
};

std::vector<std::uint8_t> blockBytes(Reader& file, std::uint64_t offset, std::uint64_t size)
{
    if (size == 0 || size > MaxVersionBlockSize)
        fail();
    return file.Bytes(offset, size);
}

// [SECTION] ELF

std::vector<std::uint8_t> readElf(Reader& file)
{
    std::array<std::uint8_t, 6> ident {};
    file.Read(0, ident);
    const bool is64 = ident[4] == 2;
    if ((ident[4] != 1 && !is64) || (ident[5] != 1 && ident[5] != 2))
        fail();
    const bool big = ident[5] == 2;
    const int word = is64 ? 8 : 4;
    auto number = [&](std::uint64_t offset, int size) { return file.Number(offset, size, big); };

    const std::uint64_t tableOffset = number(is64 ? 0x28 : 0x20, word);
    const std::uint64_t entrySize = number(is64 ? 0x3A : 0x2E, 2);
    const std::uint64_t entryCount = number(is64 ? 0x3C : 0x30, 2);
    const std::uint64_t namesIndex = number(is64 ? 0x3E : 0x32, 2);
    // Fields of a section header: name, type, offset, size.
    const std::uint64_t needed = is64 ? 64 : 40;
    const std::uint64_t offsetField = is64 ? 24 : 16;
    const std::uint64_t sizeField = is64 ? 32 : 20;
    constexpr std::uint64_t NoBits = 8;
    if (entryCount == 0 || entrySize < needed || !file.Holds(tableOffset, entryCount * entrySize)
        || namesIndex >= entryCount)
        fail();
    auto entry = [&](std::uint64_t index) { return tableOffset + index * entrySize; };
    // The bytes of a section, which must be stored in the file.
    struct Part {
        std::uint64_t offset;
        std::uint64_t size;
    };
    auto contents = [&](std::uint64_t index) {
        const std::uint64_t at = entry(index);
        if (number(at + 4, 4) == NoBits)
            fail();
        const Part part { number(at + offsetField, word), number(at + sizeField, word) };
        if (!file.Holds(part.offset, part.size))
            fail();
        return part;
    };

    const Part names = contents(namesIndex);
    constexpr std::string_view wanted { OV_VERSION_SECTION, sizeof OV_VERSION_SECTION };
    std::array<std::uint8_t, wanted.size()> name {};
    for (std::uint64_t i = 0; i < entryCount; ++i) {
        const std::uint64_t nameOffset = number(entry(i), 4);
        // The name with its NUL must lie inside the string table.
        if (nameOffset >= names.size || names.size - nameOffset < wanted.size())
            continue;
        file.Read(names.offset + nameOffset, name);
        if (std::memcmp(name.data(), wanted.data(), wanted.size()) != 0)
            continue;
        const Part block = contents(i);
        return blockBytes(file, block.offset, block.size);
    }
    fail();
}

// [SECTION] PE

struct PeSection {
    std::uint64_t address; // RVA
    std::uint64_t size; // bytes both in the image and stored in the file
    std::uint64_t fileOffset;
};

// The file offset of the RVA range [rva, rva + size), which must lie inside one section's
// stored bytes.
std::uint64_t fileOffsetOf(
    const std::vector<PeSection>& sections, std::uint64_t rva, std::uint64_t size)
{
    for (const PeSection& s : sections)
        if (rva >= s.address && rva - s.address <= s.size && size <= s.size - (rva - s.address))
            return s.fileOffset + (rva - s.address);
    fail();
}

constexpr std::uint64_t ResourceTypeVersion = 16;
constexpr std::uint32_t Subdirectory = 0x80000000;

// The resource directory: offsets inside it are from its start and must stay in its size.
class ResourceDirectory {
public:
    ResourceDirectory(Reader& file, std::uint64_t offset, std::uint64_t size)
        : m_file(file)
        , m_offset(offset)
        , m_size(size)
    {
        if (!file.Holds(offset, size))
            fail();
    }

    struct Entry {
        std::uint32_t name; // an id, or a name's offset with the top bit set
        std::uint32_t target; // a subdirectory's offset with the top bit set, or a data entry's
    };

    std::vector<Entry> Entries(std::uint64_t directory)
    {
        const std::uint64_t count = number(directory + 12, 2) + number(directory + 14, 2);
        if (!inside(directory + 16, count * 8))
            fail();
        std::vector<Entry> out;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t at = directory + 16 + i * 8;
            out.push_back({ std::uint32_t(number(at, 4)), std::uint32_t(number(at + 4, 4)) });
        }
        return out;
    }
    std::uint64_t number(std::uint64_t at, int size)
    {
        if (!inside(at, std::uint64_t(size)))
            fail();
        return m_file.Number(m_offset + at, size);
    }

private:
    bool inside(std::uint64_t at, std::uint64_t count) const
    {
        return at <= m_size && count <= m_size - at;
    }

    Reader& m_file;
    std::uint64_t m_offset;
    std::uint64_t m_size;
};

std::vector<std::uint8_t> readPe(Reader& file)
{
    const std::uint64_t pe = file.Number(0x3C, 4);
    std::array<std::uint8_t, 4> signature {};
    file.Read(pe, signature);
    if (signature != std::array<std::uint8_t, 4> { 'P', 'E', 0, 0 })
        fail();
    const std::uint64_t coff = pe + 4;
    const std::uint64_t sectionCount = file.Number(coff + 2, 2);
    const std::uint64_t optionalSize = file.Number(coff + 16, 2);
    const std::uint64_t optional = coff + 20;
    if (!file.Holds(optional, optionalSize) || optionalSize < 2)
        fail();
    // The data directories follow the fields of PE32 or PE32+; the resource table is the third.
    const std::uint64_t magic = file.Number(optional, 2);
    std::uint64_t directories;
    if (magic == 0x10B)
        directories = 96;
    else if (magic == 0x20B)
        directories = 112;
    else
        fail();
    constexpr std::uint64_t ResourceTable = 2;
    if (optionalSize < directories || file.Number(optional + directories - 4, 4) <= ResourceTable
        || optionalSize - directories < (ResourceTable + 1) * 8)
        fail();
    const std::uint64_t resourceRva = file.Number(optional + directories + ResourceTable * 8, 4);
    const std::uint64_t resourceSize
        = file.Number(optional + directories + ResourceTable * 8 + 4, 4);
    if (resourceRva == 0 || resourceSize == 0)
        fail();

    const std::uint64_t table = optional + optionalSize;
    if (!file.Holds(table, sectionCount * 40))
        fail();
    std::vector<PeSection> sections;
    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t at = table + i * 40;
        const std::uint64_t virtualSize = file.Number(at + 8, 4);
        const std::uint64_t stored = file.Number(at + 16, 4);
        PeSection s { file.Number(at + 12, 4),
            virtualSize != 0 && virtualSize < stored ? virtualSize : stored,
            file.Number(at + 20, 4) };
        // Only what the file really holds can be read.
        if (file.Holds(s.fileOffset, s.size))
            sections.push_back(s);
    }

    ResourceDirectory resources(
        file, fileOffsetOf(sections, resourceRva, resourceSize), resourceSize);
    // Three levels: type, name, language. Deeper directories are not followed.
    std::optional<std::uint32_t> names;
    for (const auto& e : resources.Entries(0))
        if (!(e.name & Subdirectory) && e.name == ResourceTypeVersion) {
            names = e.target;
            break;
        }
    if (!names || !(*names & Subdirectory))
        fail();
    const auto nameEntries = resources.Entries(*names & ~Subdirectory);
    if (nameEntries.empty() || !(nameEntries[0].target & Subdirectory))
        fail();
    const auto languages = resources.Entries(nameEntries[0].target & ~Subdirectory);
    if (languages.empty())
        fail();
    std::uint32_t data = languages[0].target;
    for (const auto& e : languages)
        if (e.name == 0) {
            data = e.target;
            break;
        }
    if (data & Subdirectory)
        fail();
    const std::uint64_t rva = resources.number(data, 4);
    const std::uint64_t size = resources.number(data + 4, 4);
    if (size == 0 || size > MaxVersionBlockSize)
        fail();
    return blockBytes(file, fileOffsetOf(sections, rva, size), size);
}

} // namespace

void MemoryByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out)
{
    if (offset > m_bytes.size() || out.size() > m_bytes.size() - offset)
        throw EReadError();
    std::memcpy(out.data(), m_bytes.data() + offset, out.size());
}

std::uint64_t StreamByteSource::Size()
{
    return std::uint64_t(m_stream.Size());
}

void StreamByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out)
{
    m_stream.SetPosition(std::int64_t(offset));
    m_stream.ReadBuffer(out.data(), std::int64_t(out.size()));
}

std::vector<std::uint8_t> readVersionBlock(ByteSource& file)
{
    Reader reader(file);
    std::array<std::uint8_t, 4> magic {};
    if (!reader.Holds(0, magic.size()))
        fail();
    reader.Read(0, magic);
    if (magic == std::array<std::uint8_t, 4> { 0x7F, 'E', 'L', 'F' })
        return readElf(reader);
    if (magic[0] == 'M' && magic[1] == 'Z')
        return readPe(reader);
    fail();
}
