// Formulas in a table of the control's window, used as a person uses them: typed into cells with real keys,
// Tab through formula cells, values typed into the cells formulas read, undo of that typing, and the formula
// window "表元公式输入" opened on the cell being edited.

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/model/EditView.h"
#include "editor/view/FormulaInputDlg.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

constexpr int kCreateTableFrame = 34;

// Where two stored documents part, for the failure message.
std::string Difference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  auto piece = [at](const std::string& s) {
    std::string out;
    for (size_t i = at; i < s.size() && i < at + 48; ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      out += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
    }
    return out;
  };
  return " at byte " + std::to_string(at) + ": " + piece(a) + " | " + piece(b);
}

class FormulaTyping : public test::HostedControlTest {
 protected:
  // A table of rows x columns cells of 20 x 8 mm with its corner at (300, 400) on the page, by the host's method.
  CTableFrame* MakeTable(int rows, int columns) {
    const std::string name = Call(kCreateTableFrame, {Variant(short(rows)), Variant(short(columns)), Variant(short(80)),
                                                      Variant(short(200)), Variant(300), Variant(400)})
                                 .Str();
    return dynamic_cast<CTableFrame*>(control->FindObjByName(name, nullptr));
  }
  QPoint CellMiddle(const CTableFrame* table, int row, int column) {
    const CRect r = table->GetCell(row, column)->GetRect();
    return PagePoint(CPoint((r.left + r.right) / 2 + table->GetLeft(), (r.top + r.bottom) / 2 + table->GetTop()));
  }
  void Click(QPoint at) { QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, at); }
  void Type(const QString& text) { QTest::keyClicks(frame, text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
  // Text committed by the input method, as Chinese is typed.
  void Commit(const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(frame, &event);
  }
  // Clicks into the cell, types the text and leaves the cell with Tab.
  void Enter(CTableFrame* table, int row, int column, const QString& text) {
    Click(CellMiddle(table, row, column));
    // Over what the cell holds.
    Key(Qt::Key_End);
    for (size_t i = table->GetCell(row, column)->GetPlainText().size(); i > 0; --i) Key(Qt::Key_Backspace);
    Type(text);
    Key(Qt::Key_Tab);
  }
  static std::string TextOf(const CTableCell* cell) { return platform::Cp936ToUtf8(cell->GetPlainText()); }
  std::string Stored() { return frame->Document().SaveToBytes(); }
  // A drag from one cell to another selects the block between them.
  void Drag(CTableFrame* table, int row1, int column1, int row2, int column2) {
    Click(CellMiddle(table, row1, column1));
    QTest::mousePress(frame->viewport(), Qt::LeftButton, Qt::NoModifier, CellMiddle(table, row1, column1));
    const QPoint to = CellMiddle(table, row2, column2);
    QMouseEvent move(QEvent::MouseMove, to, frame->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(frame->viewport(), &move);
    QTest::mouseRelease(frame->viewport(), Qt::LeftButton, Qt::NoModifier, to);
  }

  platform::ScriptedMessageResponder messages;
};

// Tab into a formula cell and on out of it, nothing typed: the cell keeps its formula, which still follows A1.
TEST_F(FormulaTyping, TabThroughAFormulaCellKeepsItsFormula) {
  CTableFrame* table = MakeTable(1, 3);
  ASSERT_NE(table, nullptr);
  Enter(table, 0, 0, "2");
  Enter(table, 0, 1, "=A1*2");
  CTableCell* b1 = table->GetCell(0, 1);
  ASSERT_EQ(b1->GetFormula(), "=A1*2");
  ASSERT_EQ(TextOf(b1), "4");
  const std::string before = Stored();
  Click(CellMiddle(table, 0, 0));
  Key(Qt::Key_Tab);  // into B1
  EXPECT_TRUE(b1->IsActive());
  Key(Qt::Key_Tab);  // on to C1
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 2));
  EXPECT_EQ(b1->GetFormula(), "=A1*2");
  EXPECT_EQ(TextOf(b1), "4");
  EXPECT_TRUE(Stored() == before) << Difference(Stored(), before);
  // The formula still follows its input.
  Enter(table, 0, 0, "5");
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "5");
  EXPECT_EQ(TextOf(b1), "10");
  // Typed over, the cell holds what was typed and no formula.
  Enter(table, 0, 1, "7");
  EXPECT_EQ(b1->GetFormula(), "");
  EXPECT_EQ(TextOf(b1), "7");
  EXPECT_TRUE(messages.Messages().empty());
}

// A value typed into a cell that formulas read brings them up to date at once, and the undo of that typing gives
// the stored document of before back, the formula cells' shown values with it; redo gives the typed state.
TEST_F(FormulaTyping, FormulasFollowTheValuesTypedIntoTheirCells) {
  CTableFrame* table = MakeTable(3, 3);
  ASSERT_NE(table, nullptr);
  Enter(table, 0, 1, "=A1*2");
  Enter(table, 2, 0, "=A1+A2");
  Enter(table, 2, 2, "=B1+A3");
  Click(CellMiddle(table, 1, 1));  // Tab in the last cell stays there: the click ends its editing
  CTableCell* b1 = table->GetCell(0, 1);
  CTableCell* a3 = table->GetCell(2, 0);
  CTableCell* c3 = table->GetCell(2, 2);
  const std::string empty = Stored();
  Enter(table, 0, 0, "7");
  EXPECT_EQ(TextOf(b1), "14");
  EXPECT_EQ(TextOf(a3), "7");
  EXPECT_EQ(TextOf(c3), "21");
  const std::string seven = Stored();
  Enter(table, 1, 0, "4");
  EXPECT_EQ(TextOf(a3), "11");
  EXPECT_EQ(TextOf(c3), "25");
  const std::string four = Stored();
  view().OnEditUndo();
  EXPECT_TRUE(Stored() == seven) << Difference(Stored(), seven);
  EXPECT_EQ(TextOf(a3), "7");
  view().OnEditUndo();
  EXPECT_TRUE(Stored() == empty) << Difference(Stored(), empty);
  view().OnEditRedo();
  EXPECT_TRUE(Stored() == seven) << Difference(Stored(), seven);
  view().OnEditRedo();
  EXPECT_TRUE(Stored() == four) << Difference(Stored(), four);
  EXPECT_EQ(TextOf(c3), "25");
  EXPECT_TRUE(messages.Messages().empty());
}

// A value of another table, named with the table's name, is followed too.
TEST_F(FormulaTyping, AFormulaFollowsACellOfAnotherTable) {
  CTableFrame* first = MakeTable(1, 4);
  ASSERT_NE(first, nullptr);
  const std::string name = first->GetTableName();
  CTableFrame* second = MakeTable(1, 2);
  ASSERT_NE(second, nullptr);
  second->MoveBy(&view(), 0, 300);
  QApplication::processEvents();
  Enter(second, 0, 0, QString::fromStdString("=[" + name + "@D1]+1"));
  CTableCell* formula = second->GetCell(0, 0);
  ASSERT_EQ(formula->GetFormula(), "=[" + name + "@D1]+1");
  EXPECT_EQ(TextOf(formula), "1");
  Click(CellMiddle(first, 0, 3));
  Type("41");
  Click(CellMiddle(first, 0, 0));
  EXPECT_EQ(TextOf(formula), "42");
  EXPECT_TRUE(messages.Messages().empty());
}

// The first error of a formula is the one reported, whatever follows it: a division by zero anywhere clears the
// cell with its message; a domain error alone gives 0 there and no message.
TEST_F(FormulaTyping, ADivisionByZeroIsReportedWhateverErrorFollowsOrPrecedesIt) {
  const struct {
    const char* formula;
    const char* shown;
    bool divides;
  } cases[] = {
      {"=1/0+SQRT(-1)", "", true},   {"=(1/0)*LOG(0)", "", true},   {"=SQRT(-1)+1/0", "", true},
      {"=LN(0)*(2/0)", "", true},    {"=SQRT(-1)+LOG(0)+5", "5", false}, {"=INT(-0.4)", "0", false},
      {"=-0", "0", false},           {"=INT(-0.5)", "-1", false},   {"=0*-1+0", "0", false},
  };
  CTableFrame* table = MakeTable(1, 2);
  ASSERT_NE(table, nullptr);
  for (const auto& c : cases) {
    messages.Clear();
    Enter(table, 0, 0, "5");
    Enter(table, 0, 0, c.formula);
    Click(CellMiddle(table, 0, 1));
    EXPECT_EQ(TextOf(table->GetCell(0, 0)), c.shown) << c.formula;
    if (c.divides) {
      ASSERT_EQ(messages.Messages().size(), 1u) << c.formula;
      EXPECT_EQ(messages.Last().text, QStringLiteral("不能除以零!")) << c.formula;
    } else {
      EXPECT_TRUE(messages.Messages().empty()) << c.formula;
    }
  }
}

// A function given an argument outside its domain, or whose value is too large to hold, takes 0 there without a
// message, as SQRT(-1) does: the cell never shows "nan" or "inf", and it stores what it shows.
TEST_F(FormulaTyping, AFunctionWithoutAValueTakesZero) {
  const struct {
    const char* formula;
    const char* shown;
  } cases[] = {
      {"=ASIN(2)", "0"},        {"=ACOS(-3)", "0"},      {"=ASIN(2)+5", "5"},   {"=EXP(1000)", "0"},
      {"=COSH(1000)*2", "0"},   {"=SINH(-1000)", "0"},   {"=FACTOR(400)", "0"}, {"=POWER(-8,0.5)", "0"},
      {"=ASIN(1)*2", "3.141593"}, {"=POWER(2,3)", "8"},
  };
  CTableFrame* table = MakeTable(1, 2);
  ASSERT_NE(table, nullptr);
  for (const auto& c : cases) {
    messages.Clear();
    Enter(table, 0, 0, c.formula);
    Click(CellMiddle(table, 0, 1));
    EXPECT_EQ(TextOf(table->GetCell(0, 0)), c.shown) << c.formula;
    EXPECT_EQ(table->GetCell(0, 0)->GetFormula(), c.formula);
    EXPECT_TRUE(messages.Messages().empty()) << c.formula;
    // What the cell shows is what the record keeps.
    CPellonData reopened;
    ASSERT_TRUE(reopened.LoadFromBytes(Stored()));
    const CTableFrame* kept = nullptr;
    for (CBasicObj* object : reopened.GetWorkForm(0)->GetPage(0)->Objects()) {
      if (auto* found = dynamic_cast<CTableFrame*>(object)) kept = found;
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(TextOf(kept->GetCell(0, 0)), c.shown) << c.formula;
  }
}

// Rows sorted by the data-processing menu keep their formulas, and each shows what its formula gives over the
// sorted rows, in the window and in the record; undo gives back the record of before, redo that of after.
TEST_F(FormulaTyping, FormulasShowTheirValuesOverTheRowsSorted) {
  CTableFrame* table = MakeTable(3, 3);
  ASSERT_NE(table, nullptr);
  const char* values[3][2] = {{"3", "4"}, {"5", "9"}, {"1", "2"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 2; ++c) Enter(table, r, c, values[r][c]);
  }
  Enter(table, 0, 2, "=A1*B1");
  Enter(table, 1, 2, "=A1+A2");
  ASSERT_EQ(TextOf(table->GetCell(0, 2)), "12");
  ASSERT_EQ(TextOf(table->GetCell(1, 2)), "8");
  Click(CellMiddle(table, 2, 1));
  const std::string before = Stored();
  Drag(table, 0, 0, 2, 0);
  frame->OnUiMessage(COFrame::kMsgDataProcess, 11, 0);  // ascending by the first column
  ASSERT_EQ(TextOf(table->GetCell(0, 0)), "1");
  ASSERT_EQ(TextOf(table->GetCell(1, 0)), "3");
  // A1*B1 is in the second row now and reads the first: 1 x 2; A1+A2 reads 1 + 3.
  EXPECT_EQ(table->GetCell(1, 2)->GetFormula(), "=A1*B1");
  EXPECT_EQ(TextOf(table->GetCell(1, 2)), "2");
  EXPECT_EQ(table->GetCell(2, 2)->GetFormula(), "=A1+A2");
  EXPECT_EQ(TextOf(table->GetCell(2, 2)), "4");
  Click(CellMiddle(table, 2, 1));
  const std::string after = Stored();
  view().OnEditUndo();
  EXPECT_TRUE(Stored() == before) << Difference(Stored(), before);
  view().OnEditRedo();
  EXPECT_TRUE(Stored() == after) << Difference(Stored(), after);
}

// Two formulas typed that read each other: the warning once, with the limit, and no endless computing.
TEST_F(FormulaTyping, FormulasThatReadEachOtherWarnOnce) {
  CTableFrame* table = MakeTable(1, 3);
  ASSERT_NE(table, nullptr);
  Enter(table, 0, 0, "=B1+1");
  EXPECT_TRUE(messages.Messages().empty());
  Enter(table, 0, 1, "=A1+1");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("警告:表格计算产生了循环引用,超过了最大迭代次数(200)!"));
  EXPECT_EQ(table->GetCell(0, 0)->GetFormula(), "=B1+1");
  EXPECT_EQ(table->GetCell(0, 1)->GetFormula(), "=A1+1");
}

// The field values the host gives with SetXMLFieldValue are what formulas read under those names.
TEST_F(FormulaTyping, AFormulaReadsTheFieldValuesTheHostSet) {
  constexpr int kSetXmlFieldValue = 363;
  CTableFrame* table = MakeTable(1, 2);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(Call(kSetXmlFieldValue, {Variant(std::string("<UpdateRecord><FieldValue><体温>36.5</体温><PULSE>80</PULSE>"
                                                           "</FieldValue></UpdateRecord>"))})
                  .ToBool());
  Click(CellMiddle(table, 0, 0));
  Type("=[");
  Commit(QStringLiteral("体温"));
  Type("]+[PULSE]");
  Click(CellMiddle(table, 0, 1));
  EXPECT_EQ(table->GetCell(0, 0)->GetFormula(), platform::Utf8ToCp936("=[体温]+[PULSE]"));
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "116.5");
  // A new call replaces them all.
  ASSERT_TRUE(Call(kSetXmlFieldValue, {Variant(std::string("<UpdateRecord><FieldValue><PULSE>1</PULSE></FieldValue>"
                                                           "</UpdateRecord>"))})
                  .ToBool());
  Click(CellMiddle(table, 0, 1));
  Type("=[PULSE]+[");
  Commit(QStringLiteral("体温"));
  Type("]");
  Click(CellMiddle(table, 0, 0));
  EXPECT_EQ(TextOf(table->GetCell(0, 1)), "1");
  ASSERT_TRUE(Call(kSetXmlFieldValue, {Variant(std::string("<UpdateRecord/>"))}).ToBool());
  EXPECT_TRUE(messages.Messages().empty());
}

// The data menu's calculations over cells selected by dragging: the formula in the cell beyond, a column added at
// the edge, one undo step back to the stored document; formula fill moves the references along.
TEST_F(FormulaTyping, RowAndColumnCalculationsWriteFormulasThatFollowTheirCells) {
  CTableFrame* table = MakeTable(3, 3);
  ASSERT_NE(table, nullptr);
  const char* values[3][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) Enter(table, r, c, values[r][c]);
  }
  Click(CellMiddle(table, 0, 0));
  const std::string typed = Stored();
  Drag(table, 0, 0, 0, 2);
  ASSERT_EQ(table->SelectedCells().size(), 3u);
  view().OnTableCommand(CEditView::kCmdRowSum);
  ASSERT_EQ(table->GetColumnCount(), 4);
  EXPECT_EQ(table->GetCell(0, 3)->GetFormula(), "=sum(A1:C1)");
  EXPECT_EQ(TextOf(table->GetCell(0, 3)), "6");
  const std::string summed = Stored();
  // Column averages of A1:B3 into a new row 4, one step.
  Drag(table, 0, 0, 2, 1);
  view().OnTableCommand(CEditView::kCmdColAverage);
  ASSERT_EQ(table->GetRowCount(), 4);
  EXPECT_EQ(table->GetCell(3, 0)->GetFormula(), "=average(A1:A3)");
  EXPECT_EQ(TextOf(table->GetCell(3, 0)), "4");
  EXPECT_EQ(TextOf(table->GetCell(3, 1)), "5");
  Click(CellMiddle(table, 2, 2));
  const std::string averaged = Stored();
  // The formulas follow what is typed into their cells; the keys typed and the formulas they brought up to date
  // are one undo step.
  Enter(table, 0, 0, "10");
  EXPECT_EQ(TextOf(table->GetCell(0, 3)), "15");
  EXPECT_EQ(TextOf(table->GetCell(3, 0)), "7");
  view().OnEditUndo();
  Click(CellMiddle(table, 2, 2));
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "1");
  EXPECT_EQ(TextOf(table->GetCell(0, 3)), "6");
  EXPECT_EQ(TextOf(table->GetCell(3, 0)), "4");
  EXPECT_TRUE(Stored() == averaged) << Difference(Stored(), averaged);
  view().OnEditUndo();  // the averages and their row
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_TRUE(Stored() == summed) << Difference(Stored(), summed);
  view().OnEditUndo();  // the sum and its column
  EXPECT_TRUE(Stored() == typed) << Difference(Stored(), typed);
  EXPECT_TRUE(messages.Messages().empty());
  // One column selected for a horizontal calculation is refused with its message.
  Drag(table, 0, 0, 1, 0);
  view().OnTableCommand(CEditView::kCmdRowSum);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("此操作至少需要两列!"));
  EXPECT_TRUE(Stored() == typed);
}

// Formula fill from the first selected cell along its row: the references above it move with the fill, in upper
// case, as one undo step; cells not in one row or column are refused with the message.
TEST_F(FormulaTyping, FormulaFillMovesTheReferencesAlongTheRow) {
  CTableFrame* table = MakeTable(2, 3);
  ASSERT_NE(table, nullptr);
  const char* values[3] = {"1", "2", "3"};
  for (int c = 0; c < 3; ++c) Enter(table, 0, c, values[c]);
  Enter(table, 1, 0, "=a1*2+a1");
  Click(CellMiddle(table, 0, 0));
  const std::string before = Stored();
  Drag(table, 1, 0, 1, 2);
  ASSERT_EQ(table->SelectedCells().size(), 3u);
  view().OnTableCommand(CEditView::kCmdFillFormula);
  EXPECT_EQ(table->GetCell(1, 1)->GetFormula(), "=B1*2+B1");
  EXPECT_EQ(table->GetCell(1, 2)->GetFormula(), "=C1*2+C1");
  EXPECT_EQ(TextOf(table->GetCell(1, 1)), "6");
  EXPECT_EQ(TextOf(table->GetCell(1, 2)), "9");
  view().OnEditUndo();
  Click(CellMiddle(table, 0, 0));
  EXPECT_TRUE(Stored() == before) << Difference(Stored(), before);
  Drag(table, 0, 0, 1, 1);
  view().OnTableCommand(CEditView::kCmdFillFormula);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("第一个选中表元没有公式!"));
}

// Ctrl+A in the cell being edited and a key typed: what was there is replaced by the key, one undo step.
TEST_F(FormulaTyping, TypingOverTheWholeTextOfACellReplacesIt) {
  CTableFrame* table = MakeTable(1, 3);
  ASSERT_NE(table, nullptr);
  Enter(table, 0, 0, "2");
  Enter(table, 0, 1, "=A1*3");
  const std::string before = Stored();
  Click(CellMiddle(table, 0, 0));
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("5");
  Key(Qt::Key_Tab);
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "5");
  EXPECT_EQ(TextOf(table->GetCell(0, 1)), "15");
  Click(CellMiddle(table, 0, 2));
  view().OnEditUndo();
  Click(CellMiddle(table, 0, 2));
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "2");
  EXPECT_EQ(TextOf(table->GetCell(0, 1)), "6");
  EXPECT_TRUE(Stored() == before) << Difference(Stored(), before);
}

// The formula window opened on the cell being edited (the caret in it, as after a click): what is applied is the
// cell's formula, kept when the cell is left and when the window is cancelled.
TEST_F(FormulaTyping, TheFormulaWindowAppliedToTheEditedCellStoresTheFormula) {
  CTableFrame* table = MakeTable(1, 3);
  ASSERT_NE(table, nullptr);
  Enter(table, 0, 0, "3");
  Enter(table, 0, 1, "4");
  Click(CellMiddle(table, 0, 2));
  CTableCell* c1 = table->GetCell(0, 2);
  ASSERT_TRUE(c1->IsActive());
  view().OnFormulaInput();
  CFormulaInputDlg* dialog = view().GetAuxWnd();
  ASSERT_NE(dialog, nullptr);
  dialog->Show(nullptr, true);
  QWidget* window = dialog->Window();
  ASSERT_NE(window, nullptr);
  auto* edit = window->findChild<QLineEdit*>(QStringLiteral("formula"));
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, QStringLiteral("A1+B1"));
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("apply")), Qt::LeftButton);
  EXPECT_EQ(c1->GetFormula(), "=A1+B1");
  EXPECT_EQ(TextOf(c1), "7");
  EXPECT_EQ(window->focusWidget(), edit) << "apply gives the box the focus back";
  // The window stands centred over the view, above it (or at the screen's top when there is no room).
  const QRect over(frame->viewport()->mapToGlobal(QPoint(0, 0)), frame->viewport()->size());
  const QRect placed = window->frameGeometry();
  EXPECT_LE(std::abs(placed.center().x() - over.center().x()), 1);
  EXPECT_TRUE(placed.bottom() < over.top() - 9 || placed.top() == window->screen()->availableGeometry().top())
      << placed.top() << " " << placed.bottom() << " over " << over.top();
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
  EXPECT_TRUE(dialog->IsClosed());
  // The cell left: still the formula, which follows A1.
  frame->activateWindow();
  frame->setFocus();
  Enter(table, 0, 0, "10");
  EXPECT_EQ(c1->GetFormula(), "=A1+B1");
  EXPECT_EQ(TextOf(c1), "14");
  EXPECT_TRUE(messages.Messages().empty());
}

// While the window is open, a double click on a cell puts that cell's reference at the box's caret (in brackets
// with its table's name for a cell of another table); OK writes the formula and closes the window.
TEST_F(FormulaTyping, CellsClickedWhileTheFormulaWindowIsOpenAreTypedIntoIt) {
  CTableFrame* table = MakeTable(1, 3);
  ASSERT_NE(table, nullptr);
  CTableFrame* other = MakeTable(1, 1);
  ASSERT_NE(other, nullptr);
  other->MoveBy(&view(), 0, 300);
  Enter(other, 0, 0, "10");
  Enter(table, 0, 0, "3");
  Enter(table, 0, 1, "4");
  Click(CellMiddle(table, 0, 2));
  view().OnTableCommand(CEditView::kCmdFormulaInput);
  CFormulaInputDlg* dialog = view().GetAuxWnd();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->m_label, platform::Utf8ToCp936("表元 C1="));
  dialog->Show(nullptr, true);
  QWidget* window = dialog->Window();
  auto* edit = window->findChild<QLineEdit*>(QStringLiteral("formula"));
  // A person's double click: a press and a release, then the double click and its release.
  const auto doubleClick = [this](QPoint at) {
    Click(at);
    QTest::mouseDClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  };
  doubleClick(CellMiddle(table, 0, 0));
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("operator+")), Qt::LeftButton);
  doubleClick(CellMiddle(table, 0, 1));
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("operator*")), Qt::LeftButton);
  QTest::keyClicks(edit, QStringLiteral("2"));
  edit->setCursorPosition(0);
  doubleClick(CellMiddle(table, 0, 1));
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("operator-")), Qt::LeftButton);
  EXPECT_EQ(edit->text(), QStringLiteral("B1-A1+B1*2"));
  edit->setCursorPosition(static_cast<int>(edit->text().size()));
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("operator+")), Qt::LeftButton);
  doubleClick(CellMiddle(other, 0, 0));
  const QString qualified = QString::fromStdString("[" + other->GetTableName() + "@A1]").toUpper();
  EXPECT_EQ(edit->text(), QStringLiteral("B1-A1+B1*2+") + qualified);
  EXPECT_TRUE(messages.Messages().empty());
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
  EXPECT_TRUE(dialog->IsClosed());
  CTableCell* c1 = table->GetCell(0, 2);
  EXPECT_EQ(c1->GetFormula(), "=B1-A1+B1*2+" + qualified.toStdString());
  EXPECT_EQ(TextOf(c1), "19");
  // Closed, a click on a cell is a click again.
  Click(CellMiddle(table, 0, 0));
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 0));
  EXPECT_TRUE(table->GetCell(0, 0)->IsActive());
}

// The window's 隐藏公式零值: a formula whose value is 0 leaves the cell empty, from the first apply on; an empty
// formula with OK clears the cell's text and formula.
TEST_F(FormulaTyping, TheFormulaWindowHidesZeroValuesAndClearsWithAnEmptyFormula) {
  CTableFrame* table = MakeTable(1, 2);
  ASSERT_NE(table, nullptr);
  Enter(table, 0, 0, "4");
  Click(CellMiddle(table, 0, 1));
  view().OnTableCommand(CEditView::kCmdFormulaInput);
  CFormulaInputDlg* dialog = view().GetAuxWnd();
  ASSERT_NE(dialog, nullptr);
  dialog->Show(nullptr, true);
  QWidget* window = dialog->Window();
  auto* edit = window->findChild<QLineEdit*>(QStringLiteral("formula"));
  QTest::keyClicks(edit, QStringLiteral("A1-4"));
  QTest::mouseClick(window->findChild<QCheckBox*>(QStringLiteral("hideZero")), Qt::LeftButton);
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("apply")), Qt::LeftButton);
  CTableCell* b1 = table->GetCell(0, 1);
  EXPECT_EQ(b1->GetFormula(), "=A1-4");
  EXPECT_EQ(TextOf(b1), "");
  edit->clear();
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
  EXPECT_EQ(b1->GetFormula(), "");
  EXPECT_EQ(TextOf(b1), "");
  Enter(table, 0, 0, "9");
  EXPECT_EQ(TextOf(b1), "");
  EXPECT_TRUE(messages.Messages().empty());
}

// What is typed in the window's box stays when a category or a function name is chosen, and a function name is
// typed at the box's caret.
TEST_F(FormulaTyping, ChoosingACategoryOrAFunctionKeepsWhatWasTyped) {
  CTableFrame* table = MakeTable(1, 2);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 1));
  view().OnFormulaInput();
  CFormulaInputDlg* dialog = view().GetAuxWnd();
  ASSERT_NE(dialog, nullptr);
  dialog->Show(nullptr, true);
  QWidget* window = dialog->Window();
  auto* edit = window->findChild<QLineEdit*>(QStringLiteral("formula"));
  auto* categories = window->findChild<QListWidget*>(QStringLiteral("categories"));
  auto* names = window->findChild<QListWidget*>(QStringLiteral("names"));
  ASSERT_TRUE(edit && categories && names);
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("functionButton")), Qt::LeftButton);
  QTest::keyClicks(edit, QStringLiteral("A1*2+"));
  QTest::mouseClick(categories->viewport(), Qt::LeftButton, {}, categories->visualItemRect(categories->item(0)).center());
  EXPECT_EQ(edit->text(), QStringLiteral("A1*2+"));
  edit->setText(QStringLiteral("B2-"));
  edit->setCursorPosition(3);
  QListWidgetItem* sum = names->findItems(QStringLiteral("sum"), Qt::MatchExactly).value(0);
  ASSERT_NE(sum, nullptr);
  QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(sum).center());
  EXPECT_EQ(edit->text(), QStringLiteral("B2-"));
  QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(sum).center());
  EXPECT_EQ(edit->text(), QStringLiteral("B2-sum()"));
  // At the caret, not at the end.
  edit->setCursorPosition(0);
  QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(sum).center());
  EXPECT_EQ(edit->text(), QStringLiteral("sum()B2-sum()"));
  // An operator button types at the caret and gives the box the focus.
  edit->setCursorPosition(5);
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("operator+")), Qt::LeftButton);
  EXPECT_EQ(edit->text(), QStringLiteral("sum()+B2-sum()"));
  EXPECT_EQ(window->focusWidget(), edit);
}

}  // namespace
}  // namespace pellon
