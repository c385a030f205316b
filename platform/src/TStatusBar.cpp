// The status bar, painted by the layer itself: a face-coloured strip with a shadow line on top.
#include "platform/TStatusBar.h"

TStatusBar::TStatusBar(TComponent* owner)
    : TWinControl(owner)
{
    SetBounds(0, 0, 150, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar()
{
    Destroying();
    DestroyHandle();
}

void TStatusBar::WndProc(TMessage& message)
{
    if (message.Msg != WM_PAINT) {
        TWinControl::WndProc(message);
        return;
    }
    auto* painting = reinterpret_cast<TCanvas*>(message.WParam);
    if (!painting)
        return;
    TCanvas& canvas = *painting;
    // It ends the client area above it: a line sets it apart from what the form shows there.
    canvas.Brush().SetColor(clBtnShadow);
    canvas.FillRect({ 0, 0, ClientWidth(), 1 });
    canvas.Brush().SetColor(clBtnHighlight);
    canvas.FillRect({ 0, 1, ClientWidth(), 2 });
}
