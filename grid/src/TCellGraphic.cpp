// The cell graphic's copy and the sizes a picture takes in a cell by fit mode.
#include "grid/TCellGraphic.h"

#include <algorithm>
#include <cmath>

namespace grid {

TFitSize FitPictureSize(int cellWidth, int cellHeight, int width, int height, int mode)
{
    const int W = cellWidth, H = cellHeight, w = width, h = height;
    const auto proportional = [&](bool capAtOne) {
        double rx = w < 1 ? 1.0 : double(W) / w;
        double ry = h < 1 ? 1.0 : double(H) / h;
        if (capAtOne) {
            rx = std::min(rx, 1.0);
            ry = std::min(ry, 1.0);
        }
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

} // namespace grid
