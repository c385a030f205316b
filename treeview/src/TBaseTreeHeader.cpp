// TBaseTree and its header: the tree as the header sees it (ITreeHeaderOwner), column extents,
// the header's painting in the window frame and its mouse messages. The columns' own state and
// rules are the header's (TTreeHeader.cpp).
//
// Mouse: WM_NC*BUTTON*, WM_NCMOUSEMOVE (screen coordinates) over the header, and the client
//   messages while the header holds the mouse (sizing, dragging) -> headerMouse -> TTreeHeader
//   MouseDown / MouseMove / MouseUp / MouseDblClick; Escape -> CancelTracking; timer 3 ends the
//   hover once the pointer has left the header.
// Painting: WM_NCPAINT -> PaintBorder, paintHeader (per visible column in position order:
//   background by style or theme, glyph, text, sort glyph, drop mark; then the rest).
#include "platform/Clock.h"
#include "platform/TMenu.h"
#include "platform/Themes.h"
#include "treeview/TBaseTree.h"
#include "treeview/TStringTree.h"
#include "treeview/TreeGlobals.h"

#include <algorithm>

namespace treeview {

// ---------------------------------------------------------------------------------------------
// The tree as the header sees it

int TBaseTree::HeaderOwner::HeaderClientWidth() const
{
    return m_tree.m_host->HandleAllocated() ? m_tree.clientWidth() : m_tree.Width();
}

void TBaseTree::HeaderOwner::HeaderInvalidate(TColumnIndex column)
{
    (void)column;
    if (m_tree.m_header.Shown() && !m_tree.Updating())
        m_tree.m_host->RedrawFrame();
}

void TBaseTree::HeaderOwner::HeaderColumnsChanged()
{
    TBaseTree& tree = m_tree;
    if (tree.m_destroying)
        return;
    if (!tree.Updating())
        tree.UpdateScrollBars(true);
    tree.repaint();
}

void TBaseTree::HeaderOwner::HeaderFrameChanged()
{
    m_tree.UpdateHeaderRect();
    m_tree.m_host->RedrawFrame();
}

void TBaseTree::HeaderOwner::HeaderMainColumnChanged()
{
    TBaseTree& tree = m_tree;
    if (!tree.m_options->SelectionOptions().Contains(toExtendedFocus))
        tree.m_selection.SetFocusedColumn(tree.m_header.MainColumn());
    tree.repaint();
}

void TBaseTree::HeaderOwner::HeaderSortChanged()
{
    TBaseTree& tree = m_tree;
    if (tree.m_options->AutoOptions().Contains(toAutoSort) && !tree.Updating())
        tree.SortTree(tree.m_header.SortColumn(), tree.m_header.SortDirection(), true);
}

int TBaseTree::HeaderOwner::HeaderWidestNode(TColumnIndex column)
{
    TBaseTree& tree = m_tree;
    int widest = 0;
    for (PTreeNode run = tree.GetFirstVisible(); run; run = tree.GetNextVisible(run)) {
        const int width
            = tree.textLead(run, column) + std::max(0, tree.DoGetNodeWidth(run, column, nullptr));
        widest = std::max(widest, width);
    }
    return widest;
}

void TBaseTree::HeaderOwner::HeaderAnimateResize(TColumnIndex column, int oldWidth, int newWidth)
{
    TBaseTree& tree = m_tree;
    if (!tree.m_host->HandleAllocated() || tree.Updating() || tree.m_destroying)
        return;
    // The part of the window right of the column moves in 32 steps; the width is set after.
    constexpr int Steps = 32;
    const int step = (newWidth - oldWidth) / Steps;
    if (step == 0)
        return;
    int left = 0;
    int right = 0;
    tree.m_header.Columns().GetColumnBounds(column, left, right);
    TRect area { right + tree.m_layout.OffsetX(), 0, tree.clientWidth(), tree.clientHeight() };
    for (int i = 0; i < Steps && !area.IsEmpty(); ++i) {
        tree.m_host->ScrollContent(step, 0, &area);
        area.Left = std::max(0, area.Left + step);
        tree.m_host->Update();
        tree.m_host->WaitForTick(GetTickCount() + 1);
    }
}

void TBaseTree::HeaderOwner::HeaderColumnResize(TColumnIndex column)
{
    if (m_tree.OnColumnResize)
        m_tree.OnColumnResize(m_tree.m_header, column);
}

void TBaseTree::HeaderOwner::HeaderClick(
    TColumnIndex column, TMouseButton button, TShiftState shift, TPoint p, bool dblClick)
{
    auto& event = dblClick ? m_tree.OnHeaderDblClick : m_tree.OnHeaderClick;
    if (event)
        event(m_tree.m_header, column, button, shift, p.X, p.Y);
}

bool TBaseTree::HeaderOwner::HeaderDragging(TColumnIndex column)
{
    bool allowed = true;
    if (m_tree.OnHeaderDragging)
        m_tree.OnHeaderDragging(m_tree.m_header, column, allowed);
    return allowed;
}

void TBaseTree::HeaderOwner::HeaderDragged(TColumnIndex column, TColumnPosition oldPosition)
{
    if (m_tree.OnHeaderDragged)
        m_tree.OnHeaderDragged(m_tree.m_header, column, oldPosition);
}

void TBaseTree::HeaderOwner::HeaderDraggedOut(TColumnIndex column, TPoint dropPosition)
{
    if (m_tree.OnHeaderDraggedOut)
        m_tree.OnHeaderDraggedOut(m_tree.m_header, column, dropPosition);
}

void TBaseTree::columnExtent(TColumnIndex column, int& left, int& right) const
{
    if (!m_header.UseColumns() || !m_header.Columns().IsValidColumn(column)) {
        left = 0;
        right = std::max({ m_layout.RangeX(), clientWidth() });
        return;
    }
    m_header.Columns().GetColumnBounds(column, left, right);
}

TBiDiMode TBaseTree::columnBiDiMode(TColumnIndex column) const
{
    if (m_header.UseColumns() && m_header.Columns().IsValidColumn(column))
        return m_header.Columns()[column].BiDiMode();
    return BiDiMode();
}

TAlignment TBaseTree::columnAlignment(TColumnIndex column) const
{
    if (m_header.UseColumns() && m_header.Columns().IsValidColumn(column))
        return m_header.Columns()[column].Alignment();
    return m_alignment;
}

bool TBaseTree::ColumnIsEmpty(PTreeNode node, TColumnIndex column)
{
    (void)node, (void)column;
    return false;
}

void TBaseTree::cellExtent(PTreeNode node, TColumnIndex column, int& left, int& right)
{
    columnExtent(column, left, right);
    if (!m_header.UseColumns() || !m_header.Columns().IsValidColumn(column)
        || !m_options->AutoOptions().Contains(toAutoSpanColumns))
        return;
    // A cell grows to the right only, so that the row is still painted and hit left to right.
    const TTreeColumns& columns = m_header.Columns();
    for (TColumnIndex next = columns.GetNextVisibleColumn(column);
         next != InvalidColumn && ColumnIsEmpty(node, next);
         next = columns.GetNextVisibleColumn(next)) {
        int nextLeft = 0;
        int nextRight = 0;
        columns.GetColumnBounds(next, nextLeft, nextRight);
        right = std::max(right, nextRight);
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool TBaseTree::headerMouse(TMessage& message)
{
    if (!m_header.Shown() && m_header.States().Empty())
        return false;
    const bool nonClient = message.Msg >= WM_NCMOUSEMOVE && message.Msg <= WM_NCMBUTTONDBLCLK;
    const TPoint raw = PointFromLParam(message.LParam);
    // Header coordinates: the header's top-left is (0, 0); the client area lies below it.
    const TPoint client = nonClient ? ScreenToClient(raw) : raw;
    const TPoint p = headerPoint(client);
    const bool inHeader = m_header.Shown() && p.Y >= 0 && p.Y < m_headerRect.Height() && p.X >= 0
        && p.X < m_headerRect.Width();
    const TShiftState shift
        = KeyboardStateToShiftState() - TShiftState { ssLeft, ssRight, ssMiddle };
    const bool tracking = !m_header.States().Empty();

    switch (message.Msg) {
    case WM_NCLBUTTONDOWN:
        if (!inHeader)
            return false;
        m_host->CancelHint();
        if (OnHeaderMouseDown)
            OnHeaderMouseDown(m_header, mbLeft, shift, p.X, p.Y);
        if (m_header.MouseDown(mbLeft, shift, p, 4))
            m_host->SetMouseCapture(true);
        return true;
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
        if (!inHeader)
            return false;
        const TMouseButton button = message.Msg == WM_NCRBUTTONDOWN ? mbRight : mbMiddle;
        if (OnHeaderMouseDown)
            OnHeaderMouseDown(m_header, button, shift, p.X, p.Y);
        m_header.MouseDown(button, shift, p, 4);
        return true;
    }
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        if (!inHeader && !tracking)
            return false;
        m_host->CancelHint();
        if (tracking)
            m_host->SetMouseCapture(false);
        m_header.MouseUp(mbLeft, shift, p);
        followColumnDrag(p);
        if (OnHeaderMouseUp)
            OnHeaderMouseUp(m_header, mbLeft, shift, p.X, p.Y);
        return true;
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
        if (!inHeader)
            return false;
        m_host->CancelHint();
        m_header.MouseUp(message.Msg == WM_NCRBUTTONUP ? mbRight : mbMiddle, shift, p);
        if (OnHeaderMouseUp)
            OnHeaderMouseUp(
                m_header, message.Msg == WM_NCRBUTTONUP ? mbRight : mbMiddle, shift, p.X, p.Y);
        if (message.Msg == WM_NCRBUTTONUP && m_header.PopupMenu()) {
            m_header.HotTrack(p, false);
            m_header.PopupMenu()->SetPopupComponent(this);
            m_header.PopupMenu()->Popup(raw.X, raw.Y);
        }
        return true;
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK:
        if (!inHeader)
            return false;
        m_header.MouseDblClick(message.Msg == WM_NCLBUTTONDBLCLK ? mbLeft
                : message.Msg == WM_NCRBUTTONDBLCLK              ? mbRight
                                                                 : mbMiddle,
            shift, p);
        return true;
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
        if (tracking) {
            m_header.MouseMove(shift, p);
            followColumnDrag(p);
            return true;
        }
        if (!nonClient)
            return false;
        if (OnHeaderMouseMove)
            OnHeaderMouseMove(m_header, shift, p.X, p.Y);
        if (m_header.Options().Contains(hoHotTrack)) {
            m_header.HotTrack(p, inHeader);
            if (inHeader)
                m_host->StartTimer(HeaderTimer, 50);
        }
        return inHeader;
    default:
        return false;
    }
}

void TBaseTree::followColumnDrag(TPoint p)
{
    if (!m_header.States().Contains(hsDragging)) {
        if (m_columnDragImage.Prepared())
            m_columnDragImage.EndDrag();
        return;
    }
    const TPoint screen = ClientToScreen(clientPoint(p));
    if (m_columnDragImage.Prepared()) {
        m_columnDragImage.DragTo(screen);
        return;
    }
    const TTreeColumns& columns = m_header.Columns();
    const TColumnIndex column = columns.DragIndex();
    if (!columns.IsValidColumn(column) || m_headerRect.IsEmpty())
        return;
    // The column's part of the header as the header paints it.
    TBitmap header(m_headerRect.Width(), m_headerRect.Height());
    header.Canvas().SetWindowOrg({ m_headerRect.Left, m_headerRect.Top });
    paintHeader(header.Canvas());
    int left = 0;
    int right = 0;
    columns.GetColumnBounds(column, left, right);
    left += m_layout.OffsetX();
    right += m_layout.OffsetX();
    TBitmap picture(right - left, m_headerRect.Height());
    picture.Canvas().CopyRect(0, 0, header, { left, 0, right, m_headerRect.Height() });
    m_columnDragImage.SetTransparency(140);
    m_columnDragImage.SetPreBlendBias(-50);
    m_columnDragImage.SetMoveRestriction(
        m_header.Options().Contains(hoRestrictDrag) ? dmrHorizontalOnly : dmrNone);
    // The picture starts where the column was taken, the pointer on the same spot of it, and
    // then follows the pointer.
    const TPoint down = m_header.DownPoint();
    m_columnDragImage.PrepareDrag(
        picture, ClientToScreen(clientPoint(down)), { down.X - left, down.Y });
    m_columnDragImage.ShowDragImage();
    m_columnDragImage.DragTo(screen);
}

// ---------------------------------------------------------------------------------------------
// Painting

namespace {

// The two-colour edge lines of a button side: outer ring first, then inner, as the old raised
// and sunken borders drew them.
struct EdgeColors {
    TColor TopLeft;
    TColor BottomRight;
};

void edgeRing(
    TCanvas& canvas, TRect& r, EdgeColors colors, bool left, bool top, bool right, bool bottom)
{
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
    TPoint Glyph {};
    TRect Text {};
    TPoint SortGlyph {};
};

CellLayout layoutCell(const TTreeColumn& column, const TRect& inner, TSize glyph, TSize text,
    TSize sort, bool rightToLeft)
{
    const int spacing = column.Spacing();
    const TTreeHeaderColumnLayout layout = column.Layout();
    const bool stacked = layout == blGlyphTop || layout == blGlyphBottom;
    const bool hasGlyph = glyph.cx > 0;
    const bool hasText = text.cx > 0;
    const bool hasSort = sort.cx > 0;
    const int between = hasGlyph && hasText ? spacing : 0;
    // The glyph and text together, then the sort glyph beside them.
    const TSize block = stacked
        ? TSize { std::max(glyph.cx, text.cx), glyph.cy + between + text.cy }
        : TSize { glyph.cx + between + text.cx, std::max(glyph.cy, text.cy) };
    const int total = block.cx + (hasSort ? spacing + sort.cx : 0);
    TAlignment alignment = column.Alignment();
    if (rightToLeft && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    int x = inner.Left + column.Margin();
    if (alignment == taRightJustify)
        x = std::max(x, inner.Right - column.Margin() - total);
    else if (alignment == taCenter)
        x = std::max(x, inner.Left + (inner.Width() - total) / 2);
    const int middle = (inner.Top + inner.Bottom) / 2;

    CellLayout result;
    int blockLeft = x;
    if (hasSort && rightToLeft) {
        result.SortGlyph = { x, middle - sort.cy / 2 };
        blockLeft += sort.cx + spacing;
    } else if (hasSort) {
        result.SortGlyph = { x + block.cx + spacing, middle - sort.cy / 2 };
    }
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

void TBaseTree::paintHeader(TCanvas& canvas)
{
    const TRect header = m_headerRect;
    if (!m_header.Shown() || header.IsEmpty())
        return;
    canvas.SetClipRect(header);
    const TTreeColumns& columns = m_header.Columns();
    const bool themed = UseThemes();
    const int offsetX = m_layout.OffsetX();
    TImageList* utilities = UtilityImages();
    const bool ownerDraw = m_header.Options().Contains(hoOwnerDraw);
    const bool advanced = ownerDraw && OnAdvancedHeaderDraw && OnHeaderDrawQueryElements;
    int right = header.Left;
    for (TColumnIndex index : columns.GetVisibleColumns()) {
        TTreeColumn& column = columns[index];
        TRect r { header.Left + column.Left() + offsetX, header.Top,
            header.Left + column.Left() + column.Width() + offsetX, header.Bottom };
        right = r.Right;
        if (r.Right <= header.Left || r.Left >= header.Right)
            continue;
        const bool enabled = column.Options().Contains(coEnabled);
        const bool clickable = enabled && column.Options().Contains(coAllowClick);
        const bool pressed
            = clickable && index == columns.DownIndex() && !m_header.States().Contains(hsDragging);
        const bool hot
            = clickable && m_header.Options().Contains(hoHotTrack) && index == columns.HoverIndex();
        const bool last = index == columns.GetLastVisibleColumn();
        const TTreeDropMarkMode dropMark
            = index != columns.DropTarget() || !column.Options().Contains(coShowDropMark) ? dmmNone
            : columns.DropBefore()                                                        ? dmmLeft
                                   : dmmRight;
        if (ownerDraw && !advanced && OnHeaderDraw) {
            canvas.SetClipRect(IntersectRect(header, r));
            OnHeaderDraw(m_header, canvas, &column, r, hot, pressed, dropMark);
            canvas.SetClipRect(header);
            continue;
        }

        // What the cell shows and where.
        TImageList* images = m_header.Images();
        const bool glyph = images && m_header.Options().Contains(hoShowImages)
            && column.ImageIndex() >= 0 && column.ImageIndex() < images->Count();
        const bool sortGlyph = m_header.Options().Contains(hoShowSortGlyphs)
            && index == m_header.SortColumn() && utilities;
        const bool rightToLeft = column.BiDiMode() != bdLeftToRight;
        // The contents lie inside the edges; a pressed cell's are shifted by a pixel.
        TRect inner = headerEdgeInner(r, pressed, hot, last, themed);
        if (pressed)
            inner.Offset(1, 1);
        canvas.Font().Assign(m_header.Font());
        const TSize glyphSize = glyph ? TSize { images->Width(), images->Height() } : TSize {};
        const TSize sortSize
            = sortGlyph ? TSize { utilities->Width(), utilities->Height() } : TSize {};
        const bool stacked = column.Layout() == blGlyphTop || column.Layout() == blGlyphBottom;
        const int room = std::max(0,
            inner.Width() - 2 * column.Margin()
                - (glyph && !stacked ? glyphSize.cx + column.Spacing() : 0)
                - (sortGlyph ? sortSize.cx + column.Spacing() : 0));
        std::u16string text = column.Text();
        int textWidth = text.empty() ? 0 : canvas.TextWidth(text) + 2;
        if (textWidth > room) {
            text = ShortenString([&](std::u16string_view t) { return canvas.TextWidth(t); }, text,
                room - 2, rightToLeft, 0);
            textWidth = text.empty() ? 0 : canvas.TextWidth(text) + 2;
        }
        const TSize textSize { textWidth, text.empty() ? 0 : canvas.TextHeight(u"Wg") };
        const CellLayout cell
            = layoutCell(column, inner, glyphSize, textSize, sortSize, rightToLeft);

        THeaderPaintElements ownerElements;
        THeaderPaintInfo info;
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
            OnHeaderDrawQueryElements(m_header, info, ownerElements);
        }

        if (!ownerElements.Contains(hpeBackground))
            paintHeaderBackground(canvas, r, pressed, hot, last, themed);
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
                canvas.Font().SetColor(hot ? m_colors.HeaderHotColor() : m_header.Font().Color());
            }
            draw(1, 0);
            canvas.Brush().SetStyle(bsSolid);
        }
        if (sortGlyph && !ownerElements.Contains(hpeSortGlyph)) {
            const int image
                = m_header.SortDirection() == sdAscending ? (themed ? 5 : 3) : (themed ? 4 : 2);
            utilities->Draw(canvas, cell.SortGlyph.X, cell.SortGlyph.Y, image);
        }
        if (dropMark != dmmNone && utilities && !ownerElements.Contains(hpeDropMark)) {
            const int y = (inner.Top + inner.Bottom) / 2 - utilities->Height() / 2;
            if (dropMark == dmmLeft)
                utilities->Draw(canvas, r.Left, y, 0);
            else
                utilities->Draw(canvas, r.Right - 16, y, 1);
        }
        if (!ownerElements.Empty()) {
            canvas.SetClipRect(IntersectRect(header, r));
            OnAdvancedHeaderDraw(m_header, info, ownerElements);
            canvas.SetClipRect(header);
        }
    }
    if (right < header.Right) {
        TRect rest { std::max(right, header.Left), header.Top, header.Right, header.Bottom };
        canvas.Brush().SetColor(m_header.Background());
        canvas.FillRect(rest);
        if (!themed && m_header.Style() != hsXPStyle && m_header.Style() != hsFlatButtons)
            edgeRing(canvas, rest, { clBtnHighlight, cl3DDkShadow }, true, true, true, true);
    }
    canvas.ResetClipRect();
}

TRect TBaseTree::headerEdgeInner(
    const TRect& r, bool pressed, bool hot, bool last, bool themed) const
{
    // The width of the edges each style draws, as paintHeaderBackground draws them.
    if (themed || m_header.Style() == hsXPStyle)
        return r;
    const bool full = pressed || (m_header.Style() == hsPlates && !hot);
    const int rings = m_header.Style() == hsThickButtons && !pressed ? 2 : 1;
    const int right = full || last ? rings : 0;
    return { r.Left + rings, r.Top + rings, r.Right - right, r.Bottom - rings };
}

void TBaseTree::paintHeaderBackground(
    TCanvas& canvas, const TRect& r, bool pressed, bool hot, bool last, bool themed)
{
    TRect inner = r;
    canvas.Brush().SetColor(m_header.Background());
    canvas.FillRect(r);
    if (themed) {
        ThemeServices().DrawElement(canvas, ThemedPart::HeaderItem, pressed ? 3 : hot ? 2 : 1, r);
        return;
    }
    if (m_header.Style() == hsXPStyle) {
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
    switch (m_header.Style()) {
    case hsThickButtons:
        if (pressed) {
            edgeRing(canvas, inner, { clBtnShadow, clBtnShadow }, true, true, true, true);
        } else {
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
    case hsXPStyle:
        break;
    }
}

} // namespace treeview
