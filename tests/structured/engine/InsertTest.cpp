#include <gtest/gtest.h>

#include "StorageFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

class InsertRecord : public StoredRecord {
 public:
  InsertRecord() {
    content = body->CreateContentSection();
    line = AddLine(content, {Text(E_TEXT_NORMAL, "ab"), Text(E_TEXT_NORMAL, "")});
    FillTexts();
    line->CalcLayout(engine.GetMeasureDC());
  }
  CContentSection* content;
  CLineObj* line;
};

}  // namespace

TEST(InsertElements, FieldsGoAfterTheCaretAndReplaceAnEmptyText) {
  InsertRecord r;
  r.engine.SetCurrentElement(r.line->GetElementAt(1), 0);
  ASSERT_TRUE(r.engine.InsertFieldOfKind(FET_PAGENUMBER));
  ASSERT_EQ(r.line->GetElementCount(), 3);  // the empty text element made room
  EXPECT_EQ(r.line->GetElementAt(1)->GetKind(), FET_PAGENUMBER);
  EXPECT_EQ(r.engine.GetCurrentElement(), r.line->GetElementAt(1));
  EXPECT_FALSE(r.engine.InsertFieldOfKind(3));
  EXPECT_FALSE(r.engine.InsertFieldOfKind(FET_IMAGE));  // no file was chosen
  EXPECT_FALSE(r.engine.InsertImageFile("/no/such/picture.bmp", true));
  EXPECT_EQ(r.line->GetElementCount(), 3);
  r.engine.Undo();
  EXPECT_EQ(r.line->GetElementAt(1)->GetKind(), FET_TEXT);
  r.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_FALSE(r.engine.InsertFieldOfKind(FET_DATETIME));
}

TEST(InsertElements, RuleLinesStandOnLinesOfTheirOwnOutsideTables) {
  InsertRecord r;
  r.engine.SetCurrentElement(r.line->GetElementAt(0), 1);
  ASSERT_TRUE(r.engine.InsertRuleLine(FET_PAGEBREAK));
  ASSERT_EQ(r.content->GetLineCount(), 2);
  EXPECT_TRUE(r.content->GetLineAt(1)->IsPageBreakLine());
  EXPECT_FALSE(r.engine.InsertRuleLine(FET_DATETIME));
  auto* tableLine = new CLineObj(r.body);
  r.content->AppendLine(tableLine);
  auto* table = new CTableObj(r.body);
  tableLine->SetTable(table);
  table->CreateGrid(1, 1, 100);
  tableLine->AppendElement(new CLineBreakField());
  r.engine.SetCurrentElement(table->GetFirstElement(), 0);
  EXPECT_FALSE(r.engine.InsertRuleLine(FET_LINE));
  EXPECT_EQ(r.content->GetLineCount(), 3);
}

TEST(InsertElements, PageAreasOpenOnlyInDesignModeWithAFixedHeader) {
  InsertRecord r;
  r.engine.SetCurrentElement(r.line->GetElementAt(0), 0);
  EXPECT_FALSE(r.engine.SwitchEditArea(0));
  r.engine.SetDocMode(DOCMODE_DESIGN);
  EXPECT_FALSE(r.engine.SwitchEditArea(0));  // no fixed header yet
  r.body->GetFixHeader();
  ASSERT_TRUE(r.engine.SwitchEditArea(0));
  EXPECT_EQ(r.body->GetEditArea(), NODE_HEADER);
  ASSERT_NE(r.engine.GetCurrentElement(), nullptr);
  EXPECT_EQ(r.engine.GetCurrentElement()->GetLine()->GetParent(), r.body->GetHeader());
  ASSERT_TRUE(r.engine.SwitchEditArea(1));
  EXPECT_EQ(r.body->GetEditArea(), NODE_CONTENT);
  EXPECT_FALSE(r.engine.SwitchEditArea(7));
}

TEST(EditAreas, BackFromTheHeaderTheCaretReturnsToWhereItWasInTheContent) {
  StoredRecord record;
  record.BuildFull();
  CEditEngine& engine = record.engine;
  engine.SetDocMode(DOCMODE_DESIGN);
  ASSERT_TRUE(engine.SwitchEditArea(1));
  CSectionObj* content = record.body->GetContent();
  CLineObj* last = content->GetLineAt(content->GetLineCount() - 1);
  engine.SetCurrentElement(last->GetElementAt(0), 0);
  engine.MoveEnd(false);
  engine.MoveLeft(false);  // "en|d"
  ASSERT_TRUE(engine.SwitchEditArea(0));
  EXPECT_EQ(engine.GetCurrentElement()->GetLine()->GetContainer(), record.body->GetHeader());
  ASSERT_TRUE(engine.SwitchEditArea(1));
  ASSERT_TRUE(engine.InsertText("X"));
  EXPECT_EQ(last->GetElementAt(0)->GetText(), "enXd");
}
