// The tree's own window as its ITreeHost: what the tree asks of a window, done by the tree's
// TWinControl side alone. The host never reads the tree's own state; it knows only the window.
#pragma once

#include "platform/TControl.h"
#include "platform/TShapedWindow.h"
#include "treeview/ITreeHost.h"

#include <memory>

namespace treeview {

class TreeWindowHost final : public ITreeHost {
public:
    explicit TreeWindowHost(TWinControl& window) noexcept
        : m_window(window)
    {
    }

    bool HandleAllocated() const override;
    bool Visible() const override;
    TRect ClientRect() const override;
    void SetRedraw(bool on) override;
    void Invalidate(const TRect* rect) override;
    void Update() override;
    void ScrollArea(const TRect& area, int dy) override;
    void WaitForTick(std::uint32_t tick) override;
    void SetScrollBar(ScrollBarKind kind, const ScrollBarState& state, bool redraw) override;
    void RedrawFrame() override;
    void RecreateWindow() override;
    bool StartTimer(int id, unsigned milliseconds) override;
    void StopTimer(int id) override;
    // The layer's theme service decides.
    bool ThemesEnabled() const override;
    // Data drags reach the tree as CM_DATADRAG.
    void SetDropTarget(bool accept) override;
    // The layer's clipboard; what it holds of a tree is judged by the object this process set
    // there, never by the tree's own state.
    bool SetClipboard(std::shared_ptr<TTreeDataObject> data) override;
    bool ClipboardHoldsDataOf(const TBaseTree& tree) const override;
    void EmptyClipboard() override;
    std::shared_ptr<IDataObject> ClipboardData() override;
    // Only a hint of this window.
    void CancelHint() override;

    // Mouse input, scrolling and wheel panning (TreeWindowHostMouse.cpp).
    void ScrollContent(int dx, int dy, const TRect* clip) override;
    void MoveChildWindows(int dx, int dy) override;
    bool Focused() const override;
    bool CanFocus() const override;
    void SetFocus() override;
    void SetMouseCapture(bool capture) override;
    TPoint CursorPos() const override;
    bool IsTreeWindowAt(TPoint p) const override;
    void Beep() override;
    void ShowCursor(TCursor shape) override;
    void ShowPanningWindow(
        const TBitmap& image, const std::vector<TRect>& shape, TPoint topLeft) override;
    void HidePanningWindow() override;

private:
    TWinControl& m_window;
    // While the outermost update bracket runs, repainting waits and is done once at its end.
    bool m_redrawOff = false;
    bool m_invalidatedMeanwhile = false;
    std::unique_ptr<TShapedWindow> m_panningWindow;
};

} // namespace treeview
