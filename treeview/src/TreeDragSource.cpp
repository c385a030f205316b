// The source side of a tree's data drags and the process's list of living trees; also the data
// object a tree hands out.
#include "treeview/TreeDragSource.h"

#include "treeview/TBaseTree.h"
#include "treeview/TTreeDataObject.h"

#include <algorithm>
#include <unordered_map>

namespace treeview {

namespace {

// Trees by serial number; main thread only.
std::unordered_map<std::uint64_t, TBaseTree*>& liveTrees()
{
    // Made on first use; each tree's drag source adds itself here when built and erases itself
    // when destroyed.
    static std::unordered_map<std::uint64_t, TBaseTree*> trees;
    return trees;
}

// Serials start at 1 and only grow, so a serial held after its tree is gone finds nothing instead
// of a later tree.
std::uint64_t g_lastSerial = 0;

} // namespace

TreeDragSource::TreeDragSource(TBaseTree& tree)
    : m_serial(++g_lastSerial)
{
    liveTrees()[m_serial] = &tree;
}

TreeDragSource::~TreeDragSource()
{
    liveTrees().erase(m_serial);
}

// Gives nullptr once the tree's destructor has erased its serial.
TBaseTree* TreeDragSource::LiveTree(std::uint64_t serial) noexcept
{
    auto it = liveTrees().find(serial);
    return it == liveTrees().end() ? nullptr : it->second;
}

TBaseTree* TreeDragSource::TreeFromDataObject(const IDataObject* data) noexcept
{
    // Any data object other than a TTreeDataObject, or a null pointer, gives nullptr.
    auto* ours = dynamic_cast<const TTreeDataObject*>(data);
    return ours ? ours->SourceTree() : nullptr;
}

// Keeps nodes in drag order, plus (node, index) pairs sorted by address so that forget finds a
// node's slot by binary search; m_count counts the slots still set, and m_first is where TakeFirst
// resumes its scan.
void TreeDragSource::BeginDrag(const TNodeArray& nodes, std::shared_ptr<IDataObject> data)
{
    m_nodes = nodes;
    m_byAddress.clear();
    m_byAddress.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        m_byAddress.emplace_back(nodes[i], i);
    std::sort(m_byAddress.begin(), m_byAddress.end());
    m_count = nodes.size();
    m_first = 0;
    m_data = std::move(data);
}

void TreeDragSource::EndDrag() noexcept
{
    m_nodes.clear();
    m_byAddress.clear();
    m_count = 0;
    m_data.reset();
}

// Gives the nodes neither forgotten nor taken, in their drag order.
TNodeArray TreeDragSource::DragSelection() const
{
    TNodeArray nodes;
    nodes.reserve(m_count);
    for (PTreeNode node : m_nodes)
        if (node)
            nodes.push_back(node);
    return nodes;
}

// m_byAddress stays as it is; forget then finds every slot already cleared and leaves m_count
// alone.
void TreeDragSource::ForgetAll() noexcept
{
    std::fill(m_nodes.begin(), m_nodes.end(), nullptr);
    m_count = 0;
}

void TreeDragSource::forget(PTreeNode node) noexcept
{
    // The pair {node, 0} sorts first among a node's pairs. Example: nodes {A, B} with B at the
    // lower address give {(B, 1), (A, 0)}, and forget(A) clears slot 0.
    auto it = std::lower_bound(
        m_byAddress.begin(), m_byAddress.end(), std::pair<PTreeNode, std::size_t> { node, 0 });
    // A node outside the drag, or a slot already cleared, changes nothing, so m_count drops only
    // once per slot.
    if (it == m_byAddress.end() || it->first != node || !m_nodes[it->second])
        return;
    m_nodes[it->second] = nullptr;
    --m_count;
}

PTreeNode TreeDragSource::TakeFirst() noexcept
{
    // m_first only moves forward, as every slot before it is already cleared.
    while (m_first < m_nodes.size() && !m_nodes[m_first])
        ++m_first;
    if (m_first == m_nodes.size())
        return nullptr;
    PTreeNode node = m_nodes[m_first];
    m_nodes[m_first++] = nullptr;
    --m_count;
    return node;
}

// ---------------------------------------------------------------------------------------------
// The data object

TClipFormat StringTreeDataFormat()
{
    static const TClipFormat format
        = RegisterClipboardFormat("String Tree Data", "application/x-ovduderozuzozu-tree-data");
    return format;
}

TTreeDataObject::TTreeDataObject(
    const TBaseTree& source, bool forClipboard, std::vector<TClipFormat> formats)
    : m_serial(source.DragSourceState().Serial())
    , m_forClipboard(forClipboard)
    , m_formats(std::move(formats))
{
}

TTreeDataObject::~TTreeDataObject()
{
    if (!m_forClipboard)
        return;
    if (TBaseTree* tree = SourceTree())
        tree->ClipboardDataReleased(*this);
}

bool TTreeDataObject::CameFrom(const TBaseTree& tree) const noexcept
{
    return m_serial == tree.DragSourceState().Serial();
}

TBaseTree* TTreeDataObject::SourceTree() const noexcept
{
    return TreeDragSource::LiveTree(m_serial);
}

std::vector<TClipFormat> TTreeDataObject::Formats() const
{
    return m_formats;
}

std::optional<std::vector<std::uint8_t>> TTreeDataObject::GetData(TClipFormat format)
{
    TBaseTree* tree = SourceTree();
    if (!tree || std::find(m_formats.begin(), m_formats.end(), format) == m_formats.end())
        return std::nullopt;
    return tree->RenderData(*this, format);
}

} // namespace treeview
