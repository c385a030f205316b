// Small executables written in tests: a PE32 or PE32+ file whose one section holds a resource
// directory, and an ELF file with chosen sections. Only the fields the version reader looks at
// are filled in; the file offsets of the interesting ones are handed back for damaging.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace versiontest {

// Writes the low size bytes of value at offset at, growing out with zeros if needed; bigEndian
// reverses the byte order, so 0x1234 in 2 bytes becomes 34 12, or 12 34. Higher bits are dropped.
inline void putAt(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int size,
    bool bigEndian = false)
{
    if (out.size() < at + std::size_t(size))
        out.resize(at + std::size_t(size));
    for (int i = 0; i < size; ++i)
        out[at + std::size_t(bigEndian ? size - 1 - i : i)] = std::uint8_t(value >> (8 * i));
}

struct PeResource {
    std::uint32_t type;
    std::uint32_t name;
    std::uint32_t language;
    std::vector<std::uint8_t> data;
};

// Every offset held here is a file offset into bytes.
struct PeFile {
    std::vector<std::uint8_t> bytes;
    std::size_t resourceDirectoryField; // the resource table's RVA, then its size
    std::size_t sectionHeader;
    std::vector<std::size_t> dataEntries; // each: RVA, size; in the order of the resources
    std::vector<std::size_t> directories; // each directory of the tree, the root first
};

// The only section sits at this RVA and is stored at this file offset: position p inside the
// section has RVA SectionRva + p and file offset SectionFileOffset + p.
constexpr std::uint32_t SectionRva = 0x1000;
constexpr std::size_t SectionFileOffset = 0x200;

// The resources go into a tree of type, name and language directories in the order given
// (a resource with the type and name of an earlier one joins its directory).
inline PeFile writePe(bool plus, const std::vector<PeResource>& resources)
{
    // Types and names are grouped by linear search, keeping the order in which each id first
    // appears; a name lists its resources' indexes in input order.
    struct Name {
        std::uint32_t id;
        std::vector<std::size_t> resources;
    };
    struct Type {
        std::uint32_t id;
        std::vector<Name> names;
    };
    std::vector<Type> types;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const PeResource& r = resources[i];
        Type* type = nullptr;
        for (Type& t : types)
            if (t.id == r.type)
                type = &t;
        if (!type)
            type = &types.emplace_back(Type { r.type, {} });
        Name* name = nullptr;
        for (Name& n : type->names)
            if (n.id == r.name)
                name = &n;
        if (!name)
            name = &type->names.emplace_back(Name { r.name, {} });
        name->resources.push_back(i);
    }

    // The section: directories, then data entries, then the data.
    std::vector<std::uint8_t> section;
    PeFile pe;
    // Appends a directory: a 16-byte header whose last two bytes hold count, then count zeroed
    // 8-byte entries. It records and returns the directory's section offset; a root with two types
    // takes 16 + 16 = 32 bytes.
    auto directory = [&](std::size_t count) {
        const std::size_t at = section.size();
        pe.directories.push_back(at);
        putAt(section, at + 14, count, 2);
        section.resize(at + 16 + 8 * count);
        return at;
    };
    std::vector<std::size_t> dataEntryAt(resources.size());
    // Directories are laid out depth-first (the root, then each type followed by its names), so
    // with one resource directories[2] is the language list.
    const std::size_t rootAt = directory(types.size());
    for (std::size_t t = 0; t < types.size(); ++t) {
        const std::size_t typeAt = directory(types[t].names.size());
        putAt(section, rootAt + 16 + 8 * t, types[t].id, 4);
        // The high bit marks an entry that points to a subdirectory at that section offset.
        putAt(section, rootAt + 16 + 8 * t + 4, 0x80000000u | typeAt, 4);
        for (std::size_t n = 0; n < types[t].names.size(); ++n) {
            const Name& name = types[t].names[n];
            const std::size_t nameAt = directory(name.resources.size());
            putAt(section, typeAt + 16 + 8 * n, name.id, 4);
            putAt(section, typeAt + 16 + 8 * n + 4, 0x80000000u | nameAt, 4);
            for (std::size_t l = 0; l < name.resources.size(); ++l) {
                putAt(section, nameAt + 16 + 8 * l, resources[name.resources[l]].language, 4);
                // The data entries are not placed yet, so the slot each language entry will point
                // from is remembered and filled below.
                dataEntryAt[name.resources[l]] = nameAt + 16 + 8 * l + 4;
            }
        }
    }
    // Data entries of 16 bytes each follow all directories; a language entry gets its data entry's
    // offset without the high bit, marking a leaf.
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const std::size_t entry = section.size();
        section.resize(entry + 16);
        putAt(section, dataEntryAt[i], entry, 4);
        pe.dataEntries.push_back(SectionFileOffset + entry);
    }
    for (std::size_t i = 0; i < resources.size(); ++i) {
        // Each resource's data starts on a 4-byte boundary, and its data entry gets the data's RVA
        // and size.
        while (section.size() % 4 != 0)
            section.push_back(0);
        const std::size_t entry = pe.dataEntries[i] - SectionFileOffset;
        putAt(section, entry, SectionRva + section.size(), 4);
        putAt(section, entry + 4, resources[i].data.size(), 4);
        section.insert(section.end(), resources[i].data.begin(), resources[i].data.end());
    }
    // Directories were recorded as section offsets while building and become file offsets here,
    // matching dataEntries.
    for (std::size_t& d : pe.directories)
        d += SectionFileOffset;

    std::vector<std::uint8_t>& out = pe.bytes;
    // The headers fill the first SectionFileOffset bytes, zeroed apart from the fields set below.
    out.assign(SectionFileOffset, 0);
    out[0] = 'M';
    out[1] = 'Z';
    const std::size_t peAt = 0x40;
    putAt(out, 0x3C, peAt, 4);
    out[peAt] = 'P';
    out[peAt + 1] = 'E';
    const std::size_t coff = peAt + 4;
    const std::size_t optionalSize = plus ? 240 : 224;
    putAt(out, coff, plus ? 0x8664 : 0x14C, 2);
    putAt(out, coff + 2, 1, 2);
    putAt(out, coff + 16, optionalSize, 2);
    const std::size_t optional = coff + 20;
    putAt(out, optional, plus ? 0x20B : 0x10B, 2);
    // The data directory array starts 96 or 112 bytes into the optional header, with its entry
    // count in the 4 bytes before it; the resource entry is index 2. For PE32+, the optional
    // header starts at 0x58, the array at 0xC8 and the resource field at 0xD8.
    const std::size_t directories = optional + (plus ? 112 : 96);
    putAt(out, directories - 4, 16, 4);
    pe.resourceDirectoryField = directories + 2 * 8;
    putAt(out, pe.resourceDirectoryField, SectionRva, 4);
    putAt(out, pe.resourceDirectoryField + 4, section.size(), 4);
    // The section header follows the optional header: 0x58 + 240 = 0x148 for PE32+.
    pe.sectionHeader = optional + optionalSize;
    for (int i = 0; i < 5; ++i)
        out[pe.sectionHeader + std::size_t(i)] = std::uint8_t(".rsrc"[i]);
    // The section's sizes, RVA and file offset go at 8, 12, 16 and 20, with the size written
    // twice.
    putAt(out, pe.sectionHeader + 8, section.size(), 4);
    putAt(out, pe.sectionHeader + 12, SectionRva, 4);
    putAt(out, pe.sectionHeader + 16, section.size(), 4);
    putAt(out, pe.sectionHeader + 20, SectionFileOffset, 4);
    out.insert(out.end(), section.begin(), section.end());
    return pe;
}

struct ElfSection {
    std::string name;
    std::vector<std::uint8_t> data;
    std::uint32_t type = 1; // PROGBITS; 8 is NOBITS
};

// An ELF file with the given sections after the section-name table (section 1).
inline std::vector<std::uint8_t> writeElf(
    bool is64, bool bigEndian, const std::vector<ElfSection>& sections)
{
    std::vector<std::uint8_t> out(is64 ? 64 : 52, 0);
    out[0] = 0x7F;
    out[1] = 'E';
    out[2] = 'L';
    out[3] = 'F';
    out[4] = is64 ? 2 : 1;
    out[5] = bigEndian ? 2 : 1;
    auto put = [&](std::size_t at, std::uint64_t value, int size) {
        putAt(out, at, value, size, bigEndian);
    };
    // The name table starts with a NUL, so offset 0 names nothing. For ".text" and ".ov_version"
    // the offsets are 1 and 7, and ".shstrtab" lands at 19.
    std::string names(1, '\0');
    std::vector<std::size_t> nameOffsets;
    for (const ElfSection& s : sections) {
        nameOffsets.push_back(names.size());
        names += s.name + '\0';
    }
    const std::size_t shstrtabName = names.size();
    names += std::string(".shstrtab") + '\0';
    const std::size_t namesAt = out.size();
    out.insert(out.end(), names.begin(), names.end());
    std::vector<std::size_t> dataAt;
    for (const ElfSection& s : sections) {
        dataAt.push_back(out.size());
        // A type-8 section stores no bytes here, yet its header below still gives data.size().
        if (s.type != 8)
            out.insert(out.end(), s.data.begin(), s.data.end());
    }
    // The section table starts on an 8-byte boundary.
    while (out.size() % 8 != 0)
        out.push_back(0);
    const std::size_t table = out.size();
    const std::size_t entrySize = is64 ? 64 : 40;
    // Two more headers than sections: entry 0 stays zeroed and entry 1 describes the name table.
    const std::size_t count = sections.size() + 2;
    out.resize(table + count * entrySize);
    // Header fields for the table's offset, its entry size, its entry count and the name table's
    // index, 1.
    put(is64 ? 0x28 : 0x20, table, is64 ? 8 : 4);
    put(is64 ? 0x3A : 0x2E, entrySize, 2);
    put(is64 ? 0x3C : 0x30, count, 2);
    put(is64 ? 0x3E : 0x32, 1, 2);
    auto section = [&](std::size_t index, std::size_t name, std::uint32_t type, std::size_t at,
                       std::size_t size) {
        const std::size_t e = table + index * entrySize;
        put(e, name, 4);
        put(e + 4, type, 4);
        // Offset and size sit at 24 and 32 in 64-bit headers and at 16 and 20 in 32-bit ones.
        put(e + (is64 ? 24 : 16), at, is64 ? 8 : 4);
        put(e + (is64 ? 32 : 20), size, is64 ? 8 : 4);
    };
    section(1, shstrtabName, 3, namesAt, names.size());
    for (std::size_t i = 0; i < sections.size(); ++i)
        section(i + 2, nameOffsets[i], sections[i].type, dataAt[i], sections[i].data.size());
    return out;
}

} // namespace versiontest
