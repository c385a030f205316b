// The message record, the message numbers, virtual-key codes and mouse flags the controls
// handle, and the keyboard state as the layer last saw it. Values follow the Windows numbering
// the controls were written against; the CM_ component notifications are numbered by this layer.
#pragma once

#include "platform/EnumSet.h"
#include "platform/Types.h"

#include <cstdint>

using UINT = std::uint32_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
// A window handle: a serial number that is never reused while the program runs, so a message
// for a window that is gone finds nothing instead of a stranger.
using HWND = std::uintptr_t;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// ---- packing helpers
constexpr WORD LOWORD(std::uintptr_t v) noexcept
{
    return WORD(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v) noexcept
{
    return WORD((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int lo, int hi) noexcept
{
    return LPARAM(std::int32_t(std::uint32_t(WORD(lo)) | (std::uint32_t(WORD(hi)) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) noexcept
{
    return WPARAM(std::uint32_t(WORD(lo)) | (std::uint32_t(WORD(hi)) << 16));
}
// Signed coordinates of a mouse message (positions left of or above a window are negative).
constexpr int GET_X_LPARAM(LPARAM l) noexcept
{
    return std::int16_t(LOWORD(std::uintptr_t(l)));
}
constexpr int GET_Y_LPARAM(LPARAM l) noexcept
{
    return std::int16_t(HIWORD(std::uintptr_t(l)));
}
constexpr TPoint PointFromLParam(LPARAM l) noexcept
{
    return { GET_X_LPARAM(l), GET_Y_LPARAM(l) };
}
constexpr LPARAM PointToLParam(TPoint p) noexcept
{
    return MAKELPARAM(p.X, p.Y);
}
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) noexcept
{
    return std::int16_t(HIWORD(w));
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM w) noexcept
{
    return LOWORD(w);
}

// ---- window messages
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    // The focus. WM_KILLFOCUS goes to the control losing it, WParam the control gaining it;
    // then WM_SETFOCUS to the control gaining it, WParam the one that lost it. WParam is 0 when
    // there is none, or the other side is outside the program's controls (another program, a
    // dialog of the system). Popups (menus, the list of a combo box, a calendar) move no focus:
    // their control keeps it and hears nothing while they show.
    //
    // Each form knows the control it gives its focus to. When that changes, the old one gets
    // CM_EXIT (OnExit) right after its WM_KILLFOCUS, the new one CM_ENTER (OnEnter) right after
    // its WM_SETFOCUS. So a move to another control of the form, or to none while the form
    // stays active, is an exit; a move to another form or program and back is not, and the
    // first focus in a form is an enter.
    //
    // Hiding, or closing the window of, the focused control (or one holding it) moves the
    // focus to the nearest parent that takes it (TabStop), else to none, and delivers the exit
    // before the call returns. A control takes the focus on a click in its own mouse-down
    // (Qt gives none to the layer's own windows first); the toolkit's controls take it on the
    // press. A focus change that a handler of these messages causes is delivered once the
    // handler returns.
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_PAINT = 0x000F,
    // To a form: Close. To a child control: its window goes (as DestroyHandle), the control
    // stays and makes a new window when next needed or shown.
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_SHOWWINDOW = 0x0018,
    WM_CANCELMODE = 0x001F,
    WM_SETCURSOR = 0x0020,
    WM_SETFONT = 0x0030,
    WM_CONTEXTMENU = 0x007B,
    WM_NCDESTROY = 0x0082,
    WM_NCCALCSIZE = 0x0083,
    WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085,
    WM_GETDLGCODE = 0x0087,
    WM_NCMOUSEMOVE = 0x00A0,
    WM_NCLBUTTONDOWN = 0x00A1,
    WM_NCLBUTTONUP = 0x00A2,
    WM_NCLBUTTONDBLCLK = 0x00A3,
    WM_NCRBUTTONDOWN = 0x00A4,
    WM_NCRBUTTONUP = 0x00A5,
    WM_NCRBUTTONDBLCLK = 0x00A6,
    WM_NCMBUTTONDOWN = 0x00A7,
    WM_NCMBUTTONUP = 0x00A8,
    WM_NCMBUTTONDBLCLK = 0x00A9,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_MOUSEHWHEEL = 0x020E,
    WM_CAPTURECHANGED = 0x0215,
    // Files dropped from the desktop (DragAcceptFiles): WParam the drop (HDROP, DroppedFiles.h).
    WM_DROPFILES = 0x0233,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    // Removes the selected text of an edit, without the clipboard.
    WM_CLEAR = 0x0303,
    WM_PRINT = 0x0317,
    WM_PRINTCLIENT = 0x0318,
    WM_THEMECHANGED = 0x031A,
    WM_USER = 0x0400,
    WM_APP = 0x8000,
    // Sent by the tree's cache worker: WParam states to enter, LParam states to leave.
    WM_CHANGESTATE = WM_APP + 32,
};

// ---- component notifications, sent by the layer to a control through Perform
enum : UINT {
    CM_BASE = 0xB000,
    CM_ENABLEDCHANGED = CM_BASE + 1,
    CM_VISIBLECHANGED,
    CM_COLORCHANGED,
    CM_FONTCHANGED,
    CM_PARENTFONTCHANGED, // WParam 1 when LParam points to the new parent font
    CM_PARENTCOLORCHANGED,
    CM_BIDIMODECHANGED,
    CM_CURSORCHANGED,
    CM_TEXTCHANGED,
    CM_MOUSEENTER,
    CM_MOUSELEAVE,
    CM_MOUSEWHEEL,
    CM_SYSCOLORCHANGE,
    CM_ENTER, // the form's focus came to the control (WM_SETFOCUS has the rules); runs OnEnter
    CM_EXIT, // the form's focus left the control; runs OnExit
    CM_RELEASE, // a form frees itself when it receives this (posted by Release)
    CM_SHOWINGCHANGED,
    CM_CTL3DCHANGED,
    CM_HINTSHOW,
    CM_HINTSHOWPAUSE,
    CM_DIALOGCHAR,
    CM_WANTSPECIALKEY,
    CM_DRAG,
    CM_DENYSUBCLASSING,
    // Return or Escape on its way to a control that does not want it: WParam the virtual key,
    // LParam the key data; a control that acts on it sets Result to 1.
    CM_DIALOGKEY,
    // Files from the desktop dragged over a window that accepts them: LParam the point in its
    // client area; a window that refuses them there sets Result to 1.
    CM_QUERYDROPFILES,
    // A drag with data over a window that takes them (DataDrag.h): WParam a TDataDragMessage,
    // LParam a TDataDragRec*.
    CM_DATADRAG,
};

// ---- WM_SIZE kinds
enum : WPARAM { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// ---- WM_ACTIVATE: the low word of WParam
enum : WPARAM { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// ---- WM_GETDLGCODE answers
enum : LRESULT {
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    DLGC_WANTCHARS = 0x0080,
};

// ---- WM_NCHITTEST answers
enum : LRESULT {
    HTERROR = -2,
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTHSCROLL = 6,
    HTVSCROLL = 7,
    HTBORDER = 18
};

// ---- scroll bars: which bar, WM_HSCROLL/WM_VSCROLL codes, SetScrollInfo masks
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };
enum : int {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};
enum : UINT {
    SIF_RANGE = 0x0001,
    SIF_PAGE = 0x0002,
    SIF_POS = 0x0004,
    SIF_DISABLENOSCROLL = 0x0008,
    SIF_TRACKPOS = 0x0010,
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

struct TScrollInfo {
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// ---- mouse key flags in the WParam of mouse messages
enum : WPARAM {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010
};
constexpr int WHEEL_DELTA = 120;

// ---- key data bits in the LParam of key messages
enum : LPARAM {
    KF_EXTENDED_BIT = LPARAM(1) << 24, // keypad Enter, the navigation block, right Ctrl/Alt
    KF_KEYPAD_BIT = LPARAM(1) << 25, // the key is on the numeric keypad (the layer's own bit)
    KF_ALTDOWN_BIT = LPARAM(1) << 29,
    KF_REPEAT_BIT = LPARAM(1) << 30, // the key was down before this message
    KF_UP_BIT = LPARAM(1) << 31,
};

// ---- virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '0').
enum : WORD {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD1,
    VK_NUMPAD2,
    VK_NUMPAD3,
    VK_NUMPAD4,
    VK_NUMPAD5,
    VK_NUMPAD6,
    VK_NUMPAD7,
    VK_NUMPAD8,
    VK_NUMPAD9,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12,
    VK_F24 = 0x87,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA, // ;:
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, // /?
    VK_OEM_3 = 0xC0, // `~
    VK_OEM_4 = 0xDB, // [{
    VK_OEM_5 = 0xDC, // backslash |
    VK_OEM_6 = 0xDD, // ]}
    VK_OEM_7 = 0xDE, // '"
};

// ---- shift state and mouse buttons of the controls' input events
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = EnumSet<TShiftStateItem>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Buttons and Shift/Ctrl from a mouse message's WParam.
constexpr TShiftState KeysToShiftState(WPARAM keys) noexcept
{
    TShiftState s;
    s.Set(ssShift, keys & MK_SHIFT).Set(ssCtrl, keys & MK_CONTROL);
    s.Set(ssLeft, keys & MK_LBUTTON)
        .Set(ssRight, keys & MK_RBUTTON)
        .Set(ssMiddle, keys & MK_MBUTTON);
    return s;
}
constexpr WPARAM ShiftStateToKeys(TShiftState s) noexcept
{
    WPARAM keys = 0;
    if (s.Contains(ssShift))
        keys |= MK_SHIFT;
    if (s.Contains(ssCtrl))
        keys |= MK_CONTROL;
    if (s.Contains(ssLeft))
        keys |= MK_LBUTTON;
    if (s.Contains(ssRight))
        keys |= MK_RBUTTON;
    if (s.Contains(ssMiddle))
        keys |= MK_MBUTTON;
    return keys;
}

// The state of a key as of the input message being handled: bit 15 set while it is down.
// Kept by the layer from the input it delivers (real or synthetic); main thread only.
std::int16_t GetKeyState(int virtualKey);
// Shift, Ctrl, Alt and the mouse buttons from GetKeyState.
TShiftState KeyboardStateToShiftState();
// Shift and Ctrl from the keyboard state, Alt from a key message's LParam.
TShiftState KeyDataToShiftState(LPARAM keyData);
