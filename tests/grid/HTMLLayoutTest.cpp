// Laying markup out: the text and anchors it reports, tag effects on fonts and colours, and
// where lines and pieces go, with expected boxes from the canvas's own measures.
#include "HTMLTestSupport.h"

namespace {

using namespace htmltest;

// Every test lays markup out on the fixture's 320 by 160 bitmap. Its canvas font is set on first
// use to a -12 pixel height, black colour and a clear brush. input() and layout() default to the
// rectangle {10, 10, 310, 150}.
class HTMLLayoutTest : public HTMLEngineTest { };

// Runs DrawHTMLText over each string and checks the plain text and the anchor count. Entities
// decode once, and BR, HR and a lone CR each become CR LF, while a lone LF is dropped. Unknown
// tags leave only their text, an A tag counts with or without HREF, and CONTROL adds no text.
TEST_F(HTMLLayoutTest, PlainTextAndAnchorCount)
{
    const struct {
        const char* html;
        const char* plain;
        int anchors;
    } cases[] = {
        { "plain", "plain", 0 },
        { "a &amp; b&nbsp;c", "a & b c", 0 },
        { "&amp;lt;", "&lt;", 0 },
        { "&lt;B&gt;x", "<B>x", 0 },
        { "&sect;&permil;&euro;", "\xC2\xA7\xE2\x80\xB0\xE2\x82\xAC", 0 },
        { "a<BR>b<br>c", "a\r\nb\r\nc", 0 },
        { "a<HR>b", "a\r\nb", 0 },
        { "a\rb", "a\r\nb", 0 },
        { "a\r\nb", "a\r\nb", 0 },
        { "a\nb", "ab", 0 },
        { "<Z>hid</Z>den", "hidden", 0 },
        { "<FONT color=\"clred\">a<FONT color=\"clblue\">b</FONT>c</FONT>d", "abcd", 0 },
        { "<UL><LI>x</UL></UL>y", "xy", 0 },
        { "<Q>a</Q>b<5>c", "abc", 0 },
        { "<#tag> text", "#tag text", 0 },
        { "<A HREF=\"x\">a</A> and <a href=\"y\">b</a>", "a and b", 2 },
        { "<A>bare</A>", "bare", 1 },
        { "<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"v\">", "", 0 },
        { "", "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        const DrawHTMLTextResult r = DrawHTMLText(canvas(), input(c.html));
        EXPECT_EQ(r.PlainText, c.plain);
        EXPECT_EQ(r.AnchorCount, c.anchors);
    }
}

// Each piece is looked up by its exact text, and its whole style set is compared, so any extra
// style fails. The entity-written "<B>" makes one plain piece together with the blanks around it.
TEST_F(HTMLLayoutTest, TagsSetTheFontOfTheirText)
{
    const HTMLLayout l
        = layout("<B>b</B> <I>i</I> <U>u</U> <S>s</S> &lt;B&gt;n <A HREF=\"h\">a</A>");
    const struct {
        const char* text;
        TFontStyles style;
    } cases[] = {
        { "b", { fsBold } },
        { "i", { fsItalic } },
        { "u", { fsUnderline } },
        { "s", { fsStrikeOut } },
        { " <B>n ", {} }, // written out, so not a tag
        { "a", { fsUnderline } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const HTMLPiece* p = find(l, c.text);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Font.Style(), c.style);
    }
    // An anchor piece is blue by default and carries its anchor's zero-based index. Text outside
    // any anchor carries -1.
    EXPECT_EQ(piece(l, "a").Font.Color(), clBlue);
    EXPECT_EQ(piece(l, "a").Anchor, 0);
    EXPECT_EQ(piece(l, "b").Anchor, -1);
}

// SIZE 1 to 5 maps to 8, 10, 12, 14 and 16 points, and other values are taken as points, with
// 90000 held to 500. Text after the last FONT keeps the cell font: 12 pixels at 96 per inch gives
// 12 * 72 / 96 = 9 points.
TEST_F(HTMLLayoutTest, FontSizesColoursAndTheirEnds)
{
    const HTMLLayout l = layout("<FONT SIZE=\"1\">1</FONT><FONT SIZE=\"2\">2</FONT>"
                                "<FONT SIZE=\"3\">3</FONT><FONT SIZE=\"4\">4</FONT>"
                                "<FONT SIZE=\"5\">5</FONT><FONT SIZE=\"7\">7</FONT>"
                                "<FONT SIZE=\"0\">0</FONT><FONT SIZE=\"90000\">9</FONT>x",
        { 0, 0, 3000, 1000 });
    const struct {
        const char* text;
        int points;
    } sizes[] = { { "1", 8 }, { "2", 10 }, { "3", 12 }, { "4", 14 }, { "5", 16 }, { "7", 7 },
        { "0", 0 }, { "9", 500 }, { "x", 9 } };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(find(l, c.text), nullptr);
        EXPECT_EQ(piece(l, c.text).Font.Size(), c.points);
    }

    // Font settings do not nest: the first closing FONT goes back to the cell's own font.
    const HTMLLayout nested = layout("<FONT COLOR=\"clred\" FACE=\"Other\">r<FONT COLOR=\"#0000FF\""
                                     ">b</FONT>c</FONT>d");
    EXPECT_EQ(piece(nested, "r").Font.Color(), clRed);
    EXPECT_EQ(piece(nested, "r").Font.Name(), "Other");
    EXPECT_EQ(piece(nested, "b").Font.Color(), clBlue);
    // The inner closing FONT has already gone back to the cell font, so "c" is neither red nor in
    // the Other face.
    EXPECT_EQ(piece(nested, "c").Font.Color(), clBlack);
    EXPECT_EQ(piece(nested, "c").Font.Name(), canvas().Font().Name());
    EXPECT_EQ(piece(nested, "d").Font.Color(), clBlack);

    // In a selected cell FONT, anchor and blink colours are not applied.
    DrawHTMLTextInput in
        = input("<FONT COLOR=\"clred\">f</FONT><A HREF=\"x\">a</A><BLINK>k</BLINK>");
    in.Selected = true;
    const HTMLLayout selected = LayoutHTML(canvas(), in);
    for (const char* text : { "f", "a", "k" })
        EXPECT_EQ(piece(selected, text).Font.Color(), clBlack) << text;
    // Unselected, BLINK text is red while BlinkOff is false, and it falls back to the font colour
    // once BlinkOff is set.
    in.Selected = false;
    const HTMLLayout blinking = LayoutHTML(canvas(), in);
    EXPECT_EQ(piece(blinking, "k").Font.Color(), clRed);
    in.BlinkOff = true;
    EXPECT_EQ(piece(LayoutHTML(canvas(), in), "k").Font.Color(), clBlack);
    EXPECT_EQ(canvas().Font().Color(), clBlack) << "the canvas font is given back";
    EXPECT_EQ(canvas().Font().Height(), -12);
}

// HoverLink is a zero-based anchor index, so 1 picks "two", which takes HoverFontColor on
// HoverColor. The other anchor takes AnchorColor with no background. With HoverUnderlineOnly, only
// the hovered anchor keeps its underline.
TEST_F(HTMLLayoutTest, AnchorsTakeHoverColoursAndUnderline)
{
    DrawHTMLTextInput in = input("<A HREF=\"1\">one</A> <A HREF=\"2\">two</A>");
    in.HoverLink = 1;
    in.HoverFontColor = clRed;
    in.HoverColor = clYellow;
    in.AnchorColor = clGreen;
    HTMLLayout l = LayoutHTML(canvas(), in);
    EXPECT_EQ(piece(l, "one").Font.Color(), clGreen);
    EXPECT_EQ(piece(l, "one").Background, clNone);
    EXPECT_EQ(piece(l, "two").Font.Color(), clRed);
    EXPECT_EQ(piece(l, "two").Background, clYellow);
    EXPECT_TRUE(piece(l, "one").Font.Style().Contains(fsUnderline));
    EXPECT_EQ(piece(l, " ").Background, clNone) << "colours end with the anchor";
    EXPECT_EQ(piece(l, " ").Font.Color(), clBlack);
    in.HoverUnderlineOnly = true;
    l = LayoutHTML(canvas(), in);
    EXPECT_FALSE(piece(l, "one").Font.Style().Contains(fsUnderline));
    EXPECT_TRUE(piece(l, "two").Font.Style().Contains(fsUnderline));
}

// The four lines are "a", "b", the empty line between two BRs, and "big c". They stack from the
// top of 10, each h high except the last, which takes the 20 point font's height.
TEST_F(HTMLLayoutTest, BreaksStartLinesBelowTheLineBefore)
{
    const HTMLLayout l = layout("a<BR>b<BR><BR><FONT SIZE=\"20\">big</FONT> c");
    ASSERT_EQ(l.Lines.size(), 4u);
    const int h = height();
    EXPECT_EQ(l.Lines[0].Top, 10);
    EXPECT_EQ(l.Lines[0].Height, h);
    EXPECT_EQ(l.Lines[1].Top, 10 + h);
    EXPECT_EQ(l.Lines[2].Top, 10 + 2 * h) << "an empty line has the font's height";
    EXPECT_EQ(piece(l, "b").Box, (TRect { 10, 10 + h, 10 + width("b"), 10 + 2 * h }));
    // 20 points at 96 pixels per inch, rounded to nearest, is (20 * 96 + 36) / 72 = 1956 / 72 =
    // 27, so the font height is -27 pixels.
    const int big = height(-((20 * 96 + 36) / 72));
    EXPECT_EQ(l.Lines[3].Height, big);
    // Pieces stand on the line's bottom.
    EXPECT_EQ(piece(l, "big").Box.Bottom, l.Lines[3].Top + big);
    EXPECT_EQ(piece(l, " c").Box.Bottom, l.Lines[3].Top + big);
    // " c" is in the cell font, so on the taller line its box runs from the shared bottom up by h.
    EXPECT_EQ(piece(l, " c").Box.Top, l.Lines[3].Top + big - h);
    EXPECT_EQ(l.Needed, (TSize { std::max(l.Lines[3].Width, width("a")), 3 * h + big }));
}

// Right alignment puts the right edge on rect.Right. Centring starts at (300 - width("mid")) / 2
// from the left edge. An IND x value is measured from rect.Left.
TEST_F(HTMLLayoutTest, ParagraphAlignmentIndentsAndLists)
{
    const TRect rect { 10, 10, 310, 150 };
    HTMLLayout l = layout("<P ALIGN=\"right\">right</P><P ALIGN=\"center\">mid</P>left", rect);
    EXPECT_EQ(piece(l, "right").Box.Right, rect.Right);
    EXPECT_EQ(piece(l, "mid").Box.Left, rect.Left + (rect.Width() - width("mid")) / 2);
    EXPECT_EQ(piece(l, "left").Box.Left, rect.Left) << "alignment ends with the paragraph";

    l = layout("<P INDENT=\"30\">in</P>a<IND x=\"50\">b<IND x=\"5\">c", rect);
    EXPECT_EQ(piece(l, "in").Box.Left, rect.Left + 30);
    EXPECT_EQ(piece(l, "b").Box.Left, rect.Left + 50);
    EXPECT_EQ(piece(l, "c").Box.Left, rect.Left + 50 + width("b")) << "IND never moves back";

    // A list item moves 12 pixels per level, draws its bullet, and moves on 12 more.
    l = layout("<UL><LI>one<UL><LI>two</UL></UL><LI>top", rect);
    ASSERT_NE(find(l, "\xE2\x80\xA2"), nullptr);
    EXPECT_EQ(piece(l, "\xE2\x80\xA2").Box.Left, rect.Left + 12);
    EXPECT_EQ(piece(l, "one").Box.Left, rect.Left + 24);
    // Scans every piece whatever its kind, unlike find(), and keeps the first piece showing "o",
    // which is the second-level bullet.
    const HTMLPiece* second = nullptr;
    for (const HTMLPiece& p : l.Pieces)
        if (p.Text == "o")
            second = second ? second : &p;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Box.Left, rect.Left + 24 + width("one") + 24) << "level 2: 24, an o";
    // Item text starts 12 pixels past its bullet's left edge, not past the bullet's width; for
    // example "one" sits at 24 and its bullet at 12.
    EXPECT_EQ(piece(l, "two").Box.Left, second->Box.Left + 12);
    EXPECT_EQ(piece(l, "top").Box.Left, piece(l, "two").Box.Right + 12);
}

TEST_F(HTMLLayoutTest, WordWrapMovesWhatDoesNotFitDown)
{
    const int w = width("aaa bbb ") + width("cc") / 2;
    const TRect rect { 0, 0, w, 100 };
    DrawHTMLTextInput in = input("aaa bbb ccc", rect);
    in.WordWrap = true;
    HTMLLayout l = LayoutHTML(canvas(), in);
    ASSERT_EQ(l.Lines.size(), 2u);
    EXPECT_EQ(piece(l, "bbb ").Box.Left, width("aaa "));
    EXPECT_EQ(piece(l, "ccc").Box.Left, 0);
    EXPECT_EQ(piece(l, "ccc").Line, 1);

    // A word wider than the rectangle stays where it is, and so does text joined to the word
    // before it without a blank.
    const std::string wide(40, 'W');
    std::string html = "a " + wide;
    in.HTML = html;
    l = LayoutHTML(canvas(), in);
    EXPECT_EQ(l.Lines.size(), 1u);
    EXPECT_EQ(piece(l, wide).Box.Left, width("a "));
    in.HTML = "aaa bbb<B>ccc</B> d";
    l = LayoutHTML(canvas(), in);
    EXPECT_EQ(piece(l, "ccc").Line, 0);
    EXPECT_EQ(piece(l, "ccc").Box.Left, width("aaa bbb"));
    ASSERT_NE(find(l, " "), nullptr) << "blanks at a run's start are a piece of their own";
    EXPECT_EQ(piece(l, "d").Line, 1);
    in.HTML = "aaa bbb <B>ccc</B>";
    l = LayoutHTML(canvas(), in);
    EXPECT_EQ(piece(l, "ccc").Line, 1);
    EXPECT_EQ(piece(l, "ccc").Box.Left, 0);
}

// The rectangle is half the width of "abcdefghij", so the first run is cut to what fits plus
// "...". The bold run after it is dropped. With EndEllipsis false, the run stays whole.
TEST_F(HTMLLayoutTest, WithoutWrapLongRunsEndInAnEllipsisInside)
{
    const TRect rect { 5, 0, 5 + width("abcdefghij") / 2, 40 };
    DrawHTMLTextInput in = input("abcdefghij<B>more</B>", rect);
    const HTMLLayout l = LayoutHTML(canvas(), in);
    ASSERT_EQ(l.Lines.size(), 1u);
    const HTMLPiece& first = l.Pieces.front();
    ASSERT_GE(first.Text.size(), 3u);
    EXPECT_EQ(first.Text.substr(first.Text.size() - 3), "...");
    EXPECT_LE(first.Box.Right, rect.Right);
    EXPECT_GT(first.Box.Right, rect.Right - width("W...")) << "as much as fits is kept";
    EXPECT_EQ(find(l, "more"), nullptr) << "nothing follows past the edge";
    in.EndEllipsis = false;
    EXPECT_EQ(LayoutHTML(canvas(), in).Pieces.front().Text, "abcdefghij");
}

// SUB and SUP shift text by h / 4, and each shift used on a line adds h / 4 to that line's height.
// Raised text takes the line's top while the rest moves down, and the next line starts below the
// taller line.
TEST_F(HTMLLayoutTest, RaisedAndLoweredTextMakesTheLineTaller)
{
    const int h = height();
    HTMLLayout l = layout("a<SUB>b</SUB>");
    EXPECT_EQ(l.Lines[0].Height, h + h / 4);
    EXPECT_EQ(piece(l, "b").Box.Top, piece(l, "a").Box.Top + h / 4);
    l = layout("a<SUP>b</SUP><BR>c");
    EXPECT_EQ(l.Lines[0].Height, h + h / 4);
    EXPECT_EQ(piece(l, "b").Box.Top, 10);
    EXPECT_EQ(piece(l, "a").Box.Top, 10 + h / 4);
    EXPECT_EQ(piece(l, "c").Box.Top, 10 + h + h / 4);
    l = layout("a<SUP>b</SUP><SUB>c</SUB>d</SUP>e");
    // Each quarter is rounded down on its own; for example, with an h of 15 the height is 15 + 2 *
    // 3 = 21, not 15 + 15 / 2 = 22.
    EXPECT_EQ(l.Lines[0].Height, h + 2 * (h / 4));
    EXPECT_EQ(l.Needed.cy, h + 2 * (h / 4));
}

// A BR does not reset the state: "b" is still red on yellow and bold, and HI's highlight colours
// carry over to "i". Closing FONT and HI ends the colours for "c" and "j".
TEST_F(HTMLLayoutTest, EachLineKeepsTheFontAndColoursItStartsWith)
{
    const HTMLLayout l = layout("<FONT COLOR=\"clred\" BGCOLOR=\"clyellow\"><B>a<BR>b</B>"
                                "</FONT>c<HI>h<BR>i</HI>j");
    EXPECT_EQ(piece(l, "b").Font.Color(), clRed);
    EXPECT_EQ(piece(l, "b").Background, clYellow);
    EXPECT_TRUE(piece(l, "b").Font.Style().Contains(fsBold));
    EXPECT_EQ(piece(l, "c").Font.Color(), clBlack);
    EXPECT_EQ(piece(l, "c").Background, clNone);
    EXPECT_EQ(piece(l, "i").Font.Color(), clHighlightText);
    EXPECT_EQ(piece(l, "i").Background, clHighlight);
    EXPECT_EQ(piece(l, "j").Background, clNone);
}

// An R tag with a = 90 gives an orientation of 900 tenths of a degree. The box swaps sides, h wide
// and width("up") tall, and the next piece starts at its right edge, unturned.
TEST_F(HTMLLayoutTest, RotatedTextTakesItsTurnedBox)
{
    const HTMLLayout l = layout("<R a=\"90\">up</R>flat");
    const HTMLPiece* up = find(l, "up");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->Font.Orientation(), 900);
    EXPECT_EQ(up->Box.Width(), height());
    EXPECT_EQ(up->Box.Height(), width("up"));
    EXPECT_EQ(up->Origin, (TPoint { 0, width("up") })) << "turned about its bottom-left";
    EXPECT_EQ(piece(l, "flat").Font.Orientation(), 0);
    EXPECT_EQ(piece(l, "flat").Box.Left, up->Box.Right);
}

} // namespace
