// What the drawn icon sets share: their size, the colour that stays transparent, the two
// strokes every icon is made of, and the loop that fills an image list.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TImageList.h"

namespace resources::icons {

// Pixels of this colour are left out when an icon is drawn.
constexpr TColor Transparent = 0xFF00FF;
constexpr int Size = 16;

inline void fill(TCanvas& c, TRect r, TColor colour)
{
    c.Brush().SetColor(colour);
    c.FillRect(r);
}

inline void box(TCanvas& c, TRect r, TColor face, TColor edge)
{
    c.Brush().SetColor(face);
    c.Pen().SetColor(edge);
    c.Rectangle(r);
}

// Replaces the list's images with count icons, each drawn by draw(canvas, index) over the
// transparent colour.
template <class Draw> void loadIcons(TImageList& list, int count, Draw draw)
{
    list.Clear();
    list.SetSize(Size, Size);
    for (int index = 0; index < count; ++index) {
        TBitmap icon(Size, Size);
        TCanvas& c = icon.Canvas();
        fill(c, { 0, 0, Size, Size }, Transparent);
        draw(c, index);
        list.AddMasked(icon, Transparent);
    }
}

} // namespace resources::icons
