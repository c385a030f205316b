// Albums and removal in a library of 100,000 files (10 groups of 100 directories of 100 files):
// a 10,000-file group dropped on an empty album and dropped again (every file there already),
// and the whole tree removed while its files sit in albums and a tab.
#include "BenchSize.h"
#include "BenchWindow.h"
#include "platform/testing/ScriptedPrompts.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace treeview;

namespace {

// The drop target is the tree's to set while a drag passes over it; set here as a drag would.
struct DropTarget : TBaseTree {
    static void Set(TBaseTree& tree, PTreeNode node)
    {
        (tree.*(&DropTarget::SetDropTarget))(node, dmOnNode);
    }
};

int fileCount()
{
    return benchSize(100000, 1000);
}

std::string pathOf(int i)
{
    char path[96];
    std::snprintf(path, sizeof path, "/home/someone/Pictures/group%02d/dir%04d/IMG_%06d.jpg",
        i / 10000, i / 100, i);
    return path;
}

struct Window : BenchWindow {
    void fill()
    {
        TBaseTree& files = *form->lstFiles;
        files.BeginUpdate();
        for (int i = 0; i < fileCount(); ++i)
            form->CurrentLibrary->AddFileToLibrary(pathOf(i));
        files.EndUpdate();
        files.SortTree(0, sdAscending);
    }
    // The first group's node: 10,000 files below it (all of them in a smoke run).
    PTreeNode firstGroup() { return form->CurrentLibrary->FindFileNode(pathOf(0))->Parent->Parent; }
    PTreeNode addAlbum(const std::string& name)
    {
        PTreeNode node = form->lstAlbum->AddChild(nullptr);
        Library::Data(*form->lstAlbum, node)->SetCaption(name);
        return node;
    }
    void dropOn(PTreeNode album)
    {
        DropTarget::Set(*form->lstAlbum, album);
        std::uint32_t effect = 1;
        form->lstAlbumDragDrop(
            *form->lstAlbum, form->lstFiles, nullptr, {}, {}, TPoint {}, effect, dmOnNode);
    }
};

void BM_DropDirectoryOnEmptyAlbum(benchmark::State& state)
{
    Window w;
    w.fill();
    w.form->lstFiles->SetSelected(w.firstGroup(), true);
    for (auto _ : state) {
        state.PauseTiming();
        w.form->lstAlbum->Clear();
        PTreeNode album = w.addAlbum("Holiday");
        state.ResumeTiming();
        w.dropOn(album);
        benchmark::DoNotOptimize(album->ChildCount);
    }
    if (w.form->lstAlbum->GetFirstChild(nullptr)->ChildCount
        != std::uint32_t(std::min(10000, fileCount())))
        state.SkipWithError("the files did not all arrive");
}
BENCHMARK(BM_DropDirectoryOnEmptyAlbum)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DropDirectoryAgain(benchmark::State& state)
{
    Window w;
    w.fill();
    w.form->lstFiles->SetSelected(w.firstGroup(), true);
    PTreeNode album = w.addAlbum("Holiday");
    w.dropOn(album);
    const std::uint32_t before = album->ChildCount;
    for (auto _ : state)
        w.dropOn(album);
    if (album->ChildCount != before)
        state.SkipWithError("a file was added twice");
}
BENCHMARK(BM_DropDirectoryAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every file is in the album "All", the first group also in "Holiday" and a query tab; one file
// is current. Removing "/" takes all of it.
void BM_RemoveWholeTree(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        w.form->CurrentLibrary->Modified = false;
        w.form->actFileNew->Execute();
        w.fill();
        w.form->lstFiles->SetSelected(w.form->lstFiles->RootNode()->FirstChild, true);
        w.dropOn(w.addAlbum("All"));
        w.form->lstFiles->ClearSelection();
        w.form->lstFiles->SetSelected(w.firstGroup(), true);
        w.dropOn(w.addAlbum("Holiday"));
        TThumbFileList tab;
        for (PTreeNode n = w.form->lstAlbum->RootNode()->LastChild->FirstChild; n;
             n = n->NextSibling)
            tab.push_back(Library::Data(*w.form->lstAlbum, n)->FileInfo);
        w.form->ShowFileList("Query 001", &tab);
        w.form->lstFiles->ClearSelection();
        w.form->lstFiles->SetSelected(w.form->lstFiles->RootNode()->FirstChild, true);
        state.ResumeTiming();
        {
            ScriptedPrompts prompts;
            prompts.AnswerMessage(mrYes);
            w.form->actLibraryRemoveItems->Execute();
        }
        state.PauseTiming();
        if (w.form->lstFiles->RootNodeCount() != 0 || !w.form->TabFiles(2)->empty())
            state.SkipWithError("the library was not emptied");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveWholeTree)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
