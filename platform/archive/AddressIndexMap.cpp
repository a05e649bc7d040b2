#include "platform/archive/AddressIndexMap.h"

#include <bit>

namespace platform {
namespace {

constexpr std::size_t kFirstSlotCount = 1024;
constexpr std::uint64_t kFibonacciMultiplier = 0x9E3779B97F4A7C15ull;

}  // namespace

std::size_t AddressIndexMap::HomeOf(const void* address) const {
  // The high bits of the address times the golden ratio: objects allocated side by side land far apart.
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(address) * kFibonacciMultiplier) >> shift_);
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
  shift_ = 64 - std::countr_zero(count);
  used_ = 0;
  for (const Slot& slot : old) {
    if (slot.address != nullptr) Insert(slot.address, slot.index);
  }
}

}  // namespace platform
