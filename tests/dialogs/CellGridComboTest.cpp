// The grid's drop-down cell editor on a shown grid driven by native input: a choice commits and
// ends, the arrows stay in the list, Escape and a cell text outside the list keep the cell, and
// each edit's combo goes once the next edit has made its own. With OV_TEST_RENDER_DIR set and
// the X platform, a picture of the dropped list over the grid is written there.
#include "dialogs/TOVCellGridCombo.h"
#include "grid/TCellGrid.h"
#include "platform/TComboBox.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

using Log = std::vector<std::string>;

// Records the grid's writes and whether its edit still ran at each.
class RecordingGrid : public TCellGrid {
public:
    RecordingGrid(TComponent* owner, Log& log)
        : TCellGrid(owner)
        , m_log(log)
    {
    }
    void SetCellValue(int col, int row, const std::string& value) override
    {
        m_log.push_back("write " + std::to_string(col) + "," + std::to_string(row) + " " + value
            + (EditActive() ? "" : " (ended)"));
        TCellGrid::SetCellValue(col, row, value);
    }

private:
    Log& m_log;
};

class CellGridComboTest : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 420);
        // Away from the form's corner, so that a placement forgetting the grid's place shows.
        grid = new RecordingGrid(form.get(), log);
        grid->SetParent(form.get());
        grid->SetColCount(5);
        grid->SetRowCount(40);
        grid->SetBounds(30, 40, 500, 340);
        grid->SetColWidths(1, 110);
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        grid->SetTabStop(true);
        grid->OnGetEditorType = [](TObject&, int col, int, TEditorType& type) {
            if (col == 1)
                type = edCustom;
        };
        grid->OnEditingDone = [this](TObject&) { log.push_back("done"); };
        link = std::make_unique<TOVCellGridCombo>();
        for (const char* item : { "", "Alpha", "Beta", "Gamma" })
            link->Items().Add(item);
        link->OnGetValue = [this](TObject& sender) {
            EXPECT_EQ(&sender, link.get());
            log.push_back("get value, index " + std::to_string(link->Combo()->ItemIndex()));
        };
        grid->SetEditLink(link.get());
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
    void TearDown() override
    {
        link.reset();
        form.reset();
        GuiTest::TearDown();
    }

    // Starts an edit of (1, row) by F2 on the grid, as a user does.
    TComboBox& startEdit(int row, const std::string& text)
    {
        grid->SetCellText(1, row, text);
        grid->FocusCell(1, row);
        if (!grid->Focused())
            grid->SetFocus();
        EXPECT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
        SendNativeKey(*grid, NativeKey::F2);
        EXPECT_TRUE(grid->EditActive());
        TComboBox* combo = link->Combo();
        EXPECT_TRUE(combo);
        EXPECT_TRUE(WaitWhilePumping([&] { return combo->Focused(); }));
        log.clear();
        return *combo;
    }
    int combosOnTheForm() const
    {
        int n = 0;
        for (int i = 0; i < form->ComponentCount(); ++i)
            n += dynamic_cast<TComboBox*>(form->Components(i)) != nullptr;
        return n;
    }

    Log log;
    std::unique_ptr<TForm> form;
    RecordingGrid* grid = nullptr;
    std::unique_ptr<TOVCellGridCombo> link;
};

TEST_F(CellGridComboTest, AChoiceFromTheDroppedListCommitsAndEndsTheEdit)
{
    TComboBox& combo = startEdit(2, "beta");
    // The cell's text chooses its item, whatever its case.
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(combo.Style(), csDropDownList);
    EXPECT_TRUE(link->WantKeyUpDown());
    // Over the cell, in the grid's parent.
    const TRect cell = grid->CellRect(1, 2);
    const TPoint at = form->ScreenToClient(grid->ClientToScreen({ cell.Left, cell.Top }));
    EXPECT_EQ(combo.Parent(), form.get());
    EXPECT_EQ(combo.Left(), at.X);
    EXPECT_EQ(combo.Top(), at.Y);
    EXPECT_EQ(combo.Width(), cell.Width() - grid->GridLineWidth());

    // Opening the list takes no focus away and ends nothing.
    SendNativeMouse(combo, NativeMouseAction::Press, NativeButton::Left, { 20, 8 });
    SendNativeMouse(combo, NativeMouseAction::Release, NativeButton::Left, { 20, 8 });
    ASSERT_TRUE(NativeComboListShowing(combo));
    EXPECT_TRUE(grid->EditActive());
    EXPECT_TRUE(log.empty());

    ClickNativeComboItem(combo, 3);
    // The owner looks at the combo before the value is read and written.
    EXPECT_EQ(log, (Log { "get value, index 3", "write 1,2 Gamma", "done" }));
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(grid->GetCellText(1, 2), "Gamma");
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_TRUE(grid->Focused());
}

TEST_F(CellGridComboTest, UpAndDownMoveThroughTheListNotTheGrid)
{
    struct Case {
        NativeKey key;
        const char* expected;
    };
    const Case cases[] = { { NativeKey::Down, "Gamma" }, { NativeKey::Up, "Alpha" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TComboBox& combo = startEdit(6, "Beta");
        SendNativeKey(combo, c.key);
        EXPECT_EQ(grid->GetCellText(1, 6), c.expected);
        EXPECT_EQ(grid->Row(), 6);
        EXPECT_EQ(grid->Col(), 1);
        EXPECT_FALSE(grid->EditActive()) << "a choice commits";
        EXPECT_EQ(log.back(), "done");
    }
}

TEST_F(CellGridComboTest, EscapeLeavesTheCellAsTheEditFoundIt)
{
    TComboBox& combo = startEdit(7, "Beta");
    // A choice moved by the program, not the user: nothing committed it.
    combo.SetItemIndex(1);
    SendNativeKey(combo, NativeKey::Escape);
    EXPECT_EQ(grid->GetCellText(1, 7), "Beta");
    EXPECT_EQ(log, Log { "done" }) << "nothing is read or written";
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(grid->Row(), 7);
    EXPECT_TRUE(grid->Focused());
}

TEST_F(CellGridComboTest, ACellTextOutsideTheListSurvivesAnEditWithoutAChoice)
{
    for (NativeKey leave : { NativeKey::Return, NativeKey::Tab }) {
        TComboBox& combo = startEdit(3, "Delta");
        EXPECT_EQ(combo.ItemIndex(), -1);
        SendNativeKey(combo, leave);
        EXPECT_FALSE(grid->EditActive());
        EXPECT_EQ(grid->GetCellText(1, 3), "Delta");
        EXPECT_EQ(log, (Log { "get value, index -1", "done" }));
    }
}

TEST_F(CellGridComboTest, AClickOnAnotherCellCommitsIntoTheEditedCell)
{
    TComboBox& combo = startEdit(4, "Alpha");
    grid->SetCellText(1, 9, "nine");
    // A choice the program made: only leaving the combo commits it.
    combo.SetItemIndex(3);
    const TRect target = grid->CellRect(1, 9);
    const TPoint at { target.Left + 5, target.Top + 5 };
    SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, at);
    SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, at);
    EXPECT_EQ(log, (Log { "get value, index 3", "write 1,4 Gamma", "done" }));
    EXPECT_EQ(grid->GetCellText(1, 4), "Gamma");
    EXPECT_EQ(grid->GetCellText(1, 9), "nine");
    EXPECT_EQ(grid->Row(), 9);
    EXPECT_FALSE(grid->EditActive());
}

TEST_F(CellGridComboTest, FiftyEditsLeaveOneCombo)
{
    for (int i = 0; i < 50; ++i) {
        TComboBox& combo = startEdit(10 + i % 7, "Alpha");
        SendNativeKey(combo, i % 2 ? NativeKey::Down : NativeKey::Return);
        ASSERT_FALSE(grid->EditActive());
    }
    EXPECT_TRUE(WaitWhilePumping([&] { return combosOnTheForm() == 1; }));
    EXPECT_EQ(combosOnTheForm(), 1);
    // The last edit of row 11 went Down from Alpha, that of row 12 ended by Return.
    EXPECT_EQ(grid->GetCellText(1, 11), "Beta");
    EXPECT_EQ(grid->GetCellText(1, 12), "Alpha");
}

TEST_F(CellGridComboTest, DrawsTheDroppedListOverTheGrid)
{
    for (int row = 1; row < 12; ++row) {
        grid->SetCellText(0, row, "Row " + std::to_string(row));
        grid->SetCellText(1, row, row % 2 ? "Alpha" : "Beta");
        grid->SetCellText(2, row, std::to_string(row * 17));
    }
    TComboBox& combo = startEdit(4, "Beta");
    SendNativeMouse(combo, NativeMouseAction::Press, NativeButton::Left, { 20, 8 });
    SendNativeMouse(combo, NativeMouseAction::Release, NativeButton::Left, { 20, 8 });
    ASSERT_TRUE(NativeComboListShowing(combo));
    EXPECT_EQ(
        NativeComboListTexts(combo), (std::vector<std::string> { "", "Alpha", "Beta", "Gamma" }));
    const char* out = std::getenv("OV_TEST_RENDER_DIR");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!out || !*out || !platform || std::string(platform) != "xcb")
        GTEST_SKIP() << "a picture needs OV_TEST_RENDER_DIR and the X platform";
    // The list is a window of its own: the picture is taken of the whole screen.
    WaitWhilePumping([] { return false; }, 500);
    const std::string command = "import -window root '" + std::string(out) + "/combo.png'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
