/*
 * Checks the window for treatment plans: a tree of units and diseases for the chosen type, the
 * plan text deciphered on a click, and the actions that encipher and decipher. Tests store their
 * plans first, then open the window through the main window's menu and act on it from a callback.
 * Results are read from the memos, the recorded messages and the table itself. Plans are
 * enciphered here with the same key the window uses, so both sides must agree on it.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/workstation/PhraseCipher.h"
#include "main/workstation/TForm_ClinicProgram.h"
#include "main/workstation/WorkstationSettings.h"
#include "tests/main/workstation/TemplateTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;

const QString kPlanKey = WorkstationSettings::kDefaultPlanKey;

class ClinicProgramTest : public test::TemplateFixture {
 protected:
  // Stores the content exactly as given, so the caller decides whether a plan is enciphered or
  // plain.
  void AddPlan(const QString& type, const QString& unit, const QString& disease, const QString& content) {
    Insert("KV_ClinicProgram", {{"UnitType", type}, {"UnitName", unit}, {"JiBingMingCheng", disease},
                                {"Content", content}});
  }
  // The callback is registered before the menu item is triggered, because triggering opens the
  // dialog on which it has to run. The cast is unchecked and relies on the form name belonging to
  // this one type.
  void WithPlans(const std::function<void(TForm_ClinicProgram&)>& act) {
    OnForm("Form_ClinicProgram", [&](QDialog& dialog) { act(static_cast<TForm_ClinicProgram&>(dialog)); });
    WithMainWindow([](TForm_Zck& window) {
      QAction* item = window.MenuItem("工具/诊疗方案");
      ASSERT_TRUE(item->isEnabled());
      item->trigger();
    });
  }
  // Clicks at the centre of the node's rectangle, which exists just for visible nodes, so the
  // parent has to be expanded first. The assertion for a missing node leaves this helper only; the
  // calling test goes on.
  static void Click(TForm_ClinicProgram& form, QTreeWidgetItem* node) {
    ASSERT_NE(node, nullptr);
    form.TreeView1->setCurrentItem(node);
    QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, {},
                      form.TreeView1->visualItemRect(node).center());
  }
  // Matches the whole text and returns null when the unit has no such disease, which Click reports
  // as a failure.
  static QTreeWidgetItem* Child(QTreeWidgetItem* unit, const QString& text) {
    const int index = test::ChildTexts(unit).indexOf(text);
    return index < 0 ? nullptr : unit->child(index);
  }
};

TEST_P(ClinicProgramTest, TheTreeGroupsDiseasesByUnitAndShowsEachUnitsOwnPlan) {
  // 肺炎 exists in two units with different texts, so a window that looked plans up by disease alone
  // would show the wrong one.
  AddPlan("西医", "呼吸科", "肺炎", EncryptPhraseText(QString("呼吸科的肺炎方案\r\n第二行"), kPlanKey));
  AddPlan("西医", "儿科", "肺炎", EncryptPhraseText(QString("儿科的肺炎方案"), kPlanKey));
  AddPlan("西医", "儿科", "腹泻", EncryptPhraseText(QString("腹泻方案"), kPlanKey));
  AddPlan("中医", "内科", "咳嗽", EncryptPhraseText(QString("止咳方"), kPlanKey));
  WithPlans([&](TForm_ClinicProgram& form) {
    EXPECT_EQ(form.ComboBox1->currentText(), "西医");
    EXPECT_TRUE(form.Memo2->isReadOnly());
    // Three plans of type 西医 lie in two units; the 中医 plan must not be counted.
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 2);
    QTreeWidgetItem* children = form.TreeView1->topLevelItem(0);
    QTreeWidgetItem* lungs = form.TreeView1->topLevelItem(1);
    EXPECT_EQ(children->text(0), "儿科");  // units by name
    EXPECT_EQ(lungs->text(0), "呼吸科");
    // The image follows the node's state: 0 for a closed unit, 1 for an open one, 2 for a disease.
    EXPECT_EQ(TForm_ClinicProgram::NodeImageIndex(children), 0);
    form.TreeView1->expandAll();
    EXPECT_EQ(TForm_ClinicProgram::NodeImageIndex(children), 1);
    EXPECT_EQ(children->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(TForm_ClinicProgram::NodeImageIndex(Child(children, "肺炎")), 2);

    Click(form, Child(lungs, "肺炎"));
    // The stored "\r\n" comes back as "\n", which is how the text widget returns line ends.
    EXPECT_EQ(form.Memo2->toPlainText(), "呼吸科的肺炎方案\n第二行");
    EXPECT_TRUE(LooksEnciphered(form.Memo1->toPlainText()));
    Click(form, Child(children, "肺炎"));
    EXPECT_EQ(form.Memo2->toPlainText(), "儿科的肺炎方案");
    // A unit has no plan of its own, so the text of the plan shown before must disappear.
    Click(form, children);
    EXPECT_TRUE(form.Memo2->toPlainText().isEmpty());

    // Changing the type fills the tree anew, so the node pointers taken above must not be used
    // after this.
    form.ComboBox1->setCurrentText("中医");
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(form.TreeView1->topLevelItem(0)->text(0), "内科");
  });
}

// Plans whose texts an older installation stored with blanks around them are listed once and shown.
TEST_P(ClinicProgramTest, PlansStoredWithBlanksAroundTheirTextsAreListedOnceAndShown) {
  // The type, unit and disease all carry blanks. The unit has to merge with the clean one below,
  // and the click on the trimmed disease still has to find this row.
  AddPlan("西医 ", "呼吸科  ", "肺炎 ", EncryptPhraseText(QString("肺炎方案"), kPlanKey));
  AddPlan("西医", "呼吸科", "哮喘", EncryptPhraseText(QString("哮喘方案"), kPlanKey));
  WithPlans([&](TForm_ClinicProgram& form) {
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* unit = form.TreeView1->topLevelItem(0);
    EXPECT_EQ(unit->text(0), "呼吸科");
    QStringList diseases = test::ChildTexts(unit);
    diseases.sort();  // in the order the database returns them
    EXPECT_EQ(diseases, (QStringList{"哮喘", "肺炎"}));
    form.TreeView1->expandAll();
    Click(form, Child(unit, "肺炎"));
    EXPECT_EQ(form.Memo2->toPlainText(), "肺炎方案");
  });
}

TEST_P(ClinicProgramTest, TheOneTimeConversionEnciphersPlainTextsOnceOnly) {
  // Plain text with a bare "\n", which the conversion turns into "\r\n" before enciphering.
  AddPlan("西医", "呼吸科", "哮喘", "哮喘方案\n吸入治疗");
  const QString already = EncryptPhraseText(QString("已加密的方案"), kPlanKey);
  AddPlan("西医", "呼吸科", "肺炎", already);
  WithPlans([&](TForm_ClinicProgram& form) {
    form.ToolButton4->trigger();
    EXPECT_EQ(Messages().value(0), "OKy");
    const QString stored = Text("SELECT Content FROM KV_ClinicProgram WHERE JiBingMingCheng = '哮喘'");
    // Eight Chinese characters of two bytes and the line end of two make 18 bytes. Each takes two
    // characters in the stored text, and 2 more come on top: 38.
    EXPECT_EQ(stored.size(), 2 + 2 * 18);  // eight characters and "\r\n"
    EXPECT_EQ(DecryptPhraseText(stored, kPlanKey), "哮喘方案\r\n吸入治疗");
    EXPECT_EQ(Text("SELECT Content FROM KV_ClinicProgram WHERE JiBingMingCheng = '肺炎'"), already);
    // A second run must recognise what the first one enciphered, or the text would be enciphered
    // twice and become unreadable with a single deciphering.
    form.ToolButton4->trigger();
    EXPECT_EQ(Text("SELECT Content FROM KV_ClinicProgram WHERE JiBingMingCheng = '哮喘'"), stored);

    form.TreeView1->expandAll();
    Click(form, Child(form.TreeView1->topLevelItem(0), "哮喘"));
    EXPECT_EQ(form.Memo2->toPlainText(), "哮喘方案\n吸入治疗");
    form.ToolButton5->trigger();  // 解密 of the shown plain text: not cipher text
    EXPECT_EQ(Messages().size(), 3);  // two "OKy" and the error
    form.ToolButton6->trigger();  // 加密: the stored text enciphered once more
    // One deciphering yields the stored cipher text, not the plan, because the action added a
    // second layer.
    EXPECT_EQ(DecryptPhraseText(form.Memo2->toPlainText(), kPlanKey), stored);
    form.ToolButton5->trigger();
    // Deciphering takes the text in Memo2, removes the outer layer and puts the result into Memo3.
    EXPECT_EQ(form.Memo3->toPlainText(), stored);
  });
}

// A character the cipher's code page cannot hold would be lost by the conversion: it converts nothing and names
// the plan and the character.
TEST_P(ClinicProgramTest, TheConversionRefusesPlansWithCharactersTheCipherCannotHold) {
  AddPlan("西医", "呼吸科", "哮喘", "哮喘方案");
  AddPlan("西医", "儿科", "肺炎", QString::fromUtf8("雾化\xF0\x9F\x98\x80吸入"));
  WithPlans([&](TForm_ClinicProgram& form) {
    form.ToolButton4->trigger();
    // A single message means the success message did not appear as well.
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().value(0).contains(QString::fromUtf8("西医/儿科/肺炎：\xF0\x9F\x98\x80")))
        << Messages().value(0).toStdString();
    // This plan could have been converted, but it stays plain too: the conversion takes all plans
    // or none.
    EXPECT_EQ(Text("SELECT Content FROM KV_ClinicProgram WHERE JiBingMingCheng = '哮喘'"), "哮喘方案");
    EXPECT_EQ(Text("SELECT Content FROM KV_ClinicProgram WHERE JiBingMingCheng = '肺炎'"),
              QString::fromUtf8("雾化\xF0\x9F\x98\x80吸入"));
  });
}

TEST_P(ClinicProgramTest, APlanThatCannotBeDecipheredIsReported) {
  AddPlan("西医", "呼吸科", "坏的", "");
  WithPlans([&](TForm_ClinicProgram& form) {
    form.TreeView1->expandAll();
    Click(form, Child(form.TreeView1->topLevelItem(0), "坏的"));
    EXPECT_TRUE(form.Memo2->toPlainText().isEmpty());
    ASSERT_EQ(Messages().size(), 1);
    // The style combines button and icon bits, so it is masked before comparing the icon.
    EXPECT_EQ(Ws().Messages().Messages().back().style & platform::MB_ICONMASK, platform::MB_ICONERROR);
  });
}

// Each test above runs once per engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, ClinicProgramTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
