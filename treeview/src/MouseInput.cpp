// The state of a tree's gestures between messages; see MouseInput.h.
#include "treeview/MouseInput.h"

#include "treeview/TreeGlobals.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace treeview {

namespace {

// Turns a band whose corners may lie in any order, as when it is dragged up or left, into one with
// Left <= Right and Top <= Bottom. Right and Bottom end one past the far corner, so the pointer's
// own pixel is covered: {10, 20, 5, 8} gives {5, 8, 11, 21}.
TRect normalized(const TRect& r)
{
    return { std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right) + 1,
        std::max(r.Top, r.Bottom) + 1 };
}

} // namespace

// Maps each normal check state to its pressed look. Any other state comes back unchanged, so
// pressing an already pressed box changes nothing.
TCheckState MouseInput::pressedState(TCheckState state) noexcept
{
    switch (state) {
    case csUncheckedNormal:
        return csUncheckedPressed;
    case csCheckedNormal:
        return csCheckedPressed;
    case csMixedNormal:
        return csMixedPressed;
    default:
        return state;
    }
}

// The inverse of pressedState: a pressed look goes back to its normal state, and anything else is
// left as it is.
TCheckState MouseInput::normalState(TCheckState state) noexcept
{
    switch (state) {
    case csUncheckedPressed:
        return csUncheckedNormal;
    case csCheckedPressed:
        return csCheckedNormal;
    case csMixedPressed:
        return csMixedNormal;
    default:
        return state;
    }
}

// ---------------------------------------------------------------------------------------------
// Check boxes held pressed

void MouseInput::pressCheck(PTreeNode node, TCheckState newState) noexcept
{
    // The state to apply is only kept here. Until the release, the node merely looks pressed.
    m_check = { node, newState };
    node->CheckState = pressedState(node->CheckState);
}

MouseInput::CheckRelease MouseInput::releaseCheck(const THitInfo& hit) noexcept
{
    // The held check is cleared first, so a second release finds no node and returns an empty
    // result.
    const HeldCheck check = std::exchange(m_check, {});
    if (!check.Node)
        return {};
    check.Node->CheckState = normalState(check.Node->CheckState);
    // The flag is true only when the release lands on the same node, within its item area.
    return { check, hit.HitNode == check.Node && (hit.HitPositions & hiOnItem) };
}

void MouseInput::pressKeyCheck(PTreeNode node, TCheckState newState) noexcept
{
    m_keyCheck = { node, newState };
    node->CheckState = pressedState(node->CheckState);
}

MouseInput::HeldCheck MouseInput::releaseKeyCheck() noexcept
{
    // This is the keyboard's held check, kept apart from the mouse's so that the two cannot end
    // each other.
    const HeldCheck check = std::exchange(m_keyCheck, {});
    if (check.Node)
        check.Node->CheckState = normalState(check.Node->CheckState);
    return check;
}

// ---------------------------------------------------------------------------------------------
// The rubber band

void MouseInput::startBand(TPoint p, TShiftState shift) noexcept
{
    m_bandShift = shift;
    // Both bands start as a single point, so the first move that reaches another pixel differs
    // from the drawn band.
    m_band = m_drawnBand = { p.X, p.Y, p.X, p.Y };
}

std::optional<TRect> MouseInput::moveBand(TPoint p) noexcept
{
    m_band.Right = p.X;
    m_band.Bottom = p.Y;
    // The band is unchanged since it was last drawn, so there is nothing to repaint.
    if (m_band == m_drawnBand)
        return std::nullopt;
    // The union of the old and new bands covers the pixels the band left as well as those it
    // reached. For example, drawn {0,0,10,10} and now {0,0,4,20} give {0,0,11,11} and {0,0,5,21},
    // which unite to {0,0,11,21}.
    const TRect last = normalized(m_drawnBand), now = normalized(m_band);
    m_drawnBand = m_band;
    return TRect { std::min(last.Left, now.Left), std::min(last.Top, now.Top),
        std::max(last.Right, now.Right), std::max(last.Bottom, now.Bottom) };
}

// ---------------------------------------------------------------------------------------------
// Wheel panning and automatic scrolling

bool MouseInput::movedFromClick(TPoint p, int threshold) const noexcept
{
    // Strictly beyond the threshold on either axis. A move of exactly the threshold does not
    // count.
    return std::abs(p.X - m_lastClickPos.X) > threshold
        || std::abs(p.Y - m_lastClickPos.Y) > threshold;
}

TScrollDirections MouseInput::panningDirections(TPoint p) const noexcept
{
    const int dx = p.X - m_lastClickPos.X, dy = p.Y - m_lastClickPos.Y;
    TScrollDirections result;
    // A direction is set only past the dead zone. On an axis where the pointer stays within it,
    // neither direction is set.
    result.Set(sdLeft, dx < -PanningDeadZone).Set(sdRight, dx > PanningDeadZone);
    result.Set(sdUp, dy < -PanningDeadZone).Set(sdDown, dy > PanningDeadZone);
    return result;
}

TPoint MouseInput::panningStep(TPoint p) const noexcept
{
    TPoint step;
    // The step's size is the pointer's distance from the click less the dead zone, so speed starts
    // at zero at the zone's edge. Its sign is positive for up and left: with a zone of 8, a
    // pointer 30 above the click gives 22.
    if (m_scrollDirections.Contains(sdUp))
        step.Y = m_lastClickPos.Y - p.Y - PanningDeadZone;
    else if (m_scrollDirections.Contains(sdDown))
        step.Y = m_lastClickPos.Y - p.Y + PanningDeadZone;
    if (m_scrollDirections.Contains(sdLeft))
        step.X = m_lastClickPos.X - p.X - PanningDeadZone;
    else if (m_scrollDirections.Contains(sdRight))
        step.X = m_lastClickPos.X - p.X + PanningDeadZone;
    return step;
}

TPoint MouseInput::edgeStep(TPoint p, const TRect& client, int lineX, int lineY) const noexcept
{
    // Inside the window the step is always one line, positive for up and left.
    const bool inside = client.Contains(p);
    // Outside the window the speed grows with the pointer's distance from the edge.
    auto outside = [](int line, int distance) { return line * std::max(1, distance); };
    TPoint step;
    // A pointer on the edge row has a distance of 0, which max raises to one line. A pointer 3
    // pixels above with 16-pixel lines gives 48.
    if (m_scrollDirections.Contains(sdUp))
        step.Y = inside ? lineY : outside(lineY, client.Top - p.Y);
    else if (m_scrollDirections.Contains(sdDown))
        step.Y = inside ? -lineY : -outside(lineY, p.Y - client.Bottom);
    if (m_scrollDirections.Contains(sdLeft))
        step.X = inside ? lineX : outside(lineX, client.Left - p.X);
    else if (m_scrollDirections.Contains(sdRight))
        step.X = inside ? -lineX : -outside(lineX, p.X - client.Right);
    return step;
}

bool MouseInput::edgeDelayOver(std::uint64_t now, std::uint32_t delay) noexcept
{
    // A zero start means no wait has begun. The first call starts it, so that call returns true
    // only for a zero delay.
    if (m_edgeWaitStart == 0)
        m_edgeWaitStart = now;
    return now - m_edgeWaitStart >= delay;
}

TCursor MouseInput::panningCursorAt(TPoint p, bool horizontal, bool vertical) const noexcept
{
    const int dx = p.X - m_lastClickPos.X, dy = p.Y - m_lastClickPos.Y;
    // Within the dead zone on both axes, the cursor shows only which axes can pan.
    if (std::abs(dx) < PanningDeadZone && std::abs(dy) < PanningDeadZone) {
        if (horizontal && vertical)
            return crTreeMoveAll;
        return horizontal ? crTreeMoveEW : crTreeMoveNS;
    }
    if (horizontal && vertical) {
        if (dx < -PanningDeadZone)
            return dy < -PanningDeadZone ? crTreeMoveNW
                : dy > PanningDeadZone   ? crTreeMoveSW
                                         : crTreeMoveW;
        if (dx > PanningDeadZone)
            return dy < -PanningDeadZone ? crTreeMoveNE
                : dy > PanningDeadZone   ? crTreeMoveSE
                                         : crTreeMoveE;
        // The horizontal offset is within the dead zone, so only the pointer's side of the click's
        // row picks north or south.
        return p.Y < m_lastClickPos.Y ? crTreeMoveN : crTreeMoveS;
    }
    // With a single axis, or none, the pointer's side of the click picks the direction. A pointer
    // level with the click gets south or east.
    if (vertical || !horizontal)
        return p.Y < m_lastClickPos.Y ? crTreeMoveN : crTreeMoveS;
    return p.X >= m_lastClickPos.X ? crTreeMoveE : crTreeMoveW;
}

bool MouseInput::setPanningCursor(TCursor cursor) noexcept
{
    // True only when the cursor actually changed, and the new cursor is stored either way.
    return std::exchange(m_panningCursor, cursor) != cursor;
}

MouseInput::PanningEnd MouseInput::endPanning() noexcept
{
    m_scrollDirections = {};
    PanningEnd end;
    // Each flag reports the state while resetting it, so a second call reports nothing to undo.
    end.HideWindow = std::exchange(m_panningWindowShown, false);
    end.RestoreCursor = std::exchange(m_panningCursor, crDefault) != crDefault;
    return end;
}

// ---------------------------------------------------------------------------------------------
// Cursors

TCursor MouseInput::cursorFor(bool panning, bool overHotNode) const noexcept
{
    // While panning, the panning cursor wins over the hot node's.
    if (panning)
        return m_panningCursor;
    return overHotNode ? m_hotCursor : crDefault;
}

} // namespace treeview
