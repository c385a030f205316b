// Building and clearing a tree of 1,000 parents with 1,000 children each (1,001,000 nodes, 16
// bytes of user data), again and as the first build of a fresh process, and the memory the nodes
// take; sorting, walking, expanding and collapsing that tree, building its position cache here
// and on the worker thread, and finding nodes by position in it (and in a flat list of a million
// nodes), with captions as user data; what reading its nodes in tree order costs for memory
// alone; saving and loading it with its captions through the tree stream.
#include "BenchSize.h"
#include "platform/Streams.h"
#include "platform/TThread.h"
#include "treeview/TBaseTree.h"
#include "treeview/TStringTree.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace treeview;

namespace {

const int Parents = benchSize(1000, 10);
const int ChildrenPerParent = benchSize(1000, 400);
const double NodeCount = Parents + Parents * ChildrenPerParent;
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

// How long f takes, in milliseconds.
template <class F> double millisecondsOf(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::unique_ptr<TBaseTree> newTree()
{
    auto tree = std::make_unique<TBaseTree>();
    tree->SetNodeDataSize(UserDataSize);
    return tree;
}

void build(TBaseTree& tree, int parents = Parents, int childrenPerParent = ChildrenPerParent)
{
    for (int p = 0; p < parents; ++p) {
        PTreeNode parent = tree.AddChild(nullptr);
        for (int c = 0; c < childrenPerParent; ++c)
            tree.AddChild(parent);
    }
}

void BM_BuildWithAddChild(benchmark::State& state)
{
    double bytesPerNode = 0, residentPerNode = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = newTree();
        // Chunks the pool holds are resident already: the ones the build takes count too.
        double before = residentBytes();
        double pooledBefore = double(NodeStore::PooledBytes());
        state.ResumeTiming();

        build(*tree);

        state.PauseTiming();
        bytesPerNode = double(tree->NodeMemory().ReservedBytes()) / NodeCount;
        residentPerNode
            = (residentBytes() - before + pooledBefore - double(NodeStore::PooledBytes()))
            / NodeCount;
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

// The first build of a process meets no memory any earlier tree left: every node chunk is new to
// the kernel. Each run starts this program afresh with the variable below naming a file; that
// program has one benchmark only, which builds once and writes its milliseconds to the file.
constexpr const char* FirstBuildVariable = "OV_TREE_BENCH_FIRST_BUILD";

void firstBuildChildSide(benchmark::State& state)
{
    for (auto _ : state) {
        auto tree = newTree();
        const double took = millisecondsOf([&] { build(*tree); });
        if (FILE* out = std::fopen(std::getenv(FirstBuildVariable), "w")) {
            std::fprintf(out, "%f\n", took);
            std::fclose(out);
        }
    }
}

const bool firstBuildChild = [] {
    if (!std::getenv(FirstBuildVariable))
        return false;
    benchmark::RegisterBenchmark("FirstBuildChildSide", firstBuildChildSide)->Iterations(1);
    return true;
}();

void BM_FirstBuildInFreshProcess(benchmark::State& state)
{
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        state.SkipWithError("cannot find the program itself");
        return;
    }
    char figure[] = "/tmp/ov-first-build-XXXXXX";
    int figureFile = mkstemp(figure);
    if (figureFile < 0) {
        state.SkipWithError("cannot make a file for the figure");
        return;
    }
    close(figureFile);
    std::string command = std::string(FirstBuildVariable) + "='" + figure + "' '" + self
        + "' --benchmark_filter=^FirstBuildChildSide >/dev/null 2>&1";
    for (auto _ : state) {
        double milliseconds = -1;
        if (std::system(command.c_str()) == 0) {
            if (FILE* in = std::fopen(figure, "r")) {
                if (std::fscanf(in, "%lf", &milliseconds) != 1)
                    milliseconds = -1;
                std::fclose(in);
            }
        }
        if (milliseconds < 0) {
            std::remove(figure);
            state.SkipWithError("the fresh program reported no build");
            return;
        }
        state.SetIterationTime(milliseconds / 1000);
    }
    std::remove(figure);
    state.counters["nodes"] = NodeCount;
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

// -- The tree with captions ---------------------------------------------------------------------

// The owner's node record: the caption itself, in the 16 bytes of user data.
struct CaptionRecord {
    char Caption[UserDataSize];
};

// Captions are zero-padded, so comparing the whole field orders them as texts.
int compareCaptions(TBaseTree& sender, PTreeNode a, PTreeNode b)
{
    return std::memcmp(sender.GetNodeData<CaptionRecord>(a)->Caption,
        sender.GetNodeData<CaptionRecord>(b)->Caption, UserDataSize);
}

int compareCaptionTexts(TBaseTree& sender, PTreeNode a, PTreeNode b)
{
    return std::strncmp(sender.GetNodeData<CaptionRecord>(a)->Caption,
        sender.GetNodeData<CaptionRecord>(b)->Caption, UserDataSize);
}

// The 1,001,000-node tree (or another number of parents with their children) with a caption per
// node ("IMG_" and six digits), compared through OnCompareNodes.
struct CaptionTree {
    std::unique_ptr<TBaseTree> tree = newTree();
    std::vector<std::string> captions;
    std::vector<PTreeNode> nodes;
    std::mt19937 rng { 42 };

    explicit CaptionTree(int parents = Parents, int childrenPerParent = ChildrenPerParent)
    {
        tree->OnCompareNodes = [](TBaseTree& sender, PTreeNode a, PTreeNode b, TColumnIndex,
                                   int& result) { result = compareCaptions(sender, a, b); };
        std::size_t count = std::size_t(parents) * std::size_t(childrenPerParent + 1);
        captions.reserve(count);
        std::uniform_int_distribution<int> number(0, 999999);
        for (std::size_t i = 0; i < count; ++i)
            captions.push_back("IMG_" + std::to_string(number(rng)) + ".jpg");
        tree->BeginUpdate();
        build(*tree, parents, childrenPerParent);
        tree->EndUpdate();
        nodes.reserve(count);
        for (PTreeNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n))
            nodes.push_back(n);
        shuffleCaptions();
    }

    // Gives the nodes their captions in a new random order.
    void shuffleCaptions()
    {
        std::shuffle(captions.begin(), captions.end(), rng);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            CaptionRecord* record = tree->GetNodeData<CaptionRecord>(nodes[i]);
            std::memset(record->Caption, 0, UserDataSize);
            captions[i].copy(record->Caption, UserDataSize - 1);
        }
    }
};

// Sorts t once, then once a run, with the captions given out in a new random order before each
// (untimed): the previous sort has left the sibling lists in an order unrelated to where the
// nodes lie in memory.
void sortEachRun(benchmark::State& state, CaptionTree& t)
{
    t.tree->SortTree(NoColumn, sdAscending, true);
    for (auto _ : state) {
        state.PauseTiming();
        t.shuffleCaptions();
        state.ResumeTiming();
        t.tree->SortTree(NoColumn, sdAscending, true);
    }
}

// The tree of captions sorted each run (sortEachRun). The handler calls the compare function as
// an owner's handler calls its own: directly.
template <int (*compare)(TBaseTree&, PTreeNode, PTreeNode)>
void BM_SortTreeByCaption(benchmark::State& state)
{
    CaptionTree t;
    t.tree->OnCompareNodes = [](TBaseTree& sender, PTreeNode a, PTreeNode b, TColumnIndex,
                                 int& result) { result = compare(sender, a, b); };
    sortEachRun(state, t);
    state.counters["nodes"] = NodeCount;
}

// The compares BM_SortTreeByCaption/memcmp makes, alone: each list's compares are taken down
// while it is sorted (untimed), then made again through the owner's handler in the same order,
// with no merge around them and the list's nodes in the cache. The time has each compare wait
// for the result of the one before, as in a merge, whose next pair depends on it; the counter
// independent_ms lets them overlap. The sort cannot take less than the first; what it takes
// beyond it is its own.
void BM_SortComparesAlone(benchmark::State& state)
{
    CaptionTree t;
    const TTreeCompareEvent handler = t.tree->OnCompareNodes;
    std::vector<std::pair<PTreeNode, PTreeNode>> pairs;
    t.tree->OnCompareNodes
        = [&pairs](TBaseTree& sender, PTreeNode a, PTreeNode b, TColumnIndex, int& result) {
              pairs.emplace_back(a, b);
              result = compareCaptions(sender, a, b);
          };
    t.tree->SortTree(NoColumn, sdAscending, true);
    std::vector<PTreeNode> parents { nullptr };
    for (PTreeNode n = t.tree->GetFirstChild(nullptr); n; n = t.tree->GetNextSibling(n))
        parents.push_back(n);
    // Zero, unknown to the compiler: adding a result masked by it makes the next compare's
    // node wait for that result.
    std::uintptr_t zero = 0;
    asm volatile("" : "+r"(zero));
    const auto replay = [&](bool chained) {
        int sum = 0;
        const double took = millisecondsOf([&] {
            for (auto [a, b] : pairs) {
                if (chained)
                    a = reinterpret_cast<PTreeNode>(
                        reinterpret_cast<std::uintptr_t>(a) + (std::uintptr_t(sum) & zero));
                int result = 0;
                handler(*t.tree, a, b, NoColumn, result);
                sum += result;
            }
        });
        benchmark::DoNotOptimize(sum);
        return took;
    };
    double compares = 0;
    double independent = 0;
    for (auto _ : state) {
        t.shuffleCaptions();
        double chained = 0;
        for (PTreeNode parent : parents) {
            pairs.clear();
            t.tree->Sort(parent, NoColumn, sdAscending, false);
            chained += replay(true);
            independent += replay(false);
            compares += double(pairs.size());
        }
        state.SetIterationTime(chained / 1000);
    }
    state.counters["compares"] = compares / double(state.iterations());
    state.counters["independent_ms"] = independent / double(state.iterations());
}

// The same sort of trees of 100, 1,000 and 4,000 lists of 1,000 children: the work per node is the
// same in each, so the time per node shows what the size of the tree alone costs (the caches it
// outgrows).
void BM_SortTreeByCaptionGrowth(benchmark::State& state)
{
    CaptionTree t(int(state.range(0)), benchSize(1000, 400));
    sortEachRun(state, t);
    double nodes = double(t.nodes.size());
    state.counters["nodes"] = nodes;
    state.counters["time_per_node"] = benchmark::Counter(
        nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Expanding the whole tree, whose nodes were all initialised before (as after they were first
// shown); each run starts from the collapsed tree. After a sort, the sibling lists lie in memory
// in an order unrelated to their own.
void fullExpand(benchmark::State& state, bool sorted)
{
    CaptionTree t;
    if (sorted)
        t.tree->SortTree(NoColumn, sdAscending, true);
    t.tree->FullExpand();
    for (auto _ : state) {
        state.PauseTiming();
        t.tree->FullCollapse();
        state.ResumeTiming();
        t.tree->FullExpand();
    }
    state.counters["nodes"] = NodeCount;
    state.counters["visible"] = double(t.tree->VisibleCount());
}

void BM_FullExpand(benchmark::State& state)
{
    fullExpand(state, false);
}

void BM_FullExpandAfterSort(benchmark::State& state)
{
    fullExpand(state, true);
}

// The first expansion of a new tree, which also initialises every node.
void BM_FullExpandFirstTime(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = newTree();
        build(*tree);
        state.ResumeTiming();
        tree->FullExpand();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = NodeCount;
}

void BM_FullCollapse(benchmark::State& state)
{
    CaptionTree t;
    for (auto _ : state) {
        state.PauseTiming();
        t.tree->FullExpand();
        state.ResumeTiming();
        t.tree->FullCollapse();
    }
    state.counters["nodes"] = NodeCount;
}

// Every node with GetNext, on the tree as built (siblings lie in memory in list order) and
// after a sort (siblings lie in memory in an order unrelated to the list).
void BM_WalkWithGetNext(benchmark::State& state)
{
    CaptionTree t;
    if (state.range(0))
        t.tree->SortTree(NoColumn, sdAscending, true);
    // The first walk initialises the nodes.
    for (PTreeNode n = t.tree->GetFirst(); n; n = t.tree->GetNext(n)) { }
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (PTreeNode n = t.tree->GetFirst(); n; n = t.tree->GetNext(n))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["nodes"] = double(count);
}

// The node at a random position of the fully expanded tree, and the display rectangle of a
// random node, without the position cache: every 256 lookups the first node's height changes,
// so the lookups never add up to building the cache.
void BM_GetNodeAt(benchmark::State& state)
{
    CaptionTree t;
    t.tree->SetBackgroundValidationMinimum(TBaseTree::NoBackgroundValidation);
    t.tree->FullExpand();
    std::uniform_int_distribution<int> position(0, t.tree->RangeY() - 1);
    int top = 0;
    std::uint32_t round = 0;
    for (auto _ : state) {
        if (++round % 256 == 0)
            t.tree->SetNodeHeight(t.tree->GetFirst(), round % 512 ? 19 : 18);
        PTreeNode node = t.tree->GetNodeAt(0, position(t.rng), false, top);
        benchmark::DoNotOptimize(node);
    }
    state.counters["visible"] = double(t.tree->VisibleCount());
    state.counters["cached"] = t.tree->UsesPositionCache() ? 1 : 0;
}

// Building the position cache for the fully expanded tree on the owner's thread (also after a
// sort), and by the worker thread (from the change that queues the tree until the owner has the
// cache in use); the node at a random position with the cache in use.
void buildPositionCache(benchmark::State& state, bool sorted)
{
    CaptionTree t;
    t.tree->SetBackgroundValidationMinimum(TBaseTree::NoBackgroundValidation);
    if (sorted)
        t.tree->SortTree(NoColumn, sdAscending, true);
    t.tree->FullExpand();
    for (auto _ : state) {
        // A height change makes the cache stale.
        t.tree->SetNodeHeight(t.tree->GetFirst(), t.tree->GetFirst()->NodeHeight == 18 ? 19 : 18);
        benchmark::DoNotOptimize(t.tree->UpdatePositionCache());
    }
    state.counters["entries"] = double(t.tree->PositionCache().size());
}

void BM_BuildPositionCache(benchmark::State& state)
{
    buildPositionCache(state, false);
}

void BM_BuildPositionCacheAfterSort(benchmark::State& state)
{
    buildPositionCache(state, true);
}

// Times built and sorted (each giving its milliseconds) in turn every run, so that both see the
// machine alike; reports their means and after_sort_over_built, the ratio of their times.
template <class Built, class Sorted>
void timeBuiltAndSorted(benchmark::State& state, Built built, Sorted sorted)
{
    double builtMs = 0;
    double sortedMs = 0;
    for (auto _ : state) {
        builtMs += built();
        sortedMs += sorted();
    }
    state.counters["as_built_ms"] = builtMs / double(state.iterations());
    state.counters["after_sort_ms"] = sortedMs / double(state.iterations());
    state.counters["after_sort_over_built"] = sortedMs / builtMs;
}

// The two builds above taken in turn, so that both see the machine alike: after_sort_over_built
// is the ratio of their times.
void BM_PositionCacheAfterSortOverAsBuilt(benchmark::State& state)
{
    CaptionTree built;
    CaptionTree sorted;
    sorted.tree->SortTree(NoColumn, sdAscending, true);
    for (CaptionTree* t : { &built, &sorted }) {
        t->tree->SetBackgroundValidationMinimum(TBaseTree::NoBackgroundValidation);
        t->tree->FullExpand();
    }
    const auto timedBuild = [](CaptionTree& t) {
        TBaseTree& tree = *t.tree;
        tree.SetNodeHeight(tree.GetFirst(), tree.GetFirst()->NodeHeight == 18 ? 19 : 18);
        return millisecondsOf([&] { benchmark::DoNotOptimize(tree.UpdatePositionCache()); });
    };
    timeBuiltAndSorted(
        state, [&] { return timedBuild(built); }, [&] { return timedBuild(sorted); });
}

// What any walk in tree order pays for memory alone, on the trees of the benchmark above: one
// read of each node's height and states, in the order of the rows, from an array of the rows'
// nodes with the next nodes fetched ahead as the cache's walk does. After a sort the rows lie in
// memory in an order unrelated to theirs; after_sort_over_built is the ratio of the two reads.
void BM_TreeOrderReadFloor(benchmark::State& state)
{
    CaptionTree built;
    CaptionTree sorted;
    sorted.tree->SortTree(NoColumn, sdAscending, true);
    std::vector<PTreeNode> builtRows, sortedRows;
    for (auto [t, rows] : { std::pair(&built, &builtRows), std::pair(&sorted, &sortedRows) }) {
        t->tree->FullExpand();
        for (PTreeNode n = t->tree->GetFirstVisible(); n; n = t->tree->GetNextVisible(n))
            rows->push_back(n);
    }
    const auto timedRead = [](const std::vector<PTreeNode>& rows) {
        constexpr std::size_t Ahead = 32;
        return millisecondsOf([&] {
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i + Ahead < rows.size())
                    __builtin_prefetch(&rows[i + Ahead]->NodeHeight);
                sum += rows[i]->NodeHeight + (rows[i]->States & vsVisible);
            }
            benchmark::DoNotOptimize(sum);
        });
    };
    timeBuiltAndSorted(
        state, [&] { return timedRead(builtRows); }, [&] { return timedRead(sortedRows); });
}

void BM_BuildPositionCacheInBackground(benchmark::State& state)
{
    CaptionTree t;
    t.tree->FullExpand();
    // The small tree of a smoke run would stay below the worker's threshold.
    t.tree->SetBackgroundValidationMinimum(
        std::min(t.tree->BackgroundValidationMinimum(), t.tree->VisibleCount()));
    for (auto _ : state) {
        t.tree->SetNodeHeight(t.tree->GetFirst(), t.tree->GetFirst()->NodeHeight == 18 ? 19 : 18);
        if (!MainThreadWaitFor([&] { return t.tree->UsesPositionCache(); }, 10000))
            state.SkipWithError("the worker did not finish the cache");
    }
    state.counters["entries"] = double(t.tree->PositionCache().size());
}

void BM_GetNodeAtWithCache(benchmark::State& state)
{
    CaptionTree t;
    t.tree->FullExpand();
    t.tree->UpdatePositionCache();
    std::uniform_int_distribution<int> position(0, t.tree->RangeY() - 1);
    int top = 0;
    for (auto _ : state) {
        PTreeNode node = t.tree->GetNodeAt(0, position(t.rng), false, top);
        benchmark::DoNotOptimize(node);
    }
    state.counters["cached"] = t.tree->UsesPositionCache() ? 1 : 0;
}

// The first lookup after a change, on its own: the change (a height) leaves the cache stale, so
// the lookup walks from the top without it, and on these big trees hands the build to the
// worker. range(0) 1 is the fully expanded tree, 0 the flat list of a million nodes.
void BM_GetNodeAtFirstAfterChange(benchmark::State& state)
{
    std::unique_ptr<CaptionTree> square;
    std::unique_ptr<TBaseTree> flat;
    TBaseTree* tree = nullptr;
    if (state.range(0)) {
        square = std::make_unique<CaptionTree>();
        square->tree->FullExpand();
        tree = square->tree.get();
    } else {
        flat = newTree();
        flat->SetRootNodeCount(std::uint32_t(benchSize(1000000, 4000)));
        tree = flat.get();
    }
    // The worker waits for the smoke run's small trees too.
    tree->SetBackgroundValidationMinimum(
        std::min(tree->BackgroundValidationMinimum(), tree->VisibleCount()));
    std::mt19937 rng { 42 };
    std::uniform_int_distribution<int> position(0, tree->RangeY() - 1);
    PTreeNode first = tree->GetFirst();
    int top = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tree->SetNodeHeight(first, first->NodeHeight == 18 ? 19 : 18);
        const int y = position(rng);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tree->GetNodeAt(0, y, false, top));
    }
    state.counters["visible"] = double(tree->VisibleCount());
}

// The display rectangle of a random node of the fully expanded tree, without and with the cache
// (which it takes only where summing the earlier siblings would be longer).
void BM_GetDisplayRect(benchmark::State& state)
{
    const bool cached = state.range(0) != 0;
    CaptionTree t;
    t.tree->SetBackgroundValidationMinimum(TBaseTree::NoBackgroundValidation);
    t.tree->FullExpand();
    if (cached)
        t.tree->UpdatePositionCache();
    std::uniform_int_distribution<std::size_t> which(0, t.nodes.size() - 1);
    for (auto _ : state) {
        TRect r = t.tree->GetDisplayRect(t.nodes[which(t.rng)], NoColumn, false);
        benchmark::DoNotOptimize(r);
    }
    state.counters["visible"] = double(t.tree->VisibleCount());
    state.counters["cached"] = t.tree->UsesPositionCache() ? 1 : 0;
}

// The same lookups in a flat list of 1,000,000 nodes, where the walks without the cache are
// longest: range(0) 0 is GetNodeAt, 1 GetDisplayRect; range(1) 1 uses the cache.
void BM_FlatListLookup(benchmark::State& state)
{
    const bool displayRect = state.range(0) != 0;
    const bool cached = state.range(1) != 0;
    auto tree = newTree();
    tree->SetBackgroundValidationMinimum(TBaseTree::NoBackgroundValidation);
    tree->SetRootNodeCount(std::uint32_t(benchSize(1000000, 4000)));
    std::vector<PTreeNode> nodes;
    for (PTreeNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n))
        nodes.push_back(n);
    if (cached)
        tree->UpdatePositionCache();
    std::mt19937 rng { 42 };
    std::uniform_int_distribution<std::size_t> which(0, nodes.size() - 1);
    std::uniform_int_distribution<int> position(0, tree->RangeY() - 1);
    int top = 0;
    std::uint32_t round = 0;
    for (auto _ : state) {
        // Uncached lookups would add up to building the cache; a change now and then
        // starts the count again.
        if (!cached && ++round % 64 == 0)
            tree->SetNodeHeight(nodes[0], round % 128 ? 19 : 18);
        if (displayRect)
            benchmark::DoNotOptimize(tree->GetDisplayRect(nodes[which(rng)], NoColumn, false));
        else
            benchmark::DoNotOptimize(tree->GetNodeAt(0, position(rng), false, top));
    }
    state.counters["cached"] = tree->UsesPositionCache() ? 1 : 0;
}

// The 1,001,000-node string tree whose captions ("IMG_" and six digits) live in the user data,
// given out through OnGetText and taken back through OnNewText.
std::unique_ptr<TStringTree> newCaptionStringTree()
{
    auto tree = std::make_unique<TStringTree>();
    tree->SetNodeDataSize(UserDataSize);
    tree->OnGetText = [](TCustomStringTree& sender, PTreeNode node, TColumnIndex, TVSTTextType,
                          std::u16string& text) {
        const char* caption = sender.GetNodeData<CaptionRecord>(node)->Caption;
        text.assign(caption, caption + strnlen(caption, UserDataSize));
    };
    tree->OnNewText
        = [](TCustomStringTree& sender, PTreeNode node, TColumnIndex, const std::u16string& text) {
              CaptionRecord* record = sender.GetNodeData<CaptionRecord>(node);
              std::memset(record->Caption, 0, UserDataSize);
              for (std::size_t i = 0; i < text.size() && i + 1 < UserDataSize; ++i)
                  record->Caption[i] = char(text[i]);
          };
    return tree;
}

std::unique_ptr<TStringTree> builtCaptionStringTree()
{
    auto tree = newCaptionStringTree();
    tree->BeginUpdate();
    build(*tree);
    tree->EndUpdate();
    std::mt19937 rng { 42 };
    std::uniform_int_distribution<int> number(0, 999999);
    for (PTreeNode n = tree->GetFirst(); n; n = tree->GetNext(n)) {
        std::string caption = "IMG_" + std::to_string(number(rng)) + ".jpg";
        caption.copy(tree->GetNodeData<CaptionRecord>(n)->Caption, UserDataSize - 1);
    }
    return tree;
}

void BM_SaveToStream(benchmark::State& state)
{
    auto tree = builtCaptionStringTree();
    std::int64_t size = 0;
    for (auto _ : state) {
        TMemoryStream stream;
        tree->SaveToStream(stream);
        size = stream.Size();
    }
    state.counters["bytes"] = double(size);
}

void BM_LoadFromStream(benchmark::State& state)
{
    TMemoryStream stream;
    builtCaptionStringTree()->SaveToStream(stream);
    auto tree = newCaptionStringTree();
    for (auto _ : state) {
        stream.SetPosition(0);
        tree->LoadFromStream(stream);
        state.PauseTiming();
        state.counters["nodes"] = double(tree->RootNode()->TotalCount - 1);
        tree->Clear();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SaveToStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_FullExpand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullExpandAfterSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullExpandFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullCollapse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkWithGetNext)->Arg(0)->Arg(1)->ArgName("sorted")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetNodeAt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPositionCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildPositionCacheAfterSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetNodeAtWithCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PositionCacheAfterSortOverAsBuilt)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TreeOrderReadFloor)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GetNodeAtFirstAfterChange)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("tree")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPositionCacheInBackground)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetDisplayRect)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatListLookup)
    ->Args({ 0, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1, 0 })
    ->Args({ 1, 1 })
    ->ArgNames({ "rect", "cached" })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortTreeByCaption<compareCaptions>)
    ->Name("BM_SortTreeByCaption/memcmp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SortTreeByCaption<compareCaptionTexts>)
    ->Name("BM_SortTreeByCaption/strncmp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SortComparesAlone)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SortTreeByCaptionGrowth)
    ->Arg(benchSize(100, 2))
    ->Arg(benchSize(1000, 10))
    ->Arg(benchSize(4000, 20))
    ->ArgName("lists")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BuildWithAddChild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstBuildInFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BuildInsideUpdateBracket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClearWithOnFreeNode)->Unit(benchmark::kMillisecond)->UseRealTime();
