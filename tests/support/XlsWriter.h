// Writes .xls files for tests and benchmarks: a BIFF8 workbook stream (BOF, CODEPAGE, DATEMODE,
// FORMAT, XF, WINDOW1, BOUNDSHEET, SST with CONTINUE, and per sheet BOF, DIMENSIONS, cell records,
// EOF) inside a compound file of 512- or 4,096-byte sectors: FAT sectors first (as many as the
// file needs, past 109 through DIFAT sectors), the directory, then the stream in plain sectors
// (padded past the 4,096-byte mini-stream cutoff) or, when asked, small in the mini stream.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// One cell, written by sheetCells with the record its Kind picks; Number also carries the value of
// boolean kinds (any nonzero value is true), while IsError always writes error code 0x07 whatever
// Number holds.
struct XlsCell {
    int Row = 0; // from 0
    int Col = 0;
    // IsRk: an RK record, or a MULRK for a run of them side by side; the formula kinds give a
    // FORMULA record with a cached number, text (with a STRING record after it) or boolean.
    enum TKind {
        IsText,
        IsNumber,
        IsBoolean,
        IsError,
        IsRk,
        IsLabel,
        IsFormulaNumber,
        IsFormulaText,
        IsFormulaBoolean
    } Kind
        = IsText;
    std::string Text; // UTF-8; goes to the shared strings (IsLabel: a LABEL record)
    double Number = 0;
    int Style = 0; // the XF
};

// Cells are written in vector order, so a MULRK forms only where IsRk cells sit next to each other
// in this vector with the same Row and consecutive Col.
struct XlsSheet {
    std::string Name; // UTF-8
    std::vector<XlsCell> Cells;
};

struct XlsBook {
    std::vector<XlsSheet> Sheets;
    int ActiveTab = -1; // no WINDOW1 when negative
    bool Date1904 = false;
    std::vector<std::pair<int, std::string>> Formats; // FORMAT records: id, code
    std::vector<int> StyleFormats; // XF records by their number format; none when empty
    std::size_t SstPiece = 8224; // the most data per SST or CONTINUE record
    bool RichStrings = false; // each shared string with a formatting run and an extension
    unsigned SectorSize = 512; // or 4096
    bool MiniStream = false; // a stream under 4,096 bytes goes to the mini stream
    // Passed on as a floor; XlsCompoundFile still raises it to whatever the file's size needs.
    unsigned FatSectors = 0; // at least this many FAT sectors
};

namespace xlswriter {

// Little-endian; bits above the low 16 are dropped.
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
// Copies the double's in-memory bytes, which match BIFF's little-endian layout on little-endian
// hosts.
inline void putDouble(std::vector<std::uint8_t>& out, double value)
{
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    out.insert(out.end(), bytes, bytes + 8);
}
// The 16-bit length truncates bodies of 65,536 bytes or more, which is why the SST goes through
// Continued.
inline void record(
    std::vector<std::uint8_t>& out, unsigned type, const std::vector<std::uint8_t>& data)
{
    put16(out, type);
    put16(out, unsigned(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}
// BIFF8 BOF body: version 0x0600, then kind (0x0005 for the globals, 0x0010 for a worksheet as
// used below), build fields and flags.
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
// Decodes without validation: the lead byte alone sets the sequence length. For example C3 A9
// gives n = 2 and value = 0x03 << 6 | 0x29 = 0xE9, and U+1F600 becomes the surrogate pair D83D
// DE00; a sequence cut off at the end uses only the bytes present.
inline std::u16string utf16(const std::string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t value = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + std::size_t(k) < text.size(); ++k)
            value = value << 6 | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        i += std::size_t(n);
        if (value >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((value - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((value - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(value));
        }
    }
    return out;
}
// True when every unit from `from` on fits one byte, so the text can be stored compressed; an
// empty range is narrow.
inline bool narrow(const std::u16string& units, std::size_t from = 0)
{
    return std::all_of(
        units.begin() + std::ptrdiff_t(from), units.end(), [](char16_t c) { return c < 0x100; });
}
// Writes characters only; callers write the count and width flag before them.
inline void putChars(std::vector<std::uint8_t>& out, const std::u16string& units, bool wide)
{
    for (const char16_t c : units) {
        if (wide)
            put16(out, c);
        else
            out.push_back(std::uint8_t(c));
    }
}
// An XLUnicodeString: 16-bit count, width flag, characters.
inline void putString(std::vector<std::uint8_t>& out, const std::string& text)
{
    // The count is in UTF-16 units, so a character outside the BMP counts as two.
    const std::u16string units = utf16(text);
    put16(out, unsigned(units.size()));
    out.push_back(narrow(units) ? 0 : 1);
    putChars(out, units, !narrow(units));
}

// A record split into CONTINUE records of at most limit bytes: headers stay whole, characters
// split at a join go on after a width flag, switched at each join where the text allows it.
class Continued {
public:
    // A piece larger than the limit still goes whole into one body, over the limit.
    explicit Continued(std::size_t limit)
        : m_limit(limit)
    {
    }
    // Moves to a fresh body when the bytes do not fit, so a string header is never split across
    // records.
    void Whole(const std::vector<std::uint8_t>& bytes)
    {
        if (room() < bytes.size())
            m_bodies.emplace_back();
        m_bodies.back().insert(m_bodies.back().end(), bytes.begin(), bytes.end());
    }
    // Byte by byte, so these bytes may be split at any point across a join.
    void Raw(const std::vector<std::uint8_t>& bytes)
    {
        for (const std::uint8_t b : bytes) {
            if (room() == 0)
                m_bodies.emplace_back();
            m_bodies.back().push_back(b);
        }
    }
    // A join falls only between characters: a wide character needs two bytes of room, so it is
    // never split.
    void Chars(const std::u16string& units, bool wide)
    {
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (room() < (wide ? 2u : 1u)) {
                m_bodies.emplace_back();
                // Narrow text always goes on wide after a join; wide text drops to narrow only
                // when every remaining unit fits one byte. The flag byte written next counts
                // toward the new body's limit.
                wide = !wide || !narrow(units, i);
                m_bodies.back().push_back(wide ? 1 : 0);
            }
            if (wide)
                put16(m_bodies.back(), units[i]);
            else
                m_bodies.back().push_back(std::uint8_t(units[i]));
        }
    }
    // The first body takes the given type and the rest go out as CONTINUE (0x003C); at least one
    // record is written, even if empty.
    void WriteTo(std::vector<std::uint8_t>& out, unsigned type) const
    {
        for (std::size_t i = 0; i < m_bodies.size(); ++i)
            record(out, i == 0 ? type : 0x003C, m_bodies[i]);
    }

private:
    // The min keeps the subtraction from wrapping when Whole has pushed a body past the limit.
    std::size_t room() const { return m_limit - std::min(m_limit, m_bodies.back().size()); }

    std::size_t m_limit;
    // Starts with one empty body so back() is always valid.
    std::vector<std::vector<std::uint8_t>> m_bodies { {} };
};

// An RK value for numbers that have one: a 30-bit integer, the same divided by 100, or a
// double whose low 34 bits are zero; 0 when there is none.
inline std::uint32_t rkOf(double value)
{
    for (const bool by100 : { false, true }) {
        const double scaled = by100 ? value * 100 : value;
        if (scaled == std::floor(scaled) && scaled >= -(1 << 29) && scaled < (1 << 29))
            return std::uint32_t(std::int32_t(scaled) * 4) | 2u | (by100 ? 1u : 0u);
    }
    // The kept high 32 bits have bits 32 and 33 zero, so both RK flags read as a plain double.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    return (bits & 0x3FFFFFFFFull) == 0 ? std::uint32_t(bits >> 32) : 0;
}

// Row, column and XF index: the six bytes that open each cell record.
inline std::vector<std::uint8_t> cellHead(const XlsCell& cell)
{
    std::vector<std::uint8_t> d;
    put16(d, unsigned(cell.Row));
    put16(d, unsigned(cell.Col));
    put16(d, unsigned(cell.Style));
    return d;
}

// For non-numbers the eight result bytes hold a type (0 text, 1 boolean), the boolean value, and a
// final 0xFFFF that marks them as not a double. Text results follow in a STRING record (0x0207).
inline void formula(std::vector<std::uint8_t>& out, const XlsCell& cell)
{
    std::vector<std::uint8_t> d = cellHead(cell);
    if (cell.Kind == XlsCell::IsFormulaNumber) {
        putDouble(d, cell.Number);
    } else {
        d.push_back(cell.Kind == XlsCell::IsFormulaText ? 0 : 1);
        d.push_back(0);
        d.push_back(cell.Number != 0 ? 1 : 0);
        d.insert(d.end(), { 0, 0, 0, 0xFF, 0xFF });
    }
    put16(d, 0); // flags
    put32(d, 0);
    put16(d, 0); // no parsed expression
    record(out, 0x0006, d);
    if (cell.Kind == XlsCell::IsFormulaText) {
        std::vector<std::uint8_t> s;
        putString(s, cell.Text);
        record(out, 0x0207, s);
    }
}

// nextString runs across all sheets, so IsText cells get SST indices in the order
// XlsWorkbookStream collected them: sheets in order, cells in order. Duplicate texts get separate
// entries.
inline void sheetCells(
    std::vector<std::uint8_t>& out, const std::vector<XlsCell>& cells, std::uint32_t& nextString)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const XlsCell& cell = cells[i];
        std::vector<std::uint8_t> d = cellHead(cell);
        switch (cell.Kind) {
        case XlsCell::IsText:
            put32(d, nextString++);
            record(out, 0x00FD, d);
            break;
        case XlsCell::IsLabel:
            putString(d, cell.Text);
            record(out, 0x0204, d);
            break;
        case XlsCell::IsNumber:
            putDouble(d, cell.Number);
            record(out, 0x0203, d);
            break;
        case XlsCell::IsBoolean:
        case XlsCell::IsError:
            d.push_back(cell.Kind == XlsCell::IsError ? 0x07 : cell.Number != 0 ? 1 : 0);
            d.push_back(cell.Kind == XlsCell::IsError ? 1 : 0);
            record(out, 0x0205, d);
            break;
        // A run such as (0,2), (0,3), (0,4) becomes one MULRK: row and first column from the head,
        // three XF-and-RK pairs, then the last column, 4.
        case XlsCell::IsRk: {
            std::size_t last = i;
            while (last + 1 < cells.size() && cells[last + 1].Kind == XlsCell::IsRk
                && cells[last + 1].Row == cell.Row && cells[last + 1].Col == cells[last].Col + 1)
                ++last;
            if (last == i) {
                put32(d, rkOf(cell.Number));
                record(out, 0x027E, d);
                break;
            }
            // Drops the head's XF, because each pair carries its own.
            d.resize(4);
            for (std::size_t k = i; k <= last; ++k) {
                put16(d, unsigned(cells[k].Style));
                put32(d, rkOf(cells[k].Number));
            }
            put16(d, unsigned(cells[last].Col));
            record(out, 0x00BD, d);
            // Skips the cells this MULRK already wrote.
            i = last;
            break;
        }
        case XlsCell::IsFormulaNumber:
        case XlsCell::IsFormulaText:
        case XlsCell::IsFormulaBoolean:
            formula(out, cell);
            break;
        }
    }
}

} // namespace xlswriter

// The BIFF8 workbook stream.
inline std::vector<std::uint8_t> XlsWorkbookStream(const XlsBook& book)
{
    using namespace xlswriter;
    // The globals first, with the sheets' offsets patched in once known.
    std::vector<std::uint8_t> out;
    record(out, 0x0809, bof(0x0005));
    record(out, 0x0042, { 0xB0, 0x04 }); // CODEPAGE 1200
    // WINDOW1: ten zero bytes of position and size, then the active tab, first visible tab 0, one
    // selected tab, and a tab ratio.
    if (book.ActiveTab >= 0) {
        std::vector<std::uint8_t> d(10, 0);
        put16(d, unsigned(book.ActiveTab));
        put16(d, 0);
        put16(d, 1);
        put16(d, 0x258);
        record(out, 0x003D, d);
    }
    record(out, 0x0022, { std::uint8_t(book.Date1904 ? 1 : 0), 0 });
    for (const auto& [id, code] : book.Formats) {
        std::vector<std::uint8_t> d;
        put16(d, unsigned(id));
        putString(d, code);
        record(out, 0x041E, d);
    }
    // Each XF uses font 0 and the given number format, with the rest of its 20 bytes zero; cells
    // refer to these by Style.
    for (const int format : book.StyleFormats) {
        std::vector<std::uint8_t> d;
        put16(d, 0);
        put16(d, unsigned(format));
        d.resize(20, 0);
        record(out, 0x00E0, d);
    }
    // For each BOUNDSHEET, the output position of its 4-byte stream offset (past the 4-byte record
    // header); the loop below patches it once that sheet's BOF is placed. The name length byte
    // keeps only the low 8 bits of the unit count.
    std::vector<std::size_t> offsetAt;
    for (const XlsSheet& sheet : book.Sheets) {
        const std::u16string name = utf16(sheet.Name);
        std::vector<std::uint8_t> d;
        put32(d, 0);
        d.push_back(0); // visible
        d.push_back(0); // worksheet
        d.push_back(std::uint8_t(name.size()));
        d.push_back(narrow(name) ? 0 : 1);
        putChars(d, name, !narrow(name));
        offsetAt.push_back(out.size() + 4);
        record(out, 0x0085, d);
    }
    // This order must match the order in which sheetCells hands out nextString.
    std::vector<std::string> strings;
    for (const XlsSheet& sheet : book.Sheets) {
        for (const XlsCell& cell : sheet.Cells) {
            if (cell.Kind == XlsCell::IsText)
                strings.push_back(cell.Text);
        }
    }
    Continued sst(book.SstPiece);
    std::vector<std::uint8_t> counts;
    // Total and unique counts are equal because no string is merged.
    put32(counts, std::uint32_t(strings.size()));
    put32(counts, std::uint32_t(strings.size()));
    sst.Whole(counts);
    for (const std::string& s : strings) {
        const std::u16string units = utf16(s);
        std::vector<std::uint8_t> head;
        put16(head, unsigned(units.size()));
        // Bit 0 marks wide characters; 0x0C adds the rich-text and extension flags, whose counts
        // follow.
        head.push_back(std::uint8_t((narrow(units) ? 0 : 1) | (book.RichStrings ? 0x0C : 0)));
        if (book.RichStrings) {
            put16(head, 1); // one formatting run
            put32(head, 6); // extension bytes
        }
        sst.Whole(head);
        sst.Chars(units, !narrow(units));
        if (book.RichStrings) {
            // One run: character 1 uses font 5; then six extension bytes. Raw lets the joins fall
            // inside them.
            sst.Raw({ 1, 0, 5, 0 });
            sst.Raw({ 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF });
        }
    }
    sst.WriteTo(out, 0x00FC);
    record(out, 0x000A, {});

    std::uint32_t nextString = 0;
    for (std::size_t i = 0; i < book.Sheets.size(); ++i) {
        const std::uint32_t at = std::uint32_t(out.size());
        std::memcpy(out.data() + offsetAt[i], &at, 4);
        record(out, 0x0809, bof(0x0010));
        // DIMENSIONS stores the last row and column plus one; cells at (2,0) and (0,3) give rows 3
        // and cols 4, and an empty sheet gives 0 and 0.
        int rows = 0;
        int cols = 0;
        for (const XlsCell& cell : book.Sheets[i].Cells) {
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
        sheetCells(out, book.Sheets[i].Cells, nextString);
        record(out, 0x000A, {});
    }
    return out;
}

// A stream inside a compound file.
inline std::vector<std::uint8_t> XlsCompoundFile(std::vector<std::uint8_t> stream,
    unsigned sectorSize = 512, bool miniStream = false, unsigned minFatSectors = 0)
{
    using namespace xlswriter;
    const std::uint32_t endOfChain = 0xFFFFFFFE;
    const std::uint32_t free = 0xFFFFFFFF;
    // A stream that is not put in the mini stream is padded to at least 4,096 bytes, so a 300-byte
    // stream is declared 4,096 long and read from regular sectors.
    const bool mini = miniStream && stream.size() < 4096;
    const std::uint32_t size
        = std::uint32_t(mini ? stream.size() : std::max<std::size_t>(stream.size(), 4096));
    // Mini streams round up to 64-byte mini sectors: 300 bytes become 320, which is 5 mini
    // sectors.
    stream.resize(mini ? (size + 63) / 64 * 64 : size, 0);
    const std::uint32_t miniSectors = mini ? std::uint32_t(stream.size() / 64) : 0;
    const std::uint32_t perSector = sectorSize / 4;
    // In the mini case these sectors hold the mini stream itself: 320 bytes take one 512-byte
    // sector.
    const std::uint32_t dataSectors = std::uint32_t((stream.size() + sectorSize - 1) / sectorSize);
    stream.resize(std::size_t(dataSectors) * sectorSize, 0);
    // One sector suffices: under 4,096 bytes there are at most 64 mini sectors, which is 256 bytes
    // of mini FAT.
    const std::uint32_t miniFatSectors = mini ? 1 : 0;
    std::uint32_t fatSectors = std::max(1u, minFatSectors);
    std::uint32_t difatSectors = 0;
    // The FAT must also map its own and the DIFAT sectors, so the counts grow until they stop
    // changing. The header lists 109 FAT sectors, and each DIFAT sector lists perSector - 1 more.
    // Example: 512-byte sectors and a 4,096-byte stream give 8 + 1 + 1 = 10 sectors and one FAT
    // sector.
    for (;;) {
        const std::uint32_t total = fatSectors + difatSectors + 1 + miniFatSectors + dataSectors;
        const std::uint32_t fatNeeded = std::max((total + perSector - 1) / perSector, fatSectors);
        const std::uint32_t difatNeeded
            = fatNeeded > 109 ? (fatNeeded - 109 + perSector - 2) / (perSector - 1) : 0;
        if (fatNeeded == fatSectors && difatNeeded == difatSectors)
            break;
        fatSectors = fatNeeded;
        difatSectors = difatNeeded;
    }
    // Sector order: FAT, DIFAT, one directory sector, mini FAT, then data; sector n sits at file
    // offset (n + 1) * sectorSize, after the header.
    const std::uint32_t firstDifat = fatSectors;
    const std::uint32_t directoryAt = fatSectors + difatSectors;
    const std::uint32_t miniFatAt = directoryAt + 1;
    const std::uint32_t dataAt = miniFatAt + miniFatSectors;

    // Header: signature, zero class id, minor version 0x3E, major 3 or 4, byte order 0xFFFE,
    // sector shift, mini sector shift 6 (64 bytes). It is padded to a full sector, so with
    // 4,096-byte sectors it fills 4,096 bytes.
    std::vector<std::uint8_t> header;
    const std::uint8_t magic[] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
    header.insert(header.end(), magic, magic + 8);
    header.resize(24, 0);
    put16(header, 0x003E);
    put16(header, sectorSize == 4096 ? 4 : 3);
    put16(header, 0xFFFE);
    put16(header, sectorSize == 4096 ? 12 : 9);
    put16(header, 6);
    header.resize(40, 0);
    put32(header, sectorSize == 4096 ? 1 : 0); // directory sectors (none named in version 3)
    put32(header, fatSectors);
    put32(header, directoryAt);
    put32(header, 0);
    put32(header, 4096);
    put32(header, mini ? miniFatAt : endOfChain);
    put32(header, miniFatSectors);
    put32(header, difatSectors ? firstDifat : endOfChain);
    put32(header, difatSectors);
    for (std::uint32_t i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? i : free);
    header.resize(sectorSize, 0);

    // The loop above ensures this table covers every sector index used below; 0xFFFFFFFD marks FAT
    // sectors and 0xFFFFFFFC DIFAT sectors.
    std::vector<std::uint32_t> fat(std::size_t(fatSectors) * perSector, free);
    for (std::uint32_t s = 0; s < fatSectors; ++s)
        fat[s] = 0xFFFFFFFD;
    for (std::uint32_t s = 0; s < difatSectors; ++s)
        fat[firstDifat + s] = 0xFFFFFFFC;
    fat[directoryAt] = endOfChain;
    if (mini)
        fat[miniFatAt] = endOfChain;
    for (std::uint32_t s = 0; s < dataSectors; ++s)
        fat[dataAt + s] = s + 1 < dataSectors ? dataAt + s + 1 : endOfChain;
    std::vector<std::uint8_t> sectors;
    for (const std::uint32_t entry : fat)
        put32(sectors, entry);
    std::vector<std::uint32_t> difat;
    for (std::uint32_t i = 109; i < fatSectors; ++i)
        difat.push_back(i);
    // Each DIFAT sector ends with the next DIFAT sector's number, or end of chain after the last.
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        for (std::uint32_t i = 0; i + 1 < perSector; ++i) {
            const std::size_t k = std::size_t(d) * (perSector - 1) + i;
            put32(sectors, k < difat.size() ? difat[k] : free);
        }
        put32(sectors, d + 1 < difatSectors ? firstDifat + d + 1 : endOfChain);
    }

    // A 128-byte directory entry: name in UTF-16 with its byte length counting the terminator
    // ("Workbook" gives 18; empty gives 0), type (5 root, 2 stream, 0 unused), no siblings, child,
    // start sector and 32-bit size.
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
    // The root's child 1 is the Workbook entry; in the mini case the root also holds the mini
    // stream's container, which starts at dataAt.
    std::vector<std::uint8_t> directory = mini
        ? entry(u"Root Entry", 5, 1, dataAt, miniSectors * 64)
        : entry(u"Root Entry", 5, 1, endOfChain, 0);
    // In the mini case the Workbook starts at mini sector 0 and keeps its unpadded size.
    const std::vector<std::uint8_t> book
        = entry(u"Workbook", 2, 0xFFFFFFFF, mini ? 0 : dataAt, size);
    directory.insert(directory.end(), book.begin(), book.end());
    // Fills the directory sector with unused entries: two after the used ones for 512 bytes, 30
    // for 4,096.
    while (directory.size() < sectorSize) {
        const std::vector<std::uint8_t> unused = entry(u"", 0, 0xFFFFFFFF, 0, 0);
        directory.insert(directory.end(), unused.begin(), unused.end());
    }
    sectors.insert(sectors.end(), directory.begin(), directory.end());
    if (mini) {
        std::vector<std::uint8_t> miniFat;
        for (std::uint32_t s = 0; s < miniSectors; ++s)
            put32(miniFat, s + 1 < miniSectors ? s + 1 : endOfChain);
        // Unused mini FAT entries are 0xFFFFFFFF, free.
        miniFat.resize(sectorSize, 0xFF);
        sectors.insert(sectors.end(), miniFat.begin(), miniFat.end());
    }

    std::vector<std::uint8_t> file = header;
    file.insert(file.end(), sectors.begin(), sectors.end());
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

inline std::vector<std::uint8_t> XlsFile(const XlsBook& book)
{
    return XlsCompoundFile(
        XlsWorkbookStream(book), book.SectorSize, book.MiniStream, book.FatSectors);
}
// Uses XlsBook's defaults: 512-byte sectors, no mini stream, no WINDOW1, formats or XFs.
inline std::vector<std::uint8_t> XlsFile(const std::vector<XlsSheet>& sheets)
{
    XlsBook book;
    book.Sheets = sheets;
    return XlsFile(book);
}
