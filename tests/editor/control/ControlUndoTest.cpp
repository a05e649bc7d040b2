// Undo and redo of editing through the control's dispatch interface.

#include <QWidget>
#include <gtest/gtest.h>

#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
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

// Accepting or rejecting revisions changes what is stored: the document counts as modified, so that a host that
// saves modified records saves it, and undo gives back the bytes of before.
TEST_F(ControlUndo, ResolvedRevisionsMarkTheDocumentModified) {
  struct Case {
    const char* method;
    const char* after;
  };
  for (const Case& c : {Case{"AcceptAllEmend", "甲乙丁"}, Case{"RefuseAllEmend", "甲乙丙丁"},
                        Case{"AcceptEmend", "甲乙丁"}, Case{"RefuseEmend", "甲乙丙丁"}}) {
    Call(65);  // OnNewFile
    Call(kInsertTextAtTail, {Variant(std::string("甲乙丙丁"))});
    CTableView* view = control->View();
    CTextTool* tool = TextToolOf(view);
    view->SetCurTool(tool);
    CallByName("SetEmendState", {Variant(true)});
    tool->MoveCaretToEnd(view);
    tool->OnKeyDown(view, 0x25, 1, 0);  // Left
    tool->OnKeyDown(view, 8, 1, 0);     // Backspace: 丙 is marked deleted
    ASSERT_EQ(CallByName("GetAllEmendCount").ToI4(), 1) << c.method;
    const std::string before = control->Document()->SaveToBytes();
    CallByName("SetModifiedFlag", {Variant(false)});
    if (std::string(c.method).size() < 14) CallByName("NextFindEmend");  // the revision at the caret
    CallByName(c.method);
    EXPECT_EQ(DocText(), c.after) << c.method;
    EXPECT_EQ(CallByName("GetAllEmendCount").ToI4(), 0) << c.method;
    EXPECT_TRUE(CallByName("IsModified").ToBool()) << c.method;
    Call(kOnEditUndo);
    EXPECT_EQ(control->Document()->SaveToBytes(), before) << c.method;
  }
}

}  // namespace
}  // namespace pellon::test
