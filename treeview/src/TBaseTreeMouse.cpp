// Mouse input: the mouse messages turned into toggling, checking, focusing and selecting, the
// rubber band's states, hot tracking and the tree's cursors. What a gesture remembers between
// messages is in MouseInput.
//
// A click that changes the focus asks OnFocusChanging before the selection changes, so a refused
// click leaves focus and selection as they were. A check box pressed by the mouse shows its
// pressed state until the release, which checks the node only when it happens on the same node.
#include "platform/TControl.h"
#include "platform/TMenu.h"
#include "treeview/TBaseTree.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace treeview {

namespace {

// How far the mouse must move with a button down before it counts as dragging.
int dragThreshold()
{
    // Falls back on 4 pixels when the system metric is not positive.
    int threshold = GetSystemMetrics(SM_CXDRAG);
    return threshold > 0 ? threshold : 4;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Messages

THitInfo TBaseTree::hitAt(const TMessage& message)
{
    const TPoint p = PointFromLParam(message.LParam);
    return GetHitTestInfoAt(p.X, p.Y, true);
}

// tsLeftButtonDown is set before HandleMouseDown runs, because that method checks it before
// marking an edit as pending and before starting a drag.
void TBaseTree::WMLButtonDown(TMessage& message)
{
    DoStateChange({ tsLeftButtonDown });
    TCustomControl::WndProc(message);
    HandleMouseDown(message, hitAt(message));
}

// The button state is cleared before HandleMouseUp, so that method no longer sees the left button
// as held.
void TBaseTree::WMLButtonUp(TMessage& message)
{
    DoStateChange({}, { tsLeftButtonDown });
    TCustomControl::WndProc(message);
    HandleMouseUp(message, hitAt(message));
}

void TBaseTree::WMLButtonDblClk(TMessage& message)
{
    DoStateChange({ tsLeftButtonDown });
    TCustomControl::WndProc(message);
    HandleMouseDblClick(message, hitAt(message));
}

// tsRightButtonDown is set first, because HandleMouseDown checks it to keep the selection when a
// popup menu exists.
void TBaseTree::WMRButtonDown(TMessage& message)
{
    DoStateChange({ tsRightButtonDown });
    TCustomControl::WndProc(message);
    if (m_options->SelectionOptions().Contains(toRightClickSelect))
        HandleMouseDown(message, hitAt(message));
}

void TBaseTree::WMRButtonUp(TMessage& message)
{
    DoStateChange({}, { tsRightButtonDown });
    TCustomControl::WndProc(message);
    if (m_options->SelectionOptions().Contains(toRightClickSelect))
        HandleMouseUp(message, hitAt(message));
}

// A right double click changes no button state.
void TBaseTree::WMRButtonDblClk(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (m_options->SelectionOptions().Contains(toRightClickSelect))
        HandleMouseDblClick(message, hitAt(message));
}

// When the header is sizing or dragging a column, nothing happens. Otherwise the press starts
// wheel panning if toWheelPanning is set, no panning is running and the content is larger than the
// client in either direction. In every other case any panning is stopped and the press may select.
void TBaseTree::WMMButtonDown(TMessage& message)
{
    DoStateChange({ tsMiddleButtonDown });
    TCustomControl::WndProc(message);
    TPoint p = PointFromLParam(message.LParam);
    // While the header sizes or drags a column the middle button is the header's.
    if (!m_header.States().Empty())
        return;
    bool panning = m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling });
    bool scrollable = m_layout.RangeX() > clientWidth() || RangeY() > clientHeight();
    if (m_options->MiscOptions().Contains(toWheelPanning) && !panning && scrollable) {
        // The press position is stored so WMMouseMove can measure how far the pointer has moved
        // since the press.
        m_mouse.setLastClickPos(p);
        StartWheelPanning(p);
        return;
    }
    StopWheelPanning();
    if (m_options->SelectionOptions().Contains(toMiddleClickSelect))
        HandleMouseDown(message, hitAt(message));
}

// Release has three cases: with no panning it may select; if the pointer did not move it keeps
// scrolling; after a pan with movement (tsWheelPanning only) it stops.
void TBaseTree::WMMButtonUp(TMessage& message)
{
    DoStateChange({}, { tsMiddleButtonDown });
    TCustomControl::WndProc(message);
    if (!m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling })) {
        if (m_options->SelectionOptions().Contains(toMiddleClickSelect)) {
            HandleMouseUp(message, hitAt(message));
        }
    } else if (m_states.Contains(tsWheelScrolling)) {
        // Released without moving: the view keeps scrolling towards the pointer until the next
        // click.
        DoStateChange({}, { tsWheelPanning });
    } else {
        StopWheelPanning();
    }
}

void TBaseTree::WMMButtonDblClk(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (m_options->SelectionOptions().Contains(toMiddleClickSelect))
        HandleMouseDblClick(message, hitAt(message));
}

void TBaseTree::WMMouseMove(TMessage& message)
{
    const TPoint p = PointFromLParam(message.LParam);
    // Moving with the middle button held pans; the view then stops when it is released.
    if (m_states.ContainsAll({ tsWheelPanning, tsWheelScrolling })
        && m_mouse.movedFromClick(p, dragThreshold() - 1))
        DoStateChange({}, { tsWheelScrolling });

    // While the band is pending, every move updates it. Once the pointer passes the drag
    // threshold, the band becomes a drawing band, a postponed clear is carried out, and the focus
    // moves to the main column. The method then returns without hot tracking or the base handler.
    if (m_states.Contains(tsDrawSelPending)) {
        handleRubberBandMove(p);
        if (m_mouse.movedFromClick(p, dragThreshold())) {
            if (m_states.Contains(tsClearPending))
                ClearSelection();
            DoStateChange({ tsDrawSelecting }, { tsDrawSelPending, tsClearPending });
            m_selection.SetFocusedColumn(headerMainColumn());
            handleDrawSelection();
            repaint();
        }
        return;
    }
    // An OLE drag starts from the original press position once the drag source's own threshold is
    // passed.
    if (m_states.Contains(tsOLEDragPending)
        && m_mouse.movedFromClick(p, m_dragSource.DragThreshold())) {
        DoDragging(m_mouse.lastClickPos());
        return;
    }
    if (CanAutoScroll())
        DoAutoScroll(p.X, p.Y);
    if (m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling }))
        AdjustPanningCursor(p.X, p.Y);
    if (!m_states.Contains(tsDrawSelecting))
        HandleHotTrack(p.X, p.Y);
    TCustomControl::WndProc(message);
    // While the band is drawn and no scroll timer moves the view, the band follows the pointer and
    // Update paints at once.
    if (m_states.Contains(tsDrawSelecting) && !m_states.Contains(tsScrolling)) {
        handleRubberBandMove(p);
        m_host->Update();
    }
}

void TBaseTree::WMSetCursor(TMessage& message)
{
    // The tree picks a cursor only while the screen cursor is the default one. An OnGetCursor
    // answer that differs from Cursor() wins; otherwise the mouse state's cursor is shown if it is
    // not the default.
    if (Screen && Screen->Cursor() == crDefault) {
        // The owner's answer goes before every rule of the tree.
        if (OnGetCursor) {
            TCursor cursor = Cursor();
            OnGetCursor(*this, cursor);
            if (cursor != Cursor()) {
                m_host->ShowCursor(cursor);
                message.Result = 1;
                return;
            }
        }
        const bool panning = m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling });
        const bool overHotNode = LOWORD(std::uintptr_t(message.LParam)) == HTCLIENT && m_hotNode
            && m_options->PaintOptions().Contains(toHotTrack);
        const TCursor cursor = m_mouse.cursorFor(panning, overHotNode);
        if (cursor != crDefault) {
            m_host->ShowCursor(cursor);
            message.Result = 1;
            return;
        }
    }
    TCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------------------------
// Clicks

void TBaseTree::HandleMouseDown(TMessage& message, const THitInfo& hitInfo)
{
    // Panning ends and drag scrolling resets before anything else. If the click cannot end a
    // running edit, the press is dropped.
    StopWheelPanning();
    ResetDragScrollStart();
    if (!endEditForClick())
        return;
    if (!m_host->Focused() && m_host->CanFocus())
        m_host->SetFocus();
    if (m_header.UseColumns())
        m_header.Columns().SetClickIndex(hitInfo.HitColumn);

    // Only Shift and Ctrl are kept from the key state; Alt has no effect on selection.
    const TShiftState shift = KeysToShiftState(message.WParam) * TShiftState { ssShift, ssCtrl };
    const TPoint point = PointFromLParam(message.LParam);
    const TTreeSelectionOptions selectionOptions = m_options->SelectionOptions();
    const TTreeMiscOptions miscOptions = m_options->MiscOptions();
    const bool fullRow = selectionOptions.Contains(toFullRowSelect);
    const bool grid = miscOptions.Contains(toGridExtensions);
    const bool multiSelect = selectionOptions.Contains(toMultiSelect);
    const bool noModifier = shift.Empty();
    const PTreeNode node = hitInfo.HitNode;
    const THitPositions hit = hitInfo.HitPositions;

    TColumnIndex newColumn = m_selection.FocusedColumn();
    // The focused column changes only for a label hit or under full-row or grid selection;
    // toExtendedFocus takes the column that was hit, and otherwise the header's main column is
    // used.
    if ((hit & hiOnItemLabel) || fullRow || grid)
        newColumn
            = selectionOptions.Contains(toExtendedFocus) ? hitInfo.HitColumn : headerMainColumn();
    const bool onRow = node && !(hit & (hiOnItemButton | hiOnItemCheckbox));
    const bool cellHit = onRow && ((hit & (hiOnItemLabel | hiOnNormalIcon)) || fullRow || grid);
    // A click on the node's label or image (anywhere on the row with toFullRowDrag) may start
    // a drag by itself.
    const bool dragHit = onRow
        && ((hit & (hiOnItemLabel | hiOnNormalIcon)) || miscOptions.Contains(toFullRowDrag));
    // DoBeforeDrag is asked only when the hit could drag and the drag mode is not automatic.
    const bool autoDrag = dragHit && (DragMode() == dmAutomatic || DoBeforeDrag(node, newColumn));

    // A button or check box click acts and returns before the selection or focus is touched.
    if (node && (hit & hiOnItemButton) && (node->States & vsHasChildren)) {
        ToggleNode(node);
        return;
    }
    if (node && (hit & hiOnItemCheckbox) && miscOptions.Contains(toCheckSupport)) {
        startCheckClick(node);
        return;
    }
    if (multiSelect && noModifier && cellHit && Selected(node) && autoDrag)
        DoStateChange({ tsClearPending });

    // A cell hit changes the selection only once the focus change is allowed (below).
    bool clearForCell = false, onlyThisNode = false;
    // A right click that has a popup menu keeps the selection as it is.
    bool keep
        = m_states.Contains(tsRightButtonDown) && !autoDrag && HasPopupMenu(node, newColumn, point);
    if (!keep) {
        bool fullRowDrag = onRow && miscOptions.Contains(toFullRowDrag);
        // In multi-select, a plain click off any cell clears the selection at once, unless it
        // lands on the row under toFullRowDrag.
        if (multiSelect && noModifier && !cellHit && !fullRowDrag)
            ClearSelection();
        else if (cellHit && (noModifier || !multiSelect)) {
            if (!Selected(node))
                clearForCell = true;
            else if (!autoDrag)
                onlyThisNode = true;
        }
    }

    // The rubber band starts from a click off the cells in multi-select, without an automatic drag
    // and with draw selection allowed. Its start point is stored in tree coordinates by
    // subtracting the scroll offsets.
    if (multiSelect && !cellHit && !autoDrag
        && !selectionOptions.Contains(toDisableDrawSelection)) {
        m_host->SetMouseCapture(true);
        DoStateChange({ tsDrawSelPending });
        m_mouse.startBand({ point.X - m_layout.OffsetX(), point.Y - m_layout.OffsetY() }, shift);
        m_band.Start();
    }

    m_mouse.setLastClickPos(point);
    if (!cellHit)
        return;
    // A refused focus change returns here, before clearForCell or onlyThisNode touch the
    // selection.
    bool changes = node != m_selection.FocusedNode() || newColumn != m_selection.FocusedColumn();
    if (changes
        && !DoFocusChanging(
            m_selection.FocusedNode(), node, m_selection.FocusedColumn(), newColumn))
        return;
    if (clearForCell)
        ClearSelection();
    else if (onlyThisNode && SelectedCount() > 1) {
        InternalClearSelection();
        InternalAddToSelection(node, true);
        repaint();
        Change(node);
    }
    // The old focus is captured before DoFocusNode, because HandleClickSelection and DoFocusChange
    // compare against it.
    PTreeNode lastFocused = m_selection.FocusedNode();
    TColumnIndex lastColumn = m_selection.FocusedColumn();
    if (newColumn != m_selection.FocusedColumn()) {
        // The old focused node is repainted so its previous focused cell loses its focus look.
        InvalidateNode(lastFocused);
        m_selection.SetFocusedColumn(newColumn);
    }
    DoFocusNode(node, false);
    // Shift and Ctrl reach the selection logic only in multi-select.
    HandleClickSelection(lastFocused, node, multiSelect ? shift : TShiftState {}, autoDrag);
    if (lastFocused != m_selection.FocusedNode() || lastColumn != m_selection.FocusedColumn())
        DoFocusChange(m_selection.FocusedNode(), m_selection.FocusedColumn());
    // A plain left click on the label of the node that already had the focus edits it once the
    // button is released and EditDelay has passed.
    if (node == lastFocused && newColumn == lastColumn && noModifier && (hit & hiOnItemLabel)
        && m_states.Contains(tsLeftButtonDown) && CanEdit(node, newColumn))
        DoStateChange({ tsEditPending });
    // Only the left button starts a drag.
    if (autoDrag && m_states.Contains(tsLeftButtonDown))
        BeginDrag(false);
}

void TBaseTree::HandleMouseUp(TMessage& message, const THitInfo& hitInfo)
{
    (void)message;
    m_host->SetMouseCapture(false);
    // If the drag is already running, the release belongs to the drag and everything below is
    // skipped.
    if (m_states.Contains(tsVCLDragPending)) {
        if (Dragging())
            return;
        // Released before the drag started: an ordinary click after all.
        DoStateChange({}, { tsVCLDragPending });
    }
    if (m_states.ContainsAny({ tsDrawSelPending, tsDrawSelecting })) {
        DoStateChange({}, { tsDrawSelPending, tsDrawSelecting });
        // The band scrolled the view while the pointer was outside; that ends with it.
        if (m_states.ContainsAny({ tsScrollPending, tsScrolling })) {
            m_host->StopTimer(ScrollTimer);
            DoStateChange({}, { tsScrollPending, tsScrolling });
        }
        repaint();
    }
    // The postponed clear leaves only the focused node selected if it was selected; for example,
    // three selected nodes and a click on one of them without dragging leave just that one.
    if (m_states.Contains(tsClearPending)) {
        bool focusedWasSelected = Selected(m_selection.FocusedNode());
        ClearSelection();
        if (focusedWasSelected)
            AddToSelection(m_selection.FocusedNode());
    }
    // The focused node's selection is toggled only if the release lands on that same node.
    if (m_states.Contains(tsToggleFocusedSelection) && m_selection.FocusedNode()
        && hitInfo.HitNode == m_selection.FocusedNode()) {
        if (Selected(m_selection.FocusedNode()))
            RemoveFromSelection(m_selection.FocusedNode());
        else
            AddToSelection(m_selection.FocusedNode());
        InvalidateNode(m_selection.FocusedNode());
    }
    DoStateChange({}, { tsToggleFocusedSelection, tsClearPending });
    if (m_mouse.checkNode())
        endCheckClick(hitInfo);
    // A column click fires only when the press and the release fall in the same valid column.
    const TColumnIndex clicked = m_header.Columns().ClickIndex();
    if (m_header.UseColumns() && m_header.Columns().IsValidColumn(clicked)
        && clicked == hitInfo.HitColumn && OnColumnClick)
        OnColumnClick(*this, clicked, KeysToShiftState(message.WParam));
    if (m_states.Contains(tsEditPending)) {
        PTreeNode focused = m_selection.FocusedNode();
        if (focused && hitInfo.HitNode == focused && (hitInfo.HitPositions & hiOnItem)
            && CanEdit(focused, m_selection.FocusedColumn())) {
            m_editor.setColumn(m_selection.FocusedColumn());
            // Without a window's timers the edit starts at once.
            if (!m_editor.wait(*m_host, focused, m_editDelay))
                DoEdit();
        } else {
            DoStateChange({}, { tsEditPending });
        }
    }
}

void TBaseTree::HandleMouseDblClick(TMessage& message, const THitInfo& hitInfo)
{
    if (!endEditForClick())
        return;
    const TColumnIndex clicked = m_header.Columns().ClickIndex();
    if (m_header.UseColumns() && m_header.Columns().IsValidColumn(clicked)
        && clicked == hitInfo.HitColumn && OnColumnDblClick)
        OnColumnDblClick(*this, clicked, KeysToShiftState(message.WParam));
    const PTreeNode node = hitInfo.HitNode;
    const THitPositions hit = hitInfo.HitPositions;
    if (!node)
        return;
    if ((hit & hiOnItemCheckbox) && m_options->MiscOptions().Contains(toCheckSupport)) {
        startCheckClick(node);
        return;
    }
    // For nodes without children, the rest handles only toggling, so nothing more is done.
    if (!(node->States & vsHasChildren))
        return;
    if (hit & hiOnItemButton) {
        ToggleNode(node);
        return;
    }
    // A double click on the label or either icon toggles under toToggleOnDblClick; with
    // toFullRowSelect, anywhere on the row does.
    bool onContent = hit & (hiOnItemLabel | hiOnNormalIcon | hiOnStateIcon);
    if (m_options->MiscOptions().Contains(toToggleOnDblClick)
        && (onContent || m_options->SelectionOptions().Contains(toFullRowSelect)))
        ToggleNode(node);
}

// A disabled node is skipped, and DoChecking may veto the new state. The pressed state is stored
// until endCheckClick, which repaints the node.
void TBaseTree::startCheckClick(PTreeNode node)
{
    if (node->States & vsDisabled)
        return;
    TCheckState newState = DetermineNextCheckState(node->CheckType, node->CheckState);
    if (!DoChecking(node, newState))
        return;
    m_mouse.pressCheck(node, newState);
    RepaintNode(node);
}

void TBaseTree::endCheckClick(const THitInfo& hitInfo)
{
    // release.Counts decides whether the check applies; the node is repainted either way so the
    // pressed look goes away.
    const MouseInput::CheckRelease release = m_mouse.releaseCheck(hitInfo);
    if (release.Counts)
        DoCheckClick(release.Check.Node, release.Check.NewState);
    RepaintNode(release.Check.Node);
}

// The clamp keeps the corner inside the tree's extent; for example, with a client width of 400 and
// RangeX 600, an X of -5 becomes 0 and an X of 700 becomes 600.
void TBaseTree::handleRubberBandMove(TPoint point)
{
    // The free corner stays inside the tree's extent.
    const TPoint corner { std::clamp(point.X - m_layout.OffsetX(), 0,
                              std::max(clientWidth(), m_layout.RangeX())),
        std::clamp(point.Y - m_layout.OffsetY(), 0, std::max(clientHeight(), RangeY())) };
    // With no changed area, only the rectangle is stored and no selection pass runs.
    const std::optional<TRect> changed = m_mouse.moveBand(corner);
    SetDrawSelectionRect(m_mouse.band());
    if (!changed)
        return;
    handleDrawSelection();
    if (m_options->SelectionOptions().Contains(toSimpleDrawSelection)) {
        repaint();
    } else if (m_host->HandleAllocated()) {
        TRect both = *changed;
        // The changed area is in tree coordinates, so it is shifted by the offsets before it is
        // invalidated.
        both.Offset(m_layout.OffsetX(), m_layout.OffsetY());
        m_host->Invalidate(&both);
    }
}

void TBaseTree::handleDrawSelection()
{
    // A tree with at least one node.
    if (m_root->TotalCount <= 1 || !m_states.Contains(tsDrawSelecting))
        return;
    const TColumnIndex main = headerMainColumn();
    BandColumn column;
    columnExtent(main, column.Left, column.Right);
    column.Alignment = columnAlignment(main);
    column.RightToLeft = columnBiDiMode(main) != bdLeftToRight;
    // Right to left a cell is drawn mirrored: its left-justified text lies at the right.
    if (column.RightToLeft && column.Alignment != taCenter)
        column.Alignment = column.Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    column.Indent = int(m_indent);
    column.Margin = m_margin;
    column.ShowRoot = m_options->PaintOptions().Contains(toShowRoot);
    column.Simple = m_options->SelectionOptions().Contains(toSimpleDrawSelection);
    column.Toggle = m_mouse.bandShift().Contains(ssCtrl);
    // The band is normalised so that its left and top edges come first, whichever way it was
    // drawn.
    TRect band = m_mouse.band();
    if (band.Left > band.Right)
        std::swap(band.Left, band.Right);
    if (band.Top > band.Bottom)
        std::swap(band.Top, band.Bottom);
    // Collect fills the remove and add lists; if it returns false, the selection stays as it is.
    if (!m_band.Collect(column, band))
        return;
    if (!m_band.ToRemove().empty()) {
        m_selection.UnselectAll(m_band.ToRemove());
        // Finding many rows on screen one by one costs more than painting the client once.
        if (m_band.ToRemove().size() == 1)
            InvalidateNode(m_band.ToRemove().front());
        else
            repaint();
    }
    if (!m_band.ToAdd().empty())
        AddToSelection(m_band.ToAdd(), false);
    m_band.Clear();
    // The band's whole change is reported once, with no single node.
    Change(nullptr);
}

PTreeNode TBaseTree::BandOwner::BandRowAt(int y, int& top)
{
    return m_tree.GetNodeAt(0, y, false, top);
}

PTreeNode TBaseTree::BandOwner::BandNextRow(PTreeNode node)
{
    return m_tree.GetNextVisibleNoInit(node);
}

int TBaseTree::BandOwner::BandRowHeight(PTreeNode node)
{
    return int(m_tree.NodeHeight(node));
}

int TBaseTree::BandOwner::BandLevel(PTreeNode node) const
{
    return int(m_tree.GetNodeLevel(node));
}

// For example, level 2 with toShowRoot gives 3 indents; a lead of 90, a margin of 4 and an indent
// of 18 give 90 - 4 - 54 = 32.
int TBaseTree::BandOwner::BandImagesWidth(PTreeNode node)
{
    // The lead of the caption less the margin and the indentation the pass counts itself.
    TBaseTree& tree = m_tree;
    const TColumnIndex main = tree.headerMainColumn();
    std::int64_t indents = tree.GetNodeLevel(node);
    if (tree.m_options->PaintOptions().Contains(toShowRoot))
        ++indents;
    return int(tree.textLead(node, main) - tree.m_margin - indents * tree.m_indent);
}

int TBaseTree::BandOwner::BandCaptionWidth(PTreeNode node)
{
    return m_tree.DoGetNodeWidth(node, m_tree.headerMainColumn(), nullptr);
}

// Returns the larger of the given right edge and the cell's right edge.
int TBaseTree::BandOwner::BandSpanRight(PTreeNode node, int right)
{
    int left = 0;
    int spanRight = right;
    m_tree.cellExtent(node, m_tree.headerMainColumn(), left, spanRight);
    return std::max(right, spanRight);
}

bool TBaseTree::BandOwner::BandSelected(PTreeNode node) const
{
    return m_tree.Selected(node);
}

bool TBaseTree::HasPopupMenu(PTreeNode node, TColumnIndex column, TPoint pos)
{
    return PopupMenu() != nullptr || DoGetPopupMenu(node, column, pos) != nullptr;
}

// Climbs from the node through its parents while the handler gives no menu and leaves askParent
// true, stopping below the root. For the root or no node, the handler is asked once, with no node
// and NoColumn.
TPopupMenu* TBaseTree::DoGetPopupMenu(PTreeNode node, TColumnIndex column, TPoint pos)
{
    if (!OnGetPopupMenu)
        return nullptr;
    PTreeNode run = node == m_root ? nullptr : node;
    if (!run)
        column = NoColumn;
    TPopupMenu* menu = nullptr;
    for (;;) {
        bool askParent = true;
        OnGetPopupMenu(*this, run, column, pos, askParent, menu);
        if (menu || !askParent || !run || run->Parent == m_root)
            return menu;
        run = run->Parent;
    }
}

void TBaseTree::DoHotChange(PTreeNode oldNode, PTreeNode newNode)
{
    if (OnHotChange)
        OnHotChange(*this, oldNode, newNode);
}

void TBaseTree::HandleHotTrack(int x, int y)
{
    THitInfo hit = GetHitTestInfoAt(x, y, true);
    PTreeNode node = nullptr;
    // A node becomes hot only over its button or label, or anywhere on the row with
    // toFullRowSelect.
    if (hit.HitNode
        && ((hit.HitPositions & (hiOnItemButton | hiOnItemLabel))
            || m_options->SelectionOptions().Contains(toFullRowSelect)))
        node = hit.HitNode;
    if (node == m_hotNode)
        return;
    PTreeNode old = std::exchange(m_hotNode, node);
    DoHotChange(old, node);
    // Both the old and the new hot node are repainted under toHotTrack or toCheckSupport.
    if (m_options->PaintOptions().Contains(toHotTrack)
        || m_options->MiscOptions().Contains(toCheckSupport)) {
        InvalidateNode(old);
        InvalidateNode(node);
    }
}

} // namespace treeview
