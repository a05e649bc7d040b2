// A running workstation across a restart of its database server, and a workstation behind a connection pooler:
// what the operator sees while the server is away, and that work goes on by itself once it is back.

#include <QAction>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/workstation/RecordTable.h"
#include "main/workstation/TForm_Zck.h"
#include "tests/main/workstation/FakeEditor.h"
#include "tests/main/workstation/MainWindowFixture.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::FakeEditor;

QString Mime(const QString& text) { return FakeEditor::MimeOf({{"sheet1", text}}); }

// A main window with one record of patient 0002 (病程记录, "旧") to open and save.
class OneRecordFixture : public test::MainWindowFixture {
 protected:
  void AddTheRecord() {
    Insert("KV_MedType", {{"MedId", "01"}, {"MedType", "病程记录"}, {"Flag", "1"}, {"Traces", "2"},
                          {"HoldOperator", "公用"}, {"InitialPage", "无内容"}});
    AddAdmission("0002", "王五");
    AddRecord("0002", "病程记录", "医", {{"PatName", "王五"}, {"MedNote", Mime("旧")}, {"Traces", "2"},
                                         {"MainDoctor", "张三"}});
  }
  // Opens the record in the tree as the operator does; the record editor stand-in, or null.
  FakeEditor* OpenTheRecord(TForm_Zck& window) {
    window.RadioButton2->click();
    QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(0));
    if (patient == nullptr) return nullptr;
    for (int i = 0; i < patient->childCount(); ++i)
      if (patient->child(i)->text(0).endsWith("病程记录")) test::ClickNode(window, patient->child(i));
    return window.ShownMedType() == "病程记录" ? fakes_.Of("MyMemo") : nullptr;
  }
  test::InstalledFakeEditors fakes_;
};

class ServerRestartTest : public OneRecordFixture {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    server_ = std::make_unique<test::PrivateServer>();  // the workstation's database lives on it
    MainWindowFixture::SetUp();
    AddTheRecord();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    server_.reset();
  }
  std::unique_ptr<test::PrivateServer> server_;
};

TEST_P(ServerRestartTest, SavingWhileTheServerRestartsSaysTheConnectionWasLostAndTheNextSaveStores) {
  WithMainWindow([&](TForm_Zck& window) {
    FakeEditor* memo = OpenTheRecord(window);
    ASSERT_NE(memo, nullptr);

    server_->Stop();
    memo->forms[0].text = "重启时写的";
    window.ToolButton("保存")->trigger();
    const QString lost = Ws().MessageTexts().last();
    EXPECT_TRUE(lost.contains("与数据库的连接已断开") || lost.contains("无法连接到数据库")) << lost.toStdString();
    EXPECT_FALSE(lost.contains("没有表")) << lost.toStdString();

    server_->Start();
    window.ToolButton("保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
  });
  Db().Close();  // the test's own connection was lost with the restart too
  EXPECT_EQ(Db().Scalar("SELECT MedNote FROM KV_MedNote WHERE PatId = '0002'").toString(), Mime("重启时写的"));
}

// The workstation reaching its database through PgBouncer in transaction mode: every step of a work session
// (login, the patient tree, opening, the guarded saves of two workstations) runs on whichever server session the
// pooler gives it.
class PooledWorkstationTest : public OneRecordFixture {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    if (!test::PoolerConfigured()) GTEST_SKIP() << "no connection pooler (PgBouncer) started by scripts/with-postgres";
    oldPort_ = qgetenv("VELMORA_TEST_PG_PORT");
    qputenv("VELMORA_TEST_PG_PORT", qgetenv("VELMORA_TEST_PGBOUNCER_PORT"));
    MainWindowFixture::SetUp();
    AddTheRecord();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    if (!oldPort_.isEmpty()) qputenv("VELMORA_TEST_PG_PORT", oldPort_);
  }
  QByteArray oldPort_;
};

TEST_P(PooledWorkstationTest, OpeningAndGuardedSavingWorkThroughAPoolerInTransactionMode) {
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(Db().ConnectionString());
  RecordTable otherRecords(other);
  const RecordKey key{"0002", test::kAdmissionTime, "病程记录"};
  RecordSaveState stale = otherRecords.ReadRow(key).saved;
  WithMainWindow([&](TForm_Zck& window) {
    FakeEditor* memo = OpenTheRecord(window);
    ASSERT_NE(memo, nullptr);
    for (const QString& text : QStringList{"第一次", "第二次", "第三次"}) {
      memo->forms[0].text = text;
      window.ToolButton("保存")->trigger();
      EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
      EXPECT_EQ(otherRecords.ReadRow(key).MedNote, Mime(text));
    }
  });
  // The other workstation's copy from before is refused: no update is lost.
  EXPECT_EQ(otherRecords.WriteDocument(key, {Mime("过时"), "2026-03-01 11:00:00", "", false}, &stale),
            WriteResult::Changed);
  EXPECT_EQ(otherRecords.ReadRow(key).MedNote, Mime("第三次"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PooledWorkstationTest, ::testing::Values(DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

INSTANTIATE_TEST_SUITE_P(Engines, ServerRestartTest, ::testing::Values(DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
