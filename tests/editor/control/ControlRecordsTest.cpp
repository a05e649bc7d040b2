// The record commands of the editor over the work form's record database (an SQLite file beside the
// document): stepping, adding, deleting, saving and output into a new work form, run as the menu runs them.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/control/DatabaseDialogs.h"
#include "editor/control/RecordDatabase.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextFrame.h"
#include "editor/view/TableView.h"
#include "platform/db/Connection.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "editor/ui/ModalRun.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using V = CTableView;

class ControlRecords : public InProcessControlTest {
 protected:
  void SetUp() override {
    InProcessControlTest::SetUp();
    frame = control->Frame();
    view = control->View();
    doc = control->Document();
    form = view->GetCurWorkForm();
    name = new CTextFrame(doc, CRect(100, 100, 900, 200));
    name->SetObjName(platform::Utf8ToCp936("姓名"));
    form->GetPage(0)->AddObject(view, name, false);
    table = new CTableFrame(nullptr, view, 100, 400, 900, 500, 1, 2);
    form->GetPage(0)->AddObject(view, table, false);
    table->GetCell(0, 1)->SetObjName("Age");
    folder = QString::fromStdString(platform::TempFolder()) + QStringLiteral("/records-") +
             QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
  }
  // Saves the document in the test's folder and gives its work form a database with these records.
  void SaveWithRecords(const std::vector<QStringList>& rows) {
    ASSERT_TRUE(control->OnSaveFile((folder + QStringLiteral("/ward.plq")).toStdString()));
    database = platform::Cp936ToQString(form->GetFormDatabasePath(doc));
    ASSERT_FALSE(database.isEmpty());
    QDir().mkpath(QFileInfo(database).absolutePath());
    RecordGrid grid;
    grid.header = {QStringLiteral("姓名"), QStringLiteral("Age"), QStringLiteral("Note")};
    grid.rows = rows;
    ASSERT_EQ(WriteRecordDatabase(database, grid), QString());
  }
  RecordGrid Stored() const {
    RecordGrid grid;
    EXPECT_EQ(ReadRecordDatabase(database, &grid), QString());
    return grid;
  }
  QString NameText() const { return platform::Cp936ToQString(name->GetPlainText()); }
  QString AgeText() const { return platform::Cp936ToQString(table->GetCell(0, 1)->GetPlainText()); }
  void Run(int command) { EXPECT_TRUE(frame->OnCommand(command)) << command; }

  COFrame* frame = nullptr;
  CTableView* view = nullptr;
  CPellonData* doc = nullptr;
  CWorkForm* form = nullptr;
  CTextFrame* name = nullptr;
  CTableFrame* table = nullptr;
  QString folder;
  QString database;
  platform::ScriptedMessageResponder responder;
};

const std::vector<QStringList> kThree = {{QStringLiteral("张三"), QStringLiteral("41"), QString()},
                                         {QStringLiteral("李四"), QStringLiteral("52"), QString()},
                                         {QStringLiteral("王五"), QStringLiteral("63"), QString()}};

TEST_F(ControlRecords, WithoutADatabaseTheCommandsAreDisabledAndDoNothing) {
  for (int id : {V::kCmdRecordAdd, V::kCmdRecordFirst, V::kCmdRecordPrev, V::kCmdRecordNext, V::kCmdRecordLast,
                 V::kCmdRecordDelete, V::kCmdRecordSave, V::kCmdRecordFind, V::kCmdRecordOutput}) {
    EXPECT_FALSE(frame->GetCommandState(id).enabled) << id;
  }
  EXPECT_TRUE(frame->GetCommandState(V::kCmdRecordDatabase).enabled);
  EXPECT_FALSE(frame->GetCommandState(V::kCmdRecordFieldName).enabled);
  name->SetWholeText(view, platform::Utf8ToCp936("留着"));
  Run(V::kCmdRecordNext);
  Run(V::kCmdRecordAdd);
  Run(V::kCmdRecordSave);
  EXPECT_EQ(NameText(), QStringLiteral("留着"));
  EXPECT_TRUE(responder.Messages().empty());
}

TEST_F(ControlRecords, SteppingLoadsEachRecordIntoTheNamedObjectsAndStopsAtTheEnds) {
  SaveWithRecords(kThree);
  EXPECT_TRUE(frame->GetCommandState(V::kCmdRecordNext).enabled);
  struct Step {
    int command;
    int record;
    const char* name;
    const char* age;
  };
  const Step steps[] = {
      {V::kCmdRecordFirst, 0, "张三", "41"}, {V::kCmdRecordPrev, 0, "张三", "41"},  // previous at the first
      {V::kCmdRecordNext, 1, "李四", "52"},  {V::kCmdRecordLast, 2, "王五", "63"},
      {V::kCmdRecordNext, 2, "王五", "63"},  // next at the last reloads it
      {V::kCmdRecordPrev, 1, "李四", "52"},
  };
  for (const Step& step : steps) {
    Run(step.command);
    EXPECT_EQ(form->GetCurRecord(), step.record) << step.command;
    EXPECT_EQ(NameText(), QString::fromUtf8(step.name)) << step.command;
    EXPECT_EQ(AgeText(), QString::fromUtf8(step.age)) << step.command;
  }
}

TEST_F(ControlRecords, SavingWritesTheObjectsTextsIntoTheCurrentRecordAndEmptyTextsAsNull) {
  SaveWithRecords(kThree);
  Run(V::kCmdRecordNext);
  name->SetWholeText(view, platform::Utf8ToCp936("赵六's"));
  table->GetCell(0, 1)->SetWholeText(view, "");
  Run(V::kCmdRecordSave);
  const RecordGrid grid = Stored();
  ASSERT_EQ(grid.rows.size(), 3u);
  EXPECT_EQ(grid.rows[1], (QStringList{QStringLiteral("赵六's"), QString(), QString()}));
  EXPECT_EQ(grid.rows[0], kThree[0]);
  EXPECT_EQ(grid.rows[2], kThree[2]);
  EXPECT_TRUE(responder.Messages().empty());
  // Read back as the record.
  Run(V::kCmdRecordFirst);
  Run(V::kCmdRecordNext);
  EXPECT_EQ(NameText(), QStringLiteral("赵六's"));
}

TEST_F(ControlRecords, AnObjectNamedLikeNoFieldMakesTheSaveFailWithTheEnginesMessage) {
  SaveWithRecords(kThree);
  Run(V::kCmdRecordFirst);
  name->SetObjName("Missing\"; DROP TABLE FirstTable; --");
  Run(V::kCmdRecordSave);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_TRUE(responder.Last().text.contains(QStringLiteral("Missing"))) << responder.Last().text.toStdString();
  EXPECT_EQ(Stored().rows.size(), 3u);
}

TEST_F(ControlRecords, AddingAppendsAnEmptyRecordAndShowsIt) {
  SaveWithRecords(kThree);
  Run(V::kCmdRecordFirst);
  Run(V::kCmdRecordAdd);
  EXPECT_EQ(form->GetCurRecord(), 3);
  EXPECT_EQ(NameText(), QString());
  EXPECT_EQ(AgeText(), QString());
  const RecordGrid grid = Stored();
  ASSERT_EQ(grid.rows.size(), 4u);
  EXPECT_EQ(grid.rows[3], (QStringList{QString(), QString(), QString()}));
}

TEST_F(ControlRecords, DeletingShowsTheFollowingRecordThenTheNewLastThenNone) {
  SaveWithRecords(kThree);
  Run(V::kCmdRecordNext);
  Run(V::kCmdRecordDelete);  // 李四 goes; 王五 follows
  EXPECT_EQ(form->GetCurRecord(), 1);
  EXPECT_EQ(NameText(), QStringLiteral("王五"));
  Run(V::kCmdRecordDelete);  // the last goes: the new last is current
  EXPECT_EQ(form->GetCurRecord(), 0);
  EXPECT_EQ(NameText(), QStringLiteral("张三"));
  Run(V::kCmdRecordDelete);  // the only one goes: no record, empty objects
  EXPECT_EQ(form->GetCurRecord(), -1);
  EXPECT_EQ(NameText(), QString());
  EXPECT_TRUE(Stored().rows.empty());
  Run(V::kCmdRecordDelete);  // an empty table loses nothing
  EXPECT_TRUE(responder.Messages().empty());
}

// A table whose field must hold a value refuses an empty new record: the engine's refusal is shown and the
// record shown stays the one it was, so what is typed next does not go over it as if it were the new one.
TEST_F(ControlRecords, ARefusedNewRecordSaysSoAndTheRecordShownStays) {
  ASSERT_TRUE(control->OnSaveFile((folder + QStringLiteral("/ward.plq")).toStdString()));
  database = platform::Cp936ToQString(form->GetFormDatabasePath(doc));
  QDir().mkpath(QFileInfo(database).absolutePath());
  {
    platform::Connection connection(QStringLiteral("RefusingTable"));
    connection.SetConnectionString(QStringLiteral("Driver=SQLite;Database=") + database);
    connection.Execute(QStringLiteral("CREATE TABLE \"病人\" (\"姓名\" TEXT NOT NULL, Age TEXT)"));
    connection.Execute(QStringLiteral("INSERT INTO \"病人\" VALUES ('张三', '41')"));
    connection.Execute(QStringLiteral("INSERT INTO \"病人\" VALUES ('李四', '52')"));
  }
  Run(V::kCmdRecordFirst);
  ASSERT_EQ(NameText(), QStringLiteral("张三"));
  Run(V::kCmdRecordAdd);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(form->GetCurRecord(), 0);
  EXPECT_EQ(NameText(), QStringLiteral("张三"));
  RecordGrid grid;
  ASSERT_EQ(ReadRecordDatabase(database, &grid), QString());
  EXPECT_EQ(grid.rows, (std::vector<QStringList>{{QStringLiteral("张三"), QStringLiteral("41")},
                                                  {QStringLiteral("李四"), QStringLiteral("52")}}));
}

// Saving while the table holds no record writes nothing and says there is no current record: what was typed
// into the bound objects is not silently dropped as if saved.
TEST_F(ControlRecords, SavingWithoutACurrentRecordSaysSo) {
  SaveWithRecords({});
  Run(V::kCmdRecordFirst);
  EXPECT_EQ(form->GetCurRecord(), -1);
  name->SetWholeText(view, platform::Utf8ToCp936("王五"));
  Run(V::kCmdRecordSave);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QStringLiteral("没有当前记录。"));
  EXPECT_TRUE(Stored().rows.empty());
  EXPECT_EQ(NameText(), QStringLiteral("王五"));
}

TEST_F(ControlRecords, OutputPutsThePagesOnceForEveryRecordIntoANewLastWorkForm) {
  SaveWithRecords(kThree);
  struct Case {
    bool all;
    int first, last;
    std::vector<const char*> names;
  };
  const Case cases[] = {
      {true, 0, 0, {"张三", "李四", "王五"}},
      {false, 0, 2, {"张三", "李四", "王五"}},
      {false, 1, 1, {"李四"}},
      {false, 1, 9, {"李四", "王五"}},  // an end beyond the table stops at the last record
      {false, 5, 9, {}},              // a range past the table puts out nothing (not the record shown)
      {false, 2, 1, {}},              // nor does a range that ends before it starts
  };
  for (const Case& c : cases) {
    const int forms = doc->GetWorkFormCount();
    frame->SetCurWorkFormByIndex(0);
    const ModalResponder previous = SetModalResponder([&c](QDialog& shown) {
      auto* dialog = dynamic_cast<COutputOptionsDlg*>(&shown);
      EXPECT_NE(dialog, nullptr);
      if (dialog == nullptr) return platform::IDCANCEL;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("输出选项"));
      if (!c.all) {
        dialog->RangeButton()->setChecked(true);
        dialog->FirstBox()->setValue(c.first);
        dialog->LastBox()->setValue(c.last);
      }
      return platform::IDOK;
    });
    const QString shownBefore = NameText();
    Run(V::kCmdRecordOutput);
    SetModalResponder(previous);
    if (c.names.empty()) {
      EXPECT_EQ(doc->GetWorkFormCount(), forms) << c.first << ".." << c.last;
      EXPECT_EQ(NameText(), shownBefore);
      continue;
    }
    ASSERT_EQ(doc->GetWorkFormCount(), forms + 1);
    CWorkForm* output = doc->GetWorkForm(forms);
    ASSERT_EQ(output->GetPageCount(), static_cast<int>(c.names.size()));
    for (int p = 0; p < output->GetPageCount(); ++p) {
      const CTablePage* page = output->GetPage(p);
      const CTextFrame* shown = nullptr;
      for (CBasicObj* object : page->Objects())
        if (auto* frameObj = dynamic_cast<CTextFrame*>(object)) shown = frameObj;
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(platform::Cp936ToQString(shown->GetPlainText()), QString::fromUtf8(c.names[p])) << p;
    }
    // The source work form shows the last record put out.
    EXPECT_EQ(NameText(), QString::fromUtf8(c.names.back()));
  }
  // Cancelled: nothing is made.
  const int forms = doc->GetWorkFormCount();
  const ModalResponder previous = SetModalResponder([](QDialog&) { return platform::IDCANCEL; });
  frame->SetCurWorkFormByIndex(0);
  Run(V::kCmdRecordOutput);
  SetModalResponder(previous);
  EXPECT_EQ(doc->GetWorkFormCount(), forms);
}

// Protection of the document does not stop the output itself: the records are gone through and the work form
// is left at the last one put out; only the insertion of a work form, which no protected document takes, leaves
// the document with the forms it had.
TEST_F(ControlRecords, AProtectedDocumentGoesThroughItsRecordsButTakesNoNewWorkForm) {
  SaveWithRecords(kThree);
  for (int protection : {1, 2}) {
    SCOPED_TRACE(protection);
    doc->SetProtectionType(protection);
    const int forms = doc->GetWorkFormCount();
    frame->SetCurWorkFormByIndex(0);
    const ModalResponder previous = SetModalResponder([](QDialog&) { return platform::IDOK; });
    frame->OnCommand(V::kCmdRecordFirst);
    ASSERT_EQ(form->GetCurRecord(), 0);
    Run(V::kCmdRecordOutput);
    SetModalResponder(previous);
    EXPECT_EQ(form->GetCurRecord(), 2);
    EXPECT_EQ(doc->GetWorkFormCount(), forms);
  }
  // Unprotected, the same output makes the new form.
  doc->SetProtectionType(0);
  const int forms = doc->GetWorkFormCount();
  const ModalResponder previous = SetModalResponder([](QDialog&) { return platform::IDOK; });
  Run(V::kCmdRecordOutput);
  SetModalResponder(previous);
  ASSERT_EQ(doc->GetWorkFormCount(), forms + 1);
  EXPECT_EQ(doc->GetWorkForm(forms)->GetPageCount(), 3);
}

TEST_F(ControlRecords, TheToolsMenuOffersTheRecordCommandsEnabledByTheDatabase) {
  SaveWithRecords(kThree);
  EXPECT_TRUE(frame->GetCommandState(V::kCmdRecordLocate).enabled);
  EXPECT_TRUE(frame->GetCommandState(V::kCmdRecordFieldFirst + 3).enabled);
  // "无" is checked for a selected text frame without a field name.
  auto* plain = new CTextFrame(doc, CRect(100, 700, 900, 800));
  form->GetPage(0)->AddObject(view, plain, false);
  view->SelectObj(plain, false);
  EXPECT_TRUE(frame->GetCommandState(V::kCmdRecordNoField).checked);
  view->SelectObj(name, false);
  EXPECT_FALSE(frame->GetCommandState(V::kCmdRecordNoField).checked);
}

// The host's rename takes the work form's records along, and refuses a name another work form carries (letter
// case and spaces aside) with the tab bar's message, leaving both names as they were.
TEST_F(ControlRecords, TheHostsRenameMovesTheRecordsAndRefusesATakenName) {
  SaveWithRecords(kThree);
  const QString before = database;
  ASSERT_TRUE(CallByName("RenameWorkForm", {platform::Variant("sheet1"), platform::Variant("病程记录")}).ToBool());
  EXPECT_EQ(CallByName("GetWorkFormName", {platform::Variant(short{0})}).Str(), "病程记录");
  const QString after = QString::fromStdString(form->GetFormDatabasePath(doc));
  EXPECT_NE(after, before);
  EXPECT_FALSE(QFileInfo::exists(before));
  RecordGrid moved;
  ASSERT_EQ(ReadRecordDatabase(after, &moved), QString());
  EXPECT_EQ(moved.rows, kThree);
  EXPECT_TRUE(responder.Messages().empty());

  ASSERT_TRUE(CallByName("InsertWorkForm", {platform::Variant(short{0}), platform::Variant("护理记录")}).ToBool());
  EXPECT_FALSE(CallByName("RenameWorkForm", {platform::Variant("护理记录"), platform::Variant(" 病程记录 ")}).ToBool());
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QStringLiteral("工作表已存在!"));
  EXPECT_EQ(CallByName("GetWorkFormName", {platform::Variant(short{0})}).Str(), "病程记录");
  EXPECT_EQ(CallByName("GetWorkFormName", {platform::Variant(short{1})}).Str(), "护理记录");
  EXPECT_TRUE(QFileInfo::exists(after));
}

}  // namespace
}  // namespace pellon::test
