// TBaseTree: the tree control as the program and its subclasses see it. It carries every name
// the control is known by (properties, events, virtual hooks, message handlers) and decides the
// order of things; the state of each concern lives in an object the tree owns
// (docs/big-controls.md).
//
// Index
//   public     Nodes and user data · Building and deleting · Tree streams · Expanding and
//              collapsing · Check states · Sorting · Navigation · Geometry (TreeLayout,
//              PositionCache) · Selection and focus (TreeSelection) · States and timers · The
//              window · Options and properties · Events · Mouse input, search and scrolling ·
//              Header and columns (TTreeHeader) · Painting (TreePainter) · Drag and drop
//              (TTreeDragManager, TreeDragSource, TreeDropTarget) · Clipboard (TreeClipboard) ·
//              Editing
//              (TreeEditor)
//   protected  Event dispatchers · Node primitives · Tree streams · Animation · Check states ·
//              Change reporting · Selection and focus · Geometry · Painting hooks · Mouse input
//              and incremental search (MouseInput, SearchState) · Scrolling · The window ·
//              Hooks for the position cache · Editing
//   private    one block per concern, each with the object that holds its state
//
// Objects behind the facade: NodeStore (node memory), TreeSelection (selected nodes in a
// NodeSelection, focus, range anchor), ChildOrder (sorted child lists as arrays for walks),
// PositionCache (checkpoints and the worker hand-off), TreeLayout (offsets, ranges, rows),
// MouseInput and SearchState (input state), TreePainter (pictures and bitmaps of painting),
// TTreeHeader (columns, their sizing, order and mouse states, the header stream), RubberBand (the
// band's selection pass), TTreeDragManager (what data drags go through, which the owner may
// supply), TreeDragSource (the nodes and data of the tree's own drag), TreeDropTarget (a drag
// over the tree), TreeClipboard (the cut or copy on the clipboard) and TreeEditor (the in-place
// edit running or waiting).
// Everything the tree asks of its window goes through ITreeHost, which the tree's own window
// implements and tests may replace.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCustomControl.h"
#include "platform/TImageList.h"
#include "platform/Types.h"
#include "treeview/ChildOrder.h"
#include "treeview/ITreeHost.h"
#include "treeview/MouseInput.h"
#include "treeview/NodeSelection.h"
#include "treeview/NodeStore.h"
#include "treeview/PositionCache.h"
#include "treeview/RubberBand.h"
#include "treeview/SearchState.h"
#include "treeview/TTreeDragImage.h"
#include "treeview/TTreeDragManager.h"
#include "treeview/TTreeHeader.h"
#include "treeview/TTreeHintWindow.h"
#include "treeview/TreeClipboard.h"
#include "treeview/TreeDragSource.h"
#include "treeview/TreeDropTarget.h"
#include "treeview/TreeEditor.h"
#include "treeview/TreeErrors.h"
#include "treeview/TreeEvents.h"
#include "treeview/TreeLayout.h"
#include "treeview/TreeOptions.h"
#include "treeview/TreePaint.h"
#include "treeview/TreePainter.h"
#include "treeview/TreeSelection.h"
#include "treeview/TreeTimers.h"
#include "treeview/TreeTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

class TImageList;

namespace treeview {

// A tree whose nodes carry only structure, layout totals, flags and check state, followed by the
// tree's internal data and the owner's zero-filled user data; texts, order and images come from
// the owner through events. The tree owns its nodes (in a NodeStore) and frees them, telling the
// owner through OnFreeNode first. Totals (TotalCount, TotalHeight, VisibleCount) are exact after
// every operation; structural changes inside BeginUpdate/EndUpdate report once, at the outermost
// EndUpdate. Main thread only.
class TBaseTree : public TCustomControl {
    friend class TCustomTreeOptions;
    friend class TScrollBarOptions;
    friend class TTreeColors;
    // Renumbers a sorted list from its kept array when the list has one.
    friend void RenumberChildren(TTreeNode* parent) noexcept;

public:
    explicit TBaseTree(TComponent* owner = nullptr);
    // A tree that reaches its window through host instead of its own (tests record with it).
    explicit TBaseTree(ITreeHost* host);
    TBaseTree(const TBaseTree&) = delete;
    TBaseTree& operator=(const TBaseTree&) = delete;
    // Frees every node (firing OnFreeNode as usual, even under toReadOnly).
    ~TBaseTree() override;

    // What the tree asks of its window; by default the tree's own window.
    ITreeHost& Host() const noexcept { return *m_host; }
    // nullptr gives the tree its own window back.
    void SetHost(ITreeHost* host) noexcept;

    // -- Nodes and user data ----------------------------------------------------------------

    PTreeNode RootNode() const noexcept { return m_root; }
    // The memory behind the nodes (for checks and measurements).
    const NodeStore& NodeMemory() const noexcept { return m_nodes; }
    // The sorted child lists kept as arrays for walks (for checks).
    const ChildOrder& KeptChildOrder() const noexcept { return m_childOrder; }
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
    void* GetNodeData(PTreeNode node) const
    {
        Assert(m_nodeDataSize > 0, "NodeDataSize not initialized.");
        // Inline, as owners ask for every comparison and text; the answer for nullptr and the
        // root comes from out of line, so that callers sure of their node get no warning about
        // a null result.
        if (node && node != m_root)
            return reinterpret_cast<std::byte*>(node) + m_userDataOffset;
        return noNodeData();
    }
    // The user data as the owner's record type, which must be trivial to create and destroy
    // (see above) and fit NodeDataSize.
    template <class T> T* GetNodeData(PTreeNode node) const
    {
        static_assert(
            std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
            "node records are zero-filled bytes; hold owned objects through pointers");
        static_assert(alignof(T) <= NodeStore::Alignment);
        void* data = GetNodeData(node);
        Assert(sizeof(T) <= static_cast<std::size_t>(m_nodeDataSize),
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
    // Moves source (or, with childrenOnly, its children) to target by mode. Into another tree
    // the nodes travel through the tree stream (OnSaveNode, OnLoadNode) and the source nodes
    // are deleted afterwards.
    virtual void MoveTo(
        PTreeNode source, PTreeNode target, TTreeNodeAttachMode mode, bool childrenOnly);

    // -- Tree streams -----------------------------------------------------------------------
    // The stream format carries node shapes, heights, flags, check states, the owner's data
    // (OnSaveNode, OnLoadNode) and, in the string tree, captions. Input is untrusted: every
    // size is checked against its enclosing chunk and the end of the data, and a failed load
    // leaves the nodes read so far in a consistent tree.

    // The whole tree, or only node's branch.
    virtual void SaveToStream(TStream& stream, PTreeNode node = nullptr);
    // Clears the tree and reads it from the stream (nothing under toReadOnly).
    virtual void LoadFromStream(TStream& stream);
    virtual void LoadFromFile(const std::string& fileName);
    // Deepest node nesting a stream may carry.
    static constexpr std::uint32_t MaxStreamDepth = 1000;

    // "String Tree Data", what drags and copies carry: a u32 byte count, then the nodes' chunks
    // (each with its subtree), as the tree stream writes them. nodes in the order they go.
    std::vector<std::uint8_t> RenderTreeData(const TNodeArray& nodes);
    // Inserts the nodes of "String Tree Data" at target (nullptr: the root) by mode, in their
    // order; OnNodeCopying may refuse each. The bytes are untrusted: more than MaxTreeData, a
    // count past the data or any damaged chunk is refused with ETreeError before a node is
    // made, and when the owner raises while nodes go in (OnLoadNode), the nodes inserted are
    // taken out again and the error goes on: nodes, selection, focus and totals stay. False
    // under toReadOnly and for amNoWhere.
    bool InsertTreeData(const std::uint8_t* data, std::size_t size, PTreeNode target,
        TTreeNodeAttachMode mode, TChangeReason reason = crNodeAdded);
    static constexpr std::uint32_t MaxTreeData = 256u << 20;

    // -- Expanding and collapsing -----------------------------------------------------------

    // Expands a collapsed node (creating its children) or collapses an expanded one, asking
    // OnExpanding/OnCollapsing first; animated under toAnimatedToggle.
    void ToggleNode(PTreeNode node);
    // Expands or collapses the node's whole branch (nullptr: the whole tree) in one update
    // bracket; expanding creates every node of the branch.
    virtual void FullExpand(PTreeNode node = nullptr);
    virtual void FullCollapse(PTreeNode node = nullptr);

    // -- Check states -----------------------------------------------------------------------
    // Shown with toCheckSupport. Under toAutoTristateTracking a tri-state node passes checking
    // and unchecking on to its children, and parents of tri-state type take their state from
    // their check box and tri-state children: checked when all are checked, unchecked when all
    // are unchecked, mixed otherwise.

    TCheckState CheckState(PTreeNode node) const noexcept
    {
        return node ? node->CheckState : csUncheckedNormal;
    }
    // Changes the state when it differs, the node is enabled and OnChecking allows it; fires
    // OnChecked for every node whose state was stored, once per node.
    void SetCheckState(PTreeNode node, TCheckState value);
    TCheckType CheckType(PTreeNode node) const noexcept
    {
        return node ? node->CheckType : ctNoCheck;
    }
    void SetCheckType(PTreeNode node, TCheckType value);

    // -- Sorting ----------------------------------------------------------------------------
    // Order comes from OnCompareNodes only; sorting is stable and relinks the existing nodes.
    // A column below -1 means no sorting (SortTree does nothing); -1 sorts without a column.

    // Sorts the children of node (nullptr: the root); with doInit, creates and initialises
    // them first. If the compare handler raises, the children stay in their previous order.
    virtual void Sort(
        PTreeNode node, TColumnIndex column, TSortDirection direction, bool doInit = true);
    // Sorts every child list of the tree; with doInit the whole tree is created first, without
    // it uninitialised nodes keep their subtrees as they are.
    void SortTree(TColumnIndex column, TSortDirection direction, bool doInit = true);

    // A counted bracket: repainting, change reports and sorting wait for the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    std::uint32_t UpdateCount() const noexcept { return m_updateCount; }

    // -- Navigation -------------------------------------------------------------------------
    // Walks in tree order (a node, its subtree, then its next sibling). The root is never
    // returned. Walks without "NoInit" initialise the node they return and create children on
    // demand, so the owner sees nodes appear as they are visited; the NoInit walks only follow
    // existing links and never ask the owner anything. Next and previous walks assert when given
    // the root.

    PTreeNode GetFirst();
    // nullptr and the root give the first top-level node.
    PTreeNode GetFirstChild(PTreeNode node);
    PTreeNode GetFirstVisible();
    // The first visible child (nullptr: of the root), whether or not the node is expanded.
    PTreeNode GetFirstVisibleChild(PTreeNode node);
    PTreeNode GetFirstSelected();
    PTreeNode GetFirstCutCopy();
    PTreeNode GetFirstNoInit() const noexcept;
    PTreeNode GetFirstVisibleNoInit() const noexcept;

    // Descends into children whether or not the node is expanded.
    PTreeNode GetNext(PTreeNode node);
    PTreeNode GetNextSibling(PTreeNode node);
    // The next node on display; from a node that is not on display, the first one after it.
    PTreeNode GetNextVisible(PTreeNode node);
    PTreeNode GetNextVisibleSibling(PTreeNode node);
    PTreeNode GetNextSelected(PTreeNode node);
    PTreeNode GetNextCutCopy(PTreeNode node);
    PTreeNode GetNextInitialized(PTreeNode node);
    PTreeNode GetNextNoInit(PTreeNode node) const;
    PTreeNode GetNextVisibleNoInit(PTreeNode node) const;

    // The node must be initialised.
    PTreeNode GetPrevious(PTreeNode node);
    PTreeNode GetPreviousSibling(PTreeNode node);
    // The previous node on display; from a node that is not on display, the last one before it.
    // The node must be initialised.
    PTreeNode GetPreviousVisible(PTreeNode node);
    PTreeNode GetPreviousVisibleSibling(PTreeNode node);
    PTreeNode GetPreviousNoInit(PTreeNode node) const;
    PTreeNode GetPreviousVisibleNoInit(PTreeNode node) const;
    PTreeNode GetPreviousVisibleSiblingNoInit(PTreeNode node) const;

    // The deepest last descendant of node (nullptr: of the root); nullptr when it has none.
    PTreeNode GetLast(PTreeNode node = nullptr);
    PTreeNode GetLastChild(PTreeNode node);
    // The deepest last descendant on display of node (nullptr: the root), nullptr when it has
    // none; the last visible child of a node that is on display and expanded.
    PTreeNode GetLastVisible(PTreeNode node = nullptr);
    PTreeNode GetLastVisibleChild(PTreeNode node);
    PTreeNode GetLastNoInit(PTreeNode node = nullptr) const noexcept;
    // nullptr for a node without vsHasChildren.
    PTreeNode GetLastChildNoInit(PTreeNode node) const noexcept;
    PTreeNode GetLastVisibleNoInit(PTreeNode node = nullptr) const;
    PTreeNode GetLastVisibleChildNoInit(PTreeNode node) const;

    // Ancestors between the node and the root: 0 for top-level nodes, nullptr and the root.
    std::uint32_t GetNodeLevel(PTreeNode node) const noexcept;
    // The nearest ancestor on display, nullptr when that is the root.
    PTreeNode GetVisibleParent(PTreeNode node) const;
    // The selected nodes in tree order; with resolve, none together with one of its ancestors.
    TNodeArray GetSortedSelection(bool resolve) const;

    // -- Geometry ---------------------------------------------------------------------------
    // Tree coordinates start at the top of the first node; client coordinates add the scroll
    // offsets. A column's cells take its extent; NoColumn (and every column of a tree without
    // header columns) is the whole width.

    // Where the node is drawn, in client coordinates; empty when it is not on display. textOnly
    // narrows it to the text (to the text area when unclipped).
    TRect GetDisplayRect(
        PTreeNode node, TColumnIndex column, bool textOnly, bool unclipped = false);
    // The node on display at y (client coordinates when relative, else tree coordinates), with
    // its top in nodeTop (in the same coordinates); nullptr below the last node.
    PTreeNode GetNodeAt(int x, int y, bool relative, int& nodeTop);
    PTreeNode GetNodeAt(int x, int y);
    THitInfo GetHitTestInfoAt(int x, int y, bool relative);

    // Position cache: a checkpoint {node, top} every PositionCacheSpacing visible nodes, so that
    // GetNodeAt and GetDisplayRect start at the nearest checkpoint. Every change of shape,
    // visibility, height or order makes it stale. It is built from stored heights, either here
    // on the owner's thread or, for trees of BackgroundValidationMinimum visible nodes and more,
    // by the process's one cache worker thread (see TWorkerThread.cpp for when and how).
    using TCacheEntry = treeview::TCacheEntry;
    static constexpr std::uint32_t PositionCacheSpacing = treeview::PositionCache::Spacing;
    // Builds the cache when it is stale, on this thread (stopping the worker if it has the
    // tree); true when lookups now use it (more than 2000 visible nodes and at least two
    // checkpoints).
    bool UpdatePositionCache();
    bool UsesPositionCache() const;
    const std::vector<TCacheEntry>& PositionCache() const noexcept
    {
        return m_positionCache.Entries();
    }
    // The cache with its marks and stamps (for checks).
    const treeview::PositionCache& PositionCacheState() const noexcept { return m_positionCache; }
    // Trees with at least this many visible nodes have their stale cache built by the worker
    // thread; smaller ones build it on their own thread when lookups have repaid its cost.
    // NoBackgroundValidation keeps the tree off the worker.
    static constexpr std::uint32_t NoBackgroundValidation = UINT32_MAX;
    std::uint32_t BackgroundValidationMinimum() const noexcept
    {
        return m_positionCache.BackgroundMinimum();
    }
    void SetBackgroundValidationMinimum(std::uint32_t value);
    // The node on display at the top of the client area.
    PTreeNode TopNode();
    // Expands the node's ancestors and scrolls the node to the top of the client area.
    void SetTopNode(PTreeNode node);
    // Expands the node's ancestors and scrolls it into the client area (centred on request).
    // True when it scrolled.
    bool ScrollIntoView(PTreeNode node, bool center, bool horizontally = false);

    // Repaints the node and returns its rectangle, or everything from the node down to the
    // bottom of the client area. Nothing while updating or without a window.
    virtual TRect InvalidateNode(PTreeNode node);
    void InvalidateToBottom(PTreeNode node);
    void RepaintNode(PTreeNode node);

    // The scrollable extent: all nodes on display (RangeY) and the widest of them (RangeX).
    int RangeX() const noexcept { return m_layout.RangeX(); }
    int RangeY() const { return m_layout.RangeY(); }
    // The offsets, the ranges and the widest node as laid out.
    const TreeLayout& Layout() const noexcept { return m_layout; }

    // -- Selection and focus ----------------------------------------------------------------

    bool Selected(PTreeNode node) const noexcept { return node && (node->States & vsSelected); }
    // Selects or unselects one node; without toMultiSelect a selected node is the only one.
    void SetSelected(PTreeNode node, bool value);
    // Selected nodes (entries waiting for compaction not counted).
    std::size_t SelectedCount() const noexcept { return m_selection.Count(); }
    const NodeSelection& Selection() const noexcept { return m_selection.Nodes(); }
    // Adds nodes that are neither selected nor disabled and pass the level and sibling
    // constraints (all of them when forced), repaints them and reports the change.
    virtual void AddToSelection(PTreeNode node);
    virtual void AddToSelection(TNodeArray newItems, bool forceInsert);
    virtual void RemoveFromSelection(PTreeNode node);
    void ClearSelection();
    // Selects every node (every node on display with visibleOnly), creating the tree on the
    // way. Only under toMultiSelect.
    void SelectAll(bool visibleOnly);
    // Range operations over the nodes on display from startNode to endNode, in either order; a
    // missing or hidden start is the node on display before it, or the first one. Without
    // addOnly, SelectNodes also unselects everything outside the range.
    virtual void SelectNodes(PTreeNode startNode, PTreeNode endNode, bool addOnly);
    virtual void UnselectNodes(PTreeNode startNode, PTreeNode endNode);
    virtual void ToggleSelection(PTreeNode startNode, PTreeNode endNode);
    // Binary search of the selection array between the entries low and high (-1, -1: all).
    virtual bool FindNodeInSelection(PTreeNode node, std::size_t& index, std::ptrdiff_t low = -1,
        std::ptrdiff_t high = -1) const;
    // Negative when node1 comes before node2 in tree order, 0 for the same node, positive after.
    int CompareNodePositions(PTreeNode node1, PTreeNode node2) const;
    // Deletes the selected branches, each once.
    virtual void DeleteSelectedNodes();
    // Puts the selection on the clipboard and marks its nodes (vsCutOrCopy) for a paste; a cut
    // deletes them when they are pasted.
    virtual void CopyToClipBoard();
    virtual void CutToClipBoard();

    PTreeNode FocusedNode() const noexcept { return m_selection.FocusedNode(); }
    // Focuses the node, asking OnFocusChanging, and reports OnFocusChanged.
    void SetFocusedNode(PTreeNode node);
    TColumnIndex FocusedColumn() const noexcept { return m_selection.FocusedColumn(); }
    void SetFocusedColumn(TColumnIndex column);
    virtual void SetFocusedNodeAndColumn(PTreeNode node, TColumnIndex column);
    PTreeNode RangeAnchor() const noexcept { return m_selection.Anchor(); }
    PTreeNode HotNode() const noexcept { return m_hotNode; }
    PTreeNode DropTargetNode() const noexcept { return m_dropTargetNode; }

    // -- States and timers ------------------------------------------------------------------

    TTreeStates TreeStates() const noexcept { return m_states; }
    // The window's timer with this identifier expired.
    void HandleTimer(int id);

    // -- The window ------------------------------------------------------------------------
    // Messages first reach WndProc, which hands them to the tree's handlers: keyboard commands,
    // focus, timers, scroll bars, the context menu; mouse messages go to the WM... handlers
    // below, never through the library's own drag start.

    void WndProc(TMessage& message) override;
    // The standard edit actions while the tree has the focus (platform/TStdActions.h): the
    // library's own handling first; then cut, copy and delete need a selection (cut and copy
    // also a clipboard format), select all toMultiSelect and a node on display, paste nothing;
    // cut, paste and delete do nothing under toReadOnly.
    bool ExecuteAction(TAction& action) override;
    bool UpdateAction(TAction& action) override;
    // Copies the settings of source (not its nodes; only the number of top-level nodes, which
    // are made afresh). A toReadOnly tree takes nothing: EConvertError.
    virtual void Assign(const TBaseTree& source);
    // The window is made again so that the scroll bar side follows.
    void SetBiDiMode(TBiDiMode value) override;
    // Besides the library's rules, the form holding the tree must be enabled and visible.
    bool CanFocus() const override;
    // Form scaling by m / d: under toAutoChangeScale the default node height follows.
    virtual void ChangeScale(int m, int d);
    // The sunken client edge of a single border (else a plain line).
    bool Ctl3D() const noexcept { return m_ctl3D; }
    void SetCtl3D(bool value);
    // The help context F1 falls back to when no node gives one; 0 for none.
    int HelpContext() const noexcept { return m_helpContext; }
    void SetHelpContext(int value) noexcept { m_helpContext = value; }
    // Where the header lies in window coordinates; empty height while it is hidden (hoVisible).
    TRect HeaderRect() const noexcept { return m_headerRect; }
    // The text typed so far in an incremental search.
    const std::u16string& SearchBuffer() const noexcept { return m_search.buffer(); }
    // The incremental search's own state (text, last hit, settings).
    const SearchState& Search() const noexcept { return m_search; }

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
    TTreeIncrementalSearch IncrementalSearch() const noexcept { return m_search.mode(); }
    // Switching to isNone ends a running search.
    void SetIncrementalSearch(TTreeIncrementalSearch value);
    TTreeSearchDirection IncrementalSearchDirection() const noexcept
    {
        return m_search.direction();
    }
    void SetIncrementalSearchDirection(TTreeSearchDirection value) noexcept
    {
        m_search.setDirection(value);
    }
    TTreeSearchStart IncrementalSearchStart() const noexcept { return m_search.start(); }
    void SetIncrementalSearchStart(TTreeSearchStart value) noexcept { m_search.setStart(value); }
    std::uint32_t IncrementalSearchTimeout() const noexcept { return m_search.timeout(); }
    void SetIncrementalSearchTimeout(std::uint32_t value) noexcept { m_search.setTimeout(value); }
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
    // Scroll offsets, 0 or negative; setting one scrolls, within the scrollable range.
    int OffsetX() const noexcept { return m_layout.OffsetX(); }
    int OffsetY() const noexcept { return m_layout.OffsetY(); }
    void SetOffsetX(int value) { DoSetOffsetXY({ value, m_layout.OffsetY() }); }
    void SetOffsetY(int value) { DoSetOffsetXY({ m_layout.OffsetX(), value }); }
    void SetOffsetXY(TPoint value) { DoSetOffsetXY(value); }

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
    TTreeScrollEvent OnScroll;
    TTreeKeyActionEvent OnKeyAction;
    TTreePopupEvent OnGetPopupMenu;
    TTreeHelpContextEvent OnGetHelpContext;
    TTreeGetCursorEvent OnGetCursor;
    TTreeGetCellIsEmptyEvent OnGetCellIsEmpty;

    // -- Mouse input, incremental search and scrolling ------------------------------------

    // The cursor over a hot node under toHotTrack; crDefault leaves the control's cursor.
    TCursor HotCursor() const noexcept { return m_mouse.hotCursor(); }
    void SetHotCursor(TCursor value) noexcept { m_mouse.setHotCursor(value); }
    // The node whose check box is held down by the mouse, nullptr when none is.
    PTreeNode CheckNode() const noexcept { return m_mouse.checkNode(); }
    // Where the last click happened (client coordinates); wheel panning scrolls relative to it.
    TPoint LastClickPos() const noexcept { return m_mouse.lastClickPos(); }
    // Where automatic scrolling or panning moves the view now.
    TScrollDirections ScrollDirections() const noexcept { return m_mouse.scrollDirections(); }
    // The state of the gestures in progress (held check boxes, rubber band, panning).
    const MouseInput& Mouse() const noexcept { return m_mouse; }

    TTreeHotNodeChangeEvent OnHotChange;

    // -- Header and columns (TTreeHeader) -------------------------------------------------
    // Without columns the tree works with the one pseudo column NoColumn spanning the row.

    TTreeHeader& Header() noexcept { return m_header; }
    const TTreeHeader& Header() const noexcept { return m_header; }
    void SetHeader(const TTreeHeader& value) { m_header.Assign(value); }
    // The header's columns are in use: there are some.
    bool UseColumns() const noexcept { return m_header.UseColumns(); }
    // The picture of a column being dragged in the header.
    const TTreeDragImage& ColumnDragImage() const noexcept { return m_columnDragImage; }

    TTreeColumnClickEvent OnColumnClick;
    TTreeColumnClickEvent OnColumnDblClick;
    TTreeHeaderNotifyEvent OnColumnResize;
    TTreeHeaderClickEvent OnHeaderClick;
    TTreeHeaderClickEvent OnHeaderDblClick;
    TTreeHeaderDraggedEvent OnHeaderDragged;
    TTreeHeaderDraggedOutEvent OnHeaderDraggedOut;
    TTreeHeaderDraggingEvent OnHeaderDragging;
    // The mouse in the header, at header points (the header's top-left is (0, 0)).
    TTreeHeaderMouseEvent OnHeaderMouseDown;
    TTreeHeaderMouseMoveEvent OnHeaderMouseMove;
    TTreeHeaderMouseEvent OnHeaderMouseUp;
    // The cursor over the header (the split cursor over a splitter), which the owner may change.
    TTreeGetHeaderCursorEvent OnGetHeaderCursor;
    TTreeHeaderPaintEvent OnHeaderDraw;
    THeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;
    TAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;

    // -- Hints (TTreeHintWindow) ------------------------------------------------------------
    // When the pointer rests, the tree shows the hint HintMode chooses (with ShowHint) or, with
    // hoShowHint, the hint of the header column under it, in its own hint window.

    // The tree's own hint (hmDefault, and hmHintAndDefault where a cell has none).
    const std::u16string& Hint() const noexcept { return m_hint; }
    void SetHint(std::u16string value) { m_hint = std::move(value); }
    bool ShowHint() const noexcept { return m_showHint; }
    void SetShowHint(bool value) noexcept { m_showHint = value; }
    // The window of the tree's hints (nullptr before the first): what it shows, its picture and
    // its animation.
    const TTreeHintWindow* HintWindow() const noexcept { return m_hintWindow.get(); }

    // -- Drag and drop (TTreeDragManager, TreeDragSource, TreeDropTarget) -----------------
    // A dtVCL drag is the layer's control drag: other controls get it as CM_DRAG and a tree
    // reports it through OnDragOver and OnDragDrop without data. A dtOLE drag carries the
    // selected nodes as "String Tree Data" through the layer's data-drag loop (DoDragging); with
    // toAcceptOLEDrop the tree takes data drags from anywhere. Over a tree both kinds mark the
    // drop target, expand it after AutoExpandDelay (toAutoDropExpand) and scroll at the edges
    // (toAutoScroll).

    // Starts a drag of the selection: dtVCL through the layer's control drag; dtOLE at once
    // from the last click, or once the pointer moved threshold pixels (-1: the system's).
    void BeginDrag(bool immediate, int threshold = -1);
    // A drag of this tree is pending or running.
    bool Dragging() const noexcept;
    // What every data drag over the tree and of its nodes goes through: made when first
    // needed, by OnCreateDragManager or else as a TTreeDragManager, and kept for the tree's life.
    ITreeDragManager& DragManager();
    // The tree's own drag (its nodes and data object), its drag threshold and serial number.
    TreeDragSource& DragSourceState() noexcept { return m_dragSource; }
    const TreeDragSource& DragSourceState() const noexcept { return m_dragSource; }
    const TreeDropTarget& DropTargetState() const noexcept { return m_dropTarget; }
    // The tree whose nodes data carries: only a data object this process made, while its tree
    // lives.
    static TBaseTree* GetTreeFromDataObject(const IDataObject* data) noexcept
    {
        return TreeDragSource::TreeFromDataObject(data);
    }
    // Inserts the nodes data carries at target by mode. Optimized (a drag from source, a tree
    // of this process): source moves its drag's nodes there instead, skipping those that are
    // ancestors of target, and in their order. Otherwise the "String Tree Data" bytes go in as
    // InsertTreeData takes them (checked whole first; a refused drop changes nothing and
    // raises). False when data offers no tree data; under toReadOnly nothing is inserted.
    bool ProcessOLEData(TBaseTree* source, IDataObject& data, PTreeNode target,
        TTreeNodeAttachMode mode, bool optimized);

    TTreeDragAllowedEvent OnDragAllowed;
    TTreeDragOverEvent OnDragOver;
    TTreeDragDropEvent OnDragDrop;
    // The data object of a data drag. One the owner derives from TTreeDataObject still names
    // the tree, so drops within the program can move the nodes; any other is taken as another
    // program's data.
    TTreeCreateDataObjectEvent OnCreateDataObject;
    TTreeCreateDragManagerEvent OnCreateDragManager;

    // -- Clipboard (TreeClipboard) -----------------------------------------------------------
    // A cut or copy (CopyToClipBoard, CutToClipBoard) puts a data object on the clipboard that
    // offers GetNativeClipboardFormats, each rendered only when read, from the nodes marked
    // then. The marks drop when the clipboard lets go of the object. A paste reads "String Tree
    // Data": a cut of a tree of this process moves its nodes, anything else goes in as
    // InsertTreeData takes it.

    // Inserts the clipboard's tree data at the focused node by DefaultPasteMode; whether it
    // did. ETreeError 2007 when the clipboard holds nothing readable; false under toReadOnly and
    // for data without "String Tree Data". Afterwards a cut from this tree leaves no mark, and
    // one from another tree is finished there (FinishCutOrCopy).
    virtual bool PasteFromClipboard();
    // Under a pending cut: deletes the marked branches and ends the cut.
    void FinishCutOrCopy();
    // The marked nodes in tree order; with resolve without those whose ancestor is marked.
    TNodeArray GetSortedCutCopySet(bool resolve) const;
    // The formats registered for this tree's class and its ancestors (those ClipboardFormats
    // names; every one when it names none), in priority order, then OnGetUserClipboardFormats'.
    std::vector<TClipFormat> GetNativeClipboardFormats();
    // Renders format for a data object of this tree, only while it is the tree's running drag
    // or the cut or copy on the clipboard; nothing otherwise.
    std::optional<std::vector<std::uint8_t>> RenderData(
        const TTreeDataObject& data, TClipFormat format);
    // The clipboard let go of data: when it holds this tree's cut or copy, the marks drop.
    void ClipboardDataReleased(const TTreeDataObject& data) noexcept;
    // Whether the tree's class is name or derives from it, for the format registry.
    virtual bool InheritsFromClass(std::string_view name) const;
    const TreeClipboard& ClipboardState() const noexcept { return m_clipboard; }

    TTreeGetUserClipboardFormatsEvent OnGetUserClipboardFormats;
    TTreeRenderOLEDataEvent OnRenderOLEData;
    // -- Editing (TreeEditor) ---------------------------------------------------------------
    // Under toEditable a cell's text is edited in place: F2, a click on the focused node
    // (after EditDelay) or EditNode start it, through the link DoCreateEditor gives (the string
    // tree's own editor unless OnCreateEditor gives one). While it runs the focus, a sort or a
    // click first end it, and deleting its node cancels it.

    // Focuses node and edits it in column when CanEdit allows; true when an edit runs now
    // (also one that already ran). Nothing under toReadOnly.
    virtual bool EditNode(PTreeNode node, TColumnIndex column);
    // End (accepting the text) or cancel the running edit, and drop a waiting one; true when
    // the running edit ended.
    bool EndEditNode() { return DoEndEdit(); }
    bool CancelEditNode() { return DoCancelEdit(); }
    bool IsEditing() const noexcept { return m_states.Contains(tsEditing); }
    TColumnIndex EditColumn() const noexcept { return m_editor.column(); }
    const std::shared_ptr<ITreeEditLink>& EditLink() const noexcept { return m_editor.link(); }
    const TreeEditor& Editor() const noexcept { return m_editor; }
    // The font, text rectangle (client coordinates) and text an editor of the cell starts with;
    // the base tree has no texts.
    virtual void GetTextInfo(
        PTreeNode node, TColumnIndex column, TFont& font, TRect& r, std::u16string& text);

    TTreeCreateEditorEvent OnCreateEditor;
    // Asked before an edit starts (Allowed preset true).
    TTreeEditChangingEvent OnEditing;
    TTreeEditChangeEvent OnEdited;
    TTreeEditCancelEvent OnEditCancelled;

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
    // The class whose trees compare with this class's DoCompare, so that a sort calls
    // OnCompareNodes directly for a tree of exactly that class, without the virtual call and
    // the checks around it. A derived class that keeps DoCompare may name itself in its
    // constructor; a class derived from it again is of another type and takes the virtual call.
    const std::type_info* m_directCompareType = &typeid(TBaseTree);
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
    virtual void DoScroll(int deltaX, int deltaY);
    // Applies a check state and, when it was stored, fires OnChecked.
    virtual void DoCheckClick(PTreeNode node, TCheckState newCheckState);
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

    // -- Tree streams
    virtual void WriteNode(TStream& stream, PTreeNode node);
    virtual void WriteChunks(TStream& stream, PTreeNode node);
    // Patches the size of the chunk whose header starts at startPos and ends at endPos.
    virtual void FinishChunkHeader(TStream& stream, std::int64_t startPos, std::int64_t endPos);
    // Reads one node chunk into node, which is connected to the tree and has no children.
    virtual void ReadNode(TStream& stream, std::uint32_t version, PTreeNode node);
    // Reads one chunk of chunkSize bytes (from the current position) into node; false when the
    // chunk type is not known and was skipped.
    virtual bool ReadChunk(
        TStream& stream, std::uint32_t version, PTreeNode node, int chunkType, int chunkSize);
    virtual void SkipNode(TStream& stream);
    // ReadNode, then selects the nodes the stream marked selected.
    virtual void InternalAddFromStream(TStream& stream, std::uint32_t version, PTreeNode node);

    // -- Animation
    // Calls callback(step, stepSize) about steps / stepSize times, spread over duration
    // milliseconds of the layer's clock (the window paces the steps), then once more with
    // (0, 0). Does nothing while another animation runs or for a duration of 0.
    using AnimationCallback = std::function<bool(std::uint32_t step, std::uint32_t stepSize)>;
    virtual void Animate(
        std::uint32_t steps, std::uint32_t duration, const AnimationCallback& callback);

    // -- Check states
    // Stores the state, passing it down to the children of a tri-state node and up to the
    // tri-state ancestors (each once). False when the node is being changed already.
    bool ChangeCheckState(PTreeNode node, TCheckState value);
    // Derives the state of node's parent with node counted as newCheckState, and applies it
    // when it differs and OnChecking allows it. True when the parent's state was stored.
    virtual bool CheckParentCheckState(PTreeNode node, TCheckState newCheckState);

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
    // Selection by a mouse click on newNode with the modifiers held: Ctrl toggles, Shift
    // extends from the range anchor, both add the range.
    virtual void HandleClickSelection(
        PTreeNode lastFocused, PTreeNode newNode, TShiftState shift, bool dragPending);
    // Marks every selected, enabled node as cut or copied.
    void MarkCutCopyNodes();
    // The data object of a cut or copy.
    virtual std::shared_ptr<TTreeDataObject> CreateClipboardDataObject();

    // -- Clipboard
    // The bytes of format for the cut or copy (forClipboard) or the drag: "String Tree Data" of
    // the cut or copy set or the drag's nodes; other formats as OnRenderOLEData renders them.
    // Nothing when there is nothing to render.
    virtual std::optional<std::vector<std::uint8_t>> RenderOLEData(
        TClipFormat format, bool forClipboard);

    // -- Geometry
    // Whether the node shows nothing in column; auto-spanning cells grow over empty ones. The
    // base tree asks OnGetCellIsEmpty, without which no cell is empty.
    virtual bool ColumnIsEmpty(PTreeNode node, TColumnIndex column);
    // The width of the node's text; the base tree has none (the string tree measures it).
    virtual int DoGetNodeWidth(PTreeNode node, TColumnIndex column, TCanvas* canvas = nullptr);
    // The size of the check images, 0 x 0 when there are none. The built-in kinds are 16 x 16;
    // custom check images come with the image lists.
    virtual TSize CheckImageSize() const;
    // The size of the state images (ikState) or the normal images (any other kind); 0 x 0 while
    // the tree has no such image list.
    virtual TSize ImageListSize(TTreeImageKind kind) const;
    // The largest right end of the nodes on screen, Margin included.
    virtual int GetMaxRightExtend();
    // Clamps the offsets to the scrollable range and scrolls there, updating what options name
    // (the window's content only inside clipRect when given). True when they changed.
    virtual bool DoSetOffsetXY(TPoint value,
        TScrollUpdateOptions options = DefaultScrollUpdateFlags, const TRect* clipRect = nullptr);
    // Sets RangeX (from the widest node known, after measuring the rows on screen) and, with a
    // window, both scroll bars; the offsets follow them.
    virtual void UpdateScrollBars(bool doRepaint);
    // The horizontal range is the widest extent (Margin to the end of the text) of the nodes
    // on display that were laid out: rows on screen when the scroll bars are updated, and
    // whatever measures a node (display rectangles, hit tests, painting, a new text). Adding
    // nodes measures nothing. The widest node is forgotten when it leaves the display or what
    // it shows may have changed, and the range is then learnt again from the rows on screen.
    void noteExtent(PTreeNode node, int extent) noexcept { m_layout.NoteExtent(node, extent); }
    void forgetWidestNode() noexcept { m_layout.ForgetWidestNode(); }

    // -- Painting
    // Paints the client area through Canvas while WM_PAINT runs.
    void Paint() override;

public:
    // Paints the tree area window (tree coordinates) onto target with its top-left at
    // targetPos, row by row through an off-screen row bitmap. Costs per painted row.
    void PaintTree(TCanvas& target, const TRect& window, TPoint targetPos, TTreePaintFlags flags);
    // Draws the bevel and the border strip of the non-client area: windowRect is the whole
    // window on canvas; returns the rectangle left inside them.
    virtual TRect PaintBorder(TCanvas& canvas, const TRect& windowRect);
    // Repaints a header column's extent over the client's height (nothing while updating or
    // for a column the header does not have).
    void InvalidateColumn(TColumnIndex column);

    // Image lists the tree draws from (not owned; the tree forgets one that is freed).
    TImageList* Images() const noexcept { return m_imagesLink.Sender(); }
    void SetImages(TImageList* value);
    TImageList* StateImages() const noexcept { return m_stateImagesLink.Sender(); }
    void SetStateImages(TImageList* value);
    TImageList* CustomCheckImages() const noexcept { return m_customCheckImagesLink.Sender(); }
    void SetCustomCheckImages(TImageList* value);
    // The check images of CheckImageKind (CustomCheckImages for ckCustom), nullptr for none.
    TImageList* CheckImages() const noexcept;
    // The picture shown behind the nodes with toShowBackground.
    TBitmap& Background() noexcept { return m_background; }
    void SetBackground(const TBitmap& value);

    TBevelKind BevelKind() const noexcept { return m_bevelKind; }
    void SetBevelKind(TBevelKind value);
    TBevelCut BevelInner() const noexcept { return m_bevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const noexcept { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelEdges BevelEdges() const noexcept { return m_bevelEdges; }
    void SetBevelEdges(TBevelEdges value);
    int BevelWidth() const noexcept { return m_bevelWidth; }
    void SetBevelWidth(int value);
    int BorderWidth() const noexcept { return m_borderWidth; }
    void SetBorderWidth(int value);

    TDropMode LastDropMode() const noexcept { return m_painter.DropMode(); }
    // The button pictures and the line pattern as last prepared.
    const TBitmap& PlusBitmap() const noexcept { return m_painter.PlusBitmap(); }
    const TBitmap& MinusBitmap() const noexcept { return m_painter.MinusBitmap(); }
    const TLinePatternBits& LinePattern() const noexcept { return m_painter.LinePattern(); }

    TTreePaintEvent OnBeforePaint;
    TTreePaintEvent OnAfterPaint;
    TTreeBackgroundPaintEvent OnPaintBackground;
    TTreeBeforeItemEraseEvent OnBeforeItemErase;
    TTreeAfterItemEraseEvent OnAfterItemErase;
    TTreeBeforeItemPaintEvent OnBeforeItemPaint;
    TTreeAfterItemPaintEvent OnAfterItemPaint;
    TTreeBeforeCellPaintEvent OnBeforeCellPaint;
    TTreeAfterCellPaintEvent OnAfterCellPaint;
    TTreeGetLineStyleEvent OnGetLineStyle;

protected:
    // Painting steps of one cell.
    virtual void PaintCheckImage(TTreePaintInfo& paintInfo);
    virtual void PaintImage(
        TTreePaintInfo& paintInfo, TTreeImageInfoIndex imageInfoIndex, bool doOverlay);
    virtual void PaintNodeButton(TCanvas& canvas, PTreeNode node, const TRect& r, int buttonX,
        int buttonY, TBiDiMode bidiMode);
    virtual void PaintTreeLines(
        const TTreePaintInfo& paintInfo, int vAlignment, int indentSize, TLineImage lineImage);
    // The rubber band inside a row: windowLeft is the row's left in tree coordinates,
    // selectionRect is relative to the row, targetRect the row's area.
    virtual void PaintSelectionRectangle(
        TCanvas& target, int windowLeft, const TRect& selectionRect, const TRect& targetRect);
    virtual void PaintDropMark(TCanvas& canvas, PTreeNode node, const TRect& r);
    // The node's content; the base tree has none (the string tree draws its text).
    virtual void DoPaintNode(TTreePaintInfo& paintInfo);
    // The cell rectangle of paintInfo's column (spanning empty neighbours where that applies);
    // nextNonEmpty is the column after it.
    virtual void AdjustPaintCellRect(TTreePaintInfo& paintInfo, TColumnIndex& nextNonEmpty);
    // Dotted lines of one pixel between two end points, both included.
    void DrawDottedHLine(const TTreePaintInfo& paintInfo, int left, int right, int top);
    void DrawDottedVLine(const TTreePaintInfo& paintInfo, int top, int bottom, int left);
    // The line image of the first painted node (one entry per indentation band).
    void DetermineLineImageAndSelectLevel(PTreeNode node, TLineImage& lineImage);
    // The check image of node from the index table, -1 for none.
    int GetCheckImage(PTreeNode node) const;
    // Whether the tree paints as focused; the window's focus.
    virtual bool TreeHasFocus() const;
    // Drop handling marks the node under a drag and where a drop would go.
    void SetDropTarget(PTreeNode node, TDropMode mode);
    // The rubber band in tree coordinates, painted while tsDrawSelecting.
    void SetDrawSelectionRect(const TRect& r) { m_painter.SetSelectionBand(r); }
    bool UseThemes() const;

    virtual void DoBeforePaint(TCanvas& canvas);
    virtual void DoAfterPaint(TCanvas& canvas);
    virtual bool DoPaintBackground(TCanvas& canvas, const TRect& r);
    virtual void DoBeforeItemErase(TCanvas& canvas, PTreeNode node, const TRect& itemRect,
        TColor& color, TItemEraseAction& action);
    virtual void DoAfterItemErase(TCanvas& canvas, PTreeNode node, const TRect& itemRect);
    virtual bool DoBeforeItemPaint(TCanvas& canvas, PTreeNode node, const TRect& itemRect);
    virtual void DoAfterItemPaint(TCanvas& canvas, PTreeNode node, const TRect& itemRect);
    virtual void DoBeforeCellPaint(
        TCanvas& canvas, PTreeNode node, TColumnIndex column, const TRect& cellRect);
    virtual void DoAfterCellPaint(
        TCanvas& canvas, PTreeNode node, TColumnIndex column, const TRect& cellRect);

    // -- Mouse input and incremental search
    // The tree's handlers of the mouse messages (client coordinates and key flags as the
    // messages carry them). WndProc hands every mouse button and mouse move message here.
    virtual void WMLButtonDown(TMessage& message);
    virtual void WMLButtonUp(TMessage& message);
    virtual void WMLButtonDblClk(TMessage& message);
    virtual void WMRButtonDown(TMessage& message);
    virtual void WMRButtonUp(TMessage& message);
    virtual void WMRButtonDblClk(TMessage& message);
    virtual void WMMButtonDown(TMessage& message);
    virtual void WMMButtonUp(TMessage& message);
    virtual void WMMButtonDblClk(TMessage& message);
    virtual void WMMouseMove(TMessage& message);
    // WM_SETCURSOR for the tree's own window: the cursor rules of the tree.
    virtual void WMSetCursor(TMessage& message);
    // One typed character of an incremental search.
    virtual void DoIncrementalSearch(char16_t charCode);
    // Whether node matches the search text: 0 for a match (the string tree compares texts).
    virtual int DoIncrementalSearch(PTreeNode node, const std::u16string& text);
    // The search timer expired: the search ends and its text is forgotten.
    void EndIncrementalSearch();

    // -- Scrolling
    // One step of automatic scrolling or wheel panning (scroll timer).
    virtual void DoTimerScroll();
    virtual void StopWheelPanning();

    // -- The window
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    // Builds the button bitmaps and the line pattern (at window creation, colour changes).
    virtual void PrepareBitmaps(bool needButtons, bool needLines);
    virtual void UpdateHeaderRect();
    // The tree's font changed (the string tree measures its texts again).
    virtual void FontChanged();
    // The header's main column changed: the focus follows it unless toExtendedFocus is set.
    virtual void MainColumnChanged();
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    // Message handlers of the keyboard: the command table, the space-key check, the search.
    virtual void WMKeyDown(TMessage& message);
    virtual void WMKeyUp(TMessage& message);
    virtual void WMChar(TMessage& message);
    virtual void WMContextMenu(TMessage& message);
    virtual void WMHScroll(TMessage& message);
    virtual void WMVScroll(TMessage& message);
    // OnKeyAction; false keeps the tree from acting on the key.
    virtual bool DoKeyAction(WORD& charCode, TShiftState& shift);
    // Shows the menu of node at position (client coordinates); false when there is none.
    virtual bool DoPopupMenu(PTreeNode node, TColumnIndex column, TPoint position);
    // The help context of node (OnGetHelpContext up the ancestors, then the tree's own).
    virtual int DoGetHelpContext(PTreeNode node, TColumnIndex column);
    // Shows the platform's help for a context.
    // FIXME: the platform layer has no help viewer; the request goes nowhere.
    virtual void ShowHelp(int helpContext);
    // The drag has rested on a collapsed node (expand timer): expands the drop target.
    virtual void DoDragExpand();

    // -- Drag and drop
    // The layer's control drag hooks and handlers keep their own names beside the tree's.
    using TCustomControl::DragDrop;
    using TCustomControl::DragOver;
    // OnDragAllowed for a click on node (preset false).
    virtual bool DoBeforeDrag(PTreeNode node, TColumnIndex column);
    // OnDragOver (Accept preset true when assigned, false otherwise) and OnDragDrop.
    virtual bool DoDragOver(TObject* source, TShiftState shift, TDragState state, TPoint pt,
        TDropMode mode, std::uint32_t& effect);
    virtual void DoDragDrop(TObject* source, IDataObject* data,
        const std::vector<TClipFormat>& formats, TShiftState shift, TPoint pt,
        std::uint32_t& effect, TDropMode mode);
    // Runs a data drag of the selection from the click at p (client coordinates) through the
    // drag manager, then deletes moved nodes (toAutoDeleteMovedNodes).
    virtual void DoDragging(TPoint p);
    // The data object of a data drag: OnCreateDataObject's, else the tree's own.
    virtual std::shared_ptr<IDataObject> DoCreateDataObject();
    // OnCreateDragManager's manager; empty without one.
    virtual std::shared_ptr<ITreeDragManager> DoCreateDragManager();
    // A drag over the tree, pt in client coordinates, keyState as MK_... flags; effect comes in
    // as the effects allowed and goes out as the one a drop would take (DROPEFFECT_NONE when
    // refused). True when a drop would be accepted.
    virtual bool DragEnter(std::uint32_t keyState, TPoint pt, std::uint32_t& effect);
    virtual bool DragOver(TObject* source, std::uint32_t keyState, TDragState state, TPoint pt,
        std::uint32_t& effect);
    virtual void DragLeave();
    virtual bool DragDrop(std::uint32_t keyState, TPoint pt, std::uint32_t& effect);
    // After a drag this tree started: the button that started it is released and the drag
    // states are left.
    virtual void DragFinished();
    void DoStartDrag(std::unique_ptr<TDragObject>& dragObject) override;
    void DoEndDrag(TObject* target, int x, int y) override;
    void DragCanceled() override;
    // The tree's mouse handling decides on automatic drags itself.
    void BeginAutoDrag() override { }
    // CM_DRAG (a control drag over the tree) and CM_DATADRAG (a data drag).
    virtual void CMDrag(TMessage& message);
    virtual void CMDataDrag(TMessage& message);

    // -- Mouse input, incremental search and scrolling: the steps behind the handlers
    // What a click, a double click and a release do at the hit (client coordinates and key
    // flags in message as the mouse messages carry them).
    virtual void HandleMouseDblClick(TMessage& message, const THitInfo& hitInfo);
    virtual void HandleMouseDown(TMessage& message, const THitInfo& hitInfo);
    virtual void HandleMouseUp(TMessage& message, const THitInfo& hitInfo);
    // A right click on node (nullptr: no node) at pos shows a menu: the control's own or one
    // OnGetPopupMenu gives.
    virtual bool HasPopupMenu(PTreeNode node, TColumnIndex column, TPoint pos);
    // The menu OnGetPopupMenu gives for node, then for its ancestors while AskParent stays set.
    virtual TPopupMenu* DoGetPopupMenu(PTreeNode node, TColumnIndex column, TPoint pos);
    virtual void DoHotChange(PTreeNode oldNode, PTreeNode newNode);
    // Makes the node under the client point the hot node.
    virtual void HandleHotTrack(int x, int y);
    // The scroll timer expired: a pending scroll becomes scrolling, and one step is taken.
    void ScrollTimerExpired();
    // Each drag and rubber band waits AutoScrollDelay afresh before the edges scroll.
    void ResetDragScrollStart() noexcept { m_mouse.restartEdgeDelay(); }
    // Wheel panning: the cursor for the pointer at client (x, y), whether scrolling at the
    // edges or by panning is possible now, where to, starting it, and starting the panning
    // with its reference point at position (client coordinates).
    virtual void AdjustPanningCursor(int x, int y);
    virtual bool CanAutoScroll();
    virtual TScrollDirections DetermineScrollDirections(int x, int y);
    virtual void DoAutoScroll(int x, int y);
    virtual void StartWheelPanning(TPoint position);

    // -- Hints
    // The hint of a cell (hmHint, hmHintAndDefault) and the text of a cell's tooltip
    // (hmTooltip); empty for none. The string tree answers with OnGetHint and the cell text.
    virtual std::u16string DoGetNodeHint(
        PTreeNode node, TColumnIndex column, TTreeTooltipLineBreakStyle& lineBreakStyle);
    virtual std::u16string DoGetNodeTooltip(
        PTreeNode node, TColumnIndex column, TTreeTooltipLineBreakStyle& lineBreakStyle);
    // The font of a cell's tooltip: the tree's; the string tree lets OnPaintText change it.
    virtual TFont GetTooltipFont(PTreeNode node, TColumnIndex column);
    // HintAnimation, hatSystemDefault resolved by the toolkit's tool-tip effects.
    virtual THintAnimationType GetAnimationType() const;
    // The layer's questions: how long to wait (a negative pause: no hint), and what to show.
    virtual void CMHintShowPause(TMessage& message);
    virtual void CMHintShow(TMessage& message);

    // -- Hooks for the position cache.
    // Stops validation, forgets the checkpoints and, when the cache is stale and the tree big
    // enough, queues the tree for the worker.
    virtual void ValidateCache();
    void InvalidateCache();
    // Stops validation and waits until the worker has let go of the tree; the owner may change
    // nodes afterwards. Runs the worker's pending calls into this thread meanwhile.
    void InterruptValidation();
    // Before writing node flags the layout does not depend on (selection, check, initialising,
    // measuring): stops validation only when the worker may be walking the tree.
    void keepWorkerOut()
    {
        if (m_positionCache.Queued())
            InterruptValidation();
    }
    void noteShapeChange() const noexcept { m_positionCache.NoteShapeChange(); }
    bool buildPositionCache();
    // Fills cache with the checkpoints of the visible nodes from first on, and marks (when
    // given) with the lookups' marks; false when the tree gets no cache or stop was raised.
    // Reads only links, visibility and expansion flags, stored heights and the child-order
    // arrays, so that the worker may run it.
    bool DoValidateCache(PTreeNode first, std::uint32_t visibleCount,
        std::vector<TCacheEntry>& cache, const std::atomic<bool>* stop,
        CacheMarks* marks = nullptr) const;
    // Asks the worker to build the cache when it is stale on a big tree and not queued yet.
    void queueValidation();
    // Checkpoints for this many visible nodes: one per spacing, rounded half to even.
    static std::uint32_t positionCacheSize(std::uint32_t visibleCount) noexcept;
    // The last checkpoint at or before node in tree order, or at or above position, with its
    // top in currentPos; nullptr (and 0) when there is none.
    PTreeNode FindNodeInPositionCache(PTreeNode node, std::uint32_t& currentPos) const;
    PTreeNode FindNodeInPositionCache(std::int64_t position, std::uint32_t& currentPos) const;
    // The top of a node on display, walked from the nearest checkpoint before it.
    std::int64_t cachedNodeTop(PTreeNode node) const;
    PTreeNode walkFrom(
        PTreeNode run, std::int64_t top, std::int64_t target, std::int64_t& nodeTop) const
    {
        return m_layout.WalkFrom(run, top, target, nodeTop);
    }

    // -- Editing
    // toEditable, not toReadOnly, the node enabled and OnEditing allowing.
    virtual bool CanEdit(PTreeNode node, TColumnIndex column);
    // Starts the edit of the focused node in EditColumn (the edit timer runs it too).
    virtual void DoEdit();
    // The steps behind EndEditNode and CancelEditNode.
    virtual bool DoEndEdit();
    virtual bool DoCancelEdit();
    // Puts the running editor over its cell.
    virtual void UpdateEditBounds();
    // The link of an edit about to start: OnCreateEditor's; nullptr for none.
    virtual std::shared_ptr<ITreeEditLink> DoCreateEditor(PTreeNode node, TColumnIndex column);
    bool Updating() const noexcept { return m_updateCount > 0; }
    bool ReadOnly() const noexcept { return m_options->MiscOptions().Contains(toReadOnly); }
    // The children of node take part in the display: it is expanded and fully visible.
    bool ChildrenDisplayed(PTreeNode node) const;
    // Visible descendants of an expanded, visible node that are displayed along with it.
    std::uint32_t CountVisibleChildren(PTreeNode node) const noexcept;

private:
    // [SECTION] Helpers of the facade, by concern: nodes and totals, streams, selection,
    // navigation, sorting, expanding, check states, geometry
    static void* noNodeData() noexcept;
    // Nodes put at no node, or at the root, go into the root: before it means first, after it
    // last.
    void intoRootWhenNoTarget(PTreeNode& target, TTreeNodeAttachMode& mode) const noexcept;
    class DeletionScope;
    class Toggling;
    // Raises the update count for the span of an operation without the events of BeginUpdate.
    class InternalUpdate {
    public:
        explicit InternalUpdate(TBaseTree& tree)
            : m_tree(tree)
        {
            ++m_tree.m_updateCount;
        }
        InternalUpdate(const InternalUpdate&) = delete;
        InternalUpdate& operator=(const InternalUpdate&) = delete;
        ~InternalUpdate() { Finish(); }
        void Finish() noexcept
        {
            if (m_raised) {
                m_raised = false;
                --m_tree.m_updateCount;
            }
        }

    private:
        TBaseTree& m_tree;
        bool m_raised = true;
    };
    template <class F> void callOwner(F&& f);
    // Checks, then applies without checking, a change of a subtree's totals below parent.
    void checkTotals(
        PTreeNode parent, std::int64_t count, std::int64_t height, std::int64_t visible) const;
    void applyTotals(
        PTreeNode parent, std::int64_t count, std::int64_t height, std::int64_t visible) noexcept;
    void addChildren(PTreeNode parent, std::uint32_t count);
    void flushStructureChange();
    void stopStructureTimer();

    // Stream reading helpers.
    void readBaseChunk(TStream& stream, std::uint32_t version, PTreeNode node, int chunkSize);
    void selectStreamedNodes();
    void moveToOtherTree(TBaseTree& targetTree, PTreeNode source, PTreeNode target,
        TTreeNodeAttachMode mode, bool childrenOnly);

    void createRoot(std::size_t keptInternalBytes);
    void repaint();
    void updateNodeLayout();
    void addToVisibleCount(std::int64_t delta);
    std::uint32_t measureNewNode(PTreeNode node);
    void recomputeAllChildrenHidden(PTreeNode node) noexcept;
    void recomputeAllChildrenHiddenEverywhere() noexcept;
    void invalidateSelectedOnScreen();
    // InvalidateNode for a node whose selection changed, cheap for nodes away from the display.
    void invalidateSelectionChange(PTreeNode node);
    // The node is in one of the rows on display.
    bool onDisplay(PTreeNode node);
    // The nodes on display that stand for the ends of a range (see SelectNodes).
    std::pair<PTreeNode, PTreeNode> rangeEnds(PTreeNode startNode, PTreeNode endNode);
    // The nodes on display from start to end for the range operations.
    TNodeArray selectionRange(PTreeNode startNode, PTreeNode endNode);
    // Drops the marks of a pending cut or copy.
    void cancelCutOrCopy();
    void forgetNode(PTreeNode node) noexcept;
    // What forgetNode does for every node at once, for emptying the whole tree.
    void forgetAllNodes() noexcept;
    void releaseNode(PTreeNode node) noexcept;
    void freeNode(PTreeNode node);
    bool nodeLevelOf(PTreeNode node, std::uint32_t& level) const noexcept;

    // Navigation helpers; init says whether nodes are initialised and children created.
    void initialize(PTreeNode node)
    {
        if (!(node->States & vsInitialized))
            InitNode(node);
    }
    void createChildren(PTreeNode node)
    {
        if ((node->States & vsHasChildren) && node->ChildCount == 0)
            InitChildren(node);
    }
    PTreeNode walkNext(PTreeNode node, bool init);
    PTreeNode walkPrevious(PTreeNode node, bool init);
    PTreeNode lastDescendant(PTreeNode node, bool init);
    PTreeNode lastVisibleChild(PTreeNode node, bool init);
    PTreeNode lastVisibleDescendant(PTreeNode node, bool init);
    PTreeNode visibleSibling(PTreeNode node, bool forward, bool init);
    PTreeNode nextVisibleAfterBranch(PTreeNode node, bool init);
    PTreeNode nextVisible(PTreeNode node, bool init);
    PTreeNode previousVisible(PTreeNode node, bool init);
    // The highest node on the path from the top level down to node that is hidden or below a
    // collapsed parent: everything under it is off display. nullptr when node is on display.
    PTreeNode firstHiddenOnPath(PTreeNode node) const;
    void assertNotRoot(PTreeNode node) const;

    // The children of node in list order, for sorting.
    std::vector<PTreeNode> collectChildren(PTreeNode node) const;
    // Brings the child lists of first and of the next siblings with children into the cache;
    // returns the last sibling whose list it walked.
    PTreeNode warmChildLists(PTreeNode first) const;

    // Expanding helpers.
    // While FullExpand or FullCollapse walk a branch, height changes are carried up one level
    // at a time as the walk leaves each node, instead of up the whole chain at every toggle. The
    // nodes on the walk's path are the frames; what each still owes its parent is Pending.
    // settleHeights pays everything owed; whatever reads or changes TotalHeight calls it first.
    struct HeightFrame {
        PTreeNode Node;
        std::int64_t Pending;
        bool Displayed;
        // FullCollapse: where the node's children with children of their own start in the
        // list of nodes still to enter.
        std::size_t Entries;
    };
    class HeightFrames;
    void settleHeights() const;
    bool fullExpandNode(HeightFrame& frame);
    bool fullCollapseNode(HeightFrame& frame, bool countShown);
    void pushFrame(std::vector<HeightFrame>& frames, PTreeNode node);
    void popFrame(std::vector<HeightFrame>& frames);
    void animateToggle(PTreeNode node, bool expanding, std::int64_t height);

    // Check state helpers.
    bool changeCheckState(PTreeNode node, TCheckState value, bool propagateUp);
    // The state the children of type tri-state or check box give their parent, with changed
    // counted as changedState; false when there are no such children.
    bool deriveCheckState(
        PTreeNode parent, PTreeNode changed, TCheckState changedState, TCheckState& derived);

    // Geometry helpers.
    int clientWidth() const;
    int clientHeight() const;
    bool isMainColumn(TColumnIndex column) const noexcept;
    // Pixels from the row's left edge to the node's text: margin, indentation, images.
    int textLead(PTreeNode node, TColumnIndex column);
    // Expands every collapsed ancestor of node, from the top down.
    void expandAncestors(PTreeNode node);
    // Tree coordinate of the top of a node that is on display.
    int nodeTop(PTreeNode node) const;
    // The right end of the node's content, in tree coordinates (Margin included).
    int nodeExtent(PTreeNode node);
    TColumnIndex headerSortColumn() const noexcept { return m_header.SortColumn(); }
    TSortDirection headerSortDirection() const noexcept { return m_header.SortDirection(); }
    TColumnIndex headerMainColumn() const noexcept { return m_header.MainColumn(); }
    // The column's extent in tree coordinates; the whole row for NoColumn or without columns.
    void columnExtent(TColumnIndex column, int& left, int& right) const;
    // The cell of node in column in tree coordinates: the column's extent, grown over the empty
    // neighbours after it under toAutoSpanColumns.
    void cellExtent(PTreeNode node, TColumnIndex column, int& left, int& right);
    TBiDiMode columnBiDiMode(TColumnIndex column) const;
    TAlignment columnAlignment(TColumnIndex column) const;
    void optionsChanged(TTreePaintOptions oldPaint, TTreePaintOptions newPaint);
    void optionsChanged(TTreeAutoOptions oldAuto, TTreeAutoOptions newAuto);
    void optionsChanged(TTreeSelectionOptions oldSelection, TTreeSelectionOptions newSelection);
    void optionsChanged(TTreeMiscOptions oldMisc, TTreeMiscOptions newMisc);
    void colorChanged(int index);

    // [SECTION] State: the window host, nodes, totals and the update bracket
    std::unique_ptr<ITreeHost> m_windowHost;
    ITreeHost* m_host;
    NodeStore m_nodes;
    // The sorted child lists as arrays, and the reader GetNext fetches ahead with.
    ChildOrder m_childOrder;
    ChildOrder::Reader m_walkAhead { m_childOrder };
    PTreeNode m_root = nullptr;
    int m_nodeDataSize = -1;
    std::uint32_t m_totalInternalDataSize = 0;
    std::size_t m_userDataOffset = sizeof(TTreeNode);
    std::uint32_t m_defaultNodeHeight = 18;
    std::uint32_t m_visibleCount = 0;
    std::uint32_t m_updateCount = 0;
    std::uint32_t m_checkPropagationCount = 0;
    std::vector<HeightFrame>* m_heightFrames = nullptr;
    mutable bool m_heightsOwed = false;

    // [SECTION] Position cache (PositionCache)
    // The position cache, and the tree as the cache and its worker see it.
    class CacheOwner final : public IPositionCacheOwner {
    public:
        explicit CacheOwner(TBaseTree& tree) noexcept
            : m_tree(tree)
        {
        }
        void CacheStatesChange(TTreeStates enter, TTreeStates leave) override;
        bool CacheStopRequested() const override;
        CacheWalk CacheWalkStart() override;
        int CacheNodeOrder(PTreeNode a, PTreeNode b) const override;
        bool CacheCollect(const CacheWalk& walk, std::vector<TCacheEntry>& entries,
            CacheMarks& marks, const std::atomic<bool>* stop) const override;

    private:
        TBaseTree& m_tree;
    };
    CacheOwner m_cacheOwner { *this };
    treeview::PositionCache m_positionCache { m_cacheOwner };
    TTreeStates m_states;
    bool m_destroying = false;
    bool m_redrawSwitchedOff = false;

    // [SECTION] Change reports
    // Pending change reports.
    PTreeNode m_lastStructureChangeNode = nullptr;
    // While Clear frees every node: the references were all dropped at once before.
    bool m_forgettingAll = false;
    TChangeReason m_lastStructureChangeReason = crIgnore;
    // The structure change timer was started and not stopped since: a report made at once (no
    // delay, no window) has no timer to stop, and skips the host's call.
    bool m_structureTimerStarted = false;
    PTreeNode m_lastChangedNode = nullptr;

    // [SECTION] Selection and focus (TreeSelection)
    // The selected nodes, focus, range anchor and level, and the tree as the selection sees it.
    class SelectionOwner final : public ITreeSelectionOwner {
    public:
        explicit SelectionOwner(TBaseTree& tree) noexcept
            : m_tree(tree)
        {
        }
        void SelectionWillWrite() override;
        bool SelectionLevel(PTreeNode node, std::uint32_t& level) const override;
        int SelectionCompare(PTreeNode a, PTreeNode b) const override;
        PTreeNode SelectionNextRow(PTreeNode node) override;
        PTreeNode SelectionFirst() override;
        std::uint64_t SelectionShapeStamp() const override;

    private:
        TBaseTree& m_tree;
    };
    SelectionOwner m_selectionOwner { *this };
    TreeSelection m_selection { m_selectionOwner };
    // The constraints the selection options set.
    SelectionConstraints selectionConstraints() const noexcept;
    PTreeNode m_hotNode = nullptr;
    PTreeNode m_dropTargetNode = nullptr;

    // [SECTION] Layout (TreeLayout)
    // The layout (offsets, horizontal range, widest node, rows), and the tree as it sees it.
    class LayoutOwner final : public ITreeLayoutOwner {
    public:
        explicit LayoutOwner(TBaseTree& tree) noexcept
            : m_tree(tree)
        {
        }
        PTreeNode LayoutRoot() const override { return m_tree.m_root; }
        void LayoutSettleHeights() const override;
        TSize LayoutClientSize() const override;
        bool LayoutOnDisplay(PTreeNode node) const override;
        void LayoutMeasure(PTreeNode node) override;
        PTreeNode LayoutNextRow(PTreeNode node, bool init) override;
        LayoutCheckpoint LayoutCheckpointAt(std::int64_t position) override;
        LayoutCheckpoint LayoutCheckpointTop(PTreeNode node) const override;
        std::uint64_t LayoutShapeStamp() const override
        {
            return m_tree.m_positionCache.ShapeStamp();
        }

    private:
        TBaseTree& m_tree;
    };
    LayoutOwner m_layoutOwner { *this };
    TreeLayout m_layout { m_layoutOwner };

    // [SECTION] Stream reading and deletion
    // Stream reading: the end of the chunk being read, the nesting depth and the nodes marked
    // selected in the stream, selected once reading ends.
    std::int64_t m_readLimit = 0;
    std::uint32_t m_readDepth = 0;
    TNodeArray m_streamSelected;

    // Owner exceptions raised while nodes are being deleted wait until the tree is consistent.
    std::uint32_t m_deletionDepth = 0;
    std::exception_ptr m_deferredError;

    // [SECTION] Options and properties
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
    std::uint32_t m_indent = 18;
    TTreeLineMode m_lineMode = lmNormal;
    TTreeLineStyle m_lineStyle = lsDotted;
    int m_margin = 4;
    TTreeNodeAlignment m_nodeAlignment = naProportional;
    std::uint8_t m_selectionBlendFactor = 128;
    std::uint32_t m_selectionCurveRadius = 0;
    int m_textMargin = 4;
    bool m_wantTabs = false;

    // [SECTION] The window
    // The window: creation settings, the header's place, help.
    bool m_ctl3D = true;
    int m_helpContext = 0;
    TRect m_headerRect {};
    static void startGlobals();
    void windowTimer(int id);
    void killFocus();
    void cancelMode();
    void cancelKeyCheck();
    void navigate(WORD key, TShiftState shift);
    void moveFocusTo(PTreeNode node, TShiftState shift);
    PTreeNode pageTarget(PTreeNode node, bool down);
    // The keys move between columns: toExtendedFocus with visible header columns.
    bool columnFocus() const;
    void tabToCell(bool backwards);
    bool startKeyCheck(PTreeNode node);
    void finishKeyCheck();
    void showHelp();
    int borderSize() const;
    // The offset a scroll bar message (bar SB_HORZ or SB_VERT) asks for; keeps the thumb-tracking
    // state.
    int scrollBarTarget(TMessage& message, int bar);
    // Pixels the bevel and the border strip take on each side (as a rectangle's four fields).
    TRect bevelFrame() const noexcept;

    // [SECTION] Mouse input and incremental search (MouseInput, SearchState)
    // Mouse input, incremental search and scrolling.
    // The hit test at a mouse message's point (client coordinates).
    THitInfo hitAt(const TMessage& message);
    void startCheckClick(PTreeNode node);
    void endCheckClick(const THitInfo& hitInfo);
    void handleRubberBandMove(TPoint point);
    void scrollBy(int dx, int dy, const TRect* clipRect = nullptr);
    // The state of mouse input (and the space key's check) and of the incremental search.
    MouseInput m_mouse;
    SearchState m_search;

    // [SECTION] Rubber band (RubberBand)
    // The band's selection pass, and the tree as it sees it.
    class BandOwner final : public IRubberBandOwner {
    public:
        explicit BandOwner(TBaseTree& tree) noexcept
            : m_tree(tree)
        {
        }
        PTreeNode BandRowAt(int y, int& top) override;
        PTreeNode BandNextRow(PTreeNode node) override;
        int BandRowHeight(PTreeNode node) override;
        int BandLevel(PTreeNode node) const override;
        int BandImagesWidth(PTreeNode node) override;
        int BandCaptionWidth(PTreeNode node) override;
        int BandSpanRight(PTreeNode node, int right) override;
        bool BandSelected(PTreeNode node) const override;

    private:
        TBaseTree& m_tree;
    };
    BandOwner m_bandOwner { *this };
    RubberBand m_band { m_bandOwner };
    // Selects what the band now touches and unselects what it left (tsDrawSelecting only).
    void handleDrawSelection();

    // [SECTION] Header and columns (TTreeHeader)
    // The header, and the tree as the header sees it.
    class HeaderOwner final : public ITreeHeaderOwner {
    public:
        explicit HeaderOwner(TBaseTree& tree) noexcept
            : m_tree(tree)
        {
        }
        int HeaderClientWidth() const override;
        int HeaderOffsetX() const override { return m_tree.m_layout.OffsetX(); }
        TBiDiMode HeaderTreeBiDiMode() const override { return m_tree.BiDiMode(); }
        TColor HeaderTreeColor() const override { return m_tree.Color(); }
        const TFont& HeaderTreeFont() const override { return m_tree.Font(); }
        void HeaderInvalidate(TColumnIndex column) override;
        void HeaderColumnsChanged() override;
        void HeaderFrameChanged() override;
        void HeaderMainColumnChanged() override;
        void HeaderSortChanged() override;
        int HeaderWidestNode(TColumnIndex column) override;
        void HeaderAnimateResize(TColumnIndex column, int oldWidth, int newWidth) override;
        void HeaderColumnResize(TColumnIndex column) override;
        void HeaderClick(TColumnIndex column, TMouseButton button, TShiftState shift, TPoint p,
            bool dblClick) override;
        bool HeaderDragging(TColumnIndex column) override;
        void HeaderDragged(TColumnIndex column, TColumnPosition oldPosition) override;
        void HeaderDraggedOut(TColumnIndex column, TPoint dropPosition) override;
        bool HeaderDrawCell(TCanvas& canvas, TTreeColumn& column, const TRect& r, bool hot,
            bool pressed, TTreeDropMarkMode dropMark) override;
        bool HeaderDrawsParts() const override;
        void HeaderQueryParts(THeaderPaintInfo& info, THeaderPaintElements& parts) override;
        void HeaderDrawParts(THeaderPaintInfo& info, const THeaderPaintElements& parts) override;
        TColor HeaderHotColor() const override;

    private:
        TBaseTree& m_tree;
    };
    HeaderOwner m_headerOwner { *this };
    TTreeHeader m_header { m_headerOwner };
    // Paints the header into the window canvas at the header rectangle.
    void paintHeader(TCanvas& canvas);
    // The header's own mouse handling of a non-client or captured message; true when it took it.
    bool headerMouse(TMessage& message);
    // The picture of the dragged column follows the pointer at the header point p, from the
    // drag's start to its end (which ends it).
    TTreeDragImage m_columnDragImage;
    void followColumnDrag(TPoint p);

    // [SECTION] Hints (TTreeHintWindow)
    std::u16string m_hint;
    bool m_showHint = false;
    std::unique_ptr<TTreeHintWindow> m_hintWindow;
    // The hint of the header column under the client point p; false when there is none.
    bool headerHint(THintInfo& info, TTreeHintData& data);
    // The hint or tooltip HintMode gives for the client point p; false when there is none.
    bool cellHint(THintInfo& info, TTreeHintData& data);
    // A header point (the header's top-left is (0, 0)) from a client point, and back.
    TPoint headerPoint(TPoint client) const;
    TPoint clientPoint(TPoint header) const;

    // [SECTION] Painting (TreePainter)
    // Painting.
    // Column hooks of the painter; the header fills them in once it has columns.
    bool paintColumnsInUse() const noexcept { return m_header.UseColumns(); }
    bool paintIsFocusedColumn(TColumnIndex column) const noexcept;
    TColor paintColumnColor(TColumnIndex column) const noexcept;
    // The column's horizontal extent in client coordinates; empty for no such column.
    TRect paintColumnRect(TColumnIndex column) const noexcept;
    // PaintTree inside the painting state: the rows and the area below them.
    void paintRows(TCanvas& target, const TRect& window, TPoint targetPos, TTreePaintFlags flags);
    // Paints one row into the row bitmap's canvas.
    void paintRow(TTreePaintInfo& paintInfo, const TRect& window, int nodeTop, bool useBackground,
        const TLineImage& lineImage);
    // The cells of a row: the pseudo column, or each visible column the window reaches.
    void paintCell(TTreePaintInfo& paintInfo, const TRect& window, const TLineImage& lineImage);
    void paintColumnCell(
        TTreePaintInfo& paintInfo, const TRect& window, const TLineImage& lineImage);
    void eraseRow(
        TTreePaintInfo& paintInfo, const TRect& itemRect, int nodeTop, bool useBackground);
    void prepareCell(TTreePaintInfo& paintInfo);
    void fillSelection(TCanvas& canvas, const TRect& r, TColor fill, TColor border);
    // The background picture over area (canvas coordinates), treeOrigin the tree point of the
    // canvas origin.
    void paintBackgroundPicture(TCanvas& canvas, const TRect& area, TPoint treeOrigin);
    void advanceLineImage(PTreeNode from, PTreeNode to, TLineImage& lineImage);
    bool inSelectedBranch(PTreeNode node) const noexcept;
    void ensureBitmaps();
    void setImageList(TChangeLink& link, TImageList* value);

    // The image lists are reached through their change links, which forget a freed list.
    TChangeLink m_imagesLink;
    TChangeLink m_stateImagesLink;
    TChangeLink m_customCheckImagesLink;
    TBitmap m_background;
    TBevelKind m_bevelKind = bkNone;
    TBevelCut m_bevelInner = bvRaised;
    TBevelCut m_bevelOuter = bvLowered;
    TBevelEdges m_bevelEdges { beLeft, beTop, beRight, beBottom };
    int m_bevelWidth = 1;
    int m_borderWidth = 0;

    // The painter's kept state: button pictures, line pattern, row bitmap, drop mode, rubber band.
    TreePainter m_painter;
    TreeButtonLook buttonLook() const;

    // [SECTION] Editing (TreeEditor)
    // The running or waiting edit.
    TreeEditor m_editor;
    // A click in the tree ends a running edit first; false when it would not end.
    bool endEditForClick();
    // A waiting edit's timer stops and the tree leaves tsEditPending.
    void dropWaitingEdit();
    // The node of the running or waiting edit is about to go: the edit is cancelled even when
    // its link refuses, so that neither the focus nor the editor is left on a freed node.
    void dropEditOfFreedNode() noexcept;

    // [SECTION] Drag and drop (TTreeDragManager, TreeDragSource, TreeDropTarget)
    // Shared with the owner that supplied it, which may keep it after the tree is gone.
    std::shared_ptr<ITreeDragManager> m_dragManager;
    TreeDragSource m_dragSource { *this };
    TreeDropTarget m_dropTarget;
    // The tree's handling of the steps the manager hands on.
    class DropOwner final : public ITreeDragTarget {
    public:
        explicit DropOwner(TBaseTree& tree) noexcept
            : m_tree(tree)
        {
        }
        void DragEnter(TDataDragRec& rec) override;
        void DragOver(TDataDragRec& rec) override;
        void DragLeave() override;
        void Drop(TDataDragRec& rec) override;

    private:
        TBaseTree& m_tree;
    };
    DropOwner m_dropOwner { *this };
    // The shift state of a drag's key state with the buttons the tree holds down.
    TShiftState dragShift(std::uint32_t keyState) const noexcept;
    // The drop target row is repainted and forgotten; the drag's timers stop.
    void clearDropTarget();
    // Deletes the nodes the finished drag moved away.
    void deleteMovedNodes();
    // Where the edges would scroll for the client point, before any waiting.
    TScrollDirections edgeDirections(int x, int y);

    // [SECTION] Clipboard (TreeClipboard)
    TreeClipboard m_clipboard;
    // Puts a new data object on the clipboard as the current one; false when that failed.
    bool putOnClipboard();
    // Moves source's cut to target by mode, skipping target's own ancestors.
    void moveCutNodes(TBaseTree& source, PTreeNode target, TTreeNodeAttachMode mode);
};

} // namespace treeview
