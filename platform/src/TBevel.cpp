// The bevel's frame.
#include "platform/TBevel.h"

TBevel::TBevel(TComponent* owner)
    : TCustomControl(owner)
{
    SetParentColor(true);
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetStyle(TBevelStyle value)
{
    if (value == m_style)
        return;
    m_style = value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas& canvas = Canvas();
    const int right = ClientWidth() - 1;
    const int bottom = ClientHeight() - 1;
    // A frame needs at least two pixels each way; a smaller bevel draws nothing.
    if (right < 1 || bottom < 1)
        return;
    const TColor outer = m_style == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor inner = m_style == bsLowered ? clBtnHighlight : clBtnShadow;
    // Traces a closed outline that starts and ends at the bottom-left corner.
    auto frame = [&](TColor color, int left, int top, int r, int b) {
        canvas.Pen().SetColor(color);
        canvas.MoveTo(left, b);
        canvas.LineTo(left, top);
        canvas.LineTo(r, top);
        canvas.LineTo(r, b);
        canvas.LineTo(left, b);
    };
    // The inner frame sits one pixel right and down from the outer; a lowered bevel puts the
    // shadow colour outside and the highlight inside, a raised one the reverse.
    frame(inner, 1, 1, right, bottom);
    frame(outer, 0, 0, right - 1, bottom - 1);
}
