// Cell streams: the self-describing form of a range of cells, as a copy with cell formats and
// SaveCellsToStream write it. Every record is "TPF0", its class name and an empty object name,
// then typed name/value pairs ended by a zero byte, then an empty child list (one more zero).
// Nested objects are written as dotted names ("CellProperties.FontSize"). Every length a reader
// meets is checked against the bytes left and the layer's limits; fields are matched by name, and
// unknown ones are skipped by their tag, so a later writer may add fields.
#pragma once

#include "grid/TCellGraphic.h"
#include "platform/DataLimits.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grid {

// The header: the range's size, whether it is the whole grid, and where it was copied from.
struct TGridPropIO {
    int ColCount = 0;
    int RowCount = 0;
    std::string ColWidths; // pixels joined by ","
    std::string RowHeights;
    bool FullGrid = false;
    int ID = 0; // the source grid's serial; never trusted
    int OriginCol = 0;
    int OriginRow = 0;
};

// The published values of a cell's properties (TCellProperties), as plain numbers.
struct TCellPropValues {
    int BrushStyle = 0;
    std::int32_t BrushColor = 0;
    int FontSize = 0;
    std::int32_t FontColor = 0;
    int FontStyle = 0; // TFontStyles' bits
    int CellSpanX = -1;
    int CellSpanY = -1;
    int BorderWidth = 0;
    std::int32_t BorderColor = 0;
    int Alignment = 0;
    int VAlignment = 0;
    bool WordWrap = false;
    bool IsBaseCell = true;
    int NodeLevel = 0;
    int Editor = 0;
    std::string FontName;
    bool ReadOnly = false;
    int CalcType = 0;
};

// The published values of a cell graphic and the object it carries by type.
struct TCellGraphicValues {
    int CellType = 0;
    int CellVAlign = 0;
    int CellHAlign = 0;
    int CellIndex = 0;
    bool CellTransparent = false;
    bool CellCreated = false;
    bool CellBoolean = false;
    int CellAngle = 0;
    double CellValue = 0;
    int CellErrFrom = 0;
    int CellErrLen = 0;
    std::string CellText;
    // The object, by type: a PNG (bitmap, icon, bit button's glyph, picture, file picture), the
    // strings (radio options, image indexes) and a file picture's name.
    std::string Png;
    std::vector<std::string> Strings;
    std::string FileName;
};

// One cell with what follows it.
struct TCellRecord {
    int Col = 0;
    int Row = 0;
    std::string Cell;
    std::optional<TCellPropValues> Properties;
    std::optional<TCellGraphicValues> Graphic;
};

// Whether a graphic's values are written at all, and whether an object record follows them: a
// graphic showing a caller's bitmap or picture (CellCreated false) is left out, as the object is
// not the grid's to copy; radio options and image indexes are always the graphic's own.
bool GraphicHasObject(TCellType type, bool cellCreated) noexcept;
bool GraphicIsWritten(TCellType type, bool cellCreated) noexcept;

// The records laid out by a writer that places them itself, as a walk in another order than the
// records' (rows first, records column by column) does.
void AppendHeader(std::vector<std::uint8_t>& out, const TGridPropIO& header);
// A cell's records, its properties and graphic included.
void AppendCell(std::vector<std::uint8_t>& out, const TCellRecord& cell);
// A cell of text alone: its size, and the record written at `at`, returning where it ends.
std::size_t TextRecordSize(std::size_t textSize) noexcept;
std::uint8_t* PutTextRecord(std::uint8_t* at, int col, int row, std::string_view text) noexcept;

class TCellStreamReader {
public:
    TCellStreamReader(const std::uint8_t* data, std::size_t size);
    // Nothing for a bad header (a count or length over a limit included).
    std::optional<TGridPropIO> ReadHeader();
    // The next cell; nothing at the end or at a bad record (then Failed()).
    std::optional<TCellRecord> Next();
    // The same into cell, whose storage is reused: false at the end or at a bad record.
    bool Next(TCellRecord& cell);
    // The next record when it is a cell of text alone laid out as the writer lays it, its text
    // seen in the data, which must outlive it; false (nothing read) for any other, which Next
    // then reads.
    bool NextText(int& col, int& row, std::string_view& text);
    bool Failed() const noexcept { return m_failed; }
    // The limit a failed read found a count or value of the data over; nothing when it failed
    // for another reason or did not fail.
    std::optional<DataLimits::TLimit> OverLimit() const noexcept { return m_overLimit; }

private:
    struct Field;
    // Reads "TPF0" and the class name; false (not failed) at the end of the data.
    bool beginRecord(std::string_view expectedClass);
    bool nextField(Field& field);
    bool endRecord();
    bool readProperties(TCellPropValues& values, bool& hasGraphic);
    bool readGraphic(TCellGraphicValues& values);
    bool readObject(TCellGraphicValues& values);
    bool fail();

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
    std::optional<DataLimits::TLimit> m_overLimit;
};

// The limit the header or a value of a stream goes over, so that data over a limit is refused
// before anything is placed. Only the header of data within the text limit is read: no value in
// it can be over.
std::optional<DataLimits::TLimit> CellStreamOverLimit(const std::uint8_t* data, std::size_t size);

} // namespace grid
