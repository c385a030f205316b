// Scanning a generated tree of 100,000 files in 1,000 directories (image and other names, warm
// cache) beside `find DIR -type f > /dev/null` timed in the same run, and adding the 100,000
// files through Add File(s) To Library of the main window, the tree's one sort included.
//
// BM_ScanTree reports find_ms, the mean time of find over the same iterations, and
// scan_per_find, the scan's time over find's (at most 1 is the aim). The smoke run of ./test.sh
// uses a tree of 200 files.
#include "BenchSize.h"
#include "TfrmMain.h"
#include "model/DirectoryScan.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/ScriptedPrompts.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The generated tree: 10 groups of 100 directories of 100 files each (fewer in a smoke run).
// Five names in eight are images (".jpg", ".JPG", ".jpeg", ".bmp"), the rest text files and
// hidden ".png" files. Removed at exit.
class GeneratedTree {
public:
    GeneratedTree()
    {
        std::string pattern = (fs::temp_directory_path() / "ovscan-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        const int directories = benchSize(1000, 4);
        const int perDirectory = benchSize(100, 50);
        // Prefix and extension of each kind of name.
        const std::pair<const char*, const char*> kinds[]
            = { { "IMG_", ".jpg" }, { "img_", ".JPG" }, { "scan ", ".jpeg" }, { "pic", ".bmp" },
                  { "notes", ".txt" }, { ".thumb", ".png" } };
        for (int d = 0; d < directories; ++d) {
            const std::string directory
                = root + "/group" + std::to_string(d / 100) + "/dir" + std::to_string(d);
            fs::create_directories(directory);
            for (int f = 0; f < perDirectory; ++f) {
                const int kind = f % 8 < 5 ? f % 4 : 4 + f % 2;
                const std::string path = directory + "/" + kinds[kind].first
                    + std::to_string(d * perDirectory + f) + kinds[kind].second;
                std::ofstream(path) << 'x';
                all.push_back(path);
            }
        }
    }
    GeneratedTree(const GeneratedTree&) = delete;
    GeneratedTree& operator=(const GeneratedTree&) = delete;
    ~GeneratedTree()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string root;
    std::vector<std::string> all;
};

GeneratedTree& tree()
{
    static GeneratedTree generated;
    return generated;
}

ScanRules rules(const char* types)
{
    TStringList t, none;
    t.SetCommaText(types);
    return ScanRules(t, none, none);
}

double findMilliseconds(const std::string& root)
{
    const std::string command = "find '" + root + "' -type f > /dev/null";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        std::abort();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_ScanTree(benchmark::State& state)
{
    const GeneratedTree& t = tree();
    // Warm: both walks find the directories in the cache.
    findMilliseconds(t.root);
    double findTotal = 0;
    double scanTotal = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        findTotal += findMilliseconds(t.root);
        TStringList files;
        DirectoryScan scan(rules("jpg,jpeg,bmp"), true);
        // As the dialog does: an entry callback that looks at the clock now and then.
        std::uint32_t last = GetTickCount();
        scan.OnEntry = [&] {
            const std::uint32_t now = GetTickCount();
            if (now - last >= 16)
                last = now;
            return true;
        };
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        scan.Run(t.root, files);
        scanTotal
            += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
        found = static_cast<std::size_t>(files.Count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["files_found"] = static_cast<double>(found);
    state.counters["find_ms"] = findTotal / n;
    state.counters["scan_per_find"] = scanTotal / findTotal;
}
BENCHMARK(BM_ScanTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddFoundFiles(benchmark::State& state)
{
    StartGuiForTests();
    const GeneratedTree& t = tree();
    const std::string settings
        = (fs::temp_directory_path() / ("ovbench-" + std::to_string(getpid()) + "-Settings.ini"))
              .string();
    MainStartUp startUp;
    startUp.SettingsFileName = settings;
    startUp.ReadFileVersion = [] { return std::string("1.0.0.0"); };
    auto form = std::make_unique<TfrmMain>(nullptr, startUp);
    TStringList found;
    DirectoryScan scan(rules("jpg,jpeg,bmp,txt,png"), true);
    scan.Run(t.root, found);
    std::vector<std::string> files;
    for (int i = 0; i < found.Count(); ++i)
        files.push_back(found[i]);
    for (auto _ : state) {
        state.PauseTiming();
        form->CurrentLibrary->ClearLibrary();
        form->CurrentLibrary->Modified = false;
        ScriptedPrompts prompts;
        prompts.AnswerOpen(files);
        state.ResumeTiming();
        form->actLibraryAddFiles->Execute();
        state.PauseTiming();
        if (form->lstFiles->GetTotalCount() < files.size())
            state.SkipWithError("files were not added");
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(files.size());
    form.reset();
    fs::remove(settings);
    StopGuiForTests();
}
BENCHMARK(BM_AddFoundFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
