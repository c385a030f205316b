// Reading .xlsx workbooks at the part limit: refusing a 2 GiB zip bomb (a sheet of spaces), with
// the archive claiming the bomb's real size or 1 KiB, and reading a sheet exactly at the limit
// (stored, of rows of one cell with a long formula). The files are made once and kept in the
// temporary directory.
//
// Memory: the counter peak_MiB is the process's peak resident size (VmHWM of /proc/self/status)
// over one open, with the peak reset (writing 5 to /proc/self/clear_refs) after the allocator
// was trimmed; start_MiB is the resident size at that moment, so peak_MiB - start_MiB is what
// the open itself needed. Run one benchmark at a time for figures untouched by earlier ones.
#include "BenchSize.h"
#include "PeakMemory.h"
#include "XlsxWriter.h"
#include "platform/DataLimits.h"
#include "platform/Worksheet.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

// A workbook whose sheet is grown with spaces to `size` bytes, claiming `claimed` (0: its real
// size), written once.
std::string workbookFile(std::uint64_t size, std::uint64_t claimed)
{
    const std::string name = (std::filesystem::temp_directory_path()
        / ("ov-bench-sheet-" + std::to_string(size) + "-" + std::to_string(claimed) + ".xlsx"))
                                 .string();
    if (std::filesystem::exists(name))
        return name;
    XlsxBook book;
    book.Sheets = { { "S", "<row><c r=\"A1\"><v>1</v></c></row>" } };
    const std::vector<std::uint8_t> bytes
        = ZipWithSpaces(book.Parts(), "xl/worksheets/sheet1.xml", size, claimed);
    const std::string part = name + ".part";
    std::ofstream(part, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::filesystem::rename(part, name);
    return name;
}

// A stored workbook whose sheet is `size` bytes of rows of one cell with a formula, written once.
std::string sheetFile(std::uint64_t size)
{
    const std::string name = (std::filesystem::temp_directory_path()
        / ("ov-bench-rows-" + std::to_string(size) + ".xlsx"))
                                 .string();
    if (std::filesystem::exists(name))
        return name;
    XlsxBook book;
    book.Sheets = { { "S", "" } };
    const std::string sheetPart = "xl/worksheets/sheet1.xml";
    const std::size_t frame = book.Parts()[sheetPart].size();
    std::string formula;
    for (int i = 0; formula.size() < 500; ++i)
        formula += "SUM(B" + std::to_string(i + 1) + ":C" + std::to_string(i + 2) + ")+";
    formula += "0";
    std::string& rows = book.Sheets[0].second;
    rows.reserve(std::size_t(size));
    for (int r = 1;; ++r) {
        const std::string row = "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r)
            + "\"><f>" + formula + "</f><v>" + std::to_string(r) + "</v></c></row>";
        if (frame + rows.size() + row.size() > size)
            break;
        rows += row;
    }
    rows.append(std::size_t(size - frame - rows.size()), ' ');
    const std::vector<std::uint8_t> bytes = ZipParts(book.Parts(), true);
    const std::string part = name + ".part";
    std::ofstream(part, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::filesystem::rename(part, name);
    return name;
}

// Opens the file and reads its sheet each iteration, expecting the part limit or not, and
// reports the peak resident size.
void readMeasuringPeak(benchmark::State& state, const std::string& file, bool refused)
{
    double start = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start = restartPeak();
        state.ResumeTiming();
        try {
            benchmark::DoNotOptimize(OpenWorkbook(file)->ReadSheet(0));
            if (refused)
                state.SkipWithError("the bomb was read");
        } catch (const EWorksheetLimit&) {
            if (!refused)
                state.SkipWithError("the sheet was refused");
        }
        state.PauseTiming();
        peak = std::max(peak, statusMiB("VmHWM"));
        state.ResumeTiming();
    }
    state.counters["start_MiB"] = start;
    state.counters["peak_MiB"] = peak;
}

// Arg 0: the archive claims the bomb's size; 1: it claims 1 KiB.
void BM_XlsxBombRefusal(benchmark::State& state)
{
    const std::uint64_t size = benchSize(2048, 300) * (std::uint64_t(1) << 20);
    readMeasuringPeak(state, workbookFile(size, state.range(0) ? 1024 : 0), true);
}
BENCHMARK(BM_XlsxBombRefusal)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchSize(3, 1));

void BM_XlsxSheetAtThePartLimit(benchmark::State& state)
{
    const std::uint64_t size = std::uint64_t(benchSize(int(DataLimits::PartUnpacked >> 20), 16))
        << 20;
    readMeasuringPeak(state, sheetFile(size), false);
}
BENCHMARK(BM_XlsxSheetAtThePartLimit)->Unit(benchmark::kMillisecond)->Iterations(benchSize(3, 1));

} // namespace
