// Memory for the nodes of one tree: equal-sized, zero-filled blocks carved from large chunks.
// It knows nothing of nodes; the tree places its records in the blocks.
#pragma once

#include <cstddef>

namespace treeview {

// Hands out zero-filled blocks of one size, aligned to 16 bytes, without a per-block header.
// Eight would save 8 bytes on some node sizes, but the sibling walks of a click in a large
// string tree measured a fifth slower with it.
// Blocks come from 256 KiB chunks; a chunk whose blocks are all released leaves the store,
// except the last one, which is kept for the next allocation. A chunk that leaves goes to a pool
// the stores of the process share, whose pages are present already, so that the next tree to grow
// (a library opened after another, say) is spared the kernel's mapping and zeroing. The pool
// keeps ResidentLimit bytes as they are; the chunks beyond, up to PoolLimit bytes, are offered
// back to the system (MADV_FREE), which takes their pages whenever it needs memory and otherwise
// leaves them for the next tree; a chunk beyond PoolLimit goes back to the system at once. Blocks
// larger than an eighth of a chunk are allocated one by one. A store is single-threaded (the
// owning tree serialises every call); the pool is shared safely by stores on any thread.
class NodeStore {
public:
    static constexpr std::size_t ChunkSize = 256 * 1024;
    static constexpr std::size_t Alignment = 16;
    static constexpr std::size_t ResidentLimit = 256 * ChunkSize;
    static constexpr std::size_t PoolLimit = 512 * ChunkSize;

    NodeStore() = default;
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;
    ~NodeStore();

    // Sets the size of every block (rounded up to Alignment). Only while no block is in use.
    void SetBlockSize(std::size_t size);
    std::size_t BlockSize() const noexcept { return m_blockSize; }

    // A zero-filled block; raises std::bad_alloc when the system has no memory left.
    void* Allocate();
    // Gives a block of this store back. Its memory may be reused or returned to the system.
    void Release(void* block) noexcept;

    std::size_t LiveBlocks() const noexcept { return m_liveBlocks; }
    // Bytes currently taken from the system for blocks (whole chunks, or the large blocks).
    std::size_t ReservedBytes() const noexcept;
    // Bytes of the chunks the process's pool holds for the next store that grows.
    static std::size_t PooledBytes() noexcept;

private:
    struct Chunk;

    bool largeBlocks() const noexcept { return m_blockSize > ChunkSize / 8; }
    Chunk* newChunk();
    void freeChunk(Chunk* chunk) noexcept;
    void freeAllChunks() noexcept;
    void makeAvailable(Chunk* chunk) noexcept;
    void makeUnavailable(Chunk* chunk) noexcept;

    std::size_t m_blockSize = Alignment;
    std::size_t m_liveBlocks = 0;
    std::size_t m_chunkCount = 0;
    // Every chunk, and the chunks that still have a free block.
    Chunk* m_chunks = nullptr;
    Chunk* m_available = nullptr;
};

} // namespace treeview
