// The rich edit: documents go in and come out unchanged, typing and pasting keep the formats
// around the caret, and the caret's moves, the selection and the height the text needs are
// reported. The keys, characters and clipboard every edit control shares are in
// EditControlsTest.
#include "platform/Clipboard.h"
#include "platform/TForm.h"
#include "platform/TRichEdit.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Returns a format with only Bold set and every other field as a default TRichFormat has it.
TRichFormat bold()
{
    TRichFormat f;
    f.Bold = true;
    return f;
}

// A shown form with one rich edit of 300 x 120; the two counters total the OnSelectionChange and
// OnChange reports.
class RichEditTest : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        edit = new TRichEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 300, 120);
        edit->OnSelectionChange = [this](TObject&) { ++selectionChanges; };
        edit->OnChange = [this](TObject&) { ++changes; };
        // The form is shown here, so the edit of every test already has its window when the test
        // begins.
        form->Show();
    }

    std::unique_ptr<TForm> form;
    TRichEdit* edit = nullptr;
    int selectionChanges = 0;
    int changes = 0;
};

TEST_F(RichEditTest, ADocumentComesOutAsItWentInBeforeAndAfterTheWindowIsMade)
{
    // Every field of this format is set away from its default, so a field lost on the way fails
    // the comparison.
    TRichFormat every;
    every.FontName = "Courier New";
    every.HalfPoints = 28;
    every.Bold = every.Italic = every.Underline = every.StrikeOut = true;
    every.Color = RGB(200, 0, 0);
    every.Highlight = RGB(255, 255, 0);
    TRichFormat italic;
    italic.Italic = true;
    TRichFormat sized;
    sized.HalfPoints = 17; // 8.5 points
    TRichFormat coloured;
    coloured.Color = RGB(0, 0, 255);

    struct Case {
        const char* name;
        TRichDocument document;
    };
    // A document is a list of paragraphs, each an alignment and a list of runs, and each run a
    // format with its text.
    const Case cases[] = {
        { "plain", { { { raLeft, { { {}, "plain text" } } } } } },
        { "every format", { { { raLeft, { { every, "all" }, { {}, " none" } } } } } },
        { "runs side by side",
            { { { raLeft,
                { { bold(), "b" }, { italic, "i" }, { sized, "s" }, { coloured, "c" } } } } } },
        { "alignment per paragraph, an empty one between",
            { { { raCenter, { { {}, "mid" } } }, { raLeft, {} },
                { raRight, { { bold(), "right" } } } } } },
        { "tabs, line breaks and characters beyond the basic plane",
            { { { raLeft, { { {}, "a\tb\nc \xE2\x82\xAC \xF0\x9F\x98\x80" } } } } } },
    };
    // Each document goes both into the edit that has a window and into a new one that has none
    // yet; HandleNeeded then makes that window, which must start with the document kept until
    // then.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetDocument(c.document);
        EXPECT_EQ(edit->Document(), c.document) << "through the window";

        // Made anew for each case with the form as its owner, so it goes when the form does.
        auto* late = new TRichEdit(form.get());
        late->SetDocument(c.document);
        late->SetParent(form.get());
        late->HandleNeeded();
        EXPECT_EQ(late->Document(), c.document) << "kept until the window came";
    }
}

TEST_F(RichEditTest, TypedTextTakesTheFormatBeforeTheCaretAndReturnSplitsTheParagraph)
{
    const TRichDocument start { { { raCenter, { { bold(), "ab" }, { {}, "cd" } } } } };
    edit->SetDocument(start);
    // The counter is cleared after the first load, so any report must come from loading the same
    // document again.
    changes = 0;
    edit->SetDocument(start);
    EXPECT_EQ(changes, 0) << "the same document again changes nothing";
    // Position 1 is between "a" and "b", so "x" takes the bold of "a"; after it, position 5
    // follows the plain "d" at the end, so "y" is plain.
    edit->SetSelStart(1);
    SendNativeKey(*edit, NativeKey::A, {}, u"x");
    edit->SetSelStart(5);
    SendNativeKey(*edit, NativeKey::A, {}, u"y");
    // Return splits the paragraph, and the new one keeps its centring; "z" takes the plain format
    // of "y".
    SendNativeKey(*edit, NativeKey::Return, {}, u"\r");
    SendNativeKey(*edit, NativeKey::A, {}, u"z");
    const TRichDocument expected { { { raCenter, { { bold(), "axb" }, { {}, "cdy" } } },
        { raCenter, { { {}, "z" } } } } };
    EXPECT_EQ(edit->Document(), expected);
    // Text joins the paragraphs with a line break.
    EXPECT_EQ(edit->Text(), "axbcdy\nz");
    // One change each for "x", "y", Return and "z".
    EXPECT_EQ(changes, 4);
}

TEST_F(RichEditTest, APasteBringsPlainTextInTheCaretsFormatLinesBecomeParagraphs)
{
    edit->SetDocument({ { { raLeft, { { bold(), "ab" } } } } });
    // The text holds one line break, so the paste makes two paragraphs, both bold like the "b"
    // before the caret.
    SetClipboardText("1\r\n2");
    SendNativeKey(*edit, NativeKey::V, { .Ctrl = true });
    const TRichDocument expected { { { raLeft, { { bold(), "ab1" } } },
        { raLeft, { { bold(), "2" } } } } };
    EXPECT_EQ(edit->Document(), expected);
}

TEST_F(RichEditTest, TheSelectionsFormatIsReadAndSet)
{
    edit->SetText("abc");
    // The selection covers only "b", so bolding it splits the single run into three.
    edit->SetSelStart(1);
    edit->SetSelLength(1);
    edit->SetSelFormat(bold());
    const TRichDocument expected { { { raLeft, { { {}, "a" }, { bold(), "b" }, { {}, "c" } } } } };
    EXPECT_EQ(edit->Document(), expected);
    EXPECT_TRUE(edit->SelFormat().Bold);
    // With no selection, SelFormat takes the format of the character before the caret.
    edit->SetSelStart(1);
    EXPECT_FALSE(edit->SelFormat().Bold) << "the character before the caret is a's";
}

TEST_F(RichEditTest, EveryMoveOfTheCaretOrSelectionIsReportedOnceLoadingNone)
{
    edit->SetText("abc\ndef");
    EXPECT_EQ(selectionChanges, 0) << "loading puts the caret at the end unreported";
    // "abc\ndef" has seven characters with its line break, so the caret ends at 7.
    EXPECT_EQ(edit->SelStart(), 7);

    struct Step {
        const char* name;
        std::function<void()> act;
        int start;
        int length;
        int reports;
    };
    // Each step starts where the previous one left the caret, with the reports cleared; e.g.
    // Shift+Left from 6 gives start 5 and length 1, typing at 1 moves the caret to 2, and End on
    // the line "aqbc" goes to 4.
    const Step steps[] = {
        { "Left", [&] { SendNativeKey(*edit, NativeKey::Left); }, 6, 0, 1 },
        { "Shift+Left", [&] { SendNativeKey(*edit, NativeKey::Left, { .Shift = true }); }, 5, 1,
            1 },
        { "by the program", [&] { edit->SetSelStart(1); }, 1, 0, 1 },
        { "the same place again", [&] { edit->SetSelStart(1); }, 1, 0, 0 },
        { "typing", [&] { SendNativeKey(*edit, NativeKey::A, {}, u"q"); }, 2, 0, 1 },
        { "End", [&] { SendNativeKey(*edit, NativeKey::End); }, 4, 0, 1 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        selectionChanges = 0;
        s.act();
        EXPECT_EQ(edit->SelStart(), s.start);
        EXPECT_EQ(edit->SelLength(), s.length);
        EXPECT_EQ(selectionChanges, s.reports);
    }
}

TEST_F(RichEditTest, TheCaretKnowsTheFirstAndLastLineWrappedLinesCounted)
{
    // Eighty pixels of width make the middle paragraph wrap, so first and last mean lines of the
    // whole text as shown, not paragraphs.
    edit->SetBounds(10, 10, 80, 120);
    edit->SetText("one\nwords enough to wrap twice at least\nend");
    struct Case {
        const char* name;
        int position;
        bool first;
        bool last;
    };
    const Case cases[] = {
        { "first paragraph", 1, true, false },
        { "first line of a wrapped paragraph", 5, false, false },
        { "last paragraph", 45, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetSelStart(c.position);
        EXPECT_EQ(edit->CaretOnFirstLine(), c.first);
        EXPECT_EQ(edit->CaretOnLastLine(), c.last);
    }
    // A single line is both the first and the last.
    edit->SetText("single");
    EXPECT_TRUE(edit->CaretOnFirstLine());
    EXPECT_TRUE(edit->CaretOnLastLine());
}

TEST_F(RichEditTest, TheHeightTheTextNeedsIsReportedWhenItChanges)
{
    std::vector<int> heights;
    edit->OnResizeRequest = [&](TObject&, int height) { heights.push_back(height); };
    edit->SetText("one");
    const int one = edit->ContentHeight();
    // The height of one line is the measure; the reports start from here.
    heights.clear();
    SendNativeKey(*edit, NativeKey::A, {}, u"x");
    EXPECT_TRUE(heights.empty()) << "a character on the same line";
    // A new line makes the text taller, so one report comes, with the height ContentHeight gives.
    SendNativeKey(*edit, NativeKey::Return, {}, u"\r");
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_GT(heights[0], one);
    EXPECT_EQ(heights[0], edit->ContentHeight());

    heights.clear();
    const int before = edit->ContentHeight();
    // Changing the margin reports the new height too.
    edit->SetTextMargin(1);
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_EQ(heights[0], before - 6) << "three pixels less above and below";
}

TEST_F(RichEditTest, ABorderlessTransparentEditShowsWhatLiesBelowIt)
{
    // The pixel at 100, 100 lies inside the edit, and with no text no glyph covers it.
    form->SetColor(RGB(0, 128, 0));
    edit->SetText("");
    const auto background = [&] { return RenderControl(*form).Canvas().Pixels(100, 100); };
    EXPECT_NE(background(), RGB(0, 128, 0)) << "the edit's own white";
    // Without its border and made transparent, the edit lets the form's green show through.
    edit->SetBorderStyle(bsNone);
    edit->SetTransparent(true);
    EXPECT_EQ(background(), RGB(0, 128, 0));
}

} // namespace
