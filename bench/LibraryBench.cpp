// Opening and saving a library of 100,000 files, and adding 100,000 files to one directory.
#include "BenchSize.h"
#include "Library.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

const int FileCount = benchSize(100000, 1000);

struct Trees {
    treeview::TBaseTree files;
    treeview::TBaseTree album;
    TStringList attributes { true };
    Library library { files, album, attributes };
    Trees() { library.CheckFileExists = nullptr; }
};

// 1,000 directories of 100 files, three attributes of each type, and 1,000 albums holding
// ten files each.
std::unique_ptr<Trees> makeLibrary()
{
    auto t = std::make_unique<Trees>();
    for (std::int8_t type : { atText, atYesNo, atNumber }) {
        for (int index = 0; index < 3; ++index) {
            auto* a = new TAttribute;
            a->Name = "attr" + std::to_string(type) + std::to_string(index);
            a->AttrType = type;
            a->Index = index;
            a->DefaultText = "default";
            t->attributes.AddObject(a->Name, a);
        }
    }
    std::vector<TFileInfo*> infos;
    for (int i = 0; i < FileCount; ++i) {
        char path[96];
        std::snprintf(path, sizeof path, "/home/someone/Pictures/dir%04d/IMG_%06d.jpg", i / 100, i);
        infos.push_back(t->library.AddFileToLibrary(path));
    }
    for (int i = 0; i < FileCount / 100; ++i) {
        auto node = t->album.AddChild(nullptr);
        Library::Data(t->album, node)->SetCaption("Album " + std::to_string(i));
        for (int k = 0; k < 10; ++k) {
            auto entry = t->album.AddChild(node);
            TFileInfo* info = infos[static_cast<std::size_t>((i * 97 + k * 1009) % FileCount)];
            Library::Data(t->album, entry)->SetCaption("entry");
            Library::Data(t->album, entry)->FileInfo = info;
        }
    }
    return t;
}

std::string tempName(const char* name)
{
    return (std::filesystem::temp_directory_path()
        / ("ovbench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

void BM_LibraryOpen(benchmark::State& state)
{
    const std::string file = tempName("open.ovlib");
    makeLibrary()->library.SaveToFile(file);
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Trees>();
        state.ResumeTiming();
        t->library.LoadFromFile(file);
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_LibraryOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibrarySave(benchmark::State& state)
{
    const std::string file = tempName("save.ovlib");
    auto t = makeLibrary();
    for (auto _ : state)
        t->library.SaveToFile(file);
    std::filesystem::remove(file);
}
BENCHMARK(BM_LibrarySave)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddFilesToOneDirectory(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Trees>();
        state.ResumeTiming();
        for (int i = 0; i < FileCount; ++i)
            t->library.AddFileToLibrary("/home/someone/Pictures/IMG_" + std::to_string(i) + ".jpg");
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddFilesToOneDirectory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
