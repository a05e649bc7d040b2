// Revision marks on the one-position fields (date-time, page number, inner page number, page count): a field
// pasted under one user and deleted under another keeps both marks through save and open, in the copy and
// the outputs for others it carries none, and undo takes the deletion mark away again.

#include <gtest/gtest.h>

#include <string>

#include "StorageFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

CFieldElement* LastOfKind(CLineObj* line, int kind) {
  CFieldElement* found = nullptr;
  for (int i = 0; line != nullptr && i < line->GetElementCount(); ++i) {
    if (line->GetElementAt(i)->GetKind() == kind) found = line->GetElementAt(i);
  }
  return found;
}

CLineObj* FirstLine(CEditEngine& engine) { return engine.GetCurrentDocument()->GetContent()->GetLineAt(0); }

}  // namespace

TEST(FieldRevisions, APastedFieldDeletedUnderAnotherRevisionReopensDeleted) {
  for (int kind : {FET_DATETIME, FET_PAGENUMBER, FET_INNER_PAGENUMBER, FET_PAGECOUNT, FET_FORMULA_MENSES}) {
    SCOPED_TRACE(kind);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.SetRevisalInfo(0, 1, "Doctor", "D01", "");
    engine.InsertText("ab");
    ASSERT_TRUE(engine.InsertFieldOfKind(kind));
    CFieldElement* inserted = LastOfKind(FirstLine(engine), kind);
    ASSERT_NE(inserted, nullptr);
    engine.SetCurrentElement(inserted, 1);
    engine.MoveLeft(true);
    CByteBuffer copied;
    ASSERT_TRUE(engine.WriteSelection(copied, 1));
    engine.MoveEnd(false);
    ASSERT_TRUE(engine.Paste(copied, 0));
    CFieldElement* pasted = LastOfKind(FirstLine(engine), kind);
    ASSERT_NE(pasted, inserted);
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->insertRevision, 1);

    // A second user, of a higher authorization, selects the pasted field whole and presses Delete: it is
    // only marked.
    engine.SetRevisalInfo(0, 2, "Chief", "D02", "");
    const std::string beforeDelete = WriteNativeText(engine);
    engine.SetCurrentElement(pasted, 1);
    engine.MoveLeft(true);
    engine.OnKeyDelete();
    pasted = LastOfKind(FirstLine(engine), kind);
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->deleteRevision, 2);
    const std::string saved = WriteNativeText(engine);
    EXPECT_NE(saved.find("revisal=\"+1-2\"/>"), std::string::npos) << saved;

    // Save, open, save: the same bytes, and the field is still deleted by the second user.
    CEditWndBase window2;
    CEditEngine reopened(&window2);
    ASSERT_TRUE(reopened.OpenNative(saved));
    EXPECT_EQ(WriteNativeText(reopened), saved);
    CFieldElement* read = LastOfKind(FirstLine(reopened), kind);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->insertRevision, 1);
    EXPECT_EQ(read->deleteRevision, 2);

    // The forms written for others and a copy carry no revision.
    for (int type : {OUTPUT_TEMPLET, OUTPUT_KEYWORD, OUTPUT_XML_CRLF, OUTPUT_HTML}) {
      const std::string other = WriteNativeText(reopened, type);
      EXPECT_EQ(other.find("revisal="), std::string::npos) << type << other;
    }
    CByteBuffer copy;
    reopened.SelectAll();
    ASSERT_TRUE(reopened.WriteSelection(copy, 1));
    EXPECT_EQ(copy.ToString().find("revisal="), std::string::npos) << copy.ToString();

    // Undo takes the mark away: the bytes of before the Delete; redo gives it back.
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), beforeDelete);
    engine.Redo();
    EXPECT_EQ(WriteNativeText(engine), saved);
  }
}
