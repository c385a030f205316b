// The header in the tree's window: the room it takes above the client area, the four styles,
// the sort glyph and drop mark as painted in the frame, and the mouse in the header as the
// window delivers it (non-client messages, then the captured client messages): sizing, dragging
// with Escape and out of the header, fitting on a double click and the hover ended by timer 3.
#include "PaintTestSupport.h"
#include "platform/Hints.h"
#include "platform/TForm.h"
#include "platform/TImageList.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/SyntheticInput.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace painttest;

// A 200 x 200 tree without border, its header 20 pixels high with columns of 100 and 60.
class HeaderWindow : public GuiTest {
protected:
    // The top-level window hosting the tree; SetUp places and shows it before any message is sent.
    TForm form { nullptr };
    // Created in SetUp without an owner component and deleted in TearDown.
    TStringTree* tree = nullptr;
    // Lines recorded by the header's drag, drag-out and click handlers, compared whole by the
    // mouse tests.
    std::vector<std::string> events;

    // Columns, header height and options are set before the form is shown, and the test waits for
    // the window handle, because every test drives the tree through Perform with window messages.
    void SetUp() override
    {
        form.SetBounds(300, 300, 260, 240);
        // No owner, so deleting the tree is left to TearDown.
        tree = new TStringTree(static_cast<TComponent*>(nullptr));
        tree->SetParent(&form);
        tree->SetBorderStyle(bsNone);
        // With no border, the 200 pixels are the 20-pixel header plus a client area of 180, which
        // the first test checks.
        tree->SetBounds(0, 0, 200, 200);
        tree->SetColor(Back);
        // Column 0 spans 0..100 and column 1 spans 100..160 in header coordinates; the probes at
        // 99 and 159 and the splitter press at 101 rely on these edges.
        for (int width : { 100, 60 }) {
            TTreeColumn& column = tree->Header().Columns().Add();
            column.SetWidth(width);
            column.SetText(u"Col");
        }
        tree->Header().SetHeight(20);
        // Each option here is exercised below: resizing, dragging, the sort glyph, fitting on a
        // double click and hot tracking.
        tree->Header().SetOptions(
            { hoVisible, hoColumnResize, hoDrag, hoShowSortGlyphs, hoDblClickResize, hoHotTrack });
        // Every cell reads the same text, so the first node's display rectangle gives the width a
        // double click fits to.
        tree->OnGetText = [](TCustomStringTree&, PTreeNode, TColumnIndex, TVSTTextType,
                              std::u16string& text) { text = u"Text"; };
        // Records the dragged column and the position it left, as in "dragged 0 from 0".
        tree->OnHeaderDragged = [this](TTreeHeader&, TColumnIndex column, int from) {
            events.push_back("dragged " + std::to_string(column) + " from " + std::to_string(from));
        };
        // Only the column is recorded; the drop point is ignored.
        tree->OnHeaderDraggedOut = [this](TTreeHeader&, TColumnIndex column, TPoint) {
            events.push_back("out " + std::to_string(column));
        };
        tree->OnHeaderClick
            = [this](TTreeHeader&, TColumnIndex column, TMouseButton, TShiftState, int, int) {
                  events.push_back("click " + std::to_string(column));
              };
        // Five root rows give the client area something to paint below the header.
        tree->SetRootNodeCount(5);
        form.Show();
        // Asserting here stops the test if the window never gets a handle, since Perform needs
        // one.
        ASSERT_TRUE(WaitWhilePumping([&] { return tree->HandleAllocated(); }));
    }
    // TearDown runs before the fixture's members are destroyed, so the tree is deleted while the
    // form it was parented to still exists.
    void TearDown() override { delete tree; }

    // A non-client message at a header point (the header's top-left is (0, 0)).
    void nonClient(UINT msg, TPoint p)
    {
        // The header sits 20 pixels above the client origin, so header (101, 10) becomes client
        // (101, -10) before conversion; non-client messages carry screen coordinates with HTBORDER
        // as the hit code.
        const TPoint screen = tree->ClientToScreen({ p.X, p.Y - 20 });
        tree->Perform(msg, HTBORDER, PointToLParam(screen));
    }
    // A client message, as the captured mouse brings it, at a header point.
    void captured(UINT msg, TPoint p) { tree->Perform(msg, 0, PointToLParam({ p.X, p.Y - 20 })); }
    // Turns a system colour into RGB so it can be compared with pixels of a rendered bitmap.
    TColor sys(TColor c) { return ColorToRGB(c); }
};

TEST_F(HeaderWindow, TheHeaderTakesItsHeightAboveTheClientArea)
{
    // The 200-pixel height less the 20-pixel header.
    EXPECT_EQ(tree->ClientHeight(), 180);
    EXPECT_EQ(tree->HeaderRect(), (TRect { 0, 0, 200, 20 }));
    TBitmap shot = RenderControl(*tree);
    // Back is the colour set in SetUp; y = 30 lies below the header's 20 pixels, y = 10 inside it.
    EXPECT_EQ(at(shot, 50, 30), Back) << "rows start below the header";
    EXPECT_NE(at(shot, 50, 10), Back);
    // Dropping hoVisible gives the header's 20 pixels back to the client area.
    tree->Header().SetOptions(tree->Header().Options() - TTreeHeaderOptions { hoVisible });
    EXPECT_EQ(tree->ClientHeight(), 200);
    EXPECT_EQ(tree->HeaderRect().Height(), 0);
}

TEST_F(HeaderWindow, EachStyleDrawsItsEdges)
{
    struct Probe {
        int X;
        int Y;
        TColor Color;
    };
    struct Case {
        TTreeHeaderStyle Style;
        std::vector<Probe> Probes;
    };
    // Probes use control pixels: x = 99 is column 0's last pixel, x = 159 column 1's last, y = 19
    // the header's bottom row.
    const Case cases[] = {
        { hsThickButtons,
            { { 0, 10, sys(clBtnHighlight) }, { 50, 19, sys(cl3DDkShadow) },
                { 50, 18, sys(clBtnShadow) }, { 159, 10, sys(cl3DDkShadow) },
                { 99, 10, sys(clBtnFace) } } },
        { hsFlatButtons,
            { { 0, 10, sys(clBtnHighlight) }, { 50, 19, sys(clBtnShadow) },
                { 99, 10, sys(clBtnFace) }, { 159, 10, sys(clBtnShadow) } } },
        { hsPlates,
            { { 0, 10, sys(clBtnHighlight) }, { 99, 10, sys(clBtnShadow) },
                { 50, 0, sys(clBtnHighlight) } } },
        { hsXPStyle,
            { { 50, 2, RGB(235, 234, 219) }, { 98, 10, RGB(199, 197, 178) },
                { 99, 10, RGB(255, 255, 255) }, { 98, 2, RGB(235, 234, 219) } } },
    };
    // Each style is set and the control rendered afresh, so the probes see only that style.
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.Style));
        tree->Header().SetStyle(k.Style);
        TBitmap shot = RenderControl(*tree);
        for (const Probe& p : k.Probes)
            EXPECT_EQ(at(shot, p.X, p.Y), p.Color) << p.X << "," << p.Y;
    }
}

TEST_F(HeaderWindow, TheSortGlyphAndTheDropMarkShowInTheirColumn)
{
    // Counts pixels inside r that differ between two renderings of the same control.
    auto changedIn = [](TBitmap& a, TBitmap& b, const TRect& r) {
        int changed = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                changed += at(a, x, y) != at(b, x, y);
        return changed;
    };
    TBitmap plain = RenderControl(*tree);
    tree->Header().SetSortColumn(1);
    TBitmap sorted = RenderControl(*tree);
    // The sort glyph goes to column 1 only: nothing changes in column 0's 0..100.
    EXPECT_EQ(changedIn(plain, sorted, { 0, 0, 100, 20 }), 0);
    EXPECT_GT(changedIn(plain, sorted, { 100, 0, 160, 20 }), 0);
    tree->Header().SetSortDirection(sdDescending);
    TBitmap descending = RenderControl(*tree);
    // Switching to descending changes column 1 again, so a different glyph is drawn.
    EXPECT_GT(changedIn(sorted, descending, { 100, 0, 160, 20 }), 0) << "another glyph";

    // Dragging column 1 over the left half of column 0 marks column 0's left edge.
    tree->Header().SetSortColumn(NoColumn);
    // Pressing at 130 takes column 1; moving to 20, over the left half of column 0, makes column 0
    // the drop target.
    nonClient(WM_NCLBUTTONDOWN, { 130, 10 });
    captured(WM_MOUSEMOVE, { 20, 10 });
    ASSERT_EQ(tree->Header().Columns().DropTarget(), 0);
    TBitmap marked = RenderControl(*tree);
    // The mark changes pixels near column 0's left edge (0..16) but none in 40..100.
    EXPECT_GT(changedIn(plain, marked, { 0, 0, 16, 20 }), 0);
    EXPECT_EQ(changedIn(plain, marked, { 40, 0, 100, 20 }), 0);
    // The release completes the drag begun by the press.
    captured(WM_LBUTTONUP, { 20, 10 });
}

TEST_F(HeaderWindow, TheMouseSizesDragsAndFitsColumns)
{
    TTreeColumns& columns = tree->Header().Columns();
    // Sizing from the splitter, the moves and the release coming to the client area.
    nonClient(WM_NCLBUTTONDOWN, { 101, 10 });
    // x = 101 is one pixel right of column 0's edge at 100, which counts as its splitter.
    EXPECT_TRUE(tree->Header().States().Contains(hsResizing));
    captured(WM_MOUSEMOVE, { 130, 10 });
    // The width follows the pointer: 100 becomes 130 and column 1 starts where column 0 now ends.
    EXPECT_EQ(columns[0].Width(), 130);
    EXPECT_EQ(columns[1].Left(), 130);
    captured(WM_LBUTTONUP, { 130, 10 });
    // After the release no header state remains, and sizing reported none of the recorded events.
    EXPECT_TRUE(tree->Header().States().Empty());
    EXPECT_TRUE(events.empty());

    // Escape ends a column drag where it is; a drop below the header is a drag out.
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    // Moving from 20 to 170 turns the press into a column drag.
    captured(WM_MOUSEMOVE, { 170, 10 });
    EXPECT_TRUE(tree->Header().States().Contains(hsDragging));
    // Escape clears the drag state, so the later release reorders nothing.
    tree->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(tree->Header().States().Empty());
    captured(WM_LBUTTONUP, { 170, 10 });
    EXPECT_EQ(columns.PositionToIndex(), (std::vector<TColumnIndex> { 0, 1 }));
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    captured(WM_MOUSEMOVE, { 170, 10 });
    // Released at header y = 60, below the 20-pixel header, the drop counts as a drag out of
    // column 0 with no reorder.
    captured(WM_LBUTTONUP, { 170, 60 });
    EXPECT_EQ(events, (std::vector<std::string> { "out 0" }));

    // Dropped after column 1; then a click, and a double click on the splitter fits.
    events.clear();
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    captured(WM_MOUSEMOVE, { 170, 10 });
    // Released over column 1 inside the header, column 0 moves after it, giving position order 1,
    // 0.
    captured(WM_LBUTTONUP, { 170, 10 });
    EXPECT_EQ(columns.PositionToIndex(), (std::vector<TColumnIndex> { 1, 0 }));
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    // A press and release one pixel apart is a click; column 1 now occupies position 0, so x = 20
    // reports column 1.
    nonClient(WM_NCLBUTTONUP, { 21, 10 });
    EXPECT_EQ(events, (std::vector<std::string> { "dragged 0 from 0", "click 1" }));
    // All cells share one text, so the first node's rectangle in column 1 plus the margin is the
    // widest any row needs.
    const int widest = tree->GetDisplayRect(tree->GetFirst(), 1, true).Width() + tree->Margin();
    // Column 1 is now first and 60 wide, so x = 61 lies on its splitter.
    nonClient(WM_NCLBUTTONDBLCLK, { 61, 10 });
    EXPECT_EQ(columns[1].Width(), widest);
}

TEST_F(HeaderWindow, ADraggedColumnsPictureFollowsThePointer)
{
    // hoRestrictDrag keeps the dragged picture on the header's line; the move below checks it
    // moves sideways only.
    tree->Header().SetOptions(tree->Header().Options() + TTreeHeaderOptions { hoRestrictDrag });
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    // A press alone prepares no picture; dragging begins with the first move.
    EXPECT_FALSE(tree->ColumnDragImage().Prepared()) << "pending, not dragging yet";
    captured(WM_MOUSEMOVE, { 70, 12 });
    const TTreeDragImage& image = tree->ColumnDragImage();
    ASSERT_TRUE(image.Visible());
    // The picture is column 0's cell, 100 wide and 20 high, with the same alpha of 140 on every
    // pixel.
    EXPECT_EQ(image.Transparency(), 140);
    EXPECT_EQ(image.Picture().Width(), 100);
    EXPECT_EQ(image.Picture().Height(), 20);
    EXPECT_EQ(image.Alpha(), std::vector<std::uint8_t>(100 * 20, 140));
    // The header's face, darkened by the bias, in the middle of an empty strip of column 0.
    TBitmap picture = image.Picture();
    // An empty spot of column 0 shows the header face darkened by 50 per channel, floored at 0.
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(picture.Canvas().Pixels(90, 10),
        RGB(std::max(0, GetRValue(face) - 50), std::max(0, GetGValue(face) - 50),
            std::max(0, GetBValue(face) - 50)));
    // The pointer keeps the spot where it took the column; the picture moves sideways only.
    const TPoint pointer = tree->ClientToScreen({ 70, 12 - 20 });
    // The column was taken at x = 20 from its left edge 0 and at y = 12 from the header top, so
    // the picture sits 20 left and 12 above the pointer.
    EXPECT_EQ(image.GetDragImageRect().Left, pointer.X - 20);
    EXPECT_EQ(image.GetDragImageRect().Top, pointer.Y - 12) << "the header's top";
    const TRect before = image.GetDragImageRect();
    // Moving 20 right and 28 down shifts the picture 20 right and leaves its top, under
    // hoRestrictDrag.
    captured(WM_MOUSEMOVE, { 90, 40 });
    EXPECT_EQ(image.GetDragImageRect().Left, before.Left + 20);
    EXPECT_EQ(image.GetDragImageRect().Top, before.Top);
    // The picture's own window is placed on the drag rectangle.
    EXPECT_EQ(image.Window().BoundsRect(), image.GetDragImageRect());
    tree->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(image.Prepared()) << "Escape ends it";
    EXPECT_FALSE(image.Window().Visible());
    // The release after Escape only lets the mouse go.
    captured(WM_LBUTTONUP, { 90, 10 });

    // A second drag shows the picture again, and this time a drop ends it.
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    captured(WM_MOUSEMOVE, { 170, 10 });
    ASSERT_TRUE(image.Visible());
    captured(WM_LBUTTONUP, { 170, 10 });
    EXPECT_FALSE(image.Prepared()) << "the drop ends it";
}

// The bounding box of the pixels in r of shot that pass the test; empty when none does.
template <class Test> TRect pixelsWhere(TBitmap& shot, const TRect& r, Test test)
{
    // The box starts inverted, edges at the opposite sides of r, so the first match sets all four
    // through min and max; a single match at (5, 7) gives {5, 7, 6, 8}.
    TRect box { r.Right, r.Bottom, r.Left, r.Top };
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (test(shot.Canvas().Pixels(x, y))) {
                box = { std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                    std::max(box.Bottom, y + 1) };
            }
    // When nothing matched, Left is still at least Right, and an empty rectangle is returned.
    return box.Left < box.Right ? box : TRect {};
}

TEST_F(HeaderWindow, GlyphTextAndSortGlyphFollowLayoutAndReadingOrder)
{
    // A magenta glyph of 8 x 8 beside "Col" in a header of 40 pixels.
    TImageList images;
    // One 8 x 8 magenta image, a colour located in the rendering by exact match.
    images.SetSize(8, 8);
    TBitmap glyph(8, 8);
    glyph.Canvas().Brush().SetColor(RGB(255, 0, 255));
    glyph.Canvas().FillRect({ 0, 0, 8, 8 });
    images.Add(glyph);
    TTreeHeader& header = tree->Header();
    header.SetImages(&images);
    // A 40-pixel header leaves room to stack the glyph above or below the text.
    header.SetHeight(40);
    header.SetOptions(header.Options() + TTreeHeaderOptions { hoShowImages });
    TTreeColumn& column = header.Columns()[0];
    column.SetImageIndex(0);
    // Where the glyph must lie relative to the text bounds.
    enum Where { Left, Right, Above, Below };
    struct Case {
        const char* name;
        TTreeHeaderColumnLayout layout;
        TBiDiMode bidi;
        Where glyph; // relative to the text
    };
    // Right to left swaps the left and right layouts but keeps top above.
    const Case cases[] = {
        { "glyph left", blGlyphLeft, bdLeftToRight, Left },
        { "glyph right", blGlyphRight, bdLeftToRight, Right },
        { "glyph top", blGlyphTop, bdLeftToRight, Above },
        { "glyph bottom", blGlyphBottom, bdLeftToRight, Below },
        { "right to left, glyph left", blGlyphLeft, bdRightToLeft, Right },
        { "right to left, glyph right", blGlyphRight, bdRightToLeft, Left },
        { "right to left, glyph top", blGlyphTop, bdRightToLeft, Above },
    };
    // Column 0's cell, 0..100 by 0..40, less two pixels on each side so the search avoids its
    // edges.
    const TRect cell { 2, 2, 98, 38 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        column.SetLayout(c.layout);
        column.SetBiDiMode(c.bidi);
        // Rendering without and with the sort column locates the sort glyph as the pixels that
        // differ.
        header.SetSortColumn(NoColumn);
        TBitmap unsorted = RenderControl(*tree);
        header.SetSortColumn(0);
        TBitmap sorted = RenderControl(*tree);
        const TRect g = pixelsWhere(unsorted, cell, [](TColor p) { return p == RGB(255, 0, 255); });
        const TRect text = pixelsWhere(unsorted, cell, [](TColor p) { return InkPixel(p); });
        // Built like pixelsWhere from an inverted box; left inverted means the sort glyph changed
        // nothing.
        TRect sort { cell.Right, cell.Bottom, cell.Left, cell.Top };
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x)
                if (at(unsorted, x, y) != at(sorted, x, y))
                    sort = { std::min(sort.Left, x), std::min(sort.Top, y),
                        std::max(sort.Right, x + 1), std::max(sort.Bottom, y + 1) };
        ASSERT_FALSE(g.IsEmpty());
        ASSERT_FALSE(text.IsEmpty());
        ASSERT_LT(sort.Left, sort.Right) << "the sort glyph changed nothing";
        switch (c.glyph) {
        case Left:
            EXPECT_LE(g.Right, text.Left);
            break;
        case Right:
            EXPECT_GE(g.Left, text.Right);
            break;
        case Above:
            EXPECT_LE(g.Bottom, text.Top);
            break;
        case Below:
            EXPECT_GE(g.Top, text.Bottom);
            break;
        }
        // Only the horizontal extent of glyph and text together matters; top and bottom are
        // unused.
        const TRect content { std::min(g.Left, text.Left), 0, std::max(g.Right, text.Right), 0 };
        if (c.bidi == bdLeftToRight) {
            // Left to right, the content starts within 12 pixels of the cell's left and the sort
            // glyph comes after it.
            EXPECT_LT(content.Left, 12) << "left-justified: at the left";
            EXPECT_GE(sort.Left, content.Right) << "the sort glyph follows";
        } else {
            // Mirrored, the content ends past 88 and the sort glyph lies before it.
            EXPECT_GT(content.Right, 88) << "mirrored: at the right";
            EXPECT_LE(sort.Right, content.Left) << "the sort glyph comes first";
        }
    }
    // The image list is local, so the header is detached from it before it goes out of scope.
    header.SetImages(nullptr);
}

TEST_F(HeaderWindow, TheOwnerPaintsCellsOrTheirParts)
{
    TTreeHeader& header = tree->Header();
    // With a sort column, the advanced paint info for column 1 reports a sort glyph.
    header.SetSortColumn(1);
    std::vector<std::string> drawn;
    // Fills each cell it is given with green, so owner painting is visible in the pixels.
    tree->OnHeaderDraw = [&](TTreeHeader&, TCanvas& canvas, TTreeColumn* column, const TRect& r,
                             bool, bool, TTreeDropMarkMode) {
        drawn.push_back("cell " + std::to_string(column->Index()));
        canvas.Brush().SetColor(RGB(0, 200, 0));
        canvas.FillRect(r);
    };
    TBitmap plain = RenderControl(*tree);
    // Without hoOwnerDraw the handler is never called.
    EXPECT_TRUE(drawn.empty()) << "hoOwnerDraw is off";
    header.SetOptions(header.Options() + TTreeHeaderOptions { hoOwnerDraw });
    TBitmap owned = RenderControl(*tree);
    // Once per column, in column order, and both cells come out green.
    EXPECT_EQ(drawn, (std::vector<std::string> { "cell 0", "cell 1" }));
    EXPECT_EQ(at(owned, 50, 10), RGB(0, 200, 0));
    EXPECT_EQ(at(owned, 130, 10), RGB(0, 200, 0));

    // Advanced: the owner paints the text of column 1 only; the header the rest.
    drawn.clear();
    // A copy of the paint info of column 1, checked after rendering.
    THeaderPaintInfo seen;
    // Only column 1 has its elements set, to the text alone; the other column's elements stay as
    // given.
    tree->OnHeaderDrawQueryElements
        = [&](TTreeHeader&, THeaderPaintInfo& info, THeaderPaintElements& elements) {
              if (info.Column->Index() == 1) {
                  elements = { hpeText };
                  seen = info;
              }
          };
    // Fills the text rectangle blue; called only for column 1 per drawn, and the plain handler's
    // cells no longer appear.
    tree->OnAdvancedHeaderDraw
        = [&](TTreeHeader&, THeaderPaintInfo& info, const THeaderPaintElements& elements) {
              drawn.push_back("parts of " + std::to_string(info.Column->Index()));
              EXPECT_EQ(elements, THeaderPaintElements { hpeText });
              info.TargetCanvas->Brush().SetColor(RGB(0, 0, 200));
              info.TargetCanvas->FillRect(info.TextRectangle);
          };
    TBitmap advanced = RenderControl(*tree);
    EXPECT_EQ(drawn, (std::vector<std::string> { "parts of 1" }));
    // Column 0 matches the plain rendering, not the green of OnHeaderDraw.
    EXPECT_EQ(at(advanced, 50, 10), at(plain, 50, 10)) << "column 0 as the header paints it";
    ASSERT_FALSE(seen.TextRectangle.IsEmpty());
    EXPECT_TRUE(seen.ShowSortGlyph);
    EXPECT_TRUE(seen.ShowRightBorder);
    EXPECT_GT(seen.SortGlyphPos.X, seen.TextRectangle.Left);
    // The middle of the reported text rectangle shows the owner's blue.
    const TPoint middle { (seen.TextRectangle.Left + seen.TextRectangle.Right) / 2,
        (seen.TextRectangle.Top + seen.TextRectangle.Bottom) / 2 };
    EXPECT_EQ(at(advanced, middle.X, middle.Y), RGB(0, 0, 200));
    // A 16-pixel strip at the sort glyph position shows the same ink as the plain rendering, so
    // the header still drew the glyph.
    const TRect sortArea { seen.SortGlyphPos.X, 0, seen.SortGlyphPos.X + 16, 20 };
    EXPECT_EQ(InkIn(advanced, sortArea), InkIn(plain, sortArea)) << "the header's sort glyph";
}

TEST_F(HeaderWindow, HeaderMouseEventsAndTheHeaderCursor)
{
    std::vector<std::string> seen;
    // Names a button for the recorded lines; anything not left or right counts as middle.
    auto button = [](TMouseButton b) {
        return b == mbLeft ? "left" : b == mbRight ? "right" : "middle";
    };
    tree->OnHeaderMouseDown = [&](TTreeHeader&, TMouseButton b, TShiftState, int x, int y) {
        seen.push_back(
            std::string("down ") + button(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    tree->OnHeaderMouseUp = [&](TTreeHeader&, TMouseButton b, TShiftState, int x, int y) {
        seen.push_back(
            std::string("up ") + button(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    tree->OnHeaderMouseMove = [&](TTreeHeader&, TShiftState, int x, int y) {
        seen.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    // Each handler gets header coordinates matching the point given.
    nonClient(WM_NCMOUSEMOVE, { 30, 5 });
    nonClient(WM_NCRBUTTONDOWN, { 31, 6 });
    nonClient(WM_NCRBUTTONUP, { 31, 6 });
    nonClient(WM_NCLBUTTONDOWN, { 40, 7 });
    // The left release comes as a captured client message and is still reported as a header
    // release at 40,7.
    captured(WM_LBUTTONUP, { 40, 7 });
    EXPECT_EQ(seen,
        (std::vector<std::string> {
            "move 30,5", "down right 31,6", "up right 31,6", "down left 40,7", "up left 40,7" }));

    // The cursor over the header: the split cursor on a splitter, whatever the owner says.
    std::vector<TCursor> offered;
    // crDefault leaves the offered cursor unchanged; other values replace it.
    TCursor answer = crDefault;
    tree->OnGetHeaderCursor = [&](TTreeHeader&, TCursor& cursor) {
        offered.push_back(cursor);
        if (answer != crDefault)
            cursor = answer;
    };
    // The real pointer is saved and restored at the end, since setCursor moves it.
    const TPoint pointer = GetCursorPos();
    // Places the pointer on the header point and asks the tree for a cursor over the border; a
    // result of 1 means the tree set one.
    auto setCursor = [&](TPoint headerPoint) {
        const TPoint screen = tree->ClientToScreen({ headerPoint.X, headerPoint.Y - 20 });
        SetCursorPos(screen);
        return tree->Perform(WM_SETCURSOR, tree->Handle(), MAKELPARAM(HTBORDER, WM_MOUSEMOVE));
    };
    // x = 100 is column 0's right edge, a splitter.
    EXPECT_EQ(setCursor({ 100, 10 }), 1) << "a splitter";
    answer = crHandPoint;
    EXPECT_EQ(setCursor({ 50, 10 }), 1) << "the owner's cursor";
    // The handler was offered the split cursor on the splitter and the default cursor inside
    // column 0.
    EXPECT_EQ(offered, (std::vector<TCursor> { crHSplit, crDefault }));
    SetCursorPos(pointer);
}

TEST_F(HeaderWindow, HotTrackingFollowsThePointerAndTimer3EndsIt)
{
    // x = 120 lies in column 1 (100..160), x = 20 in column 0.
    nonClient(WM_NCMOUSEMOVE, { 120, 10 });
    EXPECT_EQ(tree->Header().Columns().HoverIndex(), 1);
    nonClient(WM_NCMOUSEMOVE, { 20, 10 });
    EXPECT_EQ(tree->Header().Columns().HoverIndex(), 0);
    // The pointer is far from the tree when the timer looks.
    tree->Perform(WM_TIMER, HeaderTimer, 0);
    // The timer finds the pointer away from the tree and clears the hover.
    EXPECT_EQ(tree->Header().Columns().HoverIndex(), NoColumn);
}

// Five columns with a sort glyph, a hot column and a rubber band in progress, then a column
// dragged with its picture and a tooltip over a shortened cell, for a look by eye: the tree is
// written when OV_TEST_RENDER_DIR names a folder, the whole screen (hint and drag picture are
// windows of their own) when OV_TEST_SCREEN_DIR does and ImageMagick's import can grab it.
TEST_F(HeaderWindow, ADemoOfFiveColumnsAHotOneABandADraggedColumnAndAHint)
{
    // Only runs when OV_TEST_SCREEN_DIR is set; RunIdle lets pending painting finish, and a
    // nonzero exit from import fails the test.
    auto screenShot = [](const char* name) {
        if (const char* dir = std::getenv("OV_TEST_SCREEN_DIR")) {
            RunIdle();
            const std::string command
                = "import -window root '" + std::string(dir) + "/" + name + "' 2>/dev/null";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    };
    // A wider form and tree to fit five columns.
    form.SetBounds(300, 300, 460, 260);
    tree->SetBounds(0, 0, 440, 240);
    tree->SetBorderStyle(bsSingle);
    // Columns 0 and 1 from SetUp are retitled; three more of 80 pixels each are added.
    const char16_t* titles[] = { u"Name", u"Size", u"Type", u"Taken", u"Album" };
    TTreeColumns& columns = tree->Header().Columns();
    // Column edges become 0..140, 140..200, 200..280, 280..360 and 360..440.
    columns[0].SetText(titles[0]);
    columns[0].SetWidth(140);
    columns[1].SetText(titles[1]);
    columns[1].SetAlignment(taRightJustify);
    for (int i = 2; i < 5; ++i) {
        TTreeColumn& column = columns.Add();
        column.SetText(titles[i]);
        column.SetWidth(80);
    }
    tree->Header().SetStyle(hsXPStyle);
    tree->Header().SetSortColumn(0);
    // Multi-selection lets the rubber band select several rows.
    tree->TreeOptions().SetSelectionOptions({ toMultiSelect });
    tree->TreeOptions().SetPaintOptions(
        tree->TreeOptions().PaintOptions() + TTreePaintOptions { toShowVertGridLines });
    // A negative column falls back to the first cell; the seventh row gets an album title too long
    // for its column.
    tree->OnGetText = [](TCustomStringTree&, PTreeNode node, TColumnIndex column, TVSTTextType,
                          std::u16string& text) {
        const std::string n = std::to_string(node->Index + 1);
        const std::string cells[] = { "Picture " + n, n + "0 KB", "JPEG", "2026-12-" + n,
            node->Index == 6 ? "Holidays by the sea" : "Holidays" };
        // The cell text is copied into the UTF-16 text as is.
        const std::string& cell = cells[column < 0 ? 0 : column];
        text.assign(cell.begin(), cell.end());
    };
    // The nodes made in SetUp are cleared so the new rows are measured with these texts.
    tree->Clear(); // the nodes made in SetUp measured other texts
    tree->SetRootNodeCount(9);
    // x = 300 lies in column 3 (280..360), which becomes the hot column.
    nonClient(WM_NCMOUSEMOVE, { 300, 10 });
    EXPECT_EQ(columns.HoverIndex(), 3);
    // The band runs from near the right edge of the first row to (60, 80).
    Synthetic::MouseDown(*tree, mbLeft, 430, 8);
    Synthetic::MouseMove(*tree, 60, 80, { ssLeft });
    EXPECT_EQ(tree->SelectedCount(), 5u) << "the band touches five captions";
    TBitmap shot = RenderControl(*tree);
    // The rendering is written only when OV_TEST_RENDER_DIR is set.
    if (const char* dir = std::getenv("OV_TEST_RENDER_DIR"))
        shot.SaveToFile(std::string(dir) + "/tree-header-band.png");
    screenShot("tree-demo-band.png");
    Synthetic::MouseUp(*tree, mbLeft, 60, 80);

    // "Type" dragged to the left, its picture over "Size".
    nonClient(WM_NCLBUTTONDOWN, { 260, 10 });
    // Column 2 (200..280) taken at 260 and moved over column 1 (140..200), which becomes the drop
    // target.
    captured(WM_MOUSEMOVE, { 160, 14 });
    EXPECT_TRUE(tree->ColumnDragImage().Visible());
    EXPECT_EQ(columns.DropTarget(), 1);
    screenShot("tree-demo-column-drag.png");
    // Escape cancels the drag so the column order stays as it was.
    tree->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
    captured(WM_LBUTTONUP, { 160, 14 });

    // The pointer rests on the shortened album of row 7: its whole text shows over it.
    Hints::SetHintPause(10);
    tree->SetShowHint(true);
    tree->SetHintMode(hmTooltip);
    tree->SetHintAnimation(hatFade);
    tree->SetAnimationDuration(50);
    // Rows taken as 18 pixels: the middle of the seventh row, in column 4.
    Synthetic::MouseMove(*tree, 400, 6 * 18 + 9);
    // Waits for the hint to show, then for its fade to finish before the screenshot.
    EXPECT_TRUE(WaitWhilePumping([] { return Hints::HintShowing(); }));
    EXPECT_TRUE(WaitWhilePumping([&] { return !tree->HintWindow()->Animating(); }));
    // The tooltip carries the whole album text of the shortened cell.
    EXPECT_EQ(tree->HintWindow()->HintData().HintText, u"Holidays by the sea");
    screenShot("tree-demo-hint.png");
    // The hint is cancelled and the pause set back so later tests are not affected.
    Hints::CancelHint();
    Hints::SetHintPause(500);
}

} // namespace
