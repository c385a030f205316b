// The grid painted on a window and probed at computed points: check boxes in every style, the
// glVorn gradient, background tiles, progress bars, the window frame, the focus rectangle, merged
// ranges drawn once a pass, only cells on screen asked for, nothing while updates are bracketed.
#include "grid/CellPaint.h"
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/Themes.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/SyntheticInput.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace grid;

namespace {

// The form and grid colours differ, so a probe can tell the grid's background from the form
// showing around it.
constexpr TColor FormColor = 0x30A030;
constexpr TColor GridColor = 0xF8F8F8;

// A 5 x 8 grid of 70 x 21 cells with one fixed row and column, on a form with a window.
class GridPaint : public GuiTest {
public:
    // The grid is made with the form as owner and is never deleted here; resetting the form in
    // TearDown ends both.
    std::unique_ptr<TForm> form;
    TCellGrid* grid = nullptr;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 640, 480);
        form->SetColor(FormColor);
        grid = newGrid();
    }
    void TearDown() override
    {
        // This turns the theme service back off after CheckBoxesInEveryStyle switches it on, so
        // later tests start without themes.
        ThemeServices().SetThemesEnabled(false);
        form.reset();
        GuiTest::TearDown();
    }
    TCellGrid* newGrid()
    {
        auto* g = new TCellGrid(form.get());
        g->SetParent(form.get());
        g->SetBounds(0, 0, 400, 300);
        g->SetColCount(5);
        g->SetRowCount(8);
        g->SetDefaultColWidth(70);
        g->SetColor(GridColor);
        // The window handle is created here, before any test measures cells or renders.
        g->HandleNeeded();
        return g;
    }
    // The grid as it shows, and a pixel of it by client coordinates.
    TBitmap shot(TCellGrid& g) { return RenderControl(g); }
    TBitmap shot() { return shot(*grid); }
    // The offset is the client area's screen position minus the window's, so it holds whatever
    // border the grid draws. A 2-pixel border would give {2, 2}.
    TPoint clientOrigin(TCellGrid& g)
    {
        const TPoint client = g.ClientToScreen({ 0, 0 });
        const TPoint window = form->ClientToScreen({ g.Left(), g.Top() });
        return { client.X - window.X, client.Y - window.Y };
    }
    // Probes take client coordinates. The optional grid lets a second grid's picture be read with
    // that grid's own offset.
    TColor at(TBitmap& s, int x, int y, TCellGrid* g = nullptr)
    {
        const TPoint o = clientOrigin(g ? *g : *grid);
        return s.Canvas().Pixels(x + o.X, y + o.Y);
    }
    std::vector<TColor> pixels(TBitmap& s, const TRect& r)
    {
        std::vector<TColor> out;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                out.push_back(at(s, x, y));
        return out;
    }
    // The rectangle gets the same offset as in at() before it is handed to InkIn.
    int inkIn(TBitmap& s, const TRect& r, TCellGrid* g = nullptr)
    {
        const TPoint o = clientOrigin(g ? *g : *grid);
        return InkIn(s, { r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y });
    }
    // This counts pixels that differ from the background; 0 means nothing was drawn there.
    int differentFrom(TBitmap& s, const TRect& r, TColor background)
    {
        int n = 0;
        for (TColor c : pixels(s, r))
            n += c != background;
        return n;
    }
};

TBitmap glyph(TColor colour)
{
    // Its top-left pixel stands for the background; the square inside shows.
    TBitmap b(15, 15);
    b.Canvas().Brush().SetColor(0xFF00FF);
    b.Canvas().FillRect({ 0, 0, 15, 15 });
    b.Canvas().Brush().SetColor(colour);
    // The coloured square covers 2..12 both ways: 11 pixels inside the 15-pixel glyph.
    b.Canvas().FillRect({ 2, 2, 13, 13 });
    return b;
}

} // namespace

// Each style is drawn checked and unchecked, enabled and disabled. The box pictures must differ
// wherever the style has separate looks for those states.
TEST_F(GridPaint, CheckBoxesInEveryStyle)
{
    struct Style {
        const char* name;
        TControlStyle style;
        bool themes;
    };
    const Style styles[] = { { "classic", csClassic, false }, { "flat", csFlat, false },
        { "Windows XP", csWinXP, false }, { "Kordal", csKordal, false }, { "Vorn", csVorn, false },
        { "glyph", csGlyph, false }, { "theme, service off", csTheme, false },
        { "theme, service on", csTheme, true } };
    TControlLook look = grid->ControlLook();
    look.CheckedGlyph = glyph(0x0000C0);
    look.UnCheckedGlyph = glyph(0xC00000);
    grid->SetControlLook(look);
    bool enabled = true;
    // The handler reads enabled by reference. Changing it before each shot decides whether cell
    // (2, 2) is editable, and so whether the enabled look is drawn.
    grid->OnCanEditCell = [&](TObject&, int, int, bool& canEdit) { canEdit = enabled; };
    const int size = grid->ControlLook().CheckSize;
    const TRect cell = grid->CellRect(2, 2);
    // The box sits 1 pixel in from the cell's top-left corner, as CheckBoxLeft gives for
    // left-aligned text.
    const TRect box { cell.Left + 1, cell.Top + 1, cell.Left + 1 + size, cell.Top + 1 + size };
    // Keyed by style and theme setting, for the comparisons after the loop.
    std::map<std::pair<TControlStyle, bool>, std::vector<TColor>> checkedLooks;
    for (const Style& s : styles) {
        SCOPED_TRACE(s.name);
        ThemeServices().SetThemesEnabled(s.themes);
        look.ControlStyle = s.style;
        grid->SetControlLook(look);
        std::vector<TColor> looks[2][2]; // [checked][enabled]
        for (int checked = 0; checked < 2; ++checked) {
            for (int en = 0; en < 2; ++en) {
                enabled = en;
                // Adding the box again replaces its checked state for this pass.
                grid->AddCheckBox(2, 2, checked, false);
                TBitmap picture = shot();
                looks[checked][en] = pixels(picture, box);
                EXPECT_GT(differentFrom(picture, box, GridColor), 0) << "something drawn";
                // Nothing beside the box of an empty cell.
                EXPECT_EQ(differentFrom(picture,
                              { box.Right + 1, cell.Top, cell.Right, cell.Bottom }, GridColor),
                    0);
                if (s.style == csWinXP || s.style == csVorn) { // the picture's corner is keyed out
                    EXPECT_EQ(at(picture, box.Left, box.Top), GridColor);
                }
            }
        }
        EXPECT_NE(looks[1][1], looks[0][1]) << "checked differs from unchecked";
        if (s.style != csGlyph) { // glyphs have no disabled look
            EXPECT_NE(looks[1][1], looks[1][0]) << "disabled differs from enabled";
        }
        checkedLooks[{ s.style, s.themes }] = looks[1][1];
    }
    // Without the theme service a themed box looks classic, so a Yes/No value never vanishes.
    EXPECT_EQ((checkedLooks[{ csTheme, false }]), (checkedLooks[{ csClassic, false }]));
    // With the service on, the themed box must draw differently from the classic one.
    EXPECT_NE((checkedLooks[{ csTheme, true }]), (checkedLooks[{ csClassic, false }]));
}

// The box starts at the cell's left with "Yes" after it. Once the cell is right-aligned, its first
// 20 pixels must be empty.
TEST_F(GridPaint, CheckBoxBesideItsTextFollowsTheAlignment)
{
    grid->SetCellText(2, 2, "Yes");
    grid->AddCheckBox(2, 2, true, false);
    const TRect cell = grid->CellRect(2, 2);
    const int size = grid->ControlLook().CheckSize;
    TBitmap left = shot();
    EXPECT_GT(
        differentFrom(left,
            { cell.Left + 1, cell.Top + 1, cell.Left + 1 + size, cell.Top + 1 + size }, GridColor),
        0);
    EXPECT_GT(inkIn(left, { cell.Left + size + 2, cell.Top, cell.Right, cell.Bottom }), 0)
        << "the text after the box";
    grid->GetCellProperties(2, 2)->Alignment = taRightJustify;
    TBitmap right = shot();
    EXPECT_EQ(
        differentFrom(right, { cell.Left, cell.Top, cell.Left + 20, cell.Bottom }, GridColor), 0)
        << "the box moved to the text at the right";
}

// With glVorn the fixed row shades from 0xC0C0C0 at its top to white at its second-last pixel row,
// over a gray bottom line. A flat grid drops the shading.
TEST_F(GridPaint, VornFixedCellsShadeFromSilverToWhite)
{
    grid->SetLook(glVorn);
    const TRect cell = grid->CellRect(2, 0);
    TBitmap picture = shot();
    const int x = (cell.Left + cell.Right) / 2;
    EXPECT_EQ(at(picture, x, cell.Top), 0xC0C0C0u);
    EXPECT_EQ(at(picture, x, cell.Bottom - 2), 0xFFFFFFu);
    EXPECT_EQ(at(picture, x, cell.Bottom - 1), clGray) << "the bottom line";
    grid->SetFlat(true);
    TBitmap flat = shot();
    EXPECT_NE(at(flat, x, cell.Top), 0xC0C0C0u);
}

// The 10 x 10 tile is a checker of 5-pixel quarters: A where x and y fall on the same side of 5,
// and B otherwise. Any misplaced phase shows up as the wrong colour.
TEST_F(GridPaint, BackgroundTilesJoinAcrossCells)
{
    constexpr TColor A = 0x2060A0, B = 0xA06020;
    TBitmap tile(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            tile.Canvas().SetPixels(x, y, ((x < 5) != (y < 5)) ? B : A);
    TBackGround background = grid->BackGround();
    background.Bitmap = tile;
    // Focus moves to (4, 7), away from cell (3, 2) and its header, which are probed.
    grid->FocusCell(4, 7);
    const int line = grid->GridLineWidth();
    for (TBackGroundCells cells : { bcNormal, bcAll }) {
        background.Cells = cells;
        grid->SetBackGround(background);
        TBitmap picture = shot();
        const TRect cell = grid->CellRect(3, 2);
        // The cell's place in the content, counted from the first data column and row for
        // bcNormal, from the first column and row otherwise.
        int px = 0, py = 0;
        // For bcNormal, with 70-pixel columns and a 1-pixel line, columns 1 and 2 add 71 each, so
        // px = 142. dx 0 then samples tile column 2, and dx 9 samples tile column 1.
        for (int c = cells == bcNormal ? 1 : 0; c < 3; ++c)
            px += grid->ColWidths(c) + line;
        for (int r = cells == bcNormal ? 1 : 0; r < 2; ++r)
            py += grid->RowHeights(r) + line;
        for (int dy : { 0, 3, 7 }) {
            for (int dx : { 0, 2, 4, 6, 9, 13 }) {
                const int x = (px + dx) % 10, y = (py + dy) % 10;
                EXPECT_EQ(at(picture, cell.Left + dx, cell.Top + dy), ((x < 5) != (y < 5)) ? B : A)
                    << "cells " << cells << " at +" << dx << ",+" << dy;
            }
        }
        // Fixed cells show the tile only with bcAll.
        const TRect header = grid->CellRect(2, 0);
        EXPECT_EQ(at(picture, header.Left + 30, header.Top + 2) == A
                || at(picture, header.Left + 30, header.Top + 2) == B,
            cells == bcAll)
            << "fixed cells only with bcAll";
    }
    // Scrolled far down, the phase still counts every row above.
    background.Cells = bcNormal;
    grid->SetBackGround(background);
    grid->SetRowCount(300);
    // Row 7 is made 33 high so the expected phase depends on the real heights above, not on a row
    // count times a default height.
    grid->SetRowHeights(7, 33);
    grid->SetTopRow(200);
    grid->FocusCell(4, 299);
    // Focusing the last row may scroll, so the top row is set to 200 again afterwards.
    grid->SetTopRow(200);
    {
        TBitmap picture = shot();
        const TRect cell = grid->CellRect(2, 203);
        int px = grid->ColWidths(1) + line, py = 0;
        // Row 203 is three rows below the top. Every row height from 1 to 202 is summed, including
        // the 33-pixel row 7.
        for (int r = 1; r < 203; ++r)
            py += grid->RowHeights(r) + line;
        for (int dy : { 0, 4, 8 }) {
            for (int dx : { 1, 5, 8 }) {
                const int x = (px + dx) % 10, y = (py + dy) % 10;
                EXPECT_EQ(at(picture, cell.Left + dx, cell.Top + dy), ((x < 5) != (y < 5)) ? B : A)
                    << "scrolled, at +" << dx << ",+" << dy;
            }
        }
    }
    grid->SetTopRow(1);
    grid->FocusCell(4, 7);
    // bdFixed draws the bitmap once at Left and Top, here 20 and 5 pixels into cell (1, 1). The
    // probe at +21, +6 reads tile pixel (1, 1), which is A; the probe at +19 is left of the bitmap
    // and shows the grid colour.
    background.Display = bdFixed;
    const TRect cell = grid->CellRect(1, 1);
    background.Left = cell.Left + 20;
    background.Top = cell.Top + 5;
    grid->SetBackGround(background);
    TBitmap once = shot();
    EXPECT_EQ(at(once, cell.Left + 21, cell.Top + 6), A);
    EXPECT_EQ(at(once, cell.Left + 19, cell.Top + 6), GridColor) << "drawn once, at its place";
}

TEST_F(GridPaint, ProgressBarsClampTheirValue)
{
    grid->ProgressColor = 0x2040E0;
    grid->FocusCell(4, 7);
    // This cell type draws its text as a bar 3 pixels inside the cell, with the frame 2 pixels in.
    grid->CreateCellGraphic(2, 2)->CellType = ctProgress;
    const TRect cell = grid->CellRect(2, 2);
    const TRect inner { cell.Left + 3, cell.Top + 3, cell.Right - 3, cell.Bottom - 3 };
    struct Case {
        const char* text;
        int percent;
    };
    for (const Case& c :
        { Case { "-5", 0 }, Case { "50", 50 }, Case { "150", 100 }, Case { "abc", 0 } }) {
        SCOPED_TRACE(c.text);
        grid->SetCellText(2, 2, c.text);
        TBitmap picture = shot();
        // The expected fill comes from ProgressFill on the inner width. "150" clamps to 100 and
        // fills the whole width, so it skips the empty-part probe; "-5" and "abc" fill nothing and
        // skip the filled probe.
        const int filled = ProgressFill(c.percent, inner.Width());
        if (filled > 0) {
            EXPECT_EQ(at(picture, inner.Left + filled - 1, inner.Top), 0x2040E0u);
        }
        if (filled < inner.Width()) {
            EXPECT_EQ(at(picture, inner.Left + filled, inner.Top), GridColor);
        }
        EXPECT_EQ(at(picture, cell.Left + 2, cell.Top + 2), 0x2040E0u) << "the frame";
        // Even at 0 the inner area must not be blank.
        EXPECT_GT(inkIn(picture, inner) + differentFrom(picture, inner, GridColor), 0);
    }
}

// Only the soft and Vorn looks, when not flat, leave a ring of form colour at the window's outer
// pixel with a gray line just inside it.
TEST_F(GridPaint, TheFrameRingOfTheSoftAndVornLooks)
{
    struct Case {
        const char* name;
        TGridLook look;
        bool flat;
        bool ring;
    };
    const Case cases[] = { { "soft", glSoft, false, true }, { "Vorn", glVorn, false, true },
        { "standard", glStandard, false, false }, { "classic", glClassic, false, false },
        { "soft but flat", glSoft, true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetLook(c.look);
        grid->SetFlat(c.flat);
        // The window is recreated for each case so its frame matches the look just set.
        // RenderControl is read directly because these probes use window coordinates, not client
        // coordinates.
        grid->RecreateWnd();
        grid->HandleNeeded();
        TBitmap picture = RenderControl(*grid);
        const int w = picture.Width(), h = picture.Height();
        EXPECT_EQ(picture.Canvas().Pixels(0, 0) == FormColor, c.ring);
        EXPECT_EQ(picture.Canvas().Pixels(w - 1, h / 2) == FormColor, c.ring);
        EXPECT_EQ(picture.Canvas().Pixels(1, h / 2) == clGray, c.ring);
        EXPECT_EQ(picture.Canvas().Pixels(w / 2, h - 2) == clGray, c.ring);
    }
}

// Column 4 is the right fixed column, with highlight on its left edge and shadow on its right.
// Data column 3 beside it has no edge.
TEST_F(GridPaint, RightFixedColumnsTakeTheSoftEdges)
{
    grid->SetFixedRightCols(1);
    TBitmap picture = shot();
    const TRect right = grid->CellRect(4, 3), data = grid->CellRect(3, 3);
    EXPECT_EQ(at(picture, right.Left, right.Top + 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(picture, right.Right - 1, right.Top + 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(picture, data.Left, data.Top + 5), GridColor);
}

// A plain click selects (2, 2) and a Ctrl click adds (3, 4). Cell (1, 3) was not clicked and keeps
// the grid colour. Probes sit 3 pixels in from each cell's bottom-right corner.
TEST_F(GridPaint, CellsSelectedOneByOneShowInSelectionColours)
{
    constexpr TColor Selected = 0x2020C0;
    grid->SetSelectionColor(Selected);
    grid->MouseActions.DisjunctCellSelect = true;
    for (TPoint cell : { TPoint { 2, 2 }, TPoint { 3, 4 } }) {
        const TRect r = grid->CellRect(cell.X, cell.Y);
        Synthetic::Click(*grid, r.Left + 5, r.Top + 5, mbLeft,
            cell.X == 2 ? TShiftState {} : TShiftState { ssCtrl });
    }
    TBitmap picture = shot();
    const TRect first = grid->CellRect(2, 2), beside = grid->CellRect(1, 3);
    EXPECT_EQ(at(picture, first.Right - 3, first.Bottom - 3), Selected);
    EXPECT_EQ(at(picture, beside.Right - 3, beside.Bottom - 3), GridColor);
}

// Right to left, every cell rectangle is mirrored across the client width: a range from L to R
// lands at width - R to width - L. The custom-draw event receives the mirrored rectangle.
TEST_F(GridPaint, RightToLeftDrawsEveryCellInItsMirroredPlace)
{
    constexpr TColor Lines = 0x00A0A0;
    grid->SetGridLineColor(Lines);
    grid->MergeCells(1, 2, 2, 2);
    grid->SetCellText(1, 2, "merged");
    grid->SetCellText(3, 4, "<B>bold</B> text");
    const TRect ltrRange = grid->MergedCellRect(1, 2);
    std::map<std::pair<int, int>, TRect> drawnAt;
    grid->OnCustomCellDraw
        = [&](TObject&, TCanvas&, int col, int row, TGridDrawState, const TRect& r, bool) {
              drawnAt[{ col, row }] = r;
          };
    grid->SetBiDiMode(bdRightToLeft);
    TBitmap picture = shot();

    const int width = grid->ClientWidth();
    const TRect range = grid->MergedCellRect(1, 2);
    EXPECT_EQ(
        range, TRect(width - ltrRange.Right, ltrRange.Top, width - ltrRange.Left, ltrRange.Bottom));
    EXPECT_EQ((drawnAt[{ 1, 2 }]), range) << "the range drawn once, where it shows";
    EXPECT_GT(inkIn(picture, range), 0);
    const TRect html = grid->CellRect(3, 4);
    EXPECT_EQ((drawnAt[{ 3, 4 }]), html);
    EXPECT_GT(inkIn(picture, html), 0) << "HTML text inside its mirrored cell";
    const TRect plain = grid->CellRect(2, 5);
    // The grid line now runs on the cell's left side, and its rightmost column shows the grid
    // colour.
    EXPECT_EQ(at(picture, plain.Left - 1, plain.Top + 5), Lines) << "the line on the cell's left";
    EXPECT_EQ(at(picture, plain.Right - 1, plain.Top + 5), GridColor);
    const TRect fixed = grid->CellRect(0, 5);
    EXPECT_EQ(fixed.Right, width) << "the fixed column on the right";
}

// The focused cell's top pixel row stays empty while the other grid has focus. It must have more
// than 5 inked pixels once this grid has focus, and be empty again with HideFocusRect.
TEST_F(GridPaint, FocusRectangleOnlyWhileFocused)
{
    grid->SetSelectionColor(0xF0F0F0);
    grid->SetSelectionTextColor(clBlack);
    auto* other = new TCellGrid(form.get());
    other->SetParent(form.get());
    other->SetBounds(420, 0, 200, 100);
    form->Show();
    grid->FocusCell(2, 2);
    const TRect cell = grid->CellRect(2, 2);
    const TRect topEdge { cell.Left, cell.Top, cell.Right, cell.Top + 1 };
    other->SetFocus();
    // Focus changes arrive through messages, so they are pumped until focus has moved before the
    // shot.
    ASSERT_TRUE(WaitWhilePumping([&] { return other->Focused(); }));
    TBitmap unfocused = shot();
    EXPECT_EQ(inkIn(unfocused, topEdge), 0);
    grid->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    TBitmap focused = shot();
    EXPECT_GT(inkIn(focused, topEdge), 5);
    grid->HideFocusRect = true;
    TBitmap hidden = shot();
    EXPECT_EQ(inkIn(hidden, topEdge), 0);
}

// MergeCells(1, 2, 2, 3) covers columns 1 and 2 of rows 2 to 4. The custom-draw event fires for
// the base cell (1, 2) only, once per shot, and never for the covered cells.
TEST_F(GridPaint, AMergedRangeIsDrawnOncePerPass)
{
    grid->SetRowCount(60);
    std::map<std::pair<int, int>, int> drawn;
    grid->OnCustomCellDraw
        = [&](TObject&, TCanvas&, int col, int row, TGridDrawState, const TRect&, bool) {
              ++drawn[{ col, row }];
          };
    grid->MergeCells(1, 2, 2, 3);
    grid->SetCellText(1, 2, "merged text");
    TBitmap picture = shot();
    EXPECT_EQ((drawn[{ 1, 2 }]), 1);
    for (auto [col, row] : { std::pair { 2, 2 }, { 1, 3 }, { 2, 4 } })
        EXPECT_EQ(drawn.count({ col, row }), 0u) << col << "," << row;
    // The text is drawn over the whole range.
    const TRect base = grid->CellRect(1, 2);
    EXPECT_GT(inkIn(picture, { base.Left, base.Top, grid->CellRect(2, 2).Right, base.Bottom }), 0);
    // Asked from any covered cell, MergedCellRect returns the whole range.
    EXPECT_EQ(grid->MergedCellRect(2, 3),
        (TRect { base.Left, base.Top, grid->CellRect(2, 4).Right, grid->CellRect(2, 4).Bottom }));

    // Its base scrolled away, the range is still drawn once, by a cell that shows.
    drawn.clear();
    // With top row 3 the base row is off screen. The range's top then lies above the first shown
    // row by the height of row 2 plus a 1-pixel line.
    grid->SetTopRow(3);
    TBitmap scrolled = shot();
    EXPECT_EQ((drawn[{ 1, 2 }]), 1);
    const TRect covered = grid->CellRect(1, 3);
    EXPECT_EQ(grid->MergedCellRect(1, 3).Top, covered.Top - grid->RowHeights(2) - 1);
    // A second pass draws it again, once.
    drawn.clear();
    shot();
    EXPECT_EQ((drawn[{ 1, 2 }]), 1);
}

// Among 100000 rows with the top at 50000, the colour event may be asked only for fixed row 0 and
// the rows on screen. It may be called at most (visible rows + 2) times the column count.
TEST_F(GridPaint, OnlyCellsOnScreenAreAsked)
{
    grid->SetRowCount(100000);
    grid->SetTopRow(50000);
    std::set<int> rows;
    int calls = 0;
    // The event's second argument is the row here, as its third is the column in the GetCellLook
    // tests.
    grid->OnGetCellColor = [&](TObject&, int row, int, TGridDrawState, TBrush&, TFont&) {
        rows.insert(row);
        ++calls;
    };
    shot();
    const int last = grid->TopRow() + grid->VisibleRowCount();
    for (int row : rows)
        EXPECT_TRUE(row == 0 || (row >= grid->TopRow() && row <= last)) << "row " << row;
    EXPECT_LE(calls, (grid->VisibleRowCount() + 2) * grid->ColCount());
    EXPECT_GT(calls, 0);
}

// Two BeginUpdate calls need two EndUpdate calls. After the first EndUpdate, one level is still
// open and shots still draw nothing.
TEST_F(GridPaint, NothingPaintsWhileUpdatesAreBracketed)
{
    int drawn = 0;
    grid->OnCustomCellDraw
        = [&](TObject&, TCanvas&, int, int, TGridDrawState, const TRect&, bool) { ++drawn; };
    grid->BeginUpdate();
    grid->BeginUpdate();
    shot();
    grid->EndUpdate();
    shot();
    EXPECT_EQ(drawn, 0);
    grid->EndUpdate();
    shot();
    EXPECT_GT(drawn, 0);
}

// Multilinecells is set on one grid only, so the second line must show there and not in the other
// grid with the same text. Rows are 60 high to leave room for two lines.
TEST_F(GridPaint, MultilinecellsBelongsToTheGridPainted)
{
    TCellGrid* other = newGrid();
    other->SetLeft(0);
    for (TCellGrid* g : { grid, other }) {
        g->SetRowHeights(1, 60);
        g->SetCellText(2, 1, "one\ntwo");
        g->FocusCell(4, 7);
    }
    grid->Multilinecells = true;
    TBitmap multi = shot(*grid);
    TBitmap single = shot(*other);
    const TRect cell = grid->CellRect(2, 1);
    const int lineHeight = grid->Canvas().TextHeight(std::string_view("gh"));
    // The second line's band starts one line height below the cell's top, plus 1 pixel.
    const TRect second { cell.Left, cell.Top + 1 + lineHeight, cell.Right,
        cell.Top + 1 + 2 * lineHeight };
    EXPECT_GT(inkIn(multi, second), 0) << "the second line shows";
    EXPECT_EQ(inkIn(single, second, other), 0) << "one line in the other grid";
}

// The glyph's expected place comes from SortGlyphPlace with the measured width of "Name". An 11 x
// 11 square around that place is compared before and after Show is set.
TEST_F(GridPaint, SortGlyphInTheSortedColumnsHeader)
{
    grid->SetCellText(2, 0, "Name");
    grid->SortSettings.Column = 2;
    const TRect cell = grid->CellRect(2, 0);
    grid->SetLook(glStandard);
    TBitmap before = shot();
    const int textWidth = grid->Canvas().TextWidth(std::string_view("Name"));
    const TPoint p = SortGlyphPlace(cell, taLeftJustify, vtaTop, textWidth, false);
    const TRect around { p.X - 5, p.Y - 5, p.X + 6, p.Y + 6 };
    const std::vector<TColor> plain = pixels(before, around);
    grid->SortSettings.Show = true;
    TBitmap after = shot();
    EXPECT_NE(pixels(after, around), plain);
    // Other columns' headers stay as they were.
    const TRect elsewhere = grid->CellRect(3, 0);
    EXPECT_EQ(pixels(after, elsewhere), pixels(before, elsewhere));

    // A second header row takes the glyph from row 0.
    grid->SetFixedRows(2);
    grid->SetCellText(2, 1, "Name");
    TBitmap onFirst = shot();
    // With two fixed rows and the sort row set to 1, both squares must change: the glyph appears
    // in row 1 and leaves row 0.
    grid->SetSortRow(1);
    TBitmap onSecond = shot();
    const TPoint q = SortGlyphPlace(grid->CellRect(2, 1), taLeftJustify, vtaTop, textWidth, false);
    const TRect below { q.X - 5, q.Y - 5, q.X + 6, q.Y + 6 };
    EXPECT_NE(pixels(onSecond, below), pixels(onFirst, below));
    EXPECT_NE(pixels(onSecond, around), pixels(onFirst, around));
}

TEST_F(GridPaint, RadioGroupMarksTheOptionOn)
{
    grid->SetRowHeights(2, 60);
    grid->AddRadio(2, 2, { "A", "B", "C" }, 1);
    grid->FocusCell(4, 7);
    const TRect cell = grid->CellRect(2, 2);
    TBitmap one = shot();
    grid->AddRadio(2, 2, { "A", "B", "C" }, 2);
    TBitmap two = shot();
    // Options sit one line height apart, starting 1 pixel below the cell's top. The line height is
    // the larger of the text height and RadioSize. Moving from option 1 to 2 changes only those
    // two circles.
    const int lineHeight = std::max(
        grid->Canvas().TextHeight(std::string_view("gh")), grid->ControlLook().RadioSize);
    auto circle = [&](int option) {
        const int top = cell.Top + 1 + option * lineHeight;
        return TRect { cell.Left + 1, top, cell.Left + 1 + grid->ControlLook().RadioSize,
            top + lineHeight };
    };
    EXPECT_NE(pixels(one, circle(1)), pixels(two, circle(1)));
    EXPECT_NE(pixels(one, circle(2)), pixels(two, circle(2)));
    EXPECT_EQ(pixels(one, circle(0)), pixels(two, circle(0)));
}

TEST_F(GridPaint, NodesCommentsBordersAndButtonsInTheirPlaces)
{
    grid->FocusCell(4, 7);
    const TRect cell = grid->CellRect(2, 3);
    // A node box: plus when contracted, minus when expanded, at the cell's left.
    TCellGraphic* node = grid->CreateCellGraphic(2, 3);
    node->CellType = ctNode;
    // The 9 x 9 node box is centred vertically, 1 pixel in from the left.
    const int y = cell.Top + (cell.Height() - 9) / 2;
    const TRect box { cell.Left + 1, y, cell.Left + 10, y + 9 };
    TBitmap expanded = shot();
    node->CellBoolean = true;
    TBitmap contracted = shot();
    // Pixel (+4, +2) lies on the vertical stroke of a plus: background when expanded, node colour
    // when contracted. Pixel (+2, +4) lies on the horizontal stroke that both show.
    EXPECT_EQ(at(expanded, box.Left + 4, box.Top + 2), grid->CellNode.Color);
    EXPECT_EQ(at(contracted, box.Left + 4, box.Top + 2), grid->CellNode.NodeColor);
    EXPECT_EQ(at(expanded, box.Left + 2, box.Top + 4), grid->CellNode.NodeColor);
    EXPECT_EQ(at(expanded, box.Left, box.Top), grid->CellNode.NodeColor) << "the frame";

    // A comment: a red corner at the top right, nothing at the top left.
    grid->CreateCellGraphic(2, 3)->CellType = ctComment;
    TBitmap comment = shot();
    EXPECT_EQ(at(comment, cell.Right - 2, cell.Top + 1), clRed);
    EXPECT_EQ(at(comment, cell.Right - 2, cell.Top + 8), GridColor);
    EXPECT_EQ(at(comment, cell.Left + 1, cell.Top + 1), GridColor);

    // Borders the program asks for, with their own pens.
    grid->RemoveCellGraphic(2, 3);
    // The border event's second argument is the row and its third the column. Only cell (2, 3)
    // gets a left and a bottom border. The second event gives the bottom pen its own colour, which
    // the bottom probe reads.
    grid->OnGetCellBorder = [](TObject&, int row, int col, TPen& pen, TCellBorders& borders) {
        if (row == 3 && col == 2) {
            pen.SetColor(0x0000C0);
            borders = TCellBorders { cbLeft, cbBottom };
        }
    };
    grid->OnGetCellBorderProp
        = [](TObject&, int, int, TPen&, TPen&, TPen&, TPen& bottom) { bottom.SetColor(0xC00000); };
    TBitmap bordered = shot();
    EXPECT_EQ(at(bordered, cell.Left, cell.Top + 5), 0x0000C0u);
    EXPECT_EQ(at(bordered, cell.Left + 20, cell.Bottom - 1), 0xC00000u);
    // The right and top edges, not asked for, keep the grid colour.
    EXPECT_EQ(at(bordered, cell.Right - 1, cell.Top + 5), GridColor);
    EXPECT_EQ(at(bordered, cell.Left + 20, cell.Top), GridColor);
    grid->OnGetCellBorder = nullptr;

    // A button of its packed size at its packed place, with its caption.
    TCellGraphic* button = grid->CreateCellGraphic(2, 3);
    button->CellType = ctButton;
    // Both fields pack two values, low 16 bits first: size 40 x 17 and offset (5, 2). The face
    // therefore spans cell.Left + 5 to + 45 and cell.Top + 2 to + 19.
    button->CellIndex = 40 | (17 << 16);
    button->CellValue = 5 | (2 << 16);
    button->CellText = "Go";
    TBitmap pushed = shot();
    const TRect face { cell.Left + 5, cell.Top + 2, cell.Left + 45, cell.Top + 19 };
    // More than 40 pixels of the face must differ from the grid colour, and nothing may be drawn
    // to its right.
    EXPECT_GT(differentFrom(pushed, face, GridColor), 40);
    EXPECT_GT(inkIn(pushed, face), 0) << "the caption";
    EXPECT_EQ(
        differentFrom(pushed, { face.Right + 1, cell.Top, cell.Right, cell.Bottom }, GridColor), 0);
}

TEST_F(GridPaint, TheEditedCellIsFramed)
{
    // Without lines between data cells the frame shows against the cells' colour.
    grid->SetOptions(
        grid->Options() + TGridOptions { goEditing } - TGridOptions { goVertLine, goHorzLine });
    grid->FocusCell(2, 2);
    const TRect cell = grid->CellRect(2, 2);
    grid->SetGridLineColor(0x00C000);
    TBitmap plain = shot();
    // Editor mode draws a frame in the grid-line colour just outside the cell, probed one pixel
    // left of it and one pixel above it.
    grid->SetEditorMode(true);
    TBitmap editing = shot();
    for (TPoint p :
        { TPoint { cell.Left - 1, cell.Top + 10 }, TPoint { cell.Left + 10, cell.Top - 1 } }) {
        EXPECT_EQ(at(plain, p.X, p.Y), GridColor);
        EXPECT_EQ(at(editing, p.X, p.Y), 0x00C000u);
    }
    // Editor mode is closed before the test ends.
    grid->SetEditorMode(false);
}

TEST_F(GridPaint, TreeLinesFollowTheRowsPlaceInItsNode)
{
    // With no fixed columns, the tree lines are drawn in data column 0.
    grid->SetFixedCols(0);
    grid->FocusCell(4, 7);
    grid->AddNode(1, 3); // rows 2..4 belong to it
    grid->CellNode.ShowTree = true;
    constexpr TColor Line = 0x0080C0;
    grid->CellNode.NodeColor = Line;
    TBitmap picture = shot();
    // Lines are probed at x + 5 of column 0, near the top or bottom of a row.
    auto lineAt = [&](int row, int dy) {
        const TRect r = grid->CellRect(0, row);
        return at(picture, r.Left + 5, r.Top + dy) == Line;
    };
    for (int row : { 2, 3 }) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(lineAt(row, 1));
        EXPECT_TRUE(lineAt(row, grid->RowHeights(row) - 1)) << "down to the next row";
    }
    EXPECT_TRUE(lineAt(4, 1));
    EXPECT_FALSE(lineAt(4, grid->RowHeights(4) - 1)) << "the last row's line ends at its branch";
    EXPECT_FALSE(lineAt(1, 1)) << "the node row carries its box";
    const TRect branch = grid->CellRect(0, 3);
    // The branch to row 3 runs across the row's middle and reaches x + 10.
    EXPECT_EQ(at(picture, branch.Left + 10, (branch.Top + branch.Bottom) / 2), Line);
    grid->CellNode.ShowTree = false;
    TBitmap plain = shot();
    EXPECT_NE(at(plain, branch.Left + 5, branch.Top + 1), Line);
}

TEST_F(GridPaint, ImageListCellsDrawTheirImage)
{
    // Two solid 8 x 8 images, index 0 and 1, each in its own colour, let a probe tell which one
    // was drawn.
    TImageList images(nullptr);
    images.SetSize(8, 8);
    for (TColor colour : { TColor(0x0000C0), TColor(0x00C000) }) {
        TBitmap b(8, 8);
        b.Canvas().Brush().SetColor(colour);
        b.Canvas().FillRect({ 0, 0, 8, 8 });
        images.Add(b);
    }
    grid->SetGridImages(&images);
    grid->FocusCell(4, 7);
    TCellGraphic* g = grid->CreateCellGraphic(2, 2);
    g->CellType = ctImageList;
    g->CellIndex = 1;
    g->CellHAlign = haRight;
    const TRect cell = grid->CellRect(2, 2);
    TBitmap byIndex = shot();
    // Image 1, aligned right, shows 5 pixels in from the right edge and leaves the cell's left
    // empty.
    EXPECT_EQ(at(byIndex, cell.Right - 5, cell.Top + 4), 0x00C000u);
    EXPECT_EQ(at(byIndex, cell.Left + 4, cell.Top + 4), GridColor);
    // A data image takes its index from the cell's text, and shows no text beside it.
    g->CellType = ctDataImage;
    g->CellHAlign = haLeft;
    grid->SetCellText(2, 2, "0");
    TBitmap byText = shot();
    EXPECT_EQ(at(byText, cell.Left + 4, cell.Top + 4), 0x0000C0u);
    EXPECT_EQ(inkIn(byText, { cell.Left + 10, cell.Top, cell.Right, cell.Bottom }), 0);
    grid->SetCellText(2, 2, "7");
    TBitmap outOfRange = shot();
    // Text "7" names no image in a list of two, so nothing is drawn.
    EXPECT_EQ(at(outOfRange, cell.Left + 4, cell.Top + 4), GridColor);
    // The list is a local, so the grid drops its reference before the list goes out of scope.
    grid->SetGridImages(nullptr);
}
