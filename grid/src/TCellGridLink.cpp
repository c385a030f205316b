// The edCustom road: the grid shows the program's editor link over the cell.
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::showLinkEditor(int, int, const TRect&)
{
}

void TCellGrid::linkToCell()
{
}

} // namespace grid
