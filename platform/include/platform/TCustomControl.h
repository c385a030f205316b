// The base of the program's own controls: a window that paints itself through a canvas.
#pragma once

#include "platform/TCanvas.h"
#include "platform/TControl.h"

// Paint draws the client area through Canvas, which is ready for drawing only while Paint runs
// (Canvas.ClipRect is then the area to paint). Outside painting Canvas measures text.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;

    TCanvas& Canvas() noexcept { return m_canvas; }
    void WndProc(TMessage& message) override;

protected:
    virtual void Paint() { }
    TCanvas* PaintCanvas() override { return &m_canvas; }

private:
    TCanvas m_canvas;
};
