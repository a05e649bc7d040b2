/*
 * Drives the template manager, its new and rename dialogs, the symbol picker and the list class,
 * and checks the messages, the grids and the rows left in the database. The manager cases register
 * handlers for the dialogs first, then open the main window and trigger the menu item, so the
 * checks run while the dialog is open. A fake editor stands in for the document control: writing
 * to its forms plays the operator's typing, and its call log shows what the manager asked for.
 * Messages pile up over a case, so checks by index depend on the order of the steps unless the
 * list is cleared in between. The manager cases run on both SQLite and PostgreSQL.
 */
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "main/workstation/TForm_Mb.h"
#include "main/workstation/TForm_XGMBMC.h"
#include "main/workstation/TForm_Xzmb.h"
#include "main/workstation/TemplateList.h"
#include "main/workstation/TfrmRVInsertSymbol.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "tests/main/workstation/TemplateTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::FakeEditor;
using test::FakeWorkForm;
using test::Columns;

class TemplateManagerTest : public test::TemplateFixture {
 protected:
  void SetUp() override {
    test::TemplateFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for again
    // here before going on.
    if (IsSkipped()) return;
    // The search text is a global that outlives the manager; a text left by an earlier case would
    // hide rows in the next one.
    TemplateSearchText.clear();
  }
  // `more` is for columns beyond the seven fixed ones. All rows get the same CreateDate, so a case
  // that depends on order must tell its rows apart by number or name.
  void AddTemplate(const QString& number, const QString& name, const QString& type, const QString& holder,
                   const QString& creator, const QString& note, Columns more = {}) {
    Columns columns{{"TempletNo", number}, {"TempletName", name}, {"TempletType", type},
                    {"HoldOperator", holder}, {"Operator", creator}, {"TempletNote", note},
                    {"CreateDate", "2024-01-01 08:00:00"}};
    columns.insert(columns.end(), more.begin(), more.end());
    Insert("KV_Templet", columns);
  }
  // The handler is registered before the menu item is triggered because the manager opens, and
  // `act` runs, within that trigger.
  void WithManager(const std::function<void(TForm_Mb&)>& act) {
    OnForm("Form_Mb", [&](QDialog& dialog) { act(static_cast<TForm_Mb&>(dialog)); });
    WithMainWindow([](TForm_Zck& window) {
      QAction* item = window.MenuItem("病历/模板管理");
      ASSERT_TRUE(item->isEnabled());
      ASSERT_TRUE(window.ToolButton("模板管理")->isEnabled());
      item->trigger();
    });
  }
  FakeEditor* ManagerEditor() { return editors_->Of("MyMemo"); }  // the newest MyMemo is the manager's
};

TEST_P(TemplateManagerTest, ListsByScopeFilterAndSortKeepTheirRules) {
  AddTemplate("20240101000001", "乙 病程记录", "病程记录", "全院", "李四", "无内容");
  AddTemplate("20240101000002", "甲 入院记录", "入院记录", "全院", "李四", "无内容");
  AddTemplate("20240101000003", "科室的", "入院记录", "内科", "李四", "无内容");
  AddTemplate("20240101000004", "自己的", "入院记录", "张三", "张三", "无内容");
  AddTemplate("20240101000005", "参考一", "入院记录", "李四", "李四", "无内容", {{"Flag", "1"}});
  AddTemplate("20240101000006", "参考二", "病程记录", "李四", "李四", "无内容", {{"Flag", "1"}});
  // Set before the manager opens, since the form takes its first filter text from here.
  TemplateSearchText = "记录";
  WithManager([&](TForm_Mb& form) {
    EXPECT_EQ(form.windowTitle(), "模板管理  电子病历书写系统");
    EXPECT_TRUE(form.RadioButton2->isChecked());
    EXPECT_FALSE(form.MyMemo->isVisible());
    // Names come in code-point order: 乙 (U+4E59) before 甲 (U+7532), the reverse of their pinyin
    // order. Cases below that click by row number rely on this order.
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "模板名称"), (QStringList{"乙 病程记录", "甲 入院记录"}));
    EXPECT_EQ(form.Edit15->text(), "记录");
    EXPECT_EQ(form.Templates().VisibleRowCount(), 2);
    form.Edit15->setText("入院");
    // Only "甲 入院记录" has 入院 in its name. The filter hides rows and does not load the list again.
    EXPECT_EQ(form.Templates().VisibleRowCount(), 1);
    QTest::mouseClick(form.RadioButton1, Qt::LeftButton);  // 本科: the filter stays in force
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "模板名称"), QStringList{"科室的"});
    // GridColumn also reads rows hidden by the filter, so it still gives "科室的" while no row is
    // visible. The row's type contains 入院, but on this tab the filter looks at the name.
    EXPECT_EQ(form.Templates().VisibleRowCount(), 0);
    // A filter of blanks alone is turned into an empty one, which shows all rows again instead of
    // searching for spaces.
    form.Edit15->setText("  ");
    EXPECT_EQ(form.Edit15->text(), "");
    EXPECT_EQ(form.Templates().VisibleRowCount(), 1);
    QTest::mouseClick(form.RadioButton3, Qt::LeftButton);
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "模板名称"), QStringList{"自己的"});

    QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
    // The first sort on a column is ascending and a second on the same column reverses it. The
    // column is looked up by field name, so the check does not depend on the grid's column order.
    form.Templates().SortByColumn(form.Templates().Grid().Rows().Rows().FieldIndex("TempletNo"));
    EXPECT_TRUE(form.Templates().SortedAscending());
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "编号"), (QStringList{"20240101000001", "20240101000002"}));
    form.Templates().SortByColumn(form.Templates().Grid().Rows().Rows().FieldIndex("TempletNo"));
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "编号"), (QStringList{"20240101000002", "20240101000001"}));

    form.PageControl1->setCurrentIndex(TForm_Mb::kReferenceTab);
    // Both rows have the same CreateDate, so the date cannot decide; 参考二 comes first with the
    // higher number, ending in 06 against 05.
    EXPECT_EQ(test::GridColumn(form.DBGridEh1, "模板名称"), (QStringList{"参考二", "参考一"}));  // newest first
    EXPECT_EQ(form.Edit4->text(), "记录");
    EXPECT_EQ(form.References().VisibleRowCount(), 0);  // no reference name holds "记录"
    QTest::mouseClick(form.RadioButton6, Qt::LeftButton);
    EXPECT_EQ(form.References().VisibleRowCount(), 2);  // both types do
    EXPECT_TRUE(form.FooterCount->text().startsWith("总计："));
    form.Edit4->setText("病程");
    form.AdvToolBarButton8->trigger();
  });
  // The text typed last, on the reference tab, is kept in the global after the manager has gone,
  // so the next opening starts with it.
  EXPECT_EQ(TemplateSearchText, "病程");
}

TEST_P(TemplateManagerTest, OpeningATemplateTurnsItsPatientTextsIntoPlaceholders) {
  const QString note = FakeEditor::MimeOf({{"sheet1", "患者王五，男，45岁，住院号0001，内科，主治张大夫，仁和医院"}});
  // The patient columns hold the texts to look for in the document, each with its own placeholder.
  // The name is stored with blanks around it, which have to be trimmed or " 王五 " would never
  // match.
  AddTemplate("20240101000001", "入院", "入院记录", "全院", "李四", note,
              {{"xm", " 王五 "}, {"zyh", "0001"}, {"zyks", "内科"}, {"zzys", "张大夫"}, {"HsName", "仁和医院"},
               {"xb", "男"}, {"nl", "45岁"}});
  AddTemplate("20240101000002", "系统院名", "入院记录", "全院", "李四", note, {{"HsName", "系统"}});
  AddTemplate("20240101000003", "空的", "入院记录", "全院", "李四", "无内容");
  test::WorkstationFixture::SetSetting("Templates", "HospitalShortName", "仁和");
  WithManager([&](TForm_Mb& form) {
    // Rows are in code-point order of the names: 入院 is row 0, 空的 row 1 and 系统院名 row 2, unlike the
    // order they were added in.
    test::ClickRow(form.DBGridEh2, 0);  // 入院
    EXPECT_TRUE(form.MyMemo->isVisible());
    EXPECT_EQ(form.Edit5->text(), "王五");
    // The doctor is the exception among the replaced texts: the name becomes ××× and not a
    // placeholder in braces.
    EXPECT_EQ(ManagerEditor()->forms[0].text, "患者{姓名}，{性别}，{年龄}，住院号{住院号}，{住院科室}，主治×××，{医院名称}");
    test::ClickRow(form.DBGridEh2, 2);  // 系统院名: "系统" is no hospital name; the short name is replaced
    EXPECT_EQ(form.Edit9->text(), "");
    // Only the short name 仁和 is replaced, so 仁和医院 ends up as {@@@@}医院 and the rest of the
    // hospital's name stays.
    EXPECT_TRUE(ManagerEditor()->forms[0].text.endsWith("{@@@@}医院"));
    test::ClickRow(form.DBGridEh2, 1);  // 空的: "无内容" is no document, the editor starts empty
    EXPECT_TRUE(ManagerEditor()->calls.contains("OnNewFile()"));
    // The template with text was opened just before, so this also shows that nothing of it is left
    // in the editor.
    EXPECT_EQ(ManagerEditor()->forms[0].text, "");
  });
}

// A template deleted at another workstation while it is open here: the save says so and writes nothing.
TEST_P(TemplateManagerTest, ATemplateDeletedAtAnotherWorkstationWhileOpenIsNotReportedAsSaved) {
  AddTemplate("20240101000002", "张三的", "入院记录", "全院", "张三", "无内容");
  // A second connection to the same database plays the other workstation, so the manager's own
  // connection knows nothing of the delete.
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(Db().ConnectionString());
  WithManager([&](TForm_Mb& form) {
    test::ClickRow(form.DBGridEh2, 0);
    ManagerEditor()->forms[0].text = "新的内容";
    other.Execute("DELETE FROM KV_Templet WHERE TempletNo = '20240101000002'");
    form.AdvTB3->trigger();
    EXPECT_EQ(Messages(), QStringList{"此模板在您打开后已在其他工作站被删除，未保存！"});
    // The save must find that its update met no row; it must not put the deleted template back as
    // a new one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 0);
  });
}

// Renamed or deleted after it was clicked, when it is gone: said so, not blamed on the operator's rights, and
// nothing made again.
TEST_P(TemplateManagerTest, RenamingOrDeletingATemplateGoneElsewhereSaysSo) {
  AddTemplate("20240101000002", "张三的", "入院记录", "全院", "张三", "无内容");
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(Db().ConnectionString());
  OnForm("Form_XGMBMC", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_XGMBMC&>(dialog);
    form.Edit2->setText("改名后");
    form.Edit4->setText("病程记录");
    form.ToolButton1->trigger();
  });
  WithManager([&](TForm_Mb& form) {
    test::ClickRow(form.DBGridEh2, 0);
    other.Execute("DELETE FROM KV_Templet WHERE TempletNo = '20240101000002'");
    form.AdvToolBarButton5->trigger();  // 改名
    form.AdvToolBarButton4->trigger();  // 删除
    // These are the only two messages: the manager sees that the template is gone before it asks
    // 确定要删除吗？. On the record types' tab the question comes first.
    EXPECT_EQ(Messages(), (QStringList{"此模板在您打开后已在其他工作站被删除，未保存！", "此模板已在其他工作站被删除！"}));
  });
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 0);
}

TEST_P(TemplateManagerTest, OnlyTheCreatorStoresRenamesOrDeletesATemplate) {
  AddTemplate("20240101000001", "李四的", "入院记录", "全院", "李四", "无内容");
  // The creator is stored with blanks; the comparison with the logged-in operator 张三 has to ignore
  // them, or he would lose the rights to his own template.
  AddTemplate("20240101000002", "张三的", "入院记录", "全院", " 张三 ", "无内容");
  OnForm("Form_XGMBMC", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_XGMBMC&>(dialog);
    form.Edit2->setText("改名后");
    form.Edit4->setText("任意类型");
    form.ToolButton1->trigger();
  });
  WithManager([&](TForm_Mb& form) {
    form.AdvTB3->trigger();
    // No row has been clicked yet, so saving and renaming have nothing to work on. From here on
    // the index is the running number of the message, and an extra message anywhere shifts all
    // later checks.
    EXPECT_EQ(Messages().value(0), "没有需要保存的文件！");
    form.AdvToolBarButton5->trigger();
    EXPECT_EQ(Messages().value(1), "请选择需要修改的模板\n信息不全！");

    test::ClickRow(form.DBGridEh2, 1);  // 李四的
    ManagerEditor()->forms[0].text = "改过的";
    form.AdvTB3->trigger();
    EXPECT_EQ(Messages().value(2), "您无权更改此模板！");
    // The message alone is not enough: the stored note must still be the old one although the
    // editor holds changed text.
    EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet WHERE TempletNo = '20240101000001'"), "无内容");
    form.AdvToolBarButton4->trigger();
    EXPECT_EQ(Messages().value(3), "你无权删除此记录！！！");
    form.AdvToolBarButton5->trigger();
    EXPECT_EQ(Messages().value(4), "您无权更改此模板名称！");
    EXPECT_EQ(Text("SELECT TempletName FROM KV_Templet WHERE TempletNo = '20240101000001'"), "李四的");

    test::ClickRow(form.DBGridEh2, 0);  // 张三的
    ManagerEditor()->forms[0].text = "新的内容";
    form.AdvTB3->trigger();
    EXPECT_EQ(Messages().value(5), "档案保存成功！");
    EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet WHERE TempletNo = '20240101000002'"),
              FakeEditor::MimeOf({{"sheet1", "新的内容"}}));
    form.AdvToolBarButton5->trigger();
    EXPECT_EQ(Messages().value(6), "档案保存成功！");
    EXPECT_EQ(Text("SELECT TempletName FROM KV_Templet WHERE TempletNo = '20240101000002'"), "改名后");
    // The type is free text, not limited to the known record types: 任意类型 is stored as typed.
    EXPECT_EQ(Text("SELECT TempletType FROM KV_Templet WHERE TempletNo = '20240101000002'"), "任意类型");

    // The list is sorted by name, so the rename may have moved the row; it is found again by its
    // new name.
    test::ClickRow(form.DBGridEh2, test::GridColumn(form.DBGridEh2, "模板名称").indexOf("改名后"));
    form.AdvToolBarButton4->trigger();
    EXPECT_EQ(Messages().value(7), "确定要删除吗？");
    EXPECT_EQ(Messages().value(8), "删除成功！！！");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 1);
    // With the open template deleted the editor is hidden, so that its text cannot be saved to a
    // row that is gone.
    EXPECT_FALSE(form.MyMemo->isVisible());

    form.PageControl1->setCurrentIndex(TForm_Mb::kReferenceTab);
    // Compares the number of messages before and after, as the delete must do nothing at all here,
    // not even ask.
    const int before = Messages().size();
    form.AdvToolBarButton4->trigger();  // nothing on the reference tab
    EXPECT_EQ(Messages().size(), before);
  });
}

TEST_P(TemplateManagerTest, ANewTemplateStartsFromItsTypesInitialPage) {
  Insert("KV_MedType", {{"MedId", "01"}, {"MedType", "入院记录"}, {"Flag", "1"}, {"InitialPage", "首页文档"},
                        {"comment", "入院24小时内完成"}});
  Insert("KV_MedType", {{"MedId", "02"}, {"MedType", "病程记录"}, {"Flag", "1"}, {"InitialPage", "无内容"}});
  int attempt = 0;
  // Serves both openings of the dialog; `attempt` decides whether a record type is chosen (first)
  // or not (second).
  OnForm("Form_Xzmb", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_Xzmb&>(dialog);
    QStringList types, owners;
    for (int i = 0; i < form.ComboBox1->count(); ++i) types << form.ComboBox1->itemText(i);
    for (int i = 0; i < form.ComboBox2->count(); ++i) owners << form.ComboBox2->itemText(i);
    EXPECT_EQ(types, (QStringList{"入院记录", "病程记录"}));
    EXPECT_EQ(owners, (QStringList{"张三", "内科", "全院"}));
    EXPECT_EQ(form.ComboBox2->currentIndex(), -1);
    // The first click, with no owner chosen, must be refused and leave the dialog open, since the
    // same dialog is then filled in and confirmed.
    form.ToolButton1->trigger();
    EXPECT_EQ(Messages().value(0), "拥有者不能为空！");
    EXPECT_TRUE(form.isVisible());
    form.ComboBox1->setCurrentIndex(attempt == 0 ? 0 : -1);
    form.Edit1->setText(" 新模板 ");
    // Index 2 is 全院, after the operator (0) and the department (1), so the new template shows up
    // in the list the manager opens with.
    form.ComboBox2->setCurrentIndex(2);
    form.ToolButton1->trigger();
    ++attempt;
  });
  WithManager([&](TForm_Mb& form) {
    form.AdvToolBarButton1->trigger();
    // The number is the creation time written without separators: 2024-03-05 09:07:08 gives
    // 20240305090708. The fixture's clock stands still, which makes it predictable.
    EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet WHERE TempletNo = '20240305090708'"), "首页文档");
    EXPECT_EQ(Text("SELECT TempletName FROM KV_Templet WHERE TempletNo = '20240305090708'"), "新模板");
    EXPECT_EQ(Text("SELECT CreateDate FROM KV_Templet WHERE TempletNo = '20240305090708'"), "2024-03-05 09:07:08");
    EXPECT_EQ(Text("SELECT Operator FROM KV_Templet WHERE TempletNo = '20240305090708'"), "张三");
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "模板名称"), QStringList{"新模板"});
    form.AdvToolBarButton1->trigger();  // no type: the note stays "无内容", the same second gives the next number
    EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet WHERE TempletNo = '20240305090709'"), "无内容");

    form.PageControl1->setCurrentIndex(TForm_Mb::kInitialPageTab);
    EXPECT_EQ(form.RecordTypes().RowCount(), 2);
    test::ClickRow(form.DBGrid1, 0);
    EXPECT_EQ(form.Memo1->toPlainText(), "入院24小时内完成");
    EXPECT_TRUE(form.MyMemo->isVisible());
    // On this tab the same editor and save button write to the record type's initial page and not
    // to a template.
    ManagerEditor()->forms[0].text = "新的首页";
    form.AdvTB3->trigger();
    EXPECT_EQ(Text("SELECT InitialPage FROM KV_MedType WHERE MedId = '01'"),
              FakeEditor::MimeOf({{"sheet1", "新的首页"}}));
    test::ClickRow(form.DBGrid1, 1);
    form.AdvToolBarButton4->trigger();
    // Delete follows the current tab too: here it removes the record type's row itself, not just
    // its initial page.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_MedType WHERE MedId = '02'"), 0);
  });
  EXPECT_EQ(attempt, 2);
}

// On 初始页面 the row clicked is the row written, though its number is stored with blanks; a row another workstation
// deleted since is neither saved nor deleted, and it is said so.
TEST_P(TemplateManagerTest, AnInitialPageIsWrittenToTheRecordTypeShownAndAGoneOneIsSaid) {
  // The blanks around the number are the point of this row: a write that looked for the trimmed
  // "01" would meet no row and save nothing.
  Insert("KV_MedType", {{"MedId", " 01 "}, {"MedType", "入院记录"}, {"Flag", "1"}, {"InitialPage", "旧首页"}});
  Insert("KV_MedType", {{"MedId", "02"}, {"MedType", "病程记录"}, {"Flag", "1"}, {"InitialPage", "无内容"}});
  WithManager([&](TForm_Mb& form) {
    form.PageControl1->setCurrentIndex(TForm_Mb::kInitialPageTab);
    test::ClickRow(form.DBGrid1, 0);
    ManagerEditor()->forms[0].text = "新的首页";
    form.AdvTB3->trigger();
    EXPECT_EQ(Messages(), QStringList{"档案保存成功！"});
    EXPECT_EQ(Text("SELECT InitialPage FROM KV_MedType WHERE MedType = '入院记录'"),
              FakeEditor::MimeOf({{"sheet1", "新的首页"}}));
    Ws().Messages().Clear();

    // Renamed at another workstation since it was clicked: not the record type shown any more.
    test::ClickRow(form.DBGrid1, 0);
    // The number is unchanged, so a save that looked only at the number would write the page to a
    // type that is no longer the one on screen. The name has to match as well.
    Db().Execute("UPDATE KV_MedType SET MedType = '入院记录（新）' WHERE MedType = '入院记录'");
    form.AdvTB3->trigger();
    EXPECT_EQ(Messages(), QStringList{"此病历类型在您打开后已在其他工作站被删除或修改，初始页面未保存！"});
    // Puts the old name back so that the last step below can delete this row as the type shown.
    Db().Execute("UPDATE KV_MedType SET MedType = '入院记录' WHERE MedType = '入院记录（新）'");
    Ws().Messages().Clear();

    test::ClickRow(form.DBGrid1, 1);
    Db().Execute("DELETE FROM KV_MedType WHERE MedId = '02'");
    ManagerEditor()->forms[0].text = "另一个首页";
    form.AdvTB3->trigger();
    form.AdvToolBarButton4->trigger();  // 删除, after its question
    // The save reports the missing row at once, while the delete asks first and finds it missing
    // only when it runs.
    EXPECT_EQ(Messages(), (QStringList{"此病历类型在您打开后已在其他工作站被删除或修改，初始页面未保存！", "确定要删除吗？",
                                       "此病历类型已在其他工作站被删除或修改！"}));
    Ws().Messages().Clear();

    test::ClickRow(form.DBGrid1, 0);
    form.AdvToolBarButton4->trigger();
    EXPECT_EQ(Messages(), (QStringList{"确定要删除吗？", "删除成功！！！"}));
  });
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_MedType"), 0);
}

// A control that cannot hand its document out stores nothing: each tab's template or initial page keeps what it
// held, and the save says it failed.
TEST_P(TemplateManagerTest, ADocumentTheEditorCannotHandOutIsNotStored) {
  // Holder and creator are the operator who logs in below, so the template is in his own list and
  // he has the right to save it. A refusal for lack of rights would hide what is tested.
  AddTemplate("20240101000002", "自己的", "入院记录", "Manager", "Manager", "旧模板");
  AddTemplate("20240101000005", "参考一", "入院记录", "李四", "李四", "旧参考", {{"Flag", "1"}});
  Insert("KV_MedType", {{"MedId", "01"}, {"MedType", "入院记录"}, {"Flag", "1"}, {"InitialPage", "旧首页"}});
  OnForm("Form_Mb", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_Mb&>(dialog);
    form.RadioButton3->click();  // 自己
    test::ClickRow(form.DBGridEh2, 0);
    // Set after the click, so that the document opens as usual and only handing it out for the
    // save fails.
    ManagerEditor()->handsOutNothing = true;
    form.AdvTB3->trigger();
    form.PageControl1->setCurrentIndex(TForm_Mb::kReferenceTab);
    test::ClickRow(form.DBGridEh1, 0);
    ManagerEditor()->handsOutNothing = true;
    form.AdvTB3->trigger();
    form.PageControl1->setCurrentIndex(TForm_Mb::kInitialPageTab);
    test::ClickRow(form.DBGrid1, 0);
    ManagerEditor()->handsOutNothing = true;
    form.AdvTB3->trigger();
  });
  // Logs in as the information department's operator, because the reference tab refuses anyone
  // else before the document is even asked for.
  WithMainWindow([](TForm_Zck& window) { window.MenuItem("病历/模板管理")->trigger(); }, "信息科", "Manager", "admin-initial");
  // The filter drops unrelated messages; what is left must be one failure for each of the three
  // tabs.
  EXPECT_EQ(Messages().filter("保存").join("|"), "档案保存失败！|档案保存失败！|档案保存失败！");
  EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet WHERE TempletNo = '20240101000002'"), "旧模板");
  EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet WHERE TempletNo = '20240101000005'"), "旧参考");
  EXPECT_EQ(Text("SELECT InitialPage FROM KV_MedType WHERE MedId = '01'"), "旧首页");
}

// The database refuses every write of the manager and its dialogs: each says why, nothing is reported as stored,
// renamed or deleted, and the template and the initial page keep what they held.
TEST_P(TemplateManagerTest, WritesTheDatabaseRefusesAreReportedAndChangeNothing) {
  AddTemplate("20240101000002", "张三的", "入院记录", "全院", "张三", "旧模板");
  Insert("KV_MedType", {{"MedId", "01"}, {"MedType", "入院记录"}, {"Flag", "1"}, {"InitialPage", "旧首页"}});
  // One trigger for each kind of write, with the event in its name so that the three can exist
  // side by side on the table.
  for (const char* event : {"INSERT", "UPDATE", "DELETE"})
    test::InstallRefusingTrigger(Db(), GetParam(), QString("refuse_templet_%1").arg(QString(event).toLower()), event,
                                 "KV_Templet", "磁盘已满");
  // Only updates are refused here, since saving an initial page is the only write this case makes
  // to KV_MedType.
  test::InstallRefusingTrigger(Db(), GetParam(), "refuse_medtype_update", "UPDATE", "KV_MedType", "磁盘已满");
  OnForm("Form_Xzmb", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_Xzmb&>(dialog);
    form.ComboBox1->setCurrentIndex(0);
    form.Edit1->setText("新模板");
    form.ComboBox2->setCurrentIndex(2);
    form.ToolButton1->trigger();
    EXPECT_TRUE(form.isVisible());  // still open, to try again
  });
  OnForm("Form_XGMBMC", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_XGMBMC&>(dialog);
    form.Edit2->setText("改名后");
    form.Edit4->setText("病程记录");
    form.ToolButton1->trigger();
  });
  QStringList refusals;
  // Closes one write: keeps the messages with the database's reason, checks that none speaks of
  // success, and clears the list so that the next write is judged alone. A write that says nothing
  // leaves an empty entry, which the loop after the manager reports.
  const auto refused = [&] {
    refusals << Messages().filter("磁盘已满").join("|");
    EXPECT_TRUE(Messages().filter("成功").isEmpty()) << Messages().join("|").toStdString();
    Ws().Messages().Clear();
  };
  WithManager([&](TForm_Mb& form) {
    test::ClickRow(form.DBGridEh2, 0);
    ManagerEditor()->forms[0].text = "新的内容";
    form.AdvTB3->trigger();
    refused();
    form.AdvToolBarButton1->trigger();  // 新增
    refused();
    // Rename and delete still act on the template clicked at the start; the refused new template
    // must not have taken its place.
    form.AdvToolBarButton5->trigger();  // 改名
    refused();
    form.AdvToolBarButton4->trigger();  // 删除, after its question
    refused();
    form.PageControl1->setCurrentIndex(TForm_Mb::kInitialPageTab);
    test::ClickRow(form.DBGrid1, 0);
    ManagerEditor()->forms[0].text = "新的首页";
    form.AdvTB3->trigger();
    refused();
  });
  // Five writes are expected: save, new, rename, delete and initial page. A smaller number means
  // the handler did not run to its end.
  ASSERT_EQ(refusals.size(), 5);
  for (int i = 0; i < refusals.size(); ++i) EXPECT_FALSE(refusals[i].isEmpty()) << "write " << i;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_Templet"), 1);
  EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet"), "旧模板");
  EXPECT_EQ(Text("SELECT TempletName FROM KV_Templet"), "张三的");
  EXPECT_EQ(Text("SELECT InitialPage FROM KV_MedType WHERE MedId = '01'"), "旧首页");
}

// A reference template is stored only by the information department's operator; the rename dialog asks for both
// new texts and closes even after a refusal.
TEST_P(TemplateManagerTest, OnlyTheInformationOfficeStoresAReferenceTemplateAndRenamingNeedsBothTexts) {
  // 张三 is the creator and would be allowed to save an ordinary template. The refusal below
  // therefore comes from the department and not from the ownership.
  AddTemplate("20240101000005", "参考一", "入院记录", "李四", "张三", "旧参考", {{"Flag", "1"}});
  int renames = 0;
  OnForm("Form_XGMBMC", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_XGMBMC&>(dialog);
    form.Edit2->setText("只有名称");
    form.ToolButton1->trigger();
    ++renames;
  });
  WithManager([&](TForm_Mb& form) {
    form.PageControl1->setCurrentIndex(TForm_Mb::kReferenceTab);
    test::ClickRow(form.DBGridEh1, 0);
    ManagerEditor()->forms[0].text = "张三改的";
    form.AdvTB3->trigger();
    EXPECT_EQ(Messages().value(0), "您无权修改此模板！\n信息科操作员有此权限");
    form.AdvToolBarButton5->trigger();
    EXPECT_EQ(Messages().value(1), "信息不全，请重新输入！");
  });
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet"), "旧参考");
  EXPECT_EQ(Text("SELECT TempletName FROM KV_Templet"), "参考一");
  Ws().Messages().Clear();
  // Replaces the handler above and opens the main window directly, because WithManager offers no
  // way to log in as someone else.
  OnForm("Form_Mb", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_Mb&>(dialog);
    form.PageControl1->setCurrentIndex(TForm_Mb::kReferenceTab);
    test::ClickRow(form.DBGridEh1, 0);
    ManagerEditor()->forms[0].text = "信息科改的";
    form.AdvTB3->trigger();
  });
  WithMainWindow([](TForm_Zck& window) { window.MenuItem("病历/模板管理")->trigger(); }, "信息科", "Manager",
                 "admin-initial");
  EXPECT_EQ(Messages().filter("保存"), QStringList{"模板保存成功！"});
  EXPECT_EQ(Text("SELECT TempletNote FROM KV_Templet"), FakeEditor::MimeOf({{"sheet1", "信息科改的"}}));
}

TEST_P(TemplateManagerTest, UsingATemplateNeedsTheMainDoctorAndARecordTypeNode) {
  AddTemplate("20240101000001", "入院", "入院记录", "全院", "李四", FakeEditor::MimeOf({{"sheet1", "模板正文"}}));
  AddAdmission("0001", "王五", {{"MainDoctor", "李四"}});
  WithMainWindow([&](TForm_Zck& window) {
    // Taken before the manager opens, while the newest MyMemo is still the record's own. Looking
    // it up later would give the manager's editor.
    FakeEditor* record = editors_->Of("MyMemo");
    record->forms = {{"病程", "原来的病历"}};
    // Registered once for all the openings below; each clicks the template and asks to use it, so
    // only the main doctor, the node and the protection differ between them.
    OnForm("Form_Mb", [&](QDialog& dialog) {
      auto& form = static_cast<TForm_Mb&>(dialog);
      test::ClickRow(form.DBGridEh2, 0);
      form.AdvToolBarButton7->trigger();
    });
    window.SetMainDoctor("李四");
    window.NMBGLClick();
    EXPECT_TRUE(Messages().value(0).startsWith("只有主管此病人的医生才可以直接调用模板,"));
    window.SetMainDoctor("张三");
    // This is the text of a patient's node, number and name, and not of a record type. The doctor
    // is right by now, so only the node can cause the refusal.
    window.SetSelectedNodeText("0001：王五");
    window.NMBGLClick();
    EXPECT_EQ(Messages().value(1), "不正确的操作方法\n请选择病人病历类型后再进行模板操作！");
    window.SetSelectedNodeText("病程记录");
    window.NMBGLClick();
    EXPECT_EQ(Messages().value(2), "模板使用成功！！");
    EXPECT_EQ(formResults_.value("Form_Mb"), int(QDialog::Accepted));
    // The template replaces the record's document and is not added to it: the old form 病程 is gone
    // and the only one left is the template's sheet1.
    ASSERT_EQ(record->forms.size(), 1u);
    EXPECT_EQ(record->forms[0].name, "sheet1");
    EXPECT_EQ(record->forms[0].text, "模板正文");

    record->forms = {{"病程", "受保护的病历"}};
    record->protectType = 1;  // nothing is pasted: the record stays as it was and no use is reported
    // The result of the successful use would otherwise still be there and spoil the last check.
    // With no entry, value() gives 0, which is Rejected.
    formResults_.remove("Form_Mb");
    window.NMBGLClick();
    ASSERT_EQ(record->forms.size(), 1u);
    EXPECT_EQ(record->forms[0].name, "病程");
    EXPECT_EQ(record->forms[0].text, "受保护的病历");
    EXPECT_EQ(Messages().value(3), "病历文书处于保护状态，模板未能使用！");
    EXPECT_EQ(Messages().size(), 4);
    EXPECT_NE(formResults_.value("Form_Mb"), int(QDialog::Accepted));
  });
}

TEST_P(TemplateManagerTest, LocalFilesAndTextReplacementAndThePlainTextBuffer) {
  AddTemplate("20240101000001", "入院", "入院记录", "全院", "张三", FakeEditor::MimeOf({{"sheet1", "王五 王五"}}));
  QStringList asked;
  const QString folder = QString::fromStdString(platform::TempFolder());
  // The chooser is static and the new one refers to locals of this test, so the previous one is
  // kept and put back at the end.
  auto previous = TForm_Mb::SetFileChooser([&](const QString& where, const QString& proposed, const QString&) {
    asked << where + "|" + proposed;
    return folder + "/模板.Mxt";
  });
  WithMainWindow([&](TForm_Zck& window) {
    OnForm("Form_Mb", [&](QDialog& dialog) {
      auto& form = static_cast<TForm_Mb&>(dialog);
      test::ClickRow(form.DBGridEh2, 0);
      form.AdvToolBarButton10->trigger();
      // The manager adds its own extension to whatever the chooser returns: "模板.Mxt" becomes
      // "模板.Mxt.Mxt" here and "模板.Mxt.txt" for the text export.
      EXPECT_TRUE(ManagerEditor()->calls.contains("OnSaveFile(" + folder + "/模板.Mxt.Mxt)"));
      // The proposed file name is put together from a fixed prefix, the template's name and its
      // type.
      EXPECT_EQ(asked.value(0), TForm_Mb::ExportFolder() + "|中医-入院-入院记录");
      form.AdvToolBarButton9->trigger();
      QFile text(folder + "/模板.Mxt.txt");
      ASSERT_TRUE(text.open(QIODevice::ReadOnly));
      // The text file is written in code page 936 and ends with CR LF. It is opened without
      // QIODevice::Text, so that the line end is compared as stored.
      EXPECT_EQ(platform::Cp936ToQString(text.readAll().toStdString()), "王五 王五\r\n");

      EXPECT_FALSE(form.Panel7->isVisible());
      QTest::mouseDClick(form.SearchLabel1, Qt::LeftButton);
      EXPECT_TRUE(form.Panel7->isVisible());
      // With no search text the button only reports that nothing was replaced; the document is not
      // touched.
      form.BitBtn1->click();
      EXPECT_EQ(form.Label3->text(), "未进行替换操作");
      form.Edit12->setText("王五");
      // The blanks around the placeholder are trimmed before the replacement: both 王五 are replaced
      // and the single space between them is the document's own.
      form.ComboBox1->setCurrentText(" {姓名} ");
      form.BitBtn1->click();
      EXPECT_EQ(form.Label3->text(), "替换成功");
      EXPECT_EQ(ManagerEditor()->forms[0].text, "{姓名} {姓名}");
      form.MenuItem("编辑/替换")->trigger();
      EXPECT_TRUE(form.Panel8->isVisible());
      form.Button2->click();
      EXPECT_EQ(form.Label5->text(), "未进执行");

      window.Memo3->setPlainText("旧的");
      form.PopupMenu1->actions().value(0)->trigger();  // 复制: the buffer gets the clipboard's text
      EXPECT_TRUE(ManagerEditor()->calls.contains("OnEditCopy()"));
      form.MenuItem("格式/下标")->trigger();
      EXPECT_TRUE(ManagerEditor()->calls.contains("SetSelSentenceType(2)"));
      form.MenuItem("工具/填表模式")->trigger();
      EXPECT_EQ(ManagerEditor()->protectType, 2);
    });
    window.NMBGLClick();
  });
  // Needed because the chooser installed above refers to `asked` and `folder`, which end with this
  // function.
  TForm_Mb::SetFileChooser(std::move(previous));
}

// Needs no database and no main window, so it is a plain test and runs once, not once per engine.
TEST(SymbolPickerTest, CellsHoldTheirCharactersAndTheChoiceIsTheClickedOne) {
  TfrmRVInsertSymbol picker;
  // Shown first, because the item rectangles and the mouse click below need a grid that has been
  // laid out.
  picker.show();
  ASSERT_EQ(picker.SymbolGrid->rowCount(), 8);
  ASSERT_EQ(picker.NumberGrid->rowCount(), 8);
  ASSERT_EQ(picker.GreekGrid->rowCount(), 7);
  EXPECT_EQ(picker.SymbolGrid->item(6, 8)->text(), "v");
  EXPECT_EQ(picker.NumberGrid->item(2, 3)->text(), "ⅴ");
  // ⅴ stands before ⅳ in this row. The two checks fix that order, so sorting the row would fail
  // here.
  EXPECT_EQ(picker.NumberGrid->item(2, 4)->text(), "ⅳ");
  EXPECT_EQ(picker.NumberGrid->item(1, 6)->text(), "  ");
  EXPECT_EQ(picker.GreekGrid->item(6, 5)->text(), "︳");
  for (const QStringList* rows :
       {&TfrmRVInsertSymbol::SymbolRows(), &TfrmRVInsertSymbol::NumberRows(), &TfrmRVInsertSymbol::GreekRows()})
    for (const QString& row : *rows) EXPECT_EQ(row.split(' ', Qt::SkipEmptyParts).size(), 10) << row.toStdString();
  // Every column is 24 pixels wide as painted: the cells of a row start 24 pixels apart.
  for (QTableWidget* grid : {picker.SymbolGrid, picker.NumberGrid, picker.GreekGrid})
    for (int column = 0; column < 10; ++column) {
      EXPECT_EQ(grid->columnWidth(column), 24) << column;
      // Column 3, for example, must start at 72. A grid line or margin added to the width would
      // shift the later columns more and more.
      EXPECT_EQ(grid->visualItemRect(grid->item(0, column)).left(), 24 * column) << column;
    }
  EXPECT_FALSE(picker.SymbolChosen);
  EXPECT_EQ(picker.LabelShow->text(), "");
  // The number grid's page has to be the current one before the grid can be clicked.
  picker.PageControl1->setCurrentIndex(1);
  const QRect cell = picker.NumberGrid->visualItemRect(picker.NumberGrid->item(1, 7));
  QTest::mouseClick(picker.NumberGrid->viewport(), Qt::LeftButton, {}, cell.center());
  // A click on a cell only shows its character; the choice counts once the button is pressed,
  // which sets SymbolChosen.
  EXPECT_EQ(picker.LabelShow->text(), "  ");
  picker.Button1->click();
  EXPECT_TRUE(picker.SymbolChosen);
}

// A list loaded anew comes in its statement's order, and the title shows no mark of the sort it had before.
TEST_P(TemplateManagerTest, AListLoadedAnewShowsNoSortMarkOfTheOrderBefore) {
  platform::Connection& db = Db();
  for (const auto& [number, name] : {std::pair{"20240301080000", "乙"}, {"20240302080000", "甲"}, {"20240303080000", "丙"}})
    db.Execute("INSERT INTO KV_Templet (TempletNo, TempletName) VALUES (:n, :t)", {{":n", number}, {":t", name}});
  QTableView view;
  // The list is built on a bare table view without the manager, so only its own handling of the
  // header is tested.
  TemplateList list(db, &view, {{"TempletNo", "编号"}, {"TempletName", "模板名称"}});
  view.show();
  const QString sql = "SELECT TempletNo, TempletName FROM KV_Templet";
  // The last argument names the column to order by; the statement itself has no ORDER BY.
  list.Load(sql, {}, "TempletNo");
  const int name = list.Grid().Rows().Rows().FieldIndex("TempletName");
  // Two real clicks on the title: the first sorts ascending, the second descending. The point lies
  // 5 pixels inside the section's left edge.
  for (int click = 0; click < 2; ++click)
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view.horizontalHeader()->sectionViewportPosition(name) + 5, 5));
  EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), name);
  EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  // The same statement again: the numbers must ascend from the first row to the last, whatever the
  // clicks did to the order.
  list.Load(sql, {}, "TempletNo");
  EXPECT_EQ(list.Value(0, "TempletNo"), "20240301080000");
  EXPECT_EQ(list.Value(2, "TempletNo"), "20240303080000");
  const QHeaderView* header = view.horizontalHeader();
  // Either a hidden indicator or a section of -1 counts as no mark, so the list may clear it in
  // either way.
  EXPECT_FALSE(header->isSortIndicatorShown() && header->sortIndicatorSection() >= 0)
      << "the title marks column " << header->sortIndicatorSection() << " as sorted";
}

// The parameter also reaches the cases through GetParam(), which the one with the refusing
// triggers uses to install them for the right engine.
INSTANTIATE_TEST_SUITE_P(Engines, TemplateManagerTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
