// The library tree's index from (parent, caption) to child node. It holds node pointers and
// hashes only; a key is read back from the node itself, so no caption is stored twice.
#pragma once

#include "NodeDataItems.h"
#include "treeview/TBaseTree.h"

#include <cstdint>
#include <memory>
#include <string_view>

// Open addressing with linear probing over two arrays (node, 32-bit hash), at most three
// quarters full; a probe reads a node only when the hashes agree. Deleting shifts the following
// entries back, so there are no tombstones. Main thread only, like the tree it serves.
class ChildIndex {
public:
    explicit ChildIndex(const treeview::TBaseTree& tree)
        : m_tree(tree)
    {
    }
    ChildIndex(const ChildIndex&) = delete;
    ChildIndex& operator=(const ChildIndex&) = delete;

    // The child of parent with this caption (compared byte for byte), or nullptr.
    treeview::PTreeNode Find(treeview::PTreeNode parent, std::string_view caption) const;
    // Adds node, whose Parent and caption must already be set and must not be in the index.
    void Add(treeview::PTreeNode node);
    // Takes node out when the index holds it; reads only its Parent pointer and caption, so the
    // parent itself may already be gone.
    void Remove(treeview::PTreeNode node) noexcept;
    // Makes room for count entries in all, so that adding them does not grow the table again.
    void Reserve(std::size_t count);
    void Clear() noexcept;
    std::size_t Count() const noexcept { return m_count; }

private:
    static std::uint32_t hashOf(treeview::PTreeNode parent, std::string_view caption) noexcept;
    std::string_view captionOf(treeview::PTreeNode node) const
    {
        return m_tree.GetNodeData<TNodeDataItem>(node)->GetCaption();
    }
    void place(treeview::PTreeNode node, std::uint32_t hash) noexcept;
    void grow(std::size_t capacity);

    const treeview::TBaseTree& m_tree;
    std::unique_ptr<treeview::PTreeNode[]> m_nodes;
    std::unique_ptr<std::uint32_t[]> m_hashes;
    std::size_t m_capacity = 0; // 0 or a power of two
    std::size_t m_count = 0;
};
