// Executing and stopping orders: the four forms opened from the order workstation, their lists by state, ticks,
// the written signatures and times, the messages and the workstation's refresh; on both engines.

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "main/patients/OrderActionForms.h"
#include "main/patients/TForm_DoctorZyyz.h"
#include "tests/main/patients/OrdersTestSupport.h"

namespace velmora {
namespace {

using namespace patients;
using platform::DbKind;
using velmora::test::OrderRow;
using velmora::test::OrdersFixture;
using velmora::test::TypeText;

// Runs each test on one database engine. The action form opens modally from a click on the
// workstation, so a test first hands OnActionForm the steps to take in it and only then clicks;
// what the form held and whether it stayed open are read from shownLists_ and stayedOpen_
// afterwards.
class OrderActionTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    // The engine check comes first because the fixture below is built on that engine.
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<OrdersFixture>(GetParam());
  }

  // The caller owns the form. As a local of the test it is destroyed before fx_, whose window it
  // was built with.
  std::unique_ptr<TForm_DoctorZyyz> OpenWorkstation() {
    auto form = std::make_unique<TForm_DoctorZyyz>(fx_->Window());
    OrdersFixture::ShowActive(*form);
    return form;
  }

  // Runs `act` on the action form the button opens, shown as the operator sees it.
  void OnActionForm(std::function<void(OrderActionForm&)> act) {
    // The hook keeps its own copy of `act`, but the tests' lambdas capture their locals by
    // reference, so those locals must live until the click. A dialog that is no OrderActionForm
    // makes the cast throw std::bad_cast.
    fx_->Workstation().onModal = [this, act](QDialog& dialog) {
      auto& form = dynamic_cast<OrderActionForm&>(dialog);
      form.show();
      act(form);
      // The list is read after `act` has run, and it still holds the lines the step has just
      // written: the temporary test expects 皮试 here after executing it.
      shownLists_.push_back(Contents(form));
      // Read before hide(), which would make it false in any case. A form that closed itself after
      // a successful step is already invisible here.
      const bool open = form.isVisible();
      form.hide();
      stayedOpen_.push_back(open);
      // The result is Accepted even when the form stayed open, so tests must look at stayedOpen_
      // to tell the two apart.
      return int(QDialog::Accepted);
    };
  }

  static QStringList Contents(OrderActionForm& form) {
    QStringList contents;
    for (const OrderLine& line : form.Lines()) contents << line.yzlr;
    return contents;
  }

  // Ticks a line through the model, as its check box in column 0 would. Rows count from 0 in the
  // order of the form's list, not of the table: a line the form leaves out has no row.
  static void Tick(OrderActionForm& form, int row) {
    auto* model = form.DBGridEh1->model();
    model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
  }

  // Reads one field of the order with the given text, so a test must keep its texts distinct
  // within a table. Names of tables and columns cannot be bound as parameters and are joined into
  // the statement; the text is bound. A NULL field comes back as an empty string, so comparing
  // with "" covers both.
  QString Column(OrderKind kind, const QString& column, const QString& content) {
    return fx_->Db()
        .Scalar("SELECT " + column + " FROM " + OrderTable(kind) + " WHERE yzlr = :c", {{":c", content}})
        .toString();
  }

  std::unique_ptr<OrdersFixture> fx_;
  // Grows together with stayedOpen_, one entry for each action form opened, so the same index in
  // both means the same form.
  std::vector<QStringList> shownLists_;
  std::vector<bool> stayedOpen_;
};

TEST_P(OrderActionTest, TheNurseExecutesTickedLongTermLinesOfEveryAdmission) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "新开"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 2, "昨天执行", "护士乙"});
  // An older line in another group; it must be listed and executed together with the newer ones.
  fx_->AddOrder(OrderKind::LongTerm, {2, 1, "上次入院", "", "", "", "2023-05-01 10:00:00"});
  // This line and the next already carry a doctor's stop, one by a doctor and one by a transfer,
  // and must stay out of the list even though the second has never been executed by a nurse.
  fx_->AddOrder(OrderKind::LongTerm, {3, 1, "医生已停", "护士乙", "李医生"});
  fx_->AddOrder(OrderKind::LongTerm, {3, 2, "转科已停", "", kTransferStop, kTransferStop});
  auto workstation = OpenWorkstation();
  workstation->ComboBox20->setEditText("护士甲");
  QString stamp;
  OnActionForm([&](OrderActionForm& form) {
    EXPECT_EQ(form.windowTitle(), "执行长期医嘱");
    EXPECT_EQ(form.tb1->text(), "执行");
    EXPECT_EQ(form.DBGridEh1->model()->headerData(0, Qt::Horizontal).toString(), "是否执行");
    // Taken before the step, so that the time in the database can be compared with the field's
    // text and not with the clock at the click.
    stamp = form.Edit1->text();
    form.tb4->click();  // 全选
    form.tb1->click();
  });
  // The click returns only after the hook has run, so the lines below can read its results.
  workstation->tb7->click();
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList{"Form_Zxcqyz"});
  EXPECT_EQ(shownLists_.at(0), (QStringList{"新开", "昨天执行", "上次入院"}));
  EXPECT_FALSE(stayedOpen_.at(0));
  EXPECT_EQ(fx_->LastMessage().text, "长期医嘱执行成功\r成功执行3行");
  // 19 characters are a date and time with seconds, such as 2024-01-04 08:00:00.
  EXPECT_EQ(stamp.size(), 19);
  // 昨天执行 started with another nurse's name; a long-term line may be executed again, and the new
  // name replaces the old one.
  for (const char* content : {"新开", "昨天执行", "上次入院"}) {
    EXPECT_EQ(Column(OrderKind::LongTerm, "gzhs", content), "护士甲") << content;
    EXPECT_EQ(Column(OrderKind::LongTerm, "zhzxsj", content), stamp) << content;
  }
  EXPECT_EQ(Column(OrderKind::LongTerm, "gzhs", "医生已停"), "护士乙");
  // The workstation's list of the admission shows the execution.
  bool shown = false;
  // Searches all cells for the name, so the check does not depend on the position of the nurse's
  // column.
  for (int row = 0; row < workstation->DBGridEh1->model()->rowCount(); ++row)
    for (int column = 0; column < workstation->DBGridEh1->model()->columnCount(); ++column)
      shown |= workstation->DBGridEh1->model()->index(row, column).data().toString() == "护士甲";
  EXPECT_TRUE(shown);
}

TEST_P(OrderActionTest, WithoutATickNothingIsWrittenAndTheFormStaysOpen) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "新开"});
  auto workstation = OpenWorkstation();
  OnActionForm([&](OrderActionForm& form) {
    form.tb1->click();
    // Checked inside the hook, because the second attempt below ends with the same message and
    // would hide a first one that was missing.
    EXPECT_EQ(fx_->LastMessage().text, "没有选择需要执行的长期医嘱");
    form.tb4->click();
    EXPECT_TRUE(form.Ticked(0));
    // tb5 takes back the ticks of tb4, so the next click on tb1 tests ticks that were removed, not
    // only ticks never set.
    form.tb5->click();
    EXPECT_FALSE(form.Ticked(0));
    form.tb1->click();
  });
  workstation->tb7->click();
  EXPECT_TRUE(stayedOpen_.at(0));
  EXPECT_EQ(fx_->LastMessage().text, "没有选择需要执行的长期医嘱");
  EXPECT_EQ(Column(OrderKind::LongTerm, "gzhs", "新开"), "");
}

TEST_P(OrderActionTest, ExecutingAgainKeepsOnlyTheLastNurseAndTime) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "每日", "护士乙"});
  // Gives the line an earlier execution time, so that the test can see it replaced. Without a
  // WHERE clause it reaches the whole table, which holds one line here.
  fx_->Db().Execute("UPDATE KV_cqyz SET zhzxsj = '2024-01-03 08:00:00'");
  auto workstation = OpenWorkstation();
  OnActionForm([&](OrderActionForm& form) {
    // The operator may change the time; the field's text is what is written.
    form.Edit1->setText("2024-01-04 08:00:00");
    Tick(form, 0);
    form.tb1->click();
  });
  workstation->tb7->click();
  // The test leaves the nurse's box alone, so this is the name the box opens with.
  EXPECT_EQ(Column(OrderKind::LongTerm, "gzhs", "每日"), "张三");
  EXPECT_EQ(Column(OrderKind::LongTerm, "zhzxsj", "每日"), "2024-01-04 08:00:00");
}

TEST_P(OrderActionTest, TemporaryLinesAreExecutedOnceFromTheTemporaryTab) {
  fx_->AddOrder(OrderKind::Temporary, {1, 1, "皮试"});
  fx_->AddOrder(OrderKind::Temporary, {1, 2, "已做", "护士乙"});
  auto workstation = OpenWorkstation();
  // The tab decides which form tb7 opens: here the temporary one, on the first tab the long-term
  // one.
  workstation->PageControl1->setCurrentIndex(1);
  OnActionForm([&](OrderActionForm& form) {
    EXPECT_EQ(form.windowTitle(), "执行临医嘱");
    EXPECT_EQ(form.DBGridEh1->model()->columnCount(), 11);
    // Row 0 is 皮试, the only line listed: 已做 already has a nurse, and a temporary line is executed
    // only once.
    Tick(form, 0);
    form.tb1->click();
  });
  workstation->tb7->click();
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList{"Form_Zxlsyz"});
  EXPECT_EQ(shownLists_.at(0), QStringList{"皮试"});
  EXPECT_EQ(fx_->LastMessage().text, "临时医嘱执行成功\r成功执行1行");
  EXPECT_FALSE(Column(OrderKind::Temporary, "zxsj", "皮试").isEmpty());
  // The only open line is now done, so a second click reports that nothing is left and opens no
  // form; the count of forms stays at 1.
  workstation->tb7->click();
  EXPECT_EQ(fx_->LastMessage().text, "没有需要执行的医嘱");
  EXPECT_EQ(fx_->Workstation().ModalForms().size(), 1);
}

TEST_P(OrderActionTest, TheWorkstationOpensAFormOnlyWhenItHasSomethingToDo) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "新开"});
  auto workstation = OpenWorkstation();
  // The nurse's name is checked before the lines are looked up: with an empty box tb6 asks for the
  // nurse, and only with a name does it report that there is nothing to stop. tb5 writes the
  // doctor's stop, so an empty nurse's box does not hold it up.
  const struct {
    QToolButton* button;
    bool emptyNurse;
    const char* message;
  } cases[] = {{workstation->tb7, true, "请选择过嘱护士"},
               {workstation->tb6, true, "请选择过嘱护士"},
               {workstation->tb5, true, "没有需要停止的医嘱"},  // an entered line cannot be stopped
               {workstation->tb6, false, "没有需要停止的医嘱"}};
  for (const auto& c : cases) {
    workstation->ComboBox20->setEditText(c.emptyNurse ? QString() : QString("张三"));
    c.button->click();
    EXPECT_EQ(fx_->LastMessage().text, c.message) << c.button->text().toStdString();
  }
  EXPECT_TRUE(fx_->Workstation().ModalForms().isEmpty());
  workstation->ComboBox20->setEditText(QString());
  workstation->tb7->click();
  // The refusal also moves the focus to the empty box, so the operator can type the name at once.
  EXPECT_EQ(QApplication::focusWidget(), workstation->ComboBox20);
}

TEST_P(OrderActionTest, TheDoctorStopsExecutedLinesAtTheTimeInTheField) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "新开"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 2, "已执行", "护士乙"});
  auto workstation = OpenWorkstation();
  workstation->ComboBox19->setEditText("王主任");
  OnActionForm([&](OrderActionForm& form) {
    EXPECT_EQ(form.windowTitle(), "停止长期医嘱--医生");
    // 16 characters are a date and time without seconds, such as 2024-01-05 07:30; the executions
    // and the nurse's confirmation use 19.
    EXPECT_EQ(form.MaskEdit1->text().size(), 16);
    // Row 0 is 已执行, since a line no nurse has executed is not offered for stopping.
    Tick(form, 0);
    // An incomplete time is refused, yet the form stays open and keeps its tick: the second click
    // succeeds without ticking again.
    form.MaskEdit1->setText("2024-01-0");
    form.tb1->click();
    EXPECT_EQ(fx_->LastMessage().text, "请输入正确的停止时间");
    form.MaskEdit1->setText("2024-01-05 07:30");
    form.tb1->click();
  });
  workstation->tb5->click();
  EXPECT_EQ(shownLists_.at(0), QStringList{"已执行"});
  EXPECT_EQ(fx_->LastMessage().text, "医嘱停止成功\r成功停止1行");
  EXPECT_EQ(Column(OrderKind::LongTerm, "tzys", "已执行"), "王主任");
  EXPECT_EQ(Column(OrderKind::LongTerm, "tzsjys", "已执行"), "2024-01-05 07:30");
  EXPECT_EQ(Column(OrderKind::LongTerm, "tzys", "新开"), "");
}

// The doctor's box erased, or the nurse's box holding only blanks: a stop or an execution would sign the line with
// no name, which leaves it as it was (a stop) or executed by nobody; neither form opens and nothing is reported done.
TEST_P(OrderActionTest, AStepWithoutANameInItsBoxIsNotTaken) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "已执行", "护士乙"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 2, "待确认", "护士乙", "李医生"});
  auto workstation = OpenWorkstation();
  // No form should open here. If one did, these steps would write to the database and the checks
  // at the end would show it.
  OnActionForm([&](OrderActionForm& form) {
    form.tb4->click();
    form.tb1->click();
  });
  QLineEdit* doctor = workstation->ComboBox19->lineEdit();
  // lineEdit() is null for a combo box that cannot be edited, and the key events below need a real
  // widget.
  ASSERT_NE(doctor, nullptr);
  doctor->setFocus();
  // Selects the whole name so that the next key removes it, as an operator would do by hand.
  QTest::keyClick(doctor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(doctor, Qt::Key_Delete);
  ASSERT_TRUE(workstation->ComboBox19->currentText().isEmpty());
  workstation->tb5->click();
  EXPECT_EQ(fx_->LastMessage().text, "请选择开嘱医生");
  EXPECT_EQ(QApplication::focusWidget(), workstation->ComboBox19);
  QLineEdit* nurse = workstation->ComboBox20->lineEdit();
  ASSERT_NE(nurse, nullptr);
  nurse->setFocus();
  QTest::keyClick(nurse, Qt::Key_A, Qt::ControlModifier);
  // The blanks replace the selected name. The box is then not empty, but a name of blanks must
  // count as none.
  QTest::keyClicks(nurse, "  ");
  for (QToolButton* button : {workstation->tb7, workstation->tb6}) {
    button->click();
    EXPECT_EQ(fx_->LastMessage().text, "请选择过嘱护士") << button->text().toStdString();
  }
  EXPECT_TRUE(fx_->Workstation().ModalForms().isEmpty());
  EXPECT_EQ(Column(OrderKind::LongTerm, "tzys", "已执行"), "");
  EXPECT_EQ(Column(OrderKind::LongTerm, "gzhs", "已执行"), "护士乙");
  EXPECT_EQ(Column(OrderKind::LongTerm, "tzhs", "待确认"), "");
}

TEST_P(OrderActionTest, TheNurseConfirmsTheDoctorsStops) {
  // Stopped by the doctor but not yet confirmed by a nurse, which is what tb6 looks for; the next
  // line has both names and is left out.
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "待确认", "护士乙", "李医生"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 2, "已确认", "护士乙", "李医生", "护士乙"});
  auto workstation = OpenWorkstation();
  // Shows that tb6 works from the third tab too, whose list must then be read again.
  workstation->PageControl1->setCurrentIndex(2);
  OnActionForm([&](OrderActionForm& form) {
    EXPECT_EQ(form.windowTitle(), "停止长期医嘱--护士");
    EXPECT_EQ(form.DBGridEh1->model()->headerData(12, Qt::Horizontal).toString(), "停止医师");
    form.tb4->click();
    form.tb1->click();
  });
  workstation->tb6->click();
  EXPECT_EQ(shownLists_.at(0), QStringList{"待确认"});
  EXPECT_EQ(Column(OrderKind::LongTerm, "tzhs", "待确认"), "张三");
  EXPECT_EQ(Column(OrderKind::LongTerm, "tzsjhs", "待确认").size(), 19);
  EXPECT_EQ(workstation->DBGridEh2->model()->rowCount(), 2);  // the browse list was refreshed
}

TEST_P(OrderActionTest, AFailingUpdateKeepsTheLinesWrittenBeforeIt) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "第一"});
  fx_->AddOrder(OrderKind::LongTerm, {2, 1, "第二"});
  // Refuses the update of group 2 alone, so the first line is written before the step fails at the
  // second.
  test::InstallRefusingTrigger(fx_->Db(), GetParam(), "refuse_second", "UPDATE", "KV_cqyz", "refused", "NEW.zyzh = 2");
  auto workstation = OpenWorkstation();
  OnActionForm([&](OrderActionForm& form) {
    form.tb4->click();
    form.tb1->click();
  });
  workstation->tb7->click();
  EXPECT_EQ(fx_->LastMessage().text, "长期医嘱执行失败");
  EXPECT_TRUE(stayedOpen_.at(0));
  // The failure is reported and the form stays open, but the first line keeps its execution.
  // PostgreSQL aborts a transaction at a failed statement unless it returns to a savepoint, so
  // this is easily lost when the error path changes.
  EXPECT_EQ(Column(OrderKind::LongTerm, "gzhs", "第一"), "张三");
  EXPECT_EQ(Column(OrderKind::LongTerm, "gzhs", "第二"), "");
}

TEST_P(OrderActionTest, AStepWritesAllItsLinesInOneTransaction) {
  if (GetParam() != DbKind::PostgreSQL) GTEST_SKIP() << "the transaction of each row is read on PostgreSQL";
  for (int group = 1; group <= 4; ++group) fx_->AddOrder(OrderKind::LongTerm, {group, 1, QString("第%1").arg(group)});
  fx_->Db().Execute("CREATE TABLE step_log (tx bigint)");
  // Each updated row logs the number of its transaction. txid_current() gives the number of the
  // outermost transaction, so savepoints within a step do not count as separate ones.
  fx_->Db().Execute("CREATE FUNCTION step_log_row() RETURNS trigger AS $$ BEGIN INSERT INTO step_log "
                    "VALUES (txid_current()); RETURN NEW; END $$ LANGUAGE plpgsql");
  fx_->Db().Execute("CREATE TRIGGER step_log AFTER UPDATE ON KV_cqyz FOR EACH ROW EXECUTE FUNCTION step_log_row()");
  auto workstation = OpenWorkstation();
  OnActionForm([&](OrderActionForm& form) {
    form.tb4->click();
    form.tb1->click();
  });
  workstation->tb7->click();
  EXPECT_EQ(fx_->LastMessage().text, "长期医嘱执行成功\r成功执行4行");
  // Four entries show that each line was updated once; one distinct number shows that they share a
  // transaction. A commit after each line would give four.
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM step_log").toInt(), 4);
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(DISTINCT tx) FROM step_log").toInt(), 1);
}

struct ElsewhereCase {
  const char* name;
  // Must agree with `kind`: 1 is the temporary tab and 0 the long-term one.
  int page;                 // the workstation's tab
  OrderKind kind;
  std::vector<OrderRow> rows;
  // What the other workstation does, on its own connection, to the first line after the list was read.
  std::function<void(OrderStore&)> other;
  const char* told;         // the line of the message about it
  const char* kept;         // the column that keeps the other workstation's name
};

TEST_P(OrderActionTest, ALineDealtWithAtAnotherWorkstationMeanwhileKeepsWhatThatWorkstationWrote) {
  // The temporary lines start without a nurse, as they can be executed only once; the long-term
  // lines start with one, as only executed lines can be stopped.
  const ElsewhereCase cases[] = {
      {"temporary execution", 1, OrderKind::Temporary, {{1, 1, "皮试"}, {1, 2, "输液"}},
       [](OrderStore& s) { s.Execute(OrderKind::Temporary, test::kPatient, 1, 1, "护士乙", "2024-01-03 09:00:00"); },
       "第1组第1条 皮试：已由 护士乙 于 2024-01-03 09:00:00 执行", "gzhs"},
      {"doctor's stop", 0, OrderKind::LongTerm, {{1, 1, "皮试", "护士乙"}, {1, 2, "输液", "护士乙"}},
       [](OrderStore& s) { s.DoctorStop(test::kPatient, 1, 1, "李医生", "2024-01-03 09:00"); },
       "第1组第1条 皮试：已由 李医生 于 2024-01-03 09:00 停止", "tzys"},
  };
  // A connection of its own to the same database, so that the other write arrives from outside the
  // workstation under test. It is declared before the store that uses it and so outlives it.
  platform::Connection otherConnection("OtherWorkstation");
  otherConnection.SetConnectionString(fx_->Db().ConnectionString());
  OrderStore other(otherConnection);
  for (const ElsewhereCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the table for each case, because Column finds a line by its text and must not meet
    // older rows.
    fx_->Db().Execute("DELETE FROM " + OrderTable(c.kind));
    for (const OrderRow& row : c.rows) fx_->AddOrder(c.kind, row);
    auto workstation = OpenWorkstation();
    workstation->PageControl1->setCurrentIndex(c.page);
    workstation->ComboBox19->setEditText("王主任");
    workstation->ComboBox20->setEditText("护士甲");
    OnActionForm([&](OrderActionForm& form) {
      // A failed ASSERT leaves only this lambda; the hook and the rest of the test still run.
      ASSERT_EQ(Contents(form), (QStringList{"皮试", "输液"}));
      form.tb4->click();
      // The order matters: the list is read and ticked, then the other workstation writes, and
      // only then is the step taken. The form still shows 皮试 as open and must notice at the write
      // that it no longer is.
      c.other(other);  // meanwhile, at the other workstation
      form.tb1->click();
    });
    // Messages pile up over both cases, so the new ones are counted from here.
    const size_t before = fx_->Workstation().Messages().Messages().size();
    if (c.kind == OrderKind::Temporary) workstation->tb7->click();
    else workstation->tb5->click();
    const auto& shown = fx_->Workstation().Messages().Messages();
    // One message names the line that was passed over, and a second reports the step for the
    // remaining one of the two ticked lines.
    ASSERT_EQ(shown.size(), before + 2);
    EXPECT_EQ(shown[before].text, "以下医嘱在您读取后已被其他用户处理，未再写入：\r" + QString(c.told));
    EXPECT_EQ(shown[before].title, "系统提示");
    EXPECT_TRUE(shown[before + 1].text.endsWith("1行"));
    // Wrapping one side in QString compares the text of the names and not two pointers.
    EXPECT_EQ(Column(c.kind, c.kept, "皮试"), c.kept == QString("gzhs") ? "护士乙" : "李医生");
    EXPECT_EQ(Column(c.kind, c.kept, "输液"), c.kept == QString("gzhs") ? "护士甲" : "王主任");
  }
}

// Runs every TEST_P above once on each engine; the function puts the engine's name into the test's
// name.
INSTANTIATE_TEST_SUITE_P(Engines, OrderActionTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
