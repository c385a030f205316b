// Private to the layer: the pixels under a painter of Qt's raster engine, for the solid fills
// and cached glyphs a canvas writes there itself. It holds no pixels and owns nothing.
#pragma once

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <cstdint>
#include <vector>

// A painter's calls cost far more than the pixels of a grid cell's face or a short text, so
// where the painter would only fill with an opaque colour or blend glyph coverage (raster
// engine, an image of 32-bit pixels, a whole-pixel translation, source-over at full opacity),
// those pixels are written here directly, within every clip the painter would apply. Valid
// while the painter's state stays as it was when the target was taken.
struct RasterTarget {
    std::uint32_t* bits = nullptr; // null: draw through the painter
    qsizetype stride = 0; // pixels from one row to the next
    QPoint origin; // where the painter's (0, 0) lies in the image
    std::vector<QRect> clip; // image coordinates, disjoint; nothing outside them may change
    bool blendsGlyphs = false; // glyph coverage blends onto these pixels as Blend does
    bool widget = false; // the painter paints a widget (its glyph format may be its own)

    // Becomes the target of painter as it is now, whose own clip is painterClip (device
    // coordinates before its transform, as QPainter::setClipRect took it); none (bits null)
    // when the painter must draw.
    void Take(QPainter& painter, QRect painterClip);

    // An opaque colour as the raster engine stores it.
    static std::uint32_t Pixel(QRgb rgb) { return 0xFF000000u | rgb; }
    // Fills r (image coordinates) with pixel, within the clip.
    void Fill(const QRect& r, std::uint32_t pixel) const;
    // Source-over of an opaque colour at coverage 1..254, rounded as the raster engine rounds.
    static std::uint32_t Blend(std::uint32_t under, std::uint32_t color, unsigned coverage)
    {
        const std::uint32_t s = byteMul(color, coverage);
        return s + byteMul(under, 255 - (s >> 24));
    }

private:
    // Each of the four bytes of x times a / 255, rounded.
    static std::uint32_t byteMul(std::uint32_t x, std::uint32_t a)
    {
        std::uint32_t t = (x & 0xFF00FF) * a;
        t = ((t + ((t >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
        x = ((x >> 8) & 0xFF00FF) * a;
        x = (x + ((x >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
        return x | t;
    }
};
