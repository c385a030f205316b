// TBaseTree and "String Tree Data", the nodes a drag or a copy carries between trees: rendering
// nodes into it and inserting what a drop brings. Dropped bytes come from anywhere, so they are
// checked whole before the first node is made, and a drop that fails half way takes back what
// it inserted.
//
// InsertTreeData -> size limits -> checkTreeData (every chunk, depth, height; no node made)
//   -> per top-level chunk: MakeNewNode, InternalConnectNode, InternalAddFromStream (OnLoadNode),
//      OnNodeCopying (refused: deleted again), OnNodeCopied, StructureChange
//   -> on any error: the nodes inserted so far are deleted, the error goes on
#include "platform/Streams.h"
#include "treeview/TBaseTree.h"

#include <cstring>
#include <string>

namespace treeview {

namespace {

constexpr std::int32_t NodeChunk = 1;
constexpr std::int32_t BaseChunk = 2;
constexpr std::int64_t BaseFixedSize = 17;

std::uint32_t get32(const std::uint8_t* p) noexcept
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

[[noreturn]] void refuse(const std::string& why)
{
    throw ETreeError("The dropped tree data is damaged: " + why + ".", hcCorruptStream2);
}

// Checks one node chunk at [pos, limit) with its subtree the way the reader will take it;
// returns where it ends. No recursion deeper than the reader's own limit.
std::int64_t checkNodeChunk(const std::uint8_t* data, std::int64_t pos, std::int64_t limit,
    std::uint32_t depth, std::uint64_t& nodes)
{
    if (depth >= TBaseTree::MaxStreamDepth)
        refuse("nested too deep");
    auto header = [&](std::int64_t at, std::int64_t within, std::int32_t& type) {
        if (at + 8 > within)
            refuse("a chunk header runs past its end");
        type = std::int32_t(get32(data + at));
        const auto size = std::int32_t(get32(data + at + 4));
        if (size < 0 || at + 8 + size > within)
            refuse("a chunk runs past its end");
        return at + 8 + size;
    };
    std::int32_t type = 0;
    const std::int64_t end = header(pos, limit, type);
    if (type != NodeChunk)
        refuse("a node chunk expected");
    ++nodes;
    std::int64_t at = pos + 8;
    bool first = true;
    while (at < end) {
        std::int32_t chunkType = 0;
        const std::int64_t chunkEnd = header(at, end, chunkType);
        if (first != (chunkType == BaseChunk))
            refuse("a node without its base chunk first");
        if (first) {
            const std::int64_t fixed = at + 8;
            if (chunkEnd - fixed < BaseFixedSize)
                refuse("a base chunk too short");
            const std::uint32_t children = get32(data + fixed);
            if (get32(data + fixed + 4) > 0xFFFF)
                refuse("a node height out of range");
            std::int64_t child = fixed + BaseFixedSize;
            if (children > 0 && depth + 1 >= TBaseTree::MaxStreamDepth)
                refuse("nested too deep");
            // Each child takes at least a node and a base chunk header.
            if (std::uint64_t(children) > std::uint64_t(chunkEnd - child) / 16)
                refuse("more children than the chunk holds");
            for (std::uint32_t i = 0; i < children; ++i)
                child = checkNodeChunk(data, child, chunkEnd, depth + 1, nodes);
        }
        first = false;
        at = chunkEnd;
    }
    if (first)
        refuse("a node without a base chunk");
    return end;
}

} // namespace

std::vector<std::uint8_t> TBaseTree::RenderTreeData(const TNodeArray& nodes)
{
    TMemoryStream stream;
    std::uint8_t count[4] = {};
    stream.WriteBuffer(count, 4);
    for (PTreeNode node : nodes)
        WriteNode(stream, node);
    const std::int64_t size = stream.Size();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), size);
    const auto n = std::uint32_t(size - 4);
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = std::uint8_t(n >> (8 * i));
    return bytes;
}

void TBaseTree::intoRootWhenNoTarget(PTreeNode& target, TTreeNodeAttachMode& mode) const noexcept
{
    if (target && target != m_root)
        return;
    target = m_root;
    if (mode == amInsertBefore)
        mode = amAddChildFirst;
    else if (mode == amInsertAfter)
        mode = amAddChildLast;
}

bool TBaseTree::InsertTreeData(const std::uint8_t* data, std::size_t size, PTreeNode target,
    TTreeNodeAttachMode mode, TChangeReason reason)
{
    // A drop nowhere inserts nothing (the nodes would hang in no tree).
    if (ReadOnly() || mode == amNoWhere)
        return false;
    if (size > MaxTreeData + 4)
        refuse("more than 256 MiB");
    if (size < 4)
        refuse("no byte count");
    const std::uint32_t count = get32(data);
    if (count > MaxTreeData)
        refuse("more than 256 MiB");
    if (count > size - 4)
        refuse("the byte count runs past the data");
    const std::uint8_t* chunks = data + 4;
    std::uint64_t nodes = 0;
    for (std::int64_t pos = 0; pos < std::int64_t(count);)
        pos = checkNodeChunk(chunks, pos, count, 0, nodes);
    if (nodes + m_root->TotalCount > 0xFFFFFFFFull)
        refuse("more nodes than a tree holds");

    intoRootWhenNoTarget(target, mode);
    TMemoryStream stream;
    if (count > 0)
        stream.WriteBuffer(chunks, count);
    stream.SetPosition(0);

    InterruptValidation();
    BeginUpdate();
    TNodeArray inserted;
    try {
        PTreeNode at = target;
        TTreeNodeAttachMode atMode = mode;
        while (stream.Position() < std::int64_t(count)) {
            PTreeNode node = MakeNewNode();
            try {
                InternalConnectNode(node, at, *this, atMode);
            } catch (...) {
                releaseNode(node);
                throw;
            }
            inserted.push_back(node);
            InternalAddFromStream(stream, 2, node);
            if (!DoNodeCopying(node, target)) {
                inserted.pop_back();
                DeleteNode(node);
                continue;
            }
            DoNodeCopied(node);
            StructureChange(node, reason);
            // The next node follows this one, so the drop keeps the nodes' order whatever the
            // mode says about the first.
            if (mode == amInsertAfter || mode == amAddChildFirst) {
                at = node;
                atMode = amInsertAfter;
            }
        }
    } catch (...) {
        for (auto it = inserted.rbegin(); it != inserted.rend(); ++it)
            DeleteNode(*it);
        EndUpdate();
        throw;
    }
    EndUpdate();
    return true;
}

} // namespace treeview
