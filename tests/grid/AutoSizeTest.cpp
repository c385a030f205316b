// Sizes from the cell contents, row heights by lines, rotated text extents, and the row exchange
// sorting goes through.
#include "GridInvariants.h"
#include "GridTestSupport.h"
#include "GridWindowFixture.h"
#include "grid/CellPaint.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

class AutoSizeTest : public GridWindowFixture {
public:
    // What AutoSizeCol gives a column whose widest cell is (col, row).
    int widthFor(int col, int row)
    {
        // Twice (grid line width + 1), plus the text width, plus the horizontal text offset. With
        // a line width of 1, text 80 and offset 2: 4 + 80 + 2 = 86. Padding passed to
        // AutoSizeColumns comes on top.
        return (grid->GridLineWidth() + 1) * 2 + grid->GetCellTextSize(col, row, false).cx
            + grid->TextOffset().X;
    }

    // Columns 1-6 of mixed contents; column 0 is fixed.
    void fillMixed()
    {
        // Column 0 is fixed at 30 despite its wide text. Row 40 proves rows far down are measured.
        // The merge at (5,3) covers column 6.
        grid->SetCellText(0, 3, "a fixed text much wider than its column");
        grid->SetColWidths(0, 30);
        grid->SetCellText(1, 1, "short");
        grid->SetCellText(1, 2, "a much longer plain text");
        grid->SetCellText(1, 40, "mid");
        grid->SetCellText(2, 1, "<b>bold</b> html");
        grid->SetCellText(2, 2, "line one\nline two is the longest line");
        grid->SetCellText(3, 1, "tiny");
        grid->SetCellText(3, 2, "big");
        // Font size 24 makes "big" measure wider than "tiny", though it has fewer letters.
        grid->GetCellProperties(3, 2)->FontSize = 24;
        grid->SetCellText(4, 5, "checked");
        grid->AddCheckBox(4, 5, true, false);
        grid->SetCellText(5, 3, "a merged text across two columns");
        grid->MergeCells(5, 3, 2, 1);
        grid->SetCellText(1, 0, "Header");
    }
};

} // namespace

TEST_F(AutoSizeTest, ColumnsTakeTheirWidestCellAsPaintedPlusPadding)
{
    fillMixed();
    const int ox = grid->TextOffset().X, lines = (grid->GridLineWidth() + 1) * 2;
    std::vector<int> before;
    for (int c = 0; c < grid->ColCount(); ++c)
        before.push_back(grid->ColWidths(c));
    // The 4 is the padding added to every sized column.
    grid->AutoSizeColumns(false, 4);
    EXPECT_EQ(grid->ColWidths(0), 30) << "fixed columns stay";
    EXPECT_EQ(grid->ColWidths(1), widthFor(1, 2) + 4);
    EXPECT_EQ(grid->ColWidths(2), widthFor(2, 2) + 4) << "the longest line counts";
    EXPECT_EQ(grid->ColWidths(3), widthFor(3, 2) + 4) << "in the cell's own font";
    EXPECT_GT(widthFor(3, 2), widthFor(3, 1));
    const TCellGraphic* box = grid->GetCellGraphic(4, 5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(grid->ColWidths(4), widthFor(4, 5) + grid->CellGraphicExtent(*box, 4, 5).cx + 4)
        << "the graphic beside the text";
    EXPECT_EQ(grid->ColWidths(6), lines + ox + 4) << "a covered cell does not count";
    // The range's base takes its content width, less column 6's width from before the call and one
    // grid line.
    EXPECT_EQ(grid->ColWidths(5), widthFor(5, 3) - before[6] - grid->GridLineWidth() + 4)
        << "a range's base less the room of the range's other column";

    // The fast road measures as the painted road does: with OnGetCellColor every cell takes
    // the painted road.
    std::vector<int> fast;
    for (int c = 0; c < grid->ColCount(); ++c)
        fast.push_back(grid->ColWidths(c));
    // Even an empty OnGetCellColor handler sends every cell the painted way. Widths are reset
    // first, so both runs size from the same start and must agree.
    grid->OnGetCellColor = [](TObject&, int, int, TGridDrawState, TBrush&, TFont&) {};
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetColWidths(c, before[c]);
    grid->AutoSizeColumns(false, 4);
    for (int c = 0; c < grid->ColCount(); ++c)
        EXPECT_EQ(grid->ColWidths(c), fast[c]) << "column " << c;

    grid->OnGetCellColor = nullptr;
    // Zoom enlarges the fonts. With no padding the width must equal the zoomed measure and exceed
    // the unzoomed content width.
    grid->Zoom(4);
    grid->AutoSizeCol(1);
    EXPECT_GT(grid->ColWidths(1), fast[1] - 4) << "zoomed fonts measure wider";
    EXPECT_EQ(grid->ColWidths(1), widthFor(1, 2));
}

TEST_F(AutoSizeTest, GrowOnlyAndTheLimits)
{
    fillMixed();
    grid->AutoSizeCol(1);
    const int content = grid->ColWidths(1);
    struct Case {
        const char* name;
        int before;
        bool growOnly;
        int min, max;
        int after;
    };
    // content is column 1's width with no padding. Grow-only keeps the wider 500, the maximum caps
    // at 30 and the minimum raises to 300.
    const Case cases[] = {
        { "set", 500, false, 0, 32767, content },
        { "grow-only keeps a wider column", 500, true, 0, 32767, 500 },
        { "grow-only grows a narrower one", 5, true, 0, 32767, content },
        { "at most the maximum", 5, false, 0, 30, 30 },
        { "at least the minimum", 5, false, 300, 32767, 300 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets all four settings, so nothing carries over from the one before.
        grid->SetColWidths(1, c.before);
        grid->AutoSizeGrowOnly = c.growOnly;
        grid->MinColWidth = c.min;
        grid->MaxColWidth = c.max;
        grid->AutoSizeCol(1);
        EXPECT_EQ(grid->ColWidths(1), c.after);
    }
}

TEST_F(AutoSizeTest, RowHeightsFromTextWrappedOrByLines)
{
    grid->SetColWidths(1, 60);
    grid->SetCellText(1, 2, "several words that wrap in a narrow column");
    grid->SetCellText(2, 2, "one");
    const int oy = grid->TextOffset().Y;
    grid->AutoSizeRow(2);
    // The height is the text height plus the vertical offset. With word wrap on, the 60-pixel
    // column breaks the text into more lines, so the row is taller.
    EXPECT_EQ(grid->RowHeights(2), grid->GetCellTextSize(1, 2, false).cy + oy);
    grid->SetWordWrap(true);
    grid->AutoSizeRow(2);
    EXPECT_EQ(grid->RowHeights(2), grid->GetCellTextSize(1, 2, true).cy + oy);
    EXPECT_GT(grid->RowHeights(2), grid->GetCellTextSize(1, 2, false).cy + oy);

    TCanvas& canvas = grid->Canvas();
    canvas.Font().Assign(grid->Font());
    // A line counts as the height of "gh" plus a quarter of it. With h = 16, three lines plus 2
    // give (16 + 4) * 3 + 2 = 62. Ten lines are then capped by MaxRowHeight at 40.
    const int h = canvas.TextHeight(std::string_view("gh"));
    grid->SetRowHeightByLines(3, 3, 2);
    EXPECT_EQ(grid->RowHeights(3), (h + h / 4) * 3 + 2);
    grid->MaxRowHeight = 40;
    grid->SetRowHeightByLines(3, 10, 0);
    EXPECT_EQ(grid->RowHeights(3), 40);
}

TEST_F(AutoSizeTest, MostLinesInARow)
{
    struct Case {
        const char* name;
        bool multiLine;
        std::vector<const char*> texts;
        int lines;
    };
    // The result is the most lines in any cell, and at least 1. In "a\rb\rc\r\nd" the two lone CRs
    // and one CR LF make three breaks, so 4 lines.
    const Case cases[] = {
        { "without multi-line cells", false, { "a\nb\nc" }, 1 },
        { "empty row", true, {}, 1 },
        { "LF", true, { "a", "a\nb\nc", "x\ny" }, 3 },
        { "CR LF is one break, CR alone one", true, { "a\r\nb", "a\rb\rc\r\nd" }, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->Multilinecells = c.multiLine;
        // The row is cleared for each case, so earlier texts do not count.
        grid->ClearRows(4, 1);
        for (int i = 0; i < int(c.texts.size()); ++i)
            grid->SetCellText(i + 1, 4, c.texts[i]);
        EXPECT_EQ(grid->MaxLinesInRow(4), c.lines);
    }
}

// Angles are taken modulo 360: -45 gives the same result as 315, and 450 the same as 90. At 45
// degrees each side is 71 + 14 = 85.
TEST(RotatedTextTest, TurnedBoxAndCornerByQuadrant)
{
    struct Case {
        int angle;
        TSize extent;
        TPoint origin;
    };
    // A 100 x 20 text; 0.7071 x 100 = 71, 0.7071 x 20 = 14.
    const Case cases[] = {
        { 0, { 100, 20 }, { 0, 0 } },
        { 45, { 85, 85 }, { 0, 71 } },
        { 90, { 20, 100 }, { 0, 100 } },
        { 135, { 85, 85 }, { 71, 85 } },
        { 180, { 100, 20 }, { 100, 20 } },
        { 270, { 20, 100 }, { 20, 0 } },
        { 315, { 85, 85 }, { 14, 0 } },
        { -45, { 85, 85 }, { 14, 0 } },
        { 450, { 20, 100 }, { 0, 100 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const RotatedText turned = RotatedTextPlace(c.angle, 100, 20);
        EXPECT_EQ(turned.Extent, c.extent);
        EXPECT_EQ(turned.Origin, c.origin);
    }
}

TEST_F(AutoSizeTest, RotatedCellsMeasureTheirTurnedText)
{
    // Row 1 stays flat and row 2 is turned 90 degrees. Its measured size swaps width and height.
    // AutoSizeRow adds one more vertical offset to that height.
    grid->SetCellText(1, 1, "Turned");
    grid->SetCellText(1, 2, "Turned");
    TCellGraphic* g = grid->CreateCellGraphic(1, 2);
    ASSERT_NE(g, nullptr);
    g->CellType = ctRotated;
    g->CellAngle = 90;
    TCanvas& canvas = grid->Canvas();
    canvas.Font().Assign(grid->Font());
    const int w = canvas.TextWidth(std::string_view("Turnedw"));
    const int h = canvas.TextHeight(std::string_view("gh"));
    const TPoint o = grid->TextOffset();
    EXPECT_EQ(grid->GetCellTextSize(1, 2, false), (TSize { h + 2 * o.X, w + 2 * o.Y }));
    grid->AutoSizeRow(2);
    EXPECT_EQ(grid->RowHeights(2), w + 3 * o.Y);
}

// Both modes exchange the sort column's texts and objects. Whole rows also move the other columns,
// cell properties and row height. A single-column exchange leaves everything else in place. moved
// is the row where row 1's other-column contents end up.
TEST(SwapRowsTest, WholeRowsOrTheSortColumnOnly)
{
    const int before = TCellProperties::LiveCount();
    for (const bool single : { false, true }) {
        SCOPED_TRACE(single ? "single column" : "whole rows");
        TCellGrid grid;
        grid.SetColCount(3);
        grid.SetRowCount(4);
        int user1 = 0, user3 = 0;
        for (int c = 0; c < 3; ++c) {
            grid.SetCellText(c, 1, "r1c" + std::to_string(c));
            grid.SetCellText(c, 3, "r3c" + std::to_string(c));
        }
        grid.SetCellObject(1, 1, &user1);
        grid.SetCellObject(1, 3, &user3);
        grid.GetCellProperties(2, 1)->FontColor = clRed;
        grid.SetRowHeights(1, 40);
        grid.SortSettings.SingleColumn = single;
        grid.SortSettings.Column = 1;
        grid.SwapRows(1, 3);

        EXPECT_EQ(grid.GetCellText(1, 1), "r3c1");
        EXPECT_EQ(grid.GetCellText(1, 3), "r1c1");
        EXPECT_EQ(grid.GetCellObject(1, 1), &user3);
        EXPECT_EQ(grid.GetCellObject(1, 3), &user1);
        const int moved = single ? 1 : 3, stayed = single ? 3 : 1;
        EXPECT_EQ(grid.GetCellText(0, moved), "r1c0");
        EXPECT_EQ(grid.GetCellText(2, moved), "r1c2");
        EXPECT_EQ(grid.GetCellText(2, stayed), "r3c2");
        EXPECT_EQ(propertiesAt(grid, 2, moved).FontColor, clRed);
        EXPECT_EQ(grid.RowHeights(moved), 40);
        EXPECT_EQ(grid.RowHeights(stayed), grid.DefaultRowHeight());
        checkGridInvariants(grid, before);
    }
}
