#include "treeview/NodeStore.h"

#include "TreeTestSupport.h"
#include "platform/Exceptions.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using treetest::allZero;
using treeview::NodeStore;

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
    NodeStore store;
    store.SetBlockSize(80);
    std::vector<void*> blocks;
    while (store.ReservedBytes() < 4 * NodeStore::ChunkSize)
        blocks.push_back(store.Allocate());
    std::size_t peak = store.ReservedBytes();

    for (void* b : blocks)
        store.Release(b);
    EXPECT_EQ(store.LiveBlocks(), 0u);
    EXPECT_LT(store.ReservedBytes(), peak);
    EXPECT_EQ(store.ReservedBytes(), NodeStore::ChunkSize);

    // The kept chunk serves the next allocations; the node size may change while empty.
    EXPECT_TRUE(allZero(store.Allocate(), store.BlockSize()));
    EXPECT_THROW(store.SetBlockSize(160), EAssertionFailed);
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
