// The grid's data model at size: filling 100,000 x 10 cells of about 20 characters, sorting
// them, the memory they take, and filtering, hiding and single-row changes at 10,000 and
// 100,000 rows (the larger should cost at most 13 times the smaller).
#include "BenchSize.h"
#include "grid/CellUtil.h"
#include "grid/TCellGrid.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace grid;

namespace {

constexpr int Cols = 10;

// About 20 characters, different per cell; numbers in column 1 for the numeric sort.
std::string cellText(int col, int row, unsigned key)
{
    // Column 1 gets key mod 1,000,000, a dot and row mod 100: key 4294967 in row 57 gives
    // 294967.57. Other columns are cell-key-col padded with x to 20 characters; the longest,
    // cell-4294967295-9, has 17, so the resize always pads and never cuts.
    if (col == 1)
        return std::to_string(key % 1000000) + "." + std::to_string(row % 100);
    std::string text = "cell-" + std::to_string(key) + "-" + std::to_string(col);
    text.resize(20, 'x');
    return text;
}

std::vector<unsigned> randomKeys(int rows)
{
    // The fixed seed gives the same keys on every call for the same row count, so fill, allTexts
    // and the CSV file hold the same values from run to run.
    std::mt19937 random(12345);
    std::vector<unsigned> keys(rows);
    for (unsigned& k : keys)
        k = random();
    return keys;
}

void fill(TCellGrid& grid, int rows)
{
    const std::vector<unsigned> keys = randomKeys(rows);
    grid.SetColCount(Cols);
    // Row 0 gets no text; data rows run from 1 to rows, and row r takes keys[r - 1].
    grid.SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < Cols; ++c)
            grid.SetCellText(c, r, cellText(c, r, keys[r - 1]));
    }
}

// The texts are made before the clock runs: the figures are the grid's, the copies it keeps
// included.
std::vector<std::string> allTexts(int rows)
{
    const std::vector<unsigned> keys = randomKeys(rows);
    std::vector<std::string> texts;
    texts.reserve(std::size_t(rows) * Cols);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < Cols; ++c)
            texts.push_back(cellText(c, r, keys[r - 1]));
    }
    return texts;
}

void BM_FillBySetCellText(benchmark::State& state)
{
    // A smoke run uses a hundredth of the argument: 100,000 becomes 1,000.
    const int rows = benchSize(int(state.range(0)), int(state.range(0)) / 100);
    const std::vector<std::string> texts = allTexts(rows);
    for (auto _ : state) {
        // The timed part is the construction, the two size calls made once and every SetCellText;
        // destroying the grid is paused so its cost stays out.
        auto grid = std::make_unique<TCellGrid>();
        grid->SetColCount(Cols);
        grid->SetRowCount(rows + 1);
        std::size_t i = 0;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 0; c < Cols; ++c)
                grid->SetCellText(c, r, texts[i++]);
        }
        benchmark::DoNotOptimize(grid->RowCount());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows * Cols);
}

void BM_FillByAddRow(benchmark::State& state)
{
    const int rows = benchSize(int(state.range(0)), int(state.range(0)) / 100);
    const std::vector<std::string> texts = allTexts(rows);
    for (auto _ : state) {
        auto grid = std::make_unique<TCellGrid>();
        grid->SetColCount(Cols);
        // Unlike the fill above, the grid starts with one row and grows by one AddRow per data
        // row, so the figure includes that growth.
        grid->SetRowCount(1);
        grid->FixedRowAlways = true;
        std::size_t i = 0;
        for (int r = 1; r <= rows; ++r) {
            grid->AddRow();
            for (int c = 0; c < Cols; ++c)
                grid->SetCellText(c, r, texts[i++]);
        }
        benchmark::DoNotOptimize(grid->RowCount());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows * Cols);
}

// Sorts a freshly filled grid in random order by a text column or the numeric column.
void sortBench(benchmark::State& state, int col, bool autoFormat)
{
    const int rows = benchSize(int(state.range(0)), int(state.range(0)) / 100);
    for (auto _ : state) {
        // Building and filling a new grid is paused each time, so only SortByColumn is measured
        // and every sort starts from the random key order, never from an already sorted grid.
        state.PauseTiming();
        auto grid = std::make_unique<TCellGrid>();
        fill(*grid, rows);
        grid->SortSettings.Column = col;
        grid->SortSettings.AutoFormat = autoFormat;
        state.ResumeTiming();
        grid->SortByColumn();
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}

void BM_SortAlphabetic(benchmark::State& state)
{
    sortBench(state, 2, false);
}

void BM_SortAutomaticNumeric(benchmark::State& state)
{
    sortBench(state, 1, true);
}

// Heap in use for the filled grid, per cell, and the process's peak resident size.
void BM_Memory(benchmark::State& state)
{
    const int rows = benchSize(int(state.range(0)), int(state.range(0)) / 100);
    for (auto _ : state) {
        // uordblks from glibc's mallinfo2 is the heap bytes in use, so the difference is what the
        // grid and its cells took; 64,000,000 bytes over 1,000,000 cells would read 64 bytes per
        // cell.
        const std::size_t before = mallinfo2().uordblks;
        auto grid = std::make_unique<TCellGrid>();
        fill(*grid, rows);
        const std::size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_cell"] = double(after - before) / (double(rows) * Cols);
        state.counters["heap_MiB"] = double(after - before) / (1024.0 * 1024.0);
        rusage usage {};
        // ru_maxrss is the peak of the whole process so far, in kilobytes on Linux, so it also
        // covers earlier benchmarks of the same run; dividing by 1024 gives MiB.
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
        grid.reset();
    }
}

void BM_FilterEveryOtherRowAndOff(benchmark::State& state)
{
    const int rows = benchSize(int(state.range(0)), int(state.range(0)) / 100);
    TCellGrid grid;
    fill(grid, rows);
    // Column 3 is overwritten so odd rows read keep and even rows drop, half the rows each.
    for (int r = 1; r <= rows; ++r)
        grid.SetCellText(3, r, r % 2 ? "keep" : "drop");
    grid.Filter = { { 3, "keep", true } };
    // Each iteration turns the filter on and then off, so the grid is back in the same state for
    // the next one.
    for (auto _ : state) {
        grid.SetFilterActive(true);
        grid.SetFilterActive(false);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_HideEveryOtherRowSinglyAndUnHideAll(benchmark::State& state)
{
    const int rows = benchSize(int(state.range(0)), int(state.range(0)) / 100);
    TCellGrid grid;
    fill(grid, rows);
    for (auto _ : state) {
        // One HideRows call per even row: 100,000 rows make 50,000 calls, then UnHideAllRows shows
        // them all again.
        for (int r = 2; r <= rows; r += 2)
            grid.HideRows(r, r);
        grid.UnHideAllRows();
    }
    state.SetItemsProcessed(state.iterations() * rows / 2);
}

void BM_InsertAndRemoveMiddleRow(benchmark::State& state)
{
    const int rows = benchSize(int(state.range(0)), int(state.range(0)) / 100);
    TCellGrid grid;
    fill(grid, rows);
    for (auto _ : state) {
        // One row goes in at the middle, 5,000 of 10,000, and comes out again, so the row count is
        // the same at the start of each iteration.
        grid.InsertRows(rows / 2, 1);
        grid.RemoveRows(rows / 2, 1);
    }
}

} // namespace

BENCHMARK(BM_FillBySetCellText)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillByAddRow)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAlphabetic)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAutomaticNumeric)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterEveryOtherRowAndOff)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HideEveryOtherRowSinglyAndUnHideAll)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndRemoveMiddleRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

namespace {

// A CSV file of rows x 10 short numbers, each quoted by CSVQuote (about 7.4 MB at 100,000 rows),
// imported into a new grid: reading, decoding, splitting and storing every cell.
void BM_LoadFromCSV(benchmark::State& state)
{
    const int rows = benchSize(int(state.range(0)), int(state.range(0)) / 100);
    const std::vector<unsigned> keys = randomKeys(rows);
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Cols; ++c) {
            // Each field is (key >> c) mod 100,000: key 123456 gives 23456 in column 0 and 61728
            // in column 1. There is no header line and every line ends with a newline.
            std::string field = std::to_string((keys[r] >> c) % 100000);
            CSVQuote(field);
            text += field;
            text += c + 1 < Cols ? ',' : '\n';
        }
    }
    // The process id in the name keeps two runs at once from writing the same file.
    const std::string path = (std::filesystem::temp_directory_path()
        / ("ov-grid-bench-" + std::to_string(::getpid()) + ".csv"))
                                 .string();
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before the first load.
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<TCellGrid>();
        state.ResumeTiming();
        grid->LoadFromCSV(path);
        benchmark::DoNotOptimize(grid->RowCount());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    // Bytes processed is the file size times the iterations; only LoadFromCSV is timed, as the
    // grid's creation and destruction are paused.
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}

} // namespace

BENCHMARK(BM_LoadFromCSV)->Arg(100000)->Unit(benchmark::kMillisecond);
