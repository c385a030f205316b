// Sizing rows and columns with the mouse and the cursors over the hot spots; the window's size
// (stretch, scaling with SynchWithGrid); moving rows and columns with the arrows of
// EnhRowColMove.
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::onSetCursor(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onCursorChanged(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onSize(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

} // namespace grid
