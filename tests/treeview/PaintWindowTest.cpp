// The tree in its own window: WM_PAINT paints the invalid part of the client area through
// Paint, at the scroll offsets.
#include "PaintTestSupport.h"
#include "platform/TForm.h"

#include <memory>

namespace {

using namespace painttest;

class PaintWindow : public GuiTest { };

TEST_F(PaintWindow, TheWindowShowsTheTreeAtItsOffsets)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 240, 240);
    // The tree has no owner, so the test deletes it itself at the end, while the form still
    // exists.
    auto* tree = new TStringTree(static_cast<TComponent*>(nullptr));
    tree->SetParent(&form);
    // Without a border, the client area begins at the control's edge, so pixel coordinates are row
    // coordinates.
    tree->SetBorderStyle(bsNone);
    tree->SetBounds(0, 0, 200, 200);
    tree->SetColor(Back);
    tree->Colors().SetTreeLineColor(Line);
    tree->SetLineStyle(lsSolid);
    // Buttons are off so that only the tree lines are painted at these points.
    tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions().Exclude(toShowButtons));
    tree->OnGetText = [](TCustomStringTree&, PTreeNode, TColumnIndex, TVSTTextType,
                          std::u16string& text) { text.clear(); };
    tree->SetRootNodeCount(50);
    form.Show();
    // Pumps messages until the tree's window exists, because rendering needs its handle.
    ASSERT_TRUE(WaitWhilePumping([&] { return tree->HandleAllocated(); }));

    TBitmap shot = RenderControl(*tree);
    EXPECT_EQ(at(shot, 13, 8), Back) << "the first row's line starts at its middle";
    EXPECT_EQ(at(shot, 13, 9), Line);
    EXPECT_EQ(at(shot, 13, 150), Line);
    // The checks use rows 18 pixels high: the second row's middle is at 18 + 9.
    EXPECT_EQ(at(shot, 17, 18 + 9), Line) << "each row's horizontal line";

    // A negative OffsetY scrolls the content up. The assertion confirms the value was not clamped
    // before the shifted pixels are checked.
    tree->SetOffsetY(-10);
    ASSERT_EQ(tree->OffsetY(), -10);
    shot = RenderControl(*tree);
    EXPECT_EQ(at(shot, 17, 18 + 9 - 10), Line) << "rows move with the offset";
    EXPECT_EQ(at(shot, 17, 18 + 9), Back);
    delete tree;
}

} // namespace
