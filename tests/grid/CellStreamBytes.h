// Cell stream data built by hand for the readers under test: a header and cells of text alone,
// laid out by the grid's own record writers.
#pragma once

#include "grid/CellStream.h"

#include <cstdint>
#include <string>
#include <vector>

struct StreamTextCell {
    int Col;
    int Row;
    std::string Text;
};

inline std::vector<std::uint8_t> CellStreamBytes(
    const grid::TGridPropIO& header, const std::vector<StreamTextCell>& cells = {})
{
    std::vector<std::uint8_t> bytes;
    grid::AppendHeader(bytes, header);
    for (const StreamTextCell& cell : cells) {
        const std::size_t start = bytes.size();
        bytes.resize(start + grid::TextRecordSize(cell.Text.size()));
        grid::PutTextRecord(bytes.data() + start, cell.Col, cell.Row, cell.Text);
    }
    return bytes;
}
