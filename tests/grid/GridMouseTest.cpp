// The grid's mouse on a real window offscreen, driven by native mouse events: check boxes,
// radios, nodes, buttons, double and right clicks, sort clicks, cells selected one by one.
#include "GridWindowFixture.h"
#include "grid/TCellGrid.h"
#include "platform/testing/NativeInput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

class GridMouseTest : public GridWindowFixture {
public:
    TPoint centre(int col, int row) const
    {
        const TRect r = grid->CellRect(col, row);
        return { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
    }
    void click(TPoint p, NativeModifiers modifiers = {})
    {
        SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, p, modifiers);
        SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, p, modifiers);
    }
    void click(int col, int row, NativeModifiers modifiers = {})
    {
        click(centre(col, row), modifiers);
    }
    bool checked(int col, int row)
    {
        bool state = false;
        grid->GetCheckBoxState(col, row, state);
        return state;
    }
    std::vector<std::string> events;
};

// ---------------------------------------------------------------------------------------------
// Check boxes

TEST_F(GridMouseTest, CheckBoxClickTogglesOnlyInEditableDataCells)
{
    struct Case {
        const char* name;
        int col;
        bool goEditing;
        int handlerSays; // -1: no OnCanEditCell, else its answer
        bool toggles;
    };
    const Case cases[] = {
        { "editable data cell", 2, true, -1, true },
        { "fixed column", 0, true, -1, false },
        { "refused by OnCanEditCell", 2, true, 0, false },
        { "allowed by OnCanEditCell without goEditing", 2, false, 1, true },
        { "goEditing off, no handler", 2, false, -1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // a fresh grid
        TGridOptions options = grid->Options();
        options.Set(goEditing, c.goEditing);
        grid->SetOptions(options);
        grid->AddCheckBox(c.col, 3, false, false);
        grid->OnCanEditCell = nullptr;
        if (c.handlerSays >= 0)
            grid->OnCanEditCell
                = [&](TObject&, int, int, bool& canEdit) { canEdit = c.handlerSays == 1; };
        int fired = 0;
        grid->OnCheckBoxClick = [&](TObject&, int, int, bool) { ++fired; };
        grid->FocusCell(4, 5);

        click(c.col, 3);

        EXPECT_EQ(checked(c.col, 3), c.toggles);
        EXPECT_EQ(fired, c.toggles ? 1 : 0);
        if (c.toggles) {
            EXPECT_EQ(grid->Col(), c.col);
        }
        // A refused data cell still takes the ordinary selection.
        if (c.col >= grid->FixedCols()) {
            EXPECT_EQ(grid->Row(), 3);
        }
    }
}

TEST_F(GridMouseTest, CheckBoxClickReportsTheNewStateAndOpensNoEditor)
{
    TGridOptions options = grid->Options();
    options.Include(goEditing);
    grid->SetOptions(options);
    grid->AddCheckBox(2, 3, false, false);
    grid->FocusCell(2, 3);
    std::vector<std::pair<bool, bool>> seen; // argument, state read in the handler
    grid->OnCheckBoxClick = [&](TObject&, int col, int row, bool state) {
        seen.emplace_back(state, checked(col, row));
    };

    click(2, 3);
    click(2, 3);

    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>> { { true, true }, { false, false } }));
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(grid->EditActive());
}

TEST_F(GridMouseTest, CheckBoxClickGivesTheDisplayColumnAndAsksWithTheRealOne)
{
    grid->HideColumn(1);
    grid->AddCheckBox(1, 3, false, false); // display column 1 is real column 2
    int asked = -1, clicked = -1;
    grid->OnCanEditCell = [&](TObject&, int, int col, bool& canEdit) {
        asked = col;
        canEdit = true;
    };
    grid->OnCheckBoxClick = [&](TObject&, int col, int, bool) { clicked = col; };

    click(1, 3);

    EXPECT_EQ(asked, 2);
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(checked(1, 3));
}

} // namespace
