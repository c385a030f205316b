// The painter's drawing helpers on a bitmap: a picture drawn on a cell's colour, the program's
// own pictures by name, and the zigzag under a misspelt word.
#include "grid/DrawHelpers.h"

#include "platform/testing/GuiTest.h"
#include "resources/GridGlyphs.h"

#include <gtest/gtest.h>
#include <string>

using namespace grid;

namespace {

// A 60 by 40 target painted white in SetUp, so any non-white pixel was put there by the helper;
// tests call SetUp again to repaint it between draws.
class DrawHelpers : public GuiTest {
protected:
    TBitmap target { 60, 40 };
    void SetUp() override
    {
        target.Canvas().Brush().SetColor(clWhite);
        target.Canvas().FillRect({ 0, 0, 60, 40 });
    }
    TColor at(int x, int y) { return target.Canvas().Pixels(x, y); }
};

} // namespace

TEST_F(DrawHelpers, TransparentBitmapsTakeTheCellColourForTheirCornerColour)
{
    // The picture's corner holds the key colour and the ink square covers pixels 3 to 6; drawn at
    // (20,10) with only 6 by 6 showing, picture pixel (4,4) lands on (24,14).
    constexpr TColor Key = 0x00FF00, Ink = 0x800000, Cell = 0x30C0F0;
    TBitmap picture(10, 10);
    picture.Canvas().Brush().SetColor(Key);
    picture.Canvas().FillRect({ 0, 0, 10, 10 });
    picture.Canvas().Brush().SetColor(Ink);
    picture.Canvas().FillRect({ 3, 3, 7, 7 });
    // Only 6 x 6 of the picture fits the rectangle.
    DrawBitmapTransparent(target.Canvas(), picture, Cell, { 20, 10, 26, 16 });
    EXPECT_EQ(at(20, 10), Cell) << "the corner colour becomes the cell's";
    EXPECT_EQ(at(24, 14), Ink);
    // The rectangle's right and bottom edges (26 and 16) are exclusive, and x 19 lies left of it,
    // so all three pixels keep the white background.
    EXPECT_EQ(at(26, 13), clWhite) << "clipped to the rectangle";
    EXPECT_EQ(at(23, 16), clWhite);
    EXPECT_EQ(at(19, 10), clWhite);
}

TEST_F(DrawHelpers, ResourcePicturesByName)
{
    for (const char* name : { "CELLCHK01", "CELLCHK08", "CELLRAD01", "CELLRAD08", "CELLLEAFOPEN",
             "CELLLEAFCLOSE", "CellSpinUp", "CellSpinDown" }) {
        SCOPED_TRACE(name);
        ASSERT_NE(resources::GridBitmap(name), nullptr);
        // Repaints the target white before each picture.
        SetUp();
        EXPECT_TRUE(DrawResourceBitmap(target.Canvas(), 0x123456, { 5, 5, 30, 30 }, name));
        EXPECT_EQ(at(5, 5), 0x123456u) << "the picture's background takes the cell's colour";
        // Counts pixels in the same 13 by 13 area that the comparison below reads which are
        // neither the cell colour nor the white background.
        int drawn = 0;
        for (int y = 5; y < 18; ++y)
            for (int x = 5; x < 18; ++x)
                drawn += at(x, y) != 0x123456u && at(x, y) != clWhite;
        EXPECT_GT(drawn, 10);
    }
    for (const char* name :
        { "CELLCHK00", "CELLCHK09", "CELLCHK1", "cellchk01", "CELLSPINUP", "OTHER" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(resources::GridBitmap(name), nullptr);
        EXPECT_FALSE(DrawResourceBitmap(target.Canvas(), 0x123456, { 5, 5, 30, 30 }, name));
    }
    // Each check box and radio picture differs from the others.
    for (int a = 1; a <= 8; ++a)
        for (int b = a + 1; b <= 8; ++b)
            for (const char* kind : { "CELLCHK0", "CELLRAD0" }) {
                // Copies taken from the resource pictures, compared pixel by pixel over 13 by 13,
                // stopping at the first difference.
                TBitmap first(*resources::GridBitmap(kind + std::to_string(a)));
                TBitmap second(*resources::GridBitmap(kind + std::to_string(b)));
                bool same = true;
                for (int y = 0; y < 13 && same; ++y)
                    for (int x = 0; x < 13 && same; ++x)
                        same = first.Canvas().Pixels(x, y) == second.Canvas().Pixels(x, y);
                EXPECT_FALSE(same) << kind << a << " and " << kind << b;
            }
}

TEST_F(DrawHelpers, ErrorMarkUnderlinesTheSpanOnly)
{
    TCanvas& canvas = target.Canvas();
    const std::string text = "ab wrod cd";
    // The prefix widths bound "wrod", the span of 4 characters starting at index 3 that the call
    // below marks; the text height serves as the row the zigzag is searched around.
    const int from = canvas.TextWidth(std::string_view("ab "));
    const int to = canvas.TextWidth(std::string_view("ab wrod"));
    const int base = canvas.TextHeight(std::string_view(text));
    DrawErrorMark(canvas, text, 4, 3, 0, { 0, 0, 60, 40 });
    auto redIn = [&](int x1, int x2) {
        int n = 0;
        for (int y = base - 5; y < base + 3; ++y)
            for (int x = x1; x < x2; ++x)
                n += at(x, y) == 0x0000FFu;
        return n;
    };
    EXPECT_GT(redIn(from, to), 4);
    // The gaps of 2 and 3 pixels allow for the zigzag's ends reaching slightly past the word.
    EXPECT_EQ(redIn(0, from - 2), 0);
    EXPECT_EQ(redIn(to + 3, 60), 0);
    SetUp();
    // A length of 0 with the same start must leave no red at all.
    DrawErrorMark(canvas, text, 0, 3, 0, { 0, 0, 60, 40 });
    EXPECT_EQ(redIn(0, 60), 0) << "an empty span";
}
