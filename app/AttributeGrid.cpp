/*
 * Moves one attribute's value for one file between a grid row and the file's typed value arrays,
 * choosing the array by the attribute's type. AttributeAddToGrid fills the row and
 * AttributeGetFromGrid writes column 1 back, both reaching the arrays through slot.
 */
#include "AttributeGrid.h"

#include "model/SmallInt.h"
#include "platform/Checked.h"
#include "platform/Strings.h"

namespace {

// Returns a reference, so one call serves both reading and assigning; CheckIndex runs before the
// element is touched.
template <class V> auto& slot(V& values, std::int32_t index)
{
    CheckIndex(index, values.size());
    return values[static_cast<std::size_t>(index)];
}

} // namespace

void AttributeAddToGrid(const TAttribute& a, grid::TCellGrid& grid, int row, const TFileInfo& f)
{
    grid.SetCellObject(0, row, const_cast<TAttribute*>(&a));
    grid.SetCells(0, row, a.Name);
    switch (a.AttrType) {
    case atText:
        grid.SetCells(1, row, slot(f.TextValues, a.Index));
        break;
    case atYesNo:
        grid.AddCheckBox(1, row, slot(f.BoolValues, a.Index) != 0, false);
        break;
    case atNumber:
        grid.SetCells(1, row, IntToStr(slot(f.NumberValues, a.Index)));
        break;
    default:
        throw Exception("Unknown type for attribute " + a.Name + " while adding to grid.");
    }
}

void AttributeGetFromGrid(const TAttribute& a, grid::TCellGrid& grid, int row, TFileInfo& f)
{
    switch (a.AttrType) {
    case atText:
        // Text is copied as the cell holds it, with no conversion.
        slot(f.TextValues, a.Index) = std::string(grid.Cells(1, row));
        break;
    case atYesNo: {
        auto& value = slot(f.BoolValues, a.Index);
        bool state = false;
        // A byte read from a library file stays as it was while its Yes or No does.
        if (grid.GetCheckBoxState(1, row, state) && state != (value != 0))
            value = state ? 1 : 0;
        break;
    }
    case atNumber: {
        auto& value = slot(f.NumberValues, a.Index);
        // The conversion finishes before the assignment, so a text it rejects leaves the stored
        // number as it was.
        value = StrToSmallInt(grid.Cells(1, row));
        break;
    }
    default:
        throw Exception("Unknown type for attribute " + a.Name + " while getting from grid.");
    }
}
