// A tree's selection model: the selected nodes (the vsSelected bits and the store kept in step with
// them), the focused node and column, the range anchor with the level the selection keeps to, the
// range the last range selection left and the rows on display a selection change found. Asking
// the owner, repainting and reporting stay with the tree.
#pragma once

#include "platform/Messages.h"
#include "platform/Types.h"
#include "treeview/NodeSelection.h"
#include "treeview/TreeTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace treeview {

// What the selection needs of the tree: node order, the walk over the rows on display and a stamp
// of the tree's shape.
class ITreeSelectionOwner {
public:
    virtual ~ITreeSelectionOwner() = default;
    // A vsSelected bit is about to be written; the flags are shared with the cache worker.
    virtual void SelectionWillWrite() = 0;
    // The node's level (0 for top-level nodes); false for a node the tree cannot place.
    virtual bool SelectionLevel(PTreeNode node, std::uint32_t& level) const = 0;
    // Negative when a comes before b in tree order, 0 for the same node, positive after.
    virtual int SelectionCompare(PTreeNode a, PTreeNode b) const = 0;
    // The next node on display after node (initialising it), nullptr after the last.
    virtual PTreeNode SelectionNextRow(PTreeNode node) = 0;
    // The first node of the tree (initialising it), nullptr for an empty tree.
    virtual PTreeNode SelectionFirst() = 0;
    // Rises with every change of shape, visibility, height or order.
    virtual std::uint64_t SelectionShapeStamp() const = 0;
};

// The constraints of toLevelSelectConstraint and toSiblingSelectConstraint.
struct SelectionConstraints {
    bool Level = false;
    bool Sibling = false;
};

// Holds nodes without owning them: the tree calls forget before it frees one. Main thread only.
class TreeSelection {
public:
    // What a click with modifiers does to the selection (see click).
    enum class ClickAction {
        // Ctrl+Shift: the range from the anchor to the node is added.
        AddRange,
        // Ctrl: the node's selection flips.
        Toggle,
        // Shift: the range from the anchor to the node becomes the selection (none without an
        // anchor).
        SelectRange,
        // No modifier: the node is selected, then becomes the anchor (setAnchor).
        Select,
    };

    explicit TreeSelection(ITreeSelectionOwner& owner) noexcept
        : m_owner(owner)
    {
    }

    // -- The selected nodes
    const NodeSelection& Nodes() const noexcept { return m_nodes; }
    // Selected nodes, entries waiting for compaction not counted.
    std::size_t Count() const noexcept { return m_nodes.Count() - m_nodes.MarkedCount(); }
    bool Contains(PTreeNode node) const { return m_nodes.Contains(node); }
    // Selects the nodes (none nullptr or the root) that are neither selected nor disabled and
    // keep to the constraints; forced, every node not selected yet. The first node sets the
    // level and, under the sibling constraint, a missing anchor. True when any was selected.
    bool Add(std::vector<PTreeNode> nodes, bool forceInsert, SelectionConstraints constraints);
    // Unselects a selected node at once; an empty selection resets the anchor. False when the
    // node was not selected.
    bool Remove(PTreeNode node);
    // Unselects the node, leaving its entry marked for the next pack (while deleting many).
    void MarkRemoved(PTreeNode node);
    void Pack() { m_nodes.Pack(); }
    // Unselects every node and resets the anchor.
    void Clear();
    // Unselects the given selected nodes (many in one pass); an empty selection resets the
    // anchor.
    void UnselectAll(const TNodeArray& nodes);
    // Unselects every selected node outside range, keeping the anchor and the level; true when
    // any was.
    bool UnselectOutside(const TNodeArray& range);

    // -- Focus and anchor
    PTreeNode FocusedNode() const noexcept { return m_focusedNode; }
    void SetFocusedNode(PTreeNode node) noexcept { m_focusedNode = node; }
    TColumnIndex FocusedColumn() const noexcept { return m_focusedColumn; }
    void SetFocusedColumn(TColumnIndex column) noexcept { m_focusedColumn = column; }
    PTreeNode Anchor() const noexcept { return m_anchor; }
    void SetAnchor(PTreeNode node) noexcept { m_anchor = node; }
    // The level the level constraint keeps the selection to, -1 before the first node.
    int Level() const noexcept { return m_level; }
    // The anchor goes back to the focused node and the level is free again.
    void ResetAnchor() noexcept
    {
        m_anchor = m_focusedNode;
        m_level = -1;
    }

    // -- Ranges over the rows on display
    // The nodes on display from first to last (both on display), in either order.
    TNodeArray DisplayedRange(PTreeNode first, PTreeNode last);
    // A range selection from first to last made the range the whole selection: the next one from
    // the same first node may only move its end (moveRangeEnd).
    void KeepRange(PTreeNode first, PTreeNode last) noexcept
    {
        m_range = { first, last, m_nodes.ChangeStamp(), m_owner.SelectionShapeStamp() };
    }
    void ForgetRange() noexcept { m_range = {}; }
    // Moves the end of the kept range to last, changing only the nodes between the old and the
    // new end; false, with nothing done, when the kept range does not start at first or the
    // selection or the shape changed since. changed tells whether any node was.
    bool MoveRangeEnd(
        PTreeNode first, PTreeNode last, bool& changed, SelectionConstraints constraints);

    // -- The rows on display, as a selection change last found them
    // The rows found hold: the shape, the offsets and the client height are as they were.
    bool RowsCurrent(TPoint offset, int height) const noexcept
    {
        return m_rows.First && m_rows.ShapeStamp == m_owner.SelectionShapeStamp()
            && m_rows.Offset == offset && m_rows.Height == height;
    }
    // Finding the rows pays from the second change under the same shape on; the first only
    // notes it.
    bool RowsWorthFinding(TPoint offset, int height) noexcept;
    void SetRows(PTreeNode first, PTreeNode last, TPoint offset, int height) noexcept;
    // The node lies between the first and last row found (no rows: false).
    bool BetweenRows(PTreeNode node) const;

    // -- Clicks
    // The rule of a click on node with the modifiers in shift; a Ctrl click moves the anchor to
    // the node (not under the sibling constraint), a Shift click without an anchor takes the first
    // node for it.
    ClickAction Click(PTreeNode node, TShiftState shift, bool siblingConstraint);

    // The tree is about to free node.
    void forget(PTreeNode node) noexcept
    {
        // Inline: every freed node passes here.
        if (m_focusedNode == node)
            m_focusedNode = nullptr;
        if (m_anchor == node)
            m_anchor = nullptr;
        if (m_range.First == node || m_range.Last == node)
            m_range = {};
        if (m_rows.First == node || m_rows.Last == node)
            m_rows.First = m_rows.Last = nullptr;
    }
    void forgetAll() noexcept
    {
        m_focusedNode = m_anchor = nullptr;
        m_range = {};
        m_rows.First = m_rows.Last = nullptr;
    }

private:
    ITreeSelectionOwner& m_owner;
    NodeSelection m_nodes;
    PTreeNode m_focusedNode = nullptr;
    TColumnIndex m_focusedColumn = NoColumn;
    PTreeNode m_anchor = nullptr;
    int m_level = -1;
    // The range from the anchor's end that the last range selection made the whole selection,
    // and the selection and shape stamps it left, so that the next Shift+arrow step changes only
    // the nodes between the old and the new end.
    struct Range {
        PTreeNode First = nullptr;
        PTreeNode Last = nullptr;
        std::uint64_t SelectionStamp = 0;
        std::uint64_t ShapeStamp = 0;
    } m_range;
    // The first and last rows on display as a selection change last found them.
    struct Rows {
        PTreeNode First = nullptr;
        PTreeNode Last = nullptr;
        std::uint64_t ShapeStamp = 0;
        TPoint Offset;
        int Height = -1;
        // The shape stamp (plus one) at the last selection change that did not look them up.
        std::uint64_t FirstMissStamp = 0;
    } m_rows;
};

} // namespace treeview
