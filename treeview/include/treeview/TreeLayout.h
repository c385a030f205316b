// TreeLayout: where a tree's rows lie. The scroll offsets, the horizontal range with the widest
// node laid out, the node at a position, a node's top and row, and the one walk over the rows on
// display that painting, hit tests, paging and measuring share. The nodes, their heights and the
// position cache stay the tree's; the layout reads them through ITreeLayoutOwner.
#pragma once

#include "platform/Types.h"
#include "treeview/TreeTypes.h"

#include <algorithm>
#include <cstdint>

namespace treeview {

// A node on display and the top of its row, from the position cache; Node is nullptr for none.
struct LayoutCheckpoint {
    PTreeNode Node = nullptr;
    std::int64_t Top = 0;
};

// What the layout asks of the tree it lays out. Owner's thread only.
class ITreeLayoutOwner {
public:
    virtual ~ITreeLayoutOwner() = default;
    // The hidden root; its children are the top level.
    virtual PTreeNode LayoutRoot() const = 0;
    // Pays whatever the stored heights still owe, so that every TotalHeight is exact.
    virtual void LayoutSettleHeights() const = 0;
    virtual TSize LayoutClientSize() const = 0;
    // The node and its ancestors are visible and every ancestor is expanded.
    virtual bool LayoutOnDisplay(PTreeNode node) const = 0;
    // Initialises the node and measures its height where heights vary.
    virtual void LayoutMeasure(PTreeNode node) = 0;
    // The node on display after node, nullptr after the last; with init, nodes are initialised
    // and children created on the way.
    virtual PTreeNode LayoutNextRow(PTreeNode node, bool init) = 0;
    // The nearest checkpoint at or above position, if any.
    virtual LayoutCheckpoint LayoutCheckpointAt(std::int64_t position) = 0;
    // Node itself with its top, walked from the checkpoints; no node when they cannot be used.
    virtual LayoutCheckpoint LayoutCheckpointTop(PTreeNode node) const = 0;
    // Moves on with every change of what is on display or of a height (the checkpoints' stamp).
    virtual std::uint64_t LayoutShapeStamp() const = 0;
};

// The rows on display from one row down: each row's node, its top in tree coordinates and its
// height. With init, a row's node is initialised and measured when its height is first asked
// for, so that only rows that are used are measured.
class RowWalk {
public:
    RowWalk(ITreeLayoutOwner& owner, PTreeNode node, std::int64_t top, bool init) noexcept
        : m_owner(owner)
        , m_node(node)
        , m_top(top)
        , m_init(init)
    {
    }
    explicit operator bool() const noexcept { return m_node != nullptr; }
    PTreeNode Node() const noexcept { return m_node; }
    std::int64_t Top() const noexcept { return m_top; }
    std::uint32_t Height()
    {
        if (m_init && !m_measured) {
            m_owner.LayoutMeasure(m_node);
            m_measured = true;
        }
        return m_node->NodeHeight;
    }
    void Next()
    {
        m_top += Height();
        m_node = m_owner.LayoutNextRow(m_node, m_init);
        m_measured = false;
    }

private:
    ITreeLayoutOwner& m_owner;
    PTreeNode m_node;
    std::int64_t m_top;
    bool m_init;
    bool m_measured = false;
};

// The layout of one tree: its scroll offsets (0 or negative, client coordinates are tree
// coordinates plus the offsets), its horizontal range and the widest node that makes it, and the
// geometry of the rows on display. Owned by the tree; holds the widest node without owning it
// (the tree calls Forget before it frees a node). Main thread only.
class TreeLayout {
public:
    explicit TreeLayout(ITreeLayoutOwner& owner) noexcept
        : m_owner(owner)
    {
    }
    TreeLayout(const TreeLayout&) = delete;
    TreeLayout& operator=(const TreeLayout&) = delete;

    // -- Offsets and ranges
    int OffsetX() const noexcept { return m_offsetX; }
    int OffsetY() const noexcept { return m_offsetY; }
    TPoint Offset() const noexcept { return { m_offsetX, m_offsetY }; }
    // The height of all rows on display.
    int RangeY() const;
    // The widest laid-out extent, once UpdateRangeX has taken it.
    int RangeX() const noexcept { return m_rangeX; }
    void SetRangeX(int value) noexcept { m_rangeX = value; }
    // Value held inside the scrollable range: no further than the client's size before the end
    // of the range, and not past its start. Axes not clamped keep the value asked for.
    TPoint ClampOffset(TPoint value, bool clampX = true, bool clampY = true) const;
    // The offsets' one writer: stores the offset clamped as ClampOffset does and returns how far
    // it moved.
    TPoint SetOffset(TPoint value, bool clampX = true, bool clampY = true);
    // An empty tree: offsets and range 0, no widest node.
    void Reset() noexcept
    {
        m_offsetX = m_offsetY = 0;
        m_rangeX = 0;
        ForgetWidestNode();
        m_lastHit = {};
    }

    // -- The widest node. Rows are measured when they are laid out (on screen, for a display
    // rectangle, a hit test or painting); the widest of them makes the horizontal range.
    PTreeNode WidestNode() const noexcept { return m_widestNode; }
    int WidestExtent() const noexcept { return m_widestExtent; }
    void NoteExtent(PTreeNode node, int extent) noexcept
    {
        if (extent > m_widestExtent) {
            m_widestExtent = extent;
            m_widestNode = node;
        }
    }
    void ForgetWidestNode() noexcept
    {
        m_widestExtent = 0;
        m_widestNode = nullptr;
    }
    // The tree is about to free node, or what node shows may have changed.
    void Forget(PTreeNode node) noexcept
    {
        if (m_widestNode == node)
            ForgetWidestNode();
        if (m_lastHit.Node == node)
            m_lastHit = {};
    }
    void ForgetAll() noexcept
    {
        ForgetWidestNode();
        m_lastHit = {};
    }
    // The widest extent is only known while its node is on display.
    void ForgetWidestOffDisplay()
    {
        if (m_widestNode && !m_owner.LayoutOnDisplay(m_widestNode))
            ForgetWidestNode();
    }

    // -- Rows, in tree coordinates unless said otherwise
    // The node on display at y with its top in top; nullptr (top unchanged) below the last row.
    PTreeNode NodeAt(std::int64_t y, std::int64_t& top);
    // The top of a node on display.
    std::int64_t NodeTop(PTreeNode node) const;
    // The row of a node on display in client coordinates, measured first: as wide as the client
    // area or the range, whichever is wider.
    TRect RowRect(PTreeNode node);
    // The rows on display from the one at y down; with init, nodes are initialised, measured and
    // their children created as the walk reaches them (painting), else only links are followed.
    RowWalk RowsFrom(std::int64_t y, bool init)
    {
        std::int64_t top = 0;
        PTreeNode node = NodeAt(y, top);
        return RowWalk(m_owner, node, top, init);
    }
    // From run with its top, the node on display whose row holds target, stepping over whole
    // subtrees; nullptr when target lies below the last row.
    PTreeNode WalkFrom(
        PTreeNode run, std::int64_t top, std::int64_t target, std::int64_t& nodeTop) const;

private:
    ITreeLayoutOwner& m_owner;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_rangeX = 0;
    int m_widestExtent = 0;
    PTreeNode m_widestNode = nullptr;
    // The last node found with its top, for the shape it was found on: scrolling and hit tests
    // ask near the last answer, and a walk from it is short where one from the top is not.
    LayoutCheckpoint m_lastHit;
    std::uint64_t m_lastHitStamp = 0;
};

} // namespace treeview
