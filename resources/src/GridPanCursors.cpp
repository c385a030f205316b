// The grid's pan cursors (8000..8008) and pan origins (INTLI1..INTLI3): a ring at the origin,
// with black arrows toward the ways the view may move, on a see-through background.
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "resources/GridCursors.h"

#include <array>
#include <cmath>
#include <memory>

namespace resources {

namespace {

constexpr int Size = 32;
constexpr TColor SeeThrough = 0xFF00FF;

struct Way {
    int dx;
    int dy;
};
constexpr Way Down { 0, 1 }, Left { -1, 0 }, Right { 1, 0 }, Up { 0, -1 };
// The ways of 8001..8008: down, left, right, up, up-right, up-left, down-right, down-left.
constexpr std::array<Way, 8> CursorWays { Down, Left, Right, Up, Way { 1, -1 }, Way { -1, -1 },
    Way { 1, 1 }, Way { -1, 1 } };

std::unique_ptr<TBitmap> blank()
{
    auto bitmap = std::make_unique<TBitmap>(Size, Size);
    TCanvas& c = bitmap->Canvas();
    c.Brush().SetColor(SeeThrough);
    c.FillRect({ 0, 0, Size, Size });
    bitmap->SetTransparentColor(SeeThrough);
    bitmap->SetTransparent(true);
    return bitmap;
}

// A triangle from the centre toward way: its tip reach pixels out, its base width wide.
void arrow(TCanvas& c, Way way, int reach, int width)
{
    const double length = std::hypot(way.dx, way.dy);
    const double ux = way.dx / length, uy = way.dy / length;
    const double centre = Size / 2.0;
    const double baseAt = reach - width * 0.8;
    const auto at = [&](double along, double across) {
        return TPoint { int(std::lround(centre + ux * along - uy * across)),
            int(std::lround(centre + uy * along + ux * across)) };
    };
    const std::array<TPoint, 3> points { at(reach, 0), at(baseAt, width / 2.0),
        at(baseAt, -width / 2.0) };
    c.Brush().SetColor(clBlack);
    c.Pen().SetColor(clBlack);
    c.Polygon(points);
}

// The origin mark: a ring, white inside, so it shows on any cell.
void ring(TCanvas& c, int radius)
{
    const int m = Size / 2;
    c.Pen().SetColor(clBlack);
    c.Brush().SetColor(clWhite);
    c.Ellipse(m - radius, m - radius, m + radius + 1, m + radius + 1);
    c.Brush().SetColor(clBlack);
    c.FillRect({ m - 1, m - 1, m + 1, m + 1 });
}

std::unique_ptr<TBitmap> makeCursor(int index)
{
    auto bitmap = blank();
    TCanvas& c = bitmap->Canvas();
    if (index == 0) {
        for (Way way : { Down, Left, Right, Up })
            arrow(c, way, 13, 8);
    } else
        arrow(c, CursorWays[std::size_t(index - 1)], 15, 12);
    ring(c, 4);
    return bitmap;
}

std::unique_ptr<TBitmap> makePicture(bool across, bool upDown)
{
    auto bitmap = blank();
    TCanvas& c = bitmap->Canvas();
    c.Pen().SetColor(clGray);
    c.Brush().SetColor(clWhite);
    c.Ellipse(0, 0, Size, Size);
    if (upDown) {
        arrow(c, Up, 14, 9);
        arrow(c, Down, 14, 9);
    }
    if (across) {
        arrow(c, Left, 14, 9);
        arrow(c, Right, 14, 9);
    }
    c.Brush().SetColor(clBlack);
    c.FillRect({ Size / 2 - 2, Size / 2 - 2, Size / 2 + 2, Size / 2 + 2 });
    return bitmap;
}

} // namespace

const TBitmap* GridPanCursorImage(TCursor id, TPoint& hotSpot)
{
    static std::array<std::unique_ptr<TBitmap>, 9> cursors;
    const int index = id - GridPanCursor;
    if (index < 0 || index > 8)
        return nullptr;
    auto& cursor = cursors[std::size_t(index)];
    if (!cursor)
        cursor = makeCursor(index);
    hotSpot = { Size / 2, Size / 2 };
    return cursor.get();
}

const TBitmap* GridPanPicture(std::string_view name)
{
    static std::array<std::unique_ptr<TBitmap>, 3> pictures;
    int index = -1;
    if (name == "INTLI1")
        index = 0;
    else if (name == "INTLI2")
        index = 1;
    else if (name == "INTLI3")
        index = 2;
    if (index < 0)
        return nullptr;
    auto& picture = pictures[std::size_t(index)];
    if (!picture)
        picture = makePicture(index != 1, index != 2);
    return picture.get();
}

} // namespace resources
