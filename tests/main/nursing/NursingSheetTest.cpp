/*
 * Drives the nursing sheets through their buttons, grid and memo, then checks three places: the
 * message texts, the rows the sheet holds and the rows in the database. A test seeds a patient's
 * rows by SQL, builds a sheet on the fixture's window and calls FormShow to read them; the add,
 * modify, delete and save handlers then act on that record set. Answers to questions are queued
 * before the click that raises them. Most cases use the vital-signs table KV_SMTZGCD, the later
 * ones two sibling sheets, printing and the form registry. The suite is instantiated for SQLite
 * and PostgreSQL.
 */
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/nursing/NursingAttach.h"
#include "main/nursing/NursingGrid.h"
#include "main/nursing/NursingSheet.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/LoginGlobals.h"
#include "platform/db/RecordSetModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "tests/main/nursing/NursingTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::Admission;
using test::NursingFixture;

// The parameter is the database engine. Its helpers work at three levels: AddVitalSigns writes to
// the database behind the sheet's back, Column reads the sheet's record set including unsaved
// edits, and SetCell writes through the grid's model without opening an editor.
class NursingSheetTest : public ::testing::TestWithParam<DbKind> {
 protected:
  // The engine requirement is stated before the fixture is built for that engine. The patient is
  // selected here, so a test can create a sheet on the window straight away.
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<NursingFixture>(GetParam());
    fx_->SelectPatient(admission_);
  }
  // Inserts directly, so a sheet already open sees the row only after it reads again. The
  // temperature is fixed at 36.8, which later checks use as the mark of an untouched row. An empty
  // admission means the current one; another date puts the row under a different admission of the
  // same patient. RegDate is not set.
  void AddVitalSigns(const QString& date, const QString& time, const QString& nurse,
                     const QString& admission = QString()) {
    fx_->Db().Execute(
        "INSERT INTO KV_SMTZGCD (patid, clrq, clsj, tw, hsqm, Indate) VALUES (:id, :date, :time, '36.8', :nurse, "
        ":indate)",
        {{":id", admission_.patId}, {":date", date}, {":time", time}, {":nurse", nurse},
         {":indate", admission.isEmpty() ? admission_.inDate : admission}});
  }
  // Values come in record order, so comparing the list checks the order and the number of rows
  // along with the content.
  static QStringList Column(NursingSheet& sheet, const QString& field) {
    QStringList values;
    const platform::RecordSet& rows = sheet.SheetQuery().Rows();
    for (int row = 0; row < rows.RecordCount(); ++row) values << rows.TextAt(row, field);
    return values;
  }
  // Asks the grid's own model for the flags, so the answer reflects the row and the sheet's
  // current mode, not just the column.
  static bool Editable(NursingSheet& sheet, int row, const QString& field) {
    return sheet.DBGridEh1->model()->index(row, sheet.DBGridEh1->ColumnOf(field)).flags() & Qt::ItemIsEditable;
  }
  // The ASSERT returns from this helper only; the calling test records the failure but runs on.
  static void SetCell(NursingSheet& sheet, int row, const QString& field, const QVariant& value) {
    QAbstractItemModel* model = sheet.DBGridEh1->model();
    ASSERT_TRUE(model->setData(model->index(row, sheet.DBGridEh1->ColumnOf(field)), value)) << field.toStdString();
  }

  // One admission feeds both the seeded rows and the expected values, so its patient id and
  // admission date match in the two.
  Admission admission_;
  std::unique_ptr<NursingFixture> fx_;
};

// Rows are inserted out of order. Sorted by date, then time, they read 09:30 and 20:00 on 1 March,
// then 08:00 on 2 March; sorting by time alone would put 08:00 first. The row of November 2023 has
// another admission date and must not appear.
TEST_P(NursingSheetTest, ShowListsTheAdmissionsRowsReadOnlyInDateAndTimeOrder) {
  AddVitalSigns("2024-03-02", "08:00", "王护士");
  AddVitalSigns("2024-03-01", "20:00", "赵护士");
  AddVitalSigns("2024-03-01", "09:30", "王护士");
  AddVitalSigns("2023-11-01", "09:30", "王护士", "2023-11-01 10:00:00");  // an earlier admission
  TForm_SMTZ sheet(fx_->Window());
  sheet.FormShow();
  EXPECT_EQ(Column(sheet, "时间"), QStringList({"09:30", "20:00", "08:00"}));
  EXPECT_FALSE(Editable(sheet, 0, "体温"));
  auto title = [&](const char* field) {
    return sheet.DBGridEh1->model()->headerData(sheet.DBGridEh1->ColumnOf(field), Qt::Horizontal).toString();
  };
  // The bar in a title separates its upper and lower parts: a unit under a name, or a side under a
  // heading.
  EXPECT_EQ(title("体温"), "体温|℃");
  EXPECT_EQ(title("右瞳孔大小"), "瞳孔大小|右");
  for (const char* hidden : {"序号", "入院日期", "RegDate"})
    EXPECT_TRUE(sheet.DBGridEh1->isColumnHidden(sheet.DBGridEh1->ColumnOf(hidden))) << hidden;
  ASSERT_NE(sheet.Memo1, nullptr);
  EXPECT_TRUE(sheet.Memo1->toPlainText().startsWith("注：1清醒√ 2嗜睡、朦胧△"));
  EXPECT_TRUE(sheet.AdvTbut4->isEnabled());
  EXPECT_TRUE(sheet.AdvTbut5->isEnabled());
}

// The header is grabbed as an image because the model's title text alone would not show whether
// both lines are really painted.
TEST_P(NursingSheetTest, TwoLineTitlesPaintTheirUnitsUnderTheirNames) {
  TForm_SMTZ sheet(fx_->Window());
  sheet.resize(1200, 600);
  sheet.show();
  sheet.FormShow();
  // Lets pending layout and paint events run before the header is grabbed.
  QCoreApplication::processEvents();
  QHeaderView* header = sheet.DBGridEh1->horizontalHeader();
  const QImage shot = header->grab().toImage();
  // The ink of one line of a section, counted by pixel.
  auto ink = [&](const char* field, bool lower) {
    const int column = sheet.DBGridEh1->ColumnOf(field);
    const int left = header->sectionViewportPosition(column), width = header->sectionSize(column);
    // Each half keeps a margin from the edges and the middle, so border lines are not counted as
    // text. For an image 40 pixels high the upper band is rows 2 to 18 and the lower one rows 22
    // to 37.
    const int top = lower ? shot.height() / 2 + 2 : 2, bottom = lower ? shot.height() - 3 : shot.height() / 2 - 2;
    int count = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left + 2; x < left + width - 2; ++x) count += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    return count;
  };
  // The thresholds follow the amount of text: a single small sign such as ℃ needs more than 8 dark
  // pixels, longer texts more than 20.
  EXPECT_GT(ink("体温", false), 20);
  EXPECT_GT(ink("体温", true), 8) << "℃ under 体温";
  EXPECT_GT(ink("脉搏", true), 20) << "次/分 under 脉搏";
  EXPECT_GT(ink("右瞳孔大小", true), 8) << "右 under 瞳孔大小";
}

TEST_P(NursingSheetTest, AddFillsTheKeyOwnerAndEntryTimeAndSaveStoresTheRow) {
  TForm_SMTZ sheet(fx_->Window());
  sheet.FormShow();
  sheet.AdvTbut1Click();
  // The table is empty at this point, so the single row is the one Add has just appended.
  ASSERT_EQ(sheet.SheetQuery().Rows().RecordCount(), 1);
  EXPECT_EQ(Column(sheet, "住院号"), QStringList({admission_.patId}));
  EXPECT_EQ(Column(sheet, "护士签名"), QStringList({"王护士"}));
  EXPECT_EQ(Column(sheet, "入院日期"), QStringList({admission_.inDate}));
  EXPECT_FALSE(Column(sheet, "RegDate").front().isEmpty());
  // Add leaves the date for the nurse to enter on this sheet, unlike the nursing record sheet,
  // which fills in today's date.
  EXPECT_TRUE(Column(sheet, "日期").front().isEmpty());
  EXPECT_FALSE(Editable(sheet, 0, "住院号"));
  EXPECT_FALSE(Editable(sheet, 0, "护士签名"));
  EXPECT_TRUE(Editable(sheet, 0, "体温"));
  auto* consciousness =
      dynamic_cast<PickListDelegate*>(sheet.DBGridEh1->itemDelegateForColumn(sheet.DBGridEh1->ColumnOf("神志")));
  ASSERT_NE(consciousness, nullptr);
  EXPECT_EQ(consciousness->Items(), PickListDelegate::Plain({"√", "△", "+", "++", "+++"}));
  SetCell(sheet, 0, "日期", "2024-03-01");
  // The time is typed through its mask; the colon is stored.
  auto* time = dynamic_cast<MaskDelegate*>(sheet.DBGridEh1->itemDelegateForColumn(sheet.DBGridEh1->ColumnOf("时间")));
  ASSERT_NE(time, nullptr);
  QAbstractItemModel* model = sheet.DBGridEh1->model();
  const QModelIndex cell = model->index(0, sheet.DBGridEh1->ColumnOf("时间"));
  // Declared after the sheet, so the editor is destroyed first, while the viewport it was created
  // on still exists.
  std::unique_ptr<QWidget> editor(time->createEditor(sheet.DBGridEh1->viewport(), {}, cell));
  test::TypeText(editor.get(), "1015");
  time->setModelData(editor.get(), model, cell);
  EXPECT_EQ(Column(sheet, "时间"), QStringList({"10:15"}));
  SetCell(sheet, 0, "体温", "37.2");
  SetCell(sheet, 0, "神志", "√");
  // Saving also returns the sheet to Show mode, and the reading must still be listed there. The
  // SQL count looks for the automatically filled values (patient, admission, nurse) together with
  // the typed ones, so a row missing any of them gives 0.
  sheet.AdvTbut2Click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"数据保存成功！"}));
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_SMTZGCD WHERE patid = :id AND Indate = :indate AND hsqm = "
                             "'王护士' AND sz = '√' AND clsj = '10:15'",
                             {{":id", admission_.patId}, {":indate", admission_.inDate}})
                .toInt(),
            1);
  EXPECT_EQ(sheet.CurrentMode(), NursingSheet::Mode::Show);
  EXPECT_EQ(Column(sheet, "体温"), QStringList({"37.2"}));
}

// Real key events are used because committing, closing the editor and moving on all happen in the
// event handling that SetCell bypasses.
TEST_P(NursingSheetTest, EnterEndsACellEditOnceAndMovesToTheNextColumn) {
  TForm_SMTZ sheet(fx_->Window());
  sheet.FormShow();
  sheet.AdvTbut1Click();
  sheet.show();
  // The editor is found through the application's focus widget, which needs the sheet to be the
  // active window.
  QApplication::setActiveWindow(&sheet);
  NursingGrid* grid = sheet.DBGridEh1;
  struct Case {
    const char* field;
    const char* typed;
    const char* stored;
  };
  // The three fields cover three kinds of editor: a plain cell, the masked time, where 1015
  // becomes 10:15, and the pick list.
  const Case cases[] = {{"体温", "37.2", "37.2"}, {"时间", "1015", "10:15"}, {"神志", "+", "+"}};
  for (const Case& c : cases) {
    const int column = grid->ColumnOf(c.field);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, column));
    QTest::keyClick(grid, Qt::Key_F2);  // opens the cell's editor
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr) << c.field;
    // If F2 opened nothing, the focus would still be on the grid and the keys would go there.
    ASSERT_NE(editor, grid) << c.field;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->clear();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setEditText(QString());
    QTest::keyClicks(editor, QString::fromUtf8(c.typed));
    QTest::keyClick(editor, Qt::Key_Return);  // a Qt warning here fails the test
    QCoreApplication::processEvents();
    EXPECT_EQ(Column(sheet, c.field), QStringList({c.stored})) << c.field;
    // Greater rather than exactly one more, since hidden columns may lie between two visible ones.
    EXPECT_GT(grid->currentIndex().column(), column) << c.field;
    EXPECT_FALSE(grid->isPersistentEditorOpen(grid->model()->index(0, column)));
  }
}

// Every editable cell of the operator's rows in 修改, opened and left without typing, then saved: no stored row
// changes (an empty cell stays empty, a list cell keeps a value its list does not offer, a time keeps its text).
TEST_P(NursingSheetTest, CellsOpenedAndLeftChangeNoStoredRow) {
  AddVitalSigns("2024-03-01", "08:00", "王护士");
  AddVitalSigns("2024-03-01", "9:30", "王护士");
  // Makes the awkward row: 清醒 is not among the pick list's items, the temperature is NULL rather
  // than an empty text, and 9:30 is one digit shorter than the masked time. An editor that
  // normalised any of these on closing would change the stored row.
  fx_->Db().Execute("UPDATE KV_SMTZGCD SET sz = '清醒', tw = NULL WHERE clsj = '9:30'");
  TForm_SMTZ sheet(fx_->Window());
  sheet.show();
  QApplication::setActiveWindow(&sheet);
  sheet.FormShow();
  sheet.AdvToolBarButton1Click();  // 修改: the operator's rows become editable
  const QString sql = "SELECT * FROM KV_SMTZGCD ORDER BY clsj";
  // The snapshot is taken before any cell is opened and compared after each save, so both ways of
  // visiting are measured against the same original.
  const std::string before = test::StoredRows(fx_->Db(), sql).join("\n").toStdString();
  for (const test::CellVisit visit : {test::CellVisit::F2ThenEnter, test::CellVisit::DoubleClickThenTab}) {
    // Requires that more than ten cells were really opened; without it the comparison would also
    // pass if none were editable.
    EXPECT_GT(test::OpenAndLeaveEveryCell(sheet.DBGridEh1, visit), 10);
    sheet.AdvTbut2Click();
    EXPECT_EQ(test::StoredRows(fx_->Db(), sql).join("\n").toStdString(), before);
    // Enters modify again, so that the next way of visiting starts with editable rows.
    sheet.AdvToolBarButton1Click();
  }
}

TEST_P(NursingSheetTest, ModifyListsOnlyTheOperatorsOwnRowsAndAModeChangeDropsANewRow) {
  AddVitalSigns("2024-03-01", "08:00", "王护士");
  AddVitalSigns("2024-03-01", "12:00", "赵护士");
  TForm_SMTZ sheet(fx_->Window());
  sheet.FormShow();
  sheet.AdvTbut1Click();
  SetCell(sheet, 0, "时间", "16:00");
  // Queued before the click, because the question is asked and answered inside the handler.
  fx_->Workstation().Messages().QueueAnswer(platform::IDNO);  // the typed row is dropped on purpose
  sheet.AdvToolBarButton1Click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"数据尚未保存，是否保存？"}));
  EXPECT_EQ(Column(sheet, "护士签名"), QStringList({"王护士"}));
  EXPECT_TRUE(Editable(sheet, 0, "体温"));
  SetCell(sheet, 0, "体温", "38.5");
  sheet.AdvTbut2Click();
  // Two rows are the seeded ones; a third would mean that the 16:00 row had been saved despite the
  // answer No.
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_SMTZGCD").toInt(), 2);  // the new row was dropped
  // The change reaches the operator's row, while the other nurse's row keeps its seeded 36.8.
  EXPECT_EQ(fx_->Db().Scalar("SELECT tw FROM KV_SMTZGCD WHERE hsqm = '王护士'").toString(), "38.5");
  EXPECT_EQ(fx_->Db().Scalar("SELECT tw FROM KV_SMTZGCD WHERE hsqm = '赵护士'").toString(), "36.8");
}

// Types `text` into a cell of the grid through its editor, as the operator does: F2, the keys, Enter.
void TypeIntoCell(NursingGrid* grid, int row, const char* field, const char* text) {
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, grid->ColumnOf(QString::fromUtf8(field))));
  QTest::keyClick(grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  // A failed ASSERT leaves this helper, not the test that called it. The focus must have moved to
  // an editor, otherwise the keys would go to the grid itself.
  ASSERT_NE(editor, nullptr) << field;
  ASSERT_NE(editor, grid) << field;
  // The editor opens with the cell's present content, so it is emptied first; otherwise the typed
  // text would join the old value.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->clear();
  if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setEditText(QString());
  QTest::keyClicks(editor, QString::fromUtf8(text));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}

// Rows come about in both ways a nurse can make them, by the add button and by the Down key on the
// last row, and one save must store all of them. Each row is checked for the values that were
// filled in for it as well as the typed ones.
TEST_P(NursingSheetTest, SeveralReadingsTypedInOneGoAreEachSavedWhole) {
  TForm_SMTZ sheet(fx_->Window());
  sheet.show();
  QApplication::setActiveWindow(&sheet);
  sheet.FormShow();
  NursingGrid* grid = sheet.DBGridEh1;
  // The date is typed for every row, as Add leaves it empty on this sheet.
  auto typeReading = [&](int row, const char* time, const char* temperature) {
    TypeIntoCell(grid, row, "日期", "2024-03-01");
    TypeIntoCell(grid, row, "时间", time);
    TypeIntoCell(grid, row, "体温", temperature);
  };
  QTest::mouseClick(sheet.AdvTbut1, Qt::LeftButton);  // 增加
  typeReading(0, "0800", "36.9");
  QTest::mouseClick(sheet.AdvTbut1, Qt::LeftButton);  // 增加 again: the next reading below the first
  ASSERT_EQ(grid->model()->rowCount(), 2);
  typeReading(1, "1200", "37.4");
  // Down on the last row gives the row of the next reading.
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(1, grid->ColumnOf("体温")));
  QTest::keyClick(grid, Qt::Key_Down);
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  typeReading(2, "1600", "38.1");
  // Down on a row that is not the last only moves.
  grid->setCurrentIndex(grid->model()->index(0, grid->ColumnOf("体温")));
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->model()->rowCount(), 3);
  QTest::mouseClick(sheet.AdvTbut2, Qt::LeftButton);  // 保存
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"数据保存成功！"}));
  platform::Query stored(fx_->Db());
  stored.SetSql("SELECT clrq, clsj, tw, hsqm, RegDate FROM KV_SMTZGCD WHERE patid = :id AND Indate = :indate "
                "ORDER BY clsj");
  stored.Bind("id", admission_.patId);
  stored.Bind("indate", admission_.inDate);
  stored.Open();
  ASSERT_EQ(stored.RecordCount(), 3);
  // The count over the whole table, next to the one for this admission, shows that no row was
  // stored under another patient or admission.
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_SMTZGCD").toInt(), 3);
  const char* const expected[][2] = {{"08:00", "36.9"}, {"12:00", "37.4"}, {"16:00", "38.1"}};
  for (int row = 0; row < 3; ++row) {
    // Only the first ten characters are compared, so a time part after the date does not matter.
    EXPECT_EQ(stored.Rows().TextAt(row, "clrq").left(10), "2024-03-01") << row;
    EXPECT_EQ(stored.Rows().TextAt(row, "clsj"), expected[row][0]) << row;
    // Compared as numbers, so the way an engine writes a decimal does not matter.
    EXPECT_EQ(stored.Rows().TextAt(row, "tw").toDouble(), QString(expected[row][1]).toDouble()) << row;
    EXPECT_EQ(stored.Rows().TextAt(row, "hsqm"), "王护士") << row;
    EXPECT_FALSE(stored.Rows().TextAt(row, "RegDate").isEmpty()) << row;
  }
  EXPECT_EQ(Column(sheet, "时间"), QStringList({"08:00", "12:00", "16:00"}));
}

TEST_P(NursingSheetTest, AnUnsavedReadingIsNeverDroppedWithoutAQuestion) {
  AddVitalSigns("2024-03-01", "06:00", "王护士");
  struct Case {
    const char* command;  // what would drop the typed reading
    int answer;
    int rowsStored;        // KV_SMTZGCD afterwards
    bool stillTyping;      // the typed reading is still in the grid
  };
  // Both commands meet all three answers. Cancel keeps the typed row and stores nothing, No drops
  // it, and Yes stores it, which takes the table from one row to two.
  const Case cases[] = {
      {"修改", platform::IDCANCEL, 1, true}, {"修改", platform::IDNO, 1, false}, {"修改", platform::IDYES, 2, false},
      {"退出", platform::IDCANCEL, 1, true}, {"退出", platform::IDNO, 1, false}, {"退出", platform::IDYES, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.answer));
    // Brings the table back to the 06:00 row, so that each case starts from a count of 1.
    fx_->Db().Execute("DELETE FROM KV_SMTZGCD WHERE clsj <> '06:00'");
    fx_->Workstation().Messages().Clear();
    TForm_SMTZ sheet(fx_->Window());
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    sheet.FormShow();
    QTest::mouseClick(sheet.AdvTbut1, Qt::LeftButton);
    TypeIntoCell(sheet.DBGridEh1, 0, "时间", "0900");
    TypeIntoCell(sheet.DBGridEh1, 0, "体温", "37.6");
    fx_->Workstation().Messages().QueueAnswer(c.answer);
    QToolButton* button = QString(c.command) == "修改" ? sheet.AdvToolBarButton1 : sheet.AdvTbut5;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_FALSE(fx_->MessageTexts().isEmpty());
    // Only the first message is checked, since answering Yes runs a save, which can add a message
    // of its own.
    EXPECT_EQ(fx_->MessageTexts().front(), "数据尚未保存，是否保存？");
    EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_SMTZGCD").toInt(), c.rowsStored);
    if (c.rowsStored == 2) {
      EXPECT_EQ(fx_->Db().Scalar("SELECT tw FROM KV_SMTZGCD WHERE clsj = '09:00'").toString().toDouble(), 37.6);
    }
    // The sheet closes only for 退出 answered with No or Yes; 修改 leaves it open whatever the answer.
    EXPECT_EQ(sheet.isVisible(), QString(c.command) != "退出" || c.answer == platform::IDCANCEL);
    if (sheet.isVisible()) {
      // The time alone does not tell the cases apart: after 修改 and Yes, the saved 09:00 row
      // belongs to the operator and can be listed again. Being still in Add mode is what marks an
      // unfinished entry.
      EXPECT_EQ(Column(sheet, "时间").contains("09:00") && sheet.CurrentMode() == NursingSheet::Mode::Add,
                c.stillTyping);
    }
  }
}

TEST_P(NursingSheetTest, ANewRowWithNothingTypedIsNotStored) {
  TForm_SMTZ sheet(fx_->Window());
  sheet.FormShow();
  sheet.AdvTbut1Click();
  // Adds a second row and leaves the first one blank. Only row 1 receives a value, so the save
  // must pass over row 0 and store one reading of 36.6.
  sheet.AdvTbut1Click();
  SetCell(sheet, 1, "体温", "36.6");
  sheet.AdvTbut2Click();
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_SMTZGCD").toInt(), 1);
  EXPECT_EQ(fx_->Db().Scalar("SELECT tw FROM KV_SMTZGCD").toString().toDouble(), 36.6);
}

TEST_P(NursingSheetTest, ASaveTheDatabaseRefusesSaysSoKeepsTheStoredRowsAndTheTypedOnes) {
  // Inserted before the loop, because the trigger of the first pass would refuse this row too.
  AddVitalSigns("2024-03-01", "06:00", "王护士");
  struct Case {
    const char* event;  // refused
    bool modify;        // a change of the stored row (else a new row)
  };
  for (const Case c : {Case{"INSERT", false}, Case{"UPDATE", true}}) {
    SCOPED_TRACE(c.event);
    // The trigger makes the database itself fail the statement with a known text, which must then
    // reach the operator in the message.
    test::InstallRefusingTrigger(fx_->Db(), GetParam(), QString("refuse_%1").arg(c.event).toLower(), c.event,
                                 "KV_SMTZGCD", "磁盘已满");
    fx_->Workstation().Messages().Clear();
    TForm_SMTZ sheet(fx_->Window());
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    sheet.FormShow();
    QTest::mouseClick(c.modify ? sheet.AdvToolBarButton1 : sheet.AdvTbut1, Qt::LeftButton);
    if (!c.modify) TypeIntoCell(sheet.DBGridEh1, 0, "时间", "0900");
    TypeIntoCell(sheet.DBGridEh1, 0, "体温", "39.1");
    QTest::mouseClick(sheet.AdvTbut2, Qt::LeftButton);
    // Exactly one message: the failure is not followed by a report of success.
    ASSERT_EQ(fx_->MessageTexts().size(), 1);
    EXPECT_TRUE(fx_->MessageTexts().front().contains("磁盘已满")) << fx_->MessageTexts().front().toStdString();
    EXPECT_FALSE(fx_->MessageTexts().contains("数据保存成功！"));
    // The database holds what it held; the typed reading is still in the grid, pending.
    EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_SMTZGCD").toInt(), 1);
    EXPECT_EQ(fx_->Db().Scalar("SELECT tw FROM KV_SMTZGCD").toString().toDouble(), 36.8);
    // One value in either case: Add shows just the new row, and modify shows the stored row with
    // its edit still pending. In the database the temperature remains 36.8.
    EXPECT_EQ(Column(sheet, "体温"), QStringList({"39.1"}));
    EXPECT_TRUE(sheet.SheetQuery().Rows().HasPendingChanges());
  }
}

struct SheetSaveCase {
  int answer;          // to the question about the other workstation's change
  const char* stored;  // tw afterwards
  const char* shown;   // 体温 in the grid afterwards
  const char* last;    // the last message
};

TEST_P(NursingSheetTest, AReadingChangedAtAnotherWorkstationSinceItWasReadIsNeverSavedOverUnasked) {
  const SheetSaveCase cases[] = {
      {platform::IDCANCEL, "37.2", "38.5", "数据在您读取后已被其他用户修改或删除！"},
      {platform::IDNO, "37.2", "37.2", "数据在您读取后已被其他用户修改或删除！"},
      {platform::IDYES, "38.5", "38.5", "数据保存成功！"},
  };
  // A second connection to the same database plays the other workstation, so its change bypasses
  // the sheet.
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  for (const SheetSaveCase& c : cases) {
    SCOPED_TRACE(c.answer);
    fx_->Db().Execute("DELETE FROM KV_SMTZGCD");
    AddVitalSigns("2024-03-01", "08:00", "王护士");
    TForm_SMTZ sheet(fx_->Window());
    sheet.FormShow();
    sheet.AdvToolBarButton1Click();  // 修改
    SetCell(sheet, 0, "体温", "38.5");
    // Must come after the sheet has read the row and before it saves; otherwise the sheet would
    // read 37.2 itself and there would be no conflict.
    other.Execute("UPDATE KV_SMTZGCD SET tw = '37.2'");  // saved at the other workstation meanwhile
    fx_->Workstation().Messages().QueueAnswer(c.answer);
    sheet.AdvTbut2Click();
    // Messages pile up over the three cases, so only the last one is checked, and only its
    // beginning.
    EXPECT_TRUE(fx_->MessageTexts().last().startsWith(c.last));
    EXPECT_EQ(fx_->Db().Scalar("SELECT tw FROM KV_SMTZGCD").toString(), c.stored);
    EXPECT_EQ(Column(sheet, "体温"), QStringList{c.shown});
  }
}

// Two nurses enter a line of one patient for the same date and time at once: the second save is refused, naming
// the nurse who entered the first and when; the sheet keeps one line, the refused one stays to be corrected.
TEST_P(NursingSheetTest, ALineEnteredAtAnotherWorkstationForTheSameTimeRefusesThisOneNamingItsNurse) {
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  TForm_SMTZ sheet(fx_->Window());
  sheet.FormShow();
  sheet.AdvTbut1Click();
  SetCell(sheet, 0, "日期", "2024-03-01");
  SetCell(sheet, 0, "时间", "08:00");
  SetCell(sheet, 0, "体温", "37.9");
  // Stored after this sheet began its own row, so the sheet cannot know of it until it saves. The
  // nurse and RegDate are given because the refusal quotes both.
  other.Execute("INSERT INTO KV_SMTZGCD (patid, clrq, clsj, tw, hsqm, Indate, RegDate) VALUES (:id, '2024-03-01', "
                "'08:00', '37.2', '李护士', :indate, '2024-03-01 08:03:00')",
                {{":id", admission_.patId}, {":indate", admission_.inDate}});  // saved at the other workstation
  sheet.AdvTbut2Click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"2024-03-01 08:00 的记录已由 李护士 于 2024-03-01 08:03:00 录入，本次未"
                                              "保存。\r请重新读取后修改该条记录。"}));
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_SMTZGCD").toInt(), 1);
  EXPECT_EQ(fx_->Db().Scalar("SELECT hsqm FROM KV_SMTZGCD").toString(), "李护士");
  EXPECT_EQ(Column(sheet, "体温"), QStringList{"37.9"});  // still there, unsaved
  fx_->Messages().Clear();
  // Another time removes the clash, so the same pending row can be saved without being typed
  // again.
  SetCell(sheet, 0, "时间", "08:30");
  sheet.AdvTbut2Click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"数据保存成功！"}));
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_SMTZGCD WHERE clsj = '08:30' AND tw = '37.9' AND hsqm = '王护士'")
                .toInt(),
            1);
}

TEST_P(NursingSheetTest, DeletingIsRefusedWithoutRowsAndForOtherNursesRows) {
  TForm_SMTZ sheet(fx_->Window());
  sheet.FormShow();
  sheet.AdvTbut3Click();
  AddVitalSigns("2024-03-01", "08:00", "赵护士");
  AddVitalSigns("2024-03-01", "09:00", " 王护士 ");
  // The two rows were inserted after FormShow, so the sheet has to read again before they can be
  // selected.
  sheet.AdvTbut6Click();
  // Row 0 is the 08:00 line of the other nurse, as the rows are ordered by time; row 1 is the
  // operator's.
  sheet.DBGridEh1->setCurrentIndex(sheet.DBGridEh1->model()->index(0, 1));
  sheet.AdvTbut3Click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"无记录可删除！", "您无权删除此记录！"}));
  EXPECT_EQ(sheet.SheetQuery().Rows().RecordCount(), 2);
  // The operator's own row (blanks around the name do not count) goes, and 取消 brings it back.
  sheet.DBGridEh1->setCurrentIndex(sheet.DBGridEh1->model()->index(1, 1));
  sheet.AdvTbut3Click();
  EXPECT_EQ(sheet.SheetQuery().Rows().RecordCount(), 1);
  // A deletion is only pending until it is saved, so cancelling restores the row. The second
  // deletion is followed by a save, and only then does the table drop to one row.
  sheet.AdvTbut7Click();
  EXPECT_EQ(sheet.SheetQuery().Rows().RecordCount(), 2);
  sheet.DBGridEh1->setCurrentIndex(sheet.DBGridEh1->model()->index(1, 1));
  sheet.AdvTbut3Click();
  sheet.AdvTbut2Click();
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_SMTZGCD").toInt(), 1);
}

// Shows the order in which Add fills a row: the patient id and today's date are set before the
// admission text is converted. The failed conversion ends the handler, so the nurse's signature
// stays empty and the part-filled row remains.
TEST_P(NursingSheetTest, AnAdmissionTextThatIsNoDateEndsAddAfterThePatientId) {
  fx_->Window().SetInDate("入院时间");
  TForm_HLJLBD sheet(fx_->Window());
  sheet.FormShow();
  sheet.AdvTbut1Click();
  ASSERT_EQ(fx_->MessageTexts().size(), 1);
  EXPECT_EQ(fx_->MessageTexts().front(), "“入院时间”不是有效的日期时间");
  ASSERT_EQ(sheet.SheetQuery().Rows().RecordCount(), 1);
  EXPECT_EQ(Column(sheet, "住院号"), QStringList({admission_.patId}));
  EXPECT_EQ(Column(sheet, "日期"), QStringList({QDate::currentDate().toString("yyyy-MM-dd")}));
  EXPECT_TRUE(Column(sheet, "护士签名").front().isEmpty());
}

TEST_P(NursingSheetTest, NursingRecordKeepsItsObservationsInTheMemoEditableInModifyOnly) {
  fx_->Db().Execute(
      "INSERT INTO KV_HLJLBD (Patid, InDate, CLRQ, CLSJ, BQGCJCS, HSQM) VALUES (:id, :indate, '2024-03-01', "
      "'08:00', '神志清楚', '王护士')",
      {{":id", admission_.patId}, {":indate", admission_.inDate}});
  TForm_HLJLBD sheet(fx_->Window());
  sheet.show();
  // Checked before FormShow: the add button is still hidden at that stage, while the exit button
  // can already be used.
  EXPECT_FALSE(sheet.AdvTbut1->isVisible());
  EXPECT_TRUE(sheet.AdvTbut5->isVisible());
  sheet.FormShow();
  ASSERT_NE(sheet.DBMemo1, nullptr);
  EXPECT_EQ(sheet.DBMemo1->toPlainText(), "神志清楚");
  EXPECT_TRUE(sheet.DBMemo1->isReadOnly());
  sheet.AdvToolBarButton1Click();
  EXPECT_FALSE(sheet.DBMemo1->isReadOnly());
  sheet.DBMemo1->setPlainText("神志清楚，精神可");
  // The memo's text is saved with the row, and the save makes the memo read-only again.
  sheet.AdvTbut2Click();
  EXPECT_EQ(fx_->Db().Scalar("SELECT BQGCJCS FROM KV_HLJLBD").toString(), "神志清楚，精神可");
  EXPECT_TRUE(sheet.DBMemo1->isReadOnly());
}

// The screen lists the current admission only, one row here, while the print query returns both,
// the oldest first, and adds the patient's name to each.
TEST_P(NursingSheetTest, PrintDataCoversEveryAdmissionOfThePatient) {
  fx_->Db().Execute(
      "INSERT INTO KV_CCSDDJLB (PatId, InDate, RQ, SJ, CZY) VALUES (:id, :indate, '2024-03-01', '08:00', '王护士')",
      {{":id", admission_.patId}, {":indate", admission_.inDate}});
  fx_->Db().Execute(
      "INSERT INTO KV_CCSDDJLB (PatId, InDate, RQ, SJ, CZY) VALUES (:id, '2022-05-01 09:00:00', '2022-05-01', "
      "'09:00', '王护士')",
      {{":id", admission_.patId}});
  TForm_CCSJDJLB sheet(fx_->Window());
  sheet.FormShow();
  EXPECT_EQ(sheet.SheetQuery().Rows().RecordCount(), 1);
  platform::Query rows(fx_->Db());
  sheet.PrintRows(rows);
  ASSERT_EQ(rows.RecordCount(), 2);
  EXPECT_EQ(rows.Rows().TextAt(0, "RQ"), "2022-05-01");
  EXPECT_EQ(rows.Rows().TextAt(0, "PatName"), admission_.name);
}

TEST_P(NursingSheetTest, PrintShowsEveryAdmissionsRowsWithTheInstitutionName) {
  InstitutionName = "测试中医院";
  AddVitalSigns("2024-03-01", "08:00", "王护士");
  AddVitalSigns("2022-05-01", "09:00", "赵护士", "2022-05-01 09:00:00");
  test::InstallReportTemplate("W_生命体征单.rmf");
  TForm_SMTZ sheet(fx_->Window());
  sheet.FormShow();
  ASSERT_TRUE(sheet.AdvTbut4->isEnabled());
  // Must exist before the print button is clicked, as it captures the previews shown from then on.
  platform::ReportPreviewInterceptor previews;
  sheet.AdvTbut4->click();
  // Cleared before the checks on the preview, because a failed ASSERT would leave the test and the
  // global name would stay set for the tests after it.
  InstitutionName.clear();
  ASSERT_EQ(previews.Shown().size(), 1u);
  ASSERT_GE(previews.Shown()[0].PageCount(), 1);
  const QString text = previews.Shown()[0].PageText(0);
  for (const char* expected : {"测试中医院", "王护士", "赵护士", "2022-05-01", "科别：内科", "年龄：45岁", "床号：12"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_LT(text.indexOf("赵护士"), text.indexOf("王护士"));  // by date
  EXPECT_TRUE(text.contains(admission_.name));
}

TEST_P(NursingSheetTest, NursingRecordPrintAnswersNoInstitutionAndAMissingTemplateShowsAnEmptyReport) {
  // Set on purpose: the printed page must lack the name although one is available.
  InstitutionName = "测试中医院";
  fx_->Db().Execute(
      "INSERT INTO KV_HLJLBD (Patid, InDate, CLRQ, CLSJ, HSQM, BQGCJCS) VALUES (:id, :indate, '2024-03-01', "
      "'08:00', '王护士', '夜间安静')",
      {{":id", admission_.patId}, {":indate", admission_.inDate}});
  struct Case {
    bool installed;
    int pages;
  };
  // The missing template comes first. It still leads to one preview, with 0 pages, and no message;
  // the installed one gives 1 page with the stored observation.
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    if (c.installed) test::InstallReportTemplate("W_护理记录单.rmf");
    else QFile::remove(platform::ReportTemplateFolder() + "/W_护理记录单.rmf");
    TForm_HLJLBD sheet(fx_->Window());
    sheet.FormShow();
    platform::ReportPreviewInterceptor previews;
    sheet.AdvTbut4->click();
    ASSERT_EQ(previews.Shown().size(), 1u);
    EXPECT_EQ(previews.Shown()[0].PageCount(), c.pages);
    if (c.pages > 0) {
      const QString text = previews.Shown()[0].PageText(0);
      EXPECT_TRUE(text.contains("夜间安静"));
      EXPECT_FALSE(text.contains("测试中医院"));
    }
  }
  InstitutionName.clear();
  EXPECT_TRUE(fx_->MessageTexts().isEmpty());
}

TEST_P(NursingSheetTest, TreeNodesOpenTheSheetsWithTheirCaptions) {
  AddVitalSigns("2024-03-01", "08:00", "王护士");
  QStringList captions;
  int rows = -1;
  // Stands in for showing the form modally: it notes the caption and row count and returns at
  // once, so the test does not wait for a user.
  fx_->Workstation().onModal = [&](QDialog& form) {
    captions << form.windowTitle();
    if (auto* sheet = dynamic_cast<NursingSheet*>(&form)) rows = sheet->SheetQuery().Rows().RecordCount();
    return 0;
  };
  EXPECT_TRUE(OpenRegisteredForm(kVitalSignsForm, "生命体征监测单", &fx_->Window()));
  // Checked right after the first form, since each further sheet overwrites the count. The
  // starting value of -1 would show that no nursing sheet was opened.
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(OpenRegisteredForm(kOxytocinSheetForm, "催产素静点(待产)记录表", &fx_->Window()));
  EXPECT_TRUE(OpenRegisteredForm(kNursingRecordForm, "护理记录表单", &fx_->Window()));
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList({"Form_SMTZ", "Form_CCSJDJLB", "Form_HLJLBD"}));
  EXPECT_EQ(captions, QStringList({"生命体征监测单", "催产素静点(待产)记录表", "护理记录表单"}));
}

// Each test runs once per engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, NursingSheetTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
