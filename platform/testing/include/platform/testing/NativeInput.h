// Input for tests at the level below the layer: events as the GUI toolkit delivers them to a
// window, for checking how the layer translates them into messages; and what the toolkit
// shows of a window that the layer's own state cannot tell.
#pragma once

#include "platform/DataDrag.h"
#include "platform/TControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class NativeKey {
    A,
    Z,
    Digit1,
    Left,
    Up,
    Right,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Backspace,
    Tab,
    Backtab,
    Return,
    Enter,
    Escape,
    Space,
    F1,
    F2,
    F4,
    F12,
    Plus,
    Minus,
    Asterisk,
    Slash,
    Period,
    Comma,
    Semicolon,
    Shift,
    Control,
    Alt,
    C,
    V,
    X
};

struct NativeModifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool Keypad = false; // the key is on the numeric keypad
};

enum class NativeButton { Left, Right, Middle };
enum class NativeMouseAction { Press, Release, DoubleClick, Move };

// A key press with the text it types, then its release, sent to the control's window (to the
// Qt widget that takes the focus for a standard control), or, as the toolkit does, to a control
// that holds the keyboard.
void SendNativeKey(TWinControl& control, NativeKey key, NativeModifiers modifiers = {},
    std::u16string_view text = {}, bool autoRepeat = false);
// Types text into the control's window a character at a time, each a press and release of the
// key that gives it on a US keyboard (with Shift for a capital), carrying the character.
void SendNativeText(TWinControl& control, std::u16string_view text);
// A mouse event at a client position, delivered to the Qt widget of a standard control there;
// a press or double click holds that button, and first gives the focus to the widget under it
// that takes the focus on a click, as the toolkit does. A move to another widget than the last
// move's first tells the widgets the pointer leaves and enters (CM_MOUSELEAVE, CM_MOUSEENTER).
void SendNativeMouse(TWinControl& control, NativeMouseAction action, NativeButton button,
    TPoint position, NativeModifiers modifiers = {});
// A mouse event at a position in window coordinates, over the frame (non-client area).
void SendNativeFrameMouse(
    TWinControl& control, NativeMouseAction action, NativeButton button, TPoint windowPosition);
// A window of another program takes the activation, as the window system reports it: no window
// of this program stays active until one is shown or focused again. The window stays open until
// CloseForeignWindow.
void ActivateForeignWindow();
void CloseForeignWindow();
// A wheel turn in eighths of a degree (120 a notch) at a client position.
void SendNativeWheel(TWinControl& control, TPoint position, int angleDeltaX, int angleDeltaY,
    NativeModifiers modifiers = {});

enum class NativeScroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
// Clicks a part of the window's scroll bar (SB_HORZ or SB_VERT), which must be shown.
void SendNativeScroll(TWinControl& control, int bar, NativeScroll action);
// Drags the scroll bar's thumb to position, then lets it go.
void SendNativeThumbDrag(TWinControl& control, int bar, int position);
// The first half of that: takes the thumb and drags it to position, holding it there, with the
// pointer over the thumb (GetCursorPos). ReleaseNativeThumb lets it go.
void SendNativeThumbTrack(TWinControl& control, int bar, int position);
void ReleaseNativeThumb(TWinControl& control, int bar);
// The bar's thumb in the control's client coordinates; empty while the bar is hidden.
TRect NativeThumbRect(TWinControl& control, int bar);

// Whether the toolkit shows the mouse pointer cursor over the control at a client position.
bool NativeCursorIs(TWinControl& control, TPoint position, TCursor cursor);
// Whether the form's window has no frame (no title bar, no border) on the screen.
bool NativeFrameless(TWinControl& form);
// Whether the form's window asks to stay above the other windows.
bool NativeStaysOnTop(TWinControl& form);
// Whether the control's window takes files dropped from the desktop.
bool NativeAcceptsDrops(TWinControl& control);
// A drag from a file manager, carrying uriList as its text/uri-list bytes, entering at a client
// position of the control and dropped there. It goes, as the toolkit sends it, to the nearest
// window from the control outwards that takes dropped files. True when that window accepted
// the drop; the window hears of the files the next time the message loop runs.
bool SendNativeFileDrop(TWinControl& control, std::string_view uriList, TPoint position);

// A data drag as the toolkit delivers one to the control's window: it enters at the first point
// of path (client coordinates), moves to each point and is dropped at the last, with the left
// button and the modifiers held. As the toolkit's drag does, it is not dropped but leaves when
// the window refused the enter or the last point. Returns the effect of the drop the window
// accepted, DROPEFFECT_NONE otherwise.
// This overload carries a data object of this process, as the layer's own drag does.
std::uint32_t SendNativeDataDrag(TWinControl& control, const std::shared_ptr<IDataObject>& data,
    const std::vector<TPoint>& path, std::uint32_t allowedEffects, NativeModifiers modifiers = {});
// One format of a drag from another program: its MIME type and bytes.
struct NativeMimeFormat {
    std::string MimeType;
    std::string Bytes;
};
// This one carries only bytes, as a drag from another program does.
std::uint32_t SendNativeDataDrag(TWinControl& control, const std::vector<NativeMimeFormat>& formats,
    const std::vector<TPoint>& path, std::uint32_t allowedEffects, NativeModifiers modifiers = {});
