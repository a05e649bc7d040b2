// Record documents in the main window: the load of a record-type node into the record editor, the save, the
// submit and the delete, the trace modes on the editor and the placeholder fill — on both engines, with the
// editor stand-in recording what the window asked of it.

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include "main/workstation/RecordTable.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TraceRules.h"
#include "platform/win/Folders.h"
#include "tests/main/workstation/FakeEditor.h"
#include "tests/main/workstation/MainWindowFixture.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::ClickNode;
using test::FakeEditor;

QString Mime(const QString& text) { return FakeEditor::MimeOf({{"sheet1", text}}); }

class RecordDocumentsTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    ws_->AddUser({"内科", "钱七", "abc", "8"});
    AddAdmission("0002", "王五", {{"Native", "河北"}, {"NativeCity", "保定"}});
  }

  void AddType(const QString& name, const QString& traces, test::Columns more = {}) {
    test::Columns row = {{"MedId", "01"}, {"MedType", name}, {"Flag", "1"}, {"Traces", traces},
                         {"HoldOperator", "公用"}};
    for (auto& column : more) row.push_back(column);
    if (std::none_of(more.begin(), more.end(), [](const auto& c) { return c.first == "InitialPage"; }))
      row.emplace_back("InitialPage", "无内容");
    Insert("KV_MedType", row);
  }

  // A record row of patient 0002 under the patient's name.
  void AddPatientRecord(const QString& type, test::Columns columns = {}) {
    columns.emplace_back("PatName", "王五");
    AddRecord("0002", type, "医", columns);
  }

  // Logs in as `user` and opens the record node `type` of patient 0002.
  void WithRecord(const QString& type, const QString& user, const std::function<void(TForm_Zck&, FakeEditor&)>& use) {
    WithMainWindow(
        [&](TForm_Zck& window) {
          window.RadioButton2->click();
          QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(0));
          ASSERT_NE(patient, nullptr);
          for (int i = 0; i < patient->childCount(); ++i)
            if (patient->child(i)->text(0).endsWith(type)) ClickNode(window, patient->child(i));
          FakeEditor* memo = fakes_.Of("MyMemo");
          ASSERT_NE(memo, nullptr);
          ASSERT_EQ(window.ShownMedType(), type);
          use(window, *memo);
        },
        "内科", user);
  }

  QString Column(const QString& column, const QString& type = "病程记录") {
    return Db()
        .Scalar("SELECT " + column + " FROM KV_MedNote WHERE PatId = :p AND MedType = :t", {{":p", "0002"}, {":t", type}})
        .toString();
  }

  test::InstalledFakeEditors fakes_;
};

TEST_P(RecordDocumentsTest, AStoredDocumentLoadsWithOneBlankAppendedAndItsPlaceholdersFilled) {
  AddType("病程记录", "2");
  const QString stored = Mime("{姓名}住院号{住院号}，{姓名}；{入院日期}/{入院时间}；{籍贯}；[YYMC]{未列出}");
  AddPatientRecord("病程记录", {{"MedNote", stored}, {"Traces", "2"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    EXPECT_TRUE(memo.calls.contains("SetMimeFileString(" + stored + " )"));
    EXPECT_EQ(memo.forms[0].text, "王五住院号0002，王五；2024-01-02 08:30/2024-01-02 08:30；河北保定；{未列出}");
    EXPECT_EQ(window.SaveFlag(), "已保存");
    EXPECT_EQ(window.RevisionState(), "未修订中");
    EXPECT_EQ(memo.properties.value("ContextMenuType").toInt(), 0);
    EXPECT_FALSE(window.Adv40->isVisible());
    EXPECT_FALSE(window.RecordDocumentRefused());
  });
}

TEST_P(RecordDocumentsTest, ARecordWithoutContentStartsFromItsTypesInitialPageOrEmpty) {
  AddType("病程记录", "1", {{"InitialPage", Mime("病程 {姓名}")}});
  AddType("出院记录", "1");
  AddPatientRecord("病程记录");
  AddPatientRecord("出院记录");
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    EXPECT_EQ(memo.forms[0].text, "病程 王五");
    EXPECT_EQ(window.SaveFlag(), "未保存");
    EXPECT_EQ(window.TraceMode(), "1");
    QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(0));
    for (int i = 0; i < patient->childCount(); ++i)
      if (patient->child(i)->text(0).endsWith("出院记录")) ClickNode(window, patient->child(i));
    EXPECT_TRUE(memo.calls.contains("OnNewFile()"));
    EXPECT_TRUE(memo.forms[0].text.isEmpty());  // nothing of the previous record stays
  });
}

TEST_P(RecordDocumentsTest, ARefusedStoredDocumentIsReadOnlyAndNeverSavedOver) {
  AddType("病程记录", "2", {{"\"limit\"", "1"}, {"CompletionTime", "10"}});
  AddPatientRecord("病程记录", {{"MedNote", "DAMAGED-TEXT"}, {"Traces", "2"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    EXPECT_TRUE(window.RecordDocumentRefused());
    EXPECT_EQ(memo.protectType, 1);
    EXPECT_NE(window.SaveFlag(), "已保存");
    EXPECT_TRUE(window.RW().isEmpty());  // not locked by the (empty) text the editor holds
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "病历文书未能打开，不能进行保存");
    EXPECT_FALSE(Ws().MessageTexts().contains("档案保存成功！"));
  });
  EXPECT_EQ(Column("MedNote"), "DAMAGED-TEXT");
  EXPECT_TRUE(Column("RW").isEmpty());
}

struct SaveCase {
  const char* mode;
  const char* submit;
  const char* user;
  const char* message;      // the last message
  const char* superiorDoc;  // SuperiorDoc afterwards ("" for a writer save or a refusal)
  bool written;
};

TEST_P(RecordDocumentsTest, TheSaveFollowsTheTraceModeRights) {
  const SaveCase cases[] = {
      {"1", "", "张三", "档案保存成功！", "", true},
      {"1", "", "王主任", "档案保存成功！", "王主任", true},
      {"1", "", "钱七", "您无权保存此病历!", "", false},
      {"1", "", "李四", "您无权保存此病历!", "", false},
      {"4", "", "李四", "档案保存成功！", "李四", true},
      {"3", "", "王主任", "私有状态,您无权保存此病历!", "", false},
      {"7", "1", "张三", "您无权保存此病历!", "", false},
      {"7", "1", "王主任", "档案保存成功！", "王主任", true},
  };
  AddType("病程记录", "1");
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.user);
    Db().Execute("DELETE FROM KV_MedNote");
    AddPatientRecord("病程记录", {{"MedNote", Mime("旧")}, {"Traces", c.mode}, {"Submit", c.submit}});
    WithRecord("病程记录", c.user, [&](TForm_Zck& window, FakeEditor& memo) {
      memo.forms = {{"sheet1", "旧"}, {"模板", "新的内容"}};
      memo.current = 1;
      window.ToolButton("保存")->trigger();
      EXPECT_EQ(Ws().MessageTexts().last(), c.message);
      // Written, the editor holds the stored shape; refused, the work forms stay as they were.
      EXPECT_EQ(FakeEditor::MimeOf(memo.forms),
                c.written ? Mime("新的内容") : FakeEditor::MimeOf({{"sheet1", "旧"}, {"模板", "新的内容"}}));
      EXPECT_EQ(memo.current, c.written ? 0 : 1);
    });
    EXPECT_EQ(Column("MedNote"), c.written ? Mime("新的内容") : Mime("旧"));
    EXPECT_EQ(Column("SuperiorDoc").trimmed(), c.superiorDoc);
    EXPECT_EQ(!Column("LastDateTime").isEmpty(), c.written && QString(c.superiorDoc).isEmpty());
  }
}

// A second workstation on the same database: its own connection, saving through the same record table.
class OtherWorkstation {
 public:
  explicit OtherWorkstation(platform::Connection& first) { connection_.SetConnectionString(first.ConnectionString()); }
  RecordTable Records() { return RecordTable(connection_); }
  // Opens the record of patient 0002 and saves `text` into it as the superior `doctor`.
  void SaveAsSuperior(const QString& type, const QString& text, const QString& doctor, const QString& at) {
    RecordTable records = Records();
    RecordSaveState loaded = records.ReadRow({"0002", test::kAdmissionTime, type}).saved;
    ASSERT_EQ(records.WriteDocument({"0002", test::kAdmissionTime, type}, {Mime(text), at, doctor, true}, &loaded), WriteResult::Written);
  }

 private:
  platform::Connection connection_{"OtherWorkstation"};
};

struct OtherSaveCase {
  int answer;             // to the question about the other save
  const char* stored;     // the row's document afterwards
  const char* shown;      // the editor's text afterwards
  const char* lastText;   // the last message
};

TEST_P(RecordDocumentsTest, ARecordSavedAtAnotherWorkstationSinceItWasOpenedIsNeverSavedOverUnasked) {
  const QString question =
      "此病历在您打开后已由 王主任 于 2026-03-01 10:20:30 保存！\r\r选择“是”：用您的内容覆盖保存"
      "\r选择“否”：重新读取已保存的内容，放弃您的修改\r选择“取消”：暂不保存";
  const OtherSaveCase cases[] = {
      {platform::IDCANCEL, "B的内容", "A的内容", nullptr},
      {platform::IDNO, "B的内容", "B的内容", nullptr},
      {platform::IDYES, "A的内容", "A的内容", "档案保存成功！"},
  };
  AddType("病程记录", "2");
  for (const OtherSaveCase& c : cases) {
    SCOPED_TRACE(c.answer);
    Db().Execute("DELETE FROM KV_MedNote");
    AddPatientRecord("病程记录", {{"MedNote", Mime("旧")}, {"Traces", "2"}, {"LastDateTime", "2026-03-01 09:00:00"}});
    OtherWorkstation other(Db());
    WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
      other.SaveAsSuperior("病程记录", "B的内容", "王主任", "2026-03-01 10:20:30");
      memo.forms[0].text = "A的内容";
      memo.modified = true;
      const qsizetype before = Ws().Messages().Messages().size();
      Ws().Messages().QueueAnswer(c.answer);
      window.MenuItem("文件/网络保存")->trigger();
      const auto& messages = Ws().Messages().Messages();
      ASSERT_GT(static_cast<qsizetype>(messages.size()), before);
      const platform::MessageRecord& asked = messages[before];
      EXPECT_EQ(asked.text, question);
      EXPECT_EQ(asked.title, "系统提示");
      EXPECT_EQ(asked.Buttons(), platform::MB_YESNOCANCEL);
      EXPECT_EQ(memo.forms[0].text, c.shown);
      // Kept for later, the editing is still unsaved; written or replaced by the other save, it is not.
      EXPECT_EQ(memo.modified, c.answer == platform::IDCANCEL);
      if (c.lastText) EXPECT_EQ(Ws().MessageTexts().last(), c.lastText);
      else EXPECT_EQ(static_cast<qsizetype>(messages.size()), before + 1);  // no success after it
    });
    EXPECT_EQ(Column("MedNote"), Mime(c.stored));
    EXPECT_EQ(Column("SuperiorDoc"), "王主任");
  }
}

// A save that stores nothing — the time question cancelled, a save at another workstation kept for later, an
// editor that hands out nothing — gives the editor back its work forms with their names.
TEST_P(RecordDocumentsTest, ASaveThatStoresNothingLeavesTheEditorsWorkFormsAsTheyWere) {
  enum class Stop { TimeQuestion, OtherSave, NothingHandedOut };
  const Stop stops[] = {Stop::TimeQuestion, Stop::OtherSave, Stop::NothingHandedOut};
  AddType("病程记录", "1", {{"\"limit\"", "1"}, {"CompletionTime", "10"}});
  for (const Stop stop : stops) {
    SCOPED_TRACE(int(stop));
    Db().Execute("DELETE FROM KV_MedNote");
    AddPatientRecord("病程记录", {{"MedNote", Mime("旧")},
                                 {"Traces", "1"},
                                 {"RW", "W"},
                                 {"LastDateTime", "2026-03-01 09:00:00"}});
    OtherWorkstation other(Db());
    WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
      const std::vector<test::FakeWorkForm> asItWas = {{"病程", "旧"}, {"sheet1", "写的"}, {"模板", "新的内容"}};
      for (const int current : {1, 2}) {
        memo.forms = asItWas;
        memo.current = current;
        memo.modified = true;
        if (stop == Stop::OtherSave) other.SaveAsSuperior("病程记录", "B的内容", "王主任", "2026-03-01 10:20:30");
        memo.handsOutNothing = stop == Stop::NothingHandedOut;
        // The record is over its limit: the time question comes first.
        Ws().Messages().QueueAnswer(stop == Stop::TimeQuestion ? platform::IDCANCEL : platform::IDOK);
        if (stop == Stop::OtherSave) Ws().Messages().QueueAnswer(platform::IDCANCEL);
        window.MenuItem("文件/网络保存")->trigger();
        EXPECT_EQ(Ws().Messages().PendingAnswers(), 0u);
        memo.handsOutNothing = false;
        EXPECT_EQ(FakeEditor::MimeOf(memo.forms), FakeEditor::MimeOf(asItWas));
        EXPECT_EQ(memo.current, current);
        EXPECT_TRUE(memo.modified);
        EXPECT_NE(Ws().MessageTexts().last(), "档案保存成功！");
      }
    });
    if (stop != Stop::OtherSave) EXPECT_EQ(Column("MedNote"), Mime("旧"));
    else EXPECT_EQ(Column("MedNote"), Mime("B的内容"));
  }
}

// A record deleted at another workstation, or moved away with its admission's archiving, while it is open here:
// the save says what happened and offers to keep the writing — made again in the record table, or in a local
// file — or to keep it in the editor for now; it never reports a success it did not have.
TEST_P(RecordDocumentsTest, ARecordRemovedAtAnotherWorkstationWhileOpenIsSaidSoAndItsWritingKept) {
  const QString deletedQuestion =
      "此病历在您打开后已在其他工作站被删除，您的内容未能保存！\r\r选择“是”：重新建立此病历并保存您的内容\r"
      "选择“否”：将您的内容另存为本地文件\r选择“取消”：暂不保存";
  const QString archivedQuestion =
      "此病人的本次住院在您打开病历后已在其他工作站归档，病历已不在病区，您的内容未能保存！\r\r"
      "选择“确定”：将您的内容另存为本地文件\r选择“取消”：暂不保存";
  struct Case {
    const char* name;
    bool archived;        // the admission moved to the archive, not only the record deleted
    int answer;
    const char* rowNote;  // the record table's document of the record afterwards (nullptr: no row)
    bool localCopy;       // a local file holds the writing
    bool stillUnsaved;    // leaving asks again
  };
  const Case cases[] = {
      {"deleted, made again", false, platform::IDYES, "A的内容", false, false},
      {"deleted, local copy", false, platform::IDNO, nullptr, true, false},
      {"deleted, kept for now", false, platform::IDCANCEL, nullptr, false, true},
      {"archived, local copy", true, platform::IDOK, nullptr, true, false},
      {"archived, kept for now", true, platform::IDCANCEL, nullptr, false, true},
  };
  AddType("病程记录", "2");
  const QDir copies(QString::fromStdString(platform::DataFolder()) + "/未保存病历");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Db().Execute("DELETE FROM KV_MedNote");
    Db().Execute("DELETE FROM KV_PatBasInfOut");
    QDir(copies).removeRecursively();
    AddPatientRecord("病程记录", {{"MedNote", Mime("旧")}, {"Traces", "2"}});
    platform::Connection other("OtherWorkstation");
    other.SetConnectionString(Db().ConnectionString());
    WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
      // Meanwhile, at the other workstation.
      if (c.archived) {
        other.Execute("INSERT INTO KV_PatBasInfOut (PatId, PatName, InDate) VALUES ('0002', '王五', :in)",
                      {{":in", test::kAdmissionTime}});
        other.Execute("DELETE FROM KV_PatBasInf WHERE PatId = '0002'");
      }
      other.Execute("DELETE FROM KV_MedNote WHERE PatId = '0002'");
      memo.forms[0].text = "A的内容";
      memo.modified = true;
      const qsizetype before = Ws().Messages().Messages().size();
      Ws().Messages().QueueAnswer(c.answer);
      window.MenuItem("文件/网络保存")->trigger();
      const auto& messages = Ws().Messages().Messages();
      ASSERT_EQ(static_cast<qsizetype>(messages.size()), before + (c.answer == platform::IDCANCEL ? 1 : 2));
      EXPECT_EQ(messages[before].text, c.archived ? archivedQuestion : deletedQuestion);
      EXPECT_EQ(messages[before].Buttons(), c.archived ? platform::MB_OKCANCEL : platform::MB_YESNOCANCEL);
      EXPECT_FALSE(Ws().MessageTexts().contains("病历文书保存失败！"));
      const QStringList files = copies.entryList({"*.Mxt"}, QDir::Files);
      ASSERT_EQ(files.size(), c.localCopy ? 1 : 0);
      if (c.localCopy) {
        QFile file(copies.filePath(files[0]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), Mime("A的内容"));
        EXPECT_TRUE(files[0].startsWith("0002_"));
        EXPECT_TRUE(messages.back().text.startsWith("您的内容已另存为本地文件：\r"));
        EXPECT_TRUE(messages.back().text.contains(files[0]));
      }
      if (c.rowNote) { EXPECT_EQ(messages.back().text, "档案保存成功！"); }
      EXPECT_EQ(memo.modified, c.stillUnsaved);
      EXPECT_EQ(memo.forms[0].text, "A的内容");
    });
    const int rows = Db().Scalar("SELECT COUNT(*) FROM KV_MedNote WHERE PatId = '0002'").toInt();
    ASSERT_EQ(rows, c.rowNote ? 1 : 0);
    if (c.rowNote) {
      EXPECT_EQ(Column("MedNote"), Mime(c.rowNote));
      EXPECT_EQ(Column("PatName"), "王五");
      EXPECT_EQ(Column("DocNurse"), "医");
    }
    if (c.archived) AddAdmission("0002", "王五");
  }
}

// The admission archived in place, or its registration deleted, at another workstation while a record of it is
// open here: its rows stay in the record table, but the record no longer takes writing; the operator is told and
// may keep the writing in a local file. A returned admission still takes it.
TEST_P(RecordDocumentsTest, ARecordOfAnAdmissionArchivedInPlaceOrDeletedMeanwhileIsNotSavedInto) {
  const struct {
    const char* tag;
    const char* question;  // nullptr: saved
  } cases[] = {
      {"9", "此病人的本次住院在您打开病历后已在其他工作站归档，病历已不在病区，您的内容未能保存！\r\r"
            "选择“确定”：将您的内容另存为本地文件\r选择“取消”：暂不保存"},
      {"8", "此病人的本次住院在您打开病历后已在其他工作站删除，病历已不在病区，您的内容未能保存！\r\r"
            "选择“确定”：将您的内容另存为本地文件\r选择“取消”：暂不保存"},
      {"1", nullptr},
  };
  AddType("病程记录", "2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    Db().Execute("DELETE FROM KV_MedNote");
    Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '0' WHERE PatId = '0002'");
    AddPatientRecord("病程记录", {{"MedNote", Mime("旧")}, {"Traces", "2"}});
    WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
      Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = :tag WHERE PatId = '0002'", {{":tag", c.tag}});
      memo.forms[0].text = "新的内容";
      memo.modified = true;
      Ws().Messages().Clear();
      Ws().Messages().QueueAnswer(platform::IDCANCEL);
      window.MenuItem("文件/网络保存")->trigger();
      ASSERT_FALSE(Ws().MessageTexts().isEmpty());
      EXPECT_EQ(Ws().MessageTexts().first(), c.question ? QString(c.question) : QString("档案保存成功！"));
      EXPECT_EQ(memo.modified, c.question != nullptr);  // kept for now: leaving asks again
      memo.modified = false;
    });
    EXPECT_EQ(Column("MedNote"), Mime(c.question ? "旧" : "新的内容"));
  }
}

// The admission time corrected at another workstation while the record is open: the record moved with its
// admission. The save says so (not that the admission was deleted) and writes nothing over the moved record.
TEST_P(RecordDocumentsTest, ARecordWhoseAdmissionTimeWasCorrectedMeanwhileIsSaidMoved) {
  AddType("病程记录", "2");
  AddPatientRecord("病程记录", {{"MedNote", Mime("旧")}, {"Traces", "2"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    for (const char* table : {"KV_PatBasInf", "KV_MedNote"})
      Db().Execute(QString("UPDATE %1 SET InDate = '2024-01-02 09:30:00' WHERE PatId = '0002'").arg(table));
    memo.forms[0].text = "新的内容";
    memo.modified = true;
    Ws().Messages().Clear();
    Ws().Messages().QueueAnswer(platform::IDCANCEL);
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().value(0),
              "此病人的入院时间在您打开病历后已在其他工作站修改，您的内容未能保存！\r\r"
              "选择“确定”：将您的内容另存为本地文件\r选择“取消”：暂不保存");
    EXPECT_TRUE(memo.modified);
  });
  EXPECT_EQ(Column("MedNote"), Mime("旧"));
}

TEST_P(RecordDocumentsTest, ADocumentChangedByAnotherProgramSinceItWasOpenedIsNeverSavedOverUnasked) {
  AddType("病程记录", "2");
  AddPatientRecord("病程记录", {{"MedNote", Mime("旧")}, {"Traces", "2"}, {"LastDateTime", "2026-03-01 09:00:00"}});
  platform::Connection other("OtherProgram");
  other.SetConnectionString(Db().ConnectionString());
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    // A program that knows nothing of the save stamp rewrites the document with a plain statement.
    other.Execute("UPDATE KV_MedNote SET MedNote = :note WHERE PatId = '0002'", {{":note", Mime("别的程序写的")}});
    memo.forms[0].text = "A的内容";
    memo.modified = true;
    const qsizetype before = Ws().Messages().Messages().size();
    Ws().Messages().QueueAnswer(platform::IDCANCEL);
    window.MenuItem("文件/网络保存")->trigger();
    const auto& messages = Ws().Messages().Messages();
    ASSERT_EQ(static_cast<qsizetype>(messages.size()), before + 1);
    EXPECT_EQ(messages[before].text,
              "此病历在您打开后已被其他用户更改！\r\r选择“是”：用您的内容覆盖保存"
              "\r选择“否”：重新读取已保存的内容，放弃您的修改\r选择“取消”：暂不保存");
    EXPECT_TRUE(memo.modified);
  });
  EXPECT_EQ(Column("MedNote"), Mime("别的程序写的"));
}

TEST_P(RecordDocumentsTest, SavesOfOneWorkstationFollowEachOtherWithoutQuestions) {
  AddType("病程记录", "2");
  AddPatientRecord("病程记录", {{"MedNote", Mime("旧")}, {"Traces", "2"}, {"MainDoctor", "张三"}});
  OtherWorkstation other(Db());
  RecordSaveState stale = other.Records().ReadRow({"0002", test::kAdmissionTime, "病程记录"}).saved;
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    for (const QString& text : QStringList{"第一次", "第二次", "第三次"}) {
      memo.forms[0].text = text;
      window.MenuItem("文件/网络保存")->trigger();
      EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
      EXPECT_EQ(Column("MedNote"), Mime(text));
    }
  });
  // The other workstation's stale copy is refused in turn, and the row keeps the last save.
  RecordTable records = other.Records();
  EXPECT_EQ(records.WriteDocument({"0002", test::kAdmissionTime, "病程记录"}, {Mime("过时"), "2026-03-01 11:00:00", "", false}, &stale),
            WriteResult::Changed);
  EXPECT_EQ(records.WriteDocument({"0009", test::kAdmissionTime, "病程记录"}, {Mime("过时"), "2026-03-01 11:00:00", "", false}, &stale),
            WriteResult::Missing);
  EXPECT_EQ(Column("MedNote"), Mime("第三次"));
  const LastSave last = RecordTable::LastSaveOf(records.ReadRow({"0002", test::kAdmissionTime, "病程记录"}));
  EXPECT_EQ(last.by, "张三");
  EXPECT_FALSE(last.at.isEmpty());
}

TEST_P(RecordDocumentsTest, TheTimeQuestionComesForShortTextsOnlyAndCancelWritesNothing) {
  AddType("病程记录", "1", {{"\"limit\"", "1"}, {"CompletionTime", "10"}});
  AddPatientRecord("病程记录", {{"MedNote", Mime("旧")}, {"Traces", "1"}, {"RW", "W"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    memo.forms[0].text = QString(100, QChar(u'字'));
    Ws().Messages().QueueAnswer(platform::IDCANCEL);
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "已超过规定时限,是否进行保存？");
    EXPECT_EQ(Column("MedNote"), Mime("旧"));
    memo.forms[0].text = QString(101, QChar(u'字'));
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
    EXPECT_EQ(Column("MedNote"), Mime(QString(101, QChar(u'字'))));
    EXPECT_TRUE(memo.calls.contains("DiscardUndo()"));
  });
}

TEST_P(RecordDocumentsTest, TheTimeLockMakesANearlyEmptyOverdueRecordReadOnly) {
  AddType("病程记录", "2", {{"\"limit\"", "1"}, {"CompletionTime", "10"}});
  AddType("出院记录", "2", {{"\"limit\"", "1"}, {"CompletionTime", "10"}});
  AddPatientRecord("病程记录", {{"MedNote", Mime(QString(199, 'a'))}, {"Traces", "2"}});
  AddPatientRecord("出院记录", {{"MedNote", Mime(QString(200, 'a'))}, {"Traces", "2"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    EXPECT_EQ(window.RW(), "R");
    EXPECT_EQ(memo.protectType, 1);
    memo.Raise("EventKeyDown");
    EXPECT_EQ(Ws().MessageTexts().last(), "您已超过规定时间，请与管理员联系！");
  });
  WithRecord("出院记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    EXPECT_TRUE(window.RW().isEmpty());
    EXPECT_EQ(memo.protectType, 0);
  });
  EXPECT_EQ(Column("RW"), "R");
  EXPECT_TRUE(Column("RW", "出院记录").isEmpty());
}

TEST_P(RecordDocumentsTest, ATypeWithoutACompletionTimeNeverLocksNorAsksTheTimeQuestion) {
  AddType("病程记录", "1", {{"\"limit\"", "1"}});  // CompletionTime stays NULL
  AddPatientRecord("病程记录", {{"MedNote", Mime("短")}, {"Traces", "1"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    EXPECT_TRUE(window.RW().isEmpty());
    EXPECT_EQ(memo.protectType, 0);
    memo.forms[0].text = "仍然很短";
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts(), QStringList({"档案保存成功！"}));
  });
  EXPECT_TRUE(Column("RW").isEmpty());
  EXPECT_EQ(Column("MedNote"), Mime("仍然很短"));
}

TEST_P(RecordDocumentsTest, TraceModeOneTracksThePrintedWritersChangesInTheWritersColour) {
  AddType("病程记录", "1");
  AddRecord("0002", "病程记录", "医",
            {{"MedNote", Mime("x")}, {"Traces", "1"}, {"MarkState", "2"}, {"LastPrnName", "张三"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    EXPECT_TRUE(memo.calls.contains("SetCurUser(张三:2)"));
    EXPECT_TRUE(memo.calls.contains("SetInsertEmendColor(张三:2|174111)"));
    EXPECT_TRUE(memo.calls.contains("SetDeleteEmendColor(张三:2|174111)"));
    EXPECT_TRUE(memo.emendState);
    EXPECT_EQ(window.RevisionState(), "修订中");
  });
}

TEST_P(RecordDocumentsTest, TheKeyGateTakesBackThePeersKeys) {
  AddType("病程记录", "1");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "1"}});
  WithRecord("病程记录", "钱七", [&](TForm_Zck&, FakeEditor& memo) {
    memo.calls.clear();
    memo.Raise("EventKeyDown");
    EXPECT_EQ(Ws().MessageTexts().last(), "您无权编辑此病历!");
    EXPECT_TRUE(memo.calls.contains("OnEditUndo()"));
  });
}

TEST_P(RecordDocumentsTest, ASubmittedRecordIsFrozenForTheWriter) {
  AddType("病程记录", "7");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "7"}, {"Submit", "0"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    ASSERT_TRUE(window.Adv40->isVisible());
    ASSERT_TRUE(window.Adv40->isEnabled());
    window.Adv40->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "提交成功！！！");
    EXPECT_FALSE(window.Adv40->isEnabled());
    EXPECT_EQ(window.SubmitFlag(), "1");
    memo.Raise("EventKeyDown");
    EXPECT_EQ(Ws().MessageTexts().last(), "此病历已经提交，您不能进行修改!");
    EXPECT_EQ(memo.protectType, 1);
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "您无权保存此病历!");
  });
  EXPECT_EQ(Column("Submit"), "1");
}

TEST_P(RecordDocumentsTest, ASubmitThatFindsNoRowOfTheAdmissionReportsNoSuccess) {
  AddType("病程记录", "7");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "7"}, {"Submit", "0"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor&) {
    // Meanwhile the row was moved to another admission time at another workstation.
    Db().Execute("UPDATE KV_MedNote SET InDate = :d", {{":d", "2020-01-01 00:00:00"}});
    window.Adv40->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "提交失败！");
    EXPECT_TRUE(window.Adv40->isEnabled());
    EXPECT_EQ(window.SubmitFlag(), "0");
  });
  EXPECT_EQ(Column("Submit"), "0");
}

// A main doctor who is no user of the operator's department has no level: no operator is his superior. Another
// operator of the lowest level may not change, save or delete the record, nor add a record type, where only
// the writer and his superiors may; the rows stay as they were.
TEST_P(RecordDocumentsTest, NoOperatorIsTheSuperiorOfAMainDoctorWithoutALevel) {
  ws_->AddUser({"内科", "孙一", "abc", "1"});
  Db().Execute("UPDATE KV_PatBasInf SET MainDoctor = '进修医生' WHERE PatId = '0002'");
  Ws().SetSystemParameter("删除病历类型", "是");
  AddType("病程记录", "1");
  AddPatientRecord("病程记录", {{"MedNote", Mime("旧")}, {"Traces", "1"}});
  WithRecord("病程记录", "孙一", [&](TForm_Zck& window, FakeEditor& memo) {
    ASSERT_EQ(window.MainDoctor(), "进修医生");
    ASSERT_EQ(window.MainDoctorLevel(), "");
    Ws().Messages().Clear();
    memo.calls.clear();
    memo.Raise("EventKeyDown");
    EXPECT_EQ(Ws().MessageTexts(), QStringList{"您无权编辑此病历!"});
    EXPECT_TRUE(memo.calls.contains("OnEditUndo()"));
    memo.forms[0].text = "改过";
    memo.modified = true;
    Ws().Messages().Clear();
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts(), QStringList{"您无权保存此病历!"});
    memo.modified = false;
    Ws().Messages().Clear();
    window.ToolButton("删除类型")->trigger();
    EXPECT_EQ(Ws().MessageTexts(), QStringList{"您无权删除此病历!"});
    Ws().Messages().Clear();
    QStringList opened;
    onForm = [&](QDialog& form) {
      opened << form.objectName();
      return 0;
    };
    window.ToolButton("增加类型")->trigger();
    onForm = nullptr;
    EXPECT_EQ(opened, QStringList());
    EXPECT_EQ(Ws().MessageTexts(), QStringList{"您无权操作此病人!"});
  });
  EXPECT_EQ(Column("MedNote"), Mime("旧"));
  EXPECT_EQ(Column("SuperiorDoc"), "");
}

// The admission archived in place, or its registration deleted, at another workstation after the record was
// opened here: 提交 refuses and says why; the row keeps its submit flag and the button stays as it was.
TEST_P(RecordDocumentsTest, ASubmitOfARecordWhoseAdmissionLeftTheWardMeanwhileIsRefused) {
  const struct {
    const char* tag;
    const char* message;
  } cases[] = {
      {"9", "此病人的本次住院已在其他工作站归档，不能提交！"},
      {"8", "此病人的登记已在其他工作站删除，不能提交！"},
  };
  AddType("病程记录", "7");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "7"}, {"Submit", "0"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '0' WHERE PatId = '0002'");
    WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor&) {
      Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = :tag WHERE PatId = '0002'", {{":tag", c.tag}});
      Ws().Messages().Clear();
      window.Adv40->trigger();
      EXPECT_EQ(Ws().MessageTexts(), QStringList({"确定要提交吗？\r住院号:0002\r病历类型:病程记录", c.message}));
      EXPECT_TRUE(window.Adv40->isEnabled());
      EXPECT_EQ(window.SubmitFlag(), "0");
    });
    EXPECT_EQ(Column("Submit"), "0");
  }
}

TEST_P(RecordDocumentsTest, DeletingFollowsPrintsAndTheSystemSetting) {
  AddType("病程记录", "1");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "1"}, {"LastPrnName", "张三"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor&) {
    window.ToolButton("删除类型")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "此病历文书已经修改过或者已经打印,\r不充许进行删除！");
  });
  WithRecord("病程记录", "王主任", [&](TForm_Zck& window, FakeEditor&) {
    window.ToolButton("删除类型")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "您无权删除此病历!");
  });
  EXPECT_EQ(Column("MedNote"), Mime("x"));
  Db().Execute("UPDATE KV_MedNote SET Traces = '2'");
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor&) {
    window.ToolButton("删除类型")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "删除成功！！！");
    EXPECT_TRUE(test::ChildTexts(window.TreeView1->topLevelItem(0)).filter("病程记录").isEmpty());
  });
  EXPECT_FALSE(Db().Scalar("SELECT PatId FROM KV_MedNote WHERE MedType = '病程记录'").isValid());
}

// Another workstation changed the record's state after it was opened here: a submit freezes it for the writer, a
// print of trace mode 1 forbids the writer's delete, a delete removes it. This workstation follows the row as it is
// stored, not as it was read, and reports nothing that was not written.
TEST_P(RecordDocumentsTest, ASubmitPrintOrDeleteAtAnotherWorkstationHoldsForTheOpenRecord) {
  AddType("病程记录", "7");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "7"}, {"Submit", "0"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    Db().Execute("UPDATE KV_MedNote SET Submit = '1'");  // submitted at the writer's other workstation
    memo.forms = {{"sheet1", "y"}};
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "您无权保存此病历!") << Ws().MessageTexts().join("|").toStdString();
    EXPECT_EQ(window.SubmitFlag(), "1");
    EXPECT_FALSE(window.Adv40->isEnabled());
  });
  EXPECT_EQ(Column("MedNote"), Mime("x"));
  EXPECT_EQ(Column("Submit"), "1");

  Db().Execute("UPDATE KV_MedNote SET Traces = '1', Submit = '0'");
  Db().Execute("UPDATE KV_MedType SET Traces = '1'");
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor&) {
    Db().Execute("UPDATE KV_MedNote SET LastPrnName = '张三', MarkState = '2'");  // printed elsewhere
    Ws().Messages().Clear();
    window.ToolButton("删除类型")->trigger();
    EXPECT_EQ(Ws().MessageTexts().value(0), "此病历文书已经修改过或者已经打印,\r不充许进行删除！")
        << Ws().MessageTexts().join("|").toStdString();
  });
  EXPECT_EQ(Column("MedNote"), Mime("x"));

  Db().Execute("UPDATE KV_MedNote SET Traces = '2', LastPrnName = ''");
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor&) {
    // The admission archived in place at another workstation: its records stay as archived.
    Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '9' WHERE PatId = '0002'");
    Ws().Messages().Clear();
    window.ToolButton("删除类型")->trigger();
    EXPECT_EQ(Ws().MessageTexts().value(0), "此病人的本次住院已在其他工作站归档，不能删除！")
        << Ws().MessageTexts().join("|").toStdString();
    Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '0' WHERE PatId = '0002'");
  });
  EXPECT_EQ(Column("MedNote"), Mime("x"));
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor&) {
    Db().Execute("DELETE FROM KV_MedNote");  // deleted at another workstation
    Ws().Messages().Clear();
    window.ToolButton("删除类型")->trigger();
    EXPECT_FALSE(Ws().MessageTexts().contains("删除成功！！！")) << Ws().MessageTexts().join("|").toStdString();
    EXPECT_TRUE(Ws().MessageTexts().contains("此病历已在其他工作站被删除！")) << Ws().MessageTexts().join("|").toStdString();
    EXPECT_TRUE(test::ChildTexts(window.TreeView1->topLevelItem(0)).filter("病程记录").isEmpty());
  });
}

// The database refuses the submit and the deletion: each says why, neither is reported as done, the row keeps its
// document and its submit flag, and the record stays open as it was.
TEST_P(RecordDocumentsTest, ASubmitOrDeletionTheDatabaseRefusesIsReportedAndChangesNothing) {
  AddType("病程记录", "7");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "7"}, {"Submit", "0"}});
  test::InstallRefusingTrigger(Db(), GetParam(), "refuse_record_update", "UPDATE", "KV_MedNote", "磁盘已满");
  test::InstallRefusingTrigger(Db(), GetParam(), "refuse_record_delete", "DELETE", "KV_MedNote", "磁盘已满");
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor&) {
    window.Adv40->trigger();
    EXPECT_TRUE(Ws().MessageTexts().last().contains("磁盘已满")) << Ws().MessageTexts().join("|").toStdString();
    EXPECT_FALSE(Ws().MessageTexts().contains("提交成功！！！"));
    EXPECT_TRUE(window.Adv40->isEnabled());
    EXPECT_EQ(window.SubmitFlag(), "0");
    Ws().Messages().Clear();
    window.ToolButton("删除类型")->trigger();
    EXPECT_TRUE(Ws().MessageTexts().last().contains("磁盘已满")) << Ws().MessageTexts().join("|").toStdString();
    EXPECT_FALSE(Ws().MessageTexts().contains("删除成功！！！"));
    EXPECT_EQ(test::ChildTexts(window.TreeView1->topLevelItem(0)).filter("病程记录").size(), 1);
  });
  EXPECT_EQ(Column("Submit"), "0");
  EXPECT_EQ(Column("MedNote"), Mime("x"));
}

TEST_P(RecordDocumentsTest, NursesDocumentsAndMissingTypesAreNeitherSavedNorDeleted) {
  AddType("病程记录", "2");
  Insert("KV_MedTypeNurse", {{"MedType", "病程记录"}, {"InitialPage", Mime("护理 {床号}")}});
  AddPatientRecord("病程记录", {{"Traces", "2"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    // The row turns out to be a nurse's document when it is read again: the nurses' initial page.
    Db().Execute("UPDATE KV_MedNote SET DocNurse = :kind", {{":kind", "护"}});
    QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(0));
    QTreeWidgetItem* record = patient->child(0);
    ClickNode(window, patient);
    ClickNode(window, record);
    window.SetDocNurse("护");
    EXPECT_EQ(memo.forms[0].text, "护理 " + window.BedNumber());
    EXPECT_EQ(window.SaveFlag(), "未保存");
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "护士文书，您不能进行保存");
    window.ToolButton("删除类型")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "护士文书，您无权删除！");
    ClickNode(window, patient);  // no record type open
    window.MenuItem("文件/网络保存")->trigger();
    ASSERT_FALSE(Ws().Messages().Messages().empty());
    EXPECT_EQ(Ws().Messages().Messages().back().text, "没有选择类型,不能进行保存");
    EXPECT_EQ(Ws().Messages().Messages().back().Icon(), platform::MB_ICONWARNING);
  });
  EXPECT_EQ(Column("MedNote"), "无内容");
}

TEST_P(RecordDocumentsTest, AppliedAgainAfterAPrintTheWriterTracksUnderTheNewTraceNumber) {
  AddType("病程记录", "1");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "1"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    EXPECT_FALSE(memo.emendState);  // never printed, never changed by a superior
    EXPECT_EQ(window.RevisionState(), "未修订中");
    // What the print form leaves behind before it clicks the item.
    window.SetTraceNumber("2");
    window.SetLastPrnName("张三");
    memo.calls.clear();
    window.MenuItem("其它/设置修订状态")->trigger();
    EXPECT_EQ(memo.calls.first(), "SetCurUser(张三:2)");
    EXPECT_TRUE(memo.calls.contains("SetInsertEmendColor(张三:2|174111)"));
    EXPECT_TRUE(memo.emendState);
    EXPECT_EQ(window.RevisionState(), "修订中");
  });
}

// What each trace mode sets the editor to for each role, at the load, on a key and when applied again.
struct TracePlaceCase {
  const char* mode;
  const char* user;  // 张三 writer, 王主任 superior, 钱七 peer, 李四 junior
  test::Columns facts;
  bool loadTracking;
  int loadProtect;
  const char* keyMessage;  // nullptr: the key passes without a message
  bool keyUndone;
  bool keyTracking;
  const char* appliedMessage;
  const char* colourCall;  // a call the load makes, or nullptr
};

TEST_P(RecordDocumentsTest, EachTraceModeSetsTheEditorForEachRoleAtLoadKeyAndApplication) {
  const char* noRight = "您无权编辑此病历!";
  const TracePlaceCase cases[] = {
      // Mode 6: a print alone never turns the writer's tracking on; a superior's change does.
      {"6", "张三", {{"LastPrnName", "张三"}}, false, 0, nullptr, false, false, nullptr, nullptr},
      {"6", "张三", {{"SuperiorDoc", "王主任"}}, true, 0, nullptr, false, true, nullptr, "SetInsertEmendColor(张三:1|174111)"},
      {"6", "王主任", {}, true, 0, nullptr, false, true, nullptr, "SetCurUser(王主任:1)"},
      {"6", "李四", {}, false, 0, noRight, true, false, noRight, nullptr},
      // Mode 5: others read-only, nobody tracked.
      {"5", "李四", {}, false, 1, noRight, true, false, noRight, nullptr},
      {"5", "钱七", {}, false, 1, noRight, true, false, noRight, nullptr},
      {"5", "张三", {}, false, 0, nullptr, false, false, nullptr, nullptr},
      {"5", "王主任", {}, false, 0, nullptr, false, false, nullptr, nullptr},
      // Mode 4: everyone tracked, insertions in black.
      {"4", "钱七", {}, true, 0, nullptr, false, true, nullptr, "SetInsertEmendColor(钱七:1|0)"},
      // Mode 7: an empty submit flag enforces nothing; after submission a superior edits tracked.
      {"7", "钱七", {{"Submit", ""}}, false, 0, nullptr, false, false, nullptr, nullptr},
      {"7", "王主任", {{"Submit", "1"}}, true, 0, nullptr, false, true, nullptr, "SetCurUser(王主任:1)"},
      {"7", "李四", {{"Submit", "1"}}, false, 1, "此病历已经提交，您不能进行修改!", false, false, nullptr, nullptr},
      // A time-locked record reminds at every key, beside its mode's rule.
      {"2", "钱七", {{"RW", "R"}}, false, 0, "您已超过规定时间，请与管理员联系！", false, false, nullptr, nullptr},
  };
  for (const TracePlaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.user + " " + std::to_string(&c - cases));
    Db().Execute("DELETE FROM KV_MedType");
    Db().Execute("DELETE FROM KV_MedNote");
    AddType("病程记录", c.mode);
    test::Columns columns = c.facts;
    columns.emplace_back("MedNote", Mime("x"));
    columns.emplace_back("Traces", c.mode);
    AddPatientRecord("病程记录", columns);
    WithRecord("病程记录", c.user, [&](TForm_Zck& window, FakeEditor& memo) {
      EXPECT_EQ(memo.emendState, c.loadTracking);
      EXPECT_EQ(memo.protectType, c.loadProtect);
      EXPECT_EQ(window.RevisionState(), c.loadTracking ? "修订中" : "未修订中");
      if (c.colourCall) EXPECT_TRUE(memo.calls.contains(c.colourCall)) << memo.calls.join(' ').toStdString();
      // A key.
      memo.calls.clear();
      size_t before = Ws().Messages().Messages().size();
      memo.Raise("EventKeyDown");
      if (c.keyMessage) {
        ASSERT_EQ(Ws().Messages().Messages().size(), before + 1);
        EXPECT_EQ(Ws().MessageTexts().last(), c.keyMessage);
      } else {
        EXPECT_EQ(Ws().Messages().Messages().size(), before);
      }
      EXPECT_EQ(memo.calls.contains("OnEditUndo()"), c.keyUndone);
      EXPECT_EQ(memo.emendState, c.keyTracking);
      EXPECT_EQ(memo.properties.value("ContextMenuType").toInt(), 0);
      // Applied again.
      memo.calls.clear();
      before = Ws().Messages().Messages().size();
      window.MenuItem("其它/设置修订状态")->trigger();
      EXPECT_EQ(memo.calls.value(0), "SetCurUser(" + QString(c.user) + ":1)");
      if (c.appliedMessage) {
        ASSERT_EQ(Ws().Messages().Messages().size(), before + 1);
        EXPECT_EQ(Ws().MessageTexts().last(), c.appliedMessage);
        EXPECT_TRUE(memo.calls.contains("OnEditUndo()"));
      } else {
        EXPECT_EQ(Ws().Messages().Messages().size(), before);
      }
      EXPECT_EQ(window.RevisionState(), memo.emendState ? "修订中" : "未修订中");
    });
  }
}

TEST_P(RecordDocumentsTest, OnlyTheMainDoctorSubmitsAndAPrivateRecordRefusesOthersKeys) {
  AddType("病程记录", "3");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "3"}});
  WithRecord("病程记录", "王主任", [&](TForm_Zck& window, FakeEditor& memo) {
    EXPECT_EQ(memo.protectType, 1);
    memo.calls.clear();
    memo.Raise("EventKeyDown");
    EXPECT_EQ(Ws().MessageTexts().last(), "私有状态,您无权编辑此病历!");
    EXPECT_FALSE(memo.calls.contains("OnEditUndo()"));
    window.Adv40Click();
    EXPECT_EQ(Ws().MessageTexts().last(), "您无权提交此病历！");
  });
  EXPECT_TRUE(Column("Submit").isEmpty());
}

TEST_P(RecordDocumentsTest, EditorCommandsReachTheRecordEditor) {
  AddType("病程记录", "2");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "2"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    memo.calls.clear();
    for (const char* typed : {"1", "10", "10%"}) window.cbxzoom->setEditText(QString::fromUtf8(typed));
    EXPECT_EQ(memo.calls, QStringList{"SetDisplayScale(10)"});
    memo.calls.clear();
    window.CBFontSize->setCurrentText("小初");
    window.CBFontSize->setCurrentText("624");
    EXPECT_EQ(memo.calls, (QStringList{"SetSelFontNum(37)", "SetSelFontNum(624)"}));
    // A size typed key by key: "15" matches no entry and sends nothing, the box keeps it; "12" sends 12.
    memo.calls.clear();
    for (const char* typed : {"15", "12"}) {
      window.CBFontSize->setFocus();
      QTest::keyClick(window.CBFontSize, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(window.CBFontSize, typed);
      EXPECT_EQ(window.CBFontSize->currentText(), typed);
    }
    EXPECT_EQ(memo.calls, QStringList{"SetSelFontNum(12)"});
    memo.calls.clear();
    window.MenuItem("格式/正常")->trigger();
    EXPECT_EQ(memo.calls, (QStringList{"SetSelSentenceType(0)", "SetSelBold(0)", "SetSelItalic(0)",
                                       "SetSelUnderLine(0)", "SetSelUnderLine(0)", "SetSelSentenceType(0)"}));
    memo.calls.clear();
    window.MenuItem("视图/打开标尺")->trigger();
    window.MenuItem("视图/水平标尺")->trigger();  // checks the item: the ruler stays shown
    window.MenuItem("视图/水平标尺")->trigger();  // and hides it
    EXPECT_EQ(memo.calls, (QStringList{"ShowHorRuler(-1)", "ShowVerRuler(-1)", "ShowHorRuler(-1)", "ShowHorRuler(0)"}));
    window.MenuItem("其它/修订状态/修订")->trigger();
    EXPECT_TRUE(memo.emendState);
    memo.calls.clear();
    for (QAction* button : window.AdvDockPanel2->actions())
      if (button->text() == "加粗") button->trigger();
    // The command, then the question whether it changed the document (the save flag follows it).
    EXPECT_EQ(memo.calls, (QStringList{"SetSelBold(-1)", "IsModified()"}));
    // The editor tool bar's seventeen buttons, left to right (提交 follows them); the picture, underline and
    // script ones clicked.
    QStringList captions;
    for (QAction* button : window.AdvDockPanel2->actions())
      if (window.AdvDockPanel2->widgetForAction(button) && !qobject_cast<QWidgetAction*>(button))
        captions << button->text();
    EXPECT_EQ(captions.mid(0, 17), (QStringList{"剪贴", "复制", "粘贴", "撤销", "恢复", "插入表格", "图片", "字体", "加粗", "倾斜",
                                     "下划线", "上标", "下标", "左对齐", "居中", "右对齐", ""}));
    for (const char* caption : {"图片", "下划线", "上标", "下标"}) {
      memo.calls.clear();
      for (QAction* button : window.AdvDockPanel2->actions())
        if (button->text() == QString::fromUtf8(caption))
          QTest::mouseClick(window.AdvDockPanel2->widgetForAction(button), Qt::LeftButton);
      const QString expected = QString(caption) == "图片"     ? "OnInsertImage()"
                               : QString(caption) == "下划线" ? "SetSelUnderLine(-1)"
                               : QString(caption) == "上标"   ? "SetSelSentenceType(1)"
                                                              : "SetSelSentenceType(2)";
      EXPECT_EQ(memo.calls.value(0), expected) << caption;
    }
  });
}

TEST_P(RecordDocumentsTest, TheOtherMenuReplacesMarksAndTellsThePageCount) {
  AddType("病程记录", "2");
  AddPatientRecord("病程记录", {{"MedNote", Mime("{住院号}/{性别}/{未列出}")}, {"Traces", "2"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    memo.forms[0].text = "{住院号}/{性别}/{未列出}";
    window.MenuItem("其它/按标记替换/文本表格中替换")->trigger();
    EXPECT_EQ(memo.forms[0].text, "0000007898/男/{未列出}");
    window.MenuItem("其它/页数")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), " 共计0");
    memo.calls.clear();
    window.MenuItem("其它/常用设置/设置当前用户名称-李医生")->trigger();
    EXPECT_EQ(memo.calls, QStringList{"SetCurUser(李医生)"});
  });
}

TEST_P(RecordDocumentsTest, ThePopUpMenuOfTheRecordRejectsAsAdminAndPastesPlainText) {
  AddType("病程记录", "4");
  AddPatientRecord("病程记录", {{"MedNote", Mime("x")}, {"Traces", "4"}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    memo.Raise("EventBeforeShowContextMenu");
    EXPECT_TRUE(window.PopupMenu1->isVisible());
    window.PopupMenu1->hide();
    auto popupItem = [&](const QString& caption) {
      for (QAction* action : window.PopupMenu1->actions())
        if (action->text() == caption) return action;
      return static_cast<QAction*>(nullptr);
    };
    memo.calls.clear();
    popupItem("拒绝")->trigger();
    EXPECT_EQ(memo.calls, (QStringList{"SetCurUser(Admin)", "RefuseEmend()", "SetCurUser(张三)"}));
    window.Memo3->setPlainText("纯文本");
    memo.calls.clear();
    popupItem("粘贴(按现格式粘贴)")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "纯文本");
    EXPECT_EQ(memo.calls, QStringList{"OnEditPaste()"});
  });
}

// The rows an earlier admission of the same number left in the record table are never the open record: the tree
// lists the current admission's records, the load reads the current row and a save or lock changes only it.
TEST_P(RecordDocumentsTest, RowsOfAnEarlierAdmissionAreNeitherShownNorReadNorWritten) {
  const QString earlier = "2023-05-01 08:00:00";
  AddType("病程记录", "1", {{"InitialPage", Mime("病程 {姓名}")}});
  AddPatientRecord("病程记录");
  AddRecord("0002", "病程记录", "医", {{"InDate", earlier}, {"MedNote", Mime("上次住院")}, {"MarkState", "9"}});
  AddRecord("0002", "会诊记录", "医", {{"InDate", earlier}, {"MedNote", Mime("上次会诊")}});
  WithRecord("病程记录", "张三", [&](TForm_Zck& window, FakeEditor& memo) {
    QStringList shown = test::ChildTexts(window.TreeView1->topLevelItem(0));
    EXPECT_EQ(shown.filter("病程记录").size(), 1);
    EXPECT_TRUE(shown.filter("会诊记录").isEmpty());
    EXPECT_EQ(memo.forms[0].text, "病程 王五");  // the current record's initial page, not the earlier document
    EXPECT_EQ(window.TraceNumber(), "1");
    memo.forms[0].text = "本次";
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
  });
  const auto note = [&](const QString& inDate) {
    return Db()
        .Scalar("SELECT MedNote FROM KV_MedNote WHERE PatId = '0002' AND MedType = :t AND InDate = :d",
                {{":t", "病程记录"}, {":d", inDate}})
        .toString();
  };
  EXPECT_EQ(note(test::kAdmissionTime), Mime("本次"));
  EXPECT_EQ(note(earlier), Mime("上次住院"));
  RecordTable records(Db());
  records.Lock({"0002", test::kAdmissionTime, "病程记录"});
  EXPECT_EQ(records.ReadRow({"0002", earlier, "病程记录"}).RW, "");
  EXPECT_EQ(records.ReadRow({"0002", test::kAdmissionTime, "病程记录"}).RW, "R");
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordDocumentsTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

// ---------------------------------------------------------------------------------------------------------------
// The roles and the save rules.

TEST(TraceRules, RolesFollowTheLevelsAndTheMainDoctor) {
  EXPECT_EQ(RoleOf(" 张三 ", "张三", "8", "8"), Role::Writer);
  EXPECT_EQ(RoleOf("王主任", "张三", "10", "9"), Role::Superior);  // compared as numbers
  EXPECT_EQ(RoleOf("钱七", "张三", "8", "8"), Role::Peer);
  EXPECT_EQ(RoleOf("李四", "张三", "7", "8"), Role::Junior);
  // A missing level ranks no one; the writer is known by his name alone.
  EXPECT_EQ(RoleOf("孙一", "进修医生", "1", ""), Role::Peer);
  EXPECT_EQ(RoleOf("孙一", "进修医生", "1", "八"), Role::Peer);
  EXPECT_EQ(RoleOf("孙一", "进修医生", "", "1"), Role::Peer);
  EXPECT_EQ(RoleOf("张三", "张三", "8", ""), Role::Writer);
}

TEST(TraceRules, ModeSevenAlwaysAsksAndOtherModesSkipForLongTimeLimitedTexts) {
  const SaveRule seven = SaveRuleFor("7", "0", Role::Writer, true);
  EXPECT_EQ(seven.kind, SaveKind::Writer);
  EXPECT_FALSE(TimeQuestionSkipped(seven, "1", 500));
  const SaveRule one = SaveRuleFor("1", "", Role::Writer, true);
  EXPECT_TRUE(TimeQuestionSkipped(one, "1", 101));
  EXPECT_FALSE(TimeQuestionSkipped(one, "1", 100));
  EXPECT_FALSE(TimeQuestionSkipped(one, "0", 500));
  EXPECT_EQ(SaveRuleFor("1", "", Role::Superior, false).timeQuestion, false);
  EXPECT_EQ(SaveRuleFor("9", "", Role::Writer, true).kind, SaveKind::Nothing);
  EXPECT_EQ(SaveRuleFor("2", "", Role::Peer, false).kind, SaveKind::Superior);
}

TEST(EditorBoxes, SizesAndZoomsSendTheirCodesAndOtherTextsNothing) {
  const std::pair<const char*, std::optional<int>> sizes[] = {
      {"初号", 42}, {"小初", 37}, {"一号", -1}, {"小四", -8}, {"小七", -14}, {"8", 8}, {"624", 624},
      {"7", std::nullopt}, {"小八", std::nullopt}, {"", std::nullopt}};
  for (const auto& [entry, code] : sizes) EXPECT_EQ(TForm_Zck::FontSizeCode(QString::fromUtf8(entry)), code) << entry;
  const std::pair<const char*, std::optional<int>> zooms[] = {
      {"400%", 400}, {"10%", 10}, {"页宽", 2}, {"整页", 4}, {"双页", 5}, {"10", std::nullopt}, {"100", std::nullopt}};
  for (const auto& [entry, value] : zooms) EXPECT_EQ(TForm_Zck::ZoomValue(QString::fromUtf8(entry)), value) << entry;
}

}  // namespace
}  // namespace velmora
