// The tree's own drag picture: the alpha it gives each pixel (transparency, colour key, fading),
// the biases on its colours, and how it follows the pointer within its move restriction.
#include "platform/testing/GuiTest.h"
#include "treeview/TTreeDragImage.h"

#include <gtest/gtest.h>
#include <vector>

using namespace treeview;

namespace {

// 21 x 11 pixels of grey 100, the left column in the key colour red.
TBitmap picture()
{
    // Grey 100 fills the bitmap, then the red key fills column x 0.
    TBitmap b(21, 11);
    b.Canvas().Brush().SetColor(RGB(100, 100, 100));
    b.Canvas().FillRect({ 0, 0, 21, 11 });
    b.Canvas().Brush().SetColor(clRed);
    b.Canvas().FillRect({ 0, 0, 1, 11 });
    return b;
}

class DragImageTest : public ::testing::Test {
protected:
    // The GUI is started once for the whole suite, before its first test.
    static void SetUpTestSuite() { StartGuiForTests(); }
};

TEST_F(DragImageTest, AlphaFollowsTransparencyColourKeyAndFading)
{
    struct Case {
        const char* name;
        TColor key;
        bool fade;
        int keyAlpha; // the red column
        int centre;
        bool fallsOff; // lower at the corners, and steadily so
    };
    // keyAlpha -1 skips the key-column check. With fading, the key column's value is not fixed,
    // except where the colour key zeroes it.
    const Case cases[] = {
        { "plain", clNone, false, 140, 140, false },
        { "colour key", clRed, false, 0, 140, false },
        { "fading", clNone, true, -1, 140, true },
        { "colour key and fading", clRed, true, 0, 140, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeDragImage image;
        image.SetTransparency(140);
        image.SetColorKey(c.key);
        image.SetFade(c.fade);
        // The pointer is at {500, 400} with the hot spot at {10, 5} in the picture.
        image.PrepareDrag(picture(), { 500, 400 }, { 10, 5 });
        image.ShowDragImage();
        const std::vector<std::uint8_t>& alpha = image.Alpha();
        // One alpha value per pixel, stored row by row.
        ASSERT_EQ(alpha.size(), 21u * 11u);
        // Row-major: index y * 21 + x.
        auto at = [&](int x, int y) { return int(alpha[std::size_t(y * 21 + x)]); };
        if (c.keyAlpha >= 0) {
            EXPECT_EQ(at(0, 5), c.keyAlpha);
        }
        // The centre keeps the 140 transparency in every case.
        EXPECT_EQ(at(10, 5), c.centre);
        if (c.fallsOff) {
            // The far corner stays visible but falls below half of the centre.
            EXPECT_GT(at(20, 10), 0);
            EXPECT_LT(at(20, 10), c.centre / 2);
            // Along the middle row, alpha never rises as x moves from the centre to the right
            // edge.
            for (int x = 11; x < 21; ++x)
                EXPECT_LE(at(x, 5), at(x - 1, 5)) << x;
        } else {
            EXPECT_EQ(at(20, 10), c.centre);
        }
        EXPECT_EQ(image.Window().Alpha(), alpha) << "the window shows that alpha";
    }
}

TEST_F(DragImageTest, BiasesDarkenOrBrightenThePicture)
{
    struct Case {
        int pre, post;
        int grey;
    };
    // Biases add to the grey 100 and clamp: 100 - 50 = 50; 50 + 30 = 80; 100 - 120 clamps to 0;
    // 100 + 127 + 127 clamps to 255.
    for (Case c : { Case { 0, 0, 100 }, Case { -50, 0, 50 }, Case { -50, 30, 80 },
             Case { -120, 0, 0 }, Case { 127, 127, 255 } }) {
        SCOPED_TRACE(std::to_string(c.pre) + " " + std::to_string(c.post));
        TTreeDragImage image;
        image.SetPreBlendBias(std::int8_t(c.pre));
        image.SetPostBlendBias(std::int8_t(c.post));
        image.PrepareDrag(picture(), { 0, 0 }, { 0, 0 });
        image.ShowDragImage();
        TBitmap shown = image.Picture();
        EXPECT_EQ(shown.Canvas().Pixels(10, 5), RGB(c.grey, c.grey, c.grey));
    }
}

TEST_F(DragImageTest, FollowsThePointerWithinItsRestriction)
{
    TTreeDragImage image;
    EXPECT_FALSE(image.DragTo({ 1, 1 })) << "nothing prepared";
    image.SetMoveRestriction(dmrHorizontalOnly);
    image.PrepareDrag(picture(), { 500, 400 }, { 10, 5 });
    // The rectangle is the pointer minus the hot spot, plus the picture size: 500 - 10 = 490 and
    // 400 - 5 = 395, then 21 by 11.
    EXPECT_EQ(image.GetDragImageRect(), (TRect { 490, 395, 511, 406 }));
    EXPECT_FALSE(image.Visible());
    image.ShowDragImage();
    EXPECT_TRUE(image.Visible());
    // With horizontal-only movement, a change in y alone moves nothing.
    EXPECT_FALSE(image.WillMove({ 500, 480 })) << "only sideways";
    // x moves by 30, so the rectangle shifts to 520. The y change is ignored, and the top stays at
    // 395.
    EXPECT_TRUE(image.DragTo({ 530, 480 }));
    EXPECT_EQ(image.GetDragImageRect(), (TRect { 520, 395, 541, 406 }));
    EXPECT_EQ(image.Window().BoundsRect(), image.GetDragImageRect());
    // x is unchanged at 530, so there is no allowed movement and the call returns false.
    EXPECT_FALSE(image.DragTo({ 530, 300 }));
    EXPECT_TRUE(image.DragTo({ 530, 300 }, true)) << "forced";
    image.HideDragImage();
    EXPECT_FALSE(image.Window().Visible());
    image.EndDrag();
    // Ending the drag drops the prepared picture and empties the rectangle.
    EXPECT_FALSE(image.Prepared());
    EXPECT_TRUE(image.GetDragImageRect().IsEmpty());
}

} // namespace
