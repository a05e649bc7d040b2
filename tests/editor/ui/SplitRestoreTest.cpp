/*
 * Checks the dialogs for splitting a cell and for bringing back deleted rows. Most tests set the
 * inputs, call OnInitDialog to fill the widgets, then work the widgets and press OK, after which
 * the results can be read. The modal tests at the end call DoModal instead and let an installed
 * responder play the user. Restored rows are returned as pointers to the rows handed in, so those
 * rows must outlive the dialog.
 */
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "editor/model/Ansi.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableRC.h"
#include "editor/ui/RestoreDeletedDlg.h"
#include "editor/ui/SplitCellDlg.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

// Goes through the real button, so the dialog's own checks run before it closes. The OK button is
// taken to be the first in the box.
void PressOk(QDialog& dialog) {
  QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QTest::mouseClick(buttons->buttons().at(0), Qt::LeftButton);
}

// ---- split cell ----

TEST(SplitCellDialog, ChecksTheRowsAndColumnsAgainstTheCell) {
  platform::ScriptedMessageResponder messages;
  CSplitCellDlg dialog;
  // The limits have to be in place before OnInitDialog, which sets up the boxes from them.
  dialog.m_maxRows = 4;
  dialog.m_maxColumns = 3;
  dialog.OnInitDialog();
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("分解表元"));
  EXPECT_EQ(dialog.m_rowsEdit->value(), 2);
  EXPECT_EQ(dialog.m_columnsEdit->value(), 2);
  dialog.m_columnsEdit->stepBy(5);  // the arrows stop at the largest number
  EXPECT_EQ(dialog.m_columnsEdit->value(), 3);
  // Unlike the arrows, a value set directly may pass the limit of 4, which leaves the check to OK.
  // The dialog stays usable after the refusal, and the corrected value is accepted below.
  dialog.m_rowsEdit->setValue(5);  // typed
  PressOk(dialog);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("请输入一个介于 1 和 4 之间的整数。"));
  dialog.m_rowsEdit->setValue(4);
  PressOk(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.m_rows, 4);
  EXPECT_EQ(dialog.m_columns, 3);
}

TEST(SplitCellDialog, ACellOfOneRowShowsOneAndTakesUpToTwo) {
  platform::ScriptedMessageResponder messages;
  CSplitCellDlg dialog;
  dialog.m_maxRows = 1;
  dialog.m_maxColumns = 6;
  dialog.OnInitDialog();
  dialog.show();
  EXPECT_EQ(dialog.m_rowsEdit->value(), 1);
  // A limit of 1 still lets 2 through, whereas the limit of 4 in the test above refused 5.
  dialog.m_rowsEdit->setValue(2);
  PressOk(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.m_rows, 2);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(SplitCellDialog, ACellThatCannotBeSplitDisablesOk) {
  CSplitCellDlg dialog;
  dialog.m_maxRows = 1;
  dialog.m_maxColumns = 1;
  dialog.OnInitDialog();
  EXPECT_FALSE(dialog.m_okButton->isEnabled());
  EXPECT_FALSE(dialog.m_rowsEdit->isEnabled());
  EXPECT_FALSE(dialog.m_columnsEdit->isEnabled());
}

// ---- restore deleted rows ----

class RestoreDeletedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) {
      auto row = std::make_unique<CTableRC>();
      for (int c = 0; c < 2; ++c) {
        auto* cell = new CTableCell(nullptr, c * 100, 0, c * 100 + 100, 50, row.get());
        // Row 5, for example, gets the cells "行5a" and "5b", which the list joins to "行5a5b".
        cell->SetCellText(nullptr, Ansi(c == 0 ? "行" : "") + std::to_string(i) + char('a' + c));
        row->AddCell(cell);
      }
      rows.push_back(std::move(row));
    }
  }
  // The cells were made with new and handed to their rows, so they are deleted through the rows;
  // the unique_ptrs then free the rows themselves.
  void TearDown() override {
    for (auto& row : rows) row->DeleteAllCells();
  }
  std::vector<CTableRC*> Pointers() {
    std::vector<CTableRC*> pointers;
    for (auto& row : rows) pointers.push_back(row.get());
    return pointers;
  }
  // The point is in viewport coordinates, so mouse events that use it must go to the list's
  // viewport.
  QPoint RowCentre(CDragSelListBox* list, int row) { return list->visualItemRect(list->item(row)).center(); }
  std::vector<std::unique_ptr<CTableRC>> rows;
};

TEST_F(RestoreDeletedTest, ListsTheLastBackedUpRowFirst) {
  CRestoreDeletedDlg dialog(nullptr, Pointers());
  dialog.OnInitDialog();
  ASSERT_EQ(dialog.List()->count(), 6);
  // The list runs backwards: list row i shows rows[5 - i].
  EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("行5a5b"));
  EXPECT_EQ(dialog.List()->item(5)->text(), QStringLiteral("行0a0b"));
  EXPECT_EQ(CRestoreDeletedDlg::RowText(*rows[2]), Ansi("行2a2b"));
}

TEST_F(RestoreDeletedTest, DraggingUpSelectsTheWholeRange) {
  CRestoreDeletedDlg dialog(nullptr, Pointers());
  dialog.OnInitDialog();
  dialog.resize(300, 300);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  CDragSelListBox* list = dialog.List();
  // Selected beforehand to show that the drag replaces an older selection: row 0 is absent from
  // the result below.
  list->item(0)->setSelected(true);
  QWidget* viewport = list->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(list, 4));
  EXPECT_EQ(list->Anchor(), 4);
  // A single move jumps from row 4 to row 1, and the rows between must be selected although the
  // mouse never touched them.
  QMouseEvent move(QEvent::MouseMove, QPointF(RowCentre(list, 1)), viewport->mapToGlobal(QPointF(RowCentre(list, 1))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(list, 1));
  std::vector<int> selected;
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->isSelected()) selected.push_back(row);
  }
  EXPECT_EQ(selected, (std::vector<int>{1, 2, 3, 4}));
  PressOk(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Result(), (std::vector<CTableRC*>{rows[4].get(), rows[3].get(), rows[2].get(), rows[1].get()}));
}

TEST_F(RestoreDeletedTest, OkWithoutASelectionRestoresNothing) {
  CRestoreDeletedDlg dialog(nullptr, Pointers());
  dialog.OnInitDialog();
  dialog.OnOK();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Result().empty());
}

TEST(RestoreDeleted, AtMostTwoHundredRowsComeBack) {
  std::vector<std::unique_ptr<CTableRC>> rows;
  std::vector<CTableRC*> pointers;
  for (int i = 0; i < 205; ++i) {
    rows.push_back(std::make_unique<CTableRC>());
    // The pointers stay valid while the vector grows, since only the unique_ptrs move and not the
    // rows they own.
    pointers.push_back(rows.back().get());
  }
  CRestoreDeletedDlg dialog(nullptr, pointers);
  dialog.OnInitDialog();
  dialog.List()->selectAll();
  dialog.OnOK();
  ASSERT_EQ(dialog.Result().size(), 200u);
  EXPECT_EQ(dialog.Result().front(), pointers.back());
}

}  // namespace
}  // namespace pellon

#include "editor/ui/ModalRun.h"

namespace pellon {
namespace {

TEST(SplitCellDialogModal, TheResponderEntersTheNumbers) {
  // The responder is global, so the previous one is kept and put back right after DoModal;
  // otherwise this one would answer the dialogs of later tests.
  ModalResponder previous = SetModalResponder([](QDialog& shown) {
    auto& dialog = dynamic_cast<CSplitCellDlg&>(shown);
    dialog.m_rowsEdit->setValue(3);
    dialog.m_columnsEdit->setValue(1);
    return platform::IDOK;
  });
  CSplitCellDlg dialog;
  dialog.m_maxRows = 5;
  dialog.m_maxColumns = 5;
  // No OnInitDialog call is needed: the boxes exist by the time the responder runs, and its IDOK
  // makes the dialog take over their values.
  const int answer = dialog.DoModal();
  SetModalResponder(previous);
  EXPECT_EQ(answer, platform::IDOK);
  EXPECT_EQ(dialog.m_rows, 3);
  EXPECT_EQ(dialog.m_columns, 1);
}

TEST_F(RestoreDeletedTest, TheResponderPicksRowsToRestore) {
  ModalResponder previous = SetModalResponder([](QDialog& shown) {
    auto& dialog = dynamic_cast<CRestoreDeletedDlg&>(shown);
    dialog.List()->item(1)->setSelected(true);
    dialog.List()->item(3)->setSelected(true);
    return platform::IDOK;
  });
  CRestoreDeletedDlg dialog(nullptr, Pointers());
  const int answer = dialog.DoModal();
  SetModalResponder(previous);
  EXPECT_EQ(answer, platform::IDOK);
  // List rows 1 and 3 are rows[5 - 1] and rows[5 - 3]; the unselected row between them is left
  // out.
  EXPECT_EQ(dialog.Result(), (std::vector<CTableRC*>{rows[4].get(), rows[2].get()}));
}

}  // namespace
}  // namespace pellon
