// Open addressing for the library tree's (parent, caption) index.
#include "ChildIndex.h"

#include <bit>
#include <functional>

using namespace treeview;

std::uint32_t ChildIndex::hashOf(PTreeNode parent, std::string_view caption) noexcept
{
    std::uint64_t h = std::hash<std::string_view>()(caption)
        ^ (reinterpret_cast<std::uintptr_t>(parent) * 0x9E3779B97F4A7C15ull);
    // Linear probing needs the low bits to depend on every input bit.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

PTreeNode ChildIndex::Find(PTreeNode parent, std::string_view caption) const
{
    if (m_count == 0)
        return nullptr;
    const std::uint32_t hash = hashOf(parent, caption);
    const std::size_t mask = m_capacity - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        PTreeNode node = m_nodes[i];
        if (!node)
            return nullptr;
        if (m_hashes[i] == hash && node->Parent == parent && captionOf(node) == caption)
            return node;
    }
}

void ChildIndex::place(PTreeNode node, std::uint32_t hash) noexcept
{
    const std::size_t mask = m_capacity - 1;
    std::size_t i = hash & mask;
    while (m_nodes[i])
        i = (i + 1) & mask;
    m_nodes[i] = node;
    m_hashes[i] = hash;
}

void ChildIndex::Add(PTreeNode node)
{
    if ((m_count + 1) * 4 > m_capacity * 3)
        grow(std::max<std::size_t>(16, m_capacity * 2));
    place(node, hashOf(node->Parent, captionOf(node)));
    ++m_count;
}

void ChildIndex::Remove(PTreeNode node) noexcept
{
    if (m_count == 0)
        return;
    const std::size_t mask = m_capacity - 1;
    std::size_t i = hashOf(node->Parent, captionOf(node)) & mask;
    while (m_nodes[i] != node) {
        if (!m_nodes[i])
            return;
        i = (i + 1) & mask;
    }
    // Move back every later entry of the run that may sit at i, so that no probe stops early.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; m_nodes[j]; j = (j + 1) & mask) {
        std::size_t home = m_hashes[j] & mask;
        // The entry may move when its home slot is not inside (hole, j], circularly.
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            m_nodes[hole] = m_nodes[j];
            m_hashes[hole] = m_hashes[j];
            hole = j;
        }
    }
    m_nodes[hole] = nullptr;
    --m_count;
}

void ChildIndex::Reserve(std::size_t count)
{
    std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, (count * 4 + 2) / 3));
    if (capacity > m_capacity)
        grow(capacity);
}

void ChildIndex::grow(std::size_t capacity)
{
    std::unique_ptr<PTreeNode[]> nodes = std::move(m_nodes);
    std::unique_ptr<std::uint32_t[]> hashes = std::move(m_hashes);
    const std::size_t old = m_capacity;
    m_nodes = std::make_unique<PTreeNode[]>(capacity);
    m_hashes = std::make_unique_for_overwrite<std::uint32_t[]>(capacity);
    m_capacity = capacity;
    for (std::size_t i = 0; i < old; ++i) {
        if (nodes[i])
            place(nodes[i], hashes[i]);
    }
}

void ChildIndex::Clear() noexcept
{
    m_nodes.reset();
    m_hashes.reset();
    m_capacity = 0;
    m_count = 0;
}
