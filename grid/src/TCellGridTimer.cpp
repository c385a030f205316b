// Timer 111, running from CreateWnd every 500 ms: with Hovering the current cell follows the
// pointer, with EnableBlink the blink phase flips and the cells that blink are repainted.
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::onTimer(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

} // namespace grid
