// TBaseTree and its selection: the tree as TreeSelection sees it, and the order of things around
// the selection model (asking, repainting, reporting): adding and removing, range and click
// selection, deleting and marking the selection for the clipboard, the focused node and column.
#include "treeview/TBaseTree.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace treeview {

// ---------------------------------------------------------------------------------------------
// The tree as the selection sees it

void TBaseTree::SelectionOwner::SelectionWillWrite()
{
    // Runs before the selection model writes its node list; MarkCutCopyNodes and cancelCutOrCopy
    // make the same call before touching marks.
    m_tree.keepWorkerOut();
}

bool TBaseTree::SelectionOwner::SelectionLevel(PTreeNode node, std::uint32_t& level) const
{
    return m_tree.nodeLevelOf(node, level);
}

int TBaseTree::SelectionOwner::SelectionCompare(PTreeNode a, PTreeNode b) const
{
    // The selection orders nodes by tree position: negative when a comes before b, zero only for
    // the same node.
    return m_tree.CompareNodePositions(a, b);
}

PTreeNode TBaseTree::SelectionOwner::SelectionNextRow(PTreeNode node)
{
    // Rows in the selection's sense are visible nodes, so a walk from row to row skips the
    // children of collapsed nodes.
    return m_tree.GetNextVisible(node);
}

PTreeNode TBaseTree::SelectionOwner::SelectionFirst()
{
    return m_tree.GetFirst();
}

std::uint64_t TBaseTree::SelectionOwner::SelectionShapeStamp() const
{
    // Passes the position cache's shape stamp to the selection, which can compare it to tell
    // whether the tree's shape changed since it stored its rows.
    return m_tree.m_positionCache.ShapeStamp();
}

// ---------------------------------------------------------------------------------------------
// Adding and removing

bool TBaseTree::InternalAddToSelection(PTreeNode node, bool forceInsert)
{
    // A single node goes through the list overload, so the null and root filtering and the
    // constraints are applied in one place.
    return InternalAddToSelection(std::vector<PTreeNode> { node }, forceInsert);
}

bool TBaseTree::InternalAddToSelection(std::vector<PTreeNode> newItems, bool forceInsert)
{
    // Null entries and the root are dropped before the model sees the list; a list left empty
    // still goes to Add, whose result tells whether anything changed.
    std::erase_if(newItems, [this](PTreeNode n) { return n == nullptr || n == m_root; });
    return m_selection.Add(std::move(newItems), forceInsert, selectionConstraints());
}

SelectionConstraints TBaseTree::selectionConstraints() const noexcept
{
    // Builds the constraint pair that Add and MoveRangeEnd apply from the two selection options.
    TTreeSelectionOptions options = m_options->SelectionOptions();
    return { options.Contains(toLevelSelectConstraint),
        options.Contains(toSiblingSelectConstraint) };
}

void TBaseTree::AddToSelection(PTreeNode node)
{
    Assert(node != nullptr, "Node must not be nil!");
    // Repainting and the Change event follow only when the model reports the node as added, so
    // adding a node already selected reports nothing.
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
    if (!Updating() && m_host->HandleAllocated()
        && m_selection.RowsWorthFinding(m_layout.Offset(), clientHeight()) && !onDisplay(node)) {
        // A node off display has no row to repaint; the layout is told to forget it instead of the
        // node being invalidated.
        m_layout.Forget(node);
        return;
    }
    InvalidateNode(node);
}

bool TBaseTree::onDisplay(PTreeNode node)
{
    // A node inside a collapsed branch is never on display, so the row search is skipped for it.
    if (!FullyVisible(node))
        return false;
    // The first and last rows on display hold while the shape, the offsets and the height of
    // the client area do.
    const int height = clientHeight();
    if (!m_selection.RowsCurrent(m_layout.Offset(), height)) {
        int top;
        // Finds the node at the top of the client area and its top, which is negative when that
        // row is partly scrolled off. Heights are then added until a row starts at or below the
        // bottom. Example: height 100, first top -5, rows 20 high: rows start at -5, 15, 35, 55,
        // 75 and 95, so the row at 95 is last; the next would start at 115.
        PTreeNode first = GetNodeAt(0, 0, true, top);
        PTreeNode last = first;
        for (PTreeNode run = first; run && top < height; run = GetNextVisibleNoInit(run)) {
            last = run;
            top += run->NodeHeight;
        }
        // Stored with the offset and height it was found for, so RowsCurrent can tell when to
        // search again.
        m_selection.SetRows(first, last, m_layout.Offset(), height);
    }
    return m_selection.BetweenRows(node);
}

void TBaseTree::RemoveFromSelection(PTreeNode node)
{
    Assert(node != nullptr, "Node must not be nil!");
    // Change follows only when Remove reports the node as removed.
    if (m_selection.Remove(node))
        Change(node);
}

void TBaseTree::InternalRemoveFromSelection(PTreeNode node)
{
    // Unlike RemoveFromSelection, nothing is repainted and no Change is reported here.
    m_selection.MarkRemoved(node);
}

void TBaseTree::InternalClearSelection()
{
    m_selection.Clear();
    m_states.Exclude(tsClearPending);
}

void TBaseTree::ClearSelection()
{
    if (SelectedCount() == 0 || m_destroying)
        return;
    // Runs before the clear, while the selected count and the vsSelected flags still describe the
    // old selection.
    if (!Updating() && m_host->HandleAllocated() && m_visibleCount > 0)
        invalidateSelectedOnScreen();
    InternalClearSelection();
    Change(nullptr);
}

void TBaseTree::invalidateSelectedOnScreen()
{
    // Counts the selected nodes still to find, so the walk stops at the last selected row on
    // screen. Example: three selected rows near the top end the walk after the third, however tall
    // the client area is.
    std::size_t left = SelectedCount();
    int height = clientHeight();
    int top;
    for (PTreeNode node = GetNodeAt(0, 0, true, top); node && left > 0 && top < height;
         node = GetNextVisibleNoInit(node)) {
        if (node->States & vsSelected) {
            // The rectangle spans the larger of client width and horizontal range, so rows wider
            // than the window are invalidated to their end.
            TRect r { 0, top, std::max(clientWidth(), m_layout.RangeX()), top + node->NodeHeight };
            m_host->Invalidate(&r);
            --left;
        }
        top += node->NodeHeight;
    }
}

void TBaseTree::ResetRangeAnchor()
{
    m_selection.ResetAnchor();
}

void TBaseTree::DoFocusNode(PTreeNode node, bool ask)
{
    // A running edit that will not end keeps the focus where it is.
    if (m_states.Contains(tsEditing) && !DoEndEdit())
        return;
    // The root is never focused; asking to focus it removes the focus.
    if (node == m_root)
        node = nullptr;
    if (node != m_selection.FocusedNode()) {
        // The owner may veto the move; the focused column is passed as both old and new because
        // only the node changes.
        if (ask
            && !DoFocusChanging(m_selection.FocusedNode(), node, m_selection.FocusedColumn(),
                m_selection.FocusedColumn()))
            return;
        PTreeNode old = m_selection.FocusedNode();
        if (old) {
            // Under toAutoExpand the branch left for a sibling is folded away.
            if (m_options->AutoOptions().Contains(toAutoExpand) && node
                && node->Parent == old->Parent && (old->States & vsExpanded))
                ToggleNode(old);
            else
                InvalidateNode(old);
        }
        m_selection.SetFocusedNode(node);
    }
    if (m_selection.FocusedNode()) {
        if (m_options->AutoOptions().Contains(toAutoExpand)
            && !(m_selection.FocusedNode()->States & vsExpanded))
            ToggleNode(m_selection.FocusedNode());
        InvalidateNode(m_selection.FocusedNode());
        if (!Updating()) {
            // Centering is skipped while any mouse button is down, so a click only scrolls as far
            // as needed.
            bool buttonDown
                = m_states.ContainsAny({ tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown });
            ScrollIntoView(m_selection.FocusedNode(),
                m_options->SelectionOptions().Contains(toCenterScrollIntoView) && !buttonDown,
                !m_options->AutoOptions().Contains(toDisableAutoscrollOnFocus));
        }
    }
    // With nothing selected the anchor is reset, so the next range starts from a fresh anchor.
    if (SelectedCount() == 0)
        ResetRangeAnchor();
}

void TBaseTree::SetFocusedNode(PTreeNode node)
{
    PTreeNode old = m_selection.FocusedNode();
    DoFocusNode(node, true);
    // DoFocusChange is reported only when the focus really moved; a veto, an edit that would not
    // end or the same node report nothing.
    if (m_selection.FocusedNode() != old)
        DoFocusChange(m_selection.FocusedNode(), m_selection.FocusedColumn());
}

// ---------------------------------------------------------------------------------------------
// Selecting

void TBaseTree::SetSelected(PTreeNode node, bool value)
{
    // Null and the root are ignored without an error.
    if (!node || node == m_root)
        return;
    if (value) {
        // The first node of an empty selection becomes the anchor; without toMultiSelect the old
        // selection is cleared before the add.
        if (SelectedCount() == 0)
            m_selection.SetAnchor(node);
        else if (!m_options->SelectionOptions().Contains(toMultiSelect))
            ClearSelection();
        AddToSelection(node);
        // Without toExtendedFocus the focused column follows to the main column whenever columns
        // are in use.
        if (m_header.UseColumns() && !m_options->SelectionOptions().Contains(toExtendedFocus))
            m_selection.SetFocusedColumn(m_header.MainColumn());
        // A selection that already had nodes but no anchor takes this node as its anchor.
        if (!m_selection.Anchor())
            m_selection.SetAnchor(node);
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
    // Candidates are collected before the add, because afterwards Contains would hold for every
    // node added.
    TNodeArray candidates;
    for (PTreeNode n : newItems) {
        if (n && n != m_root && !m_selection.Contains(n))
            candidates.push_back(n);
    }
    if (!InternalAddToSelection(std::move(newItems), forceInsert))
        return;
    // Candidates still unselected after the add were refused by the constraints and are not
    // reported.
    std::erase_if(candidates, [](PTreeNode n) { return !(n->States & vsSelected); });
    // Exactly one new node repaints its row and names it in Change; zero or several repaint the
    // whole tree and report Change with no node.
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
    // Already selected nodes are left out, so the add only carries nodes that change.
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
        // An end hidden in a collapsed branch is initialised and replaced by the visible node
        // before it; a null, root or node without one falls back to the first visible node.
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
    return m_selection.DisplayedRange(first, last);
}

void TBaseTree::SelectNodes(PTreeNode startNode, PTreeNode endNode, bool addOnly)
{
    auto [first, last] = rangeEnds(startNode, endNode);
    bool changed = false;
    // MoveRangeEnd may only move the end of the kept range; when it cannot, the whole range is
    // computed, everything outside it unselected unless addOnly, and the range added.
    if (addOnly || !m_selection.MoveRangeEnd(first, last, changed, selectionConstraints())) {
        TNodeArray range = m_selection.DisplayedRange(first, last);
        if (!addOnly)
            changed = m_selection.UnselectOutside(range);
        changed |= InternalAddToSelection(std::move(range), false);
    }
    // Only a range that is now the whole selection can be moved by the next step.
    if (!addOnly && first && last)
        m_selection.KeepRange(first, last);
    else
        m_selection.ForgetRange();
    if (changed) {
        // One repaint and one Change for the whole range, however many nodes changed.
        repaint();
        Change(nullptr);
    }
}

void TBaseTree::UnselectNodes(PTreeNode startNode, PTreeNode endNode)
{
    TNodeArray range = selectionRange(startNode, endNode);
    // Only nodes that are selected now are unselected; a range with none of them returns without
    // repainting.
    std::erase_if(range, [](PTreeNode n) { return !(n->States & vsSelected); });
    if (range.empty())
        return;
    m_selection.UnselectAll(range);
    repaint();
    Change(nullptr);
}

void TBaseTree::ToggleSelection(PTreeNode startNode, PTreeNode endNode)
{
    // Every node in the range flips: selected ones are unselected and the rest added. Example: A
    // selected, B and C not, ends with only B and C selected.
    TNodeArray range = selectionRange(startNode, endNode);
    TNodeArray selected;
    for (PTreeNode n : range) {
        if (n->States & vsSelected)
            selected.push_back(n);
    }
    std::erase_if(range, [](PTreeNode n) { return (n->States & vsSelected) != 0; });
    bool changed = !selected.empty();
    if (changed)
        m_selection.UnselectAll(selected);
    changed |= InternalAddToSelection(std::move(range), false);
    if (changed) {
        repaint();
        Change(nullptr);
    }
}

bool TBaseTree::FindNodeInSelection(
    PTreeNode node, std::size_t& index, std::ptrdiff_t low, std::ptrdiff_t high) const
{
    // Searches the selection's node list within the given bounds and reports the position through
    // index.
    return m_selection.Nodes().Find(node, index, low, high);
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
    // Depth counts parents up to the node without one. The deeper node is lifted to the other's
    // depth; if they then meet, one is the other's ancestor.
    std::uint32_t depth1 = depth(node1), depth2 = depth(node2);
    PTreeNode run1 = node1, run2 = node2;
    for (std::uint32_t d = depth1; d > depth2; --d)
        run1 = run1->Parent;
    for (std::uint32_t d = depth2; d > depth1; --d)
        run2 = run2->Parent;
    // One is an ancestor of the other: the ancestor comes first.
    if (run1 == run2)
        return depth1 > depth2 ? 1 : -1;
    // Both climb together until they are siblings, whose Index values decide the order.
    while (run1->Parent != run2->Parent) {
        run1 = run1->Parent;
        run2 = run2->Parent;
    }
    std::int64_t difference = std::int64_t(run1->Index) - std::int64_t(run2->Index);
    // Example: node1 at depth 3 below sibling X with Index 4, node2 at depth 1 as sibling Y with
    // Index 1: node1 is lifted to X, giving 3. The 64-bit difference is clamped to the 32-bit
    // range.
    return int(std::clamp<std::int64_t>(difference, INT32_MIN, INT32_MAX));
}

void TBaseTree::HandleClickSelection(
    PTreeNode lastFocused, PTreeNode newNode, TShiftState shift, bool dragPending)
{
    (void)lastFocused;
    const bool siblingConstraint
        = m_options->SelectionOptions().Contains(toSiblingSelectConstraint);
    // Click chooses the action from the shift state and the sibling rule.
    switch (m_selection.Click(newNode, shift, siblingConstraint)) {
    case TreeSelection::ClickAction::AddRange:
        // AddRange extends from the anchor without unselecting anything outside the range.
        SelectNodes(m_selection.Anchor(), newNode, true);
        repaint();
        break;
    case TreeSelection::ClickAction::Toggle:
        // With a drag pending the toggle is only recorded in tsToggleFocusedSelection; otherwise
        // the node flips at once.
        if (dragPending)
            m_states.Include(tsToggleFocusedSelection);
        else if (newNode->States & vsSelected)
            RemoveFromSelection(newNode);
        else
            AddToSelection(newNode);
        break;
    case TreeSelection::ClickAction::SelectRange:
        // SelectRange without an anchor changes nothing.
        if (m_selection.Anchor()) {
            SelectNodes(m_selection.Anchor(), newNode, false);
            repaint();
        }
        break;
    case TreeSelection::ClickAction::Select:
        if (!(newNode->States & vsSelected)) {
            AddToSelection(newNode);
            InvalidateNode(newNode);
        }
        // After the add, whose sibling rule still sees the old anchor.
        m_selection.SetAnchor(newNode);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Deleting and the clipboard

void TBaseTree::DeleteSelectedNodes()
{
    if (SelectedCount() == 0 || ReadOnly())
        return;
    // EndUpdate runs on both paths; the catch rethrows whatever DeleteNode threw.
    BeginUpdate();
    try {
        // Last first, so that each sibling list is renumbered once, by its first entry.
        TNodeArray nodes = GetSortedSelection(true);
        // Example: sorted [a1, a2, b1] with a1 and a2 under one parent: b1 and a1 are deleted with
        // true, a2 with false.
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
    // With no cut or copy pending there are no marks to remove.
    if (!m_states.ContainsAny({ tsCutPending, tsCopyPending }))
        return;
    keepWorkerOut();
    m_clipboard.UnmarkAll(m_root);
    m_states.Exclude(tsCutPending).Exclude(tsCopyPending);
}

void TBaseTree::MarkCutCopyNodes()
{
    keepWorkerOut();
    for (std::uintptr_t entry : m_selection.Nodes().Entries()) {
        PTreeNode n = NodeSelection::NodeOf(entry);
        // Entries that NodeSelection reports as marked and disabled nodes get no clipboard mark.
        if (!NodeSelection::IsMarked(entry) && !(n->States & vsDisabled))
            m_clipboard.Mark(n);
    }
}

void TBaseTree::CopyToClipBoard()
{
    if (SelectedCount() == 0)
        return;
    // When the data does not reach the clipboard, the marks and state of an earlier cut or copy
    // stay.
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
    if (column == m_selection.FocusedColumn())
        return;
    // Asks with the focused node as both old and new, since only the column changes; a veto leaves
    // everything, including a running edit.
    if (!DoFocusChanging(m_selection.FocusedNode(), m_selection.FocusedNode(),
            m_selection.FocusedColumn(), column))
        return;
    if (m_states.Contains(tsEditing))
        DoCancelEdit();
    m_selection.SetFocusedColumn(column);
    if (m_selection.FocusedNode()) {
        // Unlike DoFocusNode, centering here does not depend on the mouse buttons.
        ScrollIntoView(m_selection.FocusedNode(),
            m_options->SelectionOptions().Contains(toCenterScrollIntoView),
            !m_options->AutoOptions().Contains(toDisableAutoscrollOnFocus));
        InvalidateNode(m_selection.FocusedNode());
    }
    if (m_dropTargetNode)
        InvalidateNode(m_dropTargetNode);
    DoFocusChange(m_selection.FocusedNode(), m_selection.FocusedColumn());
}

void TBaseTree::SetFocusedNodeAndColumn(PTreeNode node, TColumnIndex column)
{
    if (node == m_root)
        node = nullptr;
    PTreeNode oldNode = m_selection.FocusedNode();
    TColumnIndex oldColumn = m_selection.FocusedColumn();
    // The new column is set first, so the focus change DoFocusNode asks about already carries it.
    m_selection.SetFocusedColumn(column);
    DoFocusNode(node, true);
    // If the node did not take the focus, the old column is put back and nothing is reported.
    if (m_selection.FocusedNode() != node) {
        m_selection.SetFocusedColumn(oldColumn);
        return;
    }
    if (m_states.ContainsAny({ tsEditing, tsEditPending }))
        DoCancelEdit();
    // A single DoFocusChange covers a change of node, column or both.
    if (node != oldNode || column != oldColumn)
        DoFocusChange(m_selection.FocusedNode(), m_selection.FocusedColumn());
}

} // namespace treeview
