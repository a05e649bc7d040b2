/*
 * Checks the code pickers from the outside: what a front page field asks for, what the picker's
 * list then shows, and what a pick writes back. AskFromField hands a test's lambda to the
 * workstation's modal hook and presses Enter in the field, so the lambda acts on the picker in
 * place of its modal loop, and the field values can be compared once the call returns. The
 * expected row counts come from the few diseases and operations that SetUp stores. Each test runs
 * on a fixture of its own, once on SQLite and once on PostgreSQL.
 */
#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/nursing/CodePicker.h"
#include "main/nursing/NursingAttach.h"
#include "main/nursing/TForm_Basy.h"
#include "tests/main/nursing/NursingTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::NursingFixture;

class CodePickerTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<NursingFixture>(GetParam());
    forms_ = std::make_unique<NursingStartupForms>();
    // The counts in the tests hang on these rows: 感 is in two names, 性 in three, "gm" in two
    // pinyin codes, and only the last custom code holds "%_". A row added here can change them.
    const char* const diseases[][5] = {{"J06.9", "gm", "A01", "急性上呼吸道感染", "1"},
                                       {"J11.1", "lxgm", "A02", "流行性感冒", "2"},
                                       {"I10", "gxy", "B01", "高血压", "3"},
                                       {"K35.9", "lwy", "C%_", "急性阑尾炎", "4"}};
    for (const auto& d : diseases)
      fx_->Db().Execute("INSERT INTO KV_Jbbm (ICD, 拼音码, 自定义码, 疾病名称, 编号) VALUES (:icd, :py, :own, :name, :no)",
                        {{":icd", d[0]}, {":py", d[1]}, {":own", d[2]}, {":name", d[3]}, {":no", d[4]}});
    const char* const operations[][4] = {{"47.09", "阑尾切除术", "lwqcs", "S1"}, {"51.23", "胆囊切除术", "dnqcs", "S2"}};
    for (const auto& o : operations)
      fx_->Db().Execute("INSERT INTO KV_Ssbm (手术代码, 手术名称, 拼音码, 自定义码) VALUES (:code, :name, :py, :own)",
                        {{":code", o[0]}, {":name", o[1]}, {":py", o[2]}, {":own", o[3]}});
  }
  void TearDown() override { forms_.reset(); }

  // The front page asks from its field Edit`number` with `text` typed there; `whileShown` runs while the
  // picker is "shown".
  void AskFromField(int number, const QString& text, const std::function<void(CodePicker&)>& whileShown) {
    fx_->Workstation().onModal = [&](QDialog& form) {
      if (auto* picker = dynamic_cast<CodePicker*>(&form)) whileShown(*picker);
      return 0;
    };
    // setText replaces what an earlier ask left in the field; the Return key is what makes the
    // front page ask, and the hook runs inside that key press.
    Form_Basy->EditField(number)->setText(text);
    QTest::keyClick(Form_Basy->EditField(number), Qt::Key_Return);
  }

  std::unique_ptr<NursingFixture> fx_;
  std::unique_ptr<NursingStartupForms> forms_;
};

TEST_P(CodePickerTest, DiagnosisFieldOpensTheDiseasePickerFilteredByItsText) {
  // Stays -1 if no picker opens, which the comparison with 2 after the call then reports.
  int shown = -1;
  AskFromField(43, "感", [&](CodePicker& picker) {
    EXPECT_EQ(&picker, Form_Jbbm);
    EXPECT_EQ(picker.Edit1->text(), "感");
    shown = picker.ShownRowCount();
    picker.Edit1->clear();
    test::TypeText(picker.Edit1, "gm");  // pinyin codes match too
    EXPECT_EQ(picker.ShownRowCount(), 2);
    // Both "gm" and "lxgm" hold the typed text, so Down goes from J06.9 to the second row, J11.1,
    // and Return picks that one.
    QTest::keyClick(picker.Edit1, Qt::Key_Down);
    QTest::keyClick(picker.Edit1, Qt::Key_Return);
  });
  EXPECT_EQ(shown, 2);
  // The key kept is the text the field asked with, not the "gm" typed in the picker later; the
  // name goes to the asking field 43 and the code to field 44.
  EXPECT_EQ(Form_Basy->DiseaseKey, "感");
  EXPECT_EQ(Form_Basy->DiseaseTarget, 43);
  EXPECT_EQ(Form_Basy->EditField(43)->text(), "流行性感冒");
  EXPECT_EQ(Form_Basy->EditField(44)->text(), "J11.1");
}

// The list is searched by code, pinyin code, custom code and name; letters and digits the input method committed
// in full-width form find what they stand for.
TEST_P(CodePickerTest, SearchByCodePinyinCustomCodeAndNameAlsoInFullWidth) {
  // "A0" finds A01 and A02, "Ａ０２" only A02. The last two show that a quote is searched for as a
  // character: 感冒 alone would find a row, 感冒' finds none.
  const struct {
    const char* typed;
    int rows;
  } cases[] = {{"J", 2},  {"I10", 1}, {"Ｉ１０", 1}, {"lx", 1}, {"ｇｍ", 2}, {"A0", 2}, {"Ａ０２", 1},
               {"阑尾", 1}, {"'", 0},   {"感冒'", 0}};
  AskFromField(43, "高", [&](CodePicker& picker) {
    for (const auto& c : cases) {
      picker.Edit1->clear();
      test::TypeText(picker.Edit1, c.typed);
      EXPECT_EQ(picker.ShownRowCount(), c.rows) << c.typed;
    }
  });
}

TEST_P(CodePickerTest, SearchTextIsMatchedLiterallyAndBlanksShowEverything) {
  AskFromField(45, "%_", [&](CodePicker& picker) {
    // Read as wildcards, "%_" would match all four diseases instead of one.
    EXPECT_EQ(picker.ShownRowCount(), 1);  // only the custom code that holds "%_"
    picker.Edit1->setText("   ");
    EXPECT_EQ(picker.ShownRowCount(), 4);
    EXPECT_TRUE(picker.Edit1->text().isEmpty());
    picker.AdvToolBarButton1->click();  // 确定 does nothing
    EXPECT_EQ(picker.result(), 0);
  });
  EXPECT_EQ(Form_Basy->EditField(45)->text(), "%_");
}

TEST_P(CodePickerTest, OperationFieldsPutTheCodeIntoTheRowsCodeField) {
  AskFromField(109, "阑尾", [&](CodePicker& picker) {
    EXPECT_EQ(&picker, Form_Ssbm);
    EXPECT_EQ(picker.ShownRowCount(), 1);
    picker.show();
    QTest::mouseClick(picker.DBGrid1->viewport(), Qt::LeftButton, {},
                      picker.DBGrid1->visualRect(picker.DBGrid1->model()->index(0, 0)).center());
    QTest::mouseDClick(picker.DBGrid1->viewport(), Qt::LeftButton, {},
                       picker.DBGrid1->visualRect(picker.DBGrid1->model()->index(0, 0)).center());
  });
  EXPECT_EQ(Form_Basy->SurgeryTarget, 109);
  EXPECT_EQ(Form_Basy->EditField(109)->text(), "阑尾切除术");
  // Operations differ from diseases: the code field stands three numbers before the name field
  // (109 and 106), not one after it (43 and 44).
  EXPECT_EQ(Form_Basy->EditField(106)->text(), "47.09");
}

// The cases fit a limit of under ten with a Chinese character counted as two: 急性上呼 is 8 and asks,
// 急性上呼吸 is 10 and does not, nine letters ask and ten do not.
TEST_P(CodePickerTest, LongOrEmptyNamesMoveOnInsteadOfAsking) {
  const struct {
    const char* text;
    bool asks;
  } cases[] = {{"急性上呼", true}, {"急性上呼吸", false}, {"", false}, {"abcdefghi", true}, {"abcdefghij", false}};
  for (const auto& c : cases) {
    int asked = 0;
    AskFromField(41, c.text, [&](CodePicker&) { ++asked; });
    EXPECT_EQ(asked, c.asks ? 1 : 0) << c.text;
  }
}

TEST_P(CodePickerTest, EscapeEmptiesTheListAndAPickAfterwardsWritesNothing) {
  AskFromField(43, "高", [&](CodePicker& picker) {
    QTest::keyClick(picker.Edit1, Qt::Key_Escape);
    EXPECT_EQ(picker.DBGrid1->model()->rowCount(), 0);
    QTest::keyClick(picker.Edit1, Qt::Key_Return);
  });
  EXPECT_EQ(Form_Basy->EditField(43)->text(), "高");
  EXPECT_EQ(fx_->MessageTexts().size(), 1u);
}

// An emptied list has nothing to pick: the picker closes and the name as typed stays, with the code field as
// it was, never overwritten by empty texts.
TEST_P(CodePickerTest, AnyCharacterKeyInTheListPicksAndAnEmptiedListKeepsTheTypedName) {
  // Escape in the grid is a character key like the others and picks the current row, whereas
  // Escape in Edit1 empties the list.
  AskFromField(47, "高", [&](CodePicker& picker) { QTest::keyClick(picker.DBGrid1, Qt::Key_Escape); });
  EXPECT_EQ(Form_Basy->EditField(47)->text(), "高血压");
  EXPECT_EQ(Form_Basy->EditField(48)->text(), "I10");
  // A known code beforehand makes an overwrite with an empty text visible.
  Form_Basy->EditField(50)->setText("X99");
  bool closed = false;
  AskFromField(49, "无此病", [&](CodePicker& picker) {
    EXPECT_EQ(picker.ShownRowCount(), 0);
    QTest::keyClick(picker.Edit1, Qt::Key_Return);
    closed = picker.result() == QDialog::Rejected && !picker.isVisible();
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ(Form_Basy->EditField(49)->text(), "无此病");
  EXPECT_EQ(Form_Basy->EditField(50)->text(), "X99");
}

TEST_P(CodePickerTest, ToolsMenuPickerListsButWritesNothingUntilTheFrontPageAsks) {
  QAction* item = fx_->Window().MenuItem("工具/疾病编码");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  QString caption;
  int rows = -1;
  fx_->Workstation().onModal = [&](QDialog& form) {
    auto& picker = dynamic_cast<CodePicker&>(form);
    // The menu opens a picker of its own, not the shared Form_Jbbm, though its form name is the
    // same. No field has asked, so Return has no place to write to and the picker stays.
    EXPECT_NE(&picker, Form_Jbbm);
    caption = picker.windowTitle();
    rows = picker.ShownRowCount();
    QTest::keyClick(picker.Edit1, Qt::Key_Return);
    EXPECT_EQ(picker.result(), 0);  // still open
    return 0;
  };
  item->trigger();
  EXPECT_EQ(caption, "疾病编码");
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList({"Form_Jbbm"}));
}

TEST_P(CodePickerTest, DiseaseRowsCanBeRemovedFromTheListAfterConfirmation) {
  // Answers are used in the order queued: the first Ctrl+Delete is cancelled and leaves the row,
  // the second is confirmed and removes it, also from the table (4 rows become 3).
  fx_->Messages().QueueAnswer(platform::IDCANCEL);
  fx_->Messages().QueueAnswer(platform::IDOK);
  AskFromField(43, "高血压", [&](CodePicker& picker) {
    picker.DBGrid1->setCurrentIndex(picker.DBGrid1->model()->index(0, 1));
    QTest::keyClick(picker.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(picker.ShownRowCount(), 1);
    QTest::keyClick(picker.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(picker.ShownRowCount(), 0);
  });
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_Jbbm").toInt(), 3);
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"删除记录吗？", "删除记录吗？"}));
}

// After a row is removed from the list, a pick writes the row the list shows as current.
TEST_P(CodePickerTest, APickAfterARemovedRowWritesTheRowShown) {
  fx_->Messages().QueueAnswer(platform::IDOK);
  QString shownName, shownCode;
  AskFromField(43, "感", [&](CodePicker& picker) {
    ASSERT_EQ(picker.ShownRowCount(), 2);
    QAbstractItemModel* list = picker.DBGrid1->model();
    picker.DBGrid1->setCurrentIndex(list->index(0, 1));
    QTest::keyClick(picker.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(picker.ShownRowCount(), 1);
    // Set the current row again after the removal, then read name and code from the grid by column
    // title, so that the pick is compared with what the list shows.
    picker.DBGrid1->setCurrentIndex(list->index(0, 1));
    for (int c = 0; c < list->columnCount(); ++c) {
      const QString title = list->headerData(c, Qt::Horizontal).toString();
      if (title == "疾病名称") shownName = list->index(0, c).data().toString();
      if (title == "ICD") shownCode = list->index(0, c).data().toString();
    }
    QTest::keyClick(picker.Edit1, Qt::Key_Return);
  });
  EXPECT_EQ(shownName, "流行性感冒");
  EXPECT_EQ(Form_Basy->EditField(43)->text(), shownName);
  EXPECT_EQ(Form_Basy->EditField(44)->text(), "J11.1");
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_Jbbm").toInt(), 3);
}

// A row removed at another workstation meanwhile, then removed here: nothing is said to be removed that was not.
TEST_P(CodePickerTest, RemovingARowGoneMeanwhileSaysSo) {
  fx_->Messages().QueueAnswer(platform::IDOK);
  AskFromField(43, "高血压", [&](CodePicker& picker) {
    ASSERT_EQ(picker.ShownRowCount(), 1);
    // The row is deleted behind the picker's back, so the list still shows it when Ctrl+Delete
    // asks; the second message, after the confirmation, is the one that reports the loss.
    fx_->Db().Execute("DELETE FROM KV_Jbbm WHERE ICD = 'I10'");
    picker.DBGrid1->setCurrentIndex(picker.DBGrid1->model()->index(0, 1));
    QTest::keyClick(picker.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
  });
  ASSERT_EQ(fx_->MessageTexts().size(), 2) << fx_->MessageTexts().join("|").toStdString();
  EXPECT_TRUE(fx_->MessageTexts()[1].contains("已被其他用户更改或删除")) << fx_->MessageTexts()[1].toStdString();
}

// Every cell of the disease list opened and left without typing changes no stored row (Enter in the list picks,
// as any character key there does).
TEST_P(CodePickerTest, OpeningAndLeavingEveryCellOfTheDiseaseListChangesNothing) {
  const QString sql = "SELECT ICD, 拼音码, 自定义码, 疾病名称, 编号 FROM KV_Jbbm ORDER BY ICD";
  const std::string before = test::StoredRows(fx_->Db(), sql).join("\n").toStdString();
  AskFromField(43, "性", [&](CodePicker& picker) {
    picker.show();
    ASSERT_EQ(picker.ShownRowCount(), 3);
    // Three rows of four cells make 12; the lower bound keeps the test from passing without having
    // opened any cell.
    EXPECT_GE(test::OpenAndLeaveEveryCell(picker.DBGrid1, test::CellVisit::F2ThenEnter), 12);
  });
  EXPECT_EQ(test::StoredRows(fx_->Db(), sql).join("\n").toStdString(), before);
  EXPECT_TRUE(fx_->MessageTexts().isEmpty()) << fx_->MessageTexts().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CodePickerTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
