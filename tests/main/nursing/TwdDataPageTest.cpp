/*
 * Drives the temperature-chart page inside the real main window and checks what it shows, asks,
 * refuses and stores, on both SQLite and PostgreSQL. A test usually seeds rows through the
 * fixture, loads a tab with ShowTab, adds or edits rows through the grid models, clicks a toolbar
 * button, and then compares the message texts, the database and the pending record sets. Seeding
 * has to come before ShowTab, because a row reaches the grid only when the tab is loaded. Answers
 * to questions have to be queued before the click that raises them.
 */
#include <QApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/nursing/NursingAttach.h"
#include "main/nursing/NursingGrid.h"
#include "main/nursing/TwdDataPage.h"
#include "main/workstation/GridCells.h"
#include "platform/db/RecordSetModel.h"
#include "tests/main/nursing/NursingTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::Admission;
using test::NursingFixture;

// GoogleTest builds a new object for each test and engine, so window, messages and pending rows
// start afresh. The parameter is the database engine.
class TwdDataPageTest : public ::testing::TestWithParam<DbKind> {
 protected:
  // The patient is selected before the page is looked up, so a test body starts with a current
  // patient. A fatal assertion here keeps the body from running, which is why the tests use page_
  // without checking it.
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<NursingFixture>(GetParam());
    fx_->SelectPatient(admission_);
    page_ = TwdPageOf(fx_->Window());
    ASSERT_NE(page_, nullptr);
  }

  // The button click does the loading. Setting the index alone would do nothing when the tab is
  // already current, so tests can call this again on the same tab to re-read rows after changing
  // the database.
  void ShowTab(int index) {
    page_->PageControl1->setCurrentIndex(index);
    page_->AdvToolBarButton32->click();
  }
  // Returns the live record set behind the readings grid, pending rows included. RecordCount can
  // therefore differ from the number of stored rows until a save.
  platform::RecordSet& Readings() { return page_->ADO_tw3.Rows(); }
  platform::RecordSet& Daily() { return page_->ADO_tw4.Rows(); }
  // Reads the edit role, that is the stored value and not the text the delegate paints. An hour
  // code of 24 comes back as 24 here although the column displays 22.
  QVariant Cell(NursingGrid* grid, int row, const QString& field) {
    return grid->model()->index(row, grid->ColumnOf(field)).data(Qt::EditRole);
  }
  bool Editable(NursingGrid* grid, int row, const QString& field) {
    return grid->model()->index(row, grid->ColumnOf(field)).flags() & Qt::ItemIsEditable;
  }
  // Writes straight to the model, with no editor or key handling involved; tests about typing open
  // a real editor instead. The assertion only leaves this helper, so after a refused value the
  // calling test runs on with the cell unchanged.
  void SetCell(NursingGrid* grid, int row, const QString& field, const QVariant& value) {
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, grid->ColumnOf(field)), value)) << field.toStdString();
  }

  // Default admission whose patId and inDate serve both as seed data and as expected values.
  Admission admission_;
  std::unique_ptr<NursingFixture> fx_;
  // Plain pointer to the page found in the fixture's window; the test does not delete it.
  TwdDataPage* page_ = nullptr;
};

TEST_P(TwdDataPageTest, PageSitsOnTheMainWindowsTemperaturePageWithItsCommands) {
  TForm_Zck& window = fx_->Window();
  EXPECT_EQ(page_->parentWidget(), window.Adv44);
  EXPECT_EQ(window.Adv44->findChild<QToolButton*>("AdvToolBarButton32"), page_->AdvToolBarButton32);
  QStringList tabs;
  for (int i = 0; i < page_->PageControl1->count(); ++i) tabs << page_->PageControl1->tabText(i);
  EXPECT_EQ(tabs, QStringList({"体温", "血压", "说明"}));
  EXPECT_EQ(page_->AdvToolBarButton28->text(), "增加");
  EXPECT_EQ(page_->AdvTBDelTw->text(), "删除");
  // The memo is compared line by line with the page's own list; the next check pins one literal
  // line, so an error in that list itself cannot pass unnoticed.
  EXPECT_EQ(page_->Memo2->toPlainText().split('\n'), TwdDataPage::ReferenceLines());
  EXPECT_EQ(page_->Memo2->toPlainText().split('\n').value(2), "2、呼吸：18-22次");
}

TEST_P(TwdDataPageTest, ActivatingThePageShowsTheSelectedPatientsReadingsInTimeOrder) {
  // Rows are seeded out of time order, so the order checked below can only come from sorting. Five
  // go in and four are expected: the one for number 0000999 belongs to another patient.
  fx_->AddReading(admission_.patId, "2024-03-02", 8, 37.0);
  fx_->AddReading(admission_.patId, "2024-03-01", 24, 36.8);
  fx_->AddReading(admission_.patId, "2024-03-01", 4, 36.5);
  fx_->AddReading("0000999", "2024-03-01", 4, 38.0);
  // A reading of an earlier admission under the same number is listed too.
  fx_->AddReading(admission_.patId, "2023-12-01", 12, 36.2);
  // Only the main window's page is switched here, without ShowTab, to prove that activation alone
  // loads the readings.
  fx_->Window().Adv4->setCurrentWidget(fx_->Window().Adv44);
  ASSERT_EQ(Readings().RecordCount(), 4);
  EXPECT_EQ(Cell(page_->DBGridEh3, 0, "测量日期").toString(), "2023-12-01");
  // Rows 1 and 2 share the date 2024-03-01, so the hour decides between them: 4 comes before 24
  // although 24 was inserted first.
  EXPECT_EQ(Cell(page_->DBGridEh3, 1, "时间").toInt(), 4);
  EXPECT_EQ(Cell(page_->DBGridEh3, 2, "时间").toInt(), 24);
  EXPECT_EQ(Cell(page_->DBGridEh3, 3, "测量日期").toString(), "2024-03-02");
  // The hour column shows the nominal hour of the stored code.
  auto* hours = page_->DBGridEh3->itemDelegateForColumn(page_->DBGridEh3->ColumnOf("时间"));
  ASSERT_NE(hours, nullptr);
  EXPECT_EQ(static_cast<PickListDelegate*>(hours)->displayText(24, QLocale()), "22");
  // Key columns are locked after Show data; the values stay editable.
  for (const char* locked : {"住院号", "测量日期", "时间", "体温类型"})
    EXPECT_FALSE(Editable(page_->DBGridEh3, 0, locked)) << locked;
  EXPECT_TRUE(Editable(page_->DBGridEh3, 0, "体温"));
  for (const char* hidden : {"xh", "InDate", "RegDate"})
    EXPECT_TRUE(page_->DBGridEh3->isColumnHidden(page_->DBGridEh3->ColumnOf(hidden))) << hidden;
}

TEST_P(TwdDataPageTest, PatientWithoutReadingsHasEmptyGridsAndNothingToDelete) {
  ShowTab(0);
  EXPECT_EQ(Readings().RecordCount(), 0);
  // Deleting with no row reports a message instead of failing. Both tabs give the same text, hence
  // the two equal entries expected below.
  page_->AdvTBDelTw->click();
  ShowTab(1);
  EXPECT_EQ(Daily().RecordCount(), 0);
  page_->AdvTBDelTw->click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"无记录可删除！", "无记录可删除！"}));
  // Saving the notes tab computes times over no readings: nothing happens, no error.
  ShowTab(2);
  page_->AdvToolBarButton30->click();
  // The count stays at the two earlier messages, so this save reports neither success nor an
  // error.
  EXPECT_EQ(fx_->MessageTexts().size(), 2);
}

TEST_P(TwdDataPageTest, AddFillsDefaultsAndTheAdmissionDateAndASecondAddKeepsTheFirst) {
  fx_->AddReading(admission_.patId, "2024-03-01", 4);
  fx_->Window().show();
  // Keyboard focus needs an active window; without it QApplication::focusWidget below could not
  // return the cell editor.
  QApplication::setActiveWindow(&fx_->Window());
  fx_->Window().Adv4->setCurrentWidget(fx_->Window().Adv44);
  fx_->SelectPatient(admission_, false);  // as the tree sets it once the window is up
  ShowTab(0);
  page_->AdvToolBarButton28->click();
  // Deleting is disabled as soon as a row is added and comes back when the data is loaded again.
  EXPECT_FALSE(page_->AdvTBDelTw->isEnabled());
  ASSERT_EQ(Readings().RecordCount(), 2) << fx_->MessageTexts().join("|").toStdString();
  NursingGrid* grid = page_->DBGridEh3;
  EXPECT_EQ(Cell(grid, 1, "住院号").toString(), admission_.patId);
  EXPECT_EQ(Cell(grid, 1, "测量日期").toString(), "2024-03-01");
  EXPECT_DOUBLE_EQ(Cell(grid, 1, "体温").toDouble(), 36.5);
  EXPECT_EQ(Cell(grid, 1, "呼吸").toInt(), 20);
  EXPECT_EQ(Cell(grid, 1, "脉搏").toInt(), 75);
  EXPECT_EQ(Cell(grid, 1, "心率").toInt(), 75);
  // The hour gets no default, so the operator has to choose it; saving without it is refused.
  EXPECT_TRUE(Cell(grid, 1, "时间").isNull());
  EXPECT_EQ(Readings().TextAt(1, "InDate"), admission_.inDate);
  EXPECT_FALSE(Editable(grid, 1, "住院号"));
  // Date and hour can be edited on the added row, while the same columns are locked on loaded
  // rows. The patient number stays locked even here.
  EXPECT_TRUE(Editable(grid, 1, "测量日期"));
  EXPECT_TRUE(Editable(grid, 1, "时间"));
  // The operator types the new reading's temperature, then adds the next one: nothing typed is lost.
  ASSERT_TRUE(grid->isVisible());
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(1, grid->ColumnOf("体温")));
  QTest::keyClick(grid, Qt::Key_F2);
  // F2 moves the focus into the cell editor. If the focus were still on the grid, no editor would
  // have opened and the typing below would test nothing.
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, grid);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);  // the typing replaces the default
  QTest::keyClicks(editor, "38.4");
  // The editor is still open with 38.4 uncommitted. Adding must first commit it to row 1 and then
  // append row 2 with the defaults; otherwise 36.5 would still stand in row 1.
  QTest::mouseClick(page_->AdvToolBarButton28, Qt::LeftButton);
  ASSERT_EQ(Readings().RecordCount(), 3);
  EXPECT_DOUBLE_EQ(Cell(grid, 1, "体温").toDouble(), 38.4);
  EXPECT_DOUBLE_EQ(Cell(grid, 2, "体温").toDouble(), 36.5);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  // Show data makes deleting possible again (and drops what was not saved, as 取消 does).
  page_->AdvToolBarButton31->click();
  EXPECT_TRUE(page_->AdvTBDelTw->isEnabled());
  // Both added rows were pending, so three rows fall back to the one stored reading.
  EXPECT_EQ(Readings().RecordCount(), 1);
}

TEST_P(TwdDataPageTest, SavingWritesTheNewReadingAndComputesEveryTag) {
  fx_->AddReading(admission_.patId, "2024-03-01", 4);
  ShowTab(0);
  page_->AdvToolBarButton28->click();
  SetCell(page_->DBGridEh3, 1, "测量日期", "2024-03-02");
  SetCell(page_->DBGridEh3, 1, "时间", 8);
  SetCell(page_->DBGridEh3, 1, "体温类型", "口表");
  SetCell(page_->DBGridEh3, 1, "事件", "入院");
  page_->AdvToolBarButton30->click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"数据保存成功！"}));
  ASSERT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), 2);
  const QVariant tag = fx_->Db().Scalar("SELECT tag FROM ZUZ_TWD WHERE PatId = :id AND Clrq = '2024-03-02'",
                                        {{":id", admission_.patId}});
  // The slot counts on from the first reading's date, and the numbers agree with six slots a day,
  // one per four hours. Hour 8 on the second day gives 6 + 8 / 4 = 8, and hour 4 on the first day
  // gives 4 / 4 = 1.
  EXPECT_EQ(tag.toInt(), 8);
  EXPECT_EQ(fx_->Db().Scalar("SELECT tag FROM ZUZ_TWD WHERE Clrq = '2024-03-01'").toInt(), 1);
  // The day number counts from one: 2024-03-01 is day 1, so 2024-03-02 is day 2. It is compared as
  // text.
  EXPECT_EQ(fx_->Db().Scalar("SELECT zyts FROM ZUZ_TWD WHERE Clrq = '2024-03-02'").toString(), "2");
  EXPECT_EQ(fx_->Db().Scalar("SELECT cllx FROM ZUZ_TWD WHERE Clrq = '2024-03-02'").toString(), "口表");
  EXPECT_EQ(fx_->Db().Scalar("SELECT InDate FROM ZUZ_TWD WHERE Clrq = '2024-03-02'").toString(), admission_.inDate);
  EXPECT_FALSE(fx_->Db().Scalar("SELECT RegDate FROM ZUZ_TWD WHERE Clrq = '2024-03-02'").toString().isEmpty());
  // Show data follows: the key columns are locked again.
  EXPECT_FALSE(Editable(page_->DBGridEh3, 1, "时间"));
}

TEST_P(TwdDataPageTest, ASaveTheDatabaseRefusesSaysSoAndKeepsTheStoredReadings) {
  fx_->AddReading(admission_.patId, "2024-03-01", 4);
  // The trigger makes the database itself reject the insert, so the row passes the page's own
  // checks and fails only when it is written.
  test::InstallRefusingTrigger(fx_->Db(), GetParam(), "refuse_reading", "INSERT", "ZUZ_TWD", "磁盘已满");
  ShowTab(0);
  page_->AdvToolBarButton28->click();
  SetCell(page_->DBGridEh3, 1, "测量日期", "2024-03-02");
  SetCell(page_->DBGridEh3, 1, "时间", 8);
  page_->AdvToolBarButton30->click();
  ASSERT_FALSE(fx_->MessageTexts().isEmpty());
  // Only the trigger's text is looked for, so whatever the engine or the page puts around it does
  // not matter.
  EXPECT_TRUE(fx_->MessageTexts().front().contains("磁盘已满")) << fx_->MessageTexts().front().toStdString();
  EXPECT_FALSE(fx_->MessageTexts().contains("数据保存成功！"));
  EXPECT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), 1);
  ASSERT_EQ(Readings().RecordCount(), 2);  // the new reading is still there to save again
  EXPECT_EQ(Cell(page_->DBGridEh3, 1, "测量日期").toString(), "2024-03-02");
}

TEST_P(TwdDataPageTest, LeavingATabWithUnsavedReadingsAsksFirst) {
  fx_->AddReading(admission_.patId, "2024-03-01", 4);
  fx_->Window().show();
  QApplication::setActiveWindow(&fx_->Window());
  fx_->Window().Adv4->setCurrentWidget(fx_->Window().Adv44);
  fx_->SelectPatient(admission_, false);
  struct Case {
    int answer;
    int stored;     // readings in the database afterwards
    bool stayed;    // still on 体温, the typed reading pending
  };
  // Cancel keeps the tab and the pending row, No drops the row and moves on, Yes stores it and
  // moves on.
  for (const Case c : {Case{platform::IDCANCEL, 1, true}, Case{platform::IDNO, 1, false},
                       Case{platform::IDYES, 2, false}}) {
    SCOPED_TRACE(c.answer);
    // Each round must start from the single reading at hour 4, or the stored counts of 1 and 2
    // would not hold. Only the rows added at hour 8 can match.
    fx_->Db().Execute("DELETE FROM ZUZ_TWD WHERE Htime <> 4");
    ShowTab(0);
    page_->AdvToolBarButton28->click();
    SetCell(page_->DBGridEh3, 1, "测量日期", "2024-03-02");
    SetCell(page_->DBGridEh3, 1, "时间", 8);
    fx_->Messages().Clear();
    // The question comes up during the click, so its answer has to be waiting already.
    fx_->Messages().QueueAnswer(c.answer);
    QTabBar* tabs = page_->PageControl1->tabBar();
    // Clicks the tab as an operator would, whereas ShowTab sets the index from code.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());  // 血压
    ASSERT_FALSE(fx_->MessageTexts().isEmpty());
    EXPECT_EQ(fx_->MessageTexts().front(), "数据尚未保存，是否保存？");
    EXPECT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), c.stored);
    EXPECT_EQ(page_->PageControl1->currentIndex(), c.stayed ? 0 : 1);
    EXPECT_EQ(Readings().HasPendingChanges(), c.stayed);
    if (c.stayed) EXPECT_EQ(Cell(page_->DBGridEh3, 1, "测量日期").toString(), "2024-03-02");
    ShowTab(0);
    // After Cancel the typed row is still pending and has to be dropped, so that the next round
    // begins with stored rows only.
    if (c.stayed) page_->AdvToolBarButton31->click();  // 取消
  }
  // Nothing typed: the tab changes without a question.
  fx_->Messages().Clear();
  QTest::mouseClick(page_->PageControl1->tabBar(), Qt::LeftButton, {}, page_->PageControl1->tabBar()->tabRect(1).center());
  EXPECT_TRUE(fx_->MessageTexts().isEmpty());
  EXPECT_EQ(page_->PageControl1->currentIndex(), 1);
}

TEST_P(TwdDataPageTest, LeavingThePatientWithUnsavedReadingsAsksFirst) {
  fx_->AddReading(admission_.patId, "2024-03-01", 4);
  struct Case {
    int answer;
    int stored;   // readings in the database afterwards
    bool stayed;  // the typed reading still pending
  };
  for (const Case c : {Case{platform::IDCANCEL, 1, true}, Case{platform::IDNO, 1, false},
                       Case{platform::IDYES, 2, false}}) {
    SCOPED_TRACE(c.answer);
    fx_->Db().Execute("DELETE FROM ZUZ_TWD WHERE Htime <> 4");
    ShowTab(0);
    page_->AdvToolBarButton28->click();
    SetCell(page_->DBGridEh3, 1, "测量日期", "2024-03-02");
    SetCell(page_->DBGridEh3, 1, "时间", 8);
    fx_->Messages().Clear();
    fx_->Messages().QueueAnswer(c.answer);
    // Rebuilding the patient list takes the current patient away, so the same question as for a
    // tab change has to come first.
    fx_->Window().RadioButton2->click();  // the department's patients: the patient list is rebuilt
    ASSERT_FALSE(fx_->MessageTexts().isEmpty());
    EXPECT_EQ(fx_->MessageTexts().front(), "数据尚未保存，是否保存？");
    EXPECT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), c.stored);
    EXPECT_EQ(Readings().HasPendingChanges(), c.stayed);
    // The pending row must go before the list is switched back, or that switch would raise the
    // question again with no answer queued for it.
    if (c.stayed) page_->AdvToolBarButton31->click();  // 取消
    fx_->Window().RadioButton1->click();  // back to the operator's patients, nothing left to ask about
  }
}

TEST_P(TwdDataPageTest, AReadingWithoutItsHourIsRefusedAtSaving) {
  ShowTab(0);
  page_->AdvToolBarButton28->click();
  // The added row already has its default date, so the missing hour alone causes the refusal.
  page_->AdvToolBarButton30->click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"请输入测量日期和时间！"}));
  EXPECT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), 0);
  EXPECT_EQ(Readings().RecordCount(), 1);  // still pending
}

// One pair of levels and the outcome of a save. Levels are texts, because part of the cases checks
// what happens when one is not a number.
struct LevelCase {
  const char* operatorLevel;
  const char* doctorLevel;
  const char* message;  // empty: allowed
};

TEST_P(TwdDataPageTest, LevelsDecideWhoMayModifyAndSave) {
  // A save is allowed when the operator's level is at least the doctor's. The pair 10 and 9 shows
  // that they are compared as integers, since as text "10" sorts before "9". An empty or
  // non-numeric level on either side blocks the save, and the message quotes the offending text.
  const LevelCase cases[] = {{"5", "5", ""},
                             {"6", "5", ""},
                             {"4", "5", "您无权保存此数据！"},
                             {"10", "9", ""},
                             {"", "5", "“”不是有效的整数值"},
                             {"5", "abc", "“abc”不是有效的整数值"}};
  fx_->AddReading(admission_.patId, "2024-03-01", 4, 36.5);
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(std::string(c.operatorLevel) + " vs " + c.doctorLevel);
    fx_->Messages().Clear();
    fx_->SetLevels(c.operatorLevel, c.doctorLevel);
    // Loading again starts the round from the stored 36.5, even when the previous round was
    // refused with 37.5 still in the grid.
    ShowTab(0);
    SetCell(page_->DBGridEh3, 0, "体温", 37.5);
    page_->AdvToolBarButton30->click();
    const QString stored = fx_->Db().Scalar("SELECT kb FROM ZUZ_TWD").toString();
    if (QString(c.message).isEmpty()) {
      EXPECT_EQ(fx_->MessageTexts(), QStringList({"数据保存成功！"}));
      EXPECT_EQ(stored.toDouble(), 37.5);
      // Puts the value back, so that a later refused case can be recognised by an unchanged 36.5.
      fx_->Db().Execute("UPDATE ZUZ_TWD SET kb = 36.5");
    } else {
      EXPECT_EQ(fx_->MessageTexts(), QStringList({c.message}));
      EXPECT_EQ(stored.toDouble(), 36.5);
    }
  }
  // 修改 refuses with its own text.
  fx_->Messages().Clear();
  fx_->SetLevels("3", "5");
  page_->AdvToolBarButton29->click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"您无权修改此数据！"}));
  EXPECT_EQ(fx_->Messages().Messages().front().Icon(), platform::MB_ICONWARNING);
  EXPECT_FALSE(Editable(page_->DBGridEh3, 0, "时间"));
  fx_->SetLevels("5", "5");
  // With sufficient rights this button unlocks the key columns of loaded rows, except the patient
  // number.
  page_->AdvToolBarButton29->click();
  EXPECT_TRUE(Editable(page_->DBGridEh3, 0, "时间"));
  EXPECT_FALSE(Editable(page_->DBGridEh3, 0, "住院号"));
}

TEST_P(TwdDataPageTest, AReadingChangedAtAnotherWorkstationSinceItWasShownIsNeverSavedOverUnasked) {
  struct Case {
    int answer;     // to the question about the other workstation's change
    double stored;  // kb afterwards
    double shown;   // 体温 in the grid afterwards
  };
  // The value starts at 36.5, 37.5 is typed here and 38.0 is stored elsewhere. Cancel writes
  // nothing and keeps 37.5 in the grid, No takes over the stored 38.0, and Yes overwrites it with
  // 37.5.
  const Case cases[] = {{platform::IDCANCEL, 38.0, 37.5}, {platform::IDNO, 38.0, 38.0}, {platform::IDYES, 37.5, 37.5}};
  // A second connection to the same database plays the other workstation; its writes do not pass
  // through the page, so the grid learns of them only at saving.
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  fx_->AddReading(admission_.patId, "2024-03-01", 4, 36.5);
  fx_->SetLevels("5", "5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The reset has to come before ShowTab, so that the page reads 36.5 and the later 38.0 counts
    // as a change made since.
    fx_->Db().Execute("UPDATE ZUZ_TWD SET kb = 36.5");
    fx_->Messages().Clear();
    ShowTab(0);
    SetCell(page_->DBGridEh3, 0, "体温", 37.5);
    other.Execute("UPDATE ZUZ_TWD SET kb = 38.0");  // saved at the other workstation meanwhile
    fx_->Workstation().Messages().QueueAnswer(c.answer);
    page_->AdvToolBarButton30->click();
    ASSERT_FALSE(fx_->MessageTexts().isEmpty());
    EXPECT_TRUE(fx_->MessageTexts().front().startsWith("数据在您读取后已被其他用户修改或删除！"));
    // The success message follows only after Yes, because Cancel and No save nothing.
    EXPECT_EQ(fx_->MessageTexts().contains("数据保存成功！"), c.answer == platform::IDYES);
    EXPECT_EQ(fx_->Db().Scalar("SELECT kb FROM ZUZ_TWD").toDouble(), c.stored);
    EXPECT_EQ(Cell(page_->DBGridEh3, 0, "体温").toDouble(), c.shown);
  }
}

// Two nurses enter the same time point of one patient at once: the second save is refused and told whose reading
// is there; the chart keeps one reading, and the refused one stays in the grid to be moved or dropped.
TEST_P(TwdDataPageTest, AReadingEnteredAtAnotherWorkstationAtTheSameTimePointRefusesThisOneSaidSo) {
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  ShowTab(0);
  page_->AdvToolBarButton28->click();
  SetCell(page_->DBGridEh3, 0, "测量日期", "2024-03-02");
  SetCell(page_->DBGridEh3, 0, "时间", 8);
  SetCell(page_->DBGridEh3, 0, "体温", 37.5);
  // Inserted after the row was typed, so this page's list does not contain it and only the save
  // can find the clash on patient, date and hour.
  other.Execute("INSERT INTO ZUZ_TWD (PatId, Clrq, Htime, cllx, kb, InDate, RegDate) VALUES (:id, '2024-03-02', 8, "
                "'口表', 37.2, :in, '2024-03-02 06:05:00')",
                {{":id", admission_.patId}, {":in", admission_.inDate}});  // saved at the other workstation meanwhile
  page_->AdvToolBarButton30->click();
  // The message gives the hour as displayed, so code 8 appears as 6. Type, value and entry time
  // are those of the stored row, not of the refused one.
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"2024-03-02 6时 的体温已由其他用户于 2024-03-02 06:05:00 录入（口表 "
                                              "37.2℃），本次未保存。\r请重新读取后修改该条记录。"}));
  EXPECT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), 1);
  EXPECT_DOUBLE_EQ(fx_->Db().Scalar("SELECT kb FROM ZUZ_TWD").toDouble(), 37.2);
  ASSERT_EQ(Readings().RecordCount(), 1);
  // The refused row must stay marked as inserted; that is what lets the next save store it as a
  // new reading once its hour is changed.
  EXPECT_EQ(Readings().StateAt(0), platform::RecordSet::RowState::Inserted);
  // Moved to the next time point, it is saved beside the other.
  fx_->Messages().Clear();
  SetCell(page_->DBGridEh3, 0, "时间", 12);
  page_->AdvToolBarButton30->click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"数据保存成功！"}));
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM ZUZ_TWD WHERE Clrq = '2024-03-02' AND Htime = 12 AND kb = 37.5")
                .toInt(),
            1);
  EXPECT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), 2);
}

// A reading typed again at this workstation for a time point the list already holds is refused as a second one,
// naming the one listed, not another user.
TEST_P(TwdDataPageTest, AReadingTypedTwiceHereIsRefusedAsASecondOneNotAnotherUsers) {
  ShowTab(0);
  page_->AdvToolBarButton28->click();
  SetCell(page_->DBGridEh3, 0, "测量日期", "2024-03-02");
  SetCell(page_->DBGridEh3, 0, "时间", 8);
  SetCell(page_->DBGridEh3, 0, "体温类型", "口表");
  SetCell(page_->DBGridEh3, 0, "体温", 37.2);
  page_->AdvToolBarButton30->click();
  ASSERT_EQ(fx_->MessageTexts(), QStringList({"数据保存成功！"}));
  // The entry time is set at saving and cannot be known beforehand, so the expected message takes
  // it from the stored row.
  const QString entered = fx_->Db().Scalar("SELECT RegDate FROM ZUZ_TWD").toString().trimmed();
  fx_->Messages().Clear();
  page_->AdvToolBarButton28->click();
  ASSERT_EQ(Readings().RecordCount(), 2);
  SetCell(page_->DBGridEh3, 1, "测量日期", "2024-03-02");
  SetCell(page_->DBGridEh3, 1, "时间", 8);
  SetCell(page_->DBGridEh3, 1, "体温", 38.0);
  page_->AdvToolBarButton30->click();
  // The reading saved a moment ago is row 0 of this same list, so the wording speaks of an
  // existing entry to be edited and names no other user.
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"2024-03-02 6时 已有一条体温（口表 37.2℃，" + entered +
                                              " 录入），本次未保存。\r每个时间点只能有一条，请修改列表中已有的那条。"}));
  EXPECT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), 1);
  EXPECT_DOUBLE_EQ(fx_->Db().Scalar("SELECT kb FROM ZUZ_TWD").toDouble(), 37.2);
}

// The per-day values likewise: one line per patient and date.
TEST_P(TwdDataPageTest, DailyValuesEnteredAtAnotherWorkstationForTheSameDateRefuseTheseSaidSo) {
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  ShowTab(1);
  page_->AdvToolBarButton28->click();
  ASSERT_EQ(Daily().RecordCount(), 1);
  SetCell(page_->DBGridEh4, 0, "测量日期", "2024-03-02");
  SetCell(page_->DBGridEh4, 0, "体重", "60");
  // Uses the same date but a different weight, so the 61 checked below proves that the typed 60
  // did not overwrite it.
  other.Execute("INSERT INTO ZUZ_TWDclz (PatId, Clrq, tz, InDate, RegDate) VALUES (:id, '2024-03-02', '61', :in, "
                "'2024-03-02 07:00:00')",
                {{":id", admission_.patId}, {":in", admission_.inDate}});
  page_->AdvToolBarButton30->click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"2024-03-02 的每日数据已由其他用户于 2024-03-02 07:00:00 录入，本次未保"
                                              "存。\r请重新读取后修改该条记录。"}));
  EXPECT_EQ(fx_->CountRows("ZUZ_TWDclz", admission_.patId), 1);
  EXPECT_EQ(fx_->Db().Scalar("SELECT tz FROM ZUZ_TWDclz").toString(), "61");
  ASSERT_EQ(Daily().RecordCount(), 1);
  EXPECT_EQ(Daily().StateAt(0), platform::RecordSet::RowState::Inserted);
}

TEST_P(TwdDataPageTest, DeletionWaitsForSaveAndCancelBringsTheRowBack) {
  fx_->AddReading(admission_.patId, "2024-03-01", 4);
  fx_->AddReading(admission_.patId, "2024-03-01", 8);
  ShowTab(0);
  // The current row decides what is deleted, so it is set explicitly, and set again once
  // cancelling has restored both rows.
  page_->DBGridEh3->setCurrentIndex(page_->DBGridEh3->model()->index(0, page_->DBGridEh3->ColumnOf("体温")));
  page_->AdvTBDelTw->click();
  // The row is gone from the list while the database still holds both; the deletion is only
  // pending until the save.
  EXPECT_EQ(Readings().RecordCount(), 1);
  EXPECT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), 2);
  page_->AdvToolBarButton31->click();
  EXPECT_EQ(Readings().RecordCount(), 2);
  page_->DBGridEh3->setCurrentIndex(page_->DBGridEh3->model()->index(0, page_->DBGridEh3->ColumnOf("体温")));
  page_->AdvTBDelTw->click();
  page_->AdvToolBarButton30->click();
  EXPECT_EQ(fx_->CountRows("ZUZ_TWD", admission_.patId), 1);
  // The remaining reading is now the first one: its tag starts again at its own slot.
  EXPECT_EQ(fx_->Db().Scalar("SELECT tag FROM ZUZ_TWD WHERE PatId = :id", {{":id", admission_.patId}}).toInt(), 2);
}

TEST_P(TwdDataPageTest, DailyValuesOfferTheSkinTestDrugsAndTwoLevelTitles) {
  // The page already exists at this point, so finding these two drugs in the list proves that it
  // is read when the tab is shown and not when the page is built.
  fx_->Db().Execute("DELETE FROM KV_Psyp");
  fx_->Db().Execute("INSERT INTO KV_Psyp (psyp) VALUES ('青霉素')");
  fx_->Db().Execute("INSERT INTO KV_Psyp (psyp) VALUES ('头孢')");
  ShowTab(1);
  NursingGrid* grid = page_->DBGridEh4;
  // Titles carry both levels in one string, with a bar between the group and the column; a title
  // without a bar has a single level.
  auto title = [&](const char* field) {
    return grid->model()->headerData(grid->ColumnOf(field), Qt::Horizontal).toString();
  };
  EXPECT_EQ(title("上午"), "血压|上午");
  EXPECT_EQ(title("尿量"), "出液量|尿量");
  EXPECT_EQ(title("皮试药品2"), "皮试药品2");
  auto* drugs = dynamic_cast<PickListDelegate*>(grid->itemDelegateForColumn(grid->ColumnOf("皮试药品")));
  ASSERT_NE(drugs, nullptr);
  EXPECT_EQ(drugs->Items(), PickListDelegate::Plain({"青霉素", "头孢"}));
  auto* results = dynamic_cast<PickListDelegate*>(grid->itemDelegateForColumn(grid->ColumnOf("皮试结果2")));
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->Items(), PickListDelegate::Plain({"(阴性)", "(阳性)"}));

  page_->AdvToolBarButton28->click();
  ASSERT_EQ(Daily().RecordCount(), 1);
  // No day has been stored, so the date cannot be copied from an earlier row.
  EXPECT_EQ(Cell(grid, 0, "测量日期").toString(), "2024-03-01");
  EXPECT_TRUE(Cell(grid, 0, "手术天数").isNull());
  SetCell(grid, 0, "上午", "120/80");
  SetCell(grid, 0, "皮试药品", "青霉素");
  SetCell(grid, 0, "皮试结果", "(阳性)");
  page_->AdvToolBarButton30->click();
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"数据保存成功！"}));
  EXPECT_EQ(fx_->Db().Scalar("SELECT xyam FROM ZUZ_TWDclz WHERE PatId = :id", {{":id", admission_.patId}}).toString(),
            "120/80");
  EXPECT_EQ(fx_->Db().Scalar("SELECT psjg FROM ZUZ_TWDclz").toString(), "(阳性)");
}

TEST_P(TwdDataPageTest, EnterMovesAlongTheRowAndDownNeverAppends) {
  fx_->AddReading(admission_.patId, "2024-03-01", 4);
  ShowTab(0);
  NursingGrid* grid = page_->DBGridEh3;
  grid->setCurrentIndex(grid->model()->index(0, grid->ColumnOf("体温")));
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(grid->currentIndex().column(), grid->ColumnOf("物理降温"));
  // The only row is also the last one, so Down has nowhere to go and must not append an empty row.
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_EQ(Readings().RecordCount(), 1);
  grid->setCurrentIndex(grid->model()->index(0, grid->ColumnOf("事件时间")));
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(grid->currentIndex().column(), grid->ColumnOf("事件时间"));  // the last shown column
}

// Every editable cell of both grids (修改 unlocks the key columns), opened and left without typing, then saved:
// no stored reading or day changes (a temperature of 36.55 keeps its digits, an empty cell stays empty).
TEST_P(TwdDataPageTest, CellsOpenedAndLeftChangeNoStoredRow) {
  // The values are picked to expose rounding or filling on the way through an editor: two and
  // three decimals, a half, and a zero that must not turn into an empty cell.
  fx_->AddReading(admission_.patId, "2024-03-01", 4, 36.55, "口表", 80.5, 0);
  fx_->AddReading(admission_.patId, "2024-03-01", 8, 37.125, "其他", 72, 72);
  // Empty cells are needed as well, because an editor that is opened and left could write 0 or an
  // empty text over a null.
  fx_->Db().Execute("UPDATE ZUZ_TWD SET wljw = NULL, hx = NULL, event = NULL, eventtime = NULL WHERE Htime = 8");
  fx_->Db().Execute("INSERT INTO ZUZ_TWDclz (PatId, Clrq, xyam, zryl, tz, ps, psjg) VALUES (:p, '2024-03-01', "
                    "'120/80', '1500.5', NULL, '青霉素', '(阴性)')",
                    {{":p", admission_.patId}});
  fx_->Window().show();
  QApplication::setActiveWindow(&fx_->Window());
  fx_->Window().Adv4->setCurrentWidget(fx_->Window().Adv44);
  fx_->SelectPatient(admission_, false);
  const QString readings = "SELECT * FROM ZUZ_TWD ORDER BY xh", days = "SELECT * FROM ZUZ_TWDclz ORDER BY xh";
  // Two ways of opening and leaving a cell are tried, since each ends the editing by a different
  // key.
  for (const test::CellVisit visit : {test::CellVisit::F2ThenEnter, test::CellVisit::DoubleClickThenTab}) {
    for (int tab : {0, 1}) {
      SCOPED_TRACE(tab);
      const QString sql = tab == 0 ? readings : days;
      ShowTab(tab);
      page_->AdvToolBarButton29->click();  // 修改
      const std::string before = test::StoredRows(fx_->Db(), sql).join("\n").toStdString();
      // Guards against an empty run: had no cells been opened, the unchanged rows would prove
      // nothing.
      EXPECT_GT(test::OpenAndLeaveEveryCell(tab == 0 ? page_->DBGridEh3 : page_->DBGridEh4, visit), 5);
      fx_->Workstation().Messages().Clear();
      page_->AdvToolBarButton30->click();  // 保存
      EXPECT_EQ(fx_->MessageTexts(), QStringList{"数据保存成功！"});
      // Whole rows are compared only for the daily values. Saving rewrites the slot of the
      // readings, so those are checked at the end by selected columns.
      if (tab == 1) EXPECT_EQ(test::StoredRows(fx_->Db(), sql).join("\n").toStdString(), before);
    }
  }
  // Saving computes the readings' slots; their values are those stored at first.
  EXPECT_EQ(test::StoredRows(fx_->Db(), "SELECT kb, wljw, hx, mb, xl, cllx, event FROM ZUZ_TWD ORDER BY xh")
                .join("\n")
                .toStdString(),
            "36.55:d|<null>|20:d|80.5:d|0:d|口表:10|<null>\n37.125:d|<null>|<null>|72:d|72:d|其他:10|<null>");
}

// A reading typed into a number cell: the digits as typed, or refused in its cell with a message naming it and
// nothing written (neither "数据保存成功！" over a text on one engine nor a raw error on the other).
TEST_P(TwdDataPageTest, ReadingCellsTakeNumbersOrRefuseNamingTheCell) {
  fx_->AddReading(admission_.patId, "2024-03-01", 4);
  // Starts both columns at null, so a refused text can be told apart from one stored as 0.
  fx_->Db().Execute("UPDATE ZUZ_TWD SET wljw = NULL, xl = NULL");
  fx_->Window().show();
  QApplication::setActiveWindow(&fx_->Window());
  fx_->Window().Adv4->setCurrentWidget(fx_->Window().Adv44);
  fx_->SelectPatient(admission_, false);
  ShowTab(0);
  const struct {
    const char* field;
    const char* column;
    const char* typed;
    const char* stored;   // as text; a refusal keeps what was stored
    const char* message;  // the refusal, or empty
  } cases[] = {
      {"物理降温", "wljw", "abc", "<null>", "物理降温必须是数字！"},
      {"心率", "xl", "abc", "<null>", "心率必须是数字！"},
      {"心率", "xl", "七十", "<null>", "心率必须是数字！"},
      {"心率", "xl", "７２", "72", ""},
      {"物理降温", "wljw", "37.25", "37.25", ""},
      {"体温", "kb", "３８.４", "38.4", ""},
      {"体温", "kb", "38,4", "38.4", "体温必须是数字！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    fx_->Workstation().Messages().Clear();
    NursingGrid* grid = page_->DBGridEh3;
    test::TypeIntoCell(grid, grid->model()->index(0, grid->ColumnOf(QString::fromUtf8(c.field))),
                       QString::fromUtf8(c.typed));
    page_->AdvToolBarButton30->click();
    const QVariant stored = fx_->Db().Scalar(QString("SELECT %1 FROM ZUZ_TWD").arg(c.column));
    EXPECT_EQ(stored.isNull() ? std::string("<null>") : NumberText(stored).toStdString(), c.stored);
    // A refusal belongs to the cell and does not block the save. Its message comes first, the cell
    // keeps its old value, and the save then reports success.
    if (*c.message) EXPECT_EQ(fx_->MessageTexts(), (QStringList{QString::fromUtf8(c.message), "数据保存成功！"}));
    else EXPECT_EQ(fx_->MessageTexts(), QStringList{"数据保存成功！"});
  }
}

// Runs every test above once per engine. GoogleTest needs the generated suffixes to be unique and
// made of plain letters and digits, so they come from the engine's name.
INSTANTIATE_TEST_SUITE_P(Engines, TwdDataPageTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
