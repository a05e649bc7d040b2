#pragma once
// A position in a structured record: the top-level line of its section (baseline), the cell of that line's
// table (or -1), the line inside the section or cell, the element inside that line, the character inside the
// element, and for text elements the matching byte offset in the stored text with its control words
// (symtaxpos). All six at -1 mean "no position". Positions are ordered field by field in that order.

namespace structured {

class CCursorPos {
 public:
  CCursorPos() = default;
  CCursorPos(int baseline, int cellindex, int line, int elem, int charpos, int symtaxpos)
      : baseline(baseline), cellindex(cellindex), line(line), elem(elem), charpos(charpos), symtaxpos(symtaxpos) {}
  CCursorPos(const CCursorPos&) = default;
  CCursorPos& operator=(const CCursorPos&) = default;

  void CopyFrom(const CCursorPos& other) { *this = other; }
  bool IsEqual(const CCursorPos& other) const;
  // True when this position lies after `other`; false when both are equal.
  bool IsAfter(const CCursorPos& other) const;
  bool IsSet() const { return baseline != -1 || cellindex != -1 || line != -1 || elem != -1 || charpos != -1 ||
                              symtaxpos != -1; }

  bool operator==(const CCursorPos& other) const { return IsEqual(other); }

  int baseline = -1;
  int cellindex = -1;
  int line = -1;
  int elem = -1;
  int charpos = -1;
  int symtaxpos = -1;
};

}  // namespace structured
