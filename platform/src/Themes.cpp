// The theme service's flat look: rounded frames and glyphs drawn with the canvas.
#include "platform/Themes.h"

#include <algorithm>
#include <array>

// A function-local static: it is built on the first call, and every caller shares that one
// instance.
TThemeServices& ThemeServices()
{
    static TThemeServices services;
    return services;
}

void TThemeServices::DrawElement(
    TCanvas& canvas, ThemedPart part, int state, const TRect& rect) const
{
    if (!m_enabled || rect.IsEmpty())
        return;
    // Copies of the caller's pen and brush, put back at the end so drawing a part leaves the
    // canvas as it was.
    const TPen pen = canvas.Pen();
    const TBrush brush = canvas.Brush();
    const int perKind = 4;
    // The state counts from 1, with four looks for each kind: state 6 gives kind 5/4 = 1 (checked)
    // and look 5%4 = 1 (hot).
    const int kind = (state - 1) / perKind; // 0 unchecked, 1 checked, 2 mixed
    const int look = (state - 1) % perKind; // 0 normal, 1 hot, 2 pressed, 3 disabled
    const TColor frame = look == 3 ? RGB(180, 180, 180)
        : look == 1                ? RGB(0, 120, 215)
                                   : RGB(96, 96, 96);
    const TColor face = look == 2 ? RGB(204, 228, 247)
        : look == 3               ? RGB(240, 240, 240)
                                  : RGB(255, 255, 255);
    const TColor mark = look == 3 ? RGB(160, 160, 160) : RGB(32, 32, 32);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetColor(frame);
    canvas.Brush().SetColor(face);
    switch (part) {
    case ThemedPart::PushButton:
        // A rounded frame with 4-pixel corners, filled with the face colour.
        canvas.RoundRect(rect.Left, rect.Top, rect.Right, rect.Bottom, 4, 4);
        break;
    case ThemedPart::RadioButton:
        canvas.Ellipse(rect);
        if (kind == 1) {
            canvas.Brush().SetColor(mark);
            canvas.Pen().SetColor(mark);
            TRect dot = rect;
            // The negative inflation shrinks the circle to an inner dot, drawn in the mark colour.
            dot.Inflate(-rect.Width() / 3, -rect.Height() / 3);
            canvas.Ellipse(dot);
        }
        break;
    case ThemedPart::CheckBox:
        canvas.Rectangle(rect);
        canvas.Pen().SetColor(mark);
        if (kind == 1) {
            const int x = rect.Left, y = rect.Top, w = rect.Width(), h = rect.Height();
            // The three points of the tick as fractions of the box: for a 16×16 box at 0,0 they
            // are (4,8), (6,10) and (12,4).
            const std::array<TPoint, 3> tick { TPoint { x + w / 4, y + h / 2 },
                TPoint { x + w * 2 / 5, y + h * 2 / 3 }, TPoint { x + w * 3 / 4, y + h / 4 } };
            canvas.Polyline(tick);
        } else if (kind == 2) {
            TRect box = rect;
            // In the mixed state, a solid inner square in the mark colour stands for the mark.
            box.Inflate(-rect.Width() / 4, -rect.Height() / 4);
            canvas.Brush().SetColor(mark);
            canvas.FillRect(box);
        }
        break;
    case ThemedPart::HeaderItem:
        // The face is filled without an outline. A 1-pixel bottom edge and a right separator,
        // inset 3 pixels from the top and the bottom, follow in the frame colour.
        canvas.Pen().SetStyle(psClear);
        canvas.FillRect(rect);
        canvas.Brush().SetColor(frame);
        canvas.FillRect({ rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom });
        canvas.FillRect({ rect.Right - 1, rect.Top + 3, rect.Right, rect.Bottom - 3 });
        break;
    case ThemedPart::ComboBox:
        // Focused, the frame shows the accent colour as it does while hot.
        canvas.Brush().SetColor(look == 2 ? RGB(0, 120, 215) : frame);
        canvas.FrameRect(rect);
        break;
    case ThemedPart::ComboDropDown:
    case ThemedPart::SpinUp:
    case ThemedPart::SpinDown:
    case ThemedPart::SpinRight:
    case ThemedPart::SpinLeft: {
        canvas.RoundRect(rect.Left, rect.Top, rect.Right, rect.Bottom, 3, 3);
        canvas.Brush().SetColor(mark);
        canvas.Pen().SetColor(mark);
        // An arrow as wide as half the smaller side, its tip towards the part's direction.
        const int cx = rect.Left + (rect.Width() - 1) / 2, cy = rect.Top + (rect.Height() - 1) / 2;
        // Never below 1, so a very small part still gets a visible arrow.
        const int s = std::max(1, std::min(rect.Width(), rect.Height()) / 4);
        const int h = std::max(1, s / 2);
        std::array<TPoint, 3> arrow;
        if (part == ThemedPart::SpinUp)
            arrow = { TPoint { cx - s, cy + h }, TPoint { cx + s, cy + h }, TPoint { cx, cy - h } };
        else if (part == ThemedPart::SpinDown || part == ThemedPart::ComboDropDown)
            arrow = { TPoint { cx - s, cy - h }, TPoint { cx + s, cy - h }, TPoint { cx, cy + h } };
        else if (part == ThemedPart::SpinRight)
            arrow = { TPoint { cx - h, cy - s }, TPoint { cx - h, cy + s }, TPoint { cx + h, cy } };
        else
            arrow = { TPoint { cx + h, cy - s }, TPoint { cx + h, cy + s }, TPoint { cx - h, cy } };
        canvas.Polygon(arrow);
        break;
    }
    case ThemedPart::TreeGlyphClosed:
    case ThemedPart::TreeGlyphOpened: {
        canvas.Brush().SetColor(mark);
        canvas.Pen().SetColor(mark);
        // Width and height are one less, so the points stay on the rect's last pixel row and
        // column instead of touching Right and Bottom.
        const int x = rect.Left, y = rect.Top, w = rect.Width() - 1, h = rect.Height() - 1;
        if (part == ThemedPart::TreeGlyphClosed) {
            // Closed points right and fills the middle half of the width; opened points down and
            // fills the middle half of the height.
            const std::array<TPoint, 3> arrow { TPoint { x + w / 4, y },
                TPoint { x + w * 3 / 4, y + h / 2 }, TPoint { x + w / 4, y + h } };
            canvas.Polygon(arrow);
        } else {
            const std::array<TPoint, 3> arrow { TPoint { x, y + h / 4 },
                TPoint { x + w, y + h / 4 }, TPoint { x + w / 2, y + h * 3 / 4 } };
            canvas.Polygon(arrow);
        }
        break;
    }
    }
    // Restores the pen and brush saved at the start, undoing every colour and style change made
    // above.
    canvas.Pen() = pen;
    canvas.Brush() = brush;
}
