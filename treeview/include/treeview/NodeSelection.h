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
class NodeSelection {
public:
    // Entries, marked ones included.
    std::size_t Count() const noexcept { return m_entries.size(); }
    bool Empty() const noexcept { return m_entries.empty(); }
    std::size_t MarkedCount() const noexcept { return m_marked; }
    std::span<const std::uintptr_t> Entries() const noexcept { return m_entries; }
    static bool IsMarked(std::uintptr_t entry) noexcept { return (entry & 1) != 0; }
    // The node of an unmarked entry.
    static PTreeNode NodeOf(std::uintptr_t entry) noexcept
    {
        return reinterpret_cast<PTreeNode>(entry);
    }

    // Binary search for the node's unmarked entry between the entries low and high (both
    // included; -1, -1 searches all). On success index is the entry's position.
    bool Find(PTreeNode node, std::size_t& index, std::ptrdiff_t low = -1,
        std::ptrdiff_t high = -1) const noexcept;
    bool Contains(PTreeNode node) const noexcept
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
    std::vector<std::uintptr_t> m_entries;
    std::size_t m_marked = 0;
};

} // namespace treeview
