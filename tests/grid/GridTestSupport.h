// Small helpers shared by the grid's tests.
#pragma once

#include "grid/TCellGrid.h"

#include <stdexcept>

// The cell's properties, which the test has made sure exist.
inline grid::TCellProperties& propertiesAt(const grid::TBaseGrid& g, int col, int row)
{
    grid::TCellProperties* p = g.FindCellProperties(col, row);
    if (!p)
        throw std::logic_error("the cell has no properties");
    return *p;
}
