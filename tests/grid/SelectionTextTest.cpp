// Which cells count as selected, and the selection as the text a copy takes.
#include "GridWindowFixture.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/SyntheticInput.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

// The fixture supplies the grid under test as grid, which these tests drive directly.
class SelectionTextTest : public GridWindowFixture { };

// Clicks 5 pixels inside the cell's top-left corner, so the click lands within the cell rather
// than on its border, with shift giving the modifier keys held.
void click(TCellGrid& grid, int col, int row, TShiftState shift)
{
    const TRect r = grid.CellRect(col, row);
    Synthetic::Click(grid, r.Left + 5, r.Top + 5, mbLeft, shift);
}

} // namespace

TEST_F(SelectionTextTest, SelectedCellsAgreeWithWhatPaintShows)
{
    struct Case {
        const char* name;
        void (*set)(TCellGrid&);
        // Pairs are column then row; any cell of the checked 6 by 9 area not listed must be
        // unselected.
        std::vector<std::pair<int, int>> selected; // within columns 0..5, rows 0..8
    };
    // With disjunct cell selection the plain click makes 2,2 current and selected, Ctrl adds 4,7,
    // and the Ctrl-click in column 0 selects nothing. With disjunct rows on, rows 0 and 6 are
    // marked, but only columns 1 to 5 of row 6 count and the earlier rectangle counts not at all.
    const Case cases[] = {
        { "the rectangle", [](TCellGrid& g) { g.SelectRange(2, 3, 4, 5); },
            { { 2, 4 }, { 3, 4 }, { 2, 5 }, { 3, 5 } } },
        { "parked: none",
            [](TCellGrid& g) {
                g.SelectRange(2, 3, 4, 5);
                g.ParkSelection();
            },
            {} },
        { "cells one by one, beside the current cell",
            [](TCellGrid& g) {
                g.MouseActions.DisjunctCellSelect = true;
                click(g, 2, 2, {});
                click(g, 4, 7, TShiftState { ssCtrl });
                click(g, 0, 3, TShiftState { ssCtrl });
            },
            { { 2, 2 }, { 4, 7 } } },
        { "rows one by one, not the rectangle",
            [](TCellGrid& g) {
                g.SelectRange(1, 3, 1, 3);
                g.MouseActions.DisjunctRowSelect = true;
                g.SetRowSelect(0, true);
                g.SetRowSelect(6, true);
            },
            { { 1, 6 }, { 2, 6 }, { 3, 6 }, { 4, 6 }, { 5, 6 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*grid);
        for (int row = 0; row <= 8; ++row) {
            for (int col = 0; col <= 5; ++col) {
                const bool expected
                    = std::find(c.selected.begin(), c.selected.end(), std::make_pair(col, row))
                    != c.selected.end();
                // IsCellSelected and the look used for painting must agree cell by cell.
                EXPECT_EQ(grid->IsCellSelected(col, row), expected) << col << "," << row;
                EXPECT_EQ(
                    grid->GetCellLook(col, row, {}, true).State.Contains(gdSelected), expected)
                    << "painted " << col << "," << row;
            }
        }
        // Undoes the case's state so the next case starts from a plain grid: the parked selection
        // is restored, marked rows and disjunct modes cleared, and a click at 1,1 moves the
        // current cell back.
        grid->RestoreSelection();
        grid->ClearRowSelect();
        grid->MouseActions.DisjunctRowSelect = false;
        grid->MouseActions.DisjunctCellSelect = false;
        click(*grid, 1, 1, {});
    }
}

TEST(SelectionToTextTest, CellsJoinedByTabAndRowsByCrLf)
{
    struct Case {
        const char* name;
        void (*set)(TCellGrid&);
        const char* text;
    };
    // Entire rows copy all four columns of rows 1 and 2, empty cells as empty fields, so row 1
    // ends in a tab. With MultiLineQuote only a cell holding a line break is quoted, its quotes
    // doubled; the one-line cell with quotes stays as it is.
    const Case cases[] = {
        { "plain, nothing trailing", [](TCellGrid&) {}, "a\tb\r\nc\td" },
        { "an empty check-box cell gives its state's text",
            [](TCellGrid& g) {
                g.SetCellText(2, 2, "");
                g.AddCheckBox(2, 2, true, false);
            },
            "a\tb\r\nc\tY" },
        { "rich text as plain text",
            [](TCellGrid& g) { g.SetCellText(1, 1, "{\\rtf1 {\\b bold} end}"); },
            "bold end\tb\r\nc\td" },
        { "HTML tags kept by default", [](TCellGrid& g) { g.SetCellText(1, 1, "<b>a</b>"); },
            "<b>a</b>\tb\r\nc\td" },
        { "HTML as plain text",
            [](TCellGrid& g) {
                g.SetCellText(1, 1, "<b>a</b>");
                g.Navigation.CopyHTMLTagsToClipboard = false;
            },
            "a\tb\r\nc\td" },
        { "lines unquoted by default", [](TCellGrid& g) { g.SetCellText(2, 1, "x\ny"); },
            "a\tx\ny\r\nc\td" },
        { "lines quoted, quotes doubled",
            [](TCellGrid& g) {
                g.SetCellText(2, 1, "say \"hi\"\r\nbye");
                g.SetCellText(1, 2, "one \"line\"");
                g.MultiLineQuote = true;
            },
            "a\t\"say \"\"hi\"\"\r\nbye\"\r\none \"line\"\td" },
        { "entire rows",
            [](TCellGrid& g) {
                g.SetColCount(4);
                g.SetCellText(0, 1, "h");
                g.SetCellText(3, 2, "z");
                g.SetOptions(g.Options() + TGridOptions { goRowSelect });
                g.DragDropSettings.OleEntireRows = true;
                g.SelectRange(1, 2, 1, 2);
            },
            "h\ta\tb\t\r\n\tc\td\tz" },
        { "rows selected one by one",
            [](TCellGrid& g) {
                g.SetCellText(1, 5, "e");
                g.MouseActions.DisjunctRowSelect = true;
                g.SetRowSelect(2, true);
                g.SetRowSelect(5, true);
            },
            "c\td\r\ne\t" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        // Each case starts from a fresh grid with a 2 by 2 block, a b over c d, in columns 1 and 2
        // and rows 1 and 2, all selected.
        grid.SetColCount(10);
        grid.SetRowCount(100);
        grid.SetCellText(1, 1, "a");
        grid.SetCellText(2, 1, "b");
        grid.SetCellText(1, 2, "c");
        grid.SetCellText(2, 2, "d");
        grid.SelectRange(1, 2, 1, 2);
        c.set(grid);
        EXPECT_EQ(grid.SelectionToText(), c.text);
    }
}

namespace {

// Records the region each paint is clipped to.
class ClipGrid : public TCellGrid {
public:
    using TCellGrid::TCellGrid;
    using TCellGrid::WithLineSlots;
    // Clip rectangle of each paint, in order.
    std::vector<TRect> Clips;

protected:
    void Paint() override
    {
        // Taken before the base paint, so it is the region the repaint was asked for.
        Clips.push_back(Canvas().ClipRect());
        TCellGrid::Paint();
    }
};

} // namespace

TEST(RepaintSelectionRectTest, RepaintsTheCornersAndWhatLiesBetween)
{
    StartGuiForTests();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 600, 400);
    auto* grid = new ClipGrid(form.get());
    grid->SetParent(form.get());
    grid->SetColCount(10);
    grid->SetRowCount(100);
    grid->SetBounds(0, 0, 400, 300);
    form->Show();
    // Waits for the first paint and lets idle work finish, so clips recorded next come from the
    // repaint alone.
    ASSERT_TRUE(WaitWhilePumping([&] { return !grid->Clips.empty(); }));
    RunIdle();

    grid->Clips.clear();
    grid->RepaintSelectionRect({ 4, 5, 2, 3 }); // corners in either order
    ASSERT_TRUE(WaitWhilePumping([&] { return !grid->Clips.empty(); }));
    const TRect first = grid->CellRect(2, 3), last = grid->CellRect(4, 5);
    // The expected clip spans from the top-left of cell 2,3 to the bottom-right of cell 4,5,
    // passed through WithLineSlots.
    const TRect wanted = grid->WithLineSlots({ first.Left, first.Top, last.Right, last.Bottom });
    EXPECT_EQ(grid->Clips.back(), wanted);
}
