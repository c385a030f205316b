// The painter's pure rules: the line image of a row, band lines, the check image table, the
// vertical alignment of buttons and images, and the alpha blending routine.
#include "PaintTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/TCustomControl.h"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace painttest;

// Fixture with no members of its own; every test here runs under GuiTest.
class PaintRules : public GuiTest { };

// A small tree with names:
//   A        first top-level node
//     A1
//       A1a
//     A2     last child
//       A2a
//   B
//   C        last top-level node
struct NamedTree {
    // Declared before tree because members are built in declaration order, and the tree takes this
    // host's address.
    treetest::RecordingHost host = clientOf(200, 200);
    PaintedTree tree { &host };
    // Filled once by the constructor and then only read, so every lookup by name finds a node.
    std::map<std::string, PTreeNode> nodes;

    NamedTree()
    {
        // Creates the three top-level nodes A, B and C.
        tree.SetRootNodeCount(3);
        PTreeNode a = tree.GetFirstChild(nullptr);
        tree.SetChildCount(a, 2);
        tree.SetChildCount(a->FirstChild, 1);
        tree.SetChildCount(a->LastChild, 1);
        // Names are taken only after the child counts are set, because they read the FirstChild
        // and LastChild links those counts produce.
        nodes = { { "A", a }, { "A1", a->FirstChild }, { "A1a", a->FirstChild->FirstChild },
            { "A2", a->LastChild }, { "A2a", a->LastChild->FirstChild }, { "B", a->NextSibling },
            { "C", a->NextSibling->NextSibling } };
        // Expands everything so that all seven nodes are rows.
        tree.FullExpand();
    }

    // Reads the current paint options, sets or clears one flag and writes the set back, so the
    // other options are kept.
    void setPaintOption(TTreePaintOption option, bool on)
    {
        tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions().Set(option, on));
    }
};

// An image has one entry per level. The earlier entries say whether the ancestor at that level has
// a later sibling (ltTopDown) or not (ltNone), and the last entry is the node's own connector. For
// A2a: A has B after it, so ltTopDown; A2 is the last child, so ltNone; A2a is the only child, so
// ltTopRight. Without toShowRoot the top level's entry is dropped, so A gets an empty image.
TEST_F(PaintRules, LineImageOfTheFirstRowFollowsSiblingsAndAncestors)
{
    struct Case {
        const char* node;
        bool showRoot;
        TLineImage expected;
    };
    const std::vector<Case> cases {
        { "A", true, { ltBottomRight } },
        { "A1", true, { ltTopDown, ltTopDownRight } },
        { "A1a", true, { ltTopDown, ltTopDown, ltTopRight } },
        { "A2", true, { ltTopDown, ltTopRight } },
        { "A2a", true, { ltTopDown, ltNone, ltTopRight } },
        { "B", true, { ltTopDownRight } },
        { "C", true, { ltTopRight } },
        { "A", false, {} },
        { "A1", false, { ltTopDownRight } },
        { "A1a", false, { ltTopDown, ltTopRight } },
        { "A2a", false, { ltNone, ltTopRight } },
    };
    // One tree serves every case, because only the toShowRoot option differs between cases and
    // each case sets it again.
    NamedTree t;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.node << (c.showRoot ? " with root" : " without root"));
        t.setPaintOption(toShowRoot, c.showRoot);
        TLineImage image;
        t.tree.DetermineLineImageAndSelectLevel(t.nodes[c.node], image);
        EXPECT_EQ(image, c.expected);
    }
}

// The same image is reused across calls, and its expected sizes differ, so each call replaces the
// whole content.
TEST_F(PaintRules, LineImageCountsOnlyVisibleSiblingsAndNeedsTreeLines)
{
    NamedTree t;
    TLineImage image;
    // With C hidden, B becomes the last visible top-level node.
    t.tree.SetNodeVisible(t.nodes["C"], false);
    t.tree.DetermineLineImageAndSelectLevel(t.nodes["B"], image);
    EXPECT_EQ(image, TLineImage { ltTopRight }) << "a hidden next sibling does not count";
    // Unchanged, because A still has a visible later sibling, B.
    t.tree.DetermineLineImageAndSelectLevel(t.nodes["A1a"], image);
    EXPECT_EQ(image, (TLineImage { ltTopDown, ltTopDown, ltTopRight }));

    t.tree.SetNodeVisible(t.nodes["B"], false);
    t.tree.SetNodeVisible(t.nodes["A1"], false);
    // With B hidden A has neither a visible sibling above nor below, so it gets neither a top line
    // nor a bottom line.
    t.tree.DetermineLineImageAndSelectLevel(t.nodes["A"], image);
    EXPECT_EQ(image, TLineImage { ltRight }) << "the only visible top-level node";
    // A1 is hidden, so A2 is A's only visible child. The first entry is ltNone because A no longer
    // has a visible later sibling.
    t.tree.DetermineLineImageAndSelectLevel(t.nodes["A2"], image);
    EXPECT_EQ(image, (TLineImage { ltNone, ltTopRight }));

    // Without tree lines every entry is ltNone, but there is still one entry per level.
    t.setPaintOption(toShowTreeLines, false);
    t.tree.DetermineLineImageAndSelectLevel(t.nodes["A2a"], image);
    EXPECT_EQ(image, (TLineImage { ltNone, ltNone, ltNone })) << "one band per level, no lines";
}

// Every entry becomes ltLeft except the last. The last becomes ltLeftBottom unless the node is
// expanded, whatever the input entry was. An empty image stays empty.
TEST_F(PaintRules, BandLinesTurnEveryLevelIntoBandEdges)
{
    struct Case {
        TLineImage in;
        bool expanded;
        TLineImage out;
    };
    const std::vector<Case> cases {
        { { ltTopDown, ltTopDownRight }, true, { ltLeft, ltLeft } },
        { { ltTopDown, ltTopDownRight }, false, { ltLeft, ltLeftBottom } },
        { { ltNone, ltTopRight }, false, { ltLeft, ltLeftBottom } },
        { { ltBottomRight }, false, { ltLeftBottom } },
        { { ltRight }, false, { ltLeftBottom } },
        { { ltTopDown, ltNone, ltTopRight }, false, { ltLeft, ltLeft, ltLeftBottom } },
        { {}, false, {} },
    };
    for (const Case& c : cases) {
        TLineImage image = c.in;
        ConvertToBandLines(image, c.expanded);
        EXPECT_EQ(image, c.out) << "entries " << c.in.size() << (c.expanded ? " expanded" : "");
    }
}

// Each table row gives, for each of six states, the index when disabled, when enabled, and when
// enabled and hot. For example, a check box in state 2 that is enabled and hot gets 14.
TEST_F(PaintRules, CheckImageIndexComesFromTheTable)
{
    // Entries: disabled, enabled, enabled and hot.
    struct Row {
        TCheckType type;
        int expected[6][3];
    };
    const Row rows[] = {
        { ctCheckBox,
            { { 12, 9, 10 }, { 12, 11, 11 }, { 16, 13, 14 }, { 16, 15, 15 }, { 20, 17, 18 },
                { 20, 19, 19 } } },
        { ctRadioCheck,
            { { 4, 1, 2 }, { 4, 3, 3 }, { 8, 5, 6 }, { 8, 7, 7 }, { 20, 17, 18 },
                { 20, 19, 19 } } },
        { ctPushCheck,
            { { 24, 21, 22 }, { 24, 23, 23 }, { 24, 21, 22 }, { 24, 23, 23 }, { 20, 17, 18 },
                { 20, 19, 19 } } },
    };
    // Push checks repeat the indices of states 0 and 1 in states 2 and 3, and states 4 and 5 give
    // the same indices for all three types.
    for (const Row& row : rows)
        for (int state = 0; state < 6; ++state) {
            SCOPED_TRACE(testing::Message() << "type " << int(row.type) << " state " << state);
            auto cs = TCheckState(state);
            // Two checks against the same disabled entry: when disabled, the hot flag makes no
            // difference.
            EXPECT_EQ(CheckImageIndex(row.type, cs, false, false), row.expected[state][0]);
            EXPECT_EQ(CheckImageIndex(row.type, cs, false, true), row.expected[state][0]);
            EXPECT_EQ(CheckImageIndex(row.type, cs, true, false), row.expected[state][1]);
            EXPECT_EQ(CheckImageIndex(row.type, cs, true, true), row.expected[state][2]);
            EXPECT_EQ(CheckImageIndex(ctTriStateCheck, cs, true, state % 2 == 0),
                CheckImageIndex(ctCheckBox, cs, true, state % 2 == 0))
                << "tri-state and check box look alike";
            // Both ctNoCheck and a type outside the enumeration give -1.
            EXPECT_EQ(CheckImageIndex(ctNoCheck, cs, true, false), -1);
            EXPECT_EQ(CheckImageIndex(TCheckType(7), cs, true, false), -1);
        }
}

// The last argument, 9, is the button height. In naFromBottom the point is height minus align (30
// - 10 = 20), and in naFromTop it is align itself. In naProportional the free space above the
// image or button is shared by the percentage. With neither an image nor a button, the figures fit
// height times the percentage: 17 * 50% = 8.5 gives 9, and 20 * 25% gives 5.
TEST_F(PaintRules, VerticalAlignmentByMode)
{
    struct Case {
        TTreeNodeAlignment mode;
        int height, align, imageHeight;
        bool hasImage, showButtons;
        int expected;
    };
    const std::vector<Case> cases {
        { naFromBottom, 30, 10, 16, true, true, 20 },
        { naFromTop, 30, 7, 16, true, true, 7 },
        // (30 - 16) * 50% + 16 / 2
        { naProportional, 30, 50, 16, true, true, 15 },
        { naProportional, 30, 0, 16, true, true, 8 },
        { naProportional, 30, 100, 16, true, true, 22 },
        // (18 - 9) * 50% rounds to 5, plus half the button
        { naProportional, 18, 50, 16, false, true, 9 },
        { naProportional, 17, 50, 16, false, false, 9 },
        { naProportional, 20, 25, 16, false, false, 5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeAlignmentPoint(
                      c.mode, c.height, c.align, c.imageHeight, c.hasImage, c.showButtons, 9),
            c.expected)
            << "mode " << int(c.mode) << " height " << c.height << " align " << c.align;
}

// The top and bottom are kept. For a centred width of 31 in a 100-wide rectangle, (100 - 31) / 2 =
// 34 after rounding down, so left = 44 and right = 75. A centred width of 120 gives 10 - 10 = 0.
TEST_F(PaintRules, ContentTakesItsPartOfARectangleByAlignment)
{
    struct Case {
        TAlignment alignment;
        int width;
        int left, right;
    };
    // In a rectangle from 10 to 110; wider content sticks out.
    const std::vector<Case> cases {
        { taLeftJustify, 30, 10, 40 },
        { taRightJustify, 30, 80, 110 },
        { taCenter, 30, 45, 75 },
        { taCenter, 31, 44, 75 },
        { taLeftJustify, 120, 10, 130 },
        { taRightJustify, 120, -10, 110 },
        { taCenter, 120, 0, 120 },
        { taCenter, 0, 60, 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << int(c.alignment) << ", " << c.width);
        TRect r = AlignedRect({ 10, 3, 110, 21 }, c.width, c.alignment);
        EXPECT_EQ(r, TRect(c.left, 3, c.right, 21));
    }
}

// Blue-green-red-alpha pixel words of a bitmap, written and read directly.
void setPixel(TBitmap& b, int x, int y, std::uint32_t value)
{
    // Bits is indexed y * Stride + x, so Stride counts pixel words. ASSERT_TRUE may return early
    // here because the function returns void.
    TPixelData data;
    ASSERT_TRUE(b.Canvas().LockPixels(data));
    data.Bits[y * data.Stride + x] = value;
}

std::uint32_t pixel(TBitmap& b, int x, int y)
{
    TPixelData data;
    // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros only work in functions
    // that return void.
    EXPECT_TRUE(b.Canvas().LockPixels(data));
    return data.Bits[y * data.Stride + x];
}

TEST_F(PaintRules, AlphaBlendModesFollowTheirFormulas)
{
    TBitmap source(2, 1), destination(4, 2);
    setPixel(source, 0, 0, 0xFF000000u); // black, opaque
    setPixel(source, 1, 0, 0x40C86432u); // alpha 64, red 200, green 100, blue 50
    // Each blend starts from an all-white destination, so results never build on an earlier blend.
    auto fresh = [&] {
        destination.Canvas().Brush().SetColor(clWhite);
        destination.Canvas().FillRect({ 0, 0, 4, 2 });
    };

    fresh();
    AlphaBlend(
        &source.Canvas(), destination.Canvas(), { 0, 0, 2, 1 }, { 1, 1 }, bmConstantAlpha, 128, 0);
    EXPECT_EQ(pixel(destination, 1, 1), 0xFF7F7F7Fu) << "255 + (0 - 255) * 128 / 256, rounded down";
    EXPECT_EQ(pixel(destination, 0, 1), 0xFFFFFFFFu) << "only the target area changes";
    // The target area starts at x = 1, so x = 2 takes the second source pixel at half strength.
    // Red is 255 - 27.5, giving 227 (0xE3). Green is 255 - 77.5, giving 177 (0xB1). Blue is 255 -
    // 102.5, giving 152 (0x98).
    EXPECT_EQ(pixel(destination, 2, 1), 0xFFE3B198u);

    fresh();
    AlphaBlend(
        &source.Canvas(), destination.Canvas(), { 0, 0, 2, 1 }, { 0, 0 }, bmConstantAlpha, 128, 10);
    // 127 + 10 = 137, which is 0x89.
    EXPECT_EQ(pixel(destination, 0, 0), 0xFF898989u) << "the bias is added to each channel";

    fresh();
    AlphaBlend(
        &source.Canvas(), destination.Canvas(), { 1, 0, 2, 1 }, { 0, 0 }, bmPerPixelAlpha, 0, 0);
    // 255 + (200 - 255) * 64 / 256 = 241 (rounded down), 255 - 39 = 216, 255 - 52 = 203
    EXPECT_EQ(pixel(destination, 0, 0), 0xFFF1D8CBu);

    fresh();
    AlphaBlend(
        &source.Canvas(), destination.Canvas(), { 1, 0, 2, 1 }, { 0, 0 }, bmMasterAlpha, 128, 0);
    // alpha 64 * 128 / 256 = 32: 255 - 7, 255 - 20, 255 - 26
    EXPECT_EQ(pixel(destination, 0, 0), 0xFFF8EBE5u);

    fresh();
    // No source is needed here: the colour argument is blended in. RGB(0, 0, 255) puts 255 in the
    // blue byte, the lowest byte of the pixel word.
    AlphaBlend(nullptr, destination.Canvas(), { 2, 0, 4, 2 }, {}, bmConstantAlphaAndColor, 128,
        int(RGB(0, 0, 255)));
    EXPECT_EQ(pixel(destination, 3, 1), 0xFF7F7FFFu) << "(255 * 128 + C * 128) / 256";
    EXPECT_EQ(pixel(destination, 1, 1), 0xFFFFFFFFu);

    fresh();
    AlphaBlend(&source.Canvas(), destination.Canvas(), { -5, -5, 10, 10 }, { 3, 1 },
        bmConstantAlpha, 255, 0);
    // The mask compares only the three colour bytes. White means nothing from the opaque black
    // source pixel reached this point.
    EXPECT_EQ(pixel(destination, 3, 1) & 0xFFFFFF, 0xFFFFFFu)
        << "areas beyond either bitmap are left out";
}

TEST_F(PaintRules, AlphaBlendNeedsBitmaps)
{
    TBitmap destination(2, 2), empty;
    // Per the message expected below, the control's canvas has no bitmap behind it.
    TCustomControl control(nullptr);
    EXPECT_EQ(treetest::assertionText([&] {
        AlphaBlend(nullptr, control.Canvas(), { 0, 0, 1, 1 }, {}, bmConstantAlphaAndColor, 128, 0);
    }),
        "Alpha blending DC error: no bitmap available.");
    EXPECT_EQ(treetest::assertionText([&] {
        AlphaBlend(
            &empty.Canvas(), destination.Canvas(), { 0, 0, 1, 1 }, {}, bmConstantAlpha, 1, 0);
    }),
        "Alpha blending DC error: no bitmap available.");
    EXPECT_EQ(treetest::assertionText([&] {
        // The same canvas raised the error in the first case, yet a zero-width rectangle returns
        // before any bitmap check.
        AlphaBlend(nullptr, control.Canvas(), { 1, 1, 1, 5 }, {}, bmConstantAlpha, 1, 0);
    }),
        "(no assertion)")
        << "an empty rectangle does nothing";
}

} // namespace
