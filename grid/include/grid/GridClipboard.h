// The grid's clipboard: what a copy offers (text, rich text, the cell stream), which of the
// offered formats a paste takes, the split of pasted text into cells, and what stays between a
// copy and a cut (the copied origin and mark). The grid's side, the cells themselves, comes
// through IGridClipboardOwner.
#pragma once

#include "platform/DataLimits.h"
#include "platform/TStringGrid.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TStream;

namespace grid {

class IGridClipboardOwner {
public:
    virtual ~IGridClipboardOwner() = default;
    virtual int ClipboardColCount() = 0;
    virtual int ClipboardRowCount() = 0;
    // The range as a copy's text, and its rich text ("" unless the top-left cell holds RTF).
    virtual std::string RangeText(const TGridRect& rect) = 0;
    virtual std::string RangeRTF(const TGridRect& rect) = 0;
    virtual void WriteRange(TStream& stream, const TGridRect& rect) = 0;
    // Places a cell stream's cells relative to origin; the rectangle they went to.
    virtual TGridRect PlaceStream(const std::vector<std::uint8_t>& bytes, TPoint origin) = 0;
    // Stores one pasted field; false when the cell may not take it (it stays as it was).
    virtual bool PasteField(int col, int row, std::string value) = 0;
    // One more column or row where the grow settings allow it.
    virtual bool GrowCols() = 0;
    virtual bool GrowRows() = 0;
};

// What a paste put into the grid.
struct TPasteResult {
    enum Kind : std::uint8_t { None, Cells, Text };
    Kind What = None;
    TGridRect Rect { 0, 0, -1, -1 };
    // The fields of a text paste, in order, and how many there were.
    std::vector<std::string> FirstValues; // at most two
    int ValueCount = 0;
};

// The bytes a paste takes, and which kind they are (Cells or Text; None for nothing). Data over
// a limit gives None and the limit.
struct TClipboardContent {
    TPasteResult::Kind What = TPasteResult::None;
    std::vector<std::uint8_t> Bytes;
    std::optional<DataLimits::TLimit> OverLimit;
};

// The message for data from elsewhere than a file that is over a limit, source naming it with
// a capital: "The clipboard exceeds the limit of 16 MiB of text."
std::string LimitMessage(std::string_view source, DataLimits::TLimit limit);

// Which formats a copy offers beside the text.
struct TCopyFormats {
    bool RTF = false;
    bool Cells = false;
};

class GridClipboard {
public:
    // Puts the range on the clipboard in every format at once; false when the clipboard refused
    // it (nothing is remembered then).
    bool Copy(IGridClipboardOwner& owner, const TGridRect& rect, TCopyFormats formats);
    // What a paste takes from the clipboard: the cell stream when cells is set and it is offered,
    // else the text (even beside rich text); rich text alone gives nothing. Cells over a limit
    // are not passed over for the text.
    TClipboardContent Read(bool cells);
    // Splits text into fields at TAB and lines at CR LF, CR or LF and stores them from (col,
    // row), growing the grid where the owner allows. With unquote a field opening with a double
    // quote runs to its closing quote, line breaks included, and its doubled quotes collapse.
    TPasteResult PasteText(
        IGridClipboardOwner& owner, int col, int row, std::string_view text, bool unquote);
    // The widest line's fields (cx) and the lines (cy) of text as PasteText splits it.
    static TSize TextSize(std::string_view text, bool unquote);

    GridClipboard();
    // The grid's number in this process, written into its streams as their source.
    int Serial() const noexcept { return m_serial; }

    // Where the last copy started and whether its cells are still marked as copied (a cut
    // clears the mark).
    std::optional<TPoint> CopiedOrigin() const noexcept { return m_origin; }
    bool Copied() const noexcept { return m_copied; }
    void ClearCopied() noexcept { m_copied = false; }

private:
    int m_serial;
    std::optional<TPoint> m_origin;
    bool m_copied = false;
};

} // namespace grid
