// The grid's hint window: the hint text laid out and drawn by the HTML engine in the hint font,
// on the hint colour inside a light and dark frame. The picture is painted once a hint and shown
// in an opaque window of the layer: no shadow, no animation.
#pragma once

#include "platform/Hints.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TTranslucentWindow.h"

class TImageList;

namespace grid {

class THTMLHintWindow final : public IHintWindow {
public:
    // The room between the one-pixel frame and the text, on every side.
    static constexpr int Margin = 2;

    THTMLHintWindow();
    THTMLHintWindow(const THTMLHintWindow&) = delete;
    THTMLHintWindow& operator=(const THTMLHintWindow&) = delete;
    ~THTMLHintWindow() override;

    void SetHintFont(const TFont& font);
    void SetHintColor(TColor color) noexcept { m_color = color; }
    void SetImages(TImageList* images) noexcept { m_images = images; }

    TRect CalcHintRect(int maxWidth, const std::u16string& text) override;
    void ActivateHint(const TRect& rect, const std::u16string& text) override;
    void ReleaseHint() override;

    // The hint beside a dragged scroll bar thumb, shown by the grid itself rather than the
    // layer's hint machinery: measured for ScrollHintWidth (lines break only at break tags, so
    // a longer line widens it), its top-left corner ScrollHintGap right of the pointer (screen
    // coordinates), kept on the work area when one is given. Shown again with every call; an
    // empty text takes it away.
    static constexpr int ScrollHintWidth = 100;
    static constexpr int ScrollHintGap = 10;
    void ShowScrollHint(TPoint pointer, const std::u16string& text, const TRect& workArea = {});
    // Hides the scroll hint; a hint the layer shows meanwhile stays.
    void EndScrollHint();
    bool ScrollHintShowing() const noexcept { return m_scrollHint; }

    // The text of the hint showing, or of the last one.
    const std::u16string& Text() const noexcept { return m_text; }

    // The picture of the hint showing, or of the last one.
    const TBitmap& Buffer() const noexcept { return m_buffer; }
    const TTranslucentWindow& Window() const noexcept { return m_window; }

private:
    void paintBuffer(int width, int height, const std::u16string& text);

    TFont m_font;
    TColor m_color = clInfoBk;
    TImageList* m_images = nullptr;
    TBitmap m_buffer;
    TTranslucentWindow m_window;
    std::u16string m_text;
    bool m_scrollHint = false;
};

} // namespace grid
