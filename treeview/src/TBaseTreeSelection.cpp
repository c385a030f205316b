// TBaseTree: the selection (the vsSelected bits and the address-ordered store kept in step with
// them), range and click selection, deleting and marking the selection for the clipboard, and
// the focused node and column.
#include "treeview/TBaseTree.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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
    // The selection bits share the node's flags with what the cache worker reads.
    keepWorkerOut();
    packSelection();

    if (forceInsert) {
        // A node already in the store, or twice in the batch, must not get a second entry.
        std::sort(newItems.begin(), newItems.end());
        newItems.erase(std::unique(newItems.begin(), newItems.end()), newItems.end());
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
        invalidateSelectionChange(node);
        Change(node);
    }
}

void TBaseTree::invalidateSelectionChange(PTreeNode node)
{
    // Summing a node's top may walk over hundreds of its siblings. Finding the rows on display
    // costs about as much once, and then tells for every node whether it has anything to
    // repaint while the shape and the offsets stay; so the rows are found from the second
    // change under the same shape on, as when an owner selects many nodes in a row.
    if (!Updating() && m_host->HandleAllocated() && displayedRowsWorthFinding()
        && !onDisplay(node)) {
        m_layout.Forget(node);
        return;
    }
    InvalidateNode(node);
}

bool TBaseTree::displayedRowsCurrent() const
{
    const DisplayedRows& rows = m_displayedRows;
    return rows.First && rows.ShapeStamp == m_positionCache.ShapeStamp()
        && rows.Offset == m_layout.Offset() && rows.Height == clientHeight();
}

bool TBaseTree::displayedRowsWorthFinding()
{
    if (displayedRowsCurrent())
        return true;
    // The stamp is kept plus one, so that 0 stands for none.
    const std::uint64_t seen = m_positionCache.ShapeStamp() + 1;
    if (m_displayedRows.FirstMissStamp == seen)
        return true;
    m_displayedRows.FirstMissStamp = seen;
    return false;
}

bool TBaseTree::onDisplay(PTreeNode node)
{
    if (!FullyVisible(node))
        return false;
    // The first and last rows on display hold while the shape, the offsets and the height of
    // the client area do.
    DisplayedRows& rows = m_displayedRows;
    if (!displayedRowsCurrent()) {
        const int height = clientHeight();
        int top;
        rows.First = GetNodeAt(0, 0, true, top);
        rows.Last = rows.First;
        for (PTreeNode run = rows.First; run && top < height; run = GetNextVisibleNoInit(run)) {
            rows.Last = run;
            top += run->NodeHeight;
        }
        rows.ShapeStamp = m_positionCache.ShapeStamp();
        rows.Offset = m_layout.Offset();
        rows.Height = height;
    }
    return rows.First && CompareNodePositions(rows.First, node) <= 0
        && CompareNodePositions(node, rows.Last) <= 0;
}

void TBaseTree::RemoveFromSelection(PTreeNode node)
{
    Assert(node != nullptr, "Node must not be nil!");
    if (!(node->States & vsSelected))
        return;
    keepWorkerOut();
    node->States &= ~vsSelected;
    m_selection.Remove(node);
    if (SelectedCount() == 0)
        ResetRangeAnchor();
    Change(node);
}

void TBaseTree::InternalRemoveFromSelection(PTreeNode node)
{
    keepWorkerOut();
    if (m_selection.MarkRemoved(node))
        node->States &= ~vsSelected;
}

void TBaseTree::InternalClearSelection()
{
    keepWorkerOut();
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
            TRect r { 0, top, std::max(clientWidth(), m_layout.RangeX()), top + node->NodeHeight };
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
            bool buttonDown
                = m_states.ContainsAny({ tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown });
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

// ---------------------------------------------------------------------------------------------
// Selecting

void TBaseTree::SetSelected(PTreeNode node, bool value)
{
    if (!node || node == m_root)
        return;
    if (value) {
        if (SelectedCount() == 0)
            m_rangeAnchor = node;
        else if (!m_options->SelectionOptions().Contains(toMultiSelect))
            ClearSelection();
        AddToSelection(node);
        if (m_header.UseColumns() && !m_options->SelectionOptions().Contains(toExtendedFocus))
            m_focusedColumn = m_header.MainColumn();
        if (!m_rangeAnchor)
            m_rangeAnchor = node;
    } else {
        RemoveFromSelection(node);
        if (SelectedCount() == 0)
            ResetRangeAnchor();
    }
    if (FullyVisible(node))
        invalidateSelectionChange(node);
}

void TBaseTree::AddToSelection(TNodeArray newItems, bool forceInsert)
{
    TNodeArray candidates;
    for (PTreeNode n : newItems) {
        if (n && n != m_root && !m_selection.Contains(n))
            candidates.push_back(n);
    }
    if (!InternalAddToSelection(std::move(newItems), forceInsert))
        return;
    std::erase_if(candidates, [](PTreeNode n) { return !(n->States & vsSelected); });
    if (candidates.size() == 1) {
        InvalidateNode(candidates.front());
        Change(candidates.front());
    } else {
        repaint();
        Change(nullptr);
    }
}

void TBaseTree::SelectAll(bool visibleOnly)
{
    if (!m_options->SelectionOptions().Contains(toMultiSelect))
        return;
    TNodeArray nodes;
    for (PTreeNode n = visibleOnly ? GetFirstVisible() : GetFirst(); n;
         n = visibleOnly ? GetNextVisible(n) : GetNext(n)) {
        if (!(n->States & vsSelected))
            nodes.push_back(n);
    }
    AddToSelection(std::move(nodes), false);
}

std::pair<PTreeNode, PTreeNode> TBaseTree::rangeEnds(PTreeNode startNode, PTreeNode endNode)
{
    Assert(endNode != nullptr, "EndNode must not be nil!");
    // Ends off display stand for the node on display before them.
    auto onDisplay = [&](PTreeNode node) {
        if (node && node != m_root && !FullyVisible(node)) {
            initialize(node);
            node = GetPreviousVisible(node);
        }
        return node && node != m_root ? node : GetFirstVisible();
    };
    startNode = onDisplay(startNode);
    return { startNode, onDisplay(endNode) };
}

TNodeArray TBaseTree::selectionRange(PTreeNode startNode, PTreeNode endNode)
{
    auto [first, last] = rangeEnds(startNode, endNode);
    return displayedRange(first, last);
}

TNodeArray TBaseTree::displayedRange(PTreeNode first, PTreeNode last)
{
    TNodeArray range;
    if (!first || !last)
        return range;
    if (CompareNodePositions(first, last) > 0)
        std::swap(first, last);
    for (PTreeNode n = first; n; n = GetNextVisible(n)) {
        range.push_back(n);
        if (n == last)
            break;
    }
    return range;
}

void TBaseTree::unselectAll(const TNodeArray& nodes)
{
    keepWorkerOut();
    // Removing an entry shifts the array behind it; beyond a few, marking them all and packing
    // once is cheaper.
    constexpr std::size_t OneByOne = 8;
    if (nodes.size() <= OneByOne) {
        for (PTreeNode n : nodes) {
            if (m_selection.Remove(n))
                n->States &= ~vsSelected;
        }
    } else {
        for (PTreeNode n : nodes) {
            if (m_selection.MarkRemoved(n))
                n->States &= ~vsSelected;
        }
        packSelection();
    }
    if (SelectedCount() == 0)
        ResetRangeAnchor();
}

bool TBaseTree::moveRangeEnd(PTreeNode first, PTreeNode last, bool& changed)
{
    const SelectedRange& old = m_selectedRange;
    if (!first || !last || first != old.First || !old.Last
        || old.SelectionStamp != m_selection.ChangeStamp()
        || old.ShapeStamp != m_positionCache.ShapeStamp())
        return false;
    auto side = [&](PTreeNode node) {
        int order = CompareNodePositions(node, first);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    };
    const int oldSide = side(old.Last), newSide = side(last);
    // Across the first node the ranges share only it: the whole selection changes.
    if (oldSide != 0 && newSide != 0 && oldSide != newSide)
        return false;
    const int away = oldSide != 0 ? oldSide : newSide;
    const int growth = away * CompareNodePositions(last, old.Last);
    if (growth == 0)
        return true;
    // The nodes between the old and the new end, walked forwards (which initialises them as
    // the full range would), with the end farther from the first node.
    PTreeNode low = old.Last, high = last;
    if (CompareNodePositions(low, high) > 0)
        std::swap(low, high);
    TNodeArray between;
    for (PTreeNode n = away > 0 ? GetNextVisible(low) : low; n; n = GetNextVisible(n)) {
        if (n == high && away < 0)
            break;
        if (growth > 0 || (n->States & vsSelected))
            between.push_back(n);
        if (n == high)
            break;
    }
    if (growth > 0) {
        changed = InternalAddToSelection(std::move(between), false);
    } else if (!between.empty()) {
        PTreeNode anchor = m_rangeAnchor;
        int level = m_selectionLevel;
        unselectAll(between);
        m_rangeAnchor = anchor;
        m_selectionLevel = level;
        changed = true;
    }
    return true;
}

void TBaseTree::SelectNodes(PTreeNode startNode, PTreeNode endNode, bool addOnly)
{
    auto [first, last] = rangeEnds(startNode, endNode);
    bool changed = false;
    if (addOnly || !moveRangeEnd(first, last, changed)) {
        TNodeArray range = displayedRange(first, last);
        if (!addOnly) {
            TNodeArray inRange = range;
            std::sort(inRange.begin(), inRange.end());
            TNodeArray outside;
            for (std::uintptr_t entry : m_selection.Entries()) {
                PTreeNode n = NodeSelection::NodeOf(entry);
                if (!NodeSelection::IsMarked(entry)
                    && !std::binary_search(inRange.begin(), inRange.end(), n))
                    outside.push_back(n);
            }
            if (!outside.empty()) {
                // The anchor and level of the range stay.
                PTreeNode anchor = m_rangeAnchor;
                int level = m_selectionLevel;
                unselectAll(outside);
                m_rangeAnchor = anchor;
                m_selectionLevel = level;
                changed = true;
            }
        }
        changed |= InternalAddToSelection(std::move(range), false);
    }
    // Only a range that is now the whole selection can be moved by the next step.
    if (!addOnly && first && last)
        m_selectedRange = { first, last, m_selection.ChangeStamp(), m_positionCache.ShapeStamp() };
    else
        m_selectedRange = {};
    if (changed) {
        repaint();
        Change(nullptr);
    }
}

void TBaseTree::UnselectNodes(PTreeNode startNode, PTreeNode endNode)
{
    TNodeArray range = selectionRange(startNode, endNode);
    std::erase_if(range, [](PTreeNode n) { return !(n->States & vsSelected); });
    if (range.empty())
        return;
    unselectAll(range);
    repaint();
    Change(nullptr);
}

void TBaseTree::ToggleSelection(PTreeNode startNode, PTreeNode endNode)
{
    TNodeArray range = selectionRange(startNode, endNode);
    TNodeArray selected;
    for (PTreeNode n : range) {
        if (n->States & vsSelected)
            selected.push_back(n);
    }
    std::erase_if(range, [](PTreeNode n) { return (n->States & vsSelected) != 0; });
    bool changed = !selected.empty();
    if (changed)
        unselectAll(selected);
    changed |= InternalAddToSelection(std::move(range), false);
    if (changed) {
        repaint();
        Change(nullptr);
    }
}

bool TBaseTree::FindNodeInSelection(
    PTreeNode node, std::size_t& index, std::ptrdiff_t low, std::ptrdiff_t high) const
{
    return m_selection.Find(node, index, low, high);
}

int TBaseTree::CompareNodePositions(PTreeNode node1, PTreeNode node2) const
{
    Assert(node1 && node2, "Nodes must never be nil.");
    if (node1 == node2)
        return 0;
    auto depth = [](PTreeNode node) {
        std::uint32_t d = 0;
        for (; node->Parent; node = node->Parent)
            ++d;
        return d;
    };
    std::uint32_t depth1 = depth(node1), depth2 = depth(node2);
    PTreeNode run1 = node1, run2 = node2;
    for (std::uint32_t d = depth1; d > depth2; --d)
        run1 = run1->Parent;
    for (std::uint32_t d = depth2; d > depth1; --d)
        run2 = run2->Parent;
    // One is an ancestor of the other: the ancestor comes first.
    if (run1 == run2)
        return depth1 > depth2 ? 1 : -1;
    while (run1->Parent != run2->Parent) {
        run1 = run1->Parent;
        run2 = run2->Parent;
    }
    std::int64_t difference = std::int64_t(run1->Index) - std::int64_t(run2->Index);
    return int(std::clamp<std::int64_t>(difference, INT32_MIN, INT32_MAX));
}

void TBaseTree::HandleClickSelection(
    PTreeNode lastFocused, PTreeNode newNode, TShiftState shift, bool dragPending)
{
    (void)lastFocused;
    bool ctrl = shift.Contains(ssCtrl);
    bool extend = shift.Contains(ssShift);
    if (ctrl && extend) {
        SelectNodes(m_rangeAnchor, newNode, true);
        repaint();
    } else if (ctrl) {
        if (!m_options->SelectionOptions().Contains(toSiblingSelectConstraint))
            m_rangeAnchor = newNode;
        if (dragPending)
            m_states.Include(tsToggleFocusedSelection);
        else if (newNode->States & vsSelected)
            RemoveFromSelection(newNode);
        else
            AddToSelection(newNode);
    } else if (extend) {
        if (!m_rangeAnchor)
            m_rangeAnchor = GetFirst();
        if (m_rangeAnchor) {
            SelectNodes(m_rangeAnchor, newNode, false);
            repaint();
        }
    } else {
        if (!(newNode->States & vsSelected)) {
            AddToSelection(newNode);
            InvalidateNode(newNode);
        }
        m_rangeAnchor = newNode;
    }
}

// ---------------------------------------------------------------------------------------------
// Deleting and the clipboard

void TBaseTree::DeleteSelectedNodes()
{
    if (SelectedCount() == 0 || ReadOnly())
        return;
    BeginUpdate();
    try {
        // Last first, so that each sibling list is renumbered once, by its first entry.
        TNodeArray nodes = GetSortedSelection(true);
        for (std::size_t i = nodes.size(); i-- > 0;)
            DeleteNode(nodes[i], i == 0 || nodes[i - 1]->Parent != nodes[i]->Parent);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::shared_ptr<TTreeDataObject> TBaseTree::CreateClipboardDataObject()
{
    return std::make_shared<TTreeDataObject>(*this, true, GetNativeClipboardFormats());
}

void TBaseTree::cancelCutOrCopy()
{
    if (!m_states.ContainsAny({ tsCutPending, tsCopyPending }))
        return;
    keepWorkerOut();
    m_clipboard.UnmarkAll(m_root);
    m_states.Exclude(tsCutPending).Exclude(tsCopyPending);
}

void TBaseTree::MarkCutCopyNodes()
{
    keepWorkerOut();
    for (std::uintptr_t entry : m_selection.Entries()) {
        PTreeNode n = NodeSelection::NodeOf(entry);
        if (!NodeSelection::IsMarked(entry) && !(n->States & vsDisabled))
            m_clipboard.Mark(n);
    }
}

void TBaseTree::CopyToClipBoard()
{
    if (SelectedCount() == 0)
        return;
    if (!putOnClipboard())
        return;
    // The clipboard now holds this selection: marks of an earlier cut or copy no longer apply.
    cancelCutOrCopy();
    MarkCutCopyNodes();
    m_states.Include(tsCopyPending);
    repaint();
}

void TBaseTree::CutToClipBoard()
{
    if (SelectedCount() == 0 || ReadOnly())
        return;
    if (!putOnClipboard())
        return;
    cancelCutOrCopy();
    MarkCutCopyNodes();
    m_states.Include(tsCutPending).Exclude(tsCopyPending);
    repaint();
}

// ---------------------------------------------------------------------------------------------
// The focused column

void TBaseTree::SetFocusedColumn(TColumnIndex column)
{
    if (column == m_focusedColumn)
        return;
    if (!DoFocusChanging(m_focusedNode, m_focusedNode, m_focusedColumn, column))
        return;
    // FIXME: a running edit is cancelled once in-place editing exists.
    m_focusedColumn = column;
    if (m_focusedNode) {
        ScrollIntoView(m_focusedNode,
            m_options->SelectionOptions().Contains(toCenterScrollIntoView),
            !m_options->AutoOptions().Contains(toDisableAutoscrollOnFocus));
        InvalidateNode(m_focusedNode);
    }
    if (m_dropTargetNode)
        InvalidateNode(m_dropTargetNode);
    DoFocusChange(m_focusedNode, m_focusedColumn);
}

void TBaseTree::SetFocusedNodeAndColumn(PTreeNode node, TColumnIndex column)
{
    if (node == m_root)
        node = nullptr;
    PTreeNode oldNode = m_focusedNode;
    TColumnIndex oldColumn = std::exchange(m_focusedColumn, column);
    DoFocusNode(node, true);
    if (m_focusedNode != node) {
        m_focusedColumn = oldColumn;
        return;
    }
    // FIXME: a running or pending edit is cancelled once in-place editing exists.
    if (node != oldNode || column != oldColumn)
        DoFocusChange(m_focusedNode, m_focusedColumn);
}

} // namespace treeview
