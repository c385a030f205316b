// Start-up of the main window to its first idle moment after it shows (the splash skipped), and
// start-up followed by File > Open of a 100,000-file library through the scripted dialog.
#include "BenchSize.h"
#include "TfrmMain.h"
#include "platform/Application.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/ScriptedPrompts.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

const int FileCount = benchSize(100000, 100);

std::string tempName(const char* name)
{
    return (std::filesystem::temp_directory_path()
        / ("ovbench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

MainStartUp benchStartUp(const std::string& settings)
{
    MainStartUp s;
    s.SettingsFileName = settings;
    s.ReadFileVersion = [] { return std::string("1.0.0.0"); };
    return s;
}

// Shows the window and runs the loop until it has nothing left to do.
void showAndSettle(TfrmMain& form)
{
    form.Show();
    WaitWhilePumping([&] { return form.Showing(); });
    RunIdle();
}

// 1,000 directories of 100 files, saved once per run of the benchmark binary.
const std::string& libraryFile()
{
    static const std::string file = [] {
        treeview::TBaseTree files;
        treeview::TBaseTree album;
        TStringList attributes { true };
        Library library { files, album, attributes };
        library.CheckFileExists = nullptr;
        for (int i = 0; i < FileCount; ++i) {
            char path[96];
            std::snprintf(
                path, sizeof path, "/home/someone/Pictures/dir%04d/IMG_%06d.jpg", i / 100, i);
            library.AddFileToLibrary(path);
        }
        const std::string name = tempName("startup.ovlib");
        library.SaveToFile(name);
        return name;
    }();
    return file;
}

void BM_StartUpToFirstIdle(benchmark::State& state)
{
    StartGuiForTests();
    const std::string settings = tempName("Settings.ini");
    for (auto _ : state) {
        auto form = std::make_unique<TfrmMain>(nullptr, benchStartUp(settings));
        showAndSettle(*form);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(settings);
}
BENCHMARK(BM_StartUpToFirstIdle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartUpAndOpen100000Files(benchmark::State& state)
{
    StartGuiForTests();
    const std::string settings = tempName("Settings.ini");
    const std::string& file = libraryFile();
    for (auto _ : state) {
        auto form = std::make_unique<TfrmMain>(nullptr, benchStartUp(settings));
        showAndSettle(*form);
        {
            ScriptedPrompts prompts;
            prompts.AnswerOpen({ file });
            form->actFileOpen->Execute();
        }
        RunIdle();
        state.PauseTiming();
        if (form->lstFiles->GetTotalCount() < unsigned(FileCount))
            state.SkipWithError("the library did not open");
        form.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(settings);
}
BENCHMARK(BM_StartUpAndOpen100000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
