// The filter's switch (GridFilter): what switching on notes and switching off puts back.
#include "grid/GridFilter.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

TEST(GridFilterTest, SwitchingOffPutsBackWhatSwitchingOnChanged)
{
    struct Case {
        const char* name;
        int fixedRows; // when switched on
        int rowsLeft; // the row count once the failing rows left
        int footers;
        bool fixedRowAlways;
        bool needsRow;
        int rowsAtOff; // the row count when switched off
        std::optional<int> addedRow;
        std::optional<int> fixedRowsBack;
    };
    const Case cases[] = {
        { "rows passed", 1, 3, 0, false, false, 3, {}, {} },
        { "none passed: an empty row under the header", 1, 1, 0, false, true, 2, 1, 1 },
        { "none passed, above a footer row", 2, 3, 1, false, true, 4, 2, 2 },
        { "none passed, FixedRowAlways keeps a row", 0, 0, 0, true, false, 0, {}, {} },
        { "rows added since: the added row stays", 1, 1, 0, false, true, 4, {}, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridFilter filter;
        filter.SwitchOn(c.fixedRows);
        EXPECT_TRUE(filter.Active());
        EXPECT_EQ(filter.NeedsEmptyRow(c.rowsLeft, c.footers, c.fixedRowAlways), c.needsRow);
        const GridFilter::Restore restore = filter.SwitchOff(c.rowsAtOff, c.footers);
        EXPECT_FALSE(filter.Active());
        EXPECT_EQ(restore.AddedRow, c.addedRow);
        EXPECT_EQ(restore.FixedRows, c.fixedRowsBack);

        // The next time round starts afresh.
        filter.SwitchOn(c.fixedRows);
        EXPECT_FALSE(filter.NeedsEmptyRow(c.rowsLeft + 1, c.footers, c.fixedRowAlways));
        const GridFilter::Restore again = filter.SwitchOff(c.rowsLeft + 2, c.footers);
        EXPECT_FALSE(again.AddedRow || again.FixedRows);
    }
}

} // namespace
