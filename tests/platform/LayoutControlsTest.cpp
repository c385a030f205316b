// The controls that lay out a window: minimum sizes in alignment, splitters, tab strips with the
// caller's objects, pages, the action bar, the screen's work area and a maximized form.
#include "platform/Application.h"
#include "platform/TActionBar.h"
#include "platform/TCustomControl.h"
#include "platform/TForm.h"
#include "platform/TScreen.h"
#include "platform/TSplitter.h"
#include "platform/TTabControl.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/SyntheticInput.h"

#include <memory>

namespace {

// Fixture with nothing added to GuiTest.
class LayoutControls : public GuiTest { };

TCustomControl* panel(TWinControl* parent, TAlign align, int size = 0, int minimum = 0)
{
    // The minimum height is set before the control is parented, and the size before the alignment,
    // so the aligned side starts at the given size.
    auto* c = new TCustomControl(parent);
    c->Constraints().MinHeight = minimum;
    c->SetParent(parent);
    // Left and right panes take the size as a width; every other alignment takes it as a height.
    if (align == alLeft || align == alRight)
        c->SetWidth(size);
    else
        c->SetHeight(size);
    c->SetAlign(align);
    return c;
}

// A left panel above an album-like bottom pane with a splitter between, as the main window has.
struct Column {
    // The form frees the panes and the splitter it owns when the unique_ptr goes.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TCustomControl* bottom;
    TSplitter* splitter;
    TCustomControl* fill;

    Column()
    {
        form->SetBounds(0, 0, 300, 500);
        // The bottom pane is aligned before the splitter, so the splitter sits just above it; both
        // panes have a minimum height of 30.
        bottom = panel(form.get(), alBottom, 300, 30);
        splitter = new TSplitter(form.get());
        splitter->SetParent(form.get());
        splitter->SetAlign(alBottom);
        fill = panel(form.get(), alClient, 0, 30);
    }
};

// The left button presses at the splitter's middle, moves by dy and lets go.
void dragSplitter(TSplitter& splitter, int dx, int dy)
{
    // Coordinates are the splitter's own, so the press lands at its middle.
    const int x = splitter.Width() / 2;
    const int y = splitter.Height() / 2;
    Synthetic::MouseDown(splitter, mbLeft, x, y);
    Synthetic::MouseMove(splitter, x + dx, y + dy);
    Synthetic::MouseUp(splitter, mbLeft, x + dx, y + dy);
}

} // namespace

// Client heights are set on a form that is never shown, so alignment is checked without a native
// window.
TEST_F(LayoutControls, MinimumSizesKeepBothPanesVisibleAndTheWantedSizeComesBack)
{
    Column c;
    struct Case {
        int clientHeight;
        int bottom;
        int fill;
    };
    // 3 pixels of splitter between the panes.
    const Case cases[] = {
        { 500, 300, 197 },
        { 200, 167, 30 },
        { 100, 67, 30 },
        { 63, 30, 30 },
        { 700, 300, 397 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.clientHeight);
        c.form->SetClientHeight(k.clientHeight);
        EXPECT_EQ(c.bottom->Height(), k.bottom);
        EXPECT_EQ(c.fill->Height(), k.fill);
        // The splitter lies directly above the bottom pane.
        EXPECT_EQ(c.splitter->Top(), c.bottom->Top() - 3);
    }
}

TEST_F(LayoutControls, DraggingASplitterResizesItsPaneWithinTheMinimums)
{
    Column c;
    c.form->SetClientHeight(500);
    c.form->Show();
    // The splitter resizes the pane on its aligned side, here the bottom one.
    ASSERT_EQ(c.splitter->ResizedControl(), c.bottom);
    int moved = 0;
    c.splitter->OnMoved = [&](TObject&) { ++moved; };

    dragSplitter(*c.splitter, 0, -50);
    // Going up by 50 makes it 300 + 50 = 350 tall.
    EXPECT_EQ(c.bottom->Height(), 350) << "a bottom pane grows as its splitter goes up";
    EXPECT_EQ(moved, 1);
    // The bottom pane stops growing at 500 - 3 - 30 = 467, where the fill is at its minimum.
    dragSplitter(*c.splitter, 0, -1000);
    EXPECT_EQ(c.fill->Height(), 30) << "the filling pane keeps its minimum";
    dragSplitter(*c.splitter, 0, 1000);
    // Dragged down by 1000, the bottom pane stops at its own minimum of 30.
    EXPECT_EQ(c.bottom->Height(), 30);

    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 600, 300);
    TCustomControl* left = panel(form.get(), alLeft, 200);
    auto* splitter = new TSplitter(form.get());
    splitter->SetParent(form.get());
    splitter->SetAlign(alLeft);
    panel(form.get(), alClient);
    form->Show();
    // For a left splitter the pane's width follows dx, 200 + 40 = 240, and the splitter starts at
    // the pane's new right edge.
    dragSplitter(*splitter, 40, 0);
    EXPECT_EQ(left->Width(), 240);
    EXPECT_EQ(splitter->Left(), 240);
}

TEST_F(LayoutControls, TabsKeepTheirObjectsAndOnlyAClickRunsOnChange)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 200);
    auto* tabs = new TTabControl(form.get());
    tabs->SetParent(form.get());
    tabs->SetAlign(alClient);
    TObject a, b, c;
    int changes = 0;
    tabs->OnChange = [&](TObject&) { ++changes; };
    // AddTab returns the new tab's index; the first tab is selected as it is added.
    EXPECT_EQ(tabs->AddTab("File View", &a), 0);
    EXPECT_EQ(tabs->TabIndex(), 0) << "the first tab is selected";
    tabs->AddTab("Album View", &b);
    tabs->AddTab("Query 001", &c);
    tabs->SetTabIndex(2);
    EXPECT_EQ(changes, 0) << "selecting from code is no change of the user";
    EXPECT_EQ(tabs->Objects(1), &b);
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return tabs->Showing(); }));

    // The strip lies above the client area, where children align.
    EXPECT_EQ(tabs->ClientOffset().Y, tabs->TabHeight());
    const TRect second = tabs->TabRect(1);
    // TabRect is in window coordinates; the client offset is taken off before ClientToScreen,
    // which expects client coordinates.
    const TPoint inWindow { (second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2 };
    const TPoint offset = tabs->ClientOffset();
    const TPoint screen = tabs->ClientToScreen({ inWindow.X - offset.X, inWindow.Y - offset.Y });
    // The strip is non-client, so the click arrives as WM_NCLBUTTONDOWN with HTBORDER and a screen
    // point.
    tabs->Perform(WM_NCLBUTTONDOWN, HTBORDER, PointToLParam(screen));
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(changes, 1);
    tabs->Perform(WM_NCLBUTTONDOWN, HTBORDER, PointToLParam(screen));
    EXPECT_EQ(changes, 1) << "the selected tab again is no change";

    // Deleting tab 0 while tab 1 is selected leaves the selection on the same tab, now at index 0
    // and holding b.
    tabs->DeleteTab(0);
    EXPECT_EQ(tabs->TabIndex(), 0) << "the selected tab moved down with the one before it";
    EXPECT_EQ(tabs->Objects(0), &b);
    tabs->DeleteTab(0);
    EXPECT_EQ(tabs->TabIndex(), -1) << "deleting the selected tab selects none";
    // After the second delete only one tab is left, so index 1 is out of range.
    EXPECT_THROW(tabs->SetTabIndex(1), ERangeError);
    EXPECT_THROW(tabs->Objects(1), ERangeError);
}

TEST_F(LayoutControls, PagesShowOneAtATimeUnderTheirTabs)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 300);
    auto* pages = new TPageControl(form.get());
    pages->SetParent(form.get());
    pages->SetAlign(alClient);
    auto* info = new TTabSheet(form.get());
    info->SetCaption("File Info");
    // The form owns the sheets; SetPageControl puts them into pages, and the first one added
    // becomes active.
    info->SetPageControl(pages);
    auto* quick = new TTabSheet(form.get());
    quick->SetCaption("Quick Edit");
    quick->SetPageControl(pages);
    form->Show();
    EXPECT_EQ(pages->ActivePage(), info);
    EXPECT_TRUE(info->Visible());
    EXPECT_FALSE(quick->Visible());
    // The active sheet fills the page control's client rectangle.
    EXPECT_EQ(info->BoundsRect(), pages->ClientRect());

    pages->SetActivePage(quick);
    EXPECT_FALSE(info->Visible());
    EXPECT_TRUE(quick->Visible());
    // Deleting the active sheet makes the remaining one active and visible again.
    delete quick;
    EXPECT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(pages->ActivePage(), info);
    EXPECT_TRUE(info->Visible());
}

TEST_F(LayoutControls, TheActionBarRunsActionsAndDropsDownSubItems)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* bar = new TActionMainMenuBar(form.get());
    bar->SetParent(form.get());
    auto* list = new TActionList(form.get());
    auto* close = new TAction(form.get());
    close->SetCaption("Close");
    close->SetActionList(list);
    int closed = 0;
    close->OnExecute = [&](TObject&) { ++closed; };
    auto* exportList = new TAction(form.get());
    exportList->SetCaption("Export File List");
    exportList->SetActionList(list);

    // The items have no owner; the bar's item tree holds them.
    auto* thumbs = new TMenuItem(nullptr);
    thumbs->SetCaption("&Thumbs");
    bar->Items()->Add(thumbs);
    auto* sub = new TMenuItem(nullptr);
    sub->SetAction(exportList);
    sub->SetCaption("&Export File List");
    thumbs->Add(sub);
    auto* closeEntry = new TMenuItem(nullptr);
    closeEntry->SetAction(close);
    closeEntry->SetCaption("&Close");
    bar->Items()->Add(closeEntry);
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return bar->Showing(); }));

    const TRect second = bar->ItemRect(1);
    // Each left edge is at or past the right edge of the entry before, so entries do not overlap.
    EXPECT_GT(second.Left, bar->ItemRect(0).Right - 1) << "entries stand side by side";
    Synthetic::Click(*bar, (second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2);
    EXPECT_EQ(closed, 1);
    close->SetEnabled(false);
    // ClickItem chooses the entry from code; the disabled action still does not run.
    bar->ClickItem(1);
    EXPECT_EQ(closed, 1) << "a disabled action does not run";

    const TRect first = bar->ItemRect(0);
    // A click near the corner of Thumbs opens its drop-down; the sub-item keeps its own caption,
    // with its accelerator mark.
    Synthetic::Click(*bar, first.Left + 3, first.Top + 3);
    ASSERT_NE(bar->DropDown(), nullptr);
    ASSERT_EQ(bar->DropDown()->Items()->Count(), 1);
    EXPECT_EQ(bar->DropDown()->Items()->Items(0)->Action(), exportList);
    EXPECT_EQ(bar->DropDown()->Items()->Items(0)->Caption(), "&Export File List");
}

TEST_F(LayoutControls, TheWorkAreaLiesOnTheFirstDisplayAndAFormMaximizesOntoIt)
{
    const TRect area = Screen->WorkAreaRect();
    ASSERT_FALSE(area.IsEmpty());
    const std::vector<TRect> monitors = Screen->MonitorRects();
    ASSERT_FALSE(monitors.empty());
    // The work area lies inside the first monitor when their intersection is the work area itself.
    EXPECT_EQ(IntersectRect(area, monitors[0]), area);

    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(20, 30, 200, 150);
    form->SetWindowState(wsMaximized);
    // The state is only stored while the form is hidden.
    EXPECT_EQ(form->WindowState(), wsMaximized) << "kept until the form shows";
    form->Show();
    // Maximizing happens through the message loop, so the test pumps until the width has grown.
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Width() > 200; }));
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // The normal bounds remember where the form was set: (20, 30) sized 200x150 is the rectangle
    // (20, 30, 220, 180).
    EXPECT_EQ(form->NormalBounds(), Rect(20, 30, 220, 180));
    form->SetWindowState(wsNormal);
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Width() == 200; }));
    EXPECT_EQ(form->WindowState(), wsNormal);
    // Once back to normal, the form's bounds and its normal bounds agree.
    EXPECT_EQ(form->NormalBounds(), form->BoundsRect());
}
