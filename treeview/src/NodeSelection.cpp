// The address-ordered selection array: search, batch merge, removal and compaction.
#include "treeview/NodeSelection.h"

#include <algorithm>

namespace treeview {

bool NodeSelection::Find(
    PTreeNode node, std::size_t& index, std::ptrdiff_t low, std::ptrdiff_t high) const noexcept
{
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
    std::vector<std::uintptr_t> added(nodes.size());
    std::transform(nodes.begin(), nodes.end(), added.begin(),
        [](PTreeNode n) { return reinterpret_cast<std::uintptr_t>(n); });
    std::sort(added.begin(), added.end());

    // Merge the two sorted runs from the back, in place.
    std::size_t old = m_entries.size();
    m_entries.resize(old + added.size());
    std::size_t i = old, j = added.size(), k = m_entries.size();
    while (j > 0) {
        if (i > 0 && m_entries[i - 1] > added[j - 1])
            m_entries[--k] = m_entries[--i];
        else
            m_entries[--k] = added[--j];
    }
}

bool NodeSelection::Remove(PTreeNode node)
{
    std::size_t index;
    if (!Find(node, index))
        return false;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool NodeSelection::MarkRemoved(PTreeNode node)
{
    std::size_t index;
    if (!Find(node, index))
        return false;
    m_entries[index] |= 1;
    ++m_marked;
    return true;
}

std::size_t NodeSelection::Pack()
{
    if (m_marked > 0) {
        std::erase_if(m_entries, [](std::uintptr_t e) { return IsMarked(e); });
        m_marked = 0;
    }
    return m_entries.size();
}

void NodeSelection::Clear() noexcept
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_marked = 0;
}

} // namespace treeview
