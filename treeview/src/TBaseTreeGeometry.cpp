// TBaseTree: where nodes are on screen. Display rectangles, the node at a position, hit testing,
// repainting nodes, the scrollable ranges with their scroll bars, and the scroll offsets.
//
// A row's layout from the left, in tree coordinates (client coordinates add OffsetX/OffsetY):
//   Margin | Indent per level (+1 under toShowRoot; the last one holds the button) |
//   check image + 2 | state image + 2 | normal image + 2 | text (DoGetNodeWidth), aligned
// Tops come from TotalHeight: a node's top is the sum of the heights shown before it, which is
// the TotalHeight of the visible earlier siblings of the node and of each ancestor plus the
// ancestors' own heights. The header has no columns yet, so every column spans the whole row.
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
    // FIXME: compare with the header's main column once the header has columns; until then the
    // one pseudo column is the main column, whatever index is asked for.
    (void)column;
    return true;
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
    settleHeights();
    // Summing the earlier siblings at every level costs as many steps as there are siblings
    // on the nearer side; from the nearest checkpoint it is at most the spacing, with whole
    // branches stepped over.
    std::int64_t direct = 0;
    for (PTreeNode run = node; run != m_root; run = run->Parent) {
        std::int64_t after = std::int64_t(run->Parent->ChildCount) - run->Index;
        direct += std::max<std::int64_t>(0, std::min<std::int64_t>(run->Index, after));
    }
    if (direct > PositionCacheSpacing && UsesPositionCache())
        return clampToInt(cachedNodeTop(node));

    std::int64_t top = 0;
    for (PTreeNode run = node; run != m_root; run = run->Parent) {
        PTreeNode parent = run->Parent;
        if (run->Index <= parent->ChildCount / 2) {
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
        if (parent != m_root)
            top += parent->NodeHeight;
    }
    return clampToInt(top);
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

int TBaseTree::RangeY() const
{
    settleHeights();
    return clampToInt(std::int64_t(m_root->TotalHeight) - m_root->NodeHeight);
}

void TBaseTree::noteExtent(PTreeNode node, int extent) noexcept
{
    if (extent > m_widestExtent) {
        m_widestExtent = extent;
        m_widestNode = node;
    }
}

void TBaseTree::forgetWidestNode() noexcept
{
    m_widestExtent = 0;
    m_widestNode = nullptr;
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
    // Measuring a variable height may change the totals the top is summed from.
    int height = int(NodeHeight(node));
    int top = nodeTop(node);
    // FIXME: a column of 0 or more takes the column's extent once the header has columns.
    TRect r { 0, top, std::max(clientWidth(), m_rangeX), top + height };
    r.Offset(m_offsetX, m_offsetY);
    if (!textOnly)
        return r;

    int lead = textLead(node, column);
    r.Left += lead;
    if (unclipped)
        return r;
    int width = std::max(0, DoGetNodeWidth(node, column, nullptr));
    noteExtent(node, clampToInt(std::int64_t(lead) + width));
    // A text squeezed out of the row leaves an empty rectangle where it would start.
    r.Right = std::max(r.Right, r.Left);
    return AlignedRect(r, std::min(width, r.Width()), m_alignment);
}

PTreeNode TBaseTree::GetNodeAt(int x, int y, bool relative, int& nodeTop)
{
    (void)x;
    nodeTop = 0;
    if (y < 0)
        y = 0;
    std::int64_t target = relative ? std::int64_t(y) - m_offsetY : y;
    settleHeights();

    // Start at the last checkpoint at or above the target, or at the hidden root (whose own row
    // lies above the first node), so that the walk may come from the end of the top level. Once
    // enough lookups have been made on the unchanged tree to pay for it, the cache is built
    // first.
    PTreeNode start = m_root;
    std::int64_t startTop = -std::int64_t(m_root->NodeHeight);
    m_positionCache.NoteLookup();
    if (!UsesPositionCache() && m_visibleCount > PositionCacheSpacing) {
        // A big tree gets its cache from the worker while lookups walk; a small one builds
        // it here.
        if (m_visibleCount >= m_positionCache.BackgroundMinimum())
            queueValidation();
        else if (m_positionCache.CountUncachedLookup(m_visibleCount))
            UpdatePositionCache();
    }
    if (UsesPositionCache()) {
        std::uint32_t checkpointTop = 0;
        if (PTreeNode checkpoint = m_positionCache.FindPosition(target, checkpointTop)) {
            start = checkpoint;
            startTop = checkpointTop;
        }
    }
    std::int64_t top = 0;
    PTreeNode run = walkFrom(start, startTop, target, top);
    if (run)
        nodeTop = clampToInt(relative ? top + m_offsetY : top);
    return run;
}

PTreeNode TBaseTree::walkFrom(
    PTreeNode run, std::int64_t top, std::int64_t target, std::int64_t& nodeTop) const
{
    // Whole subtrees are stepped over by their TotalHeight; an expanded node whose subtree holds
    // the target is entered, from its last child when the target lies in the lower half. Past
    // the last sibling the walk goes on after the parent.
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
        while (run != m_root && !run->NextSibling)
            run = run->Parent;
        run = run == m_root ? nullptr : run->NextSibling;
    }
    return nullptr;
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
    std::vector<TCacheEntry>& cache, const std::atomic<bool>* stop) const
{
    return treeview::PositionCache::Collect(first, visibleCount, cache, stop,
        [this](PTreeNode node) { return GetNextVisibleNoInit(node); });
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
    int width = std::max(clientWidth(), m_rangeX);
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
        x -= m_offsetX;
        y -= m_offsetY;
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

    // FIXME: right-to-left layouts, header columns and toAutoSpanColumns come with the header.
    std::int64_t indents = GetNodeLevel(node);
    if (m_options->PaintOptions().Contains(toShowRoot))
        ++indents;
    std::int64_t pos = std::int64_t(m_margin) + indents * m_indent;
    if (x < pos) {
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
    if (image(m_options->MiscOptions().Contains(toCheckSupport)
                && node->CheckType >= ctTriStateCheck && node->CheckType <= ctPushCheck,
            CheckImageSize().cx, hiOnItemCheckbox))
        return hit;
    int stateWidth = ImageListSize(ikState).cx;
    if (image(stateWidth > 0 && DoGetImageIndex(node, ikState, NoColumn, ghosted) >= 0, stateWidth,
            hiOnStateIcon))
        return hit;
    int normalWidth = ImageListSize(ikNormal).cx;
    TTreeImageKind kind = (node->States & vsSelected) ? ikSelected : ikNormal;
    if (image(normalWidth > 0 && DoGetImageIndex(node, kind, NoColumn, ghosted) >= 0, normalWidth,
            hiOnNormalIcon))
        return hit;

    std::int64_t textWidth = std::max(0, DoGetNodeWidth(node, NoColumn, nullptr));
    noteExtent(node, clampToInt(pos + textWidth));
    std::int64_t available = std::max<std::int64_t>(0, width - pos);
    std::int64_t labelLeft = pos;
    if (m_alignment == taRightJustify)
        labelLeft = pos + std::max<std::int64_t>(0, available - textWidth);
    else if (m_alignment == taCenter)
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

void TBaseTree::SetTopNode(PTreeNode node)
{
    if (!node || node == m_root)
        return;
    std::vector<PTreeNode> ancestors;
    for (PTreeNode run = node->Parent; run != m_root; run = run->Parent)
        ancestors.push_back(run);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if (!((*it)->States & vsExpanded))
            ToggleNode(*it);
    }
    if (FullyVisible(node))
        DoSetOffsetXY({ m_offsetX, -nodeTop(node) });
}

bool TBaseTree::ScrollIntoView(PTreeNode node, bool center, bool horizontally)
{
    if (!node || node == m_root)
        return false;
    std::vector<PTreeNode> ancestors;
    for (PTreeNode run = node->Parent; run != m_root; run = run->Parent)
        ancestors.push_back(run);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if (!((*it)->States & vsExpanded))
            ToggleNode(*it);
    }
    // Without a window there is no client area to bring the node into.
    if (!m_host->HandleAllocated() || !FullyVisible(node))
        return false;

    // FIXME: with header columns the focused column's rectangle is taken.
    bool fullRow = m_options->SelectionOptions().Contains(toFullRowSelect);
    TRect r = GetDisplayRect(node, NoColumn, !fullRow);
    int width = clientWidth(), height = clientHeight();
    TPoint offset { m_offsetX, m_offsetY };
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
    if (node == m_widestNode)
        forgetWidestNode();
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
    int top = nodeTop(node) + m_offsetY;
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
    int top;
    PTreeNode node = GetNodeAt(0, 0, true, top);
    while (node && top < height) {
        int extent = nodeExtent(node);
        noteExtent(node, extent);
        result = std::max(result, extent);
        top += node->NodeHeight;
        node = GetNextVisibleNoInit(node);
    }
    return result;
}

void TBaseTree::UpdateScrollBars(bool doRepaint)
{
    // The widest node is only known while it is on display; once it has left, the width is
    // learnt again from the rows on screen (and from rows laid out later).
    if (m_widestNode && !FullyVisible(m_widestNode))
        forgetWidestNode();
    GetMaxRightExtend();
    // FIXME: with header columns RangeX is their total width.
    m_rangeX = m_widestExtent;
    if (!m_host->HandleAllocated())
        return;

    TScrollStyle style = m_scrollBarOptions.ScrollBars();
    bool always = m_scrollBarOptions.AlwaysVisible();
    int oldX = m_offsetX, oldY = m_offsetY;
    auto update = [&](ScrollBarKind kind, int client, int range, int& offset) {
        ScrollBarState state;
        if (client < range || always) {
            state.Visible = true;
            state.Enabled = client < range;
            state.Max = range;
            state.Page = client + 1;
            state.Position = std::clamp(-offset, 0, std::max(0, range - client));
        }
        m_host->SetScrollBar(kind, state, doRepaint);
        offset = -state.Position;
    };
    if (style == ssVertical || style == ssBoth)
        update(ScrollBarKind::Vertical, clientHeight(), RangeY(), m_offsetY);
    else
        m_host->SetScrollBar(ScrollBarKind::Vertical, {}, doRepaint);
    if (style == ssHorizontal || style == ssBoth)
        update(ScrollBarKind::Horizontal, clientWidth(), m_rangeX, m_offsetX);
    else
        m_host->SetScrollBar(ScrollBarKind::Horizontal, {}, doRepaint);
    if (oldX != m_offsetX || oldY != m_offsetY)
        repaint();
}

} // namespace treeview
