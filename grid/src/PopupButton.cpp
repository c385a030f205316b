// The floating caption.
#include "grid/PopupButton.h"

#include "platform/TCanvas.h"
#include "platform/TShapedWindow.h"

namespace grid {

TPopupButton::TPopupButton(TComponent* owner)
    : TComponent(owner)
{
}

TPopupButton::~TPopupButton() = default;

void TPopupButton::SetCaption(std::string value)
{
    m_caption = std::move(value);
    redraw();
}

void TPopupButton::SetFlat(bool value)
{
    m_flat = value;
    redraw();
}

void TPopupButton::SetFont(const TFont& value)
{
    m_font.Assign(value);
    redraw();
}

void TPopupButton::SetSize(int width, int height)
{
    // Sizes below 1 are raised to 1, so the face bitmap is never zero-sized.
    m_width = width < 1 ? 1 : width;
    m_height = height < 1 ? 1 : height;
    redraw();
}

TBitmap TPopupButton::Picture() const
{
    TBitmap face(m_width, m_height);
    TCanvas& canvas = face.Canvas();
    const TRect r(0, 0, m_width, m_height);
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(r);
    // The raised look draws white on the left and top edges and gray on the right and bottom; a
    // flat button keeps only the fill.
    if (!m_flat) {
        canvas.Pen().SetColor(clWhite);
        canvas.MoveTo(r.Left, r.Bottom - 1);
        canvas.LineTo(r.Left, r.Top);
        canvas.LineTo(r.Right - 1, r.Top);
        canvas.Pen().SetColor(clGray);
        canvas.LineTo(r.Right - 1, r.Bottom - 1);
        // LineTo leaves out its end point, so ending at Left - 1 carries the bottom edge through
        // the left column.
        canvas.LineTo(r.Left - 1, r.Bottom - 1);
    }
    canvas.Font().Assign(m_font);
    canvas.Brush().SetStyle(bsClear);
    // The text sits 2 pixels in from the sides and 1 from top and bottom, inside the border; a
    // caption too long for one line ends in an ellipsis.
    TRect text(r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1);
    canvas.DrawText(
        m_caption, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    return face;
}

void TPopupButton::ShowAt(TPoint screenTopLeft)
{
    m_topLeft = screenTopLeft;
    // The window shows a snapshot of the face; assigning a new one destroys the window shown
    // before.
    m_window = std::make_unique<TShapedWindow>(Picture(), std::vector<TRect> {}, m_topLeft);
}

void TPopupButton::Hide()
{
    m_window.reset();
}

TRect TPopupButton::BoundsRect() const
{
    // Hidden, the button reports an empty rectangle.
    return m_window ? m_window->BoundsRect() : TRect();
}

void TPopupButton::redraw()
{
    // The window shows a picture taken when it was made: a new face needs a new window.
    if (m_window)
        ShowAt(m_topLeft);
}

} // namespace grid
