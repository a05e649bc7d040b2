#pragma once
// The rows of a text object. A long record's body text is opened without making its rows: the reading passes
// over them (platform::StretchScan) and the list reads them the first time anything asks for a row, so that
// opening costs little more than the pages that are shown. Every use goes through the list's own members, which
// read the rows first; a list whose rows were never asked for drops them unread.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/archive/ArchiveStretch.h"

namespace pellon {

class CTextObj;
class CTextRow;

// Mends, in the order they are read, the runs of rows written by builds that took the Euro sign for a lead
// byte (MendEuroCells): a character split between two runs goes to the later one.
void MendEuroRuns(const std::vector<CTextRow*>& rows);

class TextRowList {
 public:
  using Rows = std::vector<CTextRow*>;
  using iterator = Rows::iterator;
  using const_iterator = Rows::const_iterator;
  using reverse_iterator = Rows::reverse_iterator;
  using const_reverse_iterator = Rows::const_reverse_iterator;

  TextRowList() = default;
  TextRowList(const TextRowList&) = delete;
  TextRowList& operator=(const TextRowList&) = delete;

  // The rows, read first when they were passed over.
  Rows& Vector() { Read(); return rows_; }
  const Rows& Vector() const { Read(); return rows_; }
  operator Rows&() { return Vector(); }
  operator const Rows&() const { return Vector(); }

  bool empty() const { return Vector().empty(); }
  std::size_t size() const { return Vector().size(); }
  CTextRow* operator[](std::size_t i) const { return Vector()[i]; }
  CTextRow* front() const { return Vector().front(); }
  CTextRow* back() const { return Vector().back(); }
  iterator begin() { return Vector().begin(); }
  iterator end() { return Vector().end(); }
  const_iterator begin() const { return Vector().begin(); }
  const_iterator end() const { return Vector().end(); }
  reverse_iterator rbegin() { return Vector().rbegin(); }
  reverse_iterator rend() { return Vector().rend(); }
  const_reverse_iterator rbegin() const { return Vector().rbegin(); }
  const_reverse_iterator rend() const { return Vector().rend(); }
  void push_back(CTextRow* row) { Vector().push_back(row); }
  iterator insert(const_iterator at, CTextRow* row) { return Vector().insert(at, row); }
  template <class It>
  iterator insert(const_iterator at, It first, It last) { return Vector().insert(at, first, last); }
  iterator erase(const_iterator at) { return Vector().erase(at); }
  iterator erase(const_iterator first, const_iterator last) { return Vector().erase(first, last); }
  void clear() { Vector().clear(); }
  void reserve(std::size_t count) { Vector().reserve(count); }

  // Keeps the stored rows of `owner` to be read when first asked for.
  void PassOver(platform::ArchiveStretch stretch, CTextObj* owner);
  bool IsPassedOver() const { return later_ != nullptr; }
  // Forgets rows passed over without reading them (the list is being emptied or replaced).
  void DropPassedOver() { later_.reset(); }

 private:
  struct PassedOver {
    platform::ArchiveStretch stretch;
    CTextObj* owner = nullptr;
  };

  void Read() const {
    if (later_ != nullptr) [[unlikely]] ReadPassedOver();
  }
  void ReadPassedOver() const;

  mutable Rows rows_;  // owned by the text object
  mutable std::unique_ptr<PassedOver> later_;
};

}  // namespace pellon
