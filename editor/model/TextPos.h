#pragma once
// Paragraph attributes, the text-object record and text positions.
//
// RowAttrib: the paragraph attributes that every row of a paragraph carries (line space above each row in
// 0.1 mm; alignment 0 left, 1 centre, 2 right, 3 justify, 4 full justify; vertical alignment of runs of
// different heights 0 top, 1 centre, 2 bottom; first-line indent: > 0 characters, < 0 minus 0.1 mm, 0 none).
//
// TextObjAttrib: a text object's inner margins, field names, row lines and drop-down list. Each field has an
// attribute code under which the archive stores it when it differs from the record default.
//
// TextPos: a place inside a text object as (row index, run index inside the row, byte index into the run's
// cell text). (-1, -1, -1) means unset. Positions compare row first, then run, then byte.

#include <string>

#include "editor/model/Types.h"

namespace pellon {

struct RowAttrib {
  int LineSpace = 20;
  int Alignment = 3;
  int VerAlignment = 2;
  int FirstLineIndent = 0;

  bool operator==(const RowAttrib&) const = default;
};

struct TextObjAttrib {
  int LeftInMargin = 5;          // 16
  int TopInMargin = 5;           // 17
  int RightInMargin = 5;         // 18
  std::string MenuFieldName;     // 26
  short MenuFieldNameStyle = 1;  // 27
  std::string FieldName;         // 28
  int RowLine = 0;               // 33
  COLORREF RowLineColor = 0;     // 34
  std::string PopMenu;           // 37

  bool operator==(const TextObjAttrib&) const = default;
};

// The attribute codes of the text-object record.
enum TextObjAttribCode : int {
  kCodeLeftInMargin = 16,
  kCodeTopInMargin = 17,
  kCodeRightInMargin = 18,
  kCodeMenuFieldName = 26,
  kCodeMenuFieldNameStyle = 27,
  kCodeFieldName = 28,
  kCodeRowLine = 33,
  kCodeRowLineColor = 34,
  kCodePopMenu = 37,
};

struct TextPos {
  int row = 0;
  int sen = 0;
  int ch = 0;

  constexpr TextPos() = default;
  constexpr TextPos(int r, int s, int c) : row(r), sen(s), ch(c) {}
  static constexpr TextPos Unset() { return TextPos(-1, -1, -1); }

  // No component is -1.
  constexpr bool IsSet() const { return row != -1 && sen != -1 && ch != -1; }
  constexpr bool operator==(const TextPos&) const = default;

  static constexpr bool IsEqual(const TextPos& a, const TextPos& b) { return a == b; }
  // a lies strictly after b.
  static constexpr bool IsAfter(const TextPos& a, const TextPos& b) {
    if (a.row != b.row) return a.row > b.row;
    if (a.sen != b.sen) return a.sen > b.sen;
    return a.ch > b.ch;
  }
};

// A place in a work form's body text: the body text object's index and the place inside it.
struct BodyPos {
  int obj = -1;
  TextPos pos = TextPos::Unset();
  constexpr bool operator==(const BodyPos&) const = default;
};

}  // namespace pellon
