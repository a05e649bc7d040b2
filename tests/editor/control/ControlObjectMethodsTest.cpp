// The control's methods on whole objects, checked by what they do to the document: the page's object list, the
// body text that carries an object, the stored document.

#include <QApplication>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

class ObjectMethods : public InProcessControlTest {
 protected:
  CTablePage* Page() { return control->WorkForm()->GetPage(0); }
  bool OnPage(const CBasicObj* object) { return Page()->ContainsObj(object); }
  // A small text frame on the first page, named.
  CTextFrame* AddFrame(const std::string& name, const CRect& rect) {
    auto* frame = new CTextFrame(control->Document(), rect);
    frame->AppendText(nullptr, platform::Utf8ToCp936("框"), nullptr, nullptr);
    frame->SetObjName(platform::Utf8ToCp936(name));
    EXPECT_TRUE(Page()->AddObject(control->View(), frame, false));
    return frame;
  }
  // The body text offset of the run that carries the object; -1 when no run carries it.
  int OffsetCarrying(const CBasicObj* object) {
    CTextTool* tool = TextToolOf(control->View());
    CWorkForm* form = control->WorkForm();
    for (int i = 0; i <= form->GetMaxObjIndex(); ++i) {
      CTextObj* body = form->FindTextObjByIndex(i);
      if (body == nullptr) continue;
      for (int r = 0; r < body->GetRowCount(); ++r)
        for (int s = 0; s < body->GetRow(r)->GetSentenceCount(); ++s)
          if (body->GetRow(r)->GetSentence(s)->GetFollowObj() == object)
            return tool->PosToOffset(control->View(), BodyPos{i, TextPos(r, s, 0)});
    }
    return -1;
  }
  std::string DocText() { return CallByName("GetDocText").Str(); }
};

TEST_F(ObjectMethods, FollowCurObjPutsTheSelectedObjectIntoTheTextAtTheCaret) {
  CallByName("InsertTextAtCurCaret", {Variant("甲乙丙丁")});
  CTextFrame* frame = AddFrame("Box", CRect(900, 1200, 1100, 1250));
  const CRect before = frame->GetRect();
  CallByName("DiscardUndo");
  ASSERT_TRUE(CallByName("SelectObject", {Variant("Box")}).ToBool());
  EXPECT_TRUE(CallByName("FollowCurObj", {Variant(true)}).ToBool());
  EXPECT_FALSE(OnPage(frame));
  EXPECT_EQ(OffsetCarrying(frame), 8);  // at the end, where the caret was
  EXPECT_EQ(frame->GetRect().TopLeft(), CPoint(0, 0));
  EXPECT_EQ(frame->GetLock(), 0);
  EXPECT_EQ(DocText().rfind("甲乙丙丁", 0), 0u);
  EXPECT_EQ(TextToolOf(control->View())->GetCaretOffset(control->View()), 10);
  EXPECT_TRUE(control->Document()->IsModified());

  // Kept in the stored document as part of the text.
  const std::string mime = CallByName("GetMimeFileString").Str();

  CallByName("OnEditUndo");
  EXPECT_TRUE(OnPage(frame));
  EXPECT_EQ(OffsetCarrying(frame), -1);
  EXPECT_EQ(frame->GetRect(), before);
  CallByName("OnEditRedo");
  EXPECT_FALSE(OnPage(frame));
  EXPECT_EQ(OffsetCarrying(frame), 8);

  CallByName("OnNewFile");
  ASSERT_TRUE(CallByName("SetMimeFileString", {Variant(mime)}).ToBool());
  CBasicObj* read = control->FindObjByName("Box", nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(OnPage(read));
  EXPECT_EQ(OffsetCarrying(read), 8);
}

TEST_F(ObjectMethods, FollowCurObjWithoutTheCaretFlagGoesWhereTheObjectStands) {
  CallByName("InsertTextAtCurCaret", {Variant("甲乙丙丁")});
  CTextObj* body = control->WorkForm()->FindTextObjByIndex(0);
  ASSERT_NE(body, nullptr);
  // The point of the third character on the page: the frame's corner just right of it.
  const CPoint third = body->GetCharPoint(control->View(), 0, 0, 4);
  const CRect bodyRect = body->GetRect();
  CTextFrame* frame = AddFrame("Box", CRect(bodyRect.left + third.x + 3, bodyRect.top + third.y + 5,
                                            bodyRect.left + third.x + 203, bodyRect.top + third.y + 35));
  ASSERT_TRUE(CallByName("SelectObject", {Variant("Box")}).ToBool());
  EXPECT_TRUE(CallByName("FollowCurObj", {Variant(false)}).ToBool());
  EXPECT_FALSE(OnPage(frame));
  EXPECT_EQ(OffsetCarrying(frame), 4);
}

TEST_F(ObjectMethods, FollowCurObjRefusesWithoutASelectionAndInAProtectedDocument) {
  CallByName("InsertTextAtCurCaret", {Variant("甲乙")});
  CTextFrame* frame = AddFrame("Box", CRect(900, 1200, 1100, 1250));
  control->View()->SelectObj(nullptr, false);
  EXPECT_FALSE(CallByName("FollowCurObj", {Variant(true)}).ToBool());
  EXPECT_TRUE(OnPage(frame));
  for (const short protection : {short{1}, short{2}}) {
    SCOPED_TRACE(protection);
    CallByName("SetFileProtectType", {Variant(protection)});
    control->View()->SelectObj(frame, false);
    EXPECT_FALSE(CallByName("FollowCurObj", {Variant(true)}).ToBool());
    EXPECT_TRUE(OnPage(frame));
    EXPECT_EQ(OffsetCarrying(frame), -1);
  }
}

}  // namespace
}  // namespace pellon::test
