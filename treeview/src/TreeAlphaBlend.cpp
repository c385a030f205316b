// Alpha blending between the pixels of bitmap canvases, for blended selections, the rubber band,
// hints and the drag image. Colour channels are blended; a pixel's alpha stays as it was.
#include "platform/Exceptions.h"
#include "treeview/TreePaint.h"

#include <algorithm>

namespace treeview {

namespace {

TPixelData lockedPixels(TCanvas& canvas)
{
    TPixelData data;
    Assert(canvas.LockPixels(data), "Alpha blending DC error: no bitmap available.");
    Assert(data.BitsPerPixel == 32, "Alpha blending error: bitmap must use 32 bpp.");
    return data;
}

inline std::uint32_t channel(std::uint32_t pixel, int shift) noexcept
{
    return (pixel >> shift) & 0xFF;
}

inline std::uint32_t clampChannel(int value) noexcept
{
    return std::uint32_t(std::clamp(value, 0, 255));
}

// The rectangle r (canvas coordinates) cut to the pixels of data.
TRect insidePixels(const TRect& r, const TPixelData& data) noexcept
{
    TRect bounds { data.Origin.X, data.Origin.Y, data.Origin.X + data.Width,
        data.Origin.Y + data.Height };
    return IntersectRect(r, bounds);
}

} // namespace

void AlphaBlend(TCanvas* source, TCanvas& destination, const TRect& r, TPoint target,
    TAlphaBlendMode mode, int constantAlpha, int bias)
{
    if (r.IsEmpty())
        return;
    TPixelData dst = lockedPixels(destination);
    if (mode == bmConstantAlphaAndColor) {
        const int a = std::clamp(constantAlpha, 0, 256);
        // bias holds the colour as blue-green-red bytes of a TColor (red lowest).
        const int c[3] = { int((std::uint32_t(bias) >> 16) & 0xFF),
            int((std::uint32_t(bias) >> 8) & 0xFF), int(std::uint32_t(bias) & 0xFF) };
        TRect area = insidePixels(r, dst);
        for (int y = area.Top; y < area.Bottom; ++y) {
            std::uint32_t* line
                = dst.Bits + std::size_t(y - dst.Origin.Y) * std::size_t(dst.Stride);
            for (int x = area.Left; x < area.Right; ++x) {
                std::uint32_t& d = line[x - dst.Origin.X];
                std::uint32_t out = d & 0xFF000000u;
                for (int k = 0; k < 3; ++k) {
                    int shift = 8 * k; // blue, green, red
                    int value = (int(channel(d, shift)) * (256 - a) + c[k] * a) / 256;
                    out |= clampChannel(value) << shift;
                }
                d = out;
            }
        }
        return;
    }

    Assert(source != nullptr, "Alpha blending DC error: no bitmap available.");
    TPixelData src = lockedPixels(*source);
    // The part of r that has source pixels and lands on destination pixels.
    TRect area = insidePixels(r, src);
    TRect landing = area;
    landing.Offset(target.X - r.Left, target.Y - r.Top);
    landing = insidePixels(landing, dst);
    if (landing.IsEmpty())
        return;
    area = { landing.Left - (target.X - r.Left), landing.Top - (target.Y - r.Top),
        landing.Right - (target.X - r.Left), landing.Bottom - (target.Y - r.Top) };
    for (int y = 0; y < area.Height(); ++y) {
        const std::uint32_t* sLine = src.Bits
            + std::size_t(area.Top + y - src.Origin.Y) * std::size_t(src.Stride)
            + (area.Left - src.Origin.X);
        std::uint32_t* dLine = dst.Bits
            + std::size_t(landing.Top + y - dst.Origin.Y) * std::size_t(dst.Stride)
            + (landing.Left - dst.Origin.X);
        for (int x = 0; x < area.Width(); ++x) {
            const std::uint32_t s = sLine[x];
            std::uint32_t& d = dLine[x];
            int a = constantAlpha;
            if (mode == bmPerPixelAlpha)
                a = int(channel(s, 24));
            else if (mode == bmMasterAlpha)
                a = int(channel(s, 24)) * constantAlpha / 256;
            std::uint32_t out = d & 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                int shift = 8 * k;
                int dv = int(channel(d, shift)), sv = int(channel(s, shift));
                // The shift rounds down, negative differences included.
                out |= clampChannel(dv + (((sv - dv) * a) >> 8) + bias) << shift;
            }
            d = out;
        }
    }
}

} // namespace treeview
