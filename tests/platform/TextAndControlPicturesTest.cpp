// Font measures, turned text, size-0 fonts, the font cache seen from canvases, classic control
// pictures and the desktop's file icons.
#include "TempDir.h"
#include "platform/FileIcons.h"
#include "platform/FrameControls.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/Themes.h"
#include "platform/testing/GuiTest.h"

#include <fstream>
#include <vector>

namespace {

// Every test here draws into bitmaps under the GuiTest fixture.
class TextAndControlPictures : public GuiTest { };

// The box holding every pixel that is not white; empty when there is none.
TRect inked(TBitmap& b, const TRect& within)
{
    // Starts inverted, with each edge at the opposite side of within, so the first non-white pixel
    // sets all four edges through min and max. If no such pixel is found, the box stays inverted
    // and is replaced by a default TRect when IsEmpty reports it.
    TRect r { within.Right, within.Bottom, within.Left, within.Top };
    for (int y = within.Top; y < within.Bottom; ++y)
        for (int x = within.Left; x < within.Right; ++x)
            if (b.Canvas().Pixels(x, y) != clWhite) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                // Right and Bottom are exclusive, hence x + 1 and y + 1.
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r.IsEmpty() ? TRect {} : r;
}

TEST_F(TextAndControlPictures, FontMeasuresAddUpAndFollowTheSize)
{
    TBitmap b(10, 10);
    TCanvas& c = b.Canvas();
    for (int size : { 8, 12, 20, 40 }) {
        SCOPED_TRACE(size);
        c.Font().SetSize(size);
        const TTextMetric m = c.TextMetrics();
        // Height must split exactly into ascent and descent, and text extents must use that same
        // height. Hg is measured because it has both a capital and a descender.
        EXPECT_EQ(m.Height, m.Ascent + m.Descent);
        EXPECT_EQ(m.Height, c.TextHeight("Hg")) << "text extents use the same height";
        EXPECT_GT(m.Ascent, m.Descent);
        EXPECT_GE(m.ExternalLeading, 0);
        // Size is in points, and 96/72 converts it to pixels at 96 per inch: size 12 needs a
        // height of at least 16, and size 40 at least 53.
        EXPECT_GE(m.Height, c.Font().Size() * 96 / 72);
    }
    // Two canvases share fonts but each measures with its own.
    TBitmap other(10, 10);
    other.Canvas().Font().SetSize(30);
    c.Font().SetSize(10);
    // Each canvas keeps its own font, so setting 10 on one does not undo 30 on the other.
    EXPECT_GT(other.Canvas().TextWidth("wide"), c.TextWidth("wide"));
    c.Font().SetStyle({ fsBold });
    const int bold = c.TextWidth("wide words");
    c.Font().SetStyle({});
    // Bold glyphs are expected to be wider, so the style change must reach the font used for
    // measuring.
    EXPECT_GT(bold, c.TextWidth("wide words")) << "a style change is a different font";
}

TEST_F(TextAndControlPictures, SizeZeroFontsDrawAtTheSmallestSize)
{
    TBitmap b(60, 20);
    TCanvas& c = b.Canvas();
    // Size 0 is kept as given and reads back 0 for both size and height, yet the canvas is
    // expected to measure like a font whose height is set to -1.
    c.Font().SetSize(0);
    EXPECT_EQ(c.Font().Size(), 0);
    EXPECT_EQ(c.Font().Height(), 0);
    TFont one;
    one.SetHeight(-1);
    TBitmap ref(10, 10);
    ref.Canvas().SetFont(one);
    EXPECT_EQ(c.TextMetrics().Height, ref.Canvas().TextMetrics().Height);
    EXPECT_LE(c.TextHeight("Hg"), 3);
    // A clear brush leaves the background unpainted, so only glyph pixels can count as ink.
    c.Brush().SetStyle(bsClear);
    c.TextOut(2, 2, "Hello");
    const TRect ink = inked(b, { 0, 0, 60, 20 });
    EXPECT_LE(ink.Height(), 3);
}

TEST_F(TextAndControlPictures, TurnedTextRunsFromItsStartPoint)
{
    const struct {
        // Tenths of a degree, as the cases bear out: 900 runs upward and 1800 runs backward.
        int orientation;
        // Where the ink lies relative to the start point (60, 60).
        bool above, below, left, right;
    } cases[] = {
        { 0, false, true, false, true },
        { 900, true, false, false, true }, // upwards, the glyphs' tops to the left
        { 1800, true, false, true, false },
        { 2700, false, true, true, false },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.orientation);
        TBitmap b(120, 120);
        TCanvas& c = b.Canvas();
        c.Font().SetSize(10);
        c.Font().SetColor(clBlack);
        c.Font().SetOrientation(k.orientation);
        c.Brush().SetStyle(bsClear);
        c.TextOut(60, 60, "MMMM");
        const TRect ink = inked(b, { 0, 0, 120, 120 });
        ASSERT_FALSE(ink.IsEmpty());
        const int w = c.TextWidth("MMMM");
        // Ink counts as lying on a side only when it goes more than two pixels past the start
        // point, which allows for pixels touching it.
        EXPECT_EQ(ink.Top < 58, k.above);
        EXPECT_EQ(ink.Bottom > 62, k.below);
        EXPECT_EQ(ink.Left < 58, k.left);
        EXPECT_EQ(ink.Right > 62, k.right);
        // The run is as long as the unturned text (less the side bearings), whichever way.
        const int length = std::max(ink.Width(), ink.Height());
        EXPECT_LE(length, w);
        EXPECT_GE(length, w - 8);
    }
}

TEST_F(TextAndControlPictures, ClassicControlsShowTheirState)
{
    // Marks are in the window text colour, faces in the window or button colour.
    const TRect box { 4, 4, 17, 17 };
    // The yellow brush and fuchsia pen are set first so that a change left on either would show.
    // The pixel just beyond the box's bottom-right corner and the one just left of its top-left
    // corner must stay the bitmap's white.
    auto draw = [&](TFrameControlKind kind, TFrameControlStates states) {
        TBitmap b(24, 24);
        b.Canvas().Brush().SetColor(clYellow);
        b.Canvas().Pen().SetColor(clFuchsia);
        DrawFrameControl(b.Canvas(), box, kind, states);
        EXPECT_EQ(b.Canvas().Brush().Color(), clYellow) << "pen and brush are given back";
        EXPECT_EQ(b.Canvas().Pen().Color(), clFuchsia);
        EXPECT_EQ(b.Canvas().Pixels(box.Right, box.Bottom), clWhite) << "nothing outside";
        EXPECT_EQ(b.Canvas().Pixels(box.Left - 1, box.Top), clWhite);
        return b;
    };
    // A 5 by 5 square inside the 13-pixel box, where the check mark or the dot lies.
    const TRect centre { 8, 8, 13, 13 };
    auto darkIn = [](TBitmap& b, const TRect& r) { return InkIn(b, r); };

    TBitmap unchecked = draw(TFrameControlKind::CheckBox, {});
    TBitmap checked = draw(TFrameControlKind::CheckBox, { fcsChecked });
    EXPECT_EQ(darkIn(unchecked, centre), 0);
    // More than three dark pixels in the centre count as a mark. The unchecked box has none, and
    // its face at (10, 10) is the window colour.
    EXPECT_GT(darkIn(checked, centre), 3);
    EXPECT_EQ(unchecked.Canvas().Pixels(10, 10), ColorToRGB(clWindow));
    TBitmap inactive = draw(TFrameControlKind::CheckBox, { fcsChecked, fcsInactive });
    EXPECT_EQ(darkIn(inactive, centre), 0) << "an inactive mark is grey";
    // Inactive, the mark carries no dark ink and the face changes to the button face colour.
    EXPECT_EQ(inactive.Canvas().Pixels(7, 7), ColorToRGB(clBtnFace));
    TBitmap flat = draw(TFrameControlKind::CheckBox, { fcsFlat });
    // Flat gives a one-pixel border in the shadow colour, with the window colour just inside it.
    EXPECT_EQ(flat.Canvas().Pixels(box.Left, box.Top), ColorToRGB(clBtnShadow));
    EXPECT_EQ(flat.Canvas().Pixels(box.Left + 1, box.Top + 1), ColorToRGB(clWindow));

    TBitmap radio = draw(TFrameControlKind::RadioButton, {});
    TBitmap radioOn = draw(TFrameControlKind::RadioButton, { fcsChecked });
    EXPECT_EQ(darkIn(radio, centre), 0);
    EXPECT_GT(darkIn(radioOn, centre), 3);
    // The box's corner stays white, which a square frame would have covered.
    EXPECT_EQ(radio.Canvas().Pixels(box.Left, box.Top), clWhite) << "a radio button is round";

    TBitmap button = draw(TFrameControlKind::PushButton, {});
    TBitmap pushed = draw(TFrameControlKind::PushButton, { fcsPushed });
    // A raised button is lit at its top-left corner; pushed, that corner takes the dark 3D shadow.
    EXPECT_EQ(button.Canvas().Pixels(10, 10), ColorToRGB(clBtnFace));
    EXPECT_EQ(button.Canvas().Pixels(box.Left, box.Top), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(pushed.Canvas().Pixels(box.Left, box.Top), ColorToRGB(cl3DDkShadow))
        << "pressed in: dark at the top left";
}

TEST_F(TextAndControlPictures, ScrollArrowsAndThemedSpinPartsPointTheirWay)
{
    // The half of the face the arrow's tip is in holds less ink than the half of its base.
    struct Case {
        TFrameControlKind kind;
        ThemedPart part;
        bool vertical;
        bool tipFirst; // the tip at the top or the left
    };
    const Case cases[] = {
        { TFrameControlKind::ScrollUp, ThemedPart::SpinUp, true, true },
        { TFrameControlKind::ScrollDown, ThemedPart::SpinDown, true, false },
        { TFrameControlKind::ScrollLeft, ThemedPart::SpinLeft, false, true },
        { TFrameControlKind::ScrollRight, ThemedPart::SpinRight, false, false },
    };
    const TRect face { 0, 0, 17, 17 };
    // Columns 3 to 7 and 9 to 13, so column 8, the middle of the 17-pixel face, is in neither
    // half.
    const TRect first { 3, 3, 8, 14 }, second { 9, 3, 14, 14 }; // left and right of the middle
    // Swapping x and y turns the left and right halves into top and bottom halves for the vertical
    // arrows.
    auto flip = [](const TRect& r) { return TRect { r.Top, r.Left, r.Bottom, r.Right }; };
    auto tipFirst = [&](TBitmap& b, const Case& c) {
        const TRect a = c.vertical ? flip(first) : first, z = c.vertical ? flip(second) : second;
        EXPECT_GT(InkIn(b, a) + InkIn(b, z), 0);
        // The tip is narrower than the base, so the half with less ink is the one holding the tip.
        return InkIn(b, a) < InkIn(b, z);
    };
    auto btnTextIn = [](TBitmap& b, const TRect& r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += b.Canvas().Pixels(x, y) == ColorToRGB(clBtnText);
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        TBitmap plain(17, 17);
        DrawFrameControl(plain.Canvas(), face, c.kind, {});
        EXPECT_EQ(tipFirst(plain, c), c.tipFirst);
        // The top-left pixel in the light 3D colour shows that the face is raised.
        EXPECT_EQ(plain.Canvas().Pixels(0, 0), ColorToRGB(cl3DLight)) << "a raised face";

        TBitmap pushed(17, 17);
        DrawFrameControl(pushed.Canvas(), face, c.kind, { fcsPushed });
        const TRect inner { 2, 2, 15, 15 };
        auto inkBox = [&](TBitmap& b) {
            // Starts at the far corner, and only Left and Top ever shrink, so only the top-left of
            // the ink is compared.
            TRect r { inner.Right, inner.Bottom, inner.Left, inner.Top };
            for (int y = inner.Top; y < inner.Bottom; ++y)
                for (int x = inner.Left; x < inner.Right; ++x)
                    if (InkPixel(b.Canvas().Pixels(x, y))) {
                        r.Left = std::min(r.Left, x);
                        r.Top = std::min(r.Top, y);
                    }
            return r;
        };
        TRect moved = inkBox(plain), pushedInk = inkBox(pushed);
        // The pressed arrow's top-left ink is expected exactly one pixel down and to the right of
        // the raised arrow's.
        moved.Offset(1, 1);
        EXPECT_EQ(pushedInk.Left, moved.Left) << "pressed, the arrow moves down and right";
        EXPECT_EQ(pushedInk.Top, moved.Top);

        TBitmap inactive(17, 17);
        DrawFrameControl(inactive.Canvas(), face, c.kind, { fcsInactive });
        // No pixel in the button text colour means the arrow is greyed; the plain arrow must have
        // some.
        EXPECT_EQ(btnTextIn(inactive, inner), 0) << "greyed";
        EXPECT_GT(btnTextIn(plain, inner), 0);

        TBitmap themed(17, 17);
        // Themes are on only for this one draw and are turned off again before the check, so the
        // next case still draws classic controls. State 3 is used for every kind.
        ThemeServices().SetThemesEnabled(true);
        ThemeServices().DrawElement(themed.Canvas(), c.part, 3, face);
        ThemeServices().SetThemesEnabled(false);
        EXPECT_EQ(tipFirst(themed, c), c.tipFirst);
    }
}

TEST_F(TextAndControlPictures, ThemedComboBoxPartsShowTheirStates)
{
    // Themes stay on for this test only.
    struct Themed {
        // Turning themes off in the destructor keeps them from leaking into later tests, even when
        // an ASSERT returns early.
        Themed() { ThemeServices().SetThemesEnabled(true); }
        ~Themed() { ThemeServices().SetThemesEnabled(false); }
    } themed;
    // The box's part is its frame alone: the face inside is the box's own colour.
    const TRect box { 0, 0, 40, 16 };
    // Indexed by states 1 to 4; slot 0 is never used.
    TColor frames[5] {};
    for (int state = 1; state <= 4; ++state) {
        SCOPED_TRACE(state);
        TBitmap b(box.Width(), box.Height());
        ThemeServices().DrawElement(b.Canvas(), ThemedPart::ComboBox, state, box);
        // Sampled at the middle of the top edge, then expected again at two corners, both side
        // midpoints and the bottom middle, so the frame must be one colour all round.
        frames[state] = b.Canvas().Pixels(20, 0);
        EXPECT_NE(frames[state], ColorToRGB(clWhite));
        for (const TPoint p : { TPoint { 0, 0 }, TPoint { 39, 15 }, TPoint { 0, 8 },
                 TPoint { 39, 8 }, TPoint { 20, 15 } })
            EXPECT_EQ(b.Canvas().Pixels(p.X, p.Y), frames[state]) << p.X << "," << p.Y;
        // Every pixel inside the one-pixel frame stays white.
        EXPECT_TRUE(inked(b, { 1, 1, 39, 15 }).IsEmpty()) << "the inside is left alone";
    }
    EXPECT_NE(frames[2], frames[1]) << "hot";
    EXPECT_EQ(frames[3], frames[2]) << "focused shows as hot does";
    EXPECT_NE(frames[4], frames[1]) << "disabled";
    EXPECT_NE(frames[4], frames[2]);

    // The drop button: its arrow points down in every state, and no two states look alike.
    const TRect button { 0, 0, 17, 17 };
    // For a down-pointing arrow, the upper band holds its wide base and the lower band its tip.
    const TRect upper { 3, 3, 14, 8 }, lower { 3, 9, 14, 14 };
    std::vector<std::pair<TColor, TColor>> looks; // the frame's colour and the face's
    for (int state = 1; state <= 4; ++state) {
        SCOPED_TRACE(state);
        TBitmap b(17, 17);
        ThemeServices().DrawElement(b.Canvas(), ThemedPart::ComboDropDown, state, button);
        // The arrow greys when disabled: it is what differs from the face.
        const TColor face = b.Canvas().Pixels(2, 2);
        auto arrowIn = [&](const TRect& r) {
            int n = 0;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    n += b.Canvas().Pixels(x, y) != face;
            return n;
        };
        EXPECT_GT(arrowIn(upper), arrowIn(lower)) << "the tip at the bottom";
        EXPECT_GT(arrowIn(lower), 0);
        // Each state's pair of frame colour at (8, 0) and face colour is compared with the pairs
        // of all earlier states.
        looks.emplace_back(b.Canvas().Pixels(8, 0), face);
        for (std::size_t i = 0; i + 1 < looks.size(); ++i)
            EXPECT_NE(looks[i], looks.back()) << "like state " << i + 1;
    }
}

TEST_F(TextAndControlPictures, FileIconsComeInTwoSizesForThingsThatExist)
{
    TempDir dir;
    const std::string file = dir.file("picture.txt");
    // Writes a one-byte file so that the path exists; the directory itself is the second path
    // checked.
    std::ofstream(file) << "x";
    for (const std::string& path : { file, dir.path().string() }) {
        SCOPED_TRACE(path);
        TBitmap small, large;
        ASSERT_TRUE(GetFileIcon(path, false, small));
        ASSERT_TRUE(GetFileIcon(path, true, large));
        EXPECT_EQ(small.Width(), 16);
        EXPECT_EQ(small.Height(), 16);
        EXPECT_EQ(large.Width(), 32);
        EXPECT_EQ(large.Height(), 32);
    }
    TBitmap untouched(3, 3);
    // A missing file and an empty path both return false and leave the bitmap at its 3 by 3 size.
    EXPECT_FALSE(GetFileIcon(dir.file("missing"), false, untouched));
    EXPECT_FALSE(GetFileIcon("", true, untouched));
    EXPECT_EQ(untouched.Width(), 3);
}

} // namespace
