/*
 * Works the writing assistant as an operator would and checks the messages it shows and the
 * KV_WriteHelp rows it leaves, on SQLite and on PostgreSQL. SetUp stores four texts; WithAssistant
 * registers a test's body for the form and then opens the form from the main window's menu, so the
 * body runs while the form is up. Messages pile up in order until cleared, so a test either checks
 * them by position or clears them between steps.
 */
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/workstation/TForm_Sxzs.h"
#include "tests/main/workstation/TemplateTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;

class WritingAssistantTest : public test::TemplateFixture {
 protected:
  // The holder decides in which scope a text is listed: an operator such as 张三, the department 内科,
  // or 全院. The creator decides who may change or delete it, so the two can differ.
  void AddText(const QString& number, const QString& key, const QString& description, const QString& note,
               const QString& holder, const QString& creator) {
    Insert("KV_WriteHelp", {{"TempletNo", number}, {"HelpKey", key}, {"Help", description}, {"HelpNote", note},
                            {"HoldOperator", holder}, {"Operator", creator}});
  }
  void SetUp() override {
    test::TemplateFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself
    // before it writes to the database.
    if (IsSkipped()) return;
    // The first two texts share a key word under RadioButton1, the third is listed under
    // RadioButton2 and the fourth under RadioButton3. The tests rely on these numbers and on the
    // total of four.
    AddText("20240101000001", "主诉", "咳嗽", "咳嗽三天\r\n伴发热", "张三", "张三");
    AddText("20240101000002", "主诉", "腹痛", "腹痛一天", "张三", "张三");
    AddText("20240101000003", "查体", "心肺", "心肺无异常", "内科", "李四");
    AddText("20240101000004", "这是一个很长的关键字", "长", "长的", "全院", "李四");
  }
  // Runs `act` on the writing assistant opened from the main window's menu.
  void WithAssistant(const std::function<void(TForm_Sxzs&)>& act) {
    // The handler is registered before the menu item is triggered, because triggering it opens the
    // form. The cast relies on the form named Form_Sxzs being a TForm_Sxzs.
    OnForm("Form_Sxzs", [&](QDialog& dialog) { act(static_cast<TForm_Sxzs&>(dialog)); });
    WithMainWindow([](TForm_Zck& window) {
      QAction* item = window.MenuItem("病历/书写助手");
      ASSERT_TRUE(item->isEnabled());
      item->trigger();
    });
  }
  static void Click(TForm_Sxzs& form, QTreeWidgetItem* node) {
    // A failed assertion here returns from Click only; the calling test goes on with its next
    // line.
    ASSERT_NE(node, nullptr);
    form.TreeView1->setCurrentItem(node);
    // visualItemRect is in viewport coordinates, so the click is sent to the viewport and not to
    // the tree widget.
    QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, {},
                      form.TreeView1->visualItemRect(node).center());
  }
};

TEST_P(WritingAssistantTest, TheTreeShowsKeyWordsAndTextsOfTheCheckedScope) {
  WithAssistant([&](TForm_Sxzs& form) {
    EXPECT_FALSE(form.ToolButton7->isVisible());
    EXPECT_FALSE(form.Edit1->isEnabled());
    // Both of 张三's texts have the key word 主诉, so the tree has one top node with two children.
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* key = form.TreeView1->topLevelItem(0);
    EXPECT_EQ(key->text(0), "主诉");
    EXPECT_EQ(test::ChildTexts(key).size(), 2);
    EXPECT_TRUE(test::ChildTexts(key).contains("咳嗽:20240101000001"));
    form.TreeView1->expandAll();
    // The child is looked up by its text, so the order of the texts does not matter. If it is
    // absent, indexOf gives -1, child returns null and Click reports it.
    Click(form, key->child(test::ChildTexts(key).indexOf("咳嗽:20240101000001")));
    EXPECT_EQ(form.Edit1->text(), "主诉");
    EXPECT_EQ(form.Edit2->text(), "咳嗽");
    EXPECT_EQ(form.Edit3->text(), "20240101000001");
    // The note is stored with "\r\n", while the text box gives its line breaks back as "\n".
    EXPECT_EQ(form.Memo1->toPlainText(), "咳嗽三天\n伴发热");

    QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 1);
    Click(form, form.TreeView1->topLevelItem(0));  // a key word: no number, the text box keeps its text
    EXPECT_EQ(form.Edit1->text(), "查体");
    EXPECT_EQ(form.Edit2->text(), "");
    EXPECT_EQ(form.Memo1->toPlainText(), "咳嗽三天\n伴发热");

    QTest::mouseClick(form.RadioButton3, Qt::LeftButton);
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 1);
    // The key word's ten characters take two bytes each. Five bytes hold 这 and 是 whole and half of
    // 一, and that half is dropped.
    Click(form, form.TreeView1->topLevelItem(0));  // 20 bytes: the first five, without half a character
    EXPECT_EQ(form.Edit2->text(), "这是");
  });
}

TEST_P(WritingAssistantTest, ANewTextNeedsAllThreeBoxesAndADescriptionNoOtherTextHas) {
  WithAssistant([&](TForm_Sxzs& form) {
    // The scope chosen here ends up in the new row: its HoldOperator is expected to be 内科.
    QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
    form.ToolButton1->trigger();
    EXPECT_TRUE(form.Edit1->isEnabled());
    EXPECT_TRUE(form.Edit2->isEnabled());
    // Only the key word is filled in, so the first save is turned down. The blanks around it are
    // there to show that the stored value is trimmed.
    form.Edit1->setText(" 现病史 ");
    form.ToolButton2->trigger();
    EXPECT_EQ(Messages().value(0), "信息不全,请重新录入！");
    form.Edit2->setText("腹痛");  // another operator's scope has it
    // The outer blanks and the last line break are to disappear and the inner break is to be
    // stored as "\r\n", giving "第一行\r\n第二行".
    form.Memo1->setPlainText("  第一行\n第二行  \n");
    form.ToolButton2->trigger();
    EXPECT_EQ(Messages().value(1), "说明不能重复，请修改说明！");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_WriteHelp"), 4);
    // The key word and the note are still in their boxes after the two refused saves, so only the
    // description has to be replaced.
    form.Edit2->setText(" 新的说明 ");
    form.ToolButton2->trigger();
    EXPECT_EQ(Messages().value(2), "档案保存成功！");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_WriteHelp WHERE TempletNo = '20240305090708' AND HelpKey = '现病史' "
                    "AND Help = '新的说明' AND HoldOperator = '内科' AND Operator = '张三'"),
              1);
    EXPECT_EQ(Text("SELECT HelpNote FROM KV_WriteHelp WHERE TempletNo = '20240305090708'"), "第一行\r\n第二行");
    EXPECT_TRUE(form.Edit1->text().isEmpty() && form.Edit2->text().isEmpty() && form.Memo1->toPlainText().isEmpty());
    // The department's scope now has two key words, 查体 from SetUp and the new 现病史.
    EXPECT_EQ(form.TreeView1->topLevelItemCount(), 2);
  });
}

TEST_P(WritingAssistantTest, OnlyTheWriterChangesOrDeletesAText) {
  WithAssistant([&](TForm_Sxzs& form) {
    // Nothing has been clicked in the tree yet, so the request fails on the selection before any
    // right is checked.
    form.ToolButton4->trigger();
    EXPECT_EQ(Messages().value(0), "不正确的选择方式！");
    QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
    form.TreeView1->expandAll();
    // The department's only text was written by 李四, so 张三 sees it but may neither change nor
    // delete it.
    Click(form, form.TreeView1->topLevelItem(0)->child(0));
    form.ToolButton4->trigger();
    EXPECT_EQ(Messages().value(1), "你无权修改此记录！！！");
    EXPECT_FALSE(form.ToolButton7->isVisible());
    form.ToolButton3->trigger();
    EXPECT_EQ(Messages().value(2), "你无权删除此记录！！！");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_WriteHelp"), 4);

    QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
    form.TreeView1->expandAll();
    QTreeWidgetItem* key = form.TreeView1->topLevelItem(0);
    Click(form, key->child(test::ChildTexts(key).indexOf("腹痛:20240101000002")));
    form.ToolButton4->trigger();
    EXPECT_TRUE(form.ToolButton7->isVisible());
    // While a change is open, adding and deleting are locked and the key word stays fixed; the
    // description can be edited.
    EXPECT_FALSE(form.ToolButton1->isEnabled());
    EXPECT_FALSE(form.ToolButton3->isEnabled());
    EXPECT_FALSE(form.Edit1->isEnabled());
    EXPECT_TRUE(form.Edit2->isEnabled());
    form.Edit2->setText("咳嗽");  // a change may repeat another text's description
    form.Memo1->setPlainText("腹痛两天");
    form.ToolButton7->trigger();
    EXPECT_EQ(Messages().value(3), "修改成功！");
    EXPECT_EQ(Text("SELECT Help FROM KV_WriteHelp WHERE TempletNo = '20240101000002'"), "咳嗽");
    EXPECT_EQ(Text("SELECT HelpNote FROM KV_WriteHelp WHERE TempletNo = '20240101000002'"), "腹痛两天");
    EXPECT_FALSE(form.ToolButton7->isVisible());
    EXPECT_TRUE(form.ToolButton1->isEnabled());

    form.TreeView1->expandAll();
    // The node is fetched again because the tree now shows the saved description, and the item
    // held from before the save may no longer exist.
    key = form.TreeView1->topLevelItem(0);
    // Two texts are now described as 咳嗽, and only the number tells them apart.
    Click(form, key->child(test::ChildTexts(key).indexOf("咳嗽:20240101000002")));
    // The queued answer serves the first question alone. That question is message 4; the second
    // deletion asks again as message 5 and reports success as message 6.
    Ws().Messages().QueueAnswer(platform::IDCANCEL);
    form.ToolButton3->trigger();
    EXPECT_EQ(Messages().value(4), "确定要删除吗？");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_WriteHelp"), 4);
    form.ToolButton3->trigger();
    EXPECT_EQ(Messages().value(6), "删除成功！！！");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_WriteHelp WHERE TempletNo = '20240101000002'"), 0);
  });
}

// 保存 of a change writes the text 修改 was granted for, as the table holds it then: not another operator's text
// clicked since, not a text another workstation deleted or gave to another operator; each is said, nothing stored.
TEST_P(WritingAssistantTest, AChangeIsSavedOnlyIntoTheTextItWasGrantedForAsStored) {
  // This text is listed among 张三's but was written by 李四, so it can be clicked right beside a text
  // that 张三 may change.
  AddText("20240101000005", "主诉", "头痛", "头痛一天", "张三", "李四");
  const auto note = [this](const char* number) {
    return Text("SELECT HelpNote FROM KV_WriteHelp WHERE TempletNo = :n", {{":n", QString(number)}});
  };
  WithAssistant([&](TForm_Sxzs& form) {
    QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
    const auto clickText = [&](const char* shown) {
      form.TreeView1->expandAll();
      QTreeWidgetItem* key = form.TreeView1->topLevelItem(0);
      const int index = test::ChildTexts(key).indexOf(shown);
      // The assertion leaves only this lambda, but it names the missing text, which a null node in
      // Click would not.
      ASSERT_GE(index, 0) << shown;
      Click(form, key->child(index));
    };
    const auto typeNote = [&](const char* text) {
      form.Memo1->setFocus();
      // The cursor goes to the end first, so the typed character is added to the note. Typing
      // sends real input events to the box, unlike setPlainText.
      QTest::keyClick(form.Memo1, Qt::Key_End, Qt::ControlModifier);
      test::TypeText(form.Memo1, text);
    };
    clickText("腹痛:20240101000002");
    form.ToolButton4->trigger();
    // The change was granted for number 20240101000002, but the selection is now 20240101000005.
    // The save must touch neither and must end the change.
    clickText("头痛:20240101000005");  // 李四's
    typeNote("改");
    form.ToolButton7->trigger();
    EXPECT_EQ(Messages(), QStringList{"您已选择了另一条记录，修改未保存！\n请对要修改的记录重新点击“修改”"});
    EXPECT_FALSE(form.ToolButton7->isVisible());
    EXPECT_EQ(note("20240101000005"), "头痛一天");
    EXPECT_EQ(note("20240101000002"), "腹痛一天");
    Ws().Messages().Clear();

    clickText("腹痛:20240101000002");
    form.ToolButton4->trigger();
    // Stands for another workstation giving the text away after the change was granted; the save
    // has to go by the stored operator, not by the earlier grant.
    Db().Execute("UPDATE KV_WriteHelp SET Operator = '李四' WHERE TempletNo = '20240101000002'");
    typeNote("改");
    form.ToolButton7->trigger();
    EXPECT_EQ(Messages(), QStringList{"你无权修改此记录！！！"});
    EXPECT_EQ(note("20240101000002"), "腹痛一天");
    Db().Execute("UPDATE KV_WriteHelp SET Operator = '张三' WHERE TempletNo = '20240101000002'");
    Ws().Messages().Clear();

    // 修改 is not triggered again: the change opened in the step before is still pending, and its
    // save now finds no row.
    Db().Execute("DELETE FROM KV_WriteHelp WHERE TempletNo = '20240101000002'");
    form.ToolButton7->trigger();
    EXPECT_EQ(Messages(), QStringList{"此记录已被其他用户删除，修改未保存！"});
    EXPECT_FALSE(form.ToolButton7->isVisible());
    Ws().Messages().Clear();

    clickText("咳嗽:20240101000001");
    // The tree still lists the text when its row goes, so the deletion meets a missing row;
    // afterwards the tree has dropped both deleted texts.
    Db().Execute("DELETE FROM KV_WriteHelp WHERE TempletNo = '20240101000001'");
    form.ToolButton3->trigger();
    EXPECT_EQ(Messages(), QStringList{"此记录已被其他用户删除！"});
    form.TreeView1->expandAll();
    EXPECT_EQ(test::ChildTexts(form.TreeView1->topLevelItem(0)), QStringList{"头痛:20240101000005"});
  });
  // Five texts less the two deleted directly in the table leave three.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_WriteHelp"), 3);
}

// The database refuses a new text, a change and a deletion: each says why, none is reported as done, and the
// table holds what it held.
TEST_P(WritingAssistantTest, WritesTheDatabaseRefusesAreReportedAndChangeNothing) {
  // The triggers go in after SetUp has stored its texts, since the one on INSERT would refuse
  // those too. Each needs its own name, such as refuse_help_insert.
  for (const char* event : {"INSERT", "UPDATE", "DELETE"})
    test::InstallRefusingTrigger(Db(), GetParam(), QString("refuse_help_%1").arg(QString(event).toLower()), event,
                                 "KV_WriteHelp", "磁盘已满");
  WithAssistant([&](TForm_Sxzs& form) {
    const auto refused = [&](const char* what) {
      ASSERT_FALSE(Messages().isEmpty()) << what;
      // The last message is examined because a deletion asks its question first. Clearing
      // afterwards keeps an old refusal from satisfying the next check.
      EXPECT_TRUE(Messages().last().contains("磁盘已满")) << what << ": " << Messages().join("|").toStdString();
      Ws().Messages().Clear();
    };
    form.ToolButton1->trigger();
    form.Edit1->setText("现病史");
    form.Edit2->setText("新的说明");
    form.Memo1->setPlainText("新的内容");
    form.ToolButton2->trigger();
    refused("new text");
    EXPECT_EQ(form.Memo1->toPlainText(), "新的内容");  // the typed text is still there to save again

    QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
    form.TreeView1->expandAll();
    QTreeWidgetItem* key = form.TreeView1->topLevelItem(0);
    Click(form, key->child(test::ChildTexts(key).indexOf("腹痛:20240101000002")));
    form.ToolButton3->trigger();  // asks, then the refused deletion
    refused("deletion");

    form.TreeView1->expandAll();
    key = form.TreeView1->topLevelItem(0);
    Click(form, key->child(test::ChildTexts(key).indexOf("腹痛:20240101000002")));
    form.ToolButton4->trigger();
    form.Memo1->setPlainText("腹痛两天");
    form.ToolButton7->trigger();
    refused("change");
    EXPECT_TRUE(form.ToolButton7->isVisible());  // still changing: the change can be saved again
  });
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_WriteHelp"), 4);
  EXPECT_EQ(Text("SELECT HelpNote FROM KV_WriteHelp WHERE TempletNo = '20240101000002'"), "腹痛一天");
}

TEST_P(WritingAssistantTest, UsingATextReplacesEveryPlaceholderOfItsKeyWordWithoutRegardToCase) {
  WithAssistant([&](TForm_Sxzs& form) {
    test::FakeEditor* record = editors_->Of("MyMemo");
    ASSERT_NE(record, nullptr);
    // Only the key word in braces is a placeholder: both {主诉} are replaced, the plain 主诉 at the
    // start stays, and {Ab} and {aB} wait for another key word.
    record->forms[0].text = "主诉：{主诉}。{Ab}与{aB}，再述{主诉}";
    form.TreeView1->expandAll();
    QTreeWidgetItem* key = form.TreeView1->topLevelItem(0);
    Click(form, key->child(test::ChildTexts(key).indexOf("咳嗽:20240101000001")));
    form.ToolButton9->trigger();
    EXPECT_EQ(Messages().value(0), "引用成功！");
    // The inserted note has the stored "\r\n", not the "\n" the text box shows.
    EXPECT_EQ(record->forms[0].text, "主诉：咳嗽三天\r\n伴发热。{Ab}与{aB}，再述咳嗽三天\r\n伴发热");
    // The boxes are filled directly, without a stored text behind them: the key word "ab" has to
    // match both {Ab} and {aB}.
    form.Edit1->setText("ab");
    form.Memo1->setPlainText("x");
    form.ToolButton9->trigger();
    EXPECT_EQ(record->forms[0].text, "主诉：咳嗽三天\r\n伴发热。x与x，再述咳嗽三天\r\n伴发热");
    EXPECT_TRUE(record->calls.contains("ReplaceAllText({ab}|x|0)"));
    EXPECT_EQ(formResults_.size(), 0);  // the form stays open
  });
}

// Each test runs once per engine and carries the engine's name, so a failure shows which database
// it happened on.
INSTANTIATE_TEST_SUITE_P(Engines, WritingAssistantTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
