// Character and paragraph formats through the control's methods and numbered commands.

#include <gtest/gtest.h>

#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

// Command 21 answers with text, so the test turns the expected pixels into decimal digits: 五号 must
// read back as "14".
struct SizeCase {
  const char* name;
  int pixels;
};

TEST(ControlFormat, SizeNamesBecomeTheDefaultOrTheTextsSize) {
  const std::vector<SizeCase> cases = {{"五号", 14}, {"小四", 16}, {"三号", 21}, {"初号", 56}};
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // With -1 the size goes to the default, read back with "0"; with 0 it goes to the selected
    // text, read back with "1".
    ASSERT_TRUE(control.Bool(9, c.name, {}, -1));
    EXPECT_EQ(control.Text(21, {"0"}), std::to_string(c.pixels));
    control.Call(dovrel::kEditSelectAll);
    ASSERT_TRUE(control.Bool(9, c.name, {}, 0));
    EXPECT_EQ(control.Text(21, {"1"}), std::to_string(c.pixels));
  }
  // A size name the control does not know is refused with false.
  EXPECT_FALSE(control.Bool(9, "七号", {}, -1));
}

TEST(ControlFormat, FaceNamesForNewTextAndForTheSelection) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(8, "仿宋", {}, -1));
  EXPECT_EQ(control.Text(20, {"0"}), "仿宋");
  ASSERT_TRUE(control.Bool(2, "abc"));
  control.Call(dovrel::kEditSelectAll);
  ASSERT_TRUE(control.Bool(8, "黑体", {}, 0));
  EXPECT_EQ(control.Text(20, {"1"}), "黑体");
}

TEST(ControlFormat, FontStylesOnTheSelectionAreUndoneStepByStep) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abcdef"));
  // Drops the undo step of the inserted text, so that the three style changes are all that is left
  // to undo.
  control.Call(dovrel::kCleanUndoBuffer);
  control.Call(dovrel::kEditSelectAll);
  for (int id : {dovrel::kFontBold, dovrel::kFontItalic, dovrel::kFontUnderline}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(control.CallBool(id));
    EXPECT_TRUE(control.CallBool(dovrel::kEditCanUnDo));
  }
  // Each style must be a single step: had one recorded two, something would still be undoable
  // after three undos.
  for (int step = 0; step < 3; ++step) control.Call(dovrel::kEditUnDo);
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanUnDo));
  EXPECT_TRUE(control.CallBool(dovrel::kEditCanReDo));
}

TEST(ControlFormat, LinesBecomeReadOnlyAndEditableAgain) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  EXPECT_FALSE(control.Bool(3));
  EXPECT_TRUE(control.CallBool(dovrel::kEditLineReadOnly));
  EXPECT_TRUE(control.Bool(3));
  EXPECT_TRUE(control.CallBool(dovrel::kEditLineEditMode));
  EXPECT_FALSE(control.Bool(3));
}

TEST(ControlFormat, CentredLinesMoveTheirText) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  // Alignment is judged by the picture alone: centring must change it, and aligning left again
  // must restore it pixel for pixel.
  const QImage left = control.Viewport()->grab().toImage();
  control.Call(dovrel::kLineAlignCenter);
  EXPECT_NE(control.Viewport()->grab().toImage(), left);
  control.Call(dovrel::kLineAlignLeft);
  EXPECT_EQ(control.Viewport()->grab().toImage(), left);
}

}  // namespace
}  // namespace structured::test
