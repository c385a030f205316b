// Cell streams from untrusted bytes (a paste of another program's "TCellGrid Cells"): loading
// must not crash or read past the data, must keep the grid within the limits with every property
// object in its own cell (or leave it as it was when the data is over a limit), and what was
// loaded must save and load again to the same cells.
#include "grid/CellStream.h"
#include "grid/TCellGrid.h"
#include "platform/DataLimits.h"
#include "platform/Streams.h"
#include "platform/testing/GuiTest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// False when the data was over a limit, which is refused whole.
bool load(grid::TCellGrid& g, const std::uint8_t* data, std::size_t size)
{
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    try {
        g.LoadCellsFromStream(stream, { 1, 1 });
    } catch (const grid::ECellGridError&) {
        return false;
    }
    return true;
}

// The texts and what the stream carries of each cell's properties, row by row.
std::string cellsOf(grid::TCellGrid& g)
{
    std::string out;
    TMemoryStream stream;
    g.SaveCellsToStream(stream, { 0, 0, g.ColCount() - 1, g.RowCount() - 1 });
    grid::TCellStreamReader reader(stream.Memory(), stream.Bytes().size());
    if (!reader.ReadHeader())
        broken("a saved stream has a bad header");
    while (const std::optional<grid::TCellRecord> cell = reader.Next()) {
        out += std::to_string(cell->Col) + "," + std::to_string(cell->Row) + "=" + cell->Cell;
        if (cell->Properties)
            out += " p" + cell->Properties->FontName + std::to_string(cell->Properties->FontSize);
        if (cell->Graphic)
            out += " g" + std::to_string(cell->Graphic->CellType) + cell->Graphic->CellText;
        out += '\n';
    }
    if (reader.Failed())
        broken("a saved stream does not read back");
    return out;
}

void checkGrid(grid::TCellGrid& g)
{
    if (std::uint64_t(g.ColCount()) > DataLimits::Cols
        || std::uint64_t(g.RowCount()) > DataLimits::Rows)
        broken("the grid grew past the limits");
    for (int r = 0; r < g.RowCount(); ++r) {
        const std::vector<TObject*>& objects = g.RowAt(r).objects;
        for (int c = 0; c < int(objects.size()); ++c)
            if (const auto* p = static_cast<const grid::TCellProperties*>(objects[c]);
                p && (p->OwnerCol() != c || p->OwnerRow() != r || p->Grid() != &g))
                broken("a property object names another cell");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = [] {
        StartGuiForTests();
        return true;
    }();
    (void)started;
    // Growth is bounded by the limits, and a small grid keeps each run quick.
    grid::TCellGrid first;
    first.SetColCount(4);
    first.SetRowCount(4);
    first.Navigation.AllowClipboardColGrow = false;
    first.Navigation.AllowClipboardRowGrow = false;
    if (!load(first, data, size)) {
        if (first.ColCount() != 4 || first.RowCount() != 4 || !cellsOf(first).empty())
            broken("a load refused over a limit changed the grid");
        return 0;
    }
    checkGrid(first);

    // A whole grid may bring any size within the limits; the round trip walks every cell, so it
    // is left to grids of a size a run can walk.
    if (std::int64_t(first.ColCount()) * first.RowCount() > (1 << 16))
        return 0;
    TMemoryStream again;
    first.SaveCellsToStream(again, { 0, 0, first.ColCount() - 1, first.RowCount() - 1 });
    again.SetPosition(0);
    grid::TCellGrid second;
    second.SetColCount(first.ColCount());
    second.SetRowCount(first.RowCount());
    second.LoadCellsFromStream(again, {});
    checkGrid(second);
    if (cellsOf(first) != cellsOf(second))
        broken("saving and loading again changed the cells");
    return 0;
}
