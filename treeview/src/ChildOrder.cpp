// The per-parent arrays of sorted child lists.
#include "treeview/ChildOrder.h"

#include <utility>

namespace treeview {

void ChildOrder::Set(PTreeNode parent, std::vector<PTreeNode> children)
{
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
    m_lists.erase(parent);
    parent->ChildFlags &= ~cfChildOrder;
    ++m_generation;
}

} // namespace treeview
