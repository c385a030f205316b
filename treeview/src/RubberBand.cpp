// The rubber band's selection pass (RubberBand.h).
#include "treeview/RubberBand.h"

#include <algorithm>
#include <utility>

namespace treeview {

namespace {

// Horizontal edges count when they touch; the vertical test is strict, so a row whose bottom
// equals the band's top lies outside it.
bool intersects(const TRect& r, int left, int right, int top, int bottom) noexcept
{
    return r.Left <= right && r.Right >= left && bottom > r.Top && top < r.Bottom;
}

} // namespace

bool RubberBand::Collect(const BandColumn& column, const TRect& band)
{
    Clear();
    const TRect oldRect = std::exchange(m_selected, band);
    const TRect& newRect = band;
    // On the first pass there is no earlier band, so every row the new band spans is tested
    // against it alone.
    if (!std::exchange(m_hasSelected, true))
        return collectRows(column, nullptr, newRect, newRect.Top, newRect.Bottom);
    // An inverted band reports no change, though m_selected has already taken it as the last band.
    if (newRect.Right < newRect.Left || newRect.Bottom < newRect.Top)
        return false;
    // Only the horizontal extent decides a row's side for rows both bands cover; when it is the
    // same, only the rows between the moved edges can change sides.
    if (oldRect.Left == newRect.Left && oldRect.Right == newRect.Right) {
        bool changed = false;
        auto strip = [&](int a, int b) {
            if (a != b)
                changed |= collectRows(column, &oldRect, newRect, std::min(a, b), std::max(a, b));
        };
        // Example: old band spanning 10..50 and new one 20..60 scan only 10..20 and 50..60; rows
        // in 20..50 are inside both.
        strip(oldRect.Top, newRect.Top);
        strip(oldRect.Bottom, newRect.Bottom);
        return changed;
    }
    // With a changed horizontal extent any row may change sides, so the union of both vertical
    // spans is rescanned.
    return collectRows(column, &oldRect, newRect, std::min(oldRect.Top, newRect.Top),
        std::max(oldRect.Bottom, newRect.Bottom));
}

bool RubberBand::collectRows(
    const BandColumn& column, const TRect* oldBand, const TRect& newRect, int minY, int maxY)
{
    // Before the first pass no row is under an old band: an empty one far off stands for it.
    const TRect none { -1, -1, -2, -1 };
    const TRect& oldRect = oldBand ? *oldBand : none;
    int top = 0;
    // Starts at the row under the topmost scanned y (clamped to 0); top receives that row's top.
    PTreeNode node = m_owner.BandRowAt(std::max(0, minY), top);
    if (!node)
        return false;
    // Example: level 2 with ShowRoot, Indent 18 and Margin 4 puts the text area 3*18+4 = 58 pixels
    // in from the column's leading edge.
    const int indentLevels = m_owner.BandLevel(node) + (column.ShowRoot ? 1 : 0);
    int nodeLeft = column.Left;
    int nodeRight = column.Right;
    if (column.RightToLeft)
        nodeRight -= indentLevels * column.Indent + column.Margin;
    else
        nodeLeft += indentLevels * column.Indent + column.Margin;
    // True when any row changed sides, even if neither list took it.
    bool result = false;
    while (node) {
        const int nextTop = top + m_owner.BandRowHeight(node);
        bool inOld;
        bool inNew;
        if (column.Simple) {
            inOld = nextTop > oldRect.Top && top < oldRect.Bottom;
            inNew = nextTop > newRect.Top && top < newRect.Bottom;
        } else if (!column.RightToLeft) {
            int textLeft = nodeLeft + m_owner.BandImagesWidth(node);
            const int border = m_owner.BandSpanRight(node, column.Right);
            int textRight = border;
            // The caption is measured only when a band edge lies past textLeft or the text is not
            // left-aligned; otherwise the text is taken to reach border.
            if (textLeft < oldRect.Left || textLeft < newRect.Left
                || column.Alignment != taLeftJustify) {
                const int width = m_owner.BandCaptionWidth(node);
                if (width < border - textLeft) {
                    if (column.Alignment == taLeftJustify) {
                        textRight = textLeft + width;
                    } else if (column.Alignment == taCenter) {
                        // Example: textLeft 40, border 140, width 60 gives textLeft 60 and
                        // textRight 120, centred in 40..140.
                        textLeft = (textLeft + border - width) / 2;
                        textRight = textLeft + width;
                    } else {
                        // Right-aligned text keeps border as its right end.
                        textLeft = border - width;
                    }
                }
            }
            inOld = intersects(oldRect, textLeft, textRight, top, nextTop);
            inNew = intersects(newRect, textLeft, textRight, top, nextTop);
        } else {
            // Mirrored: text ends before the images at the right, and the column's left edge is
            // the border.
            int textRight = nodeRight - m_owner.BandImagesWidth(node);
            const int border = column.Left;
            int textLeft = border;
            if (textRight > oldRect.Right || textRight > newRect.Right
                || column.Alignment != taRightJustify) {
                const int width = m_owner.BandCaptionWidth(node);
                if (width < textRight - border) {
                    if (column.Alignment == taRightJustify) {
                        textLeft = textRight - width;
                    } else if (column.Alignment == taCenter) {
                        textLeft = (border + textRight - width) / 2;
                        textRight = textLeft + width;
                    } else {
                        textRight = border + width;
                    }
                }
            }
            inOld = intersects(oldRect, textLeft, textRight, top, nextTop);
            inNew = intersects(newRect, textLeft, textRight, top, nextTop);
        }
        if (inOld != inNew) {
            result = true;
            // Toggling flips every row that changed sides; otherwise a row entering the band is
            // added and one leaving it is removed only if selected.
            if (column.Toggle) {
                if (m_owner.BandSelected(node))
                    m_remove.push_back(node);
                else
                    m_add.push_back(node);
            } else if (inNew) {
                m_add.push_back(node);
            } else if (m_owner.BandSelected(node)) {
                m_remove.push_back(node);
            }
        }
        PTreeNode next = m_owner.BandNextRow(node);
        // The row reaching past maxY is still tested before the loop stops.
        if (!next || nextTop > maxY)
            break;
        // Example: going from level 3 to level 1 with Indent 18 gives shift -36, moving the text's
        // leading edge 36 pixels back.
        const int shift = (m_owner.BandLevel(next) - m_owner.BandLevel(node)) * column.Indent;
        if (column.RightToLeft)
            nodeRight -= shift;
        else
            nodeLeft += shift;
        node = next;
        top = nextTop;
    }
    return result;
}

} // namespace treeview
