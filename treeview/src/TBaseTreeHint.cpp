// TBaseTree and its hints: the answers to the layer's hint questions (CM_HINTSHOWPAUSE,
// CM_HINTSHOW) and what goes into the tree's hint window. The window paints and animates.
//
// pointer rests -> CM_HINTSHOW -> in the header: headerHint (hoShowHint, the column's Hint)
//   else cellHint by HintMode: hmDefault the tree's Hint; hmHint DoGetNodeHint;
//   hmHintAndDefault either; hmTooltip DoGetNodeTooltip when the cell shortens it, placed over
//   the text -> TTreeHintWindow gets the data; the layer sizes it (CalcHintRect) and shows it
#include "platform/Hints.h"
#include "treeview/TBaseTree.h"

#include <algorithm>

namespace treeview {

// Turns a client point into header coordinates by adding ClientOffset and subtracting the header
// rectangle's top-left corner; for example client (10, 5) with offset (2, 2) and header at (2, 0)
// gives (10, 7).
TPoint TBaseTree::headerPoint(TPoint client) const
{
    const TPoint origin = ClientOffset();
    return { client.X + origin.X - m_headerRect.Left, client.Y + origin.Y - m_headerRect.Top };
}

// Undoes headerPoint, so clientPoint(headerPoint(p)) returns p.
TPoint TBaseTree::clientPoint(TPoint header) const
{
    const TPoint origin = ClientOffset();
    return { header.X - origin.X + m_headerRect.Left, header.Y - origin.Y + m_headerRect.Top };
}

// Returns no text, so hmHint finds nothing for the node and hmHintAndDefault falls back on the
// tree's own Hint.
std::u16string TBaseTree::DoGetNodeHint(
    PTreeNode node, TColumnIndex column, TTreeTooltipLineBreakStyle& lineBreakStyle)
{
    (void)node, (void)column, (void)lineBreakStyle;
    return {};
}

// Returns no text, which makes cellHint decline every tooltip.
std::u16string TBaseTree::DoGetNodeTooltip(
    PTreeNode node, TColumnIndex column, TTreeTooltipLineBreakStyle& lineBreakStyle)
{
    (void)node, (void)column, (void)lineBreakStyle;
    return {};
}

TFont TBaseTree::GetTooltipFont(PTreeNode node, TColumnIndex column)
{
    (void)node, (void)column;
    return Font();
}

// hatSystemDefault is resolved from the platform's tooltip effect; any effect other than fade or
// slide means no animation.
THintAnimationType TBaseTree::GetAnimationType() const
{
    if (m_hintAnimation != hatSystemDefault)
        return m_hintAnimation;
    switch (Hints::SystemTooltipEffect()) {
    case Hints::TooltipEffect::Fade:
        return hatFade;
    case Hints::TooltipEffect::Slide:
        return hatSlide;
    default:
        return hatNone;
    }
}

// LParam points at the layer's pause value; it is set to -1 only when neither the tree's hints nor
// the header's column hints are enabled.
void TBaseTree::CMHintShowPause(TMessage& message)
{
    auto* pause = reinterpret_cast<int*>(message.LParam);
    if (!pause)
        return;
    if (!m_showHint && !(m_header.Shown() && m_header.Options().Contains(hoShowHint)))
        *pause = -1;
}

// Fills data only when the pointer is inside a shown header with hoShowHint and over a valid
// column whose Hint is not empty; on false it leaves data untouched so cellHint can fill it.
bool TBaseTree::headerHint(THintInfo& info, TTreeHintData& data)
{
    const TPoint p = headerPoint(info.CursorPos);
    if (!m_header.Shown() || p.Y < 0 || p.Y >= m_headerRect.Height() || p.X < 0
        || p.X >= m_headerRect.Width())
        return false;
    if (!m_header.Options().Contains(hoShowHint))
        return false;
    const TTreeColumns& columns = m_header.Columns();
    const TColumnIndex column = columns.ColumnFromPosition(p);
    if (!columns.IsValidColumn(column) || columns[column].Hint().empty())
        return false;
    int left = 0;
    int right = 0;
    columns.GetColumnBounds(column, left, right);
    // The column's bounds are shifted by the layout's horizontal offset before conversion, so the
    // cursor rectangle covers the column as drawn, from the header's top to its bottom.
    const int offsetX = m_layout.OffsetX();
    const TPoint topLeft = clientPoint({ left + offsetX, 0 });
    const TPoint bottomRight = clientPoint({ right + offsetX, m_headerRect.Height() });
    info.CursorRect = { topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y };
    data.Column = column;
    data.HintText = columns[column].Hint();
    data.RightToLeft = columns[column].BiDiMode() != bdLeftToRight;
    data.Alignment = columns[column].Alignment();
    return true;
}

// Node, column, direction and alignment are written first; every path below then either keeps them
// or goes through treeHint, which clears Node.
bool TBaseTree::cellHint(THintInfo& info, TTreeHintData& data)
{
    if (!m_showHint)
        return false;
    const TPoint p = info.CursorPos;
    const THitInfo hit = GetHitTestInfoAt(p.X, p.Y, true);
    PTreeNode node = hit.HitNode;
    const TColumnIndex column = hit.HitColumn;
    data.Node = node;
    data.Column = column;
    data.RightToLeft = columnBiDiMode(column) != bdLeftToRight;
    data.Alignment = columnAlignment(column);
    // The tree-wide hint covers the whole client rectangle and counts only when the tree's Hint is
    // not empty.
    auto treeHint = [&] {
        data.Node = nullptr;
        data.HintText = m_hint;
        info.CursorRect = ClientRect();
        return !m_hint.empty();
    };
    // Over empty space, or with hmDefault, the tree's hint is used, except under hmTooltip, which
    // then shows nothing.
    if (m_hintMode == hmDefault || !node)
        return m_hintMode != hmTooltip && treeHint();

    // The cursor rectangle is the node's cell, so the hint stays while the pointer moves inside
    // that cell.
    info.CursorRect = GetDisplayRect(node, column, false);
    TTreeTooltipLineBreakStyle lineBreak = hlbDefault;
    if (m_hintMode != hmTooltip) {
        data.HintText = DoGetNodeHint(node, column, lineBreak);
        data.LineBreakStyle = lineBreak;
        if (!data.HintText.empty())
            return true;
        return m_hintMode == hmHintAndDefault && treeHint();
    }

    // A tooltip shows the cell's text whole, right over it, where the cell shortens it.
    data.HintText = DoGetNodeTooltip(node, column, lineBreak);
    if (data.HintText.empty())
        return false;
    // The tooltip shows only when the node's full text width exceeds the visible text area; for
    // example width 120 over an area 80 wide shows it, while width 80 does not.
    const TRect area = GetDisplayRect(node, column, true, true);
    const int width = std::max(0, DoGetNodeWidth(node, column, nullptr));
    if (width <= area.Width())
        return false;
    TRect r = area;
    // The rectangle grows to the full text width from the right edge for right-to-left text, from
    // the left edge otherwise.
    if (data.RightToLeft)
        r.Left = r.Right - width;
    else
        r.Right = r.Left + width;
    // One pixel is dropped at the bottom so the tooltip does not cover the horizontal grid line.
    if (m_options->PaintOptions().Contains(toShowHorzGridLines))
        --r.Bottom;
    r = { r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1 };
    data.Tooltip = true;
    data.LineBreakStyle = lineBreak == hlbDefault ? hlbForceSingleLine : lineBreak;
    data.Font = GetTooltipFont(node, column);
    // TooltipRect is in the window's own coordinates from 0, 0, while HintPos puts the window's
    // corner at r's corner on screen.
    data.TooltipRect = { 0, 0, r.Width(), r.Height() };
    info.HintPos = ClientToScreen({ r.Left, r.Top });
    return true;
}

// Result stays 1 unless a hint is prepared; the header is asked before the cell.
void TBaseTree::CMHintShow(TMessage& message)
{
    auto* info = reinterpret_cast<THintInfo*>(message.LParam);
    message.Result = 1;
    if (!info || !HandleAllocated())
        return;
    // No hint while the mouse works: a band, a drag, sizing or dragging a column.
    if (m_states.ContainsAny(
            { tsDrawSelPending, tsDrawSelecting, tsVCLDragPending, tsVCLDragging, tsOLEDragging })
        || !m_header.States().Empty())
        return;
    TTreeHintData data;
    if (!headerHint(*info, data) && !cellHint(*info, data))
        return;
    data.Animation = GetAnimationType();
    data.AnimationDuration = m_animationDuration;
    data.TextMargin = m_textMargin;
    // The hint window is created once, owned by the tree and reused; the layer only gets a raw
    // pointer to it.
    if (!m_hintWindow)
        m_hintWindow = std::make_unique<TTreeHintWindow>();
    // HintStr must be copied before data is moved into the window on the next lines.
    info->HintStr = data.HintText;
    info->HintWindow = m_hintWindow.get();
    m_hintWindow->SetHintData(std::move(data));
    DoStateChange({ tsHint });
    message.Result = 0;
}

} // namespace treeview
