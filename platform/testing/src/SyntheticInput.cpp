// Layer messages for tests, with the keyboard state set to match.
#include "platform/testing/SyntheticInput.h"

#include "InputState.h"

namespace Synthetic {

namespace {

// Sets the keyboard state for the message and restores a neutral state afterwards.
struct HeldState {
    // The constructor sets the modifiers and buttons before the message is sent, so handlers that
    // query the keyboard or mouse state during it see the same keys as the message's flags. The
    // destructor clears every one rather than restoring earlier values, so when a HeldState ends
    // inside another, the outer one's keys read as released.
    HeldState(TShiftState shift)
    {
        SetModifierKeys(shift.Contains(ssShift), shift.Contains(ssCtrl), shift.Contains(ssAlt));
        SetMouseButtons(shift.Contains(ssLeft), shift.Contains(ssRight), shift.Contains(ssMiddle));
    }
    ~HeldState()
    {
        SetModifierKeys(false, false, false);
        SetMouseButtons(false, false, false);
    }
};

// Any button other than mbLeft and mbRight maps to ssMiddle.
TShiftState buttonState(TMouseButton button)
{
    return { button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle };
}

// Offset 0 gives the button-down message and 1 the button-up one, because Windows numbers each
// button's up message directly after its down message (WM_LBUTTONUP follows WM_LBUTTONDOWN).
UINT buttonMessage(TMouseButton button, int offset)
{
    const UINT base = button == mbLeft ? WM_LBUTTONDOWN
        : button == mbRight            ? WM_RBUTTONDOWN
                                       : WM_MBUTTONDOWN;
    return base + UINT(offset);
}

void mouse(TControl& control, UINT msg, TShiftState state, int x, int y)
{
    // The pointer stays where the mouse went, as a real one does.
    const TPoint screen = control.ClientToScreen({ x, y });
    SetSyntheticPointer(&screen);
    HeldState held(state);
    // wParam carries the MK_ flags for state, and lParam packs the client x into its low word and
    // y into its high word.
    control.Perform(msg, ShiftStateToKeys(state), MAKELPARAM(x, y));
}

LPARAM keyData(TShiftState shift, bool up)
{
    // A repeat count of 1 goes in the low word. A key-up also sets the previous-state and
    // transition flags, as a real release does.
    LPARAM data = 1;
    if (shift.Contains(ssAlt))
        data |= KF_ALTDOWN_BIT;
    if (up)
        data |= KF_REPEAT_BIT | KF_UP_BIT;
    return data;
}

} // namespace

void MouseDown(TControl& control, TMouseButton button, int x, int y, TShiftState shift)
{
    // The pressed button is added to shift so the message reports it held. MouseUp removes it
    // because the button is already up when that message arrives. For example, MouseDown(mbRight,
    // {ssCtrl}) sends WM_RBUTTONDOWN with Ctrl and Right held.
    mouse(control, buttonMessage(button, 0), shift + buttonState(button), x, y);
}

void MouseUp(TControl& control, TMouseButton button, int x, int y, TShiftState shift)
{
    mouse(control, buttonMessage(button, 1), shift - buttonState(button), x, y);
}

void MouseMove(TControl& control, int x, int y, TShiftState shift)
{
    mouse(control, WM_MOUSEMOVE, shift, x, y);
}

void Click(TControl& control, int x, int y, TMouseButton button, TShiftState shift)
{
    MouseDown(control, button, x, y, shift);
    MouseUp(control, button, x, y, shift);
}

void DoubleClick(TControl& control, int x, int y, TShiftState shift)
{
    Click(control, x, y, mbLeft, shift);
    // Down, up, double-click, up is the order Windows sends. The double-click takes the place of
    // the second down, so Left is reported held.
    mouse(control, WM_LBUTTONDBLCLK, shift + TShiftState { ssLeft }, x, y);
    MouseUp(control, mbLeft, x, y, shift);
}

void MouseWheel(TControl& control, int delta, int x, int y, TShiftState shift)
{
    HeldState held(shift);
    const TPoint screen = control.ClientToScreen({ x, y });
    // Unlike mouse(), lParam holds screen coordinates, which is what WM_MOUSEWHEEL carries. The
    // key flags go in the low word of wParam and delta in the high word. The synthetic pointer is
    // not moved.
    control.Perform(
        WM_MOUSEWHEEL, MAKEWPARAM(int(ShiftStateToKeys(shift)), delta), PointToLParam(screen));
}

void KeyDown(TControl& control, WORD key, TShiftState shift)
{
    HeldState held(shift);
    // The key reads as down only while its message is handled, and is released again before
    // HeldState clears the modifiers.
    SetKeyDown(key, true);
    // Alt without Ctrl gives the system messages, while Ctrl+Alt is sent as an ordinary key.
    const bool system = shift.Contains(ssAlt) && !shift.Contains(ssCtrl);
    control.Perform(system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, keyData(shift, false));
    SetKeyDown(key, false);
}

void KeyUp(TControl& control, WORD key, TShiftState shift)
{
    HeldState held(shift);
    // The key is marked up before the message, so handlers already see it released.
    SetKeyDown(key, false);
    const bool system = shift.Contains(ssAlt) && !shift.Contains(ssCtrl);
    control.Perform(system ? WM_SYSKEYUP : WM_KEYUP, key, keyData(shift, true));
}

void PressKey(TControl& control, WORD key, TShiftState shift)
{
    KeyDown(control, key, shift);
    KeyUp(control, key, shift);
}

void TypeText(TControl& control, std::u16string_view text)
{
    // Each UTF-16 unit is sent as its own WM_CHAR with a repeat count of 1, so a surrogate pair
    // arrives as two messages. No key-down, key-up or modifier state goes with them.
    for (char16_t ch : text)
        control.Perform(WM_CHAR, ch, 1);
}

} // namespace Synthetic
