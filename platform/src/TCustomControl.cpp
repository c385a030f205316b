// The base of the program's own controls: painting through the control's canvas.
#include "platform/TCustomControl.h"

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner)
{
}

TCustomControl::~TCustomControl()
{
    Destroying();
    DestroyHandle();
}

void TCustomControl::WndProc(TMessage& message)
{
    if (message.Msg == WM_PAINT) {
        // The window has lent Canvas its painter for this message.
        Paint();
        return;
    }
    TWinControl::WndProc(message);
}
