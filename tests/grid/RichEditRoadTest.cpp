// The edRichEdit road on a shown grid, driven by native keys: what an edit writes into its cell
// (nothing when untouched, once when changed, nothing after Escape), how keys and focus end it,
// the row growing with the text, and the selection event. With OV_TEST_RENDER_DIR set it also
// writes a picture of a rich-text cell beside an open rich edit.
#include "grid/Rtf.h"
#include "grid/TCellGrid.h"
#include "grid/TCellRichEdit.h"
#include "platform/TButton.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace grid;

namespace {

// Counts what the editing core writes into cells.
class WriteCountingGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    // Counts every call to SetCellValue; open() sets it back to zero before each edit.
    int writes = 0;
    // Counts the write, then passes it on, so the cell still changes.
    void SetCellValue(int col, int row, const std::string& value) override
    {
        ++writes;
        TCellGrid::SetCellValue(col, row, value);
    }
};

TRichDocument boldDocument(const std::string& text)
{
    TRichFormat bold;
    bold.Bold = true;
    // One left-aligned paragraph holding one run, in the bold format.
    return { { { raLeft, { { bold, text } } } } };
}

// What a cell shows without formats.
std::string plainOf(const std::string& cell)
{
    // Text that is not rich comes back unchanged, so a bare \n stays as it is in comparisons.
    return IsRichCellText(cell, false) ? RtfPlainText(cell) : cell;
}

// A 10 x 100 grid of 64 x 21 cells on a shown form, column 1 edited as rich text, and a button
// to take the focus elsewhere.
class RichEditRoad : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        grid = new WriteCountingGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(10);
        grid->SetRowCount(100);
        grid->SetBounds(0, 0, 400, 300);
        // goEditing lets F2 open an editor on the current cell.
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        // Only column 1 gets the rich edit; the other columns keep the grid's usual editor.
        grid->OnGetEditorType = [](TObject&, int col, int, TEditorType& type) {
            if (col == 1)
                type = edRichEdit;
        };
        grid->OnEditingDone = [this](TObject&) { ++done; };
        // Keeps the sender so a test can check that the event comes from the rich edit.
        grid->OnRichEditSelectionChange = [this](TObject& sender) {
            ++selectionChanges;
            selectionSender = &sender;
        };
        button = new TButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(450, 10, 75, 25);
        // The form is shown and the grid focused so native keys reach it, with the current cell
        // (1,2) in the rich-edit column.
        form->Show();
        grid->SetFocus();
        grid->FocusCell(1, 2);
    }
    void TearDown() override
    {
        form.reset();
        GuiTest::TearDown();
    }

    // Starts an edit of the current cell as F2 does and hands back the rich edit, focused.
    TCellRichEdit& open()
    {
        // The counters are reset before F2, so each case counts only its own edit.
        grid->writes = 0;
        done = 0;
        SendNativeKey(*grid, NativeKey::F2);
        EXPECT_TRUE(grid->EditActive());
        EXPECT_EQ(grid->EditorType(), edRichEdit);
        auto* edit = dynamic_cast<TCellRichEdit*>(&grid->ControlEditor(edRichEdit)->Control());
        // Messages are pumped until the edit has the focus; keys sent earlier could reach another
        // control.
        EXPECT_TRUE(edit && WaitWhilePumping([&] { return edit->Focused(); }));
        // Reset only after the focus has arrived, so caret moves made while opening are not
        // counted.
        selectionChanges = 0;
        return *edit;
    }

    void type(TCellRichEdit& edit, const std::u16string& text)
    {
        // Every character goes out as key A, with the character as its text; the text, not the key
        // code, is what the edit types.
        for (char16_t c : text)
            SendNativeKey(edit, NativeKey::A, {}, std::u16string(1, c));
    }

    std::unique_ptr<TForm> form;
    WriteCountingGrid* grid = nullptr;
    TButton* button = nullptr;
    int done = 0;
    int selectionChanges = 0;
    TObject* selectionSender = nullptr;
};

TEST_F(RichEditRoad, AnUntouchedEditLeavesTheCellByteForByte)
{
    // Each cell must come back unchanged once Return ends an edit that changed nothing, and
    // nothing may be written.
    const std::string cells[] = {
        // Foreign RTF our writer would put differently.
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\generator Pad;}\\f0\\fs20 Hello "
        "\\b bold\\b0\\par}",
        "plain",
        "",
        "two\r\nlines",
    };
    for (const std::string& cell : cells) {
        SCOPED_TRACE(cell);
        grid->SetCellText(1, 2, cell);
        TCellRichEdit& edit = open();
        // A rich cell opens as the plain text of its runs, "Hello bold"; other cells open as they
        // stand.
        EXPECT_EQ(edit.Document().PlainText(), IsRichCellText(cell, false) ? "Hello bold" : cell);
        SendNativeKey(edit, NativeKey::Return, {}, u"\r");
        EXPECT_FALSE(grid->EditActive());
        EXPECT_EQ(grid->GetCellText(1, 2), cell);
        EXPECT_EQ(grid->writes, 0);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(RichEditRoad, TypingWritesTheRtfOnceAndKeepsTheFormats)
{
    struct Case {
        const char* name;
        std::string cell;
        TRichDocument expected;
    };
    const Case cases[] = {
        { "a plain cell edited as rich text", "ab", { { { raLeft, { { {}, "abx" } } } } } },
        { "a bold cell stays bold", WriteRtf(boldDocument("ab")), boldDocument("abx") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetCellText(1, 2, c.cell);
        TCellRichEdit& edit = open();
        // The x lands after "ab", so the edit opens with its caret at the end of the text.
        type(edit, u"x");
        EXPECT_EQ(grid->GetCellText(1, 2), c.cell) << "nothing written while the edit runs";
        SendNativeKey(edit, NativeKey::Return, {}, u"\r");
        // A plain cell is written back as RTF with default formats, and a bold one keeps its bold
        // run. Both must equal WriteRtf's output and read back to the expected document.
        EXPECT_EQ(grid->GetCellText(1, 2), WriteRtf(c.expected));
        EXPECT_EQ(ReadRtf(grid->GetCellText(1, 2)), c.expected);
        EXPECT_EQ(grid->writes, 1);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(grid->Row(), 2) << "Return ends the edit where it is";
    }
}

TEST_F(RichEditRoad, EscapeEndsTheEditWithoutWritingAndGivesTheGridTheFocus)
{
    const std::string cell = WriteRtf(boldDocument("keep"));
    grid->SetCellText(1, 2, cell);
    TCellRichEdit& edit = open();
    type(edit, u"xyz");
    // OnEditingDone still runs once although Escape drops the typed "xyz".
    SendNativeKey(edit, NativeKey::Escape);
    EXPECT_FALSE(grid->EditActive());
    EXPECT_FALSE(edit.Visible());
    EXPECT_EQ(grid->GetCellText(1, 2), cell);
    EXPECT_EQ(grid->writes, 0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));

    // The next edit opens on the cell's text again and writes as usual.
    TCellRichEdit& again = open();
    EXPECT_EQ(&again, &edit) << "one rich edit, kept between edits";
    // The kept edit reloads the cell, without the discarded typing.
    EXPECT_EQ(again.Document(), boldDocument("keep"));
    type(again, u"s");
    SendNativeKey(again, NativeKey::Return, {}, u"\r");
    EXPECT_EQ(ReadRtf(grid->GetCellText(1, 2)), boldDocument("keeps"));
}

TEST_F(RichEditRoad, KeysThatEndTheEditOrBreakTheLine)
{
    struct Case {
        const char* name;
        std::string cell;
        NativeKey key;
        NativeModifiers modifiers;
        bool lineFeedOnEnter;
        bool ends;
        int row; // the grid's row afterwards
        std::string text; // the cell's plain text afterwards
    };
    const Case cases[] = {
        { "Return", "a", NativeKey::Return, {}, false, true, 2, "a" },
        { "Ctrl+Return breaks the line", "a", NativeKey::Return, { .Ctrl = true }, false, false, 2,
            "a\r\n" },
        { "Return with LineFeedOnEnter", "a", NativeKey::Return, {}, true, false, 2, "a\r\n" },
        { "Down on the last line", "a", NativeKey::Down, {}, false, true, 3, "a" },
        { "Up on the first line", "a", NativeKey::Up, {}, false, true, 1, "a" },
        { "Up below the first line", "a\nb", NativeKey::Up, {}, false, false, 2, "a\nb" },
        { "Shift+Down selects", "a", NativeKey::Down, { .Shift = true }, false, false, 2, "a" },
        { "Tab", "a", NativeKey::Tab, {}, false, true, 2, "a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases move the row, so each case starts again at (1,2).
        grid->FocusCell(1, 2);
        grid->Navigation.LineFeedOnEnter = c.lineFeedOnEnter;
        grid->SetCellText(1, 2, c.cell);
        TCellRichEdit& edit = open();
        // Only Return carries the text "\r"; the other keys send none.
        SendNativeKey(edit, c.key, c.modifiers, c.key == NativeKey::Return ? u"\r" : u"");
        EXPECT_EQ(grid->EditActive(), !c.ends);
        EXPECT_EQ(done, c.ends ? 1 : 0);
        // Edits left open are ended here, so every case ends with one done event and a cell that
        // can be checked.
        if (!c.ends)
            grid->EndControlEdit();
        EXPECT_EQ(grid->Row(), c.row);
        EXPECT_EQ(plainOf(grid->GetCellText(1, 2)), c.text);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(RichEditRoad, FocusLostToAnotherControlEndsTheEditIntoItsOwnCell)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        bool ends;
        int row; // the grid's row afterwards
    };
    // A click on row 5 moves the grid there, but the typed text must go to row 2, and "five" must
    // stay as it was.
    const Case cases[] = {
        { "another control", [&] { button->SetFocus(); }, true, 2 },
        { "the grid", [&] { grid->SetFocus(); }, true, 2 },
        { "a click on another cell",
            [&] {
                const TRect r = grid->CellRect(1, 5);
                const TPoint at { r.Left + 5, r.Top + 5 };
                SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, at);
                SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, at);
            },
            true, 5 },
        { "another program", [] { ActivateForeignWindow(); }, false, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->FocusCell(1, 2);
        grid->SetCellText(1, 2, "ab");
        grid->SetCellText(1, 5, "five");
        TCellRichEdit& edit = open();
        type(edit, u"c");
        c.act();
        // Waits long only when the edit should end; otherwise a short wait shows that it stays
        // open.
        WaitWhilePumping([&] { return !grid->EditActive(); }, c.ends ? 5000 : 100);
        EXPECT_EQ(grid->EditActive(), !c.ends);
        EXPECT_EQ(edit.Visible(), !c.ends);
        EXPECT_EQ(grid->Row(), c.row);
        // The edit stays open while another program is active. It is ended by hand after the focus
        // comes back, so the write still happens once.
        if (!c.ends) {
            CloseForeignWindow();
            form->SetFocus();
            grid->EndControlEdit();
        }
        EXPECT_EQ(plainOf(grid->GetCellText(1, 2)), "abc");
        EXPECT_EQ(grid->GetCellText(1, 5), "five");
        EXPECT_EQ(grid->writes, 1);
        EXPECT_EQ(done, 1);
        // Gives the grid the focus again, ready for the next case.
        grid->SetFocus();
    }
}

TEST_F(RichEditRoad, AGridGoingWithAnEditOpenEndsNothing)
{
    grid->SetCellText(1, 2, "ab");
    TCellRichEdit& edit = open();
    type(edit, u"c");
    selectionChanges = 0;
    // Destroys the grid and its rich edit while the edit is still open.
    form.reset();
    EXPECT_EQ(done, 0) << "the grid's state went before its rich edit";
    EXPECT_EQ(selectionChanges, 0);
}

TEST_F(RichEditRoad, TheRowGrowsWithTheTextOnlyWhenSizingWhileTypingMultiLineCells)
{
    struct Case {
        const char* name;
        bool sizeHeight;
        bool multiline;
        bool grows;
    };
    const Case cases[] = {
        { "both on", true, true, true },
        { "single-line cells", true, false, false },
        { "not sized while typing", false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a 21-pixel row and a single-line cell.
        grid->SetRowHeights(2, 21);
        grid->SizeWhileTyping.Height = c.sizeHeight;
        grid->Multilinecells = c.multiline;
        grid->SetCellText(1, 2, "a");
        TCellRichEdit& edit = open();
        // Two Ctrl+Return presses add two lines without ending the edit.
        SendNativeKey(edit, NativeKey::Return, { .Ctrl = true }, u"\r");
        SendNativeKey(edit, NativeKey::Return, { .Ctrl = true }, u"\r");
        const int height = grid->RowHeights(2);
        if (c.grows) {
            EXPECT_GT(height, 21);
            // The edit must be exactly one pixel shorter than the grown row and tall enough for
            // its content.
            EXPECT_EQ(edit.Height(), height - 1) << "the edit grows with its row";
            EXPECT_GE(edit.Height(), edit.ContentHeight());
        } else {
            EXPECT_EQ(height, 21);
        }
        // Ends the edit so the next case opens a fresh one.
        grid->EndControlEdit();
    }
}

TEST_F(RichEditRoad, TheRowStopsGrowingWhereItWouldLeaveTheGrid)
{
    grid->SizeWhileTyping.Height = true;
    grid->Multilinecells = true;
    grid->SetCellText(1, 2, "a");
    TCellRichEdit& edit = open();
    // Thirty line breaks ask for more height than the grid's client area can give.
    for (int i = 0; i < 30; ++i)
        SendNativeKey(edit, NativeKey::Return, { .Ctrl = true }, u"\r");
    EXPECT_GT(grid->RowHeights(2), 200);
    // The row may grow, but the edit's bottom edge stays inside the grid, and the rest of the text
    // runs past it.
    EXPECT_LE(edit.Top() + edit.Height(), grid->ClientHeight());
    EXPECT_GT(edit.ContentHeight(), edit.Height()) << "the text goes on past the row";
    EXPECT_EQ(edit.Height(), grid->RowHeights(2) - 1);
}

TEST_F(RichEditRoad, CaretMovesRunTheGridsSelectionEventOnlyWhileEditing)
{
    grid->SetCellText(1, 2, "abc");
    TCellRichEdit& edit = open();
    EXPECT_EQ(selectionChanges, 0) << "opening moves nothing the program hears of";
    // Each key moves the caret or the selection once, giving two events.
    SendNativeKey(edit, NativeKey::Left);
    SendNativeKey(edit, NativeKey::Left, { .Shift = true });
    EXPECT_EQ(selectionChanges, 2);
    EXPECT_EQ(selectionSender, &edit);
    grid->EndControlEdit();
    // Moving the caret of the hidden edit from code must report nothing.
    edit.SetSelStart(0);
    EXPECT_EQ(selectionChanges, 2) << "a closed edit reports nothing";
}

TEST_F(RichEditRoad, DrawsARichTextCellBesideAnOpenRichEdit)
{
    TRichFormat red;
    red.Color = RGB(200, 0, 0);
    red.Bold = true;
    TRichFormat big;
    // 24 half-points is 12 points.
    big.HalfPoints = 24;
    big.Italic = true;
    TRichFormat marked;
    marked.Highlight = RGB(255, 255, 0);
    marked.Underline = true;
    grid->SetColWidths(1, 180);
    grid->SetColWidths(2, 150);
    // A 44-pixel row gives the two paragraphs room.
    grid->SetRowHeights(4, 44);
    const TRichDocument shown {
        { { raLeft, { { red, "Red bold" }, { {}, " and " }, { big, "big italic" } } },
            { raCenter, { { marked, "marked" }, { {}, " centred" } } } }
    };
    grid->SetCellText(1, 4, WriteRtf(shown));
    // The same text without formats sits in the next column for comparison in the saved picture.
    grid->SetCellText(2, 4, shown.PlainText());
    grid->SetCellText(1, 2, WriteRtf(boldDocument("Editing ")));
    TCellRichEdit& edit = open();
    type(edit, u"now");
    TBitmap picture = RenderControl(*form);
    EXPECT_GT(InkIn(picture, grid->CellRect(1, 4)), 0);
    // The edit shows in the cell's colours (a selected cell's, here): its text is what differs.
    const TPoint gridAt = grid->ClientToScreen({ 0, 0 }), formAt = form->ClientToScreen({ 0, 0 });
    const TPoint origin { gridAt.X - formAt.X, gridAt.Y - formAt.Y };
    int text = 0;
    // Counts pixels that differ from the edit's colour, staying two pixels in from each side of
    // the edit.
    for (int y = edit.Top() + 2; y < edit.Top() + edit.Height() - 2; ++y)
        for (int x = edit.Left() + 2; x < edit.Left() + edit.Width() - 2; ++x)
            text += picture.Canvas().Pixels(origin.X + x, origin.Y + y) != edit.Color();
    EXPECT_GT(text, 20);
    const char* out = std::getenv("OV_TEST_RENDER_DIR");
    // The skip comes after the checks, so they run even when no picture is saved.
    if (!out || !*out)
        GTEST_SKIP() << "OV_TEST_RENDER_DIR names no folder for the picture";
    picture.SaveToFile(std::string(out) + "/rich.png");
}

} // namespace
