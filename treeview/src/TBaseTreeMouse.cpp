// Mouse input and incremental search.
#include "treeview/TBaseTree.h"

namespace treeview {

void TBaseTree::WMLButtonDown(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMLButtonUp(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMLButtonDblClk(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMRButtonDown(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMRButtonUp(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMRButtonDblClk(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMMButtonDown(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMMButtonUp(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMMButtonDblClk(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMMouseMove(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::WMSetCursor(TMessage& message) { TCustomControl::WndProc(message); }
void TBaseTree::DoIncrementalSearch(char16_t charCode) { (void)charCode; }

int TBaseTree::DoIncrementalSearch(PTreeNode node, const std::u16string& text)
{
    (void)node, (void)text;
    return 0;
}

} // namespace treeview
