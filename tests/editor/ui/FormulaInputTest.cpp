/*
 * Exercises the formula dialog for a table cell, first through its methods and then through its
 * real window. Text, functions, operators and clicked cells all go into one formula at the caret
 * or over the selection, and nothing reaches the cell until Apply or the OK button. The last test
 * covers the function lists, which need neither a view nor a cell.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/view/FormulaInputDlg.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

class FormulaInput : public ::testing::Test {
 protected:
  // Row 0 holds A1 = 1 and B1 = 2, the operands of the formulas below. release() gives up the
  // unique_ptr, so the member is a plain pointer that stays usable after the table is on the page.
  FormulaInput() {
    table = fixture.Grid(2, 3).release();
    table->GetCell(0, 0)->SetCellText(&fixture.view, "1");
    table->GetCell(0, 1)->SetCellText(&fixture.view, "2");
    fixture.form->GetPage(0)->AddObject(&fixture.view, table, false);
  }
  // Row 1, column 2 counted from zero, which the dialog names C2. The constructor leaves it
  // without text.
  CTableCell* Edited() { return table->GetCell(1, 2); }
  test::TableFixture fixture;
  CTableFrame* table = nullptr;
};

TEST_F(FormulaInput, ApplyStoresTheFormulaWithItsSignAndComputesIt) {
  CFormulaInputDlg dialog(&fixture.view, Edited());
  EXPECT_EQ(dialog.m_label, Ansi("表元 C2="));
  // The formula is entered without "="; Apply puts the sign in front when it stores it, then
  // computes 1 + 2.
  dialog.ReplaceSelection("A1+B1");
  dialog.Apply();
  EXPECT_EQ(Edited()->GetFormula(), "=A1+B1");
  EXPECT_EQ(Edited()->GetPlainText(), "3");
}

TEST_F(FormulaInput, EmptyFormulaClearsTheCell) {
  Edited()->SetCellText(&fixture.view, "9");
  Edited()->SetFormula("=A1");
  CFormulaInputDlg dialog(&fixture.view, Edited());
  // Selecting the whole length first makes the empty replacement delete everything. Apply then
  // clears both the stored formula and the old text "9", but still passes m_hideZero on to the
  // cell.
  dialog.SetSelection(0, dialog.m_formula.size());
  dialog.ReplaceSelection("");
  dialog.m_hideZero = 1;
  dialog.Apply();
  EXPECT_EQ(Edited()->GetFormula(), "");
  EXPECT_EQ(Edited()->GetPlainText(), "");
  EXPECT_EQ(Edited()->m_hideZero, 1);
}

TEST_F(FormulaInput, FunctionsAndOperatorsAreTypedAtTheCaret) {
  CFormulaInputDlg dialog(&fixture.view, Edited());
  dialog.InsertFunction("sum");
  EXPECT_EQ(dialog.m_formula, "sum()");
  // Position 4 of "sum()" lies between the brackets, so the operator goes in there. Brackets are
  // not paired: the result has two opening and one closing.
  dialog.SetSelection(4, 4);
  dialog.InsertOperator('(');
  EXPECT_EQ(dialog.m_formula, "sum(()");
}

TEST_F(FormulaInput, ClickedCellsInsertTheirReferences) {
  CFormulaInputDlg dialog(&fixture.view, Edited());
  // A cell cannot refer to itself, and a null cell is refused too. Both calls leave the formula
  // empty, which is why "B1" is the whole text at the end.
  EXPECT_FALSE(dialog.InsertCellRef(&fixture.view, Edited()));
  EXPECT_FALSE(dialog.InsertCellRef(&fixture.view, nullptr));
  EXPECT_TRUE(dialog.InsertCellRef(&fixture.view, table->GetCell(0, 1)));
  EXPECT_EQ(dialog.m_formula, "B1");
}

TEST_F(FormulaInput, AnotherTableIsRefusedWhenTheTableFlowsInText) {
  auto other = fixture.Grid(1, 1);
  platform::ScriptedMessageResponder messages;
  CFormulaInputDlg dialog(&fixture.view, Edited());
  // Set by hand, since the fixture's table lies directly on the page. The refusal shows one box
  // and leaves the formula as it was.
  dialog.m_tableInText = true;
  EXPECT_FALSE(dialog.InsertCellRef(&fixture.view, other->GetCell(0, 0)));
  EXPECT_EQ(dialog.m_formula, "");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("表格是个随文对象，不能跨表格运算。"));
}

// The window as a person meets it.
TEST_F(FormulaInput, TheWindowTypesOperatorsAndFunctionsAndOkWritesTheCell) {
  CFormulaInputDlg dialog(&fixture.view, Edited());
  dialog.Show(nullptr, true);
  QWidget* window = dialog.Window();
  ASSERT_NE(window, nullptr);
  auto* edit = window->findChild<QLineEdit*>(QStringLiteral("formula"));
  auto* more = window->findChild<QPushButton*>(QStringLiteral("functionButton"));
  auto* functions = window->findChild<QWidget*>(QStringLiteral("functions"));
  auto* categories = window->findChild<QListWidget*>(QStringLiteral("categories"));
  auto* names = window->findChild<QListWidget*>(QStringLiteral("names"));
  auto* description = window->findChild<QPlainTextEdit*>(QStringLiteral("description"));
  // The pointers are used unchecked from here on, so a renamed widget has to stop the test at this
  // line.
  ASSERT_TRUE(edit && more && functions && categories && names && description);
  // It opens collapsed.
  EXPECT_FALSE(functions->isVisibleTo(window));
  EXPECT_EQ(more->text(), QStringLiteral("&F.函数>>"));
  QTest::mouseClick(more, Qt::LeftButton);
  EXPECT_TRUE(functions->isVisibleTo(window));
  EXPECT_EQ(more->text(), QStringLiteral("&F.函数<<"));
  EXPECT_EQ(description->toPlainText(), QStringLiteral("提示:\n    双击函数名称,即可输入\n函数。"));
  // A category fills the names; choosing "ln" shows its description; a double click types it.
  categories->setCurrentRow(1);
  ASSERT_EQ(names->count(), 27);
  // value(0) yields null for an empty result, where indexing the list would be out of bounds.
  QListWidgetItem* ln = names->findItems(QStringLiteral("ln"), Qt::MatchExactly).value(0);
  ASSERT_NE(ln, nullptr);
  // An item view takes its mouse events on the viewport, and visualItemRect gives coordinates in
  // that viewport.
  QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(ln).center());
  EXPECT_TRUE(description->toPlainText().startsWith(QStringLiteral("ln(number)")));
  QTest::keyClicks(edit, QStringLiteral("A1"));
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("operator+")), Qt::LeftButton);
  // The parts join in order because each insertion leaves the caret behind itself: "A1", then "+",
  // then "ln()".
  QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(ln).center());
  EXPECT_EQ(edit->text(), QStringLiteral("A1+ln()"));
  // A click on a cell of the table puts its reference at the caret.
  edit->setCursorPosition(6);
  // Position 6 is just behind "A1+ln(", so the reference lands inside the brackets.
  EXPECT_TRUE(dialog.InsertCellRef(&fixture.view, table->GetCell(0, 1)));
  EXPECT_EQ(edit->text(), QStringLiteral("A1+ln(B1)"));
  // OK writes the formula with its sign, computes it and closes the window for good.
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
  EXPECT_EQ(Edited()->GetFormula(), "=A1+ln(B1)");
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(dialog.IsClosed());
}

TEST(FormulaFunctions, ListsAndDescriptions) {
  EXPECT_EQ(CFormulaInputDlg::Categories().size(), 7u);
  EXPECT_EQ(CFormulaInputDlg::FunctionNames(6), (std::vector<std::string>{"If"}));
  EXPECT_EQ(CFormulaInputDlg::FunctionNames(1).size(), 27u);
  // rfind with start 0 can match only at the beginning, so this asks whether the description
  // starts with "ln(number)".
  EXPECT_EQ(CFormulaInputDlg::FunctionDescription("ln").rfind("ln(number)", 0), 0u);
  EXPECT_EQ(CFormulaInputDlg::FunctionDescription("nothing"), "");
  CFormulaInputDlg dialog(nullptr, nullptr);
  // An unknown name has an empty description, and the dialog shows the general hint in its place.
  dialog.ChooseFunction("nothing");
  EXPECT_EQ(dialog.m_description, CFormulaInputDlg::Hint());
  EXPECT_EQ(dialog.FunctionButtonText(), Ansi("&F.函数>>"));
  dialog.ToggleFunctions();
  EXPECT_EQ(dialog.FunctionButtonText(), Ansi("&F.函数<<"));
}

}  // namespace
}  // namespace pellon
