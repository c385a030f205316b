// "String Tree Data" from untrusted bytes, dropped into a string tree that already has nodes, a
// selection and a focus, and pasted into one from the clipboard, under every attach mode: a
// refused drop or paste (the data's or the owner's record reader failing) must leave the tree
// exactly as it was; an accepted one a consistent tree that saves and loads again to the same
// bytes. The same bytes must load as a tree stream or be refused, and as a file manager's URI
// list must give only absolute paths without NUL.
#include "TreeStreamHarness.h"
#include "platform/DataDrag.h"
#include "treeview/TTreeDataObject.h"

#include <memory>

using namespace fuzzing;

namespace {

// A window whose clipboard holds what another program put there.
struct PasteHost : ITreeHost {
    std::shared_ptr<IDataObject> Data;
    std::shared_ptr<IDataObject> ClipboardData() override { return Data; }
};

// first (owner number 7, selected), second (focused, with a child).
struct Stage {
    PTreeNode first;
    PTreeNode second;
    explicit Stage(CaptionTree& tree)
    {
        first = tree.AddChild(nullptr);
        second = tree.AddChild(nullptr);
        tree.AddChild(second);
        *tree.GetNodeData<std::int32_t>(first) = 7;
        tree.AddToSelection(first);
        tree.SetFocusedNode(second);
    }
    bool unchanged(CaptionTree& tree) const
    {
        return tree.FocusedNode() == second && tree.SelectedCount() == 1 && tree.Selected(first);
    }
};

std::vector<std::uint8_t> saved(TBaseTree& tree)
{
    TMemoryStream stream;
    tree.SaveToStream(stream);
    return contentsOf(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const std::string& path : FileNamesFromDrop(DropBlockFromUriList(data, size)))
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
            fail("a dropped URI list gave a path that is no absolute local path");

    // The first byte picks the mode; the rest is the drop.
    if (size == 0)
        return 0;
    const auto mode = TTreeNodeAttachMode(data[0] % (amAddChildLast + 1));
    ++data;
    --size;

    auto makeTree = [] { return std::make_unique<CaptionTree>(); };

    CaptionTree tree;
    const Stage stage(tree);
    const std::vector<std::uint8_t> before = saved(tree);
    bool accepted = true;
    feedTreeStream(
        tree, data, size,
        [&](TBaseTree& target, TStream&) {
            try {
                target.InsertTreeData(data, size, stage.second, mode);
            } catch (...) {
                accepted = false;
                throw;
            }
        },
        makeTree);
    if (!accepted) {
        if (saved(tree) != before)
            fail("a refused drop changed the nodes");
        if (!stage.unchanged(tree))
            fail("a refused drop changed the selection or focus");
    }

    // The same bytes offered on the clipboard by another program, pasted at the focused node.
    PasteHost host;
    auto offered = std::make_shared<TBytesDataObject>();
    offered->SetData(StringTreeDataFormat(), std::vector<std::uint8_t>(data, data + size));
    host.Data = offered;
    CaptionTree pasted(&host);
    const Stage pasteStage(pasted);
    pasted.SetDefaultPasteMode(mode);
    const std::vector<std::uint8_t> beforePaste = saved(pasted);
    accepted = true;
    feedTreeStream(
        pasted, data, size,
        [&](TBaseTree& target, TStream&) {
            try {
                target.PasteFromClipboard();
            } catch (...) {
                accepted = false;
                throw;
            }
        },
        makeTree);
    if (!accepted) {
        if (saved(pasted) != beforePaste)
            fail("a refused paste changed the nodes");
        if (!pasteStage.unchanged(pasted))
            fail("a refused paste changed the selection or focus");
    }

    // And as a whole tree stream.
    CaptionTree loaded;
    feedTreeStream(
        loaded, data, size,
        [](TBaseTree& target, TStream& stream) { target.LoadFromStream(stream); }, makeTree);
    return 0;
}
