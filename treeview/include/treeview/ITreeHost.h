// Everything the tree asks of its window: repainting, the redraw switch, timers, the frame, the
// clipboard and hints. The window layer implements it; without one the tree runs headless.
#pragma once

#include "platform/Types.h"

namespace treeview {

class TBaseTree;

// The tree's view of the window it lives in. Every member has a "no window" default, so a tree
// without a host (or with this base class as host) works on its nodes alone. The host is not
// owned by the tree and must outlive its use by it. Main thread only.
class ITreeHost {
public:
    virtual ~ITreeHost() = default;

    // Whether the window exists; most visual work is skipped until it does.
    virtual bool HandleAllocated() const { return false; }
    virtual bool Visible() const { return false; }

    // The platform's redraw switch, used by the outermost update bracket.
    virtual void SetRedraw(bool on) { (void)on; }
    // Marks a part of the client area (nullptr: all of it) for repainting.
    virtual void Invalidate(const TRect* rect) { (void)rect; }
    // Redraws the window frame (border colour, theme changes).
    virtual void RedrawFrame() { }
    // Creates the window again (border style, scroll bar settings).
    virtual void RecreateWindow() { }

    // Window timers by identifier; starting a running timer restarts it. The host calls
    // TBaseTree::HandleTimer when one expires.
    virtual void StartTimer(int id, unsigned milliseconds) { (void)id, (void)milliseconds; }
    virtual void StopTimer(int id) { (void)id; }

    virtual bool ThemesEnabled() const { return false; }
    // Registers or revokes the window as a drop target of other programs.
    virtual void SetDropTarget(bool accept) { (void)accept; }

    // Whether the platform clipboard still holds data put there by this tree, and emptying it.
    virtual bool ClipboardHoldsDataOf(const TBaseTree& tree) const
    {
        (void)tree;
        return false;
    }
    virtual void EmptyClipboard() { }

    virtual void CancelHint() { }
};

} // namespace treeview
