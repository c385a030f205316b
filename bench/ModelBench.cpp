// Library record encoding and decoding, and query matching, over 100,000 files.
#include "BenchSize.h"
#include "model/Attributes.h"
#include "model/FileInfo.h"
#include "model/LibraryFileStream.h"
#include "model/Query.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// The number of records that every benchmark here builds, writes, reads back and matches; decoding
// reads exactly this many records.
const int FileCount = benchSize(100000, 500);

// Puts 100 files in each directory (i / 100), each with five text, yes/no and number values
// derived from i and k; for i = 250, k = 0 the path ends dir0002/IMG_000250.jpg, the text is
// "value 750", the flag is false since 250 % 3 = 1, and the number is 3250 % 2000 - 1000 = 250, so
// numbers stay within -1000..999.
std::vector<std::unique_ptr<TFileInfo>> makeFiles()
{
    std::vector<std::unique_ptr<TFileInfo>> files;
    files.reserve(FileCount);
    for (int i = 0; i < FileCount; ++i) {
        char path[96];
        std::snprintf(path, sizeof path,
            "/home/someone/Pictures/holidays/2024/dir%04d/IMG_%06d.jpg", i / 100, i);
        auto f = std::make_unique<TFileInfo>(path);
        for (int k = 0; k < 5; ++k) {
            f->TextValues.push_back("value " + std::to_string((i * 7 + k) % 1000));
            f->BoolValues.push_back((i + k) % 3 == 0);
            f->NumberValues.push_back(std::int16_t((i * 13 + k) % 2000 - 1000));
        }
        files.push_back(std::move(f));
    }
    return files;
}

// Built once, on the first call, and then shared by all three benchmarks, which only read it.
const std::vector<std::unique_ptr<TFileInfo>>& files()
{
    static auto all = makeFiles();
    return all;
}

// The process id in the name keeps concurrent benchmark processes from writing the same file.
std::string benchFile()
{
    return (std::filesystem::temp_directory_path()
        / ("ov-bench-" + std::to_string(getpid()) + ".ovlib"))
        .string();
}

void BM_EncodeFileRecords(benchmark::State& state)
{
    const std::string name = benchFile();
    std::int64_t writeCalls = 0;
    for (auto _ : state) {
        TLibraryFileStream s(name, fmCreate);
        for (const auto& f : files())
            f->SaveToStream(s);
        // Flushed inside the timed loop, so the last buffered bytes are written as part of each
        // pass.
        s.FlushBuffer();
        writeCalls = s.WriteCallCount();
    }
    // Both counters describe the final iteration's file only.
    state.counters["write_calls_per_save"] = double(writeCalls);
    state.counters["bytes"] = double(std::filesystem::file_size(name));
    std::filesystem::remove(name);
}
BENCHMARK(BM_EncodeFileRecords)->Unit(benchmark::kMillisecond);

void BM_DecodeFileRecords(benchmark::State& state)
{
    const std::string name = benchFile();
    {
        TLibraryFileStream s(name, fmCreate);
        for (const auto& f : files())
            f->SaveToStream(s);
    }
    for (auto _ : state) {
        TLibraryFileStream s(name, fmOpenRead);
        std::vector<std::unique_ptr<TFileInfo>> loaded;
        loaded.reserve(FileCount);
        for (int i = 0; i < FileCount; ++i) {
            auto f = std::make_unique<TFileInfo>();
            f->LoadFromStream(s, 1);
            loaded.push_back(std::move(f));
        }
        benchmark::DoNotOptimize(loaded.data());
    }
    std::filesystem::remove(name);
}
BENCHMARK(BM_DecodeFileRecords)->Unit(benchmark::kMillisecond);

// GCC 12 warns falsely of overlapping copies in the string assignments here at -O3.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
void BM_FileMatchesQuery(benchmark::State& state)
{
    // The query lines keep pointers to these locals, so the attributes must outlive the query and
    // its matchers.
    TAttribute text, yesNo, number;
    text.AttrType = atText, text.Index = 2;
    yesNo.AttrType = atYesNo, yesNo.Index = 1;
    number.AttrType = atNumber, number.Index = 3;
    TQuery query;
    TQueryLine& l1 = query.AddLine();
    // The text value at index 2 is "value " followed by (7i + 2) % 1000; for i = 72 that is "value
    // 506", which contains "ue 5".
    l1.Attribute = &text, l1.Operator = "contains", l1.Value = "ue 5", l1.Connective = "OR";
    TQueryLine& l2 = query.AddLine();
    l2.Attribute = &yesNo, l2.Operator = "=", l2.BoolValue = true, l2.Connective = "AND";
    TQueryLine& l3 = query.AddLine();
    l3.Attribute = &number, l3.Operator = ">", l3.NumberValue = -200, l3.Connective = "AND";
    int matches = 0;
    for (auto _ : state) {
        // A new matcher on each pass, so building it is timed along with the matching.
        TQueryMatcher matcher(query);
        matches = 0;
        for (const auto& f : files())
            matches += matcher.Matches(*f);
        benchmark::DoNotOptimize(matches);
    }
    // The count from the last pass.
    state.counters["matches"] = matches;
}
#pragma GCC diagnostic pop
BENCHMARK(BM_FileMatchesQuery)->Unit(benchmark::kMillisecond);

} // namespace
