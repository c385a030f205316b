// The shaped marker window: shown where asked, at the picture's size, until it is freed.
#include "platform/Application.h"
#include "platform/TForm.h"
#include "platform/TShapedWindow.h"
#include "platform/testing/GuiTest.h"

#include <memory>
#include <vector>

namespace {

class ShapedWindow : public GuiTest { };

} // namespace

TEST_F(ShapedWindow, ShowsThePictureWhereAskedUntilItIsFreed)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.Show();
    RunIdle();

    TBitmap picture(32, 24);
    const std::vector<TRect> shape { { 0, 0, 32, 1 }, { 10, 1, 20, 24 } };
    auto marker = std::make_unique<TShapedWindow>(picture, shape, TPoint { 50, 60 });
    EXPECT_TRUE(marker->Showing());
    EXPECT_EQ(marker->BoundsRect(), Rect(50, 60, 82, 84));
    marker.reset();
    RunIdle();

    // An empty picture shows nothing.
    TShapedWindow empty(TBitmap(), {}, TPoint { 0, 0 });
    EXPECT_FALSE(empty.Showing());
    Beep();
}
