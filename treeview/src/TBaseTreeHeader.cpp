// TBaseTree and its header: the tree as the header sees it (ITreeHeaderOwner), column extents,
// the header's place in the window frame and its mouse messages. The columns' own state and
// rules are the header's (TTreeHeader.cpp).
//
// Mouse: WM_NC*BUTTON*, WM_NCMOUSEMOVE (screen coordinates) over the header, and the client
//   messages while the header holds the mouse (sizing, dragging) -> headerMouse -> TTreeHeader
//   MouseDown / MouseMove / MouseUp / MouseDblClick; Escape -> CancelTracking; timer 3 ends the
//   hover once the pointer has left the header.
// Painting: WM_NCPAINT -> PaintBorder, paintHeader -> TTreeHeader::Paint (TTreeHeaderPaint.cpp),
//   which asks the owner-draw events through the header's owner.
#include "platform/Clock.h"
#include "platform/TMenu.h"
#include "treeview/TBaseTree.h"

#include <algorithm>

namespace treeview {

// ---------------------------------------------------------------------------------------------
// The tree as the header sees it

int TBaseTree::HeaderOwner::HeaderClientWidth() const
{
    // Without a window handle there is no client rectangle to measure, so the tree's own Width is
    // reported instead.
    return m_tree.m_host->HandleAllocated() ? m_tree.clientWidth() : m_tree.Width();
}

void TBaseTree::HeaderOwner::HeaderInvalidate(TColumnIndex column)
{
    (void)column;
    // The column is not used: the header is painted in the window frame, so the whole frame is
    // redrawn, and nothing happens while the header is hidden or an update is under way.
    if (m_tree.m_header.Shown() && !m_tree.Updating())
        m_tree.m_host->RedrawFrame();
}

void TBaseTree::HeaderOwner::HeaderColumnsChanged()
{
    TBaseTree& tree = m_tree;
    // Nothing is recomputed while the tree is being destroyed; outside an update the scroll bar
    // ranges follow the new column widths before the repaint.
    if (tree.m_destroying)
        return;
    if (!tree.Updating())
        tree.UpdateScrollBars(true);
    tree.repaint();
}

void TBaseTree::HeaderOwner::HeaderFrameChanged()
{
    // The header rectangle is recomputed first, so that the frame redraw already paints the header
    // at its new size.
    m_tree.UpdateHeaderRect();
    m_tree.m_host->RedrawFrame();
}

void TBaseTree::HeaderOwner::HeaderMainColumnChanged()
{
    m_tree.MainColumnChanged();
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
    // Walks every visible node with GetNextVisible, which initializes each one, so the cost grows
    // with the tree. Each width is the text lead plus the node's text width (negative counts as
    // 0). With margin 4, level 2, toShowRoot, indent 18 and a 16-pixel normal image, the lead is 4
    // + 3*18 + 18 = 76, and a 40-pixel text gives 116. An empty tree gives 0.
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
    // Integer division truncates toward zero, so a change of fewer than 32 pixels gives step 0 and
    // no animation. Going from 100 to 180 gives step 2 and scrolls 64 pixels in all; the remaining
    // 16 come only when the width is set. Going from 100 to 20 gives step -2.
    const int step = (newWidth - oldWidth) / Steps;
    if (step == 0)
        return;
    int left = 0;
    int right = 0;
    tree.m_header.Columns().GetColumnBounds(column, left, right);
    // Column bounds are in tree coordinates; adding OffsetX puts the area's left edge at the
    // column's right edge on screen.
    TRect area { right + tree.m_layout.OffsetX(), 0, tree.clientWidth(), tree.clientHeight() };
    // The area's left edge follows the content by one step per pass, kept at 0 or more, and the
    // loop ends early once the area is empty.
    for (int i = 0; i < Steps && !area.IsEmpty(); ++i) {
        tree.m_host->ScrollContent(step, 0, &area);
        area.Left = std::max(0, area.Left + step);
        tree.m_host->Update();
        // Waits for the next clock tick, so each step is shown for at least one tick.
        tree.m_host->WaitForTick(GetTickCount() + 1);
    }
}

void TBaseTree::HeaderOwner::HeaderColumnResize(TColumnIndex column)
{
    if (m_tree.OnColumnResize)
        m_tree.OnColumnResize(m_tree.m_header, column);
    // A running editor is moved to fit the resized column.
    if (m_tree.IsEditing())
        m_tree.UpdateEditBounds();
}

void TBaseTree::HeaderOwner::HeaderClick(
    TColumnIndex column, TMouseButton button, TShiftState shift, TPoint p, bool dblClick)
{
    // A reference to one of the two handlers, picked by dblClick, so that both share the same
    // call.
    auto& event = dblClick ? m_tree.OnHeaderDblClick : m_tree.OnHeaderClick;
    if (event)
        event(m_tree.m_header, column, button, shift, p.X, p.Y);
}

bool TBaseTree::HeaderOwner::HeaderDragging(TColumnIndex column)
{
    // Dragging is allowed unless a handler clears the flag.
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

bool TBaseTree::HeaderOwner::HeaderDrawCell(TCanvas& canvas, TTreeColumn& column, const TRect& r,
    bool hot, bool pressed, TTreeDropMarkMode dropMark)
{
    // Without a handler the result is false, and the header paints the cell itself.
    if (!m_tree.OnHeaderDraw)
        return false;
    m_tree.OnHeaderDraw(m_tree.m_header, canvas, &column, r, hot, pressed, dropMark);
    return true;
}

bool TBaseTree::HeaderOwner::HeaderDrawsParts() const
{
    // Both handlers must be set; HeaderQueryParts and HeaderDrawParts call them unchecked, so they
    // may only be used once this returns true.
    return m_tree.OnAdvancedHeaderDraw && m_tree.OnHeaderDrawQueryElements;
}

void TBaseTree::HeaderOwner::HeaderQueryParts(THeaderPaintInfo& info, THeaderPaintElements& parts)
{
    m_tree.OnHeaderDrawQueryElements(m_tree.m_header, info, parts);
}

void TBaseTree::HeaderOwner::HeaderDrawParts(
    THeaderPaintInfo& info, const THeaderPaintElements& parts)
{
    m_tree.OnAdvancedHeaderDraw(m_tree.m_header, info, parts);
}

TColor TBaseTree::HeaderOwner::HeaderHotColor() const
{
    return m_tree.m_colors.HeaderHotColor();
}

void TBaseTree::MainColumnChanged()
{
    // Under toExtendedFocus the focused column is left where it is; otherwise it follows the new
    // main column.
    if (!m_options->SelectionOptions().Contains(toExtendedFocus))
        m_selection.SetFocusedColumn(m_header.MainColumn());
    repaint();
}

void TBaseTree::paintHeader(TCanvas& canvas)
{
    m_header.Paint(canvas, m_headerRect, UseThemes());
}

void TBaseTree::columnExtent(TColumnIndex column, int& left, int& right) const
{
    // Without columns, or for an invalid index, the pseudo column runs from 0 to the larger of the
    // horizontal range and the client width.
    if (!m_header.UseColumns() || !m_header.Columns().IsValidColumn(column)) {
        left = 0;
        right = std::max({ m_layout.RangeX(), clientWidth() });
        return;
    }
    // Bounds are in tree coordinates; callers add OffsetX for client coordinates.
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
    // Without a handler no cell counts as empty, so cells never span.
    bool empty = false;
    if (OnGetCellIsEmpty)
        OnGetCellIsEmpty(*this, node, column, empty);
    return empty;
}

void TBaseTree::cellExtent(PTreeNode node, TColumnIndex column, int& left, int& right)
{
    columnExtent(column, left, right);
    if (!m_header.UseColumns() || !m_header.Columns().IsValidColumn(column)
        || !m_options->AutoOptions().Contains(toAutoSpanColumns))
        return;
    // A cell grows to the right only, so that the row is still painted and hit left to right.
    const TTreeColumns& columns = m_header.Columns();
    // Spanning stops at the first visible column that is not empty. With A at 0..100, B at
    // 100..180 and C at 180..250, an A cell beside an empty B and a filled C ends at 180.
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
    // With the header hidden and nothing tracked, every message goes on to the tree's own
    // handling.
    if (!m_header.Shown() && m_header.States().Empty())
        return false;
    // The non-client mouse messages have consecutive identifiers, so one range test finds them.
    const bool nonClient = message.Msg >= WM_NCMOUSEMOVE && message.Msg <= WM_NCMBUTTONDBLCLK;
    const TPoint raw = PointFromLParam(message.LParam);
    // Header coordinates: the header's top-left is (0, 0); the client area lies below it.
    const TPoint client = nonClient ? ScreenToClient(raw) : raw;
    const TPoint p = headerPoint(client);
    const bool inHeader = m_header.Shown() && p.Y >= 0 && p.Y < m_headerRect.Height() && p.X >= 0
        && p.X < m_headerRect.Width();
    // The mouse buttons are taken out, leaving only keyboard modifiers.
    const TShiftState shift
        = KeyboardStateToShiftState() - TShiftState { ssLeft, ssRight, ssMiddle };
    // Any header state counts as tracking, whichever button or position.
    const bool tracking = !m_header.States().Empty();

    switch (message.Msg) {
    case WM_NCLBUTTONDOWN:
        if (!inHeader)
            return false;
        m_host->CancelHint();
        if (OnHeaderMouseDown)
            OnHeaderMouseDown(m_header, mbLeft, shift, p.X, p.Y);
        // The mouse is captured only when the header starts tracking, so that the client
        // WM_MOUSEMOVE and WM_LBUTTONUP messages reach the header too.
        if (m_header.MouseDown(mbLeft, shift, p, 4))
            m_host->SetMouseCapture(true);
        return true;
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
        if (!inHeader)
            return false;
        // Right and middle presses never capture the mouse and start no tracking.
        const TMouseButton button = message.Msg == WM_NCRBUTTONDOWN ? mbRight : mbMiddle;
        if (OnHeaderMouseDown)
            OnHeaderMouseDown(m_header, button, shift, p.X, p.Y);
        m_header.MouseDown(button, shift, p, 4);
        return true;
    }
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        // A release outside the header still belongs to it while it tracks, as the captured
        // WM_LBUTTONUP does.
        if (!inHeader && !tracking)
            return false;
        m_host->CancelHint();
        if (tracking)
            m_host->SetMouseCapture(false);
        m_header.MouseUp(mbLeft, shift, p);
        // Called after MouseUp, which ends the dragging state, so the drag picture is removed.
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
        // The menu takes raw, which is in screen coordinates for a non-client message; hot
        // tracking is cleared first so no column stays highlighted under the menu.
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
        // Double clicks go to the header without the mouse down or up events.
        m_header.MouseDblClick(message.Msg == WM_NCLBUTTONDBLCLK ? mbLeft
                : message.Msg == WM_NCRBUTTONDBLCLK              ? mbRight
                                                                 : mbMiddle,
            shift, p);
        return true;
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
        // While tracking, client and non-client moves both go to the header.
        if (tracking) {
            m_header.MouseMove(shift, p);
            followColumnDrag(p);
            return true;
        }
        // A client move with nothing tracked belongs to the tree.
        if (!nonClient)
            return false;
        if (OnHeaderMouseMove)
            OnHeaderMouseMove(m_header, shift, p.X, p.Y);
        if (m_header.Options().Contains(hoHotTrack)) {
            m_header.HotTrack(p, inHeader);
            // Each move over the header restarts the timer, which ends the hover once the pointer
            // has left.
            if (inHeader)
                m_host->StartTimer(HeaderTimer, 50);
        }
        // Moves over the rest of the frame stay unhandled.
        return inHeader;
    default:
        return false;
    }
}

void TBaseTree::followColumnDrag(TPoint p)
{
    // Once dragging has ended, any drag picture still shown is removed.
    if (!m_header.States().Contains(hsDragging)) {
        if (m_columnDragImage.Prepared())
            m_columnDragImage.EndDrag();
        return;
    }
    // Header point to client, then to screen, where the drag picture lives.
    const TPoint screen = ClientToScreen(clientPoint(p));
    if (m_columnDragImage.Prepared()) {
        m_columnDragImage.DragTo(screen);
        return;
    }
    const TTreeColumns& columns = m_header.Columns();
    const TColumnIndex column = columns.DragIndex();
    // Without a dragged column or a header there is no picture; the next move tries again, as
    // nothing is prepared yet.
    if (!columns.IsValidColumn(column) || m_headerRect.IsEmpty())
        return;
    // The column's part of the header as the header paints it.
    TBitmap header(m_headerRect.Width(), m_headerRect.Height());
    // Moving the canvas origin to the header rectangle's corner lets paintHeader draw at its usual
    // place and land at the bitmap's origin.
    header.Canvas().SetWindowOrg({ m_headerRect.Left, m_headerRect.Top });
    paintHeader(header.Canvas());
    int left = 0;
    int right = 0;
    columns.GetColumnBounds(column, left, right);
    // The header is painted scrolled by OffsetX, so the column's bounds are shifted the same way
    // to find it in the bitmap.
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
    // The hotspot is the press point relative to the picture's left edge, and the header's top is
    // 0.
    m_columnDragImage.PrepareDrag(
        picture, ClientToScreen(clientPoint(down)), { down.X - left, down.Y });
    m_columnDragImage.ShowDragImage();
    // The picture is moved straight from the press point to the pointer's current place.
    m_columnDragImage.DragTo(screen);
}

} // namespace treeview
