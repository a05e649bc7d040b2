/*
 * Grows, shifts and frees the pointer array behind a row's run list, where a capacity of 1 means
 * the one pointer lies in the object itself and a larger one means a heap block.
 */
#include "editor/text/RunList.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pellon {

void RunList::reserve(std::size_t count) {
  if (count <= m_capacity) return;
  auto* block = static_cast<CSentence**>(std::malloc(count * sizeof(CSentence*)));
  if (block == nullptr) throw std::bad_alloc();
  // Copied before m_block is set, since a run kept in place shares its bytes with that pointer.
  if (m_size > 0) std::memcpy(block, Items(), m_size * sizeof(CSentence*));
  FreeBlock();
  m_block = block;
  m_capacity = static_cast<std::uint32_t>(count);
}

void RunList::insert(std::size_t index, CSentence* run) {
  if (m_size == m_capacity) reserve(m_capacity < 4 ? 4 : m_capacity * 2);
  CSentence** items = Items();
  std::memmove(items + index + 1, items + index, (m_size - index) * sizeof(CSentence*));
  items[index] = run;
  ++m_size;
}

void RunList::erase(std::size_t index) {
  CSentence** items = Items();
  std::memmove(items + index, items + index + 1, (m_size - index - 1) * sizeof(CSentence*));
  --m_size;
}

void RunList::FreeBlock() {
  if (IsInPlace()) return;
  std::free(m_block);
  m_capacity = 1;
}

}  // namespace pellon
