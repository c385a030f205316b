// The Quick Edit grid of a shown main window over a library of 100,000 files in 1,000
// directories with 20 attributes: filling a 10,000-file tab up to its first painted frame,
// choosing an attribute over a 100,000-file tab with one commit after it, and one commit (a
// check box clicked) at 1,000 and at 100,000 rows, which must not depend on the row count.
// The names are unsupported, so no picture is decoded.
#include "BenchSize.h"
#include "TfrmMain.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const int FileCount = benchSize(100000, 1000);
const int DirectoryCount = benchSize(1000, 10);
constexpr int AttributeCount = 20;

// One window for every benchmark: making the library takes longer than they do.
class Window {
public:
    Window()
    {
        StartGuiForTests();
        m_root = fs::temp_directory_path() / ("ovbench-attr-" + std::to_string(getpid()));
        MainStartUp startUp;
        startUp.SettingsFileName = (m_root / "Settings.ini").string();
        startUp.ReadFileVersion = [] { return std::string("1.0.0.0"); };
        form = std::make_unique<TfrmMain>(nullptr, startUp);
        form->CurrentLibrary->CheckFileExists = nullptr;
        // Text, Yes/No and Number in turn; new files take every default.
        int counts[3] = {};
        for (int i = 0; i < AttributeCount; ++i) {
            auto* a = new TAttribute;
            a->AttrType = static_cast<std::int8_t>(i % 3);
            a->Index = counts[i % 3]++;
            a->Name = "Attribute " + std::to_string(i);
            a->DefaultText = "value";
            form->Attributes.AddObject(a->Name, a);
        }
        const int perDirectory = FileCount / DirectoryCount;
        // One sort of the tree at the end, as the adding commands bracket their files.
        form->lstFiles->BeginUpdate();
        for (int d = 0; d < DirectoryCount; ++d)
            for (int f = 0; f < perDirectory; ++f) {
                char name[64];
                std::snprintf(name, sizeof name, "/library/dir%04d/IMG_%06d.raw", d, f);
                files.push_back(form->CurrentLibrary->AddFileToLibrary(name));
            }
        form->lstFiles->EndUpdate();
        form->SetBounds(0, 0, 1280, 800);
        form->Show();
        WaitWhilePumping([&] { return form->Showing(); });
        form->pagAttributeEditors->SetActivePage(form->tabQuickEdit);
    }
    ~Window()
    {
        form.reset();
        fs::remove_all(m_root);
    }
    // A tab of the first n files, shown.
    void showTab(int n)
    {
        const TThumbFileList list(files.begin(), files.begin() + n);
        form->ShowFileList("Bench " + std::to_string(n), &list);
    }
    // The chooser's item for attribute i, as the user picks it.
    void choose(int attribute)
    {
        form->cbxQuickEditAttribute->SetItemIndex(attribute + 2);
        form->cbxQuickEditAttributeChange(*form->cbxQuickEditAttribute);
    }
    void clickBox(int row)
    {
        grid::TCellGrid& grid = *form->grdQuickEdit;
        const TRect r = grid.CellRect(1, row);
        const TPoint at { r.Left + 2 + grid.ControlLook().CheckSize / 2, r.Top + r.Height() / 2 };
        SendNativeMouse(grid, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(grid, NativeMouseAction::Release, NativeButton::Left, at);
    }

    std::unique_ptr<TfrmMain> form;
    std::vector<TFileInfo*> files;

private:
    fs::path m_root;
};

Window& window()
{
    static Window w;
    return w;
}

// Attribute 1 is the first Yes/No attribute: a check box in every row.
constexpr int YesNoAttribute = 1;

void BM_FillQuickEditTo10000FilesFirstFrame(benchmark::State& state)
{
    Window& w = window();
    const int n = benchSize(10000, 100);
    w.showTab(n);
    w.choose(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.form->FillQuickEditGrid();
        RenderControl(*w.form->grdQuickEdit);
    }
    if (w.form->grdQuickEdit->RowCount() != n + 1)
        state.SkipWithError("the grid did not fill");
}
// A Text, a Yes/No and a Number attribute.
BENCHMARK(BM_FillQuickEditTo10000FilesFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ChooseAndCommitOn100000Files(benchmark::State& state)
{
    Window& w = window();
    w.showTab(FileCount);
    int other = 0; // a Text attribute between the choices, so each choice refills
    for (auto _ : state) {
        state.PauseTiming();
        w.choose(other);
        state.ResumeTiming();
        w.choose(YesNoAttribute);
        w.clickBox(1);
    }
    if (w.form->grdQuickEdit->RowCount() != FileCount + 1)
        state.SkipWithError("the grid did not fill");
}
BENCHMARK(BM_ChooseAndCommitOn100000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneCommit(benchmark::State& state)
{
    Window& w = window();
    const int n
        = benchSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) / 100);
    w.showTab(n);
    w.choose(YesNoAttribute);
    TFileInfo* first = static_cast<TFileInfo*>(w.form->grdQuickEdit->GetCellObject(0, 1));
    const std::uint8_t before = first->BoolValues[0];
    std::int64_t clicks = 0;
    for (auto _ : state) {
        w.clickBox(1);
        ++clicks;
    }
    if (first->BoolValues[0] != (clicks % 2 ? !before : before))
        state.SkipWithError("a click did not commit");
    state.counters["Rows"] = n;
}
BENCHMARK(BM_OneCommit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
