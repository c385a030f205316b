// Typing into the grid's open in-place editor on the 100,000 x 10 grid: one character (a letter,
// then Backspace, so the text stays short) from its message to the end of the repaint it causes.
// Only the cell and the editor are repainted (InplaceEditTest checks the region).
#include "BenchSize.h"
#include "grid/TCellGrid.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace grid;

namespace {

void BM_GridTypeOneCharacter(benchmark::State& state)
{
    StartGuiForTests();
    const int rows = benchSize(100000, 2000);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 1040, 740);
    auto* grid = new TCellGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 1000, 700);
    grid->SetColCount(10);
    grid->SetDefaultColWidth(95);
    grid->SetRowCount(rows + 1);
    grid->BeginUpdate();
    for (int row = 1; row <= rows; ++row) {
        for (int col = 0; col < 10; ++col) {
            std::string text = "cell-" + std::to_string(row) + "-" + std::to_string(col);
            text.resize(20, 'x');
            grid->SetCellText(col, row, text);
        }
    }
    grid->EndUpdate();
    grid->SetOptions(grid->Options() + TGridOptions { goEditing });
    form->Show();
    WaitWhilePumping([&] { return grid->PaintCounter() > 0; });
    grid->SetTopRow(rows / 2);
    grid->FocusCell(3, rows / 2 + 5);
    grid->SetFocus();
    grid->SetEditorMode(true);
    TCellInplaceEdit* editor = grid->GetInplaceEditor();
    if (!editor) {
        state.SkipWithError("the editor did not open");
        return;
    }
    grid->Update();
    editor->Update();
    const std::uint32_t before = grid->PaintCounter();
    bool letter = true;
    for (auto _ : state) {
        editor->Perform(WM_CHAR, letter ? 'x' : '\b', 0);
        letter = !letter;
        grid->Update();
        editor->Update();
    }
    state.counters["grid passes"] = benchmark::Counter(
        double(grid->PaintCounter() - before), benchmark::Counter::kAvgIterations);
    form.reset();
}

} // namespace

BENCHMARK(BM_GridTypeOneCharacter)->Unit(benchmark::kMicrosecond);
