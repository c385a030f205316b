// The painter's kept state: making the button pictures and the line pattern, the drop mark, and
// lending the row bitmap to one frame at a time.
#include "treeview/TreePainter.h"

#include "platform/Themes.h"

#include <algorithm>
#include <array>
#include <span>

namespace treeview {

// ---------------------------------------------------------------------------------------------
// Button pictures and line pattern

bool TreePainter::NoteLook(const TreeButtonLook& look)
{
    // The look is stored either way. The result is true on the first call, when the look differs
    // from the last one, and every time for lsCustomStyle.
    const bool same = m_look && *m_look == look;
    m_look = look;
    return !same || look.LineStyle == lsCustomStyle;
}

void TreePainter::MakeButtons(const TreeButtonLook& look)
{
    // Magenta is the key colour: whatever stays magenta in the 9 x 9 pictures is drawn
    // transparent.
    constexpr TColor keyColor = RGB(255, 0, 255);
    for (TBitmap* bitmap : { &m_plusBitmap, &m_minusBitmap }) {
        // The same drawing code serves both pictures; only the sign's vertical bar or the
        // triangle's direction differs.
        const bool plus = bitmap == &m_plusBitmap;
        bitmap->SetSize(9, 9);
        bitmap->SetTransparentColor(keyColor);
        bitmap->SetTransparent(true);
        TCanvas& canvas = bitmap->Canvas();
        const int w = bitmap->Width(), h = bitmap->Height();
        canvas.Brush().SetColor(keyColor);
        canvas.FillRect({ 0, 0, w, h });
        canvas.Pen().SetStyle(psSolid);
        if (look.ButtonStyle == bsTriangle) {
            canvas.Pen().SetColor(clBlack);
            canvas.Brush().SetColor(clBlack);
            // The minus triangle points down, with its base on y = 2 and its tip at (4, 6). The
            // plus triangle points right, with its tip at (6, 4).
            const std::array<TPoint, 3> minus { TPoint { 0, 2 }, TPoint { 8, 2 }, TPoint { 4, 6 } };
            const std::array<TPoint, 3> plusShape { TPoint { 2, 0 }, TPoint { 6, 4 },
                TPoint { 2, 8 } };
            canvas.Polygon(
                plus ? std::span<const TPoint>(plusShape) : std::span<const TPoint>(minus));
        } else {
            canvas.Pen().SetColor(look.LineColor);
            if (look.FillMode == fmShaded) {
                // A face shaded from white at the top to a light grey at the bottom.
                for (int y = 0; y < h; ++y) {
                    // This runs from 255 at the top row to 255 - 40 = 215 at the bottom. For h =
                    // 9, row 4 gets 255 - 4 * 40 / 8 = 235.
                    int v = 255 - y * 40 / std::max(1, h - 1);
                    canvas.Brush().SetColor(RGB(v, v, v));
                    canvas.FillRect({ 0, y, w, y + 1 });
                }
                // With the brush cleared, Rectangle below draws only the frame over the shaded
                // rows.
                canvas.Brush().SetStyle(bsClear);
            } else if (look.FillMode == fmTreeColor)
                canvas.Brush().SetColor(look.TreeColor);
            else if (look.FillMode == fmWindowColor)
                canvas.Brush().SetColor(clWindow);
            else
                canvas.Brush().SetStyle(bsClear);
            canvas.Rectangle(0, 0, w, h);
            // The solid style is put back so that the clear brush of the shaded or plain modes
            // does not stay on the canvas.
            canvas.Brush().SetStyle(bsSolid);
            canvas.Pen().SetColor(look.SignColor);
            // For the 9 x 9 picture, the sign's bar runs along row 4 from x = 2 toward x = 7. The
            // plus picture adds a column at x = 4.
            canvas.MoveTo(2, h / 2);
            canvas.LineTo(w - 2, h / 2);
            if (plus) {
                canvas.MoveTo(w / 2, 2);
                canvas.LineTo(w / 2, h - 2);
            }
        }
        // When themed, the theme's glyph is painted over the hand-drawn picture in the same
        // square.
        if (look.Themed)
            ThemeServices().DrawElement(canvas,
                plus ? ThemedPart::TreeGlyphClosed : ThemedPart::TreeGlyphOpened, 1,
                { 0, 0, w, h });
    }
}

void TreePainter::MakeLinePattern(TTreeLineStyle style) noexcept
{
    // Any style not listed leaves the pattern as it was.
    switch (style) {
    case lsSolid:
        m_linePattern.fill(0);
        break;
    case lsDotted:
    case lsCustomStyle:
        for (std::size_t i = 0; i < m_linePattern.size(); ++i)
            m_linePattern[i] = (i % 2 == 0) ? 0x55 : 0xAA;
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Marks

void TreePainter::DrawDropMark(TCanvas& canvas, const TRect& r, TColor color) const
{
    // Only the above and below modes have a mark; every other mode draws nothing.
    if (m_dropMode != dmAbove && m_dropMode != dmBelow)
        return;
    // The pen and brush are copied here and restored at the end, so the caller's tools survive.
    const TPen pen = canvas.Pen();
    const TBrush brush = canvas.Brush();
    canvas.Pen().SetStyle(psClear);
    canvas.Brush().SetColor(color);
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    if (m_dropMode == dmAbove) {
        // This is a bar on the top edge whose two ends drop 6 pixels. For r = (0, 0, 100, 20) the
        // points are (2,0), (98,0), (98,6), (94,2), (6,2) and (2,6).
        const std::array<TPoint, 6> mark { TPoint { L + 2, T }, TPoint { R - 2, T },
            TPoint { R - 2, T + 6 }, TPoint { R - 6, T + 2 }, TPoint { L + 6, T + 2 },
            TPoint { L + 2, T + 6 } };
        canvas.Polygon(mark);
    } else {
        // This mirrors the mark onto the bottom edge: the bar lies on B - 1 and its ends rise to B
        // - 8.
        const std::array<TPoint, 6> mark { TPoint { L + 2, B - 1 }, TPoint { R - 2, B - 1 },
            TPoint { R - 2, B - 8 }, TPoint { R - 7, B - 3 }, TPoint { L + 7, B - 3 },
            TPoint { L + 2, B - 8 } };
        canvas.Polygon(mark);
    }
    canvas.Pen() = pen;
    canvas.Brush() = brush;
}

// ---------------------------------------------------------------------------------------------
// The row bitmap

TreePainter::RowFrame TreePainter::StartFrame()
{
    return RowFrame(*this);
}

TreePainter::RowFrame::RowFrame(TreePainter& painter)
    : m_painter(painter)
    , m_bitmap(&painter.m_rowBitmap)
{
    // If the shared bitmap is already lent, this frame gets a bitmap of its own. The frame then
    // leaves the busy flag alone, both here and in the destructor.
    if (m_painter.m_rowBitmapBusy) {
        m_own = std::make_unique<TBitmap>();
        m_bitmap = m_own.get();
        m_fresh = false; // new bitmaps are white already
        return;
    }
    m_painter.m_rowBitmapBusy = true;
    // The last frame's tools and origins stay behind.
    TCanvas& canvas = m_bitmap->Canvas();
    // Pen, brush, font, pen position, origins and clip are reset, so that this frame starts from
    // defaults.
    canvas.Pen() = TPen();
    canvas.Brush() = TBrush();
    canvas.Font().Assign(TFont());
    canvas.MoveTo(0, 0);
    canvas.SetWindowOrg({ 0, 0 });
    canvas.SetBrushOrigin({ 0, 0 });
    canvas.ResetClipRect();
}

TreePainter::RowFrame::~RowFrame()
{
    // Only the frame that claimed the shared bitmap releases it. A frame holding its own bitmap
    // must not clear the flag while the claimant still draws.
    if (!m_own)
        m_painter.m_rowBitmapBusy = false;
}

TBitmap& TreePainter::RowFrame::Row(int width, int height)
{
    // Each call resizes the bitmap. The white fill happens only while m_fresh is still set, so
    // later calls in the same frame keep what was drawn.
    m_bitmap->SetSize(width, height);
    if (m_fresh) {
        m_fresh = false;
        // The default brush is white; the origins are still at zero.
        m_bitmap->Canvas().FillRect({ 0, 0, width, height });
    }
    return *m_bitmap;
}

} // namespace treeview
