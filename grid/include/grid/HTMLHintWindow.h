// The grid's hint window: the hint text laid out and drawn by the HTML engine in the hint font,
// on the hint colour inside a light and dark frame.
#pragma once

#include "platform/Hints.h"
#include "platform/TCanvas.h"

class TImageList;

namespace grid {

class THTMLHintWindow final : public IHintWindow {
public:
    THTMLHintWindow();
    THTMLHintWindow(const THTMLHintWindow&) = delete;
    THTMLHintWindow& operator=(const THTMLHintWindow&) = delete;
    ~THTMLHintWindow() override;

    void SetHintFont(const TFont& font);
    void SetHintColor(TColor color);
    void SetImages(TImageList* images);

    TRect CalcHintRect(int maxWidth, const std::u16string& text) override;
    void ActivateHint(const TRect& rect, const std::u16string& text) override;
    void ReleaseHint() override;
};

} // namespace grid
