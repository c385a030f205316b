// Mouse input: hit testing of the parts of a row, clicks with and without modifiers turned into
// focus and selection, expanding and collapsing by button and double click, check boxes pressed
// and released, right clicks with menus, and hot tracking.
#include "MouseTestSupport.h"
#include "platform/TMenu.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// A window of 300 x 120 pixels over five rows of 18 pixels (the rows end at 90):
//   /0 expanded   top 0
//     /0/0        top 18
//     /0/1        top 36, collapsed, with /0/1/0
//   /1            top 54
//   /2            top 72
// Texts are 50 pixels wide; a row's label starts at 4 + 18 * (level + 1).
struct Fixture {
    // The host keeps the client area and records focus, mouse capture and cursors shown, all of
    // which the tests read back.
    TimerHost host;
    MouseTree tree { &host };

    Fixture()
    {
        // The five rows end at 90, so the 120-pixel height leaves empty space below them, where
        // "empty" points.
        host.Client = Rect(0, 0, 300, 120);
        tree.Width = [](PTreeNode) { return 50; };
        // Builds /0 with /0/0 and /0/1, gives /0/1 the child /0/1/0, then adds /1 and /2. Only /0
        // is expanded.
        PTreeNode a = tree.AddChild(nullptr);
        tree.AddChild(a);
        tree.AddChild(tree.AddChild(a));
        tree.AddChild(nullptr);
        tree.AddChild(nullptr);
        tree.ToggleNode(a);
    }

    // An unknown path fails the test and yields nullptr.
    PTreeNode at(const std::string& path)
    {
        PTreeNode node = NodeByPath(tree, path);
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    int top(const std::string& path) { return tree.GetDisplayRect(at(path), NoColumn, false).Top; }
    // The level-1 node /0/0 starts at 4 + 18 * 2 = 40, and the top-level /1 at 22.
    int labelLeft(const std::string& path) { return 4 + 18 * int(tree.GetNodeLevel(at(path)) + 1); }

    // "/1" is the label of /1, "/1>" right of its text, "/1+" its button, "empty" below the rows.
    TPoint where(const std::string& place)
    {
        if (place == "empty")
            return { 10, 110 };
        char part = place.back();
        std::string path = (part == '>' || part == '+') ? place.substr(0, place.size() - 1) : place;
        int y = top(path) + 5;
        if (part == '>')
            return { 250, y };
        if (part == '+')
            return { labelLeft(path) - 9, y };
        return { labelLeft(path) + 10, y };
    }
    void click(const std::string& place, TShiftState shift = {})
    {
        TPoint p = where(place);
        tree.ClickAt(p.X, p.Y, shift);
    }

    std::string selection() { return NodePaths(tree, tree.GetSortedSelection(false)); }
    void setSelectionOptions(TTreeSelectionOptions options)
    {
        tree.TreeOptions().SetSelectionOptions(options);
    }
};

const TShiftState none {};
const TShiftState ctrl { ssCtrl };
const TShiftState shift { ssShift };
const TShiftState ctrlShift { ssCtrl, ssShift };

} // namespace

TEST(Mouse, HitTestsFindEachPartOfRowsAtEveryLevel)
{
    // Every row has a check box, a state image and a normal image before its 50 pixel label:
    //   /0 expanded      top 0
    //     /0/0 expanded  top 18
    //       /0/0/0       top 36
    //   /1               top 54
    TimerHost host;
    MouseTree tree { &host };
    host.Client = Rect(0, 0, 300, 120);
    tree.Width = [](PTreeNode) { return 50; };
    // 16-pixel images and check support put a check box, a state image and a normal image, 18
    // pixels apart, before each label.
    tree.Images = { 16, 16 };
    tree.TreeOptions().SetMiscOptions(
        tree.TreeOptions().MiscOptions() + TTreeMiscOptions { toCheckSupport });
    // Index 0 for every image kind makes every row show both images.
    tree.OnGetImageIndex
        = [](TBaseTree&, PTreeNode, TTreeImageKind, TColumnIndex, bool&, int& index) { index = 0; };
    PTreeNode a = tree.AddChild(nullptr);
    PTreeNode b = tree.AddChild(a);
    tree.AddChild(b);
    tree.AddChild(nullptr);
    tree.ToggleNode(a);
    tree.ToggleNode(b);
    for (PTreeNode n = tree.GetFirst(); n; n = tree.GetNext(n))
        tree.SetCheckType(n, ctCheckBox);

    struct Row {
        const char* path;
        int level;
        bool button;
    };
    const Row rows[]
        = { { "/0", 0, true }, { "/0/0", 1, true }, { "/0/0/0", 2, false }, { "/1", 0, false } };
    struct Part {
        const char* name;
        int x; // from the start of the check box
        THitPositions positions;
    };
    const Part parts[] = {
        { "check box", 5, hiOnItemCheckbox },
        { "state image", 18 + 5, hiOnStateIcon },
        { "normal image", 36 + 5, hiOnNormalIcon },
        { "label", 54 + 10, hiOnItemLabel },
        { "right of the text", 54 + 60, hiOnItemRight },
    };
    for (const Row& row : rows) {
        // lead is where the check box starts for the row's level: /0/0/0 gives 4 + 18 * 3 = 58.
        // Its label then runs from lead + 54 to lead + 104, so lead + 114 lies right of the text.
        const int y = tree.GetDisplayRect(NodeByPath(tree, row.path), NoColumn, false).Top + 5;
        const int lead = 4 + 18 * (row.level + 1);
        SCOPED_TRACE(row.path);
        for (const Part& part : parts) {
            SCOPED_TRACE(part.name);
            THitInfo hit = tree.GetHitTestInfoAt(lead + part.x, y, true);
            EXPECT_EQ(NodePath(tree, hit.HitNode), row.path);
            EXPECT_EQ(hit.HitPositions, hiOnItem | part.positions);
        }
        // x = 1 lies in the margin before the first indent.
        THitInfo margin = tree.GetHitTestInfoAt(1, y, true);
        EXPECT_EQ(margin.HitPositions, hiOnItem | hiOnItemIndent) << "the margin counts as indent";
        // lead - 9 falls in the last indent column, which holds a button only for rows that have
        // children.
        THitInfo last = tree.GetHitTestInfoAt(lead - 9, y, true);
        EXPECT_EQ(last.HitPositions, hiOnItem | (row.button ? hiOnItemButton : hiOnItemIndent))
            << "the last indent holds the button";
    }
}

TEST(Mouse, ClicksSetFocusAndSelection)
{
    struct Step {
        const char* where;
        TShiftState shift;
    };
    struct Case {
        const char* name;
        TTreeSelectionOptions options;
        std::vector<Step> steps;
        const char* focused;
        const char* selected;
    };
    // Worked ranges: the anchor /0/0 shift-clicked to /1 covers /0/0, /0/1 and /1. The collapsed
    // /0/1/0 is not included. A Ctrl click on /0/1 moves the anchor there, so Ctrl+Shift on /2
    // adds /0/1 to /2 to the kept /0.
    const TTreeSelectionOptions multi { toMultiSelect };
    const Case cases[] = {
        { "a click", multi, { { "/1", none } }, "/1", "/1" },
        { "a second click moves", multi, { { "/0", none }, { "/1", none } }, "/1", "/1" },
        { "ctrl adds", multi, { { "/0", none }, { "/1", ctrl } }, "/1", "/0 /1" },
        { "ctrl removes", multi, { { "/0", none }, { "/1", ctrl }, { "/0", ctrl } }, "/0", "/1" },
        { "shift selects from the anchor", multi, { { "/0/0", none }, { "/1", shift } }, "/1",
            "/0/0 /0/1 /1" },
        { "shift keeps the anchor", multi, { { "/0/0", none }, { "/1", shift }, { "/0", shift } },
            "/0", "/0 /0/0" },
        { "ctrl and shift add a range", multi,
            { { "/0", none }, { "/0/1", ctrl }, { "/2", ctrlShift } }, "/2", "/0 /0/1 /1 /2" },
        { "a plain click on a selected node leaves it alone", multi,
            { { "/0", none }, { "/1", ctrl }, { "/1", none } }, "/1", "/1" },
        { "a click on no node clears", multi, { { "/0", none }, { "/1", ctrl }, { "empty", none } },
            "/1", "" },
        { "a click right of the text is no cell hit", multi, { { "/0", none }, { "/1>", none } },
            "/0", "" },
        { "single selection ignores ctrl", {}, { { "/0", none }, { "/1", ctrl } }, "/1", "/1" },
        { "single selection ignores shift", {}, { { "/0", none }, { "/2", shift } }, "/2", "/2" },
        { "single selection keeps it off the row", {}, { { "/0", none }, { "/1>", none } }, "/0",
            "/0" },
        { "full row select hits the whole row", multi + TTreeSelectionOptions { toFullRowSelect },
            { { "/0", none }, { "/1>", none } }, "/1", "/1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.setSelectionOptions(c.options);
        for (const Step& step : c.steps)
            f.click(step.where, step.shift);
        EXPECT_EQ(NodePath(f.tree, f.tree.FocusedNode()), c.focused);
        EXPECT_EQ(f.selection(), c.selected);
        // After every click sequence, no pending band, pending clear or held left button may
        // remain.
        EXPECT_FALSE(f.tree.TreeStates().ContainsAny(
            { tsDrawSelPending, tsDrawSelecting, tsClearPending, tsLeftButtonDown }));
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }
}

TEST(Mouse, ClickReportsFocusOnceAndTakesTheKeyboardFocus)
{
    Fixture f;
    std::vector<std::string> focusChanges;
    f.tree.OnFocusChanged = [&](TBaseTree& tree, PTreeNode node, TColumnIndex) {
        focusChanges.push_back(NodePath(tree, node));
    };
    // The second click lands on the node that is already focused, so no second change is reported.
    f.click("/1");
    f.click("/1");
    EXPECT_EQ(focusChanges, std::vector<std::string> { "/1" });
    EXPECT_TRUE(f.host.HasFocus);
    // LastClickPos holds the client point of the latest click.
    EXPECT_EQ(f.tree.LastClickPos(), f.where("/1"));
}

// A click the owner refuses to focus must not take the selection away either.
TEST(Mouse, RefusedFocusChangeLeavesTheSelectionAsItWas)
{
    // Each modifier goes through the same refusal. Focus must stay on /0/1 and the selection on /0
    // and /0/1 until focus is allowed, after which a plain click replaces the selection.
    const TShiftState modifiers[] = { none, ctrl, shift };
    for (TShiftState modifier : modifiers) {
        SCOPED_TRACE(testing::Message() << "modifiers " << modifier.Bits());
        Fixture f;
        f.setSelectionOptions({ toMultiSelect });
        f.click("/0");
        f.click("/0/1", ctrl);
        bool allow = false;
        f.tree.OnFocusChanging = [&](TBaseTree&, PTreeNode, PTreeNode, TColumnIndex, TColumnIndex,
                                     bool& allowed) { allowed = allow; };
        f.click("/2", modifier);
        EXPECT_EQ(NodePath(f.tree, f.tree.FocusedNode()), "/0/1");
        EXPECT_EQ(f.selection(), "/0 /0/1");
        allow = true;
        f.click("/2");
        EXPECT_EQ(f.selection(), "/2");
    }
}

TEST(Mouse, ButtonsAndDoubleClicksExpandAndCollapse)
{
    struct Case {
        const char* name;
        bool toggleOnDblClick;
        bool fullRow;
        const char* where;
        bool doubleClick;
        bool expanded; // /0/1 afterwards, collapsed before
    };
    // Expected results for /0/1: a button click expands it, and so does a label double click with
    // toggling on. A double click on the button leaves it collapsed. A single label click does
    // nothing, and right of the text nothing is hit unless full row select is on.
    const Case cases[] = {
        { "a click on the button", true, false, "/0/1+", false, true },
        { "a double click on the button toggles twice", false, false, "/0/1+", true, false },
        { "a click on the label", true, false, "/0/1", false, false },
        { "a double click on the label", true, false, "/0/1", true, true },
        { "without toggle on double click", false, false, "/0/1", true, false },
        { "a double click right of the text", true, false, "/0/1>", true, false },
        { "with full row select", true, true, "/0/1>", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.tree.TreeOptions().SetMiscOptions(
            f.tree.TreeOptions().MiscOptions().Set(toToggleOnDblClick, c.toggleOnDblClick));
        f.setSelectionOptions(TTreeSelectionOptions {}.Set(toFullRowSelect, c.fullRow));
        TPoint p = f.where(c.where);
        if (c.doubleClick)
            f.tree.DoubleClickAt(p.X, p.Y);
        else
            f.tree.ClickAt(p.X, p.Y);
        EXPECT_EQ(bool(f.at("/0/1")->States & vsExpanded), c.expanded);
        EXPECT_EQ(CheckTreeInvariants(f.tree), "");
    }

    // A click on the button toggles without focusing.
    Fixture f;
    // The button of the expanded /0 collapses it and leaves the focus unset.
    f.click("/0+");
    EXPECT_FALSE(f.at("/0")->States & vsExpanded);
    EXPECT_EQ(f.tree.FocusedNode(), nullptr);
}

TEST(Mouse, CheckBoxesArePressedUntilTheRelease)
{
    struct Case {
        const char* name;
        TCheckType type;
        TCheckState before;
        const char* release; // where the button comes up
        TCheckState after;
        int checkedEvents;
    };
    // A release right of the text on the same node still counts. A push button fires OnChecked yet
    // springs back to unchecked, while releases on another node or on no node change nothing.
    const Case cases[] = {
        { "check", ctCheckBox, csUncheckedNormal, "/1", csCheckedNormal, 1 },
        { "uncheck", ctCheckBox, csCheckedNormal, "/1>", csUncheckedNormal, 1 },
        { "released on another node", ctCheckBox, csUncheckedNormal, "/2", csUncheckedNormal, 0 },
        { "released on no node", ctCheckBox, csCheckedNormal, "empty", csCheckedNormal, 0 },
        { "radio button", ctRadioCheck, csUncheckedNormal, "/1", csCheckedNormal, 1 },
        { "push button springs back", ctPushCheck, csUncheckedNormal, "/1", csUncheckedNormal, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.tree.TreeOptions().SetMiscOptions(
            f.tree.TreeOptions().MiscOptions() + TTreeMiscOptions { toCheckSupport });
        PTreeNode node = f.at("/1");
        f.tree.SetCheckType(node, c.type);
        f.tree.SetCheckState(node, c.before);
        int checked = 0;
        f.tree.OnChecked = [&](TBaseTree&, PTreeNode) { ++checked; };
        // Without images, the check box begins where the fixture's label would start, so 5 pixels
        // in lands on the box.
        const int checkX = f.labelLeft("/1") + 5;
        // A press without a release: in between, the node is held and shown pressed, and OnChecked
        // has not fired.
        f.tree.Press(checkX, f.top("/1") + 5);
        EXPECT_EQ(f.tree.CheckNode(), node);
        EXPECT_NE(node->CheckState, c.before) << "shown pressed";
        EXPECT_EQ(checked, 0);
        TPoint release = f.where(c.release);
        f.tree.Release(release.X, release.Y);
        EXPECT_EQ(node->CheckState, c.after);
        EXPECT_EQ(checked, c.checkedEvents);
        EXPECT_EQ(f.tree.CheckNode(), nullptr);
        // A check click must not focus the node.
        EXPECT_EQ(f.tree.FocusedNode(), nullptr) << "a check click does not focus";
    }
}

TEST(Mouse, CheckClicksAskTheOwnerAndPassTriStatesOn)
{
    Fixture f;
    f.tree.TreeOptions().SetMiscOptions(
        f.tree.TreeOptions().MiscOptions() + TTreeMiscOptions { toCheckSupport });
    // The tri-state check on /0 is passed on to both children, including the collapsed /0/1.
    for (const char* path : { "/0", "/0/0", "/0/1" })
        f.tree.SetCheckType(f.at(path), ctTriStateCheck);
    const int y = f.top("/0") + 5, x = f.labelLeft("/0") + 5;

    bool allow = false;
    f.tree.OnChecking
        = [&](TBaseTree&, PTreeNode, TCheckState&, bool& allowed) { allowed = allow; };
    // With OnChecking refusing, the click neither shows the box pressed nor holds the node.
    f.tree.ClickAt(x, y);
    EXPECT_EQ(f.at("/0")->CheckState, csUncheckedNormal) << "refused: not even pressed";
    EXPECT_EQ(f.tree.CheckNode(), nullptr);

    allow = true;
    f.tree.ClickAt(x, y);
    for (const char* path : { "/0", "/0/0", "/0/1" })
        EXPECT_EQ(f.at(path)->CheckState, csCheckedNormal) << path;

    // A double click on the check box is a second click.
    f.tree.DoubleClickAt(x, y);
    EXPECT_EQ(f.at("/0")->CheckState, csCheckedNormal);

    // The disabled flag is set directly in the node's states. It is cleared again before the next
    // step.
    f.at("/0")->States |= vsDisabled;
    f.tree.ClickAt(x, y);
    EXPECT_EQ(f.at("/0")->CheckState, csCheckedNormal) << "disabled nodes keep their state";

    // The pressed node goes away before the release.
    f.at("/0")->States &= ~vsDisabled;
    // The press holds /0. Deleting /0 must drop that hold, so the release afterwards has no node
    // to touch.
    f.tree.Press(x, y);
    f.tree.DeleteNode(f.at("/0"));
    EXPECT_EQ(f.tree.CheckNode(), nullptr);
    f.tree.Release(x, y);
}

TEST(Mouse, RightClicksSelectOnlyWhenAskedAndKeepTheSelectionForAMenu)
{
    Fixture f;
    f.setSelectionOptions({ toMultiSelect });
    f.click("/0");
    f.click("/1", ctrl);
    TPoint p = f.where("/1");
    // Without toRightClickSelect, a right click leaves the selection of /0 and /1 as it was.
    f.tree.RightClickAt(p.X, p.Y);
    EXPECT_EQ(f.selection(), "/0 /1") << "without toRightClickSelect";

    f.setSelectionOptions({ toMultiSelect, toRightClickSelect });
    TPopupMenu menu(nullptr);
    std::vector<std::string> asked;
    f.tree.OnGetPopupMenu = [&](TBaseTree& tree, PTreeNode node, TColumnIndex, const TPoint&, bool&,
                                TPopupMenu*& popup) {
        asked.push_back(NodePath(tree, node));
        // A menu is offered for no node and for /0. Every node asked is recorded.
        if (node == nullptr || node == f.at("/0"))
            popup = &menu;
    };
    p = f.where("/0");
    // /0 is selected and has a menu, so the right click keeps both nodes selected. Without the
    // handler, the same click selects only /0.
    f.tree.RightClickAt(p.X, p.Y);
    EXPECT_EQ(f.selection(), "/0 /1") << "a node with a menu keeps the selection";
    f.tree.OnGetPopupMenu = nullptr;
    f.tree.RightClickAt(p.X, p.Y);
    EXPECT_EQ(f.selection(), "/0");
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsRightButtonDown));

    // The owner is asked for the node and then its ancestors until it gives a menu.
    f.tree.OnGetPopupMenu = [&](TBaseTree& tree, PTreeNode node, TColumnIndex, const TPoint&, bool&,
                                TPopupMenu*& popup) {
        asked.push_back(NodePath(tree, node));
        if (node == f.at("/0"))
            popup = &menu;
    };
    asked.clear();
    // The walk asks the node and then each ancestor until one gives a menu. /2 has no parent, so
    // it is asked alone and has none. With the tree's own popup menu set, even no node has one.
    EXPECT_TRUE(f.tree.HasPopupMenu(f.at("/0/1/0"), NoColumn, {}));
    EXPECT_EQ(asked, (std::vector<std::string> { "/0/1/0", "/0/1", "/0" }));
    asked.clear();
    EXPECT_FALSE(f.tree.HasPopupMenu(f.at("/2"), NoColumn, {}));
    EXPECT_EQ(asked, std::vector<std::string> { "/2" });
    f.tree.SetPopupMenu(&menu);
    EXPECT_TRUE(f.tree.HasPopupMenu(nullptr, NoColumn, {}));
    f.tree.SetPopupMenu(nullptr);
}

TEST(Mouse, ARubberBandStartsOffTheNodesAndEndsWithTheRelease)
{
    Fixture f;
    f.setSelectionOptions({ toMultiSelect });
    f.click("/0");
    // Right of the text is no node hit without full row select, so a press there starts a pending
    // band and captures the mouse.
    TPoint p = f.where("/1>");
    f.tree.Press(p.X, p.Y);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsDrawSelPending));
    EXPECT_TRUE(f.host.Captured);
    // Two pixels stay within the drag threshold, so the band stays pending. The move of 20 pixels
    // starts the selecting state.
    f.tree.MoveMouse(p.X + 2, p.Y + 2);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsDrawSelPending)) << "within the drag threshold";
    f.tree.MoveMouse(p.X + 20, p.Y + 20);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsDrawSelecting));
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsDrawSelPending));
    f.tree.Release(p.X + 20, p.Y + 20);
    EXPECT_FALSE(f.tree.TreeStates().ContainsAny({ tsDrawSelPending, tsDrawSelecting }));
    EXPECT_FALSE(f.host.Captured);

    // toDisableDrawSelection keeps a press off the nodes from starting any band.
    f.setSelectionOptions({ toMultiSelect, toDisableDrawSelection });
    f.tree.Press(p.X, p.Y);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsDrawSelPending));
    f.tree.Release(p.X, p.Y);
}

TEST(Mouse, HotTrackingFollowsThePointerAndSetsTheHotCursor)
{
    Fixture f;
    std::vector<std::string> changes;
    f.tree.OnHotChange = [&](TBaseTree& tree, PTreeNode from, PTreeNode to) {
        changes.push_back(NodePath(tree, from) + ">" + NodePath(tree, to));
    };
    f.tree.TreeOptions().SetPaintOptions(
        f.tree.TreeOptions().PaintOptions() + TTreePaintOptions { toHotTrack });
    f.tree.SetHotCursor(crHandPoint);
    TPoint label = f.where("/1"), right = f.where("/1>"), button = f.where("/0+");
    f.tree.MoveMouse(label.X, label.Y);
    EXPECT_EQ(f.tree.HotNode(), f.at("/1"));
    // The message carries HTCLIENT and a mouse move, as the system sends it over the client area.
    // With /1 hot, the hot cursor is shown.
    TMessage setCursor { WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 0 };
    f.tree.WMSetCursor(setCursor);
    EXPECT_EQ(f.host.CursorsShown, std::vector<TCursor> { crHandPoint });
    // Moving inside the same label changes nothing, so no extra hot change is recorded.
    f.tree.MoveMouse(label.X + 1, label.Y);
    f.tree.MoveMouse(right.X, right.Y);
    EXPECT_EQ(f.tree.HotNode(), nullptr) << "right of the text is not hot";
    f.tree.MoveMouse(button.X, button.Y);
    EXPECT_EQ(f.tree.HotNode(), f.at("/0")) << "the button is";
    EXPECT_EQ(changes, (std::vector<std::string> { "nil>/1", "/1>nil", "nil>/0" }));

    // Deleting the hot node forgets it.
    f.tree.DeleteNode(f.at("/0"));
    EXPECT_EQ(f.tree.HotNode(), nullptr);
}

TEST(Mouse, OnGetCursorGoesBeforeTheTreesOwnCursor)
{
    Fixture f;
    f.tree.TreeOptions().SetPaintOptions(
        f.tree.TreeOptions().PaintOptions() + TTreePaintOptions { toHotTrack });
    f.tree.SetHotCursor(crHandPoint);
    f.tree.SetCursor(crIBeam);
    TCursor answer = crCross;
    std::vector<TCursor> presets;
    // The handler is handed the cursor the tree would use (crIBeam here) and may replace it. The
    // crCross answer is shown, and the message is marked handled with 1.
    f.tree.OnGetCursor = [&](TBaseTree&, TCursor& cursor) {
        presets.push_back(cursor);
        cursor = answer;
    };
    TMessage setCursor { WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 0 };
    const TPoint label = f.where("/1");
    f.tree.MoveMouse(label.X, label.Y);
    ASSERT_EQ(f.tree.HotNode(), f.at("/1"));
    f.tree.WMSetCursor(setCursor);
    EXPECT_EQ(setCursor.Result, 1);
    // Left as it was preset, the tree's own rules choose: the hot cursor over the hot node.
    answer = crIBeam;
    f.tree.WMSetCursor(setCursor);
    EXPECT_EQ(f.host.CursorsShown, (std::vector<TCursor> { crCross, crHandPoint }));
    EXPECT_EQ(presets, (std::vector<TCursor> { crIBeam, crIBeam }));
}
