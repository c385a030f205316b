// Painting the grid: a 1,000 x 700 grid of 10 text columns, one of them check boxes, with 100
// and with 100,000 rows (the frame costs per row shown, so both should paint alike), with a
// quarter of the cells HTML or rich text, and a page down and a jump to the last row, each
// painted; beside them the bare cost of a page's faces and texts drawn straight on a bitmap.
#include "BenchSize.h"
#include "grid/FooterPanel.h"
#include "grid/TCellGrid.h"
#include "platform/TBitmap.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

using namespace grid;

namespace {

// Times its own painting: the figures are the grid's, not the toolkit's copy of the window to
// the offscreen screen that follows each frame.
class TimedGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    double Seconds = 0;

protected:
    void Paint() override
    {
        const auto start = std::chrono::steady_clock::now();
        TCellGrid::Paint();
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// What a quarter of the cells hold besides plain text.
enum class Quarter { Plain, HTML, Rich };

struct GridFixture {
    std::unique_ptr<TForm> form;
    TimedGrid* grid = nullptr;

    // Runs step and reports the time spent painting in it.
    template <class F> void timed(benchmark::State& state, F step)
    {
        grid->Seconds = 0;
        step();
        state.SetIterationTime(grid->Seconds);
    }

    GridFixture(int rows, Quarter quarter = Quarter::Plain)
    {
        StartGuiForTests();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 1040, 740);
        grid = new TimedGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 1000, 700);
        grid->SetColCount(10);
        grid->SetDefaultColWidth(95);
        grid->SetRowCount(rows);
        grid->BeginUpdate();
        for (int row = 1; row < rows; ++row) {
            for (int col = 1; col < 10; ++col) {
                std::string text = "Cell " + std::to_string(row) + ":" + std::to_string(col);
                if (quarter == Quarter::HTML && (row + col) % 4 == 0)
                    text = "<B>Cell</B> <FONT COLOR=\"clred\">" + std::to_string(row) + "</FONT>";
                if (quarter == Quarter::Rich && (row + col) % 4 == 0)
                    text = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\b Cell} {\\cf1 "
                        + std::to_string(row) + "}}";
                grid->SetCellText(col, row, text);
            }
            grid->AddCheckBox(3, row, row % 2 == 0, false);
        }
        grid->EndUpdate();
        form->Show();
        // The first frame comes once the window shows; fonts and layouts are met there once.
        WaitWhilePumping([this] { return grid->PaintCounter() > 0; });
    }
    ~GridFixture() { form.reset(); }

    void paint()
    {
        grid->Invalidate();
        grid->Update();
    }
    void key(WORD vk)
    {
        grid->Perform(WM_KEYDOWN, vk, 0);
        grid->Update();
    }
};

void frame(benchmark::State& state, int rows, Quarter quarter)
{
    GridFixture fixture(rows, quarter);
    fixture.grid->SetTopRow(rows / 2 > 1 ? rows / 2 : 1);
    const std::uint32_t before = fixture.grid->PaintCounter();
    for (auto _ : state)
        fixture.timed(state, [&] { fixture.paint(); });
    state.counters["passes"] = benchmark::Counter(
        double(fixture.grid->PaintCounter() - before), benchmark::Counter::kAvgIterations);
}

void BM_GridFrame100Rows(benchmark::State& state)
{
    frame(state, 100, Quarter::Plain);
}
void BM_GridFrame100000Rows(benchmark::State& state)
{
    frame(state, benchSize(100000, 2000), Quarter::Plain);
}
void BM_GridFrame100000RowsQuarterHTML(benchmark::State& state)
{
    frame(state, benchSize(100000, 2000), Quarter::HTML);
}
void BM_GridFrame100000RowsQuarterRich(benchmark::State& state)
{
    frame(state, benchSize(100000, 2000), Quarter::Rich);
}

// The frame with the footer panel showing the last row (sums of two columns): the grid's paint
// and the panel's, timed by the wall clock around both windows' updates.
void BM_GridFrame100000RowsFooter(benchmark::State& state)
{
    const int rows = benchSize(100000, 2000);
    GridFixture fixture(rows, Quarter::Plain);
    TimedGrid& grid = *fixture.grid;
    grid.SetFooterVisible(true);
    grid.SetCellText(1, grid.RowCount() - 1, "Total");
    grid.SetCellText(2, grid.RowCount() - 1, "123456.75");
    grid.SetTopRow(rows / 2);
    TFooterPanel& panel = *grid.FooterPanel();
    grid.Invalidate();
    grid.Update();
    panel.Update();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        grid.Invalidate();
        panel.Invalidate();
        grid.Update();
        panel.Update();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_GridPageDown(benchmark::State& state)
{
    GridFixture fixture(benchSize(100000, 2000));
    TimedGrid& grid = *fixture.grid;
    const std::uint32_t before = grid.PaintCounter();
    for (auto _ : state) {
        if (grid.Row() + 2 * grid.VisibleRowCount() >= grid.RowCount()) {
            grid.FocusCell(1, 1);
            grid.Update();
        }
        fixture.timed(state, [&] { fixture.key(VK_NEXT); });
    }
    state.counters["passes"] = benchmark::Counter(
        double(grid.PaintCounter() - before), benchmark::Counter::kAvgIterations);
}

void BM_GridJumpToLastRow(benchmark::State& state)
{
    GridFixture fixture(benchSize(100000, 2000));
    TimedGrid& grid = *fixture.grid;
    bool last = false;
    for (auto _ : state) {
        // There and back: each jump is painted.
        last = !last;
        fixture.timed(state, [&] {
            grid.FocusCell(1, last ? grid.RowCount() - 1 : 1);
            grid.Update();
        });
    }
}

// What any painter of such a page pays the toolkit at least: the grid's 10 x 29 cells, each a
// face, its two lines and a text of a row not drawn before, on a bitmap of the grid's size with
// nothing else (no looks, check boxes or fixed cells). Faces and texts apart as well.
enum class PageParts { Faces, Texts, Both };

void pageOnBitmap(benchmark::State& state, PageParts parts)
{
    StartGuiForTests();
    TBitmap bitmap(1000, 700);
    TCanvas& canvas = bitmap.Canvas();
    constexpr int Width = 95, Height = 24, Cols = 10, Rows = 700 / (Height + 1) + 1;
    const int rows = benchSize(100000, 2000);
    int top = 1;
    for (auto _ : state) {
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Cols; ++c) {
                const TRect cell { c * (Width + 1), r * (Height + 1), c * (Width + 1) + Width,
                    r * (Height + 1) + Height };
                if (parts != PageParts::Texts) {
                    canvas.Brush().SetColor(clWindow);
                    canvas.FillRect(cell);
                    canvas.Brush().SetColor(clSilver);
                    canvas.FillRect({ cell.Left, cell.Bottom, cell.Right + 1, cell.Bottom + 1 });
                    canvas.FillRect({ cell.Right, cell.Top, cell.Right + 1, cell.Bottom });
                }
                if (parts != PageParts::Faces) {
                    const std::string text
                        = "Cell " + std::to_string(top + r) + ":" + std::to_string(c);
                    TRect box { cell.Left + 2, cell.Top, cell.Right, cell.Bottom };
                    canvas.Brush().SetStyle(bsClear);
                    canvas.DrawText(text, box, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
                    canvas.Brush().SetStyle(bsSolid);
                }
            }
        }
        top = top + 2 * Rows < rows ? top + Rows : 1;
    }
}

void BM_PageOnBitmapFaces(benchmark::State& state)
{
    pageOnBitmap(state, PageParts::Faces);
}
void BM_PageOnBitmapTexts(benchmark::State& state)
{
    pageOnBitmap(state, PageParts::Texts);
}
void BM_PageOnBitmap(benchmark::State& state)
{
    pageOnBitmap(state, PageParts::Both);
}

BENCHMARK(BM_GridFrame100Rows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrame100000Rows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrame100000RowsQuarterHTML)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrame100000RowsQuarterRich)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrame100000RowsFooter)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPageDown)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridJumpToLastRow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageOnBitmapFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageOnBitmapTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageOnBitmap)->Unit(benchmark::kMillisecond);

} // namespace
