// 100 MB downloaded from the local test server into a folder by the update worker, with its
// status window following it on the message loop and with no window: the window must cost the
// transfer next to nothing (bytes per second of both are printed).
#include "BenchSize.h"
#include "LocalHttpServer.h"
#include "TOVUpdaterDownloadThread.h"
#include "TfrmOVUpdaterStatus.h"
#include "platform/testing/GuiTest.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

const std::int64_t Size = benchSize(100 * 1000 * 1000, 1000 * 1000);

void download(benchmark::State& state, bool withWindow)
{
    StartGuiForTests();
    LocalHttpServer server;
    server.Set("/big.bin", { 200, std::string(std::size_t(Size), 'b') });
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("ovbench-updates-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        TOVUpdaterDownloadThread worker;
        worker.AddFile(server.Url("/big.bin"), (folder / "big.bin").string(), true);
        std::unique_ptr<TfrmOVUpdaterStatus> form;
        if (withWindow) {
            form = std::make_unique<TfrmOVUpdaterStatus>(nullptr);
            form->Thread = &worker;
            form->Show();
        }
        worker.Start();
        WaitWhilePumping([&] { return worker.Finished(); }, 600000);
        worker.WaitFor();
        if (worker.Error())
            state.SkipWithError(worker.LastError().c_str());
    }
    state.SetBytesProcessed(state.iterations() * Size);
    std::filesystem::remove_all(folder);
}

void BM_Download100MBWindowHidden(benchmark::State& state)
{
    download(state, false);
}
void BM_Download100MBWindowShown(benchmark::State& state)
{
    download(state, true);
}

} // namespace

BENCHMARK(BM_Download100MBWindowHidden)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download100MBWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();
