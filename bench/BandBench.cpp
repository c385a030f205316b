// The rubber band: one mouse move of a band over every row of a tree of 100,000 visible nodes,
// swinging between selecting all of them and none, and a band of 1,000 rows doing the same in
// trees of 1,000 and 1,000,000 nodes; the pass costs per row under the band, not per node.
// Also one frame of a tree with ten header columns, the header painted with it.
#include "BenchSize.h"
#include "platform/TBitmap.h"
#include "platform/testing/GuiTest.h"
#include "treeview/TStringTree.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace treeview;

namespace {

// A window of 400 x 600 pixels that draws nothing.
class QuietHost : public ITreeHost {
public:
    bool HandleAllocated() const override { return true; }
    bool Visible() const override { return true; }
    TRect ClientRect() const override { return { 0, 0, 400, 600 }; }
    TPoint CursorPos() const override { return Pointer; }
    TPoint Pointer { 200, 300 };
};

class BandTree : public TStringTree {
public:
    // parents top-level nodes with children children each, all expanded.
    BandTree(ITreeHost* host, int parents, int children)
        : TStringTree(host)
    {
        OnGetText = [](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                        std::u16string& text) {
            text = u"Node " + std::u16string(1, char16_t(u'A' + node->Index % 26));
        };
        BeginUpdate();
        SetRootNodeCount(std::uint32_t(parents));
        for (PTreeNode p = GetFirstChild(nullptr); p; p = p->NextSibling)
            SetChildCount(p, std::uint32_t(children));
        EndUpdate();
        FullExpand();
        UpdateScrollBars(false);
        TreeOptions().SetSelectionOptions({ toMultiSelect });
    }
    using TStringTree::WMLButtonDown;
    using TStringTree::WMLButtonUp;
    using TStringTree::WMMouseMove;
};

void send(BandTree& tree, UINT msg, TPoint p)
{
    TMessage m { msg, MK_LBUTTON, PointToLParam(p), 0 };
    if (msg == WM_LBUTTONDOWN)
        tree.WMLButtonDown(m);
    else if (msg == WM_MOUSEMOVE)
        tree.WMMouseMove(m);
    else
        tree.WMLButtonUp(m);
}

// A band from the right of the first row down over rows rows, then moved sideways: at x 30 it
// touches every caption under it, at x 200 none.
void moveBand(benchmark::State& state, int parents, int children, int rows)
{
    QuietHost host;
    BandTree tree(&host, parents, children);
    send(tree, WM_LBUTTONDOWN, { 300, 5 });
    // The band's bottom row on screen: the view scrolls there first.
    const int bottom = rows * 18 - 9;
    tree.SetOffsetY(-std::max(0, bottom - 300));
    const int y = bottom + tree.OffsetY();
    send(tree, WM_MOUSEMOVE, { 200, y });
    bool touching = false;
    for (auto _ : state) {
        touching = !touching;
        send(tree, WM_MOUSEMOVE, { touching ? 30 : 200, y });
    }
    send(tree, WM_LBUTTONUP, { 200, y });
    state.counters["nodes"] = double(tree.GetTotalCount());
    state.counters["band rows"] = rows;
}

void BM_BandOver100000VisibleNodes(benchmark::State& state)
{
    moveBand(state, benchSize(1000, 10), 99, benchSize(100000, 1000));
}
void BM_Band1000RowsIn1000Nodes(benchmark::State& state)
{
    moveBand(state, 10, 99, 1000);
}
void BM_Band1000RowsIn1001000Nodes(benchmark::State& state)
{
    moveBand(state, benchSize(1000, 10), benchSize(1000, 100), 1000);
}

// A frame of 400 x 600 pixels of a tree with ten columns of 40 pixels, each cell with its text,
// and the header above it as the window's frame paints it.
void BM_PaintFrame10ColumnsAndHeader(benchmark::State& state)
{
    StartGuiForTests();
    QuietHost host;
    BandTree tree(&host, 10, 99);
    tree.SetBounds(0, 0, 400, 620);
    for (int i = 0; i < 10; ++i) {
        TTreeColumn& column = tree.Header().Columns().Add();
        column.SetWidth(40);
        column.SetText(u"Column " + std::u16string(1, char16_t(u'0' + i)));
    }
    tree.Header().SetHeight(20);
    tree.Header().SetOptions(
        tree.Header().Options() + TTreeHeaderOptions { hoVisible, hoShowSortGlyphs });
    tree.Header().SetSortColumn(3);
    TBitmap frame(400, 620);
    auto paint = [&] {
        tree.Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&frame.Canvas()), 0);
        tree.PaintTree(frame.Canvas(), { 0, 0, 400, 600 }, { 0, 20 }, WindowPaintFlags);
    };
    paint();
    for (auto _ : state) {
        paint();
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_BandOver100000VisibleNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Band1000RowsIn1000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Band1000RowsIn1001000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFrame10ColumnsAndHeader)->Unit(benchmark::kMillisecond);
