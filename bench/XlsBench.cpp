// A 5 MB .xls (45,000 rows of a shared string, numbers and RK numbers, past one FAT sector)
// opened from its file and its sheet read, as a worksheet import does.
#include "BenchSize.h"
#include "TempDir.h"
#include "XlsWriter.h"
#include "platform/Worksheet.h"

#include <benchmark/benchmark.h>

namespace {

const int Rows = benchSize(45'000, 500);

std::vector<std::uint8_t> bigWorkbook()
{
    XlsBook book;
    XlsSheet sheet;
    sheet.Name = "Data";
    for (int r = 0; r < Rows; ++r) {
        sheet.Cells.push_back({ r, 0, XlsCell::IsText, "item " + std::to_string(r), 0 });
        for (int c = 1; c <= 4; ++c)
            sheet.Cells.push_back({ r, c, XlsCell::IsNumber, "", r * 0.37 + c / 3.0 });
        sheet.Cells.push_back({ r, 5, XlsCell::IsRk, "", double(r) });
        sheet.Cells.push_back({ r, 6, XlsCell::IsRk, "", r * 1.25 });
    }
    book.Sheets = { sheet };
    return XlsFile(book);
}

void BM_XlsOpenAndRead(benchmark::State& state)
{
    TempDir dir;
    const std::string path = dir.file("big.xls");
    const std::vector<std::uint8_t> bytes = bigWorkbook();
    writeFile(path, std::string(bytes.begin(), bytes.end()));
    std::size_t cells = 0;
    for (auto _ : state) {
        const auto workbook = OpenWorkbook(path);
        const TWorksheet sheet = workbook->ReadSheet(workbook->ActiveSheet());
        cells = sheet.Cells.size();
        benchmark::DoNotOptimize(sheet.Cells.data());
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["cells"] = double(cells);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_XlsOpenAndRead)->Unit(benchmark::kMillisecond);

} // namespace
