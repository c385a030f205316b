// TCellGrid's clipboard and cell streams. GridClipboard decides the formats and splits pasted
// text; the grid decides which cells take what, grows itself and reports:
//
//   CopyToClipboard -> CopySelectionToClipboard -> GridClipboard::Copy
//       -> RangeText (RangeToText), RangeRTF, WriteRange (SaveCellsToStream's records)
//   PasteFromClipboard -> GridClipboard::Read
//       -> cells: placeStream        -> one update bracket, CellsChanged
//       -> text:  pasteText          -> GridClipboard::PasteText -> PasteField per field
//                                       (OnClipboardBeforePasteCell), CellsChanged
//       -> then the smart fill of the selection
//   CutToClipboard -> the copy, then (only when the clipboard took it) the cells are cleared
#include "grid/CellStream.h"
#include "grid/CellUtil.h"
#include "grid/GridClipboard.h"
#include "grid/PictureContainer.h"
#include "grid/TCellGrid.h"
#include "platform/DataLimits.h"
#include "platform/Exceptions.h"
#include "platform/LocaleInfo.h"
#include "platform/Streams.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace grid {

namespace {

constexpr std::string_view PngSignature = "\x89PNG\r\n\x1a\n";

// Returns the bytes that SaveToStream writes for the bitmap. A null or empty bitmap gives an empty
// string, and bitmapOf turns that back into nothing because it lacks the signature.
std::string pngOf(const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return {};
    TMemoryStream stream;
    bitmap->SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Bytes().size());
}

// A PNG from a stream, decoded; nothing for data that is no PNG, so that no other decoder ever
// sees untrusted bytes from here.
std::unique_ptr<TBitmap> bitmapOf(const std::string& png)
{
    if (!png.starts_with(PngSignature))
        return nullptr;
    // A decode failure that throws an Exception gives nullptr, so a damaged image is dropped
    // instead of ending the paste.
    auto bitmap = std::make_unique<TBitmap>();
    try {
        bitmap->LoadFromData(png);
    } catch (const Exception&) {
        return nullptr;
    }
    return bitmap;
}

// Flattens the cell's properties into the plain record that AppendCell writes. Colors become int32
// and the font style becomes its bit mask. applyValues below writes back exactly the same fields,
// so a copied cell round-trips field for field.
TCellPropValues valuesOf(const TCellProperties& p)
{
    TCellPropValues v;
    v.BrushStyle = p.BrushStyle;
    v.BrushColor = static_cast<std::int32_t>(p.BrushColor());
    v.FontSize = p.FontSize;
    v.FontColor = static_cast<std::int32_t>(p.FontColor);
    v.FontStyle = static_cast<int>(p.FontStyle.Bits());
    v.CellSpanX = p.CellSpanX;
    v.CellSpanY = p.CellSpanY;
    v.BorderWidth = p.BorderWidth;
    v.BorderColor = static_cast<std::int32_t>(p.BorderColor);
    v.Alignment = p.Alignment;
    v.VAlignment = p.VAlignment();
    v.WordWrap = p.WordWrap();
    v.IsBaseCell = p.IsBaseCell;
    v.NodeLevel = p.NodeLevel;
    v.Editor = p.Editor;
    v.FontName = p.FontName;
    v.ReadOnly = p.ReadOnly;
    v.CalcType = p.CalcType;
    return v;
}

// Inverse of valuesOf: casts turn the record's integers back into the grid's enum, color and
// font-style types.
void applyValues(TCellProperties& p, const TCellPropValues& v)
{
    p.BrushStyle = static_cast<TBrushStyle>(v.BrushStyle);
    p.SetBrushColor(static_cast<TColor>(v.BrushColor));
    p.FontSize = v.FontSize;
    p.FontColor = static_cast<TColor>(v.FontColor);
    p.FontStyle = TFontStyles::FromBits(static_cast<std::uint64_t>(v.FontStyle));
    p.CellSpanX = v.CellSpanX;
    p.CellSpanY = v.CellSpanY;
    p.BorderWidth = v.BorderWidth;
    p.BorderColor = static_cast<TColor>(v.BorderColor);
    p.Alignment = static_cast<TAlignment>(v.Alignment);
    p.SetVAlignment(static_cast<TVAlignment>(v.VAlignment));
    p.SetWordWrap(v.WordWrap);
    p.IsBaseCell = v.IsBaseCell;
    p.NodeLevel = v.NodeLevel;
    p.Editor = static_cast<TEditorType>(v.Editor);
    p.FontName = v.FontName;
    p.ReadOnly = v.ReadOnly;
    p.CalcType = v.CalcType;
}

// Scalar fields are always copied. The attached object is copied only when GraphicHasObject says
// the type and created flag carry one. Radio cells keep their options, image lists become decimal
// strings, and pictures and bitmaps become the bytes from pngOf.
TCellGraphicValues valuesOf(const TCellGraphic& g)
{
    TCellGraphicValues v;
    v.CellType = g.CellType;
    v.CellVAlign = g.CellVAlign;
    v.CellHAlign = g.CellHAlign;
    v.CellIndex = g.CellIndex;
    v.CellTransparent = g.CellTransparent;
    v.CellCreated = g.CellCreated;
    v.CellBoolean = g.CellBoolean;
    v.CellAngle = g.CellAngle;
    v.CellValue = g.CellValue;
    v.CellErrFrom = g.CellErrFrom;
    v.CellErrLen = g.CellErrLen;
    v.CellText = g.CellText;
    // Cells without an object leave Strings, Png and FileName empty in the record.
    if (!GraphicHasObject(g.CellType, g.CellCreated))
        return v;
    switch (g.CellType) {
    case ctRadio:
        v.Strings = g.RadioOptions;
        break;
    case ctImages:
        // Each index goes out as decimal text, e.g. a list 3, 7 becomes {"3", "7"}, which
        // applyValues parses back with from_chars.
        if (const TIntList* images = g.Images())
            for (int i = 0; i < images->Count(); ++i)
                v.Strings.push_back(std::to_string(images->Items(i)));
        break;
    case ctPicture:
        // The current frame: a GIF loses its animation.
        if (const auto* picture = dynamic_cast<const THTMLPicture*>(g.Object()))
            v.Png = pngOf(&picture->Bitmap());
        break;
    case ctFilePicture:
        if (const auto* file = dynamic_cast<const TFilePicture*>(g.Object())) {
            v.FileName = file->Filename();
            v.Png = pngOf(file->Image());
        }
        break;
    default:
        // Any other type is taken as a bitmap. The dynamic_cast gives null for anything else, so
        // pngOf returns an empty string and no image is written.
        v.Png = pngOf(dynamic_cast<const TBitmap*>(g.Object()));
        break;
    }
    return v;
}

// False for values the grid cannot take (image indexes that are no numbers).
bool applyValues(TCellGraphic& g, const TCellGraphicValues& v)
{
    g.CellType = static_cast<TCellType>(v.CellType);
    g.CellVAlign = static_cast<TCellVAlign>(v.CellVAlign);
    g.CellHAlign = static_cast<TCellHAlign>(v.CellHAlign);
    g.CellIndex = v.CellIndex;
    g.CellTransparent = v.CellTransparent;
    g.CellBoolean = v.CellBoolean;
    g.CellAngle = v.CellAngle;
    g.CellValue = v.CellValue;
    // The error span is narrowed to 16 bits as the graphic stores it.
    g.CellErrFrom = static_cast<std::int16_t>(v.CellErrFrom);
    g.CellErrLen = static_cast<std::int16_t>(v.CellErrLen);
    g.CellText = v.CellText;
    g.CellCreated = v.CellCreated;
    // Checked with the flag just copied from the record, so the object is rebuilt only where
    // valuesOf wrote one.
    if (!GraphicHasObject(g.CellType, v.CellCreated))
        return true;
    switch (g.CellType) {
    case ctRadio:
        g.RadioOptions = v.Strings;
        return true;
    case ctImages: {
        // Entries before a bad one are already added, but on false placeStream drops this whole
        // graphic and stops reading.
        TIntList& images = g.CreateImages();
        for (const std::string& item : v.Strings) {
            std::int32_t index = 0;
            const auto [end, error]
                = std::from_chars(item.data(), item.data() + item.size(), index);
            if (error != std::errc() || end != item.data() + item.size())
                return false;
            images.Add(index);
        }
        return true;
    }
    case ctPicture: {
        // Decoded once here to refuse anything but PNG, then handed over as the picture's data.
        if (!bitmapOf(v.Png))
            return true;
        auto picture = std::make_unique<THTMLPicture>();
        TMemoryStream stream;
        // The stream is rewound to 0 after the write, so LoadFromStream reads the bytes from their
        // start and not from the end.
        stream.WriteBuffer(v.Png.data(), static_cast<std::int64_t>(v.Png.size()));
        stream.SetPosition(0);
        try {
            picture->LoadFromStream(stream);
        } catch (const Exception&) {
            return true;
        }
        g.SetObject(std::move(picture));
        return true;
    }
    case ctFilePicture: {
        // The name is kept for show; the file it names is never read.
        auto file = std::make_unique<TFilePicture>();
        const std::unique_ptr<TBitmap> image = bitmapOf(v.Png);
        // Bytes that do not decode give an empty TBitmap, so the file picture still carries its
        // name.
        file->SetPicture(v.FileName, image ? *image : TBitmap());
        g.SetObject(std::move(file));
        return true;
    }
    default:
        // Only bytes that bitmapOf accepts become the cell's object; otherwise the graphic stays
        // without one.
        if (std::unique_ptr<TBitmap> bitmap = bitmapOf(v.Png))
            g.SetObject(std::move(bitmap));
        return true;
    }
}

// "10,20,30" into sizes; entries that are no size in 0..32767 are skipped.
std::vector<int> sizesOf(std::string_view text)
{
    // Each entry keeps its place so indexes stay aligned with columns or rows. A bad entry becomes
    // -1, which placeStream skips: "10,x,30" gives 10, -1, 30.
    std::vector<int> sizes;
    // Empty text gives no sizes. "10," gives only 10, because the text is empty after the last
    // remove_prefix. ",5" gives -1, 5.
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        int value = -1;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        sizes.push_back(
            error == std::errc() && end == item.data() + item.size() && value >= 0 && value <= 32767
                ? value
                : -1);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return sizes;
}

// Calls size for each index from first to last and joins the results with commas. When last <
// first, as for an empty range, the result is empty.
std::string joinSizes(int first, int last, const std::function<int(int)>& size)
{
    std::string out;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            out += ',';
        out += std::to_string(size(i));
    }
    return out;
}

// True when the text holds the locale's date separator or time separator anywhere; smartFill then
// treats both values as dates.
bool holdsDateOrTime(std::string_view text)
{
    const TLocaleInfo& locale = LocaleInfo();
    return text.find(locale.DateSeparator) != std::string_view::npos
        || text.find(locale.TimeSeparator) != std::string_view::npos;
}

// The text is taken by value so the replace works on a copy. Every locale decimal separator
// becomes '.', e.g. "1,5" becomes "1.5" where the separator is ','.
std::optional<double> numberOf(std::string text)
{
    std::replace(text.begin(), text.end(), LocaleInfo().DecimalSeparator, '.');
    return PlainTextToNumber(text);
}

// Text cells of a stream, waiting to go into the grid a block of rows at a time: the stream's
// order, column by column, would visit every row once per column, and rows far apart cost a
// cache miss each. The texts stay where they are in the stream's bytes.
class PendingTexts {
public:
    void Reserve(std::size_t count) { m_items.reserve(count); }
    // Only a view is kept, so the stream's bytes must outlive PlaceInto. placeStream flushes
    // before it returns, while its data is still alive.
    void Add(int col, int row, std::string_view text) { m_items.push_back({ col, row, text }); }
    // set(col, row, text) writes one cell.
    template <class Set> void PlaceInto(Set set)
    {
        if (m_items.empty())
            return;
        // Runs of one column with rows rising, as the writer gives them.
        std::vector<std::size_t> starts;
        // A run starts at the first item, at a change of column, or where the row does not rise.
        // For example (0,1), (0,2), (1,1), (1,2) gives starts at 0 and 2.
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (i == 0 || m_items[i].Col != m_items[i - 1].Col
                || m_items[i].Row <= m_items[i - 1].Row)
                starts.push_back(i);
        // The merge below scans every run's cursor once per block, so past 64 runs the scan cost
        // is not taken.
        if (starts.size() > 64) {
            // Not a writer's order: placed as it came.
            for (const Item& item : m_items)
                set(item.Col, item.Row, item.Text);
        } else {
            std::vector<std::size_t> cursor = starts;
            // Run k ends where run k+1 starts, and the last run ends at the item count. starts is
            // never empty here, since m_items is not.
            std::vector<std::size_t> ends(starts.begin() + (starts.empty() ? 0 : 1), starts.end());
            ends.push_back(m_items.size());
            // Each pass finds the lowest row still pending in any run, then takes from every run
            // the items below that row plus 1024. Two columns of rows 0..2999 go out as rows
            // 0..1023 of both, then 1024..2047, then 2048..2999.
            for (;;) {
                int first = -1;
                for (std::size_t k = 0; k < cursor.size(); ++k)
                    if (cursor[k] < ends[k] && (first < 0 || m_items[cursor[k]].Row < first))
                        first = m_items[cursor[k]].Row;
                if (first < 0)
                    break;
                // Runs in stream order, so a cell written twice keeps the later text.
                const int blockEnd = first + 1024;
                for (std::size_t k = 0; k < cursor.size(); ++k)
                    for (; cursor[k] < ends[k] && m_items[cursor[k]].Row < blockEnd; ++cursor[k])
                        set(m_items[cursor[k]].Col, m_items[cursor[k]].Row,
                            m_items[cursor[k]].Text);
            }
        }
        // Cleared so that each flush writes its texts only once; placeStream flushes several times
        // into the same object.
        m_items.clear();
    }

private:
    struct Item {
        int Col;
        int Row;
        std::string_view Text;
    };
    std::vector<Item> m_items;
};

// Field-for-field copy into the TRect that CellsChanged takes.
TRect rectOf(const TGridRect& r)
{
    return { r.Left, r.Top, r.Right, r.Bottom };
}

} // namespace

// ---- the grid as the clipboard sees it

class TCellGrid::ClipboardOwner final : public IGridClipboardOwner {
public:
    // Holds only a reference to the grid, so each owner is built on the stack inside the method
    // that hands it to GridClipboard.
    explicit ClipboardOwner(TCellGrid& grid) noexcept
        : m_grid(grid)
    {
    }

    int ClipboardColCount() override { return m_grid.ColCount(); }
    int ClipboardRowCount() override { return m_grid.RowCount(); }
    std::string RangeText(const TGridRect& rect) override { return m_grid.RangeToText(rect); }
    // Only the range's top-left cell is looked at. Its text is returned only when it contains
    // "{\", and an empty string otherwise.
    std::string RangeRTF(const TGridRect& rect) override
    {
        std::string text = m_grid.GetCellText(rect.Left, rect.Top);
        return text.find("{\\") != std::string::npos ? text : std::string();
    }
    void WriteRange(TStream& stream, const TGridRect& rect) override
    {
        m_grid.SaveCellsToStream(stream, rect);
    }
    TGridRect PlaceStream(const std::vector<std::uint8_t>& bytes, TPoint origin) override
    {
        return m_grid.placeStream(bytes.data(), bytes.size(), origin);
    }
    // Order of checks: editability, unless AllowClipboardAlways is set, then the handler, which
    // may change value or veto through allow. True only when the cell was written.
    bool PasteField(int col, int row, std::string value) override
    {
        if (!m_grid.Navigation.AllowClipboardAlways && !m_grid.clipboardEditable(col, row))
            return false;
        bool allow = true;
        if (m_grid.OnClipboardBeforePasteCell)
            m_grid.OnClipboardBeforePasteCell(m_grid, col, row, value, allow);
        if (!allow)
            return false;
        m_grid.SetCellText(col, row, std::move(value));
        return true;
    }
    // Grows by a single column per call, and refuses when clipboard growth is not allowed.
    bool GrowCols() override
    {
        if (!m_grid.Navigation.AllowClipboardColGrow)
            return false;
        m_grid.SetColCount(m_grid.ColCount() + 1);
        return true;
    }
    bool GrowRows() override
    {
        if (!m_grid.Navigation.AllowClipboardRowGrow)
            return false;
        m_grid.SetRowCount(m_grid.RowCount() + 1);
        return true;
    }

private:
    TCellGrid& m_grid;
};

// Created on first use. CopiedOrigin reads m_clipboard without creating it.
GridClipboard& TCellGrid::clipboardState()
{
    if (!m_clipboard)
        m_clipboard = std::make_unique<GridClipboard>();
    return *m_clipboard;
}

// An origin that lies at or beyond the current column or row count is reported as none, like a
// grid without clipboard state.
std::optional<TPoint> TCellGrid::CopiedOrigin() const noexcept
{
    if (!m_clipboard)
        return std::nullopt;
    const std::optional<TPoint> origin = m_clipboard->CopiedOrigin();
    if (!origin || origin->X >= ColCount() || origin->Y >= RowCount())
        return std::nullopt;
    return origin;
}

// Fixed columns and rows on either side are never editable here, nor are cells whose properties
// are read-only. Other cells go to CanEditCell with the real column index.
bool TCellGrid::clipboardEditable(int col, int row)
{
    if (col < FixedCols() || row < FixedRows() || col >= ColCount() - FixedRightCols()
        || row >= RowCount() - FixedFooters())
        return false;
    if (const TCellProperties* p = FindCellProperties(col, row); p && p->ReadOnly)
        return false;
    return CanEditCell(RealColIndex(col), row);
}

// ---- cell streams

void TCellGrid::SaveCellsToStream(TStream& stream, const TGridRect& rect)
{
    // The range is normalised and clipped to the grid, e.g. Left 5 and Right 2 on a 4-column grid
    // give left 2 and right 3.
    const int left = std::max(std::min(rect.Left, rect.Right), 0);
    const int right = std::min(std::max(rect.Left, rect.Right), ColCount() - 1);
    const int top = std::max(std::min(rect.Top, rect.Bottom), 0);
    const int bottom = std::min(std::max(rect.Top, rect.Bottom), RowCount() - 1);
    TGridPropIO header;
    // The max with 0 gives a zero count when clipping empties the range, e.g. on a grid with no
    // columns right is -1.
    header.ColCount = std::max(right - left + 1, 0);
    header.RowCount = std::max(bottom - top + 1, 0);
    // Only a range covering every column and row is marked FullGrid; placeStream then clears the
    // grid and restores the sizes.
    header.FullGrid = header.ColCount == ColCount() && header.RowCount == RowCount();
    header.ID = clipboardState().Serial();
    // The origin lets placeStream shift the range so that it lands relative to the paste point.
    header.OriginCol = left;
    header.OriginRow = top;
    header.ColWidths = joinSizes(left, right, [this](int c) { return ColWidths(c); });
    header.RowHeights = joinSizes(top, bottom, [this](int r) { return RowHeights(r); });
    std::vector<std::uint8_t> head;
    // The header is built first so that its size is known before any column offset is fixed.
    AppendHeader(head, header);

    // The records go column by column, the cells are kept row by row: a walk down each column
    // would miss the cache at every cell. So the rows are walked twice, first to size each
    // column's records, then to write each record at its column's place in the stream's memory.
    const bool disjunct = MouseActions.DisjunctRowSelect;
    // visit(column index in the range, col, row, text, properties) for each cell written.
    const auto eachCell = [&](const auto& visit) {
        for (int r = top; r <= bottom; ++r) {
            // Unselected rows are skipped in both walks alike. Both walks must visit the same
            // cells in the same order, or the sizes from the first would not match the writes of
            // the second.
            if (disjunct && !m_selection.RowSelected(r))
                continue;
            for (int c = left; c <= right; ++c) {
                const TCellProperties* p = FindCellProperties(c, r);
                const std::string_view text = Cells(c, r);
                // A cell with neither text nor properties is not written at all.
                if (!text.empty() || p)
                    visit(std::size_t(c - left), c, r, text, p);
            }
        }
    };
    // The cells with properties are encoded once, on the first walk (a picture becomes a PNG),
    // and their records taken in the same order on the second.
    TCellRecord cell;
    std::vector<std::uint8_t> withProperties;
    std::vector<std::size_t> withPropertiesEnds;
    std::vector<std::size_t> columnBytes(std::size_t(header.ColCount), 0);
    eachCell([&](std::size_t k, int c, int r, std::string_view text, const TCellProperties* p) {
        if (!p) {
            // Text-only cells are only sized here. The second walk writes them with PutTextRecord,
            // which must fill exactly TextRecordSize bytes.
            columnBytes[k] += TextRecordSize(text.size());
            return;
        }
        cell.Col = c;
        cell.Row = r;
        cell.Cell = text;
        cell.Properties = valuesOf(*p);
        // The record is reused across cells, so a graphic from the previous cell must not carry
        // over.
        cell.Graphic.reset();
        // A graphic of type ctEmpty is left out of the record.
        if (const TCellGraphic* g = p->Graphic(); g && g->CellType != ctEmpty)
            cell.Graphic = valuesOf(*g);
        const std::size_t before = withProperties.size();
        AppendCell(withProperties, cell);
        columnBytes[k] += withProperties.size() - before;
        // The end offset of each encoded cell lets the second walk copy its bytes without encoding
        // again.
        withPropertiesEnds.push_back(withProperties.size());
    });
    std::size_t total = head.size();
    for (std::size_t bytes : columnBytes)
        total += bytes;

    // A memory stream takes the records in place; another stream takes them in one write.
    auto* memory = dynamic_cast<TMemoryStream*>(&stream);
    TMemoryStream own;
    TMemoryStream& target = memory ? *memory : own;
    const std::int64_t start = target.Position();
    const std::int64_t end = start + std::int64_t(total);
    // The stream only grows; bytes already beyond the end are kept.
    if (end > target.Size())
        target.SetSize(end);
    // The pointer is taken after SetSize, so it points into the resized memory.
    std::uint8_t* const base = target.Memory() + start;
    std::memcpy(base, head.data(), head.size());
    // at[k] is where column k's records begin. A 40-byte head with columns of 100 and 60 bytes
    // puts them at 40 and 140, and the data ends at 200.
    std::vector<std::uint8_t*> at(columnBytes.size());
    std::uint8_t* next = base + head.size();
    for (std::size_t k = 0; k < at.size(); ++k) {
        at[k] = next;
        next += columnBytes[k];
    }
    std::size_t encoded = 0, from = 0;
    eachCell([&](std::size_t k, int c, int r, std::string_view text, const TCellProperties* p) {
        if (!p) {
            at[k] = PutTextRecord(at[k], c, r, text);
            return;
        }
        // Encoded cells are taken in the order the first walk made them, since both walks visit
        // cells alike.
        const std::size_t to = withPropertiesEnds[encoded++];
        std::memcpy(at[k], withProperties.data() + from, to - from);
        at[k] += to - from;
        from = to;
    });
    // The position is left just after the written data.
    target.Seek(end, TSeekOrigin::soBeginning);
    if (!memory)
        stream.WriteBuffer(own.Memory(), std::int64_t(total));
}

void TCellGrid::LoadCellsFromStream(TStream& stream, TPoint origin)
{
    // A memory stream is read in place: a paste of many cells is not copied once more.
    auto* memory = dynamic_cast<TMemoryStream*>(&stream);
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (memory) {
        // The position is clamped into 0..Size, so an out-of-range position reads nothing instead
        // of outside the buffer.
        const std::int64_t position
            = std::clamp<std::int64_t>(memory->Position(), 0, memory->Size());
        data = memory->Memory() + position;
        size = std::size_t(memory->Size() - position);
    } else {
        try {
            const std::int64_t left = stream.Size() - stream.Position();
            // Room for the rest of the stream. A short read then shrinks the buffer to the bytes
            // actually read, and a stream error ends the load with nothing placed.
            bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(left, 0)));
            bytes.resize(static_cast<std::size_t>(
                std::max<std::int64_t>(stream.Read(bytes.data(), std::int64_t(bytes.size())), 0)));
        } catch (const EStreamError&) {
            return;
        }
        data = bytes.data();
        size = bytes.size();
    }
    // The limit check comes before anything is placed, so an oversized stream throws with the grid
    // unchanged.
    if (const std::optional<DataLimits::TLimit> limit = CellStreamOverLimit(data, size))
        throw ECellGridError(LimitMessage("The cell data", *limit));
    if (memory)
        memory->Seek(0, TSeekOrigin::soEnd);
    placeStream(data, size, origin);
}

TGridRect TCellGrid::placeStream(const std::uint8_t* data, std::size_t size, TPoint origin)
{
    // Left > Right marks "nothing placed". The same value is returned when the header cannot be
    // read.
    TGridRect placed { 0, 0, -1, -1 };
    TCellStreamReader reader(data, size);
    const std::optional<TGridPropIO> header = reader.ReadHeader();
    if (!header)
        return placed;
    BeginUpdate();
    // A whole grid replaces the current one: counts are set when positive, and sizes are restored.
    // An entry of -1 keeps that column or row at its current size.
    if (header->FullGrid) {
        ClearGrid();
        if (header->ColCount > 0)
            SetColCount(header->ColCount);
        if (header->RowCount > 0)
            SetRowCount(header->RowCount);
        const std::vector<int> widths = sizesOf(header->ColWidths);
        for (int c = 0; c < std::min<int>(int(widths.size()), ColCount()); ++c)
            if (widths[c] >= 0)
                SetColWidths(c, widths[c]);
        const std::vector<int> heights = sizesOf(header->RowHeights);
        for (int r = 0; r < std::min<int>(int(heights.size()), RowCount()); ++r)
            if (heights[r] >= 0)
                SetRowHeights(r, heights[r]);
    }
    // The whole grid lands where it was; a range lands relative to its recorded origin.
    const std::int64_t dx = header->FullGrid ? 0 : std::int64_t(origin.X) - header->OriginCol;
    const std::int64_t dy = header->FullGrid ? 0 : std::int64_t(origin.Y) - header->OriginRow;
    PendingTexts pending;
    // Room for as many texts as the bytes could hold, at most one a cell of the range: what stays
    // unused is never touched.
    pending.Reserve(std::min(
        size / TextRecordSize(0), std::size_t(header->ColCount) * std::size_t(header->RowCount)));
    const auto setCell
        = [this](int col, int row, std::string_view text) { SetCells(col, row, text); };
    TCellRecord record;
    for (;;) {
        // Cells of text alone are most of a big stream: their texts are not copied out.
        int textCol = 0, textRow = 0;
        std::string_view text;
        const bool textOnly = reader.NextText(textCol, textRow, text);
        if (!textOnly && !reader.Next(record))
            break;
        // Computed in 64 bits so that a large shift cannot overflow int before the bounds check.
        const std::int64_t c = (textOnly ? textCol : record.Col) + dx;
        const std::int64_t r = (textOnly ? textRow : record.Row) + dy;
        // Cells shifted to a negative place, or beyond the data limits, are dropped.
        if (c < 0 || r < 0 || std::uint64_t(c) >= DataLimits::Cols
            || std::uint64_t(r) >= DataLimits::Rows)
            continue;
        // The grid grows just far enough for this cell. Without permission to grow, the cell is
        // skipped.
        if (c >= ColCount()) {
            if (!Navigation.AllowClipboardColGrow)
                continue;
            SetColCount(int(c) + 1);
        }
        if (r >= RowCount()) {
            if (!Navigation.AllowClipboardRowGrow)
                continue;
            SetRowCount(int(r) + 1);
        }
        const int col = int(c), row = int(r);
        if (textOnly) {
            pending.Add(col, row, text);
        } else if (!record.Properties) {
            // A text cell written another way; its text lives in the record, which the next
            // one reuses.
            pending.PlaceInto(setCell);
            // Pending texts are flushed before this cell, so stream order still decides which text
            // a twice-written cell keeps.
            SetCells(col, row, record.Cell);
        } else {
            auto p = std::make_unique<TCellProperties>(this, col, row);
            applyValues(*p, *record.Properties);
            if (record.Graphic) {
                auto g = std::make_unique<TCellGraphic>();
                // A graphic that cannot be applied stops the whole paste. Cells placed before it
                // stay, while this cell and the rest are not placed.
                if (!applyValues(*g, *record.Graphic))
                    break;
                p->SetGraphic(std::move(g));
            }
            // The texts before it go first, so that a cell written twice keeps the later text.
            pending.PlaceInto(setCell);
            SetCells(col, row, record.Cell);
            SetCellPropertiesObject(col, row, std::move(p));
        }
        // The first cell placed starts the bounding rectangle; later cells widen it.
        if (placed.Left > placed.Right) {
            placed = { col, row, col, row };
        } else {
            placed.Left = std::min(placed.Left, col);
            placed.Top = std::min(placed.Top, row);
            placed.Right = std::max(placed.Right, col);
            placed.Bottom = std::max(placed.Bottom, row);
        }
    }
    // Texts still pending are written before EndUpdate, inside the same update bracket.
    pending.PlaceInto(setCell);
    EndUpdate();
    // Listeners are told only when at least one cell was placed.
    if (placed.Left <= placed.Right)
        CellsChanged(rectOf(placed));
    return placed;
}

// ---- the clipboard

bool TCellGrid::CopySelectionToClipboard(const TGridRect& rect)
{
    ClipboardOwner owner(*this);
    // The flags pass whether RTF and formatted cell data may go to the clipboard; the result is
    // whatever Copy returns.
    return clipboardState().Copy(
        owner, rect, { Navigation.AllowRTFClipboard, Navigation.AllowFmtClipboard });
}

TGridRect TCellGrid::clipboardRange()
{
    TGridRect rect = Selection();
    // With row selection and entire rows set, the range spans every column.
    if (Options().Contains(goRowSelect) && DragDropSettings.OleEntireRows) {
        rect.Left = 0;
        rect.Right = ColCount() - 1;
    }
    if (MouseActions.DisjunctRowSelect) {
        // From the first to the last row selected one by one; the others are left out.
        int first = -1, last = -1;
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (m_selection.RowSelected(r)) {
                first = first < 0 ? r : first;
                last = r;
            }
        // For example, with rows 3 and 7 selected, Top becomes 3 and Bottom 7. Rows in between
        // stay in the range, but the walks skip them. With no row selected, the selection's rows
        // are kept.
        if (first >= 0) {
            rect.Top = first;
            rect.Bottom = last;
        }
    }
    return rect;
}

void TCellGrid::CopyToClipboard()
{
    CopySelectionToClipboard(clipboardRange());
}

void TCellGrid::CutToClipboard()
{
    const TGridRect rect = clipboardRange();
    // Nothing is cleared unless the copy went through.
    if (!CopySelectionToClipboard(rect))
        return;
    clipboardState().ClearCopied();
    const bool disjunct = MouseActions.DisjunctRowSelect;
    BeginUpdate();
    for (int r = std::max(rect.Top, 0); r <= std::min(rect.Bottom, RowCount() - 1); ++r) {
        if (disjunct && !m_selection.RowSelected(r))
            continue;
        // A row selected one by one is cleared whole.
        const int left = disjunct ? 0 : std::max(rect.Left, 0);
        const int right = disjunct ? ColCount() - 1 : std::min(rect.Right, ColCount() - 1);
        for (int c = left; c <= right; ++c) {
            if (!disjunct && !Navigation.AllowClipboardAlways && !clipboardEditable(c, r))
                continue;
            if (!Cells(c, r).empty())
                SetCellText(c, r, std::string());
            // Properties are cleared only when formatted data goes to the clipboard, so a cut
            // loses nothing that cannot be pasted back.
            if (Navigation.AllowFmtClipboard && HasCellProperties(c, r))
                ClearCellProperties(c, r, c, r);
        }
    }
    EndUpdate();
    CellsChanged(rectOf(rect));
}

void TCellGrid::PasteFromClipboard()
{
    ClipboardOwner owner(*this);
    const TClipboardContent content = clipboardState().Read(Navigation.AllowFmtClipboard);
    // A clipboard over the data limit throws before any cell is touched.
    if (content.OverLimit)
        throw ECellGridError(LimitMessage("The clipboard", *content.OverLimit));
    if (content.What == TPasteResult::Cells) {
        // Cells are placed at the current cell, and there is no smart fill on this path.
        placeStream(content.Bytes.data(), content.Bytes.size(), { Col(), Row() });
        return;
    }
    if (content.What != TPasteResult::Text)
        return;
    const std::string_view text(
        reinterpret_cast<const char*>(content.Bytes.data()), content.Bytes.size());
    const TPasteResult pasted = pasteText(Col(), Row(), text);
    if (Navigation.AllowSmartClipboard && pasted.ValueCount > 0)
        smartFill(pasted);
}

TGridRect TCellGrid::PasteText(int col, int row, std::string_view text)
{
    return pasteText(col, row, text).Rect;
}

TPasteResult TCellGrid::pasteText(int col, int row, std::string_view text)
{
    // The paste is refused when the start lies outside the grid, or when editing is not on through
    // any of the three settings; the result is then empty.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()
        || !(Options().Contains(goEditing) || Navigation.AllowClipboardAlways
            || MouseActions.RangeSelectAndEdit))
        return {};
    ClipboardOwner owner(*this);
    BeginUpdate();
    TPasteResult pasted;
    // EndUpdate runs even when PasteText throws, so the update bracket stays balanced before the
    // exception goes on.
    try {
        pasted = clipboardState().PasteText(owner, col, row, text, MultiLineQuote);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    if (pasted.Rect.Left <= pasted.Rect.Right)
        CellsChanged(rectOf(pasted.Rect));
    return pasted;
}

void TCellGrid::smartFill(const TPasteResult& pasted)
{
    // Fills the rest of a multi-cell selection from the pasted values: one value is repeated, and
    // two values in a single row or column start a series. Any other selection is left as it is.
    const TGridRect sel = Selection();
    const int cells = (sel.Right - sel.Left + 1) * (sel.Bottom - sel.Top + 1);
    if (cells <= 1)
        return;
    const auto inPaste = [&](int c, int r) {
        return c >= pasted.Rect.Left && c <= pasted.Rect.Right && r >= pasted.Rect.Top
            && r <= pasted.Rect.Bottom;
    };
    ClipboardOwner owner(*this);
    std::function<std::string(int)> valueAt;
    if (pasted.ValueCount == 1) {
        valueAt = [&](int) { return pasted.FirstValues[0]; };
    } else if (sel.Left == sel.Right || sel.Top == sel.Bottom) {
        const std::string& a = pasted.FirstValues[0];
        const std::string& b = pasted.FirstValues[1];
        // With "1st" and "3rd" of a month, the step is 2 days, and the cell at index i gets the
        // first date plus 2i days.
        if (holdsDateOrTime(a) && holdsDateOrTime(b)) {
            const std::optional<TDateTime> da = StrToDateByLocale(a);
            const std::optional<TDateTime> db = StrToDateByLocale(b);
            if (!da || !db)
                return;
            // Whole days: a series of dates steps by days, whatever time the texts carry.
            const double step = std::round(*db - *da);
            valueAt = [=](int i) { return DateToStrByLocale(std::floor(*da) + i * step); };
        } else {
            const std::optional<double> na = numberOf(a);
            const std::optional<double> nb = numberOf(b);
            if (!na || !nb)
                return;
            const double step = *nb - *na;
            // Start and step must be integers below 1e15 so the long long conversion is exact. "1"
            // and "3" then give "9" at index 4, while "0.5" and "1" go through FormatFloat.
            const bool whole = std::trunc(*na) == *na && std::trunc(step) == step
                && std::abs(*na) < 1e15 && std::abs(step) < 1e15;
            valueAt = [=, this](int i) {
                const double value = *na + i * step;
                return whole ? std::to_string(static_cast<long long>(value)) : FormatFloat(value);
            };
        }
    } else {
        return;
    }
    BeginUpdate();
    int index = 0;
    // index counts every cell of the selection in row order, pasted cells included, so a series
    // continues past them: after values at index 0 and 1, index 2 gets the third value.
    for (int r = sel.Top; r <= sel.Bottom; ++r)
        for (int c = sel.Left; c <= sel.Right; ++c, ++index)
            if (!inPaste(c, r) && c < ColCount() && r < RowCount())
                owner.PasteField(c, r, valueAt(index));
    EndUpdate();
    CellsChanged(rectOf(sel));
}

TSize TCellGrid::TextSize(std::string_view text) const
{
    return GridClipboard::TextSize(text, MultiLineQuote);
}

void TCellGrid::CellsChanged(const TRect& r)
{
    // The handler runs first, then the repaint and the footer recalculation, for every change this
    // file reports.
    if (OnCellsChanged)
        OnCellsChanged(*this, r);
    InvalidateGrid();
    CalcFooter(-1);
}

} // namespace grid
