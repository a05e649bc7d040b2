// The drug and charge-item dictionaries: tables by tree node, row posting, deleting, cancelling, searching,
// sorting and exporting, and the drug entry form with its numbers and key filters; on both engines.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/patients/DrugCatalogue.h"
#include "main/patients/GridExport.h"
#include "main/patients/PatientCommands.h"
#include "main/patients/TForm_Ypwh.h"
#include "main/patients/TForm_ypwhzck.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/GridFind.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "tests/main/patients/PatientsTestSupport.h"

namespace velmora {
namespace {

using namespace patients;
using platform::DbKind;
using velmora::test::PatientsFixture;
using velmora::test::TypeText;

// Exercises the dictionary form and the drug entry form through their own widgets and compares
// what the grid shows with what the database holds. A test opens the form, chooses a tree node to
// load its table, and edits cells; an edited row is pending until it is left or saved, and the
// checks look at both moments. Dialogs that would block are replaced by handlers that act as the
// operator. The entry form's fixture extends this one and so starts from the same three drugs,
// code tables and number counter.
class DictionaryTest : public ::testing::TestWithParam<DbKind> {
 protected:
  // The codes are inserted out of order, 02 before 01 and 2 before 1, so lists expected in code
  // order prove that the form sorts them. The counter is set to 3 to match the three drugs, which
  // makes 4 the next number.
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<PatientsFixture>(GetParam());
    for (const auto& [code, text] : {std::pair{"02", "盒"}, {"01", "瓶"}, {"03", "袋"}})
      fx_->Db().Execute("INSERT INTO KV_Bz (代码, 进货包装) VALUES (:c, :t)", {{":c", code}, {":t", text}});
    for (const auto& [code, text] : {std::pair{"2", "乙类"}, {"1", "甲类"}})
      fx_->Db().Execute("INSERT INTO KV_NHfl (代码, 农合分类) VALUES (:c, :t)", {{":c", code}, {":t", text}});
    for (const auto& [code, text] : {std::pair{"2", "检查"}, {"1", "治疗"}})
      fx_->Db().Execute("INSERT INTO KV_Xmdl (代码, 项目大类) VALUES (:c, :t)", {{":c", code}, {":t", text}});
    AddDrug("1", "阿莫西林", "AMXL");
    AddDrug("2", "阿司匹林", "ASPL");
    AddDrug("3", "青霉素", "QMS");
    fx_->Db().Execute("UPDATE KV_MaxXh SET MaxXh = '3' WHERE bh = '1'");
    fx_->Db().Execute("INSERT INTO KV_sfxm (sfdm, pym, sfxm, je, flag) VALUES ('A01', 'HL', '护理费', 5, '1')");
  }

  void AddDrug(const QString& number, const QString& name, const QString& pinyin) {
    fx_->Db().Execute("INSERT INTO KV_Yp (MedNumber, MedName, Pym) VALUES (:n, :name, :p)",
                      {{":n", number}, {":name", name}, {":p", pinyin}});
  }

  std::unique_ptr<TForm_ypwhzck> Open() {
    auto form = std::make_unique<TForm_ypwhzck>(fx_->Db());
    PatientsFixture::ShowActive(*form);
    return form;
  }

  // Selecting an item from code does not emit the tree's click signal, so the click handler is
  // called directly. A failed assertion here leaves this helper but not the calling test.
  static void Choose(TForm_ypwhzck& form, const QString& node) {
    QTreeWidgetItem* item = form.Node(node);
    ASSERT_NE(item, nullptr) << node.toStdString();
    form.TreeView1->setCurrentItem(item);
    form.TreeView1Click(item);
  }

  // Reads the rows as the grid presents them, after filtering and sorting, and so can differ from
  // what Table returns from the database.
  static QStringList Column(const TForm_ypwhzck& form, const QString& column) {
    QStringList values;
    const int c = form.GridColumn(column);
    for (int r = 0; r < form.GridRows()->rowCount(); ++r) values << form.GridRows()->index(r, c).data().toString();
    return values;
  }

  // Hidden columns are skipped, so the result is what the operator sees, in column order.
  static QStringList VisibleCaptions(const TForm_ypwhzck& form) {
    QStringList captions;
    for (int c = 0; c < form.GridRows()->columnCount(); ++c)
      if (!form.DBGridEh1->isColumnHidden(c)) captions << form.GridRows()->headerData(c, Qt::Horizontal).toString();
    return captions;
  }

  // Types into a grid cell the way the operator does: select it, edit it, commit.
  static void EditCell(TForm_ypwhzck& form, int row, const QString& column, const QString& value) {
    // The cell is made current before it is changed, which posts another row's pending edit if
    // there is one. The value set here then stays pending in the grid until the row is left or
    // saved.
    const QModelIndex index = form.GridRows()->index(row, form.GridColumn(column));
    form.DBGridEh1->setCurrentIndex(index);
    ASSERT_TRUE(form.GridRows()->setData(index, value));
  }

  // Returns the first column of each row as text. The column is found by position, so COUNT(*)
  // works without an alias.
  QStringList Table(const QString& sql) {
    QStringList values;
    platform::Query query(fx_->Db());
    query.SetSql(sql);
    query.Open();
    for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) values << rows.Value(rows.FieldName(0)).toString();
    return values;
  }

  std::unique_ptr<PatientsFixture> fx_;
};

TEST_P(DictionaryTest, OpeningShowsNoTableAndNoSearchBar) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle(), "药品及收费项目维护");
  EXPECT_EQ(form->ChosenNode(), "无项目");
  EXPECT_EQ(form->ShownTable(), nullptr);
  EXPECT_FALSE(form->DrugSearchBar->isVisible());
  EXPECT_FALSE(form->ChargeSearchBar->isVisible());
  EXPECT_EQ(form->TreeView1->topLevelItemCount(), 5);
  EXPECT_EQ(form->Node("药品项目")->childCount(), 8);
  EXPECT_EQ(form->Node("诊疗项目")->childCount(), 4);
  EXPECT_EQ(form->Node("人员")->childCount(), 1);
  // Nothing to act on yet.
  form->AdvToolBarButton3->click();
  EXPECT_EQ(fx_->LastMessage().text, "无记录可删除！");
  // Adding and saving without a table do nothing and say nothing, so the message count stays at
  // the one from the delete.
  form->AdvToolBarButton1->click();
  form->AdvToolBarButton2->click();
  EXPECT_EQ(fx_->MessageCount(), 1u);
}

TEST_P(DictionaryTest, ACodeTableIsShownInCodeOrderWithItsCaptions) {
  auto form = Open();
  Choose(*form, "进货包装");
  EXPECT_EQ(form->ChosenNode(), "进货包装");
  EXPECT_EQ(VisibleCaptions(*form), (QStringList{"代码", "进货包装"}));
  // Seeded as 02, 01, 03 and shown as 01, 02, 03.
  EXPECT_EQ(Column(*form, "进货包装"), (QStringList{"瓶", "盒", "袋"}));
  EXPECT_FALSE(form->DrugSearchBar->isVisible());
}

TEST_P(DictionaryTest, TheDrugCatalogueHasItsCaptionsReadOnlyNumberPickListAndSearchBar) {
  auto form = Open();
  Choose(*form, "药典");
  EXPECT_EQ(VisibleCaptions(*form).size(), 19);
  EXPECT_EQ(VisibleCaptions(*form).front(), "药品编号");
  EXPECT_EQ(VisibleCaptions(*form).at(10), "拆分比率");
  EXPECT_EQ(Column(*form, "MedName"), (QStringList{"阿莫西林", "阿司匹林", "青霉素"}));
  // The drug number comes from the counter, so it cannot be typed over in the grid, while the name
  // beside it can.
  EXPECT_FALSE(form->GridRows()->index(0, form->GridColumn("MedNumber")).flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(form->GridRows()->index(0, form->GridColumn("MedName")).flags() & Qt::ItemIsEditable);
  const QStringList pickList = form->PickLists()->PickList(form->GridColumn("nhfl"));
  EXPECT_EQ(pickList.size(), 2);
  EXPECT_TRUE(pickList.contains("甲类") && pickList.contains("乙类"));
  EXPECT_EQ(form->DBGridEh1->columnWidth(form->GridColumn("Medgg")), 50);
  EXPECT_EQ(form->DBGridEh1->columnWidth(form->GridColumn("MedName")), 80);
  EXPECT_TRUE(form->DrugSearchBar->isVisible());
  EXPECT_FALSE(form->ChargeSearchBar->isVisible());
  Choose(*form, "收费项目");
  // A charge item's code is typed by the operator, so here the code column is editable, unlike the
  // drug number.
  EXPECT_TRUE(form->GridRows()->index(0, form->GridColumn("sfdm")).flags() & Qt::ItemIsEditable);
  EXPECT_EQ(form->PickLists()->PickList(form->GridColumn("xmdl")), (QStringList{"治疗", "检查"}));
  EXPECT_EQ(form->DBGridEh1->columnWidth(form->GridColumn("sfxm")), 100);
  EXPECT_EQ(VisibleCaptions(*form).last(), "说明3");
  // Only the search bar belonging to the shown table is visible, so changing tables swaps the two.
  EXPECT_FALSE(form->DrugSearchBar->isVisible());
  EXPECT_TRUE(form->ChargeSearchBar->isVisible());
}

TEST_P(DictionaryTest, AGroupNodeKeepsTheTableAndAddingAppendsARowWrittenWhenLeft) {
  auto form = Open();
  Choose(*form, "进货包装");
  // A group node has no table of its own. It becomes the chosen node, but the grid stays on KV_Bz,
  // and adding still works on that table.
  Choose(*form, "诊疗项目");
  EXPECT_EQ(form->ChosenNode(), "诊疗项目");
  EXPECT_EQ(form->ShownTable()->table, "KV_Bz");
  form->AdvToolBarButton1->click();
  ASSERT_EQ(form->GridRows()->rowCount(), 4);
  // The three stored rows take indexes 0 to 2, so the appended one is row 3 and becomes current,
  // ready for typing.
  EXPECT_EQ(form->DBGridEh1->currentIndex().row(), 3);
  EditCell(*form, 3, "代码", "04");
  // The quotes in the value have to reach the database unchanged, which they would not if the
  // value were pasted into the SQL text.
  EditCell(*form, 3, "进货包装", "支 'x'");
  // Two cells of the row are filled, but it is still current, so nothing has been written.
  EXPECT_EQ(Table("SELECT 进货包装 FROM KV_Bz WHERE 代码 = '04'"), QStringList{});
  form->DBGridEh1->setCurrentIndex(form->GridRows()->index(0, 1));  // leaving the row posts it
  EXPECT_EQ(Table("SELECT 进货包装 FROM KV_Bz WHERE 代码 = '04'"), QStringList{"支 'x'"});
  // An appended row left untouched is dropped, not written.
  form->AdvToolBarButton1->click();
  form->DBGridEh1->setCurrentIndex(form->GridRows()->index(0, 1));
  EXPECT_EQ(form->GridRows()->rowCount(), 4);
  EXPECT_EQ(Table("SELECT COUNT(*) FROM KV_Bz"), QStringList{"4"});
}

TEST_P(DictionaryTest, SaveWritesTheRowBeingEditedAndCancelDropsIt) {
  auto form = Open();
  Choose(*form, "进货包装");
  EditCell(*form, 0, "进货包装", "大瓶");
  // Saving writes the pending row without the operator having to leave it.
  form->AdvToolBarButton2->click();
  EXPECT_EQ(fx_->LastMessage().text, "保存成功!");
  EXPECT_EQ(Table("SELECT 进货包装 FROM KV_Bz WHERE 代码 = '01'"), QStringList{"大瓶"});
  EditCell(*form, 1, "进货包装", "小盒");
  form->AdvToolBarButton4->click();
  EXPECT_EQ(Column(*form, "进货包装"), (QStringList{"大瓶", "盒", "袋"}));
  // Leaving the row would post a pending edit. That 盒 is still stored afterwards shows that
  // cancelling discarded the edit and did not merely hide it.
  form->DBGridEh1->setCurrentIndex(form->GridRows()->index(2, 1));
  EXPECT_EQ(Table("SELECT 进货包装 FROM KV_Bz WHERE 代码 = '02'"), QStringList{"盒"});
}

TEST_P(DictionaryTest, DeleteRemovesTheCurrentRowAtOnce) {
  auto form = Open();
  Choose(*form, "进货包装");
  form->DBGridEh1->setCurrentIndex(form->GridRows()->index(1, 1));
  form->AdvToolBarButton3->click();
  EXPECT_EQ(Column(*form, "进货包装"), (QStringList{"瓶", "袋"}));
  EXPECT_EQ(Table("SELECT 进货包装 FROM KV_Bz ORDER BY 代码"), (QStringList{"瓶", "袋"}));
  // Two rows are left after the first delete, so two more passes empty the table. A delete on the
  // empty table then gives the same message as one with no table chosen.
  for (int i = 0; i < 2; ++i) {
    form->DBGridEh1->setCurrentIndex(form->GridRows()->index(0, 1));
    form->AdvToolBarButton3->click();
  }
  EXPECT_EQ(Table("SELECT COUNT(*) FROM KV_Bz"), QStringList{"0"});
  form->AdvToolBarButton3->click();
  EXPECT_EQ(fx_->LastMessage().text, "无记录可删除！");
}

TEST_P(DictionaryTest, ARefusedRowKeepsTheGridOnItWithTheDatabasesMessage) {
  // SQLite can raise the error inside the trigger itself, whereas PostgreSQL needs a trigger
  // function. Both make an update of KV_Bz fail with a text containing refused, which the message
  // must pass on.
  if (GetParam() == DbKind::SQLite) {
    fx_->Db().Execute("CREATE TRIGGER refuse BEFORE UPDATE ON KV_Bz BEGIN SELECT RAISE(ABORT, 'refused'); END");
  } else {
    fx_->Db().Execute(
        "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
    fx_->Db().Execute("CREATE TRIGGER refuse BEFORE UPDATE ON KV_Bz FOR EACH ROW EXECUTE FUNCTION refuse()");
  }
  auto form = Open();
  Choose(*form, "进货包装");
  EditCell(*form, 1, "进货包装", "改");
  // Moving to row 2 tries to post row 1. When that fails, the grid goes back to row 1 and keeps
  // the typed text, so the operator can correct it or cancel.
  form->DBGridEh1->setCurrentIndex(form->GridRows()->index(2, 1));
  EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONERROR);
  EXPECT_TRUE(fx_->LastMessage().text.contains("refused"));
  EXPECT_EQ(form->DBGridEh1->currentIndex().row(), 1);
  EXPECT_EQ(Column(*form, "进货包装").at(1), "改");
}

TEST_P(DictionaryTest, TheSearchBarsFilterTheLoadedRowsByNameOrPinyin) {
  auto form = Open();
  Choose(*form, "药典");
  form->Edit51->setText("阿");  // no box ticked: nothing happens
  EXPECT_EQ(form->GridRows()->rowCount(), 3);
  // Emptied before the box is ticked, so the next filter comes from the typing below and not from
  // text that was there already.
  form->Edit51->clear();
  form->DrugNameBox->setChecked(true);
  TypeText(form->Edit51, "阿");
  EXPECT_EQ(Column(*form, "MedName"), (QStringList{"阿莫西林", "阿司匹林"}));
  form->DrugPinyinBox->setChecked(true);
  // The lower-case qm finds QMS, so case does not matter. No drug name contains it, so a result
  // also shows that the name filter is not applied on top.
  form->Edit51->setText("qm");  // both ticked: only the pinyin filter holds
  EXPECT_EQ(Column(*form, "MedName"), QStringList{"青霉素"});
  // Text made of blanks counts as no search: all three rows return and the box itself is emptied.
  form->Edit51->setText("  ");
  EXPECT_EQ(form->GridRows()->rowCount(), 3);
  EXPECT_TRUE(form->Edit51->text().isEmpty());
  Choose(*form, "收费项目");
  form->ChargeCodeBox->setChecked(true);
  form->Edit53->setText("B");
  EXPECT_EQ(form->GridRows()->rowCount(), 0);
  // Charge codes ignore case as well: a0 finds A01, while B above found nothing.
  form->Edit53->setText("a0");
  EXPECT_EQ(form->GridRows()->rowCount(), 1);
}

// A row added while the search hides the rows it does not match is shown to be typed into: the search is dropped
// and its box emptied; an untouched new row is not stored, a typed one is.
TEST_P(DictionaryTest, ARowAddedWhileTheSearchFiltersIsShownAndStoredAsTyped) {
  auto form = Open();
  Choose(*form, "收费项目");
  form->ChargeCodeBox->setChecked(true);
  TypeText(form->Edit53, "B");
  ASSERT_EQ(form->GridRows()->rowCount(), 0);
  form->AdvToolBarButton1->click();
  EXPECT_TRUE(form->Edit53->text().isEmpty());
  // The stored A01 and the new row. With the filter still on B, neither would have been visible.
  ASSERT_EQ(form->GridRows()->rowCount(), 2);
  ASSERT_TRUE(form->DBGridEh1->currentIndex().isValid());
  EXPECT_EQ(form->DBGridEh1->currentIndex().row(), 1);
  form->AdvToolBarButton2->click();  // 保存 of the untouched row stores nothing
  EXPECT_EQ(Table("SELECT COUNT(*) FROM KV_sfxm"), QStringList{"1"});
  // Sets the filter again, so the second row is also added from a filtered grid.
  TypeText(form->Edit53, "B");
  form->AdvToolBarButton1->click();
  // The row number is taken from the current cell, since adding makes the new row current wherever
  // it lands.
  EditCell(*form, form->DBGridEh1->currentIndex().row(), "sfdm", "B02");
  EditCell(*form, form->DBGridEh1->currentIndex().row(), "sfxm", "换药费");
  form->AdvToolBarButton2->click();
  EXPECT_EQ(fx_->LastMessage().text, "保存成功!");
  EXPECT_EQ(Table("SELECT sfxm FROM KV_sfxm ORDER BY sfdm"), (QStringList{"护理费", "换药费"}));
}

// A delete the database refuses leaves the row stored and shown where it was; later saves are not held up by it.
TEST_P(DictionaryTest, ARefusedDeleteLeavesTheRowWhereItWas) {
  // Makes deletes from KV_Bz fail on either engine, while updates still work; the later save
  // depends on that.
  test::InstallRefusingTrigger(fx_->Db(), GetParam(), "refuse_delete", "DELETE", "KV_Bz", "refused");
  auto form = Open();
  Choose(*form, "进货包装");
  form->DBGridEh1->setCurrentIndex(form->GridRows()->index(1, 1));
  form->AdvToolBarButton3->click();
  EXPECT_TRUE(fx_->LastMessage().text.contains("refused"));
  EXPECT_EQ(Column(*form, "进货包装"), (QStringList{"瓶", "盒", "袋"}));
  EXPECT_EQ(form->DBGridEh1->currentIndex().row(), 1);
  EXPECT_EQ(Table("SELECT COUNT(*) FROM KV_Bz"), QStringList{"3"});
  // An edit to another row must go through, so the refused delete may not stay queued and be tried
  // again with the next save.
  EditCell(*form, 0, "进货包装", "大瓶");
  // Cleared so that the last message can only come from the save.
  fx_->Workstation().Messages().Clear();
  form->AdvToolBarButton2->click();
  EXPECT_EQ(fx_->LastMessage().text, "保存成功!");
  EXPECT_EQ(Table("SELECT 进货包装 FROM KV_Bz ORDER BY 代码"), (QStringList{"大瓶", "盒", "袋"}));
}

// A row another workstation deleted or changed since it was listed: the delete says so, and the grid lists the
// table as stored now.
TEST_P(DictionaryTest, ADeleteOfARowGoneOrChangedElsewhereIsSaidAndTheGridListsItAsStored) {
  // A second connection to the same database plays the other workstation, so its changes are not
  // known to the open grid.
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  auto form = Open();
  Choose(*form, "进货包装");
  other.Execute("UPDATE KV_Bz SET 进货包装 = '大盒' WHERE 代码 = '02'");
  // The grid still lists row 1 as 盒 while the database holds 大盒. The delete has to notice the
  // difference, leave the row stored and show its new text.
  form->DBGridEh1->setCurrentIndex(form->GridRows()->index(1, 1));
  form->AdvToolBarButton3->click();
  EXPECT_TRUE(fx_->LastMessage().text.contains("已被其他用户更改或删除")) << fx_->LastMessage().text.toStdString();
  EXPECT_EQ(Column(*form, "进货包装"), (QStringList{"瓶", "大盒", "袋"}));
  other.Execute("DELETE FROM KV_Bz WHERE 代码 = '03'");
  // 袋 is gone from the table but still listed as row 2 until the delete finds nothing to remove
  // and the grid is loaded again.
  form->DBGridEh1->setCurrentIndex(form->GridRows()->index(2, 1));
  form->AdvToolBarButton3->click();
  EXPECT_TRUE(fx_->LastMessage().text.contains("已被其他用户更改或删除")) << fx_->LastMessage().text.toStdString();
  EXPECT_EQ(Column(*form, "进货包装"), (QStringList{"瓶", "大盒"}));
  EXPECT_EQ(Table("SELECT 进货包装 FROM KV_Bz ORDER BY 代码"), (QStringList{"瓶", "大盒"}));
}

TEST_P(DictionaryTest, ATitleClickSortsAscendingThenDescending) {
  auto form = Open();
  Choose(*form, "药典");
  const int pinyin = form->GridColumn("Pym");
  // The rows already stand in pinyin order, so this first click alone proves little; the reversed
  // order after the second click shows that the sort takes effect.
  form->DBGridEh1TitleBtnClick(pinyin);
  EXPECT_EQ(Column(*form, "Pym"), (QStringList{"AMXL", "ASPL", "QMS"}));
  form->DBGridEh1TitleBtnClick(pinyin);
  EXPECT_EQ(Column(*form, "Pym"), (QStringList{"QMS", "ASPL", "AMXL"}));
  EXPECT_EQ(form->DBGridEh1->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  // 取消 shows the rows anew: still in the order the mark shows.
  EditCell(*form, 0, "MedName", "改名");
  form->AdvToolBarButton4->click();
  EXPECT_EQ(Column(*form, "Pym"), (QStringList{"QMS", "ASPL", "AMXL"}));
  EXPECT_EQ(Column(*form, "MedName"), (QStringList{"青霉素", "阿司匹林", "阿莫西林"}));
  EXPECT_TRUE(form->DBGridEh1->horizontalHeader()->isSortIndicatorShown());
  EXPECT_EQ(form->DBGridEh1->horizontalHeader()->sortIndicatorSection(), pinyin);
  EXPECT_EQ(form->DBGridEh1->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// Ctrl+F in the grid opens its find dialog: each 查找下一个 moves to the next cell holding the text; past the last
// one it says so and the current cell stays.
TEST_P(DictionaryTest, TheGridsFindDialogMovesToTheCellsHoldingTheText) {
  auto form = Open();
  Choose(*form, "药典");
  const int name = form->GridColumn("MedName");
  form->DBGridEh1->setFocus();
  // Starts in the number column of the first row, so the first match found is the name beside it
  // in the same row.
  form->DBGridEh1->setCurrentIndex(form->GridRows()->index(0, form->GridColumn("MedNumber")));
  QList<int> rows;
  // Runs in place of the dialog's modal loop, during the key press below, and so can use the
  // dialog while the grid behind it keeps its state.
  fx_->Workstation().onModal = [&](QDialog& dialog) {
    auto& find = dynamic_cast<GridFindDialog&>(dialog);
    EXPECT_EQ(find.windowTitle(), "查找");
    find.Edit1->setFocus();
    TypeText(find.Edit1, "阿");
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(find.Button1, Qt::LeftButton);
      rows << form->DBGridEh1->currentIndex().row();
      EXPECT_EQ(form->DBGridEh1->currentIndex().column(), name);
    }
    return 0;
  };
  QTest::keyClick(form->DBGridEh1, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList{"GridFindDialog"});
  // The first two searches reach 阿莫西林 and 阿司匹林 in rows 0 and 1. The third finds nothing further
  // and stays on row 1, with the single message below.
  EXPECT_EQ(rows, (QList<int>{0, 1, 1}));
  EXPECT_EQ(fx_->MessageTexts(), QStringList{"找不到“阿”"});
}

// The charge items' lists offer each pair of code and text once, in code order, though a code table holds a row
// twice.
TEST_P(DictionaryTest, TheChargeItemListsOfferEachEntryOnce) {
  // The first new row repeats an existing pair exactly. The second gives 检查 under a different
  // code, so it is an entry of its own and has to stay.
  fx_->Db().Execute("INSERT INTO KV_Xmdl (代码, 项目大类) VALUES ('1', '治疗'), ('3', '检查')");
  auto form = Open();
  Choose(*form, "收费项目");
  QWidget* editor = test::OpenCell(form->DBGridEh1, form->GridRows()->index(0, form->GridColumn("xmdl")));
  auto* list = qobject_cast<QComboBox*>(editor);
  ASSERT_NE(list, nullptr);
  QStringList offered;
  for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
  EXPECT_EQ(offered, (QStringList{"治疗", "检查", "检查"}));  // 代码 1, 2 and 3: the repeated row 1 is offered once
  // Escape closes the editor without committing, so no pending edit is left behind.
  QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_P(DictionaryTest, ExportWritesTheWholeGridInTheChosenFormat) {
  QString proposed, folder;
  // The answers cover a name without an extension, a name with one in capitals, and a second
  // format. They are used up one per click, together with the types below.
  QStringList answers = {"药品清单", "药品清单.XLS", "rtf文件"};
  QStringList types = {"xls", "xls", "rtf"};
  // Replaces the file dialog. It records the folder and name the form proposes, then returns the
  // path and type the operator would have chosen.
  TForm_ypwhzck::SetExportPathChooser([&](const QString& start, const QString& name, QString* type) {
    folder = start;
    proposed = name;
    *type = types.takeFirst();
    return QDir(start).filePath(answers.takeFirst());
  });
  auto form = Open();
  Choose(*form, "药典");
  for (int i = 0; i < 3; ++i) form->AdvToolBarButton5->click();
  // The chooser is static, so it is reset before the checks and cannot reach later tests.
  TForm_ypwhzck::SetExportPathChooser({});
  EXPECT_EQ(folder, QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "Export")));
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(proposed, "导出文件-" + QDate::currentDate().toString("yyyyMMdd") + "日期");
  QFile sheet(QDir(folder).filePath("药品清单.xls"));
  ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
  const QByteArray bytes = sheet.readAll();
  EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("0900040002001000")));
  // Chinese text is written to the sheet in code page 936, so the name is searched for in those
  // bytes.
  EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(platform::QStringToCp936("阿司匹林"))));
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath("药品清单.XLS")));
  // An extension counts as present whatever its case, so .XLS must not get a second one.
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath("药品清单.XLS.xls")));
  QFile rtf(QDir(folder).filePath("rtf文件.rtf"));
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
  const QByteArray text = rtf.readAll();
  EXPECT_TRUE(text.startsWith("{\\rtf1"));
  // One table row for the captions and three for the drugs.
  EXPECT_EQ(text.count("\\row"), 4);
}

TEST_P(DictionaryTest, TheMainWindowOffersTheDictionaryInItsSystemMenu) {
  InstallPatientCommands();
  TForm_Zck window(fx_->Login());
  QAction* item = window.AdvMainMenu1->findChild<QMenu*>("系统")->findChild<QAction*>("系统/药品及收费项目维护");
  // Removed as soon as the window is built and before the first assertion, so that a failing one
  // cannot leave the installer set for other tests.
  TForm_Zck::SetCommandInstaller("patients", {});
  ASSERT_NE(item, nullptr);
  QString caption;
  fx_->Workstation().onModal = [&](QDialog& form) {
    caption = form.windowTitle();
    return 0;
  };
  item->trigger();
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList{"Form_ypwhzck"});
  EXPECT_EQ(caption, "药品及收费项目维护");
}

// Every editable cell of the tables, opened and left without typing, then saved: no stored row changes (a price
// of 0.125 stays 0.125, an empty cell stays empty, a text no list offers stays).
TEST_P(DictionaryTest, CellsOpenedAndLeftChangeNoStoredRow) {
  // Values an editor could easily alter on the way through: prices with three decimals, a NULL and
  // an empty text in the same column, and 其他, which is not in the seeded list of categories.
  fx_->Db().Execute("INSERT INTO KV_sfxm (sfdm, pym, xmdl, sfxm, je, flag, Yblx) VALUES "
                    "('A02', 'ZS', '其他', '注射费', 0.125, '1', NULL), ('A03', 'HY', '检查', '化验费', 12.345, '0', '')");
  // The same for a drug: 丙类 is not among the seeded classes, and the trailing zero of 12.50 would
  // be lost if the text were rewritten as a number.
  fx_->Db().Execute("UPDATE KV_Yp SET cfbl = '0.125', lsj = '12.50', nhfl = '丙类' WHERE MedNumber = '1'");
  auto form = Open();
  // The cells are left in two ways, by Enter and by Tab, since each takes its own path through the
  // editor. The form stays open between the two rounds.
  for (const test::CellVisit visit : {test::CellVisit::F2ThenEnter, test::CellVisit::DoubleClickThenTab}) {
    for (const DictionaryTable& table : DictionaryTables()) {
      SCOPED_TRACE(table.node.toStdString());
      // Ordered by AutoNo, so that the two snapshots line up row by row and any difference is a
      // changed value.
      const QString sql = "SELECT * FROM " + table.table + " ORDER BY AutoNo";
      const std::string before = test::StoredRows(fx_->Db(), sql).join("\n").toStdString();
      Choose(*form, table.node);
      test::OpenAndLeaveEveryCell(form->DBGridEh1, visit);
      form->AdvToolBarButton2->click();
      EXPECT_EQ(test::StoredRows(fx_->Db(), sql).join("\n").toStdString(), before);
    }
  }
  EXPECT_EQ(fx_->Db().Scalar("SELECT je FROM KV_sfxm WHERE sfdm = 'A02'").toDouble(), 0.125);
}

// What is typed into a price or rate cell: digits as typed (the input method's full-width digits as the same
// digits), or refused with a message naming the column and the stored value kept.
TEST_P(DictionaryTest, NumberCellsStoreTheTypedDigitsOrRefuseNamingTheColumn) {
  struct Case {
    const char* node;
    const char* column;
    const char* typed;
    const char* stored;   // the stored value afterwards, as text (a refusal keeps the value stored before)
    const char* message;  // the refusal, or empty
  };
  const Case cases[] = {
      {"收费项目", "je", "12.345", "12.345", ""},
      {"收费项目", "je", "0.375", "0.375", ""},
      {"收费项目", "je", "０.５", "0.5", ""},
      {"收费项目", "je", "１２３", "123", ""},
      {"收费项目", "je", "12345678901.25", "12345678901.25", ""},
      {"收费项目", "je", "abc", "", "金额必须是数字！"},
      {"收费项目", "je", "五元", "", "金额必须是数字！"},
      {"收费项目", "je", "1.2.3", "", "金额必须是数字！"},
      {"药典", "lsj", "12.345", "12.345", ""},
      {"药典", "lsj", "１２.５０", "12.50", ""},
      {"药典", "jcl", "一成", "", "加成率必须是数字！"},
      {"药典", "cfbl", "0.1255", "", "拆分比率最多3位小数！"},
      {"药典", "cfbl", "０．１２５", "0.125", ""},
  };
  // One form serves all cases, and a stored value carries over to the next case for that column.
  // When abc is refused, for example, the price kept is the 12345678901.25 of the case before.
  auto form = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.typed);
    fx_->Workstation().Messages().Clear();
    Choose(*form, QString::fromUtf8(c.node));
    // The text includes the WHERE clause, which picks the stored row that stands first in the
    // grid: drug 1 or charge item A01.
    const QString table = QString::fromUtf8(c.node) == "药典" ? "KV_Yp WHERE MedNumber = '1'" : "KV_sfxm WHERE sfdm = 'A01'";
    const QString select = QString("SELECT %1 FROM %2").arg(c.column, table);
    // Read just before typing, because this is the value a refusal has to leave in place.
    const QString before = NumberText(fx_->Db().Scalar(select));
    test::TypeIntoCell(form->DBGridEh1, form->DBGridEh1->model()->index(0, form->GridColumn(c.column)),
                       QString::fromUtf8(c.typed));
    form->AdvToolBarButton2->click();
    const QString stored = NumberText(fx_->Db().Scalar(select));
    EXPECT_EQ(stored.toStdString(), *c.message ? before.toStdString() : std::string(c.stored));
    // After a refusal the first message must be the one naming the column; anything the save adds
    // later is not checked. An accepted value must bring the success message and no other.
    if (*c.message) {
      ASSERT_FALSE(fx_->MessageTexts().isEmpty());
      EXPECT_EQ(fx_->MessageTexts().first().toStdString(), c.message);
    } else {
      EXPECT_EQ(fx_->MessageTexts(), QStringList{"保存成功!"});
    }
  }
}

// The drug entry form.

class DrugEntryTest : public DictionaryTest {
 protected:
  std::unique_ptr<TForm_Ypwh> OpenEntry(QWidget* owner = nullptr) {
    auto form = std::make_unique<TForm_Ypwh>(fx_->Db(), owner);
    PatientsFixture::ShowActive(*form);
    return form;
  }

  // Fills the fields that saving insists on and leaves the optional ones, such as Edit4, alone.
  // The values are set directly and not typed, so the key filters are tested separately.
  static void FillRequired(TForm_Ypwh& form, const QString& name) {
    form.Edit2->setText(name);
    form.Edit7->setText("0.25g*24");
    form.ComboBox1->setEditText("盒");
    form.ComboBox2->setEditText("盒");
    form.Edit8->setText("1");
    form.Edit9->setText("0.15");
    form.Edit11->setText("12.5");
    form.Edit12->setText("12.5");
    form.ComboBox4->setEditText("西药");
    form.ComboBox5->setEditText("片剂");
  }
};

TEST_P(DrugEntryTest, OpeningShowsTheNextNumberAndTheCodeLists) {
  auto form = OpenEntry();
  EXPECT_EQ(form->windowTitle(), "药品维护");
  // The counter's 3 plus one. Opening the form shows this number but does not yet take it.
  EXPECT_EQ(form->Edit1->text(), "4");
  EXPECT_TRUE(form->Edit1->isReadOnly());
  EXPECT_EQ(form->ComboBox1->count(), 3);
  EXPECT_EQ(form->ComboBox1->itemText(0), "瓶");
  EXPECT_EQ(form->ComboBox7->itemText(0), "甲类");
  EXPECT_FALSE(form->AdvToolBarButton3->isEnabled());
  EXPECT_TRUE(form->AdvToolBarButton1->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
}

TEST_P(DrugEntryTest, TwoDrugsGetConsecutiveNumbersTakenAtSaving) {
  auto form = OpenEntry();
  FillRequired(*form, "头孢拉定");
  // The blanks on both sides are trimmed before storing, so the column holds TBLD.
  form->Edit4->setText(" TBLD ");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "保存成功!");
  EXPECT_EQ(Table("SELECT MedName FROM KV_Yp WHERE MedNumber = '4'"), QStringList{"头孢拉定"});
  EXPECT_EQ(Table("SELECT Pym FROM KV_Yp WHERE MedNumber = '4'"), QStringList{"TBLD"});
  EXPECT_EQ(Table("SELECT lsdj FROM KV_Yp WHERE MedNumber = '4'"), QStringList{"12.5"});
  // After a save the two buttons change places: a new entry can be started, but there is nothing
  // to save until then.
  EXPECT_TRUE(form->AdvToolBarButton3->isEnabled());
  EXPECT_FALSE(form->AdvToolBarButton1->isEnabled());
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_TRUE(form->Edit2->text().isEmpty());
  EXPECT_EQ(form->ComboBox1->currentText(), "盒");  // the lists keep their text
  form->AdvToolBarButton3->click();
  EXPECT_EQ(form->Edit1->text(), "5");
  // The form still shows 5 while the counter now says 9. The number is worked out again at saving,
  // so the drug gets 9 + 1 = 10 and does not clash with the numbers given out meanwhile.
  fx_->Db().Execute("UPDATE KV_MaxXh SET MaxXh = '9' WHERE bh = '1'");  // another workstation saved meanwhile
  FillRequired(*form, "头孢克洛");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(Table("SELECT MedName FROM KV_Yp WHERE MedNumber = '10'"), QStringList{"头孢克洛"});
  EXPECT_EQ(Table("SELECT MaxXh FROM KV_MaxXh WHERE bh = '1'"), QStringList{"10"});
}

TEST_P(DrugEntryTest, AnEmptyRequiredFieldWritesNothing) {
  auto form = OpenEntry();
  FillRequired(*form, "某药");
  // A single empty required field is enough to stop the save.
  form->ComboBox5->setEditText(QString());
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "数据不全,请检查!");
  EXPECT_EQ(Table("SELECT COUNT(*) FROM KV_Yp"), QStringList{"3"});
  // The counter is unchanged too, so an incomplete entry does not use up a number.
  EXPECT_EQ(Table("SELECT MaxXh FROM KV_MaxXh"), QStringList{"3"});
}

TEST_P(DrugEntryTest, WithoutANumberRowTheFirstDrugIsOneAndTheRowIsCreated) {
  // Without a counter row the numbering begins at 1, and saving has to insert the row because
  // there is none to update.
  fx_->Db().Execute("DELETE FROM KV_MaxXh");
  auto form = OpenEntry();
  EXPECT_EQ(form->Edit1->text(), "1");
  FillRequired(*form, "某药");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(Table("SELECT MaxXh FROM KV_MaxXh WHERE bh = '1'"), QStringList{"1"});
}

TEST_P(DrugEntryTest, TheRatioAndPriceFieldsTakeOnlyNumbers) {
  auto form = OpenEntry();
  form->Edit8->setFocus();
  // Key by key: 1 is taken, a dropped, the point and 2 taken, the second point dropped, 3 and 4
  // taken, then 5 and 6 dropped as a fourth and fifth decimal. The result is 1.234.
  TypeText(form->Edit8, "1a.2.3456");
  EXPECT_EQ(form->Edit8->text(), "1.234");  // letters and a second point dropped silently, three decimals at most
  EXPECT_EQ(fx_->MessageCount(), 0u);
  // Editing keys have to pass the filter even when the field already holds its full three
  // decimals.
  QTest::keyClick(form->Edit8, Qt::Key_Backspace);
  EXPECT_EQ(form->Edit8->text(), "1.23");
  form->Edit9->setFocus();
  // Unlike the ratio field, a price field reports a wrong letter. The x brings the message and the
  // second point is dropped silently, which makes one message in all.
  TypeText(form->Edit9, "0.1x5.");
  EXPECT_EQ(form->Edit9->text(), "0.15");
  ASSERT_EQ(fx_->MessageCount(), 1u);
  EXPECT_EQ(fx_->LastMessage().text, "输入的字符不正确！");
  QTest::keyClick(form->Edit9, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form->Edit10);
}

// What an input method commits goes through the same key rules as typed keys: full-width digits and point are
// those digits, Chinese is refused as any other character.
TEST_P(DrugEntryTest, TheNumberFieldsTakeAnInputMethodsDigitsAsTyped) {
  auto form = OpenEntry();
  form->Edit10->setFocus();
  TypeText(form->Edit10, "１２．５");
  EXPECT_EQ(form->Edit10->text(), "12.5");
  EXPECT_EQ(fx_->MessageCount(), 0u);
  TypeText(form->Edit10, "元");
  EXPECT_EQ(form->Edit10->text(), "12.5");
  ASSERT_EQ(fx_->MessageCount(), 1u);
  EXPECT_EQ(fx_->LastMessage().text, "输入的字符不正确！");
  form->Edit8->setFocus();
  // Full-width digits mixed with an ordinary point. The limit of three decimals applies after
  // conversion, so the last digit is dropped.
  TypeText(form->Edit8, "０.１２５６");
  EXPECT_EQ(form->Edit8->text(), "0.125");
  FillRequired(*form, "某药");
  // The helper has put 12.5 in this field, so it is emptied before the typing or the digits would
  // be added to it.
  form->Edit11->clear();
  form->Edit11->setFocus();
  TypeText(form->Edit11, "２０");
  form->AdvToolBarButton1->click();
  // Stored in plain digits, so the conversion reaches the database and not just the display.
  EXPECT_EQ(Table("SELECT lsj FROM KV_Yp WHERE MedName = '某药'"), QStringList{"20"});
}

TEST_P(DrugEntryTest, CancelEmptiesEverythingAndLeadsToTheSavedState) {
  auto form = OpenEntry();
  FillRequired(*form, "某药");
  form->AdvToolBarButton4->click();
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_TRUE(form->Edit2->text().isEmpty());
  // Cancelling clears the lists as well, whereas saving keeps their text for the next drug.
  EXPECT_TRUE(form->ComboBox1->currentText().isEmpty());
  EXPECT_TRUE(form->AdvToolBarButton3->isEnabled());
  EXPECT_FALSE(form->AdvToolBarButton1->isEnabled());
}

TEST_P(DrugEntryTest, DrugsSavedFromTheDictionaryAppearInItsGrid) {
  auto dictionary = Open();
  Choose(*dictionary, "药典");
  bool opened = false;
  // For the drug catalogue, adding opens the entry form and does not append a row to the grid.
  // This handler fills and saves that form while the dictionary waits for it to close.
  fx_->Workstation().onModal = [&](QDialog& form) {
    auto& entry = static_cast<TForm_Ypwh&>(form);
    PatientsFixture::ShowActive(entry);
    FillRequired(entry, "新药");
    entry.AdvToolBarButton1->click();
    opened = true;
    return 0;
  };
  dictionary->AdvToolBarButton1->click();
  // Shows that the handler ran, so the check below tests a drug that was really entered through
  // the form.
  EXPECT_TRUE(opened);
  EXPECT_TRUE(Column(*dictionary, "MedName").contains("新药"));
}

// After the entry form saves, the grid is loaded again without the search: its box no longer shows it.
TEST_P(DrugEntryTest, TheSearchBoxIsEmptiedWhenTheGridIsLoadedAgainAfterASave) {
  auto dictionary = Open();
  Choose(*dictionary, "药典");
  dictionary->DrugNameBox->setChecked(true);
  TypeText(dictionary->Edit51, "阿");
  // The search leaves two of the three drugs, so the four rows further down can only come from a
  // load without the filter.
  ASSERT_EQ(dictionary->GridRows()->rowCount(), 2);
  fx_->Workstation().onModal = [&](QDialog& form) {
    auto& entry = static_cast<TForm_Ypwh&>(form);
    PatientsFixture::ShowActive(entry);
    FillRequired(entry, "新药");
    entry.AdvToolBarButton1->click();
    return 0;
  };
  dictionary->AdvToolBarButton1->click();
  EXPECT_EQ(dictionary->GridRows()->rowCount(), 4);
  // The reload dropped the filter, and text left in the box would suggest that it still applied.
  EXPECT_TRUE(dictionary->Edit51->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DictionaryTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });
// The derived fixture needs its own instantiation. It inherits the helpers and the seeded data,
// but not the tests written for the base class.
INSTANTIATE_TEST_SUITE_P(Engines, DrugEntryTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
