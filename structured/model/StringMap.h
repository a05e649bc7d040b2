#pragma once
// A small map of texts by name, kept as one sorted array: a tag head has a handful of attributes and props
// entries, and an array of them costs one allocation where a tree costs one per entry. It iterates in name
// order, compares byte for byte and looks names up without making texts of them.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace structured {

class StringMap {
 public:
  using value_type = std::pair<std::string, std::string>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  StringMap() = default;
  // Like a map made from a list: of equal names the first one stays.
  StringMap(std::initializer_list<value_type> items) {
    entries_.reserve(items.size());
    for (const value_type& item : items) emplace(item.first, item.second);
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Empties the map and keeps its room for the next tag head.
  void clear() { entries_.clear(); }

  iterator find(std::string_view key) {
    return entries_.empty() ? entries_.end() : entries_.begin() + (Find(key) - entries_.cbegin());
  }
  const_iterator find(std::string_view key) const { return entries_.empty() ? entries_.end() : Find(key); }
  bool contains(std::string_view key) const { return find(key) != end(); }
  size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }

  // The value of `key`, made empty first when there was none.
  std::string& operator[](std::string_view key) {
    const iterator at = LowerBound(key);
    if (at != entries_.end() && at->first == key) return at->second;
    return entries_.emplace(at, std::string(key), std::string())->second;
  }
  // Sets the value of `key` whether or not it had one.
  void assign(std::string_view key, std::string_view value) { (*this)[key].assign(value); }

  // Adds the entry unless the name is there already (the value then stays).
  std::pair<iterator, bool> emplace(std::string_view key, std::string_view value) {
    const iterator at = LowerBound(key);
    if (at != entries_.end() && at->first == key) return {at, false};
    return {entries_.emplace(at, std::string(key), std::string(value)), true};
  }
  std::pair<iterator, bool> insert(const value_type& item) { return emplace(item.first, item.second); }

  size_t erase(std::string_view key) {
    const iterator at = find(key);
    if (at == entries_.end()) return 0;
    entries_.erase(at);
    return 1;
  }
  iterator erase(const_iterator at) { return entries_.erase(at); }

  friend bool operator==(const StringMap& a, const StringMap& b) { return a.entries_ == b.entries_; }

 private:
  // A tag head's few names are compared by length first; a long map is searched by halves.
  static constexpr size_t kLinearSearch = 8;

  const_iterator Find(std::string_view key) const {
    if (entries_.size() <= kLinearSearch) {
      if (key.empty()) {
        for (auto at = entries_.begin(); at != entries_.end(); ++at) {
          if (at->first.empty()) return at;
        }
        return entries_.end();
      }
      for (auto at = entries_.begin(); at != entries_.end(); ++at) {
        const std::string& name = at->first;
        if (name.size() == key.size() && name.back() == key.back() &&
            std::memcmp(name.data(), key.data(), key.size()) == 0) {
          return at;
        }
      }
      return entries_.end();
    }
    const const_iterator at = LowerBound(key);
    return at != entries_.end() && at->first == key ? at : entries_.end();
  }

  iterator LowerBound(std::string_view key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const value_type& entry, std::string_view k) { return std::string_view(entry.first) < k; });
  }
  const_iterator LowerBound(std::string_view key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const value_type& entry, std::string_view k) { return std::string_view(entry.first) < k; });
  }

  std::vector<value_type> entries_;
};

}  // namespace structured
