// Speed-button glyphs: one bitmap holding one to four pictures of equal width side by side, for
// the button up, disabled, pressed and held down (a button that stays down). A picture the strip
// lacks comes from the first: disabled as its shape embossed in grey, the others as the first
// itself. The strip's bottom-left pixel gives the colour that is left out.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

namespace grid {

enum class TGlyphState { Up, Disabled, Pressed, Down };

// The number of pictures a strip may hold, 1 to 4, from a number asked for.
int GlyphCount(int numGlyphs) noexcept;
// The width of one picture of the strip.
int GlyphWidth(const TBitmap& strip, int numGlyphs) noexcept;
// Draws the picture for state with its top-left corner at (x, y).
void DrawGlyph(
    TCanvas& canvas, const TBitmap& strip, int numGlyphs, TGlyphState state, int x, int y);

} // namespace grid
