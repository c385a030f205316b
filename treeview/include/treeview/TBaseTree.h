// TBaseTree: the tree control's node model, building and deletion of nodes, the update bracket,
// the owner events and the published settings. Painting, input, the header, sorting and the
// position cache build on it; the window is reached only through ITreeHost.
#pragma once

#include "platform/TObject.h"
#include "platform/Types.h"
#include "treeview/ITreeHost.h"
#include "treeview/NodeSelection.h"
#include "treeview/NodeStore.h"
#include "treeview/TreeErrors.h"
#include "treeview/TreeEvents.h"
#include "treeview/TreeOptions.h"
#include "treeview/TreeTypes.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace treeview {

// A tree whose nodes carry only structure, layout totals, flags and check state, followed by the
// tree's internal data and the owner's zero-filled user data; texts, order and images come from
// the owner through events. The tree owns its nodes (in a NodeStore) and frees them, telling the
// owner through OnFreeNode first. Totals (TotalCount, TotalHeight, VisibleCount) are exact after
// every operation; structural changes inside BeginUpdate/EndUpdate report once, at the outermost
// EndUpdate. Main thread only.
class TBaseTree : public TObject {
    friend class TCustomTreeOptions;
    friend class TScrollBarOptions;
    friend class TTreeColors;

public:
    explicit TBaseTree(ITreeHost* host = nullptr);
    TBaseTree(const TBaseTree&) = delete;
    TBaseTree& operator=(const TBaseTree&) = delete;
    // Frees every node (firing OnFreeNode as usual, even under toReadOnly).
    ~TBaseTree() override;

    // The window the tree lives in; nullptr gives the headless default.
    ITreeHost& Host() const noexcept { return *m_host; }
    void SetHost(ITreeHost* host) noexcept;

    // -- Nodes and user data ----------------------------------------------------------------

    PTreeNode RootNode() const noexcept { return m_root; }
    // The memory behind the nodes (for checks and measurements).
    const NodeStore& NodeMemory() const noexcept { return m_nodes; }
    // The tree that owns node (found through its root). Asserts for nullptr.
    static TBaseTree* TreeFromNode(PTreeNode node);

    // Bytes of user data per node; -1 asks OnGetNodeDataSize at the first allocation. Changing
    // it empties the tree and creates the same number of top-level nodes afresh.
    int NodeDataSize() const noexcept { return m_nodeDataSize; }
    void SetNodeDataSize(int value);
    std::uint32_t TotalInternalDataSize() const noexcept { return m_totalInternalDataSize; }

    // The node's user data: NodeDataSize raw bytes, all zero until the owner writes them.
    // nullptr for nullptr and the root. Asserts when NodeDataSize is below 1.
    // An owner's record must therefore be valid when all its bytes are zero, and must free what
    // it owns in OnFreeNode, which also sees nodes whose record was never written: hold strings
    // and objects through pointers, not as members with constructors.
    void* GetNodeData(PTreeNode node) const;
    // The user data as the owner's record type, which must be trivial to create and destroy
    // (see above) and fit NodeDataSize.
    template <class T> T* GetNodeData(PTreeNode node) const
    {
        static_assert(
            std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
            "node records are zero-filled bytes; hold owned objects through pointers");
        static_assert(alignof(T) <= NodeStore::Alignment);
        void* data = GetNodeData(node);
        Assert(data == nullptr || sizeof(T) <= static_cast<std::size_t>(m_nodeDataSize),
            "NodeDataSize too small for the node record.");
        return static_cast<T*>(data);
    }

    // Reserves size bytes (rounded up to 4) in every node's internal data area and returns the
    // block's offset from the start of a node. Only while the tree has no nodes.
    virtual std::uint32_t AllocateInternalDataArea(std::uint32_t size);

    std::uint32_t DefaultNodeHeight() const noexcept { return m_defaultNodeHeight; }
    // 0 means 18. Existing nodes keep their heights.
    void SetDefaultNodeHeight(std::uint32_t value);
    // The node's height (0 for nullptr and the root); measured first under toVariableNodeHeight.
    std::uint32_t NodeHeight(PTreeNode node);
    void SetNodeHeight(PTreeNode node, std::uint32_t value);

    // The node is visible and every ancestor below the root is visible and expanded.
    bool FullyVisible(PTreeNode node) const;
    // True when potentialParent is a proper ancestor of node.
    bool HasAsParent(PTreeNode node, PTreeNode potentialParent) const noexcept;
    // The state a click gives a node of checkType whose state is checkState.
    virtual TCheckState DetermineNextCheckState(TCheckType checkType, TCheckState checkState) const;

    // Nodes whose whole ancestor chain is expanded and visible.
    std::uint32_t VisibleCount() const noexcept { return m_visibleCount; }
    // Nodes without the root, after initialising and creating every node of the tree.
    std::uint32_t GetTotalCount();

    // -- Building and deleting --------------------------------------------------------------

    // Appends an uninitialised node to parent (nullptr: the root). A userData value is stored
    // in the first pointer of the user data. nullptr and no effect under toReadOnly.
    PTreeNode AddChild(PTreeNode parent, void* userData = nullptr);
    std::uint32_t RootNodeCount() const noexcept { return m_root->ChildCount; }
    void SetRootNodeCount(std::uint32_t value);
    std::uint32_t ChildCount(PTreeNode node) const noexcept;
    // Creates or deletes trailing children (nullptr: the root) to reach the count.
    void SetChildCount(PTreeNode node, std::uint32_t newChildCount);

    // Initialises the node (nullptr: the root) and, when recursive, creates and initialises its
    // whole subtree.
    void ValidateNode(PTreeNode node, bool recursive);
    virtual void ReinitNode(PTreeNode node, bool recursive);
    virtual void ReinitChildren(PTreeNode node, bool recursive);
    // Makes the node uninitialised without children again; the root clears the tree.
    virtual void ResetNode(PTreeNode node);

    virtual void DeleteNode(PTreeNode node, bool reindex = true);
    // nullptr deletes the top-level nodes.
    virtual void DeleteChildren(PTreeNode node, bool resetHasChildren = false);
    virtual void Clear();
    // Moves source (or, with childrenOnly, its children) to target by mode. Moves into another
    // tree are not supported yet and raise ETreeError.
    virtual void MoveTo(
        PTreeNode source, PTreeNode target, TTreeNodeAttachMode mode, bool childrenOnly);

    // Expands a collapsed node or collapses an expanded one.
    void ToggleNode(PTreeNode node);

    // A counted bracket: repainting, change reports and sorting wait for the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    std::uint32_t UpdateCount() const noexcept { return m_updateCount; }

    // Repaints the node (returns its rectangle once display rectangles exist), or everything from
    // the node down to the bottom of the client area.
    virtual TRect InvalidateNode(PTreeNode node);
    void InvalidateToBottom(PTreeNode node);

    // -- Selection and focus ----------------------------------------------------------------

    bool Selected(PTreeNode node) const noexcept { return node && (node->States & vsSelected); }
    // Selected nodes (entries waiting for compaction not counted).
    std::size_t SelectedCount() const noexcept
    {
        return m_selection.Count() - m_selection.MarkedCount();
    }
    const NodeSelection& Selection() const noexcept { return m_selection; }
    virtual void AddToSelection(PTreeNode node);
    virtual void RemoveFromSelection(PTreeNode node);
    void ClearSelection();

    PTreeNode FocusedNode() const noexcept { return m_focusedNode; }
    // Focuses the node, asking OnFocusChanging, and reports OnFocusChanged.
    void SetFocusedNode(PTreeNode node);
    TColumnIndex FocusedColumn() const noexcept { return m_focusedColumn; }
    PTreeNode RangeAnchor() const noexcept { return m_rangeAnchor; }
    PTreeNode HotNode() const noexcept { return m_hotNode; }
    PTreeNode DropTargetNode() const noexcept { return m_dropTargetNode; }

    // -- States and timers ------------------------------------------------------------------

    TTreeStates TreeStates() const noexcept { return m_states; }
    // The window's timer with this identifier expired.
    void HandleTimer(int id);

    // -- Options and properties -------------------------------------------------------------

    TCustomTreeOptions& TreeOptions() const noexcept { return *m_options; }
    void SetTreeOptions(const TCustomTreeOptions& value) { m_options->Assign(value); }
    TScrollBarOptions& ScrollBarOptions() noexcept { return m_scrollBarOptions; }
    void SetScrollBarOptions(const TScrollBarOptions& value) { m_scrollBarOptions.Assign(value); }
    TTreeColors& Colors() noexcept { return m_colors; }
    void SetColors(const TTreeColors& value) { m_colors.Assign(value); }
    TClipboardFormats& ClipboardFormats() noexcept { return m_clipboardFormats; }
    void SetClipboardFormats(const TStringList& value) { m_clipboardFormats.Assign(value); }

    TAlignment Alignment() const noexcept { return m_alignment; }
    void SetAlignment(TAlignment value);
    // A non-zero duration turns toAnimatedToggle on, 0 turns it off.
    std::uint32_t AnimationDuration() const noexcept { return m_animationDuration; }
    void SetAnimationDuration(std::uint32_t value);
    std::uint32_t AutoExpandDelay() const noexcept { return m_autoExpandDelay; }
    void SetAutoExpandDelay(std::uint32_t value) noexcept { m_autoExpandDelay = value; }
    std::uint32_t AutoScrollDelay() const noexcept { return m_autoScrollDelay; }
    void SetAutoScrollDelay(std::uint32_t value) noexcept { m_autoScrollDelay = value; }
    std::uint32_t AutoScrollInterval() const noexcept { return m_autoScrollInterval; }
    void SetAutoScrollInterval(std::uint32_t value) noexcept { m_autoScrollInterval = value; }
    int BackgroundOffsetX() const noexcept { return m_backgroundOffset[0]; }
    int BackgroundOffsetY() const noexcept { return m_backgroundOffset[1]; }
    void SetBackgroundOffset(int index, int value);
    void SetBackgroundOffsetX(int value) { SetBackgroundOffset(0, value); }
    void SetBackgroundOffsetY(int value) { SetBackgroundOffset(1, value); }
    TBorderStyle BorderStyle() const noexcept { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TTreeButtonFillMode ButtonFillMode() const noexcept { return m_buttonFillMode; }
    void SetButtonFillMode(TTreeButtonFillMode value);
    TTreeButtonStyle ButtonStyle() const noexcept { return m_buttonStyle; }
    void SetButtonStyle(TTreeButtonStyle value);
    // Milliseconds change reports wait for further changes; 0 reports at once.
    std::uint32_t ChangeDelay() const noexcept { return m_changeDelay; }
    void SetChangeDelay(std::uint32_t value) noexcept { m_changeDelay = value; }
    TCheckImageKind CheckImageKind() const noexcept { return m_checkImageKind; }
    void SetCheckImageKind(TCheckImageKind value);
    TTreeNodeAttachMode DefaultPasteMode() const noexcept { return m_defaultPasteMode; }
    void SetDefaultPasteMode(TTreeNodeAttachMode value) noexcept { m_defaultPasteMode = value; }
    int DragHeight() const noexcept { return m_dragHeight; }
    void SetDragHeight(int value) noexcept { m_dragHeight = value; }
    int DragWidth() const noexcept { return m_dragWidth; }
    void SetDragWidth(int value) noexcept { m_dragWidth = value; }
    TTreeDragImageKind DragImageKind() const noexcept { return m_dragImageKind; }
    void SetDragImageKind(TTreeDragImageKind value) noexcept { m_dragImageKind = value; }
    TDragOperations DragOperations() const noexcept { return m_dragOperations; }
    void SetDragOperations(TDragOperations value) noexcept { m_dragOperations = value; }
    TTreeDragType DragType() const noexcept { return m_dragType; }
    void SetDragType(TTreeDragType value) noexcept { m_dragType = value; }
    TTreeDrawSelectionMode DrawSelectionMode() const noexcept { return m_drawSelectionMode; }
    void SetDrawSelectionMode(TTreeDrawSelectionMode value);
    std::uint32_t EditDelay() const noexcept { return m_editDelay; }
    void SetEditDelay(std::uint32_t value) noexcept { m_editDelay = value; }
    THintAnimationType HintAnimation() const noexcept { return m_hintAnimation; }
    void SetHintAnimation(THintAnimationType value) noexcept { m_hintAnimation = value; }
    TTreeHintMode HintMode() const noexcept { return m_hintMode; }
    void SetHintMode(TTreeHintMode value) noexcept { m_hintMode = value; }
    TTreeIncrementalSearch IncrementalSearch() const noexcept { return m_incrementalSearch; }
    // Switching to isNone ends a running search.
    void SetIncrementalSearch(TTreeIncrementalSearch value);
    TTreeSearchDirection IncrementalSearchDirection() const noexcept { return m_searchDirection; }
    void SetIncrementalSearchDirection(TTreeSearchDirection value) noexcept
    {
        m_searchDirection = value;
    }
    TTreeSearchStart IncrementalSearchStart() const noexcept { return m_searchStart; }
    void SetIncrementalSearchStart(TTreeSearchStart value) noexcept { m_searchStart = value; }
    std::uint32_t IncrementalSearchTimeout() const noexcept { return m_searchTimeout; }
    void SetIncrementalSearchTimeout(std::uint32_t value) noexcept { m_searchTimeout = value; }
    std::uint32_t Indent() const noexcept { return m_indent; }
    void SetIndent(std::uint32_t value);
    TTreeLineMode LineMode() const noexcept { return m_lineMode; }
    void SetLineMode(TTreeLineMode value);
    TTreeLineStyle LineStyle() const noexcept { return m_lineStyle; }
    void SetLineStyle(TTreeLineStyle value);
    int Margin() const noexcept { return m_margin; }
    void SetMargin(int value);
    TTreeNodeAlignment NodeAlignment() const noexcept { return m_nodeAlignment; }
    void SetNodeAlignment(TTreeNodeAlignment value);
    std::uint8_t SelectionBlendFactor() const noexcept { return m_selectionBlendFactor; }
    void SetSelectionBlendFactor(std::uint8_t value);
    std::uint32_t SelectionCurveRadius() const noexcept { return m_selectionCurveRadius; }
    void SetSelectionCurveRadius(std::uint32_t value);
    int TextMargin() const noexcept { return m_textMargin; }
    void SetTextMargin(int value);
    bool WantTabs() const noexcept { return m_wantTabs; }
    void SetWantTabs(bool value) noexcept { m_wantTabs = value; }
    // Scroll offsets, 0 or negative.
    int OffsetX() const noexcept { return m_offsetX; }
    int OffsetY() const noexcept { return m_offsetY; }

    // -- Events -----------------------------------------------------------------------------

    TTreeChangeEvent OnChange;
    TTreeCheckChangingEvent OnChecking;
    TTreeChangeEvent OnChecked;
    TTreeChangingEvent OnCollapsing;
    TTreeChangeEvent OnCollapsed;
    TTreeChangingEvent OnExpanding;
    TTreeChangeEvent OnExpanded;
    TTreeCompareEvent OnCompareNodes;
    TTreeFocusChangingEvent OnFocusChanging;
    TTreeFocusChangeEvent OnFocusChanged;
    TTreeFreeNodeEvent OnFreeNode;
    TTreeGetImageEvent OnGetImageIndex;
    TTreeInitNodeEvent OnInitNode;
    TTreeInitChildrenEvent OnInitChildren;
    TTreeGetNodeDataSizeEvent OnGetNodeDataSize;
    TTreeChangeEvent OnResetNode;
    TTreeStructureChangeEvent OnStructureChange;
    TTreeStateChangeEvent OnStateChange;
    TTreeUpdatingEvent OnUpdating;
    TTreeSaveNodeEvent OnSaveNode;
    TTreeSaveNodeEvent OnLoadNode;
    TTreeNodeMovingEvent OnNodeMoving;
    TTreeNodeMovedEvent OnNodeMoved;
    TTreeNodeCopyingEvent OnNodeCopying;
    TTreeNodeCopiedEvent OnNodeCopied;
    TTreeMeasureItemEvent OnMeasureItem;

protected:
    // -- Event dispatchers: each presets its result, fires the event when assigned, and passes
    // nullptr where the root is meant.
    virtual void DoChange(PTreeNode node);
    virtual bool DoChecking(PTreeNode node, TCheckState& newCheckState);
    virtual void DoChecked(PTreeNode node);
    virtual bool DoCollapsing(PTreeNode node);
    virtual void DoCollapsed(PTreeNode node);
    virtual bool DoExpanding(PTreeNode node);
    virtual void DoExpanded(PTreeNode node);
    virtual int DoCompare(PTreeNode node1, PTreeNode node2, TColumnIndex column);
    virtual bool DoFocusChanging(
        PTreeNode oldNode, PTreeNode newNode, TColumnIndex oldColumn, TColumnIndex newColumn);
    virtual void DoFocusChange(PTreeNode node, TColumnIndex column);
    virtual void DoFreeNode(PTreeNode node);
    virtual int DoGetImageIndex(
        PTreeNode node, TTreeImageKind kind, TColumnIndex column, bool& ghosted);
    virtual void DoInitNode(PTreeNode parent, PTreeNode node, TTreeNodeInitStates& initStates);
    virtual void DoInitChildren(PTreeNode node, std::uint32_t& childCount);
    virtual void DoReset(PTreeNode node);
    virtual void DoStructureChange(PTreeNode node, TChangeReason reason);
    // Enters and leaves tree states, firing OnStateChange when one actually changes.
    virtual void DoStateChange(TTreeStates enter, TTreeStates leave = {});
    virtual void DoUpdating(TTreeUpdateState state);
    virtual void DoSaveNode(PTreeNode node, TStream& stream);
    virtual void DoLoadNode(PTreeNode node, TStream& stream);
    virtual bool DoNodeMoving(PTreeNode node, PTreeNode target);
    virtual void DoNodeMoved(PTreeNode node);
    virtual bool DoNodeCopying(PTreeNode node, PTreeNode target);
    virtual void DoNodeCopied(PTreeNode node);
    virtual void DoMeasureItem(TCanvas* targetCanvas, PTreeNode node, int& nodeHeight);
    // Asks OnGetNodeDataSize (preset 0) and stores the answer; a negative one is a range error.
    virtual void ValidateNodeDataSize();

    // -- Node primitives
    PTreeNode MakeNewNode();
    virtual void InitNode(PTreeNode node);
    virtual void InitChildren(PTreeNode node);
    // Links a node (with its subtree) into target's child chains at destination by mode, keeping
    // indexes, totals and the visible count exact.
    virtual void InternalConnectNode(
        PTreeNode node, PTreeNode destination, TBaseTree& target, TTreeNodeAttachMode mode);
    // Unlinks a node (with its subtree) from its parent, the reverse of InternalConnectNode.
    virtual void InternalDisconnectNode(PTreeNode node, bool keepFocus, bool reindex = true);
    // Add value (relative) or set the node's total to value (absolute) and carry the difference
    // up the ancestors. Raise ERangeError, changing nothing, when a total would leave 0..2^32-1.
    void AdjustTotalCount(PTreeNode node, std::int64_t value, bool relative = false);
    void AdjustTotalHeight(PTreeNode node, std::int64_t value, bool relative = false);

    // -- Change reporting
    virtual void StructureChange(PTreeNode node, TChangeReason reason);
    void AdviseChangeEvent(bool structureChange, PTreeNode node, TChangeReason reason);
    // Reports a selection change (OnChange) at once, after ChangeDelay or at EndUpdate.
    virtual void Change(PTreeNode node);

    // -- Selection and focus
    bool InternalAddToSelection(PTreeNode node, bool forceInsert);
    bool InternalAddToSelection(std::vector<PTreeNode> newItems, bool forceInsert);
    virtual void InternalRemoveFromSelection(PTreeNode node);
    virtual void InternalClearSelection();
    virtual void DoFocusNode(PTreeNode node, bool ask);
    virtual void ResetRangeAnchor();

    // -- Hooks for the later layers: the window's scroll bars, the position cache and sorting.
    virtual void UpdateScrollBars(bool doRepaint);
    virtual void ValidateCache();
    void InvalidateCache();
    void InterruptValidation();
    virtual void Sort(
        PTreeNode node, TColumnIndex column, TSortDirection direction, bool doInit = true);
    virtual void SortTree(TColumnIndex column, TSortDirection direction, bool doInit = true);

    bool Destroying() const noexcept { return m_destroying; }
    bool Updating() const noexcept { return m_updateCount > 0; }
    bool ReadOnly() const noexcept { return m_options->MiscOptions().Contains(toReadOnly); }
    // The children of node take part in the display: it is expanded and fully visible.
    bool ChildrenDisplayed(PTreeNode node) const;
    // Visible descendants of an expanded, visible node that are displayed along with it.
    std::uint32_t CountVisibleChildren(PTreeNode node) const noexcept;

private:
    class DeletionScope;
    class InternalUpdate;
    template <class F> void callOwner(F&& f);
    // Checks, then applies without checking, a change of a subtree's totals below parent.
    void checkTotals(
        PTreeNode parent, std::int64_t count, std::int64_t height, std::int64_t visible) const;
    void applyTotals(
        PTreeNode parent, std::int64_t count, std::int64_t height, std::int64_t visible) noexcept;
    void addChildren(PTreeNode parent, std::uint32_t count);
    void flushStructureChange();

    void createRoot(std::size_t keptInternalBytes);
    void repaint();
    void updateNodeLayout();
    void addToVisibleCount(std::int64_t delta);
    std::uint32_t measureNewNode(PTreeNode node);
    void recomputeAllChildrenHidden(PTreeNode node) noexcept;
    void recomputeAllChildrenHiddenEverywhere() noexcept;
    void packSelection();
    void forgetNode(PTreeNode node) noexcept;
    void releaseNode(PTreeNode node) noexcept;
    void freeNode(PTreeNode node);
    bool nodeLevelOf(PTreeNode node, std::uint32_t& level) const noexcept;
    // FIXME: ask the header once it exists; these are its defaults for a header without columns.
    TColumnIndex headerSortColumn() const noexcept { return NoColumn; }
    TSortDirection headerSortDirection() const noexcept { return sdAscending; }
    TColumnIndex headerMainColumn() const noexcept { return NoColumn; }
    void optionsChanged(TTreePaintOptions oldPaint, TTreePaintOptions newPaint);
    void optionsChanged(TTreeAutoOptions oldAuto, TTreeAutoOptions newAuto);
    void optionsChanged(TTreeSelectionOptions oldSelection, TTreeSelectionOptions newSelection);
    void optionsChanged(TTreeMiscOptions oldMisc, TTreeMiscOptions newMisc);
    void colorChanged(int index);

    ITreeHost* m_host;
    NodeStore m_nodes;
    PTreeNode m_root = nullptr;
    int m_nodeDataSize = -1;
    std::uint32_t m_totalInternalDataSize = 0;
    std::size_t m_userDataOffset = sizeof(TTreeNode);
    std::uint32_t m_defaultNodeHeight = 18;
    std::uint32_t m_visibleCount = 0;
    std::uint32_t m_updateCount = 0;
    TTreeStates m_states;
    bool m_destroying = false;
    bool m_redrawSwitchedOff = false;

    // Pending change reports.
    PTreeNode m_lastStructureChangeNode = nullptr;
    TChangeReason m_lastStructureChangeReason = crIgnore;
    PTreeNode m_lastChangedNode = nullptr;

    // Selection and focus.
    NodeSelection m_selection;
    PTreeNode m_focusedNode = nullptr;
    TColumnIndex m_focusedColumn = NoColumn;
    PTreeNode m_rangeAnchor = nullptr;
    int m_selectionLevel = -1;
    PTreeNode m_hotNode = nullptr;
    PTreeNode m_dropTargetNode = nullptr;
    int m_offsetX = 0;
    int m_offsetY = 0;

    // Owner exceptions raised while nodes are being deleted wait until the tree is consistent.
    std::uint32_t m_deletionDepth = 0;
    std::exception_ptr m_deferredError;

    std::unique_ptr<TCustomTreeOptions> m_options;
    TScrollBarOptions m_scrollBarOptions;
    TTreeColors m_colors;
    TClipboardFormats m_clipboardFormats;

    TAlignment m_alignment = taLeftJustify;
    std::uint32_t m_animationDuration = 200;
    std::uint32_t m_autoExpandDelay = 1000;
    std::uint32_t m_autoScrollDelay = 1000;
    std::uint32_t m_autoScrollInterval = 1;
    int m_backgroundOffset[2] = { 0, 0 };
    TBorderStyle m_borderStyle = bsSingle;
    TTreeButtonFillMode m_buttonFillMode = fmTreeColor;
    TTreeButtonStyle m_buttonStyle = bsRectangle;
    std::uint32_t m_changeDelay = 0;
    TCheckImageKind m_checkImageKind = ckLightCheck;
    TTreeNodeAttachMode m_defaultPasteMode = amAddChildLast;
    int m_dragHeight = 350;
    int m_dragWidth = 200;
    TTreeDragImageKind m_dragImageKind = diComplete;
    TDragOperations m_dragOperations { doCopy, doMove };
    TTreeDragType m_dragType = dtOLE;
    TTreeDrawSelectionMode m_drawSelectionMode = smDottedRectangle;
    std::uint32_t m_editDelay = 1000;
    THintAnimationType m_hintAnimation = hatSystemDefault;
    TTreeHintMode m_hintMode = hmDefault;
    TTreeIncrementalSearch m_incrementalSearch = isNone;
    TTreeSearchDirection m_searchDirection = sdForward;
    TTreeSearchStart m_searchStart = ssFocusedNode;
    std::uint32_t m_searchTimeout = 1000;
    std::u16string m_searchBuffer;
    std::uint32_t m_indent = 18;
    TTreeLineMode m_lineMode = lmNormal;
    TTreeLineStyle m_lineStyle = lsDotted;
    int m_margin = 4;
    TTreeNodeAlignment m_nodeAlignment = naProportional;
    std::uint8_t m_selectionBlendFactor = 128;
    std::uint32_t m_selectionCurveRadius = 0;
    int m_textMargin = 4;
    bool m_wantTabs = false;
};

// Window timers of the tree.
enum TreeTimer : int {
    ExpandTimer = 1,
    EditTimer = 2,
    ScrollTimer = 4,
    ChangeTimer = 5,
    StructureChangeTimer = 6,
    SearchTimer = 7,
};

} // namespace treeview
