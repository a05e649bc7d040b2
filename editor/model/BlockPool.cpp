#include "editor/model/BlockPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PELLON_POISON_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLON_POISON_BLOCKS 1
#endif
#endif

#if PELLON_POISON_BLOCKS
#include <sanitizer/asan_interface.h>
#define PELLON_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define PELLON_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define PELLON_POISON(address, size) ((void)(address), (void)(size))
#define PELLON_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace pellon {

// The head of a slab; its blocks follow. Slabs are aligned to their size, so a block finds its slab by masking
// its address.
struct BlockPool::Slab {
  Slab* prev = nullptr;
  Slab* next = nullptr;
  void* freeBlocks = nullptr;  // blocks freed into this slab, each holding the next
  char* unused = nullptr;      // the first block never handed out
  char* end = nullptr;
  std::size_t used = 0;
  bool open = false;

  bool IsFull(std::size_t blockBytes) const {
    return freeBlocks == nullptr && static_cast<std::size_t>(end - unused) < blockBytes;
  }
};

namespace {

constexpr std::size_t kSlabHeadBytes = 64;

}  // namespace

BlockPool::~BlockPool() {
  if (m_reserve == nullptr || m_slabCount != 1) return;
  Slab* slab = m_reserve;
  m_reserve = nullptr;
  m_open = nullptr;
  m_slabCount = 0;
  PELLON_UNPOISON(reinterpret_cast<char*>(slab) + kSlabHeadBytes, kSlabBytes - kSlabHeadBytes);
  slab->~Slab();
  std::free(slab);
}

BlockPool::Slab* BlockPool::NewSlab() {
  static_assert(sizeof(Slab) <= kSlabHeadBytes);
  if (m_reserve != nullptr) {
    Slab* slab = m_reserve;
    m_reserve = nullptr;
    return slab;
  }
  void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
  if (memory == nullptr) throw std::bad_alloc();
  Slab* slab = new (memory) Slab;
  slab->unused = static_cast<char*>(memory) + kSlabHeadBytes;
  slab->end = static_cast<char*>(memory) + kSlabBytes;
  PELLON_POISON(slab->unused, static_cast<std::size_t>(slab->end - slab->unused));
  ++m_slabCount;
  return slab;
}

void BlockPool::LinkOpen(Slab* slab) {
  slab->prev = nullptr;
  slab->next = m_open;
  if (m_open != nullptr) m_open->prev = slab;
  m_open = slab;
  slab->open = true;
}

void BlockPool::UnlinkOpen(Slab* slab) {
  if (slab->prev != nullptr) slab->prev->next = slab->next;
  else m_open = slab->next;
  if (slab->next != nullptr) slab->next->prev = slab->prev;
  slab->prev = slab->next = nullptr;
  slab->open = false;
}

void* BlockPool::Allocate(std::size_t bytes) {
  if (!IsPooled(bytes)) return ::operator new(bytes);
  if (m_open == nullptr) LinkOpen(NewSlab());
  Slab* slab = m_open;
  void* block;
  if (slab->freeBlocks != nullptr) {
    block = slab->freeBlocks;
    PELLON_UNPOISON(block, sizeof(void*));
    slab->freeBlocks = *static_cast<void**>(block);
  } else {
    block = slab->unused;
    slab->unused += m_blockBytes;
  }
  // The object's bytes only: the rounding after them stays poisoned.
  PELLON_UNPOISON(block, m_objectBytes);
  ++slab->used;
  if (slab == m_reserve) m_reserve = nullptr;  // the reserve kept open is in use again
  if (slab->IsFull(m_blockBytes)) UnlinkOpen(slab);
  return block;
}

void BlockPool::Free(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (!IsPooled(bytes)) {
    ::operator delete(block);
    return;
  }
  Slab* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
  *static_cast<void**>(block) = slab->freeBlocks;
  slab->freeBlocks = block;
  PELLON_POISON(block, m_blockBytes);
  if (!slab->open) LinkOpen(slab);
  if (--slab->used == 0) SlabEmptied(slab);
}

// An empty slab becomes the reserve, or goes back to the system when there is one already. The only open slab
// stays open as the reserve: a pool whose last few blocks are taken and given back in turn (the longer run texts
// while typing) then does not move its slab between the lists each time.
void BlockPool::SlabEmptied(Slab* slab) {
  if (m_reserve == nullptr) {
    m_reserve = slab;
    if (m_open == slab && slab->next == nullptr) return;
    UnlinkOpen(slab);
    slab->freeBlocks = nullptr;
    slab->unused = reinterpret_cast<char*>(slab) + kSlabHeadBytes;
    return;
  }
  UnlinkOpen(slab);
  PELLON_UNPOISON(reinterpret_cast<char*>(slab) + kSlabHeadBytes, kSlabBytes - kSlabHeadBytes);
  slab->~Slab();
  std::free(slab);
  --m_slabCount;
}

}  // namespace pellon
