// Giving freed memory back: at once outside a deferral; inside one only once the event loop has been idle for a
// moment, one return for several requests.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/win/MemoryReturn.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MEMORY_RETURN_TEST_OWN_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MEMORY_RETURN_TEST_OWN_HEAP 0
#endif
#endif
#ifndef MEMORY_RETURN_TEST_OWN_HEAP
#define MEMORY_RETURN_TEST_OWN_HEAP 1
#endif

namespace {

std::size_t Page() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// Memory freed into the middle of the heap: blocks below the size the allocator maps on their own, written to,
// then freed while a block after them keeps them off the heap's end. Their pages stay with the process until
// they are given back.
class FreedBlocks {
 public:
  FreedBlocks() {
    for (int i = 0; i < kBlocks; ++i) {
      auto* block = static_cast<char*>(std::malloc(kBlockBytes));
      for (std::size_t at = 0; at < kBlockBytes; at += 512) block[at] = 1;
      blocks_.push_back(block);
    }
    guard_ = std::malloc(kBlockBytes);  // made after them: at the heap's end
    // A page inside the middle block, away from the allocator's own words at the blocks' edges.
    const auto middle = reinterpret_cast<std::uintptr_t>(blocks_[kBlocks / 2]) + 4 * Page();
    page_ = reinterpret_cast<void*>(middle & ~(Page() - 1));
    for (char* block : blocks_) std::free(block);
  }
  ~FreedBlocks() { std::free(guard_); }
  FreedBlocks(const FreedBlocks&) = delete;
  FreedBlocks& operator=(const FreedBlocks&) = delete;
  bool PageHeld() const {
    unsigned char held = 0;
    return mincore(page_, Page(), &held) == 0 && (held & 1) != 0;
  }

 private:
  static constexpr int kBlocks = 48;
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  std::vector<char*> blocks_;
  void* guard_ = nullptr;
  void* page_ = nullptr;
};

// Runs the event loop, idle between its turns, until nothing waits any more (or a long while has passed).
void RunEventLoopWhileAReturnWaits() {
  QElapsedTimer timer;
  timer.start();
  while (platform::MemoryReturnIsWaiting() && timer.elapsed() < 20000) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

TEST(MemoryReturn, OutsideADeferralTheFreedPagesGoBackAtOnce) {
  if (!MEMORY_RETURN_TEST_OWN_HEAP) GTEST_SKIP() << "the sanitizer's allocator keeps its own pages";
  FreedBlocks freed;
  ASSERT_TRUE(freed.PageHeld());
  platform::ReturnFreedMemory();
  EXPECT_FALSE(freed.PageHeld());
  EXPECT_FALSE(platform::MemoryReturnIsWaiting());
}

TEST(MemoryReturn, InsideADeferralThePagesGoBackOnceTheEventLoopIdles) {
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  FreedBlocks freed;
  {
    const platform::MemoryReturnDeferral outer;
    {
      const platform::MemoryReturnDeferral inner;
      platform::ReturnFreedMemory();
      platform::ReturnFreedMemory();
    }
    EXPECT_FALSE(platform::MemoryReturnIsWaiting());  // the outer deferral still stands
    platform::ReturnFreedMemory();
  }
  QElapsedTimer sinceTheRequests;
  sinceTheRequests.start();
  EXPECT_TRUE(platform::MemoryReturnIsWaiting());
  if (MEMORY_RETURN_TEST_OWN_HEAP) {
    EXPECT_TRUE(freed.PageHeld());  // nothing given back yet
  }
  // A request in a second deferral while the first return waits is served by it.
  {
    const platform::MemoryReturnDeferral again;
    platform::ReturnFreedMemory();
  }
  EXPECT_TRUE(platform::MemoryReturnIsWaiting());
  QCoreApplication::processEvents();
  // The loop has not been left alone long enough yet (unless the machine stalled for as long).
  if (sinceTheRequests.elapsed() < 100) {
    EXPECT_TRUE(platform::MemoryReturnIsWaiting());
  }
  RunEventLoopWhileAReturnWaits();
  EXPECT_FALSE(platform::MemoryReturnIsWaiting());
  if (MEMORY_RETURN_TEST_OWN_HEAP) {
    EXPECT_FALSE(freed.PageHeld());
  }
}

TEST(MemoryReturn, ADeferralWithoutRequestsLeavesNothingWaiting) {
  { const platform::MemoryReturnDeferral deferral; }
  EXPECT_FALSE(platform::MemoryReturnIsWaiting());
}

}  // namespace
