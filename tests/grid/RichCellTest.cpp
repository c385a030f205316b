// Rich-text cells: drawn from their documents (pixels against plain cells holding the same text,
// formats, paragraphs, clipping), read once while they stay on view, bounded in what is kept,
// and sorted and looked up by their plain text.
#include "grid/RichTextPainter.h"
#include "grid/Rtf.h"
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Set as the grid's colour, so cells without ink show this colour, and the rich and plain cells
// are painted on the same ground.
constexpr TColor GridColor = 0xF8F8F8;

// A 5 x 8 grid of 90-pixel columns with one fixed row and column, on a form with a window; the
// current cell out of the way, so no probed cell shows selected.
class RichCell : public GuiTest {
public:
    // The grid is created with new and never deleted here; it is handed the form as owner and
    // parent, so `grid` is a non-owning pointer that goes with `form` in TearDown.
    std::unique_ptr<TForm> form;
    TCellGrid* grid = nullptr;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 640, 480);
        grid = new TCellGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 480, 300);
        grid->SetColCount(5);
        grid->SetRowCount(8);
        grid->SetDefaultColWidth(90);
        grid->SetColor(GridColor);
        // The form is never shown in these tests, so the grid's window is made here for
        // RenderControl to have something to draw.
        grid->HandleNeeded();
        // Column 4 and row 7 are the last of the 5 columns and 8 rows, away from columns 1 to 3,
        // where the tests read pixels.
        grid->FocusCell(4, 7);
    }
    void TearDown() override
    {
        form.reset();
        GuiTest::TearDown();
    }
    // RenderControl draws the whole grid control, but CellRect gives client coordinates. This
    // offset is the distance from the grid's outer corner to its client corner. With a 2-pixel
    // border it is (2, 2), so client pixel (0, 0) sits at bitmap pixel (2, 2).
    TPoint origin()
    {
        const TPoint client = grid->ClientToScreen({ 0, 0 });
        const TPoint window = form->ClientToScreen({ grid->Left(), grid->Top() });
        return { client.X - window.X, client.Y - window.Y };
    }
    // Reads row by row, left to right. Two rectangles of the same size therefore give equal
    // vectors only when every pixel matches at the same place inside them.
    std::vector<TColor> pixels(TBitmap& shot, const TRect& r)
    {
        const TPoint o = origin();
        std::vector<TColor> out;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                out.push_back(shot.Canvas().Pixels(x + o.X, y + o.Y));
        return out;
    }
    // Moves the client rectangle into bitmap coordinates by origin() before handing it to InkIn.
    int inkIn(TBitmap& shot, const TRect& r)
    {
        const TPoint o = origin();
        return InkIn(shot, { r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y });
    }
    // Counts exact matches only, so anti-aliased edges of a coloured area are not counted.
    int count(TBitmap& shot, const TRect& r, TColor colour)
    {
        int n = 0;
        for (TColor c : pixels(shot, r))
            n += c == colour;
        return n;
    }
    // A strong red passes: RGB(255, 0, 0) counts. A blend halfway to GridColor, about (251, 124,
    // 124), fails on green and blue. Black text and the selection grey also fail.
    int reddish(TBitmap& shot, const TRect& r)
    {
        int n = 0;
        for (TColor c : pixels(shot, r))
            n += GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
        return n;
    }
};

} // namespace

// Each case draws the RTF in row 1 and its plain text in row 2 of the same column, at equal
// heights. It expects the two cells to match pixel for pixel and to measure the same size.
TEST_F(RichCell, ShowsItsTextAsAPlainCellShowsTheSame)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::string plain;
        TAlignment plainAlignment;
        TVAlignment vAlignment;
    };
    const Case cases[] = {
        { "plain", "{\\rtf1\\ansi Hello}", "Hello", taLeftJustify, vtaTop },
        { "escapes and code page", "{\\rtf1 Caf\\'e9 \\{x\\} \\u8364?}",
            "Caf\xC3\xA9 {x} \xE2\x82\xAC", taLeftJustify, vtaTop },
        { "fonts and sizes the cell has", "{\\rtf1{\\fonttbl{\\f0 Tahoma;}}\\f0 Named\\plain}",
            "Named", taLeftJustify, vtaTop },
        { "centred", "{\\rtf1\\qc Centre}", "Centre", taCenter, vtaTop },
        { "right", "{\\rtf1\\qr Right}", "Right", taRightJustify, vtaTop },
        { "vertically centred", "{\\rtf1 Middle}", "Middle", taLeftJustify, vtaCenter },
        { "at the bottom", "{\\rtf1 Low}", "Low", taLeftJustify, vtaBottom },
    };
    TAlignment alignment = taLeftJustify;
    // Only row 2, the plain cell, gets the case's alignment. The rich cell in row 1 keeps the
    // default, so it must take centring or right alignment from its own \qc or \qr.
    grid->OnGetAlignment = [&](TObject&, int row, int, TAlignment& h, TVAlignment&) {
        if (row == 2)
            h = alignment;
    };
    // Both rows get the same height, taller than one line, so the vertical alignment cases move
    // the text and the two rectangles are the same size.
    grid->SetRowHeights(1, 40);
    grid->SetRowHeights(2, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alignment = c.plainAlignment;
        grid->SetVAlignment(c.vAlignment);
        grid->SetCellText(1, 1, c.rtf);
        grid->SetCellText(1, 2, c.plain);
        TBitmap shot = RenderControl(*grid);
        const TRect rich = grid->CellRect(1, 1), plain = grid->CellRect(1, 2);
        // The pixel vectors are comparable only for rectangles of equal size; the heights were
        // made equal above.
        ASSERT_EQ(rich.Width(), plain.Width());
        // Without this, two blank cells would pass the equality check below.
        EXPECT_GT(inkIn(shot, plain), 0);
        EXPECT_EQ(pixels(shot, rich), pixels(shot, plain));
        EXPECT_EQ(grid->GetCellTextSize(1, 1, false), grid->GetCellTextSize(1, 2, false));
    }
}

TEST_F(RichCell, FormatsShowUnlessTheCellIsSelected)
{
    // The first colour-table entry is empty, so \cf1 selects 255,0,0 and \highlight2 selects
    // 255,255,0.
    const std::string tables = "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}";
    grid->SetCellText(1, 1, "{\\rtf1" + tables + "\\cf1 Hello}");
    grid->SetCellText(1, 2, "{\\rtf1" + tables + "\\highlight2 Hello}");
    grid->SetCellText(1, 3, "{\\rtf1 Hello}");
    grid->SetCellText(1, 4, "{\\rtf1\\b Hello}");
    grid->SetCellText(1, 5, "{\\rtf1\\ul Hello}");
    grid->SetCellText(1, 6, "{\\rtf1\\fs40 Hello}");
    // \fs40 is 40 half-points, that is 20 points; the row is made 40 high so the text is not cut
    // off.
    grid->SetRowHeights(6, 40);
    // Both cells hold a, six blanks and b. Underlined blanks draw a line, while italic blanks draw
    // nothing, so only the first cell gains ink.
    grid->SetCellText(2, 1, "{\\rtf1 a{\\ul      }b}");
    grid->SetCellText(2, 2, "{\\rtf1 a{\\i      }b}");
    TBitmap shot = RenderControl(*grid);
    auto cell = [&](int row) { return grid->CellRect(1, row); };
    EXPECT_GT(reddish(shot, cell(1)), 5) << "the run's colour";
    EXPECT_EQ(reddish(shot, cell(3)), 0);
    EXPECT_GT(count(shot, cell(2), RGB(255, 255, 0)), 50) << "the highlight";
    const int plainInk = inkIn(shot, cell(3));
    EXPECT_GT(inkIn(shot, cell(4)), plainInk) << "bold";
    EXPECT_GT(inkIn(shot, cell(5)), plainInk) << "underlined";
    EXPECT_GT(inkIn(shot, grid->CellRect(2, 1)), inkIn(shot, grid->CellRect(2, 2)) + 10)
        << "underlined blanks";
    EXPECT_GT(inkIn(shot, cell(6)), 2 * plainInk) << "twenty points";
    EXPECT_GT(grid->GetCellTextSize(1, 6, false).cy, grid->GetCellTextSize(1, 3, false).cy + 10);

    // In selection colours every run takes the selection's text colour and no highlight.
    grid->SetSelectionColor(0xE0E0E0);
    grid->SetSelectionTextColor(clBlack);
    // The selection takes in the red cell and the highlighted one, as the checks below expect.
    grid->SetSelection({ 1, 1, 1, 2 });
    shot = RenderControl(*grid);
    EXPECT_EQ(reddish(shot, cell(1)), 0);
    // Zero red alone would pass for a blank cell, so the text must still be drawn, in the
    // selection's text colour.
    EXPECT_GT(inkIn(shot, cell(1)), 0);
    EXPECT_EQ(count(shot, cell(2), RGB(255, 255, 0)), 0);
}

// \par and \line each start a new line, so the three words must stack one line apart.
TEST_F(RichCell, ParagraphsAndLineBreaksStackAndStayInTheCell)
{
    grid->SetRowHeights(1, 60);
    grid->SetCellText(1, 1, "{\\rtf1 Top\\par Middle\\line Bottom}");
    // Too wide and too high for their cells, centred and large: clipped to the cell.
    grid->SetCellText(2, 2, "{\\rtf1\\qc " + std::string(60, 'W') + "}");
    grid->SetRowHeights(3, 40);
    grid->SetCellText(2, 3, "{\\rtf1\\fs100 Big}");
    grid->SetCellText(2, 6, "{\\rtf1\\qr\\tab\\tab\\tab\\tab right}");
    TBitmap shot = RenderControl(*grid);
    const TRect r = grid->CellRect(1, 1);
    const int line = grid->GetCellTextSize(1, 3, false).cy; // one line of the grid's font
    // Band i runs from i lines down to i + 1 lines down, less two pixels. With a 16-pixel line the
    // bands are 0–14, 16–30 and 32–46, each inside the 60-pixel row.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(inkIn(shot, { r.Left, r.Top + i * line, r.Right, r.Top + (i + 1) * line - 2 }), 0)
            << "line " << i;

    // These are the left, right, upper and lower neighbours of the overflowing cells (2,2), (2,3)
    // and (2,6). Any ink here would mean text drawn outside its own cell.
    for (const TPoint& empty : { TPoint { 1, 2 }, TPoint { 3, 2 }, TPoint { 2, 1 }, TPoint { 2, 4 },
             TPoint { 1, 3 }, TPoint { 3, 3 }, TPoint { 1, 6 }, TPoint { 3, 6 } })
        EXPECT_EQ(inkIn(shot, grid->CellRect(empty.X, empty.Y)), 0)
            << "cell " << empty.X << "," << empty.Y;
    EXPECT_GT(inkIn(shot, grid->CellRect(2, 2)), 0);
    EXPECT_GT(inkIn(shot, grid->CellRect(2, 3)), 0);
    // Right-aligned after tabs that take more than the cell: its end shows at the right edge.
    const TRect tabbed = grid->CellRect(2, 6);
    // Only the rightmost 20 pixels are checked, so the ink found there must come from the text
    // after the tabs.
    EXPECT_GT(inkIn(shot, { tabbed.Right - 20, tabbed.Top, tabbed.Right, tabbed.Bottom }), 0);
}

TEST_F(RichCell, AFrameReadsOnlyTextsItHasNotMet)
{
    // row % 4 gives 1, 2, 3, 0, 1, 2, 3 over rows 1 to 7, so column 1 holds four different texts.
    // Column 2 is plain text and is not counted as a read.
    for (int row = 1; row < 8; ++row) {
        grid->SetCellText(1, row, "{\\rtf1\\b Row " + std::to_string(row % 4) + "}");
        grid->SetCellText(2, row, "plain " + std::to_string(row));
    }
    RenderControl(*grid);
    EXPECT_EQ(grid->RichText().Reads(), 4u) << "four different texts";
    // A second render and a repaint meet only texts already read, so the count stays at 4.
    RenderControl(*grid);
    grid->Invalidate();
    grid->Update();
    EXPECT_EQ(grid->RichText().Reads(), 4u);
    // The old text of row 3 still shows in row 7; only this new text is unmet, giving one more
    // read.
    grid->SetCellText(1, 3, "{\\rtf1\\i changed}");
    RenderControl(*grid);
    EXPECT_EQ(grid->RichText().Reads(), 5u);
}

TEST_F(RichCell, PainterKeepsItsCacheBoundedAndTheCanvasAsItWas)
{
    RichTextPainter painter;
    TBitmap bitmap(200, 40);
    TCanvas& canvas = bitmap.Canvas();
    TFont font;
    font.SetColor(clBlack);
    canvas.SetFont(font);
    canvas.Brush().SetColor(clWhite);
    auto draw = [&](const std::string& rtf) {
        painter.Draw(canvas, rtf, { 0, 0, 200, 40 }, font, 0, vtaTop, false);
    };
    // Three times the entry count of distinct texts: 3n reads, but at most two generations of n
    // kept.
    const int n = int(RichTextPainter::CacheEntries);
    for (int i = 0; i < 3 * n; ++i)
        draw("{\\rtf1{\\colortbl;\\red1\\green0\\blue0;}\\highlight1 t" + std::to_string(i) + "}");
    EXPECT_EQ(painter.Reads(), std::size_t(3 * n));
    EXPECT_LE(painter.CachedTexts(), std::size_t(2 * n));
    EXPECT_TRUE(canvas.Font().SameAs(font));
    EXPECT_EQ(canvas.Brush().Color(), clWhite);
    EXPECT_EQ(canvas.Brush().Style(), bsSolid);
    // The last texts drawn are kept, in either generation.
    const std::size_t reads = painter.Reads();
    // The last n texts drawn are numbers 2n to 3n-1; both of these lie among them, so neither may
    // be read again.
    draw("{\\rtf1{\\colortbl;\\red1\\green0\\blue0;}\\highlight1 t" + std::to_string(3 * n - 1)
        + "}");
    draw("{\\rtf1{\\colortbl;\\red1\\green0\\blue0;}\\highlight1 t" + std::to_string(2 * n + 1)
        + "}");
    EXPECT_EQ(painter.Reads(), reads);

    // Large texts: the bytes are bounded too, by two generations.
    const std::string words = [] {
        std::string s;
        for (int i = 0; i < 3000; ++i)
            s += "{\\b w}\\par ";
        return s;
    }();
    RichTextPainter sized;
    sized.Draw(canvas, "{\\rtf1 " + words + "}", { 0, 0, 200, 40 }, font, 0, vtaTop, false);
    // One large text takes less than a quarter of the budget, yet more than a tenth of it. Forty
    // such texts would need over four budgets, so the bound of two budgets below is really put to
    // the test.
    ASSERT_LT(sized.CachedBytes(), RichTextPainter::CacheBudget / 4);
    ASSERT_GT(sized.CachedBytes() * 40, 4 * RichTextPainter::CacheBudget);
    // The number in front makes each of the 40 texts different, so none is found in the cache.
    for (int i = 0; i < 40; ++i)
        draw("{\\rtf1 " + std::to_string(i) + words + "}");
    EXPECT_LE(painter.CachedBytes(), 2 * RichTextPainter::CacheBudget);

    // A font of another size lays the text out again.
    const std::string hello = "{\\rtf1 Hello}";
    const TSize small = painter.Extent(canvas, hello, font, 0);
    TFont large = font;
    large.SetHeight(font.Height() * 2);
    const TSize big = painter.Extent(canvas, hello, large, 0);
    EXPECT_GT(big.cx, small.cx);
    EXPECT_GT(big.cy, small.cy);
    // At zoom 0, the laid-out width of plain text equals the canvas's own measure.
    EXPECT_EQ(small.cx, canvas.TextWidth(std::string_view("Hello")));
    // At zoom step 2, \fs24 must lay out as \fs28 does at step 0: 24 half-points plus two steps of
    // two half-points each gives 28.
    EXPECT_EQ(painter.Extent(canvas, "{\\rtf1 \\fs24 Hello}", font, 2),
        painter.Extent(canvas, "{\\rtf1 \\fs28 Hello}", font, 0))
        << "the zoom step grows named sizes by points";
}

TEST(RichCellText, SortingAndLookupTakeThePlainText)
{
    TCellGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(5);
    const std::string texts[]
        = { "cherry", "{\\rtf1 {\\b b}anana}", "{\\rtf1\\i apple}", "{\\rtf1 \\'c9clair}" };
    for (int i = 0; i < 4; ++i) {
        grid.SetCellText(1, i + 1, texts[i]);
        // Column 2 holds each row's starting index, so the row order after sorting can be read off
        // as digits.
        grid.SetCellText(2, i + 1, std::to_string(i));
    }
    EXPECT_EQ(grid.GetCellPlainText(1, 2), "banana");
    EXPECT_EQ(grid.GetCellPlainText(1, 1), "cherry");
    // "BAN" finds banana in row 2, so the lookup runs on the plain text and ignores case.
    EXPECT_EQ(grid.SearchIncremental("BAN"), 2);
    EXPECT_EQ(grid.SearchIncremental("\xC3\xA9"
                                     "cl"),
        4);
    // RTF markup is not searched, so a brace matches no row.
    EXPECT_EQ(grid.SearchIncremental("{"), -1);

    grid.SortSettings.Column = 1;
    grid.SortByColumn();
    std::string order;
    for (int row = 1; row < 5; ++row)
        order += grid.GetCellText(2, row);
    // apple was index 2, banana 1, cherry 0 and the escaped word 3, giving "2103".
    EXPECT_EQ(order, "2103") << "apple, banana, cherry, then the accented letter";

    // A text that is HTML is no rich text, and keeps its markup for the lookup.
    grid.SetCellText(1, 1, "{\\rtf1 <B>bold</B>}");
    EXPECT_EQ(grid.GetCellPlainText(1, 1), "{\\rtf1 <B>bold</B>}");
    grid.EnableHTML = false;
    // With HTML off, the text is read as RTF and only the markup inside the group is left as plain
    // text.
    EXPECT_EQ(grid.GetCellPlainText(1, 1), "<B>bold</B>");
}
