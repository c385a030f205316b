// Building and clearing a tree of 1,000 parents with 1,000 children each (1,001,000 nodes, 16
// bytes of user data), and the memory the nodes take.
#include "treeview/TBaseTree.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace treeview;

namespace {

constexpr int Parents = 1000;
constexpr int ChildrenPerParent = 1000;
constexpr double NodeCount = Parents + Parents * ChildrenPerParent;
constexpr int UserDataSize = 16;

// Resident memory of the process now, in bytes.
double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Peak resident memory of the process so far, in bytes.
double peakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024;
}

std::unique_ptr<TBaseTree> newTree()
{
    auto tree = std::make_unique<TBaseTree>();
    tree->SetNodeDataSize(UserDataSize);
    return tree;
}

void build(TBaseTree& tree)
{
    for (int p = 0; p < Parents; ++p) {
        PTreeNode parent = tree.AddChild(nullptr);
        for (int c = 0; c < ChildrenPerParent; ++c)
            tree.AddChild(parent);
    }
}

void BM_BuildWithAddChild(benchmark::State& state)
{
    double bytesPerNode = 0, residentPerNode = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = newTree();
        double before = residentBytes();
        state.ResumeTiming();

        build(*tree);

        state.PauseTiming();
        bytesPerNode = double(tree->NodeMemory().ReservedBytes()) / NodeCount;
        residentPerNode = (residentBytes() - before) / NodeCount;
        benchmark::DoNotOptimize(tree->RootNode()->TotalCount);
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = NodeCount;
    state.counters["node_bytes"] = double(sizeof(TTreeNode) + UserDataSize);
    state.counters["reserved_bytes_per_node"] = bytesPerNode;
    state.counters["resident_bytes_per_node"] = residentPerNode;
    state.counters["peak_rss_MB"] = peakResidentBytes() / (1024 * 1024);
}

void BM_BuildInsideUpdateBracket(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = newTree();
        state.ResumeTiming();

        tree->BeginUpdate();
        build(*tree);
        tree->EndUpdate();

        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = NodeCount;
}

// With user data every node is reported to OnFreeNode; the second variant assigns a handler as an
// owner would.
void clearTree(benchmark::State& state, bool withHandler)
{
    std::size_t freed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = newTree();
        if (withHandler)
            tree->OnFreeNode = [&freed](TBaseTree&, PTreeNode) { ++freed; };
        build(*tree);
        state.ResumeTiming();

        tree->Clear();

        state.PauseTiming();
        benchmark::DoNotOptimize(tree->RootNode()->TotalCount);
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = NodeCount;
    benchmark::DoNotOptimize(freed);
}

void BM_Clear(benchmark::State& state)
{
    clearTree(state, false);
}

void BM_ClearWithOnFreeNode(benchmark::State& state)
{
    clearTree(state, true);
}

} // namespace

BENCHMARK(BM_BuildWithAddChild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildInsideUpdateBracket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClearWithOnFreeNode)->Unit(benchmark::kMillisecond)->UseRealTime();
