// The hint machinery: one pause timer and one hide timer on the layer's timer queue (so the
// replaceable clock paces them), the control the pointer rests over, and the hint showing.
//
//   mouse move over a control -> CM_HINTSHOWPAUSE -> pause timer (HintPause, or HintShortPause
//   right after a hint) -> CM_HINTSHOW -> window's CalcHintRect -> kept on the work area ->
//   ActivateHint
//   -> hide timer; a move out of CursorRect, a button, a key, CancelHint or the control's end
//   -> ReleaseHint
#include "platform/Hints.h"

#include "GuiPrivate.h"
#include "TimerQueue.h"
#include "platform/Clock.h"
#include "platform/TBitmap.h"
#include "platform/TControl.h"
#include "platform/TScreen.h"
#include "platform/TTranslucentWindow.h"

#include <QApplication>
#include <algorithm>
#include <memory>

namespace {

enum : std::uintptr_t { PauseTimer = 1, HideTimer = 2 };

// The layer's own hint window: the text on the hint colour in a thin frame.
class PlainHintWindow final : public IHintWindow {
public:
    TRect CalcHintRect(int maxWidth, const std::u16string& text) override
    {
        TBitmap measure(1, 1);
        TRect r { 0, 0, maxWidth, 0 };
        measure.Canvas().DrawText(text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return { 0, 0, r.Width() + 8, r.Height() + 4 };
    }
    void ActivateHint(const TRect& rect, const std::u16string& text) override
    {
        TBitmap picture(rect.Width(), rect.Height());
        TCanvas& canvas = picture.Canvas();
        canvas.Brush().SetColor(clInfoBk);
        canvas.Pen().SetColor(clBlack);
        canvas.Rectangle(0, 0, rect.Width(), rect.Height());
        canvas.Font().SetColor(clInfoText);
        canvas.Brush().SetStyle(bsClear);
        TRect inner { 4, 2, rect.Width() - 4, rect.Height() - 2 };
        canvas.DrawText(text, inner, DT_WORDBREAK | DT_NOPREFIX);
        m_window.SetPicture(picture);
        m_window.SetBounds(rect);
        m_window.Show();
    }
    void ReleaseHint() override { m_window.Hide(); }

private:
    TTranslucentWindow m_window;
};

struct HintState {
    std::uint64_t key = TimerQueue::NewKey();
    int pause = 500;
    int shortPause = 50;
    int hidePause = 2500;
    // The control under the pointer and the pointer there (client coordinates).
    TControl* over = nullptr;
    TPoint point {};
    // The hint showing: its control, window, the rectangle it lasts in and its place.
    TControl* shown = nullptr;
    IHintWindow* window = nullptr;
    TRect cursorRect {};
    TRect hintRect {};
    // When the last hint went, for the short pause.
    std::uint64_t hiddenAt = 0;
    bool hadHint = false;
    std::unique_ptr<PlainHintWindow> plain;
};

HintState& state()
{
    static HintState s;
    return s;
}

void hide()
{
    HintState& s = state();
    TimerQueue::Kill(s.key, HideTimer);
    if (!s.shown)
        return;
    IHintWindow* window = s.window;
    s.shown = nullptr;
    s.window = nullptr;
    s.hintRect = {};
    s.hadHint = true;
    s.hiddenAt = GetTickCount64();
    window->ReleaseHint();
    // The layer's own window lives only while it shows, so none is left when the GUI goes.
    if (window == s.plain.get())
        s.plain.reset();
}

THintInfo hintQuestion(TControl& control, TPoint point)
{
    HintState& s = state();
    THintInfo info;
    info.HintControl = &control;
    info.CursorPos = point;
    info.CursorRect = control.ClientRect();
    const TPoint screen = control.ClientToScreen(point);
    info.HintPos = { screen.X, screen.Y + 20 };
    const TRect work = Screen ? Screen->WorkAreaRect() : TRect {};
    info.HintMaxWidth = work.IsEmpty() ? 400 : std::min(400, work.Width());
    info.HideTimeout = s.hidePause;
    return info;
}

void show(TControl* control, const THintInfo& info);

void activate()
{
    HintState& s = state();
    TimerQueue::Kill(s.key, PauseTimer);
    TControl* control = s.over;
    if (!control)
        return;
    THintInfo info = hintQuestion(*control, s.point);
    if (control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0)
        return;
    // The control may have gone meanwhile, or the pointer moved on.
    if (s.over != control)
        return;
    show(control, info);
}

void show(TControl* control, const THintInfo& info)
{
    HintState& s = state();
    // First, as the layer's own window goes with the hint it shows.
    hide();
    const TRect work = Screen ? Screen->WorkAreaRect() : TRect {};
    IHintWindow* window = info.HintWindow;
    if (!window) {
        if (info.HintStr.empty())
            return;
        if (!s.plain)
            s.plain = std::make_unique<PlainHintWindow>();
        window = s.plain.get();
    }
    TRect r = window->CalcHintRect(info.HintMaxWidth, info.HintStr);
    if (r.IsEmpty())
        return;
    r.Offset(info.HintPos.X - r.Left, info.HintPos.Y - r.Top);
    if (!work.IsEmpty()) {
        // On the work area: moved up or left when it would leave it, never above or left of it.
        r.Offset(std::min(0, work.Right - r.Right), std::min(0, work.Bottom - r.Bottom));
        r.Offset(std::max(0, work.Left - r.Left), std::max(0, work.Top - r.Top));
    }
    s.shown = control;
    s.window = window;
    s.cursorRect = info.CursorRect;
    s.hintRect = r;
    window->ActivateHint(r, info.HintStr);
    if (info.HideTimeout > 0)
        TimerQueue::Set(s.key, HideTimer, std::uint32_t(info.HideTimeout), [] { hide(); });
}

void startPause(TControl& control)
{
    HintState& s = state();
    const bool recent = s.hadHint && GetTickCount64() - s.hiddenAt < std::uint64_t(s.hidePause);
    int pause = recent ? s.shortPause : s.pause;
    // A control without hints says so with a negative pause.
    control.Perform(CM_HINTSHOWPAUSE, recent ? 1 : 0, reinterpret_cast<LPARAM>(&pause));
    if (pause < 0)
        TimerQueue::Kill(s.key, PauseTimer);
    else
        TimerQueue::Set(s.key, PauseTimer, std::uint32_t(pause), [] { activate(); });
}

} // namespace

namespace Hints {

void CancelHint()
{
    TimerQueue::Kill(state().key, PauseTimer);
    hide();
}

void ShowHintNow(
    TControl& control, TPoint clientPoint, const std::u16string& text, IHintWindow* window)
{
    HintState& s = state();
    TimerQueue::Kill(s.key, PauseTimer);
    THintInfo info = hintQuestion(control, clientPoint);
    info.HintStr = text;
    info.HintWindow = window;
    info.HideTimeout = 0;
    s.over = &control;
    s.point = clientPoint;
    show(&control, info);
}

TControl* HintControl()
{
    return state().shown;
}

bool HintShowing()
{
    return state().shown != nullptr;
}

TRect HintRect()
{
    return state().hintRect;
}

int HintPause()
{
    return state().pause;
}

void SetHintPause(int value)
{
    state().pause = std::max(0, value);
}

int HintShortPause()
{
    return state().shortPause;
}

void SetHintShortPause(int value)
{
    state().shortPause = std::max(0, value);
}

int HintHidePause()
{
    return state().hidePause;
}

void SetHintHidePause(int value)
{
    state().hidePause = std::max(0, value);
}

TooltipEffect SystemTooltipEffect()
{
    if (!HasQtGui() || !QApplication::isEffectEnabled(Qt::UI_AnimateTooltip))
        return TooltipEffect::None;
    return QApplication::isEffectEnabled(Qt::UI_FadeTooltip) ? TooltipEffect::Fade
                                                             : TooltipEffect::Slide;
}

void MessageForControl(TControl& control, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HintState& s = state();
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        TPoint p = PointFromLParam(lParam);
        if (msg == WM_NCMOUSEMOVE)
            p = control.ScreenToClient(p);
        if (s.shown) {
            if (s.shown == &control && s.cursorRect.Contains(p))
                return;
            hide();
        }
        if (&control == s.over && p == s.point)
            return;
        if (msg == WM_MOUSEMOVE && (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
            // No hints while a button is held (sizing, dragging, a band).
            TimerQueue::Kill(s.key, PauseTimer);
            s.over = nullptr;
            return;
        }
        s.over = &control;
        s.point = p;
        startPause(control);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        CancelHint();
        // No new hint until the pointer moves again.
        s.over = nullptr;
        return;
    case CM_MOUSELEAVE:
        if (&control == s.over) {
            TimerQueue::Kill(s.key, PauseTimer);
            s.over = nullptr;
        }
        return;
    default:
        return;
    }
}

void ControlGone(TControl& control)
{
    HintState& s = state();
    if (s.shown == &control) {
        // A window of the control's own may be gone already: forget it without a word to it.
        // The layer's own window goes.
        TimerQueue::Kill(s.key, HideTimer);
        s.shown = nullptr;
        s.window = nullptr;
        s.hintRect = {};
        s.plain.reset();
    }
    if (s.over == &control) {
        TimerQueue::Kill(s.key, PauseTimer);
        s.over = nullptr;
    }
}

} // namespace Hints
