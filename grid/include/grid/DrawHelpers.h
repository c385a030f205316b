// Small drawing routines the grid's painter shares: bitmaps drawn on a cell's colour, the
// program's own pictures by name, and the red zigzag under a misspelt word.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/Types.h"

#include <string_view>

namespace grid {

// Copies bitmap to rect's top-left (clipped to rect) with the colour of its top-left pixel
// replaced by color.
void DrawBitmapTransparent(TCanvas& canvas, const TBitmap& bitmap, TColor color, const TRect& rect);
// The same with the program's picture of that name (resources/GridGlyphs.h); false, drawing
// nothing, for a name without a picture.
bool DrawResourceBitmap(TCanvas& canvas, TColor color, const TRect& rect, std::string_view name);
// A red two-pixel zigzag (steps of 3 pixels, 3 pixels high) under the characters from .. from +
// length - 1 (counted from 0) of text as the canvas's font draws it from rect's left, yOffset
// pixels below rect's top plus the text's height. Nothing for an empty span.
void DrawErrorMark(
    TCanvas& canvas, std::string_view text, int length, int from, int yOffset, const TRect& rect);

} // namespace grid
