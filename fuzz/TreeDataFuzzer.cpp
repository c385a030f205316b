// Dropped "String Tree Data" from untrusted bytes, inserted into a string tree that already has
// nodes, a selection and a focus, under every attach mode: a refused drop (the data's or the
// owner's record reader failing) must leave the tree exactly as it was; an accepted one a
// consistent tree that saves and loads again to the same bytes. The same bytes as a file
// manager's URI list must give only absolute paths without NUL.
#include "TreeStreamHarness.h"
#include "platform/DataDrag.h"

#include <memory>

using namespace fuzzing;

namespace {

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

    CaptionTree tree;
    PTreeNode first = tree.AddChild(nullptr);
    PTreeNode second = tree.AddChild(nullptr);
    tree.AddChild(second);
    *tree.GetNodeData<std::int32_t>(first) = 7;
    tree.AddToSelection(first);
    tree.SetFocusedNode(second);
    const std::vector<std::uint8_t> before = saved(tree);

    bool accepted = true;
    feedTreeStream(
        tree, data, size,
        [&](TBaseTree& target, TStream&) {
            try {
                target.InsertTreeData(data, size, second, mode);
            } catch (...) {
                accepted = false;
                throw;
            }
        },
        [] { return std::make_unique<CaptionTree>(); });
    if (!accepted) {
        if (saved(tree) != before)
            fail("a refused drop changed the nodes");
        if (tree.FocusedNode() != second || tree.SelectedCount() != 1 || !tree.Selected(first))
            fail("a refused drop changed the selection or focus");
    }
    return 0;
}
