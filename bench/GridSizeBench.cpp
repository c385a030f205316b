// AutoSizeCol over a column of 100,000 rows: texts repeating often enough that the canvas keeps
// their widths, most cells empty, every text different (each measured anew), and the road every
// cell takes when OnGetCellColor is assigned, for comparison.
#include "BenchSize.h"
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace grid;

namespace {

// Repeating and Painted fill column 1 with the same texts: the text depends on row % 1000, so rows
// 1 and 1001 both read "Item 1". MostlyEmpty fills only every tenth row, and AllDistinct puts the
// row number in each text.
enum class Texts { Repeating, MostlyEmpty, AllDistinct, Painted };

// Only column 1 gets text, from row 1 to RowCount - 1. The form is never shown.
struct SizeFixture {
    std::unique_ptr<TForm> form;
    TCellGrid* grid = nullptr;

    SizeFixture(int rows, Texts texts)
    {
        StartGuiForTests();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 840, 640);
        grid = new TCellGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 800, 600);
        grid->SetColCount(10);
        grid->SetRowCount(rows);
        grid->BeginUpdate();
        for (int row = 1; row < rows; ++row) {
            std::string text;
            switch (texts) {
            case Texts::Repeating:
            case Texts::Painted:
                text = "Item " + std::to_string(row % 1000);
                break;
            case Texts::MostlyEmpty:
                if (row % 10 == 0)
                    text = "Item " + std::to_string(row % 1000);
                break;
            case Texts::AllDistinct:
                text = "Cell " + std::to_string(row) + ":" + std::to_string(row * 7919 % 100003);
                break;
            }
            grid->SetCellText(1, row, text);
        }
        grid->EndUpdate();
        if (texts == Texts::Painted)
            grid->OnGetCellColor = [](TObject&, int, int, TGridDrawState, TBrush&, TFont&) {};
        // No window appears, so the handle is asked for here, before the first AutoSizeCol.
        grid->HandleNeeded();
    }
    ~SizeFixture() { form.reset(); }
};

void autoSizeCol(benchmark::State& state, Texts texts)
{
    // A smoke run takes 200 rows.
    SizeFixture fixture(benchSize(100000, 200), texts);
    // This pass is untimed, so the font's first use is outside the loop.
    fixture.grid->AutoSizeCol(1); // the canvas meets the font once
    for (auto _ : state) {
        // Every timed AutoSizeCol starts from the same narrow width of 10, so it never finds the
        // column already sized by the pass before.
        fixture.grid->SetColWidths(1, 10);
        fixture.grid->AutoSizeCol(1);
    }
    // Reading the width keeps the sizing from being optimized away.
    benchmark::DoNotOptimize(fixture.grid->ColWidths(1));
    // The count is RowCount, which includes the empty row 0.
    state.counters["rows"] = fixture.grid->RowCount();
}

void BM_AutoSizeColRepeatingTexts(benchmark::State& state)
{
    autoSizeCol(state, Texts::Repeating);
}
void BM_AutoSizeColMostlyEmpty(benchmark::State& state)
{
    autoSizeCol(state, Texts::MostlyEmpty);
}
void BM_AutoSizeColAllDistinct(benchmark::State& state)
{
    autoSizeCol(state, Texts::AllDistinct);
}
void BM_AutoSizeColEveryCellPainted(benchmark::State& state)
{
    autoSizeCol(state, Texts::Painted);
}

} // namespace

BENCHMARK(BM_AutoSizeColRepeatingTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSizeColMostlyEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSizeColAllDistinct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSizeColEveryCellPainted)->Unit(benchmark::kMillisecond);
