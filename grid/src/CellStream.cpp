// The cell stream's byte form. Values carry their own tags, little-endian:
//   1 Int32, 2 Double, 3 False, 4 True, 5 String (u32 length, UTF-8), 6 Binary (u32 length),
//   7 StringList (u32 count, then each as a String without its tag).
// Records, in order: TGridPropIO once; per cell TGridCellIO, TGridCellPropIO when HasProp,
// TGridGraphicIO when HasGraphic, and one object record by the graphic's type (TGridBMPIO,
// TGridIconIO, TGridPicIO, TGridFilePicIO or TGridSLIO).
#include "grid/CellStream.h"

#include "grid/TBaseGrid.h"
#include "platform/DataLimits.h"
#include "platform/Streams.h"

#include <bit>
#include <cstring>
#include <limits>

namespace grid {

namespace {

// Each value's first byte after its field name. nextField fails on any other tag, so a new tag
// needs both an Encoder method and a case in nextField.
enum : std::uint8_t {
    vaInt32 = 1,
    vaDouble = 2,
    vaFalse = 3,
    vaTrue = 4,
    vaString = 5,
    vaBinary = 6,
    vaList = 7,
};

// Opens every record. beginRecord checks these four bytes before it reads the class name.
constexpr char Signature[4] = { 'T', 'P', 'F', '0' };

// These are the types whose graphic is written only once created. ctBitButton is not among them,
// so GraphicIsWritten lets an uncreated bit button through, while GraphicHasObject gives it no
// object record.
bool isBitmapLike(TCellType type) noexcept
{
    return type == ctBitmap || type == ctIcon || type == ctPicture || type == ctFilePicture;
}

// Appends the typed values of one record to a buffer.
class Encoder {
public:
    // Keeps a reference and only appends, never clears, so several records can go into one buffer
    // one after another. The vector must outlive the Encoder.
    explicit Encoder(std::vector<std::uint8_t>& out)
        : m_out(out)
    {
    }
    // Writes the signature, the class name and then an empty object name. beginRecord reads the
    // same three in that order and skips the object name whatever its length.
    void Begin(std::string_view className)
    {
        raw(Signature, 4);
        shortString(className);
        shortString({});
    }
    // Must follow the last field of every Begin. nextField stops at the first zero, and endRecord
    // expects the second.
    void End()
    {
        m_out.push_back(0); // the fields' end
        m_out.push_back(0); // the empty child list
    }
    void Int(std::string_view name, std::int32_t value)
    {
        shortString(name);
        m_out.push_back(vaInt32);
        u32(static_cast<std::uint32_t>(value));
    }
    void Bool(std::string_view name, bool value)
    {
        shortString(name);
        m_out.push_back(value ? vaTrue : vaFalse);
    }
    // The 64-bit pattern goes out low word first, so the reader rebuilds it as hi << 32 | lo.
    void Double(std::string_view name, double value)
    {
        shortString(name);
        m_out.push_back(vaDouble);
        const auto bits = std::bit_cast<std::uint64_t>(value);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    // Binary values also come through here, with tag vaBinary. They use the same u32 length and
    // bytes, and only the tag differs.
    void String(std::string_view name, std::string_view value, std::uint8_t tag = vaString)
    {
        shortString(name);
        m_out.push_back(tag);
        longString(value);
    }
    // An empty list is just the tag and a zero count. Items carry no tag, only length and bytes.
    void List(std::string_view name, const std::vector<std::string>& items)
    {
        shortString(name);
        m_out.push_back(vaList);
        u32(static_cast<std::uint32_t>(items.size()));
        for (const std::string& item : items)
            longString(item);
    }

private:
    void raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }
    void u32(std::uint32_t v)
    {
        const std::uint8_t b[4] = { static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24) };
        raw(b, 4);
    }
    // Field and class names take a single length byte. Every name written in this file is far
    // below 256 bytes.
    void shortString(std::string_view s)
    {
        m_out.push_back(static_cast<std::uint8_t>(s.size()));
        raw(s.data(), s.size());
    }
    void longString(std::string_view s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        raw(s.data(), s.size());
    }

    std::vector<std::uint8_t>& m_out;
};

// HasGraphic comes last and tells the reader whether a TGridGraphicIO record follows.
// readProperties matches fields by name, so the order of the other fields is not relied on.
void writeProperties(Encoder& e, const TCellPropValues& p, bool hasGraphic)
{
    e.Begin("TGridCellPropIO");
    e.Int("CellProperties.BrushStyle", p.BrushStyle);
    e.Int("CellProperties.BrushColor", p.BrushColor);
    e.Int("CellProperties.FontSize", p.FontSize);
    e.Int("CellProperties.FontColor", p.FontColor);
    e.Int("CellProperties.FontStyle", p.FontStyle);
    e.Int("CellProperties.CellSpanX", p.CellSpanX);
    e.Int("CellProperties.CellSpanY", p.CellSpanY);
    e.Int("CellProperties.BorderWidth", p.BorderWidth);
    e.Int("CellProperties.BorderColor", p.BorderColor);
    e.Int("CellProperties.Alignment", p.Alignment);
    e.Int("CellProperties.VAlignment", p.VAlignment);
    e.Bool("CellProperties.WordWrap", p.WordWrap);
    e.Bool("CellProperties.IsBaseCell", p.IsBaseCell);
    e.Int("CellProperties.NodeLevel", p.NodeLevel);
    e.Int("CellProperties.Editor", p.Editor);
    e.String("CellProperties.FontName", p.FontName);
    e.Bool("CellProperties.ReadOnly", p.ReadOnly);
    e.Int("CellProperties.CalcType", p.CalcType);
    e.Bool("HasGraphic", hasGraphic);
    e.End();
}

// Writes the graphic record, then an object record only where GraphicHasObject says so. readObject
// picks the class name from the type with the same cases, so the two switches must change
// together.
void writeGraphic(Encoder& e, const TCellGraphicValues& g)
{
    e.Begin("TGridGraphicIO");
    e.Int("CellGraphic.CellType", g.CellType);
    e.Int("CellGraphic.CellVAlign", g.CellVAlign);
    e.Int("CellGraphic.CellHAlign", g.CellHAlign);
    e.Int("CellGraphic.CellIndex", g.CellIndex);
    e.Bool("CellGraphic.CellTransparent", g.CellTransparent);
    e.Bool("CellGraphic.CellCreated", g.CellCreated);
    e.Bool("CellGraphic.CellBoolean", g.CellBoolean);
    e.Int("CellGraphic.CellAngle", g.CellAngle);
    e.Double("CellGraphic.CellValue", g.CellValue);
    e.Int("CellGraphic.CellErrFrom", g.CellErrFrom);
    e.Int("CellGraphic.CellErrLen", g.CellErrLen);
    e.String("CellGraphic.CellText", g.CellText);
    e.End();
    const auto type = static_cast<TCellType>(g.CellType);
    if (!GraphicHasObject(type, g.CellCreated))
        return;
    switch (type) {
    case ctBitmap:
    case ctBitButton:
        e.Begin("TGridBMPIO");
        e.String("Bitmap", g.Png, vaBinary);
        break;
    case ctIcon:
        e.Begin("TGridIconIO");
        e.String("Icon", g.Png, vaBinary);
        break;
    case ctPicture:
        e.Begin("TGridPicIO");
        e.String("Picture", g.Png, vaBinary);
        break;
    case ctFilePicture:
        e.Begin("TGridFilePicIO");
        e.String("Picture.FileName", g.FileName);
        e.String("Picture.Data", g.Png, vaBinary);
        break;
    // Only ctRadio and ctImages reach here, since GraphicHasObject is false for every type not
    // named in the cases above.
    default:
        e.Begin("TGridSLIO");
        e.List("Strings", g.Strings);
        break;
    }
    e.End();
}

// The bytes Encoder gives for a cell without properties, which most cells of a large range are:
// written in one piece and read on a short road.
namespace TextCell {
using namespace std::string_view_literals;
// The literals are split so a hex escape cannot take the next letter: "\x03Col" would read as the
// escape \x03C. The sv suffix keeps the embedded zero bytes, where a plain char pointer would
// stop.
constexpr std::string_view head = "TPF0\x0bTGridCellIO\x00\x03"
                                  "Col\x01"sv;
constexpr std::string_view rowName = "\x03Row\x01"sv;
constexpr std::string_view cellName = "\x04"
                                      "Cell\x05"sv;
// \x03 is vaFalse for HasProp, and the two zeros are what End writes.
constexpr std::string_view tail = "\x07HasProp\x03\x00\x00"sv;
} // namespace TextCell

// Reads a little-endian u32. The caller has already checked that four bytes are there.
std::uint32_t u32At(const std::uint8_t* b) noexcept
{
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16
        | std::uint32_t(b[3]) << 24;
}

// The caller ensures p has expected.size() bytes.
bool bytesAre(const std::uint8_t* p, std::string_view expected) noexcept
{
    return std::memcmp(p, expected.data(), expected.size()) == 0;
}

// A value in range for an enumeration ending at last.
bool inRange(int value, int last) noexcept
{
    return value >= 0 && value <= last;
}

} // namespace

// Tells whether a graphic record is followed by an object record. Radio and image types always
// are, the picture kinds and ctBitButton only once created, and every other type never.
bool GraphicHasObject(TCellType type, bool cellCreated) noexcept
{
    switch (type) {
    case ctRadio:
    case ctImages:
        return true;
    case ctBitmap:
    case ctIcon:
    case ctBitButton:
    case ctPicture:
    case ctFilePicture:
        return cellCreated;
    default:
        return false;
    }
}

// The writer leaves out the graphic of a bitmap-like cell that was not created. readGraphic fails
// a record that says otherwise, since the writer never makes one.
bool GraphicIsWritten(TCellType type, bool cellCreated) noexcept
{
    return !isBitmapLike(type) || cellCreated;
}

// ---- writing

void AppendHeader(std::vector<std::uint8_t>& out, const TGridPropIO& h)
{
    // One header opens the stream. ReadHeader has to come before Next, because Next expects a
    // TGridCellIO record where the header stands.
    Encoder e(out);
    e.Begin("TGridPropIO");
    e.Int("ColCount", h.ColCount);
    e.Int("RowCount", h.RowCount);
    e.String("ColWidths", h.ColWidths);
    e.String("RowHeights", h.RowHeights);
    e.Bool("FullGrid", h.FullGrid);
    e.Int("ID", h.ID);
    e.Int("OriginCol", h.OriginCol);
    e.Int("OriginRow", h.OriginRow);
    e.End();
}

// A Graphic is written only inside a cell that has Properties, because its presence is announced
// by HasGraphic in the properties record.
void AppendCell(std::vector<std::uint8_t>& out, const TCellRecord& cell)
{
    Encoder e(out);
    e.Begin("TGridCellIO");
    e.Int("Col", cell.Col);
    e.Int("Row", cell.Row);
    e.String("Cell", cell.Cell);
    e.Bool("HasProp", cell.Properties.has_value());
    e.End();
    if (cell.Properties) {
        // The graphic flag goes into the properties record and also decides whether writeGraphic
        // runs, so what the reader is told and what follows always agree.
        const bool graphic = cell.Graphic
            && GraphicIsWritten(
                static_cast<TCellType>(cell.Graphic->CellType), cell.Graphic->CellCreated);
        writeProperties(e, *cell.Properties, graphic);
        if (graphic)
            writeGraphic(e, *cell.Graphic);
    }
}

// The fixed part is 44 bytes of names, tags and record framing, plus 12 for col, row and text
// length. That makes 56 bytes, so a cell holding "abc" takes 59.
std::size_t TextRecordSize(std::size_t textSize) noexcept
{
    using namespace TextCell;
    return head.size() + rowName.size() + cellName.size() + tail.size() + 12 + textSize;
}

// Writes the same bytes AppendCell gives for a cell without Properties. The buffer must already
// hold TextRecordSize(text.size()) bytes. Returns the byte after the record so calls can be
// chained.
std::uint8_t* PutTextRecord(std::uint8_t* p, int col, int row, std::string_view text) noexcept
{
    using namespace TextCell;
    const auto put = [&p](const void* data, std::size_t n) {
        std::memcpy(p, data, n);
        p += n;
    };
    const auto putU32 = [&put](std::uint32_t v) {
        const std::uint8_t b[4] = { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
            std::uint8_t(v >> 24) };
        put(b, 4);
    };
    put(head.data(), head.size());
    // Negative values go out as their two's-complement bits, just as Encoder::Int writes them.
    putU32(std::uint32_t(col));
    put(rowName.data(), rowName.size());
    putU32(std::uint32_t(row));
    put(cellName.data(), cellName.size());
    putU32(std::uint32_t(text.size()));
    put(text.data(), text.size());
    put(tail.data(), tail.size());
    return p;
}

// ---- reading

struct TCellStreamReader::Field {
    // Name and Text point into the reader's buffer and are valid only as long as it is. A Field is
    // reused across nextField calls, and each call sets only the member for the current tag, so an
    // Int or Double from an earlier field stays in place.
    std::string_view Name;
    std::uint8_t Tag = 0;
    std::int32_t Int = 0;
    double Double = 0;
    std::string_view Text; // String and Binary
    std::vector<std::string> List;

    bool IsInt() const noexcept { return Tag == vaInt32; }
    bool IsBool() const noexcept { return Tag == vaFalse || Tag == vaTrue; }
    bool Bool() const noexcept { return Tag == vaTrue; }
    bool IsText() const noexcept { return Tag == vaString; }
};

// A null pointer reads as an empty stream, so the first bounds check fails instead of touching it.
TCellStreamReader::TCellStreamReader(const std::uint8_t* data, std::size_t size)
    : m_data(data)
    , m_size(data ? size : 0)
{
}

// The flag is sticky: once set, beginRecord, NextText and Next return false at once. Returning
// false lets callers write return fail().
bool TCellStreamReader::fail()
{
    m_failed = true;
    return false;
}

// Six bytes is the signature plus two empty names' length bytes. On success m_pos sits at the
// first field. Any mismatch, including a different class name, fails the stream.
bool TCellStreamReader::beginRecord(std::string_view expectedClass)
{
    if (m_failed)
        return false;
    const std::size_t left = m_size - m_pos;
    if (left < 6 || std::memcmp(m_data + m_pos, Signature, 4) != 0)
        return fail();
    std::size_t p = m_pos + 4;
    const std::size_t nameLength = m_data[p++];
    // The +1 keeps the object-name length byte in bounds.
    if (m_size - p < nameLength + 1)
        return fail();
    const std::string_view name(reinterpret_cast<const char*>(m_data + p), nameLength);
    p += nameLength;
    // The object's name: empty in our records, skipped whatever it holds.
    const std::size_t objectName = m_data[p++];
    if (m_size - p < objectName || name != expectedClass)
        return fail();
    m_pos = p + objectName;
    return true;
}

// Reads one field at m_pos. A zero name length marks the end of the fields and comes back as an
// empty Name with true, which callers loop until. Reading past the end, an unknown tag or text
// over the limit fails the stream.
bool TCellStreamReader::nextField(Field& f)
{
    // Every read below is checked against the bytes left first.
    const auto u32 = [this](std::uint32_t& out) {
        if (m_size - m_pos < 4)
            return false;
        out = u32At(m_data + m_pos);
        m_pos += 4;
        return true;
    };
    const auto text = [&](std::string_view& out) {
        std::uint32_t n = 0;
        if (!u32(n) || m_size - m_pos < n)
            return false;
        // Records which limit was broken so CellStreamOverLimit can report it. The caller then
        // fails the stream through fail().
        if (n > DataLimits::Text) {
            m_overLimit = DataLimits::TLimit::TextSize;
            return false;
        }
        out = std::string_view(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return true;
    };
    if (m_pos >= m_size)
        return fail();
    const std::size_t nameLength = m_data[m_pos++];
    // Tag keeps its earlier value here. Callers stop on the empty name before looking at it.
    if (nameLength == 0) {
        f.Name = {};
        return true;
    }
    // The +1 covers the tag byte.
    if (m_size - m_pos < nameLength + 1)
        return fail();
    f.Name = std::string_view(reinterpret_cast<const char*>(m_data + m_pos), nameLength);
    m_pos += nameLength;
    f.Tag = m_data[m_pos++];
    switch (f.Tag) {
    case vaInt32: {
        std::uint32_t v = 0;
        if (!u32(v))
            return fail();
        f.Int = static_cast<std::int32_t>(v);
        return true;
    }
    case vaDouble: {
        std::uint32_t lo = 0, hi = 0;
        if (!u32(lo) || !u32(hi))
            return fail();
        f.Double = std::bit_cast<double>(std::uint64_t(hi) << 32 | lo);
        return true;
    }
    case vaFalse:
    case vaTrue:
        return true;
    case vaString:
    case vaBinary:
        return text(f.Text) || fail();
    case vaList: {
        std::uint32_t count = 0;
        // Each item takes at least its 4-byte length, which bounds the count by the bytes left.
        if (!u32(count) || count > (m_size - m_pos) / 4)
            return fail();
        // The Field may still hold an earlier list, since callers reuse one Field for a whole
        // record.
        f.List.clear();
        // Sums item sizes so that many items, each under the limit, still cannot pass it together.
        // Sixty-four bits keep the sum from wrapping.
        std::uint64_t total = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string_view item;
            if (!text(item))
                return fail();
            total += item.size();
            if (total > DataLimits::Text) {
                m_overLimit = DataLimits::TLimit::TextSize;
                return fail();
            }
            f.List.emplace_back(item);
        }
        return true;
    }
    default:
        return fail();
    }
}

bool TCellStreamReader::endRecord()
{
    // The fields' end was read by nextField; the child list must be empty.
    if (m_pos >= m_size || m_data[m_pos] != 0)
        return fail();
    ++m_pos;
    return true;
}

// Unknown names, and known names with another tag, are skipped. Fields left out keep TGridPropIO's
// defaults.
std::optional<TGridPropIO> TCellStreamReader::ReadHeader()
{
    if (!beginRecord("TGridPropIO"))
        return std::nullopt;
    TGridPropIO h;
    Field f;
    while (nextField(f) && !f.Name.empty()) {
        if (f.IsInt()) {
            if (f.Name == "ColCount")
                h.ColCount = f.Int;
            else if (f.Name == "RowCount")
                h.RowCount = f.Int;
            else if (f.Name == "ID")
                h.ID = f.Int;
            else if (f.Name == "OriginCol")
                h.OriginCol = f.Int;
            else if (f.Name == "OriginRow")
                h.OriginRow = f.Int;
        } else if (f.IsText()) {
            if (f.Name == "ColWidths")
                h.ColWidths = f.Text;
            else if (f.Name == "RowHeights")
                h.RowHeights = f.Text;
        } else if (f.IsBool() && f.Name == "FullGrid")
            h.FullGrid = f.Bool();
    }
    // m_failed tells a failed nextField apart from the empty name that ends the loop.
    if (m_failed || !endRecord())
        return std::nullopt;
    // A header over a limit is a bad header.
    if (h.ColCount > int(DataLimits::Cols))
        m_overLimit = DataLimits::TLimit::ColCount;
    else if (h.RowCount > int(DataLimits::Rows))
        m_overLimit = DataLimits::TLimit::RowCount;
    // Counts may equal the limit, while the origin is an index and must lie below it. A count over
    // the limit has m_overLimit set above and still fails here.
    if (h.ColCount < 0 || h.RowCount < 0 || std::uint64_t(h.ColCount) > DataLimits::Cols
        || std::uint64_t(h.RowCount) > DataLimits::Rows || h.OriginCol < 0 || h.OriginRow < 0
        || std::uint64_t(h.OriginCol) >= DataLimits::Cols
        || std::uint64_t(h.OriginRow) >= DataLimits::Rows) {
        m_failed = true;
        return std::nullopt;
    }
    return h;
}

std::optional<TCellRecord> TCellStreamReader::Next()
{
    TCellRecord cell;
    if (!Next(cell))
        return std::nullopt;
    return cell;
}

// A fast path for a cell laid out exactly as PutTextRecord writes it. Any difference returns false
// with m_pos and m_failed untouched, so Next can parse the same bytes the general way.
bool TCellStreamReader::NextText(int& col, int& row, std::string_view& text)
{
    using namespace TextCell;
    if (m_failed)
        return false;
    // Requiring at least 56 bytes up front keeps every fixed-offset read below in bounds. Only the
    // text length needs its own check.
    const std::size_t fixed = TextRecordSize(0);
    const std::size_t left = m_size - m_pos;
    const std::uint8_t* p = m_data + m_pos;
    if (left < fixed || !bytesAre(p, head))
        return false;
    // Col's four bytes sit between head and rowName, and Row's between rowName and cellName, so
    // rowAt is 26 bytes in and cellAt 35.
    const std::uint8_t* rowAt = p + head.size() + 4;
    const std::uint8_t* cellAt = rowAt + rowName.size() + 4;
    if (!bytesAre(rowAt, rowName) || !bytesAre(cellAt, cellName))
        return false;
    const std::uint32_t length = u32At(cellAt + cellName.size());
    // left - fixed cannot wrap, since left >= fixed here. Passing this check puts the whole tail
    // in bounds.
    if (length > DataLimits::Text || left - fixed < length
        || !bytesAre(cellAt + cellName.size() + 4 + length, tail))
        return false;
    const auto c = static_cast<std::int32_t>(u32At(p + head.size()));
    const auto r = static_cast<std::int32_t>(u32At(rowAt + rowName.size()));
    // A cell out of range is left to Next, whose full parse fails the stream for it.
    if (c < 0 || r < 0 || std::uint64_t(c) >= DataLimits::Cols
        || std::uint64_t(r) >= DataLimits::Rows)
        return false;
    col = c;
    row = r;
    text = std::string_view(reinterpret_cast<const char*>(cellAt + cellName.size() + 4), length);
    m_pos += fixed + length;
    return true;
}

// Returns false at the end of the data or on a bad record. A bad record also sets m_failed.
bool TCellStreamReader::Next(TCellRecord& cell)
{
    if (m_failed || m_pos >= m_size)
        return false;
    // Anything but a well-formed text cell in range takes the long road, which tells why.
    std::string_view text;
    if (NextText(cell.Col, cell.Row, text)) {
        cell.Cell.assign(text);
        cell.Properties.reset();
        cell.Graphic.reset();
        return true;
    }
    if (!beginRecord("TGridCellIO"))
        return false;
    // The record may be reused from an earlier call, so every member is reset. Fields absent from
    // the stream stay zero or empty.
    cell.Col = cell.Row = 0;
    cell.Cell.clear();
    cell.Properties.reset();
    cell.Graphic.reset();
    bool hasProp = false;
    Field f;
    while (nextField(f) && !f.Name.empty()) {
        if (f.IsInt() && f.Name == "Col")
            cell.Col = f.Int;
        else if (f.IsInt() && f.Name == "Row")
            cell.Row = f.Int;
        else if (f.IsText() && f.Name == "Cell")
            cell.Cell.assign(f.Text);
        else if (f.IsBool() && f.Name == "HasProp")
            hasProp = f.Bool();
    }
    if (m_failed || !endRecord())
        return false;
    // Unlike NextText, a cell out of range here fails the whole stream.
    if (cell.Col < 0 || cell.Row < 0 || std::uint64_t(cell.Col) >= DataLimits::Cols
        || std::uint64_t(cell.Row) >= DataLimits::Rows)
        return fail();
    // Properties and graphic records follow only when these flags say so, in the order AppendCell
    // writes them.
    if (hasProp) {
        bool hasGraphic = false;
        if (!readProperties(cell.Properties.emplace(), hasGraphic))
            return false;
        if (hasGraphic && !readGraphic(cell.Graphic.emplace()))
            return false;
    }
    return true;
}

// Sets hasGraphic only when the HasGraphic field is present, so the caller's initial false stands
// otherwise.
bool TCellStreamReader::readProperties(TCellPropValues& p, bool& hasGraphic)
{
    if (!beginRecord("TGridCellPropIO"))
        return false;
    constexpr std::string_view prefix = "CellProperties.";
    Field f;
    while (nextField(f) && !f.Name.empty()) {
        if (f.IsBool() && f.Name == "HasGraphic") {
            hasGraphic = f.Bool();
            continue;
        }
        // Other names outside the prefix are skipped, so unknown fields do not break reading.
        if (!f.Name.starts_with(prefix))
            continue;
        const std::string_view n = f.Name.substr(prefix.size());
        if (f.IsInt()) {
            int* target = n == "BrushStyle" ? &p.BrushStyle
                : n == "BrushColor"         ? &p.BrushColor
                : n == "FontSize"           ? &p.FontSize
                : n == "FontColor"          ? &p.FontColor
                : n == "FontStyle"          ? &p.FontStyle
                : n == "CellSpanX"          ? &p.CellSpanX
                : n == "CellSpanY"          ? &p.CellSpanY
                : n == "BorderWidth"        ? &p.BorderWidth
                : n == "BorderColor"        ? &p.BorderColor
                : n == "Alignment"          ? &p.Alignment
                : n == "VAlignment"         ? &p.VAlignment
                : n == "NodeLevel"          ? &p.NodeLevel
                : n == "Editor"             ? &p.Editor
                : n == "CalcType"           ? &p.CalcType
                                            : nullptr;
            if (target)
                *target = f.Int;
        } else if (f.IsBool()) {
            if (n == "WordWrap")
                p.WordWrap = f.Bool();
            else if (n == "IsBaseCell")
                p.IsBaseCell = f.Bool();
            else if (n == "ReadOnly")
                p.ReadOnly = f.Bool();
        } else if (f.IsText() && n == "FontName")
            p.FontName = f.Text;
    }
    if (m_failed || !endRecord())
        return false;
    // Values no enumeration has make a bad record rather than a cell nobody can draw.
    if (!inRange(p.BrushStyle, bsDiagCross) || !inRange(p.Alignment, taCenter)
        || !inRange(p.VAlignment, vtaBottom) || !inRange(p.Editor, edRichEdit)
        || !inRange(p.FontStyle, 15) || p.CellSpanX < -1 || p.CellSpanY < -1)
        return fail();
    return true;
}

// Reads the graphic record, checks its ranges, then reads the object record that its type and
// CellCreated call for.
bool TCellStreamReader::readGraphic(TCellGraphicValues& g)
{
    if (!beginRecord("TGridGraphicIO"))
        return false;
    constexpr std::string_view prefix = "CellGraphic.";
    Field f;
    while (nextField(f) && !f.Name.empty()) {
        if (!f.Name.starts_with(prefix))
            continue;
        const std::string_view n = f.Name.substr(prefix.size());
        if (f.IsInt()) {
            int* target = n == "CellType" ? &g.CellType
                : n == "CellVAlign"       ? &g.CellVAlign
                : n == "CellHAlign"       ? &g.CellHAlign
                : n == "CellIndex"        ? &g.CellIndex
                : n == "CellAngle"        ? &g.CellAngle
                : n == "CellErrFrom"      ? &g.CellErrFrom
                : n == "CellErrLen"       ? &g.CellErrLen
                                          : nullptr;
            if (target)
                *target = f.Int;
        } else if (f.IsBool()) {
            if (n == "CellTransparent")
                g.CellTransparent = f.Bool();
            else if (n == "CellCreated")
                g.CellCreated = f.Bool();
            else if (n == "CellBoolean")
                g.CellBoolean = f.Bool();
        } else if (f.Tag == vaDouble && n == "CellValue")
            g.CellValue = f.Double;
        else if (f.IsText() && n == "CellText")
            g.CellText = f.Text;
    }
    if (m_failed || !endRecord())
        return false;
    // The error position and length are held in ints but must fit 16 bits. A value of 40000 fails.
    constexpr int int16Min = std::numeric_limits<std::int16_t>::min();
    constexpr int int16Max = std::numeric_limits<std::int16_t>::max();
    if (!inRange(g.CellType, ctBitButton) || !inRange(g.CellVAlign, vaFull)
        || !inRange(g.CellHAlign, haFull) || g.CellErrFrom < int16Min || g.CellErrFrom > int16Max
        || g.CellErrLen < int16Min || g.CellErrLen > int16Max)
        return fail();
    // The range check above means the cast only sees a value from 0 to ctBitButton.
    const auto type = static_cast<TCellType>(g.CellType);
    // The writer never writes a bitmap-like graphic that was not created, so a record claiming one
    // is refused.
    if (!GraphicIsWritten(type, g.CellCreated))
        return fail();
    return !GraphicHasObject(type, g.CellCreated) || readObject(g);
}

// Chooses the class from the type with the same cases writeGraphic uses, and a record of another
// class fails in beginRecord. Fields are matched by name and tag only, so any picture name fills
// Png whatever the class.
bool TCellStreamReader::readObject(TCellGraphicValues& g)
{
    std::string_view className;
    switch (static_cast<TCellType>(g.CellType)) {
    case ctBitmap:
    case ctBitButton:
        className = "TGridBMPIO";
        break;
    case ctIcon:
        className = "TGridIconIO";
        break;
    case ctPicture:
        className = "TGridPicIO";
        break;
    case ctFilePicture:
        className = "TGridFilePicIO";
        break;
    default:
        // Only ctRadio and ctImages get here, since readGraphic calls this only when
        // GraphicHasObject holds.
        className = "TGridSLIO";
        break;
    }
    if (!beginRecord(className))
        return false;
    Field f;
    while (nextField(f) && !f.Name.empty()) {
        if (f.Tag == vaBinary
            && (f.Name == "Bitmap" || f.Name == "Icon" || f.Name == "Picture"
                || f.Name == "Picture.Data"))
            g.Png = f.Text;
        else if (f.IsText() && f.Name == "Picture.FileName")
            g.FileName = f.Text;
        else if (f.Tag == vaList && f.Name == "Strings")
            g.Strings = std::move(f.List);
    }
    return !m_failed && endRecord();
}

// Tells which limit, if any, a stream breaks, by parsing it with a reader of its own. Any failure
// with no limit behind it gives nullopt.
std::optional<DataLimits::TLimit> CellStreamOverLimit(const std::uint8_t* data, std::size_t size)
{
    TCellStreamReader reader(data, size);
    if (!reader.ReadHeader())
        return reader.OverLimit();
    // A stream no longer than the text limit cannot hold a text or list over it, and only the
    // header sets the other limits, so the cells need no scan.
    if (size <= DataLimits::Text)
        return std::nullopt;
    // A cell of text alone that NextText takes is within every limit: it passes uncopied.
    TCellRecord cell;
    int col = 0, row = 0;
    std::string_view text;
    // Runs until the end of the data or the first failure. Next tries NextText again before the
    // long road, so the first call only saves filling a TCellRecord.
    while (reader.NextText(col, row, text) || reader.Next(cell)) { }
    return reader.OverLimit();
}

} // namespace grid
