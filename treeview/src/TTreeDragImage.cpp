// The drag picture: prepared once (pre-blend bias, alpha from the colour key and the fading
// curve), shown as colours plus alpha in the layer's translucent window, moved with the pointer.
//
// PrepareDrag -> picture + bias, alpha channel -> ShowDragImage -> draw (Transparency and the
//   post-blend bias) -> DragTo moves the window -> EndDrag hides and forgets
#include "treeview/TTreeDragImage.h"

#include <algorithm>
#include <cmath>

namespace treeview {

namespace {

std::uint32_t biased(std::uint32_t pixel, int bias) noexcept
{
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int value = std::clamp(int((pixel >> shift) & 0xFF) + bias, 0, 255);
        out |= std::uint32_t(value) << shift;
    }
    return out;
}

// Applies bias to every colour channel of picture.
void addBias(TBitmap& picture, int bias)
{
    if (bias == 0 || picture.Empty())
        return;
    TPixelData data;
    if (!picture.Canvas().LockPixels(data))
        return;
    for (int y = 0; y < data.Height; ++y) {
        std::uint32_t* line = data.Bits + std::size_t(y) * std::size_t(data.Stride);
        for (int x = 0; x < data.Width; ++x)
            line[x] = biased(line[x], bias);
    }
}

} // namespace

void TTreeDragImage::PrepareDrag(const TBitmap& dragImage, TPoint imagePosition, TPoint hotSpot)
{
    EndDrag();
    if (dragImage.Empty())
        return;
    m_dragImage = dragImage;
    addBias(m_dragImage, m_preBlendBias);

    // The alpha channel: clear where the colour key is (looked for in the picture as given);
    // else opaque, or with fading falling off from the centre along an exponential curve.
    const int width = m_dragImage.Width();
    const int height = m_dragImage.Height();
    TBitmap original = dragImage;
    TCanvas& source = original.Canvas();
    const TColor key = m_colorKey == clNone ? clNone : ColorToRGB(m_colorKey);
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;
    const double reach = std::max(1.0, std::hypot(cx, cy));
    m_imageAlpha.assign(std::size_t(width) * std::size_t(height), 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t& a = m_imageAlpha[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (key != clNone && source.Pixels(x, y) == key)
                a = 0;
            else if (m_fade)
                a = std::uint8_t(std::min(255.0,
                    std::round(320.0 * std::exp(-3.0 * std::hypot(x - cx, y - cy) / reach))));
        }
    }
    m_hotSpot = hotSpot;
    m_lastPosition = imagePosition;
    m_imagePosition = { imagePosition.X - hotSpot.X, imagePosition.Y - hotSpot.Y };
    m_prepared = true;
    m_shown = false;
}

void TTreeDragImage::draw()
{
    // Per-pixel alpha scaled by the transparency where some pixels are clear or fading; the
    // transparency alone otherwise.
    const bool perPixel = m_fade || m_colorKey != clNone;
    m_alpha.resize(m_imageAlpha.size());
    for (std::size_t i = 0; i < m_imageAlpha.size(); ++i)
        m_alpha[i]
            = perPixel ? std::uint8_t(m_imageAlpha[i] * m_transparency / 255) : m_transparency;
    m_picture = m_dragImage;
    addBias(m_picture, m_postBlendBias);
    m_window.SetPicture(m_picture, m_alpha);
    m_window.SetBounds(GetDragImageRect());
    m_window.Show();
}

void TTreeDragImage::ShowDragImage()
{
    if (!m_prepared || m_shown)
        return;
    m_shown = true;
    draw();
}

void TTreeDragImage::HideDragImage()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_window.Hide();
}

TPoint TTreeDragImage::restricted(TPoint p) const noexcept
{
    switch (m_restriction) {
    case dmrHorizontalOnly:
        return { p.X, m_lastPosition.Y };
    case dmrVerticalOnly:
        return { m_lastPosition.X, p.Y };
    default:
        return p;
    }
}

bool TTreeDragImage::WillMove(TPoint p) const noexcept
{
    return m_prepared && restricted(p) != m_lastPosition;
}

bool TTreeDragImage::DragTo(TPoint p, bool forceRepaint)
{
    if (!m_prepared)
        return false;
    const TPoint to = restricted(p);
    const bool moved = to != m_lastPosition;
    if (moved) {
        m_imagePosition.X += to.X - m_lastPosition.X;
        m_imagePosition.Y += to.Y - m_lastPosition.Y;
        m_lastPosition = to;
        if (m_shown)
            m_window.SetBounds(GetDragImageRect());
    }
    if (forceRepaint && m_shown)
        draw();
    return moved || (forceRepaint && m_shown);
}

void TTreeDragImage::EndDrag()
{
    HideDragImage();
    m_prepared = false;
    m_dragImage = TBitmap();
    m_picture = TBitmap();
    m_imageAlpha.clear();
    m_alpha.clear();
}

TRect TTreeDragImage::GetDragImageRect() const noexcept
{
    if (!m_prepared)
        return {};
    return { m_imagePosition.X, m_imagePosition.Y, m_imagePosition.X + m_dragImage.Width(),
        m_imagePosition.Y + m_dragImage.Height() };
}

} // namespace treeview
