// Drag and drop: the tree as the source of a drag (BeginDrag, the layer's control drag, the data
// drag of DoDragging) and as the target of one (CM_DRAG, CM_DATADRAG), with the nodes a drop
// brings (ProcessOLEData). Data drags both ways go through the drag manager (TTreeDragManager or
// the owner's); the source's nodes and data live in TreeDragSource, a drag over the tree in
// TreeDropTarget.
//
//   source, dtVCL: BeginDrag -> layer's control drag -> DoStartDrag .. DoEndDrag -> DragFinished
//   source, dtOLE: BeginDrag / the threshold passed -> DoDragging: drag selection, data object,
//                  manager's DoDragDrop (targets get CM_DATADRAG meanwhile) -> DoEndDrag,
//                  DragFinished -> a move with toAutoDeleteMovedNodes deletes what is still there
//   target:        CM_DRAG -> DragEnter | DragOver | DragLeave | DragDrop
//                  CM_DATADRAG -> manager -> DropOwner -> the same
//                  DragOver: auto-scroll test, hit -> drop target and mode (expand timer),
//                  suggested effect -> OnDragOver; DragDrop: OnDragDrop -> ProcessOLEData (owner)
#include "platform/ScopeExit.h"
#include "platform/TControl.h"
#include "treeview/TBaseTree.h"
#include "treeview/TTreeDataObject.h"

#include <algorithm>
#include <utility>

namespace treeview {

namespace {

// Turns the tree's allowed drag operations into drop effects. An empty set allows all three
// effects; {doCopy, doMove} gives COPY|MOVE.
std::uint32_t allowedEffects(TDragOperations operations)
{
    if (operations.Empty())
        return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    std::uint32_t effects = DROPEFFECT_NONE;
    if (operations.Contains(doCopy))
        effects |= DROPEFFECT_COPY;
    if (operations.Contains(doMove))
        effects |= DROPEFFECT_MOVE;
    if (operations.Contains(doLink))
        effects |= DROPEFFECT_LINK;
    return effects;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Starting and ending a drag of the tree's nodes

void TBaseTree::BeginDrag(bool immediate, int threshold)
{
    // A control drag only marks itself pending and hands over to the control's own drag; the rest
    // of this method starts a data drag.
    if (m_dragType == dtVCL) {
        DoStateChange({ tsVCLDragPending });
        TCustomControl::BeginDrag(immediate, threshold);
        return;
    }
    // A data drag that is already running, or waiting for its threshold, is not started a second
    // time.
    if (m_states.ContainsAny({ tsOLEDragging, tsOLEDragPending }))
        return;
    const int system = GetSystemMetrics(SM_CXDRAG);
    // A negative threshold takes the system's drag distance, and 4 when the system reports 0 or
    // less. For example, threshold -1 with SM_CXDRAG 0 gives 4.
    m_dragSource.SetDragThreshold(threshold >= 0 ? threshold : system > 0 ? system : 4);
    // An immediate drag starts at the last click. Otherwise the tree waits in tsOLEDragPending
    // until the threshold is passed.
    if (immediate)
        DoDragging(m_mouse.lastClickPos());
    else
        DoStateChange({ tsOLEDragPending });
}

bool TBaseTree::Dragging() const noexcept
{
    // A data drag that is only pending still counts as dragging.
    return m_states.ContainsAny({ tsOLEDragPending, tsOLEDragging }) || TCustomControl::Dragging();
}

bool TBaseTree::DoBeforeDrag(PTreeNode node, TColumnIndex column)
{
    // Without an OnDragAllowed handler no node may be dragged, because allowed starts false.
    bool allowed = false;
    if (OnDragAllowed)
        OnDragAllowed(*this, node, column, allowed);
    return allowed;
}

void TBaseTree::DoStartDrag(std::unique_ptr<TDragObject>& dragObject)
{
    TCustomControl::DoStartDrag(dragObject);
    // An owner's drag object is marked with tsUserDragObject. CMDrag then keeps that object as the
    // source instead of unwrapping it to its control.
    if (dragObject)
        DoStateChange({ tsUserDragObject });
    // The click that started the drag no longer narrows the selection on its release.
    DoStateChange({}, { tsClearPending, tsEditPending });
}

void TBaseTree::DoEndDrag(TObject* target, int x, int y)
{
    TCustomControl::DoEndDrag(target, x, y);
    DragFinished();
}

void TBaseTree::DragCanceled()
{
    TCustomControl::DragCanceled();
    DragFinished();
}

void TBaseTree::DragFinished()
{
    UINT release = 0;
    // Only one release is replayed. The right button is checked first, then the middle, then the
    // left.
    if (m_states.Contains(tsRightButtonDown))
        release = WM_RBUTTONUP;
    else if (m_states.Contains(tsMiddleButtonDown))
        release = WM_MBUTTONUP;
    else if (m_states.Contains(tsLeftButtonDown))
        release = WM_LBUTTONUP;
    // The drag states are cleared before the replay, so the tree handles the button-up as a normal
    // release and not as part of a drag.
    DoStateChange({}, { tsVCLDragPending, tsVCLDragging, tsUserDragObject, tsOLEDragPending });
    // The drag kept the release for itself; the tree's own handling of it runs now.
    if (release)
        Perform(release, 0, PointToLParam(m_host->CursorPos()));
}

void TBaseTree::DoDragging(TPoint p)
{
    // A drag source that is already dragging is not started again.
    if (m_dragSource.Dragging())
        return;
    if (m_states.Contains(tsEditing))
        DoCancelEdit();
    // The hover highlight is dropped and its node repainted, so it does not show during the drag.
    if (PTreeNode hot = std::exchange(m_hotNode, nullptr))
        InvalidateNode(hot);
    // A focused node that is not selected joins the selection, so GetSortedSelection below carries
    // it too.
    if (m_selection.FocusedNode() && !Selected(m_selection.FocusedNode())) {
        AddToSelection(m_selection.FocusedNode());
        InvalidateNode(m_selection.FocusedNode());
    }
    // Pending repaints are done before the drag image is painted from the tree.
    m_host->Update();

    DoStateChange({ tsOLEDragging }, { tsOLEDragPending, tsClearPending });
    std::unique_ptr<TDragObject> userObject;
    // The owner may hand back a drag object. It is started so the drag states stay in order, then
    // thrown away.
    DoStartDrag(userObject);
    // A drag object of the owner has no use in a data drag.
    userObject.reset();

    const std::shared_ptr<IDataObject> data = DoCreateDataObject();
    // The drag source keeps the sorted selection and the data object. RenderData renders only
    // while this object is the one the source holds.
    m_dragSource.BeginDrag(GetSortedSelection(true), data);
    // Whatever DoDragDrop does, the dragging state and the drag source are ended on the way out.
    ScopeExit end([&] {
        DoStateChange({}, { tsOLEDragging });
        m_dragSource.EndDrag();
    });
    m_painter.SetDropMode(dmOnNode);

    // The drag picture: the selected nodes around the click, as the tree shows them.
    TBitmap image;
    TPoint hotSpot {};
    if (m_dragImageKind != diNoImage && m_host->HandleAllocated()) {
        // The image window is centred on the click in tree coordinates. A part above or left of
        // the tree's origin is clipped to 0, and target shifts the painting to match. For example,
        // treePos.X 10 with width 100 gives Left -40, so target.X becomes 40 and Left becomes 0.
        const TPoint treePos { p.X - m_layout.OffsetX(), p.Y - m_layout.OffsetY() };
        TRect window { treePos.X - m_dragWidth / 2, treePos.Y - m_dragHeight / 2,
            treePos.X + m_dragWidth / 2, treePos.Y + m_dragHeight / 2 };
        TPoint target {};
        if (window.Left < 0) {
            target.X = -window.Left;
            window.Left = 0;
        }
        if (window.Top < 0) {
            target.Y = -window.Top;
            window.Top = 0;
        }
        image.SetSize(m_dragWidth, m_dragHeight);
        image.Canvas().Brush().SetColor(Color());
        image.Canvas().FillRect({ 0, 0, m_dragWidth, m_dragHeight });
        TTreePaintFlags flags { tpfSelection, tpfSelectedOnly };
        if (m_dragImageKind == diMainColumnOnly)
            flags.Include(tpfMainOnly);
        PaintTree(image.Canvas(), window, target, flags);
        // The hot spot is the bitmap's centre, which is where the click sits in the picture.
        hotSpot = { m_dragWidth / 2, m_dragHeight / 2 };
    }

    std::uint32_t effect = DROPEFFECT_NONE;
    // If the drag manager throws, the drag still ends through DoEndDrag and DragFinished before
    // the error goes on.
    try {
        effect = DragManager().DoDragDrop(
            *this, data, allowedEffects(m_dragOperations), image, hotSpot);
    } catch (...) {
        DoEndDrag(nullptr, 0, 0);
        throw;
    }
    const TPoint at = m_host->CursorPos();
    DoEndDrag(nullptr, at.X, at.Y);
    // The nodes a move took to another program are deleted only after the drag has ended.
    if (effect == DROPEFFECT_MOVE && m_options->AutoOptions().Contains(toAutoDeleteMovedNodes))
        deleteMovedNodes();
}

ITreeDragManager& TBaseTree::DragManager()
{
    // The manager is made once, on first use: the owner's, if OnCreateDragManager gives one,
    // otherwise a TTreeDragManager. Later calls reuse it.
    if (!m_dragManager) {
        m_dragManager = DoCreateDragManager();
        if (!m_dragManager)
            m_dragManager = std::make_shared<TTreeDragManager>();
    }
    return *m_dragManager;
}

std::shared_ptr<ITreeDragManager> TBaseTree::DoCreateDragManager()
{
    std::shared_ptr<ITreeDragManager> manager;
    if (OnCreateDragManager)
        OnCreateDragManager(*this, manager);
    return manager;
}

std::shared_ptr<IDataObject> TBaseTree::DoCreateDataObject()
{
    std::shared_ptr<IDataObject> data;
    if (OnCreateDataObject)
        OnCreateDataObject(*this, data);
    // The default data object offers the native formats, which include any formats
    // OnGetUserClipboardFormats adds.
    if (!data)
        data = std::make_shared<TTreeDataObject>(*this, false, GetNativeClipboardFormats());
    return data;
}

void TBaseTree::deleteMovedNodes()
{
    // Nodes the drop moved within the program or that were freed meanwhile left the drag
    // selection; what is left went to another program.
    if (m_dragSource.DragSelectionCount() == 0)
        return;
    BeginUpdate();
    // The update ends even when a DeleteNode throws. TakeFirst removes nodes one by one until it
    // returns null.
    ScopeExit end([&] { EndUpdate(); });
    while (PTreeNode node = m_dragSource.TakeFirst())
        DeleteNode(node);
}

// ---------------------------------------------------------------------------------------------
// A drag over the tree

TShiftState TBaseTree::dragShift(std::uint32_t keyState) const noexcept
{
    // Shift and Ctrl come from the key state, and Alt from the keyboard. The mouse buttons come
    // from the tree's own button flags.
    TShiftState shift = KeysToShiftState(keyState) * TShiftState { ssShift, ssCtrl };
    shift.Set(ssAlt, GetKeyState(VK_MENU) < 0);
    shift.Set(ssLeft, m_states.Contains(tsLeftButtonDown));
    shift.Set(ssMiddle, m_states.Contains(tsMiddleButtonDown));
    shift.Set(ssRight, m_states.Contains(tsRightButtonDown));
    return shift;
}

bool TBaseTree::DragEnter(std::uint32_t keyState, TPoint pt, std::uint32_t& effect)
{
    return DragOver(m_dropTarget.SourceTree(), keyState, dsDragEnter, pt, effect);
}

bool TBaseTree::DragOver(
    TObject* source, std::uint32_t keyState, TDragState state, TPoint pt, std::uint32_t& effect)
{
    // The point is kept so DragLeave can report the last position to OnDragOver.
    m_dropTarget.SetPoint(pt);
    if (state != dsDragLeave && CanAutoScroll())
        DoAutoScroll(pt.X, pt.Y);
    const TShiftState shift = dragShift(keyState);

    const THitInfo hit = GetHitTestInfoAt(pt.X, pt.Y, true);
    // Leaving always has no target node, whatever lies under the point.
    PTreeNode node = state == dsDragLeave ? nullptr : hit.HitNode;
    const bool onContent = hit.HitPositions & (hiOnItemLabel | hiOnNormalIcon | hiOnStateIcon);
    // In report mode only the label or an icon in the main column is a target. Anywhere else the
    // drag is over no node.
    if (node && m_options->MiscOptions().Contains(toReportMode)
        && !(onContent && isMainColumn(hit.HitColumn)))
        node = nullptr;
    TDropMode mode = dmNowhere;
    if (node) {
        const TRect r = GetDisplayRect(node, NoColumn, false);
        mode = TreeDropTarget::ModeAt(
            onContent, m_options->PaintOptions().Contains(toShowDropmark), pt.Y, r.Top, r.Bottom);
    }
    // The expand timer restarts only when the target or the mode changes. Hovering in one place
    // lets the delay run out and expand the node.
    if (node != m_dropTargetNode || mode != LastDropMode()) {
        m_host->StopTimer(ExpandTimer);
        if (node && (node->States & vsHasChildren) && !(node->States & vsExpanded)
            && m_options->AutoOptions().Contains(toAutoDropExpand))
            m_host->StartTimer(ExpandTimer, m_autoExpandDelay);
        SetDropTarget(node, mode);
        // With columns and no focused column, the main column becomes focused.
        if (m_selection.FocusedColumn() <= NoColumn && UseColumns())
            m_selection.SetFocusedColumn(headerMainColumn());
    }

    // The effect is narrowed from what the source allows, taking into account whether the drag
    // comes from this tree and which keys are held.
    effect = TreeDropTarget::SuggestedEffect(effect, source == this, shift);
    const bool accept = DoDragOver(source, shift, state, pt, mode, effect);
    if (!accept)
        effect = DROPEFFECT_NONE;
    // DROPEFFECT_SCROLL is added while scrolling even when the drop is refused. Callers strip it
    // before they use the effect.
    if (m_states.Contains(tsScrolling))
        effect |= DROPEFFECT_SCROLL;
    return accept;
}

void TBaseTree::clearDropTarget()
{
    m_host->StopTimer(ExpandTimer);
    // The scroll timer is stopped only when a drag started it. Drawing a selection or wheel
    // panning keep their own scrolling.
    if (m_states.ContainsAny({ tsScrollPending, tsScrolling })
        && !m_states.ContainsAny({ tsDrawSelPending, tsDrawSelecting, tsWheelPanning })) {
        m_host->StopTimer(ScrollTimer);
        DoStateChange({}, { tsScrollPending, tsScrolling });
    }
    SetDropTarget(nullptr, dmNowhere);
}

void TBaseTree::DragLeave()
{
    // The source is read before clearDropTarget, and Leave runs last, so OnDragOver still gets the
    // source tree.
    TObject* source = m_dropTarget.SourceTree();
    clearDropTarget();
    std::uint32_t effect = DROPEFFECT_NONE;
    DoDragOver(source, dragShift(0), dsDragLeave, m_dropTarget.Point(), dmNowhere, effect);
    m_dropTarget.Leave();
}

bool TBaseTree::DragDrop(std::uint32_t keyState, TPoint pt, std::uint32_t& effect)
{
    // Every way out, refused or dropped, clears the target and leaves the drop target.
    ScopeExit end([&] {
        clearDropTarget();
        m_dropTarget.Leave();
    });
    // The expand timer is stopped so it cannot expand a node while the drop is handled.
    m_host->StopTimer(ExpandTimer);
    TBaseTree* source = m_dropTarget.SourceTree();
    // A last DragOver works out the target, the mode and the effect at the drop point itself. A
    // refusal or no effect returns false with DROPEFFECT_NONE.
    const bool accepted = DragOver(source, keyState, dsDragMove, pt, effect);
    effect &= ~DROPEFFECT_SCROLL;
    if (!accepted || effect == DROPEFFECT_NONE) {
        effect = DROPEFFECT_NONE;
        return false;
    }
    // Each format of the data object is listed once, in the object's order.
    std::vector<TClipFormat> formats;
    if (const std::shared_ptr<IDataObject>& data = m_dropTarget.Data())
        for (TClipFormat f : data->Formats())
            if (std::find(formats.begin(), formats.end(), f) == formats.end())
                formats.push_back(f);
    DoDragDrop(source, m_dropTarget.Data().get(), formats, dragShift(keyState), pt, effect,
        LastDropMode());
    return true;
}

bool TBaseTree::DoDragOver(TObject* source, TShiftState shift, TDragState state, TPoint pt,
    TDropMode mode, std::uint32_t& effect)
{
    // With a handler, a drop is accepted unless the handler refuses it. Without one, accept is
    // false.
    bool accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(*this, source, shift, state, pt, mode, effect, accept);
    return accept;
}

void TBaseTree::DoDragDrop(TObject* source, IDataObject* data,
    const std::vector<TClipFormat>& formats, TShiftState shift, TPoint pt, std::uint32_t& effect,
    TDropMode mode)
{
    if (OnDragDrop)
        OnDragDrop(*this, source, data, formats, shift, pt, effect, mode);
}

// ---------------------------------------------------------------------------------------------
// Messages

void TBaseTree::CMDrag(TMessage& message)
{
    auto* rec = reinterpret_cast<TDragRec*>(message.LParam);
    if (!rec)
        return;
    TObject* source = rec->Source;
    // Without an owner's drag object, a control drag object is replaced by its control, so
    // handlers see the dragged control as the source.
    if (!m_states.Contains(tsUserDragObject))
        if (auto* control = dynamic_cast<TDragControlObject*>(rec->Source))
            source = control->Control();
    switch (TDragMessage(message.WParam)) {
    // The tree answers as the target. A pending control drag of its own becomes dragging and drops
    // its pending edit and clear.
    case dmFindTarget:
        message.Result = reinterpret_cast<LRESULT>(static_cast<TControl*>(this));
        if (m_states.Contains(tsVCLDragPending))
            DoStateChange({ tsVCLDragging }, { tsVCLDragPending, tsEditPending, tsClearPending });
        return;
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
        const TDragState state = message.WParam == dmDragEnter ? dsDragEnter
            : message.WParam == dmDragLeave                    ? dsDragLeave
                                                               : dsDragMove;
        if (state == dsDragEnter) {
            DoStateChange({ tsVCLDragging });
            m_dropTarget.Enter(nullptr);
        }
        // Copy and move are offered. The node and the effect DragOver leaves are remembered for
        // dmDragDrop, which does not run DragOver itself.
        std::uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        DragOver(source, rec->KeyState, state, ScreenToClient(rec->Pos), effect);
        effect &= ~DROPEFFECT_SCROLL;
        m_dropTarget.Remember(m_dropTargetNode, effect);
        // A non-zero result tells the caller that the tree accepts a drop here.
        message.Result = effect != DROPEFFECT_NONE;
        if (state == dsDragLeave) {
            DoStateChange({}, { tsVCLDragging });
            clearDropTarget();
            m_dropTarget.Leave();
        }
        return;
    }
    case dmDragDrop: {
        const TShiftState shift = dragShift(rec->KeyState);
        const TDropMode mode = LastDropMode();
        // The drop uses the node and effect remembered from the last move, not a new hit test.
        SetDropTarget(m_dropTarget.RememberedNode(), mode);
        std::uint32_t effect = m_dropTarget.RememberedEffect();
        ScopeExit end([&] {
            DoStateChange({}, { tsVCLDragging });
            clearDropTarget();
            m_dropTarget.Leave();
        });
        DoDragDrop(source, nullptr, {}, shift, ScreenToClient(rec->Pos), effect, mode);
        return;
    }
    default:
        return;
    }
}

void TBaseTree::CMDataDrag(TMessage& message)
{
    auto* rec = reinterpret_cast<TDataDragRec*>(message.LParam);
    if (!rec)
        return;
    // The effect is none from the start, so a tree without toAcceptOLEDrop, or an unknown message,
    // refuses the drop.
    rec->Effect = DROPEFFECT_NONE;
    if (!m_options->MiscOptions().Contains(toAcceptOLEDrop))
        return;
    // The messages go to the drag manager together with m_dropOwner. The manager calls back into
    // DropOwner, which drives the tree's drop target.
    ITreeDragManager& manager = DragManager();
    switch (TDataDragMessage(message.WParam)) {
    case ddEnter:
        manager.DragEnter(m_dropOwner, *rec);
        break;
    case ddOver:
        manager.DragOver(m_dropOwner, *rec);
        break;
    case ddLeave:
        manager.DragLeave(m_dropOwner);
        rec->Effect = DROPEFFECT_NONE;
        break;
    case ddDrop:
        manager.Drop(m_dropOwner, *rec);
        break;
    }
    rec->Effect &= ~DROPEFFECT_SCROLL;
}

void TBaseTree::DropOwner::DragEnter(TDataDragRec& rec)
{
    TBaseTree& tree = m_tree;
    // Each call starts from everything the source allows, and DragOver narrows it.
    rec.Effect = rec.AllowedEffects;
    tree.m_dropTarget.Enter(rec.Data);
    tree.DragEnter(rec.KeyState, tree.ScreenToClient(rec.Pos), rec.Effect);
}

void TBaseTree::DropOwner::DragOver(TDataDragRec& rec)
{
    TBaseTree& tree = m_tree;
    rec.Effect = rec.AllowedEffects;
    // A drag whose enter never reached the tree is entered here, so over and drop still find the
    // data.
    if (!tree.m_dropTarget.Active())
        tree.m_dropTarget.Enter(rec.Data);
    tree.DragOver(tree.m_dropTarget.SourceTree(), rec.KeyState, dsDragMove,
        tree.ScreenToClient(rec.Pos), rec.Effect);
}

void TBaseTree::DropOwner::DragLeave()
{
    // Leaving is passed on only while a drag is over the tree.
    if (m_tree.m_dropTarget.Active())
        m_tree.DragLeave();
}

void TBaseTree::DropOwner::Drop(TDataDragRec& rec)
{
    TBaseTree& tree = m_tree;
    rec.Effect = rec.AllowedEffects;
    if (!tree.m_dropTarget.Active())
        tree.m_dropTarget.Enter(rec.Data);
    tree.DragDrop(rec.KeyState, tree.ScreenToClient(rec.Pos), rec.Effect);
}

// ---------------------------------------------------------------------------------------------
// What a drop brings

bool TBaseTree::ProcessOLEData(TBaseTree* source, IDataObject& data, PTreeNode target,
    TTreeNodeAttachMode mode, bool optimized)
{
    // Data without the tree format is not taken. A read-only tree reports it handled but inserts
    // nothing.
    if (!data.HasFormat(StringTreeDataFormat()))
        return false;
    if (ReadOnly())
        return true;
    intoRootWhenNoTarget(target, mode);
    // Moving needs the source's own nodes, which only a drag of a living tree still knows.
    if (optimized && source && source->m_states.Contains(tsOLEDragging)
        && source->m_dragSource.DataObject().get() == &data) {
        TNodeArray nodes = source->m_dragSource.DragSelection();
        // For insert-after and add-child-first each node goes to the same target, so reversing
        // keeps the order. A, B and C after T are moved C, B, A, which gives T, A, B, C.
        if (mode != amInsertBefore && mode != amAddChildLast)
            std::reverse(nodes.begin(), nodes.end());
        BeginUpdate();
        ScopeExit end([&] { EndUpdate(); });
        // Every node stays within the program, moved or (the target's own ancestors) left where
        // it is: none may be deleted as moved away when the drag ends.
        for (PTreeNode node : nodes) {
            // Each node is forgotten before any skip, so deleteMovedNodes never deletes a node
            // that stayed in the program.
            source->m_dragSource.Forget(node);
            if (node == target || (source == this && HasAsParent(target, node)))
                continue;
            source->MoveTo(node, target, mode, false);
        }
        return true;
    }
    // A cut of this process moves its nodes; a copy is copied from the bytes.
    if (optimized && source && source->m_states.Contains(tsCutPending)
        && source->m_clipboard.IsCurrent(data)) {
        moveCutNodes(*source, target, mode);
        return true;
    }
    std::optional<std::vector<std::uint8_t>> bytes = data.GetData(StringTreeDataFormat());
    if (!bytes)
        return false;
    // The root goes in as nullptr, and InsertTreeData maps it back to the root. The reason tells a
    // copy within this tree from nodes added from elsewhere.
    return InsertTreeData(bytes->data(), bytes->size(), target == m_root ? nullptr : target, mode,
        source == this ? crNodeCopied : crNodeAdded);
}

} // namespace treeview
