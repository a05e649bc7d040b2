// The doctor's order model: numbering, amounts, times, the lists by state and the state transitions, on both
// engines.

#include <QDateTime>
#include <gtest/gtest.h>

#include "main/patients/OrderModel.h"
#include "tests/platform/db/DbTestSupport.h"
#include "main/workstation/DatabaseSetup.h"

namespace velmora {
namespace {

using namespace patients;
using platform::DbKind;

class OrderModelTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    database_ = std::make_unique<velmora::test::ScratchDatabase>(GetParam());
    EnsureDatabaseInstalled(Db(), "admin-initial");
    store_ = std::make_unique<OrderStore>(Db());
  }

  platform::Connection& Db() { return database_->Connection(); }

  static OrderLine Item(const QString& content, double price = 1, double daily = 1) {
    OrderLine line;
    line.yzlr = content;
    line.yzlx = "药品项目";
    line.jg = price;
    line.ytyl = daily;
    line.kzys = "张三";
    return line;
  }

  // Saves a group of `lines` lines for the patient and returns its number.
  int SaveGroup(OrderKind kind, const QString& patId, int lines, const QString& inDate = "2024-01-02 08:00:00") {
    OrderGroup group = store_->StartGroup(kind, patId, inDate);
    for (int i = 0; i < lines; ++i) group.AddLine(Item(QString("医嘱%1").arg(i + 1)));
    store_->Save(group);
    return group.Number();
  }

  static QList<int> Lines(const std::vector<OrderLine>& lines) {
    QList<int> keys;
    for (const OrderLine& line : lines) keys << line.zyzh * 100 + line.fyzh;
    return keys;
  }

  std::unique_ptr<velmora::test::ScratchDatabase> database_;
  std::unique_ptr<OrderStore> store_;
};

TEST_P(OrderModelTest, GroupsAreNumberedPerPatientAndTableAndLinesWithinTheirGroup) {
  EXPECT_EQ(store_->NextGroupNumber(OrderKind::LongTerm, "P1"), 1);
  EXPECT_EQ(SaveGroup(OrderKind::LongTerm, "P1", 3), 1);
  EXPECT_EQ(SaveGroup(OrderKind::LongTerm, "P1", 1), 2);
  EXPECT_EQ(SaveGroup(OrderKind::Temporary, "P1", 2), 1);  // the tables count apart
  EXPECT_EQ(SaveGroup(OrderKind::LongTerm, "P2", 1), 1);    // and so do patients
  EXPECT_EQ(Lines(store_->AllLines(OrderKind::LongTerm, "P1")), (QList<int>{101, 102, 103, 201}));
  // A second admission of the number continues the numbers.
  EXPECT_EQ(SaveGroup(OrderKind::LongTerm, "P1", 1, "2024-06-01 09:00:00"), 3);
  EXPECT_EQ(store_->LinesOfAdmission(OrderKind::LongTerm, "P1", "2024-06-01 09:00:00").size(), 1u);
  EXPECT_EQ(store_->AllLines(OrderKind::LongTerm, "P1").size(), 5u);
}

TEST_P(OrderModelTest, DeletingTheLastGroupGivesItsNumberOutAgain) {
  SaveGroup(OrderKind::LongTerm, "P1", 1);
  SaveGroup(OrderKind::LongTerm, "P1", 2);
  EXPECT_TRUE(store_->DeleteLine(OrderKind::LongTerm, "P1", 2, 1));
  EXPECT_EQ(Lines(store_->AllLines(OrderKind::LongTerm, "P1")), (QList<int>{101, 202}));  // the gap stays
  EXPECT_TRUE(store_->DeleteLine(OrderKind::LongTerm, "P1", 2, 2));
  EXPECT_EQ(store_->NextGroupNumber(OrderKind::LongTerm, "P1"), 2);
}

TEST_P(OrderModelTest, AnEnteredLineCarriesItsNumbersTimesAmountAndEmptySignatures) {
  OrderGroup group = store_->StartGroup(OrderKind::LongTerm, "P1", "2024-01-02 08:00:00");
  EXPECT_EQ(group.StartTime().size(), 16);
  EXPECT_EQ(group.EntryTime().size(), 19);
  group.SetStartTime("2024-01-03 09:30");
  OrderLine line = Item("  阿莫西林胶囊  ", 12.5, 3);
  line.zxpl = "tid";
  line.jjje = 99;  // recomputed
  group.AddLine(line);
  OrderLine copied = Item("模板行", 2, 2);
  copied.jjzl = 5;
  copied.jjje = 8;
  group.AddTemplateLine(copied);
  store_->Save(group);
  EXPECT_TRUE(group.PendingLines().empty());
  const auto saved = store_->AllLines(OrderKind::LongTerm, "P1");
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].yzlr, "阿莫西林胶囊");
  EXPECT_EQ(saved[0].kssj, "2024-01-03 09:30");
  EXPECT_EQ(saved[0].inDate, "2024-01-02 08:00:00");
  EXPECT_DOUBLE_EQ(saved[0].jjje, 37.5);
  EXPECT_DOUBLE_EQ(saved[0].jjzl, 3);
  EXPECT_EQ(saved[0].lrsj, saved[1].lrsj);
  EXPECT_DOUBLE_EQ(saved[1].jjje, 8);  // a template line keeps its amount
  EXPECT_DOUBLE_EQ(saved[1].jjzl, 5);
  EXPECT_EQ(saved[1].fyzh, 2);
  EXPECT_EQ(StateOf(saved[0]), OrderState::Entered);
  // The signatures are empty texts, not nulls.
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM KV_cqyz WHERE gzhs = '' AND tzys = '' AND tzhs = ''").toInt(), 2);
}

TEST_P(OrderModelTest, ALongTermLineMovesThroughExecutionStopAndConfirmation) {
  SaveGroup(OrderKind::LongTerm, "P1", 1);
  EXPECT_EQ(Lines(store_->LinesToExecute(OrderKind::LongTerm, "P1")), QList<int>{101});
  EXPECT_TRUE(store_->LinesToStop("P1").empty());  // an entered line cannot be stopped by a doctor
  for (const char* day : {"2024-01-02 10:00:00", "2024-01-03 10:00:00", "2024-01-04 10:00:00"})
    EXPECT_EQ(store_->Execute(OrderKind::LongTerm, "P1", 1, 1, QString("护士") + day[9], day), 1);
  auto line = store_->Line(OrderKind::LongTerm, "P1", 1, 1);
  ASSERT_TRUE(line);
  EXPECT_EQ(StateOf(*line), OrderState::Executed);
  EXPECT_EQ(line->zhzxsj, "2024-01-04 10:00:00");  // only the last execution remains
  EXPECT_EQ(line->gzhs, "护士4");
  EXPECT_EQ(Lines(store_->LinesToStop("P1")), QList<int>{101});
  EXPECT_FALSE(store_->DeleteLine(OrderKind::LongTerm, "P1", 1, 1));  // executed lines stay
  EXPECT_EQ(store_->DoctorStop("P1", 1, 1, "张三", "2024-01-05 08:00"), 1);
  EXPECT_EQ(StateOf(*store_->Line(OrderKind::LongTerm, "P1", 1, 1)), OrderState::DoctorStopped);
  EXPECT_TRUE(store_->LinesToExecute(OrderKind::LongTerm, "P1").empty());
  EXPECT_EQ(Lines(store_->StopsToConfirm("P1")), QList<int>{101});
  EXPECT_EQ(store_->ConfirmStop("P1", 1, 1, "李护士", "2024-01-05 09:00:00"), 1);
  EXPECT_EQ(StateOf(*store_->Line(OrderKind::LongTerm, "P1", 1, 1)), OrderState::StopConfirmed);
  EXPECT_TRUE(store_->StopsToConfirm("P1").empty());
}

TEST_P(OrderModelTest, ATemporaryLineIsExecutedOnceAndLeavesTheList) {
  SaveGroup(OrderKind::Temporary, "P1", 2);
  EXPECT_EQ(store_->Execute(OrderKind::Temporary, "P1", 1, 2, "王护士", "2024-01-02 11:00:00"), 1);
  EXPECT_EQ(Lines(store_->LinesToExecute(OrderKind::Temporary, "P1")), QList<int>{101});
  const auto line = store_->Line(OrderKind::Temporary, "P1", 1, 2);
  EXPECT_EQ(line->zxsj, "2024-01-02 11:00:00");
  EXPECT_EQ(StateOf(*line), OrderState::Executed);
  EXPECT_EQ(store_->Execute(OrderKind::Temporary, "P1", 7, 1, "王护士", "2024-01-02 11:00:00"), 0);
}

TEST_P(OrderModelTest, ATransferStopsEveryOpenLongTermLine) {
  SaveGroup(OrderKind::LongTerm, "P1", 3);
  store_->Execute(OrderKind::LongTerm, "P1", 1, 2, "护士", "2024-01-02 10:00:00");
  store_->Execute(OrderKind::LongTerm, "P1", 1, 3, "护士", "2024-01-02 10:00:00");
  store_->DoctorStop("P1", 1, 3, "张三", "2024-01-03 08:00");
  EXPECT_EQ(store_->StopForTransfer("P1"), 3);
  const auto lines = store_->AllLines(OrderKind::LongTerm, "P1");
  for (const OrderLine& line : lines) EXPECT_EQ(StateOf(line), OrderState::StopConfirmed);
  EXPECT_EQ(lines[0].tzys, "转科停止");  // never executed: stopped in both columns
  EXPECT_EQ(lines[0].tzhs, "转科停止");
  EXPECT_EQ(lines[0].tzsjys.size(), 19);
  EXPECT_EQ(lines[2].tzys, "张三");  // the doctor's stop is kept
  EXPECT_EQ(lines[2].tzsjys, "2024-01-03 08:00");
  EXPECT_EQ(lines[2].tzhs, "转科停止");
  // A line stopped by a transfer before any execution can still be deleted.
  EXPECT_TRUE(store_->DeleteLine(OrderKind::LongTerm, "P1", 1, 1));
  EXPECT_FALSE(store_->DeleteLine(OrderKind::LongTerm, "P1", 1, 2));
  EXPECT_EQ(store_->StopForTransfer("P1"), 0);
}

TEST_P(OrderModelTest, PrintingMarksGroupsWithBrackets) {
  SaveGroup(OrderKind::LongTerm, "P1", 3);
  SaveGroup(OrderKind::LongTerm, "P1", 1);
  SaveGroup(OrderKind::LongTerm, "P1", 2);
  store_->WriteBracketMarks(OrderKind::LongTerm, "P1");
  QStringList marks;
  for (const OrderLine& line : store_->AllLines(OrderKind::LongTerm, "P1")) marks << line.fzbz;
  EXPECT_EQ(marks, (QStringList{"┓", "┃", "┛", " ", "┓", "┛"}));
}

TEST(OrderStateTest, TheStateIsReadFromTheSignatureColumns) {
  OrderLine line;
  EXPECT_EQ(StateOf(line), OrderState::Entered);
  line.gzhs = " ";
  EXPECT_EQ(StateOf(line), OrderState::Executed);  // filled means any length
  line.tzys = "张三";
  EXPECT_EQ(StateOf(line), OrderState::DoctorStopped);
  line.tzhs = "李四";
  EXPECT_EQ(StateOf(line), OrderState::StopConfirmed);
  line.gzhs.clear();
  EXPECT_EQ(StateOf(line), OrderState::StopConfirmed);
  EXPECT_EQ(BracketMarks(0), QStringList{});
  EXPECT_EQ(BracketMarks(1), QStringList{" "});
  EXPECT_EQ(BracketMarks(4), (QStringList{"┓", "┃", "┃", "┛"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderModelTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
