// The attribute commands in the window: run from their menu items with the real dialog, the
// progress window and the command guard around their walks, the grids shown again after them,
// a failed walk leaving the window as it was, and clicks during a walk reaching nothing.
#include "MainWindowFixture.h"
#include "TfrmAttributeEdit.h"
#include "platform/TButton.h"
#include "platform/TEdit.h"
#include "platform/TRadioGroup.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"
#include "platform/testing/ScriptedPrompts.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using grid::TCellGrid;

namespace {

// A window that records each refill of its attribute grids with the file current then.
class FillRecordingWindow : public TfrmMain {
public:
    using TfrmMain::TfrmMain;
    std::vector<std::string> Fills;

    void FillFileInfoGrid() override
    {
        TfrmMain::FillFileInfoGrid();
        Fills.push_back("File Info " + current());
    }
    void FillQuickEditGrid() override
    {
        TfrmMain::FillQuickEditGrid();
        Fills.push_back("Quick Edit " + current());
    }

private:
    std::string current() const
    {
        return CurrentFileInfo ? std::string(ExtractFileName(CurrentFileInfo->FileName)) : "none";
    }
};

using Texts = std::vector<std::string>;

void clickAt(TWinControl& control, TPoint at)
{
    SendNativeMouse(control, NativeMouseAction::Press, NativeButton::Left, at);
    SendNativeMouse(control, NativeMouseAction::Release, NativeButton::Left, at);
}

// The check box at the left of a value cell.
void clickBox(TCellGrid& grid, int row)
{
    const TRect r = grid.CellRect(1, row);
    clickAt(grid, { r.Left + 2 + grid.ControlLook().CheckSize / 2, r.Top + r.Height() / 2 });
}

// The dialog filled as a user fills it: the name typed over, the type clicked (-1 leaves it),
// the default typed, then OK.
std::function<void(TForm&)> fillDialog(std::string name, int type, std::string value)
{
    return [=](TForm& form) {
        auto& d = dynamic_cast<TfrmAttributeEdit&>(form);
        d.edtName->SetText(name);
        if (type >= 0)
            ClickNativeRadioItem(*d.rgpType, type);
        if (d.edtDefault->Enabled())
            d.edtDefault->SetText(value);
        clickAt(*d.btnOK, { 8, 8 });
    };
}

class AttributeWindow : public MainWindowFixture {
protected:
    std::unique_ptr<FillRecordingWindow> form;
    std::vector<TFileInfo*> records;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        form = std::make_unique<FillRecordingWindow>(nullptr, startUp());
        form->CurrentLibrary->CheckFileExists = nullptr;
        auto* seen = new TAttribute;
        seen->Name = "Seen";
        seen->AttrType = atYesNo;
        seen->Index = 0;
        form->Attributes.AddObject(seen->Name, seen);
        for (const char* path : { "/pics/one.raw", "/pics/two.raw", "/pics/three.raw" })
            records.push_back(form->CurrentLibrary->AddFileToLibrary(path));
        records[1]->BoolValues[0] = 1;
        form->SetBounds(0, 0, 1000, 700);
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
        form->lstFiles->SetFocusedNode(form->CurrentLibrary->FindFileNode("/pics/one.raw")->Parent);
        ASSERT_EQ(form->CurrentFileInfo, records[0]);
        form->CurrentLibrary->Modified = false;
        form->Fills.clear();
    }

    void TearDown() override
    {
        form.reset();
        MainWindowFixture::TearDown();
    }

    TMenuItem& attributesMenu()
    {
        TMenuItem* bar = form->mnuMain->Items();
        for (int i = 0; i < bar->Count(); ++i)
            if (bar->Items(i)->Caption() == "A&ttributes")
                return *bar->Items(i);
        throw std::logic_error("no Attributes menu");
    }
    // Chooses the Attributes menu's entry as a user does, once the idle update enabled it.
    void choose(TAction* action)
    {
        RunIdle();
        TMenuItem& menu = attributesMenu();
        OpenNativeSubmenu(menu);
        for (int i = 0; i < menu.Count(); ++i)
            if (menu.Items(i)->Action() == action)
                ClickNativeMenuEntry(*menu.Items(i));
        RunIdle();
    }
    void chooseInQuickEdit(int item)
    {
        form->pagAttributeEditors->SetActivePage(form->tabQuickEdit);
        form->cbxQuickEditAttribute->SetDroppedDown(true);
        ASSERT_TRUE(NativeComboListShowing(*form->cbxQuickEditAttribute));
        ClickNativeComboItem(*form->cbxQuickEditAttribute, item);
        ASSERT_EQ(form->cbxQuickEditAttribute->ItemIndex(), item);
    }

    Texts column(TCellGrid& grid, int col)
    {
        Texts out;
        for (int row = 1; row < grid.RowCount(); ++row)
            out.emplace_back(grid.Cells(col, row));
        return out;
    }
    Texts chooser()
    {
        Texts out;
        const TStringList& items = form->cbxQuickEditAttribute->Items();
        for (int i = 0; i < items.Count(); ++i)
            out.push_back(items[i]);
        return out;
    }

    // The list and each file's Yes/No and Number values.
    std::string state() const
    {
        std::string out;
        for (int i = 0; i < form->Attributes.Count(); ++i) {
            const auto* a = static_cast<const TAttribute*>(form->Attributes.Objects(i));
            out += form->Attributes[i] + " " + std::to_string(a->Index) + "\n";
        }
        for (const TFileInfo* f : records) {
            out += std::string(ExtractFileName(f->FileName)) + ":";
            for (std::uint8_t b : f->BoolValues)
                out += " b" + std::to_string(b);
            for (std::int16_t n : f->NumberValues)
                out += " " + std::to_string(n);
            out += "\n";
        }
        return out;
    }

    // The window as a walk leaves it: the progress window gone, input back, no command running.
    void expectIdle()
    {
        EXPECT_EQ(form->dlgStatus->Form(), nullptr);
        EXPECT_TRUE(form->Enabled());
        EXPECT_FALSE(form->CommandRunning());
        EXPECT_FALSE(form->CurrentLibrary->Busy);
    }
};

TEST_F(AttributeWindow, NewFromTheMenuWalksUnderTheProgressWindowThenRefillsBothGrids)
{
    std::vector<std::string> during;
    form->Commands().OnAttributeWalkStep = [&](std::size_t k) {
        if (k == 1)
            during = { form->dlgStatus->Form() ? form->dlgStatus->StatusText() : "no window",
                form->Enabled() ? "enabled" : "disabled",
                form->CommandRunning() ? "guarded" : "unguarded" };
    };
    ScriptedPrompts prompts;
    prompts.AnswerForm("Edit Attribute", fillDialog("Rating", atNumber, "3"));
    choose(form->actAttributeNew);

    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(during, (Texts { "Adding attribute to files...", "disabled", "guarded" }));
    EXPECT_EQ(state(),
        "Seen 0\nRating 0\n"
        "one.raw: b0 3\ntwo.raw: b1 3\nthree.raw: b0 3\n");
    EXPECT_TRUE(form->CurrentLibrary->Modified);
    EXPECT_EQ(form->Fills, (Texts { "Quick Edit one.raw", "File Info one.raw" }));
    EXPECT_EQ(column(*form->grdFileInfo, 0), (Texts { "File Name", "Path", "Seen", "Rating" }));
    EXPECT_EQ(form->grdFileInfo->Cells(1, 4), "3");
    EXPECT_EQ(chooser(), (Texts { "File Name", "Path", "Seen", "Rating" }));
    expectIdle();
}

// The renamed attribute stays chosen in Quick Edit, and every list shows its new name.
TEST_F(AttributeWindow, ARenameShowsInThePickListTheChooserAndFileInfo)
{
    chooseInQuickEdit(2);
    // A later file current: the strip built again makes its first file current.
    form->ShowPreview(records[2]);
    form->Fills.clear();
    ScriptedPrompts prompts;
    prompts.AnswerPickOne(mrOk, 0);
    prompts.AnswerForm("Edit Attribute", fillDialog("Watched", -1, ""));
    choose(form->actAttributeEdit);

    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(prompts.Records()[0].Items, Texts { "Seen" });
    EXPECT_EQ(form->Attributes[0], "Watched");
    EXPECT_TRUE(form->CurrentLibrary->Modified);
    EXPECT_EQ(form->Fills, (Texts { "File Info one.raw", "Quick Edit one.raw" }));
    EXPECT_EQ(column(*form->grdFileInfo, 0), (Texts { "File Name", "Path", "Watched" }));
    EXPECT_EQ(chooser(), (Texts { "File Name", "Path", "Watched" }));
    EXPECT_EQ(form->cbxQuickEditAttribute->ItemIndex(), 2);

    prompts.AnswerPickOne(mrCancel, -1);
    choose(form->actAttributeEdit);
    EXPECT_EQ(prompts.Records().back().Items, Texts { "Watched" });
    expectIdle();
}

// The question comes first; after Yes the grids show nothing of the attribute, also when
// Quick Edit had it chosen.
TEST_F(AttributeWindow, DeleteFromTheMenuAsksFirstAndTheGridsLetGo)
{
    chooseInQuickEdit(2);
    form->Fills.clear();
    ScriptedPrompts prompts;
    prompts.AnswerPickOne(mrOk, 0).AnswerMessage(mrNo, "Seen?");
    choose(form->actAttributeDelete);
    EXPECT_EQ(form->Attributes.Count(), 1);
    EXPECT_FALSE(form->CurrentLibrary->Modified);
    EXPECT_TRUE(form->Fills.empty());

    prompts.AnswerPickOne(mrOk, 0).AnswerMessage(mrYes, "Seen?");
    choose(form->actAttributeDelete);
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(state(), "one.raw:\ntwo.raw:\nthree.raw:\n");
    EXPECT_TRUE(form->CurrentLibrary->Modified);
    EXPECT_EQ(form->Fills, (Texts { "Quick Edit one.raw", "File Info one.raw" }));
    EXPECT_EQ(column(*form->grdFileInfo, 0), (Texts { "File Name", "Path" }));
    EXPECT_EQ(chooser(), (Texts { "File Name", "Path" }));
    EXPECT_EQ(form->cbxQuickEditAttribute->ItemIndex(), 0);
    EXPECT_EQ(column(*form->grdQuickEdit, 1), (Texts { "one.raw", "three.raw", "two.raw" }));
    expectIdle();
}

// The failure reaches the window's error box; the files, the list, the grids and the window are
// as before.
TEST_F(AttributeWindow, WalkFailingPartWayLeavesTheWindowAsItWas)
{
    for (bool isNew : { true, false }) {
        SCOPED_TRACE(isNew ? "New" : "Delete");
        const std::string before = state();
        form->Commands().OnAttributeWalkStep = [](std::size_t k) {
            if (k == 1)
                throw Exception("The disk went away.");
        };
        ScriptedPrompts prompts;
        if (isNew)
            prompts.AnswerForm("Edit Attribute", fillDialog("Rating", atNumber, "3"));
        else
            prompts.AnswerPickOne(mrOk, 0).AnswerMessage(mrYes, "Seen?");
        prompts.AnswerMessage(mrOk, "The disk went away.");
        choose(isNew ? form->actAttributeNew : form->actAttributeDelete);

        EXPECT_EQ(prompts.Pending(), 0);
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(form->CurrentLibrary->Modified);
        EXPECT_TRUE(form->Fills.empty());
        EXPECT_EQ(column(*form->grdFileInfo, 0), (Texts { "File Name", "Path", "Seen" }));
        EXPECT_EQ(chooser(), (Texts { "File Name", "Path", "Seen" }));
        expectIdle();
    }
}

// While a walk pumps, clicks on a File Info check box, a Quick Edit check box and a thumbnail
// reach nothing; the same clicks afterwards do.
TEST_F(AttributeWindow, ClicksDuringAWalkChangeNothing)
{
    chooseInQuickEdit(2);
    form->pagAttributeEditors->SetActivePage(form->tabFileInfo);
    // The strip and Quick Edit show the files in the tree's order: one, three, two.
    TFileInfo* two = records[1];
    ASSERT_EQ(form->scrThumbs->Files()[2], two);
    ASSERT_EQ(form->grdQuickEdit->GetCellObject(0, 3), two);
    const TRect thumb = form->scrThumbs->ThumbnailRect(2);
    const TPoint onTwo { (thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2 };
    auto clickAll = [&] {
        form->pagAttributeEditors->SetActivePage(form->tabFileInfo);
        clickBox(*form->grdFileInfo, 3);
        form->pagAttributeEditors->SetActivePage(form->tabQuickEdit);
        clickBox(*form->grdQuickEdit, 3);
        clickAt(*form->scrThumbs, onTwo);
        Application->ProcessMessages();
    };

    std::string during;
    form->Commands().OnAttributeWalkStep = [&](std::size_t k) {
        if (k != 1)
            return;
        const std::string before = state();
        clickAll();
        during = state() == before ? "unchanged" : "changed:\n" + state();
        during += " " + std::string(ExtractFileName(form->CurrentFileInfo->FileName));
    };
    ScriptedPrompts prompts;
    prompts.AnswerForm("Edit Attribute", fillDialog("Rating", atNumber, "3"));
    choose(form->actAttributeNew);
    EXPECT_EQ(during, "unchanged one.raw");
    EXPECT_EQ(state(),
        "Seen 0\nRating 0\n"
        "one.raw: b0 3\ntwo.raw: b1 3\nthree.raw: b0 3\n");

    form->Commands().OnAttributeWalkStep = nullptr;
    clickAll();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->CurrentFileInfo == two; }));
    // File Info ticked the current file's Seen, Quick Edit cleared two's.
    EXPECT_EQ(state(),
        "Seen 0\nRating 0\n"
        "one.raw: b1 3\ntwo.raw: b0 3\nthree.raw: b0 3\n");
}

} // namespace
