// TBaseTree: the selection store kept in step with the vsSelected bits, and the focused node.
// Range, click and keyboard selection build on these primitives.
#include "treeview/TBaseTree.h"

#include <algorithm>

namespace treeview {

bool TBaseTree::InternalAddToSelection(PTreeNode node, bool forceInsert)
{
    return InternalAddToSelection(std::vector<PTreeNode> { node }, forceInsert);
}

bool TBaseTree::InternalAddToSelection(std::vector<PTreeNode> newItems, bool forceInsert)
{
    std::erase_if(newItems, [this](PTreeNode n) { return n == nullptr || n == m_root; });
    if (newItems.empty())
        return false;
    packSelection();

    if (forceInsert) {
        // A node already in the store must not get a second entry.
        std::erase_if(newItems, [this](PTreeNode n) { return m_selection.Contains(n); });
        for (PTreeNode n : newItems)
            n->States |= vsSelected;
    } else {
        TTreeSelectionOptions options = m_options->SelectionOptions();
        bool levelConstraint = options.Contains(toLevelSelectConstraint);
        bool siblingConstraint = options.Contains(toSiblingSelectConstraint);
        std::uint32_t level = 0;
        if (levelConstraint && m_selectionLevel == -1 && nodeLevelOf(newItems.front(), level))
            m_selectionLevel = static_cast<int>(level);
        if (siblingConstraint && !m_rangeAnchor)
            m_rangeAnchor = newItems.front();
        std::erase_if(newItems, [&](PTreeNode n) {
            if (n->States & (vsSelected | vsDisabled))
                return true;
            if (levelConstraint
                && (!nodeLevelOf(n, level) || static_cast<int>(level) != m_selectionLevel))
                return true;
            if (siblingConstraint && n->Parent != m_rangeAnchor->Parent)
                return true;
            // Marking it now also drops a second copy of the node in this batch.
            n->States |= vsSelected;
            return false;
        });
    }
    if (newItems.empty())
        return false;
    m_selection.Merge(std::move(newItems));
    return true;
}

void TBaseTree::AddToSelection(PTreeNode node)
{
    Assert(node != nullptr, "Node must not be nil!");
    if (InternalAddToSelection(node, false)) {
        InvalidateNode(node);
        Change(node);
    }
}

void TBaseTree::RemoveFromSelection(PTreeNode node)
{
    Assert(node != nullptr, "Node must not be nil!");
    if (!(node->States & vsSelected))
        return;
    node->States &= ~vsSelected;
    m_selection.Remove(node);
    if (SelectedCount() == 0)
        ResetRangeAnchor();
    Change(node);
}

void TBaseTree::InternalRemoveFromSelection(PTreeNode node)
{
    if (m_selection.MarkRemoved(node))
        node->States &= ~vsSelected;
}

void TBaseTree::InternalClearSelection()
{
    if (Updating())
        packSelection();
    for (std::uintptr_t entry : m_selection.Entries()) {
        if (!NodeSelection::IsMarked(entry))
            NodeSelection::NodeOf(entry)->States &= ~vsSelected;
    }
    m_selection.Clear();
    ResetRangeAnchor();
    m_states.Exclude(tsClearPending);
}

void TBaseTree::ClearSelection()
{
    if (SelectedCount() == 0 || m_destroying)
        return;
    if (!Updating() && m_host->HandleAllocated() && m_visibleCount > 0)
        invalidateSelectedOnScreen();
    InternalClearSelection();
    Change(nullptr);
}

void TBaseTree::invalidateSelectedOnScreen()
{
    std::size_t left = SelectedCount();
    int height = clientHeight();
    int top;
    for (PTreeNode node = GetNodeAt(0, 0, true, top); node && left > 0 && top < height;
         node = GetNextVisibleNoInit(node)) {
        if (node->States & vsSelected) {
            TRect r { 0, top, std::max(clientWidth(), m_rangeX), top + node->NodeHeight };
            m_host->Invalidate(&r);
            --left;
        }
        top += node->NodeHeight;
    }
}

void TBaseTree::packSelection()
{
    m_selection.Pack();
}

void TBaseTree::ResetRangeAnchor()
{
    m_rangeAnchor = m_focusedNode;
    m_selectionLevel = -1;
}

void TBaseTree::DoFocusNode(PTreeNode node, bool ask)
{
    if (node == m_root)
        node = nullptr;
    if (node != m_focusedNode) {
        if (ask && !DoFocusChanging(m_focusedNode, node, m_focusedColumn, m_focusedColumn))
            return;
        PTreeNode old = m_focusedNode;
        if (old) {
            // Under toAutoExpand the branch left for a sibling is folded away.
            if (m_options->AutoOptions().Contains(toAutoExpand) && node
                && node->Parent == old->Parent && (old->States & vsExpanded))
                ToggleNode(old);
            else
                InvalidateNode(old);
        }
        m_focusedNode = node;
    }
    if (m_focusedNode) {
        if (m_options->AutoOptions().Contains(toAutoExpand)
            && !(m_focusedNode->States & vsExpanded))
            ToggleNode(m_focusedNode);
        InvalidateNode(m_focusedNode);
        if (!Updating()) {
            bool buttonDown = m_states.ContainsAny(
                { tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown });
            ScrollIntoView(m_focusedNode,
                m_options->SelectionOptions().Contains(toCenterScrollIntoView) && !buttonDown,
                !m_options->AutoOptions().Contains(toDisableAutoscrollOnFocus));
        }
    }
    if (SelectedCount() == 0)
        ResetRangeAnchor();
}

void TBaseTree::SetFocusedNode(PTreeNode node)
{
    PTreeNode old = m_focusedNode;
    DoFocusNode(node, true);
    if (m_focusedNode != old)
        DoFocusChange(m_focusedNode, m_focusedColumn);
}

} // namespace treeview
