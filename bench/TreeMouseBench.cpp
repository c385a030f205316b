// What a person browsing a tree of 1,000 parents with 1,000 children each (1,001,000 nodes, all
// expanded) waits for: a click on a row in the middle, a page of scrolling, a step of wheel
// panning, and an incremental search whose only match is the last node.
#include "BenchSize.h"
#include "platform/Messages.h"
#include "treeview/ITreeHost.h"
#include "treeview/TStringTree.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace treeview;

namespace {

const int Parents = benchSize(1000, 10);
const int ChildrenPerParent = benchSize(1000, 20);

// A window of 400 x 600 pixels that draws nothing.
class QuietHost : public ITreeHost {
public:
    bool HandleAllocated() const override { return true; }
    TRect ClientRect() const override { return { 0, 0, 400, 600 }; }
    TPoint CursorPos() const override { return Pointer; }
    TPoint Pointer { 200, 500 };
};

class BenchTree : public TStringTree {
public:
    explicit BenchTree(ITreeHost* host)
        : TStringTree(host)
    {
        // Every caption starts with "a" but the very last one's.
        OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                        std::u16string& text) {
            text = node == m_last
                ? u"zebra"
                : u"apple " + std::u16string(1, char16_t(u'0' + node->Index % 10));
        };
        BeginUpdate();
        for (int p = 0; p < Parents; ++p) {
            PTreeNode parent = AddChild(nullptr);
            for (int c = 0; c < ChildrenPerParent; ++c)
                m_last = AddChild(parent);
        }
        EndUpdate();
        FullExpand();
        UpdateScrollBars(false);
        TreeOptions().SetSelectionOptions({ toMultiSelect });
    }
    using TStringTree::DoIncrementalSearch;
    using TStringTree::DoSetOffsetXY;
    using TStringTree::DoTimerScroll;
    using TStringTree::UpdateScrollBars;
    using TStringTree::WMLButtonDown;
    using TStringTree::WMLButtonUp;
    using TStringTree::WMMButtonDown;
    using TStringTree::WMMouseMove;

private:
    PTreeNode m_last = nullptr;
};

// The host is defined first so that it outlives the tree, which still reaches it while it
// clears its nodes at exit.
QuietHost g_host;
std::unique_ptr<BenchTree> g_tree;

BenchTree& tree()
{
    if (!g_tree)
        g_tree = std::make_unique<BenchTree>(&g_host);
    return *g_tree;
}

void BM_ClickInTheMiddle(benchmark::State& state)
{
    BenchTree& t = tree();
    t.SetOffsetY(-int(t.RangeY() / 2));
    int row = 0;
    for (auto _ : state) {
        TMessage m { WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({ 40, 9 + 18 * (row++ % 30) }), 0 };
        t.WMLButtonDown(m);
        m.Msg = WM_LBUTTONUP;
        t.WMLButtonUp(m);
    }
    benchmark::DoNotOptimize(t.FocusedNode());
}

void BM_ScrollAPage(benchmark::State& state)
{
    BenchTree& t = tree();
    t.SetOffsetY(0);
    for (auto _ : state) {
        if (!t.DoSetOffsetXY({ 0, t.OffsetY() - 600 }))
            t.SetOffsetY(0);
    }
}

void BM_WheelPanningStep(benchmark::State& state)
{
    BenchTree& t = tree();
    t.SetOffsetY(0);
    TMessage down { WM_MBUTTONDOWN, MK_MBUTTON, PointToLParam({ 200, 300 }), 0 };
    t.WMMButtonDown(down);
    for (auto _ : state) {
        TMessage move { WM_MOUSEMOVE, 0, PointToLParam(g_host.Pointer), 0 };
        t.WMMouseMove(move);
        t.DoTimerScroll();
        if (t.OffsetY() <= 600 - int(t.RangeY()))
            t.SetOffsetY(0);
    }
}

void BM_IncrementalSearchToTheLastNode(benchmark::State& state)
{
    BenchTree& t = tree();
    t.SetIncrementalSearch(isAll);
    for (auto _ : state) {
        t.SetFocusedNode(t.GetFirst());
        t.HandleTimer(SearchTimer);
        t.DoIncrementalSearch(u'z');
    }
    benchmark::DoNotOptimize(t.FocusedNode());
}

} // namespace

BENCHMARK(BM_ClickInTheMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollAPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelPanningStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IncrementalSearchToTheLastNode)->Unit(benchmark::kMillisecond);
