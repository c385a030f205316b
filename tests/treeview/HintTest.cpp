// The tree's hints in its window, through the layer's hint machinery: which hint each HintMode
// and the header give and how big it is, the picture the hint window paints, the steps of fading
// and sliding on the fake clock, and a tree freed while its hint fades in.
#include "PaintTestSupport.h"
#include "platform/Application.h"
#include "platform/Hints.h"
#include "platform/TForm.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/SyntheticInput.h"

#include <memory>
#include <string>

namespace {

using namespace painttest;

// A 200 x 120 tree without border under a 20-pixel header with columns of 100 and 60; three
// rows of 18 pixels whose first column says "Short" or a text much wider than the column.
class HintWindowTest : public GuiTest {
protected:
    // Time for the hint pause, the short and hide pauses and the animations moves only when rest
    // or advance moves this clock, so each test can place itself exactly on those boundaries.
    FakeClock clock;
    // The tree is deleted by hand in TearDown before this form goes, so the form never outlives a
    // hint of a freed tree within a test.
    TForm form { nullptr };
    TStringTree* tree = nullptr;

    void SetUp() override
    {
        // A pause of 500 makes rest and advance(Hints::HintPause()) wait exactly 500 ms before a
        // hint is due.
        Hints::SetHintPause(500);
        form.SetBounds(300, 300, 260, 200);
        tree = new TStringTree(static_cast<TComponent*>(nullptr));
        tree->SetParent(&form);
        tree->SetBorderStyle(bsNone);
        // A height of 140 leaves 120 client pixels under the 20-pixel header, room for the three
        // 18-pixel rows.
        tree->SetBounds(0, 0, 200, 140);
        for (int width : { 100, 60 }) {
            TTreeColumn& column = tree->Header().Columns().Add();
            column.SetWidth(width);
            column.SetText(u"Col");
        }
        // Only column 1 has a header hint, so the header cases at x 130 hit it and x 30 would not.
        tree->Header().Columns()[1].SetHint(u"Second column");
        tree->Header().SetHeight(20);
        tree->Header().SetOptions({ hoVisible });
        // Only row 1, column 0 gets the long text; every other cell says "Short" and fits, so in
        // hmTooltip only that cell has a hint.
        tree->OnGetText = [](TCustomStringTree&, PTreeNode node, TColumnIndex column, TVSTTextType,
                              std::u16string& text) {
            text = node->Index == 1 && column == 0 ? u"A text much too wide for its column"
                                                   : u"Short";
        };
        tree->SetRootNodeCount(3);
        // Without animation a hint shows at full size and opacity as soon as it is due; the
        // animation test switches this on itself.
        tree->SetHintAnimation(hatNone);
        form.Show();
        // Screen coordinates and the hint window need the tree's window, so the tests wait until
        // the handle exists.
        ASSERT_TRUE(WaitWhilePumping([&] { return tree->HandleAllocated(); }));
    }
    void TearDown() override
    {
        // Cancelling first keeps a hint from one test showing into the next; tree may already be
        // nullptr here, and deleting nullptr does nothing.
        Hints::CancelHint();
        delete tree;
        GuiTest::TearDown();
    }

    // Rests the pointer at the client point for the hint pause.
    void rest(int x, int y)
    {
        // The move comes first so the hint pause is counted from the pointer's arrival;
        // ProcessMessages then lets the due timer run.
        Synthetic::MouseMove(*tree, x, y);
        clock.Advance(Hints::HintPause());
        Application->ProcessMessages();
    }
    void advance(int ms)
    {
        clock.Advance(ms);
        Application->ProcessMessages();
    }
    // Only the top-left corner is converted; width and height are kept.
    TRect clientToScreen(const TRect& r)
    {
        const TPoint topLeft = tree->ClientToScreen({ r.Left, r.Top });
        return { topLeft.X, topLeft.Y, topLeft.X + r.Width(), topLeft.Y + r.Height() };
    }
    // Measures on a 1 x 1 bitmap's canvas with a copy of the font, which the size checks compare
    // with the hint's bounds.
    int textWidth(const TFont& font, std::u16string_view text)
    {
        TBitmap b(1, 1);
        b.Canvas().Font().Assign(font);
        return b.Canvas().TextWidth(text);
    }
    int textHeight(const TFont& font)
    {
        TBitmap b(1, 1);
        b.Canvas().Font().Assign(font);
        return b.Canvas().TextHeight(u"Wg");
    }
};

TEST_F(HintWindowTest, EachModeShowsItsHintWithItsSize)
{
    const int shadow = TTreeHintWindow::ShadowSize;
    const TFont hintFont;
    const int margin = tree->TextMargin();
    // A plain hint is the text plus a text margin on each side, a one-pixel frame on each side and
    // the shadow; with text 50, margin 4 and shadow 5 that is 50 + 8 + 2 + 5 = 65 wide, and the
    // text height plus 6 plus 5 high.
    auto plainSize = [&](std::u16string_view text) {
        return TSize { textWidth(hintFont, text) + 2 * margin + 2 + shadow,
            textHeight(hintFont) + 6 + shadow };
    };
    tree->SetHint(u"Tree hint");
    // Row 0 column 0 gets an empty cell hint, so hmHint shows nothing there while hmHintAndDefault
    // falls back to the tree's own hint.
    tree->OnGetHint = [](TCustomStringTree&, PTreeNode node, TColumnIndex column,
                          TTreeTooltipLineBreakStyle&, std::u16string& text) {
        if (node->Index == 0)
            text = column == 1 ? u"Hint of cell 0/1" : u"";
    };
    // Row 0 is at client y 0..18, row 1 at 18..36; the header above them, at -20..0.
    struct Case {
        const char* name;
        TTreeHintMode mode;
        TTreeHeaderOptions header;
        TPoint at;
        std::u16string text; // empty: no hint
        bool tooltip;
    };
    // x 30 is in column 0 (0..100) and x 130 in column 1 (100..160); y 25 is row 1, the long text;
    // y -10 is on the header.
    const Case cases[] = {
        { "tree hint", hmDefault, { hoVisible }, { 30, 5 }, u"Tree hint", false },
        { "cell hint", hmHint, { hoVisible }, { 130, 5 }, u"Hint of cell 0/1", false },
        { "no cell hint", hmHint, { hoVisible }, { 30, 5 }, u"", false },
        { "cell hint or the tree's", hmHintAndDefault, { hoVisible }, { 30, 5 }, u"Tree hint",
            false },
        { "shortened cell", hmTooltip, { hoVisible }, { 30, 25 },
            u"A text much too wide for its column", true },
        { "cell that fits", hmTooltip, { hoVisible }, { 30, 5 }, u"", false },
        { "header column", hmDefault, { hoVisible, hoShowHint }, { 130, -10 }, u"Second column",
            false },
        { "header without hoShowHint", hmTooltip, { hoVisible }, { 130, -10 }, u"", false },
    };
    tree->SetShowHint(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->SetHintMode(c.mode);
        tree->Header().SetOptions(c.header);
        // Leaving the cells and cancelling ends the previous case's hint, so each case waits the
        // full pause rather than the short one.
        Synthetic::MouseMove(*tree, 150, 100); // away, so that the next rest starts anew
        Hints::CancelHint();
        const TPoint screen = tree->ClientToScreen(c.at);
        // The header lies above the client area, so the pointer there arrives as WM_NCMOUSEMOVE
        // carrying screen coordinates.
        if (c.at.Y < 0)
            tree->Perform(WM_NCMOUSEMOVE, HTBORDER, PointToLParam(screen));
        else
            Synthetic::MouseMove(*tree, c.at.X, c.at.Y);
        advance(Hints::HintPause());
        if (c.text.empty()) {
            EXPECT_FALSE(Hints::HintShowing());
            continue;
        }
        ASSERT_TRUE(Hints::HintShowing());
        const TTreeHintWindow& window = *tree->HintWindow();
        EXPECT_EQ(window.HintData().HintText, c.text);
        const TRect shown = Hints::HintRect();
        EXPECT_EQ(window.Window().BoundsRect(), shown);
        // A tooltip lies over the cell's text: the display rect grown by one pixel left and above,
        // as wide as the whole text plus both margins, one pixel more on the right and below, then
        // the shadow.
        if (c.tooltip) {
            // Over the text of row 1, column 0: one pixel around the whole text.
            const TRect text = tree->GetDisplayRect(tree->GetFirst()->NextSibling, 0, true, true);
            const int width = textWidth(tree->Font(), c.text) + 2 * margin;
            EXPECT_EQ(shown,
                clientToScreen({ text.Left - 1, text.Top - 1, text.Left + width + 1 + shadow,
                    text.Bottom + 1 + shadow }));
        } else {
            const TSize size = plainSize(c.text);
            EXPECT_EQ(shown.Width(), size.cx);
            EXPECT_EQ(shown.Height(), size.cy);
            // A plain hint's top-left corner is at the pointer's screen x and 20 pixels below it.
            EXPECT_EQ(shown.Left, screen.X);
            EXPECT_EQ(shown.Top, screen.Y + 20) << "below the pointer";
        }
    }
}

TEST_F(HintWindowTest, ATooltipTakesTheFontOnPaintTextGivesTheCell)
{
    tree->SetShowHint(true);
    tree->SetHintMode(hmTooltip);
    tree->OnPaintText = [](TCustomStringTree&, TCanvas* canvas, PTreeNode, TColumnIndex,
                            TVSTTextType) { canvas->Font().SetStyle({ fsBold }); };
    // Row 1 kept the width measured before OnPaintText was there.
    tree->InvalidateNode(tree->GetFirst()->NextSibling);
    // y 25 rests on row 1, whose text is wider than column 0, so hmTooltip gives a hint.
    rest(30, 25);
    ASSERT_TRUE(Hints::HintShowing());
    const TTreeHintData& data = tree->HintWindow()->HintData();
    // The hint copies the font as OnPaintText left it for the cell, so its size is measured in
    // bold.
    EXPECT_TRUE(data.Font.Style().Contains(fsBold));
    TFont bold = tree->Font();
    bold.SetStyle({ fsBold });
    // The whole bold text, its margins and a pixel each side.
    EXPECT_EQ(
        data.TooltipRect.Width(), textWidth(bold, data.HintText) + 2 * tree->TextMargin() + 2);
}

// A hint belongs to the cell under the pointer: moving inside that cell keeps it, moving to
// another cell hides it at once.
TEST_F(HintWindowTest, TheHintLastsWhileThePointerStaysInItsCell)
{
    tree->SetShowHint(true);
    tree->SetHintMode(hmHint);
    rest(30, 5);
    ASSERT_TRUE(Hints::HintShowing());
    Synthetic::MouseMove(*tree, 60, 10);
    EXPECT_TRUE(Hints::HintShowing()) << "still in cell 0/0";
    Synthetic::MouseMove(*tree, 60, 20);
    EXPECT_FALSE(Hints::HintShowing()) << "row 1";
    EXPECT_FALSE(tree->HintWindow()->Window().Visible());
    // After a hint was just showing, the next cell's hint needs only the short pause.
    advance(Hints::HintShortPause());
    ASSERT_TRUE(Hints::HintShowing()) << "the next cell's hint comes quicker";
    EXPECT_EQ(tree->HintWindow()->HintData().Node, tree->GetFirst()->NextSibling);
    // A key press ends the hint even though the pointer stays in the cell.
    Synthetic::PressKey(*tree, VK_DOWN);
    EXPECT_FALSE(Hints::HintShowing()) << "a key ends it";
    tree->SetShowHint(false);
    rest(30, 40);
    EXPECT_FALSE(Hints::HintShowing()) << "ShowHint off";
}

TEST_F(HintWindowTest, TheBufferHoldsFrameTextAndShadow)
{
    tree->SetShowHint(true);
    tree->SetHint(u"WWWW");
    rest(30, 5);
    ASSERT_TRUE(Hints::HintShowing());
    const TTreeHintWindow& window = *tree->HintWindow();
    // The buffer holds the whole picture including the shadow, so its width and height are the
    // window's.
    TBitmap buffer = window.Buffer();
    const std::vector<std::uint8_t>& alpha = window.BufferAlpha();
    const int w = buffer.Width();
    const int h = buffer.Height();
    const int s = TTreeHintWindow::ShadowSize;
    // One alpha byte per pixel, row by row; with w 100, pixel (3, 2) is byte 203.
    auto alphaAt = [&](int x, int y) { return int(alpha[std::size_t(y * w + x)]); };
    ASSERT_EQ(alpha.size(), std::size_t(w * h));
    const TColor frame = buffer.Canvas().Pixels(0, 0);
    EXPECT_EQ(frame, clBlack);
    // The frame's bottom-right pixel is inside the shadow, s pixels in from the buffer's edges.
    EXPECT_EQ(buffer.Canvas().Pixels(w - s - 1, h - s - 1), clBlack);
    EXPECT_EQ(buffer.Canvas().Pixels(1, 1), ColorToRGB(clInfoBk));
    EXPECT_GT(InkIn(buffer, { 2, 2, w - s - 2, h - s - 2 }), 10) << "the text";
    // Opaque body, clear corners, the shadow lighter outwards along both edges.
    struct Probe {
        int x, y, alpha;
    };
    // The shadow falls right and below: 50 on its first column or row, 20 two pixels out, 5 on the
    // outer edge; the corners beside it and the shadow column next to the top stay fully clear.
    const Probe probes[] = {
        { 1, 1, 255 },
        { w - s - 1, h - s - 1, 255 },
        { w - s, h / 2, 50 },
        { w - s + 2, h / 2, 20 },
        { w - 1, h / 2, 5 },
        { w / 2, h - s, 50 },
        { w / 2, h - 1, 5 },
        { w - 1, 0, 0 },
        { 0, h - 1, 0 },
        { w - s, 2, 0 },
    };
    for (const Probe& p : probes)
        EXPECT_EQ(alphaAt(p.x, p.y), p.alpha) << p.x << "," << p.y;
    // The window's per-pixel alpha is the buffer's, byte for byte.
    EXPECT_EQ(window.Window().Alpha(), alpha) << "the window shows the buffer";
}

TEST_F(HintWindowTest, FadingAndSlidingStepWithTheClock)
{
    tree->SetShowHint(true);
    tree->SetHint(u"Animated");
    tree->SetAnimationDuration(200);
    struct Step {
        int after; // milliseconds since the hint showed
        int step;
    };
    // Fading: 255 steps over twice the duration; sliding: the height over the duration.
    tree->SetHintAnimation(hatFade);
    rest(30, 5);
    ASSERT_TRUE(Hints::HintShowing());
    const TTreeHintWindow& window = *tree->HintWindow();
    EXPECT_EQ(window.Step(), 0);
    EXPECT_EQ(window.Window().Opacity(), 0);
    int elapsed = 0;
    // Fade step is elapsed * 255 / 400: 100 gives 63, 200 gives 127, 399 gives 254; one
    // StepInterval past 400 lets the last timer tick land on 255.
    for (Step s : { Step { 100, 63 }, Step { 200, 127 }, Step { 399, 254 },
             Step { 400 + int(TTreeHintWindow::StepInterval), 255 } }) {
        advance(s.after - elapsed);
        elapsed = s.after;
        EXPECT_EQ(window.Step(), s.step) << s.after;
        // Opacity is step * 256 / 255 held to 255: step 127 gives 127, step 255 gives 256 and so
        // 255.
        EXPECT_EQ(window.Window().Opacity(), std::min(255, s.step * 256 / 255)) << s.after;
    }
    EXPECT_FALSE(window.Animating());

    Hints::CancelHint();
    tree->SetHintAnimation(hatSlide);
    rest(40, 5);
    ASSERT_TRUE(Hints::HintShowing());
    const TRect full = Hints::HintRect();
    const int h = full.Height();
    // Sliding does not fade, so the window is fully opaque from the start.
    EXPECT_EQ(window.Window().Opacity(), 255);
    elapsed = 0;
    // Slide step is the height times elapsed / 200: at 150 ms a 40-pixel hint is 30 pixels high.
    for (Step s : { Step { 100, h / 2 }, Step { 150, h * 3 / 4 }, Step { 200, h } }) {
        advance(s.after - elapsed);
        elapsed = s.after;
        SCOPED_TRACE(s.after);
        EXPECT_EQ(window.Step(), s.step);
        EXPECT_EQ(window.Window().BoundsRect(),
            (TRect { full.Left, full.Top, full.Right, full.Top + s.step }));
        // The window grows downwards from the hint's top while the picture is shifted up by the
        // part not yet shown.
        EXPECT_EQ(window.Window().PictureOrigin(), (TPoint { 0, s.step - h }))
            << "the picture's last rows at the top";
    }
    EXPECT_FALSE(window.Animating());
}

TEST_F(HintWindowTest, ATreeFreedWhileItsHintFadesTakesTheHintAlong)
{
    tree->SetShowHint(true);
    tree->SetHint(u"Fading");
    tree->SetHintAnimation(hatFade);
    rest(30, 5);
    ASSERT_TRUE(Hints::HintShowing());
    advance(100);
    ASSERT_TRUE(tree->HintWindow()->Animating());
    // Freeing the tree mid-fade must hide its hint and clear the layer's hint control at once.
    delete tree;
    // Cleared so TearDown's delete does nothing.
    tree = nullptr;
    EXPECT_FALSE(Hints::HintShowing());
    EXPECT_EQ(Hints::HintControl(), nullptr);
    // The animation's timer and the layer's timers find nothing of it any more.
    advance(1000);
    advance(Hints::HintHidePause());
    EXPECT_FALSE(Hints::HintShowing());
}

} // namespace
