#pragma once
// RunList: the runs of a row, in order, in 16 bytes. A row of one run keeps it in place; more runs are kept in a
// block of their own, as long as the row's count when the row is read. The list owns nothing: the row deletes its
// runs.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pellon {

class CSentence;

class RunList {
 public:
  RunList() = default;
  RunList(const RunList&) = delete;
  RunList& operator=(const RunList&) = delete;
  ~RunList() { FreeBlock(); }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  CSentence* const* begin() const { return Items(); }
  CSentence* const* end() const { return Items() + m_size; }
  CSentence* operator[](std::size_t index) const { return Items()[index]; }
  CSentence* front() const { return Items()[0]; }
  CSentence* back() const { return Items()[m_size - 1]; }
  std::span<CSentence* const> Span() const { return {Items(), m_size}; }

  // Makes room for `count` runs in all (a block of exactly that many when more are needed).
  void reserve(std::size_t count);
  void push_back(CSentence* run) { insert(m_size, run); }
  void insert(std::size_t index, CSentence* run);
  void erase(std::size_t index);
  void pop_back() { --m_size; }
  void clear() { m_size = 0; }

 private:
  bool IsInPlace() const { return m_capacity <= 1; }
  CSentence* const* Items() const { return IsInPlace() ? &m_single : m_block; }
  CSentence** Items() { return IsInPlace() ? &m_single : m_block; }
  void FreeBlock();

  union {
    CSentence* m_single = nullptr;  // the one run kept in place
    CSentence** m_block;
  };
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = 1;
};

static_assert(sizeof(RunList) == 16);

}  // namespace pellon
