// The address-ordered selection array: search, merging added nodes, removal and compaction.
#include "treeview/NodeSelection.h"

#include <algorithm>

namespace treeview {

bool NodeSelection::Find(
    PTreeNode node, std::size_t& index, std::ptrdiff_t low, std::ptrdiff_t high) const
{
    settle();
    if (m_entries.empty() || !node)
        return false;
    if (low < 0)
        low = 0;
    if (high < 0 || high >= static_cast<std::ptrdiff_t>(m_entries.size()))
        high = static_cast<std::ptrdiff_t>(m_entries.size()) - 1;
    auto key = reinterpret_cast<std::uintptr_t>(node);
    auto first = m_entries.begin() + low;
    auto last = m_entries.begin() + high + 1;
    if (first >= last)
        return false;
    auto it = std::lower_bound(first, last, key);
    if (it == last || *it != key)
        return false;
    index = static_cast<std::size_t>(it - m_entries.begin());
    return true;
}

void NodeSelection::Merge(std::vector<PTreeNode> nodes)
{
    if (nodes.empty())
        return;
    ++m_changeStamp;
    for (PTreeNode n : nodes)
        m_added.push_back(reinterpret_cast<std::uintptr_t>(n));
}

void NodeSelection::mergeAdded() const
{
    // A few nodes are placed one by one, each costing a shift of the entries after it; more
    // are sorted and merged with the array in one pass from the back.
    constexpr std::size_t OneByOne = 8;
    if (m_added.size() <= OneByOne) {
        for (std::uintptr_t key : m_added)
            m_entries.insert(std::lower_bound(m_entries.begin(), m_entries.end(), key), key);
        m_added.clear();
        return;
    }
    std::sort(m_added.begin(), m_added.end());
    std::size_t old = m_entries.size();
    m_entries.resize(old + m_added.size());
    std::size_t i = old, j = m_added.size(), k = m_entries.size();
    while (j > 0) {
        if (i > 0 && m_entries[i - 1] > m_added[j - 1])
            m_entries[--k] = m_entries[--i];
        else
            m_entries[--k] = m_added[--j];
    }
    m_added.clear();
    m_added.shrink_to_fit();
}

bool NodeSelection::Remove(PTreeNode node)
{
    std::size_t index;
    if (!Find(node, index))
        return false;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    ++m_changeStamp;
    return true;
}

bool NodeSelection::MarkRemoved(PTreeNode node)
{
    std::size_t index;
    if (!Find(node, index))
        return false;
    m_entries[index] |= 1;
    ++m_marked;
    ++m_changeStamp;
    return true;
}

std::size_t NodeSelection::Pack()
{
    if (m_marked > 0) {
        std::erase_if(m_entries, [](std::uintptr_t e) { return IsMarked(e); });
        m_marked = 0;
    }
    return Count();
}

void NodeSelection::Clear() noexcept
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_added.clear();
    m_added.shrink_to_fit();
    m_marked = 0;
    ++m_changeStamp;
}

} // namespace treeview
