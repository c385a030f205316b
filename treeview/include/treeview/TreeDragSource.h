// TreeDragSource: a tree's side of data drags as a source (the nodes its running drag carries,
// the data object, the drag threshold) and the process-wide lookup of the trees alive, through
// which a data object finds the tree that made it. None of it depends on the drag manager
// (TTreeDragManager.h) the drags go through; the drop side is TreeDropTarget.
#pragma once

#include "platform/DataDrag.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace treeview {

// Owned by its tree for the tree's whole life. Main thread only.
class TreeDragSource {
public:
    explicit TreeDragSource(TBaseTree& tree);
    ~TreeDragSource();
    TreeDragSource(const TreeDragSource&) = delete;
    TreeDragSource& operator=(const TreeDragSource&) = delete;

    // The tree's number for this run of the program; never given to another tree.
    std::uint64_t Serial() const noexcept { return m_serial; }
    // The living tree of that number, nullptr once it is gone.
    static TBaseTree* LiveTree(std::uint64_t serial) noexcept;
    // The tree that made data, when data is a tree's data object of this process and the tree
    // still lives; nullptr for anything else (another program's bytes, a freed tree).
    static TBaseTree* TreeFromDataObject(const IDataObject* data) noexcept;

    // A drag of nodes (in tree order) begins; they stay its nodes until EndDrag, except those
    // forgotten (freed) or taken out (moved away) meanwhile.
    void BeginDrag(const TNodeArray& nodes, std::shared_ptr<IDataObject> data);
    void EndDrag() noexcept;
    bool Dragging() const noexcept { return m_data != nullptr; }
    const std::shared_ptr<IDataObject>& DataObject() const noexcept { return m_data; }
    // The drag's nodes still in it, in their order.
    TNodeArray DragSelection() const;
    std::size_t DragSelectionCount() const noexcept { return m_count; }
    // The node leaves the drag selection (freed, or moved where the drag must not follow it).
    void Forget(PTreeNode node) noexcept
    {
        // Inline: every freed node passes here, and mostly no drag is running.
        if (m_count != 0)
            forget(node);
    }
    // Every node leaves the drag selection (the tree is emptied).
    void ForgetAll() noexcept;
    // The first node still in the drag selection, which leaves it; nullptr when none is left.
    PTreeNode TakeFirst() noexcept;

    // Pixels the pointer must move with the button held before a pending drag starts.
    int DragThreshold() const noexcept { return m_threshold; }
    void SetDragThreshold(int value) noexcept { m_threshold = value; }

private:
    void forget(PTreeNode node) noexcept;
    std::uint64_t m_serial;
    std::shared_ptr<IDataObject> m_data;
    // The drag's nodes in order (nullptr where one left), and the same sorted by address with
    // their places, so that leaving costs a binary search.
    TNodeArray m_nodes;
    std::vector<std::pair<PTreeNode, std::size_t>> m_byAddress;
    std::size_t m_count = 0;
    std::size_t m_first = 0;
    int m_threshold = 4;
};

} // namespace treeview
