// Painting one 400 x 600 frame of a fully expanded string tree with short captions: 1,000 nodes
// and 1,001,000 nodes (1,000 parents with 1,000 children each), at the top and in the middle.
// The frame costs per visible row, so both trees should paint alike.
#include "BenchSize.h"
#include "platform/TBitmap.h"
#include "platform/testing/GuiTest.h"
#include "treeview/TStringTree.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace treeview;

namespace {

class BenchHost : public ITreeHost {
public:
    bool HandleAllocated() const override { return true; }
    bool Visible() const override { return true; }
    TRect ClientRect() const override { return { 0, 0, 400, 600 }; }
};

struct PaintFixture {
    BenchHost host;
    TStringTree tree { &host };
    TBitmap frame { 400, 600 };

    // parents top-level nodes, each with children children, all expanded.
    PaintFixture(int parents, int children)
    {
        StartGuiForTests();
        tree.SetColor(clWhite);
        tree.OnGetText = [](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                             std::u16string& text) {
            text = u"Node " + std::u16string(1, char16_t(u'A' + node->Index % 26));
        };
        tree.BeginUpdate();
        tree.SetRootNodeCount(std::uint32_t(parents));
        for (PTreeNode p = tree.GetFirstChild(nullptr); p; p = p->NextSibling)
            tree.SetChildCount(p, std::uint32_t(children));
        tree.EndUpdate();
        tree.FullExpand();
    }

    void paintAt(int top)
    {
        tree.PaintTree(frame.Canvas(), { 0, top, 400, top + 600 }, { 0, 0 }, WindowPaintFlags);
    }
};

void paintFrame(benchmark::State& state, int parents, int children, bool middle)
{
    PaintFixture fixture(parents, children);
    int top = middle ? fixture.tree.RangeY() / 2 : 0;
    fixture.paintAt(top); // texts measured once, as on screen after the first frame
    for (auto _ : state) {
        fixture.paintAt(top);
        benchmark::ClobberMemory();
    }
    state.counters["nodes"] = double(fixture.tree.GetTotalCount());
}

void BM_PaintFrame1000Nodes(benchmark::State& state)
{
    paintFrame(state, 10, 99, false);
}
void BM_PaintFrame1001000NodesTop(benchmark::State& state)
{
    paintFrame(state, benchSize(1000, 10), benchSize(1000, 20), false);
}
void BM_PaintFrame1001000NodesMiddle(benchmark::State& state)
{
    paintFrame(state, benchSize(1000, 10), benchSize(1000, 20), true);
}

BENCHMARK(BM_PaintFrame1000Nodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFrame1001000NodesTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFrame1001000NodesMiddle)->Unit(benchmark::kMillisecond);

} // namespace
