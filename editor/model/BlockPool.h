#pragma once
// BlockPool: memory for many small objects of one size (the runs and rows of a record), taken from large slabs.
//
// A record holds tens of thousands of runs and rows; one heap block each costs the allocator's header and a
// call per object, and freeing a long record walks the whole heap. A pool hands out blocks of its size from
// slabs of kSlabBytes, each slab keeping its own free list and count; a slab whose last block is freed goes back
// to the system (one empty slab is kept in reserve). A request of another size (a derived class) goes to the
// global heap.
//
// The editor's objects live on the GUI thread: a pool is not safe for use from several threads.
//
// Under AddressSanitizer the blocks a slab has not handed out, and every block given back, are marked as not to
// be touched (poisoned) until they are handed out again, so a use after delete or past the end of an object is
// reported as it would be for a heap block.

#include <cstddef>
#include <new>

namespace pellon {

class BlockPool {
 public:
  static constexpr std::size_t kSlabBytes = 256 * 1024;

  // A pool for objects of `objectBytes`.
  explicit constexpr BlockPool(std::size_t objectBytes)
      : m_objectBytes(objectBytes), m_blockBytes(RoundedBlockBytes(objectBytes)) {}
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  // Gives the reserve back when every block was given back. A pool that still holds blocks (one that lives as
  // long as the program, ending before objects that other statics hold) leaves its slabs as they are.
  ~BlockPool();

  void* Allocate(std::size_t bytes);
  void Free(void* block, std::size_t bytes);

  // The slabs the pool holds now, with its reserve (for tests and measurements).
  int SlabCount() const { return m_slabCount; }

 private:
  struct Slab;

  // Blocks are a whole number of pointers: each is aligned like one, and a free block holds the next.
  static constexpr std::size_t RoundedBlockBytes(std::size_t bytes) {
    return (bytes < sizeof(void*) ? sizeof(void*) : bytes + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
  }
  bool IsPooled(std::size_t bytes) const { return bytes == m_objectBytes; }
  Slab* NewSlab();
  void LinkOpen(Slab* slab);
  void UnlinkOpen(Slab* slab);
  void SlabEmptied(Slab* slab);

  std::size_t m_objectBytes;
  std::size_t m_blockBytes;
  Slab* m_open = nullptr;     // slabs with free blocks, most recently freed into first
  Slab* m_reserve = nullptr;  // one empty slab kept for the next request
  int m_slabCount = 0;
};

}  // namespace pellon

// Gives a class (not its derived classes) pooled allocation: put in the class body, and
// PELLON_DEFINE_POOLED_NEW(Class) in its source file. The nothrow form returns null when no memory is left.
#define PELLON_DECLARE_POOLED_NEW()                                                        \
 public:                                                                                   \
  static void* operator new(std::size_t bytes);                                            \
  static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;            \
  static void operator delete(void* block, std::size_t bytes);                             \
  static void operator delete(void* block, const std::nothrow_t&) noexcept;               \
  /* the pool its objects come from (for tests and measurements) */                       \
  static const ::pellon::BlockPool& Pool()

#define PELLON_DEFINE_POOLED_NEW(Class)                                                              \
  namespace {                                                                                        \
  constinit ::pellon::BlockPool g_poolOf##Class(sizeof(Class));                                      \
  ::pellon::BlockPool& PoolOf##Class() { return g_poolOf##Class; }                                   \
  }                                                                                                  \
  void* Class::operator new(std::size_t bytes) { return PoolOf##Class().Allocate(bytes); }           \
  void* Class::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {                     \
    try {                                                                                            \
      return PoolOf##Class().Allocate(bytes);                                                        \
    } catch (const std::bad_alloc&) {                                                                \
      return nullptr;                                                                                \
    }                                                                                                \
  }                                                                                                  \
  void Class::operator delete(void* block, std::size_t bytes) { PoolOf##Class().Free(block, bytes); } \
  void Class::operator delete(void* block, const std::nothrow_t&) noexcept {                        \
    PoolOf##Class().Free(block, sizeof(Class));                                                      \
  }                                                                                                  \
  const ::pellon::BlockPool& Class::Pool() { return PoolOf##Class(); }
