// The input state on its own: check boxes held pressed and released, the rubber band's
// rectangles, panning and edge scrolling decisions, and forgetting a freed node.
#include "treeview/MouseInput.h"

#include "treeview/TreeGlobals.h"

#include <gtest/gtest.h>
#include <optional>

using namespace treeview;

namespace {

// Builds a hit on node with no column. The default positions are a hit on the label.
THitInfo hitOn(PTreeNode node, THitPositions positions = hiOnItem | hiOnItemLabel)
{
    return { node, positions, NoColumn };
}

} // namespace

TEST(MouseInput, ACheckBoxLooksPressedUntilTheReleaseWhichCountsOnlyOnTheSameNode)
{
    struct Case {
        const char* name;
        TCheckState before;
        TCheckState pressed;
        bool onOtherNode;
        THitPositions positions;
        bool counts;
    };
    const Case cases[] = {
        { "unchecked", csUncheckedNormal, csUncheckedPressed, false, hiOnItem | hiOnItemLabel,
            true },
        { "checked", csCheckedNormal, csCheckedPressed, false, hiOnItem | hiOnItemCheckbox, true },
        { "mixed", csMixedNormal, csMixedPressed, false, hiOnItem | hiOnItemRight, true },
        { "released on another node", csUncheckedNormal, csUncheckedPressed, true,
            hiOnItem | hiOnItemLabel, false },
        { "released off the item", csCheckedNormal, csCheckedPressed, false, hiNowhere, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bare nodes, outside any tree, are enough because the input state only reads and writes
        // their check state.
        TTreeNode node {}, other {};
        node.CheckState = c.before;
        MouseInput input;
        // pressCheck holds the node with the state to apply later, and shows the pressed variant
        // of the node's current state.
        input.pressCheck(&node, csCheckedNormal);
        EXPECT_EQ(input.checkNode(), &node);
        EXPECT_EQ(node.CheckState, c.pressed);

        // The release always reports the held node and its new state. Counts is true only when it
        // lands on the same node and on the item: the cases show the label, box and right side
        // counting, but not hiNowhere or the other node.
        const MouseInput::CheckRelease release
            = input.releaseCheck(hitOn(c.onOtherNode ? &other : &node, c.positions));
        EXPECT_EQ(release.Check.Node, &node);
        EXPECT_EQ(release.Check.NewState, csCheckedNormal);
        EXPECT_EQ(release.Counts, c.counts);
        // The pressed look is undone whether or not the release counts. Applying NewState is left
        // to the caller.
        EXPECT_EQ(node.CheckState, c.before) << "the box looks released again";
        EXPECT_EQ(input.checkNode(), nullptr);
        EXPECT_EQ(input.releaseCheck(hitOn(&node)).Check.Node, nullptr) << "nothing is held now";
    }
}

TEST(MouseInput, TheSpaceKeyHoldsItsOwnCheckBesideTheMouse)
{
    TTreeNode clicked {}, keyed {};
    keyed.CheckState = csCheckedNormal;
    MouseInput input;
    input.pressCheck(&clicked, csCheckedNormal);
    // The keyed node was checked, so it looks checked-pressed while the state it will get on
    // release is unchecked.
    input.pressKeyCheck(&keyed, csUncheckedNormal);
    EXPECT_EQ(input.keyCheckNode(), &keyed);
    EXPECT_EQ(keyed.CheckState, csCheckedPressed);

    const MouseInput::HeldCheck held = input.releaseKeyCheck();
    EXPECT_EQ(held.Node, &keyed);
    EXPECT_EQ(held.NewState, csUncheckedNormal);
    EXPECT_EQ(keyed.CheckState, csCheckedNormal);
    EXPECT_EQ(input.releaseKeyCheck().Node, nullptr);
    EXPECT_EQ(input.checkNode(), &clicked) << "the mouse's press is untouched";
    // The mouse's node still looks pressed, because the key's release touched only its own node.
    EXPECT_EQ(clicked.CheckState, csUncheckedPressed);
}

TEST(MouseInput, AFreedNodeIsForgottenAndNeverTouchedByALaterRelease)
{
    TTreeNode clicked {}, keyed {}, unrelated {};
    MouseInput input;
    input.pressCheck(&clicked, csCheckedNormal);
    input.pressKeyCheck(&keyed, csCheckedNormal);

    // Forgetting a node that is held by neither press leaves both in place.
    input.forget(&unrelated);
    EXPECT_EQ(input.checkNode(), &clicked);
    EXPECT_EQ(input.keyCheckNode(), &keyed);

    input.forget(&clicked);
    EXPECT_EQ(input.checkNode(), nullptr);
    EXPECT_EQ(input.keyCheckNode(), &keyed);
    // A freed node's memory may hold anything; the release must not write to it.
    clicked.CheckState = csMixedPressed;
    // The release finds nothing held, returns no node, and leaves the memory as it was written.
    EXPECT_EQ(input.releaseCheck(hitOn(&clicked)).Check.Node, nullptr);
    EXPECT_EQ(clicked.CheckState, csMixedPressed);

    input.forget(&keyed);
    keyed.CheckState = csMixedPressed;
    EXPECT_EQ(input.releaseKeyCheck().Node, nullptr);
    EXPECT_EQ(keyed.CheckState, csMixedPressed);
}

TEST(MouseInput, TheBandReportsWhatToRepaintOnlyWhenItsCornerMoves)
{
    MouseInput input;
    // A band starts as an empty rectangle at its start point, keeping the modifiers it began with.
    input.startBand({ 10, 20 }, { ssCtrl });
    EXPECT_EQ(input.band(), (TRect { 10, 20, 10, 20 }));
    EXPECT_EQ(input.bandShift(), TShiftState { ssCtrl });
    EXPECT_EQ(input.moveBand({ 10, 20 }), std::nullopt) << "the corner stayed";

    struct Step {
        TPoint corner;
        TRect band;
        TRect repaint; // the band drawn last and now, each corner pixel included
    };
    // Each repaint is the normalized union of the band drawn last and the new band, widened by one
    // pixel right and down. Step 1: {10,20,10,20} with {10,20,30,25} gives {10,20,31,26}. Step 2:
    // {10,20,30,25} with {5,15,10,20} gives {5,15,31,26}. The band itself keeps its start corner
    // first, so it can turn round.
    const Step steps[] = {
        { { 30, 25 }, { 10, 20, 30, 25 }, { 10, 20, 31, 26 } },
        // Dragged back past the start: the band turns round, and the old area still repaints.
        { { 5, 15 }, { 10, 20, 5, 15 }, { 5, 15, 31, 26 } },
        { { 8, 15 }, { 10, 20, 8, 15 }, { 5, 15, 11, 21 } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.corner.X << "," << step.corner.Y);
        const std::optional<TRect> repaint = input.moveBand(step.corner);
        ASSERT_TRUE(repaint.has_value());
        EXPECT_EQ(*repaint, step.repaint);
        EXPECT_EQ(input.band(), step.band);
        EXPECT_EQ(input.drawnBand(), step.band) << "what was reported counts as drawn";
    }
    EXPECT_EQ(input.moveBand({ 8, 15 }), std::nullopt);

    // A new band starts from its own point, whatever the last one drew.
    input.startBand({ 50, 60 }, {});
    EXPECT_EQ(input.drawnBand(), (TRect { 50, 60, 50, 60 }));
    EXPECT_EQ(input.moveBand({ 52, 60 }), (TRect { 50, 60, 53, 61 }));
}

TEST(MouseInput, PanningMovesOnlyBeyondTheDeadZoneAndByWhatLiesBeyondIt)
{
    struct Case {
        TPoint pointer; // the click was at (100, 100)
        TScrollDirections directions;
        TPoint step;
    };
    // Worked steps: 8 pixels off the click moves nothing, while 9 below scrolls by -1 and 30 above
    // by 22. The step is what lies beyond 8 pixels, with its sign opposite the pointer's side. At
    // (60, 150) the offsets -40 and +50 give 32 and -42.
    const Case cases[] = {
        { { 108, 92 }, {}, { 0, 0 } },
        { { 100, 109 }, { sdDown }, { 0, -1 } },
        { { 100, 70 }, { sdUp }, { 0, 22 } },
        { { 130, 100 }, { sdRight }, { -22, 0 } },
        { { 60, 150 }, { sdLeft, sdDown }, { 32, -42 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.X << "," << c.pointer.Y);
        MouseInput input;
        input.setLastClickPos({ 100, 100 });
        EXPECT_EQ(input.panningDirections(c.pointer), c.directions);
        // panningStep works from the stored directions, so they are set before it is asked.
        input.setScrollDirections(c.directions);
        EXPECT_EQ(input.panningStep(c.pointer), c.step);
    }
}

TEST(MouseInput, EdgesScrollAfterTheDelayCountedFromEachDragsFirstRequest)
{
    MouseInput input;
    // The first request (at 5000) starts the count, so with a delay of 1000 scrolling is allowed
    // from 6000 on. After restartEdgeDelay, the request at 9000 is the new start and 10000 passes.
    EXPECT_FALSE(input.edgeDelayOver(5000, 1000));
    EXPECT_FALSE(input.edgeDelayOver(5999, 1000));
    EXPECT_TRUE(input.edgeDelayOver(6000, 1000));
    EXPECT_TRUE(input.edgeDelayOver(9000, 1000)) << "the same drag keeps scrolling";
    input.restartEdgeDelay();
    EXPECT_FALSE(input.edgeDelayOver(9000, 1000)) << "the next drag waits again";
    EXPECT_TRUE(input.edgeDelayOver(10000, 1000));
}

TEST(MouseInput, EndingPanningTakesBackOnlyWhatItShowed)
{
    MouseInput input;
    input.setHotCursor(crHandPoint);
    // The first argument marks panning, as the message below says. Without panning, the second
    // picks the hot cursor over the default.
    EXPECT_EQ(input.cursorFor(false, true), crHandPoint);
    EXPECT_EQ(input.cursorFor(false, false), crDefault);
    EXPECT_EQ(input.cursorFor(true, true), crDefault) << "panning without its own cursor yet";

    input.setLastClickPos({ 100, 100 });
    input.setPanningWindowShown(true);
    input.setScrollDirections({ sdDown });
    // The pointer is 50 pixels below the click with sdDown set, which selects the south-moving
    // cursor.
    const TCursor cursor = input.panningCursorAt({ 100, 150 }, true, true);
    EXPECT_EQ(cursor, crTreeMoveS);
    // setPanningCursor reports true only when the cursor it shows actually changes.
    EXPECT_TRUE(input.setPanningCursor(cursor));
    EXPECT_FALSE(input.setPanningCursor(cursor)) << "shown already";
    EXPECT_EQ(input.cursorFor(true, true), crTreeMoveS);

    // The first end reports a window to hide and a cursor to restore, and it clears the
    // directions. A second end finds nothing shown, and the hot cursor setting survives both.
    MouseInput::PanningEnd end = input.endPanning();
    EXPECT_TRUE(end.HideWindow);
    EXPECT_TRUE(end.RestoreCursor);
    EXPECT_TRUE(input.scrollDirections().Empty());
    end = input.endPanning();
    EXPECT_FALSE(end.HideWindow);
    EXPECT_FALSE(end.RestoreCursor);
    EXPECT_EQ(input.hotCursor(), crHandPoint);
}
