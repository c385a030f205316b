// The grid's hint window. The layout that measures is the one that draws, so the text always
// fits the rectangle asked for.
#include "grid/HTMLHintWindow.h"

#include "grid/DrawHTMLText.h"
#include "platform/Strings.h"

#include <algorithm>

namespace grid {

namespace {

// Frame and margin on one side.
constexpr int Edge = 1 + THTMLHintWindow::Margin;

DrawHTMLTextInput hintInput(const std::string& html, const TRect& rect, const TImageList* images)
{
    DrawHTMLTextInput input;
    input.HTML = html;
    input.Rect = rect;
    input.Images = images;
    input.EndEllipsis = false;
    return input;
}

} // namespace

THTMLHintWindow::THTMLHintWindow() = default;
THTMLHintWindow::~THTMLHintWindow() = default;

void THTMLHintWindow::SetHintFont(const TFont& font)
{
    m_font.Assign(font);
}

TRect THTMLHintWindow::CalcHintRect(int maxWidth, const std::u16string& text)
{
    if (text.empty())
        return {};
    const std::string html = Utf16ToUtf8(text);
    TBitmap scratch(1, 1);
    TCanvas& canvas = scratch.Canvas();
    canvas.SetFont(m_font);
    const int width = std::max(1, maxWidth - 2 * Edge);
    const TSize needed
        = LayoutHTML(canvas, hintInput(html, { 0, 0, width, 1 << 20 }, m_images)).Needed;
    if (needed.cx <= 0 || needed.cy <= 0)
        return {};
    return { 0, 0, needed.cx + 2 * Edge, needed.cy + 2 * Edge };
}

void THTMLHintWindow::paintBuffer(int width, int height, const std::u16string& text)
{
    m_buffer = TBitmap(width, height);
    TCanvas& canvas = m_buffer.Canvas();
    canvas.Brush().SetColor(m_color);
    canvas.FillRect({ 0, 0, width, height });
    // Light along the top and left, dark along the bottom and right, which it ends over.
    canvas.Brush().SetColor(clBtnHighlight);
    canvas.FillRect({ 0, 0, width, 1 });
    canvas.FillRect({ 0, 0, 1, height });
    canvas.Brush().SetColor(clBtnShadow);
    canvas.FillRect({ width - 1, 0, width, height });
    canvas.FillRect({ 0, height - 1, width, height });
    canvas.Brush().SetColor(m_color);
    canvas.SetFont(m_font);
    const std::string html = Utf16ToUtf8(text);
    DrawHTMLText(canvas, hintInput(html, { Edge, Edge, width - Edge, height - Edge }, m_images));
}

void THTMLHintWindow::ActivateHint(const TRect& rect, const std::u16string& text)
{
    if (rect.IsEmpty())
        return;
    m_text = text;
    m_scrollHint = false;
    paintBuffer(rect.Width(), rect.Height(), text);
    m_window.SetPicture(m_buffer);
    m_window.SetPictureOrigin({ 0, 0 });
    m_window.SetBounds(rect);
    m_window.SetOpacity(255);
    m_window.Show();
}

void THTMLHintWindow::ReleaseHint()
{
    m_scrollHint = false;
    m_window.Hide();
}

void THTMLHintWindow::ShowScrollHint(
    TPoint pointer, const std::u16string& text, const TRect& workArea)
{
    TRect r = CalcHintRect(ScrollHintWidth, text);
    if (r.IsEmpty()) {
        EndScrollHint();
        return;
    }
    r.Offset(pointer.X + ScrollHintGap, pointer.Y);
    if (!workArea.IsEmpty()) {
        // Moved up or left when it would leave the work area, never above or left of it.
        r.Offset(std::min(0, workArea.Right - r.Right), std::min(0, workArea.Bottom - r.Bottom));
        r.Offset(std::max(0, workArea.Left - r.Left), std::max(0, workArea.Top - r.Top));
    }
    ActivateHint(r, text);
    m_scrollHint = true;
}

void THTMLHintWindow::EndScrollHint()
{
    if (m_scrollHint)
        ReleaseHint();
}

} // namespace grid
