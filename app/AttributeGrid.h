// One attribute's value in one row of a value grid: column 0 holds the attribute (its object and
// its name), column 1 the value of one file as text, or as a check box for Yes/No. Free
// functions rather than members of TAttribute, as the model knows no grid.
#pragma once

#include "grid/TCellGrid.h"
#include "model/Attributes.h"
#include "model/FileInfo.h"

// Writes a's column-0 object and name and f's value into row. Raises for an unknown type and
// ERangeError for an Index outside f's array.
void AttributeAddToGrid(const TAttribute& a, grid::TCellGrid& grid, int row, const TFileInfo& f);
// Reads row's value back into f at a's Index: Text as it is, Number through StrToSmallInt, Yes/No
// from the check box (a cell without one leaves the value alone). Raises, with f unchanged, for a
// text that is no whole number in -32768..32767, an Index outside f's array or an unknown type.
void AttributeGetFromGrid(const TAttribute& a, grid::TCellGrid& grid, int row, TFileInfo& f);
