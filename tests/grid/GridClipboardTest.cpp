// The grid's clipboard: what a copy offers, what a paste takes and where it goes, growing the
// grid, refusals, the smart fill, and a cut that clears only what the clipboard took.
#include "GridWindowFixture.h"
#include "grid/CellUtil.h"
#include "grid/GridFormats.h"
#include "platform/Clipboard.h"
#include "platform/LocaleInfo.h"
#include "platform/testing/ForeignClipboard.h"
#include "platform/testing/NativeInput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Raw bytes for an offer on the foreign clipboard, one byte per char.
std::vector<std::uint8_t> bytes(std::string_view text)
{
    return { text.begin(), text.end() };
}

std::string text(const std::optional<std::vector<std::uint8_t>>& data)
{
    return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

class GridClipboardTest : public GridWindowFixture {
protected:
    // goEditing is switched on because pastes are refused without it. Clearing the clipboard keeps
    // one test's data from reaching the next.
    void SetUp() override
    {
        GridWindowFixture::SetUp();
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        Clipboard().Clear();
    }
    // The texts of columns left..right in row, joined by "|".
    std::string row(int r, int left = 1, int right = 4)
    {
        // For example, row(98, 7, 9) after pasting x at (9, 98) gives "old|old|x".
        std::string out;
        for (int c = left; c <= right; ++c)
            out += (c > left ? "|" : "") + grid->GetCellText(c, r);
        return out;
    }
};

} // namespace

TEST_F(GridClipboardTest, CopyOffersTabsAndCrLfWithNothingTrailing)
{
    grid->SetCellText(1, 1, "a");
    grid->SetCellText(2, 1, "b");
    grid->SetCellText(1, 2, "c");
    grid->SetCellText(2, 2, "d");
    // SelectRange takes left, right, top, bottom, so this selects columns 1..2 of rows 1..2. The
    // copy splits fields with tabs and rows with CR LF, with no break after the last row;
    // CopiedOrigin is the selection's top-left.
    grid->SelectRange(1, 2, 1, 2);
    grid->CopyToClipboard();
    EXPECT_EQ(text(ClipboardMimeBytes("text/plain")), "a\tb\r\nc\td");
    EXPECT_EQ(grid->CopiedOrigin(), (std::optional<TPoint> { TPoint { 1, 1 } }));
    // Formats off by default: no rich text and no cells.
    EXPECT_EQ(Clipboard().GetBytes(GridFormatCells()), std::nullopt);
}

TEST_F(GridClipboardTest, CopyGivesCheckBoxTextsAndDropsTagsOnRequest)
{
    grid->AddCheckBox(1, 1, true, false);
    grid->AddCheckBox(2, 1, false, false);
    grid->SetCellText(3, 1, "<b>bold</b>");
    // A check box copies as its CheckTrue or CheckFalse text. CopyHTMLTagsToClipboard decides
    // whether the tags in a text survive.
    grid->CheckTrue = "yes";
    grid->CheckFalse = "no";
    for (const bool tags : { true, false }) {
        grid->Navigation.CopyHTMLTagsToClipboard = tags;
        grid->CopySelectionToClipboard({ 1, 1, 3, 1 });
        EXPECT_EQ(text(ClipboardMimeBytes("text/plain")),
            tags ? "yes\tno\t<b>bold</b>" : "yes\tno\tbold");
    }
}

TEST_F(GridClipboardTest, RichTextIsOfferedBesideTextAndTextIsWhatPastes)
{
    const std::string rtf = "{\\rtf1 x}";
    grid->SetCellText(1, 1, rtf);
    grid->Navigation.AllowRTFClipboard = true;
    // With AllowRTFClipboard a rich-text cell is offered as text/rtf, but not under
    // application/rtf.
    ASSERT_TRUE(grid->CopySelectionToClipboard({ 1, 1, 1, 1 }));
    EXPECT_EQ(text(ClipboardMimeBytes("text/rtf")), rtf);
    EXPECT_EQ(text(ClipboardMimeBytes("application/rtf")), "<none>") << "only the first name";

    // Another program's copy with both: the text goes in.
    OfferForeignClipboard({ { "text/rtf", bytes("{\\rtf1 r}") }, { "text/plain", bytes("t") } });
    grid->FocusCell(3, 3);
    // Plain text wins over rich text in a paste, and rich text alone leaves the cell empty.
    grid->PasteFromClipboard();
    EXPECT_EQ(grid->GetCellText(3, 3), "t");
    // Rich text alone pastes nothing.
    OfferForeignClipboard({ { "text/rtf", bytes("{\\rtf1 r}") } });
    grid->FocusCell(4, 4);
    grid->PasteFromClipboard();
    EXPECT_EQ(grid->GetCellText(4, 4), "");
}

TEST_F(GridClipboardTest, PasteTextPlacesFieldsAsTheSettingsAllow)
{
    struct Case {
        const char* name;
        void (*set)(TCellGrid&);
        int col, row;
        const char* text;
        TGridRect rect;
        int cols, rows;
        std::vector<std::string> lastRows; // rows 98 and 99, columns 7..9 (the last)
    };
    // TGridRect reads left, top, right, bottom, and the grid has columns 0..9 and rows 0..99.
    // Three fields at column 9 need columns 9..11, so ColCount becomes 12; three lines at row 99
    // need rows 99..101, so RowCount becomes 102. Without growth, text is cut at column 9 and row
    // 99, dropping c, f and the line g. An empty result is {0, 0, -1, -1}, left past right.
    const Case cases[] = {
        { "grows two columns for three fields at the last", [](TCellGrid&) {}, 9, 98, "x\ty\tz",
            { 9, 98, 11, 98 }, 12, 100, { "old|old|x", "old|old|old" } },
        { "grows rows for lines past the end", [](TCellGrid&) {}, 9, 99, "p\nq\r\nr",
            { 9, 99, 9, 101 }, 10, 102, { "old|old|old", "old|old|p" } },
        { "no growth drops what does not fit",
            [](TCellGrid& g) {
                g.Navigation.AllowClipboardColGrow = false;
                g.Navigation.AllowClipboardRowGrow = false;
            },
            8, 98, "a\tb\tc\rd\te\tf\rg", { 8, 98, 9, 99 }, 10, 100, { "old|a|b", "old|d|e" } },
        { "a line that finds no row adds no column",
            [](TCellGrid& g) { g.Navigation.AllowClipboardRowGrow = false; }, 9, 99, "a\nc\td",
            { 9, 99, 9, 99 }, 10, 100, { "old|old|old", "old|old|a" } },
        { "CR, LF and CR LF each end one line; a last break opens none", [](TCellGrid&) {}, 8, 97,
            "1\r2\n3\r\n", { 8, 97, 8, 99 }, 10, 100, { "old|2|old", "old|3|old" } },
        { "a read-only cell and a fixed column keep their text",
            [](TCellGrid& g) {
                g.GetCellProperties(8, 98)->ReadOnly = true;
                g.SetFixedRightCols(1);
            },
            7, 98, "k\tl\tm", { 7, 98, 9, 98 }, 10, 100, { "k|old|old", "old|old|old" } },
        { "OnCanEditCell refuses by the real column",
            [](TCellGrid& g) {
                g.OnCanEditCell = [](TObject&, int, int col, bool& can) { can = col != 8; };
            },
            7, 99, "k\tl\tm", { 7, 99, 9, 99 }, 10, 100, { "old|old|old", "k|old|m" } },
        { "the event refuses one cell and changes another",
            [](TCellGrid& g) {
                // Asked for each target cell: a refused cell keeps "old", and the event can change
                // a value before it is written.
                g.OnClipboardBeforePasteCell
                    = [](TObject&, int col, int, std::string& value, bool& allow) {
                          allow = col != 8;
                          value += "!";
                      };
            },
            7, 99, "k\tl\tm", { 7, 99, 9, 99 }, 10, 100, { "old|old|old", "k!|old|m!" } },
        { "without editing nothing is pasted",
            [](TCellGrid& g) { g.SetOptions(g.Options() - TGridOptions { goEditing }); }, 7, 99,
            "k", { 0, 0, -1, -1 }, 10, 100, { "old|old|old", "old|old|old" } },
        { "AllowClipboardAlways pastes into fixed and read-only cells",
            [](TCellGrid& g) {
                g.SetOptions(g.Options() - TGridOptions { goEditing });
                g.Navigation.AllowClipboardAlways = true;
                g.GetCellProperties(8, 99)->ReadOnly = true;
                g.SetFixedRightCols(1);
            },
            7, 99, "k\tl\tm", { 7, 99, 9, 99 }, 10, 100, { "old|old|old", "k|l|m" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a fresh grid. Columns 7..9 of rows 98 and 99 hold "old", so any cell
        // the paste leaves alone shows it.
        TearDown();
        SetUp();
        for (int r = 98; r <= 99; ++r)
            for (int col = 7; col <= 9; ++col)
                grid->SetCellText(col, r, "old");
        c.set(*grid);
        std::vector<TRect> changed;
        // A paste that writes anything reports the whole pasted rectangle once; an empty paste
        // reports nothing.
        grid->OnCellsChanged = [&](TObject&, const TRect& r) { changed.push_back(r); };
        const TGridRect rect = grid->PasteText(c.col, c.row, c.text);
        EXPECT_EQ(rect, c.rect);
        EXPECT_EQ(grid->ColCount(), c.cols);
        EXPECT_EQ(grid->RowCount(), c.rows);
        EXPECT_EQ(std::vector<std::string>({ row(98, 7, 9), row(99, 7, 9) }), c.lastRows);
        if (c.rect.Left <= c.rect.Right)
            EXPECT_EQ(changed,
                (std::vector<TRect> { { c.rect.Left, c.rect.Top, c.rect.Right, c.rect.Bottom } }));
        else
            EXPECT_TRUE(changed.empty());
    }
}

TEST_F(GridClipboardTest, GrownCellsTakeTheirFields)
{
    // The third line has one field, so the grown columns 10 and 11 of row 100 stay empty.
    grid->PasteText(9, 98, "x\ty\tz\nu\tv\tw\n1");
    EXPECT_EQ(row(98, 9, 11), "x|y|z");
    EXPECT_EQ(row(99, 9, 11), "u|v|w");
    EXPECT_EQ(row(100, 9, 11), "1||");
}

TEST_F(GridClipboardTest, QuotedMultiLineTextsTravelWhole)
{
    // With MultiLineQuote, a text holding a break or a quote is wrapped in quotes with each inner
    // quote doubled, so "q" travels as ""q"". TextSize counts the quoted break as part of one
    // field, giving 2 columns by 1 row.
    grid->MultiLineQuote = true;
    grid->SetCellText(1, 1, "two\r\nlines \"q\"");
    grid->SetCellText(2, 1, "tab");
    const std::string copied = grid->RangeToText({ 1, 1, 2, 1 });
    EXPECT_EQ(copied, "\"two\r\nlines \"\"q\"\"\"\ttab");
    EXPECT_EQ(grid->TextSize(copied), (TSize { 2, 1 }));
    EXPECT_EQ(grid->PasteText(1, 5, copied), (TGridRect { 1, 5, 2, 5 }));
    EXPECT_EQ(row(5, 1, 2), "two\r\nlines \"q\"|tab");
}

// A copy with MultiLineQuote quotes every text its own paste would otherwise split or unquote,
// so each row comes back as the three cells it was.
TEST_F(GridClipboardTest, QuotedCopiesPasteBackCellForCell)
{
    grid->MultiLineQuote = true;
    const std::vector<std::string> awkward = {
        "\"",
        "\"\"",
        "\"lead",
        "trail\"",
        "in \"side\" quotes",
        "\"both\"",
        "tab\there",
        "two\r\nlines",
        "lf\nonly",
        "cr\ronly",
        "\"q\"\r\n\tall",
        "ends in a break\r\n",
        "",
    };
    const int n = static_cast<int>(awkward.size());
    for (int i = 0; i < n; ++i) {
        grid->SetCellText(1, 1 + i, awkward[std::size_t(i)]);
        grid->SetCellText(2, 1 + i, "b");
        grid->SetCellText(3, 1 + i, "c");
    }
    // Copies 3 columns by 13 rows. Pasting at column 5, row 40 puts row i of the copy back on row
    // 40 + i.
    grid->SelectRange(1, 3, 1, n);
    grid->CopyToClipboard();
    const std::string copied = text(ClipboardMimeBytes("text/plain"));
    EXPECT_EQ(grid->TextSize(copied), (TSize { 3, n }));
    grid->FocusCell(5, 40);
    grid->PasteFromClipboard();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(awkward[std::size_t(i)]);
        EXPECT_EQ(row(40 + i, 5, 7), awkward[std::size_t(i)] + "|b|c");
    }
    // Without the setting a copy is cells joined by tabs, nothing quoted.
    grid->MultiLineQuote = false;
    EXPECT_EQ(grid->RangeToText({ 1, 1, 3, 1 }), "\"\tb\tc");
}

TEST_F(GridClipboardTest, TextSizeCountsLinesAndTheWidestLine)
{
    // TextSize returns columns, then lines. CR, LF and CR LF each end one line, a last break adds
    // none, and the widest line sets the column count: "a\t\t\nb" has three fields on its first
    // line. Two bare CR LF pairs give two empty lines of one column.
    const struct {
        const char* text;
        TSize size;
    } cases[] = {
        { "", { 0, 0 } },
        { "a", { 1, 1 } },
        { "a\tb\r\nc\td", { 2, 2 } },
        { "a\tb\r\nc\td\r\n", { 2, 2 } },
        { "a\rb\nc\r\nd", { 1, 4 } },
        { "a\t\t\nb", { 3, 2 } },
        { "\r\n\r\n", { 1, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(grid->TextSize(c.text), c.size);
    }
}

TEST_F(GridClipboardTest, SmartFillRepeatsOneValueOrContinuesASeries)
{
    struct Case {
        const char* name;
        std::string pasted;
        TGridRect selection;
        std::vector<std::string> column; // rows 2..6 of column 2
    };
    // A series steps by the difference of the two values: 5, 7 goes on by 2 up to 13, and 10, 7
    // falls by 3 to 1, stopping at the selection's last row 5. A selection two columns wide takes
    // only the pasted values.
    const Case cases[] = {
        { "one value fills", "v", { 2, 2, 2, 6 }, { "v", "v", "v", "v", "v" } },
        { "a number series", "5\n7", { 2, 2, 2, 6 }, { "5", "7", "9", "11", "13" } },
        { "a falling series", "10\n7", { 2, 2, 2, 5 }, { "10", "7", "4", "1", "" } },
        { "two values in a block fill nothing more", "5\n7", { 2, 2, 3, 6 },
            { "5", "7", "", "", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        grid->Navigation.AllowSmartClipboard = true;
        OfferForeignClipboard({ { "text/plain", bytes(c.pasted) } });
        // Selecting from (2, 2) makes it the current cell, where the paste begins.
        grid->SelectRange(c.selection.Left, c.selection.Right, c.selection.Top, c.selection.Bottom);
        ASSERT_EQ(grid->Col(), 2);
        ASSERT_EQ(grid->Row(), 2);
        grid->PasteFromClipboard();
        std::vector<std::string> column;
        for (int r = 2; r <= 6; ++r)
            column.push_back(grid->GetCellText(2, r));
        EXPECT_EQ(column, c.column);
    }
}

TEST_F(GridClipboardTest, SmartFillStepsDatesByWholeDaysAndReadsTheLocalesNumbers)
{
    grid->Navigation.AllowSmartClipboard = true;
    const TLocaleInfo german = MakeLocaleInfo(",", ".", "dd.MM.yyyy", ":");
    SetLocaleInfo(&german);
    // Restores the system locale on every exit from the test, including after a failed ASSERT.
    struct SystemLocaleAfter {
        ~SystemLocaleAfter() { SetLocaleInfo(nullptr); }
    } systemLocaleAfter;
    // a and b are two days apart, so the remaining cells of columns 3..5 get first + 4, + 6 and +
    // 8 days.
    const TDateTime first = 45000; // any day
    const std::string a = DateToStrByLocale(first);
    const std::string b = DateToStrByLocale(first + 2);
    OfferForeignClipboard({ { "text/plain", bytes(a + "\t" + b) } });
    grid->SelectRange(1, 5, 3, 3);
    grid->PasteFromClipboard();
    EXPECT_EQ(row(3, 1, 5),
        a + "|" + b + "|" + DateToStrByLocale(first + 4) + "|" + DateToStrByLocale(first + 6) + "|"
            + DateToStrByLocale(first + 8));
    // Numbers take the locale's decimal separator.
    OfferForeignClipboard({ { "text/plain", bytes("1,5\t2") } });
    // 1,5 and 2 differ by 0.5, so columns 3 and 4 get 2.5 and 3, written with the locale's comma
    // and two decimals.
    grid->SelectRange(1, 4, 4, 4);
    grid->PasteFromClipboard();
    EXPECT_EQ(row(4, 1, 4), "1,5|2|2,50|3,00");
}

TEST_F(GridClipboardTest, CutClearsOnlyWhatTheClipboardTook)
{
    for (int c = 1; c <= 3; ++c)
        grid->SetCellText(c, 1, "c" + std::to_string(c));
    grid->GetCellProperties(3, 1)->ReadOnly = true;
    grid->SelectRange(1, 3, 1, 1);
    {
        // While the clipboard refuses, the cut must clear nothing and record no copied origin.
        RefusingClipboard refusing;
        grid->CutToClipboard();
        EXPECT_EQ(row(1, 1, 3), "c1|c2|c3") << "a refused copy clears nothing";
        EXPECT_EQ(grid->CopiedOrigin(), std::nullopt);
    }
    // The real cut puts all three texts on the clipboard but clears only the two cells that are
    // not read-only.
    grid->CutToClipboard();
    EXPECT_EQ(text(ClipboardMimeBytes("text/plain")), "c1\tc2\tc3");
    EXPECT_EQ(row(1, 1, 3), "||c3") << "the read-only cell stays";
}

TEST_F(GridClipboardTest, CellFormatPastesWithPropertiesRelativeToTheCurrentCell)
{
    // With AllowFmtClipboard, texts and properties travel by their offset from the copy's top-left
    // (1, 1). (2, 2) is one right and one down, so pasted at (5, 10) it lands at (6, 11). The font
    // size of (3, 3) reaches (7, 12), though that cell has no text.
    grid->Navigation.AllowFmtClipboard = true;
    grid->SetCellText(2, 2, "x");
    grid->GetCellProperties(3, 3)->FontSize = 14; // a cell with properties and no text
    ASSERT_TRUE(grid->CopySelectionToClipboard({ 1, 1, 3, 3 }));
    grid->FocusCell(5, 10);
    grid->PasteFromClipboard();
    EXPECT_EQ(grid->GetCellText(6, 11), "x");
    ASSERT_NE(grid->FindCellProperties(7, 12), nullptr);
    EXPECT_EQ(grid->FindCellProperties(7, 12)->FontSize, 14);
}

TEST_F(GridClipboardTest, ShortcutAsksItsEventBeforeTheClipboardChanges)
{
    // Ctrl+C reaches the grid only when it has focus, so the form is shown and messages are pumped
    // until focus arrives.
    form->Show();
    grid->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    grid->Navigation.AllowClipboardShortCuts = true;
    grid->SetCellText(1, 1, "new");
    grid->FocusCell(1, 1);
    SetClipboardText("old");
    std::vector<std::string> seen;
    // Records the clipboard as the event sees it. Seeing "old" proves the event runs before the
    // copy, which then writes "new".
    grid->OnClipboardCopy = [&](TObject&, bool&) { seen.push_back(ClipboardText()); };
    SendNativeKey(*grid, NativeKey::C, NativeModifiers { .Ctrl = true });
    EXPECT_EQ(seen, std::vector<std::string> { "old" });
    EXPECT_EQ(ClipboardText(), "new");
}
