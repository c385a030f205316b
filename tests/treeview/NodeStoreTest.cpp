#include "treeview/NodeStore.h"

#include "TreeTestSupport.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/mman.h>
#include <vector>

using treetest::allZero;
using treeview::NodeStore;

namespace {

std::uintptr_t chunkOf(void* block)
{
    return reinterpret_cast<std::uintptr_t>(block) & ~(NodeStore::ChunkSize - 1);
}

// Whether the page at address is mapped in the process (mincore fails for unmapped memory).
bool isMapped(std::uintptr_t address)
{
    unsigned char resident = 0;
    return mincore(reinterpret_cast<void*>(address), 1, &resident) == 0;
}

// Bytes of the process's memory the system may take back at will (MADV_FREE), -1 where the
// kernel does not tell.
long long lazyFreeBytes()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string field;
    long long kib = 0;
    while (rollup >> field) {
        if (field == "LazyFree:" && rollup >> kib)
            return kib * 1024;
    }
    return -1;
}

} // namespace

TEST(NodeStore, BlocksAreZeroFilledAlignedAndDistinctEvenWhenReused)
{
    NodeStore store;
    store.SetBlockSize(72);
    EXPECT_EQ(store.BlockSize(), 80u);

    std::vector<void*> blocks;
    for (int i = 0; i < 10000; ++i) {
        void* b = store.Allocate();
        ASSERT_TRUE(allZero(b, store.BlockSize()));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % NodeStore::Alignment, 0u);
        std::memset(b, 0xAB, store.BlockSize());
        blocks.push_back(b);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    EXPECT_EQ(store.LiveBlocks(), 10000u);

    // Released blocks come back zero-filled.
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        store.Release(blocks[i]);
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(allZero(store.Allocate(), store.BlockSize()));
    EXPECT_EQ(store.LiveBlocks(), 10000u);
}

TEST(NodeStore, EmptyChunksGoBackToTheSystemExceptTheLast)
{
    // Emptied chunks pass through the process's pool, which keeps up to PoolLimit bytes: a store
    // grown well past that gives all the rest back to the system.
    NodeStore store;
    store.SetBlockSize(80);
    std::vector<void*> blocks;
    while (store.ReservedBytes() < NodeStore::PoolLimit + 4 * NodeStore::ChunkSize)
        blocks.push_back(store.Allocate());
    std::size_t peak = store.ReservedBytes();
    std::set<std::uintptr_t> chunks;
    for (void* b : blocks)
        chunks.insert(chunkOf(b));

    for (void* b : blocks)
        store.Release(b);
    EXPECT_EQ(store.LiveBlocks(), 0u);
    EXPECT_LT(store.ReservedBytes(), peak);
    EXPECT_EQ(store.ReservedBytes(), NodeStore::ChunkSize);
    EXPECT_LE(NodeStore::PooledBytes(), NodeStore::PoolLimit);
    std::size_t unmapped = std::size_t(std::count_if(
        chunks.begin(), chunks.end(), [](std::uintptr_t chunk) { return !isMapped(chunk); }));
    EXPECT_GE(unmapped * NodeStore::ChunkSize, peak - NodeStore::ChunkSize - NodeStore::PoolLimit);

    // The kept chunk serves the next allocations; the node size may change while empty.
    EXPECT_TRUE(allZero(store.Allocate(), store.BlockSize()));
    EXPECT_THROW(store.SetBlockSize(160), EAssertionFailed);
}

TEST(NodeStore, AGrowingStoreTakesTheChunksAnotherEmptiedAndZeroesTheirBlocks)
{
    // A store grown past the pool takes whatever it held; freeing it fills the pool with its own
    // chunks, full of data.
    std::set<std::uintptr_t> emptied;
    {
        NodeStore first;
        first.SetBlockSize(80);
        while (first.ReservedBytes() < NodeStore::PoolLimit + NodeStore::ChunkSize) {
            void* b = first.Allocate();
            std::memset(b, 0xAB, first.BlockSize());
            emptied.insert(chunkOf(b));
        }
        EXPECT_EQ(NodeStore::PooledBytes(), 0u);
    }
    ASSERT_EQ(NodeStore::PooledBytes(), NodeStore::PoolLimit);

    // Another tree, another node size: its chunks come from the pool, its blocks zero-filled.
    NodeStore second;
    second.SetBlockSize(48);
    while (second.ReservedBytes() < 3 * NodeStore::ChunkSize) {
        void* b = second.Allocate();
        ASSERT_TRUE(allZero(b, second.BlockSize()));
        EXPECT_TRUE(emptied.count(chunkOf(b)));
    }
    EXPECT_EQ(NodeStore::PooledBytes(), NodeStore::PoolLimit - 3 * NodeStore::ChunkSize);
}

TEST(NodeStore, ThePoolOffersChunksPastItsResidentPartBackToTheSystem)
{
    if (lazyFreeBytes() < 0)
        GTEST_SKIP() << "the kernel does not report memory given back lazily";
    // Whatever earlier stores left in the pool is taken, and kept, first.
    NodeStore drain;
    drain.SetBlockSize(NodeStore::ChunkSize / 8);
    while (NodeStore::PooledBytes() > 0)
        drain.Allocate();

    constexpr std::size_t Chunks = NodeStore::ResidentLimit / NodeStore::ChunkSize + 32;
    const long long before = lazyFreeBytes();
    {
        NodeStore big;
        big.SetBlockSize(NodeStore::ChunkSize / 8);
        while (big.ReservedBytes() < Chunks * NodeStore::ChunkSize)
            std::memset(big.Allocate(), 0xAB, big.BlockSize());
    }
    EXPECT_EQ(NodeStore::PooledBytes(), Chunks * NodeStore::ChunkSize);
    const long long offered = Chunks * NodeStore::ChunkSize - NodeStore::ResidentLimit;
    EXPECT_GE(lazyFreeBytes() - before, offered * 9 / 10);

    // They serve the next store like any pooled chunk, zero-filled.
    NodeStore next;
    next.SetBlockSize(NodeStore::ChunkSize / 8);
    while (next.ReservedBytes() < Chunks * NodeStore::ChunkSize)
        ASSERT_TRUE(allZero(next.Allocate(), next.BlockSize()));
    EXPECT_EQ(NodeStore::PooledBytes(), 0u);
}

TEST(NodeStore, StoresOnSeveralThreadsShareThePoolWithoutSharingAChunk)
{
    // Each thread fills its blocks with its own mark and checks them while others come and go:
    // a chunk handed to two stores at once shows as a foreign mark.
    auto work = [](unsigned char mark) {
        bool clean = true;
        for (int round = 0; round < 40; ++round) {
            NodeStore store;
            store.SetBlockSize(64);
            std::vector<void*> blocks;
            while (store.ReservedBytes() < 3 * NodeStore::ChunkSize) {
                blocks.push_back(store.Allocate());
                std::memset(blocks.back(), mark, store.BlockSize());
            }
            for (void* b : blocks)
                clean = clean
                    && std::all_of(static_cast<unsigned char*>(b),
                        static_cast<unsigned char*>(b) + store.BlockSize(),
                        [mark](unsigned char c) { return c == mark; });
        }
        return clean;
    };
    std::vector<std::future<bool>> threads;
    for (unsigned char mark = 1; mark <= 4; ++mark)
        threads.push_back(std::async(std::launch::async, work, mark));
    for (auto& t : threads)
        EXPECT_TRUE(t.get());
    EXPECT_LE(NodeStore::PooledBytes(), NodeStore::PoolLimit);
}

TEST(NodeStore, LargeBlocksAreAllocatedOneByOne)
{
    NodeStore store;
    store.SetBlockSize(NodeStore::ChunkSize);
    void* a = store.Allocate();
    void* b = store.Allocate();
    EXPECT_TRUE(allZero(a, store.BlockSize()) && allZero(b, store.BlockSize()));
    EXPECT_EQ(store.ReservedBytes(), 2 * NodeStore::ChunkSize);
    store.Release(a);
    store.Release(b);
    EXPECT_EQ(store.ReservedBytes(), 0u);
}
