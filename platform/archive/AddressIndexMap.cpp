#include "platform/archive/AddressIndexMap.h"

#include <bit>

namespace platform {
namespace {

constexpr std::size_t kFirstSlotCount = 1024;
constexpr int kAlignmentBits = 4;  // heap objects start at multiples of 16

}  // namespace

std::size_t AddressIndexMap::HomeOf(const void* address) const {
  // Objects allocated one after another land in slots near one another (their memory is visited in order);
  // the higher bits folded in keep addresses a power of two apart from sharing a slot.
  const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(address) >> kAlignmentBits;
  return static_cast<std::size_t>(bits ^ (bits >> foldShift_)) & (slots_.size() - 1);
}

std::uint32_t AddressIndexMap::Find(const void* address) const {
  if (slots_.empty()) return 0;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = HomeOf(address);; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.address == address) return slot.index;
    if (slot.address == nullptr) return 0;
  }
}

void AddressIndexMap::Insert(const void* address, std::uint32_t index) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = HomeOf(address);
  while (slots_[at].address != nullptr) at = (at + 1) & mask;
  slots_[at] = Slot{address, index};
  ++used_;
}

void AddressIndexMap::Grow() {
  std::vector<Slot> old = std::move(slots_);
  const std::size_t count = old.empty() ? kFirstSlotCount : old.size() * 2;
  slots_.assign(count, Slot{});
  foldShift_ = std::countr_zero(count);
  used_ = 0;
  for (const Slot& slot : old) {
    if (slot.address != nullptr) Insert(slot.address, slot.index);
  }
}

}  // namespace platform
