// The attribute commands in the window: run from their menu items, with the progress window
// and the command guard around their walks, the grids shown again after them, a failed walk
// leaving the window as it was, and clicks during a walk reaching nothing.
#include "MainWindowFixture.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"
#include "platform/testing/ScriptedPrompts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace treeview;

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

class AttributeWindow : public MainWindowFixture {
protected:
    std::unique_ptr<FillRecordingWindow> form;
    std::vector<TFileInfo*> records;

    void SetUp() override
    {
        form = std::make_unique<FillRecordingWindow>(nullptr, startUp());
        form->CurrentLibrary->CheckFileExists = nullptr;
        auto* seen = new TAttribute;
        seen->Name = "Seen";
        seen->AttrType = atYesNo;
        seen->Index = 0;
        form->Attributes.AddObject(seen->Name, seen);
        for (const char* path : { "/pics/one.jpg", "/pics/two.jpg", "/pics/three.jpg" })
            records.push_back(form->CurrentLibrary->AddFileToLibrary(path));
        records[1]->BoolValues[0] = 1;
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
        form->lstFiles->SetFocusedNode(form->CurrentLibrary->FindFileNode("/pics/one.jpg")->Parent);
        ASSERT_EQ(form->CurrentFileInfo, records[0]);
        form->CurrentLibrary->Modified = false;
        form->Fills.clear();
    }

    void TearDown() override { form.reset(); }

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

    void enterRating()
    {
        form->Commands().AttributeDialog = [](TAttribute& a) {
            a.Name = "Rating";
            a.AttrType = atNumber;
            a.DefaultNumber = 3;
            return true;
        };
    }
};

TEST_F(AttributeWindow, NewFromTheMenuWalksUnderTheProgressWindowThenRefillsBothGrids)
{
    enterRating();
    std::vector<std::string> during;
    form->Commands().OnAttributeWalkStep = [&](std::size_t k) {
        if (k == 1)
            during = { form->dlgStatus->Form() ? form->dlgStatus->StatusText() : "no window",
                form->Enabled() ? "enabled" : "disabled",
                form->CommandRunning() ? "guarded" : "unguarded" };
    };
    ScriptedPrompts prompts;
    choose(form->actAttributeNew);

    EXPECT_EQ(during,
        (std::vector<std::string> { "Adding attribute to files...", "disabled", "guarded" }));
    EXPECT_EQ(state(),
        "Seen 0\nRating 0\n"
        "one.jpg: b0 3\ntwo.jpg: b1 3\nthree.jpg: b0 3\n");
    EXPECT_TRUE(form->CurrentLibrary->Modified);
    EXPECT_EQ(
        form->Fills, (std::vector<std::string> { "Quick Edit one.jpg", "File Info one.jpg" }));
    expectIdle();
}

TEST_F(AttributeWindow, EditFromTheMenuRenamesAndShowsTheStripAgain)
{
    form->Commands().AttributeDialog = [](TAttribute& a) {
        a.Name = "Watched";
        return true;
    };
    // A later file current: the strip built again makes its first file current.
    form->ShowPreview(records[2]);
    form->Fills.clear();
    ScriptedPrompts prompts;
    prompts.AnswerPickOne(mrOk, 0);
    choose(form->actAttributeEdit);

    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].Items, (std::vector<std::string> { "Seen" }));
    EXPECT_EQ(form->Attributes[0], "Watched");
    EXPECT_TRUE(form->CurrentLibrary->Modified);
    EXPECT_EQ(
        form->Fills, (std::vector<std::string> { "File Info one.jpg", "Quick Edit one.jpg" }));
    expectIdle();
}

TEST_F(AttributeWindow, DeleteFromTheMenuAsksFirst)
{
    ScriptedPrompts prompts;
    prompts.AnswerPickOne(mrOk, 0).AnswerMessage(mrNo, "Seen?");
    choose(form->actAttributeDelete);
    EXPECT_EQ(form->Attributes.Count(), 1);
    EXPECT_FALSE(form->CurrentLibrary->Modified);
    EXPECT_TRUE(form->Fills.empty());

    prompts.AnswerPickOne(mrOk, 0).AnswerMessage(mrYes, "Seen?");
    choose(form->actAttributeDelete);
    EXPECT_EQ(state(), "one.jpg:\ntwo.jpg:\nthree.jpg:\n");
    EXPECT_TRUE(form->CurrentLibrary->Modified);
    EXPECT_EQ(
        form->Fills, (std::vector<std::string> { "Quick Edit one.jpg", "File Info one.jpg" }));
    expectIdle();
}

// The failure reaches the window's error box; the files, the list and the window are as before.
TEST_F(AttributeWindow, WalkFailingPartWayLeavesTheWindowAsItWas)
{
    for (bool isNew : { true, false }) {
        SCOPED_TRACE(isNew ? "New" : "Delete");
        enterRating();
        const std::string before = state();
        form->Commands().OnAttributeWalkStep = [](std::size_t k) {
            if (k == 1)
                throw Exception("The disk went away.");
        };
        ScriptedPrompts prompts;
        if (!isNew)
            prompts.AnswerPickOne(mrOk, 0).AnswerMessage(mrYes, "Seen?");
        prompts.AnswerMessage(mrOk, "The disk went away.");
        choose(isNew ? form->actAttributeNew : form->actAttributeDelete);

        EXPECT_EQ(prompts.Pending(), 0);
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(form->CurrentLibrary->Modified);
        EXPECT_TRUE(form->Fills.empty());
        expectIdle();
    }
}

// While a walk pumps, a click on a thumbnail reaches nothing; the same click afterwards does.
TEST_F(AttributeWindow, ClicksDuringAWalkChangeNothing)
{
    enterRating();
    const TRect thumb = form->scrThumbs->ThumbnailRect(2);
    const TPoint third { (thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2 };
    auto click = [&](TWinControl& control, TPoint at) {
        SendNativeMouse(control, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(control, NativeMouseAction::Release, NativeButton::Left, at);
    };
    // The strip shows the files in the tree's order: one, three, two.
    TFileInfo* target = form->scrThumbs->Files()[2];
    ASSERT_NE(target, form->CurrentFileInfo);
    std::vector<std::string> seen;
    form->Commands().OnAttributeWalkStep = [&](std::size_t k) {
        if (k != 1)
            return;
        click(*form->scrThumbs, third);
        Application->ProcessMessages();
        seen.push_back(std::string(ExtractFileName(form->CurrentFileInfo->FileName)));
        seen.push_back(std::to_string(form->Attributes.Count()));
    };
    ScriptedPrompts prompts;
    choose(form->actAttributeNew);
    EXPECT_EQ(seen, (std::vector<std::string> { "one.jpg", "1" }));
    EXPECT_EQ(state(),
        "Seen 0\nRating 0\n"
        "one.jpg: b0 3\ntwo.jpg: b1 3\nthree.jpg: b0 3\n");

    click(*form->scrThumbs, third);
    ASSERT_TRUE(WaitWhilePumping([&] { return form->CurrentFileInfo == target; }));
}

} // namespace
