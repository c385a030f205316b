// The spin edit as the grid's cell editor, driven by keys on a shown grid whose owner sets the
// spin's range to -32768..32767: how an edit starts and ends, what reaches the cell, and that
// an edit nobody typed into leaves the cell exactly as it was.
#include "grid/GridSpin.h"
#include "grid/TCellGrid.h"
#include "platform/Application.h"
#include "platform/LocaleInfo.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

using Events = std::vector<std::string>;

// Counts what reaches the cells.
class WriteRecordingGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    // Points at the fixture's event list; SetUp sets it right after building the grid, and the
    // override below needs it set before any cell is written through the grid.
    Events* events = nullptr;
    // Logs "write <value>" before handing the value on, so a test sees how many writes reach a
    // cell and where each falls among the validate, changed and done events.
    void SetCellValue(int col, int row, const std::string& value) override
    {
        events->push_back("write " + value);
        TCellGrid::SetCellValue(col, row, value);
    }
};

// Columns 1 to 4 edit with the four spin types.
class SpinRoad : public GuiTest {
protected:
    // Builds a shown form with the recording grid and a second edit that can take the focus away,
    // wires the grid's events into the log, and ends with the grid focused so that native keys
    // sent to it arrive. The locale goes in before any control exists.
    void SetUp() override
    {
        SetLocaleInfo(&locale);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        grid = new WriteRecordingGrid(form.get());
        grid->events = &events;
        grid->SetParent(form.get());
        grid->SetColCount(6);
        grid->SetRowCount(20);
        grid->SetBounds(0, 0, 450, 300);
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(460, 10, 100, 22);
        // Logs "type" whenever the grid asks which editor a column uses; the tests expect it once
        // for each edit that opens.
        grid->OnGetEditorType = [this](TObject&, int col, int, TEditorType& type) {
            events.push_back("type");
            // Indexed by column, so it needs one entry per column of SetColCount(6): columns 0 and
            // 5 edit as plain text, and 1 to 4 with edSpinEdit, edFloatSpinEdit, edDateSpinEdit
            // and edTimeSpinEdit in that order.
            const TEditorType types[] = { edNormal, edSpinEdit, edFloatSpinEdit, edDateSpinEdit,
                edTimeSpinEdit, edNormal };
            type = types[col];
        };
        grid->OnCellValidate = [this](TObject&, int, int, std::string& value, bool& valid) {
            events.push_back("validate " + value);
            // Refuses exactly the text held in refused ("13") and passes every other value, so a
            // test reaches the refused case by typing that text.
            valid = value != refused;
        };
        grid->OnCellsChanged = [this](TObject&, const TRect&) { events.push_back("changed"); };
        grid->OnEditingDone = [this](TObject&) { events.push_back("done"); };
        // Records the column, row, new value and up flag, printed as " up" or " -"; Home, End,
        // PageUp and PageDown report " -" in every case below, even when they raise the value.
        grid->OnSpinClick = [this](TObject&, int col, int row, int value, bool up) {
            events.push_back("spin " + std::to_string(col) + "," + std::to_string(row) + " "
                + std::to_string(value) + (up ? " up" : " -"));
        };
        // The program's range for its number cells.
        grid->SpinEdit().MinValue = -32768;
        // Set once on the grid's one spin; OneSpinServesTheFourTypes checks that the minimum still
        // holds after edits of every spin type.
        grid->SpinEdit().MaxValue = 32767;
        form->Show();
        focus(*grid);
    }
    void TearDown() override
    {
        // The form owns the grid and the other edit, so they are destroyed while the locale from
        // SetUp is still installed.
        form.reset();
        SetLocaleInfo(nullptr);
        GuiTest::TearDown();
    }
    // Focuses the control and pumps messages until it reports the focus; on a timeout, ASSERT_TRUE
    // returns only from this helper, and the calling test goes on.
    static void focus(TWinControl& control)
    {
        control.SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return control.Focused(); }));
    }
    TGridSpin& spin() { return grid->SpinEdit(); }
    // F2 on (col, row) holding text; the spin has the focus then.
    void open(int col, int row, const std::string& text)
    {
        grid->SetCellText(col, row, text);
        grid->FocusCell(col, row);
        // Cleared after the cell is focused, so the log starts with what F2 causes, which for a
        // spin column is the single "type" lookup.
        events.clear();
        SendNativeKey(*grid, NativeKey::F2);
        // These two hold as soon as F2 is handled; only the focus moving into the spin needs the
        // message loop.
        ASSERT_TRUE(grid->EditActive());
        ASSERT_TRUE(spin().Showing());
        ASSERT_TRUE(WaitWhilePumping([&] { return spin().Focused(); }));
    }
    void type(std::u16string_view text)
    {
        // Selecting everything first makes the typed text replace the cell's: with "42" shown,
        // typing "7" leaves "7", not "427".
        spin().SelectAll();
        SendNativeText(spin(), text);
    }

    // Installed by pointer in SetUp, so it has to live as long as the fixture.
    TLocaleInfo locale;
    std::unique_ptr<TForm> form;
    WriteRecordingGrid* grid = nullptr;
    TEdit* other = nullptr;
    Events events;
    std::string refused = "13";
};

TEST_F(SpinRoad, ReturnEndsTheEditOnceAndWritesOnlyAChange)
{
    struct Case {
        const char* name;
        std::u16string typed; // empty: nothing typed
        const char* cell;
        Events events;
    };
    // "99999" lies above MaxValue, so the spin brings it down to 32767 before validation. "42"
    // typed back equals the cell's text and ends like an untouched edit, with no validate or
    // write.
    const Case cases[] = {
        { "untouched", u"", "42", { "done" } },
        { "changed", u"7", "7", { "validate 7", "write 7", "changed", "done" } },
        { "typed back the same", u"42", "42", { "done" } },
        { "out of range, kept to it", u"99999", "32767",
            { "validate 32767", "write 32767", "changed", "done" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1, 2, "42");
        EXPECT_EQ(events, Events { "type" });
        // Drops the "type" just checked, so c.events lists only what Return causes.
        events.clear();
        if (!c.typed.empty())
            type(c.typed);
        SendNativeKey(spin(), NativeKey::Return);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(grid->GetCellText(1, 2), c.cell);
        EXPECT_FALSE(grid->EditActive());
        EXPECT_FALSE(spin().Showing());
        // Return gives the focus back to the grid, not to the form's next control.
        EXPECT_TRUE(grid->Focused());
    }
}

// With ReturnIsTab set, Return must still end the edit inside the grid. Row 2 is made 12 high, so
// the spin has to take the cell's height, one less than its rectangle, instead of its font's.
TEST_F(SpinRoad, ReturnEndsTheEditEvenWithReturnIsTabAndTheCellDecidesTheHeight)
{
    // ReturnIsTab serves a spin on a form; in the grid Return ends the edit as ever.
    spin().ReturnIsTab = true;
    grid->SetRowHeights(2, 12);
    open(1, 2, "42");
    EXPECT_EQ(spin().Height(), grid->CellRect(1, 2).Height() - 1)
        << "lower than its font would have it";
    events.clear();
    type(u"7");
    SendNativeKey(spin(), NativeKey::Return);
    EXPECT_EQ(events, (Events { "validate 7", "write 7", "changed", "done" }));
    EXPECT_TRUE(grid->Focused());
    // The form holds only the grid and other, so other staying unfocused shows that Return was not
    // turned into Tab.
    EXPECT_FALSE(other->Focused());
}

// The whole order of a spin edit ended by Return, from the arrival on the cell to the next cell.
TEST_F(SpinRoad, ReturnRunsTheEditsEventsInOrder)
{
    // The handler gets the row before the column, but it logs "can col,row" to match the other
    // events.
    grid->OnCanEditCell = [this](TObject&, int row, int col, bool&) {
        events.push_back("can " + std::to_string(col) + "," + std::to_string(row));
    };
    // Old and new positions arrive row first; the log prints the column first.
    grid->OnCellChanging = [this](TObject&, int oldRow, int oldCol, int newRow, int newCol, bool&) {
        events.push_back("changing " + std::to_string(oldCol) + "," + std::to_string(oldRow)
            + " to " + std::to_string(newCol) + "," + std::to_string(newRow));
    };
    for (bool advance : { false, true }) {
        SCOPED_TRACE(advance ? "AdvanceOnEnter" : "staying");
        grid->Navigation.AdvanceOnEnter = advance;
        grid->Navigation.AdvanceDirection = adTopBottom;
        grid->SetCellText(1, 2, "42");
        // Starting on (1,1) and clearing the log before the move makes the step into (1,2) the
        // first logged event.
        grid->FocusCell(1, 1);
        events.clear();
        grid->FocusCell(1, 2);
        SendNativeKey(*grid, NativeKey::F2);
        ASSERT_TRUE(WaitWhilePumping([&] { return spin().Focused(); }));
        type(u"7");
        SendNativeKey(spin(), NativeKey::Return);
        // OnCanEditCell is expected twice on (1,2): once before the spin opens and once after
        // "done".
        Events expected { "changing 1,1 to 1,2", "can 1,2", "type", "validate 7", "write 7",
            "changed", "done", "can 1,2" };
        // Advancing opens the next cell's editor.
        if (advance)
            expected.insert(expected.end(), { "changing 1,2 to 1,3", "can 1,3", "type" });
        EXPECT_EQ(events, expected);
        EXPECT_EQ(grid->Row(), advance ? 3 : 2);
        EXPECT_EQ(grid->EditActive(), advance);
        // Closes the editor that the advancing pass leaves open on (1,3); in the staying pass no
        // edit is active here.
        grid->EndControlEdit();
    }
}

// The program writes "43" while the spin is open on "42". Return with nothing typed must log only
// "done" and keep the program's text, not the spin's.
TEST_F(SpinRoad, AnUntouchedEditKeepsWhatTheProgramWroteMeanwhile)
{
    open(1, 2, "42");
    grid->SetCellText(1, 2, "43");
    events.clear();
    SendNativeKey(spin(), NativeKey::Return);
    EXPECT_EQ(events, Events { "done" });
    EXPECT_EQ(grid->GetCellText(1, 2), "43");
}

TEST_F(SpinRoad, ARefusedValueKeepsTheEditOpenWithTheCellsText)
{
    // Return, Up and Down each submit "13", which is refused. The edit stays open, the spin shows
    // the cell's "42" again with the caret after its two characters, and the row does not move.
    for (NativeKey key : { NativeKey::Return, NativeKey::Up, NativeKey::Down }) {
        SCOPED_TRACE(int(key));
        open(1, 2, "42");
        type(u"13");
        events.clear();
        SendNativeKey(spin(), key);
        EXPECT_EQ(events, Events { "validate 13" });
        EXPECT_TRUE(grid->EditActive());
        // The qualified call reads the text of the TEdit base.
        EXPECT_EQ(spin().TEdit::Text(), "42");
        EXPECT_EQ(spin().SelStart(), 2) << "the caret at the end";
        EXPECT_EQ(grid->Row(), 2);
        // Escape gives up the edit; the cell keeps its text.
        events.clear();
        SendNativeKey(spin(), NativeKey::Escape);
        EXPECT_EQ(events, Events { "done" });
        EXPECT_EQ(grid->GetCellText(1, 2), "42");
        EXPECT_FALSE(grid->EditActive());
    }
}

// Each case starts at (1,5) in a grid of six columns. Down and Up move one row, Tab moves to
// column 2, and Shift+Tab from column 1 wraps to column 5, the last one, of row 4.
TEST_F(SpinRoad, LeavingKeysEndTheEditAndMoveTheGrid)
{
    struct Case {
        NativeKey key;
        NativeModifiers modifiers;
        int col, row;
    };
    const Case cases[] = {
        { NativeKey::Down, {}, 1, 6 }, { NativeKey::Up, {}, 1, 4 },
        { NativeKey::Tab, {}, 2, 5 }, // goTabs: the grid's Tab
        { NativeKey::Backtab, { .Shift = true }, 5, 4 }, // back round to the row before
    };
    // With goTabs, Tab and Shift+Tab move between cells instead of leaving the grid.
    grid->SetOptions(grid->Options() + TGridOptions { goTabs });
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        open(1, 5, "42");
        type(u"8");
        events.clear();
        SendNativeKey(spin(), c.key, c.modifiers);
        // Every leaving key commits the typed "8" once, before the grid moves.
        EXPECT_EQ(events, (Events { "validate 8", "write 8", "changed", "done" }));
        EXPECT_EQ(grid->GetCellText(1, 5), "8");
        EXPECT_EQ(grid->Col(), c.col);
        EXPECT_EQ(grid->Row(), c.row);
        EXPECT_TRUE(grid->Focused()) << "Tab stays in the grid";
    }
}

// A character key on the grid opens the spin with that character as its whole text. The key code
// is Digit1, yet "7" is what arrives, so the character decides.
TEST_F(SpinRoad, ATypedDigitStartsTheEditInPlaceOfTheText)
{
    grid->SetCellText(1, 2, "42");
    grid->FocusCell(1, 2);
    events.clear();
    SendNativeKey(*grid, NativeKey::Digit1, {}, u"7");
    ASSERT_TRUE(grid->EditActive());
    // The test waits for the text instead of reading it at once, since the character may reach the
    // spin only after pumping.
    ASSERT_TRUE(WaitWhilePumping([&] { return spin().TEdit::Text() == "7"; }));
    EXPECT_TRUE(spin().Focused());
    SendNativeKey(spin(), NativeKey::Return);
    EXPECT_EQ(events, (Events { "type", "validate 7", "write 7", "changed", "done" }));
    EXPECT_EQ(grid->GetCellText(1, 2), "7");

    // A letter starts the edit too, and reaches the spin as one character, which it refuses
    // with one beep.
    const int beeps = NativeBeepCount(spin());
    events.clear();
    SendNativeKey(*grid, NativeKey::A, {}, u"ж");
    ASSERT_TRUE(grid->EditActive());
    ASSERT_TRUE(WaitWhilePumping([&] { return NativeBeepCount(spin()) > beeps; }));
    // The predicate never holds, so this pumps until the 50 timeout ends, giving a second beep the
    // time to arrive before the count is checked.
    WaitWhilePumping([] { return false; }, 50);
    EXPECT_EQ(NativeBeepCount(spin()), beeps + 1);
    // The refused letter leaves the spin showing the cell's "7", so Return finds no change and
    // logs no write.
    EXPECT_EQ(spin().TEdit::Text(), "7");
    SendNativeKey(spin(), NativeKey::Return);
    EXPECT_EQ(events, (Events { "type", "done" }));
    EXPECT_EQ(grid->GetCellText(1, 2), "7");
}

// "4" typed on the grid opens the spin, and "2" is sent to the spin at once. The spin must end
// with "42": the first digit is neither lost nor moved behind the second.
TEST_F(SpinRoad, DigitsTypedQuicklyKeepTheirOrder)
{
    grid->SetCellText(1, 2, "5");
    grid->FocusCell(1, 2);
    SendNativeKey(*grid, NativeKey::Digit1, {}, u"4");
    ASSERT_TRUE(spin().Focused());
    // The next digit before the message loop runs again, as keys waiting in the window system's
    // queue come.
    SendNativeText(spin(), u"2");
    // The wait's result is not checked; the expectation below reports a wrong text.
    WaitWhilePumping([&] { return spin().TEdit::Text() == "42"; });
    EXPECT_EQ(spin().TEdit::Text(), "42");
}

// Every mix of three spin columns, six cell texts (among them empty and non-numeric ones) and five
// ways of ending must log only "done" and leave the cell's text unchanged. The spin must first
// show the text exactly as stored.
TEST_F(SpinRoad, AnUntouchedSpinLeavesTheCellByteForByte)
{
    enum class End { Return, Escape, OtherControl, MenuCommit, Tab };
    const End ends[] = { End::Return, End::Escape, End::OtherControl, End::MenuCommit, End::Tab };
    const char* texts[] = { "42", "250", "", "12abc", "3.14159", "\xff\xfe raw" };
    for (const int col : { 1, 2, 4 }) {
        for (const char* text : texts) {
            for (const End end : ends) {
                SCOPED_TRACE(std::string("col ") + std::to_string(col) + " \"" + text + "\" end "
                    + std::to_string(int(end)));
                open(col, 3, text);
                EXPECT_EQ(spin().TEdit::Text(), text) << "the spin shows the cell as it is";
                events.clear();
                switch (end) {
                case End::Return:
                    SendNativeKey(spin(), NativeKey::Return);
                    break;
                case End::Escape:
                    SendNativeKey(spin(), NativeKey::Escape);
                    break;
                case End::OtherControl:
                    focus(*other);
                    break;
                case End::MenuCommit:
                    // Calls the grid's editor-key handler directly, the path a menu commit takes,
                    // instead of sending a key to the spin.
                    grid->HandleEditorKey(VK_RETURN, {});
                    break;
                case End::Tab:
                    SendNativeKey(spin(), NativeKey::Tab);
                    break;
                }
                EXPECT_EQ(events, Events { "done" });
                EXPECT_EQ(grid->GetCellText(col, 3), text);
                EXPECT_FALSE(grid->EditActive());
                // The focus went to other; giving it back lets the next F2 reach a focused grid.
                if (end == End::OtherControl)
                    focus(*grid);
            }
        }
    }
}

// A typed "-5" must go once into the cell being edited, whether the focus leaves for another
// control or a click lands on another cell, and never into the clicked cell (2,6).
TEST_F(SpinRoad, FocusGoingElsewhereEndsAChangedEditOnceIntoItsCell)
{
    for (const bool click : { false, true }) {
        SCOPED_TRACE(click ? "a click on another cell" : "another control");
        open(1, 2, "42");
        type(u"-5");
        events.clear();
        if (click) {
            const TRect target = grid->CellRect(2, 6);
            // Five pixels in from the top-left corner puts both press and release inside cell
            // (2,6).
            const TPoint at { target.Left + 5, target.Top + 5 };
            SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, at);
            SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, at);
            EXPECT_EQ(grid->Col(), 2);
            EXPECT_EQ(grid->Row(), 6);
        } else {
            focus(*other);
        }
        EXPECT_EQ(events, (Events { "validate -5", "write -5", "changed", "done" }));
        EXPECT_EQ(grid->GetCellText(1, 2), "-5");
        EXPECT_EQ(grid->GetCellText(2, 6), "");
        EXPECT_FALSE(spin().Showing());
        // A later exit of the hidden spin ends nothing.
        focus(*grid);
        events.clear();
        focus(*other);
        EXPECT_EQ(events, Events {});
        focus(*grid);
    }
}

// From "10", PageUp and PageDown step one at a time (11, 10, 9), while Home and End jump to 32767
// and -32768. A further PageUp or PageDown at a limit stays there but still reports the value.
TEST_F(SpinRoad, PageAndEndKeysStepWithinTheRangeAndReportIt)
{
    struct Case {
        NativeKey key;
        const char* text;
        const char* event;
    };
    const Case cases[] = {
        { NativeKey::PageUp, "11", "spin 1,2 11 -" },
        { NativeKey::PageDown, "10", "spin 1,2 10 -" },
        { NativeKey::PageDown, "9", "spin 1,2 9 -" },
        { NativeKey::Home, "32767", "spin 1,2 32767 -" }, // Home to the top of the range
        { NativeKey::PageUp, "32767", "spin 1,2 32767 -" },
        { NativeKey::End, "-32768", "spin 1,2 -32768 -" },
        { NativeKey::PageDown, "-32768", "spin 1,2 -32768 -" },
    };
    open(1, 2, "10");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        events.clear();
        SendNativeKey(spin(), c.key);
        EXPECT_EQ(spin().TEdit::Text(), c.text);
        EXPECT_EQ(events, Events { c.event });
    }
    events.clear();
    SendNativeKey(spin(), NativeKey::Return);
    // The final -32768 differs from the cell's "10", so Return writes it.
    EXPECT_EQ(events, (Events { "validate -32768", "write -32768", "changed", "done" }));
}

// Two presses up and one down from 5 give 6, 7 and 6. Each click, pressed and released at (2,2)
// inside a button, reports one step with its direction.
TEST_F(SpinRoad, TheButtonsStepAndReportTheNewValue)
{
    open(1, 2, "5");
    TCellSpinButton& buttons = spin().Button();
    events.clear();
    for (TCellTimerSpeedButton* button :
        { &buttons.UpButton(), &buttons.UpButton(), &buttons.DownButton() }) {
        SendNativeMouse(*button, NativeMouseAction::Press, NativeButton::Left, { 2, 2 });
        SendNativeMouse(*button, NativeMouseAction::Release, NativeButton::Left, { 2, 2 });
    }
    EXPECT_EQ(events, (Events { "spin 1,2 6 up", "spin 1,2 7 up", "spin 1,2 6 -" }));
    EXPECT_TRUE(grid->EditActive()) << "a press on the buttons keeps the edit";
    SendNativeKey(spin(), NativeKey::Return);
    EXPECT_EQ(grid->GetCellText(1, 2), "6");
}

// A bare WM_LBUTTONDOWN holds the up button, and after 400 on the fake clock one step has happened
// (5 to 6). Committing the edit must then stop the repeat: five more steps of 100 add no event,
// the button is up, and the text stays "6".
TEST_F(SpinRoad, AHeldButtonStopsWithTheEdit)
{
    FakeClock clock;
    open(1, 2, "5");
    TCellTimerSpeedButton& up = spin().Button().UpButton();
    events.clear();
    up.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    clock.Advance(400);
    // Runs the messages that are due once the clock has moved, which gives the repeat its chance
    // to step.
    Application->ProcessMessages();
    EXPECT_EQ(events, Events { "spin 1,2 6 up" });
    // A menu opening commits the edit while the button is still held.
    grid->HandleEditorKey(VK_RETURN, {});
    EXPECT_EQ(grid->GetCellText(1, 2), "6");
    events.clear();
    for (int i = 0; i < 5; ++i) {
        clock.Advance(100);
        Application->ProcessMessages();
    }
    EXPECT_EQ(events, Events {});
    EXPECT_FALSE(up.Down());
    EXPECT_EQ(spin().TEdit::Text(), "6");
}

// Cells without a valid date (empty, "x" or an impossible day) open on today's date from the fake
// clock and keep their text when left unchanged. A valid date opens as itself, and the next open
// must not reuse it. One step up moves the shown day by one and is written as a change.
TEST_F(SpinRoad, ADateSpinOnACellWithoutADateOpensAtTodayAndWritesNothing)
{
    FakeClock clock; // 14 March 2024
    open(3, 2, "x");
    EXPECT_EQ(spin().TEdit::Text(), "14/03/2024");
    SendNativeKey(spin(), NativeKey::Return);
    // Showing today is no change, so "x" stays.
    EXPECT_EQ(grid->GetCellText(3, 2), "x");
    EXPECT_EQ(events, (Events { "type", "done" }));

    // An earlier edit's date never shows again.
    open(3, 3, "01/01/2020");
    EXPECT_EQ(spin().TEdit::Text(), "01/01/2020");
    SendNativeKey(spin(), NativeKey::Return);
    // Opened right after the valid-date edit, each of these must show today, not that earlier
    // value.
    for (const char* text : { "", "x", "31/02/2024" }) {
        SCOPED_TRACE(text);
        open(3, 4, text);
        EXPECT_EQ(spin().TEdit::Text(), "14/03/2024");
        SendNativeKey(spin(), NativeKey::Escape);
        EXPECT_EQ(grid->GetCellText(3, 4), text);
    }

    // A step from today is a change, and goes in.
    open(3, 4, "");
    TCellTimerSpeedButton& up = spin().Button().UpButton();
    SendNativeMouse(up, NativeMouseAction::Press, NativeButton::Left, { 2, 2 });
    SendNativeMouse(up, NativeMouseAction::Release, NativeButton::Left, { 2, 2 });
    EXPECT_EQ(spin().TEdit::Text(), "15/03/2024");
    SendNativeKey(spin(), NativeKey::Return);
    EXPECT_EQ(grid->GetCellText(3, 4), "15/03/2024");
}

// Opens columns 1 to 4 and then 1 again. Each time, and for every spin type asked of
// ControlEditor, the grid must return the same object.
TEST_F(SpinRoad, OneSpinServesTheFourTypes)
{
    TGridSpin* first = &spin();
    for (const int col : { 1, 2, 3, 4, 1 }) {
        open(col, 2, "");
        EXPECT_EQ(&spin(), first);
        SendNativeKey(spin(), NativeKey::Escape);
    }
    for (TEditorType type : { edSpinEdit, edFloatSpinEdit, edTimeSpinEdit, edDateSpinEdit })
        EXPECT_EQ(grid->ControlEditor(type), static_cast<CellControlEditor*>(first));
    EXPECT_EQ(first->MinValue, -32768) << "the owner's range holds for every edit";
}

// Fills a header and seven rows, opens (1,3) on "21", steps it to "22" and renders the form. It
// then counts ink in two strips of the cell: the right 16 pixels, where the buttons are, and the
// rest inside a one-pixel border.
TEST_F(SpinRoad, ShowsOverTheCellToAPicture)
{
    grid->SetCellText(1, 0, "Count");
    grid->SetCellText(2, 0, "Price");
    grid->SetCellText(3, 0, "Date");
    for (int row = 1; row < 8; ++row) {
        grid->SetCellText(1, row, std::to_string(row * 7));
        grid->SetCellText(2, row, std::to_string(row) + ".50");
        grid->SetCellText(3, row, "1" + std::to_string(row) + "/03/2024");
    }
    open(1, 3, "21");
    SendNativeKey(spin(), NativeKey::PageUp);
    TBitmap picture = RenderControl(*form);
    const TRect cell = grid->CellRect(1, 3);
    // The buttons show at the cell's right edge, the text before them.
    EXPECT_GT(InkIn(picture, { cell.Right - 16, cell.Top, cell.Right, cell.Bottom }), 4);
    // The current cell is selected, but the spin takes the cell's own look: dark text on its
    // light face (more ink than the caret alone).
    EXPECT_GT(
        InkIn(picture, { cell.Left + 1, cell.Top + 1, cell.Right - 16, cell.Bottom - 1 }), 30);
    // The picture is saved only when OV_TEST_RENDER_DIR names a folder; the skip comes after the
    // checks above, so they run either way.
    const char* out = std::getenv("OV_TEST_RENDER_DIR");
    if (!out || !*out)
        GTEST_SKIP() << "OV_TEST_RENDER_DIR names no folder for the picture";
    picture.SaveToFile(std::string(out) + "/spin.png");
}

} // namespace
