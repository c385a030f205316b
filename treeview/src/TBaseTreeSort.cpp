// TBaseTree: sorting child lists through the owner's OnCompareNodes, one list (Sort) or all of
// them (SortTree). The automatic sorts of toAutoSort are started by AddChild, SetChildCount and
// EndUpdate.
//
// The children are sorted as an array of node pointers with a stable top-down merge sort (the
// first n/2 nodes, then the other (n+1)/2, then a merge), and relinked only once the sort is
// done: a compare handler that raises leaves the list exactly as it was.
#include "treeview/TBaseTree.h"

#include <algorithm>
#include <vector>

namespace treeview {

namespace {

// takeSecond(a, b) tells whether b, from the later run, goes before a, from the earlier one;
// equal nodes keep their order.
template <class TakeSecond>
void mergeSort(PTreeNode* nodes, PTreeNode* scratch, std::size_t count, TakeSecond& takeSecond)
{
    if (count < 2)
        return;
    std::size_t half = count / 2;
    mergeSort(nodes, scratch, half, takeSecond);
    mergeSort(nodes + half, scratch, count - half, takeSecond);
    PTreeNode* a = nodes;
    PTreeNode* aEnd = nodes + half;
    PTreeNode* b = aEnd;
    PTreeNode* bEnd = nodes + count;
    PTreeNode* out = scratch;
    while (a != aEnd && b != bEnd)
        *out++ = takeSecond(*a, *b) ? *b++ : *a++;
    // What is left of the later run is in place already.
    out = std::copy(a, aEnd, out);
    std::copy(scratch, out, nodes);
}

} // namespace

void TBaseTree::Sort(PTreeNode node, TColumnIndex column, TSortDirection direction, bool doInit)
{
    InterruptValidation();
    // FIXME: a pending edit is dropped and a running one ended (or the sort refused) once
    // in-place editing exists.
    if (!node)
        node = m_root;
    if (!(node->States & vsHasChildren))
        return;
    if (doInit) {
        createChildren(node);
        for (PTreeNode child = node->FirstChild; child; child = child->NextSibling)
            initialize(child);
    }

    if (node->ChildCount > 1) {
        std::vector<PTreeNode> children;
        children.reserve(node->ChildCount);
        for (PTreeNode child = node->FirstChild; child; child = child->NextSibling)
            children.push_back(child);
        std::vector<PTreeNode> scratch(children.size());
        if (direction == sdAscending) {
            auto takeSecond
                = [&](PTreeNode a, PTreeNode b) { return DoCompare(a, b, column) > 0; };
            mergeSort(children.data(), scratch.data(), children.size(), takeSecond);
        } else {
            auto takeSecond
                = [&](PTreeNode a, PTreeNode b) { return DoCompare(a, b, column) < 0; };
            mergeSort(children.data(), scratch.data(), children.size(), takeSecond);
        }

        PTreeNode previous = nullptr;
        std::uint32_t index = 0;
        for (PTreeNode child : children) {
            child->Index = index++;
            child->PrevSibling = previous;
            if (previous)
                previous->NextSibling = child;
            previous = child;
        }
        previous->NextSibling = nullptr;
        node->FirstChild = children.front();
        node->LastChild = previous;
        InvalidateCache();
    }

    if (!Updating()) {
        ValidateCache();
        repaint();
    }
}

void TBaseTree::SortTree(TColumnIndex column, TSortDirection direction, bool doInit)
{
    {
        InternalUpdate update(*this);
        try {
            if (column > -2) {
                // Each list is sorted before the walk enters it, so the walk follows the new
                // order; an uninitialised node is passed by with its subtree.
                Sort(m_root, column, direction, doInit);
                PTreeNode run = m_root->FirstChild;
                while (run) {
                    if (doInit)
                        initialize(run);
                    if (run->States & vsInitialized) {
                        Sort(run, column, direction, doInit);
                        if (run->FirstChild) {
                            run = run->FirstChild;
                            continue;
                        }
                    }
                    while (run != m_root && !run->NextSibling)
                        run = run->Parent;
                    run = run == m_root ? nullptr : run->NextSibling;
                }
            }
        } catch (...) {
            InvalidateCache();
            throw;
        }
        InvalidateCache();
    }
    if (!Updating()) {
        ValidateCache();
        repaint();
    }
}

} // namespace treeview
