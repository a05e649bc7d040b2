// Record documents in the main window with the registered document-editor control in every editor area: a record
// saved into its row, loaded again and compared; a stored text the control refuses stays in the row.

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <QTest>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/TForm_Wjxd.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TPellonOCX.h"
#include "tests/main/workstation/RecordControlFixture.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::ClickNode;

class RecordDocumentsControlTest : public test::RecordControlFixture {};

TEST_P(RecordDocumentsControlTest, ASavedRecordComesBackAsItWasSaved) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    EXPECT_EQ(window.SaveFlag(), "未保存");
    EXPECT_EQ(window.RevisionState(), "修订中");  // trace mode 4 tracks everyone
    EXPECT_EQ(memo.Command("GetCurUser").toString(), "张三:1");
    memo.Command("SetWatermarkString", {"王五的病程"});
    memo.Command("OnNewWorkFormAfter");  // a second work form, current: it becomes the stored "sheet1"
    ASSERT_EQ(memo.Command("GetWorkFormCount").toInt(), 2);
    memo.Command("SetWatermarkString", {"模板页"});
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
    EXPECT_EQ(window.SaveFlag(), "已保存");
  });
  const QString stored = StoredNote();
  ASSERT_FALSE(stored.isEmpty());
  ASSERT_NE(stored, "无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    EXPECT_FALSE(window.RecordDocumentRefused());
    EXPECT_EQ(window.SaveFlag(), "已保存");
    EXPECT_EQ(memo.Command("GetWorkFormCount").toInt(), 1);
    EXPECT_EQ(memo.GetCurWorkFormName(), "sheet1");
    EXPECT_EQ(memo.Command("GetWatermarkString").toString(), "模板页");
    EXPECT_TRUE(memo.GetEmendState());  // the tracking state travels with the document
    EXPECT_EQ(memo.Command("GetCurUser").toString(), "张三:1");  // set again after the load
    // Saving the unchanged document again stores the same document.
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
  });
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    EXPECT_EQ(memo.Command("GetWatermarkString").toString(), "模板页");
    window.cbxzoom->setEditText("200%");  // the zoom box reaches the control
    EXPECT_EQ(memo.Command("GetDisplayScale").toInt(), 200);
  });
}

// A save that stores nothing — here one kept for later when another program changed the row — leaves the
// control's work forms as they were: the second work form current under its own name, "sheet1" beside it.
TEST_P(RecordDocumentsControlTest, ASaveKeptForLaterLeavesTheControlsWorkFormsAsTheyWere) {
  AddPatientRecord("无内容");
  platform::Connection other("OtherProgram");
  other.SetConnectionString(Db().ConnectionString());
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.Command("SetWatermarkString", {"病程页"});
    memo.Command("OnNewWorkFormAfter");
    memo.Command("SetWatermarkString", {"模板页"});
    ASSERT_EQ(memo.Command("GetWorkFormCount").toInt(), 2);
    const QString added = memo.GetCurWorkFormName();
    ASSERT_NE(added, "sheet1");
    other.Execute("UPDATE KV_MedNote SET MedNote = :note WHERE PatId = '0002'", {{":note", QString("别的程序写的")}});
    Ws().Messages().QueueAnswer(platform::IDCANCEL);
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().Messages().PendingAnswers(), 0u);
    EXPECT_NE(Ws().MessageTexts().last(), "档案保存成功！");
    EXPECT_EQ(memo.Command("GetWorkFormCount").toInt(), 2);
    EXPECT_EQ(memo.GetCurWorkFormName(), added);
    EXPECT_EQ(memo.Command("GetWatermarkString").toString(), "模板页");
    EXPECT_EQ(window.SaveFlag(), "未保存");
  });
  EXPECT_EQ(StoredNote(), "别的程序写的");
}

TEST_P(RecordDocumentsControlTest, TheRecordEditorAnswersItsTextAndReplacesPlaceholders) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck&, DocumentEditor& memo) {
    memo.Command("InsertTextAtTail", {QString("住院号：{住院号}")});
    EXPECT_TRUE(memo.GetDocText().contains("住院号：{住院号}")) << memo.GetDocText().toStdString();
    memo.ReplaceAllText("{住院号}", "0002", false);
    EXPECT_TRUE(memo.GetDocText().contains("住院号：0002")) << memo.GetDocText().toStdString();
  });
}

// The save fills the placeholders first; where there are none, the writer goes on typing where the caret was.
TEST_P(RecordDocumentsControlTest, SavingLeavesTheCaretWhereTheWriterWasTyping) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.Command("InsertTextAtTail", {QString("甲乙丙")});
    memo.Command("InsertTextAtCurCaret", {QString("丁")});
    const QString before = memo.GetDocText();
    ASSERT_TRUE(before.contains("丁")) << before.toStdString();
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
    memo.Command("InsertTextAtCurCaret", {QString("戊")});
    QString expected = before;
    expected.insert(before.indexOf("丁") + 1, "戊");
    EXPECT_EQ(memo.GetDocText(), expected);
  });
}

TEST_P(RecordDocumentsControlTest, ANetworkSaveTheDatabaseRefusesSaysSoAndKeepsTheStoredDocument) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.Command("InsertTextAtTail", {QString("第一稿")});
    window.MenuItem("文件/网络保存")->trigger();
    ASSERT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
  });
  const QString stored = StoredNote();
  test::InstallRefusingTrigger(Db(), GetParam(), "refuse_note", "UPDATE", "KV_MedNote", "磁盘已满");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.Command("InsertTextAtTail", {QString("第二稿")});
    Ws().Messages().Clear();
    window.MenuItem("文件/网络保存")->trigger();
    ASSERT_FALSE(Ws().MessageTexts().isEmpty());
    EXPECT_TRUE(Ws().MessageTexts().join("|").contains("磁盘已满")) << Ws().MessageTexts().join("|").toStdString();
    EXPECT_FALSE(Ws().MessageTexts().contains("档案保存成功！"));
    EXPECT_TRUE(memo.IsModified());  // the writing stays in the editor, still to be saved
    EXPECT_TRUE(memo.GetDocText().contains("第二稿"));
    Ws().Messages().QueueAnswer(platform::IDNO);        // leaving it unsaved, asked
  });
  EXPECT_EQ(StoredNote(), stored);
}

TEST_P(RecordDocumentsControlTest, AStoredTextTheControlRefusesStaysInTheRow) {
  AddPatientRecord("这不是文书");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    EXPECT_TRUE(window.RecordDocumentRefused());
    EXPECT_NE(window.SaveFlag(), "已保存");
    EXPECT_EQ(memo.Command("GetFileProtectType").toInt(), 1);
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "病历文书未能打开，不能进行保存");
    EXPECT_FALSE(Ws().MessageTexts().contains("档案保存成功！"));
  });
  EXPECT_EQ(StoredNote(), "这不是文书");
}

TEST_P(RecordDocumentsControlTest, ContinuationPrintingLeavesLockedCoversInTheRecord) {
  AddPatientRecord("无内容");
  WithMainWindow([&](TForm_Zck& window) {  // no record type open yet: the form does not open
    window.MenuItem("文件/文件续打")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "请选择病历类型后再进行此操作！");
  });
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    int shown = 0;
    onForm = [&](QDialog& dialog) {
      auto& form = dynamic_cast<TForm_Wjxd&>(dialog);
      ++shown;
      EXPECT_TRUE(memo.Command("SelectObject", {"mirv"}).toBool());  // the markers are in
      form.UpDown1->setValue(600);
      form.BtnOk->click();
      return form.result();
    };
    window.MenuItem("文件/文件续打")->trigger();
    onForm = nullptr;
    EXPECT_EQ(shown, 1);
    for (const char* cover : {"Plov", "xPlov"})
      EXPECT_EQ(memo.Command("GetObjectProtectType", {cover}).toInt(), 1) << cover;
    for (const char* marker : {"mirv", "xmirv"})
      EXPECT_FALSE(memo.Command("SelectObject", {marker}).toBool()) << marker;
    // Opening again removes the covers; leaving through 退出 then leaves no marker either.
    onForm = [&](QDialog& dialog) {
      dynamic_cast<TForm_Wjxd&>(dialog).BtnExit->click();
      return dialog.result();
    };
    window.MenuItem("文件/文件续打")->trigger();
    onForm = nullptr;
    for (const char* name : {"Plov", "xPlov", "mirv", "xmirv"})
      EXPECT_FALSE(memo.Command("SelectObject", {name}).toBool()) << name;
    // Escape and the window's close button leave no coloured marker in the record either.
    for (const bool escape : {true, false}) {
      SCOPED_TRACE(escape ? "Escape" : "close");
      onForm = [&](QDialog& dialog) {
        EXPECT_TRUE(memo.Command("SelectObject", {"mirv"}).toBool());
        dialog.show();
        if (escape) QTest::keyClick(&dialog, Qt::Key_Escape);
        else dialog.close();
        return dialog.result();
      };
      window.MenuItem("文件/文件续打")->trigger();
      onForm = nullptr;
      for (const char* marker : {"mirv", "xmirv"})
        EXPECT_FALSE(memo.Command("SelectObject", {marker}).toBool()) << marker;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordDocumentsControlTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
