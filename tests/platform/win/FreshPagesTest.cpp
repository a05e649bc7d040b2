// Fetching a buffer's pages at once: the pages arrive, what they held stays, and a string made so is an ordinary
// string of zeros of its size.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win/FreshPages.h"

namespace {

std::size_t Page() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// How many of the pages of [at, at + pages * Page()) the process holds.
std::size_t ResidentPages(void* at, std::size_t pages) {
  std::vector<unsigned char> held(pages);
  if (mincore(at, pages * Page(), held.data()) != 0) return 0;
  const auto resident = [](unsigned char page) { return (page & 1) != 0; };
  return static_cast<std::size_t>(std::count_if(held.begin(), held.end(), resident));
}

TEST(FreshPages, FetchingHandsOverEveryPageOfAFreshBlockAtOnce) {
  constexpr std::size_t kPages = 64;
  void* block = mmap(nullptr, kPages * Page(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  EXPECT_EQ(ResidentPages(block, kPages), 0u);
  if (!platform::FetchPagesForWriting(block, kPages * Page())) {
    munmap(block, kPages * Page());
    GTEST_SKIP() << "this system hands pages over one at a time only";
  }
  EXPECT_EQ(ResidentPages(block, kPages), kPages);
  // A block of a few pages is left to come a page at a time.
  EXPECT_FALSE(platform::FetchPagesForWriting(block, 2 * Page()));
  munmap(block, kPages * Page());
}

TEST(FreshPages, WhatTheBufferHeldStays) {
  std::vector<std::uint32_t> held(300000);
  for (std::size_t i = 0; i < held.size(); ++i) held[i] = static_cast<std::uint32_t>(i * 2654435761u);
  const std::vector<std::uint32_t> before = held;
  platform::FetchPagesForWriting(held.data(), held.size() * sizeof(std::uint32_t));
  EXPECT_EQ(held, before);
  // A range that starts and ends inside pages shared with other memory touches none of it.
  platform::FetchPagesForWriting(reinterpret_cast<char*>(held.data()) + 3, held.size() * sizeof(std::uint32_t) - 7);
  EXPECT_EQ(held, before);
}

TEST(FreshPages, AStringToOverwriteIsZerosOfItsSize) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, Page() - 1, 4 * Page(), 4 * Page() + 1,
                           (std::size_t{1} << 20) + 123}) {
    std::string bytes = platform::StringToOverwrite(size);
    ASSERT_EQ(bytes.size(), size);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; })) << size;
    std::fill(bytes.begin(), bytes.end(), 'x');
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'x'), static_cast<long>(size));
  }
}

}  // namespace
