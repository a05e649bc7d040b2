/*
 * Saves the open record's work form as a row of KV_Templet through a dialog, and pastes stored
 * templates back into the record from the side panel. A hook given to OnForm must be registered
 * before the main window triggers the action, because it runs while that dialog is open, in the
 * middle of the trigger. Both sides add to the same message list, so an index such as value(1)
 * depends on the order of the steps before it. What was stored is mostly read back by SQL once the
 * window is done. The about box and the input method form are tested at the end.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/workstation/TForm_About.h"
#include "main/workstation/TForm_SaveToMb.h"
#include "main/workstation/TemplateList.h"
#include "main/workstation/TemplateSidePanel.h"
#include "tests/main/workstation/TemplateTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::FakeEditor;

class SaveAsTemplateTest : public test::TemplateFixture {
 protected:
  // Writes the row straight into the table, past the dialog, so a test can place a template before
  // the window opens or while the dialog is up.
  void AddTemplate(const QString& number, const QString& name, const QString& holder, const QString& note) {
    Insert("KV_Templet", {{"TempletNo", number}, {"TempletName", name}, {"TempletType", "病程记录"},
                          {"HoldOperator", holder}, {"Operator", "李四"}, {"TempletNote", note},
                          {"CreateDate", "2024-01-01 08:00:00"}});
  }
  // Brings the window to the state of a selected record. SetPatId has to come first, since what it
  // loads would otherwise replace the values set below. The blanks around the name are deliberate:
  // the record text holds "王五" without them, and it must still be found and turned into {姓名}.
  static void OpenRecord(TForm_Zck& window) {
    window.SetPatId("0001");  // (loads the admission, if any, into the fields below)
    window.SetShownMedType("病程记录");
    SelectedMedType = "病程记录";
    window.SetPatOffice("内科");
    window.SetPatName(" 王五 ");
    window.SetAgeText("45岁");
    window.SetSex("男");
    window.SetFolk("汉族");
    window.SetIDNumber("");
    // With these five fields empty, only the separators of the admission date and time are left,
    // "-- :". That is the text the first test puts into the record and expects back as {入院日期}.
    for (QLineEdit* part : {window.Edit37, window.Edit38, window.Edit39, window.Edit40, window.Edit41}) part->clear();
  }
};

TEST_P(SaveAsTemplateTest, TheRecordsWorkFormBecomesATemplateWithPlaceholders) {
  int saves = 0;
  OnForm("Form_SaveToMb", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_SaveToMb&>(dialog);
    // The proposed number is the fixture's time written as digits: 2024-03-05 09:07:08 gives
    // 20240305090708. The same moment is expected in CreateDate below.
    EXPECT_EQ(form.Edit1->text(), "20240305090708");
    QStringList owners;
    for (int i = 0; i < form.ComboBox1->count(); ++i) owners << form.ComboBox1->itemText(i);
    // The order matters, because index 1 is chosen further down and must be the office 内科.
    EXPECT_EQ(owners, (QStringList{"张三", "内科", "全院"}));
    FakeEditor* copy = editors_->Of("MyMemo");  // the dialog's editor is the newest MyMemo
    ASSERT_NE(copy, nullptr);
    // The record has two work forms, but only the current one is copied, under the new name
    // "sheet1".
    ASSERT_EQ(copy->forms.size(), 1u);
    EXPECT_EQ(copy->forms[0].name, "sheet1");
    // Each value is replaced wherever it occurs: "男" stands alone and again inside "男性患者", so {性别}
    // appears twice.
    EXPECT_EQ(copy->forms[0].text,
              "{住院科室}{住院号}：{姓名}，{性别}，{年龄}，{民族}，{性别}性患者，{操作员}记录于{入院日期}");
    form.AdvTb1->trigger();
    // Index 1, because index 0 is the refusal given before a record type was selected.
    EXPECT_EQ(Messages().value(1), "请输入模板名称及拥有者！");
    form.Edit2->setText(" 病程模板 ");
    form.ComboBox1->setCurrentIndex(1);
    form.AdvTb1->trigger();
    form.Edit2->setText("病程模板二");
    form.AdvTb1->trigger();  // the same opening stores into the same template
    // Reached only if no ASSERT above left the hook early. The check after the window therefore
    // also proves that the dialog opened and the hook ran to its end.
    saves = 2;
  });
  WithMainWindow([&](TForm_Zck& window) {
    FakeEditor* record = editors_->Of("MyMemo");
    record->forms = {{"首页", "首页"}, {"病程", "内科0001：王五，男，45岁，汉族，男性患者，张三记录于-- :"}};
    // Counted from 0, so this selects "病程", the second work form.
    record->current = 1;
    // No record type is selected yet, so this press ends in a message and the dialog does not
    // open.
    window.ToolButton("存为模板")->trigger();
    EXPECT_EQ(Messages().value(0), "没有选择类型,不能进行保存");
    EXPECT_FALSE(Ws().ModalForms().contains("Form_SaveToMb"));
    OpenRecord(window);
    window.ToolButton("存为模板")->trigger();
    EXPECT_EQ(record->forms.size(), 2u);  // the record itself is untouched
  });
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(Messages().value(2), "保存成功！");
  // Two saves from one opening leave one row, which carries the name given last.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 1);
  EXPECT_EQ(Text("SELECT TempletName FROM KV_Templet"), "病程模板二");
  EXPECT_EQ(Text("SELECT TempletType FROM KV_Templet"), "病程记录");
  EXPECT_EQ(Text("SELECT HoldOperator FROM KV_Templet"), "内科");
  EXPECT_EQ(Text("SELECT CreateDate FROM KV_Templet"), "2024-03-05 09:07:08");
  EXPECT_TRUE(Text("SELECT TempletNote FROM KV_Templet").contains("{入院日期}"));
}

// A blank name is no name; a second 保存 into the template another workstation deleted meanwhile says so and
// writes nothing, and the 保存 after it stores the copy anew.
TEST_P(SaveAsTemplateTest, ABlankNameIsRefusedAndASecondSaveIntoADeletedTemplateSaysSo) {
  OnForm("Form_SaveToMb", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_SaveToMb&>(dialog);
    form.ComboBox1->setCurrentText("全院");
    QTest::keyClicks(form.Edit2, "   ");
    form.AdvTb1->trigger();
    EXPECT_EQ(Messages().last(), "请输入模板名称及拥有者！");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 0);
    form.Edit2->insert("甲");  // as the input method commits it
    form.AdvTb1->trigger();
    EXPECT_EQ(Messages().last(), "保存成功！");
    // The dialog has already stored its template and still refers to that row, so the next save
    // finds nothing to update.
    Db().Execute("DELETE FROM KV_Templet");  // at another workstation
    form.Edit2->setText("乙");
    form.AdvTb1->trigger();
    EXPECT_EQ(Messages().last(), "此模板已被其他用户删除，未保存！");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 0);
    // The failed save made the dialog drop its link to the deleted row, so this press inserts a
    // new one, named "乙" as the field now reads.
    form.AdvTb1->trigger();
    EXPECT_EQ(Messages().last(), "保存成功！");
  });
  WithMainWindow([&](TForm_Zck& window) {
    OpenRecord(window);
    window.ToolButton("存为模板")->trigger();
  });
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 1);
  EXPECT_EQ(Text("SELECT TempletName FROM KV_Templet"), "乙");
  EXPECT_NE(Text("SELECT TempletNote FROM KV_Templet"), "无内容");  // the copy, not the placeholder text
}

// Another workstation stores a template under the number this dialog showed when it opened (both opened in the
// same second): this 保存 takes the next free number and says so in the number field; the other template keeps
// its document. Also on a database whose template numbers are not kept unique.
TEST_P(SaveAsTemplateTest, ATemplateStoredElsewhereUnderTheShownNumberIsNeitherHitNorOverwritten) {
  for (const bool uniqueNumbers : {true, false}) {
    SCOPED_TRACE(uniqueNumbers ? "unique numbers" : "numbers not kept unique");
    // Both passes share one database and one message list, so the rows and messages of the first
    // must go before the second starts.
    Db().Execute("DELETE FROM KV_Templet");
    ws_->Messages().Clear();
    QString shown;
    OnForm("Form_SaveToMb", [&](QDialog& dialog) {
      auto& form = static_cast<TForm_SaveToMb&>(dialog);
      // (after the login, which makes the numbers unique again where the rows allow it)
      if (!uniqueNumbers) Db().Execute("DROP INDEX IF EXISTS KV_Templet_u1");
      shown = form.Edit1->text();
      // Placed after the dialog has shown its number and before it saves, which is what makes the
      // two collide.
      AddTemplate(shown, "别处的模板", "全院", "别处的内容");  // saved at the other workstation meanwhile
      form.ComboBox1->setCurrentText("全院");
      QTest::keyClicks(form.Edit2, "mine");
      form.AdvTb1->trigger();
      EXPECT_EQ(Messages().last(), "保存成功！") << Messages().join("|").toStdString();
      EXPECT_NE(form.Edit1->text(), shown);
      // Looked up by the number now in the field, which shows that the field names the row really
      // written.
      EXPECT_EQ(Text("SELECT TempletName FROM KV_Templet WHERE TempletNo = :n", {{":n", form.Edit1->text()}}), "mine");
    });
    WithMainWindow([&](TForm_Zck& window) {
      OpenRecord(window);
      window.ToolButton("存为模板")->trigger();
    });
    EXPECT_EQ(shown, "20240305090708");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 2);
    // In the pass without the index the database would accept a second row with this number, so
    // the clash has to be noticed without its help.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet WHERE TempletNo = '20240305090708'"), 1);
    EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet WHERE TempletName = '别处的模板'"), "别处的内容");
    EXPECT_NE(Text("SELECT TempletNote FROM KV_Templet WHERE TempletName = 'mine'"), "无内容");
  }
}

TEST_P(SaveAsTemplateTest, ASaveTheDatabaseRefusesSaysSoAndKeepsTheStoredTemplates) {
  AddTemplate("20240101000001", "旧模板", "全院", "旧内容");
  // Installed after the old template is in place, because the trigger refuses every later INSERT
  // into the table, including the test's own.
  test::InstallRefusingTrigger(Db(), GetParam(), "refuse_template", "INSERT", "KV_Templet", "磁盘已满");
  OnForm("Form_SaveToMb", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_SaveToMb&>(dialog);
    form.Edit2->setText("新模板");
    form.ComboBox1->setCurrentText("全院");
    form.AdvTb1->trigger();
  });
  WithMainWindow([&](TForm_Zck& window) {
    OpenRecord(window);
    window.ToolButton("存为模板")->trigger();
  });
  ASSERT_FALSE(Messages().isEmpty());
  EXPECT_TRUE(Messages().last().contains("磁盘已满")) << Messages().join("|").toStdString();
  EXPECT_FALSE(Messages().contains("保存成功！"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 1);
  EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet"), "旧内容");
}

TEST_P(SaveAsTemplateTest, ADocumentTheEditorCannotHandOutIsNotStored) {
  AddTemplate("20240101000001", "旧模板", "全院", "旧内容");
  OnForm("Form_SaveToMb", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_SaveToMb&>(dialog);
    // At this point the newest "MyMemo" is the dialog's copy, so it is the copy that yields no
    // document, not the record's editor.
    editors_->Of("MyMemo")->handsOutNothing = true;
    form.Edit2->setText("新模板");
    form.ComboBox1->setCurrentText("全院");
    form.AdvTb1->trigger();
  });
  WithMainWindow([&](TForm_Zck& window) {
    OpenRecord(window);
    window.ToolButton("存为模板")->trigger();
  });
  // Comparing the whole list also rules out a success message beside the failure.
  EXPECT_EQ(Messages(), QStringList{"保存失败！"});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 1);
  EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet"), "旧内容");
}

TEST_P(SaveAsTemplateTest, ATemplateSavedForTheWholeHospitalAppearsAtOnceInTheOpenSidePanel) {
  AddTemplate("20240101000001", "全院甲", "全院", "无内容");
  OnForm("Form_SaveToMb", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_SaveToMb&>(dialog);
    form.Edit2->setText("全院新模板");
    form.ComboBox1->setCurrentText("全院");
    form.AdvTb1->trigger();
  });
  WithMainWindow([&](TForm_Zck& window) {
    TemplateSidePanel& panel = *window.AdvToolPanelTab1;
    // The panel is opened before the save, so its list is already loaded without the new template.
    // The name can appear below only if saving refreshes the open panel.
    panel.Tab->click();
    ASSERT_TRUE(panel.Panel->isVisible());
    EXPECT_EQ(test::GridColumn(panel.DBGridEh5, "模板名称"), QStringList{"全院甲"});
    OpenRecord(window);
    window.ToolButton("存为模板")->trigger();
    EXPECT_TRUE(test::GridColumn(panel.DBGridEh5, "模板名称").contains("全院新模板"))
        << test::GridColumn(panel.DBGridEh5, "模板名称").join(",").toStdString();
  });
  EXPECT_EQ(Text("SELECT HoldOperator FROM KV_Templet WHERE TempletName = '全院新模板'"), "全院");
}

TEST_P(SaveAsTemplateTest, TheSidePanelPastesTheClickedTemplateAsTheWorkFormTemplate) {
  AddTemplate("20240101000001", "全院甲", "全院", FakeEditor::MimeOf({{"sheet1", "甲的正文"}}));
  AddTemplate("20240101000002", "全院乙", "全院", FakeEditor::MimeOf({{"sheet1", "乙的正文"}}));
  // Held by the operator, so it is missing from the 全院 list of two and shows up only under 自己 at
  // the end.
  AddTemplate("20240101000003", "自己的", "张三", "无内容");
  WithMainWindow([&](TForm_Zck& window) {
    TemplateSidePanel& panel = *window.AdvToolPanelTab1;
    FakeEditor* record = editors_->Of("MyMemo");
    record->forms = {{"病程", "病历正文"}};
    EXPECT_EQ(panel.ComboBox3->currentText(), "全院");
    panel.Tab->click();
    ASSERT_TRUE(panel.Panel->isVisible());
    EXPECT_EQ(panel.List().RowCount(), 2);
    panel.ComboBox3->setCurrentIndex(0);  // the empty item keeps the list
    EXPECT_EQ(panel.List().RowCount(), 2);
    panel.Edit79->setText("乙");
    // The search text hides rows without unloading them, so VisibleRowCount is checked here rather
    // than RowCount. A blank search text shows both rows again.
    EXPECT_EQ(panel.List().VisibleRowCount(), 1);
    panel.Edit79->setText(" ");
    EXPECT_EQ(panel.List().VisibleRowCount(), 2);

    // The row is found by its name, so the test does not depend on the order of the list.
    const int first = test::GridColumn(panel.DBGridEh5, "模板名称").indexOf("全院甲");
    test::ClickRow(panel.DBGridEh5, first);
    EXPECT_EQ(Messages().value(0), "请单击患者病历文书类型，然后再调用模板");
    OpenRecord(window);
    // The owner box still stands on its empty item from above. The rows are listed, yet a click is
    // refused until an owner is chosen.
    test::ClickRow(panel.DBGridEh5, first);
    EXPECT_EQ(Messages().value(1), "请选择模板拥有者");
    panel.ComboBox3->setCurrentText("全院");
    test::ClickRow(panel.DBGridEh5, first);
    // The record's own work form stays at index 0 and the template is added behind it as "模板".
    ASSERT_EQ(record->forms.size(), 2u);
    EXPECT_EQ(record->forms[1].name, "模板");
    EXPECT_EQ(record->forms[1].text, "甲的正文");
    test::ClickRow(panel.DBGridEh5, test::GridColumn(panel.DBGridEh5, "模板名称").indexOf("全院乙"));
    ASSERT_EQ(record->forms.size(), 2u);  // the second replaces the first
    EXPECT_EQ(record->forms[1].text, "乙的正文");

    // Takes away only the pasted work form and leaves the record's text as it was.
    panel.AdvToolBarButton40->trigger();  // 取消模板
    ASSERT_EQ(record->forms.size(), 1u);
    EXPECT_EQ(record->forms[0].text, "病历正文");

    // While the record is protected, a click pastes nothing. The protection is lifted afterwards
    // so that the last step is decided by the template's content alone.
    record->protectType = 1;
    test::ClickRow(panel.DBGridEh5, 0);
    ASSERT_EQ(record->forms.size(), 1u);
    EXPECT_EQ(record->forms[0].name, "病程");
    record->protectType = 0;

    panel.ComboBox3->setCurrentText("自己");
    ASSERT_EQ(panel.List().RowCount(), 1);
    test::ClickRow(panel.DBGridEh5, 0);  // "无内容" is no document: the record stays as it is
    ASSERT_EQ(record->forms.size(), 1u);
    EXPECT_EQ(record->forms[0].text, "病历正文");
  });
}

TEST_P(SaveAsTemplateTest, TheAboutBoxClosesOnAClickAnywhere) {
  bool shown = false;
  OnForm("Form_About", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_About&>(dialog);
    shown = true;
    EXPECT_EQ(form.windowTitle(), "关于");
    QTest::mouseClick(&form, Qt::LeftButton);
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
  });
  WithMainWindow([&](TForm_Zck& window) {
    ASSERT_TRUE(window.MenuItem("帮助/关于")->isEnabled());
    window.MenuItem("帮助/关于")->trigger();
  });
  // The expectations in the hook count only if the dialog opened, and this flag proves it did.
  EXPECT_TRUE(shown);
}

// Needs no database or main window, so it is a plain TEST and runs once, not once per engine.
TEST(InputMethodChoiceTest, ListsTheGivenInputMethodsAndStoresNothing) {
  TForm_Szsrf form({"英文键盘", "拼音输入法"});
  form.show();
  EXPECT_EQ(form.windowTitle(), "设置输入法");
  ASSERT_EQ(form.ComboBox1->count(), 2);
  EXPECT_EQ(form.ComboBox1->itemText(1), "拼音输入法");
  form.Button1->click();
  EXPECT_FALSE(form.isVisible());
}

// Runs every TEST_P above on both engines, with the engine's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, SaveAsTemplateTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
