// The header's picture: each visible column's cell by style or theme (edges, glyph, text, sort
// glyph, drop mark), what the owner draws instead (asked through ITreeHeaderOwner), and the strip
// right of the last column.
#include "platform/Themes.h"
#include "treeview/TTreeHeader.h"
#include "treeview/TreeGlobals.h"
#include "treeview/TreePaint.h"

#include <algorithm>
#include <string>

namespace treeview {

namespace {

// The two-colour edge lines of a button side: outer ring first, then inner, as the old raised
// and sunken borders drew them.
struct EdgeColors {
    // Colour of the left and top lines of a ring.
    TColor TopLeft;
    // Colour of the right and bottom lines of a ring.
    TColor BottomRight;
};

// Draws one-pixel lines on the chosen sides of r and then shrinks r by one pixel on each side
// drawn, so calling it again with the same r draws the next ring inside. Example: r {0,0,50,20}
// with the right side off becomes {1,1,50,19}.
void edgeRing(
    TCanvas& canvas, TRect& r, EdgeColors colors, bool left, bool top, bool right, bool bottom)
{
    // The top and left lines go first, so where lines meet at the top-right and bottom-left
    // corners the bottom-right colour overwrites them.
    canvas.Brush().SetColor(colors.TopLeft);
    if (left)
        canvas.FillRect({ r.Left, r.Top, r.Left + 1, r.Bottom });
    if (top)
        canvas.FillRect({ r.Left, r.Top, r.Right, r.Top + 1 });
    canvas.Brush().SetColor(colors.BottomRight);
    if (right)
        canvas.FillRect({ r.Right - 1, r.Top, r.Right, r.Bottom });
    if (bottom)
        canvas.FillRect({ r.Left, r.Bottom - 1, r.Right, r.Bottom });
    r = { r.Left + (left ? 1 : 0), r.Top + (top ? 1 : 0), r.Right - (right ? 1 : 0),
        r.Bottom - (bottom ? 1 : 0) };
}

} // namespace

namespace {

// Where a header cell's glyph, text and sort glyph go: the glyph beside the text (left or
// right) or above or below it (top, bottom), the sort glyph after the two, the whole placed by
// the alignment between the margins. Right to left mirrors the order and the alignment.
struct CellLayout {
    // Top-left corner at which the column's image is drawn.
    TPoint Glyph {};
    // Rectangle the text is drawn into, exactly as wide and high as the measured text.
    TRect Text {};
    // Top-left corner at which the sort glyph is drawn.
    TPoint SortGlyph {};
};

// A size whose cx is 0 counts as absent, and the spacing around an absent part is dropped.
// Example: spacing 4, margin 2, glyph 16x16 left of text 40x13, no sort glyph, inner {0,0,100,20},
// left-aligned: block 60x16, x 2, middle 10, glyph at (2,2), text {22,4,62,17}.
CellLayout layoutCell(const TTreeColumn& column, const TRect& inner, TSize glyph, TSize text,
    TSize sort, bool rightToLeft)
{
    const int spacing = column.Spacing();
    const TTreeHeaderColumnLayout layout = column.Layout();
    const bool stacked = layout == blGlyphTop || layout == blGlyphBottom;
    const bool hasGlyph = glyph.cx > 0;
    const bool hasText = text.cx > 0;
    const bool hasSort = sort.cx > 0;
    // Spacing separates glyph and text only when both are there.
    const int between = hasGlyph && hasText ? spacing : 0;
    // The glyph and text together, then the sort glyph beside them.
    const TSize block = stacked
        ? TSize { std::max(glyph.cx, text.cx), glyph.cy + between + text.cy }
        : TSize { glyph.cx + between + text.cx, std::max(glyph.cy, text.cy) };
    const int total = block.cx + (hasSort ? spacing + sort.cx : 0);
    TAlignment alignment = column.Alignment();
    if (rightToLeft && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    // Neither alignment moves the start left of the left margin, so contents wider than the cell
    // start at the margin and run off to the right. Example: centred, inner width 100, total 60,
    // start at inner.Left + 20.
    int x = inner.Left + column.Margin();
    if (alignment == taRightJustify)
        x = std::max(x, inner.Right - column.Margin() - total);
    else if (alignment == taCenter)
        x = std::max(x, inner.Left + (inner.Width() - total) / 2);
    // Each part is centred vertically on this line.
    const int middle = (inner.Top + inner.Bottom) / 2;

    CellLayout result;
    int blockLeft = x;
    // Right to left, the sort glyph takes the start position and the glyph-and-text block moves
    // right past it.
    if (hasSort && rightToLeft) {
        result.SortGlyph = { x, middle - sort.cy / 2 };
        blockLeft += sort.cx + spacing;
    } else if (hasSort) {
        result.SortGlyph = { x + block.cx + spacing, middle - sort.cy / 2 };
    }
    // Stacked, glyph and text are each centred horizontally in the block, and the block as a whole
    // is centred vertically.
    if (stacked) {
        const int top = middle - block.cy / 2;
        const bool glyphFirst = layout == blGlyphTop;
        const int glyphTop = glyphFirst ? top : top + text.cy + between;
        const int textTop = glyphFirst ? top + glyph.cy + between : top;
        result.Glyph = { blockLeft + (block.cx - glyph.cx) / 2, glyphTop };
        const int textLeft = blockLeft + (block.cx - text.cx) / 2;
        result.Text = { textLeft, textTop, textLeft + text.cx, textTop + text.cy };
    } else {
        // Glyph right of the text for blGlyphRight; right to left the other way round.
        const bool glyphFirst = (layout == blGlyphLeft) != rightToLeft;
        const int glyphLeft = glyphFirst ? blockLeft : blockLeft + text.cx + between;
        const int textLeft = glyphFirst ? blockLeft + glyph.cx + between : blockLeft;
        result.Glyph = { glyphLeft, middle - glyph.cy / 2 };
        result.Text = { textLeft, middle - text.cy / 2, textLeft + text.cx,
            middle - text.cy / 2 + text.cy };
    }
    return result;
}

} // namespace

// Clips to the header rectangle, then lays out each visible column shifted by the owner's
// horizontal offset. The owner either paints a whole cell or takes over chosen parts of it. The
// default code paints the rest, and the strip right of the last column is filled last.
void TTreeHeader::Paint(TCanvas& canvas, const TRect& area, bool themed)
{
    const TRect header = area;
    if (!Shown() || header.IsEmpty())
        return;
    canvas.SetClipRect(header);
    const TTreeColumns& columns = m_columns;
    const int offsetX = m_owner.HeaderOffsetX();
    TImageList* utilities = UtilityImages();
    const bool ownerDraw = m_options.Contains(hoOwnerDraw);
    // Part-wise drawing by the owner needs hoOwnerDraw as well as the owner's consent.
    const bool advanced = ownerDraw && m_owner.HeaderDrawsParts();
    int right = header.Left;
    for (TColumnIndex index : columns.GetVisibleColumns()) {
        TTreeColumn& column = columns[index];
        TRect r { header.Left + column.Left() + offsetX, header.Top,
            header.Left + column.Left() + column.Width() + offsetX, header.Bottom };
        // Recorded even for cells skipped below, so the strip starts after the last visible column
        // even when it lies outside the header.
        right = r.Right;
        // Cells wholly outside the header are not painted.
        if (r.Right <= header.Left || r.Left >= header.Right)
            continue;
        const bool enabled = column.Options().Contains(coEnabled);
        const bool clickable = enabled && column.Options().Contains(coAllowClick);
        // No cell looks pressed while a column is being dragged.
        const bool pressed
            = clickable && index == columns.DownIndex() && !m_states.Contains(hsDragging);
        const bool hot
            = clickable && m_options.Contains(hoHotTrack) && index == columns.HoverIndex();
        const bool last = index == columns.GetLastVisibleColumn();
        // A drop mark appears only on the drop target and only if that column allows it;
        // DropBefore puts it on the left edge.
        const TTreeDropMarkMode dropMark
            = index != columns.DropTarget() || !column.Options().Contains(coShowDropMark) ? dmmNone
            : columns.DropBefore()                                                        ? dmmLeft
                                   : dmmRight;
        // Whole-cell owner drawing: the owner paints clipped to the cell and returns whether it
        // did; if it returns false, the default painting below still runs.
        if (ownerDraw && !advanced) {
            canvas.SetClipRect(IntersectRect(header, r));
            const bool drawn = m_owner.HeaderDrawCell(canvas, column, r, hot, pressed, dropMark);
            canvas.SetClipRect(header);
            if (drawn)
                continue;
        }

        // What the cell shows and where.
        TImageList* images = m_images;
        // The glyph is shown only for an image index inside the list.
        const bool glyph = images && m_options.Contains(hoShowImages) && column.ImageIndex() >= 0
            && column.ImageIndex() < images->Count();
        const bool sortGlyph
            = m_options.Contains(hoShowSortGlyphs) && index == m_sortColumn && utilities;
        // Any BiDi mode other than left to right is laid out right to left.
        const bool rightToLeft = column.BiDiMode() != bdLeftToRight;
        // The contents lie inside the edges; a pressed cell's are shifted by a pixel.
        TRect inner = edgeInner(r, pressed, hot, last, themed);
        if (pressed)
            inner.Offset(1, 1);
        canvas.Font().Assign(m_font);
        const TSize glyphSize = glyph ? TSize { images->Width(), images->Height() } : TSize {};
        const TSize sortSize
            = sortGlyph ? TSize { utilities->Width(), utilities->Height() } : TSize {};
        const bool stacked = column.Layout() == blGlyphTop || column.Layout() == blGlyphBottom;
        // Horizontal room for text: the inner width minus both margins, minus a glyph beside the
        // text and the sort glyph, each with its spacing, never below 0. Example: width 100,
        // margin 2, spacing 4, glyph and sort 16 wide: 100-4-20-20 = 56.
        const int room = std::max(0,
            inner.Width() - 2 * column.Margin()
                - (glyph && !stacked ? glyphSize.cx + column.Spacing() : 0)
                - (sortGlyph ? sortSize.cx + column.Spacing() : 0));
        std::u16string text = column.Text();
        // The two extra pixels cover the text being drawn one pixel right (two for the embossed
        // highlight).
        int textWidth = text.empty() ? 0 : canvas.TextWidth(text) + 2;
        if (textWidth > room) {
            // Shortened to room - 2 so that the width, with the two pixels added back, fits the
            // room; then measured again.
            text = ShortenString([&](std::u16string_view t) { return canvas.TextWidth(t); }, text,
                room - 2, rightToLeft, 0);
            textWidth = text.empty() ? 0 : canvas.TextWidth(text) + 2;
        }
        // Line height is measured on a sample string; no text gives height 0, so layoutCell treats
        // the text as absent.
        const TSize textSize { textWidth, text.empty() ? 0 : canvas.TextHeight(u"Wg") };
        const CellLayout cell
            = layoutCell(column, inner, glyphSize, textSize, sortSize, rightToLeft);

        // Stays empty unless the owner is asked, in which case the default code paints every part.
        THeaderPaintElements ownerElements;
        THeaderPaintInfo info;
        // The owner gets the full layout, says which parts it will draw, and gets the same info
        // again in HeaderDrawParts.
        if (advanced) {
            info.TargetCanvas = &canvas;
            info.Column = &column;
            info.PaintRectangle = r;
            info.TextRectangle = cell.Text;
            info.IsHoverIndex = hot;
            info.IsDownIndex = pressed;
            info.IsEnabled = enabled;
            info.ShowHeaderGlyph = glyph;
            info.ShowSortGlyph = sortGlyph;
            info.ShowRightBorder = last;
            info.DropMark = dropMark;
            info.GlyphPos = cell.Glyph;
            info.SortGlyphPos = cell.SortGlyph;
            m_owner.HeaderQueryParts(info, ownerElements);
        }

        if (!ownerElements.Contains(hpeBackground))
            paintBackground(canvas, r, pressed, hot, last, themed);
        if (glyph && !ownerElements.Contains(hpeHeaderGlyph))
            images->Draw(canvas, cell.Glyph.X, cell.Glyph.Y, column.ImageIndex(), enabled);
        if (!text.empty() && !ownerElements.Contains(hpeText)) {
            canvas.Brush().SetStyle(bsClear);
            // Right to left the text reads so, right-aligned in its place.
            auto draw = [&](int dx, int dy) {
                if (!rightToLeft) {
                    canvas.TextOut(cell.Text.Left + dx, cell.Text.Top + dy, text);
                    return;
                }
                TRect place = cell.Text;
                place.Offset(dx, dy);
                canvas.DrawText(text, place,
                    DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP | DT_RIGHT | DT_RTLREADING);
            };
            if (!enabled) {
                // Embossed: the highlight one pixel down and right, the shadow over it.
                canvas.Font().SetColor(clBtnHighlight);
                draw(2, 1);
                canvas.Font().SetColor(clBtnShadow);
            } else {
                // A hot, enabled cell takes the owner's hot colour instead of the font's own.
                canvas.Font().SetColor(hot ? m_owner.HeaderHotColor() : m_font.Color());
            }
            // Both cases end here: the normal text, or the shadow drawn over the highlight.
            draw(1, 0);
            // Restores the solid brush for later fills.
            canvas.Brush().SetStyle(bsSolid);
        }
        if (sortGlyph && !ownerElements.Contains(hpeSortGlyph)) {
            // The image index depends on the sort direction and on whether the header is themed.
            const int image = m_sortDirection == sdAscending ? (themed ? 5 : 3) : (themed ? 4 : 2);
            utilities->Draw(canvas, cell.SortGlyph.X, cell.SortGlyph.Y, image);
        }
        // The mark is drawn flush with the cell's left or right edge and centred vertically on the
        // contents.
        if (dropMark != dmmNone && utilities && !ownerElements.Contains(hpeDropMark)) {
            const int y = (inner.Top + inner.Bottom) / 2 - utilities->Height() / 2;
            if (dropMark == dmmLeft)
                utilities->Draw(canvas, r.Left, y, 0);
            else
                utilities->Draw(canvas, r.Right - 16, y, 1);
        }
        // Owner parts are drawn last, over the default parts, clipped to the cell.
        if (!ownerElements.Empty()) {
            canvas.SetClipRect(IntersectRect(header, r));
            m_owner.HeaderDrawParts(info, ownerElements);
            canvas.SetClipRect(header);
        }
    }
    // With no visible column, right is still header.Left and the strip fills the whole header.
    // Example: columns ending at 300 in a header ending at 400 leave a strip from 300 to 400.
    if (right < header.Right) {
        TRect rest { std::max(right, header.Left), header.Top, header.Right, header.Bottom };
        canvas.Brush().SetColor(m_background);
        canvas.FillRect(rest);
        // Unthemed classic styles give the strip one raised ring; the XP and flat button styles
        // leave it plain.
        if (!themed && m_style != hsXPStyle && m_style != hsFlatButtons)
            edgeRing(canvas, rest, { clBtnHighlight, cl3DDkShadow }, true, true, true, true);
    }
    // Clipping is cleared before returning.
    canvas.ResetClipRect();
}

// Themed and XP cells draw no ring, so their contents use the whole cell.
TRect TTreeHeader::edgeInner(const TRect& r, bool pressed, bool hot, bool last, bool themed) const
{
    // The width of the edges each style draws, as paintBackground draws them.
    if (themed || m_style == hsXPStyle)
        return r;
    // Matches the switch in paintBackground: the right edge is drawn for pressed cells, non-hot
    // plates and the last column.
    const bool full = pressed || (m_style == hsPlates && !hot);
    // Unpressed thick buttons draw two rings; every other case draws one.
    const int rings = m_style == hsThickButtons && !pressed ? 2 : 1;
    const int right = full || last ? rings : 0;
    // Example: unpressed thick button, not last, r {0,0,80,20} gives {2,2,80,18}.
    return { r.Left + rings, r.Top + rings, r.Right - right, r.Bottom - rings };
}

// Always fills the cell with the background colour first, then draws the theme element, the XP
// look or the style's rings over it.
void TTreeHeader::paintBackground(
    TCanvas& canvas, const TRect& r, bool pressed, bool hot, bool last, bool themed) const
{
    TRect inner = r;
    canvas.Brush().SetColor(m_background);
    canvas.FillRect(r);
    if (themed) {
        // Theme state 3 when pressed, 2 when hot, 1 otherwise.
        ThemeServices().DrawElement(canvas, ThemedPart::HeaderItem, pressed ? 3 : hot ? 2 : 1, r);
        return;
    }
    // The fill colour follows the cell's state. A normal cell gets two one-pixel lines at its
    // right edge as a separator. A hot cell gets an underline of utility images three pixels above
    // its bottom.
    if (m_style == hsXPStyle) {
        canvas.Brush().SetColor(pressed ? RGB(222, 223, 216)
                : hot                   ? RGB(250, 248, 243)
                                        : RGB(235, 234, 219));
        canvas.FillRect(r);
        if (!pressed && !hot) {
            canvas.Brush().SetColor(RGB(199, 197, 178));
            canvas.FillRect({ r.Right - 2, r.Top + 3, r.Right - 1, r.Bottom - 5 });
            canvas.Brush().SetColor(clWhite);
            canvas.FillRect({ r.Right - 1, r.Top + 3, r.Right, r.Bottom - 5 });
        }
        TImageList* utilities = UtilityImages();
        // The underline needs more than 8 images: index 6 at the left, 7 tiled every 16 pixels, 8
        // at the right. Example: cell 0..80 gives 6 at 0, 7 at 16, 32 and 48, and 8 at 64. Cells
        // narrower than 33 get only the two ends.
        if (hot && utilities && utilities->Count() > 8) {
            const int y = r.Bottom - 3;
            if (r.Width() < 33) {
                utilities->Draw(canvas, r.Left, y, 6);
                utilities->Draw(canvas, r.Right - 16, y, 8);
            } else {
                utilities->Draw(canvas, r.Left, y, 6);
                for (int x = r.Left + 16; x < r.Right - 16; x += 16)
                    utilities->Draw(canvas, x, y, 7);
                utilities->Draw(canvas, r.Right - 16, y, 8);
            }
        }
        return;
    }
    const EdgeColors raisedOuter { clBtnHighlight, cl3DDkShadow };
    const EdgeColors raisedInner { clBtnHighlight, clBtnShadow };
    const EdgeColors softInner { cl3DLight, clBtnShadow };
    const EdgeColors sunkenOuter { clBtnShadow, clBtnHighlight };
    // Each call shrinks the local inner, so a second edgeRing call nests inside the first.
    switch (m_style) {
    case hsThickButtons:
        if (pressed) {
            edgeRing(canvas, inner, { clBtnShadow, clBtnShadow }, true, true, true, true);
        } else {
            // Unpressed, only the last column gets a right edge; elsewhere the next cell's left
            // edge separates the two.
            edgeRing(canvas, inner, raisedOuter, true, true, last, true);
            edgeRing(canvas, inner, softInner, true, true, last, true);
        }
        break;
    case hsFlatButtons:
        if (pressed)
            edgeRing(canvas, inner, sunkenOuter, true, true, true, true);
        else
            edgeRing(canvas, inner, raisedInner, true, true, last, true);
        break;
    case hsPlates:
        if (pressed)
            edgeRing(canvas, inner, sunkenOuter, true, true, true, true);
        else
            edgeRing(canvas, inner, raisedInner, true, true, hot ? last : true, true);
        break;
    // XP cells have already returned above.
    case hsXPStyle:
        break;
    }
}

} // namespace treeview
