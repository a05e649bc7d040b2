// Archiving and undoing archiving (in place and through the archive procedure), and the reviewers' notes; on
// both engines.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "main/patients/ArchiveForms.h"
#include "main/patients/ArchiveProcedure.h"
#include "main/patients/OrderGrids.h"
#include "main/patients/PatientCommands.h"
#include "main/patients/TForm_QsNote.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/LoginGlobals.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/main/patients/OrdersTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using velmora::test::kAdmission;
using velmora::test::kPatient;
using velmora::test::OrdersFixture;
using velmora::test::TypeText;

// Drives the archive, undo-archive and reviewers' note forms as an operator would, by typing
// numbers and clicking buttons, then checks three things: the messages shown, the rows left in the
// live and archive tables, and the main window's tree. The fixture starts with two stays, 1001
// under doctor 张三 and 2002 under 李四, with two record documents for the first and one for the
// second, so the expected counts are 3, 2 and 1. In-place archiving sets PigeonholeTag to 9 and
// leaves the rows where they are, while the procedure moves them to the Out tables. Both paths
// share the lookup and the doctor check.
class ArchiveTest : public ::testing::TestWithParam<DbKind> {
 protected:
  // The second stay belongs to another doctor, so one fixture serves both the permitted and the
  // refused cases. Its record carries the same InDate as its admission, because a stay is
  // identified by patient number and admission time together.
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<OrdersFixture>(GetParam());
    fx_->AddAdmission("2002", "李大山", "0", "李四", "2024-02-01 09:30:00");
    // The first element spells out std::tuple because the list's element type is deduced from it;
    // the plain braces after it are then converted to that type.
    for (const auto& [patId, inDate, type] :
         {std::tuple{kPatient, kAdmission, "入院记录"}, {kPatient, kAdmission, "病程记录"},
          {QString("2002"), QString("2024-02-01 09:30:00"), "入院记录"}})
      fx_->Db().Execute("INSERT INTO KV_MedNote (PatId, InDate, MedType, MedNote) VALUES (:id, :d, :t, 'MIME')",
                        {{":id", patId}, {":d", inDate}, {":t", type}});
  }

  template <typename Form>
  std::unique_ptr<Form> Open() {
    // The fixture's window is the form's parent. The caller holds the form in a local variable, so
    // it is destroyed before the fixture and its window.
    auto form = std::make_unique<Form>(fx_->Window());
    OrdersFixture::ShowActive(*form);
    return form;
  }

  // Replaces whatever number is in the box and presses Return, which starts the lookup. Tests that
  // want the number typed but not yet looked up do the typing themselves and leave out the Return.
  static void Enter(ArchiveFormBase& form, const QString& number) {
    form.Edit1->setFocus();
    form.Edit1->clear();
    TypeText(form.Edit1, number);
    QTest::keyClick(form.Edit1, Qt::Key_Return);
  }

  // The condition is pasted into the SQL text as it stands, so pass literals written in the test.
  // The default 1 = 1 keeps the WHERE clause valid when all rows are to be counted.
  int Count(const QString& table, const QString& condition = "1 = 1") {
    return fx_->Db().Scalar("SELECT COUNT(*) FROM " + table + " WHERE " + condition).toInt();
  }

  // The record numbers (PatNo) of the table's rows, in order.
  QStringList Numbers(const QString& table, const QString& condition = "1 = 1") {
    // Sorting by PatNo lets a list taken from the live table be compared directly with one taken
    // from the archive table, whatever order the rows were copied in.
    platform::Query query(fx_->Db());
    query.SetSql("SELECT PatNo FROM " + table + " WHERE " + condition + " ORDER BY PatNo");
    query.Open();
    QStringList numbers;
    for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) numbers << rows.Text("PatNo");
    return numbers;
  }

  std::unique_ptr<OrdersFixture> fx_;
};

TEST_P(ArchiveTest, TheLookupShowsTheAdmissionOfAnyState) {
  // State 8 is set first to show that this lookup does not filter on the state, unlike the one in
  // the undo form.
  fx_->Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '8' WHERE PatId = :id", {{":id", kPatient}});
  auto form = Open<TForm_Blgd>();
  // The details panel stays hidden until a lookup succeeds.
  EXPECT_FALSE(form->Panel1->isVisible());
  EXPECT_EQ(form->Label1->text(), "说明：输入住院号并按回车键。");
  Enter(*form, kPatient);
  EXPECT_TRUE(form->Panel1->isVisible());
  EXPECT_EQ(form->Edit2->text(), "张小花");
  EXPECT_EQ(form->Edit3->text(), kAdmission);
  EXPECT_EQ(form->Edit4->text(), "内科");
  EXPECT_EQ(form->Edit5->text(), "张三");
  // The number committed by an input method in full-width digits is the number typed.
  Enter(*form, "9999");
  // The full-width １００１ has to be converted both for the query and in the box itself, which must
  // then read 1001 in plain digits.
  Enter(*form, "１００１");
  EXPECT_EQ(form->Edit1->text(), kPatient);
  EXPECT_EQ(form->Edit2->text(), "张小花");
}

TEST_P(ArchiveTest, ArchivingInPlaceMarksTheAdmissionWhateverItsStateAndRebuildsTheTree) {
  for (const char* state : {"0", "1", "8", "9"}) {
    // The previous pass left the mark at 9, so the state is set anew for each pass. In the last
    // pass it is 9 already, and archiving must still report success.
    fx_->Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = :s WHERE PatId = :id", {{":s", state}, {":id", kPatient}});
    // Taken anew in each pass, so that the check below means exactly one rebuild per archiving and
    // not a running total.
    const int rebuilds = fx_->TreeRebuilds();
    auto form = Open<TForm_Blgd>();
    form->Edit1->setFocus();
    TypeText(form->Edit1, kPatient);  // neither entered nor left: 确定 looks it up first
    form->AdvToolBarButton1->click();
    EXPECT_EQ(fx_->LastMessage().text, "病历归档成功！") << state;
    EXPECT_EQ(fx_->Column(kPatient, "PigeonholeTag"), "9") << state;
    EXPECT_EQ(fx_->TreeRebuilds(), rebuilds + 1);
    EXPECT_FALSE(form->isVisible());
  }
  EXPECT_EQ(Count("KV_MedNote"), 3);  // the record documents stay
}

// The archived patient stops being the working patient: 增加类型 then asks for a patient and adds no record to the
// archived stay. Another working patient stays.
TEST_P(ArchiveTest, TheArchivedPatientIsNoLongerTheWorkingPatient) {
  for (const bool archivedIsWorking : {true, false}) {
    SCOPED_TRACE(archivedIsWorking ? "the working patient" : "another patient");
    // Puts both stays back in hospital, since the first pass archived 1001.
    fx_->Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '0'");
    fx_->Window().SetPatId(archivedIsWorking ? kPatient : "2002");
    auto form = Open<TForm_Blgd>();
    Enter(*form, kPatient);
    form->AdvToolBarButton1->click();
    ASSERT_EQ(fx_->LastMessage().text, "病历归档成功！");
    // Archiving 1001 clears the working patient when that is 1001, and leaves 2002 selected in the
    // second pass.
    EXPECT_EQ(fx_->Window().HasPatient(), !archivedIsWorking);
    if (archivedIsWorking) {
      fx_->Window().MenuItem("病历/增加类型")->trigger();
      EXPECT_EQ(fx_->LastMessage().text, "请选择病人后再增加类型!");
      // Still the two seeded documents: the command stopped at its message and inserted nothing.
      EXPECT_EQ(Count("KV_MedNote", "PatId = '1001'"), 2);
    } else {
      EXPECT_EQ(fx_->Window().PatId().trimmed(), "2002");
    }
  }
}

// Archiving takes the patient out of the main window's tree and undoing brings him back; the tree is rebuilt while
// the form is still open.
TEST_P(ArchiveTest, TheTreeLosesTheArchivedPatientAndRegainsHimOnUndoing) {
  // Fills the tree before the listener below is connected, so this first click is not recorded
  // among the rebuilds.
  fx_->Window().Button1->click();
  ASSERT_TRUE(fx_->TreeTexts().contains("张小花")) << fx_->TreeTexts().toStdString();
  QDialog* open = nullptr;
  QStringList visibleAtRebuild;
  // Forms rebuild the tree through this button's click, so listening here shows whether the form
  // was still visible at that moment.
  QObject::connect(fx_->Window().Button1, &QPushButton::clicked, [&] {
    visibleAtRebuild << (open && open->isVisible() ? "open" : "closed");
  });
  {
    auto form = Open<TForm_Blgd>();
    open = form.get();
    Enter(*form, kPatient);
    form->AdvToolBarButton1->click();
    EXPECT_EQ(fx_->LastMessage().text, "病历归档成功！");
    EXPECT_FALSE(fx_->TreeTexts().contains("张小花")) << fx_->TreeTexts().toStdString();
  }
  {
    // Relies on the block above having left 1001 marked 9; otherwise the undo form would not find
    // the patient.
    auto form = Open<TForm_Cxgd>();
    open = form.get();
    Enter(*form, kPatient);
    form->AdvToolBarButton1->click();
    EXPECT_EQ(fx_->LastMessage().text, "病历撤销归档成功！");
    EXPECT_TRUE(fx_->TreeTexts().contains("张小花")) << fx_->TreeTexts().toStdString();
  }
  // The form ended with its block, so the pointer must not keep its address.
  open = nullptr;
  // Two entries, one for archiving and one for undoing, so neither form rebuilt the tree twice or
  // after closing.
  EXPECT_EQ(visibleAtRebuild, (QStringList{"open", "open"}));
}

TEST_P(ArchiveTest, OnlyTheMainDoctorArchivesAndAnUnknownNumberIsRefusedTwice) {
  auto form = Open<TForm_Blgd>();
  // The lookup itself succeeds for another doctor's patient; the refusal comes when the button is
  // clicked.
  Enter(*form, "2002");  // 李四's patient
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "你无权归档此病人的病历！");
  EXPECT_EQ(fx_->Column("2002", "PigeonholeTag"), "0");
  // Marks where the new messages start, so the earlier refusal is not counted among them.
  const size_t before = fx_->MessageCount();
  form->Edit1->setFocus();
  form->Edit1->clear();
  TypeText(form->Edit1, "9999");
  // The number was typed without Return, so the click runs the lookup first. That fails with one
  // message and empties the box, and the doctor check then refuses with a second.
  form->AdvTB1->click();
  const QStringList texts = fx_->MessageTexts().mid(static_cast<int>(before));
  EXPECT_EQ(texts, (QStringList{"无此病人,请重新输入！", "你无权归档此病人的病历！"}));
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_TRUE(form->isVisible());
  // This button goes through the procedure, so a refusal has to leave the archive table empty as
  // well as keep the form open.
  EXPECT_EQ(Count("KV_PatBasInfOut"), 0);
}

TEST_P(ArchiveTest, TheProcedureMovesTheAdmissionAndItsRecordDocumentsToTheArchive) {
  if (GetParam() == DbKind::PostgreSQL) {
    // The record table is in partitions, the two patients' records in different ones.
    ASSERT_EQ(Count("pg_inherits", "inhparent = 'kv_mednote'::regclass"), 16);
    // Checks the premise that the seeded rows really lie in two partitions; otherwise the move
    // would not be tried on a table whose rows are spread out.
    ASSERT_EQ(fx_->Db().Scalar("SELECT COUNT(DISTINCT tableoid) FROM KV_MedNote").toInt(), 2);
  }
  // Read before the move, because afterwards the live rows are gone and there would be nothing to
  // compare the archive with.
  const QStringList numbers = Numbers("KV_MedNote", "PatId = '1001'");
  ASSERT_EQ(numbers.size(), 2);
  const int rebuilds = fx_->TreeRebuilds();
  auto form = Open<TForm_Blgd>();
  Enter(*form, kPatient);
  form->AdvTB1->click();
  EXPECT_EQ(fx_->LastMessage().text, "病历归档成功！");
  EXPECT_EQ(fx_->TreeRebuilds(), rebuilds + 1);
  EXPECT_EQ(fx_->AdmissionCount(kPatient), 0);
  EXPECT_EQ(Count("KV_PatBasInfOut", "PatId = '1001' AND PigeonholeTag = '9' AND PatName = '张小花'"), 1);
  // Nineteen characters is the length of a full date and time, such as 2024-01-02 08:00:00.
  EXPECT_EQ(fx_->Db().Scalar("SELECT PigeonholeDT FROM KV_PatBasInfOut").toString().size(), 19);
  EXPECT_EQ(Count("KV_MedNote", "PatId = '1001'"), 0);
  EXPECT_EQ(Count("KV_MedNoteOut", "PatId = '1001' AND MedNote = 'MIME' AND LENGTH(PigeonholeDT) = 19"), 2);
  // PatNo must be copied and not assigned anew by the archive table.
  EXPECT_EQ(Numbers("KV_MedNoteOut"), numbers);  // the records keep their numbers
  // The other patient's stay and record show that the move is limited to the given admission.
  EXPECT_EQ(Count("KV_MedNote", "PatId = '2002'"), 1);
  EXPECT_EQ(fx_->AdmissionCount("2002"), 1);
}

TEST_P(ArchiveTest, TheProcedureRefusesUnknownTablesAndAdmissionsAndMovesNothing) {
  // Each case spoils one argument: a record table that does not exist, an admission time one
  // second off, and an unknown patient. The member called ward holds the name of the live record
  // table.
  const struct {
    const char* patId;
    const char* inDate;
    const char* ward;
  } cases[] = {{"1001", "2024-01-02 08:00:00", "KV_NoSuchTable"},
               {"1001", "2024-01-02 08:00:01", "KV_MedNote"},
               {"9999", "2024-01-02 08:00:00", "KV_MedNote"}};
  for (const auto& c : cases) {
    // In the first case the admission does exist, so a failure at the record table must also undo
    // anything already done to the admission.
    EXPECT_THROW(patients::CallArchiveProcedure(fx_->Db(), c.patId, c.inDate, c.ward, "KV_MedNoteOut"),
                 platform::DbError)
        << c.patId << " " << c.ward;
    EXPECT_EQ(Count("KV_PatBasInfOut"), 0);
    EXPECT_EQ(Count("KV_MedNoteOut"), 0);
    EXPECT_EQ(Count("KV_MedNote"), 3);
  }
  // The same connection then archives the valid admission, which shows that the refusals left
  // neither the connection nor the data in a state that blocks a later call.
  patients::CallArchiveProcedure(fx_->Db(), kPatient, kAdmission, MedNoteTableName, MedNoteOutTableName);
  EXPECT_EQ(Count("KV_MedNoteOut"), 2);
}

// Two workstations archive one admission at once: the second waits for the first to commit, finds the admission
// gone and fails; the archive holds the admission and its records once.
TEST_P(ArchiveTest, TheSameAdmissionArchivedAtTwoWorkstationsAtOnceIsArchivedOnce) {
  const QString connectionString = fx_->Db().ConnectionString();
  // Atomic because the other thread sets it while this one polls it. The error text needs no such
  // care, as it is read after the join.
  std::atomic<bool> done{false};
  std::string theirError = "none";
  {
    // Holds the first archiving uncommitted, so the second one meets rows that are still locked.
    platform::Transaction transaction(fx_->Db());
    patients::CallArchiveProcedure(fx_->Db(), kPatient, kAdmission, MedNoteTableName, MedNoteOutTableName);
    std::thread otherWorkstation([&] {
      // The second workstation has its own connection, created on the thread that uses it, because
      // two sessions are needed for one to wait on the other.
      platform::Connection connection("OtherWorkstation");
      connection.SetConnectionString(connectionString);
      // An exception leaving a thread's function would end the whole test program, so it is caught
      // here and kept as text.
      try {
        patients::CallArchiveProcedure(connection, kPatient, kAdmission, MedNoteTableName, MedNoteOutTableName);
      } catch (const platform::DbError& error) {
        theirError = error.what();
      }
      done = true;
    });
    // pg_stat_activity belongs to PostgreSQL. On SQLite the commit below follows at once, without
    // waiting for the other side to block.
    if (GetParam() == DbKind::PostgreSQL) {
      // Until the other workstation waits for this transaction (or has finished without waiting).
      platform::Connection watcher("Watcher");
      watcher.SetConnectionString(connectionString);
      // Stops as soon as a session in this database waits for a lock. The done flag ends the loop
      // too, or it would spin forever if the other side failed early.
      while (!done && watcher
                          .Scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                  "wait_event_type = 'Lock'")
                          .toInt() == 0)
        std::this_thread::yield();
    }
    // The commit must come before the join: the other thread may be waiting for this transaction,
    // and joining first would leave both waiting.
    transaction.Commit();
    otherWorkstation.join();
  }
  EXPECT_NE(theirError, "none");  // the second archiving failed, and says so
  EXPECT_EQ(Count("KV_PatBasInfOut", "PatId = '1001'"), 1);
  EXPECT_EQ(Count("KV_MedNoteOut", "PatId = '1001'"), 2);
  EXPECT_EQ(fx_->AdmissionCount(kPatient), 0);
  EXPECT_EQ(Count("KV_MedNote", "PatId = '1001'"), 0);
}

TEST_P(ArchiveTest, CancelEmptiesTheNumberAndTheDetails) {
  auto form = Open<TForm_Blgd>();
  Enter(*form, kPatient);
  form->AdvToolBarButton2->click();
  for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5})
    EXPECT_TRUE(edit->text().isEmpty());
  // Cancelling empties the boxes but does not hide the panel, which stays as the lookup left it.
  EXPECT_TRUE(form->Panel1->isVisible());
}

TEST_P(ArchiveTest, TheNumberIsPaddedTrimmedOnEnter) {
  // With a length of 6, the typed 12 is filled with four zeros to 000012, and the box shows the
  // padded number.
  OrdersFixture::SetPatIdLength(6);
  fx_->AddAdmission("000012", "王小二");
  auto form = Open<TForm_Blgd>();
  Enter(*form, "12");
  EXPECT_EQ(form->Edit1->text(), "000012");
  EXPECT_EQ(form->Edit2->text(), "王小二");
}

TEST_P(ArchiveTest, UndoingListsOnlyAdmissionsArchivedInPlaceAndTakesTheMarkOff) {
  auto form = Open<TForm_Cxgd>();
  Enter(*form, kPatient);  // in hospital: nothing to undo
  EXPECT_EQ(fx_->LastMessage().text, "无此病人,请重新输入！");
  EXPECT_FALSE(form->Panel1->isVisible());
  // The same number is now found, so the earlier refusal came from the state and not from the
  // number.
  fx_->Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '9' WHERE PatId = :id", {{":id", kPatient}});
  Enter(*form, kPatient);
  EXPECT_TRUE(form->Panel1->isVisible());
  EXPECT_EQ(form->Edit2->text(), "张小花");
  EXPECT_EQ(form->Edit5->text(), "张三");
  ASSERT_EQ(form->ComboBox1->count(), 1);
  EXPECT_EQ(form->ComboBox1->currentText(), kAdmission);
  form->AdvToolBarButton2->click();  // 取消 keeps the list
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_EQ(form->ComboBox1->count(), 1);
  form->Edit1->setFocus();
  // Typed without Return, so the undo button has to do the lookup itself before it takes the mark
  // off.
  TypeText(form->Edit1, kPatient);
  const int rebuilds = fx_->TreeRebuilds();
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "病历撤销归档成功！");
  EXPECT_EQ(fx_->Column(kPatient, "PigeonholeTag"), "0");
  EXPECT_EQ(fx_->TreeRebuilds(), rebuilds + 1);
  EXPECT_FALSE(form->isVisible());
}

TEST_P(ArchiveTest, UndoingIsRefusedToOtherDoctors) {
  fx_->Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '9' WHERE PatId = '2002'");
  auto form = Open<TForm_Cxgd>();
  Enter(*form, "2002");
  // The lookup finds 2002 because it is marked 9. The refusal is again about the doctor, with the
  // same wording as for archiving, and the mark stays.
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "你无权归档此病人的病历！");
  EXPECT_EQ(fx_->Column("2002", "PigeonholeTag"), "9");
}

TEST_P(ArchiveTest, TheMainWindowCommandsOpenBothForms) {
  // Must come before the window below is built; a window made earlier does not have these commands
  // enabled.
  InstallPatientCommands();
  TForm_Zck window(fx_->Login());
  QStringList captions;
  // Stands in for running the dialog: it notes the caption and returns at once, so no form waits
  // for an operator.
  fx_->Workstation().onModal = [&](QDialog& form) {
    captions << form.windowTitle();
    return int(QDialog::Rejected);
  };
  for (const char* command : {"病历归档", "撤销归档"}) {
    ASSERT_TRUE(window.ToolButton(command)->isEnabled()) << command;
    window.MenuItem(QString("病历/") + command)->trigger();
  }
  EXPECT_EQ(fx_->Workstation().ModalForms(), (QStringList{"Form_Blgd", "Form_Cxgd"}));
  EXPECT_EQ(captions, (QStringList{"病历归档", "撤销归档"}));
}

TEST_P(ArchiveTest, TheReviewersNotesOfEveryAdmissionAreShownAndReadOnClick) {
  fx_->Window().SetMainDoctor("张三");
  fx_->Window().SetPatOffice("内科");
  // One note dates from before the admission of 2024-01-02 and one from after it. Both must be
  // listed, so the form cannot be filtering by the current stay.
  for (const auto& [date, reviewer, note] : {std::tuple{"2023-06-01", "质控甲", "上次入院的意见"},
                                             std::tuple{"2024-01-10", "质控乙", "首程缺诊断依据"}})
    fx_->Db().Execute("INSERT INTO KV_blth (PatId, ShDate, ShOperator, Note) VALUES (:id, :d, :r, :n)",
                      {{":id", kPatient}, {":d", date}, {":r", reviewer}, {":n", note}});
  // Another patient's note; the row count of 2 below shows that it is left out.
  fx_->Db().Execute("INSERT INTO KV_blth (PatId, ShDate, ShOperator, Note) VALUES ('2002', '2024-01-11', 'x', 'y')");
  auto form = Open<TForm_QsNote>();
  EXPECT_EQ(form->Edit1->text(), kPatient);
  EXPECT_EQ(form->Edit2->text(), "张三");
  EXPECT_EQ(form->Edit3->text(), "张小花");
  EXPECT_EQ(form->Edit4->text(), "内科");
  EXPECT_EQ(form->Edit5->text(), "女");
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 2);
  // The note text appears after a row is clicked, not on opening.
  EXPECT_TRUE(form->RzMemo1->toPlainText().isEmpty());
  const int dateColumn = form->ADOQuery1.Rows().FieldIndex("ShDate");
  EXPECT_EQ(form->DBGridEh1->columnWidth(dateColumn), 148);
  EXPECT_EQ(form->DBGridEh1->model()->headerData(dateColumn, Qt::Horizontal).toString(), "日期");
  EXPECT_TRUE(form->DBGridEh1->isColumnHidden(form->ADOQuery1.Rows().FieldIndex("Note")));
  // The row is found by its reviewer, so the test does not depend on the order in which the form
  // lists the notes.
  int second = -1;
  for (int row = 0; row < 2; ++row)
    if (form->ADOQuery1.Rows().TextAt(row, "ShOperator") == "质控乙") second = row;
  const QModelIndex cell = form->DBGridEh1->model()->index(second, dateColumn);
  // A table view receives mouse events on its viewport, and visualRect gives the cell in the
  // viewport's coordinates, so both must be used together.
  QTest::mouseClick(form->DBGridEh1->viewport(), Qt::LeftButton, {}, form->DBGridEh1->visualRect(cell).center());
  EXPECT_EQ(form->RzMemo1->toPlainText(), "首程缺诊断依据");
  form->ToolButton1->click();
  EXPECT_FALSE(form->isVisible());
}

TEST_P(ArchiveTest, ThePatientTreeOpensTheNotesOfAReturnedPatient) {
  // Installing the commands also registers the notes form, so this has to precede opening it by
  // name.
  InstallPatientCommands();
  fx_->Workstation().onModal = [](QDialog&) { return int(QDialog::Rejected); };
  ASSERT_TRUE(OpenRegisteredForm(kReviewersNotesForm, QString(), &fx_->Window()));
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList{"Form_QsNote"});
}

// Archiving copies the columns the live and the archive table share: a column in one and not the other would lose
// its values at archiving (or leave the archive's empty), so every archived pair has the same columns, but for
// the archive's archiving time and the live record table's save stamp (which counts saves of a record still
// being written; an archived record is never saved again).
TEST_P(ArchiveTest, TheLiveAndArchiveTablesOfEveryArchivedPairHaveTheSameColumns) {
  // Names one table pair and the columns that may be missing on either side. Any other difference
  // fails the test, so a column added to one table has to be added to its partner too.
  struct Pair {
    const char* live;
    const char* archive;
    QStringList onlyLive;
    QStringList onlyArchive;
  };
  const Pair pairs[] = {{"KV_PatBasInf", "KV_PatBasInfOut", {}, {}},
                        {"KV_MedNote", "KV_MedNoteOut", {"editstamp"}, {"pigeonholedt"}}};
  // PostgreSQL folds unquoted names to lower case, so the names are lowered to compare alike on
  // both engines.
  auto lowered = [&](const char* table) {
    QStringList columns;
    for (const QString& column : fx_->Db().ColumnNames(QString::fromUtf8(table))) columns << column.toLower();
    return columns;
  };
  for (const Pair& pair : pairs) {
    const QStringList liveColumns = lowered(pair.live), archiveColumns = lowered(pair.archive);
    // Without this, two tables that report no columns would count as equal and the test would pass
    // without checking anything.
    ASSERT_GT(liveColumns.size(), 5) << pair.live;
    QStringList onlyLive, onlyArchive;
    for (const QString& column : liveColumns)
      if (!archiveColumns.contains(column)) onlyLive << column;
    for (const QString& column : archiveColumns)
      if (!liveColumns.contains(column)) onlyArchive << column;
    EXPECT_EQ(onlyLive, pair.onlyLive) << pair.live << " only: " << onlyLive.join(", ").toStdString();
    EXPECT_EQ(onlyArchive, pair.onlyArchive) << pair.archive << " only: " << onlyArchive.join(", ").toStdString();
  }
}

// Runs every test above once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ArchiveTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
