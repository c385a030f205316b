// The grid's answer to CM_HINTSHOW: an anchor's hint, a cell's text, the sizing hint; the text
// and its place only, the hint window paints.
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::onHintShow(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

} // namespace grid
