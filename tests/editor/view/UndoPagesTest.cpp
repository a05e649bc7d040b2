/*
 * Checks that the undo records for a whole page, a page header and the page setup bring the stored
 * document back byte for byte. Each test saves the document, makes a change by hand, files the
 * matching record with the undo manager and saves again. ExpectRoundTrips then compares both byte
 * strings through two rounds of Undo and Redo. It must be entered with the change applied and its
 * record the newest one.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/model/UndoPages.h"
#include "editor/drawing/UndoPageSetup.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

class UndoPages : public ::testing::Test, public test::DocumentFixture {
 protected:
  CUndoManager& undo() { return view.UndoManager(); }
  void ExpectRoundTrips(const std::string& before, const std::string& after) {
    // With equal strings an Undo that did nothing would pass every comparison below.
    ASSERT_NE(before, after);
    for (int round = 0; round < 2; ++round) {
      undo().Undo();
      EXPECT_EQ(doc.SaveToBytes(), before) << "undo, round " << round;
      undo().Redo();
      EXPECT_EQ(doc.SaveToBytes(), after) << "redo, round " << round;
    }
  }
};

TEST_F(UndoPages, APastedPageGoesAndTheSamePageComesBack) {
  const std::string before = doc.SaveToBytes();
  CTablePage* pasted = view.AppendPage();
  pasted->AddObject(&view, new CBasicObj(CRect(10, 10, 60, 60), nullptr), false);
  // Filed once the page stands in the form; the deletion test files its record before RemovePage
  // and passes 0 as third argument.
  undo().AddPageUndo(2, pasted, 1, 1);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(form->GetPageCount(), 1);
  EXPECT_EQ(view.GetCurPage(), form->GetPage(0)) << "the page before it is shown";
  undo().Redo();
  EXPECT_EQ(form->GetPage(1), pasted);
  ExpectRoundTrips(before, after);
}

TEST_F(UndoPages, ADeletedPageComesBackAtItsIndex) {
  CTablePage* second = view.AppendPage();
  second->AddObject(&view, new CBasicObj(CRect(10, 10, 60, 60), nullptr), false);
  const std::string before = doc.SaveToBytes();
  undo().AddPageUndo(2, second, 0, 1);
  form->RemovePage(second, false);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  // A pointer comparison: the page object itself returns, not a copy with the same content.
  EXPECT_EQ(form->GetPage(1), second);
  ExpectRoundTrips(before, after);
}

TEST_F(UndoPages, ARemovedHeaderIsTheSameHeaderAgain) {
  auto* header = new CPageHeadFoot();
  form->SetPageHead(header);
  const std::string before = doc.SaveToBytes();
  undo().AddHeadFootUndo(2, header, 1, 0);
  form->SetPageHead(nullptr);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(form->GetPageHead(), header);
  EXPECT_TRUE(view.IsSelected(header));
  undo().Redo();
  EXPECT_EQ(form->GetPageHead(), nullptr);
  ExpectRoundTrips(before, after);
  // A new change drops the redo record, and the header object goes with it.
  undo().Undo();
  AddPageSetupUndo(undo(), 2);
  EXPECT_FALSE(undo().CanRedo());
}

TEST_F(UndoPages, PageSetupComesBack) {
  // Laid out before the first save, so the relayout further down adds no difference of its own.
  form->RelayoutPages(&view);
  const std::string before = doc.SaveToBytes();
  AddPageSetupUndo(undo(), 2);
  form->SetMargins(300, 250, 300, 250);
  form->m_columnCount = 2;
  form->m_columnGap = 100;
  form->m_groundColor = 0x00FFEEDD;
  form->RelayoutPages(&view);  // what the page setup dialog does after applying
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(form->GetMargins(), CRect(200, 200, 200, 200));
  EXPECT_EQ(form->m_columnCount, 1);
  ExpectRoundTrips(before, after);
}

}  // namespace
}  // namespace pellon
