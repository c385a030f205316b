// Walks over the library's trees that follow the links only: nothing is initialised or asked of
// the owner, so they serve the worker-free command paths and the editor alike.
#pragma once

#include "Library.h"
#include "model/FileInfo.h"
#include "treeview/TBaseTree.h"

// The node after node's subtree in a walk that stays within top's subtree; nullptr at its end.
inline treeview::PTreeNode nextOutside(treeview::PTreeNode node, treeview::PTreeNode top)
{
    for (; node && node != top; node = node->Parent)
        if (node->NextSibling)
            return node->NextSibling;
    return nullptr;
}

// Calls visit(fileNode, record) for every file node at or below node (the root: the whole
// tree), in tree order. File nodes are leaves.
template <typename Visit>
void forEachFile(const treeview::TBaseTree& tree, treeview::PTreeNode node, Visit&& visit)
{
    for (treeview::PTreeNode n = node == tree.RootNode() ? node->FirstChild : node; n;) {
        if (TFileInfo* info = Library::Data(tree, n)->FileInfo) {
            visit(n, info);
            n = nextOutside(n, node);
        } else {
            n = n->FirstChild ? n->FirstChild : nextOutside(n, node);
        }
    }
}
