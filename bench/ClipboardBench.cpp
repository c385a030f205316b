// What a person copying or pasting a big tree waits for. Copy: 100,000 selected nodes (3
// columns, two levels) from CopyToClipBoard until a reader has the bytes of one format (text,
// HTML, CSV). Paste: 100,000 captioned nodes offered by another program as "String Tree Data",
// from PasteFromClipboard until they are in the tree, the checks of the bytes included.
#include "BenchSize.h"
#include "platform/testing/GuiTest.h"
#include "treeview/ITreeHost.h"
#include "treeview/TStringTree.h"
#include "treeview/TTreeDataObject.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace treeview;

namespace {

// At full size 10,000 top-level nodes with 9 children each make 100,000 nodes; a smoke run has 200
// × 10 = 2,000.
const int Parents = benchSize(10000, 200);
const int ChildrenEach = 9;

// Keeps the clipboard in memory: SetClipboard stores the data object a copy hands over in Held,
// and ClipboardData returns Held, so a paste reads whatever was last put there, by a copy or by
// the benchmark itself.
class BenchHost : public ITreeHost {
public:
    std::shared_ptr<IDataObject> Held;
    bool HandleAllocated() const override { return true; }
    bool Visible() const override { return true; }
    TRect ClientRect() const override { return { 0, 0, 600, 600 }; }
    bool SetClipboard(std::shared_ptr<TTreeDataObject> data) override
    {
        Held = std::move(data);
        return true;
    }
    std::shared_ptr<IDataObject> ClipboardData() override { return Held; }
};

// A tree of Parents top-level nodes with ChildrenEach children each, every cell a short text.
void fill(TStringTree& tree, int columns)
{
    // For node index 27 in column 0 the text is Item B1, "x"; the comma and the double quotes are
    // characters that a CSV field has to quote.
    tree.OnGetText = [](TCustomStringTree&, PTreeNode node, TColumnIndex column, TVSTTextType,
                         std::u16string& text) {
        text = u"Item ";
        text += char16_t(u'A' + node->Index % 26);
        text += char16_t(u'0' + (column + 1) % 10);
        text += u", \"x\"";
    };
    for (int c = 0; c < columns; ++c) {
        TTreeColumn& column = tree.Header().Columns().Add();
        column.SetText(u"Column " + std::u16string(1, char16_t(u'A' + c)));
        column.SetWidth(120);
    }
    tree.TreeOptions().SetSelectionOptions({ toMultiSelect });
    // Only the top-level nodes are walked, so the tree has exactly two levels.
    tree.SetRootNodeCount(std::uint32_t(Parents));
    for (PTreeNode n = tree.GetFirst(); n; n = tree.GetNextSibling(n))
        tree.SetChildCount(n, ChildrenEach);
}

void copyAs(benchmark::State& state, TClipFormat format)
{
    StartGuiForTests();
    BenchHost host;
    TStringTree tree { &host };
    fill(tree, 3);
    tree.FullExpand();
    tree.SelectAll(false);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tree.CopyToClipBoard();
        // Reading one format inside the timed span counts its rendering, whether the data object
        // makes the bytes at copy time or on this request.
        const auto data = host.Held->GetData(format);
        const auto end = std::chrono::steady_clock::now();
        // An empty result marks the run as failed, but the loop goes on and bytes then reads 0.
        if (!data)
            state.SkipWithError("nothing rendered");
        bytes = data ? data->size() : 0;
        benchmark::DoNotOptimize(bytes);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["nodes"] = double(tree.SelectedCount());
    state.counters["bytes"] = double(bytes);
    // Releases the copied object while the tree, declared after host and so destroyed before it,
    // still exists.
    host.Held.reset();
}

void BM_CopyAsText(benchmark::State& state)
{
    copyAs(state, CF_UNICODETEXT);
}

void BM_CopyAsHtml(benchmark::State& state)
{
    copyAs(state, RegisterClipboardFormat("HTML Format"));
}

void BM_CopyAsCsv(benchmark::State& state)
{
    copyAs(state, RegisterClipboardFormat("CSV"));
}

void BM_PasteTreeDataFromElsewhere(benchmark::State& state)
{
    StartGuiForTests();
    std::vector<std::uint8_t> block;
    {
        TStringTree source;
        fill(source, 0);
        TNodeArray top;
        for (PTreeNode n = source.GetFirst(); n; n = source.GetNextSibling(n))
            top.push_back(n);
        // The bytes are rendered once, from a separate tree without columns, and never change, so
        // every iteration pastes the same block.
        block = source.RenderTreeData(top);
    }
    BenchHost host;
    // The block sits in a plain byte object under StringTreeDataFormat, so the paste gets only
    // bytes to check and decode, not a tree object of its own.
    auto offered = std::make_shared<TBytesDataObject>();
    offered->SetData(StringTreeDataFormat(), block);
    host.Held = offered;
    TStringTree tree { &host };
    std::uint32_t count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tree.PasteFromClipboard();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // The count is read before Clear, so the counter shows what one paste added, and Clear
        // empties the tree for the next paste outside the measured span.
        count = tree.GetTotalCount();
        tree.Clear();
    }
    state.counters["nodes"] = double(count);
    state.counters["bytes"] = double(block.size());
}

} // namespace

BENCHMARK(BM_CopyAsText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAsHtml)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAsCsv)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteTreeDataFromElsewhere)->UseManualTime()->Unit(benchmark::kMillisecond);
