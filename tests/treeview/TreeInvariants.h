// Checks everything a tree keeps exact: links both ways, sibling indexes, ChildCount, TotalCount,
// TotalHeight by visibility and expansion, VisibleCount, vsAllChildrenHidden, the selection
// store against the vsSelected bits, and that the tree's node references point into the tree.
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

struct InvariantOptions {
    // DeleteNode without reindexing leaves gaps; indexes must then only rise.
    bool DenseIndexes = true;
};

// The node's place as child indexes from the top ("/2/0"); "root" for the root.
inline std::string NodePath(const TBaseTree& tree, PTreeNode node)
{
    if (!node)
        return "nil";
    if (node == tree.RootNode())
        return "root";
    std::vector<std::uint32_t> indexes;
    for (PTreeNode run = node; run && run != tree.RootNode(); run = run->Parent)
        indexes.push_back(run->Index);
    std::string path;
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        path += "/" + std::to_string(*it);
    return path;
}

// "" when every invariant holds, otherwise a description of the first one broken.
inline std::string CheckTreeInvariants(const TBaseTree& tree, InvariantOptions options = {})
{
    std::ostringstream fault;
    PTreeNode root = tree.RootNode();
    auto failed = [&](PTreeNode node, const std::string& what) {
        fault << NodePath(tree, node) << ": " << what;
        return fault.str();
    };

    if (root->Parent != nullptr || root->PrevSibling != root || root->NextSibling != root)
        return failed(root, "root links");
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
    std::vector<Entry> order { { root, 0, false } };
    std::unordered_set<PTreeNode> seen { root };
    std::uint32_t displayedCount = 0;
    bool hiddenChildrenPending = tree.TreeStates().Contains(tsUpdateHiddenChildrenNeeded);
    constexpr std::uint16_t transient = vsChecking | vsDeleting | vsClearing | vsToggling;

    for (std::size_t i = 0; i < order.size(); ++i) {
        PTreeNode node = order[i].node;
        bool childrenDisplayed
            = node == root || (order[i].displayed && (node->States & vsExpanded));
        if (node != root && (node->States & transient))
            return failed(node, "a transient state bit is left set");

        std::uint32_t count = 0;
        bool anyVisible = false;
        PTreeNode previous = nullptr;
        for (PTreeNode child = node->FirstChild; child; child = child->NextSibling) {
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
            displayedCount += displayed;
            order.push_back({ child, i, displayed });
            previous = child;
            ++count;
        }
        if (node->LastChild != previous)
            return failed(node, "LastChild is not the end of the chain");
        if ((node->FirstChild == nullptr) != (count == 0))
            return failed(node, "FirstChild does not start the chain");
        if (node->ChildCount != count)
            return failed(node,
                "ChildCount " + std::to_string(node->ChildCount) + ", children "
                    + std::to_string(count));
        if (count > 0 && !(node->States & vsHasChildren))
            return failed(node, "children without vsHasChildren");
        if (node != root && !hiddenChildrenPending) {
            bool expected = count > 0 && !anyVisible;
            if (bool(node->States & vsAllChildrenHidden) != expected)
                return failed(node, "vsAllChildrenHidden wrong");
        }
    }

    // Totals bottom-up.
    std::vector<std::uint64_t> totalCount(order.size(), 1), childHeights(order.size(), 0);
    for (std::size_t i = order.size(); i-- > 0;) {
        PTreeNode node = order[i].node;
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
            totalCount[order[i].parent] += totalCount[i];
            if (node->States & vsVisible)
                childHeights[order[i].parent] += height;
        }
    }
    if (tree.VisibleCount() != displayedCount)
        return failed(root,
            "VisibleCount " + std::to_string(tree.VisibleCount()) + ", displayed nodes "
                + std::to_string(displayedCount));
    if (tree.NodeMemory().LiveBlocks() != order.size() - 1)
        return failed(root,
            "node store holds " + std::to_string(tree.NodeMemory().LiveBlocks()) + " nodes, tree "
                + std::to_string(order.size() - 1));

    // The selection store against the vsSelected bits.
    std::size_t selectedNodes = 0;
    for (std::size_t i = 1; i < order.size(); ++i)
        selectedNodes += (order[i].node->States & vsSelected) != 0;
    std::size_t live = 0;
    std::uintptr_t last = 0;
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
    if (live != selectedNodes)
        return failed(root,
            std::to_string(selectedNodes) + " nodes have vsSelected, store holds "
                + std::to_string(live));
    if (tree.SelectedCount() != live)
        return failed(root, "SelectedCount differs from the store");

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
    return "";
}

} // namespace treetest
