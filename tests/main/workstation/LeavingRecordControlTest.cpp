// Leaving a record with unsaved writing, in the main window with the registered document-editor control: another
// record, the patient node, the view switch and 关闭程序 ask "保存修改吗？"; 是 saves, 否 drops, 取消 stays. What
// was not changed is left without a question, and printing knows an edited record from a saved one.

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "main/nursing/NursingAttach.h"
#include "main/nursing/TForm_Basy.h"
#include "main/patients/PatientCommands.h"
#include "main/patients/TForm_BRXXDJ_XG.h"
#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/MessageBox.h"
#include "tests/main/workstation/WardControlFixture.h"

namespace velmora {
namespace {

using platform::DbKind;

class LeavingRecordControlTest : public test::WardControlFixture {
 protected:
  void SetUp() override {
    WardControlFixture::SetUp();
    if (IsSkipped()) return;
    AddWardPatients();
    AddRecordType("病程记录");
    AddRecordType("入院记录");
    stored_ = NoteWithText("旧的记录");
    ASSERT_FALSE(stored_.isEmpty());
    AddPatientRecord("0002", "王五", "病程记录", stored_);
    AddPatientRecord("0003", "赵七", "入院记录", "无内容");
  }

  // Opens 王五's 病程记录 and types at its end.
  void OpenAndType(TForm_Zck& window, const QString& typed) {
    OpenRecord(window, "0002", "病程记录");
    ASSERT_EQ(window.ShownMedType(), "病程记录");
    QWidget* editor = EditingWindow(window);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, typed);
    ASSERT_TRUE(window.Editors().Record().GetDocText().contains("旧的记录" + typed));
  }

  int Questions() const {
    int count = 0;
    for (const platform::MessageRecord& message : ws_->Messages().Messages())
      if (message.text == "保存修改吗？") {
        EXPECT_EQ(message.Buttons(), platform::MB_YESNOCANCEL);
        ++count;
      }
    return count;
  }

  QString StoredText() { return TextOfStoredNote(StoredNote("0002", "病程记录")); }

  QString stored_;
};

struct Leaving {
  const char* name;
  std::function<void(TForm_Zck&)> leave;
  // After the record was left: what the window shows.
  std::function<void(TForm_Zck&)> leftTo;
};

const Leaving kLeavings[] = {
    {"another patient's record",
     [](TForm_Zck& window) { test::WardControlFixture::OpenRecord(window, "0003", "入院记录"); },
     [](TForm_Zck& window) {
       EXPECT_EQ(window.ShownMedType(), "入院记录");
       EXPECT_EQ(window.PatId(), "0003");
     }},
    {"the patient node",
     [](TForm_Zck& window) { test::ClickNode(window, window.TreeView1->topLevelItem(0)); },
     [](TForm_Zck& window) {
       EXPECT_TRUE(window.MyMemo->isHidden());
       EXPECT_EQ(window.NodeLevel(), "0");
     }},
    {"Ctrl+End in the tree",
     [](TForm_Zck& window) {
       window.TreeView1->setFocus();
       QTest::keyClick(window.TreeView1->viewport(), Qt::Key_End, Qt::ControlModifier);
     },
     [](TForm_Zck& window) {
       // The highlighted node is the shown one: the last patient's, not 王五's record.
       QTreeWidgetItem* highlighted = window.TreeView1->currentItem();
       ASSERT_NE(highlighted, nullptr);
       QTreeWidgetItem* top = highlighted;
       while (top->parent()) top = top->parent();
       EXPECT_EQ(window.PatientNodeText(), top->text(0));
       EXPECT_TRUE(top->text(0).startsWith(window.PatId() + "：")) << top->text(0).toStdString();
       EXPECT_NE(window.PatId(), "0002");
     }},
    {"the arrow keys in the tree",
     [](TForm_Zck& window) {
       window.TreeView1->setFocus();
       QTest::keyClick(window.TreeView1->viewport(), Qt::Key_Up);
     },
     [](TForm_Zck& window) {
       QTreeWidgetItem* highlighted = window.TreeView1->currentItem();
       ASSERT_NE(highlighted, nullptr);
       EXPECT_TRUE(window.MyMemo->isHidden() || window.ShownMedType() != "病程记录");
       QTreeWidgetItem* top = highlighted;
       while (top->parent()) top = top->parent();
       EXPECT_EQ(window.PatientNodeText(), top->text(0));
     }},
    {"the view switch", [](TForm_Zck& window) { window.RadioButton1->click(); },
     [](TForm_Zck& window) { EXPECT_TRUE(window.MyMemo->isHidden()); }},
    {"关闭程序", [](TForm_Zck& window) { window.MenuItem("病历/关闭程序")->trigger(); }, [](TForm_Zck&) {}},
};

TEST_P(LeavingRecordControlTest, UnsavedWritingIsSavedDroppedOrKeptAsAnswered) {
  for (const Leaving& leaving : kLeavings) {
    for (const int answer : {platform::IDYES, platform::IDNO, platform::IDCANCEL}) {
      SCOPED_TRACE(std::string(leaving.name) + " answered " + std::to_string(answer));
      Db().Execute("UPDATE KV_MedNote SET MedNote = :note WHERE PatId = '0002'", {{":note", stored_}});
      const int endsBefore = Ws().ProgramEndRequests();
      WithMainWindow([&](TForm_Zck& window) {
        window.RadioButton2->click();  // the department's patients
        OpenAndType(window, "XYZ");
        Ws().Messages().Clear();
        Ws().Messages().QueueAnswer(answer);
        leaving.leave(window);
        EXPECT_EQ(Questions(), 1);
        const bool ended = Ws().ProgramEndRequests() > endsBefore;
        if (answer == platform::IDCANCEL) {
          // Nothing left: the record is shown with the writing, its node selected, nothing stored.
          EXPECT_FALSE(ended);
          EXPECT_EQ(window.ShownMedType(), "病程记录");
          EXPECT_FALSE(window.MyMemo->isHidden());
          EXPECT_EQ(window.TreeView1->currentItem(), RecordNode(window, "0002", "病程记录"));
          EXPECT_TRUE(window.Editors().Record().GetDocText().contains("旧的记录XYZ"));
          EXPECT_EQ(StoredText().trimmed(), "旧的记录");
          EXPECT_EQ(window.SaveFlag(), "未保存");
          return;
        }
        EXPECT_EQ(ended, leaving.name == std::string("关闭程序"));
        if (!ended) leaving.leftTo(window);
        if (answer == platform::IDYES) {
          EXPECT_TRUE(Ws().MessageTexts().contains("档案保存成功！"));
          EXPECT_TRUE(StoredText().contains("旧的记录XYZ")) << StoredText().toStdString();
        } else {
          EXPECT_EQ(StoredText().trimmed(), "旧的记录");
        }
        if (ended) return;
        // Back to the record (through its patient: the open record's node alone loads nothing again): the stored
        // text, and nothing to ask about when leaving it unchanged.
        if (leaving.name == std::string("the view switch")) window.RadioButton2->click();
        test::ClickNode(window, RecordNode(window, "0002", "病程记录")->parent());
        OpenRecord(window, "0002", "病程记录");
        EXPECT_EQ(window.Editors().Record().GetDocText().contains("XYZ"), answer == platform::IDYES);
        OpenRecord(window, "0003", "入院记录");
        EXPECT_EQ(Questions(), 1);
      });
    }
  }
}

// Writing dropped with 否 on the way to 护：体温单 is gone when the same record is clicked again: the record page and
// its tool bars are shown with the stored text, and the next 保存 stores nothing of the dropped writing.
TEST_P(LeavingRecordControlTest, WritingDroppedOnTheWayToTheTemperatureChartDoesNotComeBack) {
  WithMainWindow([&](TForm_Zck& window) {
    window.RadioButton2->click();
    OpenAndType(window, "XYZ");
    QTreeWidgetItem* record = RecordNode(window, "0002", "病程记录");
    QTreeWidgetItem* chart = nullptr;
    for (int i = 0; i < record->parent()->childCount(); ++i)
      if (record->parent()->child(i)->text(0) == "护：体温单") chart = record->parent()->child(i);
    ASSERT_NE(chart, nullptr);
    Ws().Messages().Clear();
    Ws().Messages().QueueAnswer(platform::IDNO);
    test::ClickNode(window, chart);
    EXPECT_EQ(Questions(), 1);
    ASSERT_EQ(window.Adv4->currentWidget(), window.Adv44);
    test::ClickNode(window, record);
    EXPECT_EQ(window.Adv4->currentWidget(), window.Adv41);
    EXPECT_TRUE(window.AdvDockPanel2->isVisible());
    EXPECT_EQ(window.ShownMedType(), "病程记录");
    EXPECT_FALSE(window.Editors().Record().GetDocText().contains("XYZ"));
    window.ToolButton("保存")->trigger();
    EXPECT_EQ(StoredText().trimmed(), "旧的记录");
    EXPECT_EQ(Questions(), 1);
  });
}

TEST_P(LeavingRecordControlTest, WhatWasNotChangedIsLeftWithoutAQuestion) {
  WithMainWindow([&](TForm_Zck& window) {
    window.RadioButton2->click();
    Ws().Messages().Clear();
    OpenRecord(window, "0002", "病程记录");  // the placeholder fill of the load is no writing
    OpenRecord(window, "0003", "入院记录");
    OpenRecord(window, "0002", "病程记录");
    EXPECT_EQ(Questions(), 0);
    // A click on the open record's own node leaves nothing: the writing stays, nothing is asked.
    OpenAndType(window, "ABC");
    OpenRecord(window, "0002", "病程记录");
    EXPECT_EQ(Questions(), 0);
    EXPECT_TRUE(window.Editors().Record().GetDocText().contains("旧的记录ABC"));
    // Saved, it is left without a question too.
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
    OpenRecord(window, "0003", "入院记录");
    EXPECT_EQ(Questions(), 0);
  });
}

// On a screen the question runs an event loop of its own while it waits for the answer; this responder does the
// same before it answers, so whatever the click left queued runs inside the question.
class LoopingResponder : public platform::ScriptedMessageResponder {
 public:
  int AnswerMessage(const platform::MessageRecord& message) override {
    QCoreApplication::processEvents();
    return ScriptedMessageResponder::AnswerMessage(message);
  }
};

TEST_P(LeavingRecordControlTest, OneClickOnAnotherNodeAsksOnceWhileTheQuestionRunsItsOwnLoop) {
  for (const int answer : {platform::IDYES, platform::IDNO}) {
    SCOPED_TRACE(answer);
    WithMainWindow([&](TForm_Zck& window) {
      window.RadioButton2->click();
      OpenAndType(window, "XYZ");
      LoopingResponder responder;
      responder.QueueAnswer(answer);
      // A press and release on another patient's node, as a person clicks it: the highlight is not moved first.
      QTreeWidgetItem* other = RecordNode(window, "0003", "入院记录");
      ASSERT_NE(other, nullptr);
      window.TreeView1->scrollToItem(other);
      QTest::mouseClick(window.TreeView1->viewport(), Qt::LeftButton, {},
                        window.TreeView1->visualItemRect(other).center());
      QCoreApplication::processEvents();
      int questions = 0;
      for (const platform::MessageRecord& message : responder.Messages())
        if (message.text == "保存修改吗？") ++questions;
      EXPECT_EQ(questions, 1);
      EXPECT_EQ(window.ShownMedType(), "入院记录");
      EXPECT_EQ(window.PatId(), "0003");
      EXPECT_EQ(window.TreeView1->currentItem(), other);
    });
  }
}

TEST_P(LeavingRecordControlTest, AnEditedRecordIsNotPrintedUntilSaved) {
  QStringList forms;
  onForm = [&](QDialog& form) {
    forms << form.objectName();
    return 0;
  };
  WithMainWindow([&](TForm_Zck& window) {
    window.RadioButton2->click();
    OpenRecord(window, "0002", "病程记录");
    EXPECT_EQ(window.SaveFlag(), "已保存");
    OpenAndType(window, "QR");
    Ws().Messages().Clear();
    window.MenuItem("文件/打印文件")->trigger();
    EXPECT_EQ(Ws().MessageTexts(), QStringList{"请保存后再进行打印操作"});
    EXPECT_TRUE(forms.isEmpty());
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(window.SaveFlag(), "已保存");
    window.MenuItem("文件/打印文件")->trigger();
    EXPECT_EQ(forms.size(), 1);
    // A change that came through no key (an insertion by automation) is found when printing is asked for.
    window.Editors().Record().InsertTextAtCurCaret("R");
    Ws().Messages().Clear();
    window.MenuItem("文件/打印文件")->trigger();
    EXPECT_EQ(Ws().MessageTexts(), QStringList{"请保存后再进行打印操作"});
    EXPECT_EQ(forms.size(), 1);
  });
}

// Without a front-page program of its own, the front-page node shows the front page held in this program for the
// node's admission, and what is typed there is stored for that admission.
TEST_P(LeavingRecordControlTest, TheFrontPageNodeShowsTheHeldFrontPageWhenNoProgramStarts) {
  const DeferredNursingForms nursingForms;
  TForm_Zck::SetProgramStarter([](const QString&, const QStringList&) { return false; });
  QStringList shown;
  onForm = [&](QDialog& form) {
    if (form.objectName() != "Form_Basy") return 0;
    auto& page = static_cast<TForm_Basy&>(form);
    shown << page.windowTitle() << page.EditField(5)->text() << page.EditField(6)->text();
    page.MaskField(3)->setText("1980-01-01");
    page.EditField(3)->setText("健康卡001");
    page.N1->trigger();
    page.N2->trigger();
    return 0;
  };
  WithMainWindow([&](TForm_Zck& window) {
    window.RadioButton2->click();
    QTreeWidgetItem* frontPage = nullptr;
    for (int i = 0; i < window.TreeView1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* patient = window.TreeView1->topLevelItem(i);
      if (!patient->text(0).startsWith("0003：")) continue;
      test::OpenPatient(patient);
      for (int k = 0; k < patient->childCount(); ++k)
        if (patient->child(k)->text(0) == "病案首页") frontPage = patient->child(k);
    }
    ASSERT_NE(frontPage, nullptr);
    test::ClickNode(window, frontPage);
    EXPECT_EQ(window.PatId(), "0003");
  });
  TForm_Zck::SetProgramStarter({});
  EXPECT_EQ(shown, (QStringList{"病案首页", "0003", "赵七"}));
  EXPECT_FALSE(Ws().MessageTexts().join("|").contains("病案首页程序没有安装")) << Ws().MessageTexts().join("|").toStdString();
  EXPECT_TRUE(Ws().MessageTexts().contains("保存成功！！")) << Ws().MessageTexts().join("|").toStdString();
  EXPECT_EQ(Db().Scalar("SELECT JKKH FROM KV_Basy WHERE PatID = '0003'").toString(), "健康卡001");
}

// Editing the registration of the open record's patient clears the patient and rebuilds the list: the question
// comes first, while the record's row is still the one its patient and admission time name, so 是 saves it.
TEST_P(LeavingRecordControlTest, EditingTheRegistrationAsksBeforeThePatientIsCleared) {
  for (const int answer : {platform::IDYES, platform::IDNO, platform::IDCANCEL}) {
    SCOPED_TRACE("answered " + std::to_string(answer));
    Db().Execute("UPDATE KV_MedNote SET MedNote = :note WHERE PatId = '0002'", {{":note", stored_}});
    Db().Execute("UPDATE KV_PatBasInf SET PatName = '王五' WHERE PatId = '0002'");
    WithMainWindow([&](TForm_Zck& window) {
      window.RadioButton2->click();
      OpenAndType(window, "XYZ");
      Ws().Messages().Clear();
      onForm = [&](QDialog& dialog) {
        auto* form = qobject_cast<TForm_BRXXDJ_XG*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (form == nullptr) return 0;
        form->Edit1->setFocus();
        QTest::keyClicks(form->Edit1, "0002");
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        EXPECT_EQ(form->Edit2->text(), "王五");
        form->Edit2->setText("王五一");
        Ws().Messages().QueueAnswer(answer);
        QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
        return 0;
      };
      OpenRegistrationEditing(window);
      onForm = nullptr;
      EXPECT_EQ(Questions(), 1);
      EXPECT_FALSE(Ws().MessageTexts().contains("病历文书保存失败！")) << Ws().MessageTexts().join("|").toStdString();
      const QString name = Db().Scalar("SELECT PatName FROM KV_PatBasInf WHERE PatId = '0002'").toString();
      if (answer == platform::IDCANCEL) {
        // The record stays open with its writing, and the registration is not changed under it.
        EXPECT_EQ(name, "王五");
        EXPECT_EQ(window.ShownMedType(), "病程记录");
        EXPECT_TRUE(window.Editors().Record().GetDocText().contains("旧的记录XYZ"));
        EXPECT_EQ(StoredText().trimmed(), "旧的记录");
        return;
      }
      EXPECT_EQ(name, "王五一");
      EXPECT_TRUE(Ws().MessageTexts().contains("档案修改成功！"));
      EXPECT_EQ(Ws().MessageTexts().contains("档案保存成功！"), answer == platform::IDYES);
      EXPECT_EQ(StoredText().contains("旧的记录XYZ"), answer == platform::IDYES) << StoredText().toStdString();
      // The list rebuilt asks nothing again.
      EXPECT_EQ(Questions(), 1);
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LeavingRecordControlTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
