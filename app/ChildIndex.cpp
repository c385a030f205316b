// Open addressing for the library tree's (parent, caption) index.
#include "ChildIndex.h"

#include <algorithm>
#include <functional>

using namespace treeview;

std::uint32_t ChildIndex::hashOf(PTreeNode parent, std::string_view caption) noexcept
{
    std::uint64_t h = std::hash<std::string_view>()(caption)
        ^ (reinterpret_cast<std::uintptr_t>(parent) * 0x9E3779B97F4A7C15ull);
    // The home slot comes from the high bits of the product with the size, so every input bit
    // must reach them.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

void ChildIndex::place(PTreeNode node, std::uint32_t hash) noexcept
{
    std::size_t i = home(hash);
    while (m_nodes[i])
        i = next(i);
    m_nodes[i] = node;
    m_hashes[i] = hash;
}

void ChildIndex::MakeRoomForOne()
{
    // Reserved room is sized for three quarters; up to seven eighths leaves a reserving caller
    // some slack for what it did not count.
    if ((m_count + 1) * 8 > m_capacity * 7)
        grow(std::max<std::size_t>(16, m_capacity * 2));
}

void ChildIndex::Add(PTreeNode node)
{
    MakeRoomForOne();
    place(node, hashOf(node->Parent, captionOf(node)));
    ++m_count;
}

void ChildIndex::Remove(PTreeNode node) noexcept
{
    if (m_count == 0)
        return;
    std::size_t i = home(hashOf(node->Parent, captionOf(node)));
    while (m_nodes[i] != node) {
        if (!m_nodes[i])
            return;
        i = next(i);
    }
    // Move back every later entry of the run whose home lies at or before the hole, so that no
    // probe stops early.
    const auto distance = [this](std::size_t from, std::size_t to) {
        return to >= from ? to - from : to + m_capacity - from;
    };
    std::size_t hole = i;
    for (std::size_t j = next(i); m_nodes[j]; j = next(j)) {
        if (distance(home(m_hashes[j]), j) >= distance(hole, j)) {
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
    std::size_t capacity = std::max<std::size_t>(16, (count * 4 + 2) / 3);
    // A table in use grows at least twofold, so that room made one entry at a time costs
    // constant time per entry.
    if (capacity > m_capacity)
        grow(m_count ? std::max(capacity, m_capacity * 2) : capacity);
}

void ChildIndex::grow(std::size_t capacity)
{
    PageArray<PTreeNode> nodes(capacity);
    PageArray<std::uint32_t> hashes(capacity);
    std::swap(nodes, m_nodes);
    std::swap(hashes, m_hashes);
    const std::size_t old = m_capacity;
    m_capacity = capacity;
    for (std::size_t i = 0; i < old; ++i) {
        if (nodes[i])
            place(nodes[i], hashes[i]);
    }
}

void ChildIndex::Clear() noexcept
{
    m_nodes = {};
    m_hashes = {};
    m_capacity = 0;
    m_count = 0;
}
