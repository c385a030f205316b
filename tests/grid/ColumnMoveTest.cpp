// Moving columns and rows by their headers on a real grid: what follows a column (cells of hidden
// rows, widths, hidden flags, the sort column and index list), the events that refuse, the
// arrows of EnhRowColMove, left to right and right to left.
#include "GridInvariants.h"
#include "GridWindowFixture.h"
#include "grid/TCellGrid.h"
#include "platform/testing/SyntheticInput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

class ColumnMove : public GridWindowFixture {
protected:
    int liveBefore = 0;

    void SetUp() override
    {
        liveBefore = TCellProperties::LiveCount();
        GridWindowFixture::SetUp();
        grid->SetOptions(grid->Options() + TGridOptions { goColMoving, goRowMoving });
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        for (int r = 0; r < grid->RowCount(); ++r) {
            for (int c = 0; c < grid->ColCount(); ++c)
                grid->SetCells(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
        }
    }
    // Native moves carry no held button: drags go through the layer's synthetic input.
    void drag(TPoint from, TPoint to)
    {
        Synthetic::MouseDown(*grid, mbLeft, from.X, from.Y);
        Synthetic::MouseMove(*grid, to.X, to.Y, { ssLeft });
        Synthetic::MouseUp(*grid, mbLeft, to.X, to.Y);
    }
    // Row 5's texts from the display column 0 on.
    std::vector<std::string> row5()
    {
        std::vector<std::string> texts;
        for (int c = 0; c < grid->ColCount(); ++c)
            texts.emplace_back(grid->Cells(c, 5).substr(0, 2));
        return texts;
    }
};

} // namespace

// Column 2 hidden; display column 1 (real 1) goes to display column 3 (real 4). The hidden
// column keeps its place among the real columns, so showing it again puts c2 where real 1 is.
TEST_F(ColumnMove, HiddenFlagsWidthsAndSortFollowTheColumn)
{
    grid->SetColWidths(1, 30);
    grid->AddCheckBox(1, 6, true, false);
    grid->AddCheckBox(1, 7, true, false);
    grid->HideColumn(2);
    grid->HideRows(7, 7);
    grid->SortSettings.Column = 1;
    grid->SortIndexes().AddSortColumn(1, false);
    grid->SortIndexes().AddSortColumn(3, true);
    std::vector<std::string> asked;
    grid->OnColumnMove = [&](TObject&, int from, int to, bool&) {
        asked.push_back(std::to_string(from) + ">" + std::to_string(to));
    };

    drag(centre(1, 0), centre(3, 0));
    EXPECT_EQ(asked, std::vector<std::string> { "1>3" });
    EXPECT_EQ(row5(),
        (std::vector<std::string> { "c0", "c3", "c4", "c1", "c5", "c6", "c7", "c8", "c9" }));
    EXPECT_EQ(grid->ColWidths(3), 30);
    EXPECT_EQ(grid->ColWidths(1), 50);
    EXPECT_TRUE(grid->IsHiddenColumn(1));
    EXPECT_FALSE(grid->IsHiddenColumn(2));
    EXPECT_EQ(grid->SortSettings.Column, 4);
    EXPECT_EQ(grid->SortIndexes().CommaText(),
        std::to_string(std::int32_t(4u | TSortIndexList::DescendingBit)) + ",2");

    grid->UnHideRows(7, 7);
    EXPECT_EQ(grid->Cells(3, 7), "c1r7") << "the hidden row's cells moved too";
    EXPECT_TRUE(grid->HasCheckBox(3, 7)) << "and its objects";
    EXPECT_FALSE(grid->HasCheckBox(1, 7));
    grid->UnHideColumn(1);
    EXPECT_EQ(row5(),
        (std::vector<std::string> { "c0", "c2", "c3", "c4", "c1", "c5", "c6", "c7", "c8", "c9" }));
    checkGridInvariants(*grid, liveBefore);
}

TEST_F(ColumnMove, RefusalsLeaveEverythingInPlace)
{
    struct Case {
        const char* name;
        bool columns;
        bool merged; // a range over the column
    };
    const Case cases[] = {
        { "OnColumnMove refuses", true, false },
        { "a merged range holds the column", true, true },
        { "OnRowMove refuses", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->OnColumnMove = [&](TObject&, int, int, bool& allow) { allow = c.merged; };
        grid->OnRowMove = [&](TObject&, int, int, bool& allow) { allow = false; };
        if (c.merged)
            grid->MergeCells(2, 6, 2, 1);
        if (c.columns)
            drag(centre(2, 0), centre(4, 0));
        else
            drag(centre(0, 3), centre(0, 5));
        EXPECT_EQ(grid->Cells(2, 5), "c2r5");
        EXPECT_EQ(grid->Cells(0, 3), "c0r3");
        if (c.merged)
            grid->SplitCells(2, 6);
    }
}

TEST_F(ColumnMove, RowsMoveWithHeightsAndMarks)
{
    grid->MouseActions.DisjunctRowSelect = true;
    grid->SetRowSelect(3, true);
    grid->AddCheckBox(2, 4, true, false);
    grid->SetRowHeights(3, 30);
    std::vector<std::string> asked;
    grid->OnRowMove = [&](TObject&, int from, int to, bool&) {
        asked.push_back(std::to_string(from) + ">" + std::to_string(to));
    };
    drag(centre(0, 3), centre(0, 5));
    EXPECT_EQ(asked, std::vector<std::string> { "3>5" });
    EXPECT_EQ(grid->Cells(1, 5), "c1r3");
    EXPECT_EQ(grid->Cells(1, 3), "c1r4");
    EXPECT_EQ(grid->RowHeights(5), 30);
    EXPECT_TRUE(grid->RowSelect(5));
    EXPECT_FALSE(grid->RowSelect(3));
    checkGridInvariants(*grid, liveBefore);
}

// While a header is dragged the arrows stand at the border the column would land at: beyond
// the target in the direction of the move, which is on the target's left on screen when the
// grid reads right to left.
TEST_F(ColumnMove, ArrowsMarkTheTargetBorderBothWays)
{
    grid->EnhRowColMove = true;
    for (const bool rightToLeft : { false, true }) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        grid->SetBiDiMode(rightToLeft ? bdRightToLeft : bdLeftToRight);
        const TPoint from = centre(1, 0), to = centre(3, 0);
        Synthetic::MouseDown(*grid, mbLeft, from.X, from.Y);
        Synthetic::MouseMove(*grid, to.X, to.Y, { ssLeft });
        const TArrowWindow* down = grid->MoveArrow(arrDown);
        const TArrowWindow* up = grid->MoveArrow(arrUp);
        ASSERT_TRUE(down && up);
        EXPECT_TRUE(down->Visible());
        EXPECT_TRUE(up->Visible());
        const TRect target = grid->CellRect(3, 0);
        const int border = rightToLeft ? target.Left : target.Right;
        const TRect shown = down->BoundsRect();
        EXPECT_EQ((shown.Left + shown.Right) / 2, grid->ClientToScreen({ border, 0 }).X);
        EXPECT_EQ(shown.Bottom, grid->ClientToScreen({ 0, target.Top }).Y) << "above the header";
        EXPECT_EQ(up->BoundsRect().Top, grid->ClientToScreen({ 0, target.Bottom }).Y);
        Synthetic::MouseUp(*grid, mbLeft, to.X, to.Y);
        EXPECT_FALSE(down->Visible());
        EXPECT_FALSE(up->Visible());
        EXPECT_EQ(grid->Cells(3, 5), rightToLeft ? "c2r5" : "c1r5") << "moved either way";
    }

    // Rows: arrows either side of the fixed column, pointing at it, below the target row.
    grid->SetBiDiMode(bdLeftToRight);
    const TPoint from = centre(0, 3), to = centre(0, 5);
    Synthetic::MouseDown(*grid, mbLeft, from.X, from.Y);
    Synthetic::MouseMove(*grid, to.X, to.Y, { ssLeft });
    const TArrowWindow* right = grid->MoveArrow(arrRight);
    const TArrowWindow* left = grid->MoveArrow(arrLeft);
    ASSERT_TRUE(right && left);
    const TRect header = grid->CellRect(0, 5);
    EXPECT_EQ(right->BoundsRect().Right, grid->ClientToScreen({ header.Left, 0 }).X);
    EXPECT_EQ(left->BoundsRect().Left, grid->ClientToScreen({ header.Right, 0 }).X);
    const TRect shown = right->BoundsRect();
    EXPECT_EQ((shown.Top + shown.Bottom) / 2, grid->ClientToScreen({ 0, header.Bottom }).Y);
    Synthetic::MouseUp(*grid, mbLeft, to.X, to.Y);
    EXPECT_FALSE(right->Visible());
}
