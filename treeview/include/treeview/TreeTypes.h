// The tree control's shared types: the node record and its state bits, check states and types,
// the enumerations and option sets, and forward declarations of the collaborators (header,
// columns, drag manager, edit link) that the control refers to. No behaviour lives here.
#pragma once

#include "platform/EnumSet.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

class TCanvas;

namespace treeview {

class TBaseTree;
class TTreeHeader;
class TTreeColumn;
class TTreeDragManager;
class ITreeDragManager;
class ITreeEditLink;

// ---------------------------------------------------------------------------------------------
// Stand-ins for class-library types the platform layer does not offer yet.

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// ---------------------------------------------------------------------------------------------
// Nodes

enum TCheckState : std::uint8_t {
    csUncheckedNormal,
    csUncheckedPressed,
    csCheckedNormal,
    csCheckedPressed,
    csMixedNormal,
    csMixedPressed,
};

// Any value outside 0..4 behaves as ctNoCheck.
enum TCheckType : std::uint8_t {
    ctNoCheck,
    ctTriStateCheck,
    ctCheckBox,
    ctRadioCheck,
    ctPushCheck,
};

// The node record. Owners walk the links and read CheckState directly, so the field names, their
// order and widths are part of the control's contract. Behind the record lie the tree's internal
// data area and then the owner's user data (see TBaseTree::GetNodeData). The hidden root's Parent
// is null; TBaseTree::TreeFromNode finds the owning tree.
struct TTreeNode;

// Puts right the Index of every child of parent and clears its cfIndexesStale.
void RenumberChildren(TTreeNode* parent) noexcept;

// A node's position among its siblings, read and written as a number. A change in the middle
// of a long list (deleting a node, inserting one) does not renumber the later siblings at once:
// it marks the parent (cfIndexesStale), and the first read of an index of its children renumbers
// the whole list, once. So deleting nodes one at a time costs one renumbering, not one per node,
// and every index is exact when it is read. Main thread only: a read may write the siblings.
class NodeIndex {
public:
    NodeIndex() = default;
    NodeIndex& operator=(std::uint32_t value) noexcept
    {
        m_value = value;
        return *this;
    }
    inline operator std::uint32_t() const noexcept;
    // The stored number, which is exact only while the parent is not marked; for estimates that
    // must not write (and for the cache worker).
    std::uint32_t Stored() const noexcept { return m_value; }

private:
    std::uint32_t m_value;
};

struct TTreeNode {
    NodeIndex Index;
    std::uint32_t ChildCount;
    std::uint16_t NodeHeight;
    std::uint16_t States;
    std::uint8_t Align;
    TCheckState CheckState;
    TCheckType CheckType;
    // Bits the tree keeps about the node's list of children (cf...); never streamed.
    std::uint8_t ChildFlags;
    std::uint32_t TotalCount;
    std::uint32_t TotalHeight;
    TTreeNode* Parent;
    TTreeNode* PrevSibling;
    TTreeNode* NextSibling;
    TTreeNode* FirstChild;
    TTreeNode* LastChild;
};
using PTreeNode = TTreeNode*;
using TNodeArray = std::vector<PTreeNode>;

static_assert(std::is_standard_layout_v<TTreeNode> && offsetof(TTreeNode, Index) == 0);

// Bits of TTreeNode::ChildFlags.
// The children's indexes wait for renumbering (see NodeIndex).
inline constexpr std::uint8_t cfIndexesStale = 0x01;
// The list is kept in order in an array (see ChildOrder).
inline constexpr std::uint8_t cfChildOrder = 0x02;
// The list's array lost nodes since its indexes were last right; the next renumbering walks it
// instead of the links (see ChildOrder::Remove).
inline constexpr std::uint8_t cfChildOrderHoles = 0x04;

inline NodeIndex::operator std::uint32_t() const noexcept
{
    // Index is the node's first member, so the node starts where the index does.
    auto* node = reinterpret_cast<const TTreeNode*>(this);
    if (node->Parent && (node->Parent->ChildFlags & cfIndexesStale)) [[unlikely]]
        RenumberChildren(node->Parent);
    return m_value;
}

// Bits of TTreeNode::States (each value is the bit's mask).
inline constexpr std::uint16_t vsInitialized = 0x0001;
inline constexpr std::uint16_t vsChecking = 0x0002;
inline constexpr std::uint16_t vsCutOrCopy = 0x0004;
inline constexpr std::uint16_t vsDisabled = 0x0008;
inline constexpr std::uint16_t vsDeleting = 0x0010;
inline constexpr std::uint16_t vsExpanded = 0x0020;
inline constexpr std::uint16_t vsHasChildren = 0x0040;
inline constexpr std::uint16_t vsVisible = 0x0080;
inline constexpr std::uint16_t vsSelected = 0x0100;
inline constexpr std::uint16_t vsInitialUserData = 0x0200;
inline constexpr std::uint16_t vsAllChildrenHidden = 0x0400;
inline constexpr std::uint16_t vsClearing = 0x0800;
inline constexpr std::uint16_t vsMultiline = 0x1000;
inline constexpr std::uint16_t vsHeightMeasured = 0x2000;
inline constexpr std::uint16_t vsToggling = 0x4000;
// The bits a node keeps when it is written to a stream.
inline constexpr std::uint16_t StreamedNodeStates = 0xDDE9;

// What OnInitNode may ask for a node.
enum TTreeNodeInitState : std::uint8_t {
    ivsDisabled,
    ivsExpanded,
    ivsHasChildren,
    ivsMultiline,
    ivsSelected
};
using TTreeNodeInitStates = EnumSet<TTreeNodeInitState>;

enum TTreeNodeAttachMode : std::uint8_t {
    amNoWhere,
    amInsertBefore,
    amInsertAfter,
    amAddChildFirst,
    amAddChildLast,
};

enum TChangeReason : std::uint8_t {
    crIgnore,
    crAccumulated,
    crChildAdded,
    crChildDeleted,
    crNodeAdded,
    crNodeCopied,
    crNodeMoved,
};

enum TTreeUpdateState : std::uint8_t {
    usBegin,
    usBeginSynch,
    usSynch,
    usUpdate,
    usEnd,
    usEndSynch
};

enum TTreeImageKind : std::uint8_t { ikNormal, ikSelected, ikState, ikOverlay };

// A header column index; -1 stands for "no column" in a tree without header columns.
using TColumnIndex = std::int32_t;
inline constexpr TColumnIndex NoColumn = -1;

enum TSortDirection : std::uint8_t { sdAscending, sdDescending };

// Where a point lies relative to the client area and to the parts of the node under it (bits of
// THitInfo::HitPositions). The parts inside a node follow its layout from the left: indentation
// (with the button in the last indent), check image, state image, normal image, label; left and
// right of the item are the parts of the content area before and after the label.
using THitPositions = std::uint16_t;
inline constexpr THitPositions hiAbove = 0x0001;
inline constexpr THitPositions hiBelow = 0x0002;
inline constexpr THitPositions hiNowhere = 0x0004;
inline constexpr THitPositions hiOnItem = 0x0008;
inline constexpr THitPositions hiOnItemButton = 0x0010;
inline constexpr THitPositions hiOnItemCheckbox = 0x0020;
inline constexpr THitPositions hiOnItemIndent = 0x0040;
inline constexpr THitPositions hiOnItemLabel = 0x0080;
inline constexpr THitPositions hiOnItemLeft = 0x0100;
inline constexpr THitPositions hiOnItemRight = 0x0200;
inline constexpr THitPositions hiOnNormalIcon = 0x0400;
inline constexpr THitPositions hiOnStateIcon = 0x0800;
inline constexpr THitPositions hiToLeft = 0x1000;
inline constexpr THitPositions hiToRight = 0x2000;

struct THitInfo {
    PTreeNode HitNode = nullptr;
    THitPositions HitPositions = 0;
    TColumnIndex HitColumn = NoColumn;
};

// ---------------------------------------------------------------------------------------------
// Tree states

enum TTreeState : std::uint8_t {
    tsCancelHintAnimation,
    tsChangePending,
    tsCheckPropagation,
    tsClearPending,
    tsCollapsing,
    tsCopyPending,
    tsCutPending,
    tsDrawSelPending,
    tsDrawSelecting,
    tsEditing,
    tsEditPending,
    tsExpanding,
    tsHint,
    tsInAnimation,
    tsIncrementalSearching,
    tsIterating,
    tsLeftButtonDown,
    tsMiddleButtonDown,
    tsNeedRootCountUpdate,
    tsNeedScale,
    tsOLEDragging,
    tsOLEDragPending,
    tsPainting,
    tsPopupMenuShown,
    tsRightButtonDown,
    tsScrolling,
    tsScrollPending,
    tsSizing,
    tsStopValidation,
    tsStructureChangePending,
    tsSynchMode,
    tsThumbTracking,
    tsToggleFocusedSelection,
    tsUpdateHiddenChildrenNeeded,
    tsUpdating,
    tsUseCache,
    tsUserDragObject,
    tsUseThemes,
    tsValidating,
    tsValidationNeeded,
    tsVCLDragging,
    tsVCLDragPending,
    tsWheelPanning,
    tsWheelScrolling,
    tsWindowCreating,
};
using TTreeStates = EnumSet<TTreeState>;

// ---------------------------------------------------------------------------------------------
// Option sets, in bit order

enum TTreePaintOption : std::uint8_t {
    toHideFocusRect,
    toHideSelection,
    toHotTrack,
    toPopupMode,
    toShowBackground,
    toShowButtons,
    toShowDropmark,
    toShowHorzGridLines,
    toShowRoot,
    toShowTreeLines,
    toShowVertGridLines,
    toThemeAware,
    toUseBlendedImages,
    toGhostedIfUnfocused,
    toFullVertGridLines,
    toAlwaysHideSelection,
    toUseBlendedSelection,
    toStaticBackground,
};
using TTreePaintOptions = EnumSet<TTreePaintOption>;

enum TTreeAnimationOption : std::uint8_t { toAnimatedToggle };
using TTreeAnimationOptions = EnumSet<TTreeAnimationOption>;

enum TTreeAutoOption : std::uint8_t {
    toAutoDropExpand,
    toAutoExpand,
    toAutoScroll,
    toAutoScrollOnExpand,
    toAutoSort,
    toAutoSpanColumns,
    toAutoTristateTracking,
    toAutoHideButtons,
    toAutoDeleteMovedNodes,
    toDisableAutoscrollOnFocus,
    toAutoChangeScale,
    toAutoFreeOnCollapse,
    toDisableAutoscrollOnEdit,
};
using TTreeAutoOptions = EnumSet<TTreeAutoOption>;

enum TTreeSelectionOption : std::uint8_t {
    toDisableDrawSelection,
    toExtendedFocus,
    toFullRowSelect,
    toLevelSelectConstraint,
    toMiddleClickSelect,
    toMultiSelect,
    toRightClickSelect,
    toSiblingSelectConstraint,
    toCenterScrollIntoView,
    toSimpleDrawSelection,
};
using TTreeSelectionOptions = EnumSet<TTreeSelectionOption>;

enum TTreeMiscOption : std::uint8_t {
    toAcceptOLEDrop,
    toCheckSupport,
    toEditable,
    toFullRepaintOnResize,
    toGridExtensions,
    toInitOnSave,
    toReportMode,
    toToggleOnDblClick,
    toWheelPanning,
    toReadOnly,
    toVariableNodeHeight,
    toFullRowDrag,
};
using TTreeMiscOptions = EnumSet<TTreeMiscOption>;

enum TTreeStringOption : std::uint8_t { toSaveCaptions, toShowStaticText, toAutoAcceptEditChange };
using TTreeStringOptions = EnumSet<TTreeStringOption>;

inline constexpr TTreePaintOptions DefaultPaintOptions { toShowButtons, toShowDropmark, toShowRoot,
    toShowTreeLines, toThemeAware, toUseBlendedImages };
inline constexpr TTreeAnimationOptions DefaultAnimationOptions {};
inline constexpr TTreeAutoOptions DefaultAutoOptions { toAutoDropExpand, toAutoScrollOnExpand,
    toAutoTristateTracking, toAutoDeleteMovedNodes };
inline constexpr TTreeSelectionOptions DefaultSelectionOptions {};
inline constexpr TTreeMiscOptions DefaultMiscOptions { toAcceptOLEDrop, toFullRepaintOnResize,
    toInitOnSave, toToggleOnDblClick, toWheelPanning };
inline constexpr TTreeStringOptions DefaultStringOptions { toSaveCaptions, toAutoAcceptEditChange };

// ---------------------------------------------------------------------------------------------
// Enumerations of the published properties

enum TScrollBarStyle : std::uint8_t { sbmRegular, sbmFlat, sbm3D };
enum TTreeButtonFillMode : std::uint8_t { fmTreeColor, fmWindowColor, fmShaded, fmTransparent };
enum TTreeButtonStyle : std::uint8_t { bsRectangle, bsTriangle };
enum TCheckImageKind : std::uint8_t {
    ckLightCheck,
    ckDarkCheck,
    ckLightTick,
    ckDarkTick,
    ckFlat,
    ckXP,
    ckCustom,
    ckSystem,
    ckSystemFlat,
};
enum TTreeDragImageKind : std::uint8_t { diComplete, diMainColumnOnly, diNoImage };
enum TDragOperation : std::uint8_t { doCopy, doMove, doLink };
using TDragOperations = EnumSet<TDragOperation>;
enum TTreeDragType : std::uint8_t { dtOLE, dtVCL };
enum TTreeDrawSelectionMode : std::uint8_t { smDottedRectangle, smBlendedRectangle };
enum THintAnimationType : std::uint8_t { hatNone, hatFade, hatSlide, hatSystemDefault };
enum TTreeHintMode : std::uint8_t { hmDefault, hmHint, hmHintAndDefault, hmTooltip };
enum TTreeTooltipLineBreakStyle : std::uint8_t {
    hlbDefault,
    hlbForceSingleLine,
    hlbForceMultiLine
};
enum TTreeIncrementalSearch : std::uint8_t { isAll, isNone, isInitializedOnly, isVisibleOnly };
enum TTreeSearchDirection : std::uint8_t { sdForward, sdBackward };
enum TTreeSearchStart : std::uint8_t { ssAlwaysStartOver, ssLastHit, ssFocusedNode };
enum TTreeLineMode : std::uint8_t { lmNormal, lmBands };
enum TTreeLineStyle : std::uint8_t { lsCustomStyle, lsDotted, lsSolid };
enum TTreeNodeAlignment : std::uint8_t { naFromBottom, naFromTop, naProportional };

// ---------------------------------------------------------------------------------------------
// Scrolling

// What a change of the scroll offsets updates besides the offsets themselves.
enum TScrollUpdateOption : std::uint8_t {
    suoRepaintHeader,
    suoRepaintScrollBars,
    suoScrollClientArea,
    suoUpdateNCArea,
};
using TScrollUpdateOptions = EnumSet<TScrollUpdateOption>;
inline constexpr TScrollUpdateOptions DefaultScrollUpdateFlags { suoRepaintHeader,
    suoRepaintScrollBars, suoScrollClientArea, suoUpdateNCArea };
// Where automatic scrolling and wheel panning move the view.
enum TScrollDirection : std::uint8_t { sdLeft, sdUp, sdRight, sdDown };
using TScrollDirections = EnumSet<TScrollDirection>;

} // namespace treeview
