// Scrolling: automatic scrolling at the edges and wheel panning.
#include "treeview/TBaseTree.h"

namespace treeview {

void TBaseTree::DoTimerScroll() { }
void TBaseTree::StopWheelPanning() { }

} // namespace treeview
