// Everything the tree asks of its window: its client area, repainting, the redraw switch, scroll
// bars, timers, the frame, the clipboard and hints. The window layer implements it; without one
// the tree runs headless.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TScreen.h"
#include "platform/Types.h"
#include "treeview/TTreeDataObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace treeview {

class TBaseTree;

enum class ScrollBarKind { Horizontal, Vertical };

// What a scroll bar shows: the range 0..Max, of which Page pixels are on screen from Position.
// A bar that is not needed is hidden, or only disabled when it must always be visible.
struct ScrollBarState {
    bool Visible = false;
    bool Enabled = false;
    int Max = 0;
    int Page = 0;
    int Position = 0;
    bool operator==(const ScrollBarState&) const = default;
};

// The tree's view of the window it lives in. Every member has a "no window" default, so a tree
// without a host (or with this base class as host) works on its nodes alone. The host is not
// owned by the tree and must outlive its use by it. Main thread only.
class ITreeHost {
public:
    virtual ~ITreeHost() = default;

    // Whether the window exists; most visual work is skipped until it does.
    virtual bool HandleAllocated() const { return false; }
    virtual bool Visible() const { return false; }
    // The client area, (0, 0) at its top left; empty without a window.
    virtual TRect ClientRect() const { return {}; }

    // The platform's redraw switch, used by the outermost update bracket.
    virtual void SetRedraw(bool on) { (void)on; }
    // Marks a part of the client area (nullptr: all of it) for repainting.
    virtual void Invalidate(const TRect* rect) { (void)rect; }
    // Paints what is marked for repainting now.
    virtual void Update() { }
    // Moves the pixels inside area by dy (down when positive) and fills the strip left behind
    // with the tree's background: one step of an animated expand or collapse.
    virtual void ScrollArea(const TRect& area, int dy) { (void)area, (void)dy; }
    // Returns once the layer's millisecond clock (GetTickCount) has reached tick, showing what
    // was drawn meanwhile; paces animations. The headless default returns at once.
    virtual void WaitForTick(std::uint32_t tick) { (void)tick; }
    virtual void SetScrollBar(ScrollBarKind kind, const ScrollBarState& state, bool redraw)
    {
        (void)kind, (void)state, (void)redraw;
    }
    // Redraws the window frame (border colour, theme changes).
    virtual void RedrawFrame() { }
    // Creates the window again (border style, scroll bar settings).
    virtual void RecreateWindow() { }

    // Window timers by identifier; starting a running timer restarts it. The host calls
    // TBaseTree::HandleTimer when one expires. False when no timer runs (no window): what
    // would wait for it is then done at once.
    virtual bool StartTimer(int id, unsigned milliseconds)
    {
        (void)id, (void)milliseconds;
        return false;
    }
    virtual void StopTimer(int id) { (void)id; }

    virtual bool ThemesEnabled() const { return false; }
    // Registers or revokes the window as a drop target of other programs.
    virtual void SetDropTarget(bool accept) { (void)accept; }

    // Puts the data of a cut or copy on the clipboard; false when that failed. Headless there is
    // no clipboard.
    virtual bool SetClipboard(std::shared_ptr<TTreeDataObject> data)
    {
        (void)data;
        return false;
    }
    // Whether the platform clipboard still holds data put there by this tree, and emptying it.
    virtual bool ClipboardHoldsDataOf(const TBaseTree& tree) const
    {
        (void)tree;
        return false;
    }
    virtual void EmptyClipboard() { }
    // What a paste reads: the clipboard's data, this process's own object while it is there;
    // nullptr when the clipboard holds nothing readable.
    virtual std::shared_ptr<IDataObject> ClipboardData() { return nullptr; }

    virtual void CancelHint() { }

    // -- Mouse input, scrolling and wheel panning
    // Moves the client area's content by (dx, dy), only inside clip when one is given; what is
    // uncovered is repainted.
    virtual void ScrollContent(int dx, int dy, const TRect* clip)
    {
        (void)dx, (void)dy, (void)clip;
    }
    // Moves the child windows (an editor) by (dx, dy) and nothing else: for a scroll that paints
    // the whole client area again instead of moving its content.
    virtual void MoveChildWindows(int dx, int dy) { (void)dx, (void)dy; }
    virtual bool Focused() const { return false; }
    virtual bool CanFocus() const { return false; }
    virtual void SetFocus() { }
    virtual void SetMouseCapture(bool capture) { (void)capture; }
    // The mouse pointer in client coordinates.
    virtual TPoint CursorPos() const { return {}; }
    // Whether the window under the client point p is the tree's own.
    virtual bool IsTreeWindowAt(TPoint p) const
    {
        (void)p;
        return false;
    }
    // The platform's warning sound.
    virtual void Beep() { }
    // Shows shape over the window until the cursor rules are applied again.
    virtual void ShowCursor(TCursor shape) { (void)shape; }
    // The wheel-panning marker: image in a small window whose top-left corner is at topLeft
    // (client coordinates), cut to shape (rectangles in image coordinates), never taking the
    // focus. Showing it again replaces it.
    virtual void ShowPanningWindow(
        const TBitmap& image, const std::vector<TRect>& shape, TPoint topLeft)
    {
        (void)image, (void)shape, (void)topLeft;
    }
    virtual void HidePanningWindow() { }
};

} // namespace treeview
