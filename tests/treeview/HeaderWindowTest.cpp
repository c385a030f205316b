// The header in the tree's window: the room it takes above the client area, the four styles,
// the sort glyph and drop mark as painted in the frame, and the mouse in the header as the
// window delivers it (non-client messages, then the captured client messages): sizing, dragging
// with Escape and out of the header, fitting on a double click and the hover ended by timer 3.
#include "PaintTestSupport.h"
#include "platform/TForm.h"
#include "platform/testing/SyntheticInput.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace painttest;

// A 200 x 200 tree without border, its header 20 pixels high with columns of 100 and 60.
class HeaderWindow : public GuiTest {
protected:
    TForm form { nullptr };
    TStringTree* tree = nullptr;
    std::vector<std::string> events;

    void SetUp() override
    {
        form.SetBounds(300, 300, 260, 240);
        tree = new TStringTree(static_cast<TComponent*>(nullptr));
        tree->SetParent(&form);
        tree->SetBorderStyle(bsNone);
        tree->SetBounds(0, 0, 200, 200);
        tree->SetColor(Back);
        for (int width : { 100, 60 }) {
            TTreeColumn& column = tree->Header().Columns().Add();
            column.SetWidth(width);
            column.SetText(u"Col");
        }
        tree->Header().SetHeight(20);
        tree->Header().SetOptions(
            { hoVisible, hoColumnResize, hoDrag, hoShowSortGlyphs, hoDblClickResize, hoHotTrack });
        tree->OnGetText = [](TCustomStringTree&, PTreeNode, TColumnIndex, TVSTTextType,
                              std::u16string& text) { text = u"Text"; };
        tree->OnHeaderDragged = [this](TTreeHeader&, TColumnIndex column, int from) {
            events.push_back("dragged " + std::to_string(column) + " from " + std::to_string(from));
        };
        tree->OnHeaderDraggedOut = [this](TTreeHeader&, TColumnIndex column, TPoint) {
            events.push_back("out " + std::to_string(column));
        };
        tree->OnHeaderClick
            = [this](TTreeHeader&, TColumnIndex column, TMouseButton, TShiftState, int, int) {
                  events.push_back("click " + std::to_string(column));
              };
        tree->SetRootNodeCount(5);
        form.Show();
        ASSERT_TRUE(WaitWhilePumping([&] { return tree->HandleAllocated(); }));
    }
    void TearDown() override { delete tree; }

    // A non-client message at a header point (the header's top-left is (0, 0)).
    void nonClient(UINT msg, TPoint p)
    {
        const TPoint screen = tree->ClientToScreen({ p.X, p.Y - 20 });
        tree->Perform(msg, HTBORDER, PointToLParam(screen));
    }
    // A client message, as the captured mouse brings it, at a header point.
    void captured(UINT msg, TPoint p) { tree->Perform(msg, 0, PointToLParam({ p.X, p.Y - 20 })); }
    TColor sys(TColor c) { return ColorToRGB(c); }
};

TEST_F(HeaderWindow, TheHeaderTakesItsHeightAboveTheClientArea)
{
    EXPECT_EQ(tree->ClientHeight(), 180);
    EXPECT_EQ(tree->HeaderRect(), (TRect { 0, 0, 200, 20 }));
    TBitmap shot = RenderControl(*tree);
    EXPECT_EQ(at(shot, 50, 30), Back) << "rows start below the header";
    EXPECT_NE(at(shot, 50, 10), Back);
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
    EXPECT_EQ(changedIn(plain, sorted, { 0, 0, 100, 20 }), 0);
    EXPECT_GT(changedIn(plain, sorted, { 100, 0, 160, 20 }), 0);
    tree->Header().SetSortDirection(sdDescending);
    TBitmap descending = RenderControl(*tree);
    EXPECT_GT(changedIn(sorted, descending, { 100, 0, 160, 20 }), 0) << "another glyph";

    // Dragging column 1 over the left half of column 0 marks column 0's left edge.
    tree->Header().SetSortColumn(NoColumn);
    nonClient(WM_NCLBUTTONDOWN, { 130, 10 });
    captured(WM_MOUSEMOVE, { 20, 10 });
    ASSERT_EQ(tree->Header().Columns().DropTarget(), 0);
    TBitmap marked = RenderControl(*tree);
    EXPECT_GT(changedIn(plain, marked, { 0, 0, 16, 20 }), 0);
    EXPECT_EQ(changedIn(plain, marked, { 40, 0, 100, 20 }), 0);
    captured(WM_LBUTTONUP, { 20, 10 });
}

TEST_F(HeaderWindow, TheMouseSizesDragsAndFitsColumns)
{
    TTreeColumns& columns = tree->Header().Columns();
    // Sizing from the splitter, the moves and the release coming to the client area.
    nonClient(WM_NCLBUTTONDOWN, { 101, 10 });
    EXPECT_TRUE(tree->Header().States().Contains(hsResizing));
    captured(WM_MOUSEMOVE, { 130, 10 });
    EXPECT_EQ(columns[0].Width(), 130);
    EXPECT_EQ(columns[1].Left(), 130);
    captured(WM_LBUTTONUP, { 130, 10 });
    EXPECT_TRUE(tree->Header().States().Empty());
    EXPECT_TRUE(events.empty());

    // Escape ends a column drag where it is; a drop below the header is a drag out.
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    captured(WM_MOUSEMOVE, { 170, 10 });
    EXPECT_TRUE(tree->Header().States().Contains(hsDragging));
    tree->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(tree->Header().States().Empty());
    captured(WM_LBUTTONUP, { 170, 10 });
    EXPECT_EQ(columns.PositionToIndex(), (std::vector<TColumnIndex> { 0, 1 }));
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    captured(WM_MOUSEMOVE, { 170, 10 });
    captured(WM_LBUTTONUP, { 170, 60 });
    EXPECT_EQ(events, (std::vector<std::string> { "out 0" }));

    // Dropped after column 1; then a click, and a double click on the splitter fits.
    events.clear();
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    captured(WM_MOUSEMOVE, { 170, 10 });
    captured(WM_LBUTTONUP, { 170, 10 });
    EXPECT_EQ(columns.PositionToIndex(), (std::vector<TColumnIndex> { 1, 0 }));
    nonClient(WM_NCLBUTTONDOWN, { 20, 10 });
    nonClient(WM_NCLBUTTONUP, { 21, 10 });
    EXPECT_EQ(events, (std::vector<std::string> { "dragged 0 from 0", "click 1" }));
    const int widest = tree->GetDisplayRect(tree->GetFirst(), 1, true).Width() + tree->Margin();
    nonClient(WM_NCLBUTTONDBLCLK, { 61, 10 });
    EXPECT_EQ(columns[1].Width(), widest);
}

TEST_F(HeaderWindow, HotTrackingFollowsThePointerAndTimer3EndsIt)
{
    nonClient(WM_NCMOUSEMOVE, { 120, 10 });
    EXPECT_EQ(tree->Header().Columns().HoverIndex(), 1);
    nonClient(WM_NCMOUSEMOVE, { 20, 10 });
    EXPECT_EQ(tree->Header().Columns().HoverIndex(), 0);
    // The pointer is far from the tree when the timer looks.
    tree->Perform(WM_TIMER, HeaderTimer, 0);
    EXPECT_EQ(tree->Header().Columns().HoverIndex(), NoColumn);
}

// Five columns with a sort glyph, a hot column and a rubber band in progress, for a look by eye:
// written only when OV_TEST_RENDER_DIR names a folder.
TEST_F(HeaderWindow, ADemoOfFiveColumnsAHotOneAndABand)
{
    form.SetBounds(300, 300, 460, 260);
    tree->SetBounds(0, 0, 440, 240);
    tree->SetBorderStyle(bsSingle);
    const char16_t* titles[] = { u"Name", u"Size", u"Type", u"Taken", u"Album" };
    TTreeColumns& columns = tree->Header().Columns();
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
    tree->TreeOptions().SetSelectionOptions({ toMultiSelect });
    tree->TreeOptions().SetPaintOptions(
        tree->TreeOptions().PaintOptions() + TTreePaintOptions { toShowVertGridLines });
    tree->OnGetText = [](TCustomStringTree&, PTreeNode node, TColumnIndex column, TVSTTextType,
                          std::u16string& text) {
        const std::string n = std::to_string(node->Index + 1);
        const std::string cells[]
            = { "Picture " + n, n + "0 KB", "JPEG", "2026-12-" + n, "Holidays" };
        const std::string& cell = cells[column < 0 ? 0 : column];
        text.assign(cell.begin(), cell.end());
    };
    tree->Clear(); // the nodes made in SetUp measured other texts
    tree->SetRootNodeCount(9);
    nonClient(WM_NCMOUSEMOVE, { 300, 10 });
    EXPECT_EQ(columns.HoverIndex(), 3);
    Synthetic::MouseDown(*tree, mbLeft, 430, 8);
    Synthetic::MouseMove(*tree, 60, 80, { ssLeft });
    EXPECT_EQ(tree->SelectedCount(), 5u) << "the band touches five captions";
    TBitmap shot = RenderControl(*tree);
    if (const char* dir = std::getenv("OV_TEST_RENDER_DIR"))
        shot.SaveToFile(std::string(dir) + "/tree-header-band.png");
    Synthetic::MouseUp(*tree, mbLeft, 60, 80);
}

} // namespace
