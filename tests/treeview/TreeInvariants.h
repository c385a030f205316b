// Checks everything a tree keeps exact: links both ways, sibling indexes, ChildCount, TotalCount,
// TotalHeight by visibility and expansion, VisibleCount, vsAllChildrenHidden, the selection
// store against the vsSelected bits, the position cache in use against the rows on display, and
// that the tree's node references point into the tree.
// CheckNavigation checks the walks and the node positions against the links.
#pragma once

#include "treeview/TBaseTree.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace treetest {

using namespace treeview;

// Passed by value to CheckTreeInvariants; the default options demand dense indexes. With
// DenseIndexes false, sibling indexes 0, 2, 5 pass, but with it true the second child fails, since
// its Index 2 differs from its place 1.
struct InvariantOptions {
    // DeleteNode without reindexing leaves gaps; indexes must then only rise.
    bool DenseIndexes = true;
};

// The node's place as child indexes from the top ("/2/0"); "root" for the root.
inline std::string NodePath(const TBaseTree& tree, PTreeNode node)
{
    // A null node prints as "nil", so fault messages can name a missing node without crashing.
    if (!node)
        return "nil";
    if (node == tree.RootNode())
        return "root";
    std::vector<std::uint32_t> indexes;
    // Collects indexes from the node upward, stopping below the root or at a null Parent, so the
    // vector runs bottom-up. For a child at index 0 whose parent sits at index 2 under the root,
    // it holds {0, 2}, and the reversed loop below yields "/2/0".
    for (PTreeNode run = node; run && run != tree.RootNode(); run = run->Parent)
        indexes.push_back(run->Index);
    std::string path;
    // Appended piece by piece: GCC 12 warns falsely of overlapping copies in "/" + text at -O3.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        path += '/';
        path += std::to_string(*it);
    }
    return path;
}

// The node at a path like "/2/0" (existing nodes only), nullptr when there is none.
inline PTreeNode NodeByPath(const TBaseTree& tree, const std::string& path)
{
    // Compares the path of every node on the NoInit walk, so each call costs a full walk plus a
    // parent climb per node.
    for (PTreeNode n = tree.GetFirstNoInit(); n; n = tree.GetNextNoInit(n)) {
        if (NodePath(tree, n) == path)
            return n;
    }
    return nullptr;
}

// The paths of nodes, separated by blanks.
inline std::string NodePaths(const TBaseTree& tree, const TNodeArray& nodes)
{
    std::string result;
    for (PTreeNode n : nodes) {
        if (!result.empty())
            result += ' ';
        result += NodePath(tree, n);
    }
    return result;
}

// "" when every invariant holds, otherwise a description of the first one broken.
inline std::string CheckTreeInvariants(const TBaseTree& tree, InvariantOptions options = {})
{
    // Written at most once, because every check returns as soon as failed is called.
    std::ostringstream fault;
    PTreeNode root = tree.RootNode();
    // Returns the message so that each check can end the function with `return failed(...)`.
    auto failed = [&](PTreeNode node, const std::string& what) {
        fault << NodePath(tree, node) << ": " << what;
        return fault.str();
    };

    // The root is its own previous and next sibling and has no parent.
    if (root->Parent != nullptr || root->PrevSibling != root || root->NextSibling != root)
        return failed(root, "root links");
    // All three bits must be set on the root, not just any one of them.
    if ((root->States & (vsInitialized | vsExpanded | vsVisible))
        != (vsInitialized | vsExpanded | vsVisible))
        return failed(root, "root states");
    if (root->NodeHeight != tree.DefaultNodeHeight())
        return failed(root, "root NodeHeight differs from DefaultNodeHeight");
    if (root->States & vsAllChildrenHidden)
        return failed(root, "vsAllChildrenHidden on the root");
    if (TBaseTree::TreeFromNode(root) != &tree)
        return failed(root, "TreeFromNode");

    // Pre-order walk over the links, checking each child chain on the way.
    struct Entry {
        PTreeNode node;
        std::size_t parent;
        bool displayed;
    };
    // Children are appended behind the entry being processed, so every node's entry comes after
    // its parent's. The bottom-up pass relies on this. The root's parent slot (0) is never read.
    std::vector<Entry> order { { root, 0, false } };
    // Catches cycles and shared nodes during the walk. It later serves as the set of nodes in the
    // tree for the selection and reference checks.
    std::unordered_set<PTreeNode> seen { root };
    std::uint32_t displayedCount = 0;
    std::size_t keptLists = 0;
    // While the tree still owes a recomputation of vsAllChildrenHidden, that bit may be stale, so
    // its check is skipped.
    bool hiddenChildrenPending = tree.TreeStates().Contains(tsUpdateHiddenChildrenNeeded);
    // These bits belong only to an operation in progress; finding one on a node means that
    // operation was left half done.
    constexpr std::uint16_t transient = vsChecking | vsDeleting | vsClearing | vsToggling;

    for (std::size_t i = 0; i < order.size(); ++i) {
        PTreeNode node = order[i].node;
        // The root always shows its children. Any other node shows them only if it is itself
        // displayed and expanded.
        bool childrenDisplayed
            = node == root || (order[i].displayed && (node->States & vsExpanded));
        if (node != root && (node->States & transient))
            return failed(node, "a transient state bit is left set");

        std::uint32_t count = 0;
        bool anyVisible = false;
        PTreeNode previous = nullptr;
        for (PTreeNode child = node->FirstChild; child; child = child->NextSibling) {
            // insert reports false in .second when the child was already met.
            if (!seen.insert(child).second)
                return failed(child, "reached twice (a cycle or a shared node)");
            if (child->Parent != node)
                return failed(child, "Parent does not point to the node whose chain holds it");
            if (child->PrevSibling != previous)
                return failed(child, "PrevSibling does not mirror NextSibling");
            if (options.DenseIndexes ? child->Index != count
                                     : (previous && child->Index <= previous->Index))
                return failed(child, "Index out of order");
            bool visible = child->States & vsVisible;
            anyVisible |= visible;
            bool displayed = childrenDisplayed && visible;
            // The bool adds 1 for each displayed child and 0 otherwise.
            displayedCount += displayed;
            order.push_back({ child, i, displayed });
            previous = child;
            ++count;
        }
        if (node->LastChild != previous)
            return failed(node, "LastChild is not the end of the chain");
        // When a kept order exists for the node, it must list exactly the chain's children, in
        // chain order and with no extra entries.
        if (const std::vector<PTreeNode>* kept = tree.KeptChildOrder().Find(node)) {
            ++keptLists;
            std::size_t at = 0;
            for (PTreeNode child = node->FirstChild; child; child = child->NextSibling, ++at) {
                if (at >= kept->size() || (*kept)[at] != child)
                    return failed(node, "the kept child order differs from the list");
            }
            if (at != kept->size())
                return failed(node, "the kept child order differs from the list");
        }
        if ((node->FirstChild == nullptr) != (count == 0))
            return failed(node, "FirstChild does not start the chain");
        if (node->ChildCount != count)
            return failed(node,
                "ChildCount " + std::to_string(node->ChildCount) + ", children "
                    + std::to_string(count));
        // Only one direction is required: vsHasChildren may stand on a node that has no children
        // yet.
        if (count > 0 && !(node->States & vsHasChildren))
            return failed(node, "children without vsHasChildren");
        if (node != root && !hiddenChildrenPending) {
            // The bit is expected only when there are children and none is visible. Two hidden
            // children give true; no children give false.
            bool expected = count > 0 && !anyVisible;
            if (bool(node->States & vsAllChildrenHidden) != expected)
                return failed(node, "vsAllChildrenHidden wrong");
        }
    }

    // Totals bottom-up.
    std::vector<std::uint64_t> totalCount(order.size(), 1), childHeights(order.size(), 0);
    // Walks the order backwards, so every child's totals reach its parent before the parent is
    // checked. totalCount starts at 1 for the node itself.
    for (std::size_t i = order.size(); i-- > 0;) {
        PTreeNode node = order[i].node;
        // A node with NodeHeight 18, expanded, whose visible children total 18 and 36, expects 72;
        // collapsed, it expects 18. Hidden children add nothing to the height.
        std::uint64_t height
            = node->NodeHeight + ((node->States & vsExpanded) ? childHeights[i] : 0);
        if (node->TotalCount != totalCount[i])
            return failed(node,
                "TotalCount " + std::to_string(node->TotalCount) + ", expected "
                    + std::to_string(totalCount[i]));
        if (node->TotalHeight != height)
            return failed(node,
                "TotalHeight " + std::to_string(node->TotalHeight) + ", expected "
                    + std::to_string(height));
        if (i > 0) {
            // Hidden children still count toward TotalCount, though not toward the height.
            totalCount[order[i].parent] += totalCount[i];
            if (node->States & vsVisible)
                childHeights[order[i].parent] += height;
        }
    }
    // keptLists counts only the lists found for nodes in the tree, so a larger store total means
    // lists remain for nodes that are gone.
    if (keptLists != tree.KeptChildOrder().Lists())
        return failed(root, "kept child orders of nodes no longer in the tree");
    if (tree.VisibleCount() != displayedCount)
        return failed(root,
            "VisibleCount " + std::to_string(tree.VisibleCount()) + ", displayed nodes "
                + std::to_string(displayedCount));
    // The node store counts every node except the root, which is why the root's entry is
    // subtracted.
    if (tree.NodeMemory().LiveBlocks() != order.size() - 1)
        return failed(root,
            "node store holds " + std::to_string(tree.NodeMemory().LiveBlocks()) + " nodes, tree "
                + std::to_string(order.size() - 1));

    // A position cache in use holds the rows on display at its spacings, with their tops.
    const treeview::PositionCache& cache = tree.PositionCacheState();
    // Checked only while the tree uses the cache and the cache reports itself current.
    if (tree.TreeStates().Contains(tsUseCache) && cache.Current()) {
        const auto& entries = cache.Entries();
        const CacheMarks& marks = cache.Marks();
        std::uint64_t top = 0;
        std::size_t row = 0;
        std::size_t entry = 0;
        std::size_t mark = 0;
        for (PTreeNode n = tree.GetFirstVisibleNoInit(); n; n = tree.GetNextVisibleNoInit(n)) {
            // Every Spacing-th displayed row, counted from row 0, must be the next checkpoint,
            // with its top equal to the summed heights above it. A shorter entry list covers only
            // the leading rows.
            if (row % treeview::PositionCache::Spacing == 0 && entry < entries.size()) {
                if (entries[entry].Node != n || entries[entry].AbsoluteTop != top)
                    return failed(n, "checkpoint " + std::to_string(entry) + " is not this row");
                ++entry;
            }
            // Marks are checked only when there are any. From then on, each MarkSpacing-th row
            // must have one, matching both in node and in top.
            if (row % treeview::PositionCache::MarkSpacing == 0 && !marks.Nodes.empty()) {
                if (mark >= marks.Nodes.size() || marks.Nodes[mark] != n || marks.Tops[mark] != top)
                    return failed(n, "mark " + std::to_string(mark) + " is not this row");
                ++mark;
            }
            top += n->NodeHeight;
            ++row;
        }
        // Entries or marks left unconsumed lie past the last displayed row. Tops and Nodes must
        // also have equal lengths.
        if (entry != entries.size() || mark != marks.Nodes.size()
            || marks.Tops.size() != marks.Nodes.size())
            return failed(root, "the position cache holds rows past the last one");
    }

    // Cut and copy marks only while a cut or copy is pending; no check or full operation left
    // half done.
    bool cutOrCopyPending = tree.TreeStates().ContainsAny({ tsCutPending, tsCopyPending });
    // Starts at 1 to skip the root, which is always order[0].
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (!cutOrCopyPending && (order[i].node->States & vsCutOrCopy))
            return failed(order[i].node, "vsCutOrCopy without a pending cut or copy");
    }
    if (tree.TreeStates().ContainsAny(
            { tsCheckPropagation, tsExpanding, tsCollapsing, tsInAnimation }))
        return failed(root, "a check, full expand, full collapse or animation state is left set");

    // The selection store against the vsSelected bits.
    std::size_t selectedNodes = 0;
    for (std::size_t i = 1; i < order.size(); ++i)
        selectedNodes += (order[i].node->States & vsSelected) != 0;
    std::size_t live = 0;
    std::uintptr_t last = 0;
    // Strictly ascending values also rule out duplicate entries. Entries for which IsMarked holds
    // are skipped and are not counted as live.
    for (std::uintptr_t entry : tree.Selection().Entries()) {
        if (entry <= last)
            return failed(root, "selection entries not in ascending address order");
        last = entry;
        if (NodeSelection::IsMarked(entry))
            continue;
        PTreeNode node = NodeSelection::NodeOf(entry);
        if (!seen.contains(node) || node == root)
            return failed(root, "selection holds a node that is not in the tree");
        if (!(node->States & vsSelected))
            return failed(node, "in the selection store without vsSelected");
        ++live;
    }
    // Each live entry was shown to carry vsSelected and none repeats, so equal counts mean every
    // node with vsSelected is in the store.
    if (live != selectedNodes)
        return failed(root,
            std::to_string(selectedNodes) + " nodes have vsSelected, store holds "
                + std::to_string(live));
    if (tree.SelectedCount() != live)
        return failed(root, "SelectedCount differs from the store");

    // A null reference passes; the root and any node outside the walk fail.
    auto inTree
        = [&](PTreeNode node) { return node == nullptr || (node != root && seen.contains(node)); };
    if (!inTree(tree.FocusedNode()))
        return failed(root, "FocusedNode is not a node of the tree");
    if (!inTree(tree.RangeAnchor()))
        return failed(root, "RangeAnchor is not a node of the tree");
    if (!inTree(tree.HotNode()))
        return failed(root, "HotNode is not a node of the tree");
    if (!inTree(tree.DropTargetNode()))
        return failed(root, "DropTargetNode is not a node of the tree");
    // The input objects hold nodes across messages and must have let go of freed ones.
    if (!inTree(tree.Mouse().checkNode()))
        return failed(root, "the mouse's check node is not a node of the tree");
    if (!inTree(tree.Mouse().keyCheckNode()))
        return failed(root, "the space key's check node is not a node of the tree");
    if (!inTree(tree.Search().lastHit()))
        return failed(root, "the last search hit is not a node of the tree");
    if (!inTree(tree.Editor().node()))
        return failed(root, "the edited node is not a node of the tree");
    // A running edit needs its link and must sit on the focused node.
    if (tree.IsEditing() && (!tree.EditLink() || tree.Editor().node() != tree.FocusedNode()))
        return failed(root, "a running edit without its link or off the focused node");
    // The layout measures the widest node again when it changes, so it must not outlive it.
    if (!inTree(tree.Layout().WidestNode()))
        return failed(root, "the widest node is not a node of the tree");
    if (!tree.Layout().WidestNode() && tree.Layout().WidestExtent() != 0)
        return failed(root, "a widest extent without its node");
    // The clipboard skips its walks while its count says no node is marked.
    std::size_t marked = 0;
    for (std::size_t i = 1; i < order.size(); ++i)
        marked += (order[i].node->States & vsCutOrCopy) != 0;
    // MarkedAtMost is an upper bound, so it may exceed the real count but must never fall below
    // it.
    if (marked > tree.ClipboardState().MarkedAtMost())
        return failed(root,
            std::to_string(marked) + " nodes are marked cut or copied, the clipboard counts "
                + std::to_string(tree.ClipboardState().MarkedAtMost()));
    return "";
}

// "" when the NoInit walks, both ways, visit the nodes in the order of their links, the visible
// walks visit exactly the nodes on display, and every node on display is found at its position.
// Asks the owner nothing (unless heights are measured).
inline std::string CheckNavigation(TBaseTree& tree)
{
    // Builds its expectations from the links alone, then compares each walk and each position
    // lookup against them.
    PTreeNode root = tree.RootNode();
    std::vector<PTreeNode> all, shown;
    std::vector<PTreeNode> stack;
    // Children are pushed last-first so that the first child pops first, which gives a depth-first
    // pre-order matching the NoInit walk.
    for (PTreeNode n = root->LastChild; n; n = n->PrevSibling)
        stack.push_back(n);
    std::unordered_set<PTreeNode> onDisplay { root };
    while (!stack.empty()) {
        PTreeNode node = stack.back();
        stack.pop_back();
        all.push_back(node);
        // In pre-order a parent is settled before its children, so onDisplay already knows whether
        // the parent is displayed.
        bool parentShows = node->Parent == root
            || (onDisplay.contains(node->Parent) && (node->Parent->States & vsExpanded));
        if (parentShows && (node->States & vsVisible)) {
            onDisplay.insert(node);
            shown.push_back(node);
        }
        for (PTreeNode n = node->LastChild; n; n = n->PrevSibling)
            stack.push_back(n);
    }

    // Follows `next` from `first`, step by step, against the expected list. It reports the first
    // mismatch, a walk that runs past the list, or a walk that ends early.
    auto compare = [&](const char* walk, const std::vector<PTreeNode>& expected, PTreeNode first,
                       auto next) -> std::string {
        std::size_t i = 0;
        for (PTreeNode n = first; n; n = next(n), ++i) {
            if (i >= expected.size() || expected[i] != n)
                return std::string(walk) + " left the expected order at step " + std::to_string(i)
                    + " (" + NodePath(tree, n) + ")";
        }
        if (i != expected.size())
            return std::string(walk) + " ended after " + std::to_string(i) + " of "
                + std::to_string(expected.size()) + " nodes";
        return "";
    };
    // The backward walks must give exactly the reverse of the forward orders.
    std::vector<PTreeNode> allBackwards(all.rbegin(), all.rend());
    std::vector<PTreeNode> shownBackwards(shown.rbegin(), shown.rend());
    // All four comparisons run before the loop, which then returns the first fault in the listed
    // order.
    for (std::string fault : {
             compare("GetNextNoInit", all, tree.GetFirstNoInit(),
                 [&](PTreeNode n) { return tree.GetNextNoInit(n); }),
             compare("GetPreviousNoInit", allBackwards, tree.GetLastNoInit(),
                 [&](PTreeNode n) { return tree.GetPreviousNoInit(n); }),
             compare("GetNextVisibleNoInit", shown, tree.GetFirstVisibleNoInit(),
                 [&](PTreeNode n) { return tree.GetNextVisibleNoInit(n); }),
             compare("GetPreviousVisibleNoInit", shownBackwards, tree.GetLastVisibleNoInit(),
                 [&](PTreeNode n) { return tree.GetPreviousVisibleNoInit(n); }),
         }) {
        if (!fault.empty())
            return fault;
    }
    if (shown.size() != tree.VisibleCount())
        return "VisibleCount differs from the nodes on display";

    int top = 0;
    for (PTreeNode node : shown) {
        // A node without height occupies no position.
        if (node->NodeHeight == 0)
            continue;
        // Probes the first and last pixel of the row. With heights 18 and 18, the second row is
        // probed at 18 and 35, and both lookups must report top 18.
        for (int y : { top, top + node->NodeHeight - 1 }) {
            int foundTop = -1;
            if (tree.GetNodeAt(0, y, false, foundTop) != node || foundTop != top)
                return NodePath(tree, node) + ": not found at its position " + std::to_string(y);
        }
        top += node->NodeHeight;
    }
    // The rows on display, stacked without gaps, must fill exactly the vertical range.
    if (top != tree.RangeY())
        return "RangeY differs from the height of the nodes on display";
    int ignored;
    // The pixel just below the last row belongs to no node.
    if (tree.GetNodeAt(0, top, false, ignored) != nullptr)
        return "a node found below the last one";
    return "";
}

} // namespace treetest
