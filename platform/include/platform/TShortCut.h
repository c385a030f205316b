// Keyboard shortcuts of actions and menu items: a virtual-key code with Shift, Ctrl and Alt
// packed in one 16-bit value, and the text a menu shows for it.
#pragma once

#include "platform/Messages.h"

#include <cstdint>
#include <string>

// The key in the low byte, the modifiers in the high bits; 0 means no shortcut.
using TShortCut = std::uint16_t;

enum : TShortCut { scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

// Shift, Ctrl and Alt of shift count; mouse buttons and the other members are ignored.
constexpr TShortCut ShortCut(WORD key, TShiftState shift) noexcept
{
    if (key == 0 || key > 0xFF)
        return scNone;
    TShortCut s = TShortCut(key);
    if (shift.Contains(ssShift))
        s |= scShift;
    if (shift.Contains(ssCtrl))
        s |= scCtrl;
    if (shift.Contains(ssAlt))
        s |= scAlt;
    return s;
}

constexpr WORD ShortCutKey(TShortCut shortCut) noexcept
{
    return WORD(shortCut & 0xFF);
}

constexpr TShiftState ShortCutShiftState(TShortCut shortCut) noexcept
{
    TShiftState s;
    s.Set(ssShift, shortCut & scShift).Set(ssCtrl, shortCut & scCtrl).Set(ssAlt, shortCut & scAlt);
    return s;
}

// "Ctrl+O", "Shift+Ctrl+F5", "Del": the modifiers in the order Shift, Ctrl, Alt, then the
// key's name. A key without a name gives "", so a menu shows nothing rather than a code.
std::string ShortCutToText(TShortCut shortCut);
