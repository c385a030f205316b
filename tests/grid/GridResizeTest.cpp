// The window's size on a real grid: a stretch column takes what the others leave of the client
// width at every resize, and SizeWithForm follows the form's change of size.
#include "GridWindowFixture.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// Four columns on a form that has painted once, so sizes and client width are final before each
// test.
class GridResizeTest : public GridWindowFixture {
public:
    void SetUp() override
    {
        GridWindowFixture::SetUp();
        grid->SetColCount(4);
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([this] { return grid->PaintCounter() > 0; }));
    }
    // The sum of every column's width except col. With four columns of 64, othersThan(3) is 192.
    int othersThan(int col)
    {
        int sum = 0;
        for (int c = 0; c < grid->ColCount(); ++c)
            sum += c == col ? 0 : grid->ColWidths(c);
        return sum;
    }
};

TEST_F(GridResizeTest, TheStretchColumnTakesTheRestAtEveryResize)
{
    struct Case {
        int stretchColumn;
        int stretched; // -1: the last
    };
    // StretchColumn -1 stretches the last column, which is index 3 with four columns.
    for (const Case c : { Case { -1, 3 }, Case { 2, 2 } }) {
        SCOPED_TRACE(c.stretchColumn);
        grid->ColumnSize.Stretch = true;
        grid->ColumnSize.StretchColumn = c.stretchColumn;
        // The grid is widened, narrowed and widened again, so both growing and shrinking are
        // checked.
        for (int width : { 500, 350, 420 }) {
            grid->SetBounds(0, 0, width, 300);
            RunIdle();
            // The stretched column fills the client width minus the other columns and one more
            // pixel. For example, client width 496 and others 192 give 303.
            EXPECT_EQ(
                grid->ColWidths(c.stretched), grid->ClientWidth() - othersThan(c.stretched) - 1)
                << width;
        }
        // Stretching is turned off and every column reset to 64, so the next case starts from
        // equal widths.
        grid->ColumnSize.Stretch = false;
        for (int col = 0; col < grid->ColCount(); ++col)
            grid->SetColWidths(col, 64);
    }
}

TEST_F(GridResizeTest, SizeWithFormFollowsTheFormsChange)
{
    // The grid's size is expected to change by the same amounts as the form's: 100 wider, 40
    // taller.
    grid->SizeWithForm = true;
    const int width = grid->Width(), height = grid->Height();
    form->SetBounds(0, 0, form->Width() + 100, form->Height() + 40);
    RunIdle();
    EXPECT_EQ(grid->Width(), width + 100);
    EXPECT_EQ(grid->Height(), height + 40);

    // Once SizeWithForm is off, shrinking the form by 50 leaves the grid at the width it reached
    // before.
    grid->SizeWithForm = false;
    form->SetBounds(0, 0, form->Width() - 50, form->Height());
    RunIdle();
    EXPECT_EQ(grid->Width(), width + 100);
}

} // namespace
