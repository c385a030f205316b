// The rules of a drop on a tree (suggested effect, drop mode) and the drag source's drag
// selection, which nodes leave when they are freed or moved.
#include "treeview/TreeDropTarget.h"

#include "TreeTestSupport.h"
#include "treeview/TTreeDataObject.h"
#include "treeview/TreeDragSource.h"

#include <gtest/gtest.h>
#include <memory>

using namespace treeview;
using namespace treetest;

namespace {

// Without modifiers a drop from the same tree moves and one from elsewhere copies; Shift asks for
// move, Ctrl for copy, Ctrl with Shift or Alt for link; an effect that is asked for but not
// allowed falls back to the default, and a default that is not allowed gives way to the allowed
// one.
TEST(TreeDropTarget, SuggestedEffectsFollowTheSourceAndTheModifiers)
{
    // Short names for the three effects so each case fits on one line.
    constexpr std::uint32_t C = DROPEFFECT_COPY, M = DROPEFFECT_MOVE, L = DROPEFFECT_LINK;
    struct Case {
        std::uint32_t allowed;
        bool fromThisTree;
        TShiftState shift;
        std::uint32_t effect;
    };
    const Case cases[] = {
        { C | M, false, {}, C }, { C | M, true, {}, M },
        { M, false, {}, M }, // copy not allowed: what is allowed stays
        { C, true, {}, C }, { C | M, false, { ssShift }, M }, { C | M, true, { ssCtrl }, C },
        { C | M | L, false, { ssCtrl, ssShift }, L }, { C | M | L, true, { ssAlt }, L },
        { C | M, false, { ssAlt }, C }, // link not allowed
        { C, false, { ssShift }, C }, // move not allowed
        { C | M, false, { ssLeft, ssCtrl }, C }, // buttons do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "allowed " << c.allowed << " same " << c.fromThisTree
                                        << " shift " << c.shift.Bits());
        EXPECT_EQ(TreeDropTarget::SuggestedEffect(c.allowed, c.fromThisTree, c.shift), c.effect);
    }
}

// Over a node's content, or with the drop mark hidden, the mode is dmOnNode; otherwise the row
// splits at its middle, (18 + 36) / 2 = 27: y 26 is dmAbove and y 27 already dmBelow.
TEST(TreeDropTarget, DropModesByContentDropMarkAndTheRowsMiddle)
{
    struct Case {
        bool onContent, showDropmark;
        int y;
        TDropMode mode;
    };
    // A row from 18 to 36: its middle is 27.
    const Case cases[] = {
        { true, true, 20, dmOnNode },
        { false, false, 20, dmOnNode },
        { false, true, 18, dmAbove },
        { false, true, 26, dmAbove },
        { false, true, 27, dmBelow },
        { false, true, 35, dmBelow },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(TreeDropTarget::ModeAt(c.onContent, c.showDropmark, c.y, 18, 36), c.mode);
    }
}

// The drag selection keeps the order it was given, 3, 0, 4, 1, not tree order.
TEST(TreeDragSource, NodesLeaveTheDragSelectionWhenFreedOrTakenAndKeepTheirOrder)
{
    TestTree tree;
    PTreeNode n[5];
    for (PTreeNode& node : n)
        node = tree.AddChild(nullptr);
    TreeDragSource& manager = tree.DragSourceState();
    manager.BeginDrag({ n[3], n[0], n[4], n[1] }, std::make_shared<TTreeDataObject>(tree, false));
    EXPECT_TRUE(manager.Dragging());
    // Deleting through the tree removes n[0] from the running drag without any call to the
    // manager.
    tree.DeleteNode(n[0]);
    manager.Forget(n[2]); // never in it
    manager.Forget(n[4]);
    EXPECT_EQ(manager.DragSelection(), (TNodeArray { n[3], n[1] }));
    // TakeFirst pops from the front until the selection is empty, then returns null.
    EXPECT_EQ(manager.TakeFirst(), n[3]);
    EXPECT_EQ(manager.DragSelectionCount(), 1u);
    EXPECT_EQ(manager.TakeFirst(), n[1]);
    EXPECT_EQ(manager.TakeFirst(), nullptr);
    manager.EndDrag();
    EXPECT_FALSE(manager.Dragging());
}

TEST(TreeDragSource, ADataObjectKnowsItsTreeOnlyWhileTheTreeLives)
{
    auto tree = std::make_unique<TestTree>();
    tree->AddChild(nullptr);
    auto data = std::make_shared<TTreeDataObject>(*tree, false);
    // While the tree lives its data object leads back to it, offers only the tree data format and
    // renders nothing, since no drag runs with it.
    EXPECT_EQ(TBaseTree::GetTreeFromDataObject(data.get()), tree.get());
    EXPECT_TRUE(data->CameFrom(*tree));
    EXPECT_EQ(data->Formats(), std::vector<TClipFormat> { StringTreeDataFormat() });
    EXPECT_FALSE(data->GetData(StringTreeDataFormat())) << "not the object of a running drag";

    // The tree is found from the object itself, not from its bytes, so a plain byte object
    // carrying the same format names no tree.
    TBytesDataObject copy;
    copy.SetData(StringTreeDataFormat(), { 0, 0, 0, 0 });
    EXPECT_EQ(TBaseTree::GetTreeFromDataObject(&copy), nullptr) << "bytes name no tree";

    tree.reset();
    // A tree made after the first one died may share its address; the lookup must still fail.
    auto other = std::make_unique<TestTree>();
    EXPECT_EQ(TBaseTree::GetTreeFromDataObject(data.get()), nullptr)
        << "a tree made later, even at the same address, is another tree";
    EXPECT_FALSE(data->GetData(StringTreeDataFormat()));
    EXPECT_EQ(
        ClipboardFormatMimeType(StringTreeDataFormat()), "application/x-ovduderozuzozu-tree-data");
}

} // namespace
