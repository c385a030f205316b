// The tree stream: writing nodes as nested chunks and reading them back from untrusted input.
// Reading links each node into the tree as soon as its fixed part is known, so the totals are
// exact after every node and a failed read leaves whatever was read in a consistent tree.
//
//   LoadFromStream -> header -> per top-level node: connect, InternalAddFromStream
//     InternalAddFromStream -> ReadNode -> ReadChunk (base: fixed part, then per child: connect,
//     ReadNode) ... -> selectStreamedNodes
#include "platform/Checked.h"
#include "platform/Streams.h"
#include "treeview/TBaseTree.h"

#include <array>
#include <cstring>

namespace treeview {

namespace {

constexpr std::uint16_t MagicUnits[6] = { 0x2045, 0x0056, 0x0054, 0, 0x0020, 0x2046 };
constexpr std::uint32_t StreamVersion = 2;
constexpr int NodeChunk = 1;
constexpr int BaseChunk = 2;
constexpr int UserChunk = 4;
constexpr int BaseFixedSizeV2 = 17;
constexpr int BaseFixedSizeV1 = 12;
// Bits a node read from a stream never takes over: transient work states and what is derived
// from the tree (the selection is rebuilt, hidden children are counted again).
constexpr std::uint16_t UnreadStates = vsChecking | vsCutOrCopy | vsDeleting | vsInitialUserData
    | vsHeightMeasured | vsClearing | vsToggling | vsAllChildrenHidden | vsSelected;

void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}
std::uint16_t get16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t get32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

void writeChunkHeader(TStream& stream, int type, int size)
{
    std::uint8_t header[8];
    put32(header, static_cast<std::uint32_t>(type));
    put32(header + 4, static_cast<std::uint32_t>(size));
    stream.WriteBuffer(header, sizeof header);
}

// Reads a chunk header that must lie inside [position, limit).
void readChunkHeader(TStream& stream, std::int64_t limit, int& type, std::int64_t& end)
{
    std::int64_t position = stream.Position();
    if (position + 8 > limit)
        ShowError(limit >= stream.Size() ? hcStreamTooSmall : hcCorruptStream2);
    std::uint8_t header[8];
    stream.ReadBuffer(header, sizeof header);
    type = static_cast<std::int32_t>(get32(header));
    auto size = static_cast<std::int32_t>(get32(header + 4));
    end = position + 8 + size;
    if (size < 0)
        ShowError(hcCorruptStream2);
    if (end > limit)
        ShowError(end > stream.Size() ? hcStreamTooSmall : hcCorruptStream2);
}

bool validCheckType(std::uint8_t v)
{
    return v <= ctPushCheck;
}
bool validCheckState(std::uint8_t v)
{
    return v <= csMixedPressed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

void TBaseTree::SaveToStream(TStream& stream, PTreeNode node)
{
    std::uint8_t header[16];
    for (int i = 0; i < 6; ++i)
        put16(header + 2 * i, i == 3 ? StreamVersion : MagicUnits[i]);
    put32(header + 12, node ? 1 : m_root->ChildCount);
    stream.WriteBuffer(header, sizeof header);
    if (node) {
        WriteNode(stream, node);
        return;
    }
    for (PTreeNode child = m_root->FirstChild; child; child = child->NextSibling)
        WriteNode(stream, child);
}

void TBaseTree::WriteNode(TStream& stream, PTreeNode node)
{
    if (m_options->MiscOptions().Contains(toInitOnSave)) {
        initialize(node);
        createChildren(node);
    }
    std::int64_t start = stream.Position();
    writeChunkHeader(stream, NodeChunk, 0);
    WriteChunks(stream, node);
    FinishChunkHeader(stream, start, stream.Position());
}

void TBaseTree::WriteChunks(TStream& stream, PTreeNode node)
{
    // Children are written only for an initialised node; the count says what follows, so a
    // reader never waits for children that were not written.
    bool withChildren = node->States & vsInitialized;
    std::int64_t start = stream.Position();
    std::uint8_t base[8 + BaseFixedSizeV2] = {};
    put32(base, BaseChunk);
    put32(base + 8, withChildren ? node->ChildCount : 0);
    put32(base + 12, node->NodeHeight);
    put16(base + 16, node->States & StreamedNodeStates);
    base[18] = node->Align;
    base[19] = node->CheckState;
    base[20] = node->CheckType;
    stream.WriteBuffer(base, sizeof base);
    if (withChildren) {
        for (PTreeNode child = node->FirstChild; child; child = child->NextSibling)
            WriteNode(stream, child);
    }
    FinishChunkHeader(stream, start, stream.Position());

    if (!OnSaveNode)
        return;
    start = stream.Position();
    writeChunkHeader(stream, UserChunk, 0);
    DoSaveNode(node, stream);
    std::int64_t end = stream.Position();
    if (end > start + 8) {
        FinishChunkHeader(stream, start, end);
    } else {
        stream.SetPosition(start);
        stream.SetSize(stream.Size() - 8);
    }
}

void TBaseTree::FinishChunkHeader(TStream& stream, std::int64_t startPos, std::int64_t endPos)
{
    std::uint8_t size[4];
    put32(size, RangeChecked<std::uint32_t>(endPos - startPos - 8));
    stream.SetPosition(startPos + 4);
    stream.WriteBuffer(size, sizeof size);
    stream.SetPosition(endPos);
}

// ---------------------------------------------------------------------------------------------
// Reading

void TBaseTree::LoadFromStream(TStream& stream)
{
    if (ReadOnly())
        return;
    Clear();
    std::int64_t size = stream.Size();
    if (size - stream.Position() < 12)
        ShowError(hcStreamTooSmall);
    std::uint8_t header[12];
    stream.ReadBuffer(header, sizeof header);
    for (int i : { 0, 1, 2, 5 }) {
        if (get16(header + 2 * i) != MagicUnits[i])
            ShowError(hcWrongStreamFormat);
    }
    std::uint32_t version = get16(header + 6);
    if (version != 1 && version != StreamVersion)
        ShowError(hcWrongStreamVersion);
    // Version 1 had no count and ran to the end of the data.
    std::uint32_t count = 0x7FFFFFFF;
    if (version == 2) {
        std::uint8_t buffer[4];
        stream.ReadBuffer(buffer, sizeof buffer);
        count = get32(buffer);
    }

    struct UpdateGuard {
        TBaseTree& tree;
        ~UpdateGuard() { tree.EndUpdate(); }
    };
    BeginUpdate();
    UpdateGuard guard { *this };
    while (stream.Position() < size && count > 0) {
        PTreeNode node = MakeNewNode();
        try {
            InternalConnectNode(node, m_root, *this, amAddChildLast);
        } catch (...) {
            releaseNode(node);
            throw;
        }
        InternalAddFromStream(stream, version, node);
        --count;
    }
    // A counted stream that ends early was cut short.
    if (version == 2 && count > 0)
        ShowError(hcStreamTooSmall);
    DoNodeCopied(nullptr);
}

void TBaseTree::LoadFromFile(const std::string& fileName)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TBaseTree::InternalAddFromStream(TStream& stream, std::uint32_t version, PTreeNode node)
{
    m_readLimit = stream.Size();
    m_readDepth = 0;
    m_streamSelected.clear();
    try {
        ReadNode(stream, version, node);
    } catch (...) {
        selectStreamedNodes();
        throw;
    }
    selectStreamedNodes();
}

void TBaseTree::selectStreamedNodes()
{
    TNodeArray nodes = std::move(m_streamSelected);
    m_streamSelected.clear();
    if (!nodes.empty())
        InternalAddToSelection(std::move(nodes), true);
}

void TBaseTree::ReadNode(TStream& stream, std::uint32_t version, PTreeNode node)
{
    if (m_readDepth >= MaxStreamDepth)
        ShowError(hcCorruptStream2);
    int type;
    std::int64_t end;
    readChunkHeader(stream, m_readLimit, type, end);
    if (type != NodeChunk)
        ShowError(hcCorruptStream1);

    std::int64_t outerLimit = m_readLimit;
    ++m_readDepth;
    struct Restore {
        TBaseTree& tree;
        std::int64_t limit;
        ~Restore()
        {
            tree.m_readLimit = limit;
            --tree.m_readDepth;
        }
    } restore { *this, outerLimit };

    bool first = true;
    while (stream.Position() < end) {
        int chunkType;
        std::int64_t chunkEnd;
        readChunkHeader(stream, end, chunkType, chunkEnd);
        // The base chunk carries the node's shape; everything else needs it first. Read again,
        // it would overwrite the states and height of a node whose children are already in.
        if (first != (chunkType == BaseChunk))
            ShowError(hcCorruptStream1);
        first = false;
        m_readLimit = chunkEnd;
        ReadChunk(stream, version, node, chunkType, static_cast<int>(chunkEnd - stream.Position()));
        if (stream.Position() > chunkEnd)
            ShowError(hcCorruptStream2);
        stream.SetPosition(chunkEnd);
    }
    if (first)
        ShowError(hcCorruptStream1);
}

bool TBaseTree::ReadChunk(
    TStream& stream, std::uint32_t version, PTreeNode node, int chunkType, int chunkSize)
{
    std::int64_t end = stream.Position() + chunkSize;
    switch (chunkType) {
    case BaseChunk:
        readBaseChunk(stream, version, node, chunkSize);
        return true;
    case UserChunk: {
        if (chunkSize == 0)
            return true;
        // The owner sees only its own chunk, so it can neither read into the next one nor
        // leave the stream anywhere but at the chunk's end.
        TMemoryStream data;
        data.SetSize(chunkSize);
        data.SetPosition(0);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(chunkSize));
        stream.ReadBuffer(bytes.data(), chunkSize);
        data.WriteBuffer(bytes.data(), chunkSize);
        data.SetPosition(0);
        DoLoadNode(node, data);
        stream.SetPosition(end);
        return data.Position() > 0;
    }
    default:
        stream.SetPosition(end);
        return false;
    }
}

void TBaseTree::readBaseChunk(TStream& stream, std::uint32_t version, PTreeNode node, int chunkSize)
{
    int fixedSize = version == 1 ? BaseFixedSizeV1 : BaseFixedSizeV2;
    if (chunkSize < fixedSize)
        ShowError(hcCorruptStream2);
    std::uint8_t fixed[BaseFixedSizeV2];
    stream.ReadBuffer(fixed, fixedSize);
    std::uint32_t childCount = get32(fixed);
    auto height = RangeChecked<std::uint16_t>(get32(fixed + 4));
    std::uint16_t states;
    int rest = 8;
    if (version == 1) {
        std::uint8_t old = fixed[8];
        states
            = std::uint16_t(old & 0x80 ? (old & 0x7F) | vsSelected | vsVisible : old | vsVisible);
        rest = 9;
    } else {
        states = get16(fixed + 8);
        rest = 10;
    }
    std::uint8_t align = fixed[rest];
    std::uint8_t checkState = fixed[rest + 1];
    std::uint8_t checkType = fixed[rest + 2];

    // The node is a fresh leaf in the tree: swap its default contribution to the totals for
    // the streamed one, checked before anything changes.
    settleHeights();
    PTreeNode parent = node->Parent;
    bool selected = states & vsSelected;
    states = std::uint16_t((states & ~UnreadStates) | (node->States & vsAllChildrenHidden));
    bool wasVisible = node->States & vsVisible;
    bool visible = states & vsVisible;
    bool expandedParent = parent->States & vsExpanded;
    bool displayed = ChildrenDisplayed(parent);
    std::int64_t oldHeight = wasVisible && expandedParent ? node->NodeHeight : 0;
    std::int64_t newHeight = visible && expandedParent ? height : 0;
    std::int64_t oldShown = wasVisible && displayed ? 1 : 0;
    std::int64_t newShown = visible && displayed ? 1 : 0;
    checkTotals(parent, 0, newHeight - oldHeight, newShown - oldShown);
    node->States = states;
    node->NodeHeight = height;
    node->TotalHeight = height;
    node->Align = align;
    node->CheckState = validCheckState(checkState) ? TCheckState(checkState) : csUncheckedNormal;
    node->CheckType = validCheckType(checkType) ? TCheckType(checkType) : ctNoCheck;
    applyTotals(parent, 0, newHeight - oldHeight, newShown - oldShown);
    recomputeAllChildrenHidden(parent);
    if (selected)
        m_streamSelected.push_back(node);
    keepWorkerOut();

    // Nesting is bounded before a child is made, so reading never runs the stack out.
    if (childCount > 0 && m_readDepth >= MaxStreamDepth)
        ShowError(hcCorruptStream2);
    std::int64_t end = m_readLimit;
    for (std::uint32_t i = 0; i < childCount; ++i) {
        PTreeNode child = MakeNewNode();
        try {
            InternalConnectNode(child, node, *this, amAddChildLast);
        } catch (...) {
            releaseNode(child);
            throw;
        }
        m_readLimit = end;
        ReadNode(stream, version, child);
    }
}

void TBaseTree::SkipNode(TStream& stream)
{
    int type;
    std::int64_t end;
    readChunkHeader(stream, stream.Size(), type, end);
    if (type != NodeChunk)
        ShowError(hcCorruptStream1);
    stream.SetPosition(end);
}

// ---------------------------------------------------------------------------------------------
// Moving into another tree

void TBaseTree::moveToOtherTree(TBaseTree& targetTree, PTreeNode source, PTreeNode target,
    TTreeNodeAttachMode mode, bool childrenOnly)
{
    TNodeArray sources;
    if (!childrenOnly) {
        sources.push_back(source);
    } else {
        // Inserting each child at the same place in reverse keeps the children's order.
        bool backwards = mode == amAddChildFirst || mode == amInsertAfter;
        for (PTreeNode child = backwards ? source->LastChild : source->FirstChild; child;
             child = backwards ? child->PrevSibling : child->NextSibling)
            sources.push_back(child);
    }
    if (sources.empty())
        return;

    TMemoryStream stream;
    for (PTreeNode node : sources)
        WriteNode(stream, node);
    stream.SetPosition(0);

    // The target's structure changes: its cache must not be in use while nodes go in.
    targetTree.InterruptValidation();
    targetTree.BeginUpdate();
    try {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            PTreeNode node = targetTree.MakeNewNode();
            try {
                targetTree.InternalConnectNode(node, target, targetTree, mode);
            } catch (...) {
                targetTree.releaseNode(node);
                throw;
            }
            targetTree.InternalAddFromStream(stream, StreamVersion, node);
            DoNodeMoved(node);
        }
    } catch (...) {
        targetTree.EndUpdate();
        throw;
    }
    targetTree.EndUpdate();

    // The nodes live on in the target tree; the originals go, telling the owner as usual.
    for (PTreeNode node : sources)
        DeleteNode(node);
}

} // namespace treeview
