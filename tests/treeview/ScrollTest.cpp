// Scrolling: offsets clamped to the ranges and reported, nodes scrolled into view, automatic
// scrolling at the edges during rubber bands and drags on the fake clock, and wheel panning.
#include "MouseTestSupport.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "treeview/TStringTree.h"
#include "treeview/TreeGlobals.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// A window of 200 x 100 pixels over fifty top-level rows of 18 pixels (RangeY 900), texts 50
// pixels wide unless a test widens them.
struct Fixture {
    // Advancing this clock is how the tests let delays pass. The host records the timers, scrolls,
    // invalidations, cursors and panning window that the tests inspect.
    FakeClock clock;
    TimerHost host;
    MouseTree tree { &host };

    explicit Fixture(int rows = 50)
    {
        host.Client = Rect(0, 0, 200, 100);
        tree.Width = [](PTreeNode) { return 50; };
        tree.SetRootNodeCount(std::uint32_t(rows));
        // With the ranges in place the largest vertical scroll is 900 - 100 = 800 pixels, and
        // nothing is horizontal, since 50-pixel texts fit the 200-pixel window.
        tree.UpdateScrollBars(true);
    }

    void addOptions(TTreeAutoOptions autoOptions, TTreeSelectionOptions selectionOptions = {})
    {
        // Adds to the current options instead of replacing them, so the defaults stay on.
        tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() + autoOptions);
        tree.TreeOptions().SetSelectionOptions(
            tree.TreeOptions().SelectionOptions() + selectionOptions);
    }
    // Moves the clock on and lets the due timers fire; the number that fired.
    int advance(std::uint64_t milliseconds)
    {
        clock.Now += milliseconds;
        return host.FireDueTimers(tree);
    }
    // The pointer moves to (x, y) with the left button held.
    void drag(int x, int y)
    {
        host.Pointer = { x, y };
        tree.MoveMouse(x, y, { ssLeft });
    }
};

using Deltas = std::vector<std::pair<int, int>>;

} // namespace

TEST(Scroll, OffsetsAreClampedToTheRangesAndEveryScrollIsReported)
{
    Fixture f;
    Deltas reported;
    f.tree.OnScroll = [&](TBaseTree&, int dx, int dy) { reported.push_back({ dx, dy }); };
    struct Case {
        TPoint value;
        bool scrolls;
        TPoint offsets;
    };
    // -5000 is clamped to -800 and reported as a move of -700. -801 clamps to where the tree
    // already is, so nothing scrolls or is reported. 40 clamps to 0, a move of 800.
    const Case cases[] = {
        { { 0, -100 }, true, { 0, -100 } },
        { { 0, -5000 }, true, { 0, -800 } },
        { { 0, -801 }, false, { 0, -800 } },
        { { 0, 40 }, true, { 0, 0 } },
        { { -50, -18 }, true, { 0, -18 } }, // nothing is wider than the window
        { { -50, -18 }, false, { 0, -18 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.X << "," << c.value.Y);
        // DoSetOffsetXY returns whether the offset actually changed.
        EXPECT_EQ(f.tree.DoSetOffsetXY(c.value), c.scrolls);
        EXPECT_EQ((TPoint { f.tree.OffsetX(), f.tree.OffsetY() }), c.offsets);
    }
    // Only the four calls that moved are reported, each as the difference from the previous
    // offset.
    EXPECT_EQ(reported, (Deltas { { 0, -100 }, { 0, -700 }, { 0, 800 }, { 0, -18 } }));
    EXPECT_EQ(f.host.ContentScrolls, reported) << "the window's content moves along";
    // The vertical bar shows the offset negated: -18 appears as 18.
    EXPECT_EQ(f.host.ScrollBars[ScrollBarKind::Vertical].Position, 18);

    // Without the client area option, or inside an update, the content is left to repainting.
    f.host.ContentScrolls.clear();
    // Moves from -18 to -36 without scrolling the client area.
    f.tree.DoSetOffsetXY(
        { 0, -36 }, DefaultScrollUpdateFlags - TScrollUpdateOptions { suoScrollClientArea });
    f.tree.BeginUpdate();
    // Inside BeginUpdate and EndUpdate the move to -54 is still reported as -18, but the content
    // is not scrolled.
    f.tree.SetOffsetY(-54);
    f.tree.EndUpdate();
    EXPECT_TRUE(f.host.ContentScrolls.empty());
    EXPECT_EQ(reported.back(), (std::pair { 0, -18 }));

    // The node that comes under a resting pointer becomes hot.
    f.host.Pointer = { 30, 5 };
    // At offset -90, row 5 (content 90 to 107) lies at window y 0 to 17, under the pointer at y 5.
    f.tree.SetOffsetY(-90);
    EXPECT_EQ(NodePath(f.tree, f.tree.HotNode()), "/5");
}

TEST(Scroll, ScrollIntoViewMovesAsLittleAsNeededOrCentres)
{
    struct Case {
        int index;
        bool center;
        int offsetBefore;
        int offsetAfter;
    };
    // Row 20 ends at 21 * 18 = 378, so its bottom meets the window's at -278. Row 5 starts at 90,
    // so its top meets the window's at -90. Centring row 25 puts its middle, 459, at the window's
    // 50. Centring row 0 would need +41 and row 49 would need -841, and both are clamped.
    const Case cases[] = {
        { 20, false, 0, 100 - 21 * 18 }, // below: to the bottom edge
        { 5, false, -360, -90 }, // above: to the top edge
        { 3, false, -36, -36 }, // in view: no move
        { 25, true, 0, 50 - (25 * 18 + 9) },
        { 0, true, -400, 0 }, // centring stops at the range
        { 49, true, 0, -800 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.center ? " centred" : ""));
        Fixture f;
        f.tree.SetOffsetY(c.offsetBefore);
        std::string path(1, '/');
        path += std::to_string(c.index);
        PTreeNode node = NodeByPath(f.tree, path);
        // ScrollIntoView returns true only when the offset changes.
        EXPECT_EQ(f.tree.ScrollIntoView(node, c.center), c.offsetBefore != c.offsetAfter);
        EXPECT_EQ(f.tree.OffsetY(), c.offsetAfter);
    }
}

TEST(Scroll, ARubberBandAtTheEdgeScrollsAfterTheDelayStepByStepToTheEnd)
{
    Fixture f;
    // A band needs multi-select to start, and auto-scrolling to move the view at the edge.
    f.addOptions({ toAutoScroll }, { toMultiSelect });
    // The press followed by a drag of 20 pixels right and down starts the band.
    f.tree.Press(150, 40);
    f.drag(170, 60);
    ASSERT_TRUE(f.tree.TreeStates().Contains(tsDrawSelecting));

    // In the bottom edge zone the tree waits AutoScrollDelay before it even starts the timer.
    f.drag(170, 95);
    EXPECT_TRUE(f.tree.ScrollDirections().Empty());
    EXPECT_EQ(f.host.Timers.count(ScrollTimer), 0u);
    // At 999 ms in the zone the wait is not yet over.
    f.clock.Now += 999;
    f.drag(170, 96);
    EXPECT_TRUE(f.tree.ScrollDirections().Empty());
    // At exactly 1000 ms the direction is set and the scroll timer is armed with a further 1000 ms
    // before the first step.
    f.clock.Now += 1;
    f.drag(170, 95);
    EXPECT_EQ(f.tree.ScrollDirections(), TScrollDirections { sdDown });
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsScrollPending));
    EXPECT_EQ(f.host.Timers[ScrollTimer], 1000u);

    // The timer falls due only once its full 1000 ms have passed.
    EXPECT_EQ(f.advance(999), 0);
    EXPECT_EQ(f.advance(1), 1);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsScrolling));
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsScrollPending));
    EXPECT_EQ(f.host.Timers[ScrollTimer], 1u) << "AutoScrollInterval; the window makes it 10 ms";
    EXPECT_EQ(f.tree.OffsetY(), -20) << "one VerticalIncrement per step inside the window";
    // The first step counts as one. The loop then fires every 10 ms until the tree kills the timer
    // at the end of the range, with 100 steps as a guard against looping forever.
    int steps = 1;
    while (f.host.Timers.count(ScrollTimer) && steps < 100)
        steps += f.advance(10);
    EXPECT_EQ(steps, 40) << "800 pixels in steps of 20";
    EXPECT_EQ(f.tree.OffsetY(), -800);
    EXPECT_FALSE(f.tree.TreeStates().ContainsAny({ tsScrolling, tsScrollPending }));

    // Below the window the step grows with the pointer's distance from the bottom edge.
    f.tree.SetOffsetY(0);
    // Y 103 is three pixels below the window. The move arms the timer again, and each step is now
    // 60 pixels.
    f.drag(170, 103);
    EXPECT_EQ(f.advance(1000), 1);
    EXPECT_EQ(f.tree.OffsetY(), -60);
    f.advance(10);
    EXPECT_EQ(f.tree.OffsetY(), -120);

    // The release ends the band and its scrolling.
    f.tree.Release(170, 103);
    EXPECT_EQ(f.host.Timers.count(ScrollTimer), 0u);
    EXPECT_FALSE(
        f.tree.TreeStates().ContainsAny({ tsScrolling, tsScrollPending, tsDrawSelecting }));
    // Time passing after the release moves nothing.
    f.advance(100);
    EXPECT_EQ(f.tree.OffsetY(), -120);
}

TEST(Scroll, EveryDragWaitsTheAutoScrollDelayAgain)
{
    Fixture f;
    f.addOptions({ toAutoScroll });
    // Two drags with 5000 ms between them show that the wait starts afresh for each drag and is
    // not carried over from the first.
    for (int drag = 0; drag < 2; ++drag) {
        SCOPED_TRACE(drag == 0 ? "first drag" : "second drag");
        f.tree.Press(30, 40);
        // Sets the dragging state directly so that DetermineScrollDirections treats the tree as
        // being dragged.
        f.tree.DoStateChange({ tsVCLDragging });
        EXPECT_TRUE(f.tree.DetermineScrollDirections(100, 95).Empty());
        f.clock.Now += 1000;
        EXPECT_EQ(f.tree.DetermineScrollDirections(100, 95), TScrollDirections { sdDown });
        EXPECT_EQ(f.tree.DetermineScrollDirections(100, 110), TScrollDirections { sdDown })
            << "outside the tree nothing waits";
        // Leaves the dragging state and releases, which ends this drag before the next one begins.
        f.tree.DoStateChange({}, { tsVCLDragging });
        f.tree.Release(30, 40);
        f.clock.Now += 5000;
    }

    // The edge zones only count where there is something left to scroll to.
    EXPECT_FALSE(f.tree.CanAutoScroll()) << "no drag, band or panning";
    // Dragging again with the delay long past, so only the remaining range decides.
    f.tree.DoStateChange({ tsVCLDragging });
    f.clock.Now += 5000;
    EXPECT_TRUE(f.tree.DetermineScrollDirections(100, 5).Empty()) << "already at the top";
    f.tree.SetOffsetY(-100);
    EXPECT_EQ(f.tree.DetermineScrollDirections(100, 5), TScrollDirections { sdUp });
    // Texts of 50 pixels in a 200-pixel window leave no horizontal range.
    EXPECT_TRUE(f.tree.DetermineScrollDirections(5, 50).Empty()) << "nothing to the left";
}

TEST(Scroll, AMiddleClickOnATreeThatFitsDoesNotPan)
{
    // Three rows take 54 pixels, less than the 100-pixel window, so there is nothing to pan.
    Fixture f(3);
    f.tree.MiddleDown(100, 20);
    EXPECT_FALSE(f.tree.TreeStates().ContainsAny({ tsWheelPanning, tsWheelScrolling }));
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsMiddleButtonDown));
    EXPECT_FALSE(f.host.PanningWindowShown);
    f.tree.MiddleUp(100, 20);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsMiddleButtonDown));

    // Nor does a tree without toWheelPanning, however long.
    Fixture g;
    // Removes only toWheelPanning and keeps the other misc options.
    g.tree.TreeOptions().SetMiscOptions(g.tree.TreeOptions().MiscOptions().Exclude(toWheelPanning));
    g.tree.MiddleDown(100, 20);
    EXPECT_FALSE(g.tree.TreeStates().Contains(tsWheelPanning));
}

TEST(Scroll, WheelPanningScrollsTowardsThePointerUntilTheNextClick)
{
    Fixture f;
    f.tree.MiddleDown(100, 50);
    EXPECT_TRUE(f.tree.TreeStates().ContainsAll({ tsWheelPanning, tsWheelScrolling }));
    EXPECT_TRUE(f.host.PanningWindowShown);
    EXPECT_EQ(f.host.PanningWindowAt, (TPoint { 84, 34 })) << "centred on the click";
    EXPECT_TRUE(f.host.Captured);
    EXPECT_TRUE(f.host.HasFocus);
    // The 20 ms scroll timer drives the panning steps.
    EXPECT_EQ(f.host.Timers[ScrollTimer], 20u);
    EXPECT_EQ(f.tree.LastClickPos(), (TPoint { 100, 50 }));

    // Released without moving: panning goes on.
    f.tree.MiddleUp(100, 50);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsWheelPanning));
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsWheelScrolling));

    // Within 8 pixels of the click nothing moves.
    f.drag(103, 56);
    // A move of 3 and 6 pixels leaves the north-south cursor, since this tree can move only
    // vertically.
    EXPECT_EQ(f.host.CursorsShown.back(), crTreeMoveNS);
    f.advance(20);
    EXPECT_EQ(f.tree.OffsetY(), 0);

    // Further away the view moves by the distance beyond those 8 pixels, each step.
    f.drag(100, 100);
    EXPECT_EQ(f.host.CursorsShown.back(), crTreeMoveS);
    f.advance(20);
    // 50 pixels below the click, less the 8-pixel dead zone, gives 42 pixels each 20 ms step.
    EXPECT_EQ(f.tree.OffsetY(), -42);
    f.advance(20);
    EXPECT_EQ(f.tree.OffsetY(), -84);

    // Any click ends it.
    f.tree.ClickAt(100, 100);
    EXPECT_FALSE(f.tree.TreeStates().ContainsAny({ tsWheelPanning, tsWheelScrolling }));
    EXPECT_FALSE(f.host.PanningWindowShown);
    EXPECT_FALSE(f.host.Captured);
    EXPECT_EQ(f.host.Timers.count(ScrollTimer), 0u);
    EXPECT_EQ(f.host.CursorsShown.back(), crDefault) << "the tree's own cursor is back";
    f.advance(100);
    EXPECT_EQ(f.tree.OffsetY(), -84);
}

TEST(Scroll, PanningWithTheButtonHeldEndsWithTheRelease)
{
    Fixture f;
    f.tree.MiddleDown(100, 50);
    f.drag(100, 20);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsWheelPanning));
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsWheelScrolling)) << "moved with the button down";
    // Releasing the button after such a move ends panning entirely, unlike a release in place.
    f.tree.MiddleUp(100, 20);
    EXPECT_FALSE(f.tree.TreeStates().ContainsAny({ tsWheelPanning, tsWheelScrolling }));
    EXPECT_FALSE(f.host.PanningWindowShown);

    // The panning window takes the shape of the picture: one-pixel rows around the marker.
    ASSERT_FALSE(f.host.PanningShape.empty());
    // Every row of the shape stays within a 32-pixel width, covers the centre (16, 16) and leaves
    // the corner (0, 0) out.
    bool centre = false, corner = false;
    for (const TRect& r : f.host.PanningShape) {
        EXPECT_EQ(r.Height(), 1);
        EXPECT_GE(r.Left, 0);
        EXPECT_LE(r.Right, 32);
        centre = centre || r.Contains({ 16, 16 });
        corner = corner || r.Contains({ 0, 0 });
    }
    EXPECT_TRUE(centre);
    EXPECT_FALSE(corner);
}

TEST(Scroll, ThePanningCursorPointsWhereTheViewMoves)
{
    // A wide tree has 500-pixel texts, more than the 200-pixel window, so it has a horizontal
    // range. Fifty rows give a vertical range; three rows give none.
    struct Case {
        bool wide;
        int rows;
        int dx, dy;
        TCursor cursor;
    };
    // With both ranges the cursor shows eight directions, and an offset of 3, inside the dead
    // zone, counts as none, so (20, 3) is east only. A narrow tree has only north and south, and a
    // three-row tree only east and west. At rest each cursor shows the axes the tree can move on.
    const Case cases[] = {
        { true, 50, 0, 0, crTreeMoveAll },
        { true, 50, -20, -20, crTreeMoveNW },
        { true, 50, -20, 20, crTreeMoveSW },
        { true, 50, -20, 0, crTreeMoveW },
        { true, 50, 20, -20, crTreeMoveNE },
        { true, 50, 20, 20, crTreeMoveSE },
        { true, 50, 20, 3, crTreeMoveE },
        { true, 50, 3, -20, crTreeMoveN },
        { true, 50, 0, 20, crTreeMoveS },
        { false, 50, 0, 0, crTreeMoveNS },
        { false, 50, 20, -20, crTreeMoveN },
        { false, 50, -20, 20, crTreeMoveS },
        { true, 3, 0, 0, crTreeMoveEW },
        { true, 3, 20, 20, crTreeMoveE },
        { true, 3, -20, -20, crTreeMoveW },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << (c.wide ? "wide " : "narrow ") << c.rows << " rows, " << c.dx << "," << c.dy);
        Fixture f(c.rows);
        f.tree.Width = [&](PTreeNode) { return c.wide ? 500 : 50; };
        // Updated again because the widths changed after the fixture set the ranges.
        f.tree.UpdateScrollBars(true);
        f.tree.MiddleDown(100, 50);
        ASSERT_TRUE(f.tree.TreeStates().Contains(tsWheelPanning));
        // Called directly, with a point relative to the click at (100, 50).
        f.tree.AdjustPanningCursor(100 + c.dx, 50 + c.dy);
        ASSERT_FALSE(f.host.CursorsShown.empty());
        EXPECT_EQ(f.host.CursorsShown.back(), c.cursor);
    }
}

// The tree in a real window: panning shows its marker window and ends cleanly.
class ScrollWindow : public GuiTest { };

TEST_F(ScrollWindow, PanningShowsAMarkerAndScrollingMovesTheView)
{
    // A real form and window, so the tree paints and scrolls through the platform.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* tree = new MouseTree(form.get());
    tree->SetParent(form.get());
    tree->SetBounds(0, 0, 200, 100);
    tree->SetRootNodeCount(50);
    form->Show();
    tree->HandleNeeded();
    tree->UpdateScrollBars(true);

    tree->MiddleDown(100, 50);
    EXPECT_TRUE(tree->TreeStates().ContainsAll({ tsWheelPanning, tsWheelScrolling }));
    tree->MiddleUp(100, 50);
    // Ends the panning that the release in place left running.
    tree->StopWheelPanning();
    EXPECT_FALSE(tree->TreeStates().ContainsAny({ tsWheelPanning, tsWheelScrolling }));

    // Scrolling moves the window's content.
    tree->SetOffsetY(-40);
    EXPECT_EQ(tree->OffsetY(), -40);
    // At -40 the top row is row 2, which spans 36 to 53.
    EXPECT_EQ(tree->TopNode(), NodeByPath(*tree, "/2"));
}

// A picture 8 x 6 with a red pixel at its top left, and a tone that changes along each row.
TBitmap backgroundPicture()
{
    // Blue grows by 40 per row, from 0 to 200, so each row differs from the one above; the red
    // pixel differs from all its neighbours.
    TBitmap picture(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            picture.Canvas().SetPixels(x, y, x == 0 && y == 0 ? clRed : RGB(200, 220, 40 * y));
    return picture;
}

TEST_F(ScrollWindow, UnderABackgroundPictureAScrollPaintsTheWholeAreaAndMovesOnlyChildWindows)
{
    struct Case {
        const char* name;
        bool picture;
        bool show;
        bool repaintsWhole;
    };
    // Only a picture that is actually shown changes how a scroll is done.
    const Case cases[] = {
        { "a picture shown", true, true, true },
        { "a picture not shown", true, false, false },
        { "no picture", false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (c.picture)
            f.tree.SetBackground(backgroundPicture());
        f.tree.TreeOptions().SetPaintOptions(
            f.tree.TreeOptions().PaintOptions().Set(toShowBackground, c.show));
        f.host.InvalidRects.clear();
        // Two scrolls, -25 and then +18 back to -7, by amounts that are not multiples of the row
        // height.
        f.tree.SetOffsetY(-25);
        f.tree.SetOffsetY(-7);
        const Deltas moves { { 0, -25 }, { 0, 18 } };
        // With a picture shown, neither scroll moves the content. Both repaint the whole client
        // area, one rectangle per scroll, while the child windows are moved by the same deltas.
        EXPECT_EQ(f.host.ContentScrolls, c.repaintsWhole ? Deltas {} : moves);
        EXPECT_EQ(f.host.ChildMoves, c.repaintsWhole ? moves : Deltas {});
        const std::vector<TRect> whole { f.host.Client, f.host.Client };
        EXPECT_EQ(f.host.InvalidRects, c.repaintsWhole ? whole : std::vector<TRect> {});
    }
}

TEST_F(ScrollWindow, AfterAScrollOverABackgroundPictureTheWindowShowsWhatAWholePaintWould)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* tree = new TStringTree(static_cast<TComponent*>(form.get()));
    tree->SetParent(form.get());
    tree->SetBounds(0, 0, 200, 100);
    tree->OnGetText
        = [](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType, std::u16string& text) {
              // The text is "row " followed by a letter picked by the node's index modulo 26.
              text = u"row " + std::u16string(1, char16_t(u'A' + node->Index % 26));
          };
    tree->SetBackground(backgroundPicture());
    // The offsets keep the picture from lining up with the window's origin.
    tree->SetBackgroundOffsetX(3);
    tree->SetBackgroundOffsetY(5);
    tree->TreeOptions().SetPaintOptions(
        tree->TreeOptions().PaintOptions() + TTreePaintOptions { toShowBackground });
    tree->SetRootNodeCount(50);
    auto* editor = new TEdit(form.get());
    // The editor is a child window of the tree, so scrolling has to move it along.
    editor->SetParent(tree);
    editor->SetBounds(30, 40, 80, 20);
    form->Show();
    tree->HandleNeeded();
    // Runs idle processing and then updates the tree, so pending paints finish before pixels are
    // read.
    auto settle = [&] {
        RunIdle();
        tree->Update();
    };
    settle();

    for (int offset : { -25, -32, -7 }) {
        SCOPED_TRACE(offset);
        tree->SetOffsetY(offset);
        settle();
        // The child window goes along with the rows.
        EXPECT_EQ(editor->Top(), 40 + offset);
        // Captures what the window shows after the scroll, then forces a whole repaint and
        // captures again. Any pixel that differs is one the scroll left wrong.
        TBitmap shown = ShownControl(*tree);
        RepaintWholeControl(*tree);
        TBitmap whole = ShownControl(*tree);
        EXPECT_EQ(DifferingPixels(shown, whole), 0);
    }
}
