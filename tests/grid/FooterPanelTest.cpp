// The footer panel and the HTML hint window, painted and probed at computed points: the panel is
// made only once the footer shows, sits over the grid's bottom, draws the last row at its
// columns' x or the preview text on its colour; the hint window's size, fill and frame.
#include "grid/FooterPanel.h"

#include "grid/HTMLHintWindow.h"
#include "grid/TCellGrid.h"
#include "platform/Hints.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <memory>

using namespace grid;

namespace {

// A grid background colour, so that text ink can be told apart from fill in pictures.
constexpr TColor GridColor = 0xF8F8F8;

// A 5 x 30 grid of 70 x 21 cells with one fixed row and column, on a form with a window.
class FooterPanelTest : public GuiTest {
public:
    std::unique_ptr<TForm> form;
    TCellGrid* grid = nullptr;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 640, 480);
        // The form owns the grid, so resetting the form frees it.
        grid = new TCellGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 400, 300);
        grid->SetColCount(5);
        grid->SetRowCount(30);
        grid->SetDefaultColWidth(70);
        grid->SetColor(GridColor);
        // Makes the window exist, so that painting and ClientToScreen have a handle.
        grid->HandleNeeded();
    }
    void TearDown() override
    {
        // Frees the form, and the grid with it, before the base teardown runs.
        form.reset();
        GuiTest::TearDown();
    }
    // The grid as it shows; client rectangle r moved into the picture (past the frame).
    TRect inShot(const TRect& r)
    {
        // The client origin on screen minus the grid's outer corner on screen is the frame width.
        // Shifting by it maps client points into a picture that starts at the outer corner; a
        // 2-pixel frame moves (10,10) to (12,12).
        const TPoint client = grid->ClientToScreen({ 0, 0 });
        const TPoint outer = form->ClientToScreen({ grid->Left(), grid->Top() });
        TRect out = r;
        out.Offset(client.X - outer.X, client.Y - outer.Y);
        return out;
    }
    // The panel's band across client column col's x.
    TRect panelCell(int col)
    {
        const TRect cell = grid->CellRect(col, 1);
        const TFooterPanel& panel = *grid->FooterPanel();
        // Column col's x from row 1, and the panel's height, both inset by 1 pixel so grid lines
        // and edges count as no ink.
        return { cell.Left + 1, panel.Top() + 1, cell.Right - 1, panel.Top() + panel.Height() - 1 };
    }
};

TEST_F(FooterPanelTest, NoPanelUntilTheFooterShowsThenItCoversTheBottom)
{
    grid->SetFooterStyle(fsColumnPreview);
    // The footer setter runs while the footer is off, and still no panel may appear.
    grid->SetFloatingFooter(grid->FloatingFooter);
    grid->SetFooterVisible(false);
    EXPECT_EQ(grid->FooterPanel(), nullptr) << "a footer that is off makes no panel";

    grid->SetFooterVisible(true);
    TFooterPanel* panel = grid->FooterPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), grid);
    // The panel is one pixel shorter than a row: a row height of 30 gives 29, and 25 gives 24.
    EXPECT_EQ(panel->Height(), grid->DefaultRowHeight() - 1);
    EXPECT_EQ(panel->Top() + panel->Height(), grid->ClientHeight());
    EXPECT_EQ(panel->Width(), grid->ClientWidth());

    // The panel is one row high, whenever the rows' height changes.
    grid->SetDefaultRowHeight(30);
    EXPECT_EQ(panel->Height(), 29);
    EXPECT_EQ(panel->Top() + panel->Height(), grid->ClientHeight());

    grid->SetFooterVisible(false);
    EXPECT_EQ(grid->FooterPanel(), panel) << "kept, hidden";
    // Hiding keeps the panel object but sets its height to 0. Changing the row height while hidden
    // leaves it at 0, and it takes the new height when shown again.
    EXPECT_EQ(panel->Height(), 0);
    EXPECT_FALSE(panel->Visible());
    grid->SetDefaultRowHeight(25);
    EXPECT_EQ(panel->Height(), 0) << "a hidden panel stays hidden";
    EXPECT_FALSE(panel->Visible());
    grid->SetFooterVisible(true);
    EXPECT_EQ(panel->Height(), 24);
}

TEST_F(FooterPanelTest, LastRowModeDrawsTheLastRowAtItsColumnsInThePanel)
{
    grid->SetFooterVisible(true);
    // A footer shown without a style set draws the last row. The wide text fills the middle of its
    // column's band, and the bands of columns 1 and 3 stay blank.
    grid->SetCellText(2, grid->RowCount() - 1, "8888888");
    TBitmap shot = RenderControl(*grid);
    EXPECT_GT(InkIn(shot, inShot(panelCell(2))), 10) << "the footer cell's text";
    EXPECT_EQ(InkIn(shot, inShot(panelCell(1))), 0);
    EXPECT_EQ(InkIn(shot, inShot(panelCell(3))), 0);

    // Scrolled right, the cell moves with its column.
    grid->SetLeftCol(2);
    shot = RenderControl(*grid);
    EXPECT_GT(InkIn(shot, inShot(panelCell(2))), 10);
}

TEST_F(FooterPanelTest, AFooterCellWrittenOrItsColumnSizedRepaintsThePanel)
{
    grid->SetFooterVisible(true);
    form->Show();
    // Waits for a real paint so that ShownControl reads what is on screen; each Update flushes
    // pending paints first.
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->PaintCounter() > 0; }));
    grid->FooterPanel()->Update();
    TBitmap before = ShownControl(*grid);
    ASSERT_EQ(InkIn(before, inShot(panelCell(2))), 0);
    grid->SetCellText(2, grid->RowCount() - 1, "8888888");
    grid->FooterPanel()->Update();
    TBitmap after = ShownControl(*grid);
    EXPECT_GT(InkIn(after, inShot(panelCell(2))), 10);

    // A wider column 1 moves the cell right, clear of where it was.
    const TRect was = panelCell(2);
    grid->SetColWidths(1, 150);
    // The new and old bands must not overlap, or the blank check on the old band would prove
    // nothing.
    ASSERT_GT(panelCell(2).Left, was.Right);
    grid->Update();
    grid->FooterPanel()->Update();
    TBitmap moved = ShownControl(*grid);
    EXPECT_GT(InkIn(moved, inShot(panelCell(2))), 10);
    EXPECT_EQ(InkIn(moved, inShot(was)), 0);
}

TEST_F(FooterPanelTest, PreviewsDrawTheirTextOnTheFooterColour)
{
    grid->SetCellText(1, 1, "WWWW");
    grid->SetCellText(2, 1, "12345");
    grid->SetFooterStyle(fsColumnPreview);
    grid->SetFooterVisible(true);
    // A copy is edited and written back through SetFloatingFooter. The loop reuses it with each
    // template.
    TFloatingFooter footer = grid->FloatingFooter;
    footer.Color = 0x40C0F0;
    footer.Column = 1;
    grid->SetFloatingFooter(footer);
    grid->FocusCell(1, 1);

    struct Case {
        const char* name;
        TFooterStyle style;
        std::string customTemplate;
        bool ink;
    };
    const Case cases[] = {
        { "column preview", fsColumnPreview, "", true },
        { "custom: Total: <#2>", fsCustomPreview, "Total: <#2>", true },
        { "custom: a tag that is no number", fsCustomPreview, "<#x>", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetFooterStyle(c.style);
        footer.CustomTemplate = c.customTemplate;
        grid->SetFloatingFooter(footer);
        TBitmap shot = RenderControl(*grid);
        const TFooterPanel& panel = *grid->FooterPanel();
        // Text lies within x 0 to 200. A pixel at x 300, past any text, must be the footer colour.
        const TRect band = inShot({ 0, panel.Top() + 1, 200, panel.Top() + panel.Height() - 1 });
        EXPECT_EQ(InkIn(shot, band) > 0, c.ink);
        const TRect right = inShot({ 300, panel.Top() + 2, 301, panel.Top() + 3 });
        EXPECT_EQ(shot.Canvas().Pixels(right.Left, right.Top), footer.Color);
    }
}

TEST_F(FooterPanelTest, SelectingUnderThePanelScrollsOneRowAndTheFooterRowRefuses)
{
    grid->SetFooterVisible(true);
    grid->SetTopRow(1);
    // The last row whose bottom the panel covers.
    int row = grid->TopRow();
    // Stops at the first row whose bottom passes the panel's top, with 2 pixels of slack: a row
    // the panel partly covers.
    while (grid->CellRect(1, row + 1).Bottom > 0
        && grid->CellRect(1, row).Bottom
            <= grid->ClientHeight() - grid->FooterPanel()->Height() + 2)
        ++row;
    ASSERT_FALSE(grid->CellRect(1, row).IsEmpty());
    grid->FocusCell(1, row);
    // Focusing that row scrolls by exactly one row.
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(grid->Row(), row);

    grid->FocusCell(1, grid->RowCount() - 1);
    // The last row is the footer row, so focusing it leaves the selection where it was.
    EXPECT_EQ(grid->Row(), row) << "the footer row is never selected";
}

TEST_F(FooterPanelTest, HintWindowSizeFillAndFrame)
{
    THTMLHintWindow window;
    window.SetHintFont(grid->Font());
    window.SetHintColor(0xE0FFFF);
    const TRect plain = window.CalcHintRect(400, u"cw=70");
    const TRect bold = window.CalcHintRect(400, u"cw=<b>70</b>");
    EXPECT_EQ(bold.Height(), plain.Height());
    // Bold widens the text without adding height; the tags are laid out, not counted. The width
    // must be more than the frame and margin on both sides, 2 * (1 + Margin).
    EXPECT_GT(bold.Width(), plain.Width()) << "the markup is laid out, not shown";
    EXPECT_GT(bold.Width(), 2 * (1 + THTMLHintWindow::Margin));
    EXPECT_TRUE(window.CalcHintRect(400, u"").IsEmpty());

    TRect at = bold;
    at.Offset(100, 100);
    window.ActivateHint(at, u"cw=<b>70</b>");
    // const_cast so that the buffer's pixels can be read through its canvas.
    TBitmap& picture = const_cast<TBitmap&>(window.Buffer());
    const int w = picture.Width(), h = picture.Height();
    ASSERT_EQ(w, bold.Width());
    ASSERT_EQ(h, bold.Height());
    TCanvas& c = picture.Canvas();
    // Inside the frame is the hint colour. Top and left are highlight, right and bottom shadow,
    // giving a raised frame.
    EXPECT_EQ(c.Pixels(1, h - 2), 0xE0FFFF) << "the fill";
    EXPECT_EQ(c.Pixels(0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(c.Pixels(0, h / 2), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(c.Pixels(w - 1, h / 2), ColorToRGB(clBtnShadow));
    EXPECT_EQ(c.Pixels(w / 2, h - 1), ColorToRGB(clBtnShadow));
    EXPECT_GT(InkIn(picture, { 1, 1, w - 1, h - 1 }), 10) << "the text";
    EXPECT_EQ(window.Window().BoundsRect(), at);
    window.ReleaseHint();
    EXPECT_FALSE(window.Window().Visible());
}

// The scroll hint: 10 pixels right of the pointer, kept on the work area; its end leaves a hint
// the layer showed in the same window.
TEST_F(FooterPanelTest, TheScrollHintSitsRightOfThePointerOnTheWorkArea)
{
    THTMLHintWindow window;
    window.SetHintFont(grid->Font());
    const std::u16string text = u"Row : 12";
    const TRect size = window.CalcHintRect(100, text);
    ASSERT_FALSE(size.IsEmpty());
    const TRect work { 0, 0, 800, 600 };
    struct Case {
        const char* name;
        TPoint pointer;
        TPoint expected;
    };
    // The hint starts at pointer x + 10. At x 795 the right edge would pass 800, so it moves to
    // 800 - width. At y 598 it moves up to 600 - height.
    const Case cases[] = {
        { "beside the pointer", { 100, 100 }, { 110, 100 } },
        { "at the right edge: moved left", { 795, 100 }, { 800 - size.Width(), 100 } },
        { "at the bottom: moved up", { 100, 598 }, { 110, 600 - size.Height() } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.ShowScrollHint(c.pointer, text, work);
        EXPECT_TRUE(window.Window().Visible());
        TRect expected = size;
        expected.Offset(c.expected.X, c.expected.Y);
        EXPECT_EQ(window.Window().BoundsRect(), expected);
    }
    // Called with no work area; an empty text hides the window.
    window.ShowScrollHint({ 10, 10 }, u"");
    EXPECT_FALSE(window.Window().Visible()) << "an empty text takes it away";

    window.ShowScrollHint({ 10, 10 }, text);
    window.EndScrollHint();
    EXPECT_FALSE(window.Window().Visible());
    TRect layers = size;
    layers.Offset(50, 50);
    // A hint shown by ActivateHint is not the scroll hint, so EndScrollHint leaves it visible.
    window.ActivateHint(layers, u"cell");
    window.EndScrollHint();
    EXPECT_TRUE(window.Window().Visible()) << "the layer's hint stays";
    window.ReleaseHint();
}

TEST_F(FooterPanelTest, GridHintsGoThroughItsWindowAndPlainTextShowsAsTyped)
{
    EXPECT_EQ(grid->HintWindow(), nullptr);
    grid->HintShowCells = true;
    struct Case {
        const char* text;
        std::u16string hint;
    };
    // Plain text is escaped, with < and & as entities and CRLF as <BR>. Text already in tags shows
    // only its words.
    const Case cases[] = {
        { "a<b & c", u"a&lt;b &amp; c" },
        { "two\r\nlines", u"two<BR>lines" },
        { "<B>bold</B>", u"bold" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid->SetCellText(2, 2, c.text);
        const TRect r = grid->CellRect(2, 2);
        THintInfo info;
        info.HintControl = grid;
        // The pointer at the cell's centre in client coordinates; CM_HINTSHOW is sent straight to
        // the grid with info as its parameter.
        info.CursorPos = { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
        info.CursorRect = grid->ClientRect();
        grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.HintStr, c.hint);
        ASSERT_NE(grid->HintWindow(), nullptr);
        EXPECT_EQ(info.HintWindow, grid->HintWindow());
    }

    // The sizing hint goes through the same window.
    Hints::ShowHintNow(*grid, { 10, 10 }, u"cw=<b>70</b>", grid->HintWindow());
    EXPECT_TRUE(Hints::HintShowing());
    EXPECT_TRUE(grid->HintWindow()->Window().Visible());
    Hints::CancelHint();
    EXPECT_FALSE(grid->HintWindow()->Window().Visible());
}

TEST_F(FooterPanelTest, TheSizingHintShowsInTheGridsWindow)
{
    // Exposes the protected SizingDragged so the test can drive a column resize.
    struct SizingGrid : TCellGrid {
        using TCellGrid::SizingDragged;
        using TCellGrid::TCellGrid;
    };
    auto* sizing = new SizingGrid(form.get());
    sizing->SetParent(form.get());
    sizing->SetBounds(0, 0, 300, 200);
    sizing->HandleNeeded();
    sizing->HintShowSizing = true;
    // A drag of column 1 to 70 shows "cw=<b>70</b>", so the shown rect's width matches that text's
    // computed width. A size of -1 takes the hint away.
    sizing->SizingDragged(true, 1, 70);
    ASSERT_NE(sizing->HintWindow(), nullptr);
    EXPECT_TRUE(Hints::HintShowing());
    EXPECT_TRUE(sizing->HintWindow()->Window().Visible());
    EXPECT_EQ(Hints::HintRect().Width(),
        sizing->HintWindow()->CalcHintRect(400, u"cw=<b>70</b>").Width());
    sizing->SizingDragged(true, 1, -1);
    EXPECT_FALSE(Hints::HintShowing());
}

} // namespace
