// The arrows a row or column move shows at its target border.
#include "grid/ArrowWindow.h"

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TShapedWindow.h"

#include <algorithm>
#include <array>

namespace grid {

namespace {

using Outline = std::array<TPoint, 7>;

// Each outline has seven corner points and is picked by the direction's enum value, so the enum's
// order must match the order of the table below.
const Outline& outline(TArrowDirection direction)
{
    // Held as a function-local static so the table is built once, on first use.
    static const std::array<Outline, 4> outlines { {
        { { { 5, 0 }, { 10, 5 }, { 7, 5 }, { 7, 9 }, { 3, 9 }, { 3, 5 }, { 0, 5 } } },
        { { { 3, 0 }, { 7, 0 }, { 7, 4 }, { 9, 4 }, { 5, 8 }, { 1, 4 }, { 3, 4 } } },
        { { { 0, 3 }, { 0, 7 }, { 4, 7 }, { 4, 10 }, { 8, 5 }, { 4, 0 }, { 4, 3 } } },
        { { { 0, 5 }, { 4, 10 }, { 4, 7 }, { 8, 7 }, { 8, 3 }, { 4, 3 }, { 4, 0 } } },
    } };
    return outlines[std::size_t(direction)];
}

// Even-odd rule at the pixel's centre, in halves of a pixel to stay in integers.
bool inside(const Outline& points, int x, int y)
{
    // Pixel centres sit at odd half-units and corners at even ones, so a scan line never passes
    // exactly through a corner and needs no tie-breaking. Pixel (2, 3), for example, is tested at
    // (5, 7).
    const int px = 2 * x + 1;
    const int py = 2 * y + 1;
    bool in = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const int xi = 2 * points[i].X, yi = 2 * points[i].Y;
        const int xj = 2 * points[j].X, yj = 2 * points[j].Y;
        // Only edges whose ends lie on opposite sides of the scan line can cross it.
        if ((yi > py) != (yj > py)) {
            // The edge's x at py, compared without dividing.
            const long lhs = long(px - xi) * (yj - yi);
            // This is the edge's x at py, cross-multiplied by (yj - yi). The comparison flips for
            // edges that run upward, because the multiplier is then negative. Each crossing to the
            // right of the centre toggles in, so an odd count of crossings means inside.
            const long rhs = long(xj - xi) * (py - yi);
            if ((yj > yi) ? lhs < rhs : lhs > rhs)
                in = !in;
        }
    }
    return in;
}

} // namespace

TArrowWindow::TArrowWindow(TArrowDirection direction)
    : m_direction(direction)
{
}

TArrowWindow::~TArrowWindow() = default;

// Pixels run from 0 to the largest coordinate minus one, so an outline reaching x = 10 is 10
// pixels wide.
TSize TArrowWindow::Extent(TArrowDirection direction)
{
    TSize size { 0, 0 };
    for (const TPoint& p : outline(direction)) {
        size.cx = std::max(size.cx, p.X);
        size.cy = std::max(size.cy, p.Y);
    }
    return size;
}

std::vector<TRect> TArrowWindow::Shape(TArrowDirection direction)
{
    const Outline& points = outline(direction);
    const TSize size = Extent(direction);
    std::vector<TRect> rows;
    // Each run of inside pixels in a row becomes one rectangle one pixel high, and the union of
    // these rectangles forms the window's region.
    for (int y = 0; y < size.cy; ++y) {
        int x = 0;
        while (x < size.cx) {
            if (!inside(points, x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < size.cx && inside(points, x, y))
                ++x;
            rows.push_back({ start, y, x, y + 1 });
        }
    }
    return rows;
}

void TArrowWindow::Show(TPoint topLeft)
{
    const TSize size = Extent(m_direction);
    TBitmap image(size.cx, size.cy);
    image.Canvas().Brush().SetColor(clBlack);
    image.Canvas().FillRect({ 0, 0, size.cx, size.cy });
    // The bitmap is solid black, so the region alone gives the arrow its form. Assigning the new
    // window destroys any window an earlier Show made.
    m_window = std::make_unique<TShapedWindow>(image, Shape(m_direction), topLeft);
}

void TArrowWindow::Hide()
{
    m_window.reset();
}

TRect TArrowWindow::BoundsRect() const
{
    // An empty rectangle is returned while the arrow is hidden.
    return m_window ? m_window->BoundsRect() : TRect {};
}

} // namespace grid
