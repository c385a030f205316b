// The course of a paint: the events in their order, rows the owner draws itself, the area below
// the last node, texts asked only for rows on screen, the painting state, rows that look the
// same whichever row a window starts at, and texts measured in the tree's font.
#include "PaintTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace painttest;

// A 200 x 100 client host with a tree painted into it; events collects, in call order, the names
// appended by the handlers recordEvents installs. Members initialise in declaration order, so host
// must stay above tree, which takes its address.
class PaintFlow : public GuiTest {
protected:
    treetest::RecordingHost host = clientOf(200, 100);
    PaintedTree tree { &host };
    std::vector<std::string> events;

    // Replaces every paint event handler with one that appends the event's name to events. A test
    // that assigns a handler afterwards replaces the recording one for that event, as the
    // owner-draw test does with OnBeforeItemPaint.
    void recordEvents()
    {
        tree.OnBeforePaint = [this](TBaseTree&, TCanvas&) { events.push_back("BeforePaint"); };
        tree.OnAfterPaint = [this](TBaseTree&, TCanvas&) { events.push_back("AfterPaint"); };
        tree.OnPaintBackground
            = [this](TBaseTree&, TCanvas&, TRect, bool&) { events.push_back("PaintBackground"); };
        tree.OnBeforeItemErase = [this](TBaseTree&, TCanvas&, PTreeNode, TRect, TColor&,
                                     TItemEraseAction&) { events.push_back("BeforeItemErase"); };
        tree.OnAfterItemErase = [this](TBaseTree&, TCanvas&, PTreeNode, TRect) {
            events.push_back("AfterItemErase");
        };
        tree.OnBeforeItemPaint = [this](TBaseTree&, TCanvas&, PTreeNode, TRect, bool&) {
            events.push_back("BeforeItemPaint");
        };
        tree.OnAfterItemPaint = [this](TBaseTree&, TCanvas&, PTreeNode, TRect) {
            events.push_back("AfterItemPaint");
        };
        tree.OnBeforeCellPaint = [this](TBaseTree&, TCanvas&, PTreeNode, TColumnIndex, TRect) {
            events.push_back("BeforeCellPaint");
        };
        tree.OnAfterCellPaint = [this](TBaseTree&, TCanvas&, PTreeNode, TColumnIndex, TRect) {
            events.push_back("AfterCellPaint");
        };
        tree.OnPaintText = [this](TCustomStringTree&, TCanvas*, PTreeNode, TColumnIndex,
                               TVSTTextType) { events.push_back("PaintText"); };
    }
};

TEST_F(PaintFlow, EventsFireInOrderPerRow)
{
    tree.SetRootNodeCount(1);
    tree.Caption = [](PTreeNode) { return u"x"; };
    tree.Shot(); // measures the text once
    // Recording starts only after the first shot, so expected holds the events of one later paint
    // and nothing from the first.
    recordEvents();
    tree.Shot();
    // For one row, item paint brackets the erase and the cell paint, PaintText falls inside the
    // cell paint, and the background below the last row comes after every row, just before
    // AfterPaint.
    const std::vector<std::string> expected { "BeforePaint", "BeforeItemPaint", "BeforeItemErase",
        "AfterItemErase", "BeforeCellPaint", "PaintText", "AfterCellPaint", "AfterItemPaint",
        "PaintBackground", "AfterPaint" };
    EXPECT_EQ(events, expected);
}

TEST_F(PaintFlow, OwnerDrawnRowsAndWindowsBelowTheLastNode)
{
    tree.SetRootNodeCount(2);
    recordEvents();
    tree.OnBeforeItemPaint
        = [this](TBaseTree&, TCanvas& canvas, PTreeNode, TRect itemRect, bool& customDraw) {
              events.push_back("BeforeItemPaint");
              canvas.Brush().SetColor(clRed);
              canvas.FillRect(itemRect);
              // With customDraw set, the row's erase, cell and text steps are skipped, which is
              // why expected lists only BeforeItemPaint and AfterItemPaint for each row.
              customDraw = true;
          };
    TBitmap shot = tree.Shot();
    const std::vector<std::string> expected { "BeforePaint", "BeforeItemPaint", "AfterItemPaint",
        "BeforeItemPaint", "AfterItemPaint", "PaintBackground", "AfterPaint" };
    EXPECT_EQ(events, expected) << "the owner's rows are neither erased nor filled";
    // x 13 is where the top level's vertical line runs, and y 20 lies in the second row (18..35),
    // so red there means no line was drawn over the owner's fill.
    EXPECT_EQ(at(shot, 13, 20), clRed) << "no tree lines over the owner's drawing";

    events.clear();
    TBitmap below(50, 50);
    // The window starts at tree y 36, just below the two 18-pixel rows, so no row events fire:
    // only the paint bracket and the background.
    tree.PaintTree(below.Canvas(), { 0, 36, 50, 86 }, { 0, 0 }, WindowPaintFlags);
    EXPECT_EQ(
        events, (std::vector<std::string> { "BeforePaint", "PaintBackground", "AfterPaint" }));

    // Setting handled lets the owner's green replace the tree's own fill. Clearing the handler at
    // the next step brings Back into the same bitmap, so the area is painted afresh on each call.
    tree.OnPaintBackground = [](TBaseTree&, TCanvas& canvas, TRect r, bool& handled) {
        canvas.Brush().SetColor(clGreen);
        canvas.FillRect(r);
        handled = true;
    };
    tree.PaintTree(below.Canvas(), { 0, 36, 50, 86 }, { 0, 0 }, WindowPaintFlags);
    EXPECT_EQ(at(below, 25, 25), clGreen);
    tree.OnPaintBackground = nullptr;
    tree.PaintTree(below.Canvas(), { 0, 36, 50, 86 }, { 0, 0 }, WindowPaintFlags);
    EXPECT_EQ(at(below, 25, 25), Back);
}

TEST_F(PaintFlow, TheTreeIsInThePaintingStateWhilePainting)
{
    tree.SetRootNodeCount(1);
    // Each flag starts at the opposite of what the later checks expect, so a handler that never
    // runs makes the test fail.
    bool during = false, after = true;
    tree.OnAfterPaint
        = [&](TBaseTree& sender, TCanvas&) { after = sender.TreeStates().Contains(tsPainting); };
    tree.OnAfterItemPaint = [&](TBaseTree& sender, TCanvas&, PTreeNode, TRect) {
        during = sender.TreeStates().Contains(tsPainting);
    };
    // The exception escapes the row paint and Shot. The next check shows tsPainting is cleared
    // even on that path.
    tree.OnBeforeCellPaint = [](TBaseTree&, TCanvas&, PTreeNode, TColumnIndex, TRect) {
        throw std::runtime_error("owner failure");
    };
    EXPECT_THROW(tree.Shot(), std::runtime_error);
    EXPECT_FALSE(tree.TreeStates().Contains(tsPainting)) << "left again when an owner raises";
    tree.OnBeforeCellPaint = nullptr;
    tree.Shot();
    EXPECT_TRUE(during);
    EXPECT_FALSE(after) << "OnAfterPaint comes once painting is over";
    EXPECT_FALSE(tree.TreeStates().Contains(tsPainting));
}

TEST_F(PaintFlow, TextsAreAskedOnlyForRowsOnScreen)
{
    // 100 folders of 20 nodes, every other folder expanded, and some nodes hidden.
    tree.SetRootNodeCount(100);
    int i = 0;
    for (PTreeNode folder = tree.GetFirstChild(nullptr); folder;
         folder = folder->NextSibling, ++i) {
        tree.SetChildCount(folder, 20);
        if (i % 2 == 0)
            tree.ToggleNode(folder);
    }
    tree.SetNodeVisible(
        tree.GetFirstChild(nullptr)->NextSibling->NextSibling->FirstChild->NextSibling, false);
    // Where each node on display lies, worked out before the data source starts watching.
    std::map<PTreeNode, int> tops;
    // Sums the heights of the visible nodes in display order. tops ends up holding each node's
    // tree y, and y holds the total height.
    int y = 0;
    for (PTreeNode run = tree.GetFirstVisibleNoInit(); run; run = tree.GetNextVisibleNoInit(run)) {
        tops[run] = y;
        y += int(run->NodeHeight);
    }
    int requests = 0;
    std::vector<int> offScreen;
    // Installs an OnGetText that counts requests and records the top of any node whose 18-pixel
    // row lies wholly outside the 100-pixel window starting at windowTop. A node missing from tops
    // gets -1000000, so it always counts as off screen.
    auto watch = [&](int windowTop) {
        tree.OnGetText = [&, windowTop](TCustomStringTree&, PTreeNode node, TColumnIndex,
                             TVSTTextType, std::u16string& text) {
            ++requests;
            auto found = tops.find(node);
            int top = found == tops.end() ? -1000000 : found->second;
            if (top + 18 <= windowTop || top >= windowTop + 100)
                offScreen.push_back(top);
            text = u"Node";
        };
    };
    // The top of the tree, two depths that are not row multiples, and the end, where -(y - 100)
    // leaves the last 100 pixels in the window. -offset turns the scroll offset into the tree y at
    // the client's top.
    for (int offset : { 0, -1001, -7777, -(y - 100) }) {
        SCOPED_TRACE(testing::Message() << "scrolled by " << offset);
        tree.SetOffsetY(offset);
        // If the tree clamped the offset, windowTop would not match what is painted, so the loop
        // stops here.
        ASSERT_EQ(tree.OffsetY(), offset);
        requests = 0;
        offScreen.clear();
        watch(-offset);
        tree.Shot();
        // A 100-pixel window over 18-pixel rows shows parts of at least six rows. The lower bound
        // keeps an empty paint from passing the off-screen check.
        EXPECT_GE(requests, 5);
        EXPECT_TRUE(offScreen.empty())
            << offScreen.size() << " requests for rows off screen, first at "
            << (offScreen.empty() ? 0 : offScreen.front());
    }
}

TEST_F(PaintFlow, RowsLookTheSameWhicheverRowTheWindowStartsAt)
{
    // Each first row builds its line image afresh; the rows after it carry it along. Both must
    // agree, including around hidden nodes and at every depth.
    host.Client = { 0, 0, 120, 400 };
    tree.SetRootNodeCount(3);
    PTreeNode a = tree.GetFirstChild(nullptr);
    tree.SetChildCount(a, 3);
    tree.SetChildCount(a->FirstChild, 2);
    tree.SetChildCount(a->LastChild, 2);
    tree.SetChildCount(a->LastChild->LastChild, 1);
    tree.SetChildCount(a->NextSibling, 2);
    tree.FullExpand();
    // Hides a node between siblings and a last child, so the line image has to be carried past a
    // gap and past the end of a level.
    tree.SetNodeVisible(a->FirstChild->NextSibling, false);
    tree.SetNodeVisible(a->NextSibling->LastChild, false);
    for (bool showRoot : { true, false }) {
        SCOPED_TRACE(showRoot ? "with root lines" : "without root lines");
        tree.TreeOptions().SetPaintOptions(
            tree.TreeOptions().PaintOptions().Set(toShowRoot, showRoot));
        TBitmap whole = tree.Shot();
        const int rows = int(tree.VisibleCount());
        for (int first = 1; first < rows; ++first) {
            TBitmap part(120, 400);
            int top = first * 18;
            // The window and target start at the same y, so the partial paint lands at the same
            // client pixels as in whole and can be compared pixel by pixel.
            tree.PaintTree(part.Canvas(), { 0, top, 120, 400 }, { 0, top }, WindowPaintFlags);
            // Only the rows' area is compared. Below rows * 18 lies just the background.
            for (int py = top; py < rows * 18; ++py)
                for (int px = 0; px < 120; ++px)
                    ASSERT_EQ(at(part, px, py), at(whole, px, py))
                        << "starting at row " << first << ": " << px << "," << py;
        }
    }
}

TEST_F(PaintFlow, RowsMeasureTheirTextsInTheTreesFont)
{
    // Whichever row is measured first, and whatever font the row before it ended with.
    tree.Font().SetHeight(-20);
    tree.SetRootNodeCount(3);
    tree.Caption = [](PTreeNode) { return u"Same caption"; };
    // Only the middle row shrinks the canvas font. If measuring used whatever font the previous
    // row left behind, the third row would measure at -8 and differ from the first.
    tree.OnPaintText
        = [](TCustomStringTree&, TCanvas* canvas, PTreeNode node, TColumnIndex, TVSTTextType) {
              if (node->Index == 1)
                  canvas->Font().SetHeight(-8);
          };
    tree.Shot();
    PTreeNode first = tree.GetFirstChild(nullptr);
    const int firstWidth = tree.GetDisplayRect(first, NoColumn, true).Width();
    EXPECT_EQ(
        tree.GetDisplayRect(first->NextSibling->NextSibling, NoColumn, true).Width(), firstWidth);
    // Re-measures the first node outside a paint, where no OnPaintText has touched the canvas. The
    // width must still come from the tree's -20 font.
    tree.ReinitNode(first, false);
    EXPECT_EQ(tree.GetDisplayRect(first, NoColumn, true).Width(), firstWidth)
        << "measured again outside painting";
}

} // namespace
