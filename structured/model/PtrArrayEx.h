#pragma once
// The growable pointer array of the structured record: a line's elements and display rows, a section's lines,
// a body's pages, a text element's runs, an undo buffer's actions.
//
// A full array grows to the step (256) from empty, doubles while its capacity is below the threshold (2048)
// and adds the step above it; a larger size asked for is taken exactly. New slots are zeroed. The array owns
// nothing: its owner deletes the items. When the array cannot grow, the insertion is skipped (false).
//
// The memory behind the capacity is taken as the items come, from a few slots and doubling up to the
// capacity, so the many short arrays of a record (a line's few elements and rows, a text's runs) do not
// each hold a block of the step's size; above the threshold the memory keeps doubling ahead of the capacity.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace structured {

template <typename T>
class CPtrArrayEx {
 public:
  static constexpr int kThreshold = 2048;
  static constexpr int kStep = 256;

  CPtrArrayEx() = default;
  ~CPtrArrayEx() { std::free(data_); }
  CPtrArrayEx(const CPtrArrayEx&) = delete;
  CPtrArrayEx& operator=(const CPtrArrayEx&) = delete;

  int GetCount() const { return count_; }
  int GetCapacity() const { return capacity_; }
  bool IsEmpty() const { return count_ == 0; }
  T** GetData() const { return data_; }

  // The item at `index`, null outside 0..count-1.
  T* GetAt(int index) const { return index >= 0 && index < count_ ? data_[index] : nullptr; }
  T* operator[](int index) const { return GetAt(index); }
  T* GetLast() const { return count_ > 0 ? data_[count_ - 1] : nullptr; }

  int IndexOf(const T* item) const {
    for (int i = 0; i < count_; ++i) {
      if (data_[i] == item) return i;
    }
    return -1;
  }

  bool Add(T* item) { return InsertAt(count_, item); }

  // Inserts before `index` (clamped to 0..count).
  bool InsertAt(int index, T* item) {
    if (index < 0) index = 0;
    if (index > count_) index = count_;
    if (count_ == capacity_ && !Grow(NextCapacity(capacity_))) return false;
    if (count_ == allocated_ && !Allocate(NextRoom())) return false;
    std::memmove(data_ + index + 1, data_ + index, sizeof(T*) * static_cast<size_t>(count_ - index));
    data_[index] = item;
    ++count_;
    return true;
  }

  // Removes the item at `index` without deleting it; returns it (null outside the array).
  T* RemoveAt(int index) {
    if (index < 0 || index >= count_) return nullptr;
    T* item = data_[index];
    std::memmove(data_ + index, data_ + index + 1, sizeof(T*) * static_cast<size_t>(count_ - index - 1));
    --count_;
    data_[count_] = nullptr;
    return item;
  }

  bool Remove(const T* item) {
    const int index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }

  void SetAt(int index, T* item) {
    if (index >= 0 && index < count_) data_[index] = item;
  }

  // Makes room for `size` items: a size above the capacity is taken exactly; new slots are null.
  bool SetSize(int size) {
    if (size < 0) size = 0;
    if (size > capacity_ && !Grow(size)) return false;
    if (size > allocated_ && !Allocate(std::min(capacity_, std::max(size, 2 * allocated_)))) return false;
    for (int i = size; i < count_; ++i) data_[i] = nullptr;
    count_ = size;
    return true;
  }

  // Forgets every item (deletes none) and keeps the block.
  void RemoveAll() {
    if (data_ != nullptr) std::memset(data_, 0, sizeof(T*) * static_cast<size_t>(allocated_));
    count_ = 0;
  }

  // The capacity that a full array of `capacity` grows to.
  static int NextCapacity(int capacity) {
    if (capacity <= 0) return kStep;
    if (capacity < kThreshold) return capacity * 2;
    return capacity + kStep;
  }

  T** begin() const { return data_; }
  T** end() const { return data_ + count_; }

 private:
  // The slots taken first, and the most a growth adds before the capacity is reached.
  static constexpr int kFirstSlots = 4;

  // The slots the block grows to when it is full: doubling, up to the capacity while that is below the
  // threshold, and beyond it above: a long array (a section's lines, an undo buffer's actions) is moved
  // a logarithmic number of times, not once every step of 256 items.
  int NextRoom() const {
    const int doubled = std::max(kFirstSlots, 2 * allocated_);
    return capacity_ < kThreshold ? std::min(capacity_, doubled) : std::max(doubled, capacity_);
  }

  // The capacity grows as the rule says; the memory follows when the items need it.
  bool Grow(int capacity) {
    if (capacity <= capacity_) return true;
    capacity_ = capacity;
    return true;
  }

  // Moves the items into a block of `room` slots (at most the capacity), the new slots null.
  bool Allocate(int room) {
    void* block = std::realloc(data_, sizeof(T*) * static_cast<size_t>(room));
    if (block == nullptr) return false;
    data_ = static_cast<T**>(block);
    std::memset(data_ + allocated_, 0, sizeof(T*) * static_cast<size_t>(room - allocated_));
    allocated_ = room;
    return true;
  }

  T** data_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  int allocated_ = 0;  // the slots of the block: count <= allocated (<= capacity below the threshold)
};

}  // namespace structured
