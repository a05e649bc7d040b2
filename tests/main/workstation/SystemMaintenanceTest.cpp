/*
 * Drives the maintenance windows through their widgets and compares what the grid shows with what
 * the database holds. The main fixture prepares one user and two occupations, and the suite runs
 * once for each database engine. Grid edits stay in the window until the save button writes them,
 * so many tests look at both sides of that step. Messages and modal dialogs are recorded by the
 * workstation fixture, whose onModal hook plays the operator while a dialog is open. The last
 * suite opens the maintenance window from the main window's menu.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/workstation/GridPickList.h"
#include "main/workstation/PasswordHash.h"
#include "main/workstation/TForm_PatIdLen.h"
#include "main/workstation/TForm_SJQL.h"
#include "main/workstation/TForm_Wjcd.h"
#include "main/workstation/TForm_Xtwh.h"
#include "main/workstation/TForm_Zck.h"
#include "tests/main/workstation/MainWindowFixture.h"

namespace velmora {
namespace {

using platform::DbKind;

class SystemMaintenanceTest : public ::testing::TestWithParam<DbKind> {
 protected:
  // The engine check precedes the fixture because the fixture is built for that engine. The tests
  // count on the starting data: 张三 with password abc and level 8, and the occupations 教师 in row 0
  // and 工人 in row 1.
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    ws_ = std::make_unique<test::WorkstationFixture>(GetParam());
    ws_->AddUser({"内科", "张三", "abc", "8"});
    Db().Execute("DELETE FROM KV_Occupation");
    Db().Execute("INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('01', 'JS', '', '教师'), "
                 "('02', 'GR', '', '工人')");
  }
  platform::Connection& Db() { return ws_->Db(); }
  // Asks the database, so edits not yet saved are not counted.
  int Count(const QString& sql) { return Db().Scalar(sql).toInt(); }
  // Reads the grid, so unsaved edits are included. Comparing this with Count separates pending
  // changes from stored ones.
  QStringList Column(TForm_Xtwh& form, const QString& field) {
    QStringList values;
    for (int row = 0; row < form.Grid().RowCount(); ++row) values << form.Grid().Value(row, field).toString();
    return values;
  }
  std::unique_ptr<test::WorkstationFixture> ws_;
};

TEST_P(SystemMaintenanceTest, TheTreeNamesTheTablesAndTheNotesFollowTheTable) {
  TForm_Xtwh form(Db());
  form.show();
  EXPECT_EQ(form.windowTitle(), "系统维护");
  ASSERT_EQ(form.TreeView1->topLevelItemCount(), 12);
  EXPECT_EQ(form.TreeView1->topLevelItem(0)->text(0), "职业");
  EXPECT_EQ(form.TreeView1->topLevelItem(11)->text(0), "病区");
  EXPECT_FALSE(form.GroupBox1->isVisible());
  form.ShowTable("病历类型");
  EXPECT_TRUE(form.Memo1->isVisible());
  EXPECT_FALSE(form.Memo2->isVisible());
  form.ShowTable("操作员");
  EXPECT_TRUE(form.Memo2->isVisible());
  EXPECT_TRUE(form.Memo2->toPlainText().startsWith("    1、操作员的“级别”代表医师的级别高低"));
  EXPECT_EQ(Column(form, "UserName"), QStringList{"张三"});  // "Manager" is never listed
  form.ShowTable("职业");
  EXPECT_FALSE(form.GroupBox1->isVisible());
  // Columns are looked up by field name, while the header shows the Chinese title for the same
  // column.
  const int name = form.Grid().Rows().Rows().FieldIndex("Occupation");
  EXPECT_EQ(form.Grid().Model()->headerData(name, Qt::Horizontal).toString(), "职业");
}

TEST_P(SystemMaintenanceTest, EditsArePendingUntilSavedAndLostWithAnotherTable) {
  TForm_Xtwh form(Db());
  form.show();
  // Selecting an item from code emits no click signal, so the click handler is called directly
  // afterwards.
  form.TreeView1->setCurrentItem(form.TreeView1->topLevelItem(0));
  form.TreeView1Click();
  ASSERT_EQ(form.CurrentTable(), "职业");
  form.Grid().SetValue(0, "Occupation", "教员");
  // Going to another table and back loads the rows again, which is what discards the pending edit.
  form.ShowTable("民族");
  form.ShowTable("职业");
  EXPECT_EQ(Column(form, "Occupation"), (QStringList{"教师", "工人"}));  // the edit was dropped

  form.Grid().SetValue(0, "Occupation", "教员");
  form.CancelButton->trigger();
  EXPECT_EQ(Column(form, "Occupation"), (QStringList{"教师", "工人"}));

  // The new row comes after the two stored ones, hence index 2. The deletion works on the current
  // row, so row 1 (工人) is made current first. The table has two rows before the save and two after
  // it (2 + 1 - 1), so the queries by name are what show that both changes arrived.
  form.AddButton->trigger();
  form.Grid().SetValue(2, "Occupation", "农民");
  form.Grid().SetCurrentRow(1);
  form.DeleteButton->trigger();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Occupation"), 2);
  form.SaveButton->trigger();
  EXPECT_EQ(ws_->MessageTexts().last(), "保存成功!");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Occupation WHERE Occupation IN ('教师', '农民')"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Occupation WHERE Occupation = '工人'"), 0);
}

TEST_P(SystemMaintenanceTest, SettingsEditOnlyTheValueWithChoicesOnTheFirstRow) {
  TForm_Xtwh form(Db());
  form.show();
  form.ShowTable("系统设置");
  platform::RecordSetModel* model = form.Grid().Model();
  const platform::RecordSet& rows = form.Grid().Rows().Rows();
  // The flags are read from the model, so this holds however a cell would be opened: by key, by
  // mouse or from code.
  for (const char* field : {"xh", "Type", "Notes"})
    EXPECT_FALSE(model->flags(model->index(0, rows.FieldIndex(field))) & Qt::ItemIsEditable) << field;
  const int value = rows.FieldIndex("Parameter");
  EXPECT_TRUE(model->flags(model->index(0, value)) & Qt::ItemIsEditable);
  EXPECT_EQ(form.DBGridEh1->columnWidth(rows.FieldIndex("Notes")), 150);
  QAbstractItemDelegate* delegate = form.DBGridEh1->itemDelegateForColumn(value);
  ASSERT_NE(delegate, nullptr);
  // Must be declared before the two editors. Locals are destroyed in reverse order, so the editors
  // go first and detach from their parent; the other way round the host would delete them and the
  // unique_ptrs would delete them again.
  QWidget host;
  std::unique_ptr<QWidget> first(delegate->createEditor(&host, {}, model->index(0, value)));
  std::unique_ptr<QWidget> second(delegate->createEditor(&host, {}, model->index(1, value)));
  auto* choices = qobject_cast<QComboBox*>(first.get());
  ASSERT_NE(choices, nullptr);
  EXPECT_EQ(choices->itemText(0), "是");
  EXPECT_EQ(choices->itemText(1), "否");
  // The delegate belongs to the whole column but decides by row: only the first of these two rows
  // gets a combo box.
  EXPECT_EQ(qobject_cast<QComboBox*>(second.get()), nullptr);
}

// Three starting values of InitialPage are told apart on saving. The empty string in row 01
// becomes 无内容 although nobody edited that row, the text in row 02 is kept, and the added row 03,
// whose page was never set, stays NULL.
TEST_P(SystemMaintenanceTest, RecordTypesSavedWithAnEmptyPageGetNoContent) {
  Db().Execute("INSERT INTO KV_MedType (MedId, MedType, Flag, Traces, InitialPage) VALUES ('01', '入院记录', '1', "
               "'1', ''), ('02', '病程记录', '1', '1', 'PAGE')");
  TForm_Xtwh form(Db());
  form.show();
  form.ShowTable("病历类型");
  form.AddButton->trigger();
  form.Grid().SetValue(2, "MedId", "03");
  form.SaveButton->trigger();
  EXPECT_EQ(Db().Scalar("SELECT InitialPage FROM KV_MedType WHERE MedId = '01'").toString(), "无内容");
  EXPECT_EQ(Db().Scalar("SELECT InitialPage FROM KV_MedType WHERE MedId = '02'").toString(), "PAGE");
  EXPECT_TRUE(Db().Scalar("SELECT InitialPage FROM KV_MedType WHERE MedId = '03'").isNull());
}

TEST_P(SystemMaintenanceTest, TheLevelColumnStoresTheNumberOfTheChosenTitle) {
  TForm_Xtwh form(Db());
  form.show();
  form.ShowTable("操作员");
  const int level = form.Grid().Rows().Rows().FieldIndex("Distinction");
  auto* delegate = dynamic_cast<GridKeyListDelegate*>(form.DBGridEh1->itemDelegateForColumn(level));
  ASSERT_NE(delegate, nullptr);
  QWidget host;
  // The delegate is driven by hand in the order a view would use: create the editor, choose an
  // entry, write it to the model. The model then holds the key, not the title, and the save takes
  // that key to the table, where 9 replaces the fixture's 8.
  const QModelIndex cell = form.Grid().Model()->index(0, level);
  std::unique_ptr<QWidget> editor(delegate->createEditor(&host, {}, cell));
  static_cast<QComboBox*>(editor.get())->setCurrentText("副主任医师");
  delegate->setModelData(editor.get(), form.Grid().Model(), cell);
  EXPECT_EQ(delegate->displayText(cell.data(), QLocale()), "主任医师");
  form.SaveButton->trigger();
  EXPECT_EQ(Db().Scalar("SELECT Distinction FROM KV_User WHERE UserName = '张三'").toString(), "9");
}

TEST_P(SystemMaintenanceTest, PasswordsAreSetOnlyFromTheUserGrid) {
  TForm_Xtwh form(Db());
  form.show();
  form.ShowTable("职业");
  // With another table shown there is no operator to set a password for, so a message appears and
  // no dialog opens.
  form.PasswordButton->trigger();
  EXPECT_EQ(ws_->MessageTexts().last(), "请选择操作员后再设置密码！");
  EXPECT_TRUE(ws_->ModalForms().isEmpty());
  form.ShowTable("操作员");
  QString shownUser;
  // Runs in place of the dialog's modal loop, and its return value becomes the dialog's result.
  // The user name has to be read here, while the dialog still exists.
  ws_->onModal = [&](QDialog& dialog) {
    dialog.show();
    shownUser = dialog.findChild<QLineEdit*>("Edit1")->text();
    return 0;
  };
  form.PasswordButton->trigger();
  EXPECT_EQ(ws_->ModalForms().last(), "Form_Szmm");
  EXPECT_EQ(shownUser, "张三");
  // The hook holds a reference to the local shownUser, while ws_ lives on until the fixture is
  // destroyed. It must not stay installed past this function.
  ws_->onModal = nullptr;

  // This table has no rows here, so the deletion has no current row to work on and only reports
  // that.
  form.ShowTable("病区");
  form.DeleteButton->trigger();
  EXPECT_EQ(ws_->MessageTexts().last(), "无记录可删除！");
}

// Types `text` into a grid cell as the operator does: the cell made current, F2, the old text selected, typed over,
// and left with Enter (`commit`) or still open.
void TypeIntoCell(QTableView* grid, int row, int column, const QString& text, bool commit) {
  // The grid needs the focus and a current cell before F2 can open an editor.
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, column));
  QTest::keyClick(grid, Qt::Key_F2);
  // An opened editor takes the focus, so the focus widget is the way to reach it. If the cell did
  // not open, the focus is still on the grid and the second check fails. This works only in an
  // active window. A failed ASSERT leaves just this helper; the calling test goes on.
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, grid);
  // Typing into a line edit would otherwise add to the old text. Other kinds of editor are typed
  // into as they are.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
  test::TypeText(editor, text);
  if (commit) QTest::keyClick(editor, Qt::Key_Return);
}

// 设置密码 is for the user of the row as stored: while 编号 or 用户名称 of the row are changed and not saved (here to
// the administrator's), the password is refused and no user's password changes; after 取消 it is the row's user's.
TEST_P(SystemMaintenanceTest, APasswordIsSetOnlyForTheUserOfTheRowAsStored) {
  // Replaces any administrator row with one whose password is known, so that a change to it would
  // be noticed.
  Db().Execute("DELETE FROM KV_User WHERE UserName = 'Manager'");
  Db().Execute("INSERT INTO KV_User (UserId, UserName, PassWord, MedOffice) VALUES ('0', 'Manager', 'admin', '信息科')");
  const auto password = [this](const char* name) {
    return Db().Scalar("SELECT PassWord FROM KV_User WHERE UserName = :n", {{":n", QString(name)}}).toString();
  };
  TForm_Xtwh form(Db());
  form.show();
  // The focus widget that TypeIntoCell relies on exists only while the application has an active
  // window.
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  form.ShowTable("操作员");
  ASSERT_EQ(Column(form, "UserName"), QStringList{"张三"});
  // Plays an operator who enters a new password and confirms it. Should the window open the dialog
  // in spite of the unsaved row, the password would really be written and the checks below would
  // fail.
  ws_->onModal = [&](QDialog& dialog) {
    dialog.show();
    test::TypeText(dialog.findChild<QLineEdit*>("Edit2"), "hacked");
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    return dialog.result();
  };
  const platform::RecordSet& rows = form.Grid().Rows().Rows();
  // The number is committed in both passes; only the way the name cell is left differs. The
  // messages are cleared because the whole list is compared, so a second message would also fail
  // the test.
  for (bool commit : {true, false}) {  // left with Enter, or the name cell still open when 密码 is pressed
    ws_->Messages().Clear();
    TypeIntoCell(form.DBGridEh1, 0, rows.FieldIndex("UserId"), "0", true);
    TypeIntoCell(form.DBGridEh1, 0, rows.FieldIndex("UserName"), "Manager", commit);
    form.PasswordButton->trigger();
    EXPECT_EQ(ws_->MessageTexts(), QStringList{"此操作员的修改尚未保存，密码未能设置！\n请先保存或取消修改后再设置密码"});
    EXPECT_EQ(password("Manager"), "admin");
    EXPECT_EQ(password("张三"), "abc");
    // Cancelling brings back the stored row, which also gives the second pass the same starting
    // point as the first.
    form.CancelButton->trigger();
    EXPECT_EQ(Column(form, "UserName"), QStringList{"张三"});
  }
  // Nor is a row saved under the administrator's name, however it is spelt.
  ws_->Messages().Clear();
  // Differs from Manager by a leading space and a small m, so the refusal must ignore both case
  // and surrounding spaces.
  TypeIntoCell(form.DBGridEh1, 0, rows.FieldIndex("UserName"), " manager", true);
  form.SaveButton->trigger();
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"用户名称不能为 Manager，未保存！"});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_User WHERE UserName = '张三'"), 1);
  form.CancelButton->trigger();
  ws_->Messages().Clear();
  form.Grid().SetCurrentRow(0);
  form.PasswordButton->trigger();
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"密码设置成功!"});
  // Checked through CheckPassword, since the stored text need not equal what was typed.
  EXPECT_TRUE(CheckPassword("hacked", password("张三")));
  EXPECT_EQ(password("Manager"), "admin");
  ws_->onModal = nullptr;
}

TEST_P(SystemMaintenanceTest, ExternalMenuEntriesReachTheDatabaseOnlyWhenSaved) {
  TForm_Xtwh form(Db());
  form.show();
  form.ShowTable("外接菜单");
  const int path = form.Grid().Rows().Rows().FieldIndex("ExePath");
  // For this table the add button opens an entry dialog instead of appending an empty row. The
  // hook returns a value, so ASSERT cannot be used in it; the explicit return after the failed
  // check keeps a null pointer from being used.
  ws_->onModal = [&](QDialog& dialog) {
    auto* entry = qobject_cast<TForm_Wjcd*>(&dialog);
    EXPECT_NE(entry, nullptr);
    if (!entry) return 0;
    entry->Edit1->setText(" 检查 ");
    entry->Edit2->setText("心电图");
    entry->Edit3->setText("/opt/ward/ecg");
    // The click hands the entry to the grid and empties the box while the dialog is still open.
    // The spaces around 检查 are gone in the grid.
    QTest::mouseClick(entry->Button1, Qt::LeftButton);
    EXPECT_TRUE(entry->Edit1->text().isEmpty());
    return 0;
  };
  form.AddButton->trigger();
  ws_->onModal = nullptr;
  ASSERT_EQ(form.Grid().RowCount(), 1);
  EXPECT_EQ(form.Grid().Value(0, "Menuheader").toString(), "检查");
  EXPECT_FALSE(form.GroupBox1->isVisible());
  // The flags differ within one row: the menu item can be edited in the grid, the program path
  // cannot.
  platform::RecordSetModel* model = form.Grid().Model();
  EXPECT_TRUE(model->flags(model->index(0, form.Grid().Rows().Rows().FieldIndex("Menuitem"))) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->flags(model->index(0, path)) & Qt::ItemIsEditable);
  // The entry is already visible as a grid row but still pending, so the table is empty until the
  // save.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_ExternalMenu"), 0);
  form.SaveButton->trigger();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_ExternalMenu WHERE Menuheader = '检查' AND ExePath = '/opt/ward/ecg'"), 1);
}

TEST_P(SystemMaintenanceTest, DataCleanupDeletesOnlyTheChosenRow) {
  Db().Execute("INSERT INTO KV_PatBasInf (PatId, PatName, InDate) VALUES ('0001', '甲', '2024-01-01 08:00:00'), "
               "('0002', '乙', '2024-01-02 08:00:00')");
  Db().Execute("INSERT INTO KV_MedNote (PatId, PatName, MedType, InDate) VALUES ('0001', '甲', '入院记录', "
               "'2024-01-01 08:00:00')");
  TForm_SJQL cleanup(Db());
  cleanup.show();
  BatchGrid& patients = cleanup.CurrentGrid();
  ASSERT_EQ(patients.RowCount(), 2);
  EXPECT_FALSE(patients.Model()->flags(patients.Model()->index(0, 1)) & Qt::ItemIsEditable);
  patients.SetCurrentRow(0);
  // The first deletion is cancelled to show that both rows return; only the second is saved. The
  // current row is set again in between because the grid has been restored.
  cleanup.DeleteButton->click();
  cleanup.CancelButton->click();
  EXPECT_EQ(patients.RowCount(), 2);
  patients.SetCurrentRow(0);
  cleanup.DeleteButton->click();
  cleanup.SaveButton->click();
  EXPECT_EQ(ws_->MessageTexts().last(), "数据保存成功！");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_PatBasInf"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_MedNote WHERE PatId = '0001'"), 1);  // the records stay
  // The buttons work on the grid of the page in front. This page has no rows, so deleting gives
  // the message instead of a change.
  cleanup.PageControl1->setCurrentIndex(1);
  cleanup.DeleteButton->click();
  EXPECT_EQ(ws_->MessageTexts().last(), "无记录可删除！");
  cleanup.PageControl1->setCurrentIndex(2);
  EXPECT_EQ(cleanup.CurrentGrid().RowCount(), 1);
}

// One run of the length dialog: the numbers put into both tables, the text typed, and the numbers
// expected in both afterwards. The `after` list must be in ascending order because it is compared
// with sorted queries. `stored` tells whether the new length is kept and the success message
// shown; without it, an empty `refusal` means that nothing is shown at all.
struct LengthCase {
  QStringList numbers;
  QString typed;
  QStringList after;
  bool stored;
  QString refusal = {};  // the message shown when nothing is stored
};

TEST_P(SystemMaintenanceTest, TheNumberLengthRewritesBothTables) {
  // Lengthening adds leading zeros and shortening removes them: 00001234 becomes 0000001234 for 10
  // and 001234 for 6. 12345 would need five zeros to reach 10, which is refused. The cases without
  // numbers fit the same limit counted from length 0: 4 is stored, 5 is not.
  const LengthCase cases[] = {
      {{"00001234", "00005678"}, "10", {"0000001234", "0000005678"}, true},
      {{"00001234", "00005678"}, "6", {"001234", "005678"}, true},
      {{"12345"}, "10", {"12345"}, false},       // five zeros and more: nothing
      {{"12345"}, "5", {"12345"}, false},        // the same length
      {{"12345"}, "11", {"12345"}, false},       // more than ten
      {{}, "4", {}, true},
      {{}, "5", {}, false},
      {{"00001234", "00005678"}, "0", {"00001234", "00005678"}, false, "住院号位数不能为0！"},
      {{"00001234"}, "00", {"00001234"}, false, "住院号位数不能为0！"},
  };
  for (const LengthCase& c : cases) {
    Db().Execute("DELETE FROM KV_PatBasInf");
    Db().Execute("DELETE FROM KV_MedNote");
    // No case types 3, so finding 3 afterwards proves that the setting was left alone.
    Db().Execute("UPDATE KV_PatIdLen SET PatIdLen = 3");
    for (const QString& number : c.numbers) {
      Db().Execute("INSERT INTO KV_PatBasInf (PatId) VALUES (:id)", {{":id", number}});
      Db().Execute("INSERT INTO KV_MedNote (PatId) VALUES (:id)", {{":id", number}});
    }
    ws_->Messages().Clear();
    TForm_PatIdLen form(Db());
    form.show();
    EXPECT_EQ(form.Edit1->text(), "3");
    form.Edit1->setText(c.typed);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QStringList patients, records;
    // One query object serves both tables; setting new SQL and opening it again replaces the rows
    // of the first.
    platform::Query rows(Db());
    rows.SetSql("SELECT PatId FROM KV_PatBasInf ORDER BY PatId");
    rows.Open();
    for (auto& row = rows.Rows(); !row.Eof(); row.Next()) patients << row.Text("PatId");
    rows.SetSql("SELECT PatId FROM KV_MedNote ORDER BY PatId");
    rows.Open();
    for (auto& row = rows.Rows(); !row.Eof(); row.Next()) records << row.Text("PatId");
    EXPECT_EQ(patients, c.after) << c.typed.toStdString();
    EXPECT_EQ(records, c.after) << c.typed.toStdString();
    EXPECT_EQ(Db().Scalar("SELECT PatIdLen FROM KV_PatIdLen").toString(), c.stored ? c.typed : QString("3"));
    const QStringList shown = c.stored ? QStringList{"设置成功!"} : c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal};
    EXPECT_EQ(ws_->MessageTexts(), shown) << c.typed.toStdString();
  }
}

TEST_P(SystemMaintenanceTest, TheLengthBoxTakesOnlyDigits) {
  TForm_PatIdLen form(Db());
  form.show();
  form.Edit1->clear();
  // The letter is refused with one message, leaving 12. Backspace passes the key rule without a
  // message and leaves 1, and the 8 makes it 18.
  test::TypeText(form.Edit1, "1a2");
  QTest::keyClick(form.Edit1, Qt::Key_Backspace);
  test::TypeText(form.Edit1, "8");
  EXPECT_EQ(form.Edit1->text(), "18");
  ASSERT_EQ(ws_->MessageTexts(), QStringList{"非法的字符！"});
  EXPECT_EQ(ws_->Messages().Last().Icon(), platform::MB_ICONWARNING);
}

// What an input method commits into the length box goes through the same key rule: full-width digits are those
// digits, Chinese is refused with the same message.
TEST_P(SystemMaintenanceTest, TheLengthBoxTakesAnInputMethodsDigitsAndRefusesItsText) {
  TForm_PatIdLen form(Db());
  form.show();
  form.Edit1->clear();
  // These are full-width digits, and the box must end up with the ordinary ones.
  test::TypeText(form.Edit1, "１０");
  EXPECT_EQ(form.Edit1->text(), "10");
  EXPECT_TRUE(ws_->MessageTexts().isEmpty());
  // Two characters give two messages, so each character is judged by itself.
  test::TypeText(form.Edit1, "八位");
  EXPECT_EQ(form.Edit1->text(), "10");
  EXPECT_EQ(ws_->MessageTexts(), (QStringList{"非法的字符！", "非法的字符！"}));
}

// The database refuses each of the maintenance window's writes in turn: the message says why, "保存成功!" and its
// kin are not shown, and the tables hold what they held.
TEST_P(SystemMaintenanceTest, WritesTheDatabaseRefusesAreReportedAndChangeNothing) {
  Db().Execute("INSERT INTO KV_PatBasInf (PatId, PatName, InDate) VALUES ('00001234', '甲', '2024-01-01 08:00:00')");
  Db().Execute("INSERT INTO KV_MedNote (PatId, PatName, MedType, InDate) VALUES ('00001234', '甲', '入院记录', "
               "'2024-01-01 08:00:00')");
  Db().Execute("UPDATE KV_PatIdLen SET PatIdLen = 8");
  // Each trigger blocks a different window: the occupation grid, the data cleanup and the length
  // dialog. The last is blocked only at KV_MedNote, so changing the patients' numbers is itself
  // allowed and has to be undone together with the refused part.
  test::InstallRefusingTrigger(Db(), GetParam(), "refuse_occupation", "UPDATE", "KV_Occupation", "磁盘已满");
  test::InstallRefusingTrigger(Db(), GetParam(), "refuse_patient", "DELETE", "KV_PatBasInf", "磁盘已满");
  test::InstallRefusingTrigger(Db(), GetParam(), "refuse_record", "UPDATE", "KV_MedNote", "磁盘已满");
  // Exactly one message is demanded, so a success message after the error would fail too. The list
  // is cleared at the end to let the next window start from none.
  const auto refused = [this](const char* what) {
    ASSERT_EQ(ws_->MessageTexts().size(), 1) << what;
    EXPECT_TRUE(ws_->MessageTexts()[0].contains("磁盘已满")) << what << ": " << ws_->MessageTexts()[0].toStdString();
    ws_->Messages().Clear();
  };

  TForm_Xtwh form(Db());
  form.show();
  form.ShowTable("职业");
  form.Grid().SetValue(0, "Occupation", "教员");
  form.SaveButton->trigger();
  refused("maintenance grid");
  // Grid and table differ on purpose here: the refused edit remains in the grid, while the table
  // keeps the old name.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Occupation WHERE Occupation = '教员'"), 0);
  EXPECT_EQ(Column(form, "Occupation"), (QStringList{"教员", "工人"}));  // the edit is still there to save again

  TForm_SJQL cleanup(Db());
  cleanup.show();
  cleanup.CurrentGrid().SetCurrentRow(0);
  cleanup.DeleteButton->click();
  cleanup.SaveButton->click();
  refused("data cleanup");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_PatBasInf"), 1);

  TForm_PatIdLen length(Db());
  length.show();
  // Going from 8 to 10 would have turned 00001234 into 0000001234.
  length.Edit1->setText("10");
  QTest::mouseClick(length.Button1, Qt::LeftButton);
  refused("number length");
  EXPECT_EQ(Db().Scalar("SELECT PatId FROM KV_PatBasInf").toString(), "00001234");  // one command: both or none
  EXPECT_EQ(Db().Scalar("SELECT PatId FROM KV_MedNote").toString(), "00001234");
  EXPECT_EQ(Db().Scalar("SELECT PatIdLen FROM KV_PatIdLen").toString().trimmed(), "8");
}

// Every editable cell of every table of the maintenance window, opened and left without typing, then saved,
// leaves the stored rows as they were: a list cell keeps a value its list does not offer, or no value at all.
TEST_P(SystemMaintenanceTest, CellsOpenedAndLeftChangeNoStoredRow) {
  ws_->AddUser({"外科", "李四", "x", "5"});
  // The rows from here on mix NULLs, empty strings and unusual values, because an editor that puts
  // its own first entry or an empty string in their place would change the row on saving. 未定, for
  // instance, is neither 是 nor 否.
  Db().Execute("UPDATE KV_User SET Headship = NULL, Distinction = '5' WHERE UserName = '李四'");
  Db().Execute("INSERT INTO KV_MedType (MedId, MedType, Flag, Traces) VALUES ('01', '入院记录', '', '7'), "
               "('02', '病程记录', NULL, NULL), ('03', '手术记录', '0', '6')");
  Db().Execute("INSERT INTO KV_Jbbm (ICD, 拼音码, 自定义码, 疾病名称) VALUES ('J18.9', 'FY', NULL, '肺炎')");
  Db().Execute("INSERT INTO KV_OfficeCorrespondence (KvOffice, HisOffice) VALUES ('内科', NULL)");
  Db().Execute("INSERT INTO KV_BedRoom (XH, BedRoom) VALUES ('1', '一病区')");
  Db().Execute("INSERT INTO KV_MainDoctor (DM, PYM, ZDYM, MainDoctor) VALUES ('01', 'ZS', NULL, '张三')");
  Db().Execute("UPDATE KV_System SET Parameter = '未定' WHERE xh = (SELECT MIN(xh) FROM KV_System)");
  // Pairs each tree entry with the end of a SELECT. The ORDER BY is needed because a database
  // promises no row order without it, and the rows are compared as one text before and after.
  const std::vector<std::pair<QString, QString>> tables = {
      {"职业", "KV_Occupation ORDER BY AutoNo"},  {"民族", "KV_Folk ORDER BY AutoNo"},
      {"医师", "KV_MainDoctor ORDER BY AutoNo"},  {"科室", "KV_MedOffice ORDER BY AutoNo"},
      {"婚姻", "KV_Marriage ORDER BY AutoNo"},    {"操作员", "KV_User ORDER BY AutoNo"},
      {"病历类型", "KV_MedType ORDER BY AutoNo"}, {"疾病编码", "KV_Jbbm ORDER BY AutoNo"},
      {"系统设置", "KV_System ORDER BY xh"},      {"科室对应", "KV_OfficeCorrespondence ORDER BY AutoNo"},
      {"病区", "KV_BedRoom ORDER BY AutoNo"}};
  TForm_Xtwh form(Db());
  form.show();
  form.activateWindow();
  // Both ways of opening and leaving a cell are tried on all listed tables. The second round
  // starts from whatever the first has stored.
  for (const test::CellVisit visit : {test::CellVisit::F2ThenEnter, test::CellVisit::DoubleClickThenTab}) {
    for (const auto& [node, table] : tables) {
      SCOPED_TRACE(node.toStdString());
      const std::string before = test::StoredRows(Db(), "SELECT * FROM " + table).join("\n").toStdString();
      form.ShowTable(node);
      const int opened = test::OpenAndLeaveEveryCell(form.DBGridEh1, visit);
      // Without this check the comparison would also succeed if no cell had been opened.
      EXPECT_GT(opened, 0);
      form.SaveButton->trigger();
      EXPECT_EQ(test::StoredRows(Db(), "SELECT * FROM " + table).join("\n").toStdString(), before);
    }
  }
  EXPECT_EQ(Db().Scalar("SELECT MedOffice FROM KV_User WHERE UserName = '李四'").toString(), "外科");
}

// Runs each test above once per engine, with the engine's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, SystemMaintenanceTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

class MaintenanceCommandTest : public test::MainWindowFixture {};

TEST_P(MaintenanceCommandTest, TheSystemMenuOpensTheMaintenanceWindow) {
  WithMainWindow([&](TForm_Zck& window) {
    ASSERT_TRUE(window.MenuItem("系统/系统设置")->isEnabled());
    bool maximised = false;
    // The window state is read inside the hook, while the form is open. The hook refers to the
    // local variable, which is valid because the menu command returns only after the form has
    // closed.
    onForm = [&](QDialog& form) {
      maximised = form.windowState() & Qt::WindowMaximized;
      return 0;
    };
    window.MenuItem("系统/系统设置")->trigger();
    EXPECT_TRUE(maximised);
  });
  EXPECT_TRUE(Ws().ModalForms().contains("Form_Xtwh"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MaintenanceCommandTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
