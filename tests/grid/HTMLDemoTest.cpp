// Sample markups drawn as grid cells for a look by eye: every tag, a hovered and a plain
// anchor, a selected cell, controls and pictures. The picture is written only when
// OV_TEST_RENDER_DIR names a folder for it.
#include "HTMLTestSupport.h"
#include "platform/TImageList.h"

#include <cstdlib>
#include <string>

namespace {

using namespace htmltest;

// The class adds nothing; canvas, bitmap, input and the picture helpers come from HTMLEngineTest.
class HTMLDemo : public HTMLEngineTest { };

TEST_F(HTMLDemo, DrawsSampleCellsToAPicture)
{
    // A list of 12 x 12 images holding one green square at index 0, which the IMG SRC="IDX:0"
    // markup draws.
    TImageList images;
    images.SetSize(12, 12);
    images.Add(solid(12, 12, RGB(60, 160, 60)));
    // The fake picture source answers by name: "logo" for the IMG tags and "paper" for the BODY
    // BACKGROUND.
    FakePictures pictures;
    pictures.ByName["logo"] = solid(24, 14, RGB(230, 120, 30));
    pictures.ByName["paper"] = solid(8, 8, RGB(250, 245, 220));
    // One entry per cell: its markup, whether it is drawn selected, whether it wraps, and the
    // zero-based index of the anchor drawn as hovered, where -1 means none. A hover of 1 is the
    // second anchor.
    const struct {
        const char* html;
        bool selected;
        bool wrap;
        int hover;
    } cells[] = {
        { "<B>Bold</B> <I>italic</I> <U>under</U> <S>struck</S> plain", false, false, -1 },
        { "<FONT FACE=\"DejaVu Sans\" COLOR=\"clred\" SIZE=\"4\">Red 14</FONT> "
          "<FONT COLOR=\"#0000FF\" BGCOLOR=\"clyellow\">blue on yellow</FONT>",
            false, false, -1 },
        { "Visit <A HREF=\"http://example.org\">the site</A> or <A HREF=\"CELL://R2C1\">a "
          "cell</A> (second hovered)",
            false, false, 1 },
        { "Selected: <FONT COLOR=\"clred\">no red</FONT> <A HREF=\"x\">link</A>", true, false, -1 },
        { "H<SUB>2</SUB>O and x<SUP>2</SUP>, <E>speling</E>, <SHAD>shadow</SHAD>, <HI>high</HI>",
            false, false, -1 },
        { "<UL><LI>one<UL><LI>two</UL><LI>three</UL>", false, false, -1 },
        { "<P ALIGN=\"center\">centred paragraph</P><P ALIGN=\"right\" BGCOLOR=\"clAqua\">"
          "right on aqua</P>",
            false, false, -1 },
        { "Line above<HR>line below &amp; &lt;B&gt; &copy; &euro; &permil; &trade;", false, false,
            -1 },
        { "Word wrap makes this long sentence flow onto as many lines as the cell needs for it",
            false, true, -1 },
        { "No wrap keeps this long sentence on one line and ends it with an ellipsis inside", false,
            false, -1 },
        { "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\"> on <CONTROL TYPE=\"RADIO\" ID=\"r\" "
          "VALUE=\"TRUE\"> <CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"text\" WIDTH=\"50\"> "
          "<CONTROL TYPE=\"COMBO\" ID=\"o\" VALUE=\"pick\" WIDTH=\"60\"> "
          "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"36\">",
            false, false, -1 },
        { "<IMG SRC=\"IDX:0\"> list <IMG SRC=\"logo\" ALIGN=\"middle\"> named "
          "<IMG SRC=\"logo\" WIDTH=\"12\" HEIGHT=\"8\"> small <R a=\"20\">tilted</R>",
            false, false, -1 },
        { "<BODY BACKGROUND=\"paper\">paper body <Z>hidden</Z><BLINK>blink</BLINK> <IND "
          "x=\"300\">at 300",
            false, false, -1 },
        { "<BODY BGCOLOR=\"clSilver\"><FONT SIZE=\"2\">small</FONT> <FONT SIZE=\"5\">large</FONT>"
          " <FONT SIZE=\"0\">zero</FONT>",
            false, false, -1 },
    };
    const int cellWidth = 420, cellHeight = 40;
    // The bitmap has room for every cell at 44 pixels each plus a 10-pixel margin all round; for
    // the 14 cells that is 440 x 636.
    bitmap = TBitmap(cellWidth + 20, int(std::size(cells)) * (cellHeight + 4) + 20);
    TCanvas& c = canvas();
    c.Brush().SetColor(clWindow);
    c.FillRect({ 0, 0, bitmap.Width(), bitmap.Height() });
    int y = 10;
    for (const auto& cell : cells) {
        const TRect rect { 10, y, 10 + cellWidth, y + cellHeight };
        // Selected cells get the highlight background and text colour, as a grid would paint them.
        c.Brush().SetColor(cell.selected ? clHighlight : clWindow);
        c.FillRect(rect);
        c.Font().SetColor(cell.selected ? clHighlightText : clWindowText);
        DrawHTMLTextInput in
            = input(cell.html, { rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2 });
        in.Selected = cell.selected;
        in.WordWrap = cell.wrap;
        in.HoverLink = cell.hover;
        in.HoverFontColor = clRed;
        in.HoverColor = RGB(255, 240, 200);
        in.Images = &images;
        in.Pictures = &pictures;
        in.ShadowOffset = 1;
        // A clear brush keeps the text from painting a background of its own over the cell fill.
        c.Brush().SetStyle(bsClear);
        const DrawHTMLTextResult r = DrawHTMLText(c, in);
        // Every sample, even a single line, must need some height.
        EXPECT_GT(r.Needed.cy, 0) << cell.html;
        c.Brush().SetColor(clBtnShadow);
        // The frame lies one pixel outside the cell, so it never covers the drawing.
        c.FrameRect({ rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1 });
        y += cellHeight + 4;
    }
    // The whole picture must hold more than 1000 pixels of ink, as InkIn counts them.
    EXPECT_GT(InkIn(bitmap, { 0, 0, bitmap.Width(), bitmap.Height() }), 1000);
    // Without the variable the picture is only checked, never saved.
    if (const char* dir = std::getenv("OV_TEST_RENDER_DIR"))
        bitmap.SaveToFile(std::string(dir) + "/html-cells.png");
}

} // namespace
