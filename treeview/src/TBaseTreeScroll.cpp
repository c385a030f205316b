// Scrolling: where the offsets are decided (the layout stores them), automatic scrolling near the
// edges (during drags and rubber bands, or always with toAutoScroll) and wheel panning from a
// middle click.
//
// Auto-scroll: a mouse move in an edge zone enters tsScrollPending and starts the scroll timer
// with AutoScrollDelay; when it fires, tsScrolling takes over at AutoScrollInterval (the
// window's timers do not run faster than every 10 ms) and each expiry scrolls one step until
// no direction is left. Panning scrolls towards the pointer at a speed that grows with its
// distance from the click point, on a 20 ms timer.
#include "TreeImages.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "treeview/TBaseTree.h"

#include <algorithm>
#include <vector>

namespace treeview {

namespace {

constexpr unsigned PanningInterval = 20;

// The union of these rows is the picture without its fuchsia background.
std::vector<TRect> opaqueRows(TBitmap& image)
{
    std::vector<TRect> rows;
    TCanvas& canvas = image.Canvas();
    const int width = image.Width();
    for (int y = 0; y < image.Height(); ++y) {
        int start = -1;
        for (int x = 0; x < width; ++x) {
            bool opaque = canvas.Pixels(x, y) != clFuchsia;
            if (opaque && start < 0)
                start = x;
            else if (!opaque && start >= 0) {
                rows.push_back({ start, y, x, y + 1 });
                start = -1;
            }
        }
        if (start >= 0)
            rows.push_back({ start, y, width, y + 1 });
    }
    return rows;
}

} // namespace

bool TBaseTree::DoSetOffsetXY(TPoint value, TScrollUpdateOptions options, const TRect* clipRect)
{
    const TPoint delta = m_layout.SetOffset(value);
    const int deltaX = delta.X, deltaY = delta.Y;
    if (deltaX == 0 && deltaY == 0)
        return false;
    if (m_states.Contains(tsHint)) {
        m_host->CancelHint();
        m_states.Exclude(tsHint);
    }
    if (!Updating() && m_host->HandleAllocated()) {
        if (options.Contains(suoScrollClientArea)) {
            // Under a background picture the whole area is painted again; only the child
            // windows move.
            if (m_options->PaintOptions().Contains(toShowBackground) && !m_background.Empty()) {
                m_host->MoveChildWindows(deltaX, deltaY);
                m_host->Invalidate(nullptr);
            } else
                m_host->ScrollContent(deltaX, deltaY, clipRect);
        }
        if (options.Contains(suoUpdateNCArea)) {
            // Rows coming on screen may be wider than the ones that left, so a vertical move
            // measures the horizontal range again, except while a rubber band is drawn.
            bool horizontal = deltaX != 0 && !m_states.Contains(tsSizing);
            bool vertical = deltaY != 0 && !m_states.ContainsAny({ tsSizing, tsThumbTracking })
                && !m_states.ContainsAny({ tsDrawSelPending, tsDrawSelecting });
            if (horizontal || vertical)
                UpdateScrollBars(options.Contains(suoRepaintScrollBars));
        }
    }
    TPoint pointer = m_host->CursorPos();
    if (m_host->ClientRect().Contains(pointer))
        HandleHotTrack(pointer.X, pointer.Y);
    DoScroll(deltaX, deltaY);
    return true;
}

void TBaseTree::scrollBy(int dx, int dy, const TRect* clipRect)
{
    DoSetOffsetXY(
        { m_layout.OffsetX() + dx, m_layout.OffsetY() + dy }, DefaultScrollUpdateFlags, clipRect);
}

// ---------------------------------------------------------------------------------------------
// Automatic scrolling

bool TBaseTree::CanAutoScroll()
{
    bool panning = m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling });
    if (!m_options->AutoOptions().Contains(toAutoScroll) && !panning)
        return false;
    // Sizing or dragging a column keeps the view still.
    if (!m_header.States().Empty())
        return false;
    return panning || m_dropTarget.Active()
        || m_states.ContainsAny({ tsDrawSelPending, tsDrawSelecting, tsVCLDragging });
}

TScrollDirections TBaseTree::DetermineScrollDirections(int x, int y)
{
    TScrollDirections result;
    if (!CanAutoScroll())
        return result;
    if (m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling }))
        return m_mouse.panningDirections({ x, y });
    result = edgeDirections(x, y);
    // Over the tree itself the edges wait a while, so that a drag that only passes an edge does
    // not scroll the tree away under it.
    if (!result.Empty() && m_host->IsTreeWindowAt({ x, y })
        && !m_mouse.edgeDelayOver(GetTickCount64(), m_autoScrollDelay))
        result = {};
    return result;
}

TScrollDirections TBaseTree::edgeDirections(int x, int y)
{
    TScrollDirections result;
    const int edge = int(m_defaultNodeHeight);
    const int width = clientWidth(), height = clientHeight();
    result.Set(sdLeft, x < edge && m_layout.OffsetX() != 0);
    result.Set(sdRight, width - m_layout.OffsetX() < m_layout.RangeX() && x > width - edge);
    result.Set(sdUp, y < edge && m_layout.OffsetY() != 0);
    result.Set(sdDown, height - m_layout.OffsetY() < RangeY() && y > height - edge);
    return result;
}

void TBaseTree::DoAutoScroll(int x, int y)
{
    m_mouse.setScrollDirections(DetermineScrollDirections(x, y));
    if (m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling }))
        return;
    bool running = m_states.ContainsAny({ tsScrolling, tsScrollPending });
    // A drag's pointer may rest in the edge zone while the edges still wait: the timer runs
    // meanwhile and asks again when it fires.
    const bool waitingDrag
        = m_dropTarget.Active() && CanAutoScroll() && !edgeDirections(x, y).Empty();
    if (!m_mouse.scrollDirections().Empty() || waitingDrag) {
        if (!running) {
            DoStateChange({ tsScrollPending });
            m_host->StartTimer(ScrollTimer, m_autoScrollDelay);
        }
    } else if (running) {
        m_host->StopTimer(ScrollTimer);
        DoStateChange({}, { tsScrollPending, tsScrolling });
    }
}

void TBaseTree::ScrollTimerExpired()
{
    if (m_states.Contains(tsScrollPending)) {
        if (m_states.Contains(tsHint)) {
            m_host->CancelHint();
            m_states.Exclude(tsHint);
        }
        m_host->StartTimer(ScrollTimer, m_autoScrollInterval);
        DoStateChange({ tsScrolling }, { tsScrollPending });
    }
    DoTimerScroll();
}

void TBaseTree::DoTimerScroll()
{
    // A drag over the tree scrolls while its pointer rests in the edge zone, where the drag last
    // saw it.
    const bool dragging = m_dropTarget.Active();
    const TPoint pointer = dragging ? m_dropTarget.Point() : m_host->CursorPos();
    const TRect client = m_host->ClientRect();
    const bool inside = client.Contains(pointer);
    const bool panning = m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling });
    const bool band = m_states.Contains(tsDrawSelecting);
    if (dragging)
        m_mouse.setScrollDirections(DetermineScrollDirections(pointer.X, pointer.Y));
    if (!band && !panning && !dragging && inside)
        return;

    const int height = clientHeight();
    const int verticalStep = std::min(int(m_scrollBarOptions.VerticalIncrement()), height);
    const int horizontalStep = int(m_scrollBarOptions.HorizontalIncrement());
    const TPoint step = panning ? m_mouse.panningStep(pointer)
                                : m_mouse.edgeStep(pointer, client, horizontalStep, verticalStep);
    const int dx = step.X, dy = step.Y;

    if (band) {
        TRect clip = client;
        clip.Offset(dx, dy);
        // The scroll moved what was drawn along with the tree and repaints the strip it
        // uncovered; the band repaints where it was and is now, the selection the nodes it
        // changed.
        scrollBy(dx, dy, &clip);
        handleRubberBandMove(pointer);
    } else if (dx != 0 || dy != 0) {
        scrollBy(dx, dy, nullptr);
    }

    // A direction ends where the range does.
    TScrollDirections directions = m_mouse.scrollDirections();
    if (m_layout.OffsetY() == 0)
        directions.Exclude(sdUp);
    if (clientHeight() - m_layout.OffsetY() >= RangeY())
        directions.Exclude(sdDown);
    if (m_layout.OffsetX() == 0)
        directions.Exclude(sdLeft);
    if (clientWidth() - m_layout.OffsetX() >= m_layout.RangeX())
        directions.Exclude(sdRight);
    m_mouse.setScrollDirections(directions);
    m_host->Update();
    if (directions.Empty() && !panning) {
        m_host->StopTimer(ScrollTimer);
        DoStateChange({}, { tsScrollPending, tsScrolling });
    }
}

// ---------------------------------------------------------------------------------------------
// Wheel panning

void TBaseTree::StartWheelPanning(TPoint position)
{
    m_host->StopTimer(ScrollTimer);
    DoStateChange({ tsWheelPanning, tsWheelScrolling });
    const char* name = "TREE_MOVEALL";
    if (clientWidth() >= m_layout.RangeX())
        name = "TREE_MOVENS";
    else if (clientHeight() >= RangeY())
        name = "TREE_MOVEEW";
    TBitmap image = CursorImage(name);
    Assert(!image.Empty(), "Invalid wheel panning image.");
    std::vector<TRect> shape = opaqueRows(image);
    m_host->ShowPanningWindow(
        image, shape, { position.X - image.Width() / 2, position.Y - image.Height() / 2 });
    m_mouse.setPanningWindowShown(true);
    if (!m_host->Focused() && m_host->CanFocus())
        m_host->SetFocus();
    m_host->SetMouseCapture(true);
    m_host->StartTimer(ScrollTimer, PanningInterval);
}

void TBaseTree::StopWheelPanning()
{
    if (!m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling }))
        return;
    m_host->StopTimer(ScrollTimer);
    m_host->SetMouseCapture(false);
    DoStateChange({}, { tsWheelPanning, tsWheelScrolling });
    const MouseInput::PanningEnd end = m_mouse.endPanning();
    if (end.HideWindow)
        m_host->HidePanningWindow();
    if (end.RestoreCursor)
        m_host->ShowCursor(Cursor());
}

void TBaseTree::AdjustPanningCursor(int x, int y)
{
    const TCursor cursor = m_mouse.panningCursorAt(
        { x, y }, clientWidth() < m_layout.RangeX(), clientHeight() < RangeY());
    if (m_mouse.setPanningCursor(cursor))
        m_host->ShowCursor(cursor);
}

} // namespace treeview
