// Private to the layer: the keyboard and mouse-button state that GetKeyState reports, set by
// whoever delivers input (the Qt translation, the test harness) before the message goes out,
// and where synthetic input left the pointer.
#pragma once

#include "platform/Messages.h"
#include "platform/Types.h"

void SetKeyDown(int virtualKey, bool down);
void SetModifierKeys(bool shift, bool ctrl, bool alt);
void SetMouseButtons(bool left, bool right, bool middle);
// Synthetic input puts the pointer at a screen point, which GetCursorPos then reports until
// real mouse input arrives (nullptr: the real pointer again).
void SetSyntheticPointer(const TPoint* screenPos);
bool SyntheticPointer(TPoint& screenPos);
