// Painting the tree.
#include "treeview/TBaseTree.h"

namespace treeview {

void TBaseTree::Paint() { }

} // namespace treeview
