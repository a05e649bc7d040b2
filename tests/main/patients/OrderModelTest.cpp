// The doctor's order model: numbering, amounts, times, the lists by state and the state transitions, on both
// engines.

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "main/patients/OrderModel.h"
#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/GridCells.h"
#include "platform/db/Query.h"
#include "tests/platform/db/DbTestSupport.h"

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

  // The contents of the patient's lines, each as "group.line content nurse".
  QStringList Rows(OrderKind kind, const QString& patId = "P1") {
    platform::Query query(Db());
    query.SetSql("SELECT zyzh, fyzh, yzlr, gzhs, fzbz FROM " + OrderTable(kind) +
                 " WHERE Patid = :id ORDER BY zyzh, fyzh, AutoNo");
    query.Bind("id", patId);
    query.Open();
    QStringList rows;
    for (auto& row = query.Rows(); !row.Eof(); row.Next())
      rows << QString("%1.%2 %3 %4%5").arg(row.Text("zyzh"), row.Text("fyzh"), row.Text("yzlr"), row.Text("gzhs"),
                                           row.Text("fzbz"));
    return rows;
  }

  std::unique_ptr<velmora::test::ScratchDatabase> database_;
  std::unique_ptr<OrderStore> store_;
};

// Two doctors start a group of one patient at two workstations: both see the same next number. The one who saves
// second gets the next free number, so each line's three numbers belong to one row, and a nurse executing one of
// them changes that line alone.
TEST_P(OrderModelTest, GroupsStartedAtTwoWorkstationsAtOnceAreSavedUnderNumbersOfTheirOwn) {
  platform::Connection otherConnection("OtherWorkstation");
  otherConnection.SetConnectionString(database_->ConnectionString());
  otherConnection.Open();
  OrderStore other(otherConnection);
  for (const OrderKind kind : {OrderKind::LongTerm, OrderKind::Temporary}) {
    SCOPED_TRACE(OrderTable(kind).toStdString());
    OrderGroup mine = store_->StartGroup(kind, "P1", "2024-01-02 08:00:00");
    OrderGroup theirs = other.StartGroup(kind, "P1", "2024-01-02 08:00:00");
    ASSERT_EQ(mine.Number(), 1);
    ASSERT_EQ(theirs.Number(), 1);
    theirs.AddLine(Item("0.9%氯化钠注射液"));
    theirs.AddLine(Item("CT"));
    other.Save(theirs);
    mine.AddLine(Item("阿莫西林胶囊"));
    mine.AddLine(Item("阿司匹林片"));
    store_->Save(mine);
    EXPECT_EQ(theirs.Number(), 1);
    EXPECT_EQ(mine.Number(), 2);
    EXPECT_EQ(store_->Execute(kind, "P1", 2, 1, "护士甲", "2024-01-02 10:00:00"), 1);
    store_->WriteBracketMarks(kind, "P1");
    EXPECT_EQ(Rows(kind), (QStringList{"1.1 0.9%氯化钠注射液 ┓", "1.2 CT ┛", "2.1 阿莫西林胶囊 护士甲┓",
                                       "2.2 阿司匹林片 ┛"}));
  }
}

// The number is taken inside the saving transaction and the next saver of the patient's groups waits for its
// commit: a save at another workstation that runs while this one holds its number gets the following one.
TEST_P(OrderModelTest, ASaveAtAnotherWorkstationWhileThisOneHoldsItsNumberWaitsAndTakesTheNext) {
  const QString connectionString = database_->ConnectionString();
  for (const OrderKind kind : {OrderKind::LongTerm, OrderKind::Temporary}) {
    SCOPED_TRACE(OrderTable(kind).toStdString());
    OrderGroup mine = store_->StartGroup(kind, "P1", "2024-01-02 08:00:00");
    mine.AddLine(Item("阿莫西林胶囊"));
    std::atomic<bool> started{false}, go{false}, done{false};
    int theirNumber = 0;
    std::string theirError;
    // The other workstation starts its group (reading the same next number), then saves when told.
    std::thread otherWorkstation([&] {
      try {
        platform::Connection connection("OtherWorkstation");
        connection.SetConnectionString(connectionString);
        connection.Open();
        OrderStore other(connection);
        OrderGroup theirs = other.StartGroup(kind, "P1", "2024-01-02 08:00:00");
        theirs.AddLine(Item("CT"));
        started = true;
        while (!go) std::this_thread::yield();
        other.Save(theirs);
        theirNumber = theirs.Number();
      } catch (const std::exception& error) {
        theirError = error.what();
      }
      started = true;
      done = true;
    });
    while (!started) std::this_thread::yield();
    {
      platform::Transaction transaction(Db());
      const int number = store_->TakeGroupNumber(kind, "P1");
      go = true;
      if (GetParam() == DbKind::PostgreSQL) {
        // Until the other workstation waits for this transaction (or has finished without waiting).
        platform::Connection watcher("Watcher");
        watcher.SetConnectionString(connectionString);
        while (!done && watcher
                            .Scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                    "wait_event_type = 'Lock' AND wait_event = 'advisory'")
                            .toInt() == 0)
          std::this_thread::yield();
      }
      mine.Renumber(number);
      Db().Execute("INSERT INTO " + OrderTable(kind) + " (Patid, InDate, zyzh, fyzh, yzlr, gzhs) VALUES "
                   "('P1', '2024-01-02 08:00:00', :group, 1, '阿莫西林胶囊', '')",
                   {{":group", number}});
      transaction.Commit();
    }
    otherWorkstation.join();
    EXPECT_EQ(theirError, "");
    EXPECT_EQ(theirNumber, 2);
    EXPECT_EQ(Rows(kind), (QStringList{"1.1 阿莫西林胶囊 ", "2.1 CT "}));
  }
}

// The other workstation as a process of its own: this test program run for the step below on the database named
// by VELMORA_ORDER_WORKSTATION_DB. It starts a group of patient P1 (long-term or temporary as
// VELMORA_ORDER_WORKSTATION_KIND says), prints "started" once it holds its proposed number, saves one line when
// a line comes on its input, and prints the number its group was saved under.
TEST(OrderWorkstationProcess, SavesAGroupWhenTold) {
  const QString database = qEnvironmentVariable("VELMORA_ORDER_WORKSTATION_DB");
  if (database.isEmpty()) GTEST_SKIP() << "run as the other workstation only";
  const OrderKind kind =
      qEnvironmentVariable("VELMORA_ORDER_WORKSTATION_KIND") == "temporary" ? OrderKind::Temporary : OrderKind::LongTerm;
  platform::Connection connection("OtherWorkstation");
  connection.SetConnectionString(database);
  connection.Open();
  OrderStore store(connection);
  OrderGroup group = store.StartGroup(kind, "P1", "2024-01-02 08:00:00");
  OrderLine line;
  line.yzlr = "CT";
  line.kzys = "李四";
  group.AddLine(line);
  std::printf("started %d\n", group.Number());
  std::fflush(stdout);
  char told[16];
  ASSERT_NE(std::fgets(told, sizeof told, stdin), nullptr);
  store.Save(group);
  std::printf("saved %d\n", group.Number());
  std::fflush(stdout);
}

// Two workstation processes on one SQLite file: the other one starts its group while this one is saving, and
// saves it while this one still holds its number; it waits for this commit and takes the next number.
TEST(OrderWorkstationProcesses, TwoProcessesOnOneSqliteFileSaveGroupsUnderNumbersOfTheirOwn) {
  velmora::test::ScratchDatabase database(DbKind::SQLite);
  EnsureDatabaseInstalled(database.Connection(), "admin-initial");
  platform::Connection& db = database.Connection();
  OrderStore store(db);
  for (const OrderKind kind : {OrderKind::LongTerm, OrderKind::Temporary}) {
    SCOPED_TRACE(OrderTable(kind).toStdString());
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELMORA_ORDER_WORKSTATION_DB", database.ConnectionString());
    environment.insert("VELMORA_ORDER_WORKSTATION_KIND", kind == OrderKind::Temporary ? "temporary" : "long-term");
    other.setProcessEnvironment(environment);
    other.setProcessChannelMode(QProcess::SeparateChannels);
    other.start("/proc/self/exe", {"--gtest_filter=OrderWorkstationProcess.SavesAGroupWhenTold"});
    ASSERT_TRUE(other.waitForStarted(30000));
    QByteArray said;
    while (!said.contains("started") && other.waitForReadyRead(30000)) said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("started 1")) << said.toStdString();
    OrderGroup mine = store.StartGroup(kind, "P1", "2024-01-02 08:00:00");
    OrderLine line;
    line.yzlr = "阿莫西林胶囊";
    line.kzys = "张三";
    mine.AddLine(line);
    {
      platform::Transaction transaction(db);
      const int number = store.TakeGroupNumber(kind, "P1");
      other.write("save\n");  // the other process saves now, while this transaction holds the number
      other.waitForBytesWritten(30000);
      EXPECT_EQ(number, 1);
      db.Execute("INSERT INTO " + OrderTable(kind) + " (Patid, InDate, zyzh, fyzh, yzlr, gzhs) VALUES "
                 "('P1', '2024-01-02 08:00:00', :group, 1, '阿莫西林胶囊', '')",
                 {{":group", number}});
      transaction.Commit();
    }
    ASSERT_TRUE(other.waitForFinished(30000));
    said += other.readAllStandardOutput();
    EXPECT_EQ(other.exitCode(), 0) << said.toStdString() << other.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains("saved 2")) << said.toStdString();
    platform::Query rows(db);
    rows.SetSql("SELECT zyzh, fyzh, yzlr FROM " + OrderTable(kind) + " WHERE Patid = 'P1' ORDER BY zyzh, fyzh");
    rows.Open();
    QStringList held;
    for (auto& row = rows.Rows(); !row.Eof(); row.Next())
      held << row.Text("zyzh") + "." + row.Text("fyzh") + " " + row.Text("yzlr");
    EXPECT_EQ(held, (QStringList{"1.1 阿莫西林胶囊", "2.1 CT"}));
  }
}

// A database from before the numbers were unique may hold one line's numbers twice: neither row is executed,
// stopped, confirmed or deleted for it, and the marks still go row by row.
TEST_P(OrderModelTest, LinesThatShareTheirNumbersInAnOlderDatabaseAreNotWrittenForEachOther) {
  Db().Execute("DROP INDEX KV_cqyz_u1");
  for (const char* content : {"阿莫西林胶囊", "0.9%氯化钠注射液"})
    Db().Execute("INSERT INTO KV_cqyz (Patid, zyzh, fyzh, yzlr, gzhs, tzys, tzhs) VALUES ('P1', 1, 1, :c, '', '', '')",
                 {{":c", content}});
  Db().Execute("INSERT INTO KV_cqyz (Patid, zyzh, fyzh, yzlr, gzhs, tzys, tzhs) VALUES ('P1', 1, 2, '维生素C', '', '', '')");
  EXPECT_TRUE(store_->SharesNumbers(OrderKind::LongTerm, "P1", 1, 1));
  EXPECT_FALSE(store_->SharesNumbers(OrderKind::LongTerm, "P1", 1, 2));
  EXPECT_EQ(store_->Execute(OrderKind::LongTerm, "P1", 1, 1, "护士甲", "2024-01-02 10:00:00"), 0);
  EXPECT_EQ(store_->Execute(OrderKind::LongTerm, "P1", 1, 2, "护士甲", "2024-01-02 10:00:00"), 1);
  EXPECT_FALSE(store_->DeleteLine(OrderKind::LongTerm, "P1", 1, 1));
  Db().Execute("UPDATE KV_cqyz SET gzhs = '护士乙'");
  EXPECT_EQ(store_->DoctorStop("P1", 1, 1, "张三", "2024-01-03 08:00"), 0);
  Db().Execute("UPDATE KV_cqyz SET tzys = '张三'");
  EXPECT_EQ(store_->ConfirmStop("P1", 1, 1, "护士甲", "2024-01-03 09:00:00"), 0);
  store_->WriteBracketMarks(OrderKind::LongTerm, "P1");
  EXPECT_EQ(Rows(OrderKind::LongTerm),
            (QStringList{"1.1 阿莫西林胶囊 护士乙┓", "1.1 0.9%氯化钠注射液 护士乙┃", "1.2 维生素C 护士乙┛"}));
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM KV_cqyz WHERE LENGTH(tzhs) > 0").toInt(), 0);
}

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

TEST_P(OrderModelTest, TheAmountIsThePriceTimesTheDailyAmountInTheirDigits) {
  struct Case {
    double price, amount;
    const char* shown;
  };
  const Case cases[] = {{1.1, 3, "3.3"}, {0.1, 3, "0.3"}, {0.125, 3, "0.375"}, {12.345, 0.125, "1.543125"},
                        {19.99, 7, "139.93"}, {12.5, 3, "37.5"}};
  OrderGroup group = store_->StartGroup(OrderKind::LongTerm, "P1", "2024-01-02 08:00:00");
  for (const Case& c : cases) group.AddLine(Item("药", c.price, c.amount));
  store_->Save(group);
  QStringList shown;
  platform::Query amounts(Db());
  amounts.SetSql("SELECT Jjje FROM KV_cqyz ORDER BY fyzh");
  amounts.Open();
  for (auto& row = amounts.Rows(); !row.Eof(); row.Next()) shown << NumberText(row.Value("Jjje"));  // as a grid shows it
  QStringList expected;
  for (const Case& c : cases) expected << c.shown;
  EXPECT_EQ(shown, expected);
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
