// The drawing the tree's painter needs of the layer: pattern fills anchored at a brush origin,
// copying pixels, direct pixel access, blended and overlay images, saving pictures, and the
// theme service.
#include "TempDir.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/TBitmap.h"
#include "platform/TCustomControl.h"
#include "platform/TImageList.h"
#include "platform/Themes.h"
#include "platform/testing/GuiTest.h"

namespace {

class CanvasPainting : public GuiTest { };

// Pixels goes through the canvas, so the tests reset the window origin before reading to address
// bitmap pixels directly.
TColor at(TBitmap& b, int x, int y)
{
    return b.Canvas().Pixels(x, y);
}

TEST_F(CanvasPainting, PatternFillsStayAnchoredAtTheBrushOrigin)
{
    const TMonoPattern checker { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA };
    struct Case {
        TPoint windowOrg;
        TPoint brushOrigin;
    };
    // With window origin 7,2 and brush origin 1,3, pixel 0,0 gives px 6 and py -1, sum 5, odd, so
    // it expects clWhite.
    for (Case c : { Case { { 0, 0 }, { 0, 0 } }, Case { { 3, 0 }, { 0, 0 } },
             Case { { 0, 5 }, { 0, -5 } }, Case { { 7, 2 }, { 1, 3 } } }) {
        SCOPED_TRACE(testing::Message() << "origin " << c.windowOrg.X << "," << c.windowOrg.Y
                                        << " brush " << c.brushOrigin.X << "," << c.brushOrigin.Y);
        TBitmap b(16, 16);
        TCanvas& canvas = b.Canvas();
        canvas.SetWindowOrg(c.windowOrg);
        canvas.SetBrushOrigin(c.brushOrigin);
        // Two fills that meet must continue one pattern.
        canvas.FillPatternRect(
            { c.windowOrg.X, c.windowOrg.Y, c.windowOrg.X + 16, c.windowOrg.Y + 8 }, checker,
            clBlue, clWhite);
        canvas.FillPatternRect(
            { c.windowOrg.X, c.windowOrg.Y + 8, c.windowOrg.X + 16, c.windowOrg.Y + 16 }, checker,
            clBlue, clWhite);
        canvas.SetWindowOrg({});
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Canvas point of this pixel, relative to the pattern's origin.
                int px = x + c.windowOrg.X - c.brushOrigin.X,
                    py = y + c.windowOrg.Y - c.brushOrigin.Y;
                // The double modulo keeps the parity 0 or 1 for negative sums, since % keeps the
                // sign of the dividend: -1 % 2 is -1, and (-1 + 2) % 2 is 1.
                bool clearBit = ((px + py) % 2 + 2) % 2 == 0;
                ASSERT_EQ(at(b, x, y), clearBit ? clBlue : clWhite) << x << "," << y;
            }
    }
    TBitmap solid(4, 4);
    solid.Canvas().FillPatternRect({ 1, 1, 3, 2 }, TMonoPattern {}, clRed, clWhite);
    EXPECT_EQ(at(solid, 1, 1), clRed);
    EXPECT_EQ(at(solid, 2, 1), clRed);
    // Rectangles exclude their right and bottom edges: the fill 1,1 to 3,2 covers only x 1 to 2 on
    // row 1.
    EXPECT_EQ(at(solid, 3, 1), clWhite) << "the rectangle's right edge is outside";
    EXPECT_EQ(at(solid, 1, 2), clWhite);
}

TEST_F(CanvasPainting, CopyRectReplacesPixelsAndLockedPixelsAreTheBitmaps)
{
    TBitmap source(4, 2);
    source.Canvas().Brush().SetColor(clRed);
    source.Canvas().FillRect({ 0, 0, 2, 2 });
    TBitmap target(10, 10);
    target.Canvas().SetWindowOrg({ 2, 2 });
    // With origin 2,2 the logical target 5,5 is bitmap pixel 3,3; source columns 1 and 2 arrive at
    // bitmap x 3 and 4, and only column 1 was filled red (the fill ended before x 2).
    target.Canvas().CopyRect(5, 5, source, { 1, 0, 3, 2 });
    target.Canvas().SetWindowOrg({});
    EXPECT_EQ(at(target, 3, 3), clRed);
    EXPECT_EQ(at(target, 4, 3), clWhite);
    EXPECT_EQ(at(target, 2, 3), clWhite);

    TPixelData data;
    target.Canvas().SetWindowOrg({ 2, 2 });
    // The lock reports the whole bitmap and the current window origin; Bits is indexed by row *
    // Stride + column, so Bits[3 * Stride + 3] is bitmap pixel 3,3, the red copied in above.
    ASSERT_TRUE(target.Canvas().LockPixels(data));
    EXPECT_EQ(data.Width, 10);
    EXPECT_EQ(data.Height, 10);
    EXPECT_EQ(data.BitsPerPixel, 32);
    EXPECT_EQ(data.Origin.X, 2);
    EXPECT_EQ(data.Origin.Y, 2);
    EXPECT_EQ(data.Bits[3 * data.Stride + 3], 0xFFFF0000u) << "blue, green, red, alpha in memory";
    data.Bits[0] = 0xFF00FF00u;
    target.Canvas().SetWindowOrg({});
    EXPECT_EQ(at(target, 0, 0), clLime) << "writes through the data show in the picture";
    target.Canvas().Brush().SetColor(clBlue);
    target.Canvas().FillRect({ 9, 9, 10, 10 });
    EXPECT_EQ(at(target, 9, 9), clBlue) << "drawing goes on after direct access";

    TBitmap empty;
    // A bitmap with no size cannot be locked, and the data's Bits is cleared to null though the
    // earlier lock had filled it.
    EXPECT_FALSE(empty.Canvas().LockPixels(data));
    EXPECT_EQ(data.Bits, nullptr);
}

TEST_F(CanvasPainting, ImageListsBlendImagesAndDrawOverlays)
{
    TBitmap strip(16, 8);
    strip.Canvas().Brush().SetColor(clFuchsia);
    strip.Canvas().FillRect({ 0, 0, 16, 8 });
    strip.Canvas().Brush().SetColor(clBlack);
    strip.Canvas().FillRect({ 2, 2, 6, 6 });
    strip.Canvas().Brush().SetColor(clRed);
    strip.Canvas().FillRect({ 8, 0, 10, 2 });
    TImageList list;
    list.SetSize(8, 8);
    // With size 8 x 8 the 16-pixel strip becomes two images, fuchsia marking transparent pixels:
    // image 0 holds the black square at 2 to 5.
    list.AddMasked(strip, clFuchsia);

    TBitmap b(20, 10);
    // DrawBlended mixes the image with the given colour: black with white gives red near 128;
    // black with blue 200 gives blue near 100 and red 0, about half of each.
    list.DrawBlended(b.Canvas(), 0, 0, 0, clWhite);
    const TColor half = at(b, 3, 3);
    EXPECT_NEAR(GetRValue(half), 128, 2) << "black half mixed with white";
    EXPECT_EQ(at(b, 0, 0), clWhite) << "transparent parts stay out";
    list.DrawBlended(b.Canvas(), 10, 0, 0, RGB(0, 0, 200));
    EXPECT_NEAR(GetBValue(at(b, 13, 3)), 100, 2);
    EXPECT_EQ(GetRValue(at(b, 13, 3)), 0);

    // Overlay(image, slot) binds a slot to an image; it refuses image 2 when only 0 and 1 exist,
    // and slot OverlayCount, the first past the valid slots; unset and negative slots read as -1.
    EXPECT_EQ(list.OverlayImage(0), -1);
    EXPECT_TRUE(list.Overlay(1, 0));
    EXPECT_EQ(list.OverlayImage(0), 1);
    EXPECT_FALSE(list.Overlay(2, 0)) << "no image 2";
    EXPECT_FALSE(list.Overlay(0, TImageList::OverlayCount));
    EXPECT_EQ(list.OverlayImage(-1), -1);
}

TEST_F(CanvasPainting, BitmapsSaveAsPngOrBmp)
{
    TempDir dir;
    TBitmap b(3, 2);
    b.Canvas().SetPixels(2, 1, clBlue);
    for (const char* name : { "shot.png", "shot.bmp" }) {
        SCOPED_TRACE(name);
        b.SaveToFile(dir.file(name));
        TBitmap back;
        back.LoadFromFile(dir.file(name));
        ASSERT_EQ(back.Width(), 3);
        EXPECT_EQ(at(back, 2, 1), clBlue);
        EXPECT_EQ(at(back, 0, 0), clWhite);
    }
    // Saving into a folder that does not exist throws EFCreateError.
    EXPECT_THROW(b.SaveToFile(dir.file("missing/shot.png")), EFCreateError);
}

TEST_F(CanvasPainting, BitmapsTravelAsPngThroughStreamsWithTheirAlpha)
{
    TBitmap b(3, 1);
    TPixelData pixels;
    ASSERT_TRUE(b.Canvas().LockPixels(pixels));
    // Premultiplied: clear, half see-through red, opaque blue.
    pixels.Bits[0] = 0x00000000;
    pixels.Bits[1] = 0x80800000;
    pixels.Bits[2] = 0xFF0000FF;
    TMemoryStream stream;
    b.SaveToStream(stream);
    const std::string png(reinterpret_cast<const char*>(stream.Memory()), stream.Bytes().size());
    ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));
    TBitmap back;
    back.LoadFromData(png);
    ASSERT_EQ(back.Width(), 3);
    ASSERT_TRUE(back.Canvas().LockPixels(pixels));
    // The alpha byte survives the round trip exactly; the red of the half see-through pixel may
    // move by one, hence the tolerance of 1.
    EXPECT_EQ(pixels.Bits[0] >> 24, 0x00u);
    EXPECT_EQ(pixels.Bits[1] >> 24, 0x80u);
    EXPECT_NEAR(int((pixels.Bits[1] >> 16) & 0xFF), 0x80, 1);
    EXPECT_EQ(pixels.Bits[2], 0xFF0000FFu);
}

TEST_F(CanvasPainting, ThemedPartsAreDrawnOnlyWithThemesOn)
{
    TThemeServices& themes = ThemeServices();
    // The theme service is shared, so the test turns themes on and back off before its last check.
    EXPECT_FALSE(themes.ThemesEnabled()) << "off by default";
    TBitmap b(16, 16);
    themes.DrawElement(b.Canvas(), ThemedPart::CheckBox, 5, { 0, 0, 16, 16 });
    // With themes off DrawElement leaves the bitmap untouched; with them on the same call leaves
    // ink.
    EXPECT_EQ(InkIn(b, { 0, 0, 16, 16 }), 0);
    themes.SetThemesEnabled(true);
    themes.DrawElement(b.Canvas(), ThemedPart::CheckBox, 5, { 0, 0, 16, 16 });
    themes.SetThemesEnabled(false);
    EXPECT_GT(InkIn(b, { 0, 0, 16, 16 }), 0);
}

} // namespace

TEST_F(CanvasPainting, EditControlTextShowsWholeLinesAndBreaksLongWords)
{
    TBitmap b(200, 100);
    TCanvas& canvas = b.Canvas();
    canvas.Font().SetColor(clBlack);
    canvas.Brush().SetStyle(bsClear);
    const int lineHeight = canvas.TextHeight(std::string_view("Wg"));
    const int wordWidth = canvas.TextWidth(std::string_view("word"));
    // Counts the pixels InkPixel accepts in rows top to bottom, across the full 200-pixel width.
    auto ink = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x)
                n += InkPixel(at(b, x, y));
        return n;
    };
    struct Case {
        const char* name;
        UINT format;
        bool partLineShows;
    };
    // A box one and a half lines high: the second line only partly fits.
    const TRect box { 0, 0, wordWidth + 4, lineHeight * 3 / 2 };
    for (const Case& c : { Case { "edit control", DT_EDITCONTROL | DT_WORDBREAK, false },
             Case { "plain word break", DT_WORDBREAK, true } }) {
        SCOPED_TRACE(c.name);
        // Each case repaints the bitmap white and then draws with a clear brush, so only glyphs
        // count as ink.
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clWhite);
        canvas.FillRect({ 0, 0, 200, 100 });
        canvas.Brush().SetStyle(bsClear);
        TRect r = box;
        canvas.DrawText(std::string_view("word word word"), r, c.format);
        EXPECT_GT(ink(0, lineHeight), 0);
        // With DT_EDITCONTROL a line that only partly fits is left out; plain word breaking draws
        // it cut off.
        EXPECT_EQ(ink(lineHeight, box.Bottom) > 0, c.partLineShows);
    }
    // A word longer than the line is broken where the room runs out, not left to overflow.
    TRect narrow { 0, 0, wordWidth, 0 };
    canvas.DrawText(
        std::string_view("wordwordwordword"), narrow, DT_CALCRECT | DT_EDITCONTROL | DT_WORDBREAK);
    EXPECT_LE(narrow.Width(), wordWidth);
    EXPECT_GE(narrow.Height(), 3 * lineHeight);
    // Line breaks end lines, CR LF counting as one.
    TRect lines { 0, 0, 200, 0 };
    canvas.DrawText(std::string_view("a\r\nb\nc"), lines, DT_CALCRECT | DT_EDITCONTROL);
    EXPECT_EQ(lines.Height(), 3 * lineHeight);
}
