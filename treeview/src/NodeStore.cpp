// Chunked block allocation for tree nodes. Chunks are mapped at an address that is a multiple of
// their size, so the chunk of a block is found by masking the block's address; emptied chunks
// pass through a pool the process's stores share.
#include "treeview/NodeStore.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

namespace treeview {

namespace {

constexpr std::size_t HeaderSize = 64;

// Released and never-used blocks are poisoned under AddressSanitizer, so a node used after it
// was freed is reported even though its memory stays mapped.
void poison(void* p, std::size_t size) noexcept
{
#ifdef __SANITIZE_ADDRESS__
    __asan_poison_memory_region(p, size);
#else
    (void)p, (void)size;
#endif
}

void unpoison(void* p, std::size_t size) noexcept
{
#ifdef __SANITIZE_ADDRESS__
    __asan_unpoison_memory_region(p, size);
#else
    (void)p, (void)size;
#endif
}

// Takes a chunk from the system, at an address that is a multiple of its size.
void* mapChunk(bool populate)
{
    // Map twice the size and trim both ends, which leaves a chunk aligned to its size.
    void* raw = mmap(nullptr, 2 * NodeStore::ChunkSize, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    constexpr std::size_t size = NodeStore::ChunkSize;
    auto rawAddress = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t start = (rawAddress + size - 1) & ~(size - 1);
    std::size_t head = start - rawAddress;
    if (head)
        munmap(raw, head);
    if (size - head)
        munmap(reinterpret_cast<void*>(start + size), size - head);
#ifdef MADV_POPULATE_WRITE
    // One system call instead of a page fault per page; a kernel without this advice faults the
    // pages in as usual.
    if (populate)
        madvise(reinterpret_cast<void*>(start), size, MADV_POPULATE_WRITE);
#else
    (void)populate;
#endif
    return reinterpret_cast<void*>(start);
}

// The chunks the stores of the process emptied, most recent last, for the next store that grows.
// Transparent huge pages were tried for the chunks instead and left out: where memory is
// fragmented, the kernel compacts it for the first huge page faults, which took a second for
// 80 MiB of nodes against 30 ms with small pages.
class ChunkPool {
public:
    void* Take() noexcept
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count ? m_chunks[--m_count] : nullptr;
    }
    // False when the pool is full: the chunk stays the caller's.
    bool Give(void* chunk) noexcept
    {
        bool offer;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_count == Capacity)
                return false;
            offer = m_count >= ResidentCapacity;
        }
        // Before the chunk is in the pool: once there, another store may take it and write to
        // it, and the advice would discard what it wrote.
#ifdef MADV_FREE
        if (offer)
            madvise(chunk, NodeStore::ChunkSize, MADV_FREE);
#else
        (void)offer;
#endif
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count == Capacity)
            return false;
        m_chunks[m_count++] = chunk;
        return true;
    }
    std::size_t Count() noexcept
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    static constexpr std::size_t Capacity = NodeStore::PoolLimit / NodeStore::ChunkSize;
    static constexpr std::size_t ResidentCapacity = NodeStore::ResidentLimit / NodeStore::ChunkSize;
    std::mutex m_mutex;
    void* m_chunks[Capacity] {};
    std::size_t m_count = 0;
};

ChunkPool& chunkPool() noexcept
{
    // Never destroyed: a static tree's store may give its chunks back while the process exits.
    static ChunkPool* pool = new ChunkPool;
    return *pool;
}

} // namespace

struct NodeStore::Chunk {
    Chunk* prevChunk;
    Chunk* nextChunk;
    Chunk* prevAvailable;
    Chunk* nextAvailable;
    void* freeList;
    std::size_t liveBlocks;
    std::size_t bumpOffset; // first block that was never handed out
    bool available;
    // The blocks from bumpOffset on are zero: the chunk came fresh from the system.
    bool zeroed;

    std::byte* base() noexcept { return reinterpret_cast<std::byte*>(this); }
};

NodeStore::~NodeStore()
{
    freeAllChunks();
}

void NodeStore::SetBlockSize(std::size_t size)
{
    Assert(m_liveBlocks == 0, "The node size cannot change while nodes exist.");
    size = (std::max<std::size_t>(size, 1) + Alignment - 1) / Alignment * Alignment;
    if (size == m_blockSize)
        return;
    freeAllChunks();
    m_blockSize = size;
}

std::size_t NodeStore::ReservedBytes() const noexcept
{
    return largeBlocks() ? m_liveBlocks * m_blockSize : m_chunkCount * ChunkSize;
}

void* NodeStore::Allocate()
{
    if (largeBlocks()) {
        void* block = std::calloc(1, m_blockSize);
        if (!block)
            throw std::bad_alloc();
        ++m_liveBlocks;
        return block;
    }

    Chunk* chunk = m_available ? m_available : newChunk();
    void* block;
    if (chunk->freeList) {
        block = chunk->freeList;
        unpoison(block, m_blockSize);
        std::memcpy(&chunk->freeList, block, sizeof(void*));
        std::memset(block, 0, m_blockSize);
    } else {
        block = chunk->base() + chunk->bumpOffset;
        chunk->bumpOffset += m_blockSize;
        unpoison(block, m_blockSize);
        if (!chunk->zeroed)
            std::memset(block, 0, m_blockSize);
    }
    ++chunk->liveBlocks;
    ++m_liveBlocks;
    if (!chunk->freeList && chunk->bumpOffset + m_blockSize > ChunkSize)
        makeUnavailable(chunk);
    return block;
}

void NodeStore::Release(void* block) noexcept
{
    if (!block)
        return;
    --m_liveBlocks;
    if (largeBlocks()) {
        std::free(block);
        return;
    }

    auto* chunk
        = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(ChunkSize - 1));
    --chunk->liveBlocks;
    if (chunk->liveBlocks == 0) {
        if (m_chunkCount > 1) {
            freeChunk(chunk);
            return;
        }
        // The last chunk stays; starting it afresh keeps later blocks in address order.
        chunk->freeList = nullptr;
        chunk->bumpOffset = HeaderSize;
        chunk->zeroed = false;
        poison(chunk->base() + HeaderSize, ChunkSize - HeaderSize);
        makeAvailable(chunk);
        return;
    }
    std::memcpy(block, &chunk->freeList, sizeof(void*));
    chunk->freeList = block;
    poison(block, m_blockSize);
    makeAvailable(chunk);
}

NodeStore::Chunk* NodeStore::newChunk()
{
    // A pooled chunk's pages are present already. Of a chunk from the system, a growing store
    // has every page made present at once; its first chunk fills page by page, so that a small
    // tree stays small.
    void* memory = chunkPool().Take();
    bool zeroed = !memory;
    if (memory)
        unpoison(memory, HeaderSize);
    else
        memory = mapChunk(m_chunkCount > 0);

    static_assert(sizeof(Chunk) <= HeaderSize && HeaderSize % Alignment == 0);
    auto* chunk = new (memory) Chunk {};
    chunk->bumpOffset = HeaderSize;
    chunk->zeroed = zeroed;
    poison(chunk->base() + HeaderSize, ChunkSize - HeaderSize);
    chunk->nextChunk = m_chunks;
    if (m_chunks)
        m_chunks->prevChunk = chunk;
    m_chunks = chunk;
    ++m_chunkCount;
    makeAvailable(chunk);
    return chunk;
}

void NodeStore::freeChunk(Chunk* chunk) noexcept
{
    makeUnavailable(chunk);
    if (chunk->prevChunk)
        chunk->prevChunk->nextChunk = chunk->nextChunk;
    else
        m_chunks = chunk->nextChunk;
    if (chunk->nextChunk)
        chunk->nextChunk->prevChunk = chunk->prevChunk;
    --m_chunkCount;
    // Poisoned while pooled, so that a node used after its tree freed it is still reported.
    poison(chunk->base(), ChunkSize);
    if (chunkPool().Give(chunk))
        return;
    unpoison(chunk->base(), ChunkSize);
    munmap(chunk, ChunkSize);
}

std::size_t NodeStore::PooledBytes() noexcept
{
    return chunkPool().Count() * ChunkSize;
}

void NodeStore::freeAllChunks() noexcept
{
    while (m_chunks)
        freeChunk(m_chunks);
}

void NodeStore::makeAvailable(Chunk* chunk) noexcept
{
    if (chunk->available)
        return;
    chunk->available = true;
    chunk->prevAvailable = nullptr;
    chunk->nextAvailable = m_available;
    if (m_available)
        m_available->prevAvailable = chunk;
    m_available = chunk;
}

void NodeStore::makeUnavailable(Chunk* chunk) noexcept
{
    if (!chunk->available)
        return;
    chunk->available = false;
    if (chunk->prevAvailable)
        chunk->prevAvailable->nextAvailable = chunk->nextAvailable;
    else
        m_available = chunk->nextAvailable;
    if (chunk->nextAvailable)
        chunk->nextAvailable->prevAvailable = chunk->prevAvailable;
    chunk->prevAvailable = chunk->nextAvailable = nullptr;
}

} // namespace treeview
