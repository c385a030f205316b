// Finding the pixels under a raster painter and filling them within its clip.
#include "RasterTarget.h"

#include <QImage>
#include <QPaintEngine>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>

void RasterTarget::Take(QPainter& painter, QRect painterClip)
{
    bits = nullptr;
    clip.clear();
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return;
    // A widget paints into its window's backing store: the engine's device is that image.
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        return;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.opacity() != 1.0)
        return;
    // Besides the world transform, the device transform holds the widget's offset in the
    // backing store and any scaling for high-density screens.
    const QTransform world = painter.worldTransform();
    const QTransform toImage = painter.deviceTransform();
    if (toImage.type() > QTransform::TxTranslate || world.type() > QTransform::TxTranslate)
        return;
    const qreal dx = toImage.dx(), dy = toImage.dy();
    const qreal wx = world.dx(), wy = world.dy();
    if (dx != std::floor(dx) || dy != std::floor(dy) || wx != std::floor(wx)
        || wy != std::floor(wy))
        return;
    origin = QPoint(int(dx), int(dy));
    // The painter's clip is in device coordinates before the world transform.
    const QPoint redirection = origin - QPoint(int(wx), int(wy));
    const QRect bounds = painterClip.translated(redirection) & image->rect();
    // The system clip (a paint event's region) is in the image's own coordinates.
    const QRegion system = engine->systemClip();
    if (system.isEmpty()) {
        if (!bounds.isEmpty())
            clip.push_back(bounds);
    } else {
        for (const QRect& r : system) {
            const QRect part = r & bounds;
            if (!part.isEmpty())
                clip.push_back(part);
        }
    }
    // The engine writes into the image's buffer as it is, shared or not: so does the target.
    bits = const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(image->constBits()));
    stride = image->bytesPerLine() / 4;
    blendsGlyphs = format != QImage::Format_ARGB32;
    widget = painter.device() && painter.device()->devType() == QInternal::Widget;
}

void RasterTarget::Fill(const QRect& r, std::uint32_t pixel) const
{
    const int left = r.left(), top = r.top(), right = left + r.width(), bottom = top + r.height();
    for (const QRect& c : clip) {
        const int x0 = std::max(left, c.left()), x1 = std::min(right, c.left() + c.width());
        const int y0 = std::max(top, c.top()), y1 = std::min(bottom, c.top() + c.height());
        if (x0 >= x1 || y0 >= y1)
            continue;
        const int width = x1 - x0;
        std::uint32_t* first = bits + qsizetype(y0) * stride + x0;
        const std::uint32_t* end = first + qsizetype(y1 - y0) * stride;
        if (width <= 8) {
            // Lines and edges: stores beat a copy's call.
            for (std::uint32_t* row = first; row != end; row += stride)
                std::fill_n(row, width, pixel);
            continue;
        }
        // One row by hand, the others copied from it: the library's copy is the quicker loop.
        std::fill_n(first, width, pixel);
        const std::size_t bytes = std::size_t(width) * sizeof(pixel);
        for (std::uint32_t* row = first + stride; row != end; row += stride)
            std::memcpy(row, first, bytes);
    }
}
