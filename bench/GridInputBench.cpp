// Input on a 100,000 x 10 grid of 800 x 600 at row 50,000, each step timed from the message to
// the end of the repaint it causes: a click mid-view, Down inside the view and at its bottom
// edge (a scroll), a wheel notch, a Ctrl+wheel zoom step (sizes met before, and sizes painted for
// the first time), and Page Down. Counters: cells drawn and pixels painted a step.
#include "BenchSize.h"
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

using namespace grid;

namespace {

// Counts what its paints draw.
class CountingGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    std::uint64_t CellsDrawn = 0;
    std::uint64_t PixelsPainted = 0;

protected:
    void Paint() override
    {
        const TRect clip = Canvas().ClipRect();
        PixelsPainted += std::uint64_t(clip.Width()) * std::uint64_t(clip.Height());
        TCellGrid::Paint();
    }
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override
    {
        ++CellsDrawn;
        TCellGrid::DrawCell(col, row, rect, state);
    }
};

struct InputFixture {
    std::unique_ptr<TForm> form;
    CountingGrid* grid = nullptr;
    int rows = 0;

    InputFixture()
    {
        StartGuiForTests();
        rows = benchSize(100000, 2000);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 840, 640);
        grid = new CountingGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 800, 600);
        grid->SetColCount(10);
        grid->SetDefaultColWidth(75);
        grid->SetRowCount(rows);
        grid->BeginUpdate();
        for (int row = 1; row < rows; ++row)
            for (int col = 1; col < 10; ++col)
                grid->SetCellText(
                    col, row, "Cell " + std::to_string(row) + ":" + std::to_string(col));
        grid->EndUpdate();
        form->Show();
        WaitWhilePumping([this] { return grid->PaintCounter() > 0; });
        grid->SetFocus();
        WaitWhilePumping([this] { return grid->Focused(); });
        at(2, rows / 2);
    }
    ~InputFixture() { form.reset(); }

    // Makes (col, row) current with the view starting at row, all of it painted.
    void at(int col, int row)
    {
        grid->SetTopRow(row);
        grid->FocusCell(col, row);
        grid->Update();
    }
    // Sends the message and paints what it invalidated; the time of both.
    void timed(benchmark::State& state, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        const auto start = std::chrono::steady_clock::now();
        grid->Perform(msg, wParam, lParam);
        grid->Update();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    void count(benchmark::State& state, std::uint64_t cells, std::uint64_t pixels)
    {
        state.counters["cells drawn"] = benchmark::Counter(
            double(grid->CellsDrawn - cells), benchmark::Counter::kAvgIterations);
        state.counters["px painted"] = benchmark::Counter(
            double(grid->PixelsPainted - pixels), benchmark::Counter::kAvgIterations);
    }
    TPoint middleOf(int col, int row)
    {
        const TRect r = grid->CellRect(col, row);
        return { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
    }
};

void BM_InputClickMidView(benchmark::State& state)
{
    InputFixture f;
    const int top = f.grid->TopRow();
    // Two cells apart in the view, clicked in turn.
    const TPoint a = f.middleOf(3, top + 10), b = f.middleOf(6, top + 12);
    bool first = false;
    const std::uint64_t cells = f.grid->CellsDrawn, pixels = f.grid->PixelsPainted;
    for (auto _ : state) {
        first = !first;
        const LPARAM at = PointToLParam(first ? a : b);
        f.timed(state, WM_LBUTTONDOWN, MK_LBUTTON, at);
        f.grid->Perform(WM_LBUTTONUP, 0, at);
    }
    f.count(state, cells, pixels);
}

void BM_InputDownInView(benchmark::State& state)
{
    InputFixture f;
    const int top = f.grid->TopRow();
    f.at(2, top + 5);
    f.grid->SetTopRow(top);
    f.grid->Update();
    const std::uint64_t cells = f.grid->CellsDrawn, pixels = f.grid->PixelsPainted;
    for (auto _ : state) {
        f.timed(state, WM_KEYDOWN, VK_DOWN, 0);
        // Back up untimed, before the view would scroll.
        if (f.grid->Row() >= top + f.grid->VisibleRowCount() - 2) {
            state.PauseTiming();
            f.grid->FocusCell(2, top + 5);
            f.grid->Update();
            state.ResumeTiming();
        }
    }
    f.count(state, cells, pixels);
}

void BM_InputDownScrolling(benchmark::State& state)
{
    InputFixture f;
    const int start = f.grid->Row();
    f.grid->FocusCell(2, start + f.grid->VisibleRowCount() - 1);
    f.grid->Update();
    const std::uint64_t cells = f.grid->CellsDrawn, pixels = f.grid->PixelsPainted;
    for (auto _ : state) {
        f.timed(state, WM_KEYDOWN, VK_DOWN, 0);
        if (f.grid->Row() + 2 >= f.rows) {
            state.PauseTiming();
            f.at(2, start);
            f.grid->FocusCell(2, start + f.grid->VisibleRowCount() - 1);
            f.grid->Update();
            state.ResumeTiming();
        }
    }
    f.count(state, cells, pixels);
}

void BM_InputWheelNotch(benchmark::State& state)
{
    InputFixture f;
    const int start = f.grid->Row();
    const LPARAM at = PointToLParam(f.middleOf(3, start + 5));
    const std::uint64_t cells = f.grid->CellsDrawn, pixels = f.grid->PixelsPainted;
    for (auto _ : state) {
        f.timed(state, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), at);
        if (f.grid->Row() + 10 >= f.rows) {
            state.PauseTiming();
            f.at(2, start);
            state.ResumeTiming();
        }
    }
    f.count(state, cells, pixels);
}

// Warm: the zoom goes one step in and out again, both sizes painted before. Cold: each step a
// font size never painted in this process (ten of them).
void zoomSteps(benchmark::State& state, bool cold)
{
    InputFixture f;
    const LPARAM at = PointToLParam(f.middleOf(3, f.grid->Row()));
    if (!cold) {
        f.timed(state, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), at);
        f.timed(state, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), at);
    }
    bool in = cold;
    const std::uint64_t cells = f.grid->CellsDrawn, pixels = f.grid->PixelsPainted;
    for (auto _ : state) {
        // Toward the user zooms in.
        const int delta = in ? -WHEEL_DELTA : WHEEL_DELTA;
        f.timed(state, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, delta), at);
        if (!cold)
            in = !in;
    }
    f.count(state, cells, pixels);
}

void BM_InputZoomStepWarm(benchmark::State& state)
{
    zoomSteps(state, false);
}
void BM_InputZoomStepCold(benchmark::State& state)
{
    zoomSteps(state, true);
}

void BM_InputPageDown(benchmark::State& state)
{
    InputFixture f;
    const int start = f.grid->Row();
    const std::uint64_t cells = f.grid->CellsDrawn, pixels = f.grid->PixelsPainted;
    for (auto _ : state) {
        f.timed(state, WM_KEYDOWN, VK_NEXT, 0);
        if (f.grid->Row() + 2 * f.grid->VisibleRowCount() >= f.rows) {
            state.PauseTiming();
            f.at(2, start);
            state.ResumeTiming();
        }
    }
    f.count(state, cells, pixels);
}

BENCHMARK(BM_InputZoomStepCold)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputZoomStepWarm)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputClickMidView)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputDownInView)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputDownScrolling)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputWheelNotch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputPageDown)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
