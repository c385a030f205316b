// The pointer's state between the grid's messages.
#include "grid/GridPointer.h"

#include "platform/TShapedWindow.h"

namespace grid {

GridPointer::GridPointer() = default;

// Out of line: the pan picture's window is complete only here.
GridPointer::~GridPointer() = default;

} // namespace grid
