// The scroll box: bars from its content's size, positions kept through resizes, the bars' clicks
// and drags and the wheel, and aligned content that never scrolls.
#include "platform/TCustomControl.h"
#include "platform/TForm.h"
#include "platform/TScrollBox.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <memory>

namespace {

// A shown form holding a box of 200 x 150 with a content control at its top left.
class ScrollBox : public GuiTest {
protected:
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TScrollBox* box = new TScrollBox(form.get());
    TCustomControl* content = new TCustomControl(form.get());
    const int bar = GetSystemMetrics(SM_CXVSCROLL);

    void SetUp() override
    {
        form->SetBounds(0, 0, 400, 300);
        box->SetParent(form.get());
        box->SetBounds(0, 0, 200, 150);
        content->SetBounds(0, 0, 100, 100);
        box->SetContent(content);
        form->Show();
    }

    TScrollInfo info(int which)
    {
        TScrollInfo i;
        i.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        box->GetScrollInfo(which, i);
        return i;
    }

    // Checks that the content sits where the positions put it.
    void expectScrolledTo(int x, int y)
    {
        EXPECT_EQ(box->HorzPosition(), x);
        EXPECT_EQ(box->VertPosition(), y);
        EXPECT_EQ(content->Left(), -x);
        EXPECT_EQ(content->Top(), -y);
        if (box->ScrollBarVisible(SB_HORZ)) {
            EXPECT_EQ(info(SB_HORZ).nPos, x);
        }
        if (box->ScrollBarVisible(SB_VERT)) {
            EXPECT_EQ(info(SB_VERT).nPos, y);
        }
    }
};

} // namespace

TEST_F(ScrollBox, BarsShowOnlyForTheSidesTheContentReachesPast)
{
    struct Case {
        const char* name;
        int width, height;
        bool horizontal, vertical;
    };
    // The box is 200 x 150; a bar that shows takes room from the other side.
    const Case cases[] = {
        { "smaller than the box", 100, 100, false, false },
        { "exactly the box", 200, 150, false, false },
        { "wider", 300, 100, true, false },
        { "taller", 100, 300, false, true },
        { "both", 300, 300, true, true },
        { "wider, then too tall for the room left", 210, 150 - bar + 1, true, true },
        { "taller, then too wide for the room left", 200 - bar + 1, 160, true, true },
        { "wider, still fits under the bar", 210, 150 - bar, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content->SetBounds(0, 0, c.width, c.height);
        EXPECT_EQ(box->ScrollBarVisible(SB_HORZ), c.horizontal);
        EXPECT_EQ(box->ScrollBarVisible(SB_VERT), c.vertical);
        EXPECT_EQ(box->ClientWidth(), 200 - (c.vertical ? bar : 0));
        EXPECT_EQ(box->ClientHeight(), 150 - (c.horizontal ? bar : 0));
        EXPECT_EQ(box->HorzRange(), c.width);
        EXPECT_EQ(box->VertRange(), c.height);
        if (c.horizontal) {
            EXPECT_EQ(info(SB_HORZ).nMax, c.width - 1);
            EXPECT_EQ(int(info(SB_HORZ).nPage), box->ClientWidth());
        }
        if (c.vertical) {
            EXPECT_EQ(info(SB_VERT).nMax, c.height - 1);
            EXPECT_EQ(int(info(SB_VERT).nPage), box->ClientHeight());
        }
        expectScrolledTo(0, 0);
    }
}

TEST_F(ScrollBox, PositionsStayWithinTheRangeAsTheBoxOrTheContentChangesSize)
{
    content->SetBounds(0, 0, 400, 300);
    box->ScrollTo(1000, 1000);
    expectScrolledTo(400 - (200 - bar), 300 - (150 - bar));
    box->ScrollTo(-5, 20);
    expectScrolledTo(0, 20);
    box->ScrollTo(1000, 1000);

    // A larger box shows the end of the content at its edges; one larger still needs no bars.
    box->SetBounds(0, 0, 300, 250);
    expectScrolledTo(400 - (300 - bar), 300 - (250 - bar));
    EXPECT_EQ(content->Left() + content->Width(), box->ClientWidth());
    EXPECT_EQ(content->Top() + content->Height(), box->ClientHeight());
    box->SetBounds(0, 0, 400, 300);
    EXPECT_FALSE(box->ScrollBarVisible(SB_HORZ));
    EXPECT_FALSE(box->ScrollBarVisible(SB_VERT));
    expectScrolledTo(0, 0);

    // A smaller box keeps the position it had; content shrinking pulls it back.
    box->SetBounds(0, 0, 200, 150);
    box->ScrollTo(50, 60);
    box->SetBounds(0, 0, 150, 100);
    expectScrolledTo(50, 60);
    content->SetBounds(content->Left(), content->Top(), 160, 300);
    expectScrolledTo(160 - (150 - bar), 60);
    content->SetBounds(content->Left(), content->Top(), 0, 0);
    expectScrolledTo(0, 0);
    EXPECT_FALSE(box->ScrollBarVisible(SB_HORZ));
    EXPECT_FALSE(box->ScrollBarVisible(SB_VERT));
}

TEST_F(ScrollBox, TheBarsAndTheWheelScrollTheContent)
{
    content->SetBounds(0, 0, 400, 1000);
    const int page = box->ClientHeight();
    const int notch = WheelScrollLines() * TScrollBox::Increment;

    SendNativeScroll(*box, SB_VERT, NativeScroll::LineDown);
    expectScrolledTo(0, TScrollBox::Increment);
    SendNativeScroll(*box, SB_VERT, NativeScroll::PageDown);
    expectScrolledTo(0, TScrollBox::Increment + page);
    SendNativeScroll(*box, SB_VERT, NativeScroll::LineUp);
    expectScrolledTo(0, page);
    SendNativeThumbDrag(*box, SB_VERT, 500);
    expectScrolledTo(0, 500);
    SendNativeThumbDrag(*box, SB_HORZ, 120);
    expectScrolledTo(120, 500);
    SendNativeScroll(*box, SB_HORZ, NativeScroll::PageUp);
    expectScrolledTo(0, 500);

    // The wheel over the content reaches the box: down and up, sideways with Shift or a tilt.
    SendNativeWheel(*content, { 10, 10 }, 0, -120);
    expectScrolledTo(0, 500 + notch);
    SendNativeWheel(*content, { 10, 10 }, 0, 120);
    expectScrolledTo(0, 500);
    SendNativeWheel(*box, { 10, 10 }, 0, -120, { .Shift = true });
    expectScrolledTo(notch, 500);
    SendNativeWheel(*box, { 10, 10 }, 120, 0);
    expectScrolledTo(0, 500);

    // Only a horizontal bar: the wheel scrolls sideways.
    content->SetBounds(content->Left(), content->Top(), 400, 100);
    ASSERT_FALSE(box->ScrollBarVisible(SB_VERT));
    SendNativeWheel(*content, { 10, 10 }, 0, -120);
    expectScrolledTo(notch, 0);
}

TEST_F(ScrollBox, AWheelWithNothingToScrollGoesToTheParent)
{
    int parentWheels = 0;
    form->OnMouseWheel = [&](TObject&, TShiftState, int, TPoint, bool& handled) {
        ++parentWheels;
        handled = true;
    };
    SendNativeWheel(*content, { 10, 10 }, 0, -120);
    EXPECT_EQ(parentWheels, 1);
    content->SetBounds(0, 0, 100, 400);
    SendNativeWheel(*content, { 10, 10 }, 0, -120);
    EXPECT_EQ(parentWheels, 1);
}

TEST_F(ScrollBox, AlignedContentFillsTheBoxWithoutBarsAndFreedContentIsForgotten)
{
    content->SetBounds(0, 0, 600, 500);
    box->ScrollTo(100, 100);
    content->SetAlign(alClient);
    EXPECT_FALSE(box->ScrollBarVisible(SB_HORZ));
    EXPECT_FALSE(box->ScrollBarVisible(SB_VERT));
    EXPECT_EQ(content->BoundsRect(), box->ClientRect());
    EXPECT_EQ(box->ClientRect(), (TRect { 0, 0, 200, 150 }));
    box->ScrollTo(50, 50);
    EXPECT_EQ(content->BoundsRect(), box->ClientRect()) << "it does not scroll";
    box->SetBounds(0, 0, 120, 80);
    EXPECT_EQ(content->BoundsRect(), (TRect { 0, 0, 120, 80 }));
    EXPECT_FALSE(box->ScrollBarVisible(SB_HORZ));

    // Back unaligned at the top left, it scrolls from the start again.
    content->SetAlign(alNone);
    content->SetBounds(0, 0, 300, 50);
    EXPECT_TRUE(box->ScrollBarVisible(SB_HORZ));
    expectScrolledTo(0, 0);

    box->ScrollTo(30, 0);
    delete content;
    content = nullptr;
    EXPECT_EQ(box->Content(), nullptr);
    EXPECT_FALSE(box->ScrollBarVisible(SB_HORZ));
    EXPECT_EQ(box->HorzPosition(), 0);
}
