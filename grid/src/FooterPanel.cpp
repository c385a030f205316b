// The footer panel: all of its face comes from its owner.
#include "grid/FooterPanel.h"

namespace grid {

TFooterPanel::TFooterPanel(TComponent* owner, IFooterPanelOwner& painter)
    : TCustomControl(owner)
    , m_painter(painter)
{
}

void TFooterPanel::Paint()
{
    m_painter.PaintFooter(Canvas(), ClientRect());
}

} // namespace grid
