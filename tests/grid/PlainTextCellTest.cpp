// Plain-text cells on a shown grid with HTML on: texts that look like HTML, rich text or a link
// are sized, read, edited and clicked as the characters they are; the same texts in other cells
// of the grid keep their kind.
#include "GridWindowFixture.h"
#include "grid/TCellGrid.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/RecordingShell.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Column 1 is plain, column 2 is not.
class PlainTextCellTest : public GridWindowFixture {
public:
    void SetUp() override
    {
        GridWindowFixture::SetUp();
        grid->SetColWidths(1, 150);
        grid->SetColWidths(2, 150);
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        grid->OnIsPlainTextCell = [](TObject&, int col, int, bool& plain) { plain = col == 1; };
        form->Show();
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
    TCellInplaceEdit* editor() const { return grid->GetInplaceEditor(); }
    bool editorShows() const { return editor() && editor()->Visible() && grid->EditorMode(); }
    // Opens the editor on the cell's text, adds "!" at its end and commits with Return.
    void appendByKeys(int col, int row)
    {
        grid->FocusCell(col, row);
        SendNativeKey(*grid, NativeKey::F2);
        ASSERT_TRUE(editorShows());
        SendNativeKey(*editor(), NativeKey::End);
        SendNativeText(*editor(), u"!");
        SendNativeKey(*editor(), NativeKey::Return, {}, u"\r");
        ASSERT_FALSE(grid->EditActive());
    }
};

TEST_F(PlainTextCellTest, MarkupAndRichTextAreReadSizedAndEditedAsTyped)
{
    struct Case {
        const char* text;
        const char* shownElsewhere; // what a cell that is not plain shows
    };
    const Case cases[] = {
        { "<b>x</b>", "x" }, { "{\\rtf1 x}", "x" },
        { "&amp;", "&amp;" }, // no markup: every cell shows it as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid->SetCellText(1, 1, c.text);
        grid->SetCellText(2, 1, c.text);

        EXPECT_EQ(grid->GetCellPlainText(1, 1), c.text);
        // Every character takes room: wider than the same text shown as what it marks up.
        const int plainWidth = grid->GetCellTextSize(1, 1, false).cx;
        const int otherWidth = grid->GetCellTextSize(2, 1, false).cx;
        if (std::string(c.text) == c.shownElsewhere)
            EXPECT_EQ(plainWidth, otherWidth);
        else
            EXPECT_GT(plainWidth, otherWidth);

        appendByKeys(1, 1);
        EXPECT_EQ(grid->GetCellText(1, 1), std::string(c.text) + "!");
    }
    // The hook changes nothing for the cells it does not name.
    grid->SetCellText(2, 1, "<b>x</b>");
    appendByKeys(2, 1);
    EXPECT_EQ(grid->GetCellText(2, 1), "x!");
}

TEST_F(PlainTextCellTest, AnAnchorInAPlainCellIsNoLink)
{
    RecordingShell shell;
    std::vector<int> clickedCols;
    grid->OnAnchorClick
        = [&](TObject&, int, int col, const std::string&, bool&) { clickedCols.push_back(col); };
    for (int col : { 1, 2 }) {
        grid->SetCellText(col, 4, "<A HREF=\"http://example.org\">link</A>");
        const TRect r = grid->CellRect(col, 4);
        const TPoint at { r.Left + grid->TextOffset().X + 4, r.Top + grid->TextOffset().Y + 6 };
        SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, at);
    }
    EXPECT_EQ(clickedCols, std::vector<int> { 2 });
    EXPECT_EQ(shell.Opened().size(), 1U);
}

} // namespace
