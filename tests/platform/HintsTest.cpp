// The layer's hint machinery with a control that answers its questions: the pause, the plain
// window and its place on the work area, refusals, what ends a hint, the control's end; and the
// translucent window that hints and drag pictures are shown in.
#include "platform/Hints.h"

#include "platform/Application.h"
#include "platform/TCustomControl.h"
#include "platform/TForm.h"
#include "platform/TScreen.h"
#include "platform/TTranslucentWindow.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/SyntheticInput.h"

#include <memory>
#include <string>

namespace {

// Answers CM_HINTSHOWPAUSE with Pause (when set) and CM_HINTSHOW with Text over its left half.
class HintedControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Given back as the hint text; an empty string is one of the refusal cases.
    std::u16string Text = u"Hint";
    // A non-zero value becomes the control's answer for the pause; the tests use -1 to refuse.
    int Pause = 0; // 0: the layer's
    // When true, CM_HINTSHOW is answered with a result of 1.
    bool Refuse = false;
    // Counts each CM_HINTSHOW, so a test can tell whether the layer asked the control at all.
    int Asked = 0;

    // A pause of 0 falls through to the base class, which leaves the layer's own pause in place;
    // CM_HINTSHOW is always answered here and never passed on.
    void WndProc(TMessage& message) override
    {
        if (message.Msg == CM_HINTSHOWPAUSE && Pause != 0) {
            *reinterpret_cast<int*>(message.LParam) = Pause;
            return;
        }
        if (message.Msg == CM_HINTSHOW) {
            ++Asked;
            auto& info = *reinterpret_cast<THintInfo*>(message.LParam);
            info.HintStr = Text;
            // For the 200x100 control the cursor rectangle is {0, 0, 100, 100}, so a move to x =
            // 60 stays inside it and a move to x = 150 leaves it.
            info.CursorRect = { 0, 0, Width() / 2, Height() };
            message.Result = Refuse ? 1 : 0;
            return;
        }
        TCustomControl::WndProc(message);
    }
};

class HintsTest : public GuiTest {
protected:
    // Time moves only through advance, so each pause is hit to the millisecond.
    FakeClock clock;
    TForm form { nullptr };
    HintedControl* control = nullptr;

    void SetUp() override
    {
        // A known 500 ms pause, against which the first test splits 499 + 1.
        Hints::SetHintPause(500);
        form.SetBounds(100, 100, 300, 200);
        // The control has no owner, only a parent, so TearDown deletes it.
        control = new HintedControl(nullptr);
        control->SetParent(&form);
        control->SetBounds(0, 0, 200, 100);
        form.Show();
        // Input goes to the control only after its window exists.
        ASSERT_TRUE(WaitWhilePumping([&] { return control->HandleAllocated(); }));
    }
    void TearDown() override
    {
        // Any hint is cancelled before its control goes.
        Hints::CancelHint();
        // A test may set control to nullptr after deleting it itself; deleting a null pointer does
        // nothing.
        delete control;
        GuiTest::TearDown();
    }
    // Moves the fake clock and then runs queued messages, so timers that are due by then fire.
    void advance(int ms)
    {
        clock.Advance(ms);
        Application->ProcessMessages();
    }
};

TEST_F(HintsTest, AHintShowsOnceThePointerRestsAndGoesByItself)
{
    Synthetic::MouseMove(*control, 20, 30);
    advance(499);
    EXPECT_FALSE(Hints::HintShowing());
    advance(1);
    ASSERT_TRUE(Hints::HintShowing());
    EXPECT_EQ(Hints::HintControl(), control);
    const TPoint pointer = control->ClientToScreen({ 20, 30 });
    // The hint's left edge is at the pointer's x, and its top is 20 pixels below the pointer.
    EXPECT_EQ(Hints::HintRect().Left, pointer.X);
    EXPECT_EQ(Hints::HintRect().Top, pointer.Y + 20);
    // With no further input, the hint goes once the hide pause passes.
    advance(Hints::HintHidePause());
    EXPECT_FALSE(Hints::HintShowing());
}

TEST_F(HintsTest, WhatKeepsAHintAwayAndWhatEndsIt)
{
    struct Case {
        const char* name;
        void (*act)(HintedControl&);
        bool shown;
    };
    const Case cases[] = {
        { "moving inside the cursor rectangle",
            [](HintedControl& c) { Synthetic::MouseMove(c, 60, 50); }, true },
        { "leaving the cursor rectangle",
            [](HintedControl& c) { Synthetic::MouseMove(c, 150, 50); }, false },
        { "a click", [](HintedControl& c) { Synthetic::MouseDown(c, mbLeft, 20, 30); }, false },
        { "a key", [](HintedControl& c) { Synthetic::KeyDown(c, VK_SPACE); }, false },
        { "CancelHint", [](HintedControl&) { Hints::CancelHint(); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hints::CancelHint();
        // Each pass first moves outside the cursor rectangle and then rests inside it, so every
        // case starts from a fresh hint.
        Synthetic::MouseMove(*control, 150, 90);
        Synthetic::MouseMove(*control, 20, 30);
        advance(Hints::HintPause());
        ASSERT_TRUE(Hints::HintShowing());
        c.act(*control);
        EXPECT_EQ(Hints::HintShowing(), c.shown);
        // Releases the button pressed in the click case, so no button is held in the next pass.
        Synthetic::MouseUp(*control, mbLeft, 20, 30);
    }

    // Refusals: a negative pause, a non-zero answer, an empty text, a button held.
    Hints::CancelHint();
    // A negative pause stops the layer from asking; Asked stays at 5, one for each case above.
    control->Pause = -1;
    Synthetic::MouseMove(*control, 21, 30);
    // Waits well past both pauses to show that no hint comes at all.
    advance(Hints::HintHidePause() + 1000);
    EXPECT_EQ(control->Asked, int(std::size(cases))) << "not asked after a negative pause";
    control->Pause = 0;
    control->Refuse = true;
    Synthetic::MouseMove(*control, 22, 30);
    advance(Hints::HintPause());
    EXPECT_FALSE(Hints::HintShowing());
    control->Refuse = false;
    control->Text.clear();
    Synthetic::MouseMove(*control, 23, 30);
    advance(Hints::HintPause());
    EXPECT_FALSE(Hints::HintShowing());
    control->Text = u"Hint";
    // The ssLeft shift state means the left button is held during the move.
    Synthetic::MouseMove(*control, 24, 30, { ssLeft });
    advance(Hints::HintPause());
    EXPECT_FALSE(Hints::HintShowing());
}

TEST_F(HintsTest, AHintStaysOnTheWorkAreaAndGoesWithItsControl)
{
    const TRect work = Screen->WorkAreaRect();
    ASSERT_FALSE(work.IsEmpty());
    control->Text = u"A hint near the corner of the screen";
    // Placed so the form runs past the work area's bottom-right corner; a hint at the pointer (40,
    // 95) would spill over the edge unless it is moved back.
    form.SetBounds(work.Right - 210, work.Bottom - 110, 300, 200);
    // RunIdle lets the move settle before any input is sent.
    RunIdle();
    Synthetic::MouseMove(*control, 40, 95);
    advance(Hints::HintPause());
    ASSERT_TRUE(Hints::HintShowing());
    const TRect r = Hints::HintRect();
    EXPECT_LE(r.Right, work.Right);
    EXPECT_LE(r.Bottom, work.Bottom);
    EXPECT_GE(r.Left, work.Left);

    // Deleting the control ends its hint at once; setting it to nullptr turns TearDown's delete
    // into a no-op.
    delete control;
    control = nullptr;
    EXPECT_FALSE(Hints::HintShowing());
    EXPECT_EQ(Hints::HintControl(), nullptr);
    // The hide pause runs out after the control is gone, with nothing left to hide.
    advance(Hints::HintHidePause());
}

// A plain TEST with no fixture, so it starts the GUI layer itself.
TEST(TranslucentWindow, KeepsPictureAlphaOpacityAndBounds)
{
    StartGuiForTests();
    TTranslucentWindow window;
    // The picture is 4x2, 8 pixels, so the alpha list needs 8 entries, one per pixel.
    TBitmap picture(4, 2);
    window.SetPicture(picture, { 0, 64, 128, 255, 255, 255, 255, 255 });
    window.SetBounds({ 10, 20, 14, 22 });
    // Opacity is held to the range 0..255.
    window.SetOpacity(300);
    EXPECT_EQ(window.Opacity(), 255) << "clamped";
    window.SetOpacity(-1);
    EXPECT_EQ(window.Opacity(), 0);
    // The second entry given, 64, is kept as given.
    EXPECT_EQ(window.Alpha()[1], 64);
    window.Show();
    EXPECT_TRUE(window.Visible());
    EXPECT_TRUE(window.Showing());
    window.Hide();
    EXPECT_FALSE(window.Showing());
    // An alpha of the wrong size counts as opaque.
    window.SetPicture(picture, { 1, 2 });
    // Two entries for 8 pixels is the wrong count, so all 8 become 255.
    EXPECT_EQ(window.Alpha(), std::vector<std::uint8_t>(8, 255));
}

} // namespace

TEST_F(HintsTest, AHintShownAtOnceStaysWhileAButtonIsHeld)
{
    // The text is passed in directly, so no pause is waited for and no CM_HINTSHOW is sent.
    Hints::ShowHintNow(*control, { 20, 30 }, u"cw=<b>70</b>");
    ASSERT_TRUE(Hints::HintShowing());
    EXPECT_EQ(Hints::HintControl(), control);
    EXPECT_EQ(control->Asked, 0) << "the text is given, not asked for";
    const TPoint pointer = control->ClientToScreen({ 20, 30 });
    EXPECT_EQ(Hints::HintRect().Left, pointer.X);
    // With the left button held, a second ShowHintNow moves the same hint to the new point.
    Synthetic::MouseMove(*control, 40, 30, { ssLeft });
    Hints::ShowHintNow(*control, { 40, 30 }, u"cw=<b>90</b>");
    // Twice the hide pause passes, yet the hint stays.
    advance(Hints::HintHidePause() * 2);
    ASSERT_TRUE(Hints::HintShowing()) << "no hide pause";
    EXPECT_EQ(Hints::HintRect().Left, control->ClientToScreen({ 40, 30 }).X);
    Hints::CancelHint();
    EXPECT_FALSE(Hints::HintShowing());
}
