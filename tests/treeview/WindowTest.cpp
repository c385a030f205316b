// The tree as a window: creation parameters and their effect on the existing window, message
// routing, the timers with their restart rules, focus loss, scroll bar and wheel messages, the
// context menu, Assign, scaling, the legacy option identifiers, the process-wide start-up, and
// one run of the real event loop with a form holding a tree.
#include "TreeInvariants.h"
#include "WindowTestSupport.h"
#include "platform/Application.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/SyntheticInput.h"
#include "treeview/TreeGlobals.h"
#include "treeview/TreeLegacyOptions.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace treeview;
using treetest::NodePath;
using treetest::RecordingHost;
using treetest::WindowTree;

namespace {

// A popup menu that records where it would show instead of showing.
class RecordingMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Screen positions of every Popup call, in order; nothing is displayed.
    std::vector<TPoint> Shown;
    void Popup(int x, int y) override { Shown.push_back({ x, y }); }
};

// Nodes with a text width, so that there is something to scroll sideways.
class WideTree : public WindowTree {
public:
    using WindowTree::WindowTree;
    int LeftDowns = 0;
    int LeftDoubleClicks = 0;

protected:
    // Every node is 300 pixels wide in any column, wider than the 200 or 100 pixel client area, so
    // there is horizontal range to scroll.
    int DoGetNodeWidth(PTreeNode, TColumnIndex, TCanvas*) override { return 300; }
    // Replaces the tree's own press handling with a count, so a test sees whether the message was
    // routed here.
    void WMLButtonDown(TMessage&) override { ++LeftDowns; }
    void WMLButtonDblClk(TMessage&) override { ++LeftDoubleClicks; }
};

// A tree on a form, with a window once HandleNeeded runs.
class TreeWindow : public GuiTest {
protected:
    // The form is passed as the tree's owner, and TearDown never deletes tree itself; resetting
    // the form is what ends it.
    std::unique_ptr<TForm> form;
    WideTree* tree = nullptr;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        tree = new WideTree(static_cast<TComponent*>(form.get()));
        tree->SetParent(form.get());
        // 200 by 100 inside a 300 by 200 form; later pixel and offset checks assume these sizes.
        tree->SetBounds(0, 0, 200, 100);
    }
    void TearDown() override
    {
        // The form goes before the base tear-down so that its windows are gone first.
        form.reset();
        GuiTest::TearDown();
    }
};

// A tree without a window of its own: what it asks of one is recorded.
struct HostedTree {
    RecordingHost host;
    // Declared after host so that host is built first, since the tree takes its address during
    // construction.
    WideTree tree { static_cast<ITreeHost*>(&host) };

    explicit HostedTree(std::uint32_t rootCount = 20)
    {
        // A 100 by 90 client area: twenty rows of the default height 18 make 360 pixels, leaving
        // 270 to scroll.
        host.Client = { 0, 0, 100, 90 };
        tree.SetRootNodeCount(rootCount);
        // The ranges are computed up front so that scroll messages in the tests have limits to
        // work against.
        tree.UpdateScrollBars(false);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation parameters

TEST(TreeCreateParams, FollowBorderScrollBarsBidiAndRepaintOptions)
{
    // styleOn bits must be set and styleOff bits cleared, while exStyle and the class style must
    // match exactly.
    struct Case {
        const char* name;
        TBorderStyle border;
        bool ctl3D;
        TScrollStyle bars;
        TBiDiMode bidi;
        bool fullRepaint;
        DWORD styleOn, styleOff, exStyle, classStyle;
    };
    // Only full repaint on resize keeps CS_HREDRAW and CS_VREDRAW. With bsNone, the 3-D edge
    // setting gives no client edge. Right to left adds WS_EX_LEFTSCROLLBAR. The scroll style
    // decides which bars stay.
    const Case cases[] = {
        { "single with 3-D edge", bsSingle, true, ssBoth, bdLeftToRight, true,
            WS_HSCROLL | WS_VSCROLL, WS_BORDER, WS_EX_CLIENTEDGE, CS_HREDRAW | CS_VREDRAW },
        { "single flat", bsSingle, false, ssVertical, bdLeftToRight, true, WS_BORDER | WS_VSCROLL,
            WS_HSCROLL, 0, CS_HREDRAW | CS_VREDRAW },
        { "no border", bsNone, true, ssHorizontal, bdLeftToRight, false, WS_HSCROLL,
            WS_BORDER | WS_VSCROLL, 0, 0 },
        { "right to left, no bars", bsSingle, true, ssNone, bdRightToLeft, false, 0,
            WS_BORDER | WS_HSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE | WS_EX_LEFTSCROLLBAR, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowTree tree;
        tree.SetBorderStyle(c.border);
        tree.SetCtl3D(c.ctl3D);
        tree.ScrollBarOptions().SetScrollBars(c.bars);
        tree.SetBiDiMode(c.bidi);
        tree.TreeOptions().SetMiscOptions(
            tree.TreeOptions().MiscOptions().Set(toFullRepaintOnResize, c.fullRepaint));
        TCreateParams params;
        // What the library may have put there is taken away where the tree says so.
        params.Style |= WS_BORDER | WS_HSCROLL | WS_VSCROLL;
        params.WindowClassStyle = CS_HREDRAW | CS_VREDRAW;
        tree.CreateParams(params);
        EXPECT_EQ(params.Style & c.styleOn, c.styleOn);
        EXPECT_EQ(params.Style & c.styleOff, 0u);
        // Clipping of child and sibling windows is set in every case.
        EXPECT_EQ(
            params.Style & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS), WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
        EXPECT_EQ(params.ExStyle, c.exStyle);
        EXPECT_EQ(params.WindowClassStyle, c.classStyle);
    }
}

TEST_F(TreeWindow, SettingsReachTheExistingWindow)
{
    tree->SetRootNodeCount(20);
    tree->HandleNeeded();
    EXPECT_FALSE(tree->TreeStates().Contains(tsWindowCreating));
    EXPECT_TRUE(tree->ScrollBarVisible(SB_VERT)) << "scroll bars are set up with the window";
    // The 3-D client edge takes 2 pixels on each side, so the header spans 2 to 198 across, with
    // zero height since no header is shown.
    EXPECT_EQ(tree->ClientOffset(), (TPoint { 2, 2 })) << "3-D client edge";
    EXPECT_EQ(tree->HeaderRect(), (TRect { 2, 2, 198, 2 })) << "inside the border, no height";

    tree->SetCtl3D(false);
    // The change reached the live window: a handle is still there, and the plain border is now 1
    // pixel.
    ASSERT_TRUE(tree->HandleAllocated());
    EXPECT_EQ(tree->ClientOffset(), (TPoint { 1, 1 }));

    tree->SetBorderStyle(bsNone);
    EXPECT_EQ(tree->ClientOffset(), (TPoint { 0, 0 }));
    EXPECT_EQ(tree->HeaderRect(), (TRect { 0, 0, 200, 0 }));

    tree->SetBiDiMode(bdRightToLeft);
    ASSERT_TRUE(tree->HandleAllocated());
    EXPECT_TRUE(tree->ScrollBarVisible(SB_VERT));
    // Right to left puts the vertical bar on the left, so the client offset equals the system
    // scroll bar width.
    EXPECT_EQ(tree->ClientOffset(), (TPoint { GetSystemMetrics(SM_CXVSCROLL), 0 }))
        << "the bar moved to the left";
}

TEST(TreeMessages, DialogCodeWantsArrowsAndCharactersAndTabsOnRequest)
{
    WindowTree tree;
    // With WantTabs on, the dialog code is the first value plus 2, the bit that asks for tabs.
    EXPECT_EQ(tree.Perform(WM_GETDLGCODE), 0x81);
    tree.SetWantTabs(true);
    EXPECT_EQ(tree.Perform(WM_GETDLGCODE), 0x83);
    // Returning 1 claims the erase without painting, since the content paint covers the
    // background.
    EXPECT_EQ(tree.Perform(WM_ERASEBKGND), 1) << "the background is painted with the content";
}

TEST(TreeMessages, LeftButtonGoesStraightToTheTreeWithTheButtonMarkedDown)
{
    HostedTree t;
    // The press reaches the WMLButtonDown override directly, and the control is still marked with
    // csLButtonDown.
    Synthetic::MouseDown(t.tree, mbLeft, 5, 5);
    EXPECT_EQ(t.tree.LeftDowns, 1);
    EXPECT_TRUE(t.tree.ControlState().Contains(csLButtonDown));
    t.tree.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(t.tree.LeftDoubleClicks, 1);
}

// ---------------------------------------------------------------------------------------------
// Timers

TEST_F(TreeWindow, TheBevelAndBorderStripFrameTheClientArea)
{
    tree->SetBorderStyle(bsNone);
    tree->HandleNeeded();
    const TRect plain = tree->ClientRect();
    ASSERT_EQ(plain.Width(), 200);

    tree->SetBevelKind(bkFlat);
    tree->SetBevelOuter(bvRaised);
    tree->SetBevelInner(bvNone);
    tree->SetBevelWidth(2);
    tree->SetBorderWidth(1);
    tree->Colors().SetBorderColor(clRed);
    tree->SetBevelEdges({ beLeft, beTop, beRight }); // none at the bottom
    // Each side loses the 2-pixel bevel plus the 1-pixel border, 3 in all. The bottom has no bevel
    // edge, so the height loses 3 at the top and only 1 below.
    EXPECT_EQ(tree->ClientWidth(), 200 - 2 * 3);
    EXPECT_EQ(tree->ClientHeight(), 100 - 3 - 1);
    EXPECT_EQ(tree->ClientOffset(), (TPoint { 3, 3 }));

    TBitmap shot = RenderControl(*tree);
    TCanvas& c = shot.Canvas();
    // x 0 lies in the outer bevel, x 2 is the first pixel past the 2-pixel bevel and so lies in
    // the red strip, and row 99 has only the 1-pixel strip.
    EXPECT_EQ(ColorToRGB(c.Pixels(0, 50)), ColorToRGB(clBtnHighlight)) << "raised: light left";
    EXPECT_EQ(ColorToRGB(c.Pixels(100, 1)), ColorToRGB(clBtnHighlight)) << "light top";
    EXPECT_EQ(ColorToRGB(c.Pixels(199, 50)), ColorToRGB(clBtnShadow)) << "dark right";
    EXPECT_EQ(ColorToRGB(c.Pixels(2, 50)), ColorToRGB(clRed)) << "the border strip inside";
    EXPECT_EQ(ColorToRGB(c.Pixels(100, 99)), ColorToRGB(clRed)) << "the strip alone below";
    EXPECT_EQ(tree->HeaderRect().Top, 3) << "the header starts inside the frame";
}

TEST_F(TreeWindow, ChangeReportsFireOnceAfterTheLastChange)
{
    // The fake clock drives the timers that ProcessMessages delivers, so the test can step time in
    // exact milliseconds.
    FakeClock clock;
    tree->HandleNeeded();
    tree->SetRootNodeCount(3);
    tree->SetChangeDelay(300);
    int changes = 0, structureChanges = 0;
    tree->OnChange = [&](TBaseTree&, PTreeNode) { ++changes; };
    tree->OnStructureChange = [&](TBaseTree&, PTreeNode, TChangeReason) { ++structureChanges; };
    auto pump = [] { Application->ProcessMessages(); };

    // At time 0 both the structure timer and the change timer start, each due at 300.
    tree->AddChild(nullptr);
    tree->AddToSelection(tree->GetFirst());
    pump();
    // At 200 neither report is due yet.
    clock.Advance(200);
    pump();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(structureChanges, 0);

    tree->AddToSelection(tree->GetLast()); // restarts the change timer
    clock.Advance(100);
    pump();
    // At 300 the structure timer fires. The change timer was restarted at 200, so it is now due at
    // 500.
    EXPECT_EQ(structureChanges, 1);
    EXPECT_EQ(changes, 0);
    clock.Advance(199);
    pump();
    EXPECT_EQ(changes, 0);
    // At 499 nothing has fired; one more millisecond brings the change report.
    clock.Advance(1);
    pump();
    EXPECT_EQ(changes, 1);

    clock.Advance(1000);
    pump();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(structureChanges, 1);
    // After a long wait no report repeats and both pending states are cleared.
    EXPECT_FALSE(tree->TreeStates().ContainsAny({ tsChangePending, tsStructureChangePending }));
}

TEST_F(TreeWindow, AChangeReportWaitingSurvivesANewWindow)
{
    FakeClock clock;
    tree->HandleNeeded();
    tree->SetChangeDelay(300);
    int changes = 0;
    tree->OnChange = [&](TBaseTree&, PTreeNode) { ++changes; };
    tree->SetRootNodeCount(1);
    tree->AddToSelection(tree->GetFirst());
    tree->SetBorderStyle(bsNone); // makes the window again
    ASSERT_TRUE(tree->HandleAllocated());
    // The timer that was pending in the old window still yields one report 300 later in the new
    // one.
    clock.Advance(300);
    Application->ProcessMessages();
    EXPECT_EQ(changes, 1);
}

TEST(TreeTimers, ScrollSearchEditAndExpandTimers)
{
    HostedTree t;
    t.tree.SetAutoScrollInterval(30);

    // Timer 4 switches a pending auto-scroll to scrolling once, then only scrolls.
    t.tree.DoStateChange({ tsScrollPending });
    // Started by hand at 1000 so the test can see the handler restart it at the 30 set as
    // auto-scroll interval.
    t.host.StartTimer(ScrollTimer, 1000);
    // The first firing moves tsScrollPending to tsScrolling and restarts the timer at 30.
    t.tree.HandleTimer(ScrollTimer);
    EXPECT_TRUE(t.tree.TreeStates().Contains(tsScrolling));
    EXPECT_FALSE(t.tree.TreeStates().Contains(tsScrollPending));
    EXPECT_EQ(t.host.Timers[ScrollTimer], 30u);
    const int starts = t.host.TimerStarts;
    t.tree.HandleTimer(ScrollTimer);
    EXPECT_EQ(t.tree.TimerScrolls, 2);
    // The second firing scrolls again (two scrolls in all) without restarting the timer, since the
    // start count is unchanged.
    EXPECT_EQ(t.host.TimerStarts, starts);

    // Timer 7 ends the search.
    t.tree.DoStateChange({ tsIncrementalSearching });
    t.host.StartTimer(SearchTimer, 1000);
    // The search timer ends incremental searching, stops itself and empties the search buffer.
    t.tree.HandleTimer(SearchTimer);
    EXPECT_FALSE(t.tree.TreeStates().Contains(tsIncrementalSearching));
    EXPECT_EQ(t.host.Timers.count(SearchTimer), 0u);
    EXPECT_TRUE(t.tree.SearchBuffer().empty());

    // Timer 2 starts the edit (which cannot begin yet: the pending state ends).
    t.tree.DoStateChange({ tsEditPending });
    t.host.StartTimer(EditTimer, 1000);
    // An edit is tried once. The timer stops and tsEditPending clears even though no edit begins.
    t.tree.HandleTimer(EditTimer);
    EXPECT_EQ(t.tree.Edits, 1);
    EXPECT_EQ(t.host.Timers.count(EditTimer), 0u);
    EXPECT_FALSE(t.tree.TreeStates().Contains(tsEditPending));

    // Timer 1 without a drop target only stops; unknown ids are ignored.
    t.host.StartTimer(ExpandTimer, 1000);
    t.tree.HandleTimer(ExpandTimer);
    // Id 9 matches no tree timer; the invariant check below shows it left the tree consistent.
    t.tree.HandleTimer(9);
    EXPECT_EQ(t.host.Timers.count(ExpandTimer), 0u);
    EXPECT_EQ(treetest::CheckTreeInvariants(t.tree), "");
}

TEST(TreeMessages, FocusLossStopsTimersAndEndsPendingStates)
{
    HostedTree t;
    // Six timers running at once so the test can see which one survives the focus loss.
    for (int id : { ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, ChangeTimer, SearchTimer })
        t.host.StartTimer(id, 100);
    t.tree.DoStateChange({ tsIncrementalSearching, tsEditPending, tsScrollPending, tsLeftButtonDown,
        tsDrawSelPending, tsClearPending });
    const int invalidations = t.host.Invalidations;
    t.tree.Perform(WM_KILLFOCUS);
    // Only ChangeTimer is left; the other five are stopped.
    EXPECT_EQ(t.host.Timers.size(), 1u);
    EXPECT_EQ(t.host.Timers.count(ChangeTimer), 1u) << "a waiting change report still comes";
    EXPECT_FALSE(t.tree.TreeStates().ContainsAny({ tsIncrementalSearching, tsEditPending,
        tsScrollPending, tsLeftButtonDown, tsDrawSelPending, tsClearPending }));
    EXPECT_TRUE(t.tree.SearchBuffer().empty());
    // The tree asked for a repaint when it lost focus.
    EXPECT_GT(t.host.Invalidations, invalidations);
}

TEST(TreeMessages, FocusLossReleasesTheSpaceKeyCheck)
{
    HostedTree t(1);
    t.tree.TreeOptions().SetMiscOptions(t.tree.TreeOptions().MiscOptions().Include(toCheckSupport));
    PTreeNode node = t.tree.GetFirst();
    t.tree.SetCheckType(node, ctCheckBox);
    t.tree.SetFocusedNode(node);
    // Space on the focused check box node shows it pressed, not yet checked.
    Synthetic::KeyDown(t.tree, VK_SPACE);
    ASSERT_EQ(node->CheckState, csUncheckedPressed);
    t.tree.Perform(WM_KILLFOCUS);
    Synthetic::KeyUp(t.tree, VK_SPACE);
    // The focus loss released the press, so the later key up leaves the node unchecked instead of
    // checking it.
    EXPECT_EQ(node->CheckState, csUncheckedNormal);
}

// ---------------------------------------------------------------------------------------------
// Scrolling by messages

TEST(TreeMessages, ScrollBarMessagesMoveTheOffsets)
{
    HostedTree t; // 20 rows of 18 in 90 pixels: 270 to scroll down
    // The horizontal limit is the range less the 100-pixel client width.
    const int maxX = t.tree.RangeX() - 100;
    ASSERT_GT(maxX, 100);
    struct Step {
        UINT msg;
        int code;
        int thumb;
        int expected;
    };
    // Vertical: a line is 20 and a page is the 90-pixel client height, so -20, -110, then -90.
    // Page down from -250 stops at -270, and line up at 0 stays 0. Horizontal: a line is 20 and a
    // page is the 100-pixel width, so -20, -120, -100.
    const Step steps[] = {
        { WM_VSCROLL, SB_LINEDOWN, 0, -20 },
        { WM_VSCROLL, SB_PAGEDOWN, 0, -110 },
        { WM_VSCROLL, SB_LINEUP, 0, -90 },
        { WM_VSCROLL, SB_THUMBTRACK, 200, -200 },
        { WM_VSCROLL, SB_THUMBPOSITION, 250, -250 },
        { WM_VSCROLL, SB_PAGEDOWN, 0, -270 },
        { WM_VSCROLL, SB_TOP, 0, 0 },
        { WM_VSCROLL, SB_LINEUP, 0, 0 },
        { WM_VSCROLL, SB_BOTTOM, 0, -270 },
        { WM_HSCROLL, SB_LINERIGHT, 0, -20 },
        { WM_HSCROLL, SB_PAGERIGHT, 0, -120 },
        { WM_HSCROLL, SB_LINELEFT, 0, -100 },
        { WM_HSCROLL, SB_RIGHT, 0, -maxX },
        { WM_HSCROLL, SB_THUMBTRACK, 30, -30 },
        { WM_HSCROLL, SB_LEFT, 0, 0 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.msg << " " << s.code);
        // The scroll code goes in the low word and the thumb position in the high word.
        t.tree.Perform(s.msg, MAKEWPARAM(s.code, s.thumb));
        EXPECT_EQ(s.msg == WM_VSCROLL ? t.tree.OffsetY() : t.tree.OffsetX(), s.expected);
        if (s.code == SB_THUMBTRACK) {
            EXPECT_TRUE(t.tree.TreeStates().Contains(tsThumbTracking));
        }
    }
    // End of scroll clears the thumb tracking state set by SB_THUMBTRACK.
    t.tree.Perform(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0));
    EXPECT_FALSE(t.tree.TreeStates().Contains(tsThumbTracking));
}

TEST(TreeMessages, WheelScrollsByLinesPagesOrSideways)
{
    HostedTree t;
    // The system setting for wheel lines; asserted so that one notch of lines times 18 stays short
    // of the 270 limit.
    const int lines = WheelScrollLines();
    ASSERT_GT(lines, 0);
    ASSERT_LT(lines * 18, 270);
    Synthetic::MouseWheel(t.tree, -WHEEL_DELTA, 5, 5);
    EXPECT_EQ(t.tree.OffsetY(), -lines * 18);
    Synthetic::MouseWheel(t.tree, WHEEL_DELTA, 5, 5);
    EXPECT_EQ(t.tree.OffsetY(), 0);
    // With Ctrl a notch scrolls one 90-pixel page. With Shift it scrolls sideways by the same line
    // amount and leaves the vertical offset alone.
    Synthetic::MouseWheel(t.tree, -WHEEL_DELTA, 5, 5, { ssCtrl });
    EXPECT_EQ(t.tree.OffsetY(), -90) << "a page";
    Synthetic::MouseWheel(t.tree, -WHEEL_DELTA, 5, 5, { ssShift });
    EXPECT_EQ(t.tree.OffsetX(), -lines * 18);
    EXPECT_EQ(t.tree.OffsetY(), -90);

    // A handler that takes the wheel keeps the tree still.
    t.tree.OnMouseWheel = [](TObject&, TShiftState, int, TPoint, bool& handled) { handled = true; };
    Synthetic::MouseWheel(t.tree, -WHEEL_DELTA, 5, 5);
    EXPECT_EQ(t.tree.OffsetY(), -90);
}

// ---------------------------------------------------------------------------------------------
// The context menu

TEST_F(TreeWindow, ContextMenuComesFromOnGetPopupMenuAskingUpTheAncestors)
{
    RecordingMenu menu(form.get());
    tree->SetNodeDataSize(4);
    tree->SetRootNodeCount(2);
    PTreeNode top = tree->GetFirst();
    tree->SetChildCount(top, 2);
    // Two children under the first node, expanded so the second row on screen is /0/0.
    tree->ToggleNode(top);
    tree->HandleNeeded();
    std::vector<std::string> asked;
    tree->OnGetPopupMenu = [&](TBaseTree& t, PTreeNode node, TColumnIndex column, const TPoint&,
                               bool&, TPopupMenu*& popup) {
        // The column comes as -1 here, since the tree shows no header columns.
        asked.push_back(NodePath(t, node) + " " + std::to_string(column));
        // Only /0 gives a menu, so the ancestor walk from /0/0 stops at /0.
        if (NodePath(t, node) == "/0")
            popup = &menu;
    };

    // A right click on the second row, the first child of /0.
    const TPoint screen = tree->ClientToScreen({ 30, 18 + 5 });
    tree->Perform(WM_CONTEXTMENU, tree->Handle(), PointToLParam(screen));
    EXPECT_EQ(asked, (std::vector<std::string> { "/0/0 -1", "/0 -1" }));
    ASSERT_EQ(menu.Shown.size(), 1u);
    EXPECT_EQ(menu.Shown[0], screen);
    // The menu is shown at the click point, tied to the tree, and the tree marks tsPopupMenuShown.
    EXPECT_EQ(menu.PopupComponent(), tree);
    EXPECT_TRUE(tree->TreeStates().Contains(tsPopupMenuShown));

    // Below the nodes the handler is asked once for no node; without a menu nothing shows.
    asked.clear();
    // The four visible rows end at 72 pixels, so y 90 has no node and the handler is asked for
    // nil.
    tree->Perform(WM_CONTEXTMENU, tree->Handle(), PointToLParam(tree->ClientToScreen({ 30, 90 })));
    EXPECT_EQ(asked, (std::vector<std::string> { "nil -1" }));
    EXPECT_EQ(menu.Shown.size(), 1u);
    // With no menu given, nothing is shown and tsPopupMenuShown is cleared.
    EXPECT_FALSE(tree->TreeStates().Contains(tsPopupMenuShown));
}

TEST_F(TreeWindow, OnContextPopupComesFirstAndHandledShowsNoMenu)
{
    RecordingMenu menu(form.get());
    tree->SetNodeDataSize(4);
    tree->SetRootNodeCount(2);
    tree->HandleNeeded();
    std::vector<std::string> order;
    bool handle = true;
    // Called first, with the point in client coordinates, though screen coordinates were sent.
    tree->OnContextPopup = [&](TObject&, TPoint at, bool& handled) {
        order.push_back("popup " + std::to_string(at.X) + "," + std::to_string(at.Y));
        handled = handle;
    };
    tree->OnGetPopupMenu
        = [&](TBaseTree&, PTreeNode, TColumnIndex, const TPoint&, bool&, TPopupMenu*& popup) {
              order.push_back("menu");
              popup = &menu;
          };

    const TPoint screen = tree->ClientToScreen({ 30, 5 });
    // A handled popup makes the message return 1 and stops before OnGetPopupMenu is asked.
    EXPECT_EQ(tree->Perform(WM_CONTEXTMENU, tree->Handle(), PointToLParam(screen)), 1);
    EXPECT_EQ(order, (std::vector<std::string> { "popup 30,5" }));
    EXPECT_TRUE(menu.Shown.empty());
    EXPECT_FALSE(tree->TreeStates().Contains(tsPopupMenuShown));

    handle = false;
    order.clear();
    tree->Perform(WM_CONTEXTMENU, tree->Handle(), PointToLParam(screen));
    EXPECT_EQ(order, (std::vector<std::string> { "popup 30,5", "menu" }));
    EXPECT_EQ(menu.Shown.size(), 1u);

    // Without a menu from the tree the control's own way runs, and does not ask again.
    tree->OnGetPopupMenu = nullptr;
    order.clear();
    // An lParam of -1 reaches OnContextPopup as the point -1,-1. With no menu from the tree,
    // OnContextPopup runs only once.
    tree->Perform(WM_CONTEXTMENU, tree->Handle(), -1);
    EXPECT_EQ(order, (std::vector<std::string> { "popup -1,-1" }));
}

// ---------------------------------------------------------------------------------------------
// Copying, scaling, legacy options

TEST(TreeAssign, CopiesTheSettingsAndTheTopLevelCountButNoNodes)
{
    RecordingMenu menu(nullptr);
    WindowTree source;
    source.SetNodeDataSize(8);
    source.SetRootNodeCount(5);
    source.TreeOptions().SetMiscOptions(source.TreeOptions().MiscOptions().Include(toCheckSupport));
    source.SetCheckType(source.GetFirst(), ctCheckBox);
    // Set in the source only, so that the target's defaults show that node states are not copied.
    source.SetCheckState(source.GetFirst(), csCheckedNormal);
    source.SetAutoScrollDelay(5);
    source.SetAutoScrollInterval(6);
    source.SetBorderStyle(bsNone);
    source.SetChangeDelay(7);
    source.SetCheckImageKind(ckFlat);
    source.SetColor(clRed);
    source.Colors().SetHotColor(clBlue);
    source.SetCtl3D(false);
    source.SetDefaultNodeHeight(25);
    source.SetDefaultPasteMode(amInsertBefore);
    source.SetDragImageKind(diNoImage);
    source.SetEnabled(false);
    source.Font().SetSize(15);
    source.SetHintAnimation(hatFade);
    source.SetHintMode(hmHint);
    source.SetShowHint(true);
    source.SetIndent(30);
    source.SetMargin(7);
    source.SetNodeAlignment(naFromTop);
    source.TreeOptions().SetSelectionOptions({ toMultiSelect });
    source.SetPopupMenu(&menu);
    source.ScrollBarOptions().SetScrollBars(ssVertical);
    source.ScrollBarOptions().SetVerticalIncrement(11);
    source.SetTabStop(true);
    source.SetVisible(false);
    source.SetSelectionCurveRadius(3);
    source.SetSelectionBlendFactor(9);
    source.SetBiDiMode(bdRightToLeft);
    source.SetAlign(alClient);

    WindowTree target;
    target.SetNodeDataSize(8);
    // The target starts with two top-level nodes; Assign replaces the count with the source's
    // five.
    target.SetRootNodeCount(2);
    target.Assign(source);
    EXPECT_EQ(target.Align(), alClient);
    EXPECT_EQ(target.AutoScrollDelay(), 5u);
    EXPECT_EQ(target.AutoScrollInterval(), 6u);
    EXPECT_EQ(target.BiDiMode(), bdRightToLeft);
    EXPECT_EQ(target.BorderStyle(), bsNone);
    EXPECT_EQ(target.ChangeDelay(), 7u);
    EXPECT_EQ(target.CheckImageKind(), ckFlat);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.Colors().HotColor(), clBlue);
    EXPECT_FALSE(target.Ctl3D());
    EXPECT_EQ(target.DefaultNodeHeight(), 25u);
    EXPECT_EQ(target.DefaultPasteMode(), amInsertBefore);
    EXPECT_EQ(target.DragImageKind(), diNoImage);
    EXPECT_FALSE(target.Enabled());
    EXPECT_EQ(target.Font().Size(), 15);
    EXPECT_EQ(target.HintAnimation(), hatFade);
    EXPECT_EQ(target.HintMode(), hmHint);
    EXPECT_TRUE(target.ShowHint());
    EXPECT_EQ(target.Indent(), 30u);
    EXPECT_EQ(target.Margin(), 7);
    EXPECT_EQ(target.NodeAlignment(), naFromTop);
    EXPECT_EQ(target.NodeDataSize(), 8);
    EXPECT_EQ(target.TreeOptions().SelectionOptions(), TTreeSelectionOptions { toMultiSelect });
    EXPECT_TRUE(target.TreeOptions().MiscOptions().Contains(toCheckSupport));
    EXPECT_EQ(target.PopupMenu(), &menu);
    EXPECT_EQ(target.ScrollBarOptions().ScrollBars(), ssVertical);
    EXPECT_EQ(target.ScrollBarOptions().VerticalIncrement(), 11u);
    EXPECT_TRUE(target.TabStop());
    EXPECT_FALSE(target.Visible());
    EXPECT_EQ(target.SelectionCurveRadius(), 3u);
    EXPECT_EQ(target.SelectionBlendFactor(), 9);

    EXPECT_EQ(target.RootNodeCount(), 5u);
    EXPECT_EQ(target.CheckState(target.GetFirst()), csUncheckedNormal) << "nodes are not copied";
    EXPECT_EQ(target.CheckType(target.GetFirst()), ctNoCheck);
    EXPECT_EQ(treetest::CheckTreeInvariants(target), "");
    target.SetPopupMenu(nullptr);
    source.SetPopupMenu(nullptr);
}

TEST(TreeAssign, AReadOnlyTargetTakesNothing)
{
    WindowTree source;
    source.SetIndent(30);
    source.SetRootNodeCount(4);
    WindowTree target;
    target.SetReadOnly(true);
    // The read-only target throws EConvertError and keeps its default indent of 18 and its zero
    // node count.
    EXPECT_THROW(target.Assign(source), EConvertError);
    EXPECT_EQ(target.Indent(), 18u);
    EXPECT_EQ(target.RootNodeCount(), 0u);
}

TEST(TreeScale, DefaultNodeHeightFollowsOnlyARealChangeUnderAutoChangeScale)
{
    struct Case {
        int m, d;
        bool autoScale;
        std::uint32_t expected;
    };
    // Under toAutoChangeScale the height becomes 18 times m over d: 2/1 gives 36, 3/2 gives 27 and
    // 96/144 gives 12. An equal ratio, a zero divisor or the option turned off leaves 18.
    for (const Case& c :
        { Case { 2, 1, true, 36 }, Case { 3, 2, true, 27 }, Case { 96, 144, true, 12 },
            Case { 120, 120, true, 18 }, Case { 2, 1, false, 18 }, Case { 2, 0, true, 18 } }) {
        WindowTree tree;
        if (c.autoScale)
            tree.TreeOptions().SetAutoOptions(
                tree.TreeOptions().AutoOptions().Include(toAutoChangeScale));
        tree.ChangeScale(c.m, c.d);
        EXPECT_EQ(tree.DefaultNodeHeight(), c.expected) << c.m << "/" << c.d << " " << c.autoScale;
    }
}

TEST(TreeLegacyOptions, EveryIdentifierSetsOneCurrentOptionOfItsName)
{
    WindowTree tree;
    // One mask for each of the five option sets, collecting the bits every identifier turned on so
    // far.
    std::uint64_t seen[5] = {};
    for (int i = 0; i < OldTreeOptionCount; ++i) {
        const auto option = static_cast<TOldTreeOption>(i);
        const std::string_view name = OldTreeOptionName(option);
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(name.substr(0, 2), "vo");
        EXPECT_EQ(FindOldTreeOption(name), option);
        // Each call leaves exactly one bit across all five sets, so applying replaces the earlier
        // identifier's bit instead of adding to it.
        ApplyOldTreeOptions(tree.TreeOptions(), { option });
        const TCustomTreeOptions& o = tree.TreeOptions();
        const std::uint64_t bits[5] = { o.AnimationOptions().Bits(), o.AutoOptions().Bits(),
            o.MiscOptions().Bits(), o.PaintOptions().Bits(), o.SelectionOptions().Bits() };
        int set = 0;
        for (int s = 0; s < 5; ++s) {
            // A GCC and Clang builtin that counts the set bits.
            set += __builtin_popcountll(bits[s]);
            EXPECT_EQ(seen[s] & bits[s], 0u) << "two identifiers for one option";
            seen[s] |= bits[s];
        }
        EXPECT_EQ(set, 1);
    }
    // Spot checks of where identifiers land.
    ApplyOldTreeOptions(
        tree.TreeOptions(), { voShowRoot, voAcceptOLEDrop, voMultiSelect, voAutoSort });
    EXPECT_EQ(tree.TreeOptions().PaintOptions(), TTreePaintOptions { toShowRoot });
    EXPECT_EQ(tree.TreeOptions().MiscOptions(), TTreeMiscOptions { toAcceptOLEDrop });
    EXPECT_EQ(tree.TreeOptions().SelectionOptions(), TTreeSelectionOptions { toMultiSelect });
    EXPECT_EQ(tree.TreeOptions().AutoOptions(), TTreeAutoOptions { toAutoSort });
    EXPECT_TRUE(tree.TreeOptions().AnimationOptions().Empty());
}

TEST(TreeLegacyOptions, StoredIdentifiersReplaceAllFiveSets)
{
    WindowTree tree;
    // Names match regardless of case. Reading replaces all five sets, so the defaults are dropped.
    ReadOldTreeOptions(tree.TreeOptions(), { "voAnimatedToggle", "VOSHOWBUTTONS", "voHotTrack" });
    EXPECT_EQ(tree.TreeOptions().AnimationOptions(), TTreeAnimationOptions { toAnimatedToggle });
    EXPECT_EQ(tree.TreeOptions().PaintOptions(), (TTreePaintOptions { toShowButtons, toHotTrack }));
    EXPECT_TRUE(tree.TreeOptions().MiscOptions().Empty()) << "the defaults are cleared";
    EXPECT_TRUE(tree.TreeOptions().AutoOptions().Empty());

    EXPECT_THROW(
        ReadOldTreeOptions(tree.TreeOptions(), { "voShowRoot", "voNoSuchThing" }), EReadError);
    EXPECT_EQ(tree.TreeOptions().PaintOptions(), (TTreePaintOptions { toShowButtons, toHotTrack }))
        << "a bad value changes nothing";
}

// ---------------------------------------------------------------------------------------------
// Process-wide start-up

TEST_F(TreeWindow, TheFirstTreeStartsTheGlobalsAndReadsItsCheckImagesThere)
{
    // The globals are torn down so that constructing first shows a new tree starting them again.
    FinalizeGlobals();
    WindowTree first;
    ASSERT_TRUE(GlobalsInitialized());
    // The default kind uses the shared global list of 25 images, not a copy.
    EXPECT_EQ(first.CheckImages(), CheckImageList(ckLightCheck));
    ASSERT_NE(first.CheckImages(), nullptr);
    EXPECT_EQ(first.CheckImages()->Count(), 25);
    first.SetCheckImageKind(ckSystemFlat);
    EXPECT_EQ(first.CheckImages(), CheckImageList(ckSystemFlat));
    first.SetCheckImageKind(ckCustom);
    // ckCustom leaves the tree without a built-in list.
    EXPECT_EQ(first.CheckImages(), nullptr);

    // Changed system colours reload the lists in place.
    TImageList* list = CheckImageList(ckDarkCheck);
    // The colour change goes to the fixture's tree, yet it reloads the shared lists, keeping the
    // same list object.
    tree->Perform(CM_SYSCOLORCHANGE);
    EXPECT_EQ(CheckImageList(ckDarkCheck), list);
    EXPECT_EQ(list->Count(), 25);
    EXPECT_EQ(CheckImageList(ckSystem)->Count(), 25);
}

// ---------------------------------------------------------------------------------------------
// The real event loop

TEST_F(TreeWindow, AShownFormGivesTheTreeItsWindowAndSizeChangesUpdateTheScrollBars)
{
    tree->SetAlign(alClient);
    tree->SetTabStop(false); // so that showing the form does not focus it
    tree->SetRootNodeCount(10); // 180 pixels
    // 100 pixels is less than the 180 the ten rows need, so the vertical bar has to appear.
    form->SetClientHeight(100);
    EXPECT_FALSE(tree->CanFocus()) << "the form is hidden";
    form->Show();
    // Pumps messages until the condition holds; the window and size arrive only through the real
    // event loop.
    ASSERT_TRUE(WaitWhilePumping([&] { return tree->HandleAllocated() && tree->Showing(); }));
    EXPECT_TRUE(tree->ScrollBarVisible(SB_VERT));
    EXPECT_TRUE(tree->CanFocus());
    // A press on the frame (a scroll bar) takes the focus as a press inside does.
    ASSERT_FALSE(tree->Focused());
    // HTVSCROLL marks a non-client press on the vertical bar.
    tree->Perform(WM_NCLBUTTONDOWN, HTVSCROLL, 0);
    EXPECT_TRUE(WaitWhilePumping([&] { return tree->Focused(); }));
    tree->SetOffsetY(-50);

    form->SetClientHeight(400);
    // At 400 pixels all 180 fit, so the bar hides and the offset of -50 returns to 0.
    ASSERT_TRUE(WaitWhilePumping([&] { return !tree->ScrollBarVisible(SB_VERT); }));
    EXPECT_EQ(tree->OffsetY(), 0) << "everything fits: the tree scrolled back";

    form->SetClientHeight(60);
    ASSERT_TRUE(WaitWhilePumping([&] { return tree->ScrollBarVisible(SB_VERT); }));
    TScrollInfo info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(tree->GetScrollInfo(SB_VERT, info));
    EXPECT_EQ(info.nMax, 180);
    // The range ends at the 180-pixel total height, and the page is one more than the client
    // height.
    EXPECT_EQ(info.nPage, UINT(tree->ClientHeight() + 1));
    form->Hide();
}
