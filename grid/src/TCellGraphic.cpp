// The cell graphic's copy, the objects it shows, its packed button sizes, and the sizes a
// picture takes in a cell by fit mode.
#include "grid/TCellGraphic.h"

#include <algorithm>
#include <cmath>

namespace grid {

TFitSize FitPictureSize(int cellWidth, int cellHeight, int width, int height, int mode)
{
    // Gives the size a w by h picture takes in a W by H cell: mode 1 fills the cell, 2 scales
    // keeping proportions, 3 keeps the picture unless too wide or tall, then fills, 4 only
    // shrinks, any other keeps it.
    const int W = cellWidth, H = cellHeight, w = width, h = height;
    const auto proportional = [&](bool capAtOne) {
        // A width or height below 1 gives a ratio of 1 so there is no division by zero.
        double rx = w < 1 ? 1.0 : double(W) / w;
        double ry = h < 1 ? 1.0 : double(H) / h;
        if (capAtOne) {
            // Capping both ratios at 1 means the picture is never enlarged.
            rx = std::min(rx, 1.0);
            ry = std::min(ry, 1.0);
        }
        // The smaller ratio wins: in a 100 by 50 cell a 200 by 200 picture has rx 0.5, ry 0.25, so
        // it becomes 50 by 50.
        if (rx >= ry)
            return TFitSize { int(std::lround(w * ry)), H };
        return TFitSize { W, int(std::lround(h * rx)) };
    };
    switch (mode) {
    case 1:
        return { W, H };
    case 2:
        return proportional(false);
    case 3:
        if (w > W)
            return { W, H };
        return h <= H ? TFitSize { w, h } : TFitSize { W, H };
    case 4:
        if (w <= W && h <= H)
            return { w, h };
        return proportional(true);
    default:
        return { w, h };
    }
}

void TCellGraphic::Assign(const TCellGraphic& source)
{
    CellType = source.CellType;
    CellVAlign = source.CellVAlign;
    CellHAlign = source.CellHAlign;
    CellIndex = source.CellIndex;
    CellTransparent = source.CellTransparent;
    CellCreated = source.CellCreated;
    CellBoolean = source.CellBoolean;
    CellAngle = source.CellAngle;
    CellValue = source.CellValue;
    CellErrFrom = source.CellErrFrom;
    CellErrLen = source.CellErrLen;
    CellText = source.CellText;
}

TCellGraphic::~TCellGraphic() = default;

void TCellGraphic::SetObject(TObject* object) noexcept
{
    // The object is only borrowed: any owned one is freed first, and CellCreated false records
    // that the graphic does not own it.
    m_ownedObject.reset();
    m_object = object;
    CellCreated = false;
}

void TCellGraphic::SetObject(std::unique_ptr<TObject> object) noexcept
{
    // The raw pointer is taken before the move, since the unique_ptr is emptied by it.
    m_object = object.get();
    m_ownedObject = std::move(object);
    CellCreated = true;
}

TIntList& TCellGraphic::CreateImages()
{
    if (!m_images)
        m_images = std::make_unique<TIntList>();
    return *m_images;
}

namespace {

std::uint32_t pack(int low, int high) noexcept
{
    // Low value in the lower 16 bits, high value shifted above; a low value wider than 16 bits is
    // cut.
    return (std::uint32_t(high) << 16) | (std::uint32_t(low) & 0xFFFFu);
}

} // namespace

TSize TCellGraphic::ButtonSize() const noexcept
{
    const auto packed = std::uint32_t(CellIndex);
    return { int(packed & 0xFFFFu), int(packed >> 16) };
}

void TCellGraphic::SetButtonSize(int width, int height) noexcept
{
    CellIndex = int(pack(width, height));
}

TPoint TCellGraphic::ButtonPos() const noexcept
{
    // The position shares the double CellValue, so it goes through a 64-bit integer back to the
    // packed 32 bits.
    const auto packed = std::uint32_t(std::int64_t(CellValue));
    return { int(packed & 0xFFFFu), int(packed >> 16) };
}

void TCellGraphic::SetButtonPos(int x, int y) noexcept
{
    CellValue = double(pack(x, y));
}

} // namespace grid
