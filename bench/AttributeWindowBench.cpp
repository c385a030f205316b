// New and Delete Attribute as the window runs them, in a library of 100,000 files in 1,000
// directories with 20 attributes: the action, the dialog (filled and closed with OK by a script),
// the walk under the progress window with the pump, and the refills after it. One directory's
// files show in the strip; the names are of no supported type, so no picture is decoded.
#include "BenchSize.h"
#include "BenchWindow.h"
#include "TfrmAttributeEdit.h"
#include "platform/Application.h"
#include "platform/TButton.h"
#include "platform/TEdit.h"
#include "platform/TRadioGroup.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace treeview;

namespace {

std::string pathOf(int i)
{
    char path[96];
    std::snprintf(path, sizeof path, "/home/someone/Pictures/dir%04d/IMG_%06d.raw", i / 100, i);
    return path;
}

struct Window : BenchWindow {
    Window()
    {
        for (int i = 0; i < 20; ++i) {
            auto* a = new TAttribute;
            a->Name = "attr" + std::to_string(i);
            a->AttrType = static_cast<std::int8_t>(i % 3);
            a->Index = i / 3;
            a->DefaultText = "default";
            form->Attributes.AddObject(a->Name, a);
        }
        TBaseTree& files = *form->lstFiles;
        files.BeginUpdate();
        for (int i = 0; i < benchSize(100000, 1000); ++i)
            form->CurrentLibrary->AddFileToLibrary(pathOf(i));
        files.EndUpdate();
        form->Show();
        files.SetFocusedNode(form->CurrentLibrary->FindFileNode(pathOf(0))->Parent);
        Application->ProcessMessages();
    }

    void newAttribute()
    {
        ScriptedPrompts prompts;
        prompts.AnswerForm("Edit Attribute", [](TForm& shown) {
            auto& d = dynamic_cast<TfrmAttributeEdit&>(shown);
            d.edtName->SetText("Rating");
            ClickNativeRadioItem(*d.rgpType, atNumber);
            d.edtDefault->SetText("3");
            SendNativeMouse(*d.btnOK, NativeMouseAction::Press, NativeButton::Left, { 8, 8 });
            SendNativeMouse(*d.btnOK, NativeMouseAction::Release, NativeButton::Left, { 8, 8 });
        });
        form->actAttributeNew->Execute();
    }
    void deleteLast()
    {
        ScriptedPrompts prompts;
        prompts.AnswerPickOne(mrOk, form->Attributes.Count() - 1).AnswerMessage(mrYes);
        form->actAttributeDelete->Execute();
    }
};

void BM_NewAttribute(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        w.newAttribute();
        state.PauseTiming();
        if (w.form->Attributes.Count() != 21)
            state.SkipWithError("the attribute was not added");
        w.deleteLast();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewAttribute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_DeleteAttribute(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        w.newAttribute();
        state.ResumeTiming();
        w.deleteLast();
        state.PauseTiming();
        if (w.form->Attributes.Count() != 20)
            state.SkipWithError("the attribute was not deleted");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteAttribute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
