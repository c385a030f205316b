// The selection store of a tree: the selected nodes as an array in ascending address order, for
// binary-search membership and one-pass merging of batches. The vsSelected bits are the tree's.
#pragma once

#include "treeview/TreeTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace treeview {

// Entries are node addresses. While the tree is updating, a removed node's entry is only marked
// (lowest address bit set) and dropped at the next Pack, so that deleting many selected nodes
// costs one compaction. A marked entry may refer to a node that no longer exists; it is never
// dereferenced.
//
// Added nodes wait unsorted until the array is next read (Entries, Find, removal) and then enter
// it together: selecting nodes one at a time costs one sort, not a shift of the array per node.
// The reading accessors are const but may do that merge; main thread only, like the tree.
class NodeSelection {
public:
    // Entries, marked ones included.
    std::size_t Count() const noexcept { return m_entries.size() + m_added.size(); }
    bool Empty() const noexcept { return m_entries.empty() && m_added.empty(); }
    std::size_t MarkedCount() const noexcept { return m_marked; }
    std::span<const std::uintptr_t> Entries() const
    {
        settle();
        return m_entries;
    }
    // Rises with every change of the selected nodes, so that a caller can tell that nothing
    // changed since it last looked.
    std::uint64_t ChangeStamp() const noexcept { return m_changeStamp; }
    static bool IsMarked(std::uintptr_t entry) noexcept { return (entry & 1) != 0; }
    // The node of an unmarked entry.
    static PTreeNode NodeOf(std::uintptr_t entry) noexcept
    {
        return reinterpret_cast<PTreeNode>(entry);
    }

    // Binary search for the node's unmarked entry between the entries low and high (both
    // included; -1, -1 searches all). On success index is the entry's position.
    bool Find(PTreeNode node, std::size_t& index, std::ptrdiff_t low = -1,
        std::ptrdiff_t high = -1) const;
    bool Contains(PTreeNode node) const
    {
        std::size_t index;
        return Find(node, index);
    }

    // Adds nodes that are not in the store yet, in any order.
    void Merge(std::vector<PTreeNode> nodes);
    // Removes the node's entry at once; false when it has none.
    bool Remove(PTreeNode node);
    // Marks the node's entry as removed; false when it has none.
    bool MarkRemoved(PTreeNode node);
    // Drops the marked entries and returns the new count.
    std::size_t Pack();
    void Clear() noexcept;

private:
    // Brings the waiting nodes into the sorted array.
    void settle() const
    {
        if (!m_added.empty())
            mergeAdded();
    }
    void mergeAdded() const;
    // Puts the waiting nodes in order where they are a few ascending runs over disjoint spans;
    // false, with nothing moved, where they are not.
    bool orderRuns() const;

    // Up to this many waiting nodes enter the array one by one.
    static constexpr std::size_t OneByOne = 8;

    mutable std::vector<std::uintptr_t> m_entries;
    // Added nodes not in m_entries yet, in the order they came.
    mutable std::vector<std::uintptr_t> m_added;
    // m_added is in ascending order already.
    mutable bool m_addedSorted = false;
    std::size_t m_marked = 0;
    std::uint64_t m_changeStamp = 0;
};

} // namespace treeview
