// TreeLayout: the offsets with their one writer, the node at a position and a node's top.
//
// Tops come from TotalHeight: a node's top is the sum of the heights shown before it, which is
// the TotalHeight of the visible earlier siblings of the node and of each ancestor plus the
// ancestors' own heights. The hidden root's own row lies above the first node.
#include "treeview/TreeLayout.h"

#include "treeview/ChildOrder.h"
#include "treeview/PositionCache.h"

#include <algorithm>
#include <cstdint>

namespace treeview {

namespace {

int clampToInt(std::int64_t value) noexcept
{
    return int(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// How many siblings ahead a walk over a long list fetches.
constexpr std::size_t WalkAhead = 16;

// The sibling steps beyond which a node's top is found sooner from the position cache.
constexpr std::int64_t CachedWalkWorth = 4 * PositionCache::MarkSpacing;

} // namespace

int TreeLayout::RangeY() const
{
    m_owner.LayoutSettleHeights();
    PTreeNode root = m_owner.LayoutRoot();
    return clampToInt(std::int64_t(root->TotalHeight) - root->NodeHeight);
}

TPoint TreeLayout::ClampOffset(TPoint value, bool clampX, bool clampY) const
{
    TSize client = m_owner.LayoutClientSize();
    if (clampX)
        value.X = std::min(0, std::max(value.X, std::max(0, client.cx) - m_rangeX));
    if (clampY)
        value.Y = std::min(0, std::max(value.Y, std::max(0, client.cy) - RangeY()));
    return value;
}

TPoint TreeLayout::SetOffset(TPoint value, bool clampX, bool clampY)
{
    value = ClampOffset(value, clampX, clampY);
    TPoint delta { value.X - m_offsetX, value.Y - m_offsetY };
    m_offsetX = value.X;
    m_offsetY = value.Y;
    return delta;
}

PTreeNode TreeLayout::NodeAt(std::int64_t y, std::int64_t& top)
{
    m_owner.LayoutSettleHeights();
    // Start at the nearest of the last checkpoint and the last node found at or above y, or at
    // the hidden root, so that the walk may come from the end of the top level. The last node
    // found serves only within two pages below it (scrolling, hit tests near the last one):
    // from there the walk goes through the rest of the node's siblings one by one, where from
    // the top it steps over whole branches. It holds only on the shape it was found on: any
    // change moves the stamp on.
    LayoutCheckpoint start = m_owner.LayoutCheckpointAt(y);
    const std::uint64_t stamp = m_owner.LayoutShapeStamp();
    if (m_lastHit.Node && m_lastHitStamp == stamp && m_lastHit.Top <= y
        && (!start.Node || m_lastHit.Top > start.Top)
        && y - m_lastHit.Top <= 2 * std::int64_t(std::max(0, m_owner.LayoutClientSize().cy)))
        start = m_lastHit;
    if (!start.Node) {
        const PTreeNode root = m_owner.LayoutRoot();
        start = { root, -std::int64_t(root->NodeHeight) };
    }
    std::int64_t found = 0;
    PTreeNode node = WalkFrom(start.Node, start.Top, y, found);
    if (node) {
        top = found;
        m_lastHit = { node, found };
        m_lastHitStamp = stamp;
    }
    return node;
}

PTreeNode TreeLayout::WalkFrom(
    PTreeNode run, std::int64_t top, std::int64_t target, std::int64_t& nodeTop) const
{
    // Whole subtrees are stepped over by their TotalHeight; an expanded node whose subtree holds
    // the target is entered, from its last child when the target lies in the lower half. Past
    // the last sibling the walk goes on after the parent.
    const PTreeNode root = m_owner.LayoutRoot();
    while (run) {
        if (run->States & vsVisible) {
            std::int64_t bottom = top + run->TotalHeight;
            if (target < bottom) {
                if (target < top + run->NodeHeight) {
                    nodeTop = top;
                    return run;
                }
                top += run->NodeHeight;
                PTreeNode holder = nullptr;
                if (target - top > bottom - target) {
                    // The children fill the rest of the node's total, so each one's top is the
                    // bottom less the visible siblings after it; the first whose top is not
                    // below the target holds it.
                    for (PTreeNode child = run->LastChild; child; child = child->PrevSibling) {
                        if (!(child->States & vsVisible))
                            continue;
                        bottom -= child->TotalHeight;
                        if (target >= bottom) {
                            holder = child;
                            top = bottom;
                            break;
                        }
                    }
                }
                run = holder ? holder : run->FirstChild;
                continue;
            }
            top = bottom;
        }
        while (run != root && !run->NextSibling)
            run = run->Parent;
        if (run == root)
            return nullptr;
        ChildOrder::FetchAlongStep(run, run->NextSibling, WalkAhead);
        run = run->NextSibling;
    }
    return nullptr;
}

std::int64_t TreeLayout::NodeTop(PTreeNode node) const
{
    m_owner.LayoutSettleHeights();
    const PTreeNode root = m_owner.LayoutRoot();
    // Summing the earlier siblings at every level costs as many steps as there are siblings
    // on the nearer side; from the nearest mark it is at most the marks' spacing, with whole
    // branches stepped over, after two searches that compare tree positions.
    // The stored indexes are good enough for choosing a side, and reading them renumbers
    // nothing.
    std::int64_t direct = 0;
    for (PTreeNode run = node; run != root; run = run->Parent) {
        std::int64_t index = run->Index.Stored();
        std::int64_t after = std::int64_t(run->Parent->ChildCount) - index;
        direct += std::max<std::int64_t>(0, std::min<std::int64_t>(index, after));
    }
    if (direct > CachedWalkWorth) {
        if (const LayoutCheckpoint cached = m_owner.LayoutCheckpointTop(node); cached.Node)
            return cached.Top;
    }

    std::int64_t top = 0;
    for (PTreeNode run = node; run != root; run = run->Parent) {
        PTreeNode parent = run->Parent;
        if (run->Index.Stored() <= parent->ChildCount / 2) {
            for (PTreeNode sibling = run->PrevSibling; sibling; sibling = sibling->PrevSibling) {
                if (sibling->States & vsVisible)
                    top += sibling->TotalHeight;
            }
        } else {
            // The parent is on display and expanded, so its total holds all its visible
            // children: take away those from this node on.
            top += std::int64_t(parent->TotalHeight) - parent->NodeHeight;
            for (PTreeNode sibling = run; sibling; sibling = sibling->NextSibling) {
                if (sibling->States & vsVisible)
                    top -= sibling->TotalHeight;
            }
        }
        if (parent != root)
            top += parent->NodeHeight;
    }
    return top;
}

TRect TreeLayout::RowRect(PTreeNode node)
{
    // Measuring a variable height may change the totals the top is summed from.
    m_owner.LayoutMeasure(node);
    int height = node->NodeHeight;
    int top = clampToInt(NodeTop(node));
    TRect r { 0, top, std::max(std::max(0, m_owner.LayoutClientSize().cx), m_rangeX),
        top + height };
    r.Offset(m_offsetX, m_offsetY);
    return r;
}

} // namespace treeview
