#pragma once
// The last few results of a lookup an archive makes for each object: in a stream where objects of a few classes
// come in turn (a text's rows and their runs), each is looked up once instead of once for every object.

#include <array>
#include <cstddef>

namespace platform {

// `Entry` is a plain record whose default value no lookup ever matches; the oldest of `N` gives way to a new one.
template <class Entry, std::size_t N = 4>
class RecentLookups {
 public:
  template <class Matches>
  const Entry* Find(Matches matches) const {
    for (const Entry& entry : entries_) {
      if (matches(entry)) return &entry;
    }
    return nullptr;
  }
  void Remember(const Entry& entry) {
    entries_[next_] = entry;
    next_ = (next_ + 1) % N;
  }

 private:
  std::array<Entry, N> entries_{};
  std::size_t next_ = 0;
};

}  // namespace platform
