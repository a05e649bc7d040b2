// The page "参考文书" on the registered document-editor control: the records of the operator's own patients are
// listed, a clicked record is shown read-only in the reference editor, and the record being written stays as it
// was.

#include <QAbstractItemModel>
#include <QAction>
#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include "main/workstation/BatchGrid.h"
#include "tests/main/workstation/RecordControlFixture.h"

namespace velmora {
namespace {

using platform::DbKind;

class ReferenceDocumentsControlTest : public test::RecordControlFixture {
 protected:
  // A stored document holding `text`, made by a control of its own.
  static QString Document(const QString& text) {
    QWidget host;
    DocumentEditor writer(&host);
    writer.Command("InsertTextAtTail", {text});
    return writer.GetMimeFileString();
  }
  static int RowOf(BatchGrid& list, const QString& patId, const QString& medType) {
    for (int row = 0; row < list.RowCount(); ++row)
      if (list.Value(row, "PatId").toString() == patId && list.Value(row, "MedType").toString() == medType)
        return row;
    return -1;
  }
  static void ClickRow(TForm_Zck& window, int row) {
    window.ReferenceList().SetCurrentRow(row);
    window.DBGridEh1CellClick();
  }
};

TEST_P(ReferenceDocumentsControlTest, ARecordOfTheOperatorsOwnPatientsIsShownReadOnly) {
  AddPatientRecord("无内容");
  const QString mime = Document("王五的入院记录");
  ASSERT_FALSE(mime.isEmpty());
  AddRecord("0002", "入院记录", "医", {{"PatName", "王五"}, {"MedNote", mime}});
  AddAdmission("0003", "赵六", {{"MainDoctor", "李四"}});  // another doctor's patient
  AddRecord("0003", "入院记录", "医", {{"PatName", "赵六"}, {"MedNote", mime}});
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.Command("InsertTextAtTail", {QString("正在书写")});
    window.Adv4->setCurrentWidget(window.Adv42);
    BatchGrid& list = window.ReferenceList();
    ASSERT_EQ(list.RowCount(), 2);  // 0002's two records, by record type
    EXPECT_EQ(list.Value(0, "MedType").toString(), "入院记录");
    EXPECT_EQ(list.Value(1, "MedType").toString(), "病程记录");
    EXPECT_EQ(RowOf(list, "0003", "入院记录"), -1);
    EXPECT_EQ(window.DBGridEh1->model()->headerData(1, Qt::Horizontal).toString(), "住院号");
    ClickRow(window, RowOf(list, "0002", "入院记录"));
    DocumentEditor& consu = window.Editors().Reference();
    EXPECT_TRUE(consu.GetDocText().contains("王五的入院记录")) << consu.GetDocText().toStdString();
    EXPECT_EQ(consu.Command("GetFileProtectType").toInt(), 1);
    EXPECT_TRUE(memo.GetDocText().contains("正在书写"));
    EXPECT_EQ(window.ShownMedType(), "病程记录");
    // The reference editor's pop-up menu copies its selection as plain text.
    consu.Command("OnEditSelectAll");
    ASSERT_FALSE(window.PopupMenu2->actions().isEmpty());
    window.PopupMenu2->actions().first()->trigger();
    EXPECT_EQ(window.Memo3->toPlainText().trimmed(), "王五的入院记录");
    // A record without a document: the editor cannot open it.
    const int messages = Ws().MessageTexts().size();
    ClickRow(window, RowOf(list, "0002", "病程记录"));
    ASSERT_EQ(Ws().MessageTexts().size(), messages + 1);
    EXPECT_EQ(Ws().MessageTexts().last(), "没有参考文档！");
  });
}

// The titles of the reference list sort it: a first click on a title sorts ascending (the downward marker), the next
// one descending; record numbers sort as numbers.
TEST_P(ReferenceDocumentsControlTest, AClickOnATitleSortsTheListAndTheNextClickTurnsTheOrder) {
  for (int i = 11; i >= 1; --i) AddRecord("0002", QString("记录%1").arg(i), "医", {{"PatName", "王五"}});
  WithMainWindow([&](TForm_Zck& window) {
    window.Adv4->setCurrentWidget(window.Adv42);
    QTableView* grid = window.DBGridEh1;
    ASSERT_EQ(window.ReferenceList().RowCount(), 11);
    const auto shownTypes = [grid] {
      QStringList types;
      for (int row = 0; row < grid->model()->rowCount(); ++row)
        types << grid->model()->index(row, 3).data().toString();
      return types;
    };
    const auto clickTitle = [grid](int column) {
      QHeaderView* titles = grid->horizontalHeader();
      const QPoint middle(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                          titles->height() / 2);
      QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, middle);
    };
    QStringList byText = {"记录1", "记录10", "记录11"};
    for (int i = 2; i <= 9; ++i) byText << QString("记录%1").arg(i);
    EXPECT_EQ(shownTypes(), byText);  // read by record type
    QStringList byNumberDown;
    for (int i = 1; i <= 11; ++i) byNumberDown << QString("记录%1").arg(i);
    QStringList byNumberUp = byNumberDown;
    std::reverse(byNumberUp.begin(), byNumberUp.end());

    const QImage unmarked = grid->horizontalHeader()->grab().toImage();
    clickTitle(0);  // 编号
    EXPECT_EQ(shownTypes(), byNumberUp);
    EXPECT_NE(grid->horizontalHeader()->grab().toImage(), unmarked);  // the title shows its marker
    clickTitle(0);
    EXPECT_EQ(shownTypes(), byNumberDown);
    clickTitle(3);  // 病历类型
    EXPECT_EQ(shownTypes(), byText);
    clickTitle(3);
    QStringList byTextDown = byText;
    std::reverse(byTextDown.begin(), byTextDown.end());
    EXPECT_EQ(shownTypes(), byTextDown);
    // A row clicked after sorting is the row shown there.
    window.ReferenceList().SetCurrentRow(0);
    EXPECT_EQ(window.ReferenceList().Value(0, "MedType").toString(), "记录9");
  });
}

TEST_P(ReferenceDocumentsControlTest, AnEmptyListSaysSo) {
  WithMainWindow([&](TForm_Zck& window) {
    window.Adv4->setCurrentWidget(window.Adv42);
    EXPECT_EQ(window.ReferenceList().RowCount(), 0);
    window.DBGridEh1CellClick();
    EXPECT_EQ(Ws().MessageTexts().last(), "无记录！");
  });
}

TEST_P(ReferenceDocumentsControlTest, ThePatientPageListsTheOperatorsOwnPatientsWithACount) {
  AddAdmission("0003", "赵六", {{"PigeonholeTag", "9"}, {"Age", "3"}, {"AgeUnit", "月"}});  // archived: listed too
  AddAdmission("0004", "钱七", {{"MainDoctor", "李四"}});
  AddAdmission("0005", "孙八", {{"MedOffice", "外科"}});
  WithMainWindow([&](TForm_Zck& window) {
    window.Adv4->setCurrentWidget(window.Adv43);
    BatchGrid& list = window.PatientList();
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.Value(0, "PatId").toString(), "0002");
    EXPECT_EQ(list.Value(1, "PatId").toString(), "0003");
    EXPECT_EQ(list.Value(1, "Age").toString(), "3月");
    EXPECT_EQ(window.DBGridEh2Count->text(), "2");
    EXPECT_EQ(window.DBGridEh2->model()->headerData(9, Qt::Horizontal).toString(), "年龄");
  });
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceDocumentsControlTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
