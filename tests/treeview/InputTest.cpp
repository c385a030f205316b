// Input as a user gives it: toolkit events on the tree's real window travel through the layer's
// messages and the tree's message table to its mouse, keyboard and wheel handling.
#include "TreeInvariants.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "treeview/TStringTree.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace treeview;

namespace {

// Each test gets a real form, 300 by 200 pixels, filled by a string tree with 40 top-level nodes
// of three children each. The form is shown, and setup waits until the tree has a window handle
// and is showing.
class TreeInput : public GuiTest {
protected:
    std::unique_ptr<TForm> form;
    TStringTree* tree = nullptr;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        // The tree is created with the form as its owner and then made its child window, filling
        // the whole client area.
        tree = new TStringTree(static_cast<TComponent*>(form.get()));
        tree->SetParent(form.get());
        tree->SetAlign(alClient);
        // Each node's text is built from its level and index, so the third top-level node reads
        // "node 0.2".
        tree->OnGetText = [](TCustomStringTree& sender, PTreeNode node, TColumnIndex, TVSTTextType,
                              std::u16string& text) {
            std::string name = "node " + std::to_string(sender.GetNodeLevel(node)) + "."
                + std::to_string(node->Index);
            text.assign(name.begin(), name.end());
        };
        // Only nodes without a parent are marked as having children, and OnInitChildren gives each
        // of them three. The tree is therefore two levels deep.
        tree->OnInitNode
            = [](TBaseTree&, PTreeNode parent, PTreeNode, TTreeNodeInitStates& states) {
                  if (!parent)
                      states.Include(ivsHasChildren);
              };
        tree->OnInitChildren = [](TBaseTree&, PTreeNode, std::uint32_t& count) { count = 3; };
        tree->SetRootNodeCount(40);
        form->Show();
        // Native messages can only reach a window that exists and is on screen. Messages are
        // pumped until both hold, and the test fails if they never do.
        ASSERT_TRUE(WaitWhilePumping([&] { return tree->HandleAllocated() && tree->Showing(); }));
    }

    void TearDown() override
    {
        // The form is released before GuiTest's own teardown runs.
        form.reset();
        GuiTest::TearDown();
    }

    // The middle of the label of the top-level node on display at row (client coordinates).
    TPoint rowPoint(int row) const
    {
        // x = 60 falls inside a top-level label and y is the middle of the row. With a height of
        // 18, row 2 gives (60, 45).
        const int height = static_cast<int>(tree->DefaultNodeHeight());
        return { 60, row * height + height / 2 };
    }
};

TEST_F(TreeInput, ClicksKeysAndTheWheelReachTheTree)
{
    SendNativeMouse(*tree, NativeMouseAction::Press, NativeButton::Left, rowPoint(2));
    SendNativeMouse(*tree, NativeMouseAction::Release, NativeButton::Left, rowPoint(2));
    // Nothing is expanded before the click, so display row 2 is the third top-level node.
    PTreeNode third = tree->GetFirstChild(nullptr)->NextSibling->NextSibling;
    EXPECT_EQ(tree->FocusedNode(), third);
    EXPECT_TRUE(tree->Selected(third));
    EXPECT_TRUE(tree->Focused()) << "a click gives the tree the focus";

    SendNativeKey(*tree, NativeKey::Down);
    EXPECT_EQ(tree->FocusedNode(), third->NextSibling);
    SendNativeKey(*tree, NativeKey::Right);
    EXPECT_TRUE(third->NextSibling->States & vsExpanded) << "Right expands the focused node";

    // Row 0 is the first top-level node, collapsed until now, so the double click must expand it.
    SendNativeMouse(*tree, NativeMouseAction::DoubleClick, NativeButton::Left, rowPoint(0));
    EXPECT_TRUE(tree->GetFirst()->States & vsExpanded) << "a double click toggles the node";

    const int before = tree->OffsetY();
    // A vertical delta of -120 is one wheel notch turned towards the user.
    SendNativeWheel(*tree, rowPoint(3), 0, -120);
    EXPECT_LT(tree->OffsetY(), before) << "turning the wheel towards the user scrolls down";
    treetest::CheckTreeInvariants(*tree);
}

TEST_F(TreeInput, DraggingTheScrollBarThumbScrollsTheTree)
{
    // Forty rows overflow the 200-pixel form, so the vertical bar must be visible before its thumb
    // can be dragged.
    ASSERT_TRUE(tree->ScrollBarVisible(SB_VERT));
    SendNativeThumbDrag(*tree, SB_VERT, 100);
    // OffsetY is the negative of the scroll position: a thumb dropped at 100 gives -100.
    EXPECT_EQ(tree->OffsetY(), -100);
    TScrollInfo info;
    info.fMask = SIF_POS;
    tree->GetScrollInfo(SB_VERT, info);
    EXPECT_EQ(info.nPos, 100) << "the thumb stays where it was dropped";
    // A line-down scroll adds the scroll bar options' vertical increment to the dragged position.
    SendNativeScroll(*tree, SB_VERT, NativeScroll::LineDown);
    EXPECT_EQ(
        tree->OffsetY(), -100 - static_cast<int>(tree->ScrollBarOptions().VerticalIncrement()));
    SendNativeScroll(*tree, SB_VERT, NativeScroll::Top);
    EXPECT_EQ(tree->OffsetY(), 0);
}

} // namespace
