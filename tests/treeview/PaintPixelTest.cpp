// What painting puts on the screen, checked at pixels computed from the layout: rows are 18
// pixels high; the top level's indentation band starts at Margin 4 and is Indent 18 wide, so its
// vertical line runs at x 13; buttons are 9 x 9, centred on that line at the row's middle (9).
#include "PaintTestSupport.h"
#include "platform/Themes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace painttest;

// A 200 x 200 client host with a tree painted into it, plus helpers that switch a single paint or
// selection option while leaving the others as they are.
class PaintPixels : public GuiTest {
protected:
    treetest::RecordingHost host = clientOf(200, 200);
    PaintedTree tree { &host };

    void setPaint(TTreePaintOption option, bool on)
    {
        tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions().Set(option, on));
    }
    void setSelection(TTreeSelectionOption option, bool on)
    {
        tree.TreeOptions().SetSelectionOptions(
            tree.TreeOptions().SelectionOptions().Set(option, on));
    }
    // Rows erase in colour instead of the tree's colour.
    void eraseWith(TColor color)
    {
        // eaColor makes the row erase with itemColor, so pixels the tree leaves untouched after
        // erasing show color rather than the tree's own.
        tree.OnBeforeItemErase = [color](TBaseTree&, TCanvas&, PTreeNode, TRect, TColor& itemColor,
                                     TItemEraseAction& action) {
            itemColor = color;
            action = eaColor;
        };
    }
};

// The header's layout gives Margin 4 plus half of Indent 18, which is x 13.
constexpr int LineX = 13;

TEST_F(PaintPixels, DottedLinesKeepTheirPhaseAcrossRowsAndScrolling)
{
    setPaint(toShowButtons, false);
    // Odd row heights put row tops on both phases of the pattern.
    for (int height : { 18, 17 }) {
        tree.Clear();
        tree.SetDefaultNodeHeight(std::uint32_t(height));
        tree.SetRootNodeCount(40);
        // 18 / 2 is 9, and 17 / 2 = 8.5 rounds up to 9, so both heights put the middle at 9.
        const int middle = 9; // half the height, rounded
        for (int offset : { 0, -7, -36 }) {
            SCOPED_TRACE(testing::Message() << "rows of " << height << " scrolled by " << offset);
            tree.SetOffsetY(offset);
            ASSERT_EQ(tree.OffsetY(), offset);
            TBitmap shot = tree.Shot();
            // The first row's line starts at its middle; from the second row on it runs through.
            for (int y = std::max(0, height + offset); y < 120; ++y) {
                int treeY = y - offset;
                // The dot phase follows tree coordinates, not client ones. With rows of 17 at
                // offset -7, client y 10 is tree y 17, and 13 + 17 = 30 is even, so that pixel is
                // ink. An odd offset must not shift the pattern.
                bool ink = (LineX + treeY) % 2 == 0;
                ASSERT_EQ(at(shot, LineX, y), ink ? Line : Back)
                    << "vertical line at client y " << y;
                // Picks the middle pixel of each row in tree coordinates. The horizontal line
                // there runs from x 13 to the indentation band's end at 4 + 18 = 22.
                if (treeY % height == middle) {
                    // Each row's horizontal line runs from the vertical line to the band's end.
                    for (int x = LineX; x < 22; ++x)
                        ASSERT_EQ(at(shot, x, y), (x + treeY) % 2 == 0 ? Line : Back)
                            << x << "," << y;
                    EXPECT_EQ(at(shot, 22, y), Back) << "the line stops at the band's end";
                }
            }
        }
    }
}

TEST_F(PaintPixels, LineStylesAndTheFirstAndLastRows)
{
    tree.SetRootNodeCount(3);
    setPaint(toShowButtons, false);
    tree.SetLineStyle(lsSolid);
    TBitmap shot = tree.Shot();
    // Three rows span y 0..53. The solid line runs from the first row's middle (9) to the last
    // row's middle (36 + 9).
    for (int y = 9; y < 54 - 9; ++y)
        ASSERT_EQ(at(shot, LineX, y), Line) << "a solid line through the middle rows at " << y;
    EXPECT_EQ(at(shot, LineX, 8), Back) << "the first row's line starts at its middle";
    EXPECT_EQ(at(shot, LineX, 36 + 10), Back) << "the last row's line ends at its middle";
    EXPECT_EQ(at(shot, LineX, 60), Back) << "below the last row only the background";

    tree.SetLineStyle(lsCustomStyle);
    // Four pixels of the background colour, then four of the line colour, in every row.
    tree.OnGetLineStyle = [](TBaseTree&, TLinePatternBits& bits) { bits.fill(0xF0); };
    shot = tree.Shot();
    for (int y = 20; y < 30; ++y)
        EXPECT_EQ(at(shot, LineX, y), Line) << "x 13 falls on a clear bit";
    EXPECT_EQ(at(shot, 15, 9), Line);
    EXPECT_EQ(at(shot, 16, 9), Back) << "x 16 starts the set bits again";
    EXPECT_EQ(at(shot, 19, 9), Back);
    EXPECT_EQ(at(shot, 20, 9), Line);
}

TEST_F(PaintPixels, ButtonsByStyleAndFillMode)
{
    constexpr TColor RowColor = RGB(255, 220, 220);
    eraseWith(RowColor);
    tree.SetRootNodeCount(2);
    PTreeNode first = tree.GetFirstChild(nullptr);
    tree.SetChildCount(first, 1);
    tree.SetChildCount(first->NextSibling, 1);
    tree.ToggleNode(first);
    // The buttons of rows 0 (expanded: minus) and 2 (collapsed: plus) lie at x 9..17.
    const int minusTop = 5, plusTop = 36 + 5, left = 9;
    struct Case {
        TTreeButtonStyle style;
        TTreeButtonFillMode fill;
        TColor inside;
    };
    const TColor window = ColorToRGB(clWindow);
    for (Case c :
        { Case { bsRectangle, fmTreeColor, Back }, Case { bsRectangle, fmWindowColor, window },
            Case { bsRectangle, fmTransparent, RowColor } }) {
        SCOPED_TRACE(testing::Message() << "fill mode " << int(c.fill));
        tree.SetColor(RGB(250, 250, 240));
        tree.SetButtonStyle(c.style);
        tree.SetButtonFillMode(c.fill);
        TBitmap shot = tree.Shot();
        // With fmTreeColor, the button takes the tree colour set just above, not the Back listed
        // in the case.
        TColor inside = c.fill == fmTreeColor ? RGB(250, 250, 240) : c.inside;
        for (int top : { minusTop, plusTop }) {
            EXPECT_EQ(at(shot, left, top), Line) << "frame in the tree line colour";
            EXPECT_EQ(at(shot, left + 8, top + 8), Line);
            EXPECT_EQ(at(shot, left + 1, top + 1), inside);
            // The bar runs along the button's middle line (top + 4) from left + 2 to left + 6, one
            // pixel inside the frame on each side.
            EXPECT_EQ(at(shot, left + 2, top + 4), clBlack) << "the bar in the font colour";
            EXPECT_EQ(at(shot, left + 6, top + 4), clBlack);
            // left + 7 lies inside the frame but past the bar. Filled modes show their fill there.
            // The transparent mode shows the row's horizontal dotted line, so the pixel alternates
            // with the (x + y) phase between Line and the tree's colour.
            if (c.fill != fmTransparent) {
                EXPECT_EQ(at(shot, left + 7, top + 4), inside);
            } else {
                EXPECT_EQ(at(shot, left + 7, top + 4),
                    (left + 7 + top + 4) % 2 == 0 ? Line : RGB(250, 250, 240))
                    << "the row's dotted line shows through";
            }
        }
        EXPECT_EQ(at(shot, left + 4, minusTop + 2), inside) << "minus has no upright";
        EXPECT_EQ(at(shot, left + 4, plusTop + 2), clBlack) << "plus has one";
        EXPECT_EQ(at(shot, left + 4, plusTop + 6), clBlack);
    }

    tree.SetButtonFillMode(fmShaded);
    TBitmap shaded = tree.Shot();
    // Two interior pixels of the minus button, near its top and near its bottom. The checks need
    // the top one's red to equal its blue and to exceed the bottom one's red.
    TColor top = at(shaded, left + 1, minusTop + 1), bottom = at(shaded, left + 1, minusTop + 7);
    EXPECT_EQ(GetRValue(top), GetBValue(top));
    EXPECT_GT(GetRValue(top), GetRValue(bottom)) << "shaded from light to darker";

    // The fill mode stays fmShaded. The checks only expect the triangle's glyph and RowColor
    // around it.
    tree.SetButtonStyle(bsTriangle);
    TBitmap triangles = tree.Shot();
    EXPECT_EQ(at(triangles, left + 4, minusTop + 3), clBlack) << "minus points down";
    EXPECT_EQ(at(triangles, left + 2, minusTop + 6), RowColor);
    EXPECT_EQ(at(triangles, left + 3, plusTop + 4), clBlack) << "plus points right";
    EXPECT_EQ(at(triangles, left + 7, plusTop + 2), RowColor);
    EXPECT_EQ(at(triangles, left + 1, plusTop + 1), RowColor) << "the rest is transparent";
}

TEST_F(PaintPixels, DropMarksAboveAndBelowAndTheDropTarget)
{
    tree.SetRootNodeCount(3);
    setSelection(toFullRowSelect, true);
    PTreeNode middle = tree.GetFirstChild(nullptr)->NextSibling;
    // The middle node's row spans y 18..35. dmAbove marks at its top and dmBelow marks at its
    // bottom.
    const int top = 18, bottom = 36;
    tree.SetDropTarget(middle, dmAbove);
    TBitmap above = tree.Shot();
    EXPECT_EQ(at(above, 100, top), DropMark);
    EXPECT_EQ(at(above, 100, top + 1), DropMark);
    // Across the middle the mark is 2 pixels high (y 18..19). At x 2 it still reaches y 22, so the
    // ends are taller.
    EXPECT_EQ(at(above, 100, top + 3), Back) << "the bar is two pixels high in the middle";
    EXPECT_EQ(at(above, 2, top + 4), DropMark) << "and six at the ends";
    EXPECT_EQ(at(above, 100, bottom - 2), Back);

    tree.SetDropTarget(middle, dmBelow);
    TBitmap below = tree.Shot();
    // dmBelow draws its 2-pixel bar on y 33..34, leaving the row's last pixel (35) and y 32 clear.
    EXPECT_EQ(at(below, 100, bottom - 2), DropMark);
    EXPECT_EQ(at(below, 100, bottom - 3), DropMark);
    EXPECT_EQ(at(below, 100, bottom - 4), Back);
    EXPECT_EQ(at(below, 100, top + 1), Back);

    tree.SetDropTarget(middle, dmOnNode);
    TBitmap on = tree.Shot();
    EXPECT_EQ(at(on, 100, top + 9), DropTarget) << "the target's row is filled";
    EXPECT_EQ(at(on, 100, top), DropTargetBorder);
    EXPECT_EQ(at(on, 100, top + 1), DropTarget) << "no mark on the node itself";

    setPaint(toShowDropmark, false);
    tree.SetDropTarget(middle, dmAbove);
    EXPECT_EQ(at(tree.Shot(), 100, top + 1), Back) << "no mark without toShowDropmark";
}

TEST_F(PaintPixels, SelectionByFocusAndOptions)
{
    tree.SetRootNodeCount(2);
    PTreeNode node = tree.GetFirstChild(nullptr);
    tree.SetSelected(node, true);
    // Two spaces: a text that has a width but no glyphs.
    tree.Caption = [](PTreeNode) { return u"  "; };
    // The text starts after the margin and one indentation band. With no buttons or images, that
    // is x 22.
    const int textLeft = 4 + 18; // margin and the root's indentation
    struct Case {
        const char* name;
        bool focus;
        TTreePaintOptions on;
        bool fullRow;
        TColor inside;
        TColor edge;
    };
    const TColor blended = RGB(127, 207, 127); // half white, half (0, 160, 0)
    const std::vector<Case> cases {
        { "focused", true, {}, false, FocusedSel, FocusedSelBorder },
        { "unfocused", false, {}, false, UnfocusedSel, UnfocusedSelBorder },
        { "popup mode looks focused", false, { toPopupMode }, false, FocusedSel, FocusedSelBorder },
        { "hidden when unfocused", false, { toHideSelection }, false, Back, Back },
        { "hide selection keeps it while focused", true, { toHideSelection }, false, FocusedSel,
            FocusedSelBorder },
        { "always hidden", true, { toAlwaysHideSelection }, false, Back, Back },
        { "blended", true, { toUseBlendedSelection }, false, blended, blended },
        { "full row", true, {}, true, FocusedSel, FocusedSelBorder },
    };
    const TTreePaintOptions defaults = tree.TreeOptions().PaintOptions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.HasFocus = c.focus;
        TTreePaintOptions options = defaults;
        // The focus rectangle is hidden, so the frame pixels checked below carry only the
        // selection's border colour.
        options.Include(toHideFocusRect);
        // Only the four options under test vary from case to case. Every other paint option keeps
        // its default.
        for (TTreePaintOption o :
            { toPopupMode, toHideSelection, toAlwaysHideSelection, toUseBlendedSelection })
            options.Set(o, c.on.Contains(o));
        tree.TreeOptions().SetPaintOptions(options);
        setSelection(toFullRowSelect, c.fullRow);
        TBitmap shot = tree.Shot();
        int width = tree.GetDisplayRect(node, NoColumn, true).Width();
        ASSERT_GT(width, 8);
        EXPECT_EQ(at(shot, textLeft + width / 2, 9), c.inside);
        EXPECT_EQ(at(shot, c.fullRow ? 0 : textLeft, 9), c.edge)
            << "the frame at the selection's left";
        // y 0 is the row's top edge, where the selection frame runs above the text's middle.
        EXPECT_EQ(at(shot, textLeft + width / 2, 0), c.edge);
        // Three pixels past the text's right edge, which is outside a text-only selection but
        // inside a full-row one.
        EXPECT_EQ(at(shot, textLeft + width + 3, 9), c.fullRow ? c.inside : Back)
            << "right of the text only in full-row selection";
        EXPECT_EQ(at(shot, textLeft + width / 2, 18 + 9), Back) << "the next row is not selected";
    }
}

TEST_F(PaintPixels, TheSelectionCoversTheTextRectangleOfEachAlignment)
{
    tree.SetRootNodeCount(2);
    PTreeNode node = tree.GetFirstChild(nullptr);
    tree.SetSelected(node, true);
    tree.Caption = [](PTreeNode) { return u"  "; };
    setPaint(toHideFocusRect, true);
    for (TAlignment alignment : { taLeftJustify, taRightJustify, taCenter }) {
        SCOPED_TRACE(int(alignment));
        tree.SetAlignment(alignment);
        TRect text = tree.GetDisplayRect(node, NoColumn, true);
        ASSERT_GT(text.Width(), 8);
        TBitmap shot = tree.Shot();
        // Above the tree line at the row's middle.
        const int y = text.Top + 4;
        EXPECT_EQ(at(shot, text.Left - 1, y), Back);
        EXPECT_EQ(at(shot, text.Left, y), FocusedSelBorder);
        EXPECT_EQ(at(shot, (text.Left + text.Right) / 2, y), FocusedSel);
        EXPECT_EQ(at(shot, text.Right - 1, y), FocusedSelBorder);
        // Right alignment can put text.Right at the client's edge. That pixel would then be
        // outside the shot.
        if (text.Right < shot.Width()) {
            EXPECT_EQ(at(shot, text.Right, y), Back);
        }
    }
}

TEST_F(PaintPixels, FocusRectangleOnlyWhileFocused)
{
    tree.SetRootNodeCount(2);
    setSelection(toFullRowSelect, true);
    PTreeNode node = tree.GetFirstChild(nullptr);
    tree.SetSelected(node, true);
    tree.SetFocusedNode(node);
    // True if any pixel along the top edge at x 40..49 is not the frame colour, which is where the
    // focus rectangle's dots show over the selection frame.
    auto edgeMarked = [&](TBitmap shot) {
        for (int x = 40; x < 50; ++x)
            if (at(shot, x, 0) != FocusedSelBorder)
                return true;
        return false;
    };
    EXPECT_TRUE(edgeMarked(tree.Shot())) << "dotted over the selection frame";
    setPaint(toHideFocusRect, true);
    EXPECT_FALSE(edgeMarked(tree.Shot()));
    setPaint(toHideFocusRect, false);
    tree.HasFocus = false;
    // Without focus, the same edge pixels show the plain unfocused frame, so no focus rectangle is
    // drawn.
    EXPECT_EQ(at(tree.Shot(), 45, 0), UnfocusedSelBorder);
    EXPECT_EQ(at(tree.Shot(), 46, 0), UnfocusedSelBorder);
}

TEST_F(PaintPixels, SelectedOnlyPaintsSelectedBranchesAndLeavesTheRest)
{
    tree.SetRootNodeCount(3);
    PTreeNode a = tree.GetFirstChild(nullptr), b = a->NextSibling;
    tree.SetChildCount(a, 2);
    tree.SetChildCount(b, 2);
    tree.FullExpand();
    tree.SetSelected(b, true);
    // Rows: a 0, a's children 18 and 36, b 54, b's children 72 and 90, c 108.
    constexpr TColor Untouched = RGB(255, 0, 255);
    TBitmap shot(200, 200);
    // The bitmap is pre-filled with a colour the tree does not paint, so rows skipped under
    // tpfSelectedOnly keep it.
    shot.Canvas().Brush().SetColor(Untouched);
    shot.Canvas().FillRect({ 0, 0, 200, 200 });
    TTreePaintFlags flags = WindowPaintFlags;
    flags.Include(tpfSelectedOnly);
    tree.PaintTree(shot.Canvas(), { 0, 0, 200, 200 }, { 0, 0 }, flags);
    for (int row = 0; row < 7; ++row) {
        // Rows 3..5 are b and its two children. With tpfSelectedOnly, the selected b and
        // everything below it is painted, while a, its children and c are not.
        bool painted = row >= 3 && row <= 5;
        EXPECT_EQ(at(shot, 150, row * 18 + 4) != Untouched, painted) << "row " << row;
    }
    // The rows end at y 126, so y 150 is below the last row. It still receives the background
    // under tpfSelectedOnly.
    EXPECT_EQ(at(shot, 150, 150), Back) << "the background below the last row";
}

TEST_F(PaintPixels, RowsTakeTheirOwnHeights)
{
    tree.SetRootNodeCount(4);
    setSelection(toFullRowSelect, true);
    setSelection(toMultiSelect, true);
    const int heights[] = { 18, 30, 12, 25 };
    int i = 0;
    for (PTreeNode node = tree.GetFirstChild(nullptr); node; node = node->NextSibling, ++i) {
        tree.SetNodeHeight(node, std::uint32_t(heights[i]));
        tree.SetSelected(node, i % 2 == 1);
    }
    // The window starts 5 pixels into the first row.
    TBitmap shot(200, 200);
    // The window starts at tree y 5 and is drawn at client y 0, so the first row occupies client y
    // -5..12 and the others follow at 13, 43 and 55.
    tree.PaintTree(shot.Canvas(), { 0, 5, 200, 205 }, { 0, 0 }, WindowPaintFlags);
    int top = -5;
    for (int row = 0; row < 4; ++row) {
        const int h = heights[row];
        SCOPED_TRACE(testing::Message() << "row at " << top << " of height " << h);
        bool selected = row % 2 == 1;
        // The first row's top is above the shot, so only its bottom and middle are checked.
        if (top >= 0) {
            EXPECT_EQ(at(shot, 150, top), selected ? FocusedSelBorder : Back);
        }
        EXPECT_EQ(at(shot, 150, top + h - 1), selected ? FocusedSelBorder : Back);
        EXPECT_EQ(at(shot, 150, top + h / 2), selected ? FocusedSel : Back);
        top += h;
    }
    // The rows end at 80 after -5 + 18 + 30 + 12 + 25, and below that is background.
    EXPECT_EQ(at(shot, 150, top), Back);
}

TEST_F(PaintPixels, BackgroundPicturesStayFixedToTheTree)
{
    // An 8 x 6 picture, white with one red pixel at its top left.
    TBitmap picture(8, 6);
    picture.Canvas().SetPixels(0, 0, clRed);
    tree.SetBackground(picture);
    tree.SetBackgroundOffsetX(3);
    tree.SetBackgroundOffsetY(5);
    setPaint(toShowBackground, true);
    for (TTreePaintOption o : { toShowTreeLines, toShowButtons, toShowRoot })
        setPaint(o, false);
    tree.SetRootNodeCount(20); // 360 pixels, past the 200 of the window
    auto expectTiles = [&](TBitmap& shot, int treeTop, const TRect& area) {
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) {
                // A pixel is red where x - 3 and the tree y minus 5 are both multiples of the
                // picture's size. The + 8 and + 6 keep the remainders non-negative. For example,
                // scrolled by 7, client y 4 is tree y 11, and 11 - 5 = 6, so x 3, 11, 19 ... are
                // red.
                bool red = ((x - 3) % 8 + 8) % 8 == 0 && ((y + treeTop - 5) % 6 + 6) % 6 == 0;
                ASSERT_EQ(at(shot, x, y), red ? clRed : clWhite)
                    << x << "," << y << " tree top " << treeTop;
            }
    };
    tree.SetOffsetY(-7);
    TBitmap scrolled = tree.Shot();
    expectTiles(scrolled, 7, { 0, 0, 40, 60 });

    // A window over the last rows and the area below them: the same tiling throughout.
    TBitmap end(40, 60);
    // Twenty rows end at tree y 360, so this window covers the last 20 pixels of rows and 40
    // pixels below them. The tiling must not restart at the last node.
    tree.PaintTree(end.Canvas(), { 0, 340, 40, 400 }, { 0, 0 }, WindowPaintFlags);
    expectTiles(end, 340, { 0, 0, 40, 60 });

    // With toStaticBackground, the picture is drawn once at the offsets instead of tiled. The
    // check expects a single red pixel at 3,5 and Back everywhere else in the window.
    setPaint(toStaticBackground, true);
    TBitmap still(40, 40);
    tree.PaintTree(still.Canvas(), { 0, 0, 40, 40 }, { 0, 0 }, WindowPaintFlags);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(at(still, x, y), x == 3 && y == 5 ? clRed : Back)
                << "once, at the offsets " << x << "," << y;
}

TEST_F(PaintPixels, CheckAndNodeImagesTakeTheirSlots)
{
    tree.SetRootNodeCount(2);
    tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions().Include(toCheckSupport));
    PTreeNode node = tree.GetFirstChild(nullptr);
    tree.SetCheckType(node, ctCheckBox);
    // A solid blue 16 x 16 normal image and a green state image.
    TBitmap strip(32, 16);
    strip.Canvas().Brush().SetColor(clBlue);
    strip.Canvas().FillRect({ 0, 0, 16, 16 });
    strip.Canvas().Brush().SetColor(clGreen);
    strip.Canvas().FillRect({ 16, 0, 32, 16 });
    TImageList images;
    images.SetSize(16, 16);
    images.Add(strip);
    tree.SetImages(&images);
    tree.SetStateImages(&images);
    tree.OnGetImageIndex
        = [](TBaseTree&, PTreeNode, TTreeImageKind kind, TColumnIndex, bool&, int& index) {
              // Every node gets state image 1 (green) and normal image 0 (blue). Overlay -1 draws
              // no overlay.
              index = kind == ikState ? 1 : kind == ikOverlay ? -1 : 0;
          };
    setPaint(toShowTreeLines, false);
    TBitmap shot = tree.Shot();
    // Margin 4 and one indentation band: check box at 22, state image at 40, normal image at 58.
    const int v = 9; // (18 - 16) * 50% + 8
    int marked = 0;
    // Counts the pixels in the 16 x 16 check box slot at x 22..37 that differ from the background.
    for (int y = 1; y < 17; ++y)
        for (int x = 22; x < 38; ++x)
            marked += at(shot, x, y) != Back;
    EXPECT_GT(marked, 20) << "the check box's frame";
    // The state image slot is x 40..55. x 56 and 57 are a gap, and the normal image starts at 58.
    EXPECT_EQ(at(shot, 40, v - 8), clGreen);
    EXPECT_EQ(at(shot, 55, v), clGreen);
    EXPECT_EQ(at(shot, 56, v), Back) << "two pixels between images";
    EXPECT_EQ(at(shot, 58, v - 8), clBlue);
    EXPECT_EQ(at(shot, 73, v + 7), clBlue);
    // The second row has no check type, so its state image occupies x 22..37 and its normal image
    // occupies x 40..55.
    EXPECT_EQ(at(shot, 22 + 8, 18 + v), clGreen)
        << "no check box for check type 0: the state image moves up";
    EXPECT_EQ(at(shot, 40, 18 + v), clBlue) << "the next row's images start at the state slot";
    // x 58 is the first column of the normal image in the first row.
    EXPECT_EQ(tree.GetHitTestInfoAt(58, v, true).HitPositions & hiOnNormalIcon, hiOnNormalIcon)
        << "hit testing agrees with the painted slots";

    tree.SetSelected(node, true);
    TBitmap selected = tree.Shot();
    EXPECT_NE(at(selected, 60, v), clBlue) << "a selected node's image is blended";
}

} // namespace

namespace {

TEST_F(PaintPixels, RubberBandDottedOrBlended)
{
    tree.SetRootNodeCount(5);
    for (TTreePaintOption o : { toShowTreeLines, toShowButtons })
        setPaint(o, false);
    // A band from the middle of the first row to past the last one, in tree coordinates.
    tree.SetDrawSelectionRect({ 120, 9, 40, 150 });
    EXPECT_EQ(at(tree.Shot(), 80, 40), Back) << "drawn only while selecting";
    // Setting the band alone draws nothing. The band is painted only while tsDrawSelecting is set.
    tree.DoStateChange({ tsDrawSelecting });

    TBitmap dotted = tree.Shot();
    int marked = 0;
    for (int x = 40; x < 120; ++x)
        marked += at(dotted, x, 9) != Back;
    EXPECT_GT(marked, 30) << "a dotted frame along the band's top";
    EXPECT_EQ(at(dotted, 80, 40), Back) << "nothing inside";

    tree.SetDrawSelectionMode(smBlendedRectangle);
    tree.Colors().SetSelectionRectangleBlendColor(RGB(0, 0, 255));
    tree.Colors().SetSelectionRectangleBorderColor(RGB(0, 0, 100));
    TBitmap blended = tree.Shot();
    // An even mix of the blend colour with white gives (127, 127, 255).
    EXPECT_EQ(at(blended, 80, 40), RGB(127, 127, 255)) << "half the blend colour inside";
    EXPECT_EQ(at(blended, 80, 9), RGB(0, 0, 100)) << "framed in the border colour";
    EXPECT_EQ(at(blended, 40, 60), RGB(0, 0, 100));
    EXPECT_EQ(at(blended, 80, 120), RGB(127, 127, 255)) << "also below the last node";
    EXPECT_EQ(at(blended, 80, 149), RGB(0, 0, 100));
    EXPECT_EQ(at(blended, 130, 40), Back);
    // Leaves tsDrawSelecting again.
    tree.DoStateChange({}, { tsDrawSelecting });
}

TEST_F(PaintPixels, ARubberBandDraggedWithTheMouseIsPainted)
{
    tree.SetRootNodeCount(5);
    for (TTreePaintOption o : { toShowTreeLines, toShowButtons })
        setPaint(o, false);
    setSelection(toMultiSelect, true);
    // The captions are empty: right of the margin the rows have nothing to click on.
    auto mouse = [&](UINT msg, int x, int y) {
        TMessage m { msg, msg == WM_LBUTTONUP ? 0u : UINT(MK_LBUTTON), PointToLParam({ x, y }), 0 };
        tree.WndProc(m);
    };
    // The press lands on empty row space at the band's start, and the moves drag it past the last
    // row, which starts drag selecting instead of clicking a node.
    mouse(WM_LBUTTONDOWN, 120, 9);
    mouse(WM_MOUSEMOVE, 80, 40);
    mouse(WM_MOUSEMOVE, 40, 150);
    ASSERT_TRUE(tree.TreeStates().Contains(tsDrawSelecting));

    TBitmap shot = tree.Shot();
    int top = 0, bottom = 0;
    for (int x = 40; x < 120; ++x) {
        top += at(shot, x, 9) != Back;
        bottom += at(shot, x, 149) != Back;
    }
    EXPECT_GT(top, 30) << "a dotted frame along the band's top";
    EXPECT_GT(bottom, 30) << "and along its bottom, below the last node";
    EXPECT_EQ(at(shot, 80, 40), Back) << "nothing inside";

    // The release ends drag selecting, and the band disappears from the next paint.
    mouse(WM_LBUTTONUP, 40, 150);
    EXPECT_EQ(at(tree.Shot(), 80, 9), Back) << "gone with the release";
}

TEST_F(PaintPixels, ThemedChecksNeedThemesOnBothSides)
{
    tree.SetRootNodeCount(1);
    tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions().Include(toCheckSupport));
    tree.SetCheckType(tree.GetFirstChild(nullptr), ctCheckBox);
    tree.SetCheckState(tree.GetFirstChild(nullptr), csCheckedNormal);
    auto checkPixels = [&] {
        TBitmap shot = tree.Shot();
        std::vector<TColor> pixels;
        for (int y = 1; y < 17; ++y)
            for (int x = 22; x < 38; ++x)
                pixels.push_back(at(shot, x, y));
        return pixels;
    };
    const auto plain = checkPixels();
    // The host reports themes while the theme service stays disabled, and the check box is
    // expected to stay unchanged.
    host.Themes = true;
    EXPECT_EQ(checkPixels(), plain) << "the theme service is off";
    ThemeServices().SetThemesEnabled(true);
    const auto themed = checkPixels();
    setPaint(toThemeAware, false);
    const auto unaware = checkPixels();
    // The theme service is switched off again before the checks, so the setting is back to off
    // whatever they find.
    ThemeServices().SetThemesEnabled(false);
    EXPECT_NE(themed, plain);
    EXPECT_EQ(unaware, plain) << "without toThemeAware the tree draws its own images";
}

} // namespace

namespace {

TEST_F(PaintPixels, HorizontalGridLinesAndBands)
{
    tree.SetRootNodeCount(2);
    tree.SetChildCount(tree.GetFirstChild(nullptr), 2);
    tree.FullExpand();
    setPaint(toShowHorzGridLines, true);
    setPaint(toShowButtons, false);
    TBitmap shot = tree.Shot();
    for (int row = 0; row < 4; ++row) {
        // Each row's grid line is on its last pixel, row * 18 + 17, dotted with the same (x + y)
        // phase as the tree lines.
        int y = row * 18 + 17;
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(at(shot, 100 + x, y), (100 + x + y) % 2 == 0 ? Grid : Back)
                << "row " << row << " x " << x;
    }
    TTreePaintFlags noGrid = WindowPaintFlags;
    noGrid.Exclude(tpfGridLines);
    EXPECT_EQ(at(tree.Shot(noGrid), 101, 18), Back) << "grid lines only with tpfGridLines";

    // Bands: lines at the bands' left edges, the grid line from the end of the indentation.
    tree.SetLineMode(lmBands);
    TBitmap bands = tree.Shot();
    const int childRow = 18;
    EXPECT_EQ(at(bands, 4, childRow + 4), (4 + childRow + 4) % 2 == 0 ? Line : Back)
        << "band edge at the margin";
    EXPECT_EQ(at(bands, 5, childRow + 4), (5 + childRow + 4) % 2 == 0 ? Line : Back);
    EXPECT_EQ(at(bands, 13, childRow + 4), Back) << "no line in the middle of a band";
    EXPECT_EQ(at(bands, 10, childRow + 17), Back) << "no grid line across the indentation";
    // x 41 lies past the child's indentation, where the grid line starts in band mode.
    EXPECT_EQ(at(bands, 40 + 1, childRow + 17), (41 + childRow + 17) % 2 == 0 ? Grid : Back);
}

TEST_F(PaintPixels, SelectedTextKeepsItsColourWhenTheSelectionIsNotDrawn)
{
    tree.SetRootNodeCount(1);
    PTreeNode node = tree.GetFirstChild(nullptr);
    tree.Caption = [](PTreeNode) { return u"WWWW"; };
    tree.SetSelected(node, true);
    TRect text = tree.GetDisplayRect(node, NoColumn, true);
    // One pixel is trimmed on each side so the count excludes the selection's frame.
    text.Inflate(-1, -1); // inside the selection's frame
    TBitmap shot = tree.Shot();
    EXPECT_EQ(InkIn(shot, text), 0) << "highlight text on the selection colour";
    // With the selection never drawn, the text uses the font colour on the tree colour instead of
    // the highlight text colour.
    setPaint(toAlwaysHideSelection, true);
    shot = tree.Shot();
    EXPECT_GT(InkIn(shot, text), 10) << "the font colour on the tree's colour";
}

TEST_F(PaintPixels, BevelAndBorderStrip)
{
    TBitmap frame(20, 20);
    tree.Colors().SetBorderColor(RGB(10, 20, 30));
    // With no bevel and no border, the whole rectangle comes back as the client area.
    EXPECT_EQ(tree.PaintBorder(frame.Canvas(), { 0, 0, 20, 20 }), (TRect { 0, 0, 20, 20 }))
        << "no bevel, no border";
    tree.SetBevelKind(bkTile);
    tree.SetBevelInner(bvNone);
    tree.SetBevelOuter(bvRaised);
    tree.SetBorderWidth(2);
    // A single raised outer bevel line (1 pixel) plus a 2-pixel border strip inset the client area
    // by 3 on each side.
    EXPECT_EQ(tree.PaintBorder(frame.Canvas(), { 0, 0, 20, 20 }), (TRect { 3, 3, 17, 17 }));
    EXPECT_EQ(at(frame, 0, 10), ColorToRGB(clBtnHighlight)) << "raised: light left and top";
    EXPECT_EQ(at(frame, 19, 10), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(frame, 1, 10), RGB(10, 20, 30)) << "the border strip inside the bevel";
    EXPECT_EQ(at(frame, 2, 10), RGB(10, 20, 30));
    EXPECT_EQ(at(frame, 3, 10), clWhite);
}

} // namespace

namespace {

TEST_F(PaintPixels, StaticTextFollowsTheNormalText)
{
    tree.SetRootNodeCount(1);
    PTreeNode node = tree.GetFirstChild(nullptr);
    tree.OnGetText = [](TCustomStringTree&, PTreeNode, TColumnIndex, TVSTTextType type,
                         std::u16string& text) { text = type == ttNormal ? u"WW" : u"WWWW"; };
    TRect text = tree.GetDisplayRect(node, NoColumn, true);
    // Starts 2 pixels after the normal text's rectangle and runs to the right edge of the first
    // row.
    const TRect after { text.Right + 2, 0, 200, 18 };
    TBitmap plain = tree.Shot();
    EXPECT_EQ(InkIn(plain, after), 0) << "no static text by default";
    tree.SetStringOptions(tree.StringOptions().Include(toShowStaticText));
    TBitmap shot = tree.Shot();
    int grey = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = after.Left; x < after.Right; ++x)
            grey += at(shot, x, y) != Back;
    EXPECT_GT(grey, 10) << "drawn after the text in the grey text colour";
    EXPECT_GT(InkIn(shot, text), 5) << "the normal text as before";
}

} // namespace
