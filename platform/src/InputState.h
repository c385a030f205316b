// Private to the layer: the keyboard and mouse-button state that GetKeyState reports, set by
// whoever delivers input (the Qt translation, the test harness) before the message goes out.
#pragma once

#include "platform/Messages.h"

void SetKeyDown(int virtualKey, bool down);
void SetModifierKeys(bool shift, bool ctrl, bool alt);
void SetMouseButtons(bool left, bool right, bool middle);
