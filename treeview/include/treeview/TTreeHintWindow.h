// The tree's hint window: paints a hint's picture (frame, text, drop shadow) into a buffer and
// shows it in a translucent window of the layer, fading in as the window's opacity or sliding
// in as its growing height. What to show comes from the tree; the window never asks it.
#pragma once

#include "platform/Hints.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TTimer.h"
#include "platform/TTranslucentWindow.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace treeview {

// What one hint shows and how, filled in by the tree when the layer asks it.
struct TTreeHintData {
    PTreeNode Node = nullptr;
    TColumnIndex Column = NoColumn;
    std::u16string HintText;
    TFont Font;
    bool RightToLeft = false;
    TAlignment Alignment = taLeftJustify;
    TTreeTooltipLineBreakStyle LineBreakStyle = hlbDefault;
    // A node tooltip lies over the cell's text; its size is the tree's (TooltipRect).
    bool Tooltip = false;
    TRect TooltipRect {};
    // Never hatSystemDefault here: the tree has resolved it.
    THintAnimationType Animation = hatNone;
    std::uint32_t AnimationDuration = 200;
    int TextMargin = 4;
};

// Owned by its tree, which cancels the hint before the window goes; the animation stops with
// the window. Main thread only.
class TTreeHintWindow final : public IHintWindow {
public:
    // The drop shadow's width along the right and bottom, added to every hint rectangle.
    static constexpr int ShadowSize = 5;
    // How often the animation takes a step; each step shows where the clock has got to.
    static constexpr unsigned StepInterval = 10;

    TTreeHintWindow();
    TTreeHintWindow(const TTreeHintWindow&) = delete;
    TTreeHintWindow& operator=(const TTreeHintWindow&) = delete;
    ~TTreeHintWindow() override;

    void SetHintData(TTreeHintData data) { m_data = std::move(data); }
    const TTreeHintData& HintData() const noexcept { return m_data; }

    TRect CalcHintRect(int maxWidth, const std::u16string& text) override;
    void ActivateHint(const TRect& rect, const std::u16string& text) override;
    void ReleaseHint() override;

    // The hint's picture (step 0) and its alpha (the shadow is translucent, 0 beyond it).
    const TBitmap& Buffer() const noexcept { return m_buffer; }
    const std::vector<std::uint8_t>& BufferAlpha() const noexcept { return m_alpha; }
    const TTranslucentWindow& Window() const noexcept { return m_window; }
    bool Animating() const noexcept { return m_timer.Enabled(); }
    // The last step shown: opacity 0-255 while fading, rows shown while sliding.
    int Step() const noexcept { return m_step; }
    // The number of steps the animation takes (255 fading, the height sliding, 0 without one).
    int StepCount() const noexcept;

private:
    void paintBuffer(const TRect& rect);
    void showStep(int step);
    void animate();

    TTreeHintData m_data;
    TTranslucentWindow m_window;
    TBitmap m_buffer;
    std::vector<std::uint8_t> m_alpha;
    TRect m_rect {};
    TTimer m_timer { nullptr };
    std::uint64_t m_start = 0;
    int m_step = 0;
};

} // namespace treeview
