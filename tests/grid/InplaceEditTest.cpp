// The grid's in-place editor on a shown grid: the filters by editor type (with their beeps),
// pasting through the grid's vetoes, the length limit in characters, and what typing repaints.
#include "EditRecorder.h"
#include "grid/TCellGrid.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/Clipboard.h"
#include "platform/LocaleInfo.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"
#include "platform/TStringList.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>

using namespace grid;

namespace {

// Keeps the clip rectangle of every paint.
class ClipGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    // The clip rectangle of each paint, in the order the paints ran. The repaint test clears it
    // once the opening's paints are done, then checks every entry.
    std::vector<TRect> clips;

protected:
    // The clip is read before the base paint runs, so what is kept is the clip this paint was
    // given, not anything the grid's own drawing sets afterwards.
    void Paint() override
    {
        clips.push_back(Canvas().ClipRect());
        TCellGrid::Paint();
    }
};

class InplaceEdit : public GuiTest {
protected:
    // Builds a 600x400 form holding a 400x300 grid of 10 columns and 100 rows with editing on. It
    // waits until the grid has the focus, so the native keys sent later reach it.
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        grid = new ClipGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(10);
        grid->SetRowCount(100);
        grid->SetBounds(0, 0, 400, 300);
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        // The handler reads the fixture's type field each time the grid asks. A case that sets
        // type before FocusCell therefore gets that editor type for the cell it opens.
        grid->OnGetEditorType = [this](TObject&, int, int, TEditorType& t) { t = type; };
        form->Show();
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
    void TearDown() override
    {
        // The grid was created with the form as its owner and is never deleted here. Resetting the
        // form takes the grid down before the base teardown runs.
        form.reset();
        GuiTest::TearDown();
    }

    TCellInplaceEdit* editor() const { return grid->GetInplaceEditor(); }
    // True only while an editor exists, is visible and the grid is in editor mode. The pointer is
    // checked first so that no call reaches a null editor before the first edit opens one.
    bool editorShows() const { return editor() && editor()->Visible() && grid->EditorMode(); }
    // Sends text one character at a time to whichever control takes the keys: the grid while no
    // editor shows, where the first character opens the editor, and the editor after that.
    void typeText(std::u16string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A unit from 0xD800 to 0xDBFF starts a surrogate pair, so the two units are sent
            // together as one character. For u"\U0001F600b", n is 2 at index 0 and 1 at index 2.
            const std::size_t n = (text[i] >= 0xD800 && text[i] <= 0xDBFF) ? 2 : 1;
            // The target is chosen again for each character, because the first character typed on
            // the grid opens the editor and the rest must go to it.
            TWinControl& target = editorShows() ? static_cast<TWinControl&>(*editor()) : *grid;
            SendNativeText(target, text.substr(i, n));
            // Steps past the pair's second unit. When n is 1 this adds nothing.
            i += n - 1;
        }
    }
    // Opens the editor on the current cell holding text, the caret at its end.
    void open(const std::string& text)
    {
        // Whatever the cell held is replaced first, so the editor always opens on exactly this
        // text.
        grid->SetCellText(grid->Col(), grid->Row(), text);
        SendNativeKey(*grid, NativeKey::F2);
        ASSERT_TRUE(editorShows());
        // The editor can take the focus a little after F2, so the wait pumps messages until it has
        // it.
        ASSERT_TRUE(WaitWhilePumping([&] { return editor()->Focused(); }));
    }
    // Ctrl+V is sent to the editor itself, so the paste runs through the editor's handling and the
    // grid's paste events.
    void paste() { SendNativeKey(*editor(), NativeKey::V, { .Ctrl = true }); }

    std::unique_ptr<TForm> form;
    ClipGrid* grid = nullptr;
    TEditorType type = edNormal;
};

TEST_F(InplaceEdit, EachTypeFiltersWhatIsTypedAndBeepsWhereItRefuses)
{
    struct Case {
        TEditorType type;
        std::u16string typed;
        std::string text;
        int beeps;
    };
    // Each case types into a fresh row of column 1, so leftovers from one case cannot mix into the
    // next. text is the expected UTF-8 that stays, and beeps counts refusals heard. For example,
    // edNumeric given "-12a-3" keeps "-123" with two beeps: one for the letter and one for the
    // second sign.
    const Case cases[] = {
        { edNormal, u"a-\U0001F600b",
            "a-\xF0\x9F\x98\x80"
            "b",
            0 },
        // A sign only first and once; letters refused aloud.
        { edNumeric, u"-12a-3", "-123", 2 },
        { edNumeric, u"1-", "1", 1 },
        { edPositiveNumeric, u"1-2x3", "123", 2 },
        // One point and one comma; letters dropped silently, a late sign aloud.
        { edFloat, u"1.2.3,4,x-", "1.23,4", 1 },
        { edUpperCase, u"abc\u00e9", "ABC\xC3\x89", 0 },
        { edCapital, u"ab", "AB", 0 },
        { edLowerCase, u"AbC\u00c9", "abc\xC3\xA9", 0 },
        { edMixedCase, u"john smith", "John Smith", 0 },
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " row " << row);
        type = c.type;
        grid->FocusCell(1, row++);
        // The editor and its beep counter may carry over from an earlier case, so the beeps are
        // counted as a difference. Before the first edit there is no editor and the base is 0.
        const int beepsBefore = editor() ? editor()->BeepCount() : 0;
        typeText(c.typed);
        ASSERT_TRUE(editorShows());
        EXPECT_EQ(editor()->Text(), c.text);
        // The cell matches the editor while the edit is still open, so each keystroke reaches the
        // cell at once.
        EXPECT_EQ(grid->GetCellText(1, grid->Row()), c.text);
        EXPECT_EQ(editor()->BeepCount() - beepsBefore, c.beeps);
        // Return ends the edit, so the next FocusCell starts with no editor open.
        SendNativeKey(*editor(), NativeKey::Return, {}, u"\r");
    }
}

TEST_F(InplaceEdit, APasteGoesThroughTheGridsVetoesAndTheTypesRules)
{
    struct Case {
        const char* name;
        TEditorType type;
        bool allowBefore;
        bool allowPaste;
        std::string replaced; // what OnClipboardBeforePasteCell puts instead ("": nothing)
        std::string clipboard;
        std::string text;
    };
    // Each case opens "ab" and pastes at the caret after it. A refusal from either event leaves
    // "ab" unchanged. In the numeric case "1.5" is dropped whole rather than cut down to its
    // digits.
    const Case cases[] = {
        { "allowed", edNormal, true, true, "", "xyz", "abxyz" },
        { "refused before the cell", edNormal, false, true, "", "xyz", "ab" },
        { "refused by the paste event", edNormal, true, false, "", "xyz", "ab" },
        { "changed before the cell", edNormal, true, true, "QQ", "xyz", "abQQ" },
        { "upper case", edUpperCase, true, true, "", "xyz", "abXYZ" },
        { "no integer into a numeric cell", edNumeric, true, true, "", "1.5", "ab" },
        { "an integer into a numeric cell", edNumeric, true, true, "", "15", "ab15" },
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type = c.type;
        grid->OnClipboardBeforePasteCell
            = [&c](TObject&, int, int, std::string& value, bool& allow) {
                  allow = c.allowBefore;
                  // An empty replaced keeps the value the clipboard gave.
                  if (!c.replaced.empty())
                      value = c.replaced;
              };
        grid->OnClipboardPaste = [&c](TObject&, bool& allow) { allow = c.allowPaste; };
        SetClipboardText(c.clipboard);
        grid->FocusCell(1, row++);
        open("ab");
        paste();
        EXPECT_EQ(editor()->Text(), c.text);
        EXPECT_EQ(grid->GetCellText(1, grid->Row()), c.text);
        // Escape ends the edit, so the next case opens a fresh editor on its own row.
        SendNativeKey(*editor(), NativeKey::Escape, {}, u"\x1b");
    }
}

TEST_F(InplaceEdit, TheLengthLimitCountsCharactersAndCutsWhatComesPastIt)
{
    struct Case {
        const char* name;
        int limit;
        bool setWhileOpen;
        std::string cell;
        std::u16string typed;
        std::string pasted;
        std::string text;
    };
    // The limit counts characters, not UTF-16 units. With limit 3, "ab" plus two pasted emoji
    // keeps only one emoji, because each emoji is two units but one character. The last case shows
    // the limit only stops growth: "abcd" over a limit of 2 stays, and Backspace leaves "abc".
    const Case cases[] = {
        { "typing stops at the limit", 3, false, "a", u"bcd", "", "abc" },
        { "a limit set while editing holds at once", 3, true, "ab", u"cde", "", "abc" },
        { "a paste past the limit is cut there", 5, false, "abc", u"", "12345", "abc12" },
        { "a character of two units is one", 3, false, "ab", u"",
            "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "ab\xF0\x9F\x98\x80" },
        { "nothing more after a wide character at the limit", 3, false, "ab\xF0\x9F\x98\x80", u"x",
            "", "ab\xF0\x9F\x98\x80" },
        { "a longer text stays until edited", 2, false, "abcd", u"\b", "", "abc" },
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the previous case's limit before the cell opens. A case marked setWhileOpen
        // applies its own limit only after open.
        grid->SetMaxEditLength(c.setWhileOpen ? 0 : c.limit);
        grid->FocusCell(1, row++);
        open(c.cell);
        if (c.setWhileOpen)
            grid->SetMaxEditLength(c.limit);
        // An empty typed string sends nothing, and an empty pasted string skips the paste below.
        typeText(c.typed);
        if (!c.pasted.empty()) {
            SetClipboardText(c.pasted);
            paste();
        }
        EXPECT_EQ(editor()->Text(), c.text);
        // Return commits the text. The current row is not moved by it here, so the cell is read
        // from that row.
        SendNativeKey(*editor(), NativeKey::Return, {}, u"\r");
        EXPECT_EQ(grid->GetCellText(1, grid->Row() - 0), c.text);
    }
}

TEST_F(InplaceEdit, TypingRepaintsOnlyTheCellAndTheEditor)
{
    grid->FocusCell(2, 3);
    open("text");
    // The paints marked so far are made now, the opening's before the clips are cleared.
    grid->Update();
    // Cleared only after Update, so the paints from opening are out of the record and only what
    // typing invalidates gets checked.
    grid->clips.clear();
    typeText(u"x");
    grid->Update();
    const TRect cell = grid->CellRect(2, 3);
    // The slot is the cell widened by one grid line on the right and bottom. A clip reaching past
    // it means typing repainted something beyond the cell.
    const TRect slot { cell.Left, cell.Top, cell.Right + grid->GridLineWidth(),
        cell.Bottom + grid->GridLineWidth() };
    // If typing caused no paint, this loop checks nothing. The text check below still shows the
    // key took effect.
    for (const TRect& clip : grid->clips) {
        EXPECT_GE(clip.Left, slot.Left);
        EXPECT_GE(clip.Top, slot.Top);
        EXPECT_LE(clip.Right, slot.Right);
        EXPECT_LE(clip.Bottom, slot.Bottom);
    }
    EXPECT_EQ(grid->GetCellText(2, 3), "textx");
}

} // namespace

namespace {

TEST_F(InplaceEdit, TheEditorsMenuPastesThroughTheGridsVetoAndEndsNothing)
{
    // The refused pass edits row 1 and the allowed pass row 2, so text left by the first pass
    // cannot count for the second.
    for (const bool allow : { false, true }) {
        SCOPED_TRACE(allow);
        grid->OnClipboardPaste = [allow](TObject&, bool& a) { a = allow; };
        SetClipboardText("xyz");
        grid->FocusCell(1, allow ? 2 : 1);
        open("ab");
        // An lParam of -1 is the keyboard form of WM_CONTEXTMENU. It asks the editor to show its
        // menu at a place of its own rather than at a mouse point.
        editor()->Perform(WM_CONTEXTMENU, 0, -1);
        TPopupMenu& menu = *editor()->EditMenu();
        ASSERT_TRUE(WaitWhilePumping([&] { return NativePopupShowing(menu); }));
        // Clicks the third entry of the editor's own menu, the entry this test expects to paste.
        ClickNativeMenuEntry(*menu.Items()->Items(2));
        ASSERT_TRUE(WaitWhilePumping([&] { return !NativePopupShowing(menu); }));
        // The pasted text can arrive after the menu closes. The wait's result is not asserted, so
        // the check below reports the real text either way.
        WaitWhilePumping([&] { return editor()->Text() == (allow ? "abxyz" : "ab"); });
        EXPECT_EQ(editor()->Text(), allow ? "abxyz" : "ab");
        // Pasting from the menu, whether allowed or refused, leaves the edit going.
        EXPECT_TRUE(grid->EditActive());
        SendNativeKey(*editor(), NativeKey::Escape, {}, u"\x1b");
    }
}

TEST_F(InplaceEdit, TheKeypadPointTypesTheLocalesSeparatorWhereTheGridWantsIt)
{
    // A locale whose decimal separator is a comma, so the keypad point and the separator differ.
    TLocaleInfo german;
    german.DecimalSeparator = ',';
    SetLocaleInfo(&german);
    type = edFloat;
    struct Case {
        bool excelStyle;
        bool keypad;
        const char* text;
    };
    // The text becomes "1," only with the Excel-style option on and the keypad key pressed. The
    // main keyboard's period, or the keypad without the option, stays "1.".
    const Case cases[] = {
        { true, true, "1," },
        { true, false, "1." },
        { false, true, "1." },
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.excelStyle << c.keypad);
        grid->SetExcelStyleDecimalSeparator(c.excelStyle);
        grid->FocusCell(1, row++);
        typeText(u"1");
        // The key always carries "." as its text, so any comma in the editor comes from the grid's
        // translation.
        SendNativeKey(*editor(), NativeKey::Period, { .Keypad = c.keypad }, u".");
        EXPECT_EQ(editor()->Text(), c.text);
        SendNativeKey(*editor(), NativeKey::Escape, {}, u"\x1b");
    }
    // Drops the custom locale so that later tests do not inherit the comma.
    SetLocaleInfo(nullptr);
}

TEST_F(InplaceEdit, WithLineFeedOnEnterReturnBreaksTheLineAndUpWalksTheLines)
{
    // With LineFeedOnEnter, Return puts a line break into the text instead of ending the edit, so
    // the cell reads "a\nb".
    grid->Navigation.LineFeedOnEnter = true;
    grid->FocusCell(1, 1);
    typeText(u"a");
    SendNativeKey(*editor(), NativeKey::Return, {}, u"\r");
    typeText(u"b");
    EXPECT_EQ(grid->GetCellText(1, 1), "a\nb");
    // The caret is on the second line, so the first Up only moves it to the first line and the row
    // stays.
    SendNativeKey(*editor(), NativeKey::Up);
    EXPECT_EQ(grid->Row(), 1) << "up within the text";
    EXPECT_TRUE(grid->EditActive());
    // On the first line Up leaves the editor. Row 1 is already the topmost row the cell can take,
    // so the row stays.
    SendNativeKey(*editor(), NativeKey::Up);
    EXPECT_EQ(grid->Row(), 1) << "already the first row";
    EXPECT_FALSE(grid->EditActive()) << "the first line's Up leaves the editor";
}

TEST_F(InplaceEdit, CtrlReturnBreaksAMultiLineTextAndTheRowMakesRoomWithSizeWhileTyping)
{
    struct Case {
        const char* name;
        bool sizeHeight;
        bool grows;
    };
    const Case cases[] = {
        { "the row grows by a line", true, true },
        { "the row stays", false, false },
    };
    // Multilinecells lets Ctrl+Return break the line. The two cases differ only in
    // SizeWhileTyping.Height.
    grid->Multilinecells = true;
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SizeWhileTyping.Height = c.sizeHeight;
        grid->FocusCell(1, row);
        // Read before the editor opens, so the comparison uses the height from before any typing.
        const int before = grid->RowHeights(row);
        open("a");
        SendNativeKey(*editor(), NativeKey::Return, { .Ctrl = true }, u"\r");
        ASSERT_TRUE(grid->EditActive()) << "Ctrl+Return ends nothing";
        typeText(u"b");
        EXPECT_EQ(grid->GetCellText(1, row), "a\nb");
        // The least height that fits two lines. For example, with a LineHeight of 16 and a
        // MarginTop of 2, twoLines is 36.
        const int twoLines = 2 * editor()->LineHeight() + 2 * editor()->MarginTop;
        if (c.grows)
            EXPECT_GE(grid->RowHeights(row), twoLines);
        else
            EXPECT_EQ(grid->RowHeights(row), before);
        // Plain Return still ends the edit in a multiline cell, unlike Ctrl+Return.
        SendNativeKey(*editor(), NativeKey::Return, {}, u"\r");
        EXPECT_FALSE(grid->EditActive()) << "Return alone ends the edit";
        ++row;
    }
}

TEST_F(InplaceEdit, OneLineStandsWhereTheCellPaintedItWhateverItsVerticalAlignment)
{
    struct Case {
        const char* name;
        TVAlignment gridAlign;
        int cellAlign; // -1: none of its own
    };
    // Each case edits column 1 of row 3 while column 2 of the same row paints the same text
    // normally. The ink rows measured in column 2 are what the editor must match.
    const Case cases[] = {
        { "top", vtaTop, -1 },
        { "the grid centred", vtaCenter, -1 },
        { "the cell centred", vtaTop, vtaCenter },
        { "the grid at the bottom", vtaBottom, -1 },
    };
    // The rows (from the cell's top) holding ink over the first letters of the text.
    const auto inkRows = [](TBitmap& shot, TPoint topLeft, int width, int height) {
        // Scans the rows top-down and stops each row at its first ink pixel from x = 2 up to
        // width. first is the first row with ink and second is the last, counted from topLeft;
        // {-1, -1} means no ink at all. For example, ink on rows 14 to 25 gives {14, 25}.
        std::pair<int, int> rows { -1, -1 };
        for (int y = 0; y < height; ++y)
            for (int x = 2; x < width; ++x)
                if (InkPixel(shot.Canvas().Pixels(topLeft.X + x, topLeft.Y + y))) {
                    rows.first = rows.first < 0 ? y : rows.first;
                    rows.second = y;
                    break;
                }
        return rows;
    };
    // A row of 45 pixels is taller than one line, so top, centre and bottom alignment put the text
    // at different heights.
    grid->SetRowHeights(3, 45);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetVAlignment(c.gridAlign);
        // Both columns get the same cell alignment. A case with no alignment of its own sets any
        // existing cell property back to top, so a centre left by an earlier case does not carry
        // over.
        for (const int col : { 1, 2 }) {
            if (c.cellAlign >= 0)
                grid->GetCellProperties(col, 3)->SetVAlignment(TVAlignment(c.cellAlign));
            else if (TCellProperties* p = grid->FindCellProperties(col, 3))
                p->SetVAlignment(vtaTop);
        }
        // Column 2 shows the text painted as the cell being edited had it.
        grid->SetCellText(2, 3, "Text");
        // Moving the focus to column 1 leaves column 2 painted as an ordinary cell.
        grid->FocusCell(1, 3);
        TBitmap painted = RenderControl(*grid);
        TRect cell = grid->CellRect(2, 3);
        // CellRect is in the grid's client coordinates while the render covers the whole control,
        // so the client offset moves the rectangle onto the bitmap.
        cell.Offset(grid->ClientOffset().X, grid->ClientOffset().Y);
        const int width = 12; // about "Te": clear of the caret after the text
        const std::pair<int, int> before
            = inkRows(painted, { cell.Left, cell.Top }, width, cell.Height());
        // Without ink in column 2 the comparison below would prove nothing.
        ASSERT_GE(before.first, 0);

        open("Text");
        // Lets the editor finish placing itself before its bounds are checked.
        RunIdle();
        // The editor covers exactly the cell, so rows counted from its client top line up with
        // rows counted from the cell's top.
        ASSERT_EQ(editor()->BoundsRect(), grid->CellRect(1, 3));
        TBitmap edited = RenderControl(*editor());
        EXPECT_EQ(
            inkRows(edited, editor()->ClientOffset(), width, editor()->ClientHeight()), before);
        SendNativeKey(*editor(), NativeKey::Escape, {}, u"\x1b");
    }
}

TEST_F(InplaceEdit, VAlignPutsTheTextAtTheRightOfTheEditor)
{
    for (const bool right : { false, true }) {
        SCOPED_TRACE(right ? "right" : "left");
        grid->FocusCell(1, right ? 2 : 1);
        open("12");
        editor()->SetVAlign(right);
        RunIdle();
        TBitmap shot = RenderControl(*editor());
        const int w = editor()->ClientWidth();
        const int h = editor()->ClientHeight();
        // Each half leaves out a one-pixel border, so the editor's frame does not count as ink.
        const int leftInk = InkIn(shot, TRect(1, 1, w / 2, h - 1));
        const int rightInk = InkIn(shot, TRect(w / 2, 1, w - 1, h - 1));
        EXPECT_EQ(leftInk > 0, !right);
        EXPECT_EQ(rightInk > 0, right);
        // A click just left of the last digit puts the caret before it only where it stands.
        editor()->Canvas().Font().Assign(editor()->Font());
        const int last = editor()->Canvas().TextWidth(u"2");
        // x is one pixel left of where the last digit begins when the text is right-aligned, that
        // is w - MarginRight - width of "2" - 1. Right-aligned, this falls just after the "1",
        // giving caret 1. Left-aligned, it lies past the short text, giving caret 2.
        editor()->SetCaretAt(w - editor()->MarginRight - last - 1, 5);
        EXPECT_EQ(editor()->CaretPos(), right ? 1 : 2);
        SendNativeKey(*editor(), NativeKey::Escape, {}, u"\x1b");
    }
}

} // namespace

namespace {

TEST_F(InplaceEdit, TypingCompletesFromTheLookupItemsAndEditsJoinThemWithHistory)
{
    TStringList items;
    items.Add("Apple");
    items.Add("Banana");
    grid->SetLookupItems(&items);
    grid->Lookup = true;
    struct Case {
        bool caseSensitive;
        std::u16string typed;
        std::string text;
        std::string selected;
    };
    // Typing completes to the item that starts with what was typed and selects the added tail, so
    // further typing replaces that tail. Without case sensitivity "ap" becomes "apple" with "ple"
    // selected. With it, "ap" matches nothing, because the item is "Apple". Once nothing matches,
    // as with "apx", the text is just what was typed and nothing is selected.
    const Case cases[] = {
        { false, u"ap", "apple", "ple" },
        { false, u"apx", "apx", "" },
        { true, u"ap", "ap", "" },
        { true, u"Ba", "Banana", "nana" },
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        grid->LookupCaseSensitive = c.caseSensitive;
        grid->FocusCell(1, row++);
        typeText(c.typed);
        EXPECT_EQ(editor()->Text(), c.text);
        EXPECT_EQ(editor()->SelText(), c.selected);
        SendNativeKey(*editor(), NativeKey::Escape, {}, u"\x1b");
    }
    // With Lookup off and LookupHistory on, a committed value joins the items. "Cherry" lands at
    // index 2, after Apple and Banana.
    grid->Lookup = false;
    grid->LookupHistory = true;
    grid->FocusCell(1, row);
    typeText(u"Cherry");
    SendNativeKey(*editor(), NativeKey::Return, {}, u"\r");
    EXPECT_EQ(grid->LookupItems().IndexOf("Cherry"), 2);
}

TEST_F(InplaceEdit, TheColumnWidensToTheTextWithSizeWhileTyping)
{
    grid->SizeWhileTyping.Width = true;
    const int before = grid->ColWidths(1);
    grid->FocusCell(1, 1);
    typeText(u"a text far wider than the column is");
    EXPECT_GT(grid->ColWidths(1), before);
    // Only the edited column widens; its neighbour keeps its width.
    EXPECT_EQ(grid->ColWidths(2), before);
    // The editor's width plus two pixels must reach the column's new width.
    EXPECT_GE(editor()->Width() + 2, grid->ColWidths(1)) << "the editor follows its cell";
}

} // namespace

namespace {

TEST_F(InplaceEdit, AClickThatShowsTheEditorPutsTheCaretUnderTheMouseWithCaretPositioning)
{
    // With goAlwaysShowEditor a click shows the editor at once, with no F2 and no typing.
    grid->SetOptions(grid->Options() + TGridOptions { goAlwaysShowEditor });
    grid->SetCellText(2, 1, "abcdef");
    grid->SetCellText(2, 2, "abcdef");
    int row = 1;
    for (const bool positioning : { false, true }) {
        SCOPED_TRACE(positioning);
        grid->MouseActions.CaretPositioning = positioning;
        const TRect r = grid->CellRect(2, row);
        // Three pixels from the cell's left edge is before the first letter. With CaretPositioning
        // the caret goes to 0; without it, it goes to the end of "abcdef", which is 6.
        const TPoint at { r.Left + 3, r.Top + 5 };
        SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, at);
        ASSERT_TRUE(editorShows());
        ASSERT_EQ(grid->Row(), row);
        EXPECT_EQ(editor()->CaretPos(), positioning ? 0 : 6);
        ++row;
    }
}

} // namespace
