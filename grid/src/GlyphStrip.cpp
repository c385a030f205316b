// Picking and drawing one picture of a speed button's glyph strip.
#include "grid/GlyphStrip.h"

#include <algorithm>

namespace grid {

int GlyphCount(int numGlyphs) noexcept
{
    return std::clamp(numGlyphs, 1, 4);
}

int GlyphWidth(const TBitmap& strip, int numGlyphs) noexcept
{
    return strip.Width() / GlyphCount(numGlyphs);
}

void DrawGlyph(
    TCanvas& canvas, const TBitmap& strip, int numGlyphs, TGlyphState state, int x, int y)
{
    const int count = GlyphCount(numGlyphs);
    const int w = strip.Width() / count, h = strip.Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap source(strip);
    const TColor key = source.Canvas().Pixels(0, h - 1);
    const int index = static_cast<int>(state);
    TBitmap picture(w, h);
    if (index < count || state != TGlyphState::Disabled) {
        picture.Canvas().Draw(-(index < count ? index : 0) * w, 0, source);
        picture.SetTransparentColor(key);
    } else {
        // No picture of its own: the first one's shape, embossed (light below right, shadow on
        // top), on a colour of its own that no system colour is.
        constexpr TColor background = 0x00FE01FF;
        TCanvas& c = picture.Canvas();
        c.Brush().SetColor(background);
        c.FillRect({ 0, 0, w, h });
        const TColor light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                if (source.Canvas().Pixels(px, py) != key && px + 1 < w && py + 1 < h)
                    c.SetPixels(px + 1, py + 1, light);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                if (source.Canvas().Pixels(px, py) != key)
                    c.SetPixels(px, py, shadow);
        picture.SetTransparentColor(background);
    }
    picture.SetTransparent(true);
    canvas.Draw(x, y, picture);
}

} // namespace grid
