// Plain pixels and decoding through the toolkit's image readers, on any thread.
#include "platform/PixelImage.h"

#include "platform/Exceptions.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

PixelImage::PixelImage(int width, int height)
    : Width(width)
    , Height(height)
    , Pixels(std::size_t(width) * std::size_t(height), 0xFF000000u)
{
}

PixelImage DecodePicture(std::span<const std::uint8_t> bytes, const char* format)
{
    // The reader never writes, so the bytes can be lent to it without a copy.
    const QByteArray data = QByteArray::fromRawData(
        reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        throw EInvalidGraphic("The picture cannot be read.");
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(std::string("The picture is not a valid ") + format + " picture.");
    image = image.convertToFormat(QImage::Format_RGB32);
    PixelImage result(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t* target = &result.At(0, y);
        for (int x = 0; x < image.width(); ++x)
            target[x] = line[x] | 0xFF000000u;
    }
    return result;
}
