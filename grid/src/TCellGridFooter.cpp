// TCellGrid's footer panel and hint window. Not built yet: the footer settings are stored only.
#include "grid/FooterPanel.h"
#include "grid/HTMLHintWindow.h"
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::SetFloatingFooter(const TFloatingFooter& value)
{
    FloatingFooter = value;
    InvalidateFooter();
}

} // namespace grid
