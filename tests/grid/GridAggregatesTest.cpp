// Column aggregates over a range of rows, and the footer, which reads numbers the same way.
#include "GridTestSupport.h"
#include "platform/LocaleInfo.h"

#include <gtest/gtest.h>

using namespace grid;

TEST(GridAggregatesTest, RangesAreCutToTheRowsAndNonNumbersCountAsZero)
{
    // US separators make "10.5" read as a decimal number, and the end of the test puts the system
    // locale back.
    const TLocaleInfo us = MakeLocaleInfo(".", ",", "M/d/yyyy", ":");
    SetLocaleInfo(&us);
    TCellGrid grid;
    grid.SetRowCount(7);
    // Row 0 is the empty header.
    const char* values[] = { "3", "7", "10.5", "x", "-2", "" };
    for (int r = 1; r <= 6; ++r)
        grid.SetCellText(1, r, values[r - 1]);

    struct Case {
        const char* name;
        int from, to;
        double sum, avg, min, max;
    };
    // Each range is clipped to rows 0..6, and the average divides by the clipped row count. All
    // rows: 3 + 7 + 10.5 + 0 - 2 + 0 = 18.5 over 6. For -3..1 the rows are 0 and 1, so the sum is
    // 0 + 3 = 3, the average is 1.5 and the minimum is 0. For 5..99 the rows are 5 and 6, giving
    // -2 + 0 and an average of -1.
    const Case cases[] = {
        { "all rows", 1, 6, 18.5, 18.5 / 6, -2, 10.5 },
        { "one row: the average is its value", 3, 3, 10.5, 10.5, 10.5, 10.5 },
        { "all later values larger: the minimum keeps the first", 1, 3, 20.5, 20.5 / 3, 3, 10.5 },
        { "a non-number and an empty text count as 0", 4, 6, -2, -2.0 / 3, -2, 0 },
        { "reversed range: empty", 5, 2, 0, 0, 0, 0 },
        { "past the last row: empty", 7, 20, 0, 0, 0, 0 },
        { "cut at the last row", 5, 99, -2, -1, -2, 0 },
        { "cut at row 0, the header counting as 0", -3, 1, 3, 1.5, 0, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(grid.ColumnSum(1, c.from, c.to), c.sum);
        EXPECT_DOUBLE_EQ(grid.ColumnAvg(1, c.from, c.to), c.avg);
        EXPECT_DOUBLE_EQ(grid.ColumnMin(1, c.from, c.to), c.min);
        EXPECT_DOUBLE_EQ(grid.ColumnMax(1, c.from, c.to), c.max);
    }
    SetLocaleInfo(nullptr);
}
