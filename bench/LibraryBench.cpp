// Opening, saving and clearing (New) a library of 100,000 and of 1,000,000 files, opening one
// over an open library, adding 100,000 files to one directory, and the walks of New and Delete
// Attribute over 100,000 files in 1,000 directories.
//
// Memory: the counter peak_MiB is the process's peak resident size (VmHWM of /proc/self/status)
// over one open, with the peak reset (writing 5 to /proc/self/clear_refs) after the trees were
// emptied and the allocator trimmed; start_MiB is the resident size at that moment, so
// peak_MiB - start_MiB is what the open itself needed. Run one size at a time
// (--benchmark_filter=.../1000000) for figures untouched by earlier benchmarks.
#include "BenchSize.h"
#include "Library.h"
#include "LibraryCommands.h"
#include "PeakMemory.h"
#include "platform/Prompts.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Trees {
    treeview::TBaseTree files;
    treeview::TBaseTree album;
    TStringList attributes { true };
    Library library { files, album, attributes };
    Trees() { library.CheckFileExists = nullptr; }
};

// The files a benchmark argument asks for; a smoke run takes a thousandth.
int fileCount(const benchmark::State& state)
{
    const int full = static_cast<int>(state.range(0));
    return benchSize(full, full / 1000);
}

// -- Fixture files ------------------------------------------------------------------------------

// A temporary folder for the run's fixture files, removed at exit.
class FixtureDir {
public:
    FixtureDir()
    {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/ovbench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    FixtureDir(const FixtureDir&) = delete;
    FixtureDir& operator=(const FixtureDir&) = delete;
    ~FixtureDir()
    {
        for (const std::string& file : m_files)
            std::remove(file.c_str());
        rmdir(m_path.c_str());
    }
    std::string file(const std::string& name)
    {
        m_files.push_back(m_path + "/" + name);
        return m_files.back();
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

FixtureDir& fixtureDir()
{
    static FixtureDir dir;
    return dir;
}

enum class Albums { Flat, Nested };

// A library file of fileCount files, written once per run straight through the stream
// primitives: directories of 100 files, three attributes of each type, and one album per 100
// files holding ten of them. Flat albums are all top-level; nested ones each sit inside the
// album before, so the deepest is fileCount / 100 levels down.
const std::string& fixtureFile(int fileCount, Albums albums = Albums::Flat)
{
    static std::map<std::pair<int, Albums>, std::string> written;
    auto found = written.find({ fileCount, albums });
    if (found != written.end())
        return found->second;

    std::string name = fixtureDir().file("library-" + std::to_string(fileCount)
        + (albums == Albums::Nested ? "-nested" : "") + ".ovlib");
    {
        TLibraryFileStream s(name, fmCreate);
        s.WriteString(LibraryFile::Magic);
        s.WriteWord(1);
        s.WriteString("jpg,jpeg,bmp");
        s.WriteString("");
        s.WriteString("");
        s.WriteByte(1);
        auto path = [](int i) {
            char text[96];
            std::snprintf(
                text, sizeof text, "/home/someone/Pictures/dir%05d/IMG_%07d.jpg", i / 100, i);
            return std::string(text);
        };
        s.WriteInteger(fileCount);
        for (int i = 0; i < fileCount; ++i) {
            s.WriteString(path(i));
            s.WriteWord(3);
            s.WriteString("default");
            s.WriteString(i % 7 == 0 ? "some longer text of a note" : "default");
            s.WriteString("");
            s.WriteWord(3);
            for (int k = 0; k < 3; ++k)
                s.WriteByte(static_cast<std::uint8_t>((i + k) % 2));
            s.WriteWord(3);
            for (int k = 0; k < 3; ++k)
                s.WriteSmallInt(static_cast<std::int16_t>(i % 1000 - k));
        }
        const int albumCount = fileCount / 100;
        s.WriteInteger(albumCount * 11);
        for (int a = 0; a < albumCount; ++a) {
            const int level = albums == Albums::Nested ? a : 0;
            s.WriteInteger(level);
            s.WriteString("Album " + std::to_string(a));
            s.WriteByte(0);
            for (int k = 0; k < 10; ++k) {
                int file = static_cast<int>((a * 97LL + k * 1009LL) % fileCount);
                s.WriteInteger(level + 1);
                s.WriteString(path(file).substr(path(file).rfind('/') + 1));
                s.WriteByte(1);
                s.WriteString(path(file));
            }
        }
        s.WriteInteger(9);
        for (std::int8_t type : { atText, atYesNo, atNumber }) {
            for (int index = 0; index < 3; ++index) {
                TAttribute a;
                a.Name = "attr" + std::to_string(type) + std::to_string(index);
                a.AttrType = type;
                a.Index = index;
                a.DefaultText = "default";
                a.SaveToStream(s);
            }
        }
    }
    return written.emplace(std::pair(fileCount, albums), name).first->second;
}

// Frees a library outside the timed part, including what went to the disposal thread.
void discard(std::unique_ptr<Trees>& t)
{
    t.reset();
    RecordDisposal::WaitUntilIdle();
}

// -- Resident memory ----------------------------------------------------------------------------

void reportPeak(benchmark::State& state, double start, double peak)
{
    state.counters["start_MiB"] = start;
    state.counters["peak_MiB"] = peak;
}

// -- Benchmarks ---------------------------------------------------------------------------------

// Opens the library file in a new pair of trees; returns the milliseconds LoadFromFile took.
double timedOpen(const std::string& file)
{
    auto t = std::make_unique<Trees>();
    const auto start = std::chrono::steady_clock::now();
    t->library.LoadFromFile(file);
    const auto end = std::chrono::steady_clock::now();
    discard(t);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Opens the library file of the argument's size in new trees each iteration, and reports the
// peak resident size of the opens.
void openMeasuringPeak(benchmark::State& state)
{
    const std::string& file = fixtureFile(fileCount(state));
    double start = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Trees>();
        start = restartPeak();
        state.ResumeTiming();
        t->library.LoadFromFile(file);
        state.PauseTiming();
        peak = std::max(peak, statusMiB("VmHWM"));
        discard(t);
        state.ResumeTiming();
    }
    reportPeak(state, start, peak);
}

// Open has three figures, each a case of its own: its peak memory (this one), its time
// (BM_LibraryOpen) and how its time grows from 100,000 to 1,000,000 files against n log n
// (BM_LibraryOpenGrowth). The peak is taken first of all the benchmarks so that none has left
// the heap grown before it.
void BM_LibraryOpenPeakMemory(benchmark::State& state)
{
    openMeasuringPeak(state);
}
BENCHMARK(BM_LibraryOpenPeakMemory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LibraryOpen(benchmark::State& state)
{
    openMeasuringPeak(state);
}
BENCHMARK(BM_LibraryOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opens of 100,000 and of 1,000,000 files taken in turn, so that both see the machine alike.
// growth is the ratio of their total times, nlogn that of n log n (12), and growth_over_nlogn
// the one over the other: above 1, open grows faster than n log n.
void BM_LibraryOpenGrowth(benchmark::State& state)
{
    const int small = benchSize(100000, 100);
    const int large = benchSize(1000000, 1000);
    const std::string& smallFile = fixtureFile(small);
    const std::string& largeFile = fixtureFile(large);
    double smallMs = 0;
    double largeMs = 0;
    for (auto _ : state) {
        smallMs += timedOpen(smallFile);
        largeMs += timedOpen(largeFile);
    }
    const auto nLogN = [](double n) { return n * std::log2(n); };
    const double growth = largeMs / smallMs;
    const double expected = nLogN(large) / nLogN(small);
    state.counters["growth"] = growth;
    state.counters["nlogn"] = expected;
    state.counters["growth_over_nlogn"] = growth / expected;
}
BENCHMARK(BM_LibraryOpenGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);

// Albums nested 1,000 (10,000) levels deep: placing and writing an album entry must not cost
// its depth.
void BM_LibraryOpenNestedAlbums(benchmark::State& state)
{
    const std::string& file = fixtureFile(fileCount(state), Albums::Nested);
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Trees>();
        state.ResumeTiming();
        t->library.LoadFromFile(file);
        state.PauseTiming();
        discard(t);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibraryOpenNestedAlbums)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One open over an open library, timed, with before run first in the timed part. The peak
// resident size is that of the timed part.
template <class Before> void openOverOpenLibrary(benchmark::State& state, Before before)
{
    const std::string& file = fixtureFile(fileCount(state));
    double start = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Trees>();
        t->library.LoadFromFile(file);
        start = restartPeak();
        state.ResumeTiming();
        before(t->library);
        t->library.LoadFromFile(file);
        state.PauseTiming();
        peak = std::max(peak, statusMiB("VmHWM"));
        discard(t);
        state.ResumeTiming();
    }
    reportPeak(state, start, peak);
}

// Open's guarantee to keep the old library when the new one is damaged means the new one is
// read while the old one is still there.
void BM_LibraryOpenOverOpenLibrary(benchmark::State& state)
{
    openOverOpenLibrary(state, [](Library&) {});
}
BENCHMARK(BM_LibraryOpenOverOpenLibrary)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// File > Open over an open library: New first (its records go to the disposal thread), then
// the new library is read while the old one may still be being freed.
void BM_LibraryNewThenOpen(benchmark::State& state)
{
    openOverOpenLibrary(state, [](Library& library) { library.FileNew(); });
}
BENCHMARK(BM_LibraryNewThenOpen)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_LibrarySave(benchmark::State& state)
{
    const std::string& file = fixtureFile(fileCount(state));
    const std::string target = fixtureDir().file("save-" + std::to_string(state.range(0)));
    auto t = std::make_unique<Trees>();
    t->library.LoadFromFile(file);
    for (auto _ : state)
        t->library.SaveToFile(target);
    std::remove(target.c_str());
}
BENCHMARK(BM_LibrarySave)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibrarySaveNestedAlbums(benchmark::State& state)
{
    const std::string& file = fixtureFile(fileCount(state), Albums::Nested);
    const std::string target = fixtureDir().file("save-nested-" + std::to_string(state.range(0)));
    auto t = std::make_unique<Trees>();
    t->library.LoadFromFile(file);
    for (auto _ : state)
        t->library.SaveToFile(target);
    std::remove(target.c_str());
}
BENCHMARK(BM_LibrarySaveNestedAlbums)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// File > New over an open, unmodified library: what the window waits for. Closing the window
// runs the same New first. The records of a large library are freed on the disposal thread
// afterwards; background_ms is how long that went on after New returned.
void BM_LibraryNew(benchmark::State& state)
{
    const std::string& file = fixtureFile(fileCount(state));
    double background = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Trees>();
        t->library.LoadFromFile(file);
        state.ResumeTiming();
        t->library.FileNew();
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        RecordDisposal::WaitUntilIdle();
        background = std::max(background,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        discard(t);
        state.ResumeTiming();
    }
    state.counters["background_ms"] = background;
}
BENCHMARK(BM_LibraryNew)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Destroying the trees and the library with a library open, as leaving the program without New
// would.
void BM_LibraryDestroy(benchmark::State& state)
{
    const std::string& file = fixtureFile(fileCount(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Trees>();
        t->library.LoadFromFile(file);
        state.ResumeTiming();
        t.reset();
        state.PauseTiming();
        RecordDisposal::WaitUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibraryDestroy)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_AddFilesToOneDirectory(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Trees>();
        state.ResumeTiming();
        for (int i = 0; i < benchSize(100000, 100); ++i)
            t->library.AddFileToLibrary("/home/someone/Pictures/IMG_" + std::to_string(i) + ".jpg");
        state.PauseTiming();
        discard(t);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddFilesToOneDirectory)->Unit(benchmark::kMillisecond)->Iterations(3);

// -- Attribute walks ----------------------------------------------------------------------------

// Every question answered Yes, every pick the last entry.
class YesPrompts : public IPrompts {
public:
    YesPrompts() { m_previous = SetPrompts(this); }
    YesPrompts(const YesPrompts&) = delete;
    YesPrompts& operator=(const YesPrompts&) = delete;
    ~YesPrompts() override { SetPrompts(m_previous); }
    int MessageDlg(const std::string&, TMsgDlgType, TMsgDlgButtons, const std::string&) override
    {
        return mrYes;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string& preset) override
    {
        return preset;
    }
    std::vector<std::string> OpenDialog(const TFileDialogOptions&) override { return {}; }
    std::optional<std::string> SaveDialog(const TFileDialogOptions&) override { return {}; }
    std::optional<std::string> SelectDirectory(const std::string&, const std::string&) override
    {
        return {};
    }
    std::optional<TPickOneAnswer> PickOne(
        const std::string&, const std::string&, const std::vector<std::string>& options) override
    {
        return TPickOneAnswer { mrOk, static_cast<int>(options.size()) - 1 };
    }
    void ShowAbout(const TAboutPrompt&, const std::function<void()>&) override { }

private:
    IPrompts* m_previous;
};

class QuietOwner final : public ILibraryCommandsOwner {
public:
    void ReleaseFiles(const RecordSet&) override { }
    void ShowFocusedFiles(treeview::TBaseTree&) override { }
};

// 100,000 files (a hundred in a smoke run) in directories of 100, with 20 attributes of the
// three types, and the commands on them with a dialog that enters a Text attribute.
struct AttributeLibrary {
    Trees trees;
    ThumbTabs tabs;
    QuietOwner owner;
    LibraryCommands commands { trees.library, tabs, owner };

    AttributeLibrary()
    {
        for (int i = 0; i < 20; ++i) {
            auto* a = new TAttribute;
            a->Name = "attr" + std::to_string(i);
            a->AttrType = static_cast<std::int8_t>(i % 3);
            a->Index = i / 3;
            a->DefaultText = "default";
            trees.attributes.AddObject(a->Name, a);
        }
        const int files = benchSize(100000, 100);
        char path[96];
        for (int i = 0; i < files; ++i) {
            std::snprintf(
                path, sizeof path, "/home/someone/Pictures/dir%04d/IMG_%07d.jpg", i / 100, i);
            trees.library.AddFileToLibrary(path);
        }
        commands.AttributeDialog = [](TAttribute& a) {
            a.Name = "Note";
            a.DefaultText = "a note";
            return true;
        };
    }
};

void BM_AttributeNewWalk(benchmark::State& state)
{
    YesPrompts prompts;
    AttributeLibrary t;
    for (auto _ : state) {
        t.commands.NewAttribute();
        state.PauseTiming();
        t.commands.DeleteAttribute();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AttributeNewWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AttributeDeleteWalk(benchmark::State& state)
{
    YesPrompts prompts;
    AttributeLibrary t;
    for (auto _ : state) {
        state.PauseTiming();
        t.commands.NewAttribute();
        state.ResumeTiming();
        t.commands.DeleteAttribute();
    }
}
BENCHMARK(BM_AttributeDeleteWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
