// TBaseTree: construction and destruction, the hidden root, node allocation and data areas,
// node heights, the exact maintenance of totals, and the hooks to the window and later layers.
#include "treeview/TBaseTree.h"

#include "TreeWindowHost.h"
#include "platform/Checked.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace treeview {

namespace {

// The root's block: the owning tree in front of the root record, then the internal data area.
// The root has no user data.
struct RootBlock {
    TBaseTree* tree;
    alignas(NodeStore::Alignment) TTreeNode node;
};

constexpr std::size_t RootRecordOffset = offsetof(RootBlock, node);
constexpr std::uint32_t StandardNodeHeight = 18;

RootBlock* rootBlockOf(PTreeNode root) noexcept
{
    return reinterpret_cast<RootBlock*>(reinterpret_cast<std::byte*>(root) - RootRecordOffset);
}

std::size_t alignUp(std::size_t value, std::size_t alignment) noexcept
{
    return (value + alignment - 1) / alignment * alignment;
}

} // namespace

TBaseTree::TBaseTree(TComponent* owner)
    : TCustomControl(owner)
    , m_windowHost(std::make_unique<TreeWindowHost>(*this))
    , m_host(m_windowHost.get())
    , m_options(std::make_unique<TCustomTreeOptions>(*this))
    , m_scrollBarOptions(*this)
    , m_colors(*this)
{
    SetColor(clWindow);
    SetTabStop(true);
    startGlobals();
    updateNodeLayout();
    createRoot(0);
}

TBaseTree::TBaseTree(ITreeHost* host)
    : TBaseTree(static_cast<TComponent*>(nullptr))
{
    SetHost(host);
}

TBaseTree::~TBaseTree()
{
    // The hint goes with its tree, before the window it is drawn in.
    if (Hints::HintControl() == this)
        Hints::CancelHint();
    // A running edit ends while the editor's window lives (a string tree has ended its own).
    if (m_states.Contains(tsEditing)) {
        try {
            DoEndEdit();
        } catch (...) {
        }
    }
    // The window goes first, while this class still handles its messages.
    TComponent::Destroying();
    DestroyHandle();
    // The final Clear must run even on a read-only tree; a destructor cannot report what an
    // owner's OnFreeNode raises, so such an error ends here.
    m_destroying = true;
    m_options->m_miscOptions.Exclude(toReadOnly);
    InterruptValidation();
    try {
        Clear();
    } catch (...) {
    }
    std::free(rootBlockOf(m_root));
}

void TBaseTree::SetHost(ITreeHost* host) noexcept
{
    m_host = host ? host : m_windowHost.get();
}

// ---------------------------------------------------------------------------------------------
// The root and the node layout

void TBaseTree::createRoot(std::size_t keptInternalBytes)
{
    std::size_t size = RootRecordOffset + sizeof(TTreeNode) + m_totalInternalDataSize;
    auto* block = static_cast<RootBlock*>(std::calloc(1, size));
    if (!block)
        throw std::bad_alloc();
    PTreeNode old = m_root;
    if (old) {
        // Keep the root's fields and what was stored in its internal data; added bytes stay zero.
        std::memcpy(
            block, rootBlockOf(old), RootRecordOffset + sizeof(TTreeNode) + keptInternalBytes);
        std::free(rootBlockOf(old));
    } else {
        new (&block->node) TTreeNode {};
    }
    block->tree = this;
    PTreeNode root = &block->node;
    root->PrevSibling = root->NextSibling = root;
    root->Parent = nullptr;
    root->States = vsInitialized | vsExpanded | vsHasChildren | vsVisible;
    root->TotalCount = 1;
    root->NodeHeight = RangeChecked<std::uint16_t>(m_defaultNodeHeight);
    root->TotalHeight = m_defaultNodeHeight;
    root->Align = 50;
    m_root = root;
}

void TBaseTree::updateNodeLayout()
{
    m_userDataOffset = sizeof(TTreeNode) + alignUp(m_totalInternalDataSize, NodeStore::Alignment);
    m_nodes.SetBlockSize(m_userDataOffset + static_cast<std::size_t>(std::max(m_nodeDataSize, 0)));
}

TBaseTree* TBaseTree::TreeFromNode(PTreeNode node)
{
    Assert(node != nullptr, "Node must not be nil.");
    while (node->Parent)
        node = node->Parent;
    // Only the root links to itself; a node that is not connected to any tree has no tree.
    return node->NextSibling == node ? rootBlockOf(node)->tree : nullptr;
}

// ---------------------------------------------------------------------------------------------
// User data and internal data

void TBaseTree::SetNodeDataSize(int value)
{
    if (value < -1)
        value = -1;
    if (value == m_nodeDataSize)
        return;
    // A read-only tree cannot be emptied, and its nodes would keep data areas of the old size.
    Assert(!(ReadOnly() && m_root->ChildCount > 0),
        "NodeDataSize cannot change while a read-only tree has nodes.");
    std::uint32_t count = m_root->ChildCount;
    Clear();
    m_nodeDataSize = value;
    updateNodeLayout();
    if (count > 0)
        SetRootNodeCount(count);
}

void* TBaseTree::noNodeData() noexcept
{
    return nullptr;
}

std::uint32_t TBaseTree::AllocateInternalDataArea(std::uint32_t size)
{
    Assert(m_root->ChildCount == 0 && m_nodes.LiveBlocks() == 0,
        "Internal data allocation must be done before any node is created.");
    std::uint32_t oldSize = m_totalInternalDataSize;
    std::uint32_t result = static_cast<std::uint32_t>(sizeof(TTreeNode)) + oldSize;
    m_totalInternalDataSize = CheckedAdd(oldSize, CheckedAdd(size, 3u) / 4 * 4);
    createRoot(oldSize);
    updateNodeLayout();
    return result;
}

void TBaseTree::ValidateNodeDataSize()
{
    int size = 0;
    if (OnGetNodeDataSize)
        OnGetNodeDataSize(*this, size);
    if (size < 0)
        throw ERangeError();
    m_nodeDataSize = size;
    updateNodeLayout();
}

PTreeNode TBaseTree::MakeNewNode()
{
    if (m_nodeDataSize == -1)
        ValidateNodeDataSize();
    auto height = RangeChecked<std::uint16_t>(m_defaultNodeHeight);
    auto node = new (m_nodes.Allocate()) TTreeNode {};
    node->TotalCount = 1;
    node->NodeHeight = height;
    node->TotalHeight = height;
    node->States = vsVisible;
    node->Align = 50;
    return node;
}

void TBaseTree::releaseNode(PTreeNode node) noexcept
{
    m_nodes.Release(node);
}

// ---------------------------------------------------------------------------------------------
// Heights

void TBaseTree::SetDefaultNodeHeight(std::uint32_t value)
{
    if (value == 0)
        value = StandardNodeHeight;
    if (value == m_defaultNodeHeight)
        return;
    // Node and root heights are 16-bit; refuse before anything changes.
    auto height = RangeChecked<std::uint16_t>(value);
    std::int64_t difference = std::int64_t(value) - m_defaultNodeHeight;
    AdjustTotalHeight(m_root, difference, true);
    m_root->NodeHeight = height;
    m_defaultNodeHeight = value;
    m_states.Include(tsNeedScale);
    InvalidateCache();
    if (m_host->HandleAllocated() && !Updating()) {
        ValidateCache();
        UpdateScrollBars(true);
        ScrollIntoView(m_selection.FocusedNode(),
            m_options->SelectionOptions().Contains(toCenterScrollIntoView),
            !m_options->AutoOptions().Contains(toDisableAutoscrollOnFocus));
        repaint();
    }
}

std::uint32_t TBaseTree::NodeHeight(PTreeNode node)
{
    if (!node || node == m_root)
        return 0;
    if (m_options->MiscOptions().Contains(toVariableNodeHeight)
        && !(node->States & vsHeightMeasured)) {
        keepWorkerOut();
        node->States |= vsHeightMeasured;
        int height = node->NodeHeight;
        DoMeasureItem(nullptr, node, height);
        if (height != node->NodeHeight)
            SetNodeHeight(node, RangeChecked<std::uint32_t>(height));
    }
    return node->NodeHeight;
}

std::uint32_t TBaseTree::measureNewNode(PTreeNode node)
{
    // A new node is not part of its parent's totals yet, so its height is stored directly.
    if (m_options->MiscOptions().Contains(toVariableNodeHeight)) {
        node->States |= vsHeightMeasured;
        int height = node->NodeHeight;
        DoMeasureItem(nullptr, node, height);
        auto measured = RangeChecked<std::uint16_t>(height);
        node->NodeHeight = measured;
        node->TotalHeight = measured;
    }
    return node->NodeHeight;
}

void TBaseTree::SetNodeHeight(PTreeNode node, std::uint32_t value)
{
    if (!node || node == m_root || ReadOnly())
        return;
    auto height = RangeChecked<std::uint16_t>(value);
    if (height == node->NodeHeight)
        return;
    InterruptValidation();
    AdjustTotalHeight(node, std::int64_t(height) - node->NodeHeight, true);
    node->NodeHeight = height;
    if (FullyVisible(node) && !m_states.Contains(tsValidating)) {
        InvalidateCache();
        if (!Updating()) {
            ValidateCache();
            InvalidateToBottom(node);
            UpdateScrollBars(true);
        }
    }
    // The editor of the node follows its new height.
    if (node == m_editor.node() && IsEditing())
        UpdateEditBounds();
}

// ---------------------------------------------------------------------------------------------
// Totals

namespace {

// The nodes whose TotalHeight a change of node's TotalHeight reaches: node, then ancestors while
// the node just reached is visible, is not the root and its parent is expanded.
template <class F> void forHeightChain(PTreeNode node, PTreeNode root, F&& f)
{
    for (PTreeNode run = node; run; run = run->Parent) {
        f(run);
        if (!(run->States & vsVisible) || run == root || !(run->Parent->States & vsExpanded))
            break;
    }
}

std::uint32_t shifted(std::uint32_t value, std::int64_t delta)
{
    return RangeChecked<std::uint32_t>(std::int64_t(value) + delta);
}

} // namespace

void TBaseTree::AdjustTotalCount(PTreeNode node, std::int64_t value, bool relative)
{
    std::int64_t delta = relative ? value : value - node->TotalCount;
    if (delta == 0)
        return;
    // Check the whole chain first, so that a failure leaves every total as it was.
    for (PTreeNode run = node; run; run = run->Parent)
        shifted(run->TotalCount, delta);
    for (PTreeNode run = node; run; run = run->Parent)
        run->TotalCount = static_cast<std::uint32_t>(run->TotalCount + delta);
}

void TBaseTree::AdjustTotalHeight(PTreeNode node, std::int64_t value, bool relative)
{
    settleHeights();
    std::int64_t delta = relative ? value : value - node->TotalHeight;
    if (delta == 0)
        return;
    noteShapeChange();
    forHeightChain(node, m_root, [&](PTreeNode run) { shifted(run->TotalHeight, delta); });
    forHeightChain(node, m_root, [&](PTreeNode run) {
        run->TotalHeight = static_cast<std::uint32_t>(run->TotalHeight + delta);
    });
}

void TBaseTree::addToVisibleCount(std::int64_t delta)
{
    m_visibleCount = shifted(m_visibleCount, delta);
    noteShapeChange();
}

// ---------------------------------------------------------------------------------------------
// Visibility and ancestry

bool TBaseTree::FullyVisible(PTreeNode node) const
{
    Assert(node != nullptr, "Invalid parameter.");
    if (!(node->States & vsVisible))
        return false;
    for (PTreeNode run = node->Parent; run && run != m_root; run = run->Parent) {
        if ((run->States & (vsVisible | vsExpanded)) != (vsVisible | vsExpanded))
            return false;
    }
    return true;
}

bool TBaseTree::ChildrenDisplayed(PTreeNode node) const
{
    return (node->States & vsExpanded) && FullyVisible(node);
}

std::uint32_t TBaseTree::CountVisibleChildren(PTreeNode node) const noexcept
{
    std::uint32_t count = 0;
    if (!(node->States & vsExpanded))
        return 0;
    PTreeNode run = node->FirstChild;
    while (run) {
        if (run->States & vsVisible) {
            ++count;
            if ((run->States & vsExpanded) && run->FirstChild) {
                run = run->FirstChild;
                continue;
            }
        }
        while (run != node && !run->NextSibling)
            run = run->Parent;
        if (run == node)
            break;
        run = run->NextSibling;
    }
    return count;
}

bool TBaseTree::HasAsParent(PTreeNode node, PTreeNode potentialParent) const noexcept
{
    if (!node || !potentialParent || node == potentialParent)
        return false;
    for (PTreeNode run = node->Parent; run; run = run->Parent) {
        if (run == potentialParent)
            return true;
    }
    return false;
}

bool TBaseTree::nodeLevelOf(PTreeNode node, std::uint32_t& level) const noexcept
{
    level = 0;
    if (!node || node == m_root)
        return false;
    for (PTreeNode run = node->Parent; run && run != m_root; run = run->Parent)
        ++level;
    return true;
}

void TBaseTree::recomputeAllChildrenHidden(PTreeNode node) noexcept
{
    if (!node || node == m_root)
        return;
    bool allHidden = node->ChildCount > 0;
    for (PTreeNode child = node->FirstChild; child && allHidden; child = child->NextSibling) {
        if (child->States & vsVisible)
            allHidden = false;
    }
    if (allHidden)
        node->States |= vsAllChildrenHidden;
    else
        node->States &= ~vsAllChildrenHidden;
}

void TBaseTree::recomputeAllChildrenHiddenEverywhere() noexcept
{
    PTreeNode run = m_root->FirstChild;
    while (run) {
        recomputeAllChildrenHidden(run);
        if (run->FirstChild) {
            run = run->FirstChild;
            continue;
        }
        while (run && !run->NextSibling)
            run = run->Parent == m_root ? nullptr : run->Parent;
        if (run)
            run = run->NextSibling;
    }
}

TCheckState TBaseTree::DetermineNextCheckState(TCheckType checkType, TCheckState checkState) const
{
    switch (checkType) {
    case ctTriStateCheck:
    case ctCheckBox:
        return checkState == csCheckedNormal ? csUncheckedNormal : csCheckedNormal;
    case ctRadioCheck:
        return csCheckedNormal;
    case ctPushCheck:
        return csUncheckedNormal;
    default:
        return csMixedNormal;
    }
}

// ---------------------------------------------------------------------------------------------
// The window and the later layers

void TBaseTree::repaint()
{
    if (m_host->HandleAllocated())
        m_host->Invalidate(nullptr);
}

void TBaseTree::InvalidateCache()
{
    noteShapeChange();
    m_states.Include(tsValidationNeeded);
    m_states.Exclude(tsUseCache);
}

void TBaseTree::InterruptValidation()
{
    bool validating = m_states.Contains(tsValidating);
    m_states.Include(tsStopValidation);
    m_states.Exclude(tsUseCache);
    m_positionCache.Interrupt(m_destroying);
    if (validating)
        m_states.Include(tsValidationNeeded);
}

void TBaseTree::ValidateCache()
{
    InterruptValidation();
    m_positionCache.Clear();
    queueValidation();
}

void TBaseTree::queueValidation()
{
    // When the worker gets a tree: the cache is stale and the tree has at least
    // BackgroundValidationMinimum visible nodes (100,000 by default; building a smaller cache
    // on the owner's thread costs under a millisecond or so, less than the round trips to the
    // worker). It is asked at the end of every change outside an update bracket (ValidateCache)
    // and by the lookups that find the cache stale, which covers a validation stopped by a
    // flag write. Never inside an update bracket (the tree is still changing) nor from within
    // one of the worker's own calls.
    if (m_positionCache.Queued() || m_positionCache.ServingWorker() || m_destroying || Updating()
        || UsesPositionCache())
        return;
    if (!m_positionCache.WantsWorker(m_visibleCount))
        return;
    m_states.Include(tsValidationNeeded);
    m_positionCache.Queue();
}

void TBaseTree::SetBackgroundValidationMinimum(std::uint32_t value)
{
    if (value == m_positionCache.BackgroundMinimum())
        return;
    m_positionCache.SetBackgroundMinimum(value);
    if (m_positionCache.Queued() && m_visibleCount < value)
        InterruptValidation();
}

void TBaseTree::CacheOwner::CacheStatesChange(TTreeStates enter, TTreeStates leave)
{
    // A tree being destroyed tells its owner nothing more.
    if (m_tree.m_destroying)
        m_tree.m_states = (m_tree.m_states + enter) - leave;
    else
        m_tree.DoStateChange(enter, leave);
}

bool TBaseTree::CacheOwner::CacheStopRequested() const
{
    return m_tree.m_states.Contains(tsStopValidation);
}

CacheWalk TBaseTree::CacheOwner::CacheWalkStart()
{
    m_tree.settleHeights();
    return { m_tree.GetFirstVisibleNoInit(), m_tree.m_visibleCount };
}

int TBaseTree::CacheOwner::CacheNodeOrder(PTreeNode a, PTreeNode b) const
{
    return m_tree.CompareNodePositions(a, b);
}

bool TBaseTree::CacheOwner::CacheCollect(const CacheWalk& walk, std::vector<TCacheEntry>& entries,
    CacheMarks& marks, const std::atomic<bool>* stop) const
{
    return m_tree.DoValidateCache(walk.First, walk.VisibleCount, entries, stop, &marks);
}

} // namespace treeview
