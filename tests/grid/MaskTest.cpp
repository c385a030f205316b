// Cells with an edit mask: the in-place editor fills the mask's places, a filled mask moves on
// with Navigation.AdvanceAuto, and Navigation.ImproveMaskSel selects the first place on entry.
#include "grid/TCellGrid.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <gtest/gtest.h>
#include <memory>

using namespace grid;

namespace {

class MaskedCells : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        grid = new TCellGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(10);
        grid->SetRowCount(100);
        grid->SetBounds(0, 0, 400, 300);
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        // Column 1 (real) holds codes like "12-34".
        grid->OnGetEditMask = [this](TObject&, int col, int, std::string& mask) {
            masks.push_back(col);
            if (col == 1)
                mask = "00-00;1;_";
        };
        form->Show();
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
    void TearDown() override
    {
        form.reset();
        GuiTest::TearDown();
    }
    TCellInplaceEdit* editor() const { return grid->GetInplaceEditor(); }
    bool editorShows() const { return editor() && editor()->Visible() && grid->EditorMode(); }
    void typeText(std::u16string_view text)
    {
        // Sends a single UTF-16 unit at a time, unlike the other fixtures' helpers. None of the
        // texts here contain surrogate pairs.
        for (char16_t c : text) {
            TWinControl& target = editorShows() ? static_cast<TWinControl&>(*editor()) : *grid;
            SendNativeText(target, std::u16string_view(&c, 1));
        }
    }

    std::unique_ptr<TForm> form;
    TCellGrid* grid = nullptr;
    std::vector<int> masks;
};

TEST_F(MaskedCells, TypingFillsTheMasksPlacesAndRefusesTheRest)
{
    struct Case {
        std::u16string typed;
        std::string text;
        int beeps;
    };
    // For "1a2", the letter is refused with a beep and the mask supplies the dash, so the text
    // reads "12-".
    const Case cases[] = {
        { u"1234", "12-34", 0 },
        { u"1a2", "12-", 1 },
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        grid->FocusCell(1, row++);
        const int before = editor() ? editor()->BeepCount() : 0;
        typeText(c.typed);
        ASSERT_TRUE(editorShows());
        EXPECT_EQ(editor()->Text(), c.text);
        EXPECT_EQ(grid->GetCellText(1, grid->Row()), c.text);
        EXPECT_EQ(editor()->BeepCount() - before, c.beeps);
        // The last mask query must have asked about column 1, the cell being edited.
        EXPECT_EQ(masks.back(), 1) << "read on the real column";
        SendNativeKey(*editor(), NativeKey::Escape, {}, u"\x1b");
    }
    // A column without a mask takes anything.
    grid->FocusCell(2, 1);
    typeText(u"ab");
    EXPECT_EQ(editor()->Text(), "ab");
}

TEST_F(MaskedCells, AFilledMaskMovesOnOnlyWithAdvanceAuto)
{
    // AdvanceOnEnter is on in both passes. Only AdvanceAuto decides whether filling the last place
    // commits the text and moves on to column 2.
    grid->Navigation.AdvanceOnEnter = true;
    for (const bool advanceAuto : { false, true }) {
        SCOPED_TRACE(advanceAuto);
        grid->Navigation.AdvanceAuto = advanceAuto;
        grid->FocusCell(1, 5);
        typeText(u"1234");
        EXPECT_EQ(grid->GetCellText(1, 5), "12-34");
        EXPECT_EQ(grid->EditActive(), !advanceAuto);
        EXPECT_EQ(grid->Col(), advanceAuto ? 2 : 1);
        // Only the pass without AdvanceAuto still has an edit open, and Escape closes it before
        // the next pass types into the same cell.
        if (grid->EditActive())
            SendNativeKey(*editor(), NativeKey::Escape, {}, u"\x1b");
    }
}

TEST_F(MaskedCells, EnteringSelectsTheFirstPlaceWithImproveMaskSel)
{
    grid->SetCellText(1, 1, "12-34");
    // ImproveMaskSel selects the first place on entry, one character at position 0, so the typed 9
    // replaces the 1 and gives "92-34".
    grid->Navigation.ImproveMaskSel = true;
    SendNativeKey(*grid, NativeKey::F2);
    ASSERT_TRUE(editorShows());
    EXPECT_EQ(editor()->SelStart(), 0);
    EXPECT_EQ(editor()->SelLength(), 1);
    typeText(u"9");
    EXPECT_EQ(grid->GetCellText(1, 1), "92-34");
}

} // namespace
