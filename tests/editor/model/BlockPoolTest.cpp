// The pool the runs and rows of a record come from: blocks are distinct and aligned, freed blocks are handed out
// again, a slab whose blocks are all freed goes back (one is kept), and requests of other sizes use the heap.

#include "editor/model/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace pellon {
namespace {

constexpr std::size_t kObjectBytes = 88;

TEST(BlockPool, BlocksAreDistinctAlignedAndHoldTheirBytes) {
  BlockPool pool(kObjectBytes);
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 10000; ++i) {
    auto* block = static_cast<unsigned char*>(pool.Allocate(kObjectBytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(void*), 0u);
    std::memset(block, i & 0xFF, kObjectBytes);
    blocks.push_back(block);
  }
  EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), blocks.size());
  for (int i = 0; i < 10000; ++i) {
    EXPECT_EQ(blocks[i][0], i & 0xFF);
    EXPECT_EQ(blocks[i][kObjectBytes - 1], i & 0xFF);
  }
  for (unsigned char* block : blocks) pool.Free(block, kObjectBytes);
}

#ifndef PELLON_BLOCK_POOL_OFF

TEST(BlockPool, FreedBlocksAreHandedOutAgain) {
  BlockPool pool(kObjectBytes);
  void* first = pool.Allocate(kObjectBytes);
  void* second = pool.Allocate(kObjectBytes);
  pool.Free(first, kObjectBytes);
  EXPECT_EQ(pool.Allocate(kObjectBytes), first);
  pool.Free(first, kObjectBytes);
  pool.Free(second, kObjectBytes);
}

TEST(BlockPool, EmptiedSlabsGoBackButOne) {
  BlockPool pool(kObjectBytes);
  const int perSlab = static_cast<int>(BlockPool::kSlabBytes / kObjectBytes);
  std::vector<void*> blocks;
  for (int i = 0; i < perSlab * 5; ++i) blocks.push_back(pool.Allocate(kObjectBytes));
  EXPECT_GE(pool.SlabCount(), 5);
  for (void* block : blocks) pool.Free(block, kObjectBytes);
  EXPECT_EQ(pool.SlabCount(), 1);
  // The slab kept serves the next requests.
  void* again = pool.Allocate(kObjectBytes);
  EXPECT_EQ(pool.SlabCount(), 1);
  pool.Free(again, kObjectBytes);
}

TEST(BlockPool, OtherSizesUseTheHeap) {
  BlockPool pool(kObjectBytes);
  void* larger = pool.Allocate(kObjectBytes + 8);
  EXPECT_EQ(pool.SlabCount(), 0);
  std::memset(larger, 1, kObjectBytes + 8);
  pool.Free(larger, kObjectBytes + 8);
}

#endif

}  // namespace
}  // namespace pellon
