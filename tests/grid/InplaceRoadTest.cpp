// The edNormal road on a grid shown on a form, driven by native keys and clicks: what the grid
// tells and asks, in order, from the start of an edit to its end, and what the cell holds.
#include "EditRecorder.h"
#include "grid/TCellGrid.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace grid;
using Lines = std::vector<std::string>;

namespace {

// Sets up a grid like the one above, plus a TEdit beside it that can take the focus away. An
// EditRecorder turns the grid's events into lines, and cell 1,1 starts as "old".
class InplaceRoad : public GuiTest {
public:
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
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(420, 10, 150, 24);
        recorder = std::make_unique<EditRecorder>(*grid);
        grid->SetCellText(1, 1, "old");
        form->Show();
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
        // Takes whatever setup produced, so each test starts with an empty record.
        recorder->Take();
    }
    void TearDown() override
    {
        // The recorder is released while the grid it watches is still alive.
        recorder.reset();
        form.reset();
        GuiTest::TearDown();
    }

    TCellInplaceEdit* editor() const { return grid->GetInplaceEditor(); }
    bool editorShows() const { return editor() && editor()->Visible() && grid->EditorMode(); }
    // Types text a character at a time where the keys go: the grid, then its editor.
    void type(std::u16string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::size_t n = (text[i] >= 0xD800 && text[i] <= 0xDBFF) ? 2 : 1;
            TWinControl& target = editorShows() ? static_cast<TWinControl&>(*editor()) : *grid;
            SendNativeText(target, text.substr(i, n));
            i += n - 1;
        }
    }
    void key(NativeKey k, std::u16string_view text = {}, NativeModifiers mods = {})
    {
        // Keys go to the editor while it shows, and otherwise to the grid.
        TWinControl& target = editorShows() ? static_cast<TWinControl&>(*editor()) : *grid;
        SendNativeKey(target, k, mods, text);
    }
    void clickCell(int col, int row)
    {
        const TRect r = grid->CellRect(col, row);
        // Five pixels inside the cell's top-left corner keeps the click within the cell.
        const TPoint at { r.Left + 5, r.Top + 5 };
        SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, at);
    }
    // Starts an edit of the current cell by typing "a" over "old".
    void startEdit()
    {
        // Typing on the grid opens the editor with the typed character replacing "old". The only
        // event recorded is the editor-type query for 1,1.
        type(u"a");
        ASSERT_TRUE(editorShows());
        ASSERT_TRUE(WaitWhilePumping([&] { return editor()->Focused(); }));
        ASSERT_EQ(grid->GetCellText(1, 1), "a");
        ASSERT_EQ(recorder->Take(), Lines { "EditorType 1,1" });
    }

    std::unique_ptr<TForm> form;
    TCellGrid* grid = nullptr;
    TEdit* other = nullptr;
    std::unique_ptr<EditRecorder> recorder;
};

TEST_F(InplaceRoad, EachWayOfLeavingEndsTheEditOnceInItsOrder)
{
    struct Case {
        const char* name;
        std::function<void(InplaceRoad&)> leave;
        Lines expected;
        TPoint cell; // the current cell afterwards
    };
    // Return, Tab, leaving for another control, and HandleEditorKey with VK_RETURN all validate
    // first, then report the change, then EditingDone, then ask CanEdit for the cell that is now
    // current. A click on another cell announces the row, column and cell changes before
    // validating, and EditingDone comes last, after CanEdit for the new cell 3,4.
    const Case cases[] = {
        { "Return", [](InplaceRoad& t) { t.key(NativeKey::Return, u"\r"); },
            { "Validate 1,1 a", "CellsChanged 1,1", "EditingDone", "CanEdit 1,1" }, { 1, 1 } },
        { "Tab", [](InplaceRoad& t) { t.key(NativeKey::Tab, u"\t"); },
            { "Validate 1,1 a", "CellsChanged 1,1", "EditingDone", "CanEdit 1,1", "ColChanging 1>2",
                "CellChanging 1,1>2,1", "CanEdit 2,1" },
            { 2, 1 } },
        { "a click on another cell", [](InplaceRoad& t) { t.clickCell(3, 4); },
            { "RowChanging 1>4", "ColChanging 1>3", "CellChanging 1,1>3,4", "Validate 1,1 a",
                "CellsChanged 1,1", "CanEdit 3,4", "EditingDone" },
            { 3, 4 } },
        { "a click on another control",
            [](InplaceRoad& t) {
                SendNativeMouse(*t.other, NativeMouseAction::Press, NativeButton::Left, { 5, 5 });
                SendNativeMouse(*t.other, NativeMouseAction::Release, NativeButton::Left, { 5, 5 });
                ASSERT_TRUE(WaitWhilePumping([&] { return t.other->Focused(); }));
            },
            { "Validate 1,1 a", "CellsChanged 1,1", "EditingDone", "CanEdit 1,1" }, { 1, 1 } },
        { "HandleEditorKey(13)", [](InplaceRoad& t) { t.grid->HandleEditorKey(VK_RETURN, {}); },
            { "Validate 1,1 a", "CellsChanged 1,1", "EditingDone", "CanEdit 1,1" }, { 1, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets itself. goTabs lets Tab move to the next column, the cell goes back to
        // "old", and the focus returns to the grid, because the previous case may have left it on
        // the other control.
        grid->SetOptions(grid->Options() + TGridOptions { goTabs });
        grid->FocusCell(1, 1);
        grid->SetCellText(1, 1, "old");
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
        recorder->Take();
        startEdit();
        c.leave(*this);
        // Some ways of leaving end the edit only as messages are pumped. The wait is not asserted,
        // so any mismatch shows in the checks below.
        WaitWhilePumping([&] { return !grid->EditActive() && !editorShows(); });
        EXPECT_EQ(recorder->Take(), c.expected);
        EXPECT_FALSE(grid->EditActive());
        EXPECT_FALSE(editorShows());
        // Whichever way the edit ends, the typed "a" stays in the cell.
        EXPECT_EQ(grid->GetCellText(1, 1), "a");
        EXPECT_EQ(TPoint(grid->Col(), grid->Row()), c.cell);
    }
}

TEST_F(InplaceRoad, HandleEditorKeyWithoutAnEditOnlyFocusesTheGrid)
{
    other->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return other->Focused(); }));
    // With no edit going, HandleEditorKey records nothing and leaves the current cell where it is;
    // it only moves the focus to the grid.
    grid->HandleEditorKey(VK_RETURN, {});
    EXPECT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    EXPECT_EQ(recorder->Take(), Lines {});
    EXPECT_EQ(TPoint(grid->Col(), grid->Row()), TPoint(1, 1));
}

TEST_F(InplaceRoad, AMenuOpeningEndsNothing)
{
    startEdit();
    TPopupMenu menu(form.get());
    auto* item = new TMenuItem(&menu);
    item->SetCaption("Entry");
    menu.Items()->Add(item);
    const TPoint at = grid->ClientToScreen({ 5, 5 });
    menu.Popup(at.X, at.Y);
    ASSERT_TRUE(WaitWhilePumping([&] { return NativePopupShowing(menu); }));
    CloseNativeMenus(menu);
    ASSERT_TRUE(WaitWhilePumping([&] { return !NativePopupShowing(menu); }));
    // Pumps for a while with a condition that never holds, giving late focus or close messages a
    // chance to arrive before the check that nothing ended.
    WaitWhilePumping([] { return false; }, 30);
    EXPECT_EQ(recorder->Take(), Lines {});
    EXPECT_TRUE(grid->EditActive());
    EXPECT_TRUE(editor()->Focused());
}

TEST_F(InplaceRoad, EscapePutsBackTheEditsStartWithoutValidating)
{
    startEdit();
    type(u"bc");
    // Escape puts "old" back in both the cell and SavedCellText without asking Validate, so the
    // only line recorded is EditingDone.
    key(NativeKey::Escape, u"\x1b");
    EXPECT_EQ(grid->GetCellText(1, 1), "old");
    EXPECT_EQ(grid->SavedCellText(), "old");
    EXPECT_EQ(recorder->Take(), Lines { "EditingDone" });
    EXPECT_FALSE(grid->EditActive());
}

TEST_F(InplaceRoad, ARefusedValueKeepsTheEditAndTheCell)
{
    grid->SetOptions(grid->Options() + TGridOptions { goTabs });
    struct Case {
        const char* name;
        NativeKey key;
        std::u16string text;
    };
    const Case cases[] = {
        { "Return", NativeKey::Return, u"\r" },
        { "Up", NativeKey::Up, {} },
        { "Down", NativeKey::Down, {} },
        { "Tab", NativeKey::Tab, u"\t" },
    };
    // From here on the recorder refuses every value at Validate.
    recorder->Valid = false;
    grid->FocusCell(1, 2);
    grid->SetCellText(1, 2, "old");
    recorder->Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's Escape closed the editor, so this "x" goes to the grid and opens a
        // new edit.
        type(u"x");
        ASSERT_TRUE(editorShows());
        recorder->Take();
        key(c.key, c.text);
        // Each key asks Validate once. After the refusal, the cell and the editor both show "old"
        // again, and both the current cell and the edit stay.
        EXPECT_EQ(recorder->Take(), Lines { "Validate 1,2 x" });
        EXPECT_EQ(grid->GetCellText(1, 2), "old");
        EXPECT_EQ(editor()->Text(), "old");
        EXPECT_EQ(TPoint(grid->Col(), grid->Row()), TPoint(1, 2));
        EXPECT_TRUE(grid->EditActive());
        EXPECT_TRUE(editorShows());
        // Escape ends the edit that was kept, so the next case opens a fresh one.
        key(NativeKey::Escape, u"\x1b");
        recorder->Take();
    }
}

TEST_F(InplaceRoad, ReturnOnACheckBoxCellAdvancesWithoutAnEditor)
{
    grid->AddCheckBox(2, 3, false, false);
    grid->FocusCell(2, 3);
    recorder->Take();
    key(NativeKey::Return, u"\r");
    // Without AdvanceOnEnter, Return on a check-box cell moves nothing and records nothing.
    EXPECT_EQ(TPoint(grid->Col(), grid->Row()), TPoint(2, 3)) << "no AdvanceOnEnter";
    EXPECT_EQ(recorder->Take(), Lines {});
    grid->Navigation.AdvanceOnEnter = true;
    key(NativeKey::Return, u"\r");
    EXPECT_EQ(TPoint(grid->Col(), grid->Row()), TPoint(3, 3));
    // With AdvanceOnEnter, Return moves one column right, from 2,3 to 3,3, and opens no editor on
    // either cell.
    EXPECT_EQ(recorder->Take(), (Lines { "CellChanging 2,3>3,3", "CanEdit 3,3" }));
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(InplaceRoad, ACellRefusedByOnCanEditCellTakesNoEditorAndTheNextOneDoes)
{
    // The recorder now refuses editing. While the refused cell is current, the grid reports
    // goEditing as off, and it reports it as on again once an allowed cell is current.
    recorder->CanEdit = false;
    grid->FocusCell(2, 1);
    EXPECT_FALSE(grid->Options().Contains(goEditing));
    type(u"z");
    EXPECT_FALSE(grid->EditActive());
    recorder->CanEdit = true;
    grid->FocusCell(3, 1);
    EXPECT_TRUE(grid->Options().Contains(goEditing));
    recorder->Take();
    type(u"z");
    EXPECT_TRUE(grid->EditActive());
    EXPECT_EQ(grid->GetCellText(3, 1), "z");
}

TEST_F(InplaceRoad, ATypedCharacterOutsideTheBasicPlaneStartsTheEditWhole)
{
    // A surrogate pair typed on the grid opens the edit with the whole character, and "b" follows
    // it.
    type(u"\U0001F600b");
    EXPECT_EQ(grid->GetCellText(1, 1),
        "\xF0\x9F\x98\x80"
        "b");
}

} // namespace

namespace {

TEST_F(InplaceRoad, TheFocusGoingToTheGridEndsNothing)
{
    startEdit();
    // A fixed cell takes no current cell: the grid only takes the focus.
    const TRect r = grid->CellRect(0, 3);
    SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, { r.Left + 5, r.Top + 5 });
    SendNativeMouse(
        *grid, NativeMouseAction::Release, NativeButton::Left, { r.Left + 5, r.Top + 5 });
    // The click lands on the fixed column 0, so it changes no cell and only returns the focus to
    // the grid.
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    EXPECT_EQ(recorder->Take(), Lines {});
    EXPECT_TRUE(grid->EditActive());
    EXPECT_TRUE(editorShows());
    // What is typed on the grid meanwhile goes on into the editor.
    SendNativeText(*grid, u"z");
    EXPECT_EQ(editor()->Text(), "az");
    // Escape on the grid still puts back the edit's start.
    SendNativeKey(*grid, NativeKey::Escape, {}, u"\x1b");
    EXPECT_EQ(grid->GetCellText(1, 1), "old");
}

TEST_F(InplaceRoad, ADoubleClickInTheEditorNamesItsCell)
{
    startEdit();
    std::vector<TPoint> clicks;
    // The event passes the row before the column, so the handler swaps them into TPoint(col, row).
    grid->OnDblClickCell = [&](TObject&, int row, int col) { clicks.push_back({ col, row }); };
    SendNativeMouse(*editor(), NativeMouseAction::DoubleClick, NativeButton::Left, { 3, 3 });
    EXPECT_EQ(clicks, std::vector<TPoint> { TPoint(1, 1) });
}

} // namespace

namespace {

TEST_F(InplaceRoad, EscapeHandedBackCancelsAnInplaceEditToo)
{
    startEdit();
    // VK_ESCAPE handed to the grid cancels like the Escape key. After EditingDone, CanEdit is
    // asked again for the same cell.
    grid->HandleEditorKey(VK_ESCAPE, {});
    EXPECT_EQ(recorder->Take(), (Lines { "EditingDone", "CanEdit 1,1" }));
    EXPECT_EQ(grid->GetCellText(1, 1), "old");
    EXPECT_FALSE(grid->EditActive());
}

TEST_F(InplaceRoad, TypingOnACheckBoxCellStartsNoEdit)
{
    grid->AddCheckBox(2, 1, false, false);
    grid->FocusCell(2, 1);
    recorder->Take();
    // Typing on a check-box cell opens no editor, and the cell's editor type is never asked for.
    type(u"q");
    EXPECT_FALSE(grid->EditActive());
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(recorder->Take(), Lines {}) << "OnGetEditorType is not asked";
}

} // namespace
