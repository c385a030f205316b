// The tree's own window as its ITreeHost: what the tree asks of a window, done by the tree's
// TWinControl side.
#pragma once

#include "treeview/ITreeHost.h"

namespace treeview {

class TreeWindowHost final : public ITreeHost {
public:
    explicit TreeWindowHost(TBaseTree& tree) noexcept
        : m_tree(tree)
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

private:
    TBaseTree& m_tree;
    // While the outermost update bracket runs, repainting waits and is done once at its end.
    bool m_redrawOff = false;
    bool m_invalidatedMeanwhile = false;
};

} // namespace treeview
