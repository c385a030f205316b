// The layer's hints. When the pointer stops over a control, CM_HINTSHOWPAUSE (WParam 1 when a
// hint showed a moment ago, LParam: int* pause in milliseconds) lets the control change the
// pause or refuse hints with a negative one. Once the pointer has rested for the pause, the
// control is asked with CM_HINTSHOW (LParam: THintInfo*) what to show, and where; a non-zero
// Result refuses, and so does an empty HintStr without a window of the control's own. The hint
// goes when the pointer leaves the CursorRect, on a button or key, after the hide pause, with
// CancelHint, or with its control.
#pragma once

#include "platform/Messages.h"
#include "platform/Types.h"

#include <string>

class TControl;

// A window a control draws its hints in itself. The control owns it and must cancel the hint
// before the window goes.
class IHintWindow {
public:
    virtual ~IHintWindow() = default;
    // The window's rectangle for text, at the origin; an empty one shows nothing.
    virtual TRect CalcHintRect(int maxWidth, const std::u16string& text) = 0;
    // Shows the hint at rect (screen coordinates).
    virtual void ActivateHint(const TRect& rect, const std::u16string& text) = 0;
    virtual void ReleaseHint() = 0;
};

// The question CM_HINTSHOW asks, with the layer's answers filled in; the control changes what
// it wants.
struct THintInfo {
    TControl* HintControl = nullptr;
    // The pointer, in the control's client coordinates.
    TPoint CursorPos {};
    // The hint lasts while the pointer stays inside (client coordinates).
    TRect CursorRect {};
    // Where the window's top-left corner goes (screen coordinates).
    TPoint HintPos {};
    int HintMaxWidth = 0;
    std::u16string HintStr;
    // The control's own window, or nullptr for the layer's plain one.
    IHintWindow* HintWindow = nullptr;
    // Milliseconds until the hint hides by itself; 0 keeps it until the pointer goes.
    int HideTimeout = 0;
};

namespace Hints {

void CancelHint();
// Shows text at once beside the client point, even while a mouse button is held (the size of a
// border being dragged); it stays until CancelHint, another hint, or the pointer leaving the
// control. Shown again with the new text on every call. Plain text in the layer's window, or
// drawn by the control's own window (which the control must outlive the hint in).
void ShowHintNow(TControl& control, TPoint clientPoint, const std::u16string& text,
    IHintWindow* window = nullptr);
// The control whose hint shows, or nullptr.
TControl* HintControl();
bool HintShowing();
// The screen rectangle of the hint showing (empty when none).
TRect HintRect();

// Milliseconds the pointer must rest before a hint (500), before another hint while one was
// showing a moment ago (50), and before a hint hides itself (2500).
int HintPause();
void SetHintPause(int value);
int HintShortPause();
void SetHintShortPause(int value);
int HintHidePause();
void SetHintHidePause(int value);

// How the toolkit's tool tips appear; None without a GUI.
enum class TooltipEffect { None, Fade, Slide };
TooltipEffect SystemTooltipEffect();

// The layer calls these: every mouse and key message on its way to a control, and a control's
// end.
void MessageForControl(TControl& control, UINT msg, WPARAM wParam, LPARAM lParam);
void ControlGone(TControl& control);

} // namespace Hints
