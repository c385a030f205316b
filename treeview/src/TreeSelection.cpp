/*
 * Keeps the set of selected tree nodes in a node store and mirrors membership in each node's
 * vsSelected flag, so a flag test answers whether a node is selected without a store lookup. Every
 * write first calls the owner's SelectionWillWrite. Removals either delete entries at once or mark
 * them and pack the store later. Add enforces the optional level and sibling constraints against
 * the remembered level and anchor, and the removal methods reset these when the selection empties.
 * MoveRangeEnd turns a moved range end into adding or removing only the rows in between, and a
 * small stamped cache records the displayed rows.
 */
#include "treeview/TreeSelection.h"

#include "AddressSort.h"

#include <algorithm>
#include <utility>

namespace treeview {

// Returns true only when at least one node was added. Entries marked removed are packed out before
// anything is merged.
bool TreeSelection::Add(
    std::vector<PTreeNode> nodes, bool forceInsert, SelectionConstraints constraints)
{
    if (nodes.empty())
        return false;
    m_owner.SelectionWillWrite();
    m_nodes.Pack();

    // The forced path ignores the disabled flag and both constraints; it only drops duplicates.
    if (forceInsert) {
        // A node already in the store, or twice in the batch, must not get a second entry.
        SortByAddress(nodes);
        // std::unique drops only adjacent repeats, and the address sort makes every duplicate
        // adjacent.
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        std::erase_if(nodes, [this](PTreeNode n) { return m_nodes.Contains(n); });
        for (PTreeNode n : nodes)
            n->States |= vsSelected;
    } else {
        std::uint32_t level = 0;
        // While m_level is -1, the first node of a constrained batch fixes the level, and later
        // batches must match it.
        if (constraints.Level && m_level == -1 && m_owner.SelectionLevel(nodes.front(), level))
            m_level = static_cast<int>(level);
        // Likewise the first node becomes the anchor, and every later node must share its parent.
        if (constraints.Sibling && !m_anchor)
            m_anchor = nodes.front();
        std::erase_if(nodes, [&](PTreeNode n) {
            if (n->States & (vsSelected | vsDisabled))
                return true;
            if (constraints.Level
                && (!m_owner.SelectionLevel(n, level) || static_cast<int>(level) != m_level))
                return true;
            if (constraints.Sibling && n->Parent != m_anchor->Parent)
                return true;
            // Marking it now also drops a second copy of the node in this batch.
            n->States |= vsSelected;
            return false;
        });
    }
    // Every node may have been filtered out, for example a batch made only of already selected
    // nodes.
    if (nodes.empty())
        return false;
    m_nodes.Merge(std::move(nodes));
    return true;
}

// The flag decides: an unselected node returns false without touching the store or notifying the
// owner.
bool TreeSelection::Remove(PTreeNode node)
{
    if (!(node->States & vsSelected))
        return false;
    m_owner.SelectionWillWrite();
    node->States &= ~vsSelected;
    m_nodes.Remove(node);
    // An emptied selection resets its anchor state, so the next constrained Add starts afresh.
    if (Count() == 0)
        ResetAnchor();
    return true;
}

// Marks the entry for a later Pack instead of shifting the store now; the flag is cleared only
// when the store reports that it held the node.
void TreeSelection::MarkRemoved(PTreeNode node)
{
    m_owner.SelectionWillWrite();
    if (m_nodes.MarkRemoved(node))
        node->States &= ~vsSelected;
}

void TreeSelection::Clear()
{
    m_owner.SelectionWillWrite();
    // Entries already marked removed had their flag cleared when they were marked, so only live
    // entries are touched.
    for (std::uintptr_t entry : m_nodes.Entries()) {
        if (!NodeSelection::IsMarked(entry))
            NodeSelection::NodeOf(entry)->States &= ~vsSelected;
    }
    m_nodes.Clear();
    ResetAnchor();
}

void TreeSelection::UnselectAll(const TNodeArray& nodes)
{
    m_owner.SelectionWillWrite();
    // Removing an entry shifts the array behind it; beyond a few, marking them all and packing
    // once is cheaper.
    constexpr std::size_t OneByOne = 8;
    // Example: 5 nodes are removed one at a time; 20 are marked and then packed in one pass.
    if (nodes.size() <= OneByOne) {
        for (PTreeNode n : nodes) {
            if (m_nodes.Remove(n))
                n->States &= ~vsSelected;
        }
    } else {
        for (PTreeNode n : nodes) {
            if (m_nodes.MarkRemoved(n))
                n->States &= ~vsSelected;
        }
        m_nodes.Pack();
    }
    if (Count() == 0)
        ResetAnchor();
}

// Unselects every live selected node that is not in range and reports whether there was any. The
// outside nodes are collected first because UnselectAll changes the store being iterated.
bool TreeSelection::UnselectOutside(const TNodeArray& range)
{
    TNodeArray inRange = range;
    // Sorted so that each membership test below can be a binary search.
    SortByAddress(inRange);
    TNodeArray outside;
    for (std::uintptr_t entry : m_nodes.Entries()) {
        PTreeNode n = NodeSelection::NodeOf(entry);
        if (!NodeSelection::IsMarked(entry)
            && !std::binary_search(inRange.begin(), inRange.end(), n))
            outside.push_back(n);
    }
    if (outside.empty())
        return false;
    // The anchor and level of the range stay.
    PTreeNode anchor = m_anchor;
    int level = m_level;
    UnselectAll(outside);
    m_anchor = anchor;
    m_level = level;
    return true;
}

// Returns the rows from first to last inclusive in display order, whichever of the two comes
// first; empty when either is null. If last is never reached, the walk runs to the final row.
TNodeArray TreeSelection::DisplayedRange(PTreeNode first, PTreeNode last)
{
    TNodeArray range;
    if (!first || !last)
        return range;
    if (m_owner.SelectionCompare(first, last) > 0)
        std::swap(first, last);
    for (PTreeNode n = first; n; n = m_owner.SelectionNextRow(n)) {
        range.push_back(n);
        if (n == last)
            break;
    }
    return range;
}

// Extends or shrinks the recorded range in place when only its end moved. Returns false when it
// cannot, so the caller must rebuild the range: a different first node, no recorded end, or a
// selection or shape stamp that changed since the range was recorded. On true, changed is written
// only if nodes were added or removed.
bool TreeSelection::MoveRangeEnd(
    PTreeNode first, PTreeNode last, bool& changed, SelectionConstraints constraints)
{
    const Range& old = m_range;
    if (!first || !last || first != old.First || !old.Last
        || old.SelectionStamp != m_nodes.ChangeStamp()
        || old.ShapeStamp != m_owner.SelectionShapeStamp())
        return false;
    // Sign of a node's position relative to first: -1 before it, 0 at it, 1 after it.
    auto side = [&](PTreeNode node) {
        int order = m_owner.SelectionCompare(node, first);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    };
    const int oldSide = side(old.Last), newSide = side(last);
    // Across the first node the ranges share only it: the whole selection changes.
    if (oldSide != 0 && newSide != 0 && oldSide != newSide)
        return false;
    // away is the direction from first in which the range lies; growth is positive when the new
    // end is farther from first than the old end.
    const int away = oldSide != 0 ? oldSide : newSide;
    const int growth = away * m_owner.SelectionCompare(last, old.Last);
    if (growth == 0)
        return true;
    // The nodes between the old and the new end, walked forwards (which initialises them as
    // the full range would), with the end farther from the first node.
    PTreeNode low = old.Last, high = last;
    if (m_owner.SelectionCompare(low, high) > 0)
        std::swap(low, high);
    // Example with first at row 10 and old end 15: a new end 18 walks rows 16 to 18 and adds them;
    // a new end 12 walks 13 to 15 and unselects those that are selected. With old end 5 and new
    // end 3, the walk starts at 3 and stops before 5.
    TNodeArray between;
    for (PTreeNode n = away > 0 ? m_owner.SelectionNextRow(low) : low; n;
         n = m_owner.SelectionNextRow(n)) {
        if (n == high && away < 0)
            break;
        if (growth > 0 || (n->States & vsSelected))
            between.push_back(n);
        if (n == high)
            break;
    }
    if (growth > 0) {
        // Add may refuse rows under the caller's constraints, so changed reflects what was really
        // added.
        changed = Add(std::move(between), false, constraints);
    } else if (!between.empty()) {
        // Saved and restored because UnselectAll resets them when the selection empties, which
        // would lose the range's anchor.
        PTreeNode anchor = m_anchor;
        int level = m_level;
        UnselectAll(between);
        m_anchor = anchor;
        m_level = level;
        changed = true;
    }
    return true;
}

// True when the cached rows still fit this offset and height. On a miss, the first call for a
// given shape stamp returns false and records the stamp; a repeated miss at the same stamp returns
// true.
bool TreeSelection::RowsWorthFinding(TPoint offset, int height) noexcept
{
    if (RowsCurrent(offset, height))
        return true;
    // The stamp is kept plus one, so that 0 stands for none.
    const std::uint64_t seen = m_owner.SelectionShapeStamp() + 1;
    if (m_rows.FirstMissStamp == seen)
        return true;
    m_rows.FirstMissStamp = seen;
    return false;
}

void TreeSelection::SetRows(PTreeNode first, PTreeNode last, TPoint offset, int height) noexcept
{
    m_rows.First = first;
    m_rows.Last = last;
    m_rows.ShapeStamp = m_owner.SelectionShapeStamp();
    m_rows.Offset = offset;
    m_rows.Height = height;
}

// Inclusive test against the cached rows; false while no first row is cached.
bool TreeSelection::BetweenRows(PTreeNode node) const
{
    return m_rows.First && m_owner.SelectionCompare(m_rows.First, node) <= 0
        && m_owner.SelectionCompare(node, m_rows.Last) <= 0;
}

// Maps the modifier keys to an action: Ctrl+Shift adds a range, Ctrl toggles, Shift selects a
// range, and a plain click selects.
TreeSelection::ClickAction TreeSelection::Click(
    PTreeNode node, TShiftState shift, bool siblingConstraint)
{
    const bool ctrl = shift.Contains(ssCtrl);
    const bool extend = shift.Contains(ssShift);
    if (ctrl && extend)
        return ClickAction::AddRange;
    if (ctrl) {
        // Under the sibling constraint the anchor is kept, so later additions still compare
        // parents against it.
        if (!siblingConstraint)
            m_anchor = node;
        return ClickAction::Toggle;
    }
    if (extend) {
        // Without an anchor, the range starts at the owner's SelectionFirst.
        if (!m_anchor)
            m_anchor = m_owner.SelectionFirst();
        return ClickAction::SelectRange;
    }
    return ClickAction::Select;
}

} // namespace treeview
