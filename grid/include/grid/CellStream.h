// Cell streams: the self-describing form of a range of cells ("TPF0", the record's class, then
// typed name/value pairs), as a copy with cell formats and SaveCellsToStream write it. Every
// length a reader meets is checked against the bytes left and the layer's limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class TStream;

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

// One cell with what follows it.
struct TCellRecord {
    int Col = 0;
    int Row = 0;
    std::string Cell;
};

class TCellStreamWriter {
public:
    explicit TCellStreamWriter(TStream& stream);
    void WriteHeader(const TGridPropIO& header);
    void WriteCell(const TCellRecord& cell);

private:
    TStream& m_stream;
};

class TCellStreamReader {
public:
    TCellStreamReader(const std::uint8_t* data, std::size_t size);
    // Nothing for a bad header.
    std::optional<TGridPropIO> ReadHeader();
    // The next cell; nothing at the end or at a bad record (then Failed()).
    std::optional<TCellRecord> Next();
    bool Failed() const noexcept { return m_failed; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace grid
