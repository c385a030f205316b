// .xls workbooks: BIFF8 records in the "Workbook" stream of a compound file, read from memory.
// The globals give the sheets, the shared strings, the number formats and cell styles (for
// dates), the 1904 date system and the active tab; each sheet's cells follow at the offset its
// BOUNDSHEET names. Every record, string and offset is checked against the bytes present, and
// the limits are those of the xlsx reader.
#include "CompoundFile.h"
#include "WorkbookSheets.h"
#include "platform/DataLimits.h"
#include "platform/Worksheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

using DataLimits::LimitText;
using DataLimits::TLimit;

namespace record {
// BIFF8 record types as found in the first two bytes of each record header. Records of any other
// type are passed over.
constexpr std::uint16_t Formula = 0x0006;
constexpr std::uint16_t Eof = 0x000A;
constexpr std::uint16_t DateMode = 0x0022;
constexpr std::uint16_t FilePass = 0x002F;
constexpr std::uint16_t Continue = 0x003C;
constexpr std::uint16_t Window1 = 0x003D;
constexpr std::uint16_t BoundSheet = 0x0085;
constexpr std::uint16_t MulRk = 0x00BD;
constexpr std::uint16_t Xf = 0x00E0;
constexpr std::uint16_t Sst = 0x00FC;
constexpr std::uint16_t LabelSst = 0x00FD;
constexpr std::uint16_t Number = 0x0203;
constexpr std::uint16_t Label = 0x0204;
constexpr std::uint16_t BoolErr = 0x0205;
constexpr std::uint16_t String = 0x0207;
constexpr std::uint16_t Rk = 0x027E;
constexpr std::uint16_t Format = 0x041E;
constexpr std::uint16_t Bof = 0x0809;
} // namespace record

// The version and kind that the first BOF of the stream must carry, checked in readGlobals.
constexpr std::uint16_t Biff8 = 0x0600;
constexpr std::uint16_t GlobalsKind = 0x0005;

// Every malformed input ends here. Since it never returns, a switch case that calls it needs no
// break.
[[noreturn]] void damaged(const std::string& what)
{
    throw EWorksheetDamaged(what);
}

// Eight little-endian bytes are assembled with p[7] as the top byte and copied bit for bit into a
// double, not converted.
double f64(const std::uint8_t* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
// An RK number: a double's high 30 bits or a 30-bit integer, divided by 100 when flagged.
double rk(std::uint32_t v)
{
    double value = 0;
    // With bit 1 set, the upper 30 bits are a signed integer taken by an arithmetic shift. For
    // example, 502 gives 125, and 503, which also has bit 0 set, gives 1.25.
    if (v & 2) {
        value = double(std::int32_t(v) >> 2);
    } else {
        // Otherwise the two flag bits are cleared and the 32 bits become the high half of a double
        // whose low half is zero.
        const std::uint64_t bits = std::uint64_t(v & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return v & 1 ? value / 100 : value;
}

// Encodes one code point in one to four bytes chosen by its range, so U+00E9 becomes C3 A9.
// Surrogates reach it only after utf8 has paired or replaced them.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-16 as UTF-8, a lone surrogate as U+FFFD.
std::string utf8(const std::u16string& units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t c = units[i];
        // A high surrogate followed by a low one makes one code point: D83D then DE00 gives 1F600,
        // and both units are consumed.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

// A record's data with the CONTINUE records after it, read as one: plain bytes run on across
// the joins, while characters split at a join go on after a byte that says their width anew.
class Pieces {
public:
    explicit Pieces(const char* what)
        : m_what(what)
    {
    }
    // Holds pointers only, so the bytes, here the workbook stream, must outlive the Pieces.
    void Add(const std::uint8_t* data, std::size_t size) { m_pieces.push_back({ data, size }); }

    // Moves past used-up and empty pieces, so a following read starts in a piece that still has
    // bytes.
    bool AtEnd()
    {
        while (m_index < m_pieces.size() && m_at >= m_pieces[m_index].Size) {
            ++m_index;
            m_at = 0;
        }
        return m_index >= m_pieces.size();
    }
    // U16, U32 and Skip all cross joins without a width byte, unlike Chars.
    std::uint8_t U8()
    {
        if (AtEnd())
            damaged(std::string(m_what) + " is cut short");
        return m_pieces[m_index].Data[m_at++];
    }
    std::uint16_t U16()
    {
        const std::uint8_t low = U8();
        // The low byte is read in its own statement because the two operands of the OR are
        // unsequenced. Written together, the byte order would not be fixed.
        return std::uint16_t(low | U8() << 8);
    }
    std::uint32_t U32()
    {
        const std::uint16_t low = U16();
        return std::uint32_t(low) | std::uint32_t(U16()) << 16;
    }
    // Takes at most the rest of the current piece on each turn. Running out of pieces before count
    // is used up is damage.
    void Skip(std::uint64_t count)
    {
        while (count > 0) {
            if (AtEnd())
                damaged(std::string(m_what) + " is cut short");
            const std::size_t n
                = std::size_t(std::min<std::uint64_t>(count, m_pieces[m_index].Size - m_at));
            m_at += n;
            count -= n;
        }
    }
    // count characters, 16 bits wide or 8 (Latin-1).
    std::string Chars(std::size_t count, bool wide)
    {
        std::u16string units;
        units.reserve(count);
        while (units.size() < count) {
            if (m_index >= m_pieces.size())
                damaged(std::string(m_what) + " is cut short");
            const Piece& piece = m_pieces[m_index];
            // At a join, bit 0 of the next piece's first byte sets the width for the rest, and
            // that byte is consumed. An empty piece just leads on to the one after it.
            if (m_at >= piece.Size) {
                ++m_index;
                m_at = 0;
                if (m_index < m_pieces.size() && m_pieces[m_index].Size > 0)
                    wide = (m_pieces[m_index].Data[m_at++] & 1) != 0;
                continue;
            }
            if (wide) {
                // A wide character must lie whole inside one piece.
                if (m_at + 2 > piece.Size)
                    damaged(std::string(m_what) + " splits a character");
                units.push_back(char16_t(LittleU16(piece.Data + m_at)));
                m_at += 2;
            } else {
                units.push_back(piece.Data[m_at++]);
            }
        }
        return utf8(units);
    }
    // An XLUnicodeString: a 16-bit count, the width flag and the characters.
    std::string String()
    {
        // The count is read before the flag byte, and its own statement fixes that order.
        const std::uint16_t count = U16();
        return Chars(count, (U8() & 1) != 0);
    }

private:
    struct Piece {
        const std::uint8_t* Data;
        std::size_t Size;
    };
    const char* m_what;
    std::vector<Piece> m_pieces;
    // m_index is the piece being read and m_at the offset inside it. m_at may equal the piece's
    // size until AtEnd or Chars moves on.
    std::size_t m_index = 0;
    std::size_t m_at = 0;
};

// The records of the workbook stream from an offset on.
class Records {
public:
    // Keeps a reference to the stream, which must outlive it. at is where the first record header
    // is expected.
    Records(const std::vector<std::uint8_t>& stream, std::size_t at)
        : m_stream(stream)
        , m_at(at)
    {
    }

    // The next record, or false at the end of the stream.
    bool Next()
    {
        // Stopping exactly at the end is clean. A shorter tail than a full header is damage.
        if (m_at >= m_stream.size())
            return false;
        // A header is a 2-byte type and a 2-byte data size, and the header and its data must both
        // fit in the bytes left.
        if (m_stream.size() - m_at < 4)
            damaged("a record is cut short");
        Type = LittleU16(m_stream.data() + m_at);
        Size = LittleU16(m_stream.data() + m_at + 2);
        if (m_stream.size() - m_at - 4 < Size)
            damaged("a record is cut short");
        Data = m_stream.data() + m_at + 4;
        // m_at moves past the data. Type, Size and Data describe this record until the next call
        // to Next.
        m_at += 4 + Size;
        return true;
    }
    // The record's data and the CONTINUE records following it.
    Pieces WithContinues(const char* what)
    {
        Pieces pieces(what);
        pieces.Add(Data, Size);
        // Peeks at the next header without moving. Each CONTINUE is consumed through Next, which
        // leaves Type, Size and Data on the last one joined.
        while (
            m_stream.size() - m_at >= 4 && LittleU16(m_stream.data() + m_at) == record::Continue) {
            Next();
            pieces.Add(Data, Size);
        }
        return pieces;
    }
    // At least size bytes of data, or the record is damaged.
    void Need(std::size_t size, const char* what) const
    {
        if (Size < size)
            damaged(std::string(what) + " is cut short");
    }

    std::uint16_t Type = 0;
    std::uint16_t Size = 0;
    const std::uint8_t* Data = nullptr;

private:
    const std::vector<std::uint8_t>& m_stream;
    std::size_t m_at;
};

// A sheet of the workbook: its name, and where its records start in the workbook stream.
struct XlsSheet {
    std::string Name;
    // The offset is taken as BOUNDSHEET gives it and is only checked when the sheet is read.
    std::size_t Offset = 0;
};

// Reads the globals once when built and keeps the whole workbook stream. Each ReadSheet walks the
// same bytes again from its sheet's offset.
class XlsWorkbook final : public WorkbookSheets<XlsSheet> {
public:
    explicit XlsWorkbook(const std::vector<std::uint8_t>& bytes)
    {
        // The cell records are in the compound file's stream named Workbook, or failing that,
        // Book. Without either the file is no workbook.
        const CompoundFile file(bytes);
        std::optional<std::vector<std::uint8_t>> stream = file.Stream("Workbook");
        if (!stream)
            stream = file.Stream("Book");
        if (!stream)
            throw EWorksheetNotWorkbook();
        // The same per-part limit as the xlsx reader, checked before the stream is kept.
        if (stream->size() > DataLimits::PartUnpacked)
            throw EWorksheetLimit(LimitText(TLimit::PartSize));
        m_stream = std::move(*stream);
        readGlobals();
    }

    TWorksheet ReadSheet(int index) override
    {
        const XlsSheet& sheet = sheetAt(index);
        // An offset at or past the end is refused here. One inside the stream must still land on a
        // BOF, which walkSheet checks.
        if (sheet.Offset >= m_stream.size())
            damaged("the sheet " + sheet.Name + " lies past the end of the workbook");
        // The sheet starts empty, with no text counted and no formula string pending.
        SheetReader reader { *this, {}, 0, false, 0, 0 };
        // A first walk over the records' headers counts the cells, so that their array is made
        // once: growing it cell by cell costs a large sheet a fifth of its read.
        std::size_t cells = 0;
        walkSheet(sheet, [&cells](Records& r) {
            // A MULRK has six fixed bytes plus six per cell, so 18 bytes give (18 - 6) / 6 = 2
            // cells, the same count the reading loop finds.
            if (r.Type == record::MulRk)
                cells += r.Size >= 6 ? (r.Size - 6) / 6 : 0;
            else if (r.Type == record::Number || r.Type == record::Rk || r.Type == record::LabelSst
                || r.Type == record::Label || r.Type == record::BoolErr
                || r.Type == record::Formula)
                ++cells;
        });
        reader.Out.Cells.reserve(cells);
        // The second walk reads the same records in the same order and fills the array reserved
        // above.
        walkSheet(sheet, [&reader](Records& r) { reader.Record(r); });
        return std::move(reader.Out);
    }

private:
    // Each record of the sheet's own, between its BOF and its EOF. Charts and other substreams
    // may nest inside a sheet: their records are not the sheet's.
    template <class F> void walkSheet(const XlsSheet& sheet, F f) const
    {
        Records records(m_stream, sheet.Offset);
        if (!records.Next() || records.Type != record::Bof)
            damaged("the sheet " + sheet.Name + " does not start where the workbook says");
        // The sheet's own BOF is already read. A nested BOF raises depth and each EOF lowers it.
        // In BOF, cells, BOF, chart, EOF, cells, EOF, both runs of cells reach f and the chart
        // does not.
        std::uint64_t depth = 1;
        while (depth > 0) {
            if (!records.Next())
                damaged("the sheet " + sheet.Name + " is cut short");
            if (records.Type == record::Bof)
                ++depth;
            else if (records.Type == record::Eof)
                --depth;
            else if (depth == 1)
                f(records);
        }
    }

    // Turns one sheet's records into cells using the workbook's shared strings, date styles and
    // date system. Its only state is the running text total and a formula waiting for its STRING.
    struct SheetReader {
        const XlsWorkbook& Book;
        TWorksheet Out;
        // Bytes of text placed in this sheet so far, held against PartUnpacked.
        std::uint64_t TextBytes = 0;
        // A formula whose cached text follows in a STRING record.
        bool StringPending = false;
        std::uint16_t PendingRow = 0;
        std::uint16_t PendingCol = 0;

        void Record(Records& r)
        {
            switch (r.Type) {
            case record::Number:
                // Row, column and style are the first three 16-bit fields, and the value starts at
                // offset 6.
                r.Need(14, "a NUMBER record");
                number(LittleU16(r.Data), LittleU16(r.Data + 2), LittleU16(r.Data + 4),
                    f64(r.Data + 6));
                break;
            case record::Rk:
                r.Need(10, "an RK record");
                number(LittleU16(r.Data), LittleU16(r.Data + 2), LittleU16(r.Data + 4),
                    rk(LittleU32(r.Data + 6)));
                break;
            case record::MulRk: {
                // Row, first column, (style, RK) per cell, last column.
                r.Need(6, "a MULRK record");
                const std::uint16_t row = LittleU16(r.Data);
                const std::uint16_t first = LittleU16(r.Data + 2);
                // Cell i has its style and RK at 4 + 6i, and the bound leaves out the two trailing
                // bytes. With 18 bytes, i = 0 (10 <= 16) and i = 1 (16 <= 16) are read and i = 2
                // (22) is not. Need keeps Size - 2 from wrapping.
                for (std::size_t i = 0; 4 + 6 * (i + 1) <= std::size_t(r.Size) - 2; ++i) {
                    const std::uint8_t* p = r.Data + 4 + 6 * i;
                    // first + i is passed in 32 bits, so the column limit in add sees it without
                    // wrapping.
                    number(row, std::uint32_t(first + i), LittleU16(p), rk(LittleU32(p + 2)));
                }
                break;
            }
            case record::LabelSst: {
                r.Need(10, "a LABELSST record");
                // The shared string index follows row, column and style.
                const std::uint32_t index = LittleU32(r.Data + 6);
                if (index >= Book.m_stringEnds.size())
                    damaged("a cell names shared string " + std::to_string(index));
                // Strings are stored end to end. With ab and cde stored as abcde and ends 2 and 5,
                // index 1 runs from 2 for 3 bytes.
                const std::size_t from = index ? Book.m_stringEnds[index - 1] : 0;
                text(LittleU16(r.Data), LittleU16(r.Data + 2),
                    Book.m_strings.substr(from, Book.m_stringEnds[index] - from));
                break;
            }
            case record::Label: {
                r.Need(6, "a LABEL record");
                Pieces pieces = r.WithContinues("a LABEL record");
                // Row, column and style come first. The string follows them and may run on into
                // CONTINUE records.
                pieces.Skip(6);
                text(LittleU16(r.Data), LittleU16(r.Data + 2), pieces.String());
                break;
            }
            case record::BoolErr:
                r.Need(8, "a BOOLERR record");
                // Errors are left out, as the xlsx reader does.
                if (r.Data[7] == 0)
                    boolean(LittleU16(r.Data), LittleU16(r.Data + 2), r.Data[6] != 0);
                break;
            case record::Formula:
                formula(r);
                break;
            case record::String:
                // A STRING is used only while a formula has announced one. Otherwise it is passed
                // over.
                if (StringPending) {
                    StringPending = false;
                    Pieces pieces = r.WithContinues("a STRING record");
                    text(PendingRow, PendingCol, pieces.String());
                }
                break;
            default:
                break;
            }
        }

        void formula(Records& r)
        {
            // Twenty bytes cover row, column, style, the eight-byte cached result and six more.
            r.Need(20, "a FORMULA record");
            // Any earlier pending string is dropped, so a STRING only fills the formula just
            // before it.
            StringPending = false;
            const std::uint16_t row = LittleU16(r.Data);
            const std::uint16_t col = LittleU16(r.Data + 2);
            const std::uint8_t* value = r.Data + 6;
            // 0xFFFF in bytes 6 and 7 of the result marks a result that is not a number. Any other
            // value means the eight bytes are a cached double.
            if (LittleU16(value + 6) != 0xFFFF) {
                number(row, col, LittleU16(r.Data + 4), f64(value));
                return;
            }
            // The result's first byte gives the kind: 0 is text that follows in a STRING, and 1 is
            // a boolean held in the third byte.
            switch (value[0]) {
            case 0:
                StringPending = true;
                PendingRow = row;
                PendingCol = col;
                break;
            case 1:
                boolean(row, col, value[2] != 0);
                break;
            default:
                // An error or an empty text.
                break;
            }
        }

        // Both limits are checked on the 0-based indices before the cell is added. The stored row
        // and column count from 1 and widen the sheet's extent.
        TWorksheetCell& add(std::uint32_t row, std::uint32_t col)
        {
            if (row + 1 > DataLimits::Rows)
                throw EWorksheetLimit(LimitText(TLimit::RowCount));
            if (col + 1 > DataLimits::Cols)
                throw EWorksheetLimit(LimitText(TLimit::ColCount));
            TWorksheetCell& cell = Out.Cells.emplace_back();
            cell.Row = int(row) + 1;
            cell.Col = int(col) + 1;
            Out.Rows = std::max(Out.Rows, cell.Row);
            Out.Cols = std::max(Out.Cols, cell.Col);
            return cell;
        }
        void number(std::uint32_t row, std::uint32_t col, std::uint16_t style, double value)
        {
            TWorksheetCell& cell = add(row, col);
            // Before the epoch or past 9999-12-31 no date can show it: it stays a number.
            const bool date = style < Book.m_dateStyles.size() && Book.m_dateStyles[style]
                && WorksheetSerialIsDate(value, Book.m_date1904);
            cell.Kind = date ? TWorksheetValue::Date : TWorksheetValue::Number;
            cell.Number = date ? WorksheetSerialToDateTime(value, Book.m_date1904) : value;
            // HasTime is taken from the raw serial. The shift onto the date scale adds whole days
            // only, so 45000.5 keeps its half day.
            cell.HasTime = date && value != std::floor(value);
        }
        void boolean(std::uint32_t row, std::uint32_t col, bool value)
        {
            TWorksheetCell& cell = add(row, col);
            cell.Kind = TWorksheetValue::Boolean;
            cell.Number = value ? 1 : 0;
        }
        void text(std::uint32_t row, std::uint32_t col, std::string value)
        {
            // An empty text makes no cell at all.
            if (value.empty())
                return;
            if (value.size() > DataLimits::Text)
                throw EWorksheetLimit(LimitText(TLimit::TextSize));
            // Shared strings are copied per cell: a few bytes could otherwise name a long text
            // millions of times.
            TextBytes += value.size();
            if (TextBytes > DataLimits::PartUnpacked)
                throw EWorksheetLimit(LimitText(TLimit::PartSize));
            add(row, col).Text = std::move(value);
        }
    };

    void readGlobals()
    {
        // The globals run from the stream's start to their own EOF and are read in one pass. Date
        // styles, which depend on both FORMAT and XF records, are settled after it.
        Records records(m_stream, 0);
        if (!records.Next() || records.Type != record::Bof || records.Size < 4)
            damaged("the workbook stream does not start with a BOF record");
        if (LittleU16(records.Data) != Biff8)
            damaged("the workbook is older than Excel 97 (BIFF8)");
        if (LittleU16(records.Data + 2) != GlobalsKind)
            damaged("the workbook stream does not start with its globals");
        std::set<std::uint16_t> customDates;
        std::vector<std::uint16_t> styleFormats;
        bool window = false;
        int activeTab = 0;
        for (;;) {
            if (!records.Next())
                damaged("the workbook's globals are cut short");
            if (records.Type == record::Eof)
                break;
            switch (records.Type) {
            // damaged never returns, so this case does not fall through.
            case record::FilePass:
                damaged("the workbook is encrypted");
            case record::DateMode:
                records.Need(2, "the DATEMODE record");
                // Any value other than 1 keeps the 1900 system.
                m_date1904 = LittleU16(records.Data) == 1;
                break;
            case record::Format: {
                records.Need(2, "a FORMAT record");
                Pieces pieces = records.WithContinues("a FORMAT record");
                // A FORMAT holds its format id, then the code as an XLUnicodeString. The id is
                // kept only when the code reads as a date.
                const std::uint16_t id = pieces.U16();
                if (WorksheetIsDateFormat(pieces.String()))
                    customDates.insert(id);
                break;
            }
            case record::Xf:
                records.Need(4, "an XF record");
                // XFs are numbered by their order, so the style a cell names is a position in
                // styleFormats. The format id is at offset 2.
                styleFormats.push_back(LittleU16(records.Data + 2));
                break;
            case record::BoundSheet: {
                Pieces pieces = records.WithContinues("a BOUNDSHEET record");
                // The record holds the sheet's stream offset, two bytes passed over here, an 8-bit
                // name length, and the width flag.
                const std::uint32_t offset = pieces.U32();
                pieces.Skip(2);
                const std::uint8_t count = pieces.U8();
                const bool wide = (pieces.U8() & 1) != 0;
                m_sheets.push_back({ pieces.Chars(count, wide), offset });
                break;
            }
            case record::Window1:
                // Only the first WINDOW1 sets the active tab. Later ones are not checked.
                if (!window) {
                    records.Need(12, "the WINDOW1 record");
                    activeTab = LittleU16(records.Data + 10);
                    window = true;
                }
                break;
            case record::Sst: {
                Pieces pieces = records.WithContinues("the shared string table");
                readStrings(pieces);
                break;
            }
            default:
                break;
            }
        }
        setActiveTab(activeTab);
        // Built after the loop, so a FORMAT that comes after the XFs still marks them. An XF on
        // format 14, or on a custom date id, becomes a date style.
        for (const std::uint16_t format : styleFormats)
            m_dateStyles.push_back(
                WorksheetIsBuiltInDateFormat(format) || customDates.count(format) > 0);
    }

    // The SST: counts, then per string its length, flags, run and extension sizes, the
    // characters, the runs and the extension.
    void readStrings(Pieces& pieces)
    {
        // The first of the two counts is passed over. The second bounds the loop, which also stops
        // when the bytes run out, so a short table yields fewer strings.
        pieces.Skip(4);
        const std::uint32_t count = pieces.U32();
        for (std::uint32_t i = 0; i < count && !pieces.AtEnd(); ++i) {
            const std::uint16_t length = pieces.U16();
            const std::uint8_t flags = pieces.U8();
            // Flag bit 3 announces a run count and bit 2 an extension size. Each is read only when
            // flagged, and the bytes they cover are skipped after the characters.
            const std::uint16_t runs = flags & 0x08 ? pieces.U16() : 0;
            const std::uint32_t extension = flags & 0x04 ? pieces.U32() : 0;
            m_strings += pieces.Chars(length, (flags & 1) != 0);
            pieces.Skip(4 * std::uint64_t(runs) + extension);
            // An empty string adds an end equal to the previous one, so its index still resolves,
            // to an empty text.
            m_stringEnds.push_back(m_strings.size());
        }
    }

    std::vector<std::uint8_t> m_stream;
    bool m_date1904 = false;
    // The shared strings one after another, and where each ends.
    std::string m_strings;
    // Entry i is where string i ends in m_strings.
    std::vector<std::size_t> m_stringEnds;
    // One flag per XF, in XF order, true when that style shows a date.
    std::vector<bool> m_dateStyles;
};

} // namespace

std::unique_ptr<IWorkbook> OpenXlsFromMemory(const std::vector<std::uint8_t>& bytes)
{
    // Checked here too, for callers that hand the bytes in directly.
    if (bytes.size() > DataLimits::File)
        throw EWorksheetLimit(LimitText(TLimit::FileSize));
    return std::make_unique<XlsWorkbook>(bytes);
}
