// The tree's hint window: the picture of a hint and its animation. The layer asks for the size
// and shows the hint; the animation steps on a timer of the layer's clock, each step showing
// where the clock has got to, so a slow machine skips steps instead of lagging behind.
//
// ActivateHint -> paintBuffer (frame, text, shadow; the shadow as alpha) -> window bounds and
//   picture -> by animation: none: shown whole; fade: opacity 0 -> 255 over twice the duration;
//   slide: the picture's last rows at the top of a window growing to full height over the
//   duration -> timer steps -> showStep; ReleaseHint or the window's end stop it.
#include "treeview/TTreeHintWindow.h"

#include "platform/Clock.h"

#include <algorithm>

namespace treeview {

namespace {

// How much each shadow line darkens (out of 256), from the hint outwards.
constexpr int ShadowDarkening[TTreeHintWindow::ShadowSize] = { 50, 35, 20, 10, 5 };

} // namespace

TTreeHintWindow::TTreeHintWindow()
{
    m_timer.SetEnabled(false);
    m_timer.SetInterval(StepInterval);
    m_timer.OnTimer = [this](TObject&) { animate(); };
}

TTreeHintWindow::~TTreeHintWindow()
{
    m_timer.SetEnabled(false);
}

int TTreeHintWindow::StepCount() const noexcept
{
    switch (m_data.Animation) {
    case hatFade:
        return 255;
    case hatSlide:
        return m_rect.Height();
    default:
        return 0;
    }
}

TRect TTreeHintWindow::CalcHintRect(int maxWidth, const std::u16string& text)
{
    if (m_data.Tooltip) {
        if (m_data.TooltipRect.IsEmpty())
            return {};
        return { 0, 0, m_data.TooltipRect.Width() + ShadowSize,
            m_data.TooltipRect.Height() + ShadowSize };
    }
    if (text.empty())
        return {};
    TBitmap measure(1, 1);
    TCanvas& canvas = measure.Canvas();
    canvas.Font().Assign(m_data.Font);
    const int textHeight = canvas.TextHeight(u"Wg");
    // One line as wide as its text; a text wider than the hint may be broken into lines.
    TSize size { canvas.TextWidth(text), textHeight };
    if (size.cx > maxWidth || text.find(u'\n') != std::u16string::npos) {
        TRect r { 0, 0, std::max(1, maxWidth), textHeight };
        canvas.DrawText(text, r,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX
                | (m_data.RightToLeft ? UINT(DT_RTLREADING) : UINT(0)));
        size = { r.Width(), std::max(r.Height(), textHeight) };
    }
    return { 0, 0, size.cx + 2 * m_data.TextMargin + 2 + ShadowSize, size.cy + 6 + ShadowSize };
}

void TTreeHintWindow::paintBuffer(const TRect& rect)
{
    const int width = rect.Width();
    const int height = rect.Height();
    const int bodyWidth = width - ShadowSize;
    const int bodyHeight = height - ShadowSize;
    m_buffer = TBitmap(width, height);
    TCanvas& canvas = m_buffer.Canvas();
    canvas.Brush().SetColor(clBlack);
    canvas.FillRect({ 0, 0, width, height });
    canvas.Pen().SetColor(clBlack);
    canvas.Brush().SetColor(clInfoBk);
    canvas.Rectangle(0, 0, bodyWidth, bodyHeight);

    canvas.Font().Assign(m_data.Font);
    canvas.Font().SetColor(clInfoText);
    canvas.Brush().SetStyle(bsClear);
    UINT format = DT_NOPREFIX;
    if (m_data.RightToLeft)
        format |= DT_RIGHT | DT_RTLREADING;
    const bool multiLine = m_data.Tooltip && m_data.LineBreakStyle == hlbForceMultiLine;
    TRect text { m_data.TextMargin, 2, bodyWidth - m_data.TextMargin, bodyHeight - 1 };
    if (m_data.Tooltip && multiLine) {
        text.Top = 1;
        format |= DT_WORDBREAK;
    } else if (m_data.Tooltip) {
        text.Top = 0;
        format |= DT_VCENTER | DT_SINGLELINE;
    } else {
        format |= DT_WORDBREAK;
    }
    canvas.DrawText(m_data.HintText, text, format);
    canvas.Brush().SetStyle(bsSolid);

    // The body is opaque; the shadow lines are black at their darkening, offset down and right
    // by the shadow's width; the corners beyond them are clear.
    m_alpha.assign(std::size_t(width) * std::size_t(height), 0);
    auto alphaAt = [&](int x, int y) -> std::uint8_t& {
        return m_alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    for (int y = 0; y < bodyHeight; ++y)
        for (int x = 0; x < bodyWidth; ++x)
            alphaAt(x, y) = 255;
    for (int i = 0; i < ShadowSize; ++i) {
        const auto a = std::uint8_t(ShadowDarkening[i]);
        for (int y = ShadowSize; y < bodyHeight + i; ++y)
            alphaAt(bodyWidth + i, y) = a;
        for (int x = ShadowSize; x < bodyWidth + i + 1; ++x)
            alphaAt(x, bodyHeight + i) = std::max(alphaAt(x, bodyHeight + i), a);
    }
}

void TTreeHintWindow::ActivateHint(const TRect& rect, const std::u16string& text)
{
    (void)text;
    m_timer.SetEnabled(false);
    m_rect = rect;
    paintBuffer(rect);
    m_window.SetPicture(m_buffer, m_alpha);
    m_window.SetPictureOrigin({ 0, 0 });
    m_window.SetBounds(rect);
    m_window.SetOpacity(255);
    m_start = GetTickCount64();
    if (StepCount() == 0) {
        m_step = 0;
        m_window.Show();
        return;
    }
    showStep(0);
    m_window.Show();
    m_timer.SetEnabled(true);
}

void TTreeHintWindow::showStep(int step)
{
    m_step = step;
    if (m_data.Animation == hatFade) {
        m_window.SetOpacity(step * 256 / 255);
        return;
    }
    // Sliding: the picture's last rows at the top of a window that grows downwards.
    const int rows = std::max(1, step);
    m_window.SetBounds({ m_rect.Left, m_rect.Top, m_rect.Right, m_rect.Top + rows });
    m_window.SetPictureOrigin({ 0, rows - m_rect.Height() });
}

void TTreeHintWindow::animate()
{
    if (!m_window.Visible()) {
        m_timer.SetEnabled(false);
        return;
    }
    const int steps = StepCount();
    // Fading takes twice as long as sliding.
    const std::uint64_t duration = std::max<std::uint64_t>(1,
        m_data.Animation == hatFade ? 2 * std::uint64_t(m_data.AnimationDuration)
                                    : m_data.AnimationDuration);
    const std::uint64_t elapsed = GetTickCount64() - m_start;
    const int step = int(std::min<std::uint64_t>(steps, elapsed * std::uint64_t(steps) / duration));
    if (step != m_step)
        showStep(step);
    if (step >= steps)
        m_timer.SetEnabled(false);
}

void TTreeHintWindow::ReleaseHint()
{
    m_timer.SetEnabled(false);
    m_window.Hide();
}

} // namespace treeview
