// TBaseTree: the owner events. One dispatcher per event presets the results, fires the handler
// when one is assigned and hands nullptr where the root is meant; change and structure-change
// reports are collected here and fired at once, after ChangeDelay or at the end of an update.
#include "treeview/TBaseTree.h"

#include <utility>

namespace treeview {

namespace {

// Maps the root to nullptr so that handlers never get the root itself; any other node, nullptr
// included, passes through unchanged.
PTreeNode outside(PTreeNode node, PTreeNode root) noexcept
{
    return node == root ? nullptr : node;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Change reports

void TBaseTree::AdviseChangeEvent(bool structureChange, PTreeNode node, TChangeReason reason)
{
    // A report that is already pending has its timer stopped, so the delay starts again from the
    // newest report, and only the latest node is kept. Reasons merge: the first reason that is not
    // crIgnore is kept, and any later one makes crAccumulated. For example, crIgnore then crA
    // gives crA; crA then crB gives crAccumulated; crA then crIgnore stays crA.
    if (structureChange) {
        if (m_states.Contains(tsStructureChangePending))
            stopStructureTimer();
        else
            m_states.Include(tsStructureChangePending);
        m_lastStructureChangeNode = node;
        if (m_lastStructureChangeReason == crIgnore)
            m_lastStructureChangeReason = reason;
        else if (reason != crIgnore)
            m_lastStructureChangeReason = crAccumulated;
    } else {
        // Plain changes carry no reason. Only the timer restart and the last node matter here.
        if (m_states.Contains(tsChangePending))
            m_host->StopTimer(ChangeTimer);
        else
            m_states.Include(tsChangePending);
        m_lastChangedNode = node;
    }
}

void TBaseTree::StructureChange(PTreeNode node, TChangeReason reason)
{
    AdviseChangeEvent(true, node, reason);
    // While updating, the report only accumulates and nothing is fired from here.
    if (!Updating())
        flushStructureChange();
}

void TBaseTree::flushStructureChange()
{
    // A positive delay outside tsSynchMode hands the report to the timer. With no delay, or when
    // the timer cannot start, it fires at once. The flag lets stopStructureTimer stop only a timer
    // that was actually started.
    if (m_changeDelay > 0 && !m_states.Contains(tsSynchMode)
        && m_host->StartTimer(StructureChangeTimer, m_changeDelay)) {
        m_structureTimerStarted = true;
        return;
    }
    DoStructureChange(m_lastStructureChangeNode, m_lastStructureChangeReason);
}

void TBaseTree::stopStructureTimer()
{
    if (m_structureTimerStarted) {
        m_structureTimerStarted = false;
        m_host->StopTimer(StructureChangeTimer);
    }
}

void TBaseTree::Change(PTreeNode node)
{
    AdviseChangeEvent(false, node, crIgnore);
    if (Updating())
        return;
    // The same choice as in flushStructureChange. DoChange stops ChangeTimer unconditionally, so
    // no flag is kept for it.
    if (m_changeDelay == 0 || m_states.Contains(tsSynchMode)
        || !m_host->StartTimer(ChangeTimer, m_changeDelay))
        DoChange(m_lastChangedNode);
}

void TBaseTree::HandleTimer(int id)
{
    // Each known timer id runs its own action; any other id goes to windowTimer.
    switch (id) {
    case ChangeTimer:
        DoChange(m_lastChangedNode);
        break;
    case StructureChangeTimer:
        DoStructureChange(m_lastStructureChangeNode, m_lastStructureChangeReason);
        break;
    case ScrollTimer:
        ScrollTimerExpired();
        break;
    case SearchTimer:
        EndIncrementalSearch();
        break;
    default:
        windowTimer(id);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Dispatchers

void TBaseTree::DoChange(PTreeNode node)
{
    m_host->StopTimer(ChangeTimer);
    // The report is done before the handler runs, so a change the handler causes is new.
    m_states.Exclude(tsChangePending);
    m_lastChangedNode = nullptr;
    if (OnChange)
        OnChange(*this, outside(node, m_root));
}

void TBaseTree::DoStructureChange(PTreeNode node, TChangeReason reason)
{
    stopStructureTimer();
    // Pending state, node and reason are all reset before the handler runs. Structure changes the
    // handler causes then start a fresh accumulation from crIgnore instead of merging into the
    // report being delivered.
    m_states.Exclude(tsStructureChangePending);
    m_lastStructureChangeNode = nullptr;
    m_lastStructureChangeReason = crIgnore;
    if (OnStructureChange)
        OnStructureChange(*this, outside(node, m_root), reason);
}

bool TBaseTree::DoChecking(PTreeNode node, TCheckState& newCheckState)
{
    // A read-only tree refuses without asking the handler. Otherwise the handler may veto the
    // change or alter newCheckState.
    if (ReadOnly())
        return false;
    bool allowed = true;
    if (OnChecking)
        OnChecking(*this, outside(node, m_root), newCheckState, allowed);
    return allowed;
}

void TBaseTree::DoChecked(PTreeNode node)
{
    if (OnChecked)
        OnChecked(*this, outside(node, m_root));
}

bool TBaseTree::DoCollapsing(PTreeNode node)
{
    bool allowed = true;
    if (OnCollapsing)
        OnCollapsing(*this, outside(node, m_root), allowed);
    return allowed;
}

void TBaseTree::DoCollapsed(PTreeNode node)
{
    if (OnCollapsed)
        OnCollapsed(*this, outside(node, m_root));
}

bool TBaseTree::DoExpanding(PTreeNode node)
{
    bool allowed = true;
    if (OnExpanding)
        OnExpanding(*this, outside(node, m_root), allowed);
    return allowed;
}

void TBaseTree::DoExpanded(PTreeNode node)
{
    if (OnExpanded)
        OnExpanded(*this, outside(node, m_root));
}

int TBaseTree::DoCompare(PTreeNode node1, PTreeNode node2, TColumnIndex column)
{
    // Without a handler every pair compares equal (0).
    int result = 0;
    if (OnCompareNodes)
        OnCompareNodes(*this, outside(node1, m_root), outside(node2, m_root), column, result);
    return result;
}

bool TBaseTree::DoFocusChanging(
    PTreeNode oldNode, PTreeNode newNode, TColumnIndex oldColumn, TColumnIndex newColumn)
{
    bool allowed = true;
    if (OnFocusChanging)
        OnFocusChanging(*this, outside(oldNode, m_root), outside(newNode, m_root), oldColumn,
            newColumn, allowed);
    return allowed;
}

void TBaseTree::DoFocusChange(PTreeNode node, TColumnIndex column)
{
    if (OnFocusChanged)
        OnFocusChanged(*this, outside(node, m_root), column);
}

void TBaseTree::DoFreeNode(PTreeNode node)
{
    // The hot node is forgotten before the handler runs, so m_hotNode cannot point at the freed
    // node afterwards. This node is handed over as is, not through outside.
    if (m_hotNode == node)
        m_hotNode = nullptr;
    if (OnFreeNode)
        OnFreeNode(*this, node);
}

int TBaseTree::DoGetImageIndex(
    PTreeNode node, TTreeImageKind kind, TColumnIndex column, bool& ghosted)
{
    int index = -1;
    // Without a handler the result is -1 with ghosted false.
    ghosted = false;
    if (OnGetImageIndex)
        OnGetImageIndex(*this, outside(node, m_root), kind, column, ghosted, index);
    return index;
}

void TBaseTree::DoInitNode(PTreeNode parent, PTreeNode node, TTreeNodeInitStates& initStates)
{
    // The init states are cleared first, so the handler only adds to an empty set. The parent goes
    // through outside; the node being initialised does not.
    initStates = {};
    if (OnInitNode)
        OnInitNode(*this, outside(parent, m_root), node, initStates);
}

void TBaseTree::DoInitChildren(PTreeNode node, std::uint32_t& childCount)
{
    // Without a handler childCount keeps whatever value the caller passed in.
    if (OnInitChildren)
        OnInitChildren(*this, outside(node, m_root), childCount);
}

void TBaseTree::DoReset(PTreeNode node)
{
    if (OnResetNode)
        OnResetNode(*this, outside(node, m_root));
}

void TBaseTree::DoStateChange(TTreeStates enter, TTreeStates leave)
{
    // The handler runs only if a state would actually change: entering one not yet set, or leaving
    // one that is set. For example, with m_states {tsEditing}, entering {tsEditing} fires nothing.
    // The handler sees the states from before the change, since m_states is updated after it. A
    // state given in both enter and leave ends up cleared, because leave is subtracted after enter
    // is added.
    bool changes = !(enter - m_states).Empty() || !(leave * m_states).Empty();
    if (changes && OnStateChange)
        OnStateChange(*this, enter, leave);
    m_states = (m_states + enter) - leave;
}

void TBaseTree::DoUpdating(TTreeUpdateState state)
{
    if (OnUpdating)
        OnUpdating(*this, state);
}

void TBaseTree::DoSaveNode(PTreeNode node, TStream& stream)
{
    if (OnSaveNode)
        OnSaveNode(*this, outside(node, m_root), stream);
}

// The stream is passed to the handler as is; nothing here reads from it.
void TBaseTree::DoLoadNode(PTreeNode node, TStream& stream)
{
    if (OnLoadNode)
        OnLoadNode(*this, outside(node, m_root), stream);
}

bool TBaseTree::DoNodeMoving(PTreeNode node, PTreeNode target)
{
    bool allowed = true;
    if (OnNodeMoving)
        OnNodeMoving(*this, outside(node, m_root), outside(target, m_root), allowed);
    return allowed;
}

void TBaseTree::DoNodeMoved(PTreeNode node)
{
    if (OnNodeMoved)
        OnNodeMoved(*this, outside(node, m_root));
}

bool TBaseTree::DoNodeCopying(PTreeNode node, PTreeNode target)
{
    bool allowed = true;
    if (OnNodeCopying)
        OnNodeCopying(*this, outside(node, m_root), outside(target, m_root), allowed);
    return allowed;
}

void TBaseTree::DoNodeCopied(PTreeNode node)
{
    if (OnNodeCopied)
        OnNodeCopied(*this, outside(node, m_root));
}

void TBaseTree::DoScroll(int deltaX, int deltaY)
{
    if (OnScroll)
        OnScroll(*this, deltaX, deltaY);
}

void TBaseTree::DoMeasureItem(TCanvas* targetCanvas, PTreeNode node, int& nodeHeight)
{
    // nodeHeight arrives holding the caller's value, and the handler may overwrite it.
    if (OnMeasureItem)
        OnMeasureItem(*this, targetCanvas, outside(node, m_root), nodeHeight);
}

} // namespace treeview
