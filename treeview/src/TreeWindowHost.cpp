/*
 * Implements the tree's host interface by forwarding to the wrapped window control and to the
 * layer's clipboard, hint, theme and drag services. Most calls do nothing, or return an empty or
 * false value, while the window has no handle. SetRedraw brackets painting: while it is off, any
 * invalidation only sets a flag. Turning it back on repaints the whole window once if that flag
 * was set.
 */
#include "TreeWindowHost.h"

#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/DataDrag.h"
#include "platform/Hints.h"
#include "platform/TControl.h"
#include "platform/Themes.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

namespace treeview {

bool TreeWindowHost::HandleAllocated() const
{
    return m_window.HandleAllocated();
}

bool TreeWindowHost::Visible() const
{
    return m_window.Showing();
}

TRect TreeWindowHost::ClientRect() const
{
    // The qualified call runs the window control's own ClientRect, not an override; without a
    // handle the result is an empty rect.
    return m_window.HandleAllocated() ? m_window.TWinControl::ClientRect() : TRect {};
}

// This is a single flag, not a counter: one SetRedraw(true) ends suppression however many times it
// was turned off.
void TreeWindowHost::SetRedraw(bool on)
{
    if (!on) {
        m_redrawOff = true;
        m_invalidatedMeanwhile = false;
        return;
    }
    m_redrawOff = false;
    if (std::exchange(m_invalidatedMeanwhile, false) && m_window.HandleAllocated())
        m_window.Invalidate();
}

void TreeWindowHost::Invalidate(const TRect* rect)
{
    if (!m_window.HandleAllocated())
        return;
    // A partial rect is not kept; the pending repaint covers the whole window.
    if (m_redrawOff) {
        m_invalidatedMeanwhile = true;
        return;
    }
    if (rect)
        m_window.InvalidateRect(*rect);
    else
        m_window.Invalidate();
}

void TreeWindowHost::Update()
{
    // Skipped while redraw is off, so no paint happens inside the bracket.
    if (m_window.HandleAllocated() && !m_redrawOff)
        m_window.Update();
}

void TreeWindowHost::ScrollArea(const TRect& area, int dy)
{
    if (m_window.HandleAllocated())
        m_window.ScrollWindow(0, dy, &area);
}

void TreeWindowHost::WaitForTick(std::uint32_t tick)
{
    // Paces an animation on the layer's clock while the window shows each step. A clock that
    // does not move (a test's fake clock) must not hang the program: the wait ends after the
    // real time the step should have taken.
    const auto remaining = [tick] { return static_cast<std::int32_t>(tick - GetTickCount()); };
    // The signed difference copes with the tick counter wrapping: tick 5 at counter 0xFFFFFFFE
    // gives 7 ms remaining.
    const std::int32_t initial = remaining();
    if (initial <= 0)
        return;
    // The real-time limit is the step's length plus 50 ms.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(initial + 50);
    while (remaining() > 0 && std::chrono::steady_clock::now() < giveUp) {
        // Messages are processed about every millisecond, so the window can paint while it waits.
        if (Application)
            Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TreeWindowHost::SetScrollBar(ScrollBarKind kind, const ScrollBarState& state, bool redraw)
{
    if (!m_window.HandleAllocated())
        return;
    const int bar = kind == ScrollBarKind::Vertical ? SB_VERT : SB_HORZ;
    // A hidden state hides the bar only if it is currently shown.
    if (!state.Visible) {
        if (m_window.ScrollBarVisible(bar))
            m_window.ShowScrollBar(bar, false);
        return;
    }
    TScrollInfo info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // With this flag the bar stays visible but disabled when the range needs no scrolling, instead
    // of being removed.
    if (!state.Enabled)
        info.fMask |= SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = state.Max;
    info.nPage = static_cast<UINT>(state.Page);
    info.nPos = state.Position;
    m_window.SetScrollInfo(bar, info, redraw);
}

void TreeWindowHost::RedrawFrame()
{
    if (m_window.HandleAllocated())
        m_window.FrameChanged();
}

void TreeWindowHost::RecreateWindow()
{
    if (m_window.HandleAllocated())
        m_window.RecreateWnd();
}

bool TreeWindowHost::StartTimer(int id, unsigned milliseconds)
{
    // A tree without a window gets no timer (it may not even have a parent yet).
    return m_window.HandleAllocated() && m_window.SetTimer(static_cast<UINT_PTR>(id), milliseconds);
}

void TreeWindowHost::StopTimer(int id)
{
    // Unlike StartTimer, this makes no handle check.
    m_window.KillTimer(static_cast<UINT_PTR>(id));
}

void TreeWindowHost::SetDropTarget(bool accept)
{
    // Passes accept through to the layer's RegisterDragDrop for this window.
    RegisterDragDrop(m_window, accept);
}

bool TreeWindowHost::SetClipboard(std::shared_ptr<TTreeDataObject> data)
{
    return Clipboard().SetDataObject(std::move(data));
}

bool TreeWindowHost::ClipboardHoldsDataOf(const TBaseTree& tree) const
{
    // Only a tree data object that this process set counts; any other clipboard content gives
    // false.
    const auto own = std::dynamic_pointer_cast<TTreeDataObject>(Clipboard().OwnData());
    return own && own->CameFrom(tree);
}

void TreeWindowHost::EmptyClipboard()
{
    Clipboard().Clear();
}

std::shared_ptr<IDataObject> TreeWindowHost::ClipboardData()
{
    return Clipboard().DataObject();
}

void TreeWindowHost::CancelHint()
{
    if (Hints::HintControl() == &m_window)
        Hints::CancelHint();
}

bool TreeWindowHost::ThemesEnabled() const
{
    return ThemeServices().ThemesEnabled();
}

} // namespace treeview
