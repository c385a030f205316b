// The library tree's index from (parent, caption) to child node. It holds node pointers and
// hashes only; a key is read back from the node itself, so no caption is stored twice.
#pragma once

#include "NodeDataItems.h"
#include "model/PageArray.h"
#include "treeview/TBaseTree.h"

#include <cstdint>
#include <string_view>

// Open addressing with linear probing over two arrays (node, 32-bit hash), at most seven
// eighths full, of any size (a hash picks its home slot by multiplying, not by masking), so
// that a reserved table is no larger than it must be. A probe reads a node only when the
// hashes agree. Deleting shifts the following entries back, so there are no tombstones. Main
// thread only, like the tree it serves.
class ChildIndex {
public:
    explicit ChildIndex(const treeview::TBaseTree& tree)
        : m_tree(tree)
    {
    }
    ChildIndex(const ChildIndex&) = delete;
    ChildIndex& operator=(const ChildIndex&) = delete;

    // The child of parent with this caption (compared byte for byte), or nullptr.
    treeview::PTreeNode Find(treeview::PTreeNode parent, std::string_view caption) const
    {
        return Find(parent, caption, [](treeview::PTreeNode) { return true; });
    }
    // The first child of parent with this caption that accept(node) takes, or nullptr. Several
    // children may share a caption (a file node beside the directory of its name); accept tells
    // them apart.
    template <typename Accept>
    treeview::PTreeNode Find(
        treeview::PTreeNode parent, std::string_view caption, Accept&& accept) const
    {
        if (m_count == 0)
            return nullptr;
        const std::uint32_t hash = hashOf(parent, caption);
        for (std::size_t i = home(hash);; i = next(i)) {
            treeview::PTreeNode node = m_nodes[i];
            if (!node)
                return nullptr;
            if (m_hashes[i] == hash && node->Parent == parent && captionOf(node) == caption
                && accept(node))
                return node;
        }
    }
    // Starts fetching the slot where a search for (parent, caption) begins, for a caller that
    // knows its next searches a little ahead: the table is far larger than the caches.
    void Prefetch(treeview::PTreeNode parent, std::string_view caption) const noexcept
    {
        if (m_capacity == 0)
            return;
        const std::size_t i = home(hashOf(parent, caption));
        __builtin_prefetch(&m_nodes[i]);
        __builtin_prefetch(&m_hashes[i]);
    }
    // Adds node, whose Parent and caption must already be set and which must not be in the
    // index; other nodes may have the same parent and caption.
    // Raises std::bad_alloc only when it needs more room and MakeRoomForOne was not called.
    void Add(treeview::PTreeNode node);
    // Makes sure the next Add needs no memory.
    void MakeRoomForOne();
    // Takes node out when the index holds it; reads only its Parent pointer and caption, so the
    // parent itself may already be gone.
    void Remove(treeview::PTreeNode node) noexcept;
    // Makes room for count entries in all, so that adding them does not grow the table again;
    // an empty table gets just that room.
    void Reserve(std::size_t count);
    void Clear() noexcept;
    std::size_t Count() const noexcept { return m_count; }

private:
    static std::uint32_t hashOf(treeview::PTreeNode parent, std::string_view caption) noexcept;
    std::string_view captionOf(treeview::PTreeNode node) const
    {
        return m_tree.GetNodeData<TNodeDataItem>(node)->GetCaption();
    }
    std::size_t home(std::uint32_t hash) const noexcept
    {
        return static_cast<std::size_t>((std::uint64_t { hash } * m_capacity) >> 32);
    }
    std::size_t next(std::size_t slot) const noexcept
    {
        return slot + 1 == m_capacity ? 0 : slot + 1;
    }
    void place(treeview::PTreeNode node, std::uint32_t hash) noexcept;
    void grow(std::size_t capacity);

    const treeview::TBaseTree& m_tree;
    PageArray<treeview::PTreeNode> m_nodes;
    PageArray<std::uint32_t> m_hashes;
    std::size_t m_capacity = 0;
    std::size_t m_count = 0;
};
