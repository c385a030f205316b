// Classic check boxes, radio buttons, push buttons and scroll arrows: sunken or raised edges in
// the button colours, a tick or a dot for the checked state, a solid arrow.
#include "platform/FrameControls.h"

#include <algorithm>
#include <array>

namespace {

// Two-pixel edge: outer top-left, outer bottom-right, inner top-left, inner bottom-right.
void edge(
    TCanvas& canvas, const TRect& r, TColor outerTL, TColor outerBR, TColor innerTL, TColor innerBR)
{
    // Each ring is one-pixel lines filled with the brush; bottom and right are drawn last, so the
    // bottom-left and top-right corners take the br colour.
    auto frame = [&](const TRect& f, TColor tl, TColor br) {
        if (f.IsEmpty())
            return;
        canvas.Brush().SetColor(tl);
        canvas.FillRect({ f.Left, f.Top, f.Right, f.Top + 1 });
        canvas.FillRect({ f.Left, f.Top, f.Left + 1, f.Bottom });
        canvas.Brush().SetColor(br);
        canvas.FillRect({ f.Left, f.Bottom - 1, f.Right, f.Bottom });
        canvas.FillRect({ f.Right - 1, f.Top, f.Right, f.Bottom });
    };
    frame(r, outerTL, outerBR);
    TRect inner = r;
    // The inner ring sits one pixel in; for a rectangle two pixels wide or less it is empty and
    // frame skips it.
    inner.Inflate(-1, -1);
    frame(inner, innerTL, innerBR);
}

void checkMark(TCanvas& canvas, const TRect& box, TColor color)
{
    // A tick three pixels thick, scaled to the box.
    const int w = box.Width(), h = box.Height();
    // The tick's points are fixed ninths of the box: a 9 by 9 box at the origin gives (2,4), (4,6)
    // and (7,2).
    const int x0 = box.Left + w * 2 / 9, y0 = box.Top + h * 4 / 9;
    const int x1 = box.Left + w * 4 / 9, y1 = box.Top + h * 6 / 9;
    const int x2 = box.Left + w * 7 / 9, y2 = box.Top + h * 2 / 9;
    canvas.Pen().SetColor(color);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    for (int dy = 0; dy < 3; ++dy) {
        // Each of the three strokes moves down one pixel; the last point moves one right and one
        // up.
        const std::array<TPoint, 3> tick { TPoint { x0, y0 + dy }, TPoint { x1, y1 + dy },
            TPoint { x2 + 1, y2 + dy - 1 } };
        canvas.Polyline(tick);
    }
}

// A solid arrow centred in r, as wide as half its smaller side.
void arrow(TCanvas& canvas, const TRect& r, TFrameControlKind kind, TColor color)
{
    // For even sizes the centre rounds toward the top-left: a width of 16 gives Left + 7.
    const int cx = r.Left + (r.Width() - 1) / 2, cy = r.Top + (r.Height() - 1) / 2;
    // For 16 by 16, s = 4 and h = 2: an up arrow's base runs from cx-4 to cx+4 at cy+2, its tip at
    // cy-2.
    const int s = std::max(1, std::min(r.Width(), r.Height()) / 4);
    const int h = std::max(1, s / 2);
    std::array<TPoint, 3> points;
    switch (kind) {
    case TFrameControlKind::ScrollUp:
        points = { TPoint { cx - s, cy + h }, TPoint { cx + s, cy + h }, TPoint { cx, cy - h } };
        break;
    case TFrameControlKind::ScrollDown:
        points = { TPoint { cx - s, cy - h }, TPoint { cx + s, cy - h }, TPoint { cx, cy + h } };
        break;
    case TFrameControlKind::ScrollLeft:
        points = { TPoint { cx + h, cy - s }, TPoint { cx + h, cy + s }, TPoint { cx - h, cy } };
        break;
    // ScrollRight, and any other kind, points right.
    default:
        points = { TPoint { cx - h, cy - s }, TPoint { cx - h, cy + s }, TPoint { cx + h, cy } };
        break;
    }
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(color);
    canvas.Brush().SetColor(color);
    canvas.Polygon(points);
}

} // namespace

void DrawFrameControl(
    TCanvas& canvas, const TRect& rect, TFrameControlKind kind, TFrameControlStates states)
{
    if (rect.IsEmpty())
        return;
    // Pen and brush are copied so they can be restored at the end, leaving the caller's canvas as
    // it was.
    const TPen pen = canvas.Pen();
    const TBrush brush = canvas.Brush();
    const bool inactive = states.Contains(fcsInactive);
    const bool pushed = states.Contains(fcsPushed);
    const bool flat = states.Contains(fcsFlat);
    const TColor mark = inactive ? clGrayText : clWindowText;
    switch (kind) {
    case TFrameControlKind::CheckBox: {
        // Pressed or greyed, the box takes the button face instead of the window colour.
        canvas.Brush().SetColor(pushed || inactive ? clBtnFace : clWindow);
        canvas.FillRect(rect);
        if (flat) {
            canvas.Brush().SetColor(clBtnShadow);
            canvas.FrameRect(rect);
        } else {
            // Shadow top-left and highlight bottom-right give a sunken box.
            edge(canvas, rect, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight);
        }
        if (states.Contains(fcsChecked)) {
            TRect box = rect;
            box.Inflate(-2, -2);
            checkMark(canvas, box, mark);
        }
        break;
    }
    case TFrameControlKind::RadioButton: {
        canvas.Pen().SetStyle(psSolid);
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetColor(flat ? clBtnShadow : cl3DDkShadow);
        canvas.Brush().SetColor(pushed || inactive ? clBtnFace : clWindow);
        canvas.Ellipse(rect);
        if (states.Contains(fcsChecked)) {
            TRect dot = rect;
            // The inset is a third of the width, at least 2: a 13-wide circle gets a 5-wide dot.
            const int inset = std::max(2, rect.Width() / 3);
            dot.Inflate(-inset, -inset);
            canvas.Pen().SetColor(mark);
            canvas.Brush().SetColor(mark);
            if (!dot.IsEmpty())
                canvas.Ellipse(dot);
        }
        break;
    }
    case TFrameControlKind::PushButton: {
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(rect);
        if (flat) {
            canvas.Brush().SetColor(pushed ? cl3DDkShadow : clBtnShadow);
            canvas.FrameRect(rect);
        } else if (pushed) {
            // Pressed: a dark outer ring all round, with the shadow inside, so the face looks
            // sunk.
            edge(canvas, rect, cl3DDkShadow, cl3DDkShadow, clBtnShadow, clBtnFace);
        } else {
            // Raised: light on the top-left, dark on the bottom-right.
            edge(canvas, rect, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow);
        }
        break;
    }
    case TFrameControlKind::ScrollUp:
    case TFrameControlKind::ScrollDown:
    case TFrameControlKind::ScrollLeft:
    case TFrameControlKind::ScrollRight: {
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(rect);
        if (flat || pushed) {
            canvas.Brush().SetColor(pushed ? clBtnShadow : cl3DDkShadow);
            canvas.FrameRect(rect);
        } else {
            edge(canvas, rect, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow);
        }
        // Pressed, the arrow moves a pixel down and right; greyed, it is embossed.
        TRect face = rect;
        if (pushed)
            face.Offset(1, 1);
        if (inactive) {
            TRect light = face;
            // The highlight copy, one pixel down and right, is drawn first; the shadow arrow over
            // it leaves a light rim at the bottom-right.
            light.Offset(1, 1);
            arrow(canvas, light, kind, clBtnHighlight);
            arrow(canvas, face, kind, clBtnShadow);
        } else {
            arrow(canvas, face, kind, clBtnText);
        }
        break;
    }
    }
    canvas.Pen() = pen;
    canvas.Brush() = brush;
}
