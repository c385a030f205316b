// The arrows a row or column move shows: their outlines as the pixels they cover.
#include "grid/ArrowWindow.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Paints each Shape rectangle as '#' into a grid of '.' sized by Extent. Each rectangle must be
// one row high and no pixel may be painted twice. at() throws if a rectangle lies outside the
// extent.
std::vector<std::string> picture(TArrowDirection direction)
{
    const TSize size = TArrowWindow::Extent(direction);
    std::vector<std::string> rows(std::size_t(size.cy), std::string(std::size_t(size.cx), '.'));
    for (const TRect& r : TArrowWindow::Shape(direction)) {
        EXPECT_EQ(r.Height(), 1);
        for (int x = r.Left; x < r.Right; ++x) {
            char& pixel = rows.at(std::size_t(r.Top)).at(std::size_t(x));
            EXPECT_EQ(pixel, '.') << "rows overlap at " << x << "," << r.Top;
            pixel = '#';
        }
    }
    return rows;
}

} // namespace

TEST(ArrowWindow, OutlinesCoverTheArrowPixels)
{
    struct Case {
        TArrowDirection direction;
        std::vector<std::string> pixels;
    };
    // The up arrow is 10 wide and 9 tall; the down arrow is 9 wide and 8 tall.
    const Case cases[] = {
        { arrUp,
            { "....#.....", "...###....", "..#####...", ".#######..", "#########.", "...####...",
                "...####...", "...####...", "...####..." } },
        { arrDown,
            { "...####..", "...####..", "...####..", "...####..", ".#######.", "..#####..",
                "...###...", "....#...." } },
        { arrRight,
            { "........", "....#...", "....##..", "#######.", "########", "########", "#######.",
                "....##..", "....#...", "........" } },
        { arrLeft,
            { "........", "...#....", "..##....", ".#######", "########", "########", ".#######",
                "..##....", "...#....", "........" } },
    };
    for (const Case& c : cases) {
        // Failures name the direction by its integer value.
        SCOPED_TRACE(int(c.direction));
        EXPECT_EQ(picture(c.direction), c.pixels);
    }
}

// Show places the window's top-left corner at the given point; Hide makes it invisible again and
// empties its bounds.
TEST(ArrowWindow, HiddenUntilShownAndWhereShown)
{
    TArrowWindow arrow(arrDown);
    EXPECT_FALSE(arrow.Visible());
    arrow.Show({ 100, 50 });
    EXPECT_TRUE(arrow.Visible());
    EXPECT_EQ(arrow.BoundsRect().Left, 100);
    EXPECT_EQ(arrow.BoundsRect().Top, 50);
    arrow.Hide();
    EXPECT_FALSE(arrow.Visible());
    EXPECT_TRUE(arrow.BoundsRect().IsEmpty());
}
