#include "editor/text/RunText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "editor/model/BlockPool.h"

namespace pellon {

namespace {

// The block bytes for a text of `length`: a multiple of 8, doubled when a text grows past its block.
std::size_t BlockBytes(std::size_t headBytes, std::size_t length, std::size_t oldCapacity) {
  const std::size_t wanted = length > oldCapacity * 2 ? length : oldCapacity * 2;
  return (headBytes + wanted + 7) / 8 * 8;
}

// Blocks of up to kPooledBlockBytes (the longer texts of a record are mostly a line's worth of characters) come
// from a pool for each multiple of 8, without the allocator's header; larger ones from the heap.
constexpr std::size_t kPooledBlockBytes = 64;
constinit BlockPool g_textBlocks[kPooledBlockBytes / 8] = {BlockPool(8),  BlockPool(16), BlockPool(24),
                                                           BlockPool(32), BlockPool(40), BlockPool(48),
                                                           BlockPool(56), BlockPool(64)};

char* AllocateBlock(std::size_t bytes) {
  if (bytes <= kPooledBlockBytes) return static_cast<char*>(g_textBlocks[bytes / 8 - 1].Allocate(bytes));
  auto* block = static_cast<char*>(std::malloc(bytes));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void FreeBlockOf(char* block, std::size_t bytes) {
  if (bytes <= kPooledBlockBytes) {
    g_textBlocks[bytes / 8 - 1].Free(block, bytes);
  } else {
    std::free(block);
  }
}

}  // namespace

RunText::RunText(RunText&& other) noexcept {
  std::memcpy(m_bytes, other.m_bytes, sizeof(m_bytes));
  other.m_bytes[kTagByte] = 0;
}

RunText& RunText::operator=(RunText&& other) noexcept {
  if (this != &other) {
    FreeBlock();
    const unsigned char owner = m_bytes[kOwnerByte];
    std::memcpy(m_bytes, other.m_bytes, sizeof(m_bytes));
    m_bytes[kOwnerByte] = owner;
    other.m_bytes[kTagByte] = 0;
  }
  return *this;
}

void RunText::Reserve(std::size_t length) {
  const std::size_t capacity = Capacity();
  if (length <= capacity) return;
  const std::size_t blockBytes = BlockBytes(kBlockHeadBytes, length, IsInPlace() ? 0 : capacity);
  if (blockBytes > UINT32_MAX) throw std::length_error("run text too long");
  const std::size_t oldSize = size();
  char* block = AllocateBlock(blockBytes);
  const auto capacity32 = static_cast<std::uint32_t>(blockBytes - kBlockHeadBytes);
  std::memcpy(block, &capacity32, sizeof(capacity32));
  if (oldSize > 0) std::memcpy(block + kBlockHeadBytes, data(), oldSize);
  FreeBlock();
  const auto size32 = static_cast<std::uint32_t>(oldSize);
  std::memcpy(m_bytes, &block, sizeof(block));
  std::memcpy(m_bytes + kSizeOffset, &size32, sizeof(size32));
  m_bytes[kTagByte] = kHeldTag;
}

void RunText::FreeBlock() {
  if (IsInPlace()) return;
  FreeBlockOf(Block(), Capacity() + kBlockHeadBytes);
  m_bytes[kTagByte] = 0;
}

char* RunText::ResizeForOverwrite(std::size_t length) {
  // A short text goes back in place; a longer one gets a block of its size unless its block is large enough.
  if (length <= kInPlaceBytes || length > Capacity()) FreeBlock();
  if (length > kInPlaceBytes && IsInPlace()) Reserve(length);
  SetSize(length);
  return data();
}

RunText& RunText::assign(std::string_view text) {
  if (!text.empty() && text.data() >= data() && text.data() < data() + size()) {
    const std::string copy(text);  // a part of this text
    return assign(copy);
  }
  char* target = ResizeForOverwrite(text.size());
  if (!text.empty()) std::memcpy(target, text.data(), text.size());
  return *this;
}

RunText& RunText::insert(std::size_t pos, std::string_view text) {
  const std::size_t oldSize = size();
  if (pos > oldSize) ThrowOutOfRange();
  if (text.empty()) return *this;
  if (text.data() >= data() && text.data() < data() + oldSize) {
    const std::string copy(text);  // a part of this text
    return insert(pos, copy);
  }
  Reserve(oldSize + text.size());
  char* bytes = data();
  std::memmove(bytes + pos + text.size(), bytes + pos, oldSize - pos);
  std::memcpy(bytes + pos, text.data(), text.size());
  SetSize(oldSize + text.size());
  return *this;
}

void RunText::ThrowOutOfRange() { throw std::out_of_range("a run text position past its end"); }

}  // namespace pellon
