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
        tree.m_focusedColumn = tree.m_header.MainColumn();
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
    const TPoint origin = ClientOffset();
    const TPoint p { client.X + origin.X - m_headerRect.Left,
        client.Y + origin.Y - m_headerRect.Top };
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
        if (m_header.MouseDown(mbLeft, shift, p, 4))
            m_host->SetMouseCapture(true);
        return true;
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        if (!inHeader)
            return false;
        m_header.MouseDown(message.Msg == WM_NCRBUTTONDOWN ? mbRight : mbMiddle, shift, p, 4);
        return true;
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        if (!inHeader && !tracking)
            return false;
        m_host->CancelHint();
        if (tracking)
            m_host->SetMouseCapture(false);
        m_header.MouseUp(mbLeft, shift, p);
        return true;
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
        if (!inHeader)
            return false;
        m_host->CancelHint();
        m_header.MouseUp(message.Msg == WM_NCRBUTTONUP ? mbRight : mbMiddle, shift, p);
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
            return true;
        }
        if (!nonClient)
            return false;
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
    int right = header.Left;
    for (TColumnIndex index : columns.GetVisibleColumns()) {
        const TTreeColumn& column = columns[index];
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

        // Background.
        TRect inner = r;
        canvas.Brush().SetColor(m_header.Background());
        canvas.FillRect(r);
        if (themed) {
            ThemeServices().DrawElement(canvas, ThemedPart::HeaderItem,
                pressed   ? 3
                    : hot ? 2
                          : 1,
                r);
        } else if (m_header.Style() == hsXPStyle) {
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
        } else {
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

        // Contents: glyph, text and sort glyph, placed by alignment.
        if (pressed)
            inner.Offset(1, 1);
        TImageList* images = m_header.Images();
        const bool glyph = images && m_header.Options().Contains(hoShowImages)
            && column.ImageIndex() >= 0 && column.ImageIndex() < images->Count();
        const bool sortGlyph = m_header.Options().Contains(hoShowSortGlyphs)
            && index == m_header.SortColumn() && utilities;
        canvas.Font().Assign(m_header.Font());
        const int glyphWidth = glyph ? images->Width() + column.Spacing() : 0;
        const int sortWidth = sortGlyph ? utilities->Width() + column.Spacing() : 0;
        const int room = std::max(0, inner.Width() - 2 * column.Margin() - glyphWidth - sortWidth);
        std::u16string text = column.Text();
        int textWidth = canvas.TextWidth(text) + 2;
        if (textWidth > room) {
            text = ShortenString([&](std::u16string_view t) { return canvas.TextWidth(t); }, text,
                room - 2, false, 0);
            textWidth = text.empty() ? 0 : canvas.TextWidth(text) + 2;
        }
        const int total = glyphWidth + textWidth + sortWidth;
        int x = inner.Left + column.Margin();
        if (column.Alignment() == taRightJustify)
            x = std::max(x, inner.Right - column.Margin() - total);
        else if (column.Alignment() == taCenter)
            x = std::max(x, inner.Left + (inner.Width() - total) / 2);
        const int middle = (inner.Top + inner.Bottom) / 2;
        if (glyph) {
            images->Draw(canvas, x, middle - images->Height() / 2, column.ImageIndex(), enabled);
            x += glyphWidth;
        }
        if (!text.empty()) {
            const int y = middle - canvas.TextHeight(u"Wg") / 2;
            canvas.Brush().SetStyle(bsClear);
            if (!enabled) {
                canvas.Font().SetColor(clBtnHighlight);
                canvas.TextOut(x + 2, y + 1, text);
                canvas.Font().SetColor(clBtnShadow);
            } else {
                canvas.Font().SetColor(hot ? m_colors.HeaderHotColor() : m_header.Font().Color());
            }
            canvas.TextOut(x + 1, y, text);
            canvas.Brush().SetStyle(bsSolid);
            x += textWidth;
        }
        if (sortGlyph) {
            const int image
                = m_header.SortDirection() == sdAscending ? (themed ? 5 : 3) : (themed ? 4 : 2);
            utilities->Draw(canvas, x + column.Spacing(), middle - utilities->Height() / 2, image);
        }
        if (index == columns.DropTarget() && column.Options().Contains(coShowDropMark)
            && utilities) {
            const int y = middle - utilities->Height() / 2;
            if (columns.DropBefore())
                utilities->Draw(canvas, r.Left, y, 0);
            else
                utilities->Draw(canvas, r.Right - 16, y, 1);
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

} // namespace treeview
