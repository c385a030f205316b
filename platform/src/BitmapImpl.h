// Private to the layer: the picture behind a TBitmap.
#pragma once

#include "platform/TBitmap.h"

#include <QImage>
#include <cstdint>

struct TBitmap::Impl {
    QImage image; // premultiplied ARGB; a null image for an empty bitmap
    TCanvas canvas;
    QImage keyed; // the picture with its transparent colour made see-through
    std::uint64_t keyedRevision = ~std::uint64_t(0);
    TColor keyedColor = clNone;
};

struct BitmapAccess {
    static constexpr QImage::Format Format = QImage::Format_ARGB32_Premultiplied;
    // The picture, with any drawing on it finished.
    static const QImage& Image(const TBitmap& bitmap);
    // The picture as Draw shows it: keyed when Transparent.
    static const QImage& DrawImage(const TBitmap& bitmap);
    static void SetImage(TBitmap& bitmap, QImage image);
};
