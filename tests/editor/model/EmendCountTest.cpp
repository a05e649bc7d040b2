/*
 * Checks that revision counts, for a work form, for one looked up by name and for the whole
 * document, are numbers of text runs with at least one revision record. The runs are put straight
 * into the first body row without going through the text tool, so each test decides exactly which
 * of them carry records.
 */
#include <gtest/gtest.h>

#include "editor/model/Emend.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;

// Puts runs into the first row of a work form's body text; the runs named in `revised` carry `records`
// revision records each.
void FillFirstRow(CWorkForm* form, int runs, const std::vector<int>& revised, int records = 1) {
  CTextObj* body = form->FindTextObjByIndex(0);
  ASSERT_NE(body, nullptr);
  // A body text without rows gets one first, since the runs are inserted into row 0.
  if (body->GetRowCount() == 0) body->AppendRow(new CTextRow(body, CRect()));
  CTextRow* row = body->GetRow(0);
  for (int i = 0; i < runs; ++i) {
    auto* run = new CSentence(row, CRect(), Cells("甲"), SenAttrib());
    row->InsertSentenceAt(i, run);
    if (std::find(revised.begin(), revised.end(), i) == revised.end()) continue;
    for (int r = 0; r < records; ++r) run->AddEmend("Bob", CEmend::kInserted, 1.0 + r);
  }
}

class EmendCount : public ::testing::Test, public test::DocumentFixture {};

TEST_F(EmendCount, NewDocumentHasNoRevisions) {
  EXPECT_EQ(form->GetEmendCount(), 0);
  EXPECT_EQ(doc.GetAllEmendCount(), 0);
  EXPECT_EQ(doc.GetWorkFormEmendCount("sheet1"), 0);
}

TEST_F(EmendCount, CountsRunsWithRevisionRecordsNotRecords) {
  // Two of the four runs carry three records each, so counting records would give 6 instead of 2.
  FillFirstRow(form, 4, {0, 2}, 3);
  EXPECT_EQ(form->GetEmendCount(), 2);
  // The lookup by name ignores case, and an unknown name gives 0.
  EXPECT_EQ(doc.GetWorkFormEmendCount("SHEET1"), 2);
  EXPECT_EQ(doc.GetWorkFormEmendCount("sheet9"), 0);
  EXPECT_EQ(doc.GetWorkFormEmendCount(" sheet1"), 0);  // names are not trimmed
}

TEST_F(EmendCount, EmptyRevisionInformationDoesNotCount) {
  FillFirstRow(form, 2, {});
  CEmendInfo empty;
  // The run has revision information attached, but it holds no record.
  form->FindTextObjByIndex(0)->GetRow(0)->GetSentence(1)->MutableAttrib().SetEmendInfo(&empty);
  EXPECT_EQ(form->GetEmendCount(), 0);
}

TEST_F(EmendCount, DocumentSumsEveryWorkForm) {
  FillFirstRow(form, 3, {0, 1, 2});
  CWorkForm* second = doc.CreateWorkForm(doc.GetMaxFormId() + 1, "sheet2");
  ASSERT_NE(second, nullptr);
  CTableView secondView(&doc);
  secondView.SetCurWorkForm(second);
  FillFirstRow(second, 2, {1});
  EXPECT_EQ(doc.GetWorkFormEmendCount("sheet2"), 1);
  // Three runs in the first work form and one in the second.
  EXPECT_EQ(doc.GetAllEmendCount(), 4);
}

}  // namespace
}  // namespace pellon
