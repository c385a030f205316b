// Cursors by identifier and the program-wide cursor.
#pragma once

#include "platform/TBitmap.h"
#include "platform/Types.h"

#include <map>
#include <vector>

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The screen: the program-wide cursor (shown over every window while not crDefault, for busy
// work) and the custom cursors registered by identifier. Main thread only.
class TScreen {
public:
    TCursor Cursor() const noexcept { return m_cursor; }
    void SetCursor(TCursor value);
    // Registers a cursor drawn from image (its transparent colour see-through) under id, which
    // controls then use like the built-in ones. Ids above 0 are free for the program.
    void SetCursors(TCursor id, const TBitmap& image, TPoint hotSpot);
    bool HasCursor(TCursor id) const;

    // The primary display's area for windows (without the desktop's panels), in screen
    // coordinates; empty without a GUI.
    TRect WorkAreaRect() const;
    // The bounds of every display, the primary one first; none without a GUI.
    std::vector<TRect> MonitorRects() const;

    struct CustomCursor {
        TBitmap image;
        TPoint hotSpot;
    };

private:
    friend struct ScreenAccess;
    TCursor m_cursor = crDefault;
    std::map<TCursor, CustomCursor> m_custom;
};

extern TScreen* Screen;
