// Writes small .xls files for tests: a BIFF8 workbook stream (BOF, CODEPAGE, DATEMODE,
// BOUNDSHEET, SST, and per sheet BOF, DIMENSIONS, LABELSST, NUMBER, BOOLERR, EOF) inside a
// version 3 compound file with one FAT sector, one directory sector and the stream in plain
// sectors (padded past the 4,096-byte mini-stream cutoff, after its last EOF).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct XlsCell {
    int Row = 0; // from 0
    int Col = 0;
    enum TKind { IsText, IsNumber, IsBoolean } Kind = IsText;
    std::string Text; // ASCII; goes to the shared strings
    double Number = 0;
};

struct XlsSheet {
    std::string Name; // ASCII
    std::vector<XlsCell> Cells;
};

namespace xlswriter {

inline void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
inline void record(
    std::vector<std::uint8_t>& out, unsigned type, const std::vector<std::uint8_t>& data)
{
    put16(out, type);
    put16(out, unsigned(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}
inline std::vector<std::uint8_t> bof(unsigned kind)
{
    std::vector<std::uint8_t> d;
    put16(d, 0x0600);
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 0x06);
    return d;
}

} // namespace xlswriter

// The BIFF8 workbook stream.
inline std::vector<std::uint8_t> XlsWorkbookStream(const std::vector<XlsSheet>& sheets)
{
    using namespace xlswriter;
    std::vector<std::string> strings;
    for (const XlsSheet& sheet : sheets) {
        for (const XlsCell& cell : sheet.Cells) {
            if (cell.Kind == XlsCell::IsText)
                strings.push_back(cell.Text);
        }
    }
    // The globals first, with the sheets' offsets patched in once known.
    std::vector<std::uint8_t> out;
    record(out, 0x0809, bof(0x0005));
    record(out, 0x0042, { 0xB0, 0x04 }); // CODEPAGE 1200
    record(out, 0x0022, { 0, 0 }); // DATEMODE 1900
    std::vector<std::size_t> offsetAt;
    for (const XlsSheet& sheet : sheets) {
        std::vector<std::uint8_t> d;
        put32(d, 0);
        d.push_back(0); // visible
        d.push_back(0); // worksheet
        d.push_back(std::uint8_t(sheet.Name.size()));
        d.push_back(0); // 8-bit characters
        d.insert(d.end(), sheet.Name.begin(), sheet.Name.end());
        offsetAt.push_back(out.size() + 4);
        record(out, 0x0085, d);
    }
    std::vector<std::uint8_t> sst;
    put32(sst, std::uint32_t(strings.size()));
    put32(sst, std::uint32_t(strings.size()));
    for (const std::string& s : strings) {
        put16(sst, unsigned(s.size()));
        sst.push_back(0);
        sst.insert(sst.end(), s.begin(), s.end());
    }
    record(out, 0x00FC, sst);
    record(out, 0x000A, {});

    std::uint32_t nextString = 0;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::uint32_t at = std::uint32_t(out.size());
        std::memcpy(out.data() + offsetAt[i], &at, 4);
        record(out, 0x0809, bof(0x0010));
        int rows = 0;
        int cols = 0;
        for (const XlsCell& cell : sheets[i].Cells) {
            rows = std::max(rows, cell.Row + 1);
            cols = std::max(cols, cell.Col + 1);
        }
        std::vector<std::uint8_t> dim;
        put32(dim, 0);
        put32(dim, std::uint32_t(rows));
        put16(dim, 0);
        put16(dim, unsigned(cols));
        put16(dim, 0);
        record(out, 0x0200, dim);
        for (const XlsCell& cell : sheets[i].Cells) {
            std::vector<std::uint8_t> d;
            put16(d, unsigned(cell.Row));
            put16(d, unsigned(cell.Col));
            put16(d, 0); // XF
            switch (cell.Kind) {
            case XlsCell::IsText:
                put32(d, nextString++);
                record(out, 0x00FD, d);
                break;
            case XlsCell::IsNumber: {
                std::uint8_t bytes[8];
                std::memcpy(bytes, &cell.Number, 8);
                d.insert(d.end(), bytes, bytes + 8);
                record(out, 0x0203, d);
                break;
            }
            case XlsCell::IsBoolean:
                d.push_back(cell.Number != 0 ? 1 : 0);
                d.push_back(0);
                record(out, 0x0205, d);
                break;
            }
        }
        record(out, 0x000A, {});
    }
    return out;
}

// The stream inside a compound file.
inline std::vector<std::uint8_t> XlsFile(const std::vector<XlsSheet>& sheets)
{
    using namespace xlswriter;
    std::vector<std::uint8_t> stream = XlsWorkbookStream(sheets);
    const std::uint32_t size = std::uint32_t(std::max<std::size_t>(stream.size(), 4096));
    stream.resize((size + 511) / 512 * 512, 0);
    const std::uint32_t streamSectors = std::uint32_t(stream.size() / 512);
    const std::uint32_t endOfChain = 0xFFFFFFFE;
    const std::uint32_t free = 0xFFFFFFFF;

    std::vector<std::uint8_t> header;
    const std::uint8_t magic[] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
    header.insert(header.end(), magic, magic + 8);
    header.resize(24, 0);
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.resize(40, 0);
    put32(header, 0); // directory sectors (version 3)
    put32(header, 1); // FAT sectors
    put32(header, 1); // first directory sector
    put32(header, 0);
    put32(header, 4096);
    put32(header, endOfChain); // mini FAT
    put32(header, 0);
    put32(header, endOfChain); // DIFAT
    put32(header, 0);
    put32(header, 0); // the FAT is sector 0
    while (header.size() < 512)
        put32(header, free);

    std::vector<std::uint8_t> fat;
    put32(fat, 0xFFFFFFFD); // sector 0: the FAT
    put32(fat, endOfChain); // sector 1: the directory
    for (std::uint32_t s = 0; s < streamSectors; ++s)
        put32(fat, s + 1 < streamSectors ? 2 + s + 1 : endOfChain);
    while (fat.size() < 512)
        put32(fat, free);

    auto entry = [](const std::u16string& name, std::uint8_t type, std::uint32_t child,
                     std::uint32_t start, std::uint32_t length) {
        std::vector<std::uint8_t> e;
        for (const char16_t c : name)
            put16(e, c);
        e.resize(64, 0);
        put16(e, name.empty() ? 0 : unsigned((name.size() + 1) * 2));
        e.push_back(type);
        e.push_back(1); // black
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.resize(116, 0);
        put32(e, start);
        put32(e, length);
        put32(e, 0);
        return e;
    };
    std::vector<std::uint8_t> directory = entry(u"Root Entry", 5, 1, endOfChain, 0);
    const std::vector<std::uint8_t> book = entry(u"Workbook", 2, 0xFFFFFFFF, 2, size);
    directory.insert(directory.end(), book.begin(), book.end());
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::uint8_t> unused = entry(u"", 0, 0xFFFFFFFF, 0, 0);
        directory.insert(directory.end(), unused.begin(), unused.end());
    }

    std::vector<std::uint8_t> file = header;
    file.insert(file.end(), fat.begin(), fat.end());
    file.insert(file.end(), directory.begin(), directory.end());
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}
