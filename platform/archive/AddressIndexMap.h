#pragma once
// The indexes of the objects a storing archive has written, by their addresses: open addressing with linear
// probing over one array, so that remembering an object costs no allocation of its own. The array grows to
// stay at most half full.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class AddressIndexMap {
 public:
  // The index stored for the address; 0 (never an object's index) when none is.
  std::uint32_t Find(const void* address) const;
  // Stores the index (not 0) of an address that has none yet.
  void Insert(const void* address, std::uint32_t index);
  std::size_t Size() const { return used_; }

 private:
  struct Slot {
    const void* address = nullptr;
    std::uint32_t index = 0;
  };
  std::size_t HomeOf(const void* address) const;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  int foldShift_ = 0;  // log2(slot count)
};

}  // namespace platform
