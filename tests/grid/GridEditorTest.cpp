// The state of cell edits (GridEditor) and the grid's editing hooks, which the program and
// subclasses override.
#include "grid/GridEditor.h"

#include "EditRecorder.h"
#include "grid/PopupButton.h"
#include "grid/TCellGrid.h"
#include "platform/Strings.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using namespace grid;

namespace {

// Walks one GridEditor through two edits of the same cell. A fresh editor is not editing, and End
// reports false when nothing is open. Start stores the type and the start text. End returns true
// and drops the type back to edNormal. A second Start on the same cell gets a different Serial, so
// serials tell edits apart, not cells.
TEST(GridEditorTest, EachEditGetsItsOwnSerialAndKeepsItsStartText)
{
    GridEditor editor;
    EXPECT_FALSE(editor.Editing());
    EXPECT_FALSE(editor.End());
    // Arguments are column 2, row 3, the editor type and the cell's text at the start, which
    // SavedText gives back.
    editor.Start(2, 3, edSpinEdit, "42");
    const std::uint32_t first = editor.Serial();
    EXPECT_TRUE(editor.Editing());
    EXPECT_EQ(editor.Type(), edSpinEdit);
    EXPECT_EQ(editor.SavedText(), "42");
    // End returns true here because an edit was open, unlike the End on the fresh editor above.
    EXPECT_TRUE(editor.End());
    EXPECT_EQ(editor.Type(), edNormal);
    editor.Start(2, 3, edSpinEdit, "43");
    // Same cell, same type, new edit: only the serial changes.
    EXPECT_NE(editor.Serial(), first);
    // U+1F600 lies outside the 16-bit range, so this checks that the pending key holds a whole
    // char32_t. TakePendingKey hands the key back and leaves PendingKey at 0.
    editor.SetPendingKey(U'\U0001F600');
    EXPECT_EQ(editor.TakePendingKey(), U'\U0001F600');
    EXPECT_EQ(editor.PendingKey(), 0U);
}

// Traces the validation marks. Validation is due once an edit runs. It is not due while it runs.
// It is due again after a refusal, and not after an acceptance. End clears Cancelled and Started
// but keeps SavedText, and a new Start resets everything.
TEST(GridEditorTest, AnEditIsValidatedOnceUnlessRefusedAndEndsForgettingItsMarks)
{
    GridEditor editor;
    EXPECT_FALSE(editor.ValidationDue()) << "no edit, nothing to validate";
    editor.Start(1, 1, edNormal, "old");
    editor.SetStarted(true);
    EXPECT_TRUE(editor.ValidationDue());
    editor.BeginValidation();
    EXPECT_TRUE(editor.Validating());
    EXPECT_FALSE(editor.ValidationDue()) << "not while it runs";
    // A refusal ends the run but leaves the edit still needing validation.
    editor.EndValidation(false, "old");
    EXPECT_TRUE(editor.ValidationDue()) << "a refusal asks again";
    editor.BeginValidation();
    // An accepted value becomes TextBefore ("new"), while SavedText keeps the edit's start text
    // ("old").
    editor.EndValidation(true, "new");
    EXPECT_FALSE(editor.ValidationDue());
    EXPECT_EQ(editor.TextBefore(), "new");
    EXPECT_EQ(editor.SavedText(), "old") << "the edit's start stays";
    // Cancelled lasts only until End, as the next two checks show.
    editor.Cancel();
    EXPECT_TRUE(editor.Cancelled());
    editor.End();
    EXPECT_FALSE(editor.Cancelled());
    EXPECT_FALSE(editor.Started());
    EXPECT_EQ(editor.SavedText(), "old") << "readable after the end, for a late restore";
    // A new Start clears Cancelled without any other call, makes validation due again, and sets
    // TextBefore to the new start text.
    editor.Start(1, 2, edNormal, "next");
    EXPECT_FALSE(editor.Cancelled());
    EXPECT_TRUE(editor.ValidationDue());
    EXPECT_EQ(editor.TextBefore(), "next");
}

// Counts the grid's calls of its edit hook.
class EditHookGrid : public TCellGrid {
public:
    using TCellGrid::ValidateCell;
    // Number of EndControlEdit calls the grid made through the virtual hook.
    int ends = 0;
    // Counts each call and then runs the base version, so the grid still ends its edit.
    void EndControlEdit() override
    {
        ++ends;
        TCellGrid::EndControlEdit();
    }
};

// Contracting a node must end any edit through the overridable EndControlEdit, whether or not the
// row is a node.
TEST(GridEditorTest, ContractingANodeEndsTheEditThroughTheHook)
{
    EditHookGrid grid;
    grid.SetRowCount(5);
    // The test expects contracting row 1 to take RowCount from 5 to 3, so this node covers two
    // rows.
    grid.AddNode(1, 2);
    grid.ContractNode(1);
    EXPECT_EQ(grid.ends, 1);
    EXPECT_EQ(grid.RowCount(), 3);
    // A row that is no node hides nothing; the edit is ended all the same.
    grid.ContractNode(3);
    EXPECT_EQ(grid.ends, 2);
    // No OnCellValidate is set, and the base ValidateCell, made public by the using-declaration,
    // accepts the text.
    EXPECT_TRUE(grid.ValidateCell("anything"));
}

// Tells when the component it watches is freed.
class FreeWatch : public TComponent {
public:
    // Owner-less, so the test's stack frame alone decides its lifetime; FreeNotification asks the
    // watched component to report its freeing to Notification.
    explicit FreeWatch(TComponent* watched)
        : TComponent(nullptr)
    {
        FreeNotification(watched);
    }
    bool gone = false;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        // The base runs first. The `gone ||` keeps the flag set once any opRemove arrives, even if
        // later notifications come.
        gone = gone || operation == opRemove;
    }
};

// PopupButton() makes the button on first use and returns the same object afterwards. The grid
// owns it, it starts hidden, and freeing the grid frees it.
TEST(GridEditorTest, TheGridMakesItsPopupButtonOnceAndFreesItWithItself)
{
    auto grid = std::make_unique<TCellGrid>(nullptr);
    TPopupButton& button = grid->PopupButton();
    EXPECT_EQ(&grid->PopupButton(), &button);
    EXPECT_EQ(button.Owner(), grid.get());
    EXPECT_FALSE(button.Showing());
    // The watch outlives the grid, so the grid's reset must reach Notification with opRemove for
    // `gone` to turn true.
    FreeWatch watch(&button);
    grid.reset();
    EXPECT_TRUE(watch.gone);
}

} // namespace

namespace {

// A control editor that records what the grid asks of it.
class FakeControlEditor final : public CellControlEditor {
public:
    // Keeps a reference only. The control it hands out belongs to the test or to the grid.
    explicit FakeControlEditor(TWinControl& control)
        : m_control(control)
    {
    }
    // Logs "open <text>" and keeps the place. It seeds `text` with the cell text, so an untouched
    // edit reads back the same value.
    void Open(const CellEditorPlace& place, const std::string& cellText) override
    {
        calls.push_back("open " + cellText);
        lastPlace = place;
        text = cellText;
    }
    TWinControl& Control() override { return m_control; }
    // Always returns a value here: whatever `text` holds, which tests overwrite to simulate
    // typing.
    std::optional<std::string> Text() const override { return text; }
    // Only logs; `text` keeps its value after closing.
    void Close() override { calls.push_back("close"); }

    std::vector<std::string> calls;
    CellEditorPlace lastPlace;
    std::string text;

private:
    TWinControl& m_control;
};

class ControlEditorGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    // Keeps the editor alive, since the grid gets only a raw pointer. Assigning a new one frees
    // the previous editor.
    std::unique_ptr<FakeControlEditor> fake;
    // The window the fake editor hands out (the grid itself when none).
    TWinControl* control = nullptr;
    // Number of editors made. The first test expects 1 across two edits, so the grid reuses its
    // editor.
    int made = 0;
    int writes = 0;
    // Counts each write through the virtual SetCellValue and still stores the value.
    void SetCellValue(int col, int row, const std::string& value) override
    {
        ++writes;
        TCellGrid::SetCellValue(col, row, value);
    }

protected:
    // Only edSpinEdit gets a control editor. Any other type returns nullptr and leaves `made`
    // unchanged.
    CellControlEditor* CreateControlEditor(TEditorType type) override
    {
        if (type != edSpinEdit)
            return nullptr;
        ++made;
        // Hands out the test's control if one was set, else the grid itself.
        fake = std::make_unique<FakeControlEditor>(control ? *control : *this);
        return fake.get();
    }
};

class ControlEditorTest : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        // The form is passed as owner and parent; the fixture keeps only a raw pointer.
        grid = new ControlEditorGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(5);
        grid->SetRowCount(10);
        grid->SetBounds(0, 0, 400, 300);
        // goEditing must be on for SetEditorMode(true) to open an edit.
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        // Every cell reports edSpinEdit, so every edit in these tests goes through
        // CreateControlEditor.
        grid->OnGetEditorType = [](TObject&, int, int, TEditorType& type) { type = edSpinEdit; };
        grid->OnEditingDone = [this](TObject&) { ++done; };
        // Creates the window handle before focusing and editing, which need it.
        grid->HandleNeeded();
        // Cell 1,2 is the cell every test here edits.
        grid->FocusCell(1, 2);
    }
    void TearDown() override
    {
        // Frees the form, with the grid and controls under it, before the base TearDown runs.
        form.reset();
        GuiTest::TearDown();
    }
    std::unique_ptr<TForm> form;
    ControlEditorGrid* grid = nullptr;
    int done = 0;
};

TEST_F(ControlEditorTest, AControlEditWritesOnceOnlyWhenChangedAndEndsOnce)
{
    struct Case {
        const char* name;
        std::string typed;
        std::string expected;
        int writes;
    };
    // "untouched" types back the same "42" and expects no write. "changed" types "43" and expects
    // exactly one.
    const Case cases[] = {
        { "untouched", "42", "42", 0 },
        { "changed", "43", "43", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The grid is shared by both cases, so the cell text and counters are reset each pass.
        grid->SetCellText(1, 2, "42");
        grid->writes = 0;
        done = 0;
        grid->SetEditorMode(true);
        ASSERT_TRUE(grid->EditActive());
        EXPECT_EQ(grid->EditorType(), edSpinEdit);
        EXPECT_EQ(grid->fake->calls.back(), "open 42");
        EXPECT_EQ(grid->fake->lastPlace.col, 1);
        // Simulates typing: the grid reads the control's value through Text(), which returns this
        // field.
        grid->fake->text = c.typed;
        // Reads the value, closes the control, writes only if the value differs from the cell, and
        // fires OnEditingDone once.
        grid->EndControlEdit();
        EXPECT_FALSE(grid->EditActive());
        EXPECT_EQ(grid->fake->calls.back(), "close");
        EXPECT_EQ(grid->GetCellText(1, 2), c.expected);
        EXPECT_EQ(grid->writes, c.writes);
        EXPECT_EQ(done, 1);
        // A second end with no edit open must not fire OnEditingDone again.
        grid->EndControlEdit();
        EXPECT_EQ(done, 1);
    }
    // Two edits but one editor made: the second SetEditorMode reuses the first.
    EXPECT_EQ(grid->made, 1);
}

// A character typed on the focused grid must open the control edit and reach the control unsplit,
// including a character that needs two UTF-16 units.
TEST_F(ControlEditorTest, ACharacterTypedOnTheGridReachesTheControlWhole)
{
    // A real edit box is used so the character travels as native input.
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(420, 10, 150, 24);
    // Set before any edit, so CreateControlEditor hands out this edit box instead of the grid.
    grid->control = edit;
    form->Show();
    grid->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    // Three sizes of character: ASCII, a non-ASCII one in one UTF-16 unit, and U+1F600 as a
    // surrogate pair.
    for (const std::u16string typed : { u"7", u"\u00e9", u"\U0001F600" }) {
        SCOPED_TRACE(Utf16ToUtf8(typed));
        // Cleared each pass so the text comparison is exact.
        edit->SetText("");
        // Sent to the grid, not the edit box. The grid must start the edit and pass the character
        // on.
        SendNativeText(*grid, typed);
        ASSERT_TRUE(grid->EditActive());
        // The text is polled while messages are pumped, because it arrives through native input.
        ASSERT_TRUE(WaitWhilePumping([&] { return edit->Text() == Utf16ToUtf8(typed); }))
            << edit->Text();
        // Ends the edit and gives the focus back to the grid, so the next character starts a fresh
        // edit.
        grid->EndControlEdit();
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
}

TEST_F(ControlEditorTest, AControlEditCommitsInItsOrderAndEscapeWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(ControlEditorGrid&)> end;
        std::string cell;
        std::vector<std::string> expected;
    };
    // Return validates "43", reports the changed cell, then EditingDone and CanEdit. Escape skips
    // validation and writing, leaving "42". Ending then calling RestoreCellText logs the same
    // events as Return, but the cell ends as the saved "42".
    const Case cases[] = {
        { "its key handed back: Return",
            [](ControlEditorGrid& g) { g.HandleEditorKey(VK_RETURN, {}); }, "43",
            { "Validate 1,2 43", "CellsChanged 1,2", "EditingDone", "CanEdit 1,2" } },
        { "Escape handed back", [](ControlEditorGrid& g) { g.HandleEditorKey(VK_ESCAPE, {}); },
            "42", { "EditingDone", "CanEdit 1,2" } },
        { "a commit, then the start text put back after the reselection",
            [](ControlEditorGrid& g) {
                g.EndControlEdit();
                g.RestoreCellText();
            },
            "42", { "Validate 1,2 43", "CellsChanged 1,2", "EditingDone", "CanEdit 1,2" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetCellText(1, 2, "42");
        // The recorder logs the grid's edit events from here on; Take returns them and starts a
        // new log.
        EditRecorder recorder(*grid);
        recorder.Type = edSpinEdit;
        grid->SetEditorMode(true);
        ASSERT_TRUE(grid->EditActive());
        EXPECT_TRUE(grid->EditorMode()) << "while the control shows";
        grid->fake->text = "43";
        // Drops what opening the edit logged, so only the ending's events are compared.
        recorder.Take();
        c.end(*grid);
        EXPECT_EQ(recorder.Take(), c.expected);
        EXPECT_EQ(grid->GetCellText(1, 2), c.cell);
        // SavedCellText stays the start text "42" in every case, even after a commit.
        EXPECT_EQ(grid->SavedCellText(), "42");
        EXPECT_FALSE(grid->EditActive());
        // EditorMode was true while the control showed; every ending must turn it off.
        EXPECT_FALSE(grid->EditorMode());
    }
}

// Upper-cases and trims what it corrects, and tells what it was given.
class UpperChecker : public TCellGridCheck {
public:
    using TCellGridCheck::TCellGridCheck;
    // Must point at a live vector before Correct runs, since Correct writes to it unchecked.
    std::vector<std::string>* log = nullptr;
    // Logs the input, strips spaces at both ends and upper-cases the rest, so " ab " becomes "AB".
    // An all-space value: find_first_not_of gives npos, so the whole string is erased; the second
    // erase then starts at npos+1, which is 0, and removes nothing.
    std::string Correct(const std::string& value) override
    {
        log->push_back("correct " + value);
        std::string s = value;
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        for (char& ch : s)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    }
};

TEST_F(ControlEditorTest, AnAttachedCheckerCorrectsTheValueBeforeAndAfterValidation)
{
    struct Case {
        const char* name;
        bool autoCorrect;
        bool useCorrect;
        bool valid;
        std::string put; // what the handler puts in place of the value; "" for nothing
        std::vector<std::string> log;
        std::string cell;
    };
    // AutoCorrect corrects before the handler sees the value. UseCorrect corrects afterwards,
    // using the handler's own value if it set one. A refusal with no value leaves "42". A refusal
    // with the handler's "x" still writes its correction "X".
    const Case cases[] = {
        { "no correction", false, false, true, "", { "validate  ab " }, " ab " },
        { "before the handler", true, false, true, "", { "correct  ab ", "validate AB" }, "AB" },
        { "after the handler", false, true, true, "", { "validate  ab ", "correct  ab " }, "AB" },
        { "after, the handler's own value", false, true, true, " cd",
            { "validate  ab ", "correct  cd" }, "CD" },
        { "corrected, then refused", true, false, false, "", { "correct  ab ", "validate AB" },
            "42" },
        { "refused with the handler's value", true, true, false, "x",
            { "correct  ab ", "validate AB", "correct x" }, "X" },
    };
    // The test owns the checker; the grid is given a raw pointer.
    auto checker = std::make_unique<UpperChecker>(nullptr);
    grid->SetCellChecker(checker.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        checker->log = &log;
        checker->AutoCorrect = c.autoCorrect;
        checker->UseCorrect = c.useCorrect;
        // Logs the value as received, replaces it when the case has one, and decides validity.
        grid->OnCellValidate = [&](TObject&, int, int, std::string& value, bool& valid) {
            log.push_back("validate " + value);
            if (!c.put.empty())
                value = c.put;
            valid = c.valid;
        };
        // Each pass restarts from "42", so a refusal's result is distinguishable.
        grid->SetCellText(1, 2, "42");
        grid->SetEditorMode(true);
        ASSERT_TRUE(grid->EditActive());
        // Spaces around the value make any correction visible in the cell.
        grid->fake->text = " ab ";
        grid->EndControlEdit();
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(grid->GetCellText(1, 2), c.cell);
    }
    // An unchanged value is neither asked about nor corrected.
    std::vector<std::string> log;
    // The last case left both flags on and its logging handler in place, so an empty log shows
    // neither ran.
    checker->log = &log;
    grid->SetEditorMode(true);
    grid->fake->text = grid->GetCellText(1, 2);
    grid->EndControlEdit();
    EXPECT_TRUE(log.empty());
    // A handler that lets the checker go leaves its value uncorrected.
    checker->AutoCorrect = false;
    checker->UseCorrect = true;
    grid->OnCellValidate
        = [&](TObject&, int, int, std::string&, bool&) { grid->SetCellChecker(nullptr); };
    grid->SetEditorMode(true);
    grid->fake->text = " ef ";
    grid->EndControlEdit();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(grid->GetCellText(1, 2), " ef ");
}

} // namespace

namespace {

TEST(AdvanceEditCell, MovesOnAsNavigationSaysAddingARowOrColumnAtTheEnd)
{
    struct Case {
        const char* name;
        TPoint from;
        TAdvanceDirection direction = adLeftRight;
        bool forward = true;
        bool insert = false;
        bool canAdd = true;
        bool allowChange = true;
        int footers = 0;
        TPoint to;
        std::vector<std::string> events;
        TPoint size { 4, 4 }; // ColCount, RowCount afterwards
    };
    // The grid has 4 columns and rows, and data cells run 1..3. Adding with adLeftRight asks
    // OnCanAddRow and adds row 4. Adding with adTopBottom inserts column 4 without asking.
    // Backwards from 1,1 wraps to 3,3. With one footer row, 3,2 wraps to 1,1. OnCellChanging fires
    // once even when it refuses the move.
    const Case cases[] = {
        { "along the row", { 1, 1 }, adLeftRight, true, false, true, true, 0, { 2, 1 },
            { "changing" } },
        { "to the next row", { 3, 1 }, adLeftRight, true, false, true, true, 0, { 1, 2 },
            { "changing" } },
        { "wrapping to the first cell", { 3, 3 }, adLeftRight, true, false, true, true, 0, { 1, 1 },
            { "changing" } },
        { "adding a row", { 3, 3 }, adLeftRight, true, true, true, true, 0, { 1, 4 },
            { "can add", "row added 4", "changing" }, { 4, 5 } },
        { "a row refused", { 3, 3 }, adLeftRight, true, true, false, true, 0, { 1, 1 },
            { "can add", "changing" } },
        { "down the column", { 1, 3 }, adTopBottom, true, false, true, true, 0, { 2, 1 },
            { "changing" } },
        { "adding a column", { 3, 3 }, adTopBottom, true, true, true, true, 0, { 4, 1 },
            { "col inserted 4", "changing" }, { 5, 4 } },
        { "backwards", { 1, 1 }, adLeftRight, false, false, true, true, 0, { 3, 3 },
            { "changing" } },
        { "the move refused", { 1, 1 }, adLeftRight, true, false, true, false, 0, { 1, 1 },
            { "changing" } },
        { "the footer row left out", { 3, 2 }, adLeftRight, true, false, true, true, 1, { 1, 1 },
            { "changing" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        grid.SetColCount(4);
        grid.SetRowCount(4);
        grid.SetFixedFooters(c.footers);
        grid.FocusCell(c.from.X, c.from.Y);
        // AdvanceOnEnter on, so the call below moves even with its last argument false.
        grid.Navigation.AdvanceOnEnter = true;
        grid.Navigation.AdvanceDirection = c.direction;
        grid.Navigation.AdvanceInsert = c.insert;
        std::vector<std::string> events;
        grid.OnCanAddRow = [&](TObject&, bool& canAdd) {
            events.push_back("can add");
            canAdd = c.canAdd;
        };
        grid.OnAutoAddRow
            = [&](TObject&, int row) { events.push_back("row added " + std::to_string(row)); };
        grid.OnAutoInsertCol
            = [&](TObject&, int col) { events.push_back("col inserted " + std::to_string(col)); };
        grid.OnCellChanging = [&](TObject&, int, int, int, int, bool& allow) {
            events.push_back("changing");
            allow = c.allowChange;
        };
        // Starts from the focused cell; compare the next-but-one test, where AdvanceOnEnter is
        // off.
        grid.AdvanceEditCell(grid.Col(), grid.Row(), c.forward, false, false);
        EXPECT_EQ(TPoint(grid.Col(), grid.Row()), c.to);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(TPoint(grid.ColCount(), grid.RowCount()), c.size);
    }
}

// With FixedCols 0, column 0 is data. On the node row, row 2, that column refuses the focus unless
// goRowSelect is on. Other columns, and column 0 of child rows, accept it.
TEST(SelectCellTest, ANodeRowsColumnZeroTakesTheCellOnlyWithWholeRowsSelected)
{
    struct Case {
        const char* name;
        bool rowSelect;
        TPoint target;
        TPoint reached;
    };
    const Case cases[] = {
        { "the node's column 0", false, { 0, 2 }, { 3, 3 } },
        { "another column of the node row", false, { 1, 2 }, { 1, 2 } },
        { "column 0 of a child row", false, { 0, 3 }, { 0, 3 } },
        { "whole rows selected", true, { 0, 2 }, { 0, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        grid.SetColCount(4);
        grid.SetRowCount(6);
        grid.SetFixedCols(0);
        grid.AddNode(2, 2);
        if (c.rowSelect)
            grid.SetOptions(grid.Options() + TGridOptions { goRowSelect });
        // Focused before the handler is attached, so this move is not counted.
        grid.FocusCell(3, 3);
        int changing = 0;
        grid.OnCellChanging = [&](TObject&, int, int, int, int, bool&) { ++changing; };
        grid.FocusCell(c.target.X, c.target.Y);
        EXPECT_EQ(TPoint(grid.Col(), grid.Row()), c.reached);
        // A refused move raises no OnCellChanging; an accepted one raises exactly one.
        EXPECT_EQ(changing, c.reached == TPoint(3, 3) ? 0 : 1) << "no event for a refused move";
    }
    // Advancing passes over it to the node row's next column.
    TCellGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(6);
    grid.SetFixedCols(0);
    grid.AddNode(2, 2);
    grid.FocusCell(3, 1);
    // Last argument true moves without AdvanceOnEnter. From the row's last column, 3,1, the next
    // row's column 0 is passed over and 1,2 is reached.
    grid.AdvanceEditCell(3, 1, true, false, true);
    EXPECT_EQ(TPoint(grid.Col(), grid.Row()), TPoint(1, 2));
}

// AdvanceOnEnter is off by default: the first call stays at 1,1, and the second, with its last
// argument true, moves to 2,1.
TEST(AdvanceEditCell, StaysWithoutAdvanceOnEnterUnlessAlways)
{
    TCellGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.AdvanceEditCell(1, 1, true, false, false);
    EXPECT_EQ(TPoint(grid.Col(), grid.Row()), TPoint(1, 1));
    grid.AdvanceEditCell(1, 1, true, false, true);
    EXPECT_EQ(TPoint(grid.Col(), grid.Row()), TPoint(2, 1));
}

} // namespace
