// TBaseTree: building, initialising, deleting and moving nodes, and the update bracket. Every
// change keeps TotalCount, TotalHeight and VisibleCount exact, and Index exact when it is read.
//
// Deleting, as the calls nest:
//   DeleteNode(N)      report the parent's change, drop N from the selection
//     DeleteChildren(N)   mark N clearing; last child first: mark it deleting, DeleteNode(child)
//     InternalDisconnectNode(N)   focus and anchor leave N; totals and links (skipped for a node
//                                 whose parent is clearing: the parent resets its totals at once)
//     freeNode(N)        OnFreeNode, then the memory goes back to the node store
// Owner exceptions raised inside a deletion are held until the outermost deletion has finished,
// so that the tree is consistent when they reach the caller.
#include "platform/Checked.h"
#include "treeview/TBaseTree.h"

#include <cstring>
#include <exception>
#include <utility>

namespace treeview {

// Counts nested deletions in m_deletionDepth so that owner exceptions caught by callOwner can be
// held until the outermost deletion ends. Only the outermost scope records how many exceptions
// were already in flight, so its destructor can tell whether a new exception is unwinding through
// the deletion.
class TBaseTree::DeletionScope {
public:
    // Inner scopes store 0 for the exception count because only the outermost scope's destructor
    // ever compares it.
    explicit DeletionScope(TBaseTree& tree)
        : m_tree(tree)
        , m_uncaught(tree.m_deletionDepth == 0 ? std::uncaught_exceptions() : 0)
    {
        ++m_tree.m_deletionDepth;
    }
    DeletionScope(const DeletionScope&) = delete;
    DeletionScope& operator=(const DeletionScope&) = delete;
    // The scope being left by a new exception means the deletion did not finish; the held owner
    // exception is dropped so it does not surface in some later, unrelated deletion.
    ~DeletionScope()
    {
        // A deletion left by another exception drops what it held back. Only the outermost
        // scope needs to know, and it alone counts the exceptions in flight.
        if (--m_tree.m_deletionDepth == 0 && std::uncaught_exceptions() > m_uncaught)
            m_tree.m_deferredError = nullptr;
    }

    // At the end of the outermost deletion, raises the first exception an owner raised in it.
    void Finish()
    {
        // The depth is still 1 here because the destructor has not yet decremented it, so only the
        // outermost scope rethrows. std::exchange clears the member first, so the destructor,
        // running while this exception unwinds, finds nothing left to drop.
        if (m_tree.m_deletionDepth == 1 && m_tree.m_deferredError)
            std::rethrow_exception(std::exchange(m_tree.m_deferredError, nullptr));
    }

private:
    TBaseTree& m_tree;
    int m_uncaught;
};

// Outside any deletion, an owner exception passes straight to the caller. Inside one, the first
// exception is stored and any later ones are discarded, so the deletion runs to the end and leaves
// links and totals consistent.
template <class F> void TBaseTree::callOwner(F&& f)
{
    if (m_deletionDepth == 0) {
        f();
        return;
    }
    try {
        f();
    } catch (...) {
        if (!m_deferredError)
            m_deferredError = std::current_exception();
    }
}

// Runs the same walks as applyTotals with the same deltas, but only passes each sum to
// RangeChecked and changes nothing. Callers run it before linking or unlinking, so an overflow is
// caught while the tree is still untouched.
void TBaseTree::checkTotals(
    PTreeNode parent, std::int64_t count, std::int64_t height, std::int64_t visible) const
{
    settleHeights();
    // TotalCount changes on every ancestor up to and including the root, whose Parent ends the
    // loop.
    for (PTreeNode run = parent; run; run = run->Parent)
        RangeChecked<std::uint32_t>(run->TotalCount + count);
    if (height != 0) {
        for (PTreeNode run = parent; run; run = run->Parent) {
            RangeChecked<std::uint32_t>(run->TotalHeight + height);
            // The height climb stops after the first node whose own height does not count toward
            // its parent's: a hidden node, the root, or a node under a collapsed parent. For
            // example, with P visible under a collapsed G, P's TotalHeight changes but G's and
            // everything above it do not.
            if (!(run->States & vsVisible) || run == m_root || !(run->Parent->States & vsExpanded))
                break;
        }
    }
    RangeChecked<std::uint32_t>(m_visibleCount + visible);
}

// Applies the deltas that checkTotals has already verified. Negative deltas subtract, and the
// casts back to uint32 are exact because the check has passed.
void TBaseTree::applyTotals(
    PTreeNode parent, std::int64_t count, std::int64_t height, std::int64_t visible) noexcept
{
    noteShapeChange();
    for (PTreeNode run = parent; run; run = run->Parent)
        run->TotalCount = static_cast<std::uint32_t>(run->TotalCount + count);
    if (height != 0) {
        for (PTreeNode run = parent; run; run = run->Parent) {
            run->TotalHeight = static_cast<std::uint32_t>(run->TotalHeight + height);
            if (!(run->States & vsVisible) || run == m_root || !(run->Parent->States & vsExpanded))
                break;
        }
    }
    // The visible count is tree-wide, so it is adjusted once, not per ancestor.
    m_visibleCount = static_cast<std::uint32_t>(m_visibleCount + visible);
}

// ---------------------------------------------------------------------------------------------
// Adding nodes

PTreeNode TBaseTree::AddChild(PTreeNode parent, void* userData)
{
    // A read-only tree returns nullptr and adds nothing.
    if (ReadOnly())
        return nullptr;
    // A pending or running edit is cancelled before the structure changes under it.
    if (m_states.ContainsAny({ tsEditing, tsEditPending }))
        DoCancelEdit();
    if (!parent)
        parent = m_root;
    // Initialising the parent first lets any children its init creates (ivsExpanded or an already
    // expanded node) exist before the new node is appended, so the new node is the LastChild read
    // below.
    if (!(parent->States & vsInitialized))
        InitNode(parent);

    {
        InternalUpdate update(*this);
        // Raising the count by one makes SetChildCount append exactly one node through
        // addChildren, which always links new nodes at the end.
        SetChildCount(parent, CheckedAdd(parent->ChildCount, 1u));
    }
    parent->States &= ~vsAllChildrenHidden;
    PTreeNode result = parent->LastChild;

    // A user value needs room for a whole pointer.
    bool dataTooSmall = userData && m_nodeDataSize < static_cast<int>(sizeof(void*));
    if (userData && !dataTooSmall) {
        // The pointer's own bytes are copied into the node data. vsInitialUserData then makes
        // freeNode report this node to the owner even if it is never initialised.
        std::memcpy(GetNodeData(result), &userData, sizeof(void*));
        result->States |= vsInitialUserData;
    }

    // Inside an update bracket this refresh is left to the outermost EndUpdate.
    if (!Updating()) {
        ValidateCache();
        if (m_states.Contains(tsStructureChangePending))
            flushStructureChange();
        if (m_options->AutoOptions().Contains(toAutoSort) && headerSortColumn() > -2)
            Sort(parent, headerSortColumn(), headerSortDirection(), true);
        InvalidateToBottom(parent);
        UpdateScrollBars(true);
    }
    if (dataTooSmall)
        ShowError(hcCannotSetUserData);
    return result;
}

// A null node means the hidden root, so ChildCount(nullptr) is the number of top-level nodes.
std::uint32_t TBaseTree::ChildCount(PTreeNode node) const noexcept
{
    return (node ? node : m_root)->ChildCount;
}

// EndUpdate also runs when SetChildCount throws, so the update count returns to where it was and
// redraw is not left switched off.
void TBaseTree::SetRootNodeCount(std::uint32_t value)
{
    InterruptValidation();
    BeginUpdate();
    try {
        SetChildCount(m_root, value);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Sets a node's child count. Zero deletes all children but keeps vsHasChildren (resetHasChildren
// is false). A larger count appends nodes, and a smaller one deletes from the end. For example,
// going from 5 to 2 deletes the last child three times.
void TBaseTree::SetChildCount(PTreeNode node, std::uint32_t newChildCount)
{
    if (ReadOnly())
        return;
    if (!node)
        node = m_root;
    if (newChildCount == 0) {
        DeleteChildren(node, false);
        return;
    }
    if (newChildCount == node->ChildCount)
        return;
    InterruptValidation();

    if (newChildCount > node->ChildCount) {
        addChildren(node, newChildCount - node->ChildCount);
        if (!Updating() && m_options->AutoOptions().Contains(toAutoSort) && headerSortColumn() > -2)
            Sort(node, headerSortColumn(), headerSortDirection(), true);
        InvalidateCache();
    } else {
        while (node->ChildCount > newChildCount) {
            std::uint32_t before = node->ChildCount;
            DeleteNode(node->LastChild, true);
            // A DeleteNode call that removed nothing would make this loop spin forever, so the
            // loop stops instead.
            if (node->ChildCount == before)
                break;
        }
    }

    if (!Updating()) {
        ValidateCache();
        UpdateScrollBars(true);
        repaint();
    }
    StructureChange(node, crChildAdded);
}

// Appends count new children to parent. Heights are added only when parent is expanded, and the
// visible count only when parent's children are on display. With three children indexed 0 to 2,
// adding two gives indexes 3 and 4.
void TBaseTree::addChildren(PTreeNode parent, std::uint32_t count)
{
    bool expanded = parent->States & vsExpanded;
    bool displayed = expanded && FullyVisible(parent);
    m_childOrder.Drop(parent);
    if (!parent->LastChild)
        parent->States |= vsHasChildren;
    parent->States &= ~vsAllChildrenHidden;
    // Appending keeps a renumbered list exact; a list waiting for renumbering keeps waiting.
    std::uint32_t index = parent->LastChild ? parent->LastChild->Index.Stored() + 1 : 0;

    // Each node enters the totals as soon as it is linked, so a failing height query or an
    // overflow leaves the nodes made so far complete and counted.
    for (std::uint32_t i = 0; i < count; ++i) {
        PTreeNode child = MakeNewNode();
        child->Index = index;
        child->Parent = parent;
        child->PrevSibling = parent->LastChild;
        if (parent->LastChild)
            parent->LastChild->NextSibling = child;
        else
            parent->FirstChild = child;
        parent->LastChild = child;
        try {
            // Measuring may call the owner and throw. The catch below unlinks only this child and
            // releases it; ChildCount is raised only after the totals succeed, so it always
            // matches the children that are linked.
            std::uint32_t height = measureNewNode(child);
            checkTotals(parent, 1, expanded ? height : 0, displayed ? 1 : 0);
            applyTotals(parent, 1, expanded ? height : 0, displayed ? 1 : 0);
        } catch (...) {
            parent->LastChild = child->PrevSibling;
            if (child->PrevSibling)
                child->PrevSibling->NextSibling = nullptr;
            else
                parent->FirstChild = nullptr;
            releaseNode(child);
            throw;
        }
        ++parent->ChildCount;
        ++index;
    }
}

// ---------------------------------------------------------------------------------------------
// Initialising

void TBaseTree::InitNode(PTreeNode node)
{
    keepWorkerOut();
    // The bit is set before the owner's handler runs, so the node already counts as initialised
    // inside DoInitNode and stays marked if that handler throws.
    node->States |= vsInitialized;
    TTreeNodeInitStates initStates;
    DoInitNode(node->Parent, node, initStates);
    keepWorkerOut();
    if (initStates.Contains(ivsDisabled))
        node->States |= vsDisabled;
    if (initStates.Contains(ivsHasChildren))
        node->States |= vsHasChildren;
    if (initStates.Contains(ivsSelected))
        InternalAddToSelection(node, false);
    if (initStates.Contains(ivsMultiline))
        node->States |= vsMultiline;
    // ToggleNode runs only for a node not yet expanded. A node that is already expanded and has
    // children, as after ReinitNode, which keeps vsExpanded, instead has its children re-queried
    // through InitChildren.
    if (initStates.Contains(ivsExpanded)) {
        if (!(node->States & vsExpanded))
            ToggleNode(node);
    } else if ((node->States & vsExpanded) && (node->States & vsHasChildren)) {
        InitChildren(node);
    }
}

// Asks the owner how many children the node has, passing the current count as the starting value.
// A reply of 0 deletes the children and clears vsHasChildren, so the node no longer offers to
// expand. Any other reply is applied by SetChildCount, which grows or shrinks the list at its end.
void TBaseTree::InitChildren(PTreeNode node)
{
    if (!node || node == m_root || !(node->States & vsHasChildren))
        return;
    std::uint32_t count = node->ChildCount;
    DoInitChildren(node, count);
    if (count == 0) {
        DeleteChildren(node, false);
        node->States &= ~vsHasChildren;
    } else {
        SetChildCount(node, count);
    }
}

// A null node means the root, which is never initialised itself. In recursive mode, a node that
// claims children but has none yet gets them from InitChildren before the recursion descends, so
// every node below ends up created and initialised. The recursion goes as deep as the tree does.
void TBaseTree::ValidateNode(PTreeNode node, bool recursive)
{
    if (!node)
        node = m_root;
    if (node != m_root && !(node->States & vsInitialized))
        InitNode(node);
    if (!recursive)
        return;
    if ((node->States & vsHasChildren) && node->ChildCount == 0)
        InitChildren(node);
    for (PTreeNode child = node->FirstChild; child; child = child->NextSibling)
        ValidateNode(child, true);
}

// Creates and initialises every node, which may call the owner for each one, then subtracts the
// root from its own TotalCount. For example, a root with two childless children has TotalCount 3
// and returns 2.
std::uint32_t TBaseTree::GetTotalCount()
{
    {
        InternalUpdate update(*this);
        ValidateNode(m_root, true);
    }
    return m_root->TotalCount - 1;
}

// Clears the transient flags and vsHeightMeasured, then runs the owner's initialisation again. The
// root is never initialised and only passes on to its children.
void TBaseTree::ReinitNode(PTreeNode node, bool recursive)
{
    if (!node)
        node = m_root;
    if (node != m_root) {
        keepWorkerOut();
        node->States &= ~(vsChecking | vsCutOrCopy | vsDeleting | vsHeightMeasured);
        InitNode(node);
    }
    if (recursive)
        ReinitChildren(node, true);
}

// InitChildren runs first, so the owner can change the count before each remaining child is
// reinitialised.
void TBaseTree::ReinitChildren(PTreeNode node, bool recursive)
{
    if (!node)
        node = m_root;
    InitChildren(node);
    for (PTreeNode child = node->FirstChild; child; child = child->NextSibling)
        ReinitNode(child, recursive);
}

// A null node or the root clears the whole tree. Any other node loses its children and the flags
// listed below, so the next access initialises it afresh.
void TBaseTree::ResetNode(PTreeNode node)
{
    if (m_states.ContainsAny({ tsEditing, tsEditPending }))
        DoCancelEdit();
    if (!node || node == m_root) {
        Clear();
        return;
    }
    DoReset(node);
    DeleteChildren(node, false);
    keepWorkerOut();
    node->States &= ~(vsInitialized | vsChecking | vsCutOrCopy | vsDeleting | vsExpanded
        | vsHasChildren | vsHeightMeasured);
    InvalidateNode(node);
}

// ---------------------------------------------------------------------------------------------
// Deleting

void TBaseTree::DeleteNode(PTreeNode node, bool reindex)
{
    // A null node, the root or a read-only tree is ignored without an error.
    if (!node || node == m_root || ReadOnly())
        return;
    Assert(!m_states.Contains(tsIterating),
        "Deleting nodes during tree iteration leads to invalid pointers.");
    // Owner exceptions raised by the nested deletes below are held by this scope and raised by
    // scope.Finish at the end, but only when this is the outermost deletion.
    DeletionScope scope(*this);

    PTreeNode parent = node->Parent;
    // When the parent is being cleared by DeleteChildren, the per-node report, hidden-flag update
    // and cache refresh are skipped; the parent does them once for all its children.
    bool parentClearing = parent->States & vsClearing;
    if (!parentClearing)
        StructureChange(parent, crChildDeleted);

    // The offset is kept so that a full repaint happens only when deleting scrolled the view.
    const TPoint oldOffset = m_layout.Offset();
    if (node->States & vsSelected) {
        if (!Updating()) {
            // The change is reported at once, while the node still exists.
            bool wasSynch = m_states.Contains(tsSynchMode);
            m_states.Include(tsSynchMode);
            try {
                RemoveFromSelection(node);
            } catch (...) {
                m_states.Set(tsSynchMode, wasSynch);
                throw;
            }
            m_states.Set(tsSynchMode, wasSynch);
            InvalidateToBottom(parent);
        } else {
            InternalRemoveFromSelection(node);
        }
    } else {
        InvalidateToBottom(parent);
    }
    if (m_states.Contains(tsHint)) {
        m_host->CancelHint();
        m_states.Exclude(tsHint);
    }

    // The order matters. Children go first (depth first, last child first), then the node is
    // unlinked from totals and siblings, and only then is its memory freed, so no step touches a
    // freed node.
    DeleteChildren(node, false);
    InternalDisconnectNode(node, false, reindex);
    freeNode(node);

    if (!parentClearing) {
        recomputeAllChildrenHidden(parent);
        InvalidateCache();
        if (!Updating()) {
            ValidateCache();
            UpdateScrollBars(true);
            if (oldOffset != m_layout.Offset())
                repaint();
        }
    }
    // Raises the first held owner exception only after the tree is consistent again.
    scope.Finish();
}

// References to the node are dropped before the owner hears of it. DeleteNode calls this inside a
// DeletionScope, so an owner exception is held and releaseNode still runs.
void TBaseTree::freeNode(PTreeNode node)
{
    forgetNode(node);
    // With user data, every node is reported: an owner that writes its record right after adding
    // a node would otherwise leak what the record holds.
    if (m_nodeDataSize > 0 || (node->States & (vsInitialized | vsInitialUserData)))
        callOwner([&] { DoFreeNode(node); });
    releaseNode(node);
}

// Clears every reference the tree's parts hold to a node that is about to be freed. While
// m_forgettingAll is set (inside Clear), only the child-order entry is dropped; Clear drops
// everything else with forgetAllNodes before and after.
void TBaseTree::forgetNode(PTreeNode node) noexcept
{
    m_childOrder.Drop(node);
    if (m_forgettingAll)
        return;
    if (m_hotNode == node)
        m_hotNode = nullptr;
    if (m_dropTargetNode == node)
        m_dropTargetNode = nullptr;
    m_selection.forget(node);
    // A pending report must not hand a freed node to the owner; the parent stands in for it.
    if (m_lastStructureChangeNode == node)
        m_lastStructureChangeNode = node->Parent;
    if (m_lastChangedNode == node)
        m_lastChangedNode = nullptr;
    m_layout.Forget(node);
    m_mouse.forget(node);
    m_search.forget(node);
    m_dragSource.Forget(node);
    m_dropTarget.Forget(node);
    m_clipboard.forget(node);
    if (m_editor.forget(node))
        dropEditOfFreedNode();
}

// Drops all node references at once. A pending structure report is kept but redirected to the
// root, since every other node is going.
void TBaseTree::forgetAllNodes() noexcept
{
    m_hotNode = m_dropTargetNode = nullptr;
    m_selection.forgetAll();
    if (m_lastStructureChangeNode)
        m_lastStructureChangeNode = m_root;
    m_lastChangedNode = nullptr;
    m_layout.ForgetAll();
    m_mouse.forgetAll();
    m_search.forgetAll();
    m_dragSource.ForgetAll();
    m_dropTarget.ForgetAll();
    m_clipboard.forgetAll();
    if (m_editor.forgetAll())
        dropEditOfFreedNode();
}

// A null node means the root. Nothing happens for a node without children or in a read-only tree.
void TBaseTree::DeleteChildren(PTreeNode node, bool resetHasChildren)
{
    if (!node)
        node = m_root;
    if (node->ChildCount == 0 || ReadOnly())
        return;
    Assert(!m_states.Contains(tsIterating),
        "Deleting nodes during tree iteration leads to invalid pointers.");
    DeletionScope scope(*this);
    settleHeights();
    // Measuring may ask the owner, so it happens before anything is taken apart.
    bool deleting = node == m_root || (node->States & vsDeleting);
    if (!deleting)
        NodeHeight(node);

    InternalUpdate update(*this);
    InterruptValidation();
    m_childOrder.Drop(node);
    node->ChildFlags &= ~cfIndexesStale;
    const TPoint oldOffset = m_layout.Offset();
    // Taken before the children go, because the visible count is reduced per child in the loop
    // below.
    bool displayed = node == m_root || ChildrenDisplayed(node);

    // vsClearing tells each child's DeleteNode to skip its own reports and refreshes.
    node->States |= vsClearing;
    PTreeNode child = node->LastChild;
    while (child) {
        PTreeNode previous = child->PrevSibling;
        if (displayed && (child->States & vsVisible))
            addToVisibleCount(-1);
        // vsDeleting makes InternalDisconnectNode leave the child's links and totals alone, since
        // the parent resets them itself below.
        child->States |= vsDeleting;
        // Cutting the link before the delete means a walk from FirstChild can never reach the
        // freed child.
        if (previous)
            previous->NextSibling = nullptr;
        DeleteNode(child, true);
        child = previous;
    }

    node->States &= ~(vsClearing | vsAllChildrenHidden);
    if (resetHasChildren)
        node->States &= ~vsHasChildren;
    if (node != m_root)
        node->States &= ~vsExpanded;
    node->ChildCount = 0;
    node->FirstChild = node->LastChild = nullptr;
    // A node that is itself being deleted, or the root, is set back directly to counting just
    // itself. Any other node goes through AdjustTotalHeight and AdjustTotalCount, which are given
    // these target values.
    if (deleting) {
        node->TotalHeight = node->NodeHeight;
        node->TotalCount = 1;
    } else {
        AdjustTotalHeight(node, node->NodeHeight, false);
        AdjustTotalCount(node, 1, false);
    }

    // The internal update bracket ends before the refresh that follows, so that refresh is not
    // held back.
    update.Finish();
    InvalidateCache();
    if (!Updating()) {
        m_selection.Pack();
        ValidateCache();
        UpdateScrollBars(true);
        if (oldOffset == m_layout.Offset())
            InvalidateToBottom(node);
        else
            repaint();
    }
    StructureChange(node, crChildDeleted);
    scope.Finish();
}

void TBaseTree::Clear()
{
    // While the tree is being destroyed, it is cleared even when read-only.
    if (ReadOnly() && !m_destroying)
        return;
    DeletionScope scope(*this);
    BeginUpdate();
    try {
        InterruptValidation();
        if (m_states.Contains(tsEditing))
            DoCancelEdit();
        if (m_states.ContainsAny({ tsCopyPending, tsCutPending })) {
            // Only what this tree put there is taken off the clipboard; letting go of it then
            // finds no marks to drop.
            m_clipboard.SetCurrent(nullptr);
            if (m_host->ClipboardHoldsDataOf(*this))
                m_host->EmptyClipboard();
            m_states.Exclude(tsCopyPending).Exclude(tsCutPending);
        }
        ClearSelection();
        m_selection.SetFocusedNode(nullptr);
        m_hotNode = nullptr;
        m_dropTargetNode = nullptr;
        m_lastChangedNode = nullptr;
        m_selection.SetAnchor(nullptr);
        // Every node goes: its references are dropped once, not node by node, and again after,
        // in case the owner set one while its nodes were being freed.
        forgetAllNodes();
        m_forgettingAll = true;
        try {
            // A failure still resets m_forgettingAll and drops any references set during the
            // deletion before rethrowing.
            DeleteChildren(m_root, true);
        } catch (...) {
            m_forgettingAll = false;
            forgetAllNodes();
            throw;
        }
        m_forgettingAll = false;
        forgetAllNodes();
        // The root's children are all gone, so the visible count is zero by definition rather than
        // by adjustment.
        m_visibleCount = 0;
        m_layout.Reset();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    scope.Finish();
}

// ---------------------------------------------------------------------------------------------
// Linking nodes in and out

void RenumberChildren(TTreeNode* parent) noexcept
{
    // A parent with holes in its child order lets the tree's order store renumber it. When that
    // store is absent or declines, the plain walk below numbers the children 0, 1, 2 and so on in
    // sibling order and clears the stale flag.
    if (parent->ChildFlags & cfChildOrderHoles) {
        if (TBaseTree* tree = TBaseTree::TreeFromNode(parent);
            tree && tree->m_childOrder.Renumber(parent))
            return;
    }
    parent->ChildFlags &= ~cfIndexesStale;
    std::uint32_t index = 0;
    for (PTreeNode child = parent->FirstChild; child; child = child->NextSibling)
        child->Index = index++;
}

void TBaseTree::InternalConnectNode(
    PTreeNode node, PTreeNode destination, TBaseTree& target, TTreeNodeAttachMode mode)
{
    // A node bound for another tree is connected by that tree, so its totals, flags and order
    // store are the ones changed.
    if (&target != this) {
        target.InternalConnectNode(node, destination, target, mode);
        return;
    }
    if (mode == amNoWhere)
        return;
    Assert(node && destination && node != m_root && node != destination, "Invalid parameters.");
    settleHeights();
    bool siblingMode = mode == amInsertBefore || mode == amInsertAfter;
    Assert(!(siblingMode && destination == m_root), "Invalid parameters.");
    PTreeNode parent = siblingMode ? destination->Parent : destination;

    // A hidden node adds no height, whatever the mode.
    bool visible = node->States & vsVisible;
    // Height counts only for a visible node under an expanded parent. The visible-count delta is
    // the node plus CountVisibleChildren(node), and only when parent's children are displayed.
    std::int64_t height = visible && (parent->States & vsExpanded) ? node->TotalHeight : 0;
    std::int64_t shown
        = visible && ChildrenDisplayed(parent) ? 1 + std::int64_t(CountVisibleChildren(node)) : 0;
    // Checked before any link changes, so an overflow leaves both the node and its destination
    // untouched.
    checkTotals(parent, node->TotalCount, height, shown);

    m_childOrder.Drop(parent);
    node->Parent = parent;
    // Only a node added at the end has its index at once; anywhere else the later siblings move
    // up one, which the list learns when an index is next read.
    bool appended = mode == amAddChildLast || (mode == amInsertAfter && !destination->NextSibling)
        || (mode == amAddChildFirst && !parent->FirstChild);
    switch (mode) {
    case amInsertBefore:
        // The node takes destination's stored index, and destination and the siblings after it
        // keep theirs until the list is renumbered. Inserting before index 2 gives two nodes with
        // index 2 until then, which is why cfIndexesStale is set below.
        node->Index = destination->Index.Stored();
        node->PrevSibling = destination->PrevSibling;
        node->NextSibling = destination;
        if (destination->PrevSibling)
            destination->PrevSibling->NextSibling = node;
        else
            parent->FirstChild = node;
        destination->PrevSibling = node;
        break;
    case amInsertAfter:
        node->Index = destination->Index.Stored() + 1;
        node->PrevSibling = destination;
        node->NextSibling = destination->NextSibling;
        if (destination->NextSibling)
            destination->NextSibling->PrevSibling = node;
        else
            parent->LastChild = node;
        destination->NextSibling = node;
        break;
    case amAddChildFirst:
        node->Index = 0;
        node->PrevSibling = nullptr;
        node->NextSibling = parent->FirstChild;
        if (parent->FirstChild)
            parent->FirstChild->PrevSibling = node;
        else
            parent->LastChild = node;
        parent->FirstChild = node;
        break;
    default:
        node->Index = parent->LastChild ? parent->LastChild->Index.Stored() + 1 : 0;
        node->PrevSibling = parent->LastChild;
        node->NextSibling = nullptr;
        if (parent->LastChild)
            parent->LastChild->NextSibling = node;
        else
            parent->FirstChild = node;
        parent->LastChild = node;
        break;
    }
    if (!appended)
        parent->ChildFlags |= cfIndexesStale;

    // vsHasChildren is set because parent now has at least this child.
    ++parent->ChildCount;
    parent->States |= vsHasChildren;
    applyTotals(parent, node->TotalCount, height, shown);
    // Transient flags from the node's old place would be wrong at its new one.
    node->States &= ~(vsChecking | vsCutOrCopy | vsDeleting | vsClearing);
    // A visible child always clears the parent's all-hidden flag; a hidden child sets it only when
    // it is the parent's only child.
    if (parent != m_root) {
        if (visible)
            parent->States &= ~vsAllChildrenHidden;
        else if (parent->ChildCount == 1)
            parent->States |= vsAllChildrenHidden;
    }
}

void TBaseTree::InternalDisconnectNode(PTreeNode node, bool keepFocus, bool reindex)
{
    Assert(node && node != m_root, "Node must neither be nil nor the root node.");
    settleHeights();
    PTreeNode parent = node->Parent;

    // keepFocus is true for moves, so a moved node keeps the focus. A deleted node hands the focus
    // to whatever DoFocusNode(nullptr) leaves.
    if (node == m_selection.FocusedNode() && !keepFocus) {
        // The edit of a node leaving is cancelled before the focus leaves it: an edit that
        // would not end would hold the focus there.
        if (m_editor.forget(node))
            dropEditOfFreedNode();
        DoFocusNode(nullptr, false);
        // The owner is told of a focus change only when the focus actually left the node.
        if (m_selection.FocusedNode() != node)
            callOwner(
                [&] { DoFocusChange(m_selection.FocusedNode(), m_selection.FocusedColumn()); });
    }
    // The anchor follows the focus off a leaving node, which is nullptr unless the focus stayed.
    if (node == m_selection.Anchor())
        m_selection.SetAnchor(m_selection.FocusedNode());
    // A node whose parent is being cleared keeps its links: the parent resets its totals at once.
    if (node->States & vsDeleting)
        return;

    // The focus handlers above may have had the worker start on the tree.
    keepWorkerOut();
    node->States &= ~vsChecking;
    std::int64_t height
        = (parent->States & vsExpanded) && (node->States & vsVisible) ? node->TotalHeight : 0;
    // The visible-count delta comes from FullyVisible(node) and its visible children, mirroring
    // what InternalConnectNode added.
    std::int64_t shown = FullyVisible(node) ? 1 + std::int64_t(CountVisibleChildren(node)) : 0;
    checkTotals(parent, -std::int64_t(node->TotalCount), -height, -shown);
    applyTotals(parent, -std::int64_t(node->TotalCount), -height, -shown);
    m_childOrder.Remove(parent, node);

    --parent->ChildCount;
    // A parent left with no children also loses vsHasChildren, and any parent other than the root
    // also loses vsExpanded.
    if (parent->ChildCount == 0) {
        parent->States &= ~(vsAllChildrenHidden | vsHasChildren);
        if (parent != m_root)
            parent->States &= ~vsExpanded;
    }
    if (node->PrevSibling)
        node->PrevSibling->NextSibling = node->NextSibling;
    else
        parent->FirstChild = node->NextSibling;
    if (node->NextSibling)
        node->NextSibling->PrevSibling = node->PrevSibling;
    else
        parent->LastChild = node->PrevSibling;
    // The later siblings are renumbered when an index is next read (see NodeIndex).
    if (reindex && node->NextSibling)
        parent->ChildFlags |= cfIndexesStale;
    node->PrevSibling = node->NextSibling = nullptr;

    // Only now, with the node gone, does the parent's hidden-children flag tell the truth.
    if (parent != m_root && !(parent->States & vsClearing)) {
        if (m_states.Contains(tsUpdating))
            m_states.Include(tsUpdateHiddenChildrenNeeded);
        else
            recomputeAllChildrenHidden(parent);
    }
}

// ---------------------------------------------------------------------------------------------
// Moving

void TBaseTree::MoveTo(
    PTreeNode source, PTreeNode target, TTreeNodeAttachMode mode, bool childrenOnly)
{
    if (!source)
        return;
    Assert(TreeFromNode(source) == this, "The source tree must contain the source node.");
    bool siblingMode = mode == amInsertBefore || mode == amInsertAfter;
    // Moving a node onto itself is allowed only for its children placed as its siblings.
    // amNoWhere, the root as source and a read-only tree do nothing.
    if ((source == target && !(childrenOnly && siblingMode)) || mode == amNoWhere
        || source == m_root || ReadOnly())
        return;
    // A null target means the top of this tree, as its first node.
    if (!target) {
        target = m_root;
        mode = amAddChildFirst;
    }
    TBaseTree* targetTree = TreeFromNode(target);
    Assert(targetTree != nullptr, "Invalid parameters.");
    // The root has no siblings, so before becomes first child and after becomes last child.
    if (target == targetTree->m_root) {
        if (mode == amInsertBefore)
            mode = amAddChildFirst;
        else if (mode == amInsertAfter)
            mode = amAddChildLast;
    }
    // The target is initialised and its children created first, so the moved nodes land among them
    // and are not replaced by a later InitChildren.
    if (target != targetTree->m_root) {
        if (!(target->States & vsInitialized))
            targetTree->InitNode(target);
        if ((target->States & vsHasChildren) && target->ChildCount == 0)
            targetTree->InitChildren(target);
    }
    // The owner can veto the move, in which case nothing changes.
    if (!DoNodeMoving(source, target == targetTree->m_root ? nullptr : target))
        return;
    if (targetTree != this) {
        // The source goes with the move; its parent stands for it in the report.
        PTreeNode reported = childrenOnly ? source : source->Parent;
        moveToOtherTree(*targetTree, source, target, mode, childrenOnly);
        InvalidateCache();
        if (!Updating()) {
            ValidateCache();
            UpdateScrollBars(true);
            repaint();
        }
        if (!targetTree->Updating()) {
            targetTree->UpdateScrollBars(true);
            targetTree->repaint();
        }
        StructureChange(reported, crNodeMoved);
        return;
    }
    if (HasAsParent(target, source))
        ShowError(hcWrongMoveError);

    // A moved branch changes level, and with it its nodes' widths.
    if (PTreeNode widest = m_layout.WidestNode();
        widest && (widest == source || HasAsParent(widest, source)))
        forgetWidestNode();
    bool moved = false;
    if (!childrenOnly) {
        // The focus stays on the moved node, and the old siblings are flagged for renumbering.
        InternalDisconnectNode(source, true, true);
        InternalConnectNode(source, target, *this, mode);
        DoNodeMoved(source);
        moved = true;
    } else {
        // Inserting each child at the same place in reverse keeps the children's order.
        bool backwards = mode == amAddChildFirst || mode == amInsertAfter;
        PTreeNode child = backwards ? source->LastChild : source->FirstChild;
        while (child) {
            PTreeNode next = backwards ? child->PrevSibling : child->NextSibling;
            InternalDisconnectNode(child, true, true);
            InternalConnectNode(child, target, *this, mode);
            DoNodeMoved(child);
            moved = true;
            child = next;
        }
    }

    InvalidateCache();
    // The view is refreshed only if at least one node actually moved.
    if (!Updating() && moved) {
        ValidateCache();
        UpdateScrollBars(true);
        repaint();
    }
    StructureChange(source, crNodeMoved);
}

// ---------------------------------------------------------------------------------------------
// The update bracket

void TBaseTree::BeginUpdate()
{
    // While the tree is being destroyed, the count still rises but no handler runs and redraw is
    // left alone.
    if (!m_destroying) {
        if (m_updateCount == 0) {
            DoUpdating(usBegin);
            // m_redrawSwitchedOff records that this bracket switched redraw off, so EndUpdate
            // switches it back on only in that case.
            if (m_host->Visible() && m_host->HandleAllocated()) {
                m_host->SetRedraw(false);
                m_redrawSwitchedOff = true;
            }
        } else {
            DoUpdating(usUpdate);
        }
    }
    m_updateCount = CheckedAdd(m_updateCount, 1u);
    m_states.Include(tsUpdating);
}

void TBaseTree::EndUpdate()
{
    // The count never drops below zero, so an unmatched EndUpdate is harmless.
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_destroying)
        return;
    // Only the outermost EndUpdate does the deferred work, in this order: hidden-children flags,
    // selection packing, cache, scroll bars, the held structure and change reports, then auto
    // sort.
    if (m_updateCount == 0 && m_states.Contains(tsUpdating)) {
        if (m_states.Contains(tsUpdateHiddenChildrenNeeded)) {
            recomputeAllChildrenHiddenEverywhere();
            m_states.Exclude(tsUpdateHiddenChildrenNeeded);
        }
        m_states.Exclude(tsUpdating);
        m_selection.Pack();
        // The redraw switch goes back on whatever the owner's handlers raise below.
        try {
            ValidateCache();
            if (m_host->HandleAllocated())
                UpdateScrollBars(false);
            if (m_states.Contains(tsStructureChangePending))
                DoStructureChange(m_lastStructureChangeNode, m_lastStructureChangeReason);
            if (m_states.Contains(tsChangePending))
                DoChange(m_lastChangedNode);
            if (m_options->AutoOptions().Contains(toAutoSort))
                SortTree(headerSortColumn(), headerSortDirection(), true);
        } catch (...) {
            if (std::exchange(m_redrawSwitchedOff, false))
                m_host->SetRedraw(true);
            throw;
        }
        if (std::exchange(m_redrawSwitchedOff, false))
            m_host->SetRedraw(true);
        repaint();
    }
    // The owner hears usEnd once the count reaches zero, and usUpdate for every inner EndUpdate.
    DoUpdating(m_updateCount > 0 ? usUpdate : usEnd);
}

} // namespace treeview
