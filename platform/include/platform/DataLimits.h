// The limits every reader of outside data (the clipboard, drops, streams, CSV and worksheets)
// checks lengths and counts against, besides the bytes actually present.
#pragma once

#include <cstdint>
#include <string>

namespace DataLimits {

// One text value, and the text of a whole paste or drop.
inline constexpr std::uint64_t Text = 16u << 20;
inline constexpr std::uint64_t Rows = 1'048'576;
inline constexpr std::uint64_t Cols = 16'384;
// A whole file read into memory.
inline constexpr std::uint64_t File = 512u << 20;
// One part of an archive, unpacked, and its most unpacked bytes per packed byte.
inline constexpr std::uint64_t PartUnpacked = 256u << 20;
inline constexpr std::uint64_t PartRatio = 200;
// Elements nested in an XML part.
inline constexpr std::uint64_t XmlDepth = 64;

enum class TLimit : std::uint8_t {
    TextSize,
    RowCount,
    ColCount,
    FileSize,
    PartSize,
    PackRatio,
    Depth
};

// The limit as a message names it: "16 MiB of text", "1,048,576 rows", "16,384 columns",
// "512 MiB", "256 MiB unpacked", "200 times the packed size", "64 nested elements".
std::string LimitText(TLimit limit);

} // namespace DataLimits
