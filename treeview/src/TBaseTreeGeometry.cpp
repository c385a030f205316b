// TBaseTree: where nodes are on screen. Display rectangles, the node at a position, hit testing,
// repainting nodes and the scroll bars, over the rows and offsets the TreeLayout holds.
//
// A row's layout from the left, in tree coordinates (client coordinates add OffsetX/OffsetY):
//   Margin | Indent per level (+1 under toShowRoot; the last one holds the button) |
//   check image + 2 | state image + 2 | normal image + 2 | text (DoGetNodeWidth), aligned
// With header columns each cell is its column's extent (grown over empty neighbours under
// toAutoSpanColumns); only the main column is indented and shows the check box. A right-to-left
// cell mirrors this row inside its extent. Without columns the pseudo column spans the row.
#include "platform/Checked.h"
#include "treeview/TBaseTree.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace treeview {

namespace {

int clampToInt(std::int64_t value) noexcept
{
    return int(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Measures

int TBaseTree::clientWidth() const
{
    return std::max(0, m_host->ClientRect().Width());
}

int TBaseTree::clientHeight() const
{
    return std::max(0, m_host->ClientRect().Height());
}

bool TBaseTree::isMainColumn(TColumnIndex column) const noexcept
{
    // Without columns the one pseudo column is the main column, whatever index is asked for.
    return !m_header.UseColumns() || column == m_header.MainColumn();
}

int TBaseTree::DoGetNodeWidth(PTreeNode node, TColumnIndex column, TCanvas* canvas)
{
    (void)node, (void)column, (void)canvas;
    return 0;
}

TSize TBaseTree::CheckImageSize() const
{
    if (m_checkImageKind == ckCustom) {
        if (!CustomCheckImages())
            return {};
        return { CustomCheckImages()->Width(), CustomCheckImages()->Height() };
    }
    return { 16, 16 };
}

TSize TBaseTree::ImageListSize(TTreeImageKind kind) const
{
    const TImageList* list = kind == ikState ? StateImages() : Images();
    if (!list)
        return {};
    return { list->Width(), list->Height() };
}

int TBaseTree::textLead(PTreeNode node, TColumnIndex column)
{
    std::int64_t lead = m_margin;
    if (isMainColumn(column)) {
        std::int64_t indents = GetNodeLevel(node);
        if (m_options->PaintOptions().Contains(toShowRoot))
            ++indents;
        lead += indents * m_indent;
        if (m_options->MiscOptions().Contains(toCheckSupport) && node->CheckType >= ctTriStateCheck
            && node->CheckType <= ctPushCheck) {
            if (int width = CheckImageSize().cx; width > 0)
                lead += width + 2;
        }
    }
    bool ghosted = false;
    if (int width = ImageListSize(ikState).cx; width > 0) {
        if (DoGetImageIndex(node, ikState, column, ghosted) >= 0)
            lead += width + 2;
    }
    if (int width = ImageListSize(ikNormal).cx; width > 0) {
        TTreeImageKind kind = (node->States & vsSelected) ? ikSelected : ikNormal;
        if (DoGetImageIndex(node, kind, column, ghosted) >= 0)
            lead += width + 2;
    }
    return clampToInt(lead);
}

int TBaseTree::nodeExtent(PTreeNode node)
{
    std::int64_t extent
        = std::int64_t(textLead(node, NoColumn)) + DoGetNodeWidth(node, NoColumn, nullptr);
    return clampToInt(extent);
}

int TBaseTree::nodeTop(PTreeNode node) const
{
    return clampToInt(m_layout.NodeTop(node));
}

PTreeNode TBaseTree::FindNodeInPositionCache(PTreeNode node, std::uint32_t& currentPos) const
{
    return m_positionCache.FindNode(node, currentPos);
}

PTreeNode TBaseTree::FindNodeInPositionCache(std::int64_t position, std::uint32_t& currentPos) const
{
    return m_positionCache.FindPosition(position, currentPos);
}

std::int64_t TBaseTree::cachedNodeTop(PTreeNode node) const
{
    return m_positionCache.NodeTop(node);
}

// ---------------------------------------------------------------------------------------------
// Rectangles and positions

TRect TBaseTree::GetDisplayRect(PTreeNode node, TColumnIndex column, bool textOnly, bool unclipped)
{
    Assert(node != nullptr, "Node must not be nil.");
    Assert(node != m_root, "Node must not be the hidden root node.");
    initialize(node);
    if (!FullyVisible(node))
        return {};
    TRect r = m_layout.RowRect(node);
    const bool columns = m_header.UseColumns() && m_header.Columns().IsValidColumn(column);
    if (columns) {
        int left = 0;
        int right = 0;
        cellExtent(node, column, left, right);
        const int rowLeft = m_layout.OffsetX();
        r.Left = rowLeft + left;
        r.Right = rowLeft + right;
    }
    if (!textOnly)
        return r;

    const bool rightToLeft = columns && columnBiDiMode(column) != bdLeftToRight;
    int lead = textLead(node, column);
    if (rightToLeft)
        r.Right -= lead;
    else
        r.Left += lead;
    if (unclipped)
        return r;
    int width = std::max(0, DoGetNodeWidth(node, column, nullptr));
    if (!columns)
        noteExtent(node, clampToInt(std::int64_t(lead) + width));
    // A text squeezed out of the row leaves an empty rectangle where it would start.
    if (rightToLeft)
        r.Left = std::min(r.Left, r.Right);
    else
        r.Right = std::max(r.Right, r.Left);
    TAlignment alignment = columnAlignment(column);
    if (rightToLeft && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    return AlignedRect(r, std::min(width, r.Width()), alignment);
}

PTreeNode TBaseTree::GetNodeAt(int x, int y, bool relative, int& nodeTop)
{
    (void)x;
    nodeTop = 0;
    if (y < 0)
        y = 0;
    const int offsetY = m_layout.OffsetY();
    std::int64_t top = 0;
    PTreeNode run = m_layout.NodeAt(relative ? std::int64_t(y) - offsetY : y, top);
    if (run)
        nodeTop = clampToInt(relative ? top + offsetY : top);
    return run;
}

bool TBaseTree::UsesPositionCache() const
{
    settleHeights();
    return m_states.Contains(tsUseCache) && m_positionCache.Current();
}

bool TBaseTree::UpdatePositionCache()
{
    if (UsesPositionCache())
        return true;
    // Built here and now: the worker lets go of the tree first.
    if (m_positionCache.Queued())
        InterruptValidation();
    return buildPositionCache();
}

std::uint32_t TBaseTree::positionCacheSize(std::uint32_t visibleCount) noexcept
{
    return treeview::PositionCache::SizeFor(visibleCount);
}

bool TBaseTree::DoValidateCache(PTreeNode first, std::uint32_t visibleCount,
    std::vector<TCacheEntry>& cache, const std::atomic<bool>* stop, CacheMarks* marks) const
{
    // The nodes on display in order, as GetNextVisibleNoInit steps, but knowing that each node
    // it steps from is on display. The cursor is the walk's own: the worker thread may run this.
    ChildOrder::SiblingCursor cursor(m_childOrder);
    cursor.MoveTo(first);
    const PTreeNode root = m_root;
    const auto next = [root, &cursor](PTreeNode node) -> PTreeNode {
        if ((node->States & vsExpanded) && node->FirstChild) {
            cursor.EnterList(node, node->FirstChild);
            for (PTreeNode child = node->FirstChild; child; child = cursor.Next(child)) {
                if (child->States & vsVisible)
                    return child;
            }
            cursor.MoveTo(node);
        }
        for (;;) {
            for (PTreeNode sibling = cursor.Next(node); sibling; sibling = cursor.Next(sibling)) {
                if (sibling->States & vsVisible)
                    return sibling;
            }
            node = node->Parent;
            if (node == root)
                return nullptr;
            cursor.MoveTo(node);
        }
    };
    return treeview::PositionCache::Collect(first, visibleCount, cache, stop, next, marks);
}

bool TBaseTree::buildPositionCache()
{
    settleHeights();
    m_states.Exclude(tsUseCache);
    if (!m_positionCache.Build(GetFirstVisibleNoInit(), m_visibleCount))
        return false;
    m_states.Include(tsUseCache);
    m_states.Exclude(tsValidationNeeded);
    m_states.Exclude(tsStopValidation);
    return true;
}

PTreeNode TBaseTree::GetNodeAt(int x, int y)
{
    int top;
    return GetNodeAt(x, y, true, top);
}

THitInfo TBaseTree::GetHitTestInfoAt(int x, int y, bool relative)
{
    THitInfo hit;
    int width = std::max(clientWidth(), m_layout.RangeX());
    int height = std::max(clientHeight(), RangeY());
    if (x < 0)
        hit.HitPositions |= hiToLeft;
    else if (x >= width)
        hit.HitPositions |= hiToRight;
    if (y < 0)
        hit.HitPositions |= hiAbove;
    else if (y >= height)
        hit.HitPositions |= hiBelow;
    if (hit.HitPositions)
        return hit;

    if (relative) {
        x -= m_layout.OffsetX();
        y -= m_layout.OffsetY();
    }
    int top;
    PTreeNode node = GetNodeAt(x, y, false, top);
    if (!node) {
        hit.HitPositions = hiNowhere;
        return hit;
    }
    initialize(node);
    hit.HitNode = node;
    hit.HitPositions = hiOnItem;

    // The cell under x, and x inside it as a left-to-right cell would have it.
    TColumnIndex column = NoColumn;
    TAlignment alignment = m_alignment;
    if (m_header.UseColumns()) {
        column = m_header.Columns().ColumnFromPosition(TPoint { x, 0 }, false);
        if (column == InvalidColumn) {
            hit.HitPositions |= hiOnItemRight;
            return hit;
        }
        // An empty cell under a spanning neighbour belongs to that neighbour.
        if (m_options->AutoOptions().Contains(toAutoSpanColumns)) {
            for (TColumnIndex previous = m_header.Columns().GetPreviousVisibleColumn(column);
                 previous != InvalidColumn && ColumnIsEmpty(node, column);
                 previous = m_header.Columns().GetPreviousVisibleColumn(column))
                column = previous;
        }
        hit.HitColumn = column;
        int left = 0;
        int right = 0;
        cellExtent(node, column, left, right);
        width = right - left;
        alignment = columnAlignment(column);
        // Mirrored, a right-to-left cell reads as a left-to-right one with its alignment.
        if (columnBiDiMode(column) != bdLeftToRight)
            x = right - 1 - x;
        else
            x -= left;
    }
    const bool mainColumn = isMainColumn(column);
    std::int64_t indents = mainColumn ? GetNodeLevel(node) : 0;
    if (mainColumn && m_options->PaintOptions().Contains(toShowRoot))
        ++indents;
    std::int64_t pos = std::int64_t(m_margin) + indents * m_indent;
    if (mainColumn && x < pos) {
        bool button = indents > 0 && x >= pos - m_indent
            && m_options->PaintOptions().Contains(toShowButtons) && (node->States & vsHasChildren)
            && !((node->States & vsAllChildrenHidden)
                && m_options->AutoOptions().Contains(toAutoHideButtons));
        hit.HitPositions |= button ? hiOnItemButton : hiOnItemIndent;
        return hit;
    }
    bool ghosted = false;
    auto image = [&](bool present, int imageWidth, THitPositions part) {
        if (!present || imageWidth <= 0)
            return false;
        pos += imageWidth + 2;
        if (x < pos) {
            hit.HitPositions |= part;
            return true;
        }
        return false;
    };
    if (image(mainColumn && m_options->MiscOptions().Contains(toCheckSupport)
                && node->CheckType >= ctTriStateCheck && node->CheckType <= ctPushCheck,
            CheckImageSize().cx, hiOnItemCheckbox))
        return hit;
    int stateWidth = ImageListSize(ikState).cx;
    if (image(stateWidth > 0 && DoGetImageIndex(node, ikState, column, ghosted) >= 0, stateWidth,
            hiOnStateIcon))
        return hit;
    int normalWidth = ImageListSize(ikNormal).cx;
    TTreeImageKind kind = (node->States & vsSelected) ? ikSelected : ikNormal;
    if (image(normalWidth > 0 && DoGetImageIndex(node, kind, column, ghosted) >= 0, normalWidth,
            hiOnNormalIcon))
        return hit;

    std::int64_t textWidth = std::max(0, DoGetNodeWidth(node, column, nullptr));
    if (column == NoColumn)
        noteExtent(node, clampToInt(pos + textWidth));
    std::int64_t available = std::max<std::int64_t>(0, width - pos);
    std::int64_t labelLeft = pos;
    if (alignment == taRightJustify)
        labelLeft = pos + std::max<std::int64_t>(0, available - textWidth);
    else if (alignment == taCenter)
        labelLeft = pos + std::max<std::int64_t>(0, available - textWidth) / 2;
    if (x < labelLeft)
        hit.HitPositions |= hiOnItemLeft;
    else if (x < labelLeft + textWidth)
        hit.HitPositions |= hiOnItemLabel;
    else
        hit.HitPositions |= hiOnItemRight;
    return hit;
}

PTreeNode TBaseTree::TopNode()
{
    return GetNodeAt(0, 0);
}

void TBaseTree::expandAncestors(PTreeNode node)
{
    // From the top down, so that each toggle finds its parent expanded already.
    std::vector<PTreeNode> ancestors;
    for (PTreeNode run = node->Parent; run != m_root; run = run->Parent)
        ancestors.push_back(run);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if (!((*it)->States & vsExpanded))
            ToggleNode(*it);
    }
}

void TBaseTree::SetTopNode(PTreeNode node)
{
    if (!node || node == m_root)
        return;
    expandAncestors(node);
    if (FullyVisible(node))
        DoSetOffsetXY({ m_layout.OffsetX(), -nodeTop(node) });
}

bool TBaseTree::ScrollIntoView(PTreeNode node, bool center, bool horizontally)
{
    if (!node || node == m_root)
        return false;
    expandAncestors(node);
    // Without a window there is no client area to bring the node into.
    if (!m_host->HandleAllocated() || !FullyVisible(node))
        return false;

    bool fullRow = m_options->SelectionOptions().Contains(toFullRowSelect);
    TRect r = GetDisplayRect(node, m_header.UseColumns() ? m_selection.FocusedColumn() : NoColumn,
        !fullRow && !m_header.UseColumns());
    int width = clientWidth(), height = clientHeight();
    TPoint offset = m_layout.Offset();
    if (r.Top < 0 || r.Bottom > height) {
        if (center)
            offset.Y += height / 2 - (r.Top + r.Height() / 2);
        else if (r.Top < 0)
            offset.Y -= r.Top;
        else
            offset.Y += height - r.Bottom;
    }
    if (horizontally && (r.Width() > width || r.Left < 0))
        offset.X += width / 2 - (r.Left + r.Width() / 2);
    return DoSetOffsetXY(offset);
}

// ---------------------------------------------------------------------------------------------
// Repainting

TRect TBaseTree::InvalidateNode(PTreeNode node)
{
    if (!node || node == m_root)
        return {};
    // What the node shows may have changed, its width with it.
    m_layout.Forget(node);
    if (Updating() || !m_host->HandleAllocated())
        return {};
    TRect r = GetDisplayRect(node, NoColumn, false, false);
    if (!r.IsEmpty())
        m_host->Invalidate(&r);
    return r;
}

void TBaseTree::InvalidateToBottom(PTreeNode node)
{
    if (Updating() || !m_host->HandleAllocated())
        return;
    if (!node || node == m_root) {
        m_host->Invalidate(nullptr);
        return;
    }
    if (!FullyVisible(node))
        return;
    int top = nodeTop(node) + m_layout.OffsetY();
    int height = clientHeight();
    if (top < height) {
        TRect r { 0, std::max(top, 0), clientWidth(), height };
        m_host->Invalidate(&r);
    }
}

void TBaseTree::RepaintNode(PTreeNode node)
{
    if (!InvalidateNode(node).IsEmpty())
        m_host->Update();
}

// ---------------------------------------------------------------------------------------------
// Scrolling

int TBaseTree::GetMaxRightExtend()
{
    int result = 0;
    int height = clientHeight();
    if (height == 0)
        return 0;
    const int offsetY = m_layout.OffsetY();
    for (RowWalk rows = m_layout.RowsFrom(-std::int64_t(offsetY), false);
         rows && rows.Top() + offsetY < height; rows.Next()) {
        int extent = nodeExtent(rows.Node());
        noteExtent(rows.Node(), extent);
        result = std::max(result, extent);
    }
    return result;
}

void TBaseTree::UpdateScrollBars(bool doRepaint)
{
    // The widest node is only known while it is on display; once it has left, the width is
    // learnt again from the rows on screen (and from rows laid out later).
    m_layout.ForgetWidestOffDisplay();
    GetMaxRightExtend();
    m_layout.SetRangeX(
        m_header.UseColumns() ? m_header.Columns().TotalWidth() : m_layout.WidestExtent());
    if (!m_host->HandleAllocated())
        return;

    TScrollStyle style = m_scrollBarOptions.ScrollBars();
    bool always = m_scrollBarOptions.AlwaysVisible();
    TPoint offset = m_layout.Offset();
    auto update = [&](ScrollBarKind kind, int client, int range, int& axisOffset) {
        ScrollBarState state;
        if (client < range || always) {
            state.Visible = true;
            state.Enabled = client < range;
            state.Max = range;
            state.Page = client + 1;
            state.Position = std::clamp(-axisOffset, 0, std::max(0, range - client));
        }
        m_host->SetScrollBar(kind, state, doRepaint);
        axisOffset = -state.Position;
    };
    const bool vertical = style == ssVertical || style == ssBoth;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    if (vertical)
        update(ScrollBarKind::Vertical, clientHeight(), RangeY(), offset.Y);
    else
        m_host->SetScrollBar(ScrollBarKind::Vertical, {}, doRepaint);
    if (horizontal)
        update(ScrollBarKind::Horizontal, clientWidth(), m_layout.RangeX(), offset.X);
    else
        m_host->SetScrollBar(ScrollBarKind::Horizontal, {}, doRepaint);
    // The scroll bars hold the offsets inside the ranges, as the layout clamps them.
    TPoint moved = m_layout.SetOffset(offset, horizontal, vertical);
    if (moved.X != 0 || moved.Y != 0)
        repaint();
}

// ---------------------------------------------------------------------------------------------
// The tree as its layout sees it

void TBaseTree::LayoutOwner::LayoutSettleHeights() const
{
    m_tree.settleHeights();
}

TSize TBaseTree::LayoutOwner::LayoutClientSize() const
{
    return { m_tree.clientWidth(), m_tree.clientHeight() };
}

bool TBaseTree::LayoutOwner::LayoutOnDisplay(PTreeNode node) const
{
    return m_tree.FullyVisible(node);
}

void TBaseTree::LayoutOwner::LayoutMeasure(PTreeNode node)
{
    m_tree.initialize(node);
    m_tree.NodeHeight(node);
}

PTreeNode TBaseTree::LayoutOwner::LayoutNextRow(PTreeNode node, bool init)
{
    return init ? m_tree.GetNextVisible(node) : m_tree.GetNextVisibleNoInit(node);
}

LayoutCheckpoint TBaseTree::LayoutOwner::LayoutCheckpointAt(std::int64_t position)
{
    // Once enough lookups have been made on the unchanged tree to pay for it, the cache is built
    // first: a big tree gets it from the worker while lookups walk, a small one builds it here.
    TBaseTree& tree = m_tree;
    tree.m_positionCache.NoteLookup();
    if (!tree.UsesPositionCache() && tree.m_visibleCount > PositionCacheSpacing) {
        if (tree.m_visibleCount >= tree.m_positionCache.BackgroundMinimum())
            tree.queueValidation();
        else if (tree.m_positionCache.CountUncachedLookup(tree.m_visibleCount))
            tree.UpdatePositionCache();
    }
    if (!tree.UsesPositionCache())
        return {};
    std::uint32_t top = 0;
    PTreeNode checkpoint = tree.m_positionCache.FindMark(position, top);
    return { checkpoint, top };
}

LayoutCheckpoint TBaseTree::LayoutOwner::LayoutCheckpointTop(PTreeNode node) const
{
    if (!m_tree.UsesPositionCache())
        return {};
    return { node, m_tree.cachedNodeTop(node) };
}

} // namespace treeview
