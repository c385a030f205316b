// Where nodes are on screen: display rectangles, the node at a position, hit testing, scroll
// ranges and bars, offsets and scrolling nodes into view.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace treeview;
using namespace treetest;

namespace {

// A window of 200 x 54 pixels (three rows) over, with rows of 18 pixels:
//   /0 expanded      top 0
//     /0/0           top 18
//     /0/1 collapsed top 36, with /0/1/0
//   /1               top 54
//   /2 hidden
//   /3               top 72
// Every node's text is 50 pixels wide unless a test says otherwise.
struct Fixture {
    RecordingHost host;
    WidthTree tree { &host };

    Fixture()
    {
        host.Client = Rect(0, 0, 200, 54);
        tree.Width = [](PTreeNode) { return 50; };
        PTreeNode a = tree.AddChild(nullptr);
        tree.AddChild(a);
        tree.AddChild(tree.AddChild(a));
        tree.AddChild(nullptr);
        tree.SetNodeVisible(tree.AddChild(nullptr), false);
        tree.AddChild(nullptr);
        tree.ToggleNode(a);
    }

    PTreeNode at(const std::string& path)
    {
        for (PTreeNode n = tree.GetFirstNoInit(); n; n = tree.GetNextNoInit(n)) {
            if (NodePath(tree, n) == path)
                return n;
        }
        ADD_FAILURE() << "no node " << path;
        return nullptr;
    }
};

testing::Message describe(const TRect& r)
{
    return testing::Message() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
}

} // namespace

TEST(Geometry, DisplayRectanglesFollowTheNodesOnDisplay)
{
    Fixture f;
    struct Case {
        const char* path;
        TRect expected;
    } cases[] = {
        { "/0", Rect(0, 0, 200, 18) }, { "/0/0", Rect(0, 18, 200, 36) },
        { "/0/1", Rect(0, 36, 200, 54) }, { "/1", Rect(0, 54, 200, 72) },
        { "/3", Rect(0, 72, 200, 90) }, { "/0/1/0", {} }, // below a collapsed node
        { "/2", {} }, // hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(f.tree.GetDisplayRect(f.at(c.path), NoColumn, false), c.expected)
            << describe(f.tree.GetDisplayRect(f.at(c.path), NoColumn, false));
    }
    // Scrolled by one row, everything moves up by it.
    f.tree.SetOffsetY(-18);
    EXPECT_EQ(f.tree.GetDisplayRect(f.at("/1"), NoColumn, false), Rect(0, 36, 200, 54));
    EXPECT_EQ(f.tree.RangeY(), 90);
}

TEST(Geometry, TheTextLeadHasMarginIndentationAndCheckImage)
{
    struct Case {
        const char* name;
        const char* path;
        bool showRoot;
        TCheckType checkType;
        TAlignment alignment;
        bool unclipped;
        int left, right;
    } cases[] = {
        { "top level", "/0", true, ctNoCheck, taLeftJustify, false, 22, 72 },
        { "one level down", "/0/0", true, ctNoCheck, taLeftJustify, false, 40, 90 },
        { "without root lines", "/0/0", false, ctNoCheck, taLeftJustify, false, 22, 72 },
        { "check box", "/0/0", true, ctCheckBox, taLeftJustify, false, 58, 108 },
        { "unknown check type", "/0/0", true, TCheckType(7), taLeftJustify, false, 40, 90 },
        { "unclipped", "/0/0", true, ctNoCheck, taLeftJustify, true, 40, 200 },
        { "right-justified", "/0/0", true, ctNoCheck, taRightJustify, false, 150, 200 },
        { "centred", "/0/0", true, ctNoCheck, taCenter, false, 95, 145 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TCustomTreeOptions& options = f.tree.TreeOptions();
        options.SetPaintOptions(options.PaintOptions().Set(toShowRoot, c.showRoot));
        options.SetMiscOptions(options.MiscOptions().Include(toCheckSupport));
        f.at(c.path)->CheckType = c.checkType;
        f.tree.SetAlignment(c.alignment);
        TRect r = f.tree.GetDisplayRect(f.at(c.path), NoColumn, true, c.unclipped);
        EXPECT_EQ(r.Left, c.left);
        EXPECT_EQ(r.Right, c.right);
        EXPECT_EQ(r.Top, c.path == std::string("/0") ? 0 : 18);
    }
}

TEST(Geometry, NodeAtAPosition)
{
    Fixture f;
    struct Case {
        int y;
        bool relative;
        int offsetY;
        const char* path;
        int top;
    } cases[] = {
        { 0, false, 0, "/0", 0 },
        { 17, false, 0, "/0", 0 },
        { 18, false, 0, "/0/0", 18 },
        { 53, false, 0, "/0/1", 36 },
        { 54, false, 0, "/1", 54 },
        { 72, false, 0, "/3", 72 },
        { 89, false, 0, "/3", 72 },
        { 90, false, 0, "nil", 0 },
        { -5, false, 0, "/0", 0 },
        // Client coordinates: the offset is taken off, and put back on the top.
        { 0, true, -18, "/0/0", 0 },
        { 20, true, -36, "/1", 18 },
        { -5, true, -36, "/0/1", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.relative << " " << c.offsetY);
        f.tree.SetOffsetY(c.offsetY);
        ASSERT_EQ(f.tree.OffsetY(), c.offsetY);
        int top = -1;
        PTreeNode node = f.tree.GetNodeAt(0, c.y, c.relative, top);
        EXPECT_EQ(NodePath(f.tree, node), c.path);
        if (node) {
            EXPECT_EQ(top, c.top);
        }
    }
    f.tree.SetOffsetY(-18);
    EXPECT_EQ(NodePath(f.tree, f.tree.TopNode()), "/0/0");
}

TEST(Geometry, HitTestNamesThePartUnderThePoint)
{
    Fixture f;
    TCustomTreeOptions& options = f.tree.TreeOptions();
    options.SetMiscOptions(options.MiscOptions().Include(toCheckSupport));
    f.at("/0/0")->CheckType = ctCheckBox;
    f.tree.UpdateScrollBars(false);
    struct Case {
        int x, y;
        const char* path;
        THitPositions positions;
    } cases[] = {
        { -1, 5, "nil", hiToLeft },
        { 5, -1, "nil", hiAbove },
        { 200, 5, "nil", hiToRight },
        { 5, 90, "nil", hiBelow },
        // /0 (top level): margin and its only indent, which holds the button.
        { 2, 5, "/0", hiOnItem | hiOnItemIndent },
        { 10, 5, "/0", hiOnItem | hiOnItemButton },
        { 30, 5, "/0", hiOnItem | hiOnItemLabel },
        { 80, 5, "/0", hiOnItem | hiOnItemRight },
        // /1 has no children: no button.
        { 10, 60, "/1", hiOnItem | hiOnItemIndent },
        // /0/0: two indents, then the check box, then the label.
        { 10, 20, "/0/0", hiOnItem | hiOnItemIndent },
        { 30, 20, "/0/0", hiOnItem | hiOnItemIndent },
        { 45, 20, "/0/0", hiOnItem | hiOnItemCheckbox },
        { 60, 20, "/0/0", hiOnItem | hiOnItemLabel },
        { 120, 20, "/0/0", hiOnItem | hiOnItemRight },
        // /0/1 has children: the button is in its last indent.
        { 30, 40, "/0/1", hiOnItem | hiOnItemButton },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        THitInfo hit = f.tree.GetHitTestInfoAt(c.x, c.y, true);
        EXPECT_EQ(NodePath(f.tree, hit.HitNode), c.path);
        EXPECT_EQ(hit.HitPositions, c.positions);
        EXPECT_EQ(hit.HitColumn, NoColumn);
    }

    // Right-justified text leaves room on its left; a tall window has room below the last node.
    f.tree.SetAlignment(taRightJustify);
    EXPECT_EQ(f.tree.GetHitTestInfoAt(100, 5, true).HitPositions, hiOnItem | hiOnItemLeft);
    EXPECT_EQ(f.tree.GetHitTestInfoAt(160, 5, true).HitPositions, hiOnItem | hiOnItemLabel);
    f.host.Client = Rect(0, 0, 200, 300);
    EXPECT_EQ(f.tree.GetHitTestInfoAt(5, 150, true).HitPositions, hiNowhere);
}

TEST(Geometry, ScrollBarsShowTheRanges)
{
    Fixture f;
    f.tree.UpdateScrollBars(true);
    ScrollBarState vertical { true, true, 90, 55, 0 };
    EXPECT_EQ(f.host.ScrollBars[ScrollBarKind::Vertical], vertical);
    EXPECT_EQ(f.host.ScrollBars[ScrollBarKind::Horizontal], ScrollBarState {});
    EXPECT_EQ(f.tree.RangeX(), 90) << "the widest row on screen: /0/0 at 40 plus 50";

    // A wide node widens the range once it is laid out.
    f.tree.Width = [&](PTreeNode n) { return n == f.at("/0/0") ? 300 : 50; };
    f.tree.InvalidateNode(f.at("/0/0"));
    f.tree.UpdateScrollBars(true);
    EXPECT_EQ(f.tree.RangeX(), 340);
    ScrollBarState horizontal { true, true, 340, 201, 0 };
    EXPECT_EQ(f.host.ScrollBars[ScrollBarKind::Horizontal], horizontal);

    // Scrolled right, then the wide node leaves the display: the range and the offset shrink.
    f.tree.SetOffsetX(-100);
    EXPECT_EQ(f.tree.OffsetX(), -100);
    f.tree.ToggleNode(f.at("/0"));
    EXPECT_EQ(f.tree.RangeX(), 72);
    EXPECT_EQ(f.tree.OffsetX(), 0);
    EXPECT_FALSE(f.host.ScrollBars[ScrollBarKind::Horizontal].Visible);

    // Always visible bars that are not needed are disabled instead of hidden.
    f.tree.ScrollBarOptions().SetAlwaysVisible(true);
    f.tree.UpdateScrollBars(true);
    ScrollBarState disabled { true, false, 72, 201, 0 };
    EXPECT_EQ(f.host.ScrollBars[ScrollBarKind::Horizontal], disabled);
}

TEST(Geometry, AddingNodesMeasuresOnlyTheRowsOnScreen)
{
    Fixture f;
    PTreeNode parent = f.at("/1");
    for (int i = 0; i < 200; ++i)
        f.tree.AddChild(parent);
    f.tree.ToggleNode(parent);
    f.tree.WidthQueries = 0;
    for (int i = 0; i < 200; ++i)
        f.tree.AddChild(parent);
    EXPECT_LE(f.tree.WidthQueries, 200 * 3) << "at most the three rows on screen per addition";
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");
}

TEST(Geometry, OffsetsStayInRangeAndReportScrolling)
{
    Fixture f;
    f.tree.UpdateScrollBars(true);
    std::vector<std::pair<int, int>> scrolls;
    f.tree.OnScroll = [&](TBaseTree&, int dx, int dy) { scrolls.push_back({ dx, dy }); };
    f.tree.SetOffsetY(-1000);
    EXPECT_EQ(f.tree.OffsetY(), -36) << "90 pixels of nodes in a 54 pixel window";
    f.tree.SetOffsetY(-36);
    f.tree.SetOffsetY(5);
    EXPECT_EQ(f.tree.OffsetY(), 0);
    f.tree.SetOffsetX(-10);
    EXPECT_EQ(f.tree.OffsetX(), 0) << "nothing is wider than the window";
    EXPECT_EQ(scrolls, (std::vector<std::pair<int, int>> { { 0, -36 }, { 0, 36 } }));

    // Scrolling into view: the bottom row, the top row, or the middle.
    EXPECT_TRUE(f.tree.ScrollIntoView(f.at("/3"), false));
    EXPECT_EQ(f.tree.OffsetY(), -36);
    EXPECT_FALSE(f.tree.ScrollIntoView(f.at("/1"), false)) << "already in view";
    EXPECT_TRUE(f.tree.ScrollIntoView(f.at("/0"), false));
    EXPECT_EQ(f.tree.OffsetY(), 0);
    EXPECT_TRUE(f.tree.ScrollIntoView(f.at("/1"), true));
    EXPECT_EQ(f.tree.OffsetY(), -36) << "centred as far as the range allows";

    // A node below a collapsed one has its ancestors expanded first.
    PTreeNode deep = f.at("/0/1/0");
    f.tree.SetTopNode(deep);
    EXPECT_TRUE(f.at("/0/1")->States & vsExpanded);
    EXPECT_EQ(f.tree.OffsetY(), -54);
    EXPECT_EQ(f.tree.TopNode(), deep);
    EXPECT_EQ(CheckTreeInvariants(f.tree), "");
}

TEST(Geometry, RepaintingCoversTheNodeOrEverythingBelowIt)
{
    Fixture f;
    f.host.InvalidRects.clear();
    EXPECT_EQ(f.tree.InvalidateNode(f.at("/0/1")), Rect(0, 36, 200, 54));
    f.tree.InvalidateToBottom(f.at("/0/0"));
    EXPECT_EQ(
        f.host.InvalidRects, (std::vector<TRect> { Rect(0, 36, 200, 54), Rect(0, 18, 200, 54) }));

    // Nothing for nodes off display, nothing while updating, nothing without a window.
    f.host.InvalidRects.clear();
    EXPECT_EQ(f.tree.InvalidateNode(f.at("/0/1/0")), TRect {});
    f.tree.InvalidateToBottom(f.at("/2"));
    f.tree.BeginUpdate();
    f.tree.InvalidateNode(f.at("/0"));
    f.tree.EndUpdate();
    f.host.InvalidRects.clear();
    f.host.Handle = false;
    f.tree.InvalidateNode(f.at("/0"));
    EXPECT_TRUE(f.host.InvalidRects.empty());
}
