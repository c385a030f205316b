// The status bar: the bottom strip of its form, whatever size the form takes, set apart from
// the area above by a line.
#include "platform/TForm.h"
#include "platform/TStatusBar.h"
#include "platform/testing/GuiTest.h"

#include <memory>

namespace {

class StatusBars : public GuiTest { };

} // namespace

TEST_F(StatusBars, TakesTheBottomOfTheFormAndDrawsALineOnTop)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(10, 10, 320, 200);
    form->SetColor(clWindow);
    auto* bar = new TStatusBar(form.get());
    bar->SetParent(form.get());
    form->Show();

    // At each of the three sizes the bar must span the client width and the bottom 19 pixels of
    // the client area, so it follows every resize.
    for (const TSize size : { TSize { 320, 200 }, TSize { 200, 120 }, TSize { 400, 300 } }) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        form->SetWidth(size.cx);
        form->SetHeight(size.cy);
        EXPECT_EQ(bar->BoundsRect(),
            Rect(0, form->ClientHeight() - 19, form->ClientWidth(), form->ClientHeight()));
    }

    TBitmap shot = RenderControl(*form);
    // The shot covers the whole window, so the bar's client coordinates are shifted by the client
    // offset.
    const TPoint origin = form->ClientOffset();
    const TRect r = bar->BoundsRect();
    const int y = origin.Y + r.Top;
    // At every seventh pixel along the bar's top row, the row must be the shadow line, 8 pixels
    // down the bar's face, and 2 pixels up the form's clWindow.
    for (int x = origin.X + r.Left; x < origin.X + r.Right; x += 7) {
        SCOPED_TRACE(x);
        EXPECT_EQ(shot.Canvas().Pixels(x, y), ColorToRGB(clBtnShadow));
        EXPECT_EQ(shot.Canvas().Pixels(x, y + 8), ColorToRGB(clBtnFace));
        EXPECT_EQ(shot.Canvas().Pixels(x, y - 2), ColorToRGB(clWindow)) << "the form above";
    }
}
