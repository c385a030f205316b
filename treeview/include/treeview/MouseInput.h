// What a tree's input remembers between messages: the check box held pressed by the mouse or the
// space key, the rubber band, the hot cursor, and wheel panning with automatic scrolling at the
// edges. Reading the messages and changing nodes, selection and offsets stay with the tree.
#pragma once

#include "platform/Messages.h"
#include "platform/TScreen.h"
#include "platform/Types.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <optional>

namespace treeview {

// The gestures in progress of one tree, and the decisions that need only them. It holds nodes
// without owning them: the tree calls forget before it frees one. Main thread only.
class MouseInput {
public:
    // A check box shown pressed until the button or key comes up, and the state the release
    // gives it.
    struct HeldCheck {
        PTreeNode Node = nullptr;
        TCheckState NewState = csUncheckedNormal;
    };
    struct CheckRelease {
        HeldCheck Check;
        // The button came up on the pressed node itself, so the new state applies.
        bool Counts = false;
    };
    // Where panning leaves the window: what must go now that it ended.
    struct PanningEnd {
        bool HideWindow = false;
        bool RestoreCursor = false;
    };

    // Pixels the pointer may stray from the panning reference point without scrolling.
    static constexpr int PanningDeadZone = 8;

    // The pressed and the normal look of a check state.
    static TCheckState pressedState(TCheckState state) noexcept;
    static TCheckState normalState(TCheckState state) noexcept;

    // -- Check boxes held pressed
    // Shows node's box pressed until the mouse button comes up; newState is what a release on
    // the node gives it.
    void pressCheck(PTreeNode node, TCheckState newState) noexcept;
    PTreeNode checkNode() const noexcept { return m_check.Node; }
    // Ends the mouse's press: the box looks released again. Only a release on the pressed node
    // counts; released elsewhere the click is taken back.
    CheckRelease releaseCheck(const THitInfo& hit) noexcept;
    // The same for the space key, whose release always counts.
    void pressKeyCheck(PTreeNode node, TCheckState newState) noexcept;
    PTreeNode keyCheckNode() const noexcept { return m_keyCheck.Node; }
    // Node is nullptr when the key held no check.
    HeldCheck releaseKeyCheck() noexcept;

    // -- The rubber band, in tree coordinates
    // Starts the band at p, with the modifier keys of the click that started it.
    void startBand(TPoint p, TShiftState shift) noexcept;
    // Moves the band's free corner to p. Returns what must be repainted, the band as drawn last
    // together with the band now (each corner pixel included), and takes the band now as drawn;
    // nothing when the corner stayed.
    std::optional<TRect> moveBand(TPoint p) noexcept;
    // The corner the band started at is (Left, Top), the free corner (Right, Bottom).
    const TRect& band() const noexcept { return m_band; }
    const TRect& drawnBand() const noexcept { return m_drawnBand; }
    TShiftState bandShift() const noexcept { return m_bandShift; }

    // -- Wheel panning and automatic scrolling
    // Where the last click happened (client coordinates); panning scrolls relative to it.
    TPoint lastClickPos() const noexcept { return m_lastClickPos; }
    void setLastClickPos(TPoint p) noexcept { m_lastClickPos = p; }
    // Whether p lies more than threshold pixels from the last click on either axis.
    bool movedFromClick(TPoint p, int threshold) const noexcept;
    TScrollDirections scrollDirections() const noexcept { return m_scrollDirections; }
    void setScrollDirections(TScrollDirections value) noexcept { m_scrollDirections = value; }
    // Where panning moves the view with the pointer at p: away from the click beyond the dead
    // zone.
    TScrollDirections panningDirections(TPoint p) const noexcept;
    // One step of panning along the scroll directions with the pointer at p: as far as the
    // pointer lies beyond the dead zone. The result is added to the offsets.
    TPoint panningStep(TPoint p) const noexcept;
    // One step of automatic scrolling along the scroll directions: a line (lineX, lineY) while
    // the pointer p is inside client, and more the further it lies outside.
    TPoint edgeStep(TPoint p, const TRect& client, int lineX, int lineY) const noexcept;
    // Whether the edges scroll yet at now (milliseconds): a drag waits delay from the first time
    // it asks, and each drag waits afresh after restartEdgeDelay.
    bool edgeDelayOver(std::uint64_t now, std::uint32_t delay) noexcept;
    void restartEdgeDelay() noexcept { m_edgeWaitStart = 0; }
    // The cursor that shows where panning moves the view with the pointer at p; horizontal and
    // vertical say which ways the tree can scroll.
    TCursor panningCursorAt(TPoint p, bool horizontal, bool vertical) const noexcept;
    // False when cursor is the one shown already.
    bool setPanningCursor(TCursor cursor) noexcept;
    void setPanningWindowShown(bool value) noexcept { m_panningWindowShown = value; }
    // Panning ended: no direction is left, and the window and the cursor go.
    PanningEnd endPanning() noexcept;

    // -- Cursors
    TCursor hotCursor() const noexcept { return m_hotCursor; }
    void setHotCursor(TCursor value) noexcept { m_hotCursor = value; }
    // The cursor the tree shows over its client area: the panning cursor while panning, else the
    // hot cursor over a hot node; crDefault leaves the control's own.
    TCursor cursorFor(bool panning, bool overHotNode) const noexcept;

    // The tree is about to free node.
    void forget(PTreeNode node) noexcept
    {
        // Inline: every freed node passes here.
        if (m_check.Node == node)
            m_check.Node = nullptr;
        if (m_keyCheck.Node == node)
            m_keyCheck.Node = nullptr;
    }
    void forgetAll() noexcept { m_check.Node = m_keyCheck.Node = nullptr; }

private:
    HeldCheck m_check;
    HeldCheck m_keyCheck;
    TRect m_drawnBand {};
    TRect m_band {};
    TShiftState m_bandShift;
    TCursor m_hotCursor = crDefault;
    TPoint m_lastClickPos {};
    TScrollDirections m_scrollDirections;
    // When the pointer first asked to scroll at an edge during this drag; 0 before it did.
    std::uint64_t m_edgeWaitStart = 0;
    TCursor m_panningCursor = crDefault;
    bool m_panningWindowShown = false;
};

} // namespace treeview
