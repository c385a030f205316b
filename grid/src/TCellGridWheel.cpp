// The wheel (a step of WheelScrollLines rows a notch, Ctrl zooms) and panning with the middle
// button on timer 999; the pointer's state between messages is GridPointer's.
#include "grid/TCellGrid.h"

namespace grid {

bool TCellGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    return TBaseGrid::DoMouseWheel(shift, wheelDelta, mousePos);
}

void TCellGrid::onMiddleDown(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onPanTimer(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

} // namespace grid
