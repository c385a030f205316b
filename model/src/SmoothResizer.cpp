// The smooth resize: one pass along each row as it arrives, then each finished row of the result
// gathered from the rows it covers, so only the result and one row are ever held.
#include "model/ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Which source pixels make up each target pixel along one side, and how much each counts.
struct Taps {
    std::vector<int> First; // per target pixel
    std::vector<int> Count;
    std::vector<int> Offset; // into Weights
    std::vector<float> Weights;
};

Taps makeTaps(int source, int target)
{
    Taps taps;
    taps.First.resize(std::size_t(target));
    taps.Count.resize(std::size_t(target));
    taps.Offset.resize(std::size_t(target));
    const double scale = double(source) / double(target);
    for (int i = 0; i < target; ++i) {
        taps.Offset[std::size_t(i)] = int(taps.Weights.size());
        if (target <= source) {
            // Shrinking: the area the target pixel covers, each source pixel by its overlap.
            const double low = i * scale;
            const double high = std::min(double(source), (i + 1) * scale);
            const int first = int(std::floor(low));
            const int last = std::min(source - 1, int(std::ceil(high)) - 1);
            taps.First[std::size_t(i)] = first;
            taps.Count[std::size_t(i)] = last - first + 1;
            for (int k = first; k <= last; ++k) {
                const double overlap = std::min(high, k + 1.0) - std::max(low, double(k));
                taps.Weights.push_back(float(overlap / scale));
            }
        } else {
            // Growing: between the two source pixels whose centres enclose the target's centre.
            const double centre = (i + 0.5) * scale - 0.5;
            const int left = int(std::floor(centre));
            const double t = centre - left;
            const int a = std::clamp(left, 0, source - 1);
            const int b = std::clamp(left + 1, 0, source - 1);
            taps.First[std::size_t(i)] = a;
            if (a == b) {
                taps.Count[std::size_t(i)] = 1;
                taps.Weights.push_back(1.0f);
            } else {
                taps.Count[std::size_t(i)] = 2;
                taps.Weights.push_back(float(1.0 - t));
                taps.Weights.push_back(float(t));
            }
        }
    }
    return taps;
}

} // namespace

struct SmoothResizer::Impl {
    Impl(int sourceWidth, int sourceHeight, int width, int height)
        : SourceWidth(sourceWidth)
        , SourceHeight(sourceHeight)
        , Width(width)
        , Height(height)
        , Across(makeTaps(sourceWidth, width))
        , Down(makeTaps(sourceHeight, height))
        , Row(std::size_t(width) * 3)
        , Sums(std::size_t(width) * std::size_t(height) * 3)
    {
    }

    int SourceWidth;
    int SourceHeight;
    int Width;
    int Height;
    Taps Across;
    Taps Down;
    std::vector<float> Row; // the current source row resized across: r, g, b per pixel
    std::vector<float> Sums; // the result so far: r, g, b per pixel
    int NextRow = 0;
    int FirstOpen = 0; // the first target row still gathering source rows
};

SmoothResizer::SmoothResizer(int sourceWidth, int sourceHeight, int width, int height)
{
    Assert(sourceWidth > 0 && sourceHeight > 0 && width > 0 && height > 0,
        "A resize needs pictures of at least one pixel.");
    m_impl = std::make_unique<Impl>(sourceWidth, sourceHeight, width, height);
}

SmoothResizer::~SmoothResizer() = default;

void SmoothResizer::AddRow(const std::uint32_t* row)
{
    Impl& d = *m_impl;
    Assert(d.NextRow < d.SourceHeight, "More rows than the source picture has.");
    for (int x = 0; x < d.Width; ++x) {
        const std::size_t i = std::size_t(x);
        const std::uint32_t* pixel = row + d.Across.First[i];
        const float* weight = &d.Across.Weights[std::size_t(d.Across.Offset[i])];
        float r = 0, g = 0, b = 0;
        for (int k = 0; k < d.Across.Count[i]; ++k) {
            const std::uint32_t p = pixel[k];
            r += weight[k] * float((p >> 16) & 0xFF);
            g += weight[k] * float((p >> 8) & 0xFF);
            b += weight[k] * float(p & 0xFF);
        }
        d.Row[3 * i] = r;
        d.Row[3 * i + 1] = g;
        d.Row[3 * i + 2] = b;
    }
    const int y = d.NextRow++;
    // Target rows take source rows in order, so the ones this row reaches start at FirstOpen.
    while (d.FirstOpen < d.Height
        && d.Down.First[std::size_t(d.FirstOpen)] + d.Down.Count[std::size_t(d.FirstOpen)] <= y)
        ++d.FirstOpen;
    for (int j = d.FirstOpen; j < d.Height && d.Down.First[std::size_t(j)] <= y; ++j) {
        const int k = y - d.Down.First[std::size_t(j)];
        if (k >= d.Down.Count[std::size_t(j)])
            continue;
        const float weight = d.Down.Weights[std::size_t(d.Down.Offset[std::size_t(j)] + k)];
        float* sums = &d.Sums[std::size_t(j) * std::size_t(d.Width) * 3];
        for (std::size_t i = 0; i < d.Row.size(); ++i)
            sums[i] += weight * d.Row[i];
    }
}

PixelImage SmoothResizer::Finish()
{
    Impl& d = *m_impl;
    Assert(d.NextRow == d.SourceHeight, "A resize finished before all rows were added.");
    PixelImage result(d.Width, d.Height);
    auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
    for (std::size_t i = 0; i < result.Pixels.size(); ++i)
        result.Pixels[i] = OpaquePixel(
            channel(d.Sums[3 * i]), channel(d.Sums[3 * i + 1]), channel(d.Sums[3 * i + 2]));
    return result;
}

PixelImage ResizeSmooth(const PixelImage& source, int width, int height)
{
    SmoothResizer resizer(source.Width, source.Height, width, height);
    for (int y = 0; y < source.Height; ++y)
        resizer.AddRow(source.Pixels.data() + std::size_t(y) * std::size_t(source.Width));
    return resizer.Finish();
}
