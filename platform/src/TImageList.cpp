// Image lists: equal-size images with an alpha channel made from a mask or a key colour.
#include "platform/TImageList.h"

#include "BitmapImpl.h"
#include "CanvasImpl.h"
#include "GuiPrivate.h"
#include "platform/Checked.h"

#include <QPainter>
#include <algorithm>
#include <vector>

struct TImageList::Impl {
    std::vector<QImage> images; // Width x Height, premultiplied ARGB
};

namespace {

// Cuts source into list-sized images, left to right; makeAlpha decides each pixel's alpha.
template <class Alpha>
std::vector<QImage> cut(const QImage& source, int width, int height, Alpha makeAlpha)
{
    std::vector<QImage> out;
    // A null source or a size that is not positive gives no images, so Add and AddMasked then add
    // nothing but still notify their links.
    if (source.isNull() || width <= 0 || height <= 0)
        return out;
    // The source is converted to plain ARGB32 so that each scan line can be read as QRgb values,
    // whatever format the bitmap had.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    // Count is the number of whole cells across the source, but at least one. Example: a source
    // 100 wide cut at width 16 gives 6 images, and the last 4 columns are dropped; a source 10
    // wide still gives one image.
    const int count = std::max(1, argb.width() / width);
    for (int i = 0; i < count; ++i) {
        QImage image(width, height, QImage::Format_ARGB32);
        // The image is filled transparent first, so any part of the cell that the source does not
        // cover stays empty: a source shorter than height, or a last column past its right edge.
        image.fill(Qt::transparent);
        for (int y = 0; y < height && y < argb.height(); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width && i * width + x < argb.width(); ++x) {
                const int sx = i * width + x;
                // A pixel that makeAlpha rejects becomes 0, fully transparent. An accepted pixel
                // keeps the source's own colour and alpha, and a source without alpha gives 255
                // after the conversion.
                dst[x] = makeAlpha(src[sx], sx, y) ? src[sx] : 0;
            }
        }
        out.push_back(image.convertToFormat(BitmapAccess::Format));
    }
    return out;
}

QImage greyed(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (a == 0)
                continue;
            // A light grey of the same brightness order: disabled images read as inactive.
            const int v = 96 + qGray(line[x]) * 5 / 8;
            line[x] = qRgba(v, v, v, a);
        }
    }
    return out;
}

} // namespace

TChangeLink::~TChangeLink()
{
    // A link that is still registered removes itself, and UnRegisterChanges clears m_sender, so
    // the list never keeps a pointer to a destroyed link.
    if (m_sender)
        m_sender->UnRegisterChanges(this);
}

TImageList::TImageList(TComponent* owner)
    : TComponent(owner)
    , m_impl(std::make_unique<Impl>())
{
}

TImageList::~TImageList()
{
    Destroying();
    // Clearing each link's m_sender stops the links' own destructors from calling back into this
    // list once it is gone.
    for (TChangeLink* link : m_links)
        link->m_sender = nullptr;
}

void TImageList::SetSize(int width, int height)
{
    // Sizes below 1 are raised to 1. A real change discards every image, because they were cut to
    // the old size, and notifies the links; setting the same size does nothing.
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_impl->images.clear();
    changed();
}

int TImageList::Count() const noexcept
{
    return static_cast<int>(m_impl->images.size());
}

int TImageList::Add(const TBitmap& image, const TBitmap* mask)
{
    // The return value is the index the first new image receives, which is Count() before the add,
    // even when nothing gets added.
    const int first = Count();
    QImage maskImage;
    if (mask)
        maskImage = BitmapAccess::Image(*mask).convertToFormat(QImage::Format_RGB32);
    auto added = cut(BitmapAccess::Image(image), m_width, m_height, [&](QRgb, int x, int y) {
        // The mask is read at source coordinates. Where there is no mask, or the mask is smaller
        // than the source, the pixel stays visible.
        if (maskImage.isNull() || !maskImage.rect().contains(x, y))
            return true;
        // A white mask pixel makes the image pixel transparent; any other colour keeps it.
        return (maskImage.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    });
    m_impl->images.insert(m_impl->images.end(), added.begin(), added.end());
    changed();
    return first;
}

int TImageList::AddMasked(const TBitmap& image, TColor maskColor)
{
    const int first = Count();
    const TColor key = ColorToRGB(maskColor) & 0xFFFFFF;
    // The key is rebuilt as a QRgb so it can be compared with source pixels in Qt's channel order.
    // Alpha is masked off on both sides, so only an exact RGB match becomes transparent.
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    auto added = cut(BitmapAccess::Image(image), m_width, m_height,
        [&](QRgb c, int, int) { return (c & 0xFFFFFF) != keyRgb; });
    m_impl->images.insert(m_impl->images.end(), added.begin(), added.end());
    changed();
    return first;
}

void TImageList::Delete(int index)
{
    CheckIndex(index, m_impl->images.size());
    // Images after index each move down by one position.
    m_impl->images.erase(m_impl->images.begin() + index);
    changed();
}

void TImageList::Clear()
{
    // Clearing a list that is already empty sends no change notice.
    if (m_impl->images.empty())
        return;
    m_impl->images.clear();
    changed();
}

void TImageList::GetBitmap(int index, TBitmap& target) const
{
    CheckIndex(index, m_impl->images.size());
    // Transparent parts come out black, as a picture without alpha shows them.
    QImage opaque(m_width, m_height, BitmapAccess::Format);
    opaque.fill(Qt::black);
    QPainter p(&opaque);
    // The painter's default source-over mode composes the image onto black, so a partly
    // transparent pixel blends toward black.
    p.drawImage(0, 0, m_impl->images[std::size_t(index)]);
    p.end();
    BitmapAccess::SetImage(target, opaque);
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const
{
    // An index out of range draws nothing, whereas Delete and GetBitmap pass the index through
    // CheckIndex.
    if (index < 0 || index >= Count())
        return;
    const QImage& image = m_impl->images[std::size_t(index)];
    TBitmap bitmap;
    BitmapAccess::SetImage(bitmap, enabled ? image : greyed(image));
    canvas.Draw(x, y, bitmap);
}

void TImageList::DrawBlended(
    TCanvas& canvas, int x, int y, int index, TColor blendColor, bool enabled) const
{
    if (index < 0 || index >= Count())
        return;
    // The image is taken as a copy, so the blend never changes the stored image.
    QImage image = m_impl->images[std::size_t(index)];
    if (!enabled)
        image = greyed(image).convertToFormat(BitmapAccess::Format);
    {
        // Source-atop keeps the image's alpha: only its visible pixels take on the colour.
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        // At half opacity each visible pixel ends halfway between its own colour and the blend
        // colour; clDefault stands for clHighlight.
        p.setOpacity(0.5);
        p.fillRect(image.rect(), toQColor(blendColor == clDefault ? clHighlight : blendColor));
    }
    TBitmap bitmap;
    BitmapAccess::SetImage(bitmap, image);
    canvas.Draw(x, y, bitmap);
}

bool TImageList::Overlay(int imageIndex, int overlay)
{
    // Overlay slots run from 0 to OverlayCount - 1 and each names one image index. A bad slot or a
    // bad image index is refused with false, and nothing is stored.
    if (overlay < 0 || overlay >= OverlayCount || imageIndex < 0 || imageIndex >= Count())
        return false;
    m_overlays[overlay] = imageIndex;
    return true;
}

int TImageList::OverlayImage(int overlay) const noexcept
{
    if (overlay < 0 || overlay >= OverlayCount)
        return -1;
    return m_overlays[overlay];
}

void TImageList::RegisterChanges(TChangeLink* link)
{
    // A null link or one already registered here is ignored. A link registered with another list
    // is first moved off it, because a link has a single sender.
    if (!link || std::find(m_links.begin(), m_links.end(), link) != m_links.end())
        return;
    if (link->m_sender)
        link->m_sender->UnRegisterChanges(link);
    m_links.push_back(link);
    link->m_sender = this;
}

void TImageList::UnRegisterChanges(TChangeLink* link)
{
    auto it = std::find(m_links.begin(), m_links.end(), link);
    if (it == m_links.end())
        return;
    m_links.erase(it);
    link->m_sender = nullptr;
}

void TImageList::changed()
{
    // The loop runs over a copy because an OnChange handler may register or unregister links. A
    // link removed in the meantime is checked against the live vector and skipped.
    const std::vector<TChangeLink*> links = m_links;
    for (TChangeLink* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end() && link->OnChange)
            link->OnChange(*this);
}

QImage ImageListAccess::Image(const TImageList& list, int index)
{
    if (index < 0 || index >= list.Count())
        return {};
    // A bad index gives a null QImage instead of failing.
    return list.m_impl->images[std::size_t(index)];
}
