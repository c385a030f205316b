// The cell markup engine on a typical cell text (a bold name, a coloured value, one anchor,
// about 60 characters): layout alone, a hit test, and a frame of 40 cells of 120 x 21 pixels
// drawn into a bitmap.
#include "grid/DrawHTMLText.h"
#include "platform/TBitmap.h"
#include "platform/testing/GuiTest.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* CellText
    = "<B>Anna</B> <FONT COLOR=\"clred\">42</FONT> <A HREF=\"cell://r1c1\">see</A>";

// Each cell sits in its own slot of 120 x 21 on the shared 800 x 600 bitmap. For example, cell(1,
// 2) gives Left 122, Top 44, Right 238 and Bottom 61, a box of 116 x 17.
struct CellFixture {
    TBitmap frame { 800, 600 };

    CellFixture()
    {
        StartGuiForTests();
        // The font is set once, so every benchmark lays out with the same font.
        frame.Canvas().Font().SetHeight(-12);
    }
    DrawHTMLTextInput cell(int column, int row) const
    {
        DrawHTMLTextInput in;
        in.HTML = CellText;
        in.Rect = { column * 120 + 2, row * 21 + 2, column * 120 + 118, row * 21 + 19 };
        return in;
    }
};

void BM_HtmlLayoutCell(benchmark::State& state)
{
    CellFixture fixture;
    DrawHTMLTextInput in = fixture.cell(0, 0);
    // MeasureOnly lays the text out without drawing it.
    in.MeasureOnly = true;
    for (auto _ : state) {
        DrawHTMLTextResult r = DrawHTMLText(fixture.frame.Canvas(), in);
        benchmark::DoNotOptimize(r);
    }
    state.counters["chars"] = double(std::string_view(CellText).size());
}

void BM_HtmlHitTestCell(benchmark::State& state)
{
    CellFixture fixture;
    DrawHTMLTextInput in = fixture.cell(0, 0);
    in.MeasureOnly = true;
    // This layout is built once, outside the loop, only to find the first anchor. Its middle is
    // then used as the hit point.
    const HTMLLayout layout = LayoutHTML(fixture.frame.Canvas(), in);
    const TRect anchor = layout.AnchorRects.at(0);
    in.HitPoint = { (anchor.Left + anchor.Right) / 2, (anchor.Top + anchor.Bottom) / 2 };
    for (auto _ : state) {
        DrawHTMLTextResult r = DrawHTMLText(fixture.frame.Canvas(), in);
        // A miss marks the run as failed rather than timing a hit test that found nothing.
        if (!r.OnAnchor)
            state.SkipWithError("the anchor was not hit");
        benchmark::DoNotOptimize(r);
    }
}

void BM_HtmlDrawFrameOf40Cells(benchmark::State& state)
{
    CellFixture fixture;
    // The 40 cells cover 478 x 208 pixels: the right edge is 3 * 120 + 118 and the bottom is 9 *
    // 21 + 19.
    for (auto _ : state) {
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 4; ++column)
                DrawHTMLText(fixture.frame.Canvas(), fixture.cell(column, row));
        // The draws return nothing that is kept, so ClobberMemory makes their writes to the bitmap
        // count as used.
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = 40;
}

BENCHMARK(BM_HtmlLayoutCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HtmlHitTestCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HtmlDrawFrameOf40Cells)->Unit(benchmark::kMillisecond);

} // namespace
