// What a person dragging a large selection waits for before the drag follows the pointer: from
// BeginDrag on a tree of 100,000 nodes with 10,000 of them selected until the drag loop is
// entered (the drag selection taken, the data object made, the drag picture painted).
#include "BenchSize.h"
#include "platform/DataDrag.h"
#include "platform/testing/GuiTest.h"
#include "treeview/ITreeHost.h"
#include "treeview/TStringTree.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace treeview;

namespace {

const int Nodes = benchSize(100000, 2000);
const int Selected = benchSize(10000, 200);

class BenchHost : public ITreeHost {
public:
    bool HandleAllocated() const override { return true; }
    bool Visible() const override { return true; }
    TRect ClientRect() const override { return { 0, 0, 400, 600 }; }
};

// Notes when the loop is entered and ends the drag at once.
class StopwatchLoop : public IDataDragLoop {
public:
    std::chrono::steady_clock::time_point Entered;
    std::uint32_t Run(TWinControl&, const std::shared_ptr<IDataObject>&, std::uint32_t,
        const TBitmap&, TPoint) override
    {
        Entered = std::chrono::steady_clock::now();
        return DROPEFFECT_NONE;
    }
};

void BM_DragStartWithATenthSelected(benchmark::State& state)
{
    StartGuiForTests();
    BenchHost host;
    TStringTree tree { &host };
    tree.OnGetText
        = [](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType, std::u16string& text) {
              text = u"Picture " + std::u16string(1, char16_t(u'A' + node->Index % 26));
          };
    tree.TreeOptions().SetSelectionOptions({ toMultiSelect });
    tree.SetRootNodeCount(std::uint32_t(Nodes));
    const int step = Nodes / Selected;
    TNodeArray chosen;
    int i = 0;
    for (PTreeNode n = tree.GetFirst(); n; n = tree.GetNextSibling(n), ++i)
        if (i % step == 0)
            chosen.push_back(n);
    tree.AddToSelection(chosen, false);
    StopwatchLoop loop;
    IDataDragLoop* old = SetDataDragLoop(&loop);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tree.BeginDrag(true);
        state.SetIterationTime(std::chrono::duration<double>(loop.Entered - start).count());
    }
    SetDataDragLoop(old);
    state.counters["selected"] = double(tree.SelectedCount());
}

} // namespace

BENCHMARK(BM_DragStartWithATenthSelected)->UseManualTime()->Unit(benchmark::kMillisecond);
