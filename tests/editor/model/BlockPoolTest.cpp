// The pool the runs and rows of a record come from: blocks are distinct and aligned, freed blocks are handed out
// again, a slab whose blocks are all freed goes back (one is kept), and requests of other sizes use the heap.
// Under AddressSanitizer, blocks not handed out are poisoned, so the sanitizer reports a use after delete.

#include "editor/model/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif
#if POOL_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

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

#if POOL_TEST_ASAN

TEST(BlockPool, BlocksNotHandedOutArePoisoned) {
  constexpr std::size_t kOdd = 44;  // rounded up to 48: the last four bytes are no part of the object
  BlockPool pool(kOdd);
  auto* first = static_cast<char*>(pool.Allocate(kOdd));
  auto* second = static_cast<char*>(pool.Allocate(kOdd));
  EXPECT_EQ(__asan_region_is_poisoned(first, kOdd), nullptr);
  EXPECT_TRUE(__asan_address_is_poisoned(first + kOdd));  // past the object's end
  EXPECT_TRUE(__asan_address_is_poisoned(second + 48 + 8));  // never handed out
  pool.Free(first, kOdd);
  EXPECT_TRUE(__asan_address_is_poisoned(first));
  EXPECT_TRUE(__asan_address_is_poisoned(first + kOdd - 1));
  EXPECT_EQ(__asan_region_is_poisoned(second, kOdd), nullptr);
  char* again = static_cast<char*>(pool.Allocate(kOdd));
  EXPECT_EQ(again, first);
  EXPECT_EQ(__asan_region_is_poisoned(again, kOdd), nullptr);
  pool.Free(again, kOdd);
  pool.Free(second, kOdd);
}

TEST(BlockPool, UseAfterDeleteIsReported) {
  EXPECT_DEATH(
      {
        BlockPool pool(kObjectBytes);
        auto* block = static_cast<volatile char*>(pool.Allocate(kObjectBytes));
        pool.Allocate(kObjectBytes);  // the slab stays in use
        pool.Free(const_cast<char*>(block), kObjectBytes);
        block[16] = 1;
      },
      "use-after-poison");
}

#endif

}  // namespace
}  // namespace pellon
