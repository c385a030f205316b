// Rich-text cells' RTF: reading a 100 KB cell text as a word processor would save it (font and
// colour tables, a style sheet, formatted runs, 1252 bytes and Unicode characters), reading a
// nesting bomb of the same size, and writing the document back.
#include "BenchSize.h"
#include "grid/Rtf.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// About bytes long: a header, then paragraphs of mixed runs.
std::string wordProcessorText(std::size_t bytes)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 "
                      "Calibri;}{\\f1\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;"
                      "\\red0\\green77\\blue187;}{\\stylesheet{ Normal;}{\\s1 heading 1;}}"
                      "{\\*\\generator Riched20 10.0}\\viewkind4\\uc1\r\n";
    for (int n = 0; rtf.size() < bytes; ++n) {
        rtf += "\\pard\\sa200\\sl276\\slmult1";
        rtf += n % 3 == 0 ? "\\qc" : "";
        rtf += "\\f0\\fs22 Paragraph " + std::to_string(n) + " has {\\b bold}, {\\i italic} and "
            + "\\cf1 red\\cf0  words, a caf\\'e9, \\u8364? 5 and a \\highlight2 marked\\highlight0 "
            + "run\\tab with a tab\\line and a second line.\\par\r\n";
    }
    return rtf + "}";
}

void BM_ReadRtf100KB(benchmark::State& state)
{
    const std::string rtf = wordProcessorText(std::size_t(benchSize(100000, 10000)));
    for (auto _ : state) {
        TRichDocument doc = ReadRtf(rtf);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rtf.size()));
}

void BM_ReadRtfNestingBomb100KB(benchmark::State& state)
{
    const int n = benchSize(100000, 10000);
    const std::string rtf = "{\\rtf1 a" + std::string(std::size_t(n), '{') + "b}";
    for (auto _ : state) {
        TRichDocument doc = ReadRtf(rtf);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rtf.size()));
}

void BM_WriteRtf100KB(benchmark::State& state)
{
    const TRichDocument doc = ReadRtf(wordProcessorText(std::size_t(benchSize(100000, 10000))));
    for (auto _ : state) {
        std::string rtf = WriteRtf(doc);
        benchmark::DoNotOptimize(rtf);
    }
}

BENCHMARK(BM_ReadRtf100KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRtfNestingBomb100KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRtf100KB)->Unit(benchmark::kMillisecond);

} // namespace
