// The state of cell edits (GridEditor) and the grid's editing hooks, which the program and
// subclasses override.
#include "grid/GridEditor.h"

#include "grid/TCellGrid.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

TEST(GridEditorTest, WithNoEditRunningNothingEndsAndEveryValuePasses)
{
    GridEditor editor;
    EXPECT_FALSE(editor.Editing());
    EXPECT_FALSE(editor.End());
    EXPECT_FALSE(editor.Editing());
    const std::string values[] = { "", "text", "two\nlines", std::string(1000, 'x'),
        std::string("\xff\xfe not UTF-8"), std::string("nul\0inside", 10) };
    for (const std::string& value : values)
        EXPECT_TRUE(editor.Validate(value)) << value;
}

// Counts the grid's calls of its edit hook.
class EditHookGrid : public TCellGrid {
public:
    using TCellGrid::ValidateCell;
    int ends = 0;
    void EndControlEdit() override
    {
        ++ends;
        TCellGrid::EndControlEdit();
    }
};

TEST(GridEditorTest, ContractingANodeEndsTheEditThroughTheHook)
{
    EditHookGrid grid;
    grid.SetRowCount(5);
    grid.AddNode(1, 2);
    grid.ContractNode(1);
    EXPECT_EQ(grid.ends, 1);
    EXPECT_EQ(grid.RowCount(), 3);
    // A row that is no node hides nothing; the edit is ended all the same.
    grid.ContractNode(3);
    EXPECT_EQ(grid.ends, 2);
    EXPECT_TRUE(grid.ValidateCell("anything"));
}

} // namespace
