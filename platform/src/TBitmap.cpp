// Bitmaps over QImage.
#include "platform/TBitmap.h"

#include "BitmapImpl.h"
#include "CanvasImpl.h"
#include "GuiPrivate.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

QImage whiteImage(int width, int height)
{
    // A zero or negative side gives a null image, which the bitmap treats as empty.
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, BitmapAccess::Format);
    // A null image at a valid size means the pixels could not be allocated.
    if (image.isNull())
        throw EOutOfResources("Not enough memory for a bitmap of " + std::to_string(width) + " x "
            + std::to_string(height) + " pixels.");
    image.fill(Qt::white);
    return image;
}

} // namespace

// Ends the painter the bitmap's canvas may hold on the image before handing the image out; the
// canvas opens a new one on its next drawing call.
const QImage& BitmapAccess::Image(const TBitmap& bitmap)
{
    TBitmap::Impl& d = *bitmap.m_impl;
    CanvasAccess::EndPainting(d.canvas);
    return d.image;
}

// For a transparent bitmap, returns a copy in which every pixel matching the transparent colour on
// red, green and blue is made fully transparent; the copy is reused until the canvas revision, the
// key colour or the image size changes.
const QImage& BitmapAccess::DrawImage(const TBitmap& bitmap)
{
    const QImage& image = Image(bitmap);
    if (!bitmap.Transparent() || image.isNull())
        return image;
    TBitmap::Impl& d = *bitmap.m_impl;
    // System colours are resolved first, and the top byte is dropped so only the RGB value is
    // compared.
    const TColor key = ColorToRGB(bitmap.TransparentColor()) & 0xFFFFFF;
    const std::uint64_t revision = CanvasAccess::Revision(d.canvas);
    if (d.keyedRevision != revision || d.keyedColor != key || d.keyed.size() != image.size()) {
        d.keyed = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
        for (int y = 0; y < d.keyed.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(d.keyed.scanLine(y));
            for (int x = 0; x < d.keyed.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (keyRgb & 0xFFFFFF))
                    line[x] = 0;
        }
        // Converted back so the keyed copy has the same pixel format as every other bitmap image.
        d.keyed = d.keyed.convertToFormat(Format);
        d.keyedRevision = revision;
        d.keyedColor = key;
    }
    return d.keyed;
}

void BitmapAccess::SetImage(TBitmap& bitmap, QImage image)
{
    TBitmap::Impl& d = *bitmap.m_impl;
    CanvasAccess::EndPainting(d.canvas);
    d.image = image.isNull() ? QImage() : image.convertToFormat(Format);
    // Marks the keyed copy stale: a new image may keep the old size, key colour and canvas
    // revision, which alone would let DrawImage reuse the old copy.
    d.keyedRevision = ~std::uint64_t(0);
}

TBitmap::TBitmap()
    : m_impl(std::make_unique<Impl>())
{
    // The canvas draws straight into this bitmap's image.
    CanvasAccess::BindImage(m_impl->canvas, &m_impl->image);
}

TBitmap::TBitmap(int width, int height)
    : TBitmap()
{
    SetSize(width, height);
}

TBitmap::TBitmap(PixelImage&& image)
    : TBitmap()
{
    // Non-positive sizes leave the bitmap empty and the pixels untouched.
    if (image.Width <= 0 || image.Height <= 0)
        return;
    Assert(image.Pixels.size() == std::size_t(image.Width) * std::size_t(image.Height),
        "A picture's pixels do not match its size.");
    // The image owns the moved pixels and frees them with its last copy.
    auto* pixels = new std::vector<std::uint32_t>(std::move(image.Pixels));
    // The QImage wraps the vector's buffer without copying, one 32-bit pixel per column, so each
    // row is Width * 4 bytes.
    QImage shared(
        reinterpret_cast<uchar*>(pixels->data()), image.Width, image.Height,
        qsizetype(image.Width) * 4, BitmapAccess::Format,
        [](void* owned) { delete static_cast<std::vector<std::uint32_t>*>(owned); }, pixels);
    BitmapAccess::SetImage(*this, std::move(shared));
    // The source is left as a default PixelImage.
    image = PixelImage();
}

// Delegates to the default constructor first, so the canvas is bound before the assignment copies
// the image in.
TBitmap::TBitmap(const TBitmap& other)
    : TBitmap()
{
    *this = other;
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other) {
        // Image() ends the other bitmap's painting, so its latest drawing is what gets copied.
        BitmapAccess::SetImage(*this, BitmapAccess::Image(other));
        m_transparent = other.m_transparent;
        m_transparentColor = other.m_transparentColor;
    }
    return *this;
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const noexcept
{
    return m_impl->image.width();
}
int TBitmap::Height() const noexcept
{
    return m_impl->image.height();
}

void TBitmap::SetSize(int width, int height)
{
    if (width == Width() && height == Height())
        return;
    // The old picture is copied onto a white image at the top-left with Source composition, so its
    // pixels, alpha included, are taken as they are. Resizing 10 x 10 to 20 x 5 keeps the top five
    // rows of the old ten columns and leaves the rest white; a zero side empties the bitmap.
    QImage resized = whiteImage(width, height);
    const QImage& old = BitmapAccess::Image(*this);
    if (!resized.isNull() && !old.isNull()) {
        QPainter p(&resized);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, old);
    }
    BitmapAccess::SetImage(*this, std::move(resized));
}

TCanvas& TBitmap::Canvas()
{
    return m_impl->canvas;
}

TColor TBitmap::TransparentColor() const
{
    // Without an explicit colour the bottom-left pixel's colour is the key; an empty bitmap has
    // none.
    if (m_transparentColor != clDefault)
        return m_transparentColor;
    const QImage& image = BitmapAccess::Image(*this);
    if (image.isNull())
        return clNone;
    const QRgb c = image.pixel(0, image.height() - 1);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

void TBitmap::LoadFromFile(const std::string& fileName)
{
    const QString name = QString::fromStdString(fileName);
    // A missing file is reported as an open error before any decoding is tried.
    if (!QFileInfo(name).isFile())
        throw EFOpenError("Cannot open file \"" + fileName + "\". No such file or directory.");
    QImageReader reader(name);
    // The format is taken from the bytes, not the file name, and orientation metadata is not
    // applied.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic("The file \"" + fileName + "\" is not a valid BMP or PNG picture.");
    BitmapAccess::SetImage(*this, std::move(image));
}

void TBitmap::LoadFromData(std::string_view data, int frame)
{
    // fromRawData wraps the data without copying; it is read only within this call.
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    QImage image;
    int frames = 0;
    // Frames are read in order up to the wanted index and the last one kept: with frame 2 three
    // frames are read, and data holding only two leaves frames at 2, which throws below. A
    // negative frame reads nothing and throws.
    while (frames <= frame) {
        QImage next = reader.read();
        if (next.isNull())
            break;
        image = std::move(next);
        ++frames;
    }
    if (frame < 0 || frames <= frame)
        throw EInvalidGraphic("The data is no readable picture.");
    BitmapAccess::SetImage(*this, std::move(image));
}

void TBitmap::SaveToFile(const std::string& fileName) const
{
    const QString name = QString::fromStdString(fileName);
    // A ".bmp" name, in any letter case, is written as BMP; every other name as PNG.
    const QByteArray format
        = name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ? "BMP" : "PNG";
    QImageWriter writer(name, format);
    // Converted to RGB32 first, so the file carries no alpha.
    if (!writer.write(BitmapAccess::Image(*this).convertToFormat(QImage::Format_RGB32)))
        throw EFCreateError(
            "Cannot create file \"" + fileName + "\". " + writer.errorString().toStdString());
}

void TBitmap::SaveToStream(TStream& stream) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    const QImage& image = BitmapAccess::Image(*this);
    // Unlike SaveToFile, the stream gets an ARGB32 PNG, so transparency is kept; nothing reaches
    // the stream unless encoding succeeds.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        throw EWriteError(
            "The picture could not be written as PNG. " + writer.errorString().toStdString());
    stream.WriteBuffer(bytes.constData(), bytes.size());
}
