// Event types of the tree control. Every event gets the tree as its sender; where the hidden root
// is meant, Node arguments are nullptr. Reference parameters are results the handler may change.
#pragma once

#include "platform/Messages.h"
#include "platform/TScreen.h"
#include "platform/Types.h"
#include "treeview/TreePaint.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class TObject;
class TPopupMenu;
class TStream;

namespace treeview {

class TTreeDataObject;

using TTreeChangeEvent = std::function<void(TBaseTree& Sender, PTreeNode Node)>;
using TTreeChangingEvent = std::function<void(TBaseTree& Sender, PTreeNode Node, bool& Allowed)>;
using TTreeCheckChangingEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, TCheckState& NewState, bool& Allowed)>;
using TTreeCompareEvent = std::function<void(
    TBaseTree& Sender, PTreeNode Node1, PTreeNode Node2, TColumnIndex Column, int& Result)>;
using TTreeFocusChangeEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, TColumnIndex Column)>;
using TTreeFocusChangingEvent = std::function<void(TBaseTree& Sender, PTreeNode OldNode,
    PTreeNode NewNode, TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed)>;
using TTreeFreeNodeEvent = std::function<void(TBaseTree& Sender, PTreeNode Node)>;
using TTreeGetImageEvent = std::function<void(TBaseTree& Sender, PTreeNode Node,
    TTreeImageKind Kind, TColumnIndex Column, bool& Ghosted, int& ImageIndex)>;
using TTreeInitNodeEvent = std::function<void(
    TBaseTree& Sender, PTreeNode ParentNode, PTreeNode Node, TTreeNodeInitStates& InitialStates)>;
using TTreeInitChildrenEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, std::uint32_t& ChildCount)>;
using TTreeGetNodeDataSizeEvent = std::function<void(TBaseTree& Sender, int& NodeDataSize)>;
using TTreeStructureChangeEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, TChangeReason Reason)>;
using TTreeStateChangeEvent
    = std::function<void(TBaseTree& Sender, TTreeStates Enter, TTreeStates Leave)>;
using TTreeUpdatingEvent = std::function<void(TBaseTree& Sender, TTreeUpdateState State)>;
using TTreeSaveNodeEvent = std::function<void(TBaseTree& Sender, PTreeNode Node, TStream& Stream)>;
using TTreeNodeMovingEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, PTreeNode Target, bool& Allowed)>;
using TTreeNodeCopyingEvent = TTreeNodeMovingEvent;
using TTreeNodeMovedEvent = std::function<void(TBaseTree& Sender, PTreeNode Node)>;
using TTreeNodeCopiedEvent = TTreeNodeMovedEvent;
using TTreeScrollEvent = std::function<void(TBaseTree& Sender, int DeltaX, int DeltaY)>;
// TargetCanvas is null while the tree has no window.
using TTreeHotNodeChangeEvent
    = std::function<void(TBaseTree& Sender, PTreeNode OldNode, PTreeNode NewNode)>;
using TTreeMeasureItemEvent = std::function<void(
    TBaseTree& Sender, TCanvas* TargetCanvas, PTreeNode Node, int& NodeHeight)>;

// The window's events: a key before the tree acts on it (DoDefault false keeps the tree out), the
// context menu for a node (AskParent asks again for the parent while no menu was given), the
// help context of a node, the cursor and the emptiness of a cell.
using TTreeKeyActionEvent
    = std::function<void(TBaseTree& Sender, WORD& CharCode, TShiftState& Shift, bool& DoDefault)>;
using TTreePopupEvent = std::function<void(TBaseTree& Sender, PTreeNode Node, TColumnIndex Column,
    const TPoint& P, bool& AskParent, TPopupMenu*& PopupMenu)>;
using TTreeHelpContextEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, TColumnIndex Column, int& HelpContext)>;
// The cursor over the tree, preset to the control's Cursor; a changed one is shown instead of
// the tree's own choice (panning, hot node).
using TTreeGetCursorEvent = std::function<void(TBaseTree& Sender, TCursor& Cursor)>;
// Whether a cell counts as empty, for toAutoSpanColumns; preset to false.
using TTreeGetCellIsEmptyEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, TColumnIndex Column, bool& IsEmpty)>;

} // namespace treeview
