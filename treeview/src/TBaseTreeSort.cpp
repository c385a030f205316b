// TBaseTree: sorting child lists through the owner's OnCompareNodes, one list (Sort) or all of
// them (SortTree). The automatic sorts of toAutoSort are started by AddChild, SetChildCount and
// EndUpdate.
//
// The children are sorted as an array of node pointers with a stable top-down merge sort (the
// first n/2 nodes, then the other (n+1)/2, then a merge), and relinked only once the sort is
// done: a compare handler that raises leaves the list exactly as it was.
#include "treeview/TBaseTree.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

namespace treeview {

namespace {

// Sorted lists this long and longer keep their order in an array (ChildOrder).
constexpr std::size_t MinimumKeptList = 64;

// takeSecond(a, b) tells whether b, from the later run, goes before a, from the earlier one;
// equal nodes keep their order. Sorts the count (at least 2) nodes of from into to; on entry both
// hold the same nodes in the same order, and from is left in any order. Each level of the split
// merges from one array into the other, so no merge copies its result back. Both arrays have a
// slot past count that the fetches ahead may read. The comparisons are those of the plain
// top-down merge sort, in the same order: the owner sees every one of them.
template <class TakeSecond>
void mergeSort(PTreeNode* from, PTreeNode* to, std::size_t count, TakeSecond& takeSecond,
    std::size_t dataOffset)
{
    if (count == 2) {
        std::size_t second = takeSecond(from[0], from[1]);
        to[0] = from[second];
        to[1] = from[second ^ 1];
        return;
    }
    std::size_t half = count / 2;
    if (half > 1)
        mergeSort(to, from, half, takeSecond, dataOffset);
    mergeSort(to + half, from + half, count - half, takeSecond, dataOffset);
    PTreeNode* a = from;
    PTreeNode* aEnd = from + half;
    PTreeNode* b = aEnd;
    PTreeNode* bEnd = from + count;
    PTreeNode* out = to;
    do {
        // The next compare reads the node after a or the one after b: both are fetched while
        // the owner compares these two.
        __builtin_prefetch(reinterpret_cast<const std::byte*>(a[1]) + dataOffset);
        __builtin_prefetch(reinterpret_cast<const std::byte*>(b[1]) + dataOffset);
        *out++ = takeSecond(*a, *b) ? *b++ : *a++;
    } while (a != aEnd && b != bEnd);
    out = std::copy(a, aEnd, out);
    std::copy(b, bEnd, out);
}

} // namespace

std::vector<PTreeNode> TBaseTree::collectChildren(PTreeNode node) const
{
    // A list sorted before lies in its array: no links to follow, and every fetch of the user
    // data can be under way at once.
    if (const std::vector<PTreeNode>* kept = m_childOrder.Find(node)) {
        for (PTreeNode child : *kept)
            __builtin_prefetch(reinterpret_cast<const std::byte*>(child) + m_userDataOffset);
        return *kept;
    }
    // The list is walked from both ends at once: each step's two loads do not wait for each
    // other, which halves the time spent waiting for nodes that are not in the cache. The user
    // data, which the comparisons read next, is fetched on the way.
    std::vector<PTreeNode> children(node->ChildCount);
    std::size_t front = 0, back = children.size();
    PTreeNode first = node->FirstChild, last = node->LastChild;
    auto take = [&](PTreeNode child, std::size_t at) {
        __builtin_prefetch(reinterpret_cast<const std::byte*>(child) + m_userDataOffset);
        children[at] = child;
    };
    while (first && front < back) {
        take(first, front++);
        if (first == last || front == back)
            break;
        take(last, --back);
        PTreeNode next = first->NextSibling;
        if (next == last)
            break;
        first = next;
        last = last->PrevSibling;
    }
    Assert(front == back, "Child list and ChildCount differ.");
    return children;
}

PTreeNode TBaseTree::warmChildLists(PTreeNode first) const
{
    // A whole-tree sort meets most nodes for the first time when it collects a child list, and
    // waits for each of them in turn. Walking the lists of several siblings side by side first
    // keeps many of those fetches under way at once; the sorts then find the nodes in the cache.
    constexpr std::size_t Lists = 8;
    PTreeNode cursors[2 * Lists];
    std::size_t count = 0;
    PTreeNode last = first;
    std::size_t lists = 0;
    for (PTreeNode run = first; run && lists < Lists; run = run->NextSibling) {
        if (run->ChildCount < 2)
            continue;
        last = run;
        ++lists;
        // A list sorted before is fetched through its array, with no links to wait for.
        if (const std::vector<PTreeNode>* kept = m_childOrder.Find(run)) {
            for (PTreeNode child : *kept)
                __builtin_prefetch(reinterpret_cast<const std::byte*>(child) + m_userDataOffset);
            continue;
        }
        cursors[count++] = run->FirstChild;
        cursors[count++] = run->LastChild;
    }
    // Each list is walked from both ends until they meet; a pair stops when its cursors cross.
    for (bool busy = true; busy;) {
        busy = false;
        for (std::size_t i = 0; i < count; i += 2) {
            PTreeNode& front = cursors[i];
            PTreeNode& back = cursors[i + 1];
            if (!front || !back || front == back || front->PrevSibling == back)
                continue;
            __builtin_prefetch(reinterpret_cast<const std::byte*>(front) + m_userDataOffset);
            __builtin_prefetch(reinterpret_cast<const std::byte*>(back) + m_userDataOffset);
            front = front->NextSibling;
            if (front != back)
                back = back->PrevSibling;
            // The walk has no result but its memory traffic; this keeps the compiler from
            // dropping it.
            asm volatile("" : : "r"(front), "r"(back));
            busy = true;
        }
    }
    return last;
}

void TBaseTree::Sort(PTreeNode node, TColumnIndex column, TSortDirection direction, bool doInit)
{
    InterruptValidation();
    // The nodes move under the editor: a waiting edit is dropped, and a running one must end.
    if (m_states.Contains(tsEditPending))
        dropWaitingEdit();
    if (m_states.Contains(tsEditing) && !DoEndEdit())
        return;
    if (!node)
        node = m_root;
    if (!(node->States & vsHasChildren))
        return;
    if (doInit)
        createChildren(node);
    if (node->ChildCount < 2) {
        m_childOrder.Drop(node);
        if (doInit && node->FirstChild)
            initialize(node->FirstChild);
        return;
    }

    std::vector<PTreeNode> children = collectChildren(node);
    // Initialising hands nodes to the owner, who may change the list: it is walked by its links
    // while that happens and taken again afterwards.
    if (doInit && std::any_of(children.begin(), children.end(), [](PTreeNode child) {
            return !(child->States & vsInitialized);
        })) {
        for (PTreeNode child = node->FirstChild; child; child = child->NextSibling)
            initialize(child);
        children = collectChildren(node);
    }

    if (children.size() > 1) {
        // Two copies of the list, each with a slot past its end (holding a node, as any slot
        // the fetches ahead read must); the sorted order ends in the second.
        std::size_t count = children.size();
        std::unique_ptr<PTreeNode[]> buffer(new PTreeNode[2 * (count + 1)]);
        PTreeNode* from = buffer.get();
        PTreeNode* to = from + count + 1;
        std::copy(children.begin(), children.end(), from);
        std::copy(children.begin(), children.end(), to);
        from[count] = to[count] = children.back();
        auto sortWith = [&](auto compare) {
            if (direction == sdAscending) {
                auto takeSecond = [&](PTreeNode a, PTreeNode b) { return compare(a, b) > 0; };
                mergeSort(from, to, count, takeSecond, m_userDataOffset);
            } else {
                auto takeSecond = [&](PTreeNode a, PTreeNode b) { return compare(a, b) < 0; };
                mergeSort(from, to, count, takeSecond, m_userDataOffset);
            }
        };
        // Every compare a sort makes goes to the owner; where DoCompare is known to do nothing
        // else, the handler is called straight from the merge.
        if (OnCompareNodes && typeid(*this) == *m_directCompareType) {
            sortWith([this, column](PTreeNode a, PTreeNode b) {
                int result = 0;
                OnCompareNodes(*this, a, b, column, result);
                return result;
            });
        } else {
            sortWith([this, column](PTreeNode a, PTreeNode b) { return DoCompare(a, b, column); });
        }
        std::copy(to, to + count, children.begin());

        PTreeNode previous = children.front();
        previous->Index = 0;
        previous->PrevSibling = nullptr;
        for (std::size_t i = 1; i < children.size(); ++i) {
            PTreeNode child = children[i];
            child->Index = static_cast<std::uint32_t>(i);
            child->PrevSibling = previous;
            previous->NextSibling = child;
            previous = child;
        }
        previous->NextSibling = nullptr;
        node->FirstChild = children.front();
        node->LastChild = previous;
        node->ChildFlags &= ~cfIndexesStale;
        // The list now lies in memory in an order unrelated to its own: walks read ahead in
        // its array. Short lists are walked quickly enough without.
        if (children.size() >= MinimumKeptList)
            m_childOrder.Set(node, std::move(children));
        else
            m_childOrder.Drop(node);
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
                PTreeNode warmParent = nullptr;
                std::uint32_t warmIndex = 0;
                while (run) {
                    if (doInit)
                        initialize(run);
                    // Only a node that has or may have children has a list to sort.
                    if ((run->States & (vsInitialized | vsHasChildren))
                        == (vsInitialized | vsHasChildren)) {
                        if (run->ChildCount > 1
                            && (run->Parent != warmParent || run->Index > warmIndex)) {
                            warmParent = run->Parent;
                            warmIndex = warmChildLists(run)->Index;
                        }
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
