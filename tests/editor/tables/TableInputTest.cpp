#include <gtest/gtest.h>

#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableInput : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    auto grid = Grid(2, 2);
    table = grid.get();
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
  }
  // Edits a cell: activates it, puts the text in and ends the editing.
  void TypeAndLeave(CTableCell* cell, const std::string& text) {
    cell->SetActive(&view, true);
    cell->SetPlainText(&view, test::CellForm(text));
    cell->SetActive(&view, false);
  }
  // The centre of a cell in page coordinates.
  CPoint Centre(const CTableCell* cell) {
    return CPoint(cell->GetRect().CenterPoint().x, cell->GetRect().CenterPoint().y);
  }
  CTableFrame* table = nullptr;
};

TEST_F(TableInput, TypedFormulaBecomesTheCellsFormula) {
  CTableCell* cell = table->GetCell(0, 0);
  TypeAndLeave(cell, "=1+2 ");
  EXPECT_FALSE(cell->IsActive());
  EXPECT_EQ(cell->GetFormula(), "=1+2");
  EXPECT_EQ(cell->GetText(), "3");
}

TEST_F(TableInput, TypedFormulaThatDoesNotParseStaysText) {
  platform::ScriptedMessageResponder responder;
  CTableCell* cell = table->GetCell(0, 1);
  cell->SetFormula("=9");
  TypeAndLeave(cell, "=1+");
  EXPECT_FALSE(responder.Messages().empty());
  EXPECT_TRUE(cell->GetFormula().empty());
  EXPECT_EQ(cell->GetText(), "=1+");
}

TEST_F(TableInput, TypedValueRecomputesDependentCells) {
  CTableCell* source = table->GetCell(0, 0);
  CTableCell* twice = table->GetCell(1, 1);
  TypeAndLeave(twice, "=A1*2");
  TypeAndLeave(source, "21");
  EXPECT_TRUE(source->GetFormula().empty());
  EXPECT_EQ(twice->GetText(), "42");
}

TEST_F(TableInput, CheckBoxTogglesAndRadioStaysChecked) {
  CTableCell* box = table->GetCell(0, 0);
  box->m_cellKind = CTableCell::kKindCheckBox;
  // Cells are table-relative: the click point is given the same way.
  box->OnLButtonDown(&view, 0, Centre(box).x, Centre(box).y);
  EXPECT_EQ(box->m_checked, 1);
  box->OnLButtonDown(&view, 0, Centre(box).x, Centre(box).y);
  EXPECT_EQ(box->m_checked, 0);
  box->OnLButtonDown(&view, 0, box->GetLeft() + 2, box->GetTop() + 2);  // outside the box
  EXPECT_EQ(box->m_checked, 0);

  CTableCell* a = table->GetCell(1, 0);
  CTableCell* b = table->GetCell(1, 1);
  for (CTableCell* radio : {a, b}) {
    radio->m_cellKind = CTableCell::kKindRadio;
    radio->m_radioGroup = 4;
  }
  a->OnLButtonDown(&view, 0, Centre(a).x, Centre(a).y);
  a->OnLButtonDown(&view, 0, Centre(a).x, Centre(a).y);
  EXPECT_EQ(a->m_checked, 1);
  b->OnLButtonDown(&view, 0, Centre(b).x, Centre(b).y);
  EXPECT_EQ(b->m_checked, 1);
  EXPECT_EQ(a->m_checked, 0);
}

TEST_F(TableInput, ReadOnlyDocumentAndLockedCellsDoNotToggle) {
  CTableCell* box = table->GetCell(0, 0);
  box->m_cellKind = CTableCell::kKindCheckBox;
  doc.SetProtectionType(1);
  box->OnLButtonDown(&view, 0, Centre(box).x, Centre(box).y);
  EXPECT_EQ(box->m_checked, 0);
  doc.SetProtectionType(0);
  box->SetLock(CBasicObj::kLocked);
  box->OnLButtonDown(&view, 0, Centre(box).x, Centre(box).y);
  EXPECT_EQ(box->m_checked, 0);
}

TEST_F(TableInput, FormulaCellsOfAFormFillingDocumentRefuseTyping) {
  CTableCell* cell = table->GetCell(0, 0);
  TypeAndLeave(cell, "=5");
  doc.SetProtectionType(2);
  cell->SetActive(&view, true);
  cell->InsertText(&view, test::CellForm("7"), 1, 0);
  EXPECT_EQ(cell->GetPlainText(), "5");
  doc.SetProtectionType(0);
  cell->InsertText(&view, test::CellForm("7"), 1, 0);
  EXPECT_NE(cell->GetPlainText(), "5");
}

}  // namespace
}  // namespace pellon
