// The selection model against a recording owner whose rows are all on display: the constraints
// of adding, the range end moved by a Shift step (only the rows between the ends walked), what
// ends a kept range, the anchor and level kept across unselecting, the click rules, the rows on
// display found once per shape, and freed nodes forgotten.
#include "treeview/TreeSelection.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace treeview;

namespace {

// Rows in tree order under two parents (rows 0..4 under the first, 5..9 under the second).
// Levels are the owner's answer; the order is the row index.
struct RowsOwner : ITreeSelectionOwner {
    // Only the parents' addresses are used: rows share a parent pointer when they are siblings.
    TTreeNode Parents[2] {};
    // Nodes is never resized after construction, so pointers into it stay valid and index can work
    // them out by pointer arithmetic.
    std::vector<TTreeNode> Nodes;
    // Levels runs parallel to Nodes, starting at 0 for every row, and tests raise single entries.
    std::vector<std::uint32_t> Levels;
    // Shape is what SelectionShapeStamp returns; tests increment it to make the selection see a
    // new tree shape.
    std::uint64_t Shape = 1;
    // Writes counts SelectionWillWrite calls, Steps counts SelectionNextRow calls and FirstAsked
    // counts SelectionFirst calls.
    int Writes = 0;
    int Steps = 0;
    int FirstAsked = 0;

    explicit RowsOwner(std::size_t count = 10)
        : Nodes(count)
        , Levels(count, 0)
    {
        for (std::size_t i = 0; i < count; ++i)
            Nodes[i].Parent = &Parents[i < 5 ? 0 : 1];
    }
    PTreeNode at(int i) { return &Nodes[std::size_t(i)]; }
    int index(PTreeNode node) const { return int(node - Nodes.data()); }
    // One character per row, x for selected, so rows 2 to 4 selected read "..xxx.....".
    std::string selected() const
    {
        std::string s;
        for (const TTreeNode& n : Nodes)
            s += (n.States & vsSelected) ? 'x' : '.';
        return s;
    }

    void SelectionWillWrite() override { ++Writes; }
    bool SelectionLevel(PTreeNode node, std::uint32_t& level) const override
    {
        level = Levels[std::size_t(index(node))];
        return true;
    }
    // The result is negative when a comes before b in row order, zero for the same row and
    // positive otherwise.
    int SelectionCompare(PTreeNode a, PTreeNode b) const override { return index(a) - index(b); }
    // Each step is counted; the step after the last row returns null.
    PTreeNode SelectionNextRow(PTreeNode node) override
    {
        ++Steps;
        const int i = index(node) + 1;
        return i < int(Nodes.size()) ? at(i) : nullptr;
    }
    PTreeNode SelectionFirst() override
    {
        ++FirstAsked;
        return at(0);
    }
    std::uint64_t SelectionShapeStamp() const override { return Shape; }
};

std::vector<PTreeNode> rows(RowsOwner& owner, std::initializer_list<int> indexes)
{
    std::vector<PTreeNode> nodes;
    for (int i : indexes)
        nodes.push_back(owner.at(i));
    return nodes;
}

// In the cases, {true, false} goes with keeping to the first node's level and {false, true} with
// keeping to its siblings, the first being the first node of the batch.
TEST(TreeSelection, AddKeepsToTheConstraints)
{
    struct Case {
        const char* Name;
        SelectionConstraints Constraints;
        bool Force;
        std::initializer_list<int> Batch;
        const char* Selected;
    };
    // Row 1 is disabled, row 2 selected already; rows 3 and 6 lie a level deeper.
    const Case cases[] = {
        { "none", {}, false, { 0, 1, 2, 3, 6, 3 }, "x.xx..x..." },
        { "level from the first", { true, false }, false, { 0, 3, 4, 6, 7 }, "x.x.x..x.." },
        { "level of a deep first", { true, false }, false, { 3, 0, 6 }, "..xx..x..." },
        { "siblings of the first", { false, true }, false, { 4, 5, 0, 9 }, "x.x.x....." },
        { "forced takes disabled and repeats once", { true, true }, true, { 1, 1, 6, 2, 9 },
            ".xx...x..x" },
    };
    // Tracing "level of a deep first": the batch {3, 0, 6} starts with row 3 at level 1, so row 0
    // at level 0 is dropped and row 6 kept, while row 2 stays from before, giving "..xx..x...". In
    // the forced case, disabled row 1, row 6 at another level and row 9 under the other parent are
    // all taken, and the repeated row 1 counts once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RowsOwner owner;
        owner.Levels[3] = owner.Levels[6] = 1;
        owner.Nodes[1].States |= vsDisabled;
        TreeSelection selection(owner);
        // Row 2 is selected before each case, so the batch is added on top of an existing
        // selection.
        ASSERT_TRUE(selection.Add(rows(owner, { 2 }), false, {}));
        // Add must announce each write through SelectionWillWrite, so the count taken here has to
        // grow.
        const int writes = owner.Writes;
        EXPECT_TRUE(selection.Add(rows(owner, c.Batch), c.Force, c.Constraints));
        EXPECT_EQ(owner.selected(), c.Selected);
        EXPECT_GT(owner.Writes, writes) << "the bits were written without keeping the worker out";
        // Count must equal the number of x marks, and Contains must agree with the bits row by
        // row.
        std::size_t marked = 0;
        for (char ch : std::string(c.Selected))
            marked += ch == 'x';
        EXPECT_EQ(selection.Count(), marked);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(selection.Contains(owner.at(i)), c.Selected[i] == 'x') << i;
    }
}

TEST(TreeSelection, AnAddOfNothingNewChangesNothing)
{
    RowsOwner owner;
    TreeSelection selection(owner);
    // Add returns false when nothing was newly selected, whether the batch is empty or its node is
    // already selected, forced or not.
    EXPECT_FALSE(selection.Add({}, false, {}));
    ASSERT_TRUE(selection.Add(rows(owner, { 0 }), false, {}));
    EXPECT_FALSE(selection.Add(rows(owner, { 0 }), false, {}));
    EXPECT_FALSE(selection.Add(rows(owner, { 0 }), true, {}));
    EXPECT_EQ(selection.Count(), 1u);
}

TEST(TreeSelection, AShiftStepMovesOnlyTheEndOfTheKeptRange)
{
    // The range 2..6 is the whole selection; each step moves its end as a fresh range would.
    struct Case {
        const char* Name;
        int From;
        int To;
        bool Moved;
        const char* Selected;
        int MaxSteps;
    };
    // Starting from the kept range 2..6: growing to 8 walks at most the 2 new rows, shrinking to 4
    // at most 3, staying walks none and returns true with changed false, moving to row 2 leaves
    // only row 2, while crossing to row 0 or starting from a row other than the kept first is
    // refused.
    const Case cases[] = {
        { "grows", 2, 8, true, "..xxxxxxx.", 2 },
        { "shrinks", 2, 4, true, "..xxx.....", 3 },
        { "stays", 2, 6, true, "..xxxxx...", 0 },
        { "to the first", 2, 2, true, "..x.......", 5 },
        { "crosses the first", 2, 0, false, "..xxxxx...", 0 },
        { "from another first", 3, 6, false, "..xxxxx...", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RowsOwner owner;
        TreeSelection selection(owner);
        // DisplayedRange gives the rows from 2 to 6 for Add, and KeepRange records both ends for
        // the Shift steps that follow.
        selection.Add(selection.DisplayedRange(owner.at(2), owner.at(6)), false, {});
        selection.KeepRange(owner.at(2), owner.at(6));
        // Steps is zeroed so that only the walk of MoveRangeEnd is counted against MaxSteps.
        owner.Steps = 0;
        bool changed = false;
        EXPECT_EQ(selection.MoveRangeEnd(owner.at(c.From), owner.at(c.To), changed, {}), c.Moved);
        EXPECT_EQ(owner.selected(), c.Selected);
        // changed must be true only when the selection string differs from the starting range.
        EXPECT_EQ(changed, std::string(c.Selected) != "..xxxxx...");
        EXPECT_LE(owner.Steps, c.MaxSteps) << "walked rows outside the moved end";
    }
}

TEST(TreeSelection, AKeptRangeEndsWithAnyChangeSinceOrItsNode)
{
    struct Case {
        const char* Name;
        void (*Change)(RowsOwner&, TreeSelection&);
    };
    // Any of these ends the kept range: removing a node, a new shape stamp, freeing the range's
    // end or every node, or ForgetRange.
    const Case cases[] = {
        { "selection changed", [](RowsOwner& o, TreeSelection& s) { s.Remove(o.at(3)); } },
        { "shape changed", [](RowsOwner& o, TreeSelection&) { ++o.Shape; } },
        { "end freed", [](RowsOwner& o, TreeSelection& s) { s.forget(o.at(6)); } },
        { "everything freed", [](RowsOwner&, TreeSelection& s) { s.forgetAll(); } },
        { "forgotten", [](RowsOwner&, TreeSelection& s) { s.ForgetRange(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RowsOwner owner;
        TreeSelection selection(owner);
        selection.Add(selection.DisplayedRange(owner.at(2), owner.at(6)), false, {});
        selection.KeepRange(owner.at(2), owner.at(6));
        c.Change(owner, selection);
        const std::string before = owner.selected();
        bool changed = false;
        // After the change, MoveRangeEnd must refuse and leave the selection exactly as the change
        // left it.
        EXPECT_FALSE(selection.MoveRangeEnd(owner.at(2), owner.at(8), changed, {}));
        EXPECT_FALSE(changed);
        EXPECT_EQ(owner.selected(), before);
    }
}

TEST(TreeSelection, UnselectingKeepsOrResetsTheAnchorAndLevel)
{
    RowsOwner owner;
    // Every row is at level 2, so the level constraint keeps all rows, and Level reports 2 once
    // something is selected.
    owner.Levels.assign(10, 2);
    TreeSelection selection(owner);
    selection.SetFocusedNode(owner.at(9));
    selection.SetAnchor(owner.at(3));
    ASSERT_TRUE(
        selection.Add(selection.DisplayedRange(owner.at(9), owner.at(0)), false, { true, false }));
    EXPECT_EQ(selection.Level(), 2);

    // A range's own unselecting keeps both, past the one-by-one size and down to nothing.
    EXPECT_TRUE(selection.UnselectOutside(rows(owner, { 3 })));
    EXPECT_EQ(owner.selected(), "...x......");
    EXPECT_TRUE(selection.UnselectOutside({}));
    EXPECT_EQ(selection.Count(), 0u);
    EXPECT_EQ(selection.Anchor(), owner.at(3));
    EXPECT_EQ(selection.Level(), 2);
    // With nothing selected there is nothing to unselect, so it returns false.
    EXPECT_FALSE(selection.UnselectOutside(rows(owner, { 3, 4 })));

    // Emptied any other way, the anchor goes back to the focused node and the level is free.
    selection.Add(rows(owner, { 3 }), false, {});
    // Emptying through UnselectAll moves the anchor back to the focused row 9 and resets Level to
    // -1.
    selection.UnselectAll(rows(owner, { 3 }));
    EXPECT_EQ(selection.Count(), 0u);
    EXPECT_EQ(selection.Anchor(), owner.at(9));
    EXPECT_EQ(selection.Level(), -1);

    selection.Add(rows(owner, { 1, 2 }), false, { true, false });
    selection.SetAnchor(owner.at(1));
    // Remove returns true only while the node is still selected.
    EXPECT_TRUE(selection.Remove(owner.at(1)));
    EXPECT_FALSE(selection.Remove(owner.at(1)));
    EXPECT_EQ(selection.Anchor(), owner.at(1)) << "one node is still selected";
    // MarkRemoved clears row 2's bit and takes it out of the count, leaving nothing selected.
    selection.MarkRemoved(owner.at(2));
    EXPECT_EQ(owner.selected(), "..........");
    EXPECT_EQ(selection.Count(), 0u);

    selection.Add(rows(owner, { 4, 5, 6 }), false, {});
    // Clear also moves the anchor back to the focused row 9.
    selection.Clear();
    EXPECT_EQ(owner.selected(), "..........");
    EXPECT_EQ(selection.Anchor(), owner.at(9));
}

TEST(TreeSelection, ClickRules)
{
    struct Case {
        const char* Name;
        TShiftState Shift;
        bool HasAnchor;
        bool Sibling;
        TreeSelection::ClickAction Action;
        int AnchorAfter; // -1: none
    };
    using A = TreeSelection::ClickAction;
    // Every click is on row 7. A plain click, or Ctrl with the sibling flag, keeps anchor 2, while
    // Ctrl alone moves it to 7. Shift without an anchor takes row 0 from SelectionFirst, and Ctrl
    // with Shift without an anchor leaves none.
    const Case cases[] = {
        { "plain", {}, true, false, A::Select, 2 },
        { "ctrl", { ssCtrl }, true, false, A::Toggle, 7 },
        { "ctrl, siblings", { ssCtrl }, true, true, A::Toggle, 2 },
        { "shift", { ssShift }, true, false, A::SelectRange, 2 },
        { "shift without anchor", { ssShift }, false, false, A::SelectRange, 0 },
        { "ctrl shift", { ssCtrl, ssShift }, true, false, A::AddRange, 2 },
        { "ctrl shift without anchor", { ssCtrl, ssShift }, false, false, A::AddRange, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RowsOwner owner;
        TreeSelection selection(owner);
        if (c.HasAnchor)
            selection.SetAnchor(owner.at(2));
        EXPECT_EQ(selection.Click(owner.at(7), c.Shift, c.Sibling), c.Action);
        EXPECT_EQ(selection.Anchor(), c.AnchorAfter < 0 ? nullptr : owner.at(c.AnchorAfter));
        // SelectionFirst is asked exactly once, and only in the case where the anchor ends at row
        // 0.
        EXPECT_EQ(owner.FirstAsked, c.AnchorAfter == 0 ? 1 : 0);
        // Click only chooses the action; no case may change a selection bit.
        EXPECT_EQ(owner.selected(), "..........") << "a click rule changed the selection";
    }
}

TEST(TreeSelection, TheRowsOnDisplayAreFoundOncePerShape)
{
    RowsOwner owner;
    TreeSelection selection(owner);
    const TPoint offset { 0, -36 };
    // The first change under a shape only notes it; the second finds the rows.
    EXPECT_FALSE(selection.RowsWorthFinding(offset, 100));
    EXPECT_TRUE(selection.RowsWorthFinding(offset, 100));
    // The offset and 100 form the key under which rows 2 to 6 are stored, and BetweenRows counts
    // both ends as inside.
    selection.SetRows(owner.at(2), owner.at(6), offset, 100);
    EXPECT_TRUE(selection.RowsCurrent(offset, 100));
    EXPECT_TRUE(selection.BetweenRows(owner.at(2)));
    EXPECT_TRUE(selection.BetweenRows(owner.at(6)));
    EXPECT_FALSE(selection.BetweenRows(owner.at(1)));
    EXPECT_FALSE(selection.BetweenRows(owner.at(7)));

    // Another offset, another second value or a new shape stamp makes the stored rows out of date;
    // after a new shape, the first RowsWorthFinding only notes it again.
    EXPECT_FALSE(selection.RowsCurrent({ 0, -54 }, 100));
    EXPECT_FALSE(selection.RowsCurrent(offset, 120));
    ++owner.Shape;
    EXPECT_FALSE(selection.RowsCurrent(offset, 100));
    EXPECT_FALSE(selection.RowsWorthFinding(offset, 100));

    --owner.Shape;
    // Freeing the last stored row drops the stored rows even with the stamp restored, so even row
    // 4 in the middle is no longer between them.
    selection.forget(owner.at(6));
    EXPECT_FALSE(selection.RowsCurrent(offset, 100)) << "a freed last row was kept";
    EXPECT_FALSE(selection.BetweenRows(owner.at(4)));
}

TEST(TreeSelection, AFreedNodeLeavesFocusAndAnchor)
{
    RowsOwner owner;
    TreeSelection selection(owner);
    selection.SetFocusedNode(owner.at(4));
    selection.SetFocusedColumn(2);
    selection.SetAnchor(owner.at(5));
    // Freeing an unrelated row leaves the focus and the anchor alone.
    selection.forget(owner.at(3));
    EXPECT_EQ(selection.FocusedNode(), owner.at(4));
    EXPECT_EQ(selection.Anchor(), owner.at(5));
    selection.forget(owner.at(4));
    EXPECT_EQ(selection.FocusedNode(), nullptr);
    // Freeing the focused node clears it but keeps the focused column.
    EXPECT_EQ(selection.FocusedColumn(), 2);
    selection.forget(owner.at(5));
    EXPECT_EQ(selection.Anchor(), nullptr);
    selection.SetFocusedNode(owner.at(1));
    selection.SetAnchor(owner.at(1));
    // forgetAll clears the focus and the anchor even when both are the same node.
    selection.forgetAll();
    EXPECT_EQ(selection.FocusedNode(), nullptr);
    EXPECT_EQ(selection.Anchor(), nullptr);
}

} // namespace
