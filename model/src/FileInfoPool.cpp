// Memory for file records: a library holds up to millions of them, all of one size, so they are
// carved from large slabs without the heap's per-block header, and a slab whose records are all
// freed goes back to the system. Records are made on the main thread and may be freed on the
// disposal thread, so the pool takes a lock. Sanitizer builds (address and thread) use the heap,
// which they watch: a record used after it was freed is theirs to see, not hidden in a slab.
#include "model/FileInfo.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OV_POOL_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OV_POOL_USES_HEAP 1
#endif
#endif

#ifndef OV_POOL_USES_HEAP

namespace {

class RecordPool {
public:
    static constexpr std::size_t SlabSize = 256 * 1024;
    static constexpr std::size_t BlockSize = (sizeof(TFileInfo) + 7) / 8 * 8;

    void* allocate()
    {
        std::lock_guard lock(m_mutex);
        Slab* slab = m_available ? m_available : newSlab();
        void* block;
        if (slab->freeList) {
            block = slab->freeList;
            slab->freeList = *static_cast<void**>(block);
        } else {
            block = reinterpret_cast<std::byte*>(slab) + slab->bump;
            slab->bump += BlockSize;
        }
        ++slab->live;
        if (!slab->freeList && slab->bump + BlockSize > SlabSize)
            unlist(slab);
        return block;
    }

    void release(void* block) noexcept
    {
        std::lock_guard lock(m_mutex);
        auto* slab = reinterpret_cast<Slab*>(
            reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t { SlabSize - 1 });
        if (--slab->live == 0 && m_slabs > 1) {
            unlist(slab);
            --m_slabs;
            munmap(slab, SlabSize);
            return;
        }
        *static_cast<void**>(block) = slab->freeList;
        slab->freeList = block;
        list(slab);
    }

private:
    // At the start of every slab; the blocks follow.
    struct Slab {
        Slab* prev;
        Slab* next;
        void* freeList;
        std::size_t live;
        std::size_t bump;
        bool listed;
    };
    static constexpr std::size_t HeaderSize = (sizeof(Slab) + 15) / 16 * 16;

    Slab* newSlab()
    {
        // Twice the size, trimmed at both ends, leaves a slab aligned to its size, so that the
        // slab of a block is found by masking its address.
        void* raw = mmap(
            nullptr, 2 * SlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        auto rawAddress = reinterpret_cast<std::uintptr_t>(raw);
        std::uintptr_t start = (rawAddress + SlabSize - 1) & ~std::uintptr_t { SlabSize - 1 };
        if (start > rawAddress)
            munmap(raw, start - rawAddress);
        std::size_t tail = rawAddress + 2 * SlabSize - (start + SlabSize);
        if (tail)
            munmap(reinterpret_cast<void*>(start + SlabSize), tail);
        auto* slab = new (reinterpret_cast<void*>(start)) Slab {};
        slab->bump = HeaderSize;
        ++m_slabs;
        list(slab);
        return slab;
    }

    void list(Slab* slab) noexcept
    {
        if (slab->listed)
            return;
        slab->listed = true;
        slab->prev = nullptr;
        slab->next = m_available;
        if (m_available)
            m_available->prev = slab;
        m_available = slab;
    }

    void unlist(Slab* slab) noexcept
    {
        if (!slab->listed)
            return;
        slab->listed = false;
        if (slab->prev)
            slab->prev->next = slab->next;
        else
            m_available = slab->next;
        if (slab->next)
            slab->next->prev = slab->prev;
        slab->prev = slab->next = nullptr;
    }

    std::mutex m_mutex;
    // The slabs that have a free block.
    Slab* m_available = nullptr;
    std::size_t m_slabs = 0;
};

// Never destroyed: records may still be freed while the program's statics go away.
RecordPool& pool()
{
    static auto* instance = new RecordPool;
    return *instance;
}

} // namespace

void* TFileInfo::operator new(std::size_t size)
{
    // A derived class of another size takes its memory from the heap.
    if (size != sizeof(TFileInfo))
        return ::operator new(size);
    return pool().allocate();
}

void TFileInfo::operator delete(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size != sizeof(TFileInfo)) {
        ::operator delete(block);
        return;
    }
    pool().release(block);
}

#else

void* TFileInfo::operator new(std::size_t size)
{
    return ::operator new(size);
}

void TFileInfo::operator delete(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

#endif
