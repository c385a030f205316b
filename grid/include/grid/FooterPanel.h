// The footer panel: a child control along the grid's bottom, made when the footer is first
// shown, painted by its owner.
#pragma once

#include "platform/TCustomControl.h"

class TCanvas;

namespace grid {

class IFooterPanelOwner {
public:
    virtual void PaintFooter(TCanvas& canvas, const TRect& rect) = 0;

protected:
    ~IFooterPanelOwner() = default;
};

class TFooterPanel : public TCustomControl {
public:
    TFooterPanel(TComponent* owner, IFooterPanelOwner& painter);

protected:
    void Paint() override;

private:
    IFooterPanelOwner& m_painter;
};

} // namespace grid
