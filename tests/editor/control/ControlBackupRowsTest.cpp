// Restoring deleted table rows through the control: rows deleted by the row command are kept by the view,
// OnShowBackupRow lists them in the restore dialog, and the rows chosen there come back through the view's paste.

#include <QApplication>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/TablePage.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/tables/TableRowCopies.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/RestoreDeletedDlg.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

Variant S(const std::string& text) { return Variant(text); }
Variant I2(int value) { return Variant(static_cast<short>(value)); }

QPoint EntryCentre(CDragSelListBox* list, int row) { return list->visualItemRect(list->item(row)).center(); }

// Drags in the list from one entry to another with the left button, as a person would.
void DragOver(CDragSelListBox* list, int from, int to) {
  QWidget* viewport = list->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, EntryCentre(list, from));
  const QPoint end = EntryCentre(list, to);
  QMouseEvent move(QEvent::MouseMove, QPointF(end), viewport->mapToGlobal(QPointF(end)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
}

void PressButton(QDialog& dialog, const QString& text) {
  for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons()) {
    if (button->text() == text) QTest::mouseClick(button, Qt::LeftButton);
  }
}

class ControlBackupRows : public InProcessControlTest {
 protected:
  void SetUp() override {
    InProcessControlTest::SetUp();
    if (HasFatalFailure()) return;
    table = CallByName("CreateTableFrame", {I2(4), I2(2), I2(50), I2(100), Variant(100), Variant(100)}).Str();
    ASSERT_FALSE(table.empty());
    for (int row = 0; row < 4; ++row) {
      CallByName("SetTableCellText", {S(table), I2(row), I2(0), S("a" + std::to_string(row))});
      CallByName("SetTableCellText", {S(table), I2(row), I2(1), S("b" + std::to_string(row))});
    }
  }
  void TearDown() override {
    SetModalResponder({});
    InProcessControlTest::TearDown();
  }
  int Rows() { return CallByName("GetTableRowCount", {S(table)}).ToI4(); }
  // The first column's texts from top to bottom.
  std::string Column0() {
    std::string texts;
    for (int row = 0; row < Rows(); ++row) texts += CallByName("GetTableCellText", {S(table), I2(row), I2(0)}).Str() + " ";
    return texts;
  }
  void DeleteRow(int row) {
    CallByName("SetTableCaretPos", {S(table), I2(row), I2(0)});
    CallByName("OnDelCurTableRow");
  }
  // Runs OnShowBackupRow; the dialog gets the entries' texts into `entries` and is answered by `answer`.
  void ShowBackupRows(const std::function<void(CRestoreDeletedDlg&)>& answer) {
    SetModalResponder([&](QDialog& dialog) {
      auto* restore = dynamic_cast<CRestoreDeletedDlg*>(&dialog);
      EXPECT_NE(restore, nullptr);
      if (restore == nullptr) return platform::IDCANCEL;
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("恢复删除"));
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      entries.clear();
      for (int i = 0; i < restore->List()->count(); ++i) entries.push_back(restore->List()->item(i)->text());
      answer(*restore);
      return dialog.result() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    });
    CallByName("OnShowBackupRow");
    SetModalResponder({});
  }

  std::string table;
  std::vector<QString> entries;
};

TEST_F(ControlBackupRows, ADeletedRowComesBackAboveTheCurrentRowAndUndoTakesItOutAgain) {
  DeleteRow(1);
  ASSERT_EQ(Column0(), "a0 a2 a3 ");
  // The caret stays in row 1 ("a2"); the restored row goes in above it, where it was.
  ShowBackupRows([](CRestoreDeletedDlg& dialog) {
    QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {}, EntryCentre(dialog.List(), 0));
    PressButton(dialog, QStringLiteral("确定"));
  });
  EXPECT_EQ(entries, std::vector<QString>{QStringLiteral("a1b1")});
  EXPECT_EQ(Column0(), "a0 a1 a2 a3 ");
  EXPECT_EQ(CallByName("GetTableCellText", {S(table), I2(1), I2(1)}).Str(), "b1");
  EXPECT_EQ(CallByName("GetCurCellRowIndex").ToI4(), 1);

  CallByName("OnEditUndo");
  EXPECT_EQ(Column0(), "a0 a2 a3 ");
  // Undoing the deletion brings the row back as well; the copy stays in the list either way.
  CallByName("OnEditUndo");
  EXPECT_EQ(Column0(), "a0 a1 a2 a3 ");
  EXPECT_EQ(control->View()->BackupRows().size(), 1u);
}

TEST_F(ControlBackupRows, RowsDraggedOverComeBackInTheListsOrderAndCancelBringsNothing) {
  DeleteRow(0);  // a0
  DeleteRow(1);  // a2
  DeleteRow(0);  // a1: only a3 is left
  ASSERT_EQ(Column0(), "a3 ");

  ShowBackupRows([](CRestoreDeletedDlg& dialog) {
    DragOver(dialog.List(), 0, 2);
    PressButton(dialog, QStringLiteral("取消"));
  });
  EXPECT_EQ(entries, (std::vector<QString>{QStringLiteral("a1b1"), QStringLiteral("a2b2"), QStringLiteral("a0b0")}));
  EXPECT_EQ(Column0(), "a3 ");

  // From the third entry up to the second: a2 and a0, the newest copy left out.
  ShowBackupRows([](CRestoreDeletedDlg& dialog) {
    DragOver(dialog.List(), 2, 1);
    PressButton(dialog, QStringLiteral("确定"));
  });
  EXPECT_EQ(Column0(), "a2 a0 a3 ");
  // A restored row is restored again from the same copy when asked.
  EXPECT_EQ(control->View()->BackupRows().size(), 3u);
}

TEST_F(ControlBackupRows, WithoutASelectedTableTheRowsBecomeATableOfTheirOwn) {
  DeleteRow(2);
  control->View()->SelectObj(nullptr, false);
  const size_t objects = control->View()->GetCurPage()->Objects().size();
  ShowBackupRows([](CRestoreDeletedDlg& dialog) {
    QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {}, EntryCentre(dialog.List(), 0));
    PressButton(dialog, QStringLiteral("确定"));
  });
  ASSERT_EQ(control->View()->GetCurPage()->Objects().size(), objects + 1);
  CTableFrame* restored = control->View()->GetSelTable();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetRowCount(), 1);
  EXPECT_EQ(restored->GetColCount(), 2);
  EXPECT_EQ(restored->GetRect().Height(), 50);
  EXPECT_EQ(CRestoreDeletedDlg::RowText(*restored->GetRow(0)), "a2b2");
  CallByName("OnEditUndo");
  EXPECT_EQ(control->View()->GetCurPage()->Objects().size(), objects);
}

TEST_F(ControlBackupRows, TheViewKeepsTheLastTwoHundredDeletedRows) {
  const std::string tall = CallByName("CreateTableFrame", {I2(210), I2(1), I2(20), I2(100), Variant(100), Variant(900)}).Str();
  ASSERT_FALSE(tall.empty());
  for (int row = 0; row < 210; ++row) CallByName("SetTableCellText", {S(tall), I2(row), I2(0), S(std::to_string(row))});
  for (int i = 0; i < 205; ++i) {
    CallByName("SetTableCaretPos", {S(tall), I2(0), I2(0)});
    CallByName("OnDelCurTableRow");
  }
  EXPECT_EQ(CallByName("GetTableRowCount", {S(tall)}).ToI4(), 5);
  const std::vector<CTableRC*> kept = control->View()->BackupRows();
  ASSERT_EQ(kept.size(), 200u);
  EXPECT_EQ(CRestoreDeletedDlg::RowText(*kept.front()), "5");
  EXPECT_EQ(CRestoreDeletedDlg::RowText(*kept.back()), "204");
}

// A row restored into a table of another width is laid over that table's width: its last cell reaches the edge.
TEST_F(ControlBackupRows, ARowRestoredIntoAWiderTableSpansItsWidth) {
  DeleteRow(3);
  const std::string wide = CallByName("CreateTableFrame", {I2(2), I2(3), I2(40), I2(150), Variant(100), Variant(900)}).Str();
  ASSERT_FALSE(wide.empty());
  CallByName("SetTableCaretPos", {S(wide), I2(1), I2(0)});
  ShowBackupRows([](CRestoreDeletedDlg& dialog) {
    QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {}, EntryCentre(dialog.List(), 0));
    PressButton(dialog, QStringLiteral("确定"));
  });
  CTableFrame* frame = control->View()->GetSelTable();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->GetRowCount(), 3);
  EXPECT_EQ(frame->GetRowHeight(1), 50);
  const CTableRC* restored = frame->GetRow(1);
  ASSERT_EQ(restored->GetCellCount(), 2);
  EXPECT_EQ(restored->GetCell(0)->GetRect().Width(), 100);
  EXPECT_EQ(restored->GetCell(1)->GetRight(), 450);
  EXPECT_EQ(CallByName("GetTableCellText", {S(wide), I2(1), I2(1)}).Str(), "b3");
  EXPECT_EQ(frame->GetRect().Height(), 130);
}

// Clipboard bytes that are not whole rows paste nothing into the edited table.
TEST_F(ControlBackupRows, DamagedRowsOnTheClipboardPasteNothing) {
  DeleteRow(1);
  const std::string rows = WriteTableRows(control->View()->BackupRows());
  CallByName("SetTableCaretPos", {S(table), I2(0), I2(0)});
  platform::ScriptedMessageResponder messages;
  for (const std::string& bytes : {rows.substr(0, rows.size() / 2), rows.substr(0, 3), std::string("\xFF\xFF\x01"),
                                   std::string(64, '\xFF')}) {
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(AddClipboardData(PellonFormatTextFormat(), bytes));
    control->View()->OnCommand(CTableView::kCmdEditPaste);
    EXPECT_EQ(Column0(), "a0 a2 a3 ");
  }
  // Whole rows do go in.
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(AddClipboardData(PellonFormatTextFormat(), rows));
  control->View()->OnCommand(CTableView::kCmdEditPaste);
  EXPECT_EQ(Column0(), "a1 a0 a2 a3 ");
}

}  // namespace
}  // namespace pellon::test
