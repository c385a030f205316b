// Panning with the middle button on a real grid and a fake clock: the way the pointer lies from
// the press point moves the current cell a row or column a tick, the cursor shows the way, and
// the next press or key ends it all, wherever the focus is.
#include "GridWindowFixture.h"
#include "grid/GridPointer.h"
#include "platform/TButton.h"
#include "platform/TEdit.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/SyntheticInput.h"
#include "resources/GridCursors.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace grid;

namespace {

// Each case gives the pointer's offset from the press point and which axes may pan. The threshold
// is strict: (5, -5) stays None while 6 on one axis moves. Negative y is Up because screen y grows
// downward. With across false, (40, 9) heads only Down and (40, 0) has no heading at all.
TEST(GridPointerTest, APanHeadsTheWayThePointerLiesBeyondFivePixels)
{
    struct Case {
        TPoint offset;
        bool across;
        bool upDown;
        PanDirection heading;
    };
    const Case cases[] = {
        { { 0, 0 }, true, true, PanDirection::None }, { { 5, -5 }, true, true, PanDirection::None },
        { { 0, 6 }, true, true, PanDirection::Down }, { { -6, 0 }, true, true, PanDirection::Left },
        { { 6, 0 }, true, true, PanDirection::Right }, { { 0, -6 }, true, true, PanDirection::Up },
        { { 9, -9 }, true, true, PanDirection::UpRight },
        { { -9, -9 }, true, true, PanDirection::UpLeft },
        { { 9, 9 }, true, true, PanDirection::DownRight },
        { { -9, 9 }, true, true, PanDirection::DownLeft },
        { { 40, 9 }, false, true, PanDirection::Down }, // vertical only: x ignored
        { { 40, 0 }, false, true, PanDirection::None },
        { { -9, 40 }, true, false, PanDirection::Left }, // horizontal only: y ignored
    };
    for (const Case& c : cases) {
        // Tags any failure with the offset so a bad row of the table can be found.
        SCOPED_TRACE(testing::Message() << c.offset.X << ", " << c.offset.Y);
        EXPECT_EQ(GridPointer::HeadingFor(c.offset, c.across, c.upDown), c.heading);
    }
}

// Checks all nine pan cursors, GridPanCursor through GridPanCursor + 8: each is 32 wide with its
// hot spot at the centre (16, 16). The id just past the set has no image. Only the three named
// origin pictures exist.
TEST(GridPanPictures, EveryCursorAndOriginIsDrawn)
{
    StartGuiForTests();
    for (TCursor id = resources::GridPanCursor; id <= resources::GridPanCursor + 8; ++id) {
        TPoint hotSpot;
        const TBitmap* image = resources::GridPanCursorImage(id, hotSpot);
        ASSERT_NE(image, nullptr) << id;
        EXPECT_EQ(image->Width(), 32);
        EXPECT_EQ(hotSpot, (TPoint { 16, 16 }));
    }
    TPoint hotSpot;
    EXPECT_EQ(resources::GridPanCursorImage(resources::GridPanCursor + 9, hotSpot), nullptr);
    for (const char* name : { "INTLI1", "INTLI2", "INTLI3" })
        EXPECT_NE(resources::GridPanPicture(name), nullptr) << name;
    EXPECT_EQ(resources::GridPanPicture("INTLI4"), nullptr);
}

// The fake clock lets each test decide exactly when the pan timer fires. The origin is the press
// point that every pointer offset is measured from.
class GridPanTest : public GridWindowFixture {
public:
    FakeClock clock;
    const TPoint origin { 200, 150 };

    void SetUp() override
    {
        GridWindowFixture::SetUp();
        form->Show();
        // Waits for the first paint so the grid is laid out before cells are focused and pixel
        // positions are used.
        ASSERT_TRUE(WaitWhilePumping([this] { return grid->PaintCounter() > 0; }));
        // Column 3, row 50 leaves room to pan in any direction.
        grid->FocusCell(3, 50);
    }
    void startPan()
    {
        // A full middle click starts the pan, and the release does not end it, as the capture
        // checks that follow show.
        Synthetic::MouseDown(*grid, mbMiddle, origin.X, origin.Y);
        Synthetic::MouseUp(*grid, mbMiddle, origin.X, origin.Y);
    }
    // The pointer at origin + (dx, dy), then ticks of the pan timer.
    void pointTo(int dx, int dy) { Synthetic::MouseMove(*grid, origin.X + dx, origin.Y + dy); }
    // Each tick moves the clock 10 and runs idle processing so the pan timer can fire once.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            clock.Advance(10);
            RunIdle();
        }
    }
};

// Traced: three ticks at the origin leave row 50. Pointing (0, 30) for three ticks gives row 53
// and the down cursor (+1). Pointing (30, -30) for two ticks moves the column 3→5 and the row
// 53→51, showing the up-right cursor (+5).
TEST_F(GridPanTest, EachTickMovesTheCellTheWayThePointerLies)
{
    grid->IntelliPan = ipBoth;
    startPan();
    EXPECT_TRUE(grid->MouseCapture());
    EXPECT_EQ(grid->Cursor(), resources::GridPanCursor);
    tick(3);
    EXPECT_EQ(grid->Row(), 50) << "no way yet";

    pointTo(0, 30);
    tick(3);
    EXPECT_EQ(grid->Row(), 53);
    EXPECT_EQ(grid->Cursor(), resources::GridPanCursor + 1);

    pointTo(30, -30);
    tick(2);
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_EQ(grid->Row(), 51);
    EXPECT_EQ(grid->Cursor(), resources::GridPanCursor + 5);

    // The wheel waits while the pan holds the pointer.
    Synthetic::MouseWheel(*grid, -120, origin.X, origin.Y);
    EXPECT_EQ(grid->Row(), 51);
}

// From column 8, row 97, five down-right ticks stop at column 9, row 98. The pan clamps there and
// never reaches the fixed footer.
TEST_F(GridPanTest, APanStaysInsideTheDataArea)
{
    grid->IntelliPan = ipBoth;
    grid->SetFixedFooters(1);
    grid->FocusCell(8, 97);
    startPan();
    pointTo(30, 30);
    tick(5);
    EXPECT_EQ(grid->Col(), 9);
    EXPECT_EQ(grid->Row(), 98) << "not onto the footer";
}

// Under the default ipVertical, a sideways offset of 60 neither moves the column nor counts toward
// a heading. Adding 20 down then moves two rows and shows the plain down cursor.
TEST_F(GridPanTest, AVerticalPanIgnoresTheSideways)
{
    ASSERT_EQ(grid->IntelliPan, ipVertical) << "the default";
    startPan();
    pointTo(60, 0);
    tick(3);
    EXPECT_EQ(grid->Col(), 3);
    pointTo(60, 20);
    tick(2);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 52);
    EXPECT_EQ(grid->Cursor(), resources::GridPanCursor + 1);
}

// For each ending input, the current cell is reset, panned one row to 51, and then ended. The row
// must stay 51, so the ending input itself did nothing else. Capture must be released, the earlier
// cursor restored, and later ticks must have no effect.
TEST_F(GridPanTest, TheNextPressOrKeyEndsThePanAndOnlyThat)
{
    struct Case {
        const char* name;
        std::function<void(GridPanTest&)> end;
    };
    const Case cases[] = {
        { "a key", [](GridPanTest& t) { Synthetic::KeyDown(*t.grid, VK_DOWN); } },
        { "a left press", [](GridPanTest& t) { Synthetic::MouseDown(*t.grid, mbLeft, 30, 30); } },
        { "a right press", [](GridPanTest& t) { Synthetic::MouseDown(*t.grid, mbRight, 30, 30); } },
        { "a middle press",
            [](GridPanTest& t) { Synthetic::MouseDown(*t.grid, mbMiddle, 30, 30); } },
    };
    // A distinct cursor makes it visible that the pan restores the grid's own cursor.
    grid->SetCursor(crCross);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->FocusCell(3, 50);
        startPan();
        pointTo(0, 30);
        tick();
        ASSERT_EQ(grid->Row(), 51);
        c.end(*this);
        // Releasing every button keeps no button down into the next case.
        Synthetic::MouseUp(*grid, mbLeft, 30, 30);
        Synthetic::MouseUp(*grid, mbRight, 30, 30);
        Synthetic::MouseUp(*grid, mbMiddle, 30, 30);
        EXPECT_EQ(grid->Row(), 51) << "the press or key did nothing else";
        EXPECT_FALSE(grid->MouseCapture());
        EXPECT_EQ(grid->Cursor(), crCross);
        tick(3);
        EXPECT_EQ(grid->Row(), 51) << "the timer is gone";
    }
}

// Builds an edit and a default button beside the grid, and turns on goEditing so a letter could
// open the cell editor. In each case the key must end the pan without typing, editing, or
// clicking.
TEST_F(GridPanTest, AnyKeyEndsThePanWhereverTheFocusIsAndTypesNothing)
{
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(420, 0, 100, 24);
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(420, 40, 100, 24);
    button->SetDefault(true);
    int clicks = 0;
    button->OnClick = [&](TObject&) { ++clicks; };
    TGridOptions options = grid->Options();
    options.Include(goEditing);
    grid->SetOptions(options);
    struct Case {
        const char* name;
        bool gridFocused;
        NativeKey key;
        std::u16string typed;
    };
    const Case cases[] = {
        { "a letter, the focus in an edit", false, NativeKey::A, u"a" },
        { "Return, the focus in an edit beside a default button", false, NativeKey::Return, u"\r" },
        { "Tab, the focus in an edit", false, NativeKey::Tab, u"\t" },
        { "a letter, the grid focused and editable", true, NativeKey::A, u"a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast gives both branches of the conditional one type.
        TWinControl& focus = c.gridFocused ? static_cast<TWinControl&>(*grid) : *edit;
        focus.SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return focus.Focused(); }));
        grid->FocusCell(3, 50);
        const std::string cell = grid->GetCellText(3, 50);
        startPan();
        // The pan also takes keyboard capture, which is how a key sent to another focused control
        // reaches it.
        ASSERT_TRUE(grid->KeyboardCapture());
        pointTo(0, 30);
        tick();
        ASSERT_EQ(grid->Row(), 51);

        // Sends the key through the native input path with its typed text, as a real keystroke
        // would arrive.
        SendNativeKey(focus, c.key, {}, c.typed);
        EXPECT_FALSE(grid->MouseCapture());
        EXPECT_FALSE(grid->KeyboardCapture());
        tick(3);
        EXPECT_EQ(grid->Row(), 51) << "the pan is over";
        EXPECT_TRUE(focus.Focused()) << "the focus stayed";
        EXPECT_EQ(edit->Text(), "") << "the key was the pan's";
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(grid->GetCellText(3, 51), cell);
        EXPECT_EQ(clicks, 0);
    }
    // Without a pan the keys go where the focus is again.
    edit->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return edit->Focused(); }));
    SendNativeKey(*edit, NativeKey::A, {}, u"a");
    EXPECT_EQ(edit->Text(), "a");
}

// With ipNone, a middle click takes no capture and shows no pan cursor.
TEST_F(GridPanTest, NoPanWithoutDataRowsOrWithIpNone)
{
    grid->IntelliPan = ipNone;
    startPan();
    EXPECT_FALSE(grid->MouseCapture());
    EXPECT_NE(grid->Cursor(), resources::GridPanCursor);

    // The only row below the fixed one is a footer.
    grid->IntelliPan = ipBoth;
    // With two rows, one fixed and one footer, no data row is left, so even ipBoth starts no pan.
    grid->SetRowCount(2);
    grid->SetFixedFooters(1);
    ASSERT_EQ(grid->RowCount(), 2);
    startPan();
    EXPECT_FALSE(grid->MouseCapture());
}

} // namespace
