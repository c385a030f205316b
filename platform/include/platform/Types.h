// Geometry and colour values shared by the layer and the controls.
#pragma once

#include <algorithm>
#include <cstdint>

// The geometry types have constructors so that TPoint(x, y) builds one with every compiler
// (clang 14 has no parenthesized aggregate initialization).
struct TPoint {
    int X = 0;
    int Y = 0;
    constexpr TPoint() noexcept = default;
    constexpr TPoint(int x, int y) noexcept
        : X(x)
        , Y(y)
    {
    }
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    constexpr TSize() noexcept = default;
    constexpr TSize(int width, int height) noexcept
        : cx(width)
        , cy(height)
    {
    }
    constexpr bool operator==(const TSize&) const = default;
};

// A rectangle whose Right and Bottom lie just outside it.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() noexcept = default;
    constexpr TRect(int left, int top, int right, int bottom) noexcept
        : Left(left)
        , Top(top)
        , Right(right)
        , Bottom(bottom)
    {
    }

    constexpr int Width() const noexcept { return Right - Left; }
    constexpr int Height() const noexcept { return Bottom - Top; }
    // Zero or negative width or height counts as empty, so TRect(5, 5, 5, 10) is empty even though
    // its corners differ, and so is one whose Right lies left of its Left.
    constexpr bool IsEmpty() const noexcept { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const noexcept
    {
        // The test is half-open, so for Rect(0, 0, 10, 10) the point (9, 9) is inside but (10, 0)
        // and (0, 10) are not, which lets rectangles that share an edge never both claim the same
        // point.
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    constexpr void Offset(int dx, int dy) noexcept
    {
        // Both edges of each axis move together, so Width and Height stay unchanged.
        Left += dx, Right += dx, Top += dy, Bottom += dy;
    }
    constexpr void Inflate(int dx, int dy) noexcept
    {
        // Each side moves outward, so the size grows by twice the amount: Rect(10, 10, 20, 20)
        // inflated by (2, 3) becomes (8, 7, 22, 23), 14 wide and 16 high; negative amounts shrink
        // it.
        Left -= dx, Right += dx, Top -= dy, Bottom += dy;
    }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom)
{
    return { left, top, right, bottom };
}

// Intersection of a and b; empty (all zero) when they do not overlap.
constexpr TRect IntersectRect(const TRect& a, const TRect& b) noexcept
{
    // Overlap is bounded by the larger near edges and the smaller far edges: (0, 0, 10, 10) and
    // (5, 5, 20, 20) give (5, 5, 10, 10), while (0, 0, 10, 10) and (20, 0, 30, 10) give Left 20
    // and Right 10, which IsEmpty rejects.
    TRect r { std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
        std::min(a.Bottom, b.Bottom) };
    return r.IsEmpty() ? TRect {} : r;
}

// Colours are 32-bit blue-green-red values (red in the low byte). A value with the top byte
// 0xFF is a system colour: 0xFF000000 plus the system colour index, resolved from the palette
// where it is drawn.
using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) noexcept
{
    // Each channel is masked to its low 8 bits before shifting, so RGB(255, 128, 0) is 0x000080FF
    // and a channel of 256 contributes 0.
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int GetRValue(TColor c) noexcept
{
    return int(c & 0xFF);
}
constexpr int GetGValue(TColor c) noexcept
{
    return int((c >> 8) & 0xFF);
}
constexpr int GetBValue(TColor c) noexcept
{
    // Blue sits in bits 16 to 23, the third byte from the bottom.
    return int((c >> 16) & 0xFF);
}
constexpr bool IsSystemColor(TColor c) noexcept
{
    // Only a top byte of exactly 0xFF marks a system colour, so clNone (top byte 0x1F) and
    // clDefault (top byte 0x20) are neither system colours nor plain RGB values in this test's
    // sense.
    return (c & 0xFF000000) == 0xFF000000;
}

// System colour indexes.
enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    // No index 25 is declared; the numbering jumps from COLOR_INFOBK to COLOR_HOTLIGHT.
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};

constexpr TColor SystemColor(int index) noexcept
{
    // The index is added to the marker without masking: SystemColor(COLOR_WINDOW) is 0xFF000005.
    return 0xFF000000u + TColor(index);
}

// Because the colours are blue-green-red, clRed is 0x000000FF and clBlue is 0x00FF0000.
constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);
constexpr TColor clWhite = RGB(255, 255, 255);
// These two sit outside both ranges above: neither has the 0xFF top byte, and both have bits set
// in the top byte that RGB never produces.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// Each of these is the 0xFF000000 marker plus its index, e.g. clBtnFace is 0xFF00000F; the palette
// lookup happens where they are drawn.
constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SystemColor(COLOR_MENU);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = SystemColor(COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
constexpr TColor clMenuHighlight = SystemColor(COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = SystemColor(COLOR_MENUBAR);

// Results of modal forms and message boxes.
using TModalResult = int;
// mrNone is zero, the value a value-initialized TModalResult already holds.
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
