// Header streams from untrusted bytes, loaded into a header that already has columns: a refused
// stream raises the stream read error and leaves the header exactly as it was; an accepted one
// gives columns whose positions are a permutation with left edges in step, a main and sort
// column inside the columns, and saves, loads and saves again to the same bytes.
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "treeview/TTreeHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace treeview;

namespace {

// stderr is flushed so the message is written before abort ends the process.
[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// A header's owner without a tree: a fixed client width, nothing to repaint.
struct QuietOwner : ITreeHeaderOwner {
    // HeaderTreeFont returns this by reference, so the owner must outlive the header; each header
    // below is declared after its owner for that reason.
    TFont Font;
    // A fixed client width and offset keep the layout free of any window.
    int HeaderClientWidth() const override { return 400; }
    int HeaderOffsetX() const override { return 0; }
    TBiDiMode HeaderTreeBiDiMode() const override { return bdLeftToRight; }
    TColor HeaderTreeColor() const override { return clWindow; }
    const TFont& HeaderTreeFont() const override { return Font; }
    void HeaderInvalidate(TColumnIndex) override { }
    void HeaderColumnsChanged() override { }
    void HeaderFrameChanged() override { }
    void HeaderMainColumnChanged() override { }
    void HeaderSortChanged() override { }
    // Every node counts as 60 wide whenever the header sizes a column to its contents.
    int HeaderWidestNode(TColumnIndex) override { return 60; }
    void HeaderColumnResize(TColumnIndex) override { }
    void HeaderClick(TColumnIndex, TMouseButton, TShiftState, TPoint, bool) override { }
    // Allows every drag, so nothing in the header is held back by the owner.
    bool HeaderDragging(TColumnIndex) override { return true; }
    void HeaderDragged(TColumnIndex, TColumnPosition) override { }
    void HeaderDraggedOut(TColumnIndex, TPoint) override { }
};

// Position is reset to 0 before the read because SaveToStream leaves it at the end; an empty
// stream skips ReadBuffer.
std::vector<std::uint8_t> saved(const TTreeHeader& header)
{
    TMemoryStream stream;
    header.SaveToStream(stream);
    std::vector<std::uint8_t> bytes(std::size_t(stream.Size()));
    stream.SetPosition(0);
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
    return bytes;
}

// Returns false only on EReadError; any other exception passes through and crashes the run. Empty
// input gives an empty stream.
bool load(TTreeHeader& header, const std::uint8_t* data, std::size_t size)
{
    TMemoryStream stream;
    if (size > 0)
        stream.WriteBuffer(data, std::int64_t(size));
    stream.SetPosition(0);
    try {
        header.LoadFromStream(stream);
        return true;
    } catch (const EReadError&) {
        return false;
    }
}

// Walks the columns in position order: each index must appear once, and the left edges add up only
// the visible widths. For example, visible widths 90, 40 and 70 give edges 0, 90 and 130.
void requireSound(const TTreeHeader& header)
{
    const TTreeColumns& columns = header.Columns();
    const int count = columns.Count();
    std::vector<bool> seen(static_cast<std::size_t>(count));
    int left = 0;
    for (TColumnIndex index : columns.PositionToIndex()) {
        if (index < 0 || index >= count || seen[std::size_t(index)])
            fail("positions are no permutation");
        seen[std::size_t(index)] = true;
        const TTreeColumn& column = columns[index];
        if (column.Left() != left)
            fail("left edge out of step");
        if (column.Width() < column.MinWidth() || column.Width() > column.MaxWidth())
            fail("width outside its limits");
        if (column.Visible())
            left += column.Width();
    }
    // Checked after the loop, since a shorter array of distinct valid indices would pass the walk.
    if (int(columns.PositionToIndex().size()) != count)
        fail("position array of another length");
    // With columns, the main column must be one of them; with none, it must lie from NoColumn up
    // to, but not including, 0.
    if (header.MainColumn() < (count > 0 ? 0 : NoColumn) || header.MainColumn() >= count)
        fail("main column outside the columns");
    // NoColumn is accepted here even when columns exist.
    if (header.SortColumn() < NoColumn || header.SortColumn() >= count)
        fail("sort column outside the columns");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietOwner owner;
    TTreeHeader header(owner);
    // Three widths, column 2 moved to position 0 and sort column 1 make the starting header unlike
    // a default one, so a refused load that applied part of its data shows up in the saved bytes.
    for (int width : { 40, 70, 90 })
        header.Columns().Add().SetWidth(width);
    header.Columns()[2].SetPosition(0);
    header.SetSortColumn(1);
    const std::vector<std::uint8_t> before = saved(header);

    if (!load(header, data, size)) {
        if (saved(header) != before)
            fail("a refused stream changed the header");
        return 0;
    }
    requireSound(header);
    const std::vector<std::uint8_t> first = saved(header);
    // A fresh owner and header, so the round trip begins from nothing that the fuzzed load left
    // behind.
    QuietOwner otherOwner;
    TTreeHeader copy(otherOwner);
    if (!load(copy, first.data(), first.size()))
        fail("a saved header was refused");
    requireSound(copy);
    // The copy's save must equal the first save byte for byte.
    if (saved(copy) != first)
        fail("save, load and save gave other bytes");
    return 0;
}
