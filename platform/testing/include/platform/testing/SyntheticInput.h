// Input for tests, delivered to a control as the layer's messages (the path real input takes
// after translation), with GetKeyState reporting the keys and buttons held meanwhile. Mouse
// input leaves GetCursorPos at its point until real mouse input comes, so a control drag follows
// the synthetic pointer.
#pragma once

#include "platform/TControl.h"

#include <string_view>

namespace Synthetic {

// Positions are in the control's client coordinates. The shift state names the keys held; the
// buttons held follow from the action.
void MouseDown(TControl& control, TMouseButton button, int x, int y, TShiftState shift = {});
void MouseUp(TControl& control, TMouseButton button, int x, int y, TShiftState shift = {});
void MouseMove(TControl& control, int x, int y, TShiftState shift = {});
void Click(TControl& control, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
// Down, up, double click, up: the order the mouse produces.
void DoubleClick(TControl& control, int x, int y, TShiftState shift = {});
// delta in wheel units (120 a notch; positive away from the user).
void MouseWheel(TControl& control, int delta, int x, int y, TShiftState shift = {});

void KeyDown(TControl& control, WORD key, TShiftState shift = {});
void KeyUp(TControl& control, WORD key, TShiftState shift = {});
// Down and up.
void PressKey(TControl& control, WORD key, TShiftState shift = {});
// One WM_CHAR per UTF-16 unit.
void TypeText(TControl& control, std::u16string_view text);

} // namespace Synthetic
