// The keyboard state as of the input being delivered, and where synthetic input left the pointer.
#include "platform/Messages.h"

#include "InputState.h"

#include <array>

namespace {

// Indexed by virtual key 0 to 255, and a key outside that range is never stored.
std::array<bool, 256> g_down {};
bool g_pointerSet = false;
TPoint g_pointer;

} // namespace

void SetKeyDown(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey < 256)
        g_down[std::size_t(virtualKey)] = down;
}

void SetModifierKeys(bool shift, bool ctrl, bool alt)
{
    SetKeyDown(VK_SHIFT, shift);
    SetKeyDown(VK_CONTROL, ctrl);
    SetKeyDown(VK_MENU, alt);
}

void SetMouseButtons(bool left, bool right, bool middle)
{
    SetKeyDown(VK_LBUTTON, left);
    SetKeyDown(VK_RBUTTON, right);
    SetKeyDown(VK_MBUTTON, middle);
}

std::int16_t GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= 256)
        return 0;
    // Only the high bit is reported, so callers test for a value below 0. No toggle bit is kept.
    return g_down[std::size_t(virtualKey)] ? std::int16_t(-32768) : std::int16_t(0);
}

TShiftState KeyboardStateToShiftState()
{
    TShiftState s;
    s.Set(ssShift, GetKeyState(VK_SHIFT) < 0).Set(ssCtrl, GetKeyState(VK_CONTROL) < 0);
    s.Set(ssAlt, GetKeyState(VK_MENU) < 0);
    s.Set(ssLeft, GetKeyState(VK_LBUTTON) < 0).Set(ssRight, GetKeyState(VK_RBUTTON) < 0);
    s.Set(ssMiddle, GetKeyState(VK_MBUTTON) < 0);
    return s;
}

TShiftState KeyDataToShiftState(LPARAM keyData)
{
    TShiftState s;
    s.Set(ssShift, GetKeyState(VK_SHIFT) < 0).Set(ssCtrl, GetKeyState(VK_CONTROL) < 0);
    // Alt is taken from the message's key data, not from the stored state.
    s.Set(ssAlt, (keyData & KF_ALTDOWN_BIT) != 0);
    return s;
}

void SetSyntheticPointer(const TPoint* screenPos)
{
    g_pointerSet = screenPos != nullptr;
    if (screenPos)
        g_pointer = *screenPos;
}

// screenPos is left untouched when no synthetic position is set.
bool SyntheticPointer(TPoint& screenPos)
{
    if (g_pointerSet)
        screenPos = g_pointer;
    return g_pointerSet;
}
