// The painter's kept state: button pictures made only when their look changes, the line pattern
// of each style in the tree's phase, the drop mark, and the row bitmap kept from frame to frame
// (and not lent to a frame painted during another one).
#include "treeview/TreePainter.h"

#include "PaintTestSupport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace painttest;

class TreePainterTest : public GuiTest { };

constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Green = RGB(0, 255, 0);
constexpr TColor Blue = RGB(0, 0, 255);

// Counts how often the tree makes its button pictures and line pattern.
class CountingTree : public PaintedTree {
public:
    using PaintedTree::PaintedTree;
    int Prepared = 0;

protected:
    void PrepareBitmaps(bool needButtons, bool needLines) override
    {
        ++Prepared;
        PaintedTree::PrepareBitmaps(needButtons, needLines);
    }
};

// The first paint builds the pictures and the counter is zeroed after it, so only a rebuild caused
// by a later paint shows up in Prepared.
TEST_F(TreePainterTest, TheTreeMakesItsPicturesAgainOnlyWhenTheirLookChanges)
{
    treetest::RecordingHost host = clientOf(100, 60);
    CountingTree tree { &host };
    tree.SetRootNodeCount(2);
    tree.SetChildCount(tree.GetFirstChild(nullptr), 1);
    tree.Shot();
    tree.Prepared = 0;
    tree.Shot();
    EXPECT_EQ(tree.Prepared, 0) << "the same look twice";

    // Each change names itself for the trace, alters the tree through apply, and states in newLook
    // whether the button pictures or line pattern must be rebuilt.
    struct Change {
        const char* what;
        std::function<void(CountingTree&)> apply;
        bool newLook;
    };
    // The changes build on one another on the same tree, so each starts from the look the previous
    // one left; indent and selection colour are expected to leave the pictures alone.
    const std::vector<Change> changes {
        { "button style", [](CountingTree& t) { t.SetButtonStyle(bsTriangle); }, true },
        { "fill mode", [](CountingTree& t) { t.SetButtonFillMode(fmShaded); }, true },
        { "line style", [](CountingTree& t) { t.SetLineStyle(lsSolid); }, true },
        { "line colour", [](CountingTree& t) { t.Colors().SetTreeLineColor(RGB(1, 2, 3)); }, true },
        { "tree colour", [](CountingTree& t) { t.SetColor(RGB(240, 240, 250)); }, true },
        { "font colour", [](CountingTree& t) { t.Font().SetColor(RGB(9, 9, 9)); }, true },
        { "indent", [](CountingTree& t) { t.SetIndent(30); }, false },
        { "selection colour", [](CountingTree& t) { t.Colors().SetFocusedSelectionColor(Red); },
            false },
    };
    // Each change is checked with two paints and no reset between them: the first must rebuild
    // exactly once when the look changed, and the second must add nothing, so the count still
    // reads 1.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(tree);
        tree.Prepared = 0;
        tree.Shot();
        EXPECT_EQ(tree.Prepared, c.newLook ? 1 : 0) << "at the next paint";
        tree.Shot();
        EXPECT_EQ(tree.Prepared, c.newLook ? 1 : 0) << "and not again";
    }
    // By this point every change has been applied, so the plus picture carries the triangle style
    // set by the first change.
    TBitmap plus = tree.PlusBitmap();
    EXPECT_EQ(plus.Canvas().Pixels(2, 4), RGB(0, 0, 0)) << "the triangle of the new look";

    // The owner's line style may change at any time: it is asked at every paint.
    int asked = 0;
    // The handler counts its calls and fills every byte of the pattern with 0xF0, so the result
    // can be checked in the tree's line pattern.
    tree.OnGetLineStyle = [&](TBaseTree&, TLinePatternBits& bits) {
        ++asked;
        bits.fill(0xF0);
    };
    tree.SetLineStyle(lsCustomStyle);
    tree.Shot();
    // Nothing changes between these two paints, yet the owner must be asked at each of them,
    // giving exactly two calls.
    tree.Shot();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(tree.LinePattern()[3], 0xF0);
}

// The painter is used here without any tree, and its pictures are built straight from a look.
TEST_F(TreePainterTest, ButtonPicturesOfEachStyle)
{
    TreePainter painter;
    TreeButtonLook look;
    look.TreeColor = RGB(250, 250, 240);
    look.LineColor = Blue;
    look.SignColor = RGB(0, 0, 0);
    painter.MakeButtons(look);
    TBitmap plus = painter.PlusBitmap(), minus = painter.MinusBitmap();
    // ASSERT ends the test on a wrong size, because every pixel read below assumes a 9 by 9
    // picture.
    ASSERT_EQ(plus.Width(), 9);
    ASSERT_EQ(painter.ButtonHeight(), 9);
    // Both pictures share the frame corners in the line colour, the face in the tree colour and
    // the horizontal bar across row 4 from x 2 to x 6.
    for (TBitmap* b : { &plus, &minus }) {
        EXPECT_EQ(b->Canvas().Pixels(0, 0), Blue) << "the frame";
        EXPECT_EQ(b->Canvas().Pixels(8, 8), Blue);
        EXPECT_EQ(b->Canvas().Pixels(1, 1), look.TreeColor) << "the face";
        EXPECT_EQ(b->Canvas().Pixels(2, 4), look.SignColor) << "the bar";
        EXPECT_EQ(b->Canvas().Pixels(6, 4), look.SignColor);
    }
    // Column 4 at row 2 is the only pixel checked that tells the plus from the minus.
    EXPECT_EQ(plus.Canvas().Pixels(4, 2), look.SignColor) << "the plus has an upright";
    EXPECT_EQ(minus.Canvas().Pixels(4, 2), look.TreeColor) << "the minus has none";

    // Only the style changes, so any difference in the new pictures comes from the triangle style.
    look.ButtonStyle = bsTriangle;
    painter.MakeButtons(look);
    plus = painter.PlusBitmap();
    minus = painter.MinusBitmap();
    // Pixels outside the triangle are painted in this key colour, and the bitmap is marked
    // transparent in it so those pixels are left out when the button is drawn.
    const TColor key = RGB(255, 0, 255);
    for (TBitmap* b : { &plus, &minus }) {
        EXPECT_TRUE(b->Transparent());
        EXPECT_EQ(b->TransparentColor(), key);
        EXPECT_EQ(b->Canvas().Pixels(8, 8), key) << "left out around the triangle";
    }
    // On row 4 the plus is inked at x 3 but not at x 7, so it points right; in column 4 the minus
    // is inked at y 4 but not at y 7, so it points down.
    EXPECT_EQ(plus.Canvas().Pixels(3, 4), RGB(0, 0, 0)) << "pointing right";
    EXPECT_EQ(plus.Canvas().Pixels(7, 4), key);
    EXPECT_EQ(minus.Canvas().Pixels(4, 4), RGB(0, 0, 0)) << "pointing down";
    EXPECT_EQ(minus.Canvas().Pixels(4, 7), key);
}

TEST_F(TreePainterTest, LinePatternOfEachStyleKeepsThePhaseOfTheTree)
{
    struct Case {
        TTreeLineStyle style;
        std::function<bool(int x, int treeY)> ink;
    };
    // A dot is inked where x plus the tree's y is even, so the phase follows the tree and not the
    // row bitmap; for a row at treeTop 1, pixel (5, 0) has tree y 1, giving 6, so it is inked.
    auto dotted = [](int x, int treeY) { return (x + treeY) % 2 == 0; };
    const std::vector<Case> cases {
        { lsSolid, [](int, int) { return true; } }, { lsDotted, dotted },
        { lsCustomStyle, dotted }, // until the owner fills it in
    };
    TreePainter painter;
    for (const Case& c : cases) {
        // The pattern is made once per style and reused for every row position below.
        painter.MakeLinePattern(c.style);
        // A row whose top lies at treeTop paints with the pattern's origin that far up.
        for (int treeTop : { 0, 1, 7, 18, 35 }) {
            SCOPED_TRACE(testing::Message() << "style " << int(c.style) << ", row at " << treeTop);
            TBitmap row(20, 20);
            TCanvas& canvas = row.Canvas();
            // Moving the brush origin up by treeTop lines the pattern up with tree coordinates,
            // which the expected ink computes as treeTop + y.
            canvas.SetBrushOrigin({ 0, -treeTop });
            // The first line is vertical at x 5 over the full height, and the second is horizontal
            // at y 12 over the full width.
            painter.DrawLine(canvas, { 5, 0, 6, 20 }, Blue, Back);
            painter.DrawLine(canvas, { 0, 12, 20, 13 }, Blue, Back);
            for (int y = 0; y < 20; ++y)
                ASSERT_EQ(canvas.Pixels(5, y), c.ink(5, treeTop + y) ? Blue : Back) << "y " << y;
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(canvas.Pixels(x, 12), c.ink(x, treeTop + 12) ? Blue : Back) << "x " << x;
            // Pixel (7, 7) lies on neither line, so drawing must not spill past the rectangles it
            // was given.
            EXPECT_EQ(canvas.Pixels(7, 7), Back) << "nothing off the lines";
        }
    }
}

TEST_F(TreePainterTest, DropMarksAboveAndBelowOnly)
{
    TreePainter painter;
    // A new painter starts with no drop mark.
    EXPECT_EQ(painter.DropMode(), dmNowhere);
    struct Case {
        TDropMode mode;
        bool top, bottom;
    };
    // Only dmAbove and dmBelow draw anything, the first along the top edge and the second near the
    // bottom; dmOnNode and dmNowhere leave the row untouched.
    for (Case c : { Case { dmNowhere, false, false }, Case { dmAbove, true, false },
             Case { dmOnNode, false, false }, Case { dmBelow, false, true } }) {
        SCOPED_TRACE(int(c.mode));
        painter.SetDropMode(c.mode);
        TBitmap row(60, 18);
        TCanvas& canvas = row.Canvas();
        canvas.Pen().SetColor(Green);
        canvas.Brush().SetColor(Blue);
        // The pen and brush are set to colours other than the defaults and copied, so the checks
        // at the end prove that DrawDropMark puts back what it used.
        const TPen pen = canvas.Pen();
        const TBrush brush = canvas.Brush();
        painter.DrawDropMark(canvas, { 0, 0, 60, 18 }, Red);
        // The mark of an 18 pixel row lies at y 0 for above and at y 16 for below, while the
        // middle row at y 9 stays background in every mode.
        EXPECT_EQ(canvas.Pixels(30, 0) == Red, c.top);
        EXPECT_EQ(canvas.Pixels(30, 16) == Red, c.bottom);
        EXPECT_EQ(canvas.Pixels(30, 9), Back) << "nothing in the middle";
        EXPECT_EQ(canvas.Pen(), pen);
        EXPECT_EQ(canvas.Brush(), brush);
    }
}

TEST_F(TreePainterTest, FramesKeepTheRowBitmapAndStartItAfresh)
{
    TreePainter painter;
    // The kept bitmap's address is taken before any frame starts, so Row can be checked to hand
    // out that same object.
    const TBitmap* kept = &painter.RowBitmap();
    {
        TreePainter::RowFrame frame = painter.StartFrame();
        TBitmap& row = frame.Row(100, 18);
        ASSERT_EQ(&row, kept);
        // A frame's first Row clears the bitmap even when it already has the size asked for.
        EXPECT_EQ(row.Canvas().Pixels(50, 9), Back) << "a frame's first row starts white";
        frame.Canvas().Brush().SetColor(Red);
        frame.Canvas().FillRect({ 0, 0, 100, 18 });
        EXPECT_EQ(frame.Row(100, 18).Canvas().Pixels(50, 9), Red)
            << "a row of the same size starts with what the last one left";
        // Asking for a taller row resizes the same bitmap, keeps the old pixels in its top 18 rows
        // and fills the added area with background.
        TBitmap& taller = frame.Row(100, 30);
        EXPECT_EQ(&taller, kept);
        EXPECT_EQ(taller.Height(), 30);
        EXPECT_EQ(taller.Canvas().Pixels(50, 9), Red) << "resizing keeps the top";
        EXPECT_EQ(taller.Canvas().Pixels(50, 25), Back);
        // Tools a frame leaves behind.
        TCanvas& canvas = frame.Canvas();
        canvas.Pen().SetColor(Green);
        canvas.Font().SetColor(Green);
        canvas.Font().SetHeight(-20);
        canvas.SetWindowOrg({ 40, 0 });
        canvas.SetBrushOrigin({ 0, -300 });
        canvas.SetClipRect({ 0, 0, 10, 10 });
    }
    // Ending the frame leaves the bitmap at 30 pixels high, so the next frame's Row(100, 30) needs
    // no resize.
    EXPECT_EQ(painter.RowBitmap().Height(), 30) << "the size stays for the next frame";

    // StartFrame gives back default pen, brush and font and zero window and brush origins,
    // whatever the last frame left on the canvas.
    TreePainter::RowFrame frame = painter.StartFrame();
    TCanvas& canvas = frame.Canvas();
    EXPECT_EQ(canvas.Pen(), TPen());
    EXPECT_EQ(canvas.Brush(), TBrush());
    EXPECT_TRUE(canvas.Font().SameAs(TFont()));
    EXPECT_EQ(canvas.WindowOrg(), TPoint(0, 0));
    EXPECT_EQ(canvas.BrushOrigin(), TPoint(0, 0));
    TBitmap& row = frame.Row(100, 30);
    EXPECT_EQ(&row, kept);
    // Row sets the clip to the whole row, replacing the 10 by 10 clip left behind, and clears the
    // pixels because this is the frame's first row.
    EXPECT_EQ(canvas.ClipRect(), TRect(0, 0, 100, 30));
    EXPECT_EQ(row.Canvas().Pixels(50, 9), Back) << "the last frame's pixels are gone";
}

TEST_F(TreePainterTest, AFramePaintedDuringAnotherHasABitmapOfItsOwn)
{
    TreePainter painter;
    {
        TreePainter::RowFrame outer = painter.StartFrame();
        TBitmap& outerRow = outer.Row(50, 10);
        outer.Canvas().Brush().SetColor(Red);
        outer.Canvas().FillRect({ 0, 0, 50, 10 });
        {
            // A frame started while another is still alive gets a bitmap of its own, starting as
            // background, so the outer row's red survives.
            TreePainter::RowFrame inner = painter.StartFrame();
            TBitmap& innerRow = inner.Row(80, 20);
            EXPECT_NE(&innerRow, &outerRow);
            EXPECT_EQ(innerRow.Canvas().Pixels(5, 5), Back);
            inner.Canvas().Brush().SetColor(Blue);
            inner.Canvas().FillRect({ 0, 0, 80, 20 });
        }
        EXPECT_EQ(outerRow.Width(), 50);
        EXPECT_EQ(outerRow.Canvas().Pixels(5, 5), Red);
    }
    // Once the outer frame has ended, StartFrame lends out the kept bitmap again.
    TreePainter::RowFrame next = painter.StartFrame();
    EXPECT_EQ(&next.Row(50, 10), &painter.RowBitmap()) << "the kept bitmap is free again";
}

TEST_F(TreePainterTest, AnOwnerPaintingTheTreeDuringAPaintLeavesThatPaintIntact)
{
    treetest::RecordingHost host = clientOf(100, 80);
    PaintedTree tree { &host };
    tree.SetRootNodeCount(3);
    tree.TreeOptions().SetPaintOptions({});
    const TColor rowColors[] = { Red, Green, Blue };
    // Each row is erased in its own colour, chosen by its node index; eaColor makes the tree fill
    // the row with that colour.
    tree.OnBeforeItemErase = [&](TBaseTree&, TCanvas&, PTreeNode node, TRect, TColor& color,
                                 TItemEraseAction& action) {
        color = rowColors[node->Index];
        action = eaColor;
    };
    TBitmap small(100, 80);
    bool nested = false, stillPainting = false;
    // Only row 0 paints the whole tree again into small; std::exchange sets nested and returns its
    // old value, so the nested paint's own callbacks and every later call return at once.
    tree.OnAfterItemPaint = [&](TBaseTree& sender, TCanvas&, PTreeNode node, TRect) {
        if (node->Index != 0 || std::exchange(nested, true))
            return;
        sender.PaintTree(small.Canvas(), { 0, 0, 100, 80 }, { 0, 0 }, WindowPaintFlags);
        // tsPainting is read after the nested paint returns, to see that the nested paint did not
        // clear the outer paint's state.
        stillPainting = sender.TreeStates().Contains(tsPainting);
    };
    TBitmap shot = tree.Shot();
    // Rows are 18 pixels high, so row r is sampled at y 18r + 9; both the outer shot and the
    // nested one must show all three colours.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(at(shot, 50, row * 18 + 9), rowColors[row]) << "row " << row;
        EXPECT_EQ(at(small, 50, row * 18 + 9), rowColors[row]) << "row " << row;
    }
    // y 70 lies below the three rows, which end at 54, so it stays background.
    EXPECT_EQ(at(shot, 50, 70), Back);
    EXPECT_TRUE(stillPainting) << "the outer paint is still under way";
}

} // namespace
