#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/workstation/PatientCardView.h"
#include "main/workstation/RecordTable.h"
#include "main/workstation/RecordTypeNotes.h"
#include "main/workstation/TForm_Bllx.h"
#include "main/workstation/TForm_WHBLLX.h"
#include "main/workstation/TForm_Zck.h"
#include "tests/main/workstation/FakeEditor.h"
#include "tests/main/workstation/MainWindowFixture.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::ClickNode;

class RecordTypesTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    ws_->AddUser({"内科", "钱七", "abc", "8"});
    AddAdmission("0002", "王五", {{"MainNarrative", "咳嗽"}, {"InDate", "2024-03-04 09:15:00"}});
    AddType("01", "入院记录", "1", "1");
    AddType("02", "病程记录  ", "1", "4");
    AddType("03", "手术记录", "0", "2");
    AddType("04", "出院记录", "01", "3");
    // A row an earlier admission under the same number left in the table.
    AddRecord("0002", "入院记录", "医", {{"InDate", "2020-01-01 00:00:00"}, {"Traces", "9"}});
  }

  void AddType(const QString& id, const QString& name, const QString& flag, const QString& traces,
               test::Columns more = {}) {
    test::Columns row = {{"MedId", id}, {"MedType", name}, {"Flag", flag}, {"Traces", traces},
                         {"HoldOperator", "公用"}, {"SelFlag", "1"}};
    for (auto& column : more) row.push_back(column);
    Insert("KV_MedType", row);
  }

  // Logs in as `user`, selects patient 0002 in the department view and runs `use` with the dialog shown by
  // "增加类型" (null when none opened).
  void WithTypeDialog(const QString& user, const std::function<void(TForm_Zck&, TForm_Bllx*)>& use) {
    WithMainWindow(
        [&](TForm_Zck& window) {
          window.RadioButton2->click();
          ClickNode(window, window.TreeView1->topLevelItem(0));
          TForm_Bllx* shown = nullptr;
          onForm = [&](QDialog& form) {
            shown = qobject_cast<TForm_Bllx*>(&form);
            if (shown) {
              form.show();
              use(window, shown);
            }
            return 0;
          };
          window.ToolButton("增加类型")->trigger();
          onForm = nullptr;
          if (!shown) use(window, nullptr);
        },
        "内科", user);
  }

  QStringList RecordTypesOf(const QString& patId) {
    QStringList types;
    platform::Query query(Db());
    query.SetSql("SELECT MedType FROM KV_MedNote WHERE PatId = :id ORDER BY PatNo");
    query.Bind("id", patId);
    query.Open();
    for (auto& row = query.Rows(); !row.Eof(); row.Next()) types << row.Text("MedType");
    return types;
  }
};

TEST_P(RecordTypesTest, TheAddCommandOpensTheDialogOnlyForTheRightOperators) {
  struct Case {
    QString user;
    bool opens;
    QString message;
  };
  const Case cases[] = {
      {"张三", true, ""},                 // the main doctor
      {"王主任", true, ""},               // a higher level
      {"钱七", false, "同级医生不能为此病人增加类型，请由主管医生或上级医生操作!"},  // the same level, another user
      {"李四", false, "您无权操作此病人!"},  // a lower level
  };
  for (const Case& c : cases) {
    Ws().Messages().Clear();
    bool opened = false;
    WithTypeDialog(c.user, [&](TForm_Zck&, TForm_Bllx* form) { opened = form != nullptr; });
    EXPECT_EQ(opened, c.opens) << c.user.toStdString();
    EXPECT_EQ(Ws().MessageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.user.toStdString();
  }
  // No patient selected.
  Ws().Messages().Clear();
  WithMainWindow([&](TForm_Zck& window) { window.MenuItem("病历/增加类型")->trigger(); });
  EXPECT_EQ(Ws().MessageTexts(), QStringList{"请选择病人后再增加类型!"});
}

TEST_P(RecordTypesTest, TheGridOffersTheTypesThePatientLacksPerScope) {
  WithTypeDialog("张三", [&](TForm_Zck&, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    auto names = [form] {
      QStringList shown;
      for (int i = 0; i < form->ShownRowCount(); ++i) shown << form->ShownName(i);
      return shown;
    };
    // 本科: every type the current admission has not yet (the earlier admission's 入院记录 does not count), names
    // without trailing blanks, ticks cleared.
    EXPECT_EQ(names(), (QStringList{"入院记录", "病程记录", "手术记录", "出院记录"}));
    for (int i = 0; i < form->ShownRowCount(); ++i) EXPECT_FALSE(form->ShownTicked(i));
    form->AdvRadioButton2->click();  // 公用: Flag "1"
    form->AdvTB1->trigger();
    EXPECT_EQ(names(), (QStringList{"入院记录", "病程记录"}));
    form->AdvRadioButton3->click();  // 所有: Flag equal to 1 as a number
    form->AdvTB1->trigger();
    EXPECT_EQ(names(), (QStringList{"入院记录", "病程记录", "出院记录"}));
    EXPECT_EQ(form->CheckListBox1->count(), 4);  // the check list of 所有 has no condition on Flag
  });
}

// The ticks belong to the dialog of one workstation: opening it and ticking leave the shared record-type rows as
// another workstation sees them, and what another workstation writes there ticks nothing here.
TEST_P(RecordTypesTest, TicksStayInTheDialogAndOutOfTheSharedTypeRows) {
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(Db().ConnectionString());
  other.Execute("UPDATE KV_MedType SET SelFlag = 0 WHERE MedId IN ('01', '02')");
  const auto sharedTicks = [&] {
    QStringList ticks;
    platform::Query rows(other);
    rows.SetSql("SELECT MedId, SelFlag FROM KV_MedType ORDER BY MedId");
    rows.Open();
    for (auto& row = rows.Rows(); !row.Eof(); row.Next()) ticks << row.Text("MedId") + "=" + row.Text("SelFlag");
    return ticks;
  };
  const QStringList before = sharedTicks();
  ASSERT_EQ(before, (QStringList{"01=0", "02=0", "03=1", "04=1"}));
  WithTypeDialog("张三", [&](TForm_Zck&, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->ShownRowCount(), 4);
    for (int i = 0; i < form->ShownRowCount(); ++i) EXPECT_FALSE(form->ShownTicked(i));
    EXPECT_EQ(sharedTicks(), before);  // opening cleared nothing at the other workstation
    form->SetShownTicked(0, true);     // 入院记录
    EXPECT_EQ(sharedTicks(), before);  // nor did the tick set anything there
    other.Execute("UPDATE KV_MedType SET SelFlag = 1");
    form->AdvTB2->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "增加病历类型成功\r\r    您选择了【1】条病历类型");
  });
  EXPECT_EQ(RecordTypesOf("0002"), (QStringList{"入院记录", "入院记录"}));
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM KV_MedNote WHERE InDate = '2024-03-04 09:15:00'").toInt(), 1);
}

TEST_P(RecordTypesTest, SavingAddsTheTickedVisibleTypesAndRebuildsTheTree) {
  WithTypeDialog("张三", [&](TForm_Zck& window, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    // Nothing ticked.
    form->AdvTB2->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "您尚未有效选择病历类型\r\r    请在病历类型前面的框中打√选择病历类型");
    EXPECT_EQ(RecordTypesOf("0002").size(), 1);

    form->SetShownTicked(1, true);  // 病程记录
    form->SetShownTicked(3, true);  // 出院记录, hidden by the search below
    test::TypeText(form->Edit1, "记");
    form->Edit1->setText("程%");
    ASSERT_EQ(form->ShownRowCount(), 1);
    form->AdvTB2->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "增加病历类型成功\r\r    您选择了【1】条病历类型");
    EXPECT_EQ(RecordTypesOf("0002"), (QStringList{"入院记录", "病程记录"}));
    platform::Query row(Db());
    row.SetSql("SELECT * FROM KV_MedNote WHERE MedType = '病程记录'");
    row.Open();
    EXPECT_EQ(row.Text("PatName"), "王五");
    EXPECT_EQ(row.Text("InDate"), "2024-03-04 09:15:00");
    EXPECT_EQ(row.Text("MedNote"), "无内容");
    EXPECT_EQ(row.Text("Traces"), "4");
    EXPECT_EQ(row.Text("Operator"), "张三");
    EXPECT_EQ(row.Text("MainDoctor"), "张三");
    EXPECT_EQ(row.Text("MainNarrative"), "咳嗽");
    EXPECT_EQ(row.Text("MarkState"), "1");
    EXPECT_EQ(row.Text("DocNurse"), "医");
    EXPECT_EQ(row.Text("RegDate").size(), 19);
    // The tree shows the new record type under the patient; the cards are shown.
    QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(0));
    EXPECT_TRUE(test::ChildTexts(patient).contains("医：病程记录"));
    EXPECT_TRUE(window.ListView1->isVisible());
    EXPECT_EQ(window.AdvTB14->text(), "关闭卡片");
  });
}

TEST_P(RecordTypesTest, AnEmptyTypeListSaysWhereRecordTypesAreMade) {
  Db().Execute("DELETE FROM KV_MedType");
  WithTypeDialog("张三", [&](TForm_Zck&, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ShownRowCount(), 0);
    ASSERT_EQ(Ws().MessageTexts().size(), 1);
    EXPECT_EQ(Ws().MessageTexts().last(), TForm_Bllx::kNoRecordTypesHint);
    EXPECT_EQ(Ws().Messages().Last().title, "提示");
  });
}

// Two doctors add one record type to one admission at once: the second save is refused, naming the type; the
// admission keeps one record of it.
TEST_P(RecordTypesTest, ATypeAddedAtAnotherWorkstationMeanwhileIsRefusedNamingIt) {
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(Db().ConnectionString());
  WithTypeDialog("张三", [&](TForm_Zck&, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    form->SetShownTicked(1, true);  // 病程记录
    other.Execute("INSERT INTO KV_MedNote (PatId, PatName, InDate, MedType, MedNote, Operator, DocNurse) VALUES "
                  "('0002', '王五', '2024-03-04 09:15:00', '病程记录', '无内容', '钱七', '医')");
    form->AdvTB2->trigger();
    EXPECT_EQ(Ws().Messages().Last().text, "增加病历类型失败!\r\r    原因:病历类型【病程记录】已由其他用户为此病人增加\r");
    EXPECT_EQ(RecordTypesOf("0002"), (QStringList{"入院记录", "病程记录"}));
    EXPECT_EQ(Db().Scalar("SELECT Operator FROM KV_MedNote WHERE MedType = '病程记录'").toString(), "钱七");
    EXPECT_EQ(form->result(), 0);
  });
}

TEST_P(RecordTypesTest, AFailingInsertLeavesNoRowOfTheSave) {
  if (GetParam() == DbKind::SQLite) {
    Db().Execute(
        "CREATE TRIGGER refuse_type BEFORE INSERT ON KV_MedNote WHEN NEW.MedType = '出院记录' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  } else {
    Db().Execute(
        "CREATE FUNCTION refuse_type() RETURNS trigger AS $$ BEGIN IF NEW.medtype = '出院记录' THEN "
        "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
    Db().Execute("CREATE TRIGGER refuse_type BEFORE INSERT ON KV_MedNote FOR EACH ROW EXECUTE FUNCTION refuse_type()");
  }
  WithTypeDialog("张三", [&](TForm_Zck&, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    form->SetShownTicked(1, true);
    form->SetShownTicked(3, true);
    form->AdvTB2->trigger();
    const auto& last = Ws().Messages().Last();
    EXPECT_TRUE(last.text.startsWith("增加病历类型失败!\r\r    原因:")) << last.text.toStdString();
    EXPECT_TRUE(last.text.contains("refused"));
    EXPECT_EQ(last.title, "系统提示");
    EXPECT_EQ(RecordTypesOf("0002"), QStringList{"入院记录"});
    EXPECT_EQ(form->result(), 0);
  });
}

TEST_P(RecordTypesTest, TheCheckListAddsTypesWithTheirTraceModeAndInitialPage) {
  Db().Execute("UPDATE KV_MedType SET InitialPage = 'PAGE-B' WHERE MedId = '02'");
  Db().Execute("UPDATE KV_MedType SET MedType = '病程记录' WHERE MedId = '02'");
  WithTypeDialog("张三", [&](TForm_Zck& window, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->CheckListBox1->count(), 0);  // filled by a scope button
    form->AdvRadioButton1->click();
    ASSERT_EQ(form->CheckListBox1->count(), 2);  // 本科: Flag "1"
    form->AdvRadioButton3->click();
    ASSERT_EQ(form->CheckListBox1->count(), 4);
    form->CheckListBox1->item(1)->setCheckState(Qt::Checked);
    form->CheckListBox1->item(2)->setCheckState(Qt::Checked);
    form->AdvToolBarButton2->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
    EXPECT_EQ(RecordTypesOf("0002"), (QStringList{"入院记录", "手术记录", "病程记录"}));  // last item first
    EXPECT_EQ(Db().Scalar("SELECT Traces FROM KV_MedNote WHERE MedType = '手术记录'").toString(), "2");
    EXPECT_EQ(Db().Scalar("SELECT MedNote FROM KV_MedNote WHERE MedType = '病程记录'").toString(), "PAGE-B");
    EXPECT_TRUE(test::ChildTexts(window.TreeView1->topLevelItem(0)).contains("医：手术记录"));
  });
}

// What the check list adds takes its type's trace mode and initial page; the admission's other records keep
// theirs (a submitted record stays submitted, an unwritten one stays unwritten), and nothing checked adds nothing.
TEST_P(RecordTypesTest, TheCheckListLeavesTheAdmissionsOtherRecordsAsTheyWere) {
  Db().Execute("UPDATE KV_MedType SET MedType = '病程记录', InitialPage = 'PAGE-B' WHERE MedId = '02'");
  Db().Execute("UPDATE KV_MedType SET InitialPage = 'PAGE-C' WHERE MedId = '04'");
  AddRecord("0002", "病程记录", "医", {{"InDate", "2024-03-04 09:15:00"}, {"Traces", "7"}, {"Submit", "1"}});
  AddRecord("0002", "出院记录", "医", {{"InDate", "2024-03-04 09:15:00"}, {"Traces", "3"}});
  const auto rows = [&] {
    QStringList all;
    platform::Query query(Db());
    query.SetSql("SELECT MedType, Traces, MedNote FROM KV_MedNote WHERE PatId = '0002' ORDER BY PatNo");
    query.Open();
    for (auto& row = query.Rows(); !row.Eof(); row.Next())
      all << row.Text("MedType") + "|" + row.Text("Traces") + "|" + row.Text("MedNote");
    return all;
  };
  const QStringList before = rows();
  WithTypeDialog("张三", [&](TForm_Zck&, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    form->AdvRadioButton3->click();
    ASSERT_EQ(form->CheckListBox1->count(), 2);
    form->AdvToolBarButton2->trigger();  // nothing checked
    EXPECT_EQ(Ws().MessageTexts().last(), "您尚未有效选择病历类型\r\r    请在病历类型前面的框中打√选择病历类型");
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(form->result(), 0);
    ASSERT_EQ(form->CheckListBox1->item(1)->text(), "手术记录");
    form->CheckListBox1->item(1)->setCheckState(Qt::Checked);
    form->AdvToolBarButton2->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
  });
  EXPECT_EQ(rows(), before + QStringList{"手术记录|2|"});
}

// An admission archived or deleted at another workstation after it was selected here gets no record rows, by
// either path of the dialog.
TEST_P(RecordTypesTest, AnAdmissionArchivedOrDeletedMeanwhileGetsNoRecords) {
  for (const QString& change : {QString("UPDATE KV_PatBasInf SET PigeonholeTag = '9'"),
                                QString("UPDATE KV_PatBasInf SET PigeonholeTag = '8'"),
                                QString("DELETE FROM KV_PatBasInf")}) {
    for (const bool checkList : {false, true}) {
      Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '0'");
      if (Db().Scalar("SELECT COUNT(*) FROM KV_PatBasInf").toInt() == 0)
        AddAdmission("0002", "王五", {{"MainNarrative", "咳嗽"}, {"InDate", "2024-03-04 09:15:00"}});
      WithTypeDialog("张三", [&](TForm_Zck&, TForm_Bllx* form) {
        ASSERT_NE(form, nullptr);
        Db().Execute(change);  // at another workstation
        if (checkList) {
          form->AdvRadioButton3->click();
          form->CheckListBox1->item(0)->setCheckState(Qt::Checked);
          form->AdvToolBarButton2->trigger();
        } else {
          form->SetShownTicked(0, true);
          form->AdvTB2->trigger();
        }
        const QString shown = Ws().MessageTexts().last();
        EXPECT_TRUE(shown.contains("此病人的住院记录已被其他用户删除或归档")) << change.toStdString() << checkList
                                                                           << shown.toStdString();
        EXPECT_EQ(form->result(), 0);
      });
      EXPECT_EQ(RecordTypesOf("0002"), QStringList{"入院记录"}) << change.toStdString() << checkList;
    }
  }
}

// The check list adds all its checked types or none: a refused insert of the second leaves the first unadded.
TEST_P(RecordTypesTest, AFailingCheckListInsertLeavesNoRowOfIt) {
  if (GetParam() == DbKind::SQLite) {
    Db().Execute(
        "CREATE TRIGGER refuse_type BEFORE INSERT ON KV_MedNote WHEN NEW.MedType = '病程记录' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  } else {
    Db().Execute(
        "CREATE FUNCTION refuse_type() RETURNS trigger AS $$ BEGIN IF NEW.medtype = '病程记录' THEN "
        "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
    Db().Execute("CREATE TRIGGER refuse_type BEFORE INSERT ON KV_MedNote FOR EACH ROW EXECUTE FUNCTION refuse_type()");
  }
  WithTypeDialog("张三", [&](TForm_Zck& window, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    form->AdvRadioButton3->click();
    ASSERT_EQ(form->CheckListBox1->count(), 4);
    ASSERT_EQ(form->CheckListBox1->item(1)->text(), "病程记录");
    form->CheckListBox1->item(1)->setCheckState(Qt::Checked);
    form->CheckListBox1->item(3)->setCheckState(Qt::Checked);  // 出院记录, inserted first
    form->AdvToolBarButton2->trigger();
    EXPECT_TRUE(Ws().MessageTexts().last().contains("refused")) << Ws().MessageTexts().last().toStdString();
    EXPECT_FALSE(Ws().MessageTexts().contains("档案保存成功！"));
    EXPECT_EQ(RecordTypesOf("0002"), QStringList{"入院记录"});
    EXPECT_EQ(form->result(), 0);
    EXPECT_FALSE(test::ChildTexts(window.TreeView1->topLevelItem(0)).contains("医：出院记录"));
  });
}

// A readmitted patient gets the types of the new stay; what both paths of the dialog write leaves the earlier
// stay's rows as they were.
TEST_P(RecordTypesTest, AnEarlierAdmissionsTypesAreOfferedAgainAndItsRowsStayAsTheyWere) {
  Db().Execute("UPDATE KV_MedType SET InitialPage = 'PAGE-A' WHERE MedId = '01'");
  WithTypeDialog("张三", [&](TForm_Zck&, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    form->AdvRadioButton3->click();
    ASSERT_EQ(form->CheckListBox1->item(0)->text(), "入院记录");
    form->CheckListBox1->item(0)->setCheckState(Qt::Checked);
    form->AdvToolBarButton2->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
  });
  const auto column = [&](const QString& name, const QString& inDate) {
    return Db()
        .Scalar("SELECT " + name + " FROM KV_MedNote WHERE PatId = '0002' AND MedType = '入院记录' AND InDate = '" +
                inDate + "'")
        .toString();
  };
  EXPECT_EQ(column("Traces", "2024-03-04 09:15:00"), "1");
  EXPECT_EQ(column("MedNote", "2024-03-04 09:15:00"), "PAGE-A");
  EXPECT_EQ(column("Traces", "2020-01-01 00:00:00"), "9");
  EXPECT_NE(column("MedNote", "2020-01-01 00:00:00"), "PAGE-A");
  // Once the new stay has it, the type is offered no more.
  WithTypeDialog("张三", [&](TForm_Zck&, TForm_Bllx* form) {
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < form->ShownRowCount(); ++i) EXPECT_NE(form->ShownName(i), "入院记录");
  });
}

TEST_P(RecordTypesTest, ARecordNodeReadsTheRecordRowIntoTheWorkingContext) {
  test::InstalledFakeEditors editors;  // the editor reads the stored document
  Db().Execute("UPDATE KV_MedType SET \"limit\" = '1', MedId = '02', InterfaceCode = 'IF2' WHERE MedId = '02'");
  // The rows of the admission (its admission time).
  AddRecord("0002", "病程记录", "医",
            {{"MarkState", "2"}, {"RW", " W "}, {"RegDate", "2024-03-04 10:00:00"}, {"InDate", "2024-03-04 09:15:00"}});
  AddRecord("0002", "手术记录", "医",
            {{"MedNote", test::FakeEditor::MimeOf({{"sheet1", "病程"}})}, {"Traces", "6"}, {"MarkState", "3"},
             {"Submit", "1"}, {"SuperiorDoc", "王主任"}, {"LastPrnName", "李四"}, {"InDate", "2024-03-04 09:15:00"}});
  WithMainWindow([&](TForm_Zck& window) {
    QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(0));
    auto click = [&](const QString& text) {
      for (int i = 0; i < patient->childCount(); ++i)
        if (patient->child(i)->text(0) == text) ClickNode(window, patient->child(i));
    };
    // A record without content starts from its type's initial page: the type's trace mode and limit.
    click("医：病程记录");
    EXPECT_EQ(window.SaveFlag(), "未保存");
    EXPECT_EQ(window.TraceMode(), "4");
    EXPECT_EQ(window.TimeLimit(), "1");
    EXPECT_EQ(window.MedId(), "02");
    EXPECT_EQ(window.InterfaceCode(), "IF2");
    EXPECT_EQ(window.TraceNumber(), "2");
    EXPECT_EQ(window.RW(), "W");
    EXPECT_EQ(window.RegDate(), "2024-03-04 10:00:00");
    EXPECT_FALSE(window.ListView1->isVisible());
    EXPECT_EQ(window.AdvTB14->text(), "显示卡片");
    // A stored document takes the row's own state; a type not in use (Flag "0") gives no type settings.
    click("医：手术记录");
    EXPECT_EQ(window.SaveFlag(), "已保存");
    EXPECT_EQ(window.TraceMode(), "6");
    EXPECT_EQ(window.TraceNumber(), "3");
    EXPECT_EQ(window.SubmitFlag(), "1");
    EXPECT_EQ(window.SuperiorDoc(), "王主任");
    EXPECT_EQ(window.LastPrnName(), "李四");
    EXPECT_TRUE(window.MedId().isEmpty());
    EXPECT_TRUE(window.TimeLimit().isEmpty());
    // A patient node ends the record: the key is emptied and nothing is read.
    ClickNode(window, patient);
    EXPECT_TRUE(window.DocumentKey().isEmpty());
    EXPECT_EQ(window.ShownMedType(), "没有选择类型");
  });
}

TEST_P(RecordTypesTest, TheLockMarksOnlyTheRecordOfThePatientAndType) {
  AddRecord("0002", "病程记录");
  AddRecord("0003", "病程记录");
  RecordTable records(Db());
  records.Lock({"0002", test::kAdmissionTime, "病程记录"});
  EXPECT_EQ(records.ReadRow({"0002", test::kAdmissionTime, "病程记录"}).RW, "R");
  EXPECT_TRUE(records.ReadRow({"0003", test::kAdmissionTime, "病程记录"}).RW.isEmpty());
  EXPECT_FALSE(records.ReadRow({"0004", test::kAdmissionTime, "病程记录"}).found);
  EXPECT_TRUE(records.DatabaseNow().isValid());
  EXPECT_LT(std::abs(records.DatabaseNow().secsTo(QDateTime::currentDateTime())), 120);
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordTypesTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

// ---------------------------------------------------------------------------------------------------------------
// The maintenance form of the record types.

class RecordTypeFormTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    ws_ = std::make_unique<test::WorkstationFixture>(GetParam());
    ws_->Db().Execute(
        "INSERT INTO KV_MedType (MedId, MedType, Flag, Traces, HoldOperator, InitialPage) VALUES "
        "('01', '入院记录', '1', '1', '公用', ''), ('02', '病程记录', '1', '2', '内科', 'PAGE')");
  }
  std::unique_ptr<test::WorkstationFixture> ws_;
};

TEST_P(RecordTypeFormTest, EditsStayInTheFormUntilSaved) {
  TForm_WHBLLX form(ws_->Db());
  form.show();
  EXPECT_EQ(form.windowTitle(), "增加初始页面");
  BatchGrid& grid = form.Grid();
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Model()->headerData(grid.Rows().Rows().FieldIndex("MedId"), Qt::Horizontal).toString(), "编号");
  EXPECT_TRUE(form.DBGridEh1->isColumnHidden(grid.Rows().Rows().FieldIndex("AutoNo")));

  form.AdvToolBarButton1->trigger();
  grid.SetValue(2, "MedId", "03");
  grid.SetValue(2, "MedType", "手术记录");
  grid.SetValue(0, "Flag", "0");
  EXPECT_EQ(ws_->Db().Scalar("SELECT COUNT(*) FROM KV_MedType").toInt(), 2);  // nothing written yet
  form.AdvToolBarButton2->trigger();
  EXPECT_EQ(ws_->MessageTexts().last(), "保存成功!");
  EXPECT_EQ(ws_->Db().Scalar("SELECT Flag FROM KV_MedType WHERE MedId = '01'").toString(), "0");
  // The empty initial page became "无内容"; the new type's page was never set and stays without a value.
  EXPECT_EQ(ws_->Db().Scalar("SELECT InitialPage FROM KV_MedType WHERE MedId = '01'").toString(), "无内容");
  EXPECT_EQ(ws_->Db().Scalar("SELECT InitialPage FROM KV_MedType WHERE MedId = '02'").toString(), "PAGE");
  EXPECT_TRUE(ws_->Db().Scalar("SELECT InitialPage FROM KV_MedType WHERE MedId = '03'").isNull());

  // 取消 drops pending changes; 删除 marks the current row.
  grid.SetCurrentRow(1);
  form.AdvToolBarButton3->trigger();
  EXPECT_EQ(grid.RowCount(), 2);
  form.AdvToolBarButton4->trigger();
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(ws_->Db().Scalar("SELECT COUNT(*) FROM KV_MedType").toInt(), 3);
}

// Every cell of the record-type grid, opened and left without typing, then saved: no stored row changes (a list
// cell keeps a value its list does not offer, an empty one stays empty).
TEST_P(RecordTypeFormTest, CellsOpenedAndLeftChangeNoStoredRow) {
  ws_->Db().Execute("INSERT INTO KV_MedType (MedId, MedType, Flag, Traces, HoldOperator, InitialPage) VALUES "
                    "('03', '手术记录', '', '7', NULL, 'PAGE'), ('04', '出院记录', NULL, NULL, '外科', 'PAGE')");
  TForm_WHBLLX form(ws_->Db());
  form.show();
  QApplication::setActiveWindow(&form);
  form.AdvToolBarButton2->trigger();  // the empty initial pages become "无内容" once
  const QString sql = "SELECT * FROM KV_MedType ORDER BY AutoNo";
  const std::string before = test::StoredRows(ws_->Db(), sql).join("\n").toStdString();
  for (const test::CellVisit visit : {test::CellVisit::F2ThenEnter, test::CellVisit::DoubleClickThenTab}) {
    EXPECT_GT(test::OpenAndLeaveEveryCell(form.DBGridEh1, visit), 15);
    form.AdvToolBarButton2->trigger();
    EXPECT_EQ(test::StoredRows(ws_->Db(), sql).join("\n").toStdString(), before);
  }
}

TEST_P(RecordTypeFormTest, KeysAfterTheAddButtonFillTheNewRowAndReplaceWhatACellHeld) {
  TForm_WHBLLX form(ws_->Db());
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  BatchGrid& grid = form.Grid();
  // 增加 is a tool button: the keys typed next go into the new row, cell by cell.
  QWidget* addButton = form.findChild<QToolBar*>()->widgetForAction(form.AdvToolBarButton1);
  ASSERT_NE(addButton, nullptr);
  QTest::mouseClick(addButton, Qt::LeftButton);
  ASSERT_EQ(grid.RowCount(), 3);
  QWidget* cells = form.DBGridEh1;
  // Each character as the key that types it (Chinese ones as a keyboard layout would send them), then Tab.
  const auto type = [](const QString& text) {
    for (const QChar ch : text) {
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  };
  ASSERT_TRUE(cells->hasFocus());
  type("03");
  type("手术记录");
  type("1");
  type("2");
  EXPECT_EQ(grid.Value(2, "MedId").toString(), "03");
  EXPECT_EQ(grid.Value(2, "MedType").toString(), "手术记录");
  EXPECT_EQ(grid.Value(2, "Flag").toString(), "1");
  EXPECT_EQ(grid.Value(2, "Traces").toString(), "2");
  // A key into a pick-list cell that holds a value replaces it.
  form.DBGridEh1->setFocus();
  form.DBGridEh1->setCurrentIndex(grid.Model()->index(0, grid.Rows().Rows().FieldIndex("Traces")));
  type("4");
  EXPECT_EQ(grid.Value(0, "Traces").toString(), "4");
}

// The tool buttons take no focus: a cell still being edited when 保存 is clicked is saved with what it shows, and
// one being edited when 取消 is clicked is dropped with the other changes.
TEST_P(RecordTypeFormTest, ACellStillBeingEditedIsSavedByTheSaveButtonAndDroppedByCancel) {
  TForm_WHBLLX form(ws_->Db());
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  BatchGrid& grid = form.Grid();
  auto* tools = form.findChild<QToolBar*>();
  const auto editCell = [&](int row, const QString& text) {
    form.DBGridEh1->setFocus();
    form.DBGridEh1->setCurrentIndex(grid.Model()->index(row, grid.Rows().Rows().FieldIndex("MedType")));
    for (const QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    ASSERT_NE(QApplication::focusWidget(), form.DBGridEh1) << "the cell editor is open";
  };
  editCell(0, "首次病程");
  QTest::mouseClick(tools->widgetForAction(form.AdvToolBarButton2), Qt::LeftButton);
  EXPECT_EQ(ws_->MessageTexts().last(), "保存成功!");
  EXPECT_EQ(ws_->Db().Scalar("SELECT MedType FROM KV_MedType WHERE MedId = '01'").toString(), "首次病程");

  editCell(1, "不要");
  QTest::mouseClick(tools->widgetForAction(form.AdvToolBarButton4), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(grid.HasPendingChanges());
  EXPECT_NE(grid.Value(1, "MedType").toString(), "不要");
}

TEST_P(RecordTypeFormTest, DeletingFromAnEmptyGridChangesNothing) {
  ws_->Db().Execute("DELETE FROM KV_MedType");
  TForm_WHBLLX form(ws_->Db());
  form.show();
  form.AdvToolBarButton3->trigger();
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"无记录可删除！"});
  EXPECT_TRUE(form.Memo1->toPlainText().startsWith("留痕类型中的参数：\n参数“1”\n    ①这种类型的病历只有上级医师"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordTypeFormTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

TEST(TraceTypeExplanation, HasTheModesTheBlankLineAndTheEmptyEnd) {
  const QStringList lines = TraceTypeExplanation().split('\n');
  EXPECT_EQ(lines.first(), "留痕类型中的参数：");
  EXPECT_EQ(lines.last(), "");
  for (int mode = 1; mode <= 6; ++mode) EXPECT_TRUE(lines.contains(QString("参数“%1”").arg(mode)));
  const qsizetype four = lines.indexOf("参数“4”");
  EXPECT_EQ(lines[four - 1], "    ");
  EXPECT_EQ(lines.count("    "), 1);
  EXPECT_EQ(lines.size(), 1 + 6 + 5 + 3 + 3 + 4 + 4 + 3 + 1 + 1);
}

// ---------------------------------------------------------------------------------------------------------------
// The record row and the time lock.

TEST(RecordTimeLock, TheLimitPassesAfterTheCompletionTime) {
  const QDateTime now(QDate(2024, 3, 4), QTime(10, 15, 0));
  const struct {
    const char* inDate;
    const char* minutes;
    bool passed;
  } cases[] = {{"2024-03-04 09:15:00", "59", true},  {"2024-03-04 09:15:00", "60", false},
               {"2024-03-04 09:15:00", "", false},   {"2024-03-04 09:15:00", "abc", false},
               {"not a date", "1", false},           {"2024-03-01 00:00:00", " 1440 ", true}};
  for (const auto& c : cases)
    EXPECT_EQ(RecordTable::TimeLimitPassed(c.inDate, c.minutes, now), c.passed) << c.inDate << " " << c.minutes;
}

TEST(RecordTimeLock, OnlyNearlyEmptyUnexemptedRecordsOfLimitedTypesLock) {
  const struct {
    const char* limit;
    bool passed;
    int length;
    const char* rw;
    bool locks;
  } cases[] = {{"1", true, 199, "", true},   {"1", true, 200, "", false}, {"1", true, 0, "R", true},
               {"1", true, 10, "W", false},  {"1", false, 10, "", false}, {"0", true, 10, "", false},
               {"", true, 10, " R ", false}};
  for (const auto& c : cases)
    EXPECT_EQ(RecordTable::LockDue(c.limit, c.passed, c.length, c.rw), c.locks)
        << c.limit << c.passed << c.length << c.rw;
}

TEST(RecordRowSource, EmptyOrNoContentStartsFromTheInitialPage) {
  RecordRow row;
  row.DocNurse = "医";
  for (const char* empty : {"", "  ", "无内容", " 无内容 "}) {
    row.MedNote = empty;
    EXPECT_EQ(RecordTable::SourceOf(row), DocumentSource::DoctorInitialPage);
  }
  row.DocNurse = "护";
  EXPECT_EQ(RecordTable::SourceOf(row), DocumentSource::NurseInitialPage);
  row.MedNote = "UEsDBB";
  EXPECT_EQ(RecordTable::SourceOf(row), DocumentSource::Stored);
}

}  // namespace
}  // namespace velmora
