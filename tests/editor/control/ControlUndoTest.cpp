// Undo and redo of editing through the control's dispatch interface.

#include <QWidget>
#include <gtest/gtest.h>

#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

enum Dispid : int {
  kInsertTextAtTail = 58,
  kOnEditUndo = 68,
  kOnEditRedo = 69,
  kCanEditUndo = 157,
  kDiscardUndo = 281,
  kGetDocText = 432,
};

class ControlUndo : public InProcessControlTest {
 protected:
  std::string DocText() { return Call(kGetDocText).Str(); }
  bool CanUndo() { return Call(kCanEditUndo).ToBool(); }
};

TEST_F(ControlUndo, TypedTextIsUndoneAndRedone) {
  EXPECT_FALSE(CanUndo());
  Call(kInsertTextAtTail, {Variant(std::string("病人"))});
  const std::string typed = DocText();
  ASSERT_NE(typed.find("病人"), std::string::npos);
  ASSERT_TRUE(CanUndo());
  const std::string bytesTyped = control->Document()->SaveToBytes();

  Call(kOnEditUndo);
  EXPECT_EQ(DocText().find("病人"), std::string::npos);
  EXPECT_FALSE(CanUndo());
  Call(kOnEditRedo);
  EXPECT_EQ(DocText(), typed);
  EXPECT_EQ(control->Document()->SaveToBytes(), bytesTyped);
  EXPECT_TRUE(CanUndo());
}

TEST_F(ControlUndo, DiscardedHistoryCannotBeUndone) {
  Call(kInsertTextAtTail, {Variant(std::string("甲"))});
  const std::string typed = DocText();
  Call(kDiscardUndo);
  EXPECT_FALSE(CanUndo());
  Call(kOnEditUndo);
  Call(kOnEditRedo);
  EXPECT_EQ(DocText(), typed);
}

}  // namespace
}  // namespace pellon::test
