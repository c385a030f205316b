// TBaseTree: walking the nodes in tree order, all of them or only those on display, forwards and
// backwards, with or without initialising them; levels, ancestry and the selection in tree order.
// Geometry (where nodes are on screen) is in TBaseTreeGeometry.cpp.
//
// Every walk is built from a few helpers that take an `init` flag: with it, the node a walk
// returns is initialised and children are created on demand (the owner's OnInitNode and
// OnInitChildren fire as nodes are visited); without it only existing links are followed. The
// NoInit walks are const in spirit and cast the flag away only to share the code.
#include "treeview/TBaseTree.h"

namespace treeview {

namespace {

bool isVisible(PTreeNode node) noexcept
{
    return node->States & vsVisible;
}

bool isExpanded(PTreeNode node) noexcept
{
    return node->States & vsExpanded;
}

} // namespace

void TBaseTree::assertNotRoot(PTreeNode node) const
{
    Assert(node != m_root, "Node must not be the hidden root node.");
}

// ---------------------------------------------------------------------------------------------
// The helpers

PTreeNode TBaseTree::walkNext(PTreeNode node, bool init)
{
    if (init)
        createChildren(node);
    PTreeNode result = node->FirstChild;
    while (!result) {
        if (node->NextSibling) {
            result = node->NextSibling;
            break;
        }
        node = node->Parent;
        if (node == m_root)
            return nullptr;
    }
    if (init)
        initialize(result);
    return result;
}

PTreeNode TBaseTree::walkPrevious(PTreeNode node, bool init)
{
    PTreeNode result = node->PrevSibling;
    if (!result)
        return node->Parent == m_root ? nullptr : node->Parent;
    if (init)
        initialize(result);
    if (PTreeNode last = lastDescendant(result, init))
        result = last;
    return result;
}

PTreeNode TBaseTree::lastDescendant(PTreeNode node, bool init)
{
    PTreeNode result = nullptr;
    for (;;) {
        if (init)
            createChildren(node);
        else if (node != m_root && !(node->States & vsHasChildren))
            break;
        PTreeNode child = node->LastChild;
        if (!child)
            break;
        if (init)
            initialize(child);
        result = node = child;
    }
    return result;
}

PTreeNode TBaseTree::lastVisibleChild(PTreeNode node, bool init)
{
    if (node != m_root && (!isExpanded(node) || !FullyVisible(node)))
        return nullptr;
    if (init)
        createChildren(node);
    for (PTreeNode child = node->LastChild; child; child = child->PrevSibling) {
        if (init)
            initialize(child);
        if (isVisible(child))
            return child;
    }
    return nullptr;
}

PTreeNode TBaseTree::lastVisibleDescendant(PTreeNode node, bool init)
{
    // Only the first step needs the full visibility test: each later node is a visible child of
    // an expanded node on display.
    PTreeNode result = lastVisibleChild(node, init);
    for (PTreeNode run = result; run && isExpanded(run);) {
        if (init)
            createChildren(run);
        PTreeNode child = run->LastChild;
        while (child) {
            if (init)
                initialize(child);
            if (isVisible(child))
                break;
            child = child->PrevSibling;
        }
        if (!child)
            break;
        result = run = child;
    }
    return result;
}

PTreeNode TBaseTree::visibleSibling(PTreeNode node, bool forward, bool init)
{
    for (PTreeNode run = forward ? node->NextSibling : node->PrevSibling; run;
         run = forward ? run->NextSibling : run->PrevSibling) {
        if (init)
            initialize(run);
        if (isVisible(run))
            return run;
    }
    return nullptr;
}

PTreeNode TBaseTree::nextVisibleAfterBranch(PTreeNode node, bool init)
{
    // node's parent is on display here, so a visible sibling of node or of an ancestor is too.
    for (;;) {
        if (PTreeNode sibling = visibleSibling(node, true, init))
            return sibling;
        node = node->Parent;
        if (node == m_root)
            return nullptr;
    }
}

PTreeNode TBaseTree::firstHiddenOnPath(PTreeNode node) const
{
    // The nodes on display form a prefix of the path from the top: find where it ends. Climbing
    // remembers the highest failure, which is the first one seen from the top.
    PTreeNode hidden = nullptr;
    for (PTreeNode run = node; run != m_root; run = run->Parent) {
        if (!isVisible(run) || (run->Parent != m_root && !isExpanded(run->Parent)))
            hidden = run;
    }
    return hidden;
}

PTreeNode TBaseTree::nextVisible(PTreeNode node, bool init)
{
    // From a node off display, continue after the whole branch that is off display with it:
    // a hidden node's own branch, or everything below a collapsed parent.
    if (PTreeNode hidden = firstHiddenOnPath(node)) {
        if (hidden->Parent != m_root && !isExpanded(hidden->Parent))
            hidden = hidden->Parent;
        return nextVisibleAfterBranch(hidden, init);
    }
    if (isExpanded(node)) {
        if (init)
            createChildren(node);
        if (PTreeNode child = node->FirstChild) {
            if (init)
                initialize(child);
            if (isVisible(child))
                return child;
            if (PTreeNode sibling = visibleSibling(child, true, init))
                return sibling;
        }
    }
    return nextVisibleAfterBranch(node, init);
}

PTreeNode TBaseTree::previousVisible(PTreeNode node, bool init)
{
    PTreeNode start = node;
    if (PTreeNode hidden = firstHiddenOnPath(node)) {
        // Below a collapsed parent the parent itself is the node shown before.
        if (hidden->Parent != m_root && !isExpanded(hidden->Parent))
            return hidden->Parent;
        start = hidden;
    }
    if (PTreeNode sibling = visibleSibling(start, false, init)) {
        PTreeNode last = lastVisibleDescendant(sibling, init);
        return last ? last : sibling;
    }
    return start->Parent == m_root ? nullptr : start->Parent;
}

// ---------------------------------------------------------------------------------------------
// First

PTreeNode TBaseTree::GetFirst()
{
    return GetFirstChild(nullptr);
}

PTreeNode TBaseTree::GetFirstChild(PTreeNode node)
{
    if (!node)
        node = m_root;
    if (node != m_root) {
        initialize(node);
        if (!(node->States & vsHasChildren))
            return nullptr;
        createChildren(node);
    }
    PTreeNode result = node->FirstChild;
    if (result)
        initialize(result);
    return result;
}

PTreeNode TBaseTree::GetFirstVisible()
{
    return GetFirstVisibleChild(nullptr);
}

PTreeNode TBaseTree::GetFirstVisibleChild(PTreeNode node)
{
    PTreeNode first = GetFirstChild(node);
    if (!first || isVisible(first))
        return first;
    return visibleSibling(first, true, true);
}

PTreeNode TBaseTree::GetFirstSelected()
{
    return GetNextSelected(nullptr);
}

PTreeNode TBaseTree::GetFirstCutCopy()
{
    return GetNextCutCopy(nullptr);
}

PTreeNode TBaseTree::GetFirstNoInit() const noexcept
{
    return m_root->FirstChild;
}

PTreeNode TBaseTree::GetFirstVisibleNoInit() const noexcept
{
    for (PTreeNode run = m_root->FirstChild; run; run = run->NextSibling) {
        if (isVisible(run))
            return run;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Next

PTreeNode TBaseTree::GetNext(PTreeNode node)
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    PTreeNode next = walkNext(node, true);
    // A walk over a sorted list would wait for each node in turn.
    if (next)
        m_walkAhead.FetchAhead(next);
    return next;
}

PTreeNode TBaseTree::GetNextSibling(PTreeNode node)
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    PTreeNode result = node->NextSibling;
    if (result)
        initialize(result);
    return result;
}

PTreeNode TBaseTree::GetNextVisible(PTreeNode node)
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    return nextVisible(node, true);
}

PTreeNode TBaseTree::GetNextVisibleSibling(PTreeNode node)
{
    Assert(node && node != m_root, "Invalid parameter.");
    return visibleSibling(node, true, true);
}

PTreeNode TBaseTree::GetNextSelected(PTreeNode node)
{
    if (SelectedCount() == 0)
        return nullptr;
    // Selected nodes exist already, so the walk steps over existing nodes only and initialises
    // just what it returns.
    PTreeNode run = node ? GetNextNoInit(node) : GetFirstNoInit();
    while (run && !(run->States & vsSelected))
        run = walkNext(run, false);
    if (run)
        initialize(run);
    return run;
}

PTreeNode TBaseTree::GetNextCutCopy(PTreeNode node)
{
    if (!m_states.ContainsAny({ tsCutPending, tsCopyPending }))
        return nullptr;
    PTreeNode run = node ? GetNextNoInit(node) : GetFirstNoInit();
    while (run && !(run->States & vsCutOrCopy))
        run = walkNext(run, false);
    if (run)
        initialize(run);
    return run;
}

PTreeNode TBaseTree::GetNextInitialized(PTreeNode node)
{
    PTreeNode run = node ? GetNextNoInit(node) : GetFirstNoInit();
    while (run && !(run->States & vsInitialized))
        run = walkNext(run, false);
    return run;
}

PTreeNode TBaseTree::GetNextNoInit(PTreeNode node) const
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    return const_cast<TBaseTree*>(this)->walkNext(node, false);
}

PTreeNode TBaseTree::GetNextVisibleNoInit(PTreeNode node) const
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    return const_cast<TBaseTree*>(this)->nextVisible(node, false);
}

// ---------------------------------------------------------------------------------------------
// Previous

PTreeNode TBaseTree::GetPrevious(PTreeNode node)
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    Assert(node->States & vsInitialized, "Node must already be initialized.");
    return walkPrevious(node, true);
}

PTreeNode TBaseTree::GetPreviousSibling(PTreeNode node)
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    PTreeNode result = node->PrevSibling;
    if (result)
        initialize(result);
    return result;
}

PTreeNode TBaseTree::GetPreviousVisible(PTreeNode node)
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    Assert(node->States & vsInitialized, "Node must already be initialized.");
    return previousVisible(node, true);
}

PTreeNode TBaseTree::GetPreviousVisibleSibling(PTreeNode node)
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    return visibleSibling(node, false, true);
}

PTreeNode TBaseTree::GetPreviousNoInit(PTreeNode node) const
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    return const_cast<TBaseTree*>(this)->walkPrevious(node, false);
}

PTreeNode TBaseTree::GetPreviousVisibleNoInit(PTreeNode node) const
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    return const_cast<TBaseTree*>(this)->previousVisible(node, false);
}

PTreeNode TBaseTree::GetPreviousVisibleSiblingNoInit(PTreeNode node) const
{
    if (!node)
        return nullptr;
    assertNotRoot(node);
    return const_cast<TBaseTree*>(this)->visibleSibling(node, false, false);
}

// ---------------------------------------------------------------------------------------------
// Last

PTreeNode TBaseTree::GetLast(PTreeNode node)
{
    return lastDescendant(node ? node : m_root, true);
}

PTreeNode TBaseTree::GetLastChild(PTreeNode node)
{
    if (!node)
        node = m_root;
    if (node != m_root) {
        initialize(node);
        createChildren(node);
    }
    PTreeNode result = node->LastChild;
    if (result)
        initialize(result);
    return result;
}

PTreeNode TBaseTree::GetLastVisible(PTreeNode node)
{
    return lastVisibleDescendant(node ? node : m_root, true);
}

PTreeNode TBaseTree::GetLastVisibleChild(PTreeNode node)
{
    return lastVisibleChild(node ? node : m_root, true);
}

PTreeNode TBaseTree::GetLastNoInit(PTreeNode node) const noexcept
{
    return const_cast<TBaseTree*>(this)->lastDescendant(node ? node : m_root, false);
}

PTreeNode TBaseTree::GetLastChildNoInit(PTreeNode node) const noexcept
{
    if (!node)
        node = m_root;
    if (node != m_root && !(node->States & vsHasChildren))
        return nullptr;
    return node->LastChild;
}

PTreeNode TBaseTree::GetLastVisibleNoInit(PTreeNode node) const
{
    return const_cast<TBaseTree*>(this)->lastVisibleDescendant(node ? node : m_root, false);
}

PTreeNode TBaseTree::GetLastVisibleChildNoInit(PTreeNode node) const
{
    return const_cast<TBaseTree*>(this)->lastVisibleChild(node ? node : m_root, false);
}

// ---------------------------------------------------------------------------------------------
// Levels, ancestry and the selection in tree order

std::uint32_t TBaseTree::GetNodeLevel(PTreeNode node) const noexcept
{
    std::uint32_t level = 0;
    nodeLevelOf(node, level);
    return level;
}

PTreeNode TBaseTree::GetVisibleParent(PTreeNode node) const
{
    Assert(node != nullptr, "Invalid parameter.");
    if (node == m_root)
        return nullptr;
    PTreeNode hidden = firstHiddenOnPath(node);
    PTreeNode parent = (hidden ? hidden : node)->Parent;
    return parent == m_root ? nullptr : parent;
}

TNodeArray TBaseTree::GetSortedSelection(bool resolve) const
{
    TNodeArray result;
    std::size_t count = SelectedCount();
    if (count == 0)
        return result;
    // The array holds the counted nodes only: a node whose vsSelected bit was set without it
    // entering the selection must not make the walk write past them.
    result.reserve(count);
    PTreeNode run = m_root->FirstChild;
    while (run && result.size() < count) {
        if (!(run->States & vsSelected)) {
            run = GetNextNoInit(run);
            continue;
        }
        result.push_back(run);
        if (!resolve) {
            run = GetNextNoInit(run);
            continue;
        }
        // Skip the subtree of a selected node.
        while (run != m_root && !run->NextSibling)
            run = run->Parent;
        run = run == m_root ? nullptr : run->NextSibling;
    }
    return result;
}

} // namespace treeview
