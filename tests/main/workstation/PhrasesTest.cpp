/*
 * Drives the phrase browser Form_XMB and the maintenance form Form_WHXMB through their real
 * widgets and checks what they leave in the table KV_SmallTemplet, once on SQLite and once on
 * PostgreSQL. A test fills the table, registers with OnForm what to do when a form appears, and
 * then opens that form from the main window, so the registered steps run later than they stand in
 * the text. Registration therefore has to come before the opening. Stored texts are compared after
 * deciphering, because enciphering the same text twice gives different hex texts.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "main/workstation/EditorArea.h"
#include "main/workstation/PhraseCipher.h"
#include "main/workstation/PhraseLists.h"
#include "main/workstation/TForm_WHXMB.h"
#include "main/workstation/TForm_XMB.h"
#include "main/workstation/WorkstationSettings.h"
#include "tests/main/workstation/TemplateTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;

// The helpers work with the default phrase key, so a test that configures another key has to
// encipher its own rows.
class PhrasesTest : public test::TemplateFixture {
 protected:
  // holder is the scope a phrase is listed under: an operator, a department, 全院 or 系统. creator is
  // the name that decides who may change or delete it. The two differ for shared phrases.
  void AddPhrase(const QString& xh, const QString& outline, const QString& item, const QString& text,
                 const QString& holder, const QString& creator) {
    // Callers write line breaks as "\r\n", the form in which the table keeps them.
    Insert("KV_SmallTemplet", {{"xh", xh},
                               {"tgmc", outline},
                               {"xmmc", item},
                               {"xmxxnr", EncryptPhraseText(text, QString(WorkstationSettings::kDefaultPhraseKey))},
                               {"HoldOperator", holder},
                               {"Operator", creator}});
  }
  QString StoredText(const QString& xh) {
    return Text("SELECT xmxxnr FROM KV_SmallTemplet WHERE xh = :xh", {{":xh", xh}});
  }
  // A stored text that is not hex cipher text makes this throw PhraseCipherError instead of
  // failing a comparison.
  QString PlainOf(const QString& xh) {
    return DecryptPhraseText(StoredText(xh), QString(WorkstationSettings::kDefaultPhraseKey));
  }
};

// The operator is 张三 of the department 内科. There is one phrase for each of the four scopes, and a
// fifth held by 李四 that must turn up in none of the lists checked here.
TEST_P(PhrasesTest, TheBrowserListsOutlinesByScopeAndInsertsThePlainTextIntoTheRecord) {
  AddPhrase("20240101000001", "查体", "心肺", "心肺听诊无异常\r\n腹软", "张三", "张三");
  AddPhrase("20240101000002", "病史", "既往", "否认肝炎", "内科", "李四");
  AddPhrase("20240101000003", "模板", "系统甲", "系统的短语", "系统", "Manager");
  AddPhrase("20240101000004", "模板", "全院甲", "全院的短语", "全院", "李四");
  AddPhrase("20240101000005", "其它", "别人", "李四自己的", "李四", "李四");
  OnForm("Form_XMB", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_XMB&>(dialog);
    EXPECT_EQ(form.windowTitle(), "小模板");
    QStringList filter;
    for (int i = 0; i < form.ComboBox1->count(); ++i) filter << form.ComboBox1->itemText(i);
    // The order matters to the steps below, which choose by index: 0 is the operator's own phrases
    // and 3 is 系统.
    EXPECT_EQ(filter, (QStringList{"张三", "内科", "全院", "系统"}));
    EXPECT_EQ(test::GridColumn(form.DBGridEh1, "提纲名称"), QStringList{"查体"});
    // The outline 模板 exists under both 系统 and 全院, so the single item listed after the click shows
    // that the browser filters items by scope as well as by outline.
    form.ComboBox1->setCurrentIndex(3);
    ASSERT_EQ(test::GridColumn(form.DBGridEh1, "提纲名称"), QStringList{"模板"});
    // Planted so that the clearing can be seen: clicking an outline must empty the box, as no
    // phrase is chosen yet.
    form.RichEdit1->setPlainText("旧的");
    test::ClickRow(form.DBGridEh1, 0);
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "项目名称"), QStringList{"系统甲"});  // only the chosen scope
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "编号"), QStringList{"20240101000003"});
    EXPECT_TRUE(form.RichEdit1->toPlainText().isEmpty());
    form.ComboBox1->setCurrentIndex(0);
    test::ClickRow(form.DBGridEh1, 0);
    test::ClickRow(form.DBGridEh2, 0);
    // The text box reports line breaks as "\n" although the row holds "\r\n"; the insertion into
    // the record has to turn them back.
    EXPECT_EQ(form.RichEdit1->toPlainText(), "心肺听诊无异常\n腹软");
    form.advtb1->trigger();
  });
  WithMainWindow([&](TForm_Zck& window) {
    QAction* item = window.MenuItem("系统/系统维护/维护小模板");
    ASSERT_TRUE(item->isEnabled());
    // The trigger returns after the browser has closed, so its result and the editor's calls can
    // be checked right below.
    item->trigger();
    EXPECT_EQ(formResults_.value("Form_XMB"), int(QDialog::Accepted));
    test::FakeEditor* record = editors_->Of("MyMemo");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->calls.contains("InsertTextAtCurCaret(心肺听诊无异常\r\n腹软)")) << record->calls.join(", ").toStdString();
    EXPECT_EQ(record->forms[0].text, "心肺听诊无异常\r\n腹软");
  });
}

TEST_P(PhrasesTest, AddingStoresTheEncipheredTextUnderTheClockNumberAndRefusesNoNames) {
  // No row count is -1, so the check at the end fails if the browser's steps did not run.
  int browserOutlines = -1;
  OnForm("Form_XMB", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_XMB&>(dialog);
    form.advtb3->trigger();  // 维护
    // Reached after the maintenance form opened by the line above has closed, so this counts the
    // outlines as reloaded and not those the browser started with.
    browserOutlines = form.Lists().Outlines().RowCount();
  });
  OnForm("Form_WHXMB", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_WHXMB&>(dialog);
    // The two buttons show the mode: here advtb4 is visible and AdvTB7 hidden, while saving a
    // selection as a phrase has it the other way round.
    EXPECT_TRUE(form.advtb4->isVisible());
    EXPECT_FALSE(form.AdvTB7->isVisible());
    form.advtb1->trigger();
    EXPECT_TRUE(form.Panel4->isVisible());
    EXPECT_FALSE(form.Panel1->isVisible());
    QStringList owners;
    for (int i = 0; i < form.ComboBox1->count(); ++i) owners << form.ComboBox1->itemText(i);
    EXPECT_EQ(owners, (QStringList{"张三", "内科", "全院"}));  // never "系统"

    // Both names empty: refused, nothing stored, the add panel stays with an empty text.
    form.RichEdit2->setPlainText("不会保存");
    // advtb2 serves both panels: with Panel4 open it adds a new row, otherwise it saves the change
    // to the phrase shown.
    form.advtb2->trigger();
    EXPECT_EQ(Messages().value(0), "提纲或项目不能为空！");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SmallTemplet"), 0);
    EXPECT_TRUE(form.Panel4->isVisible());
    // Refused names cost the typed text, unlike a refusal by the database, which leaves it in the
    // box.
    EXPECT_TRUE(form.RichEdit2->toPlainText().isEmpty());

    // An outline without an item is stored, the names as typed.
    form.ComboBox3->setEditText(" 查体 ");
    form.RichEdit2->setPlainText("心肺听诊无异常\n腹软");
    form.advtb2->trigger();
    EXPECT_EQ(Messages().value(1), "项目数据保存成功！");
    // The number is the test clock's time, 2024-03-05 09:07:08, written as fourteen digits.
    EXPECT_EQ(Text("SELECT tgmc FROM KV_SmallTemplet WHERE xh = :xh", {{":xh", "20240305090708"}}), " 查体 ");
    EXPECT_EQ(Text("SELECT xmmc FROM KV_SmallTemplet WHERE xh = :xh", {{":xh", "20240305090708"}}), "");
    EXPECT_EQ(Text("SELECT HoldOperator FROM KV_SmallTemplet WHERE xh = :xh", {{":xh", "20240305090708"}}), "张三");
    EXPECT_EQ(Text("SELECT Operator FROM KV_SmallTemplet WHERE xh = :xh", {{":xh", "20240305090708"}}), "张三");
    const QString stored = StoredText("20240305090708");
    // That is 42 hex digits: 2 for the lead byte and 40 for the 18 + 2 bytes of text.
    EXPECT_EQ(stored.size(), 2 + 2 * 20);  // nine characters of two bytes and the kept "\r\n"
    EXPECT_EQ(PlainOf("20240305090708"), "心肺听诊无异常\r\n腹软");
    EXPECT_FALSE(form.Panel4->isVisible());
    EXPECT_TRUE(form.Panel1->isVisible());
    EXPECT_EQ(test::GridColumn(form.DBGridEh1, "提纲名称"), QStringList{" 查体 "});
    // The phrases listed afterwards are those of the trimmed outline, which the blanks typed around it miss.
    EXPECT_EQ(form.Lists().Phrases().RowCount(), 0);

    // The same text again, with an item but no outline, in the same second: another number, another cipher.
    form.advtb1->trigger();
    form.ComboBox4->setEditText("腹部");
    form.RichEdit2->setPlainText("心肺听诊无异常\n腹软");
    form.advtb2->trigger();
    // The clock still gives ...708, which is taken, so the number moves on by one to ...709; the
    // next addition gets ...710.
    EXPECT_EQ(PlainOf("20240305090709"), "心肺听诊无异常\r\n腹软");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SmallTemplet"), 2);

    // The empty text is two hex digits and shows as empty.
    form.advtb1->trigger();
    form.ComboBox3->setEditText("空");
    form.advtb2->trigger();
    EXPECT_EQ(StoredText("20240305090710").size(), 2);
    // No outline is clicked first: after saving, the list already holds the phrases of the outline
    // just used, 空.
    test::ClickRow(form.DBGridEh2, 0);
    EXPECT_EQ(form.Edit4->text(), "20240305090710");
    EXPECT_TRUE(form.RichEdit1->toPlainText().isEmpty());
    form.advtb4->trigger();  // 退出 of maintain mode reloads the browser's outlines
  });
  WithMainWindow([&](TForm_Zck& window) { window.N3Click(); });
  // The three are " 查体 ", the empty outline of the second phrase, and "空".
  EXPECT_EQ(browserOutlines, 3);
  EXPECT_NE(StoredText("20240305090708"), StoredText("20240305090709"));
}

// In this mode the form closes after advtb2 whether the phrase was stored or refused, so a second
// try means opening it again. The same registered steps serve both openings, and attempts tells
// them apart.
TEST_P(PhrasesTest, SavingTheRecordSelectionAsAPhraseCopiesPastesAndClosesAfterEveryAttempt) {
  int attempts = 0;
  OnForm("Form_WHXMB", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_WHXMB&>(dialog);
    ++attempts;
    EXPECT_TRUE(form.Panel4->isVisible());
    EXPECT_EQ(form.RichEdit2->toPlainText(), "选中的病历文字");
    EXPECT_TRUE(form.AdvTB7->isVisible());
    EXPECT_FALSE(form.advtb4->isVisible());
    EXPECT_FALSE(form.advtb3->isVisible());
    EXPECT_FALSE(form.advtb5->isVisible());
    // The first opening leaves both names empty and is refused; the second fills them in and picks
    // the owner at index 1, 内科.
    if (attempts == 2) {
      form.ComboBox3->setEditText("主诉");
      form.ComboBox4->setEditText("咳嗽");
      form.ComboBox1->setCurrentIndex(1);
    }
    form.advtb2->trigger();
  });
  WithMainWindow([&](TForm_Zck& window) {
    // The selection reaches the form by way of the clipboard, which is filled here with the text
    // the form is expected to show.
    QApplication::clipboard()->setText("选中的病历文字");
    window.N5Click();
    EXPECT_EQ(window.PhraseFormMode, "存为模板");
    EXPECT_TRUE(editors_->Of("MyMemo")->calls.contains("OnEditCopy()"));
    EXPECT_EQ(Messages(), QStringList{"提纲或项目不能为空！"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SmallTemplet"), 0);
    window.N5Click();
  });
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(formResults_.value("Form_WHXMB"), int(QDialog::Accepted));
  EXPECT_EQ(Text("SELECT HoldOperator FROM KV_SmallTemplet WHERE tgmc = '主诉'"), "内科");
  // The inner query needs no condition, because the refused first attempt left no row and this is
  // the only one.
  EXPECT_EQ(PlainOf(Text("SELECT xh FROM KV_SmallTemplet")), "选中的病历文字");
}

// Holding a phrase in common gives the right to read it, not to change it. The creator " 张三 " is
// stored with blanks around it and must still count as the operator 张三.
TEST_P(PhrasesTest, OnlyTheCreatorChangesOrDeletesAPhraseSharedWithTheDepartment) {
  AddPhrase("20240101000001", "病史", "李四的", "李四写的", "内科", "李四");
  AddPhrase("20240101000002", "病史", "张三的", "张三写的", "内科", " 张三 ");
  AddPhrase("20240101000003", "病史", "全院的", "全院写的", "全院", "王主任");
  OnForm("Form_WHXMB", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_WHXMB&>(dialog);
    EXPECT_EQ(form.Lists().Outlines().RowCount(), 0);  // nothing of the operator's own
    form.ComboBox2->setCurrentIndex(1);                 // 内科
    ASSERT_EQ(test::GridColumn(form.DBGridEh1, "提纲名称"), QStringList{"病史"});
    test::ClickRow(form.DBGridEh1, 0);
    EXPECT_EQ(form.Edit3->text(), "病史");
    // Unlike the browser, this form lists the outline's items across scopes: 全院的 appears although
    // 内科 is chosen.
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "项目名称"), (QStringList{"李四的", "张三的", "全院的"}));

    test::ClickRow(form.DBGridEh2, 0);
    EXPECT_EQ(form.RichEdit1->toPlainText(), "李四写的");
    form.RichEdit1->setPlainText("张三改的");
    form.advtb2->trigger();
    EXPECT_EQ(Messages().value(0), "您无权修改此并保存此病历！\n李四有删修改并保存此病历的权限");
    EXPECT_EQ(PlainOf("20240101000001"), "李四写的");
    form.advtb3->trigger();
    EXPECT_EQ(Messages().value(1), "您无权删除此项目！只有维护此模板的操作员有此权限");
    // The style also carries the button flags, so the mask is needed to compare the icon alone.
    EXPECT_EQ(Ws().Messages().Messages().back().style & platform::MB_ICONMASK, platform::MB_ICONWARNING);

    test::ClickRow(form.DBGridEh2, 1);
    form.RichEdit1->setPlainText("张三改的");
    form.advtb2->trigger();
    EXPECT_EQ(Messages().value(2), "项目数据保存成功！");
    EXPECT_EQ(PlainOf("20240101000002"), "张三改的");
    EXPECT_EQ(Text("SELECT xmmc FROM KV_SmallTemplet WHERE xh = '20240101000002'"), "张三的");

    // One queued answer serves one question. The second deletion finds none queued and goes ahead
    // on the default answer.
    Ws().Messages().QueueAnswer(platform::IDCANCEL);
    form.advtb3->trigger();
    EXPECT_EQ(Messages().value(3), "您确定要删除此记录吗？");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SmallTemplet"), 3);
    form.advtb3->trigger();
    // Index 5, because the confirmation is asked twice: 3 is the cancelled question, 4 the
    // repeated one and 5 the success.
    EXPECT_EQ(Messages().value(5), "删除成功");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SmallTemplet WHERE xh = '20240101000002'"), 0);
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "项目名称"), (QStringList{"李四的", "全院的"}));
    EXPECT_TRUE(form.RichEdit1->toPlainText().isEmpty());
  });
  WithMainWindow([&](TForm_Zck& window) {
    // The form is built directly here, so the test sets the mode that the menu handlers would
    // otherwise set, and does so before construction.
    window.PhraseFormMode = "模板维护";
    TForm_WHXMB form(window, nullptr, &window);
    ShowModal(form);
  });
}

// 保存 and 删除 act on the phrase whose text the box shows, as stored: none after an outline is clicked, the clicked
// one after the grid's cursor moved to another, none when another workstation deleted it, and the creator as the
// table holds it now. Characters the code page cannot hold are refused by name, not dropped.
TEST_P(PhrasesTest, ChangesAndDeletesActOnThePhraseShownAsStored) {
  AddPhrase("20240101000001", "病史", "甲", "甲的内容", "张三", "张三");
  AddPhrase("20240101000002", "病史", "乙", "乙的内容", "张三", "张三");
  AddPhrase("20240101000003", "病史", "丙", "丙的内容", "张三", "张三");
  OnForm("Form_WHXMB", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_WHXMB&>(dialog);
    ASSERT_EQ(test::GridColumn(form.DBGridEh1, "提纲名称"), QStringList{"病史"});
    test::ClickRow(form.DBGridEh1, 0);
    // Clicking the outline chose no phrase, so this text belongs to no row and both buttons must
    // refuse.
    test::TypeText(form.RichEdit1, "无处可写");
    form.advtb2->trigger();
    form.advtb3->trigger();
    EXPECT_EQ(Messages(), (QStringList{"请先选择要修改的项目！", "请先选择要删除的项目！"}));
    Ws().Messages().Clear();

    test::ClickRow(form.DBGridEh2, 1);  // 乙
    ASSERT_EQ(form.RichEdit1->toPlainText(), "乙的内容");
    form.DBGridEh2->setFocus();
    QTest::keyClick(form.DBGridEh2, Qt::Key_Up);  // the grid's cursor on 甲, the box still 乙's
    ASSERT_EQ(form.Lists().CurrentPhrase("xmmc"), "甲");
    form.RichEdit1->setFocus();
    // Moves the caret to the end, so that the typed text is appended to 乙's content and not put in
    // front of it.
    QTest::keyClick(form.RichEdit1, Qt::Key_End, Qt::ControlModifier);
    test::TypeText(form.RichEdit1, "补充");
    form.advtb2->trigger();
    EXPECT_EQ(Messages(), QStringList{"项目数据保存成功！"});
    EXPECT_EQ(PlainOf("20240101000001"), "甲的内容");
    EXPECT_EQ(PlainOf("20240101000002"), "乙的内容补充");
    Ws().Messages().Clear();

    // The character takes two UTF-16 units in a QString, and the message must name it whole. The
    // box keeps the text, so it can be corrected.
    test::TypeText(form.RichEdit1, "𠀀");  // outside code page 936
    form.advtb2->trigger();
    EXPECT_EQ(Messages(), QStringList{"以下字符不能保存：𠀀\n请删除或改写后再保存！"});
    EXPECT_EQ(PlainOf("20240101000002"), "乙的内容补充");
    Ws().Messages().Clear();

    // Another workstation gives 丙 to 李四 after it was shown here: the change is refused as his.
    test::ClickRow(form.DBGridEh2, 2);
    // The statement bypasses the form, whose list was loaded while 张三 was the creator. The
    // refusals show that the creator is read again before writing.
    Db().Execute("UPDATE KV_SmallTemplet SET Operator = '李四' WHERE xh = '20240101000003'");
    test::TypeText(form.RichEdit1, "改");
    form.advtb2->trigger();
    form.advtb3->trigger();
    EXPECT_EQ(Messages(), (QStringList{"您无权修改此并保存此病历！\n李四有删修改并保存此病历的权限",
                                      "您无权删除此项目！只有维护此模板的操作员有此权限"}));
    EXPECT_EQ(PlainOf("20240101000003"), "丙的内容");
    Ws().Messages().Clear();

    // Another workstation deletes 甲 after it was shown here.
    test::ClickRow(form.DBGridEh2, 0);
    Db().Execute("DELETE FROM KV_SmallTemplet WHERE xh = '20240101000001'");
    test::TypeText(form.RichEdit1, "改");
    form.advtb2->trigger();
    EXPECT_EQ(Messages(), QStringList{"此项目已被其他用户删除！"});
    // A save that finds its row gone also reloads the list, so row 0 is 乙 in the next step.
    EXPECT_EQ(test::GridColumn(form.DBGridEh2, "项目名称"), (QStringList{"乙", "丙"}));
    Ws().Messages().Clear();
    test::ClickRow(form.DBGridEh2, 0);
    Db().Execute("DELETE FROM KV_SmallTemplet WHERE xh = '20240101000002'");
    form.advtb3->trigger();
    // This is the sole message: the missing row is noticed before the user is asked to confirm the
    // deletion.
    EXPECT_EQ(Messages(), QStringList{"此项目已被其他用户删除！"});
  });
  WithMainWindow([&](TForm_Zck& window) {
    window.PhraseFormMode = "模板维护";
    TForm_WHXMB form(window, nullptr, &window);
    ShowModal(form);
  });
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SmallTemplet"), 1);
  EXPECT_EQ(PlainOf("20240101000003"), "丙的内容");
}

// The database refuses adding, changing and deleting a phrase: each time the message says why, "项目数据保存成功！"
// and "删除成功" are not shown, and the table holds what it held; the typed text stays in its box.
TEST_P(PhrasesTest, PhraseWritesTheDatabaseRefusesAreReportedAndChangeNothing) {
  AddPhrase("20240101000001", "病史", "张三的", "张三写的", "张三", "张三");
  // The triggers come after the phrase above is added, since the INSERT trigger would refuse that
  // row too.
  for (const char* event : {"INSERT", "UPDATE", "DELETE"})
    test::InstallRefusingTrigger(Db(), GetParam(), QString("refuse_phrase_%1").arg(QString(event).toLower()), event,
                                 "KV_SmallTemplet", "磁盘已满");
  QStringList refusals;
  OnForm("Form_WHXMB", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_WHXMB&>(dialog);
    const auto refused = [&] {
      // Takes the last message, as a deletion puts its question first. With no message at all,
      // value(-1) yields an empty string, which fails the check for the reason further down.
      refusals << Messages().value(Messages().size() - 1);
      Ws().Messages().Clear();
    };
    form.advtb1->trigger();
    form.ComboBox3->setEditText("查体");
    form.RichEdit2->setPlainText("心肺听诊无异常");
    form.advtb2->trigger();
    refused();
    EXPECT_TRUE(form.Panel4->isVisible());
    // The text survives the refusal, so the user can try again without typing it anew.
    EXPECT_EQ(form.RichEdit2->toPlainText(), "心肺听诊无异常");

    form.advtb5->trigger();  // 取消
    ASSERT_EQ(test::GridColumn(form.DBGridEh1, "提纲名称"), QStringList{"病史"});
    test::ClickRow(form.DBGridEh1, 0);
    test::ClickRow(form.DBGridEh2, 0);
    form.RichEdit1->setPlainText("张三改的");
    form.advtb2->trigger();
    refused();
    EXPECT_EQ(form.RichEdit1->toPlainText(), "张三改的");

    form.advtb3->trigger();  // asks first, then the refused deletion
    refused();
  });
  WithMainWindow([&](TForm_Zck& window) {
    window.PhraseFormMode = "模板维护";
    TForm_WHXMB form(window, nullptr, &window);
    ShowModal(form);
  });
  // Three refusals also prove that the form's steps ran to the end; the loop below would pass on
  // an empty list.
  ASSERT_EQ(refusals.size(), 3);
  for (const QString& message : refusals) EXPECT_TRUE(message.contains("磁盘已满")) << message.toStdString();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SmallTemplet"), 1);
  EXPECT_EQ(PlainOf("20240101000001"), "张三写的");
}

// 无内容 is not hex, so deciphering raises an error. The browser must turn it into one error message
// and an empty box.
TEST_P(PhrasesTest, AStoredTextThatIsNoCipherTextIsReportedAndShowsNothing) {
  Insert("KV_SmallTemplet", {{"xh", "20240101000001"}, {"tgmc", "坏的"}, {"xmmc", "x"}, {"xmxxnr", "无内容"},
                             {"HoldOperator", "张三"}, {"Operator", "张三"}});
  OnForm("Form_XMB", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_XMB&>(dialog);
    test::ClickRow(form.DBGridEh1, 0);
    test::ClickRow(form.DBGridEh2, 0);
    EXPECT_TRUE(form.RichEdit1->toPlainText().isEmpty());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Ws().Messages().Messages().back().style & platform::MB_ICONMASK, platform::MB_ICONERROR);
  });
  WithMainWindow([&](TForm_Zck& window) { window.N2Click(); });
}

TEST_P(PhrasesTest, ThePhraseKeyIsASettingOfTheInstallation) {
  // Set before the window opens. The comma belongs to the key: if the setting were split there,
  // the phrase would not decipher to the expected text.
  test::WorkstationFixture::SetSetting("Ciphers", "PhraseKey", "another,key");
  Insert("KV_SmallTemplet", {{"xh", "20240101000001"}, {"tgmc", "键"}, {"xmmc", "x"},
                             {"xmxxnr", EncryptPhraseText(QString("另一把钥匙"), QString("another,key"))},
                             {"HoldOperator", "张三"}, {"Operator", "张三"}});
  OnForm("Form_XMB", [&](QDialog& dialog) {
    auto& form = static_cast<TForm_XMB&>(dialog);
    test::ClickRow(form.DBGridEh1, 0);
    test::ClickRow(form.DBGridEh2, 0);
    EXPECT_EQ(form.RichEdit1->toPlainText(), "另一把钥匙");
  });
  WithMainWindow([&](TForm_Zck& window) { window.N2Click(); });
}

INSTANTIATE_TEST_SUITE_P(Engines, PhrasesTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
