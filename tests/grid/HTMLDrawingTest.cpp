// Drawing: pixel probes at points taken from the layout, pictures from every source, and
// markup that is broken or huge.
#include "HTMLTestSupport.h"
#include "platform/TImageList.h"
#include "platform/Themes.h"

#include <string>

namespace {

using namespace htmltest;

class HTMLDrawingTest : public HTMLEngineTest {
protected:
    // Lays out and then draws that same layout, and returns it so that tests can probe pixels
    // inside the piece boxes.
    HTMLLayout draw(const DrawHTMLTextInput& in)
    {
        HTMLLayout l = LayoutHTML(canvas(), in);
        DrawHTMLLayout(canvas(), l, in);
        return l;
    }
    HTMLLayout draw(std::string_view html) { return draw(input(html)); }
    // Reads one pixel of the bitmap that the fixture's canvas draws on.
    TColor at(int x, int y) { return bitmap.Canvas().Pixels(x, y); }
    // Pixels of r that are near colour c.
    int count(const TRect& r, TColor c)
    {
        // Counts a pixel when each of its channels lies within 39 of c's channel. For c = clRed
        // (255, 0, 0), a pixel (230, 20, 10) counts but (200, 0, 0) does not.
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const TColor p = at(x, y);
                n += std::abs(GetRValue(p) - GetRValue(c)) < 40
                    && std::abs(GetGValue(p) - GetGValue(c)) < 40
                    && std::abs(GetBValue(p) - GetBValue(c)) < 40;
            }
        return n;
    }
    // A strip 19 pixels wide that starts one pixel past r's exclusive right edge and has r's
    // height.
    static TRect beside(const TRect& r) { return { r.Right + 1, r.Top, r.Right + 20, r.Bottom }; }
};

TEST_F(HTMLDrawingTest, TextColoursAndBackgroundsLandInTheirBoxes)
{
    // The runs of spaces put blank background beside each coloured piece, so beside(red) finds
    // nothing red.
    const HTMLLayout l = draw("<FONT COLOR=\"#FF0000\">red</FONT>      "
                              "<FONT BGCOLOR=\"clyellow\">fill</FONT>      <HI>high</HI>");
    const TRect red = piece(l, "red").Box;
    EXPECT_GT(count(red, clRed), 5);
    EXPECT_EQ(count(beside(red), clRed), 0);
    const TRect fill = piece(l, "fill").Box;
    // Both inner corners of the piece box are yellow, and the pixel at the exclusive Right is the
    // bitmap's white, so the fill stays inside the box.
    EXPECT_EQ(at(fill.Left, fill.Top), clYellow);
    EXPECT_EQ(at(fill.Right - 1, fill.Bottom - 1), clYellow);
    EXPECT_EQ(at(fill.Right, fill.Top), clWhite);
    const TRect high = piece(l, "high").Box;
    // HI paints the highlight background behind the highlight text colour.
    EXPECT_EQ(at(high.Left, high.Top), ColorToRGB(clHighlight));
    EXPECT_GT(count(high, ColorToRGB(clHighlightText)), 5);
}

TEST_F(HTMLDrawingTest, RulesZigzagsAndShadows)
{
    DrawHTMLTextInput in = input("above<HR><E>wrong</E> <SHAD>MMM</SHAD>");
    in.ShadowOffset = 2;
    in.ShadowColor = clGray;
    const HTMLLayout l = draw(in);
    // The rule lies one pixel below the first line and spans the layout rectangle from its left
    // edge to Right - 1. The next line starts two pixels below the rule.
    const int ruleY = l.Lines[0].Top + l.Lines[0].Height + 1;
    for (int x : { in.Rect.Left, (in.Rect.Left + in.Rect.Right) / 2, in.Rect.Right - 1 })
        EXPECT_EQ(at(x, ruleY), clBlack) << x;
    EXPECT_EQ(at(in.Rect.Right, ruleY), clWhite);
    EXPECT_EQ(at(in.Rect.Left - 1, ruleY), clWhite);
    EXPECT_EQ(l.Lines[1].Top, ruleY + 2);

    const TRect wrong = piece(l, "wrong").Box;
    // The zigzag sits in the bottom 3 pixels of the piece: red at the bottom-left pixel and again
    // two pixels right and two up. Nothing above the bottom 4 rows is red.
    const TRect underline { wrong.Left, wrong.Bottom - 3, wrong.Right, wrong.Bottom };
    EXPECT_GT(count(underline, clRed), wrong.Width() / 2);
    EXPECT_EQ(at(wrong.Left, wrong.Bottom - 1), clRed);
    EXPECT_EQ(at(wrong.Left + 2, wrong.Bottom - 3), clRed);
    EXPECT_EQ(count({ wrong.Left, wrong.Top, wrong.Right, wrong.Bottom - 4 }, clRed), 0);

    // The shadow shows right of and below the glyphs, grey on white.
    const TRect shad = piece(l, "MMM").Box;
    // Grey is counted in a strip along the right edge and one along the bottom; together they must
    // hold more than 2 pixels.
    EXPECT_GT(count({ shad.Right - 1, shad.Top, shad.Right + 2, shad.Bottom + 2 }, clGray)
            + count({ shad.Left, shad.Bottom - 2, shad.Right + 2, shad.Bottom + 2 }, clGray),
        2);
    // Without the tag the same text leaves no grey there.
    bitmap = TBitmap(320, 160);
    const HTMLLayout plain = draw("above<HR><E>wrong</E> MMM");
    // Without the tag the space joins MMM in one piece, so the piece is found by " MMM".
    const TRect noShad = piece(plain, " MMM").Box;
    EXPECT_EQ(count({ noShad.Right - 1, noShad.Top, noShad.Right + 2, noShad.Bottom + 2 }, clGray)
            + count(
                { noShad.Left, noShad.Bottom - 2, noShad.Right + 2, noShad.Bottom + 2 }, clGray),
        0);
}

TEST_F(HTMLDrawingTest, PicturesFromTheListTheSourceAndTheBody)
{
    TImageList images;
    images.SetSize(8, 8);
    images.Add(solid(8, 8, clGreen));
    images.Add(solid(8, 8, clBlue));
    FakePictures pictures;
    pictures.ByName["logo"] = solid(10, 6, clFuchsia);
    pictures.ByURL["http://pictures.example/p.png"] = solid(5, 5, clAqua);
    pictures.Failing = "http://pictures.example/broken.png";
    // Index 1 (blue, lowercase prefix), the named logo, and the URL picture stretched to 20 x 12
    // must show. Index -1, index 2 past the list, an unknown name and a failing URL still make
    // pieces, but with empty boxes, so 7 in all.
    DrawHTMLTextInput in = input("<BODY BGCOLOR=\"clSilver\"><IMG SRC=\"idx:1\"> "
                                 "<IMG SRC=\"logo\"> <IMG SRC=\"http://pictures.example/p.png\" "
                                 "WIDTH=\"20\" HEIGHT=\"12\"> <IMG SRC=\"IDX:-1\">"
                                 "<IMG SRC=\"IDX:2\"><IMG SRC=\"missing\">"
                                 "<IMG SRC=\"http://pictures.example/broken.png\">x");
    in.Images = &images;
    in.Pictures = &pictures;
    const HTMLLayout l = draw(in);
    std::vector<const HTMLPiece*> shown;
    for (const HTMLPiece& p : l.Pieces)
        if (p.Kind == HTMLPieceKind::Image)
            shown.push_back(&p);
    ASSERT_EQ(shown.size(), 7u);
    const struct {
        TSize size;
        TColor color;
    } expected[] = { { { 8, 8 }, clBlue }, { { 10, 6 }, clFuchsia }, { { 20, 12 }, clAqua } };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TRect& box = shown[i]->Box;
        EXPECT_EQ((TSize { box.Width(), box.Height() }), expected[i].size);
        EXPECT_EQ(at(box.Left, box.Top), expected[i].color);
        EXPECT_EQ(at(box.Right - 1, box.Bottom - 1), expected[i].color);
        // Every shown picture rests on the bottom of the first line.
        EXPECT_EQ(box.Bottom, l.Lines[0].Top + l.Lines[0].Height) << "on the line's bottom";
    }
    for (std::size_t i = 3; i < 7; ++i)
        EXPECT_TRUE(shown[i]->Box.IsEmpty()) << "nothing to show: " << i;
    // The body's colour fills the rectangle behind everything, and only the rectangle.
    EXPECT_EQ(at(in.Rect.Right - 1, in.Rect.Bottom - 1), clSilver);
    EXPECT_EQ(at(in.Rect.Left, in.Rect.Top), clSilver);
    EXPECT_EQ(at(in.Rect.Right, in.Rect.Bottom), clWhite);

    // A tiled body picture.
    bitmap = TBitmap(320, 160);
    pictures.ByName["tile"] = solid(7, 7, clLime);
    in.HTML = "<BODY BACKGROUND=\"tile\">";
    draw(in);
    EXPECT_EQ(at(in.Rect.Left, in.Rect.Top), clLime);
    EXPECT_EQ(at(in.Rect.Right - 1, in.Rect.Bottom - 1), clLime);
    EXPECT_EQ(at(in.Rect.Right, in.Rect.Bottom - 1), clWhite);
}

TEST_F(HTMLDrawingTest, ControlsDrawClassicOrThemedAndFocusedAnchorsFramed)
{
    DrawHTMLTextInput in = input("<CONTROL TYPE=\"CHECK\" ID=\"a\" VALUE=\"TRUE\" WIDTH=\"13\">"
                                 "<CONTROL TYPE=\"CHECK\" ID=\"b\" VALUE=\"FALSE\" WIDTH=\"13\">"
                                 "<CONTROL TYPE=\"BUTTON\" ID=\"c\" VALUE=\"Go\" WIDTH=\"40\">"
                                 " <A HREF=\"x\">link</A>");
    // Anchor 0, the only link, is the focused one.
    in.FocusLink = 0;
    const HTMLLayout l = draw(in);
    std::vector<TRect> boxes;
    for (const HTMLPiece& p : l.Pieces)
        if (p.Kind == HTMLPieceKind::Control)
            boxes.push_back(p.Box);
    ASSERT_EQ(boxes.size(), 3u);
    // Shrinks a box by 4 pixels on each side, so the check counts the mark and not the frame.
    auto inner = [](TRect r) {
        r.Inflate(-4, -4);
        return r;
    };
    EXPECT_GT(InkIn(bitmap, inner(boxes[0])), 3) << "checked";
    EXPECT_EQ(InkIn(bitmap, inner(boxes[1])), 0) << "unchecked";
    // The button's inside shows the button face.
    EXPECT_EQ(at(boxes[2].Left + 3, boxes[2].Top + 3), ColorToRGB(clBtnFace));
    // The box is a square in the middle of the control's height; classic ones are sunken,
    // light at the bottom right.
    const int side = std::min(boxes[0].Width(), boxes[0].Height());
    const int top = boxes[0].Top + (boxes[0].Height() - side) / 2;
    EXPECT_EQ(at(boxes[0].Left + side - 1, top + side - 1), ColorToRGB(clBtnHighlight));
    // With the theme service on, the same controls take its look: a mid grey frame all round.
    ThemeServices().SetThemesEnabled(true);
    bitmap = TBitmap(320, 160);
    draw(in);
    // Themes are switched off again at once, so the setting does not carry over. The probes reuse
    // boxes and top from the classic drawing of the same input.
    ThemeServices().SetThemesEnabled(false);
    EXPECT_EQ(at(boxes[0].Left, top), RGB(96, 96, 96));
    EXPECT_EQ(at(boxes[0].Left + side - 1, top + side - 1), RGB(96, 96, 96));
    EXPECT_GT(InkIn(bitmap, inner(boxes[0])), 3) << "checked";
    EXPECT_EQ(InkIn(bitmap, inner(boxes[1])), 0) << "unchecked";

    // The focus rectangle: a dotted frame round the focused anchor.
    const TRect link = l.AnchorRects[0];
    // Counts the non-white pixels along the top edge of the anchor. A dotted line marks about
    // every other pixel, so at least half the width, less one.
    int dots = 0;
    for (int x = link.Left; x < link.Right; ++x)
        dots += at(x, link.Top) != clWhite;
    EXPECT_GE(dots, link.Width() / 2 - 1);
}

TEST_F(HTMLDrawingTest, BrokenAndHugeMarkupLaysOutAndDraws)
{
    std::string manyFonts;
    // 10000 FONT tags, none closed, with sizes cycling 0 to 39 and colours built from six-digit
    // numbers.
    for (int i = 0; i < 10000; ++i)
        manyFonts += "<FONT COLOR=\"#" + std::to_string(100000 + i) + "\" SIZE=\""
            + std::to_string(i % 40) + "\">w";
    std::string megabyte;
    // Repeats one line of tags, entities and a link until the text reaches 1 MiB.
    while (megabyte.size() < 1 << 20)
        megabyte += "word &amp; <b>bold</b> <a href=\"x\">link</a> &lt;tag&gt;<br>";
    // Unterminated quotes and tags, a trailing < or &, junk entities, huge and negative numbers,
    // too many closing tags, a NUL byte (the length of 8 keeps it), bytes that are not valid
    // UTF-8, and the two large strings.
    const std::string cases[] = {
        "unterminated <FONT COLOR=\"clred",
        "quote <A HREF=\"http://x>text</A>",
        "ends with <",
        "ends with &",
        "&#;&;&&&amp",
        "</>< ><//><<<>>>",
        "<IMG SRC=\"IDX:99999999999\" WIDTH=\"99999999\" HEIGHT=\"-5\">",
        "<IND x=\"2147483647\">far<P INDENT=\"99999\">x",
        "<UL><UL><UL><LI>x</UL></UL></UL></UL></UL><LI>y",
        "<R a=\"-45\">tilt<R a=\"99999\">more</R>",
        "<SUB><SUP>x</SUP></SUB><CONTROL>",
        std::string("nul\0byte", 8),
        "\xFF\xFE invalid UTF-8 \xC3",
        manyFonts,
        megabyte,
    };
    for (const std::string& html : cases) {
        SCOPED_TRACE(html.substr(0, 60));
        // Both wrap modes are tried, with a hit point inside the text, so hit testing runs as well
        // as layout.
        for (bool wrap : { false, true }) {
            DrawHTMLTextInput in = input(html);
            in.WordWrap = wrap;
            in.HitPoint = { 20, 15 };
            DrawHTMLTextResult r;
            EXPECT_NO_THROW(r = DrawHTMLText(canvas(), in));
            EXPECT_GE(r.Needed.cx, 0);
            EXPECT_GE(r.Needed.cy, 0);
        }
    }
    DrawHTMLTextInput in = input(megabyte);
    in.WordWrap = true;
    const DrawHTMLTextResult r = DrawHTMLText(canvas(), in);
    // Each repeat holds one anchor; wrapped, the megabyte needs more than 10000 anchors and over
    // 100000 pixels of height.
    EXPECT_GT(r.AnchorCount, 10000);
    EXPECT_GT(r.Needed.cy, 100000);
}

} // namespace
