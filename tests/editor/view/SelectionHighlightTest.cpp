// Selected text as the window shows it: the highlight covers the rows' boxes, and the characters stand inside
// them.

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "editor/control/ControlFrame.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

constexpr int kOnEditSelectAll = 73;

bool Dark(QRgb pixel) { return qGray(pixel) < 128; }

struct Rows {
  int top = 1 << 30;
  int bottom = -1;
  void Add(int y) { top = std::min(top, y), bottom = std::max(bottom, y); }
};

class SelectionHighlight : public test::HostedControlTest {};

TEST_F(SelectionHighlight, TheCharactersStandInsideTheHighlightedRow) {
  HoldCaretSteady();
  for (const std::string note : {"甲乙丙测试文字", "abcdefgh", "体温37.5℃ bpm"}) {  // each after "第1行 "
    NewRecordOfNotes(1, note);
    const QImage plain = OnScreen();
    Call(kOnEditSelectAll);
    const QImage selected = OnScreen();
    ASSERT_EQ(plain.size(), selected.size());
    // The highlight: the white page turned dark.
    Rows box;
    int left = plain.width(), right = -1;
    for (int y = 0; y < plain.height(); ++y) {
      for (int x = 0; x < plain.width(); ++x) {
        if (!Dark(plain.pixel(x, y)) && Dark(selected.pixel(x, y))) {
          box.Add(y);
          left = std::min(left, x), right = std::max(right, x);
        }
      }
    }
    ASSERT_GE(box.bottom, box.top) << note;
    // The ink of the characters in the unselected window, over the highlight's width.
    Rows ink;
    for (int y = std::max(0, box.top - 8); y < std::min(plain.height(), box.bottom + 9); ++y) {
      for (int x = left; x <= right; ++x) {
        if (qGray(plain.pixel(x, y)) < 224) ink.Add(y);
      }
    }
    ASSERT_GE(ink.bottom, ink.top) << note;
    EXPECT_GE(ink.top, box.top) << note;
    EXPECT_LE(ink.bottom, box.bottom) << note;
  }
}

}  // namespace
}  // namespace pellon
