// Drawing a laid-out markup and answering what lies under a point; the entry that does both.
//
//   DrawHTMLText ─► LayoutHTML (measures with the canvas's fonts)
//                ├► HitTestHTML (the layout's boxes only)
//                └► DrawHTMLLayout unless measuring: body, paragraph fills, pieces, rules,
//                   focus rectangle, all clipped to the rectangle
#include "grid/DrawHTMLText.h"

#include "platform/FrameControls.h"
#include "platform/Themes.h"

#include <algorithm>
#include <vector>

namespace {

// Controls draw themed when the theme service is on; the program runs where the themed look
// exists, so only the service's switch decides.
constexpr bool ThemedControlsAvailable = true;

// Edges are exclusive, so boxes that only touch, e.g. a.Right == b.Left, do not overlap and the
// piece is skipped.
bool overlaps(const TRect& a, const TRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

void drawZigzag(TCanvas& canvas, const TRect& box)
{
    // One pixel wide, up and down every two pixels, under the text.
    canvas.Pen().SetColor(clRed);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    const int low = box.Bottom - 1, high = box.Bottom - 3;
    std::vector<TPoint> points;
    // Points alternate between Bottom-1 and Bottom-3 at every second x. A box from Left 10 to
    // Right 15 gives x = 10, 12, 14 at low, high, low.
    for (int x = box.Left, i = 0; x <= box.Right; x += 2, ++i)
        points.push_back({ x, i % 2 == 0 ? low : high });
    // A box narrower than two pixels yields one point, which makes no line, so nothing is drawn.
    if (points.size() >= 2)
        canvas.Polyline(points);
}

void drawText(TCanvas& canvas, const HTMLPiece& p, const DrawHTMLTextInput& input)
{
    canvas.SetFont(p.Font);
    // clNone means the piece has no fill of its own, and whatever the body or a paragraph fill
    // painted shows through.
    if (p.Background != clNone) {
        canvas.Brush().SetColor(p.Background);
        canvas.FillRect(p.Box);
    }
    // A clear brush lets TextOut leave the paint between glyphs alone, including the shadow drawn
    // just before.
    canvas.Brush().SetStyle(bsClear);
    const int x = p.Box.Left + p.Origin.X, y = p.Box.Top + p.Origin.Y;
    // The shadow goes first, offset by ShadowOffset in both directions, so the text paints over
    // it. The font colour is then restored from the piece's own font for the main pass.
    if (p.Shadow) {
        canvas.Font().SetColor(input.ShadowColor);
        canvas.TextOut(x + input.ShadowOffset, y + input.ShadowOffset, p.Text);
        canvas.Font().SetColor(p.Font.Color());
    }
    canvas.TextOut(x, y, p.Text);
    if (p.ErrorMark)
        drawZigzag(canvas, p.Box);
}

void drawImage(TCanvas& canvas, const HTMLPiece& p, const DrawHTMLTextInput& input)
{
    // An image-list index takes precedence over the piece's own picture. A box of exactly the
    // list's size draws directly. Any other size stretches a bitmap copied out of the list.
    if (p.ImageIndex >= 0 && input.Images) {
        const TImageList& images = *input.Images;
        if (p.Box.Width() == images.Width() && p.Box.Height() == images.Height()) {
            images.Draw(canvas, p.Box.Left, p.Box.Top, p.ImageIndex);
        } else {
            TBitmap picture;
            images.GetBitmap(p.ImageIndex, picture);
            canvas.StretchDraw(p.Box, picture);
        }
    } else if (p.Picture && !p.Picture->Empty()) {
        if (p.Box.Width() == p.Picture->Width() && p.Box.Height() == p.Picture->Height())
            canvas.Draw(p.Box.Left, p.Box.Top, *p.Picture);
        else
            canvas.StretchDraw(p.Box, *p.Picture);
    }
}

void drawControl(TCanvas& canvas, const HTMLPiece& p)
{
    const TRect& r = p.Box;
    const bool themed = ThemedControlsAvailable && ThemeServices().ThemesEnabled();
    // Only these three spellings of true draw the control checked; any other text, including an
    // empty one, draws it unchecked.
    const bool checked = p.Text == "TRUE" || p.Text == "true" || p.Text == "True";
    canvas.SetFont(p.Font);
    if (p.ControlType == "CHECK" || p.ControlType == "RADIO") {
        const int side = std::min(r.Width(), r.Height());
        // The glyph is a square as large as the smaller side, at the left edge and centred
        // vertically. A 20x12 box gives a 12x12 glyph starting 0 pixels down.
        const TRect box { r.Left, r.Top + (r.Height() - side) / 2, r.Left + side,
            r.Top + (r.Height() - side) / 2 + side };
        const bool radio = p.ControlType == "RADIO";
        if (themed)
            ThemeServices().DrawElement(canvas,
                radio ? ThemedPart::RadioButton : ThemedPart::CheckBox, checked ? 5 : 1, box);
        else
            DrawFrameControl(canvas, box,
                radio ? TFrameControlKind::RadioButton : TFrameControlKind::CheckBox,
                checked ? TFrameControlStates { fcsChecked } : TFrameControlStates {});
        return;
    }
    if (p.ControlType == "BUTTON") {
        if (themed)
            ThemeServices().DrawElement(canvas, ThemedPart::PushButton, 1, r);
        else
            DrawFrameControl(canvas, r, TFrameControlKind::PushButton, {});
        canvas.Brush().SetStyle(bsClear);
        canvas.Font().SetColor(clBtnText);
        TRect caption = r;
        canvas.DrawText(p.Text, caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    // EDIT and COMBO: a white box with a frame and the value; COMBO with its drop button.
    canvas.Brush().SetColor(clWindow);
    canvas.FillRect(r);
    canvas.Brush().SetColor(clBtnShadow);
    canvas.FrameRect(r);
    TRect text = { r.Left + 3, r.Top, r.Right - 2, r.Bottom };
    if (p.ControlType == "COMBO") {
        // The drop button is square at the field's height, or narrower when the field is narrower
        // than it is tall. The value's text stops one pixel left of it.
        const int button = std::min(r.Height(), r.Width());
        const TRect drop { r.Right - button, r.Top, r.Right, r.Bottom };
        text.Right = drop.Left - 1;
        if (themed)
            ThemeServices().DrawElement(canvas, ThemedPart::PushButton, 1, drop);
        else
            DrawFrameControl(canvas, drop, TFrameControlKind::PushButton, {});
        // The arrow: a small triangle pointing down.
        const int cx = (drop.Left + drop.Right) / 2, cy = (drop.Top + drop.Bottom) / 2;
        // Three points give a triangle 7 pixels wide and 3 tall, centred on the drop button.
        const TPoint arrow[3] = { { cx - 3, cy - 1 }, { cx + 3, cy - 1 }, { cx, cy + 2 } };
        canvas.Pen().SetColor(clBtnText);
        canvas.Brush().SetColor(clBtnText);
        canvas.Polygon(arrow);
    }
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(clWindowText);
    canvas.DrawText(p.Text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void tile(TCanvas& canvas, const TRect& area, const TBitmap& picture)
{
    const int w = picture.Width(), h = picture.Height();
    if (w <= 0 || h <= 0)
        return;
    // Only tiles meeting both the area and the canvas clip are drawn. Tiling still starts at the
    // area's top-left, so the pattern stays fixed to the layout whatever the clip is.
    const TRect clip = IntersectRect(area, canvas.ClipRect());
    for (int y = area.Top; y < clip.Bottom; y += h) {
        // Rows of tiles lying wholly above the clip are skipped; the outer loop stops below it.
        if (y + h <= clip.Top)
            continue;
        for (int x = area.Left; x < clip.Right; x += w) {
            if (x + w > clip.Left)
                canvas.Draw(x, y, picture);
        }
    }
}

} // namespace

void DrawHTMLLayout(TCanvas& canvas, const HTMLLayout& layout, const DrawHTMLTextInput& input)
{
    // Font, brush, pen and clip are saved so they can be put back at the end, because the pieces
    // change all of them.
    const TFont font = canvas.Font();
    const TBrush brush = canvas.Brush();
    const TPen pen = canvas.Pen();
    const TRect previousClip = canvas.ClipRect();
    const TRect clip = IntersectRect(previousClip, layout.Rect);
    // When the layout lies outside the current clip, nothing is drawn and no canvas state is
    // touched.
    if (clip.IsEmpty())
        return;
    canvas.SetClipRect(clip);
    try {
        if (layout.BodyColor != clNone) {
            canvas.Brush().SetColor(layout.BodyColor);
            canvas.FillRect(layout.Rect);
        }
        if (layout.BodyPicture)
            tile(canvas, layout.Rect, *layout.BodyPicture);
        for (const HTMLPiece& p : layout.Pieces) {
            // Shadows and zigzags reach a little past their boxes.
            TRect reach = p.Box;
            reach.Inflate(std::abs(input.ShadowOffset) + 2, std::abs(input.ShadowOffset) + 2);
            // A piece whose widened box misses the clip is skipped. Rules are exempt and are
            // filled every time.
            if (!overlaps(reach, clip) && p.Kind != HTMLPieceKind::Rule)
                continue;
            switch (p.Kind) {
            case HTMLPieceKind::Fill:
            case HTMLPieceKind::Rule:
                canvas.Brush().SetColor(p.Background);
                canvas.FillRect(p.Box);
                break;
            case HTMLPieceKind::Text:
                drawText(canvas, p, input);
                break;
            case HTMLPieceKind::Image:
                drawImage(canvas, p, input);
                break;
            case HTMLPieceKind::Control:
                drawControl(canvas, p);
                break;
            }
        }
        // The focus rectangle is drawn after every piece, so it sits on top. An index outside
        // AnchorRects, or an empty rectangle there, draws nothing.
        if (input.FocusLink >= 0 && input.FocusLink < int(layout.AnchorRects.size())) {
            const TRect& focus = layout.AnchorRects[std::size_t(input.FocusLink)];
            if (!focus.IsEmpty())
                canvas.DrawFocusRect(focus);
        }
    } catch (...) {
        // Drawing a cell must never stop the painting of the grid.
    }
    // Restoring after the try block means the caller's clip, font, brush and pen come back even
    // when drawing a piece threw.
    canvas.SetClipRect(previousClip);
    canvas.SetFont(font);
    canvas.Brush() = brush;
    canvas.Pen() = pen;
}

// Pieces are tried in layout order, and the first containing piece that is a control, or linked
// text or image, decides the hit. When no piece qualifies, result is left as it came in.
void HitTestHTML(const HTMLLayout& layout, TPoint point, DrawHTMLTextResult& result)
{
    for (const HTMLPiece& p : layout.Pieces) {
        if (!p.Box.Contains(point))
            continue;
        if (p.Kind == HTMLPieceKind::Control) {
            result.OnAnchor = true;
            result.ControlID = p.ControlID;
            result.ControlType = p.ControlType;
            result.ControlValue = p.Text;
            result.ControlRect = p.Box;
            return;
        }
        if (p.Anchor >= 0 && p.Anchor < int(layout.Anchors.size())
            && (p.Kind == HTMLPieceKind::Text || p.Kind == HTMLPieceKind::Image)) {
            result.OnAnchor = true;
            result.AnchorText = layout.Anchors[std::size_t(p.Anchor)];
            result.AnchorRect = layout.AnchorRects[std::size_t(p.Anchor)];
            return;
        }
    }
}

DrawHTMLTextResult DrawHTMLText(TCanvas& canvas, const DrawHTMLTextInput& input)
{
    // The layout is computed even when measuring, so Needed, PlainText, the anchor count and the
    // hit test are all available without painting.
    const HTMLLayout layout = LayoutHTML(canvas, input);
    DrawHTMLTextResult result;
    result.PlainText = layout.PlainText;
    result.AnchorCount = int(layout.Anchors.size());
    result.Needed = layout.Needed;
    // FocusRect is filled only when FocusLink indexes an anchor rectangle; otherwise it keeps its
    // default.
    if (input.FocusLink >= 0 && input.FocusLink < int(layout.AnchorRects.size()))
        result.FocusRect = layout.AnchorRects[std::size_t(input.FocusLink)];
    HitTestHTML(layout, input.HitPoint, result);
    if (!input.MeasureOnly)
        DrawHTMLLayout(canvas, layout, input);
    return result;
}
