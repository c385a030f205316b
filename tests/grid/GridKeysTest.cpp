// The grid's keys on a shown grid, driven by native key events: Space on check boxes and radios,
// Home and End by rows, row insertion and deletion, Ctrl+A, the clipboard keys, rows selected
// one by one, Tab over merged cells and right fixed columns, typed characters, the update
// counter, the focus with AlwaysEdit and the small slots.
#include "grid/TCellGrid.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/Application.h"
#include "platform/LocaleInfo.h"
#include "platform/Messages.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Records what the clipboard keys ask of the grid, and counts the frame's paints.
class KeysGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    // Records the clipboard actions in place of doing them; the overrides do not call the base, so
    // cells and clipboard stay unchanged.
    std::vector<std::string> actions;
    int framePaints = 0;
    void WndProc(TMessage& message) override
    {
        // The bool counts as 0 or 1, so this adds one per WM_NCPAINT, the non-client (frame)
        // paint. Every message still reaches the base.
        framePaints += message.Msg == WM_NCPAINT;
        TCellGrid::WndProc(message);
    }
    void CutSelection() override { actions.push_back("cut"); }
    void CopySelection() override { actions.push_back("copy"); }
    void PasteAtCurrent() override { actions.push_back("paste"); }
};

// A shown 10 x 100 grid with the focus, and an edit box beside it to take the focus away.
class GridKeys : public GuiTest {
protected:
    // Builds a 10 x 100 grid and a separate edit box, shows the form and gives the grid the focus;
    // every test starts from this.
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        grid = new KeysGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(10);
        grid->SetRowCount(100);
        grid->SetBounds(0, 0, 400, 300);
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(420, 0, 100, 24);
        form->Show();
        focusGrid();
    }
    void TearDown() override
    {
        form.reset();
        GuiTest::TearDown();
    }
    // The grid, or the editor it opens as the focus comes.
    void focusGrid()
    {
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] {
            return grid->Focused()
                || (grid->GetInplaceEditor() && grid->GetInplaceEditor()->Focused());
        }));
    }
    // `text` is the character the key produces, if any. Space and letters pass it so the grid also
    // sees a typed character.
    void key(NativeKey k, NativeModifiers mods = {}, std::u16string_view text = {})
    {
        SendNativeKey(*grid, k, mods, text);
    }
    // Adds or removes one option and keeps the others.
    void setOption(TGridOption option, bool on)
    {
        TGridOptions options = grid->Options();
        if (on)
            options += TGridOptions { option };
        else
            options -= TGridOptions { option };
        grid->SetOptions(options);
    }
    // Also checks that the cell has a check box at all; false comes back when none.
    bool checked(int col, int row)
    {
        bool state = false;
        EXPECT_TRUE(grid->GetCheckBoxState(col, row, state));
        return state;
    }
    TPoint current() const { return { grid->Col(), grid->Row() }; }

    std::unique_ptr<TForm> form;
    KeysGrid* grid = nullptr;
    TEdit* other = nullptr;
};

// Modifier sets used by several tests; the unnamed fields stay false.
constexpr NativeModifiers Shift { .Shift = true };
constexpr NativeModifiers Ctrl { .Ctrl = true };

} // namespace

TEST_F(GridKeys, SpaceTogglesACheckBoxWhereEditingIsAllowed)
{
    enum Handler { None, Refuses, Allows };
    struct Case {
        const char* name;
        bool editing;
        bool rangeSelectAndEdit;
        Handler handler;
        bool toggled;
    };
    // Space toggles when goEditing or RangeSelectAndEdit allows editing. OnCanEditCell receives
    // that as its preset and may change it either way.
    const Case cases[] = {
        { "goEditing", true, false, None, true },
        { "goEditing, refused by OnCanEditCell", true, false, Refuses, false },
        { "no editing", false, false, None, false },
        { "no editing, allowed by OnCanEditCell", false, false, Allows, true },
        { "RangeSelectAndEdit", false, true, None, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setOption(goEditing, c.editing);
        grid->MouseActions.RangeSelectAndEdit = c.rangeSelectAndEdit;
        // The third argument is the initial state, unchecked here. The box is removed at each
        // pass's end, so every case starts unchecked.
        grid->AddCheckBox(2, 3, false, false);
        grid->SetCellText(2, 3, "text");
        grid->FocusCell(2, 3);
        // Cleared each pass so a previous case's handler does not answer.
        grid->OnCanEditCell = nullptr;
        if (c.handler != None)
            grid->OnCanEditCell = [&](TObject&, int row, int col, bool& canEdit) {
                EXPECT_EQ(row, 3);
                EXPECT_EQ(col, 2);
                EXPECT_EQ(canEdit, c.editing || c.rangeSelectAndEdit) << "the preset";
                canEdit = c.handler == Allows;
            };
        std::vector<bool> events;
        grid->OnCheckBoxClick = [&](TObject&, int col, int row, bool state) {
            EXPECT_EQ(col, 2);
            EXPECT_EQ(row, 3);
            // Inside the click event the cell already reads the new state.
            EXPECT_EQ(checked(2, 3), state) << "the state read inside equals the argument";
            events.push_back(state);
        };
        key(NativeKey::Space, {}, u" ");
        EXPECT_EQ(checked(2, 3), c.toggled);
        EXPECT_EQ(events, c.toggled ? std::vector<bool> { true } : std::vector<bool> {});
        // Space toggles and is not also typed into the cell, nor does it open the editor.
        EXPECT_EQ(grid->GetCellText(2, 3), "text") << "the space is no character typed";
        EXPECT_FALSE(grid->EditorMode());
        grid->RemoveCheckBox(2, 3);
    }
}

TEST_F(GridKeys, SpaceNamesTheRealColumnAndTurnsRadios)
{
    setOption(goEditing, true);
    // With real column 1 hidden, display column 2 shows real column 3 and display column 4 shows
    // real column 5.
    grid->HideColumn(1);
    // Display column 2 shows real column 3.
    grid->AddCheckBox(2, 3, false, false);
    // A radio with items "a", "b" and "c" set to item 0; Space moves it to item 1.
    grid->AddRadio(4, 3, { "a", "b", "c" }, 0);
    std::vector<std::string> events;
    grid->OnCheckBoxClick = [&](TObject&, int col, int row, bool state) {
        events.push_back("check " + std::to_string(col) + "," + std::to_string(row) + " "
            + (state ? "on" : "off"));
    };
    grid->OnRadioClick = [&](TObject&, int col, int row, int index) {
        events.push_back("radio " + std::to_string(col) + "," + std::to_string(row) + " "
            + std::to_string(index));
    };
    grid->FocusCell(2, 3);
    key(NativeKey::Space, {}, u" ");
    // The second Space turns the box back off, so both states are reported.
    key(NativeKey::Space, {}, u" ");
    grid->FocusCell(4, 3);
    key(NativeKey::Space, {}, u" ");
    // Events carry real column numbers, 3 and 5, not the display columns used to focus.
    EXPECT_EQ(
        events, (std::vector<std::string> { "check 3,3 on", "check 3,3 off", "radio 5,3 1" }));
    EXPECT_FALSE(checked(2, 3));
    // The radio cell's text follows the chosen item.
    EXPECT_EQ(grid->GetCellText(4, 3), "b");
}

TEST_F(GridKeys, CharactersOnCheckBoxesOpenNoEditor)
{
    setOption(goEditing, true);
    grid->AddCheckBox(2, 3, true, false);
    grid->FocusCell(2, 3);
    // A letter on a check box cell is swallowed: no editor, no text, and the box keeps its state.
    key(NativeKey::A, {}, u"a");
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(grid->GetCellText(2, 3), "");
    EXPECT_TRUE(checked(2, 3));
    // Beside it a character starts an edit with itself.
    grid->FocusCell(3, 3);
    // On a plain cell the same letter opens the editor with that letter as its text.
    key(NativeKey::A, {}, u"a");
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->GetInplaceEditor()->Text(), "a");
}

TEST_F(GridKeys, KeypadPointTypesTheDecimalSeparator)
{
    // A locale with a comma as decimal separator and a point for thousands, so the two behaviours
    // differ.
    const TLocaleInfo commaDecimal = MakeLocaleInfo(",", ".", "dd.MM.yyyy", ":");
    SetLocaleInfo(&commaDecimal);
    setOption(goEditing, true);
    // Without the Excel style the keypad point types "."; with it, the locale's ",". Each pass
    // uses its own row so it starts on a fresh cell.
    for (const bool excel : { false, true }) {
        SCOPED_TRACE(excel);
        grid->SetExcelStyleDecimalSeparator(excel);
        grid->FocusCell(2, 3 + int(excel));
        key(NativeKey::Period, { .Keypad = true }, u".");
        ASSERT_TRUE(grid->EditorMode());
        EXPECT_EQ(grid->GetInplaceEditor()->Text(), excel ? "," : ".");
        // Escape discards the edit before the next pass.
        key(NativeKey::Escape);
    }
    SetLocaleInfo(nullptr);
}

TEST_F(GridKeys, HomeAndEndByRowsStopAboveTheFooter)
{
    struct Case {
        const char* name;
        bool footerVisible;
        int fixedFooters;
        int lastRow; // where End lands
    };
    // Row 0 is fixed and 100 rows run to 99. End stops above every footer row: 98 with one, 97
    // with two.
    const Case cases[] = {
        { "no footer", false, 0, 99 },
        { "footer visible", true, 1, 98 },
        { "two fixed footers", false, 2, 97 },
    };
    grid->Navigation.HomeEndKey = heFirstLastRow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetFooterVisible(c.footerVisible);
        grid->SetFixedFooters(c.fixedFooters);
        grid->FocusCell(3, 50);
        key(NativeKey::End);
        EXPECT_EQ(current(), (TPoint { 3, c.lastRow }));
        key(NativeKey::Home);
        // Home goes to row 1, the first row under the fixed header.
        EXPECT_EQ(current(), (TPoint { 3, 1 }));
    }
    // By columns, as the layer does it.
    grid->Navigation.HomeEndKey = heFirstLastColumn;
    grid->FocusCell(3, 50);
    key(NativeKey::Home);
    EXPECT_EQ(current(), (TPoint { 1, 50 }));
}

TEST_F(GridKeys, HomeLandsOnTheBaseOfAMergedCell)
{
    grid->Navigation.HomeEndKey = heFirstLastRow;
    // The merge base 3,1 covers rows 1 and 2 of column 3; Home from column 3 lands on the base.
    grid->MergeCells(3, 1, 1, 2);
    grid->FocusCell(3, 50);
    key(NativeKey::Home);
    EXPECT_EQ(current(), (TPoint { 3, 1 }));
    grid->SplitCells(3, 1);
    // Split first so the two merges don't overlap. This merge covers columns 2-3 of row 1, so Home
    // from column 3 lands on its base, column 2.
    grid->MergeCells(2, 1, 2, 1);
    grid->FocusCell(3, 50);
    key(NativeKey::Home);
    EXPECT_EQ(current(), (TPoint { 2, 1 }));
}

TEST_F(GridKeys, InsertAddsARowBeforeOrAfter)
{
    struct Case {
        const char* name;
        TInsertPosition position;
        bool allowed;
        int newRow; // -1: none
    };
    // With the cursor on row 3, "before" makes the new row 3, pushing r3 down; "after" makes it
    // row 4. Either way r4 ends on row 5.
    const Case cases[] = {
        { "before", pInsertBefore, true, 3 },
        { "after", pInsertAfter, true, 4 },
        { "refused", pInsertAfter, false, -1 },
    };
    grid->Navigation.AllowInsertRow = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass restores 6 rows holding r1..r5 in column 1.
        grid->SetRowCount(6);
        for (int row = 1; row < 6; ++row)
            grid->SetCellText(1, row, "r" + std::to_string(row));
        grid->FocusCell(1, 3);
        grid->Navigation.InsertPosition = c.position;
        std::vector<int> asked, inserted;
        grid->OnCanInsertRow = [&](TObject&, int row, bool& canInsert) {
            EXPECT_TRUE(canInsert);
            asked.push_back(row);
            canInsert = c.allowed;
        };
        grid->OnAutoInsertRow = [&](TObject&, int row) { inserted.push_back(row); };
        key(NativeKey::Insert);
        // The event is asked about the current row, 3, in every case, with canInsert preset true.
        EXPECT_EQ(asked, std::vector<int> { 3 });
        if (c.newRow < 0) {
            EXPECT_TRUE(inserted.empty());
            EXPECT_EQ(grid->RowCount(), 6);
            EXPECT_EQ(current(), (TPoint { 1, 3 }));
            continue;
        }
        EXPECT_EQ(inserted, std::vector<int> { c.newRow });
        EXPECT_EQ(grid->RowCount(), 7);
        EXPECT_EQ(grid->GetCellText(1, c.newRow), "");
        EXPECT_EQ(grid->GetCellText(1, 3), c.position == pInsertBefore ? "" : "r3");
        EXPECT_EQ(grid->GetCellText(1, 5), "r4");
        // The cursor moves onto the new row.
        EXPECT_EQ(current(), (TPoint { 1, c.newRow }));
    }
    // Off by default.
    grid->Navigation.AllowInsertRow = false;
    // The row count is still the refused case's 6.
    key(NativeKey::Insert);
    EXPECT_EQ(grid->RowCount(), 6);
}

TEST_F(GridKeys, DeleteRemovesTheRowOrEmptiesTheOnlyOne)
{
    grid->Navigation.AllowDeleteRow = true;
    grid->SetRowCount(4);
    for (int row = 1; row < 4; ++row)
        grid->SetCellText(1, row, "r" + std::to_string(row));
    std::vector<int> deleted;
    // Starts refusing, so the first Delete must change nothing.
    bool allow = false;
    grid->OnCanDeleteRow = [&](TObject&, int row, bool& canDelete) {
        // The event is asked about the current row.
        EXPECT_EQ(row, grid->Row());
        canDelete = allow;
    };
    grid->OnAutoDeleteRow = [&](TObject&, int row) { deleted.push_back(row); };
    grid->FocusCell(1, 2);
    key(NativeKey::Delete);
    EXPECT_EQ(grid->RowCount(), 4) << "refused";
    allow = true;
    key(NativeKey::Delete);
    EXPECT_EQ(grid->RowCount(), 3);
    // Row 2 went, so r3 moved up to it.
    EXPECT_EQ(grid->GetCellText(1, 2), "r3");
    // Leaves one data row. Delete empties it instead of removing it, yet reports it as deleted, so
    // the events are 2 then 1.
    grid->SetRowCount(2);
    grid->FocusCell(1, 1);
    key(NativeKey::Delete);
    EXPECT_EQ(grid->RowCount(), 2) << "the only data row stays";
    EXPECT_EQ(grid->GetCellText(1, 1), "");
    EXPECT_EQ(deleted, (std::vector<int> { 2, 1 }));
}

TEST_F(GridKeys, CtrlASelectsTheDataCells)
{
    // A right fixed column and a footer row must stay out of the selection.
    grid->SetFixedRightCols(1);
    grid->SetFixedFooters(1);
    grid->FocusCell(2, 2);
    setOption(goRowSelect, true);
    setOption(goRangeSelect, false);
    const TGridRect before = grid->Selection();
    key(NativeKey::A, Ctrl);
    // goRowSelect alone is not enough: Ctrl+A changes nothing without goRangeSelect.
    EXPECT_EQ(grid->Selection(), before) << "needs goRangeSelect too";
    setOption(goRangeSelect, true);
    key(NativeKey::A, Ctrl);
    // Columns 1..8 exclude fixed column 0 and right fixed column 9. Rows 1..98 exclude header row
    // 0 and footer row 99.
    EXPECT_EQ(grid->Selection(), (TGridRect { 1, 1, 8, 98 }));
}

TEST_F(GridKeys, ClipboardKeysAskTheirEventFirst)
{
    struct Case {
        const char* name;
        NativeKey key;
        NativeModifiers mods;
        const char* action;
    };
    const Case cases[] = {
        { "Ctrl+X", NativeKey::X, Ctrl, "cut" },
        { "Shift+Delete", NativeKey::Delete, Shift, "cut" },
        { "Ctrl+V", NativeKey::V, Ctrl, "paste" },
        { "Shift+Insert", NativeKey::Insert, Shift, "paste" },
        { "Ctrl+C", NativeKey::C, Ctrl, "copy" },
        { "Ctrl+Insert", NativeKey::Insert, Ctrl, "copy" },
    };
    std::vector<std::string> events;
    bool allow = true;
    // Makes one handler per action. `name` is copied in, while `events` and `allow` are shared by
    // reference. Each handler checks the preset is true, logs, then answers with `allow`.
    const auto record = [&](const char* name) {
        return [&, name](TObject&, bool& a) {
            EXPECT_TRUE(a);
            events.push_back(name);
            a = allow;
        };
    };
    grid->OnClipboardCut = record("cut");
    grid->OnClipboardCopy = record("copy");
    grid->OnClipboardPaste = record("paste");
    // Deleting rows is on too: with the shortcuts Shift+Delete cuts and deletes nothing.
    grid->Navigation.AllowDeleteRow = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shortcuts off: no event and no action. Shortcuts on: the event is always asked, and the
        // action runs only when allowed.
        for (const bool shortcuts : { false, true }) {
            for (const bool allowed : { false, true }) {
                grid->Navigation.AllowClipboardShortCuts = shortcuts;
                allow = allowed;
                events.clear();
                grid->actions.clear();
                key(c.key, c.mods);
                EXPECT_EQ(events,
                    shortcuts ? std::vector<std::string> { c.action }
                              : std::vector<std::string> {});
                EXPECT_EQ(grid->actions,
                    shortcuts && allowed ? std::vector<std::string> { c.action }
                                         : std::vector<std::string> {});
            }
        }
    }
    // 100 rows less two. Shift+Delete ran twice with shortcuts off, once per value of `allowed`,
    // and deleted a row each time because AllowDeleteRow is on. With shortcuts on it only cut.
    EXPECT_EQ(grid->RowCount(), 98) << "Shift+Delete without the shortcuts, twice";
}

TEST_F(GridKeys, DisjunctRowsFollowTheKeys)
{
    grid->MouseActions.DisjunctRowSelect = true;
    setOption(goRangeSelect, false);
    // Lists the selected rows among 1..9.
    const auto selected = [&] {
        std::vector<int> rows;
        for (int row = 1; row < 10; ++row)
            if (grid->RowSelect(row))
                rows.push_back(row);
        return rows;
    };
    grid->FocusCell(1, 2);
    // A plain arrow moves and selects only the row arrived at.
    key(NativeKey::Down);
    EXPECT_EQ(selected(), std::vector<int> { 3 });
    key(NativeKey::Down);
    EXPECT_EQ(selected(), std::vector<int> { 4 }) << "a plain key starts again";
    key(NativeKey::Down, Shift);
    key(NativeKey::Down, Shift);
    // Two Shift+Down presses from the anchor, row 4, select 4 to 6.
    EXPECT_EQ(selected(), (std::vector<int> { 4, 5, 6 })) << "Shift extends from the anchor";
    // Space turns the current row, 6, off.
    key(NativeKey::Space, {}, u" ");
    EXPECT_EQ(selected(), (std::vector<int> { 4, 5 })) << "Space turns the current row";
    // Ctrl+Down moves to 7 and adds it without dropping the others.
    key(NativeKey::Down, Ctrl);
    EXPECT_EQ(selected(), (std::vector<int> { 4, 5, 7 })) << "Ctrl adds";
}

TEST_F(GridKeys, TabStaysAmongTheDataCells)
{
    struct Case {
        const char* name;
        int rightCols;
        TPoint merged; // (-1, -1): none; else two columns from there
        TPoint from;
        bool back;
        TPoint to;
    };
    // Column 0 is fixed and data runs 1..9, or 1..8 with a right fixed column. A merge of columns
    // 2-3 is left forward to 4. From the row's end Tab goes to the next row's column 1; from row
    // 99 it wraps to 1,1. Backward from column 1 goes to the previous row's last data column,
    // skipping any right fixed column.
    const Case cases[] = {
        { "merged, forward over the range", 0, { 2, 3 }, { 2, 3 }, false, { 4, 3 } },
        { "merged, backward", 0, { 2, 3 }, { 2, 3 }, true, { 1, 3 } },
        { "merged at the row's end, forward", 0, { 8, 3 }, { 8, 3 }, false, { 1, 4 } },
        { "merged at the row's end, wraps", 0, { 8, 99 }, { 8, 99 }, false, { 1, 1 } },
        { "merged at the row's start, backward", 0, { 1, 3 }, { 1, 3 }, true, { 9, 2 } },
        { "merged, backward from the first row", 0, { 1, 1 }, { 1, 1 }, true, { 9, 99 } },
        { "merged before right fixed columns", 1, { 7, 3 }, { 7, 3 }, false, { 1, 4 } },
        { "right fixed columns, forward", 1, { -1, -1 }, { 8, 3 }, false, { 1, 4 } },
        { "right fixed columns, wraps", 1, { -1, -1 }, { 8, 99 }, false, { 1, 1 } },
        { "right fixed columns, backward", 1, { -1, -1 }, { 1, 3 }, true, { 8, 2 } },
        { "right fixed columns, backward wraps", 1, { -1, -1 }, { 1, 1 }, true, { 8, 99 } },
        { "right fixed columns, mid-row", 1, { -1, -1 }, { 4, 3 }, false, { 5, 3 } },
    };
    // goTabs makes Tab move between cells.
    setOption(goTabs, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetFixedRightCols(c.rightCols);
        // Merged each pass and split after it, so cases don't carry merges over.
        if (c.merged.X >= 0)
            grid->MergeCells(c.merged.X, c.merged.Y, 2, 1);
        grid->FocusCell(c.from.X, c.from.Y);
        // Backtab is sent with Shift held, as the native key comes.
        if (c.back)
            key(NativeKey::Backtab, Shift);
        else
            key(NativeKey::Tab);
        EXPECT_EQ(current(), c.to);
        if (c.merged.X >= 0)
            grid->SplitCells(c.merged.X, c.merged.Y);
    }
}

TEST_F(GridKeys, UpdatesPaintOnceAtTheOutermostEnd)
{
    // Waits for the first paint and lets pending work finish, so the counter is steady before
    // counting.
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->PaintCounter() > 0; }));
    RunIdle();
    const std::uint32_t before = grid->PaintCounter();
    grid->BeginUpdate();
    // Nested twice; only the outer EndUpdate may repaint, and exactly once for all nine cell
    // changes.
    grid->BeginUpdate();
    for (int row = 1; row < 10; ++row)
        grid->SetCellText(1, row, "x");
    grid->EndUpdate();
    RunIdle();
    EXPECT_EQ(grid->PaintCounter(), before) << "still counting";
    grid->EndUpdate();
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->PaintCounter() > before; }));
    RunIdle();
    EXPECT_EQ(grid->PaintCounter(), before + 1);
    // One EndUpdate too many: the count stays at 0, as the next BeginUpdate giving 1 shows.
    grid->EndUpdate();
    EXPECT_EQ(grid->UpdateCount(), 0);
    grid->BeginUpdate();
    EXPECT_EQ(grid->UpdateCount(), 1) << "an extra EndUpdate leaves no debt";
    grid->EndUpdate();
}

TEST_F(GridKeys, AlwaysEditOpensTheEditorAsTheFocusComes)
{
    setOption(goEditing, true);
    grid->Navigation.AlwaysEdit = true;
    // A check box cell, where gaining the focus must open no editor.
    grid->AddCheckBox(4, 4, false, false);
    struct Case {
        const char* name;
        TPoint cell;
        bool opens;
    };
    for (const Case& c :
        { Case { "a text cell", { 2, 2 }, true }, Case { "a check box", { 4, 4 }, false } }) {
        SCOPED_TRACE(c.name);
        grid->FocusCell(c.cell.X, c.cell.Y);
        // The focus goes away first; the editor must then be closed.
        other->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return other->Focused(); }));
        EXPECT_FALSE(grid->EditorMode());
        focusGrid();
        EXPECT_EQ(grid->EditorMode(), c.opens);
    }
    // Escape closes the editor and gives the focus back to the grid, which leaves it closed.
    grid->FocusCell(2, 2);
    other->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return other->Focused(); }));
    focusGrid();
    ASSERT_TRUE(grid->EditorMode());
    // Escape goes to the in-place editor, which has the focus.
    SendNativeKey(*grid->GetInplaceEditor(), NativeKey::Escape);
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    // Lets queued work run, so the check shows the editor stays closed after the focus returns.
    RunIdle();
    EXPECT_FALSE(grid->EditorMode());
    // An arrow's release opens it on the cell arrived at.
    key(NativeKey::Down);
    EXPECT_EQ(current(), (TPoint { 2, 3 }));
    EXPECT_TRUE(grid->EditorMode());
}

TEST_F(GridKeys, TheFrameFollowsTheFocus)
{
    // A look whose frame is counted through WM_NCPAINT; idle first so earlier paints are out of
    // the count.
    grid->SetLook(glSoft);
    RunIdle();
    int before = grid->framePaints;
    other->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->framePaints > before; }));
    before = grid->framePaints;
    focusGrid();
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->framePaints > before; }));
}

TEST_F(GridKeys, TheEditorGetsTheTextWithoutTagsUnlessAsked)
{
    setOption(goEditing, true);
    // Markup in the cell: the editor shows it only with EditWithTags.
    grid->SetCellText(2, 2, "<b>bold</b> text");
    for (const bool tags : { false, true }) {
        SCOPED_TRACE(tags);
        grid->EditWithTags = tags;
        grid->FocusCell(2, 2);
        key(NativeKey::F2);
        ASSERT_TRUE(grid->EditorMode());
        EXPECT_EQ(grid->GetInplaceEditor()->Text(), tags ? "<b>bold</b> text" : "bold text");
        SendNativeKey(*grid->GetInplaceEditor(), NativeKey::Escape);
        // Waits for the editor to close and the grid to regain the focus before the next pass
        // opens it again.
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused() && !grid->EditorMode(); }));
    }
}

TEST_F(GridKeys, ScrollingClosesAControlEditor)
{
    setOption(goEditing, true);
    // Every cell gets a spin editor, a control edit.
    grid->OnGetEditorType = [](TObject&, int, int, TEditorType& type) { type = edSpinEdit; };
    grid->SetCellText(2, 2, "5");
    grid->FocusCell(2, 2);
    key(NativeKey::F2);
    ASSERT_TRUE(grid->EditActive());
    // Scrolling ends the control edit, and the cell keeps its value.
    grid->SetTopRow(2);
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(grid->GetCellText(2, 2), "5");
}

TEST_F(GridKeys, KeysReleasedClearTheLookup)
{
    grid->Navigation.AutoGotoWhenSorted = true;
    grid->Navigation.AutoGotoIncremental = true;
    for (int row = 1; row < 100; ++row)
        grid->SetCellText(1, row, "r" + std::to_string(row));
    // Rows hold r1..r99 in column 1; typing "r5" lands on row 5 and keeps the text typed so far.
    SendNativeText(*grid, u"r5");
    EXPECT_EQ(grid->LookupText(), "r5");
    EXPECT_EQ(grid->Row(), 5);
    // Any other key clears the text typed so far.
    key(NativeKey::Down);
    EXPECT_EQ(grid->LookupText(), "");
}

TEST_F(GridKeys, AThrowingHandlerLeavesTheGridUsable)
{
    setOption(goEditing, true);
    std::string reported;
    // Exceptions from handlers reach this hook; the test keeps the message.
    Application->OnException = [&](TObject&, const Exception& e) { reported = e.Message(); };
    grid->AddCheckBox(2, 3, false, false);
    grid->FocusCell(2, 3);
    grid->OnCheckBoxClick = [](TObject&, int, int, bool) { throw Exception("handler failed"); };
    key(NativeKey::Space, {}, u" ");
    EXPECT_EQ(reported, "handler failed");
    // The box had toggled before the handler threw, and stays checked.
    EXPECT_TRUE(checked(2, 3));
    // Arrows and typed characters still work afterwards.
    key(NativeKey::Down);
    EXPECT_EQ(current(), (TPoint { 2, 4 }));
    key(NativeKey::A, {}, u"a");
    EXPECT_TRUE(grid->EditorMode());
}

TEST(GridSlots, VersionCurrentTextAndEllipsis)
{
    // Both constants are pinned exactly, so any change to either fails here.
    EXPECT_EQ(TCellGrid::VersionNr, 0x02030005u);
    EXPECT_EQ(TCellGrid::VersionString(), "2.3.0.5 July, 2002");
    TCellGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(5);
    // Real column 1 hidden: display column 2 is real column 3.
    grid.HideColumn(1);
    grid.FocusCell(2, 3);
    // Writes the focused cell, 2,3, which GetCellText reads back by the same display column.
    grid.SetCurrentCellText("here");
    EXPECT_EQ(grid.GetCellText(2, 3), "here");
    EXPECT_EQ(grid.CurrentCellText(), "here");
    // Appends column and row to the value; EllipsClick returns the value as the handler leaves it.
    grid.OnEllipsClick = [](TObject&, int col, int row, std::string& value) {
        value += " " + std::to_string(col) + "," + std::to_string(row);
    };
    // The handler receives real column 3, not display column 2.
    EXPECT_EQ(grid.EllipsClick("picked"), "picked 3,3") << "the real column";
}
