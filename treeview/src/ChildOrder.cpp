// The per-parent arrays of sorted child lists.
#include "treeview/ChildOrder.h"

#include <utility>

namespace treeview {

void ChildOrder::Set(PTreeNode parent, std::vector<PTreeNode> children)
{
    if (parent->ChildFlags & cfChildOrderHoles) {
        m_holed.erase(parent);
        parent->ChildFlags &= ~cfChildOrderHoles;
    }
    m_lists[parent] = std::move(children);
    parent->ChildFlags |= cfChildOrder;
    ++m_generation;
}

const std::vector<PTreeNode>* ChildOrder::find(PTreeNode parent) const
{
    auto it = m_lists.find(parent);
    return it == m_lists.end() ? nullptr : &it->second;
}

void ChildOrder::erase(PTreeNode parent)
{
    if (parent->ChildFlags & cfChildOrder)
        m_lists.erase(parent);
    if (parent->ChildFlags & cfChildOrderHoles)
        m_holed.erase(parent);
    parent->ChildFlags &= ~(cfChildOrder | cfChildOrderHoles);
    ++m_generation;
}

void ChildOrder::punch(PTreeNode parent, PTreeNode child)
{
    if (parent->ChildFlags & cfChildOrder) {
        auto whole = m_lists.extract(parent);
        m_holed.insert(std::move(whole));
        parent->ChildFlags = (parent->ChildFlags & ~cfChildOrder) | cfChildOrderHoles;
        ++m_generation;
    }
    // Until the next renumbering, a node's stored index is its place in the array.
    auto it = m_holed.find(parent);
    std::size_t at = child->Index.Stored();
    if (it == m_holed.end() || at >= it->second.size() || it->second[at] != child) {
        erase(parent);
        return;
    }
    it->second[at] = nullptr;
}

bool ChildOrder::Renumber(PTreeNode parent) noexcept
{
    auto it = m_holed.find(parent);
    if (it == m_holed.end())
        return false;
    // The array is read in order and the nodes written independently of each other, so many
    // of the writes are under way at once.
    std::uint32_t index = 0;
    for (PTreeNode child : it->second) {
        if (child)
            child->Index = index++;
    }
    m_holed.erase(it);
    parent->ChildFlags &= ~cfChildOrderHoles;
    if (index != parent->ChildCount)
        return false;
    parent->ChildFlags &= ~cfIndexesStale;
    return true;
}

} // namespace treeview
