// Queries: the run as the window does it, from the call to the result tab selected with its strip
// laid out, Quick Edit filled and the window painted, over 100,000 files in 1,000 directories
// with "Files" checked (Arg: the percentage of files that match) and over an earlier result tab
// of 50,000 files with only that tab checked; the names are of no supported type, so no picture
// is decoded. Without a window: the run's own part over 100,000 and 1,000,000 files, and filling
// the editor's search-in tree from 100,000 and 1,000,000 files in directories of ten.
#include "BenchSize.h"
#include "BenchWindow.h"
#include "LibraryCommands.h"
#include "platform/Application.h"
#include "treeview/TStringTree.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace treeview;

namespace {

std::string pathOf(int i, int perDirectory)
{
    char path[96];
    std::snprintf(
        path, sizeof path, "/home/someone/Pictures/dir%05d/IMG_%07d.raw", i / perDirectory, i);
    return path;
}

// One attribute of each type, in a fresh attribute list.
void addAttributes(TStringList& attributes)
{
    for (std::int8_t type : { atText, atYesNo, atNumber }) {
        auto* a = new TAttribute;
        a->Name = "attr" + std::to_string(type);
        a->AttrType = type;
        a->Index = 0;
        a->DefaultText = "kept";
        a->DefaultBool = true;
        attributes.AddObject(a->Name, a);
    }
}

// Files whose Text value is "kept", Yes/No value Yes and Number value i % 100.
void addFiles(Library& library, int count, int perDirectory)
{
    library.lstFiles.BeginUpdate();
    for (int i = 0; i < count; ++i) {
        TFileInfo* info = library.AddFileToLibrary(pathOf(i, perDirectory));
        info->NumberValues[0] = static_cast<std::int16_t>(i % 100);
    }
    library.lstFiles.EndUpdate();
}

// Text = "kept" AND Yes/No = Yes AND Number below percent: percent of the files match.
std::unique_ptr<TQuery> threeLineQuery(const TStringList& attributes, int percent)
{
    auto query = std::make_unique<TQuery>();
    const char* ops[] = { "=", "=", "<" };
    for (int i = 0; i < 3; ++i) {
        TQueryLine& line = query->AddLine();
        line.Attribute = static_cast<TAttribute*>(attributes.Objects(i));
        line.Operator = ops[i];
        line.Connective = i < 2 ? "AND" : "";
    }
    query->Line(0).Value = "KEPT";
    query->Line(1).BoolValue = true;
    query->Line(2).NumberValue = static_cast<std::int16_t>(percent);
    return query;
}

PTreeNode topNode(const TStringTree& tree, const std::string& caption)
{
    for (PTreeNode node = tree.RootNode()->FirstChild; node; node = node->NextSibling)
        if (Library::Data(tree, node)->GetCaption() == caption)
            return node;
    return nullptr;
}

struct Window : BenchWindow {
    Window()
    {
        addAttributes(form->Attributes);
        addFiles(*form->CurrentLibrary, benchSize(100000, 1000), 100);
        form->Show();
        form->pagAttributeEditors->SetActivePage(form->tabQuickEdit);
        Application->ProcessMessages();
    }

    // Runs the query over searchIn, which is filled afresh, with the node of that caption
    // (under "Open Queries" when tab is set) checked. The result tab is closed outside the timing.
    void run(benchmark::State& state, const TQuery& query, const std::string& checked, bool tab,
        std::size_t expected)
    {
        TStringTree searchIn;
        const SearchInMap map = form->Commands().FillSearchIn(searchIn);
        PTreeNode node = topNode(searchIn, tab ? "Open Queries" : checked);
        if (tab) {
            node = node->FirstChild;
            while (node && Library::Data(searchIn, node)->GetCaption() != checked)
                node = node->NextSibling;
        }
        searchIn.SetCheckState(node, csCheckedNormal);
        for (auto _ : state) {
            form->RunQuery(query, searchIn, map);
            Application->ProcessMessages();
            state.PauseTiming();
            const int index = form->tabThumbs->TabIndex();
            if (form->TabFiles(index)->size() != expected
                || std::size_t(form->grdQuickEdit->RowCount()) != expected + 1)
                state.SkipWithError("the result is not shown");
            form->actThumbsCloseTabExecute(*form->actThumbsCloseTab);
            state.ResumeTiming();
        }
    }
};

void BM_QueryRunWindow(benchmark::State& state)
{
    Window w;
    const int percent = static_cast<int>(state.range(0));
    const auto query = threeLineQuery(w.form->Attributes, percent);
    const int files = benchSize(100000, 1000);
    w.run(state, *query, "Files", false, std::size_t(files / 100 * percent));
}
BENCHMARK(BM_QueryRunWindow)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_QueryRunEarlierTab(benchmark::State& state)
{
    Window w;
    const std::size_t files = std::size_t(benchSize(50000, 500));
    TThumbFileList earlier;
    for (PTreeNode n = w.form->lstFiles->GetFirstNoInit(); n && earlier.size() < files;
         n = w.form->lstFiles->GetNextNoInit(n))
        if (TFileInfo* info = Library::Data(*w.form->lstFiles, n)->FileInfo)
            earlier.push_back(info);
    w.form->ShowFileList("Query 001", &earlier);
    w.form->CurrentLibrary->QueryCounter = 1;
    const auto query = threeLineQuery(w.form->Attributes, 100);
    w.run(state, *query, "Query 001", true, files);
}
BENCHMARK(BM_QueryRunEarlierTab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

class QuietOwner final : public ILibraryCommandsOwner {
public:
    void ReleaseFiles(const RecordSet&) override { }
    void ShowFocusedFiles(TBaseTree&) override { }
};

// A library without a window and its commands.
struct Headless {
    TBaseTree files;
    TBaseTree album;
    TStringList attributes { true };
    Library library { files, album, attributes };
    ThumbTabs tabs;
    QuietOwner owner;
    LibraryCommands commands { library, tabs, owner };

    Headless(int count, int perDirectory)
    {
        library.CheckFileExists = nullptr;
        addAttributes(attributes);
        addFiles(library, count, perDirectory);
    }
};

int fileCount(const benchmark::State& state)
{
    const int full = static_cast<int>(state.range(0));
    return benchSize(full, full / 100);
}

// The run without the tab: the lines checked, the walk with the pump, the result list.
void BM_QueryRunModel(benchmark::State& state)
{
    Headless h(fileCount(state), 100);
    const auto query = threeLineQuery(h.attributes, 1);
    TStringTree searchIn;
    const SearchInMap map = h.commands.FillSearchIn(searchIn);
    searchIn.SetCheckState(topNode(searchIn, "Files"), csCheckedNormal);
    for (auto _ : state)
        h.commands.RunQuery(*query, searchIn, map);
    h.library.Modified = false;
}
BENCHMARK(BM_QueryRunModel)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The editor's search-in tree: directories of ten files, so a tenth of the nodes are copied.
void BM_FillSearchIn(benchmark::State& state)
{
    Headless h(fileCount(state), 10);
    for (auto _ : state) {
        TStringTree searchIn;
        const SearchInMap map = h.commands.FillSearchIn(searchIn);
        benchmark::DoNotOptimize(map.size());
        state.PauseTiming();
        searchIn.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillSearchIn)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
