/*
 * Draws a bitmap over a filled background with one colour keyed out, and marks a run of text with
 * a zigzag line. DrawResourceBitmap looks a bitmap up by name and hands it to
 * DrawBitmapTransparent, which keys out the bitmap's top-left pixel colour. That function fills
 * and draws only where the rectangle, the bitmap's size and the canvas clip all meet.
 * DrawErrorMark measures with whatever font the canvas holds, so the caller must have set the
 * text's font first.
 */
#include "grid/DrawHelpers.h"

#include "platform/Strings.h"
#include "resources/GridGlyphs.h"

#include <algorithm>
#include <vector>

namespace grid {

void DrawBitmapTransparent(TCanvas& canvas, const TBitmap& bitmap, TColor color, const TRect& rect)
{
    if (bitmap.Empty() || rect.IsEmpty())
        return;
    TBitmap shown(bitmap); // shares the pixels; only the drawing keys the colour out
    const TColor key = shown.Canvas().Pixels(0, 0);
    shown.SetTransparent(true);
    shown.SetTransparentColor(key);
    // The rectangle is cut down to the bitmap's size. A 16x16 bitmap in a 40x20 rectangle fills
    // and draws only the 16x16 at its top-left.
    const TRect area { rect.Left, rect.Top, std::min(rect.Right, rect.Left + bitmap.Width()),
        std::min(rect.Bottom, rect.Top + bitmap.Height()) };
    const TRect oldClip = canvas.ClipRect();
    const TRect clip = IntersectRect(oldClip, area);
    if (clip.IsEmpty())
        return;
    const TBrush brush = canvas.Brush();
    canvas.Brush().SetColor(color);
    canvas.FillRect(clip);
    canvas.Brush() = brush;
    canvas.SetClipRect(clip);
    canvas.Draw(rect.Left, rect.Top, shown);
    canvas.SetClipRect(oldClip);
}

bool DrawResourceBitmap(TCanvas& canvas, TColor color, const TRect& rect, std::string_view name)
{
    const TBitmap* bitmap = resources::GridBitmap(name);
    if (!bitmap)
        return false;
    DrawBitmapTransparent(canvas, *bitmap, color, rect);
    return true;
}

void DrawErrorMark(
    TCanvas& canvas, std::string_view text, int length, int from, int yOffset, const TRect& rect)
{
    const std::u16string wide = Utf8ToUtf16(text);
    const int count = static_cast<int>(wide.size());
    // Positions count UTF-16 units and are clamped to the text. With 5 units, from 3 and length 10
    // mark units 3 to 5.
    from = std::clamp(from, 0, count);
    const int to = std::clamp(from + length, from, count);
    if (to <= from)
        return;
    const std::u16string_view all(wide);
    const int x1 = rect.Left + canvas.TextWidth(all.substr(0, from));
    const int x2 = rect.Left + canvas.TextWidth(all.substr(0, to));
    const int y = rect.Top + yOffset + canvas.TextHeight(all);
    const TPen pen = canvas.Pen();
    canvas.Pen().SetColor(0x0000FF);
    canvas.Pen().SetWidth(2);
    canvas.Pen().SetStyle(psSolid);
    std::vector<TPoint> zigzag;
    for (int x = x1, step = 0; x <= x2; x += 3, ++step)
        zigzag.push_back({ x, step % 2 == 0 ? y : y - 3 });
    // A span shorter than three pixels yields a single point, so a second one at x2 keeps the
    // polyline drawable.
    if (zigzag.size() < 2)
        zigzag.push_back({ x2, y - 3 });
    canvas.Polyline(zigzag);
    canvas.Pen() = pen;
}

} // namespace grid
