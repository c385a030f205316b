// Drawing on bitmaps: which pixels each operation covers, text placement from the measured
// text, clipping, transparency, image lists and loading pictures.
#include "FontFiles.h"
#include "TempDir.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TCustomControl.h"
#include "platform/TForm.h"
#include "platform/TImageList.h"
#include "platform/testing/GuiTest.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

class Canvas : public GuiTest {
protected:
    // A white bitmap to draw on.
    TBitmap blank(int width, int height)
    {
        TBitmap b(width, height);
        return b;
    }
    TColor at(TBitmap& b, int x, int y) { return b.Canvas().Pixels(x, y); }
    // Columns and rows holding anything but the background, as (left, top, right, bottom)
    // exclusive.
    TRect inked(TBitmap& b, TColor background = clWhite)
    {
        // The rectangle starts inverted, left at the width and right at 0, so the first inked
        // pixel sets all four edges: a single ink at 3,4 gives 3,4,4,5; with no ink it stays
        // inverted, counts as empty and TRect {} is returned.
        TRect r { b.Width(), b.Height(), 0, 0 };
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (at(b, x, y) != background) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r.IsEmpty() ? TRect {} : r;
    }
};

// Binary mode writes the bytes unchanged, with no newline translation.
void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

TEST_F(Canvas, RectanglesCoverExactlyTheirPixels)
{
    TBitmap b = blank(40, 30);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(clRed);
    // FillRect covers x 5 to 14 and y 5 to 9; the right and bottom edges 15 and 10 stay white.
    c.FillRect(Rect(5, 5, 15, 10));
    EXPECT_EQ(at(b, 5, 5), clRed);
    EXPECT_EQ(at(b, 14, 9), clRed);
    EXPECT_EQ(at(b, 15, 9), clWhite);
    EXPECT_EQ(at(b, 14, 10), clWhite);

    c.Brush().SetColor(clBlue);
    // FrameRect draws only the border, in the brush colour, from 20,5 to 29,14.
    c.FrameRect(Rect(20, 5, 30, 15));
    EXPECT_EQ(at(b, 20, 5), clBlue);
    EXPECT_EQ(at(b, 29, 14), clBlue);
    EXPECT_EQ(at(b, 25, 10), clWhite) << "a frame leaves the inside alone";

    c.Pen().SetColor(clBlack);
    c.Brush().SetColor(clLime);
    // Rectangle outlines with the pen and fills the inside with the brush, again leaving out x 12
    // and y 28.
    c.Rectangle(2, 18, 12, 28);
    EXPECT_EQ(at(b, 2, 18), clBlack);
    EXPECT_EQ(at(b, 11, 27), clBlack);
    EXPECT_EQ(at(b, 12, 27), clWhite);
    EXPECT_EQ(at(b, 6, 22), clLime);

    c.Brush().SetStyle(bsClear);
    c.FillRect(Rect(0, 0, 40, 30));
    EXPECT_EQ(at(b, 1, 1), clWhite) << "a clear brush fills nothing";
}

TEST_F(Canvas, LinesLeaveOutTheirEndPoint)
{
    struct Case {
        const char* name;
        TPoint from, to, last, after;
    };
    // last is the pixel just before the end point, after is the end point itself, which must stay
    // white; the pen ends at the end point all the same.
    const Case cases[] = {
        { "rightwards", { 2, 2 }, { 10, 2 }, { 9, 2 }, { 10, 2 } },
        { "leftwards", { 10, 4 }, { 2, 4 }, { 3, 4 }, { 2, 4 } },
        { "downwards", { 5, 6 }, { 5, 15 }, { 5, 14 }, { 5, 15 } },
        { "diagonal", { 12, 2 }, { 18, 8 }, { 17, 7 }, { 18, 8 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap b = blank(20, 20);
        b.Canvas().MoveTo(c.from.X, c.from.Y);
        b.Canvas().LineTo(c.to.X, c.to.Y);
        EXPECT_EQ(at(b, c.from.X, c.from.Y), clBlack);
        EXPECT_EQ(at(b, c.last.X, c.last.Y), clBlack);
        EXPECT_EQ(at(b, c.after.X, c.after.Y), clWhite);
        EXPECT_EQ(b.Canvas().PenPos(), c.to);
    }
}

TEST_F(Canvas, DottedPenAndFocusRectangleDrawEveryOtherPixel)
{
    TBitmap b = blank(20, 10);
    b.Canvas().Pen().SetStyle(psDot);
    b.Canvas().MoveTo(2, 2);
    b.Canvas().LineTo(12, 2);
    // The dots start on the first pixel: from x 2 on, even columns are black and odd ones white.
    for (int x = 2; x < 12; ++x)
        EXPECT_EQ(at(b, x, 2), (x % 2 == 0) ? clBlack : clWhite) << "x = " << x;

    TBitmap f = blank(20, 10);
    f.Canvas().DrawFocusRect(Rect(2, 2, 12, 8));
    EXPECT_NE(at(f, 2, 2), at(f, 3, 2)) << "alternate pixels";
    EXPECT_EQ(at(f, 6, 5), clWhite);
    f.Canvas().DrawFocusRect(Rect(2, 2, 12, 8));
    EXPECT_EQ(inked(f), TRect {}) << "drawn twice it is gone";
}

TEST_F(Canvas, TextIsMeasuredAndDrawnOnTheBrush)
{
    TBitmap b = blank(120, 40);
    TCanvas& c = b.Canvas();
    c.Font().SetColor(clRed);
    c.Brush().SetColor(clYellow);
    // TextExtent gives width and height at once; the height must equal TextHeight, and a doubled
    // text must be wider.
    const TSize size = c.TextExtent("Hg");
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(size.cy, c.TextHeight(u"Hg"));
    EXPECT_EQ(c.TextWidth("Hg"), c.TextWidth(u"Hg")) << "8-bit and UTF-16 text measure alike";
    EXPECT_GT(c.TextWidth("HgHg"), size.cx);

    c.TextOut(2, 2, "Hg");
    // With a solid brush TextOut fills the whole cell size.cx wide, so its last column is yellow
    // and the next one white; the pen moves to the cell's right end at the same y.
    EXPECT_EQ(at(b, 2 + size.cx - 1, 2), clYellow) << "the text cell is filled with the brush";
    EXPECT_EQ(at(b, 2 + size.cx, 2), clWhite);
    EXPECT_EQ(b.Canvas().PenPos(), (TPoint { 2 + size.cx, 2 }));
    bool red = false;
    for (int y = 2; y < 2 + size.cy; ++y)
        for (int x = 2; x < 2 + size.cx; ++x)
            red = red || (GetRValue(at(b, x, y)) > 200 && GetGValue(at(b, x, y)) < 60);
    EXPECT_TRUE(red) << "the glyphs are in the font colour";

    c.Brush().SetStyle(bsClear);
    c.TextOut(2, 22, "Hg");
    EXPECT_EQ(at(b, 2 + size.cx - 1, 22), clWhite) << "a clear brush leaves the background";
}

// Many fonts map U+0000 to an empty glyph, which the font lists fallback fonts are chosen from
// leave out; yet a fallback font already loaded is asked for it. A text with a control character
// must measure alike before and after another character loaded such a font, even when that
// character comes later in the same text.
TEST_F(Canvas, ControlCharactersMeasureAlikeWhicheverFallbackFontsAreLoaded)
{
    TempDir dir;
    const std::string file = dir.file("controls.ttf");
    // Writes the helper's font, built with the character passed here, to a temporary file and
    // registers it as a fallback font; the test stops if that fails.
    writeBytes(file, fonts::controlsAndMarkFont("OV Control Glyphs", u'\uE000'));
    ASSERT_TRUE(AddFallbackFontForTests(file));
    TBitmap b = blank(8, 8);
    TCanvas& c = b.Canvas();

    // Each height is a font whose fallback fonts are first looked up here. The markup is longer
    // than the canvas keeps widths of.
    c.Font().SetHeight(-17);
    const std::string markup
        = std::string("<b \r\0 a=\"", 9) + std::string(60, 'x') + "\xee\x80\x80\">";
    const int first = c.TextWidth(markup);
    // Measuring the same text again must give the same width.
    EXPECT_EQ(c.TextWidth(markup), first) << "laid out again";

    c.Font().SetHeight(-19);
    auto around = [](char16_t control) { return std::u16string { u'a', control, u'b' }; };
    // Widths of each control character 0 to 31 between 'a' and 'b' are taken before the helper
    // font's character is measured, which may load that font, and must not change after.
    int before[32];
    for (char16_t k = 0; k < 32; ++k)
        before[k] = c.TextWidth(around(k));
    c.TextWidth(u"\uE000");
    for (char16_t k = 0; k < 32; ++k)
        EXPECT_EQ(c.TextWidth(around(k)), before[k]) << "U+" << std::hex << int(k);
}

TEST_F(Canvas, DrawTextPlacesTextByItsFlags)
{
    struct Case {
        const char* name;
        UINT flags;
        int expectedLeft; // from the measured width; -1: centred
    };
    TBitmap probe(1, 1);
    // w and h come from a separate 1 x 1 bitmap with the default font, which the 200 x 40 bitmaps
    // share.
    const int w = probe.Canvas().TextWidth("MMM");
    const int h = probe.Canvas().TextHeight("MMM");
    // Expected lefts from the measured width: with w 40, centred text starts at (200 - 40) / 2 =
    // 80 and right-aligned at 160.
    const Case cases[] = {
        { "left", DT_LEFT, 0 },
        { "centre", DT_CENTER, (200 - w) / 2 },
        { "right", DT_RIGHT, 200 - w },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap b = blank(200, 40);
        b.Canvas().Brush().SetStyle(bsClear);
        TRect r = Rect(0, 0, 200, 40);
        b.Canvas().DrawText("MMM", r, c.flags | DT_SINGLELINE | DT_VCENTER);
        const TRect ink = inked(b);
        // Glyphs start a pixel or two inside their advance.
        EXPECT_NEAR(ink.Left, c.expectedLeft, 3);
        EXPECT_NEAR(ink.Right, c.expectedLeft + w, 3);
        // Vertically centred: ink starts no higher than (40 - h) / 2 and ends within a pixel of
        // that plus h.
        EXPECT_GE(ink.Top, (40 - h) / 2);
        EXPECT_LE(ink.Bottom, (40 - h) / 2 + h + 1);
    }
}

TEST_F(Canvas, DrawTextMeasuresWithCalcRectWithoutDrawing)
{
    TBitmap b = blank(200, 100);
    TCanvas& c = b.Canvas();
    TRect r = Rect(10, 10, 11, 11);
    // DT_CALCRECT grows r from its top-left corner to fit the text and returns the height; the &
    // marks a prefix and takes no room unless DT_NOPREFIX is set.
    const int height = c.DrawText("&File", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), c.TextWidth("File")) << "the prefix mark takes no room";
    EXPECT_EQ(r.Height(), c.TextHeight("File"));
    EXPECT_EQ(height, r.Height());
    r = Rect(10, 10, 11, 11);
    c.DrawText("&File", r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.Width(), c.TextWidth("&File"));

    TRect wrapped = Rect(0, 0, 60, 0);
    // Wrapped within 60 pixels the text needs at least three lines; nothing may be drawn while
    // measuring.
    c.DrawText("several words that cannot fit on one line", wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_LE(wrapped.Width(), 60);
    EXPECT_GE(wrapped.Height(), 3 * c.TextHeight("w"));
    EXPECT_EQ(inked(b), TRect {}) << "nothing was drawn";
}

// A line of plain text is placed from glyphs and pair distances cached per font rather than
// shaped each time, and blended straight into the bitmap's pixels: it must come out as shaping
// and drawing it whole would, kerning and all, on any face, in any colour, on an opaque brush
// and cut by clipping; and texts the cache cannot place (ligatures, other scripts, marks) must
// still be shaped.
TEST_F(Canvas, PlainLineDrawsAndMeasuresAsShapingTheWholeText)
{
    struct Font {
        int height;
        TFontStyles style;
    };
    const Font fonts[]
        = { { -12, {} }, { -13, { fsBold } }, { -31, { fsItalic } }, { -9, { fsBold, fsItalic } } };
    struct Look {
        const char* name;
        TColor face, ink;
        TBrushStyle brush;
        // The canvas clip cuts the text's first glyphs and the text's rectangle its lower half.
        bool clipped;
    };
    const Look looks[] = {
        { "black on white", clWhite, clBlack, bsClear, false },
        { "navy on yellow", clYellow, clNavy, bsClear, false },
        { "white on a teal brush", clSilver, clWhite, bsSolid, false },
        { "maroon on silver, clipped", clSilver, clMaroon, bsClear, true },
    };
    const char* texts[] = {
        "Cell 12345:6",
        "AVAWAYA To Ta Te LT Vy y. r, F.",
        "office fluffy affine ffl",
        "Ærøskøbing café ½ × ¾ «ÿ»",
        "  spaces  at both ends  ",
        "co\u00ADop",
        "e\u0301 combining mark",
        "Ωmega and Ελλάδα",
        "a\u0627\u0644 mixed",
        "W",
    };
    for (const Font& f : fonts) {
        for (const Look& look : looks) {
            // For each font, look and text, two bitmaps get identical settings; one draws the
            // 8-bit text through DrawText, the other the UTF-16 text through TextOut or TextRect,
            // and the pixels and widths must match exactly.
            for (const char* text : texts) {
                SCOPED_TRACE(std::to_string(f.height) + " " + look.name + " " + text);
                TBitmap cached = blank(640, 50), whole = blank(640, 50);
                for (TBitmap* b : { &cached, &whole }) {
                    TCanvas& c = b->Canvas();
                    c.Brush().SetColor(look.face);
                    c.FillRect(Rect(0, 0, 640, 50));
                    c.Font().SetHeight(f.height);
                    c.Font().SetStyle(f.style);
                    c.Font().SetColor(look.ink);
                    c.Brush().SetColor(clTeal);
                    c.Brush().SetStyle(look.brush);
                    if (look.clipped)
                        c.SetClipRect(Rect(9, 0, 640, 50));
                }
                const std::u16string wide = Utf8ToUtf16(text);
                EXPECT_EQ(cached.Canvas().TextWidth(std::string_view(text)),
                    whole.Canvas().TextWidth(std::u16string_view(wide)));
                const int height = cached.Canvas().TextHeight("Hg");
                // Snapshot of the counter before drawing, to tell whether the straight blend ran.
                const std::uint64_t blended = TextsBlendedStraight();
                // Clipped looks get a rectangle half a line tall and a canvas clip from x 9, which
                // cuts into text starting at x 3; the shaped side uses TextRect so the same
                // rectangle clips it, while unclipped ones pass DT_NOCLIP.
                TRect r = look.clipped ? Rect(3, 4, 640, 4 + height / 2) : Rect(3, 4, 640, 50);
                if (look.clipped) {
                    cached.Canvas().DrawText(
                        std::string_view(text), r, DT_SINGLELINE | DT_NOPREFIX);
                    whole.Canvas().TextRect(r, 3, 4, std::u16string_view(wide));
                } else {
                    cached.Canvas().DrawText(
                        std::string_view(text), r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
                    whole.Canvas().TextOut(3, 4, std::u16string_view(wide));
                }
                EXPECT_EQ(DifferingPixels(cached, whole), 0);
                EXPECT_NE(inked(cached, ColorToRGB(look.face)), TRect {});
                // The first plain line of a font may be drawn by the painter too, to compare.
                if (text == texts[0] && &look != &looks[0]) {
                    EXPECT_GT(TextsBlendedStraight(), blended) << "blended straight into pixels";
                }
            }
        }
    }
}

// A control paints into its window's backing store, offset within it and limited to the area
// being painted: texts and faces written straight into those pixels must come out there as the
// painter draws them, and nothing may land outside the control or its clip.
TEST_F(Canvas, AControlsTextsAndFacesComeOutAsThePainterDrawsThem)
{
    // Static, so the local class's Paint can read it: a local class cannot use the enclosing
    // function's automatic variables.
    static const char* const texts[] = { "Cell 12345:6", "AVAWAYA To Ta Te", "Ærøskøbing ½",
        "co\u00ADop", "Vy y. r, F. LT", "W" };
    // Paints the same texts with cached glyphs or shaped whole, on faces and an opaque brush,
    // the last ones cut by the canvas clip and by their rectangles.
    class TextPanel : public TCustomControl {
    public:
        TextPanel(TComponent* owner, bool shaped)
            : TCustomControl(owner)
            , m_shaped(shaped)
        {
        }

    protected:
        void Paint() override
        {
            TCanvas& c = Canvas();
            c.Brush().SetColor(clYellow);
            c.FillRect(Rect(0, 0, 300, 200));
            c.Brush().SetColor(clSilver);
            c.FrameRect(Rect(1, 1, 299, 199));
            int y = 3;
            for (const char* text : texts) {
                // Rows start at y 3 and step 21, giving 3, 24, 45, 66, 87, 108: only 108 is cut,
                // rows from 66 on are navy, and only row 24 gets the solid teal brush.
                const bool cut = y > 100;
                c.Font().SetColor(y > 60 ? clNavy : clBlack);
                c.Brush().SetColor(clTeal);
                c.Brush().SetStyle(y == 3 + 21 ? bsSolid : bsClear);
                if (cut)
                    c.SetClipRect(Rect(10, 0, 300, 200));
                // The cut row gets an 8-pixel-high rectangle and a clip from x 10, so the text is
                // cut on both sides.
                TRect r = cut ? Rect(4, y, 300, y + 8) : Rect(4, y, 300, y + 20);
                if (m_shaped) {
                    const std::u16string wide = Utf8ToUtf16(text);
                    if (cut)
                        c.TextRect(r, 4, y, std::u16string_view(wide));
                    else
                        c.TextOut(4, y, std::u16string_view(wide));
                } else
                    c.DrawText(std::string_view(text), r,
                        DT_SINGLELINE | DT_NOPREFIX | (cut ? 0u : UINT(DT_NOCLIP)));
                // Cleared after each row so a clip never carries into the next text.
                c.ResetClipRect();
                y += 21;
            }
        }

    private:
        bool m_shaped;
    };
    TForm form(nullptr);
    form.SetBounds(0, 0, 660, 260);
    auto* cached = new TextPanel(&form, false);
    auto* whole = new TextPanel(&form, true);
    cached->SetBounds(7, 5, 300, 200);
    // Different offsets in the form, so each panel paints at its own place in the window's backing
    // store.
    whole->SetBounds(331, 11, 300, 200);
    for (TextPanel* panel : { cached, whole })
        panel->SetParent(&form);
    form.Show();
    const std::uint64_t blended = TextsBlendedStraight();
    TBitmap shot = RenderControl(form);
    // At least three texts must have gone through the straight blend.
    EXPECT_GE(TextsBlendedStraight(), blended + 3) << "texts blended straight into pixels";
    const TPoint origin = form.ClientToScreen({ 0, 0 });
    // ClientToScreen of the negated form origin gives the panel's position within the form's
    // client area, where the shot's pixels are addressed.
    const TPoint a = cached->ClientToScreen({ -origin.X, -origin.Y });
    const TPoint b = whole->ClientToScreen({ -origin.X, -origin.Y });
    int differing = 0, inked = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const TColor c = at(shot, a.X + x, a.Y + y);
            differing += c != at(shot, b.X + x, b.Y + y);
            inked += InkPixel(c);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 100);
    EXPECT_EQ(at(shot, a.X + 1, a.Y + 50), clSilver) << "the frame where the control lies";
    EXPECT_EQ(at(shot, a.X + 2, a.Y + 50), clYellow);
    // Pixel 2,250 lies below both panels, which end at y 205 and 211, so it shows the form's own
    // background; the columns just outside the panel must match it.
    EXPECT_EQ(at(shot, a.X - 1, a.Y + 50), at(shot, 2, 250)) << "nothing left of the control";
    EXPECT_EQ(at(shot, a.X + 300, a.Y + 50), at(shot, 2, 250)) << "nothing right of it";
}

TEST_F(Canvas, EndEllipsisKeepsLongTextInsideItsRectangle)
{
    TBitmap b = blank(200, 20);
    b.Canvas().Brush().SetStyle(bsClear);
    TRect r = Rect(0, 0, 50, 20);
    b.Canvas().DrawText(
        "A caption much longer than fifty pixels", r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    const TRect ink = inked(b);
    // The cut text with its ellipsis must still reach past x 30 but end by x 50.
    EXPECT_GT(ink.Right, 30);
    EXPECT_LE(ink.Right, 50);
}

TEST_F(Canvas, ClipRectAndWindowOriginLimitAndShiftDrawing)
{
    TBitmap b = blank(40, 40);
    TCanvas& c = b.Canvas();
    // The clip starts as the whole bitmap; a fill over everything then inks only the clip.
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 40, 40));
    c.SetClipRect(Rect(10, 10, 20, 20));
    EXPECT_EQ(c.ClipRect(), Rect(10, 10, 20, 20));
    c.Brush().SetColor(clNavy);
    c.FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(inked(b), Rect(10, 10, 20, 20));
    c.ResetClipRect();

    c.SetWindowOrg({ 100, 0 });
    c.Brush().SetColor(clMaroon);
    // With window origin 100,0 the logical rectangle 100,30 to 102,32 lands on bitmap pixels 0 to
    // 1.
    c.FillRect(Rect(100, 30, 102, 32));
    c.SetWindowOrg({});
    EXPECT_EQ(at(b, 0, 30), clMaroon);
    EXPECT_EQ(at(b, 1, 31), clMaroon);
    EXPECT_EQ(at(b, 2, 31), clWhite);
    c.SetWindowOrg({ 100, 0 });
    // The clip is reported in logical coordinates, shifted by the origin to 100,0 to 140,40.
    EXPECT_EQ(c.ClipRect(), Rect(100, 0, 140, 40));
}

TEST_F(Canvas, TransparentBitmapsLeaveOutTheirKeyColour)
{
    TBitmap sprite(4, 4);
    sprite.Canvas().Brush().SetColor(clFuchsia);
    sprite.Canvas().FillRect(Rect(0, 0, 4, 4));
    sprite.Canvas().Brush().SetColor(clRed);
    sprite.Canvas().FillRect(Rect(1, 1, 3, 3));
    sprite.SetTransparent(true);
    EXPECT_EQ(sprite.TransparentColor(), clFuchsia) << "the bottom-left pixel decides";

    TBitmap b = blank(20, 20);
    b.Canvas().Draw(1, 1, sprite);
    // The sprite's corner is fuchsia, its key colour, so the white background shows at 1,1 while
    // its red middle lands at 2,2.
    EXPECT_EQ(at(b, 1, 1), clWhite);
    EXPECT_EQ(at(b, 2, 2), clRed);

    sprite.SetTransparent(false);
    // Not transparent and stretched from 4 x 4 to 8 x 8: the fuchsia corner is drawn and bitmap
    // 12,12 maps to the red sprite pixel 2,2.
    b.Canvas().StretchDraw(Rect(8, 8, 16, 16), sprite);
    EXPECT_EQ(at(b, 8, 8), clFuchsia);
    EXPECT_EQ(at(b, 12, 12), clRed);

    // A picture changed after it was drawn is drawn as it is now.
    sprite.SetTransparent(true);
    sprite.Canvas().Brush().SetColor(clGreen);
    sprite.Canvas().FillRect(Rect(1, 1, 3, 3));
    b.Canvas().Draw(1, 1, sprite);
    EXPECT_EQ(at(b, 2, 2), clGreen);
}

TEST_F(Canvas, BitmapsLoadFromBmpAndPngAndRejectBadFiles)
{
    TempDir dir;
    // A 2 x 1 picture, red then blue, as BMP (24 bits, rows padded to 4 bytes) and as PNG.
    writeBytes(dir.file("two.bmp"),
        { 'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0,
            24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 255, 255, 0, 0, 0, 0 });
    writeBytes(dir.file("two.png"),
        { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
            0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00,
            0x7B, 0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C,
            0x63, 0xF8, 0xCF, 0x00, 0x04, 0xFF, 0x01, 0x07, 0x00, 0x01, 0xFF, 0xE2, 0x23, 0x9E,
            0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82 });
    writeBytes(dir.file("broken.bmp"),
        { 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e' });
    for (const char* name : { "two.bmp", "two.png" }) {
        SCOPED_TRACE(name);
        TBitmap b;
        b.LoadFromFile(dir.file(name));
        ASSERT_EQ(b.Width(), 2);
        ASSERT_EQ(b.Height(), 1);
        EXPECT_EQ(at(b, 0, 0), clRed);
        EXPECT_EQ(at(b, 1, 0), clBlue);
    }
    TBitmap kept(3, 3);
    EXPECT_THROW(kept.LoadFromFile(dir.file("broken.bmp")), EInvalidGraphic);
    EXPECT_THROW(kept.LoadFromFile(dir.file("missing.png")), EFOpenError);
    // Both failures throw before changing anything: the 3 x 3 bitmap keeps its size.
    EXPECT_EQ(kept.Width(), 3) << "a failed load leaves the bitmap as it was";
}

TEST_F(Canvas, ImageListsCutStripsAndDrawTransparentlyOrGreyed)
{
    // Two 8 x 8 images side by side: blue and green, each with a fuchsia corner.
    TBitmap strip(16, 8);
    strip.Canvas().Brush().SetColor(clBlue);
    strip.Canvas().FillRect(Rect(0, 0, 8, 8));
    strip.Canvas().Brush().SetColor(clGreen);
    strip.Canvas().FillRect(Rect(8, 0, 16, 8));
    strip.Canvas().SetPixels(0, 0, clFuchsia);
    strip.Canvas().SetPixels(8, 0, clFuchsia);

    TImageList list(nullptr);
    int changes = 0;
    TChangeLink link;
    link.OnChange = [&](TObject&) { ++changes; };
    // The link is registered before SetSize, so both the resize and the add can notify; two
    // notifications in all are expected.
    list.RegisterChanges(&link);
    list.SetSize(8, 8);
    // AddMasked returns the index of the first image cut from the strip; 16 pixels at width 8 give
    // two images.
    EXPECT_EQ(list.AddMasked(strip, clFuchsia), 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(changes, 2);

    TBitmap b = blank(40, 10);
    list.Draw(b.Canvas(), 0, 0, 1);
    EXPECT_EQ(at(b, 0, 0), clWhite) << "the mask colour is transparent";
    EXPECT_EQ(at(b, 4, 4), clGreen);
    // Drawn with the last argument false the image comes out grey, equal red, green and blue, and
    // its fuchsia corner still stays out.
    list.Draw(b.Canvas(), 10, 0, 0, false);
    const TColor grey = at(b, 14, 4);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_EQ(at(b, 10, 0), clWhite);
    list.Draw(b.Canvas(), 20, 0, 5); // no such image: nothing, and painting goes on
    EXPECT_EQ(at(b, 24, 4), clWhite);

    TBitmap copy;
    list.GetBitmap(0, copy);
    EXPECT_EQ(at(copy, 4, 4), clBlue);
    // Only images 0 and 1 exist, so deleting 2 throws ERangeError.
    EXPECT_THROW(list.Delete(2), ERangeError);
    list.SetSize(16, 16);
    EXPECT_EQ(list.Count(), 0) << "a new size empties the list";
}

TEST_F(Canvas, SystemColoursResolveThroughThePalette)
{
    for (TColor c :
        { clWindow, clWindowText, clBtnFace, clHighlight, clHighlightText, clGrayText }) {
        SCOPED_TRACE(c);
        // ColorToRGB turns each system colour into a plain colour through the palette, while a
        // plain RGB passes unchanged.
        EXPECT_FALSE(IsSystemColor(ColorToRGB(c)));
    }
    EXPECT_NE(ColorToRGB(clHighlight), ColorToRGB(clWindow));
    EXPECT_NE(ColorToRGB(clWindowText), ColorToRGB(clWindow));
    EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), RGB(1, 2, 3));
}

TEST_F(Canvas, AControlsCanvasMeasuresAnyTimeButDrawsOnlyWhilePainting)
{
    TCustomControl control(nullptr);
    // Outside painting a control's canvas can measure text, but drawing throws EInvalidOperation
    // and no handle gets allocated.
    EXPECT_GT(control.Canvas().TextWidth("Library"), 0);
    EXPECT_THROW(control.Canvas().FillRect(Rect(0, 0, 5, 5)), EInvalidOperation);
    EXPECT_FALSE(control.Canvas().HandleAllocated());
}
