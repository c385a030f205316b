// What a user's edits of a big tree cost: deleting nodes one at a time from a sorted list of a
// million children (and the first index read after them), selecting nodes one at a time in random
// order, and a Shift+arrow step with a million nodes selected (and the first step alone).
#include "BenchSize.h"
#include "platform/testing/SyntheticInput.h"
#include "treeview/TBaseTree.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace treeview;

namespace {

constexpr int UserDataSize = 16;

// A window of 400 x 600 pixels that draws nothing.
class QuietHost : public ITreeHost {
public:
    bool HandleAllocated() const override { return true; }
    TRect ClientRect() const override { return { 0, 0, 400, 600 }; }
};

struct CaptionRecord {
    char Caption[UserDataSize];
};

std::unique_ptr<TBaseTree> newTree(ITreeHost* host)
{
    auto tree = std::make_unique<TBaseTree>(host);
    tree->SetNodeDataSize(UserDataSize);
    tree->OnCompareNodes
        = [](TBaseTree& sender, PTreeNode a, PTreeNode b, TColumnIndex, int& result) {
              result = std::memcmp(sender.GetNodeData<CaptionRecord>(a)->Caption,
                  sender.GetNodeData<CaptionRecord>(b)->Caption, UserDataSize);
          };
    return tree;
}

// 1,000 parents with 1,000 children each (fewer in the smoke run), all expanded, with the
// position cache built as after the tree has been on screen for a moment.
void fillExpandedSquare(TBaseTree& tree)
{
    const int parents = benchSize(1000, 10), children = benchSize(1000, 300);
    tree.BeginUpdate();
    for (int p = 0; p < parents; ++p) {
        PTreeNode parent = tree.AddChild(nullptr);
        for (int c = 0; c < children; ++c)
            tree.AddChild(parent);
    }
    tree.EndUpdate();
    tree.FullExpand();
    tree.UpdatePositionCache();
}

// The top-level nodes of tree, in list order.
std::vector<PTreeNode> topLevelNodes(TBaseTree& tree)
{
    std::vector<PTreeNode> nodes;
    for (PTreeNode n = tree.GetFirstNoInit(); n; n = n->NextSibling)
        nodes.push_back(n);
    return nodes;
}

// range(0) deletes from a list of a million top-level nodes with random captions, sorted, so
// that the list's order is unrelated to where the nodes lie in memory; range(1) 1 deletes
// inside an update bracket. The counter first_index_read_ms is the first read of an index
// afterwards.
void BM_DeleteOneAtATime(benchmark::State& state)
{
    const auto deletes = std::size_t(state.range(0));
    const bool bracket = state.range(1) != 0;
    const auto count = std::uint32_t(benchSize(1000000, 3000));
    QuietHost host;
    std::mt19937 rng { 42 };
    double indexReadMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = newTree(&host);
        tree->SetRootNodeCount(count);
        std::uniform_int_distribution<int> number(0, 999999);
        std::vector<PTreeNode> nodes = topLevelNodes(*tree);
        for (PTreeNode n : nodes) {
            std::string caption = "IMG_" + std::to_string(number(rng)) + ".jpg";
            caption.copy(tree->GetNodeData<CaptionRecord>(n)->Caption, UserDataSize - 1);
        }
        tree->Sort(nullptr, NoColumn, sdAscending, false);
        std::shuffle(nodes.begin(), nodes.end(), rng);
        nodes.resize(std::min(deletes, nodes.size() - 1));
        state.ResumeTiming();

        if (bracket)
            tree->BeginUpdate();
        for (PTreeNode n : nodes)
            tree->DeleteNode(n);
        if (bracket)
            tree->EndUpdate();

        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(std::uint32_t(tree->GetLastNoInit()->Index));
        indexReadMs
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["children"] = double(count);
    state.counters["first_index_read_ms"] = indexReadMs;
}

// range(0) single deletes, as BM_DeleteOneAtATime, and then the first read of an index, which
// any repaint, cache build or lookup after the deletes does at once: the time is their sum.
void BM_DeleteThenFirstIndexRead(benchmark::State& state)
{
    const auto deletes = std::size_t(state.range(0));
    const auto count = std::uint32_t(benchSize(1000000, 3000));
    QuietHost host;
    std::mt19937 rng { 42 };
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = newTree(&host);
        tree->SetRootNodeCount(count);
        std::uniform_int_distribution<int> number(0, 999999);
        std::vector<PTreeNode> nodes = topLevelNodes(*tree);
        for (PTreeNode n : nodes) {
            std::string caption = "IMG_" + std::to_string(number(rng)) + ".jpg";
            caption.copy(tree->GetNodeData<CaptionRecord>(n)->Caption, UserDataSize - 1);
        }
        tree->Sort(nullptr, NoColumn, sdAscending, false);
        std::shuffle(nodes.begin(), nodes.end(), rng);
        nodes.resize(std::min(deletes, nodes.size() - 1));
        state.ResumeTiming();

        for (PTreeNode n : nodes)
            tree->DeleteNode(n);
        benchmark::DoNotOptimize(std::uint32_t(tree->GetLastNoInit()->Index));

        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["children"] = double(count);
}

// range(0) nodes of a tree of 1,000 parents with 1,000 children each, selected one at a time
// with SetSelected in random order, as an owner marking the nodes it found would; then one
// GetSortedSelection.
void BM_SelectOneAtATime(benchmark::State& state)
{
    QuietHost host;
    auto tree = newTree(&host);
    tree->TreeOptions().SetSelectionOptions({ toMultiSelect });
    fillExpandedSquare(*tree);
    std::vector<PTreeNode> nodes;
    for (PTreeNode n = tree->GetFirst(); n; n = tree->GetNext(n))
        nodes.push_back(n);
    std::mt19937 rng { 42 };
    std::shuffle(nodes.begin(), nodes.end(), rng);
    nodes.resize(std::min(std::size_t(state.range(0)), nodes.size()));
    for (auto _ : state) {
        for (PTreeNode n : nodes)
            tree->SetSelected(n, true);
        benchmark::DoNotOptimize(tree->GetSortedSelection(false).size());
        state.PauseTiming();
        tree->ClearSelection();
        state.ResumeTiming();
    }
    state.counters["selected"] = double(nodes.size());
}

// Shift+Up and Shift+Down in turn, with every node of a fully expanded tree of 1,000 parents
// with 1,000 children each selected by Shift+End from the first node.
void BM_ShiftArrowWithHugeSelection(benchmark::State& state)
{
    QuietHost host;
    auto tree = newTree(&host);
    tree->TreeOptions().SetSelectionOptions({ toMultiSelect });
    fillExpandedSquare(*tree);
    tree->SetFocusedNode(tree->GetFirst());
    tree->AddToSelection(tree->GetFirst());
    Synthetic::KeyDown(*tree, VK_END, { ssShift });
    bool up = true;
    for (auto _ : state) {
        Synthetic::KeyDown(*tree, up ? VK_UP : VK_DOWN, { ssShift });
        up = !up;
    }
    state.counters["selected"] = double(tree->SelectedCount());
}

// Deletes a random half of each parent's children and adds as many again: the new nodes take
// the freed places, so the children of a list lie in memory in no order, as in a tree that has
// seen edits.
void scatterChildren(TBaseTree& tree)
{
    std::mt19937 rng { 7 };
    tree.BeginUpdate();
    for (PTreeNode parent : topLevelNodes(tree)) {
        std::vector<PTreeNode> children;
        for (PTreeNode n = parent->FirstChild; n; n = n->NextSibling)
            children.push_back(n);
        std::shuffle(children.begin(), children.end(), rng);
        children.resize(children.size() / 2);
        for (PTreeNode n : children)
            tree.DeleteNode(n);
        for (std::size_t i = 0; i < children.size(); ++i)
            tree.AddChild(parent);
    }
    tree.EndUpdate();
    tree.FullExpand();
    tree.UpdatePositionCache();
}

// The first Shift+Up alone after Shift+End has selected every node of the tree of
// BM_ShiftArrowWithHugeSelection: the mean over many steps hides what that step pays for the
// huge range the previous one added. range(0) 1 scatters the children in memory first.
void BM_FirstShiftStepAfterHugeSelection(benchmark::State& state)
{
    QuietHost host;
    auto tree = newTree(&host);
    tree->TreeOptions().SetSelectionOptions({ toMultiSelect });
    fillExpandedSquare(*tree);
    if (state.range(0))
        scatterChildren(*tree);
    for (auto _ : state) {
        state.PauseTiming();
        tree->ClearSelection();
        tree->SetFocusedNode(tree->GetFirst());
        tree->AddToSelection(tree->GetFirst());
        Synthetic::KeyDown(*tree, VK_END, { ssShift });
        state.ResumeTiming();
        Synthetic::KeyDown(*tree, VK_UP, { ssShift });
    }
    state.counters["selected"] = double(tree->SelectedCount());
}

} // namespace

BENCHMARK(BM_DeleteOneAtATime)
    ->Args({ 1000, 0 })
    ->Args({ 1000, 1 })
    ->ArgNames({ "deletes", "bracket" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Each run builds and sorts a new list untimed: a fixed number of runs keeps that bounded.
BENCHMARK(BM_DeleteThenFirstIndexRead)
    ->Arg(1000)
    ->ArgName("deletes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchSize(5, 1));
BENCHMARK(BM_SelectOneAtATime)
    ->Arg(50000)
    ->Arg(1000000)
    ->ArgName("nodes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ShiftArrowWithHugeSelection)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FirstShiftStepAfterHugeSelection)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("scattered")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchSize(10, 1));
