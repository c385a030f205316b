// The status window as it shows: its size and place on the screen, where its controls sit,
// and what a rendering of it has at the points its layout gives.
#include "dialogs/TOVStatusDialog.h"
#include "dialogs/TfrmStatus.h"
#include "platform/TLabel.h"
#include "platform/TProgressBar.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"

#include <vector>

namespace {

// The rows from the first to the last one holding ink, within r.
int inkHeight(TBitmap& shot, const TRect& r)
{
    int first = -1, last = -1;
    for (int y = r.Top; y < r.Bottom; ++y)
        if (InkIn(shot, Rect(r.Left, y, r.Right, y + 1)) > 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    return first < 0 ? 0 : last - first + 1;
}

// The bar's fill is the highlight colour, blue in the test palette; its groove is grey.
bool isFill(TColor c)
{
    return GetBValue(c) > GetRValue(c) + 60;
}

class StatusFormLayout : public GuiTest {
protected:
    FakeClock clock;
    TOVStatusDialog dialog { nullptr };
};

} // namespace

TEST_F(StatusFormLayout, SitsCentredWithItsControlsWhereTheLayoutSays)
{
    dialog.Show();
    TfrmStatus& form = *dialog.Form();
    EXPECT_EQ(form.ClientWidth(), 392);
    EXPECT_EQ(form.ClientHeight(), 121);
    EXPECT_EQ(form.Left(), (GetSystemMetrics(SM_CXSCREEN) - form.Width()) / 2);
    EXPECT_EQ(form.Top(), (GetSystemMetrics(SM_CYSCREEN) - form.Height()) / 2);
    EXPECT_TRUE(form.BorderIcons().Empty()) << "no close box";

    struct Place {
        TControl* control;
        int left, top;
    };
    for (const Place& p :
        { Place { form.lblStatusText, 8, 8 }, Place { form.lblStatusTextExtra, 8, 32 },
            Place { form.lblStartTime, 8, 80 }, Place { form.lblElapsedTime, 8, 96 } }) {
        SCOPED_TRACE(p.control->Name());
        EXPECT_EQ(p.control->Left(), p.left);
        EXPECT_EQ(p.control->Top(), p.top);
    }
    // The values line up at 96, or further right when a caption reaches there.
    for (TLabel* value : { form.lblStart, form.lblElapsed }) {
        SCOPED_TRACE(value->Name());
        EXPECT_EQ(value->Left(), form.lblStart->Left());
        EXPECT_GE(value->Left(), 96);
        EXPECT_GE(value->Left(), form.lblStartTime->BoundsRect().Right + 4);
        EXPECT_GE(value->Left(), form.lblElapsedTime->BoundsRect().Right + 4);
        EXPECT_EQ(value->Top(), value == form.lblStart ? 80 : 96);
    }
    EXPECT_EQ(form.barProgress->BoundsRect(), Rect(8, 56, 8 + 377, 56 + 17));
    EXPECT_EQ(form.lblStartTime->Caption(), "Start Time:");
    EXPECT_EQ(form.lblElapsedTime->Caption(), "Elapsed Time:");
}

TEST_F(StatusFormLayout, RenderingShowsTheTextsAndTheBarInTheirPlacesOnly)
{
    dialog.SetStatusText("Opening file...");
    dialog.SetStatusTextExtra("/home/ann/pictures");
    dialog.SetShowProgressBar(true);
    dialog.SetProgressPos(50);
    dialog.Show();
    TfrmStatus& form = *dialog.Form();
    TBitmap shot = RenderControl(form);
    ASSERT_EQ(shot.Width(), form.Width());

    const std::vector<TLabel*> labels = { form.lblStatusText, form.lblStatusTextExtra,
        form.lblStartTime, form.lblStart, form.lblElapsedTime, form.lblElapsed };
    for (TLabel* label : labels) {
        SCOPED_TRACE(label->Name());
        EXPECT_GT(InkIn(shot, label->BoundsRect()), 10);
    }
    // Nothing is drawn outside the labels and the bar.
    TBitmap rest = shot;
    rest.Canvas().Brush().SetColor(clWhite);
    for (TLabel* label : labels)
        rest.Canvas().FillRect(label->BoundsRect());
    rest.Canvas().FillRect(form.barProgress->BoundsRect());
    EXPECT_EQ(InkIn(rest, Rect(0, 0, rest.Width(), rest.Height())), 0);

    // The status line is the large one: its letters stand taller than those of the second line.
    EXPECT_GT(inkHeight(shot, form.lblStatusText->BoundsRect()),
        inkHeight(shot, form.lblStatusTextExtra->BoundsRect()) + 4);

    // Half the bar is filled, from the left.
    const TRect bar = form.barProgress->BoundsRect();
    const int middle = bar.Top + bar.Height() / 2;
    EXPECT_TRUE(isFill(shot.Canvas().Pixels(bar.Left + bar.Width() / 4, middle)));
    EXPECT_FALSE(isFill(shot.Canvas().Pixels(bar.Left + bar.Width() * 3 / 4, middle)));
}

TEST_F(StatusFormLayout, HiddenPartsLeaveTheirPlacesEmpty)
{
    dialog.SetShowTimeElapsed(false);
    dialog.Show();
    TfrmStatus& form = *dialog.Form();
    TBitmap shot = RenderControl(form);
    EXPECT_GT(InkIn(shot, form.lblStart->BoundsRect()), 10);
    EXPECT_EQ(InkIn(shot, form.lblElapsedTime->BoundsRect()), 0);
    EXPECT_EQ(InkIn(shot, form.lblElapsed->BoundsRect()), 0);
    const TRect bar = form.barProgress->BoundsRect();
    const TColor face = shot.Canvas().Pixels(bar.Right + 2, bar.Top + 2);
    for (int x = bar.Left; x < bar.Right; x += 8)
        EXPECT_EQ(shot.Canvas().Pixels(x, bar.Top + bar.Height() / 2), face)
            << "no bar without ShowProgressBar, x " << x;

    // Shown later, the bar appears in its place.
    dialog.SetShowProgressBar(true);
    dialog.SetProgressPos(100);
    shot = RenderControl(form);
    EXPECT_TRUE(
        isFill(shot.Canvas().Pixels(bar.Left + bar.Width() / 2, bar.Top + bar.Height() / 2)));
}
