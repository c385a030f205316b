// The first screen of a 10,000-file tab: a 1280 x 800 window, empty caches, from the focus
// change to every thumbnail in view painted (and the preview come). The files are hard links to
// one 1280 x 960 JPEG, so each is a path of its own to the caches and a real decode.
#include "BenchSize.h"
#include "PictureFiles.h"
#include "TfrmMain.h"
#include "platform/testing/GuiTest.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const int FileCount = benchSize(10000, 100);

// A gradient, so the encoder has detail to store as a camera picture does.
std::vector<std::string> makeFiles(const fs::path& folder)
{
    fs::create_directories(folder);
    PixelImage image(1280, 960);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            image.Pixels[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)]
                = OpaquePixel(x % 256, y % 256, (x + y) % 256);
    const fs::path original = folder / "original.jpg";
    pictures::writeFile(
        original.string(), pictures::jpegBytes(image, pictures::JpegStyle::Baseline));
    std::vector<std::string> files;
    for (int i = 0; i < FileCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%05d.jpg", i);
        fs::create_hard_link(original, folder / name);
        files.push_back((folder / name).string());
    }
    return files;
}

void BM_FirstScreenOf10000FileTab(benchmark::State& state)
{
    StartGuiForTests();
    const fs::path root = fs::temp_directory_path() / ("ovbench-" + std::to_string(getpid()));
    const std::vector<std::string> files = makeFiles(root / "pictures");
    MainStartUp startUp;
    startUp.SettingsFileName = (root / "Settings.ini").string();
    startUp.ReadFileVersion = [] { return std::string("1.0.0.0"); };
    auto form = std::make_unique<TfrmMain>(nullptr, startUp);
    for (const std::string& file : files)
        form->CurrentLibrary->AddFileToLibrary(file);
    form->SetBounds(0, 0, 1280, 800);
    form->Show();
    WaitWhilePumping([&] { return form->Showing(); });
    treeview::PTreeNode folder = form->CurrentLibrary->FindFileNode(files[0])->Parent;
    ThumbnailStrip& strip = *form->scrThumbs;

    for (auto _ : state) {
        state.PauseTiming();
        form->lstFiles->SetFocusedNode(form->lstFiles->GetFirstChild(folder));
        WaitWhilePumping([&] { return form->Loader().Idle(); }, 60000);
        ClearThumbnailCache();
        ClearPreviewCache();
        state.ResumeTiming();

        form->lstFiles->SetFocusedNode(folder);
        RenderControl(strip);
        WaitWhilePumping([&] { return form->Loader().Idle(); }, 60000);
        RenderControl(strip);

        state.PauseTiming();
        if (strip.Count() != FileCount || strip.LastInView() < 5
            || ThumbnailCache().Count() != std::size_t(strip.LastInView() + 1))
            state.SkipWithError("the strip did not fill");
        state.ResumeTiming();
    }
    state.counters["InView"] = strip.LastInView() - strip.FirstInView() + 1;
    form.reset();
    fs::remove_all(root);
}
BENCHMARK(BM_FirstScreenOf10000FileTab)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
