// The grid's control editors on a shown grid, driven by the toolkit's own input: how each edit
// starts, what it writes and how it ends; and the editors of the HTML form controls in cells.
#include "grid/CellFormControls.h"
#include "grid/CellUtil.h"
#include "grid/GridControlEditors.h"
#include "grid/HTMLMarkup.h"
#include "grid/TCellGrid.h"
#include "platform/LocaleInfo.h"
#include "platform/TForm.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

// A day-first short date, so texts such as "14/01/2024" read as 14 January; the decimal separator
// is ".".
const TLocaleInfo DayFirst = MakeLocaleInfo(".", ",", "dd/MM/yyyy", ":");

// Counts what goes into the cells through the editing core.
class RecordingGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    // Each value that reaches SetCellValue, in order, so a test can require no write when an edit
    // ends with the value unchanged.
    std::vector<std::string> writes;
    // Records first and then passes on to the base, so the cell still receives the value.
    void SetCellValue(int col, int row, const std::string& value) override
    {
        writes.push_back(value);
        TCellGrid::SetCellValue(col, row, value);
    }
};

// A shown 10 x 100 grid with editing on, whose cells take the editor type `type`.
class ControlEditorsTest : public GuiTest {
protected:
    // The locale is set before any grid exists. OnGetEditorType returns the fixture's `type`, so
    // whatever startEdit stores decides the editor. OnEditingDone counts how many times an edit
    // ends. The three lookup items feed the combo editors. The grid must hold the focus before
    // keys are sent, hence the wait.
    void SetUp() override
    {
        SetLocaleInfo(&DayFirst);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        grid = new RecordingGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(10);
        grid->SetRowCount(100);
        grid->SetBounds(0, 0, 400, 300);
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        grid->OnGetEditorType = [this](TObject&, int, int, TEditorType& t) { t = type; };
        grid->OnEditingDone = [this](TObject&) { ++done; };
        TStringList lookup;
        for (const char* item : { "apple", "banana", "cherry" })
            lookup.Add(item);
        grid->SetLookupItems(&lookup);
        form->Show();
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
    // The form goes first, while the day-first locale is still set, then the default locale
    // returns.
    void TearDown() override
    {
        form.reset();
        SetLocaleInfo(nullptr);
        GuiTest::TearDown();
    }

    // Starts an edit of (1, 2) holding text, as F2 does, and returns the editor with the focus.
    TWinControl& startEdit(TEditorType editorType, const std::string& text)
    {
        // Set before F2, because the grid asks OnGetEditorType for the type when the edit starts.
        type = editorType;
        grid->SetCellText(1, 2, text);
        grid->FocusCell(1, 2);
        // Cleared after the cell is prepared, so only what the edit itself writes, and only its
        // own end, are counted.
        grid->writes.clear();
        done = 0;
        SendNativeKey(*grid, NativeKey::F2);
        EXPECT_TRUE(grid->EditActive());
        // The editor the grid keeps for this type; the first test checks that the same instance is
        // reused on later edits.
        CellControlEditor* editor = grid->ControlEditor(editorType);
        EXPECT_NE(editor, nullptr);
        TWinControl& control = editor->Control();
        EXPECT_TRUE(WaitWhilePumping([&] { return control.Focused(); }));
        EXPECT_TRUE(control.Visible());
        return control;
    }

    std::unique_ptr<TForm> form;
    RecordingGrid* grid = nullptr;
    TEditorType type = edNormal;
    int done = 0;
};

// Opens the native drop-down, waits until its list shows, then clicks the item at `index`. A
// failed ASSERT returns from this helper only.
void dropAndChoose(TWinControl& control, int index)
{
    auto& combo = static_cast<TComboBox&>(control);
    combo.SetDroppedDown(true);
    ASSERT_TRUE(WaitWhilePumping([&] { return NativeComboListShowing(combo); }));
    ClickNativeComboItem(combo, index);
}

// The four ways an edit can end; ClickOtherCell presses and releases the mouse over cell (3, 5).
enum class EndBy { Return, Tab, Escape, ClickOtherCell };

TEST_F(ControlEditorsTest, EachRoadEndsOnceAndWritesOnlyWhatChanged)
{
    struct Case {
        const char* name;
        TEditorType type;
        std::string start;
        std::function<void(TWinControl&)> act;
        EndBy end;
        std::string expected;
    };
    const auto nothing = [](TWinControl&) {};
    const auto type7 = [](TWinControl& c) { SendNativeText(c, u"7"); };
    // `expected` is the cell text afterwards; a case whose expected text equals its start text
    // must write nothing. Per these cases, typing into the combo appends ("banana7"), while typing
    // into an edit button replaces ("7"). Escape keeps the start text even after a choice. The
    // numeric editor keeps "5" from "a5-x", and the float editor keeps "-1.5" from "-1.5.x".
    const Case cases[] = {
        { "combo untouched", edComboEdit, "banana", nothing, EndBy::Return, "banana" },
        { "combo chosen", edComboEdit, "banana", [](TWinControl& c) { dropAndChoose(c, 2); },
            EndBy::Return, "cherry" },
        { "combo typed", edComboEdit, "banana", type7, EndBy::ClickOtherCell, "banana7" },
        { "combo chosen, Escape", edComboEdit, "banana",
            [](TWinControl& c) { dropAndChoose(c, 0); }, EndBy::Escape, "banana" },
        { "list keeps a value it lacks", edComboList, "kiwi", nothing, EndBy::Return, "kiwi" },
        { "list chosen", edComboList, "kiwi", [](TWinControl& c) { dropAndChoose(c, 0); },
            EndBy::Tab, "apple" },
        { "edit button untouched", edEditBtn, "42", nothing, EndBy::Return, "42" },
        { "edit button typed", edEditBtn, "42", type7, EndBy::Return, "7" },
        { "edit button typed, Escape", edEditBtn, "42", type7, EndBy::Escape, "42" },
        { "edit button typed, click", edEditBtn, "42", type7, EndBy::ClickOtherCell, "7" },
        { "numeric button filters", edNumericEditBtn, "42",
            [](TWinControl& c) { SendNativeText(c, u"a5-x"); }, EndBy::Return, "5" },
        { "float button filters", edFloatEditBtn, "42",
            [](TWinControl& c) { SendNativeText(c, u"-1.5.x"); }, EndBy::Return, "-1.5" },
        { "check box", edCheckBox, "N",
            [](TWinControl& c) { SendNativeKey(c, NativeKey::Space, {}, u" "); }, EndBy::Return,
            "N" },
        { "button", edButton, "Go",
            [](TWinControl& c) { SendNativeKey(c, NativeKey::Space, {}, u" "); }, EndBy::Return,
            "Go" },
        { "date untouched", edDateEdit, "01/02/2024", nothing, EndBy::Return, "01/02/2024" },
        { "date on no date, untouched", edDateEdit, "soon", nothing, EndBy::Return, "soon" },
        { "date on empty, untouched", edDateEditUpDown, "", nothing, EndBy::Tab, "" },
        { "time untouched", edTimeEdit, "09:30", nothing, EndBy::Return, "09:30" },
    };
    // Only the button case presses Space on a button, so one click over the whole loop.
    int buttonClicks = 0;
    grid->OnButtonClick = [&](TObject&, int col, int row) {
        ++buttonClicks;
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 2);
    };
    // With goTabs, Tab ends the edit and moves the grid one column, to column 2.
    grid->SetOptions(grid->Options() + TGridOptions { goTabs });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWinControl& editor = startEdit(c.type, c.start);
        c.act(editor);
        // Lets queued messages run before the check that the edit is still open.
        RunIdle();
        EXPECT_TRUE(grid->EditActive()) << "nothing but the end key ends the edit";
        switch (c.end) {
        case EndBy::Return:
            SendNativeKey(editor, NativeKey::Return);
            break;
        case EndBy::Tab:
            SendNativeKey(editor, NativeKey::Tab);
            break;
        case EndBy::Escape:
            SendNativeKey(editor, NativeKey::Escape);
            break;
        // The press lands in the middle of another cell, which takes the focus away from the
        // editor.
        case EndBy::ClickOtherCell: {
            const TRect r = grid->CellRect(3, 5);
            const TPoint p { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
            SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, p);
            SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, p);
            break;
        }
        }
        RunIdle();
        EXPECT_FALSE(grid->EditActive());
        EXPECT_FALSE(editor.Visible());
        EXPECT_FALSE(editor.Enabled());
        EXPECT_EQ(done, 1);
        EXPECT_EQ(grid->GetCellText(1, 2), c.expected);
        // No write when unchanged, otherwise exactly one write of the final text.
        const std::vector<std::string> expectedWrites
            = c.expected == c.start ? std::vector<std::string> {} : std::vector { c.expected };
        EXPECT_EQ(grid->writes, expectedWrites);
        if (c.end == EndBy::Tab) {
            EXPECT_EQ(grid->Col(), 2) << "Tab moves the grid with goTabs";
        }
        // The editor stays for the next edit of its type.
        EXPECT_EQ(grid->ControlEditor(c.type), dynamic_cast<CellControlEditor*>(&editor));
    }
    EXPECT_EQ(buttonClicks, 1);
}

// Which keys end the edit and where the grid's cell goes, by editor type. The check box ends on
// Down, Right and End, but only Down moves the cell. Right in the edit button, Down in the list
// combo and the date picker, and Down on the button keep the edit open. A case that stays open is
// closed with Escape before the next one.
TEST_F(ControlEditorsTest, EachEditorHasItsOwnLeavingKeys)
{
    struct Case {
        TEditorType type;
        NativeKey key;
        bool ends;
        int col; // the grid's cell afterwards
        int row;
    };
    const Case cases[] = {
        { edEditBtn, NativeKey::Down, true, 1, 3 },
        { edEditBtn, NativeKey::Right, false, 1, 2 },
        { edUnitEditBtn, NativeKey::Up, true, 1, 1 },
        { edComboList, NativeKey::Down, false, 1, 2 },
        { edCheckBox, NativeKey::Down, true, 1, 3 },
        { edCheckBox, NativeKey::Right, true, 1, 2 },
        { edCheckBox, NativeKey::End, true, 1, 2 },
        { edDateEdit, NativeKey::PageDown, true, 1, 2 },
        { edDateEdit, NativeKey::Down, false, 1, 2 },
        { edButton, NativeKey::Down, false, 1, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " key " << int(c.key));
        TWinControl& editor = startEdit(c.type, "42");
        SendNativeKey(editor, c.key);
        RunIdle();
        EXPECT_EQ(grid->EditActive(), !c.ends);
        EXPECT_EQ(done, c.ends ? 1 : 0);
        EXPECT_EQ(grid->Col(), c.col);
        EXPECT_EQ(grid->Row(), c.row);
        if (c.ends) {
            // After an end the focus is expected to come back to the grid, ready for the next
            // startEdit.
            EXPECT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
        } else {
            SendNativeKey(editor, NativeKey::Escape);
            RunIdle();
            EXPECT_FALSE(grid->EditActive());
        }
    }
}

TEST_F(ControlEditorsTest, ATextRefusedByValidationStaysInTheEditorWithTheCellsText)
{
    std::vector<std::string> validated;
    // Collects every value offered for validation and refuses only "bad".
    grid->OnCellValidate = [&](TObject&, int, int, std::string& value, bool& valid) {
        validated.push_back(value);
        valid = value != "bad";
    };
    TWinControl& editor = startEdit(edEditBtn, "42");
    auto& edit = static_cast<TGridEditBtn&>(editor);
    SendNativeText(editor, u"bad");
    SendNativeKey(editor, NativeKey::Return);
    // The refused text is expected to be replaced by the cell's "42", with the caret after it at
    // 2, the edit still open and no end counted.
    RunIdle();
    EXPECT_TRUE(grid->EditActive());
    EXPECT_TRUE(edit.Focused());
    EXPECT_EQ(edit.TEdit::Text(), "42");
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(grid->GetCellText(1, 2), "42");
    EXPECT_EQ(done, 0);

    // Selects all so "ok" replaces the text. Both attempts reach the validator, and only "ok" is
    // written.
    edit.SelectAll();
    SendNativeText(editor, u"ok");
    SendNativeKey(editor, NativeKey::Return);
    RunIdle();
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(validated, (std::vector<std::string> { "bad", "ok" }));
    EXPECT_EQ(grid->GetCellText(1, 2), "ok");
    EXPECT_EQ(grid->writes, std::vector<std::string> { "ok" });
    EXPECT_EQ(done, 1);
}

TEST_F(ControlEditorsTest, TheEllipsisButtonHandsTheTextToTheProgram)
{
    std::vector<std::string> seen;
    // The handler receives the editor text by reference, and what it puts there becomes the editor
    // text. F4 calls it here, and the edit stays open until Return writes "picked".
    grid->OnEllipsClick = [&](TObject&, int col, int row, std::string& value) {
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 2);
        seen.push_back(value);
        value = "picked";
    };
    TWinControl& editor = startEdit(edEditBtn, "42");
    SendNativeKey(editor, NativeKey::F4);
    RunIdle();
    EXPECT_EQ(seen, std::vector<std::string> { "42" });
    EXPECT_TRUE(grid->EditActive());
    SendNativeKey(editor, NativeKey::Return);
    RunIdle();
    EXPECT_EQ(grid->GetCellText(1, 2), "picked");
    EXPECT_EQ(grid->writes, std::vector<std::string> { "picked" });
    EXPECT_EQ(done, 1);
}

TEST_F(ControlEditorsTest, NumericEditButtonsBeepAtWhatTheyRefuse)
{
    TWinControl& editor = startEdit(edNumericEditBtn, "");
    auto& edit = static_cast<TGridEditBtn&>(editor);
    // Into an empty numeric editor, "1-a2" keeps "12". The "-" is not at the start, and "a" is not
    // a digit, so each gives one beep.
    SendNativeText(editor, u"1-a2");
    RunIdle();
    EXPECT_EQ(edit.TEdit::Text(), "12");
    EXPECT_EQ(edit.Beeps(), 2);
    SendNativeKey(editor, NativeKey::Escape);

    struct Case {
        TEditorType type;
        const char16_t* text;
        int caret;
        char32_t ch;
        CharVerdict verdict;
    };
    // FilterNumericChar takes the type, the character, the text, the caret and the selection
    // length. A "-" is accepted only at caret 0 with no sign already there, and never by
    // edPositiveNumeric. A second "." is dropped. "1,5" holds no ".", so one is accepted. A
    // non-digit is dropped by the float editor but accepted by a plain edit button. Numeric
    // refusals beep, while float refusals of a separator or letter are silent.
    const Case cases[] = {
        { edNumericEditBtn, u"12", 0, U'-', CharVerdict::Accept },
        { edNumericEditBtn, u"12", 2, U'-', CharVerdict::Beep },
        { edNumericEditBtn, u"-12", 0, U'-', CharVerdict::Beep },
        { edPositiveNumeric, u"12", 0, U'-', CharVerdict::Beep },
        { edFloatEditBtn, u"1.5", 3, U'.', CharVerdict::Drop },
        { edFloatEditBtn, u"1,5", 3, U'.', CharVerdict::Accept },
        { edFloatEditBtn, u"15", 1, U'-', CharVerdict::Beep },
        { edFloatEditBtn, u"15", 0, U'\u00e9', CharVerdict::Drop },
        { edEditBtn, u"15", 0, U'\u00e9', CharVerdict::Accept },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << int(c.ch) << " at " << c.caret);
        EXPECT_EQ(FilterNumericChar(c.type, c.ch, c.text, c.caret, 0), c.verdict);
    }
    // A selection that holds the separator or the sign takes a new one.
    EXPECT_EQ(FilterNumericChar(edFloatEditBtn, U'.', u"1.5", 1, 1), CharVerdict::Accept);
    EXPECT_EQ(FilterNumericChar(edFloatEditBtn, U'-', u"-15", 0, 1), CharVerdict::Accept);
}

TEST_F(ControlEditorsTest, EditorsTakeTheGridsLengthLimitInCharacters)
{
    // The limit counts characters, not UTF-8 bytes: four two-byte "é" are cut to three.
    grid->SetMaxEditLength(3);
    TWinControl& editor = startEdit(edEditBtn, "");
    SendNativeText(editor, u"\u00e9\u00e9\u00e9\u00e9");
    SendNativeKey(editor, NativeKey::Return);
    RunIdle();
    EXPECT_EQ(grid->GetCellText(1, 2), "\u00e9\u00e9\u00e9");
}

TEST_F(ControlEditorsTest, WithLookupHistoryAComboEditsTextJoinsTheLookupItems)
{
    struct Case {
        const char* name;
        bool history;
        NativeKey end;
        std::vector<std::string> items;
    };
    // With LookupHistory on, a committed combo text that is not yet a lookup item is appended.
    // Escape restores "banana", which is already an item, so the list stays. The list is rebuilt
    // for every case.
    const std::vector<std::string> before { "apple", "banana", "cherry" };
    const Case cases[] = {
        { "history on", true, NativeKey::Return, { "apple", "banana", "cherry", "banana7" } },
        { "history off", false, NativeKey::Return, before },
        { "Escape keeps the cell's text, known already", true, NativeKey::Escape, before },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList lookup;
        for (const std::string& item : before)
            lookup.Add(item);
        grid->SetLookupItems(&lookup);
        grid->LookupHistory = c.history;
        TWinControl& editor = startEdit(edComboEdit, "banana");
        SendNativeText(editor, u"7");
        SendNativeKey(editor, c.end);
        RunIdle();
        EXPECT_FALSE(grid->EditActive());
        std::vector<std::string> items;
        for (int i = 0; i < grid->LookupItems().Count(); ++i)
            items.push_back(grid->LookupItems()[i]);
        EXPECT_EQ(items, c.items);
        // Returns the focus to the grid so the next case's F2 reaches it.
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
}

TEST_F(ControlEditorsTest, TheComboEditorReportsEachNewChoiceWithItsObject)
{
    // Only "cherry" carries an object. OnComboChange has no object, so its records hold nullptr,
    // while OnComboObjectChange passes the item's object.
    TObject cherry;
    TStringList lookup;
    lookup.Add("apple");
    lookup.Add("banana");
    lookup.AddObject("cherry", &cherry);
    grid->SetLookupItems(&lookup);
    struct Change {
        int col, row, index;
        std::string selection;
        TObject* object;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes, objectChanges;
    grid->OnComboChange = [&](TObject&, int col, int row, int index, const std::string& sel) {
        changes.push_back({ col, row, index, sel, nullptr });
    };
    grid->OnComboObjectChange
        = [&](TObject&, int col, int row, int index, const std::string& sel, TObject* object) {
              objectChanges.push_back({ col, row, index, sel, object });
          };
    TWinControl& editor = startEdit(edComboEdit, "apple");
    EXPECT_TRUE(changes.empty()) << "opening on the cell's own item is no change";
    // Choosing index 2 reports (2, "cherry"). Typing "s" then gives a text outside the items,
    // reported as index -1 with an empty selection. Escape after that reports nothing more.
    dropAndChoose(editor, 2);
    SendNativeText(editor, u"s");
    SendNativeKey(editor, NativeKey::Escape);
    RunIdle();
    // Typing "s" leaves the list's items, a change to no choice.
    EXPECT_EQ(changes,
        (std::vector<Change> { { 1, 2, 2, "cherry", nullptr }, { 1, 2, -1, "", nullptr } }));
    EXPECT_EQ(objectChanges,
        (std::vector<Change> { { 1, 2, 2, "cherry", &cherry }, { 1, 2, -1, "", nullptr } }));
}

TEST_F(ControlEditorsTest, DatePickersWriteTheShortDateOrNothing)
{
    // A date picker with its check box: unticking it writes "".
    auto* picker = static_cast<TGridDatePicker*>(grid->ControlEditor(edDateEdit));
    // The picker is fetched before the edit and told to show its check box. A cell holding a date
    // then opens ticked.
    picker->SetShowCheckbox(true);
    TWinControl& editor = startEdit(edDateEdit, "01/02/2024");
    EXPECT_TRUE(picker->Checked());
    // A point 8 pixels in, at half the height, is where the test expects the picker's check box to
    // be.
    const TPoint box { 8, editor.Height() / 2 };
    SendNativeMouse(editor, NativeMouseAction::Press, NativeButton::Left, box);
    SendNativeMouse(editor, NativeMouseAction::Release, NativeButton::Left, box);
    ASSERT_TRUE(WaitWhilePumping([&] { return !picker->Checked(); }));
    SendNativeKey(editor, NativeKey::Return);
    RunIdle();
    // The unticked picker writes "" once and ends once.
    EXPECT_EQ(grid->GetCellText(1, 2), "");
    EXPECT_EQ(grid->writes, std::vector<std::string> { "" });
    EXPECT_EQ(done, 1);

    // An empty cell opens unticked and stays empty.
    startEdit(edDateEdit, "");
    EXPECT_FALSE(picker->Checked());
    SendNativeKey(editor, NativeKey::Return);
    RunIdle();
    EXPECT_TRUE(grid->writes.empty());
    picker->SetShowCheckbox(false);

    // A step writes the new date in the locale's short format; a cell without a date opens at
    // today, never at an earlier edit's date.
    FakeClock clock(1'000'000, EncodeDate(2026, 3, 14) + EncodeTime(10, 0, 0, 0));
    TWinControl& upDown = startEdit(edDateEditUpDown, "14/01/2024");
    EXPECT_EQ(static_cast<TGridDatePicker&>(upDown).DateTime(), EncodeDate(2024, 1, 14));
    SendNativeKey(upDown, NativeKey::Home);
    SendNativeKey(upDown, NativeKey::Up);
    SendNativeKey(upDown, NativeKey::Return);
    RunIdle();
    // The keys step 14/01/2024 to 15/01/2024, written in the locale's dd/MM/yyyy.
    EXPECT_EQ(grid->writes, std::vector<std::string> { "15/01/2024" });

    // "x" is no date, so the picker is expected to open at the fake clock's day, not at the
    // 15/01/2024 of the edit before. Escape then writes nothing.
    startEdit(edDateEditUpDown, "x");
    EXPECT_EQ(static_cast<TGridDatePicker&>(upDown).DateTime(), EncodeDate(2026, 3, 14));
    SendNativeKey(upDown, NativeKey::Escape);
    RunIdle();
    EXPECT_EQ(grid->GetCellText(1, 2), "x");
    EXPECT_TRUE(grid->writes.empty());
}

TEST_F(ControlEditorsTest, AUnitEditWritesTheNumberAndItsUnit)
{
    // With "m", "mm" and "cm" as units, "12mm" opens as the number "12" with unit "mm". Changing
    // the unit to "cm" writes "12cm".
    auto* unitEdit = static_cast<TGridUnitEditBtn*>(grid->ControlEditor(edUnitEditBtn));
    TStringList units;
    for (const char* unit : { "m", "mm", "cm" })
        units.Add(unit);
    unitEdit->SetUnits(units);
    TWinControl& editor = startEdit(edUnitEditBtn, "12mm");
    EXPECT_EQ(unitEdit->TEdit::Text(), "12");
    EXPECT_EQ(unitEdit->UnitID(), "mm");
    unitEdit->SetUnitID("cm");
    SendNativeKey(editor, NativeKey::Return);
    RunIdle();
    EXPECT_EQ(grid->GetCellText(1, 2), "12cm");
    EXPECT_EQ(done, 1);
}

// Freeing the form while an editor has the focus ends at most that edit, while the grid still
// stands (a sanitizer build sees any call into the grid after it went).
TEST_F(ControlEditorsTest, AFormFreedDuringAnEditEndsItAtMostOnce)
{
    // Each pass calls SetUp again for a fresh form and grid, starts an edit with a typed change,
    // then frees the form. At most one end may be counted, and zero is also accepted.
    for (const TEditorType editorType : { edEditBtn, edComboEdit, edDateEdit, edButton }) {
        SCOPED_TRACE(int(editorType));
        SetUp();
        TWinControl& editor = startEdit(editorType, "42");
        SendNativeText(editor, u"7");
        form.reset();
        EXPECT_LE(done, 1);
    }
    SetUp();
    int formDone = 0;
    grid->OnControlEditDone
        = [&](TObject&, int, int, const std::string&, const std::string&) { ++formDone; };
    // A form control edit box opened directly over the cell, with its own done event counted the
    // same way.
    grid->ShowControlEdit(2, 3, "name", TRect(70, 44, 130, 62), "Ann");
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->ControlEditBox()->Focused(); }));
    SendNativeText(*grid->ControlEditBox(), u"Bob");
    form.reset();
    EXPECT_LE(formDone, 1);
}

// A date picker covers its cell but for the grid line at the right and the bottom, and shows
// the cell's date there. OV_TEST_RENDER_DIR names a folder for the picture.
TEST_F(ControlEditorsTest, ADatePickerShowsOverItsCell)
{
    // The filled rows give the rendered picture content around the edited cell; the dates run
    // 0N/03/2024 with N = row % 9 + 1.
    grid->SetColWidths(1, 110);
    for (int row = 1; row < 12; ++row) {
        grid->SetCellText(0, row, "Row " + std::to_string(row));
        grid->SetCellText(1, row, "0" + std::to_string(row % 9 + 1) + "/03/2024");
        grid->SetCellText(2, row, std::to_string(row * 7));
    }
    TWinControl& editor = startEdit(edDateEdit, "14/03/2024");
    const TRect cell = grid->CellRect(1, 2);
    // The picker covers the cell less one pixel at the right and the bottom.
    EXPECT_EQ(editor.BoundsRect(), TRect(cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1));
    EXPECT_EQ(static_cast<TGridDatePicker&>(editor).TDateTimePicker::Text(), "14/03/2024");
    TBitmap picture = RenderControl(*form);
    // The cell inset 2 pixels, leaving 20 pixels at the right. InkIn over it must exceed 20, which
    // shows that the date was drawn.
    const TRect inCell(cell.Left + 2, cell.Top + 2, cell.Right - 20, cell.Bottom - 2);
    EXPECT_GT(InkIn(picture, inCell), 20);
    const char* out = std::getenv("OV_TEST_RENDER_DIR");
    // The checks above have already run; only saving the picture depends on the variable naming a
    // folder.
    if (!out || !*out)
        GTEST_SKIP() << "OV_TEST_RENDER_DIR names no folder for the picture";
    picture.SaveToFile(std::string(out) + "/datepicker.png");
}

// ---- the HTML form controls

class FormControlsTest : public ControlEditorsTest {
protected:
    // Cell (2, 3) holds an EDIT tag "name" and a COMBO tag "size". Each done call is recorded as
    // "col,row id=value".
    void SetUp() override
    {
        ControlEditorsTest::SetUp();
        grid->SetCellText(2, 3,
            R"(Name <CONTROL TYPE="EDIT" ID="name" VALUE="Ann"> )"
            R"(<CONTROL TYPE="COMBO" ID="size" VALUE="M">)");
        grid->OnControlEditDone
            = [this](TObject&, int row, int col, const std::string& id, const std::string& value) {
                  doneCalls.push_back(
                      std::to_string(col) + "," + std::to_string(row) + " " + id + "=" + value);
              };
    }
    // Finds the tag holding ID="id", walks back to its '<', takes the text up to the next '>' and
    // returns the VALUE parsed by ParseControlTag.
    std::string valueOf(const std::string& id) const
    {
        const std::string text = grid->GetCellText(2, 3);
        const std::size_t at = text.find("ID=\"" + id + "\"");
        const std::size_t start = text.rfind('<', at);
        return ParseControlTag(text.substr(start, text.find('>', at) - start + 1)).Value;
    }
    std::vector<std::string> doneCalls;
};

TEST_F(FormControlsTest, TheEditBoxWritesTheControlsValueWhenItCloses)
{
    struct Case {
        const char* name;
        std::function<void(TControlEdit&)> close;
        std::string value;
        bool fires;
    };
    // Escape keeps "Ann" and fires no done call. Return, Tab and moving the focus to the grid
    // write "Bob" and fire once.
    const Case cases[] = {
        { "Return", [](TControlEdit& e) { SendNativeKey(e, NativeKey::Return); }, "Bob", true },
        { "Tab", [](TControlEdit& e) { SendNativeKey(e, NativeKey::Tab); }, "Bob", true },
        { "Escape", [](TControlEdit& e) { SendNativeKey(e, NativeKey::Escape); }, "Ann", false },
        { "focus to the grid", [this](TControlEdit&) { grid->SetFocus(); }, "Bob", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell is reset to a single tag for each case, so an earlier case's value does not
        // carry over.
        grid->SetCellText(2, 3, R"(Name <CONTROL TYPE="EDIT" ID="name" VALUE="Ann">)");
        doneCalls.clear();
        grid->ShowControlEdit(2, 3, "name", TRect(70, 44, 130, 62), "Ann");
        TControlEdit& edit = *grid->ControlEditBox();
        ASSERT_TRUE(WaitWhilePumping([&] { return edit.Focused(); }));
        EXPECT_EQ(edit.BoundsRect(), TRect(70, 44, 130, 62));
        EXPECT_EQ(edit.Text(), "Ann");
        SendNativeText(edit, u"Bob");
        c.close(edit);
        RunIdle();
        EXPECT_FALSE(edit.Visible());
        EXPECT_FALSE(edit.IsOpen());
        EXPECT_EQ(valueOf("name"), c.value);
        EXPECT_EQ(doneCalls,
            c.fires ? std::vector<std::string> { "2,3 name=Bob" } : std::vector<std::string> {});
    }
}

TEST_F(FormControlsTest, ALimitSetWhileATextEditorIsOpenHoldsAtOnce)
{
    struct Case {
        const char* name;
        std::function<TWinControl&()> open;
        std::function<std::string(TWinControl&)> text;
    };
    // Reads the text the way each kind of control exposes it.
    const auto editText = [](TWinControl& c) { return static_cast<TEdit&>(c).Text(); };
    const auto comboText = [](TWinControl& c) { return static_cast<TComboBox&>(c).Text(); };
    const TRect at(70, 44, 130, 62);
    const Case cases[] = {
        { "edit button", [this]() -> TWinControl& { return startEdit(edEditBtn, "12"); },
            editText },
        { "unit edit", [this]() -> TWinControl& { return startEdit(edUnitEditBtn, "12"); },
            editText },
        { "editable combo", [this]() -> TWinControl& { return startEdit(edComboEdit, "12"); },
            comboText },
        { "form control edit",
            [&]() -> TWinControl& {
                grid->ShowControlEdit(2, 3, "name", at, "12");
                return *grid->ControlEditBox();
            },
            editText },
        { "form control combo",
            [&]() -> TWinControl& {
                grid->ShowControlCombo(2, 3, "size", at, "12", { "S", "M" }, true, 5);
                return *grid->ControlComboBox();
            },
            comboText },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit is 0 while the control opens and is set to 3 only once it has the focus. From
        // "12", End and "3456" must stop at "123", so the new limit applies to the open control at
        // once.
        grid->SetMaxEditLength(0);
        TWinControl& control = c.open();
        ASSERT_TRUE(WaitWhilePumping([&] { return control.Focused(); }));
        grid->SetMaxEditLength(3);
        SendNativeKey(control, NativeKey::End);
        SendNativeText(control, u"3456");
        EXPECT_EQ(c.text(control), "123");
        // Escape cancels, so the cell keeps its text for the next case.
        SendNativeKey(control, NativeKey::Escape);
        RunIdle();
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
}

TEST_F(FormControlsTest, AChoiceInTheControlComboClosesItAtOnce)
{
    // Not editable, so the style is csDropDownList. The value "M" selects index 1, and the last
    // argument is the drop-down count.
    grid->ShowControlCombo(2, 3, "size", TRect(100, 44, 160, 64), "M", { "S", "M", "L" }, false, 5);
    TControlCombo& combo = *grid->ControlComboBox();
    ASSERT_TRUE(WaitWhilePumping([&] { return combo.Focused(); }));
    EXPECT_EQ(combo.Style(), csDropDownList);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.DropDownCount(), 5);
    // A choice by key, as by the mouse in the list.
    SendNativeKey(combo, NativeKey::Down);
    // Down picks "L" and closes the combo. Only the size tag changes, and one done call is made.
    RunIdle();
    EXPECT_FALSE(combo.Visible());
    EXPECT_EQ(valueOf("size"), "L");
    EXPECT_EQ(valueOf("name"), "Ann");
    EXPECT_EQ(doneCalls, std::vector<std::string> { "2,3 size=L" });

    // Editable: what is typed goes back on Return; opening the edit box closes the combo first.
    grid->ShowControlCombo(2, 3, "size", TRect(100, 44, 160, 64), "L", { "S", "M", "L" }, true, 5);
    ASSERT_TRUE(WaitWhilePumping([&] { return combo.Focused(); }));
    SendNativeText(combo, u"XL");
    // Opening the edit box closes the combo first and reports what was typed after "L", "LXL".
    // Cancelling the edit box adds no call, leaving two.
    grid->ShowControlEdit(2, 3, "name", TRect(70, 44, 130, 62), "Ann");
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ(doneCalls.back(), "2,3 size=LXL");
    grid->ControlEditBox()->Cancel();
    EXPECT_EQ(doneCalls.size(), 2U);
}

} // namespace
