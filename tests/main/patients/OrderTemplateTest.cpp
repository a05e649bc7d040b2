// Order templates: saving the workstation's selected lines as a template, and maintaining template heads and
// lines; on both engines.

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/patients/OrderGrids.h"
#include "main/patients/OrderTemplateForms.h"
#include "main/patients/TForm_DoctorZyyz.h"
#include "platform/db/Query.h"
#include "tests/main/patients/OrdersTestSupport.h"

namespace velmora {
namespace {

using namespace patients;
using platform::DbKind;
using velmora::test::OrdersFixture;
using velmora::test::TypeText;

// Fixture for tests that begin with three long-term and three temporary orders and an open
// workstation form. The first few tests copy selected orders into a template; the maintenance
// tests mostly put their own rows into KV_YZMB and use the workstation just as a parent.
class OrderTemplateTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<OrdersFixture>(GetParam());
    for (int line = 1; line <= 3; ++line) {
      // The long-term texts are plain, while the temporary ones below are padded with blanks so
      // that a test can see them trimmed on copying.
      fx_->AddOrder(OrderKind::LongTerm, {1, line, QString("长期%1").arg(line)});
      fx_->AddOrder(OrderKind::Temporary, {1, line, QString(" 临时%1 ").arg(line)});
    }
    // All long-term lines get the same values, so a copied column can be compared with one value
    // repeated three times.
    fx_->Db().Execute("UPDATE KV_cqyz SET Dm = 'Y001', ycjl = 0.5, Jg = 4, Jjje = 8, JJzl = 2, zxpl = 'qd'");
    // The item code is filled in on purpose: a template line with a null dm then proves that the
    // code was left out, not that the order had none.
    fx_->Db().Execute("UPDATE KV_lsyz SET Dm = 'Y002', zxpl = ' st '");
    // Created after the orders are stored and changed, so that the grids show the final rows.
    workstation_ = std::make_unique<TForm_DoctorZyyz>(fx_->Window());
    OrdersFixture::ShowActive(*workstation_);
  }

  // Adds rows to the selection one at a time, in the order given, without clearing earlier ones.
  // That order matters, because the saved template numbers its lines by it.
  void Select(QTableView* grid, std::initializer_list<int> rows) {
    for (int row : rows)
      grid->selectionModel()->select(grid->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Call Select first: the form takes over the lines that are selected in the workstation when it
  // opens. The workstation is its Qt parent, but the returned pointer owns it and deletes it
  // first, which detaches it from the parent.
  std::unique_ptr<TForm_YZMB> OpenSaveForm() {
    auto form = std::make_unique<TForm_YZMB>(*workstation_, workstation_.get());
    OrdersFixture::ShowActive(*form);
    return form;
  }

  // Rows a test wants to see in the list must be in KV_YZMB before this call, since the form reads
  // the templates as it opens.
  std::unique_ptr<TForm_WHYZMB> OpenMaintenance() {
    auto form = std::make_unique<TForm_WHYZMB>(fx_->Window(), workstation_.get());
    OrdersFixture::ShowActive(*form);
    return form;
  }

  // Returns one column of the stored template lines, ordered by template number, line number and
  // then AutoNo for ties. Column and condition are pasted into the SQL as they stand, so they must
  // be valid SQL text.
  QStringList TemplateColumn(const QString& column, const QString& condition = "1 = 1") {
    platform::Query query(fx_->Db());
    query.SetSql("SELECT " + column + " FROM KV_YZMB WHERE " + condition + " ORDER BY mbbh, mbxh, AutoNo");
    query.Open();
    QStringList values;
    // A null is written as "<null>" to keep it apart from an empty string; the test of a new
    // template head expects one of each.
    for (auto& rows = query.Rows(); !rows.Eof(); rows.Next())
      values << (rows.Value(column).isNull() ? QString("<null>") : rows.Text(column));
    return values;
  }

  static void Fill(TForm_YZMB& form, const QString& name, const QString& pinyin, const QString& code) {
    form.Edit1->setText(name);
    form.Edit2->setText(pinyin);
    form.Edit3->setText(code);
  }

  // Members are destroyed in reverse order, so the workstation goes before the fixture whose
  // window and database it uses.
  std::unique_ptr<OrdersFixture> fx_;
  std::unique_ptr<TForm_DoctorZyyz> workstation_;
};

TEST_P(OrderTemplateTest, SelectedLongTermLinesBecomeOneNumberedTemplate) {
  Select(workstation_->DBGridEh1, {0, 2, 1});
  auto form = OpenSaveForm();
  QStringList owners;
  for (int i = 0; i < form->ComboBox1->count(); ++i) owners << form->ComboBox1->itemText(i);
  EXPECT_EQ(owners, (QStringList{"张三", "内科", "全院"}));
  EXPECT_EQ(form->ComboBox1->currentText(), "张三");
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 3);
  Fill(*form, "肺炎", "FY", "fy1");
  // The number follows the clock, so it is taken before and after the save and the stored one must
  // lie between them. Comparing strings works because the numbers are all digits and equally long.
  const QString before = NewTemplateNumber();
  form->AdvToolBarButton1->click();
  const QString after = NewTemplateNumber();
  EXPECT_EQ(fx_->LastMessage().text, "数据保存成功！");
  const QStringList numbers = TemplateColumn("mbbh");
  ASSERT_EQ(numbers.size(), 3);
  EXPECT_EQ(numbers[0].size(), 14);
  EXPECT_TRUE(numbers[0] >= before && numbers[0] <= after);
  // One number is shared by all three lines; that is what makes them a single template.
  EXPECT_EQ(QStringList(3, numbers[0]), numbers);
  EXPECT_EQ(TemplateColumn("mbxh"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(TemplateColumn("yzlr"), (QStringList{"长期1", "长期3", "长期2"}));  // in the order of the selection
  EXPECT_EQ(TemplateColumn("mbmc"), QStringList(3, "肺炎"));
  EXPECT_EQ(TemplateColumn("mbzdym"), QStringList(3, "fy1"));
  EXPECT_EQ(TemplateColumn("HoldOperator"), QStringList(3, "张三"));
  EXPECT_EQ(TemplateColumn("Operator"), QStringList(3, "张三"));
  EXPECT_EQ(TemplateColumn("dm"), QStringList(3, "Y001"));
  EXPECT_EQ(TemplateColumn("jjje"), QStringList(3, "8"));
  EXPECT_EQ(TemplateColumn("ycjl"), QStringList(3, "0.5"));
  // Saving does not close the form.
  EXPECT_TRUE(form->isVisible());
}

TEST_P(OrderTemplateTest, TemporaryLinesAreCopiedTrimmedAndWithoutItemCode) {
  // The current tab decides which orders are copied, so it has to be switched before the save form
  // opens.
  workstation_->PageControl1->setCurrentIndex(1);
  Select(workstation_->DBGridEh3, {0});
  auto form = OpenSaveForm();
  Fill(*form, "临时", "LS", "ls");
  // Index 2 is 全院 in the owner list (operator, department, whole hospital), and it ends up in
  // HoldOperator.
  form->ComboBox1->setCurrentIndex(2);
  form->AdvToolBarButton1->click();
  EXPECT_EQ(TemplateColumn("yzlr"), QStringList{"临时1"});
  EXPECT_EQ(TemplateColumn("zxpl"), QStringList{"st"});
  EXPECT_EQ(TemplateColumn("dm"), QStringList{"<null>"});
  EXPECT_EQ(TemplateColumn("HoldOperator"), QStringList{"全院"});
}

TEST_P(OrderTemplateTest, AnEmptyHeadFieldStopsTheSave) {
  Select(workstation_->DBGridEh1, {0});
  auto form = OpenSaveForm();
  Fill(*form, "肺炎", "FY", "");
  form->AdvToolBarButton1->click();
  // Just the custom code is empty, yet the message names all three fields: there is one fixed text
  // for any missing head field.
  EXPECT_EQ(fx_->LastMessage().text, "请输入模板名称\r请输入模板拼音码\r请输入模板自定义码");
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_YZMB").toInt(), 0);
}

TEST_P(OrderTemplateTest, CancelDeleteAndShowWorkOnThePendingLines) {
  Select(workstation_->DBGridEh1, {0, 1});
  auto form = OpenSaveForm();
  form->AdvToolBarButton5->click();  // removes the current line without asking
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 1);
  // Empties the pending list, so the next delete has nothing to remove and must answer with a
  // message.
  form->AdvToolBarButton4->click();
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 0);
  form->AdvToolBarButton5->click();
  EXPECT_EQ(fx_->LastMessage().text, "无记录可删除！");
  // Copies the workstation's selection again. Deleting and cancelling touched just the pending
  // copies, so both lines come back.
  form->AdvToolBarButton3->click();
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 2);
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  // The two long-term rows remain selected on their own tab, but the copy follows the tab that is
  // current.
  workstation_->PageControl1->setCurrentIndex(2);
  form->AdvToolBarButton3->click();
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 0);  // nothing is copied from the browse tab
}

TEST_P(OrderTemplateTest, TheWorkstationOpensBothTemplateForms) {
  QStringList captions;
  // Returning Rejected ends each modal call at once, so both buttons can be clicked in a row; the
  // title is noted while the dialog exists.
  fx_->Workstation().onModal = [&](QDialog& form) {
    captions << form.windowTitle();
    return int(QDialog::Rejected);
  };
  workstation_->AdvToolBarButton2->click();
  workstation_->AdvToolBarButton3->click();
  EXPECT_EQ(fx_->Workstation().ModalForms(), (QStringList{"Form_YZMB", "Form_WHYZMB"}));
  EXPECT_EQ(captions, (QStringList{"医嘱模板", "维护医嘱模板"}));
}

TEST_P(OrderTemplateTest, MaintenanceShowsATemplatesLinesAndAddsLinesToIt) {
  // The second line is inserted before the first, so insertion order and line number differ.
  fx_->AddTemplateLine("20240101120000", 2, "肺炎", "李四", "第二行", 0, "李四");
  fx_->AddTemplateLine("20240101120000", 1, "肺炎", "李四", "第一行", 0, "李四");
  fx_->AddTemplateLine("20240102120000", 1, "感冒", "张三", "感冒行");
  auto form = OpenMaintenance();
  // Three stored lines make two rows here: the upper grid lists one row per template number.
  ASSERT_EQ(form->DBGridEh2->model()->rowCount(), 2);
  SetCurrentViewRow(form->DBGridEh2, 0);
  // A real mouse click in the middle of the current cell, so that the grid's own handling fills
  // the head fields and loads the template's lines.
  QTest::mouseClick(form->DBGridEh2->viewport(), Qt::LeftButton, {},
                    form->DBGridEh2->visualRect(form->DBGridEh2->currentIndex()).center());
  EXPECT_EQ(form->Edit1->text(), "肺炎");
  EXPECT_EQ(form->Edit4->text(), "20240101120000");
  EXPECT_EQ(form->Edit5->text(), "1");
  EXPECT_EQ(form->Edit6->text(), "20240101120000");
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 2);
  form->AdvToolBarButton8->click();
  // The reference is kept for the whole test and still serves after a line is removed and added
  // again. Index 2 is the appended line, behind the two loaded ones.
  platform::RecordSet& lines = form->ADOQuery2.Rows();
  lines.SetValueAt(2, lines.FieldIndex("mbxh"), 3);
  lines.SetValueAt(2, lines.FieldIndex("yzlr"), "第三行");
  form->AdvToolBarButton11->click();  // removes the new current line, pending
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 2);
  form->AdvToolBarButton8->click();
  lines.SetValueAt(2, lines.FieldIndex("mbxh"), 3);
  lines.SetValueAt(2, lines.FieldIndex("yzlr"), "第三行");
  form->AdvToolBarButton9->click();
  EXPECT_EQ(fx_->LastMessage().text, "数据保存成功！");
  EXPECT_EQ(TemplateColumn("yzlr", "mbbh = '20240101120000'"), (QStringList{"第一行", "第二行", "第三行"}));
  // The new line belongs to 张三 although the existing ones belong to 李四, while its template name
  // comes from the head.
  EXPECT_EQ(TemplateColumn("HoldOperator", "yzlr = '第三行'"), QStringList{"张三"});
  EXPECT_EQ(TemplateColumn("mbmc", "yzlr = '第三行'"), QStringList{"肺炎"});
}

// Down moves through the template's lines and stops on the last one: it never appends a line.
TEST_P(OrderTemplateTest, DownOnTheLastLineAddsNoLine) {
  fx_->AddTemplateLine("20240101120000", 1, "肺炎", "李四", "第一行", 0, "李四");
  fx_->AddTemplateLine("20240101120000", 2, "肺炎", "李四", "第二行", 0, "李四");
  auto form = OpenMaintenance();
  SetCurrentViewRow(form->DBGridEh2, 0);
  QTest::mouseClick(form->DBGridEh2->viewport(), Qt::LeftButton, {},
                    form->DBGridEh2->visualRect(form->DBGridEh2->currentIndex()).center());
  QTableView* grid = form->DBGridEh1;
  ASSERT_EQ(grid->model()->rowCount(), 2);
  // The grid's model has its columns in the order of the record set's fields, so a field index can
  // be used directly as a model column.
  const int column = form->ADOQuery2.Rows().FieldIndex("yzlr");
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, column));
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  // Two presses beyond the end: the first already stands on the last row, and neither may move on
  // or append.
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->model()->rowCount(), 2);
  // The record set is counted as well as the grid, so a line added behind the view would show too.
  EXPECT_EQ(form->ADOQuery2.RecordCount(), 2);
  form->AdvToolBarButton9->click();  // 保存 of the lines: nothing was added
  EXPECT_EQ(TemplateColumn("yzlr", "mbbh = '20240101120000'"), (QStringList{"第一行", "第二行"}));
}

TEST_P(OrderTemplateTest, EnterInALineCellStoresItOnceAndMovesToTheNextColumn) {
  fx_->AddTemplateLine("20240101120000", 1, "肺炎", "李四", "第一行", 0, "李四");
  auto form = OpenMaintenance();
  SetCurrentViewRow(form->DBGridEh2, 0);
  QTest::mouseClick(form->DBGridEh2->viewport(), Qt::LeftButton, {},
                    form->DBGridEh2->visualRect(form->DBGridEh2->currentIndex()).center());
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 1);
  QTableView* grid = form->DBGridEh1;
  const int column = form->ADOQuery2.Rows().FieldIndex("yzlr");
  ASSERT_GE(column, 0);
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, column));
  // F2 opens the cell editor, which takes the focus; that is how the test gets hold of it.
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClicks(editor, "line 1b");
  QTest::keyClick(editor, Qt::Key_Return);  // a Qt warning (an editor closed twice) fails the test
  // Lets Qt finish closing the editor before the results are read, so that events still queued
  // take effect within the test.
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ADOQuery2.Rows().TextAt(0, "yzlr"), "line 1b");
  // Enter goes on to another column of the same row, not down to the next line.
  EXPECT_NE(grid->currentIndex().column(), column);
  EXPECT_EQ(grid->currentIndex().row(), 0);
}

// Every editable cell of a template's lines, opened and left without typing, then saved: the doses, amounts and
// prices keep their own digits (every order copied from the template would carry a rounded dose otherwise).
TEST_P(OrderTemplateTest, LineCellsOpenedAndLeftChangeNoStoredLine) {
  fx_->AddTemplateLine("20240101120000", 1, "肺炎", "李四", "第一行", 12.345, "李四");
  fx_->AddTemplateLine("20240101120000", 2, "肺炎", "李四", "第二行", 0, "李四");
  // Values with three decimals are used because rounding to two would alter them, and the
  // comparison of the stored rows would then fail.
  fx_->Db().Execute("UPDATE KV_YZMB SET ycjl = 0.125, ytyl = 0.375, jg = 0.125 WHERE mbxh = 1");
  fx_->Db().Execute("UPDATE KV_YZMB SET ycjl = NULL, zxpl = NULL, yzlx = '其他' WHERE mbxh = 2");
  const QString sql = "SELECT * FROM KV_YZMB ORDER BY AutoNo";
  // The whole table is taken as one text, in the fixed order of AutoNo, and compared again after
  // each pass.
  const std::string before = test::StoredRows(fx_->Db(), sql).join("\n").toStdString();
  auto form = OpenMaintenance();
  // The editor is left once by Enter and once by Tab. The template is clicked again in each round,
  // so the second pass works on lines chosen afresh.
  for (const test::CellVisit visit : {test::CellVisit::F2ThenEnter, test::CellVisit::DoubleClickThenTab}) {
    SetCurrentViewRow(form->DBGridEh2, 0);
    QTest::mouseClick(form->DBGridEh2->viewport(), Qt::LeftButton, {},
                      form->DBGridEh2->visualRect(form->DBGridEh2->currentIndex()).center());
    ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 2);
    // Guards against an empty pass: if no cell could be opened, the comparison below would succeed
    // without testing anything.
    EXPECT_GT(test::OpenAndLeaveEveryCell(form->DBGridEh1, visit), 10);
    form->AdvToolBarButton9->click();
    EXPECT_EQ(test::StoredRows(fx_->Db(), sql).join("\n").toStdString(), before);
  }
}

// A dose typed into a template line keeps its digits; what is not a number is refused naming the column.
TEST_P(OrderTemplateTest, LineNumberCellsTakeTheTypedDigitsOrRefuseNamingTheColumn) {
  fx_->AddTemplateLine("20240101120000", 1, "肺炎", "李四", "第一行", 0, "李四");
  auto form = OpenMaintenance();
  SetCurrentViewRow(form->DBGridEh2, 0);
  QTest::mouseClick(form->DBGridEh2->viewport(), Qt::LeftButton, {},
                    form->DBGridEh2->visualRect(form->DBGridEh2->currentIndex()).center());
  // The cases run in order on the same line, so a refused entry expects the value that was there
  // before. "abc" leaves the 0.125 that the full-width digits stored, "十二" leaves 12.345, and
  // 1.2345 with its four decimals leaves the untouched ytyl of 2.
  const struct {
    const char* field;
    const char* typed;
    const char* stored;
    const char* message;
  } cases[] = {
      {"ycjl", "0.375", "0.375", ""},       {"ycjl", "０.１２５", "0.125", ""},
      {"ycjl", "abc", "0.125", "一次剂量必须是数字！"}, {"ytyl", "1.2345", "2", "一天用量最多3位小数！"},
      {"jg", "12.345", "12.345", ""},       {"jg", "十二", "12.345", "单价必须是数字！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    // Messages of the previous case are dropped, so that first() below belongs to this one.
    fx_->Workstation().Messages().Clear();
    const int column = form->ADOQuery2.Rows().FieldIndex(c.field);
    test::TypeIntoCell(form->DBGridEh1, form->DBGridEh1->model()->index(0, column), QString::fromUtf8(c.typed));
    // The save is pressed after refused entries too, and the check reads the database, so a
    // refused value must not slip in this way.
    form->AdvToolBarButton9->click();
    EXPECT_EQ(TemplateColumn(c.field), QStringList{QString::fromUtf8(c.stored)});
    if (*c.message) {
      ASSERT_FALSE(fx_->MessageTexts().isEmpty());
      EXPECT_EQ(fx_->MessageTexts().first(), QString::fromUtf8(c.message));
    }
  }
}

// Another doctor saves a template under the number this new one was given (the same second, at another
// workstation): this one is saved under the next free number, and neither template takes the other's lines.
TEST_P(OrderTemplateTest, ANewTemplateWhoseNumberAnotherDoctorTookMeanwhileTakesTheNext) {
  // A connection of its own, so the competing row arrives from outside the form's connection.
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  auto form = OpenMaintenance();
  form->AdvToolBarButton6->click();
  // The number is already given when the new template is started, which leaves a gap until the
  // save in which another workstation can take it.
  const QString proposed = form->Edit4->text();
  ASSERT_EQ(proposed.size(), 14);
  other.Execute("INSERT INTO KV_YZMB (mbbh, mbxh, mbmc, mbpym, yzlr, HoldOperator, Operator) VALUES (:bh, 1, "
                "'别人的套餐', 'BR', '青霉素', '李四', '李四')",
                {{":bh", proposed}});
  form->Edit1->setText("新套餐");
  form->Edit2->setText("XT");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "数据保存成功！");
  // The next number is plain integer addition, not clock arithmetic: one ending in 59 is followed
  // by one ending in 60.
  const QString next = QString::number(proposed.toLongLong() + 1);
  EXPECT_EQ(form->Edit4->text(), next);
  EXPECT_EQ(fx_->Db().Scalar("SELECT mbmc FROM KV_YZMB WHERE mbbh = :bh", {{":bh", proposed}}).toString(), "别人的套餐");
  EXPECT_EQ(fx_->Db().Scalar("SELECT mbmc FROM KV_YZMB WHERE mbbh = :bh", {{":bh", next}}).toString(), "新套餐");
  // One row for each template: the other doctor's row is neither overwritten nor extended.
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_YZMB").toInt(), 2);
}

TEST_P(OrderTemplateTest, ANewTemplateHeadIsSavedWithoutItsCustomCode) {
  auto form = OpenMaintenance();
  form->AdvToolBarButton6->click();
  EXPECT_TRUE(form->NewTemplateMode());
  // While a new template is being entered, starting another one and deleting are both blocked.
  EXPECT_FALSE(form->AdvToolBarButton6->isEnabled());
  EXPECT_FALSE(form->AdvToolBarButton5->isEnabled());
  EXPECT_EQ(form->Edit4->text().size(), 14);
  EXPECT_EQ(form->DBGridEh2->model()->rowCount(), 0);
  // Blanks count as empty, so this name is refused just like a missing one.
  form->Edit1->setText("  ");
  form->Edit2->setText("XT");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "请输入模板名称\r请输入模板拼音码\r请输入模板自定义码");
  form->Edit1->setText("新套餐");
  // The custom code in Edit3 is never filled in, and the save still succeeds: name and pinyin are
  // enough, although the message above names the code too.
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "数据保存成功！");
  EXPECT_FALSE(form->NewTemplateMode());
  EXPECT_TRUE(form->AdvToolBarButton6->isEnabled());
  EXPECT_EQ(TemplateColumn("mbmc"), QStringList{"新套餐"});
  EXPECT_EQ(TemplateColumn("mbbh"), QStringList{form->Edit4->text()});
  // The missing code is stored as an empty string, whereas the owner below stays null.
  EXPECT_EQ(TemplateColumn("mbzdym"), QStringList{""});
  EXPECT_EQ(TemplateColumn("HoldOperator"), QStringList{"<null>"});
}

TEST_P(OrderTemplateTest, RemovingATemplateIsPendingUntilSavedAndTakesAllItsLines) {
  fx_->AddTemplateLine("20240101120000", 1, "肺炎", "张三", "第一行");
  fx_->AddTemplateLine("20240101120000", 2, "肺炎", "张三", "第二行");
  fx_->AddTemplateLine("20240102120000", 1, "感冒", "张三", "感冒行");
  auto form = OpenMaintenance();
  SetCurrentViewRow(form->DBGridEh2, 0);
  form->AdvToolBarButton5->click();
  // Deleting has changed just the list on screen; all three rows are still stored.
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_YZMB").toInt(), 3);
  form->AdvToolBarButton4->click();  // 取消
  EXPECT_EQ(form->DBGridEh2->model()->rowCount(), 2);
  SetCurrentViewRow(form->DBGridEh2, 0);
  form->AdvToolBarButton5->click();
  // The save carries out the pending removal by template number, so both lines of 肺炎 go although
  // one list row was deleted.
  form->AdvToolBarButton1->click();
  EXPECT_EQ(TemplateColumn("yzlr"), QStringList{"感冒行"});
}

// A line added after the head's pinyin was retyped carries the new pinyin: removing the template still takes every
// line of its number, and one removed meanwhile at another workstation is said so, not reported saved.
TEST_P(OrderTemplateTest, RemovingATemplateTakesLinesOfAnotherPinyinTooAndAGoneOneIsNotReportedSaved) {
  fx_->AddTemplateLine("20240101120000", 1, "肺炎", "张三", "第一行");
  fx_->AddTemplateLine("20240102120000", 1, "感冒", "张三", "感冒行");
  auto form = OpenMaintenance();
  SetCurrentViewRow(form->DBGridEh2, 0);
  QTest::mouseClick(form->DBGridEh2->viewport(), Qt::LeftButton, {},
                    form->DBGridEh2->visualRect(form->DBGridEh2->currentIndex()).center());
  form->Edit2->selectAll();
  // Typed over the selected text, so the line added next takes the new pinyin while the stored
  // first line keeps the old one.
  TypeText(form->Edit2, "FYX");
  form->AdvToolBarButton8->click();
  platform::RecordSet& lines = form->ADOQuery2.Rows();
  lines.SetValueAt(1, lines.FieldIndex("mbxh"), 2);
  lines.SetValueAt(1, lines.FieldIndex("yzlr"), "第二行");
  form->AdvToolBarButton9->click();
  // A precondition for the rest: the template must really have two lines of differing pinyin, or
  // the removal below would prove nothing.
  ASSERT_EQ(TemplateColumn("yzlr", "mbbh = '20240101120000'"), (QStringList{"第一行", "第二行"}));
  // Reloads the list from the database before the template is deleted.
  form->AdvToolBarButton7->click();  // 刷新
  SetCurrentViewRow(form->DBGridEh2, 0);
  form->AdvToolBarButton5->click();
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "数据保存成功！");
  EXPECT_EQ(TemplateColumn("yzlr"), QStringList{"感冒行"});

  form->AdvToolBarButton7->click();
  SetCurrentViewRow(form->DBGridEh2, 0);
  form->AdvToolBarButton5->click();
  fx_->Db().Execute("DELETE FROM KV_YZMB");  // removed at another workstation
  form->AdvToolBarButton1->click();
  // Just the success text is ruled out; the wording shown instead is left open.
  EXPECT_NE(fx_->LastMessage().text, "数据保存成功！");
}

TEST_P(OrderTemplateTest, ShowListsTheOperatorsLinesWithFixedNumbers) {
  fx_->AddTemplateLine("20240101120000", 1, "肺炎", "张三", "我的");
  // A line owned by the whole hospital, which must not appear among the operator's own lines.
  fx_->AddTemplateLine("20240102120000", 1, "感冒", "全院", "全院的");
  auto form = OpenMaintenance();
  form->AdvToolBarButton3->click();
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 1);
  const int number = form->ADOQuery2.Rows().FieldIndex("mbxh");
  const int content = form->ADOQuery2.Rows().FieldIndex("yzlr");
  auto* model = form->DBGridEh1->model();
  // In this listing the line number and the template number are locked, and the content stays
  // editable.
  EXPECT_FALSE(model->flags(model->index(0, number)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->flags(model->index(0, content)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->flags(model->index(0, form->ADOQuery2.Rows().FieldIndex("mbbh"))) & Qt::ItemIsEditable);
}

TEST_P(OrderTemplateTest, ARefusedLineSaveShowsTheDatabasesTextAndKeepsTheChanges) {
  // The trigger rejects any INSERT into the template table with a text of its own, which makes the
  // save fail inside the database and not in the form's checks.
  test::InstallRefusingTrigger(fx_->Db(), GetParam(), "refuse_lines", "INSERT", "KV_YZMB", "模板行被拒绝");
  auto form = OpenMaintenance();
  form->AdvToolBarButton8->click();
  form->AdvToolBarButton9->click();
  EXPECT_TRUE(fx_->LastMessage().text.contains("模板行被拒绝"));
  EXPECT_EQ(fx_->LastMessage().title, "提示");
  // The new line remains pending after the failure, so the user's input is not lost and can be
  // saved again.
  EXPECT_TRUE(form->ADOQuery2.Rows().HasPendingChanges());
}

// Runs each test of the fixture once per engine and puts the engine's name into the test name.
INSTANTIATE_TEST_SUITE_P(Engines, OrderTemplateTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
