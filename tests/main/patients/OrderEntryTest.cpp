// The order workstation: opening, groups of lines from drugs, charge items, templates and free text, the entry
// keys, saving, cancelling, deleting and browsing; on both engines.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/patients/OrderGrids.h"
#include "main/patients/PatientCommands.h"
#include "main/patients/TForm_DoctorZyyz.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/FormRegistry.h"
#include "platform/db/Query.h"
#include "tests/main/patients/OrdersTestSupport.h"

namespace velmora {
namespace {

using namespace patients;
using platform::DbKind;
using velmora::test::Choose;
using velmora::test::kAdmission;
using velmora::test::kPatient;
using velmora::test::OrderRow;
using velmora::test::OrdersFixture;
using velmora::test::TypeText;

// Drives the order form through its widgets and key presses on the database engine given as
// parameter, then compares what the form shows, which messages it raised and what the order tables
// hold. A test seeds rows, opens the form, starts a group with tb1, enters lines through the
// helpers and ends the group with tb2 (save) or tb3 (cancel). The state shared by helpers and
// tests is the fixture in fx_: database, parent window and recorded messages. Seeding has to come
// before opening when the rows should appear in the first listing.
class OrderEntryTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<OrdersFixture>(GetParam());
  }

  // The caller owns the form and keeps it as a local of the test body, so it is destroyed before
  // fx_, whose window it is built on. The form is shown and activated here because focus checks
  // and key input depend on an active window.
  std::unique_ptr<TForm_DoctorZyyz> Open() {
    auto form = std::make_unique<TForm_DoctorZyyz>(fx_->Window());
    OrdersFixture::ShowActive(*form);
    return form;
  }

  // Focusing a field does not empty it. Where the form may already have proposed a value, the
  // caller clears the field first.
  static void Type(QWidget* field, const QString& text) {
    field->setFocus();
    TypeText(field, text);
  }
  static void Enter(QWidget* field) { QTest::keyClick(field, Qt::Key_Return); }
  // Null when no widget of the application has the focus, so a lost focus fails the comparison
  // instead of crashing the test.
  static QWidget* Focused() { return QApplication::focusWidget(); }

  // Picks a drug by its pinyin code and enters frequency, route, dose and daily amount as the keys lead.
  static void EnterDrug(TForm_DoctorZyyz& form, const QString& pinyin, const QString& daily) {
    Type(form.Edit10, pinyin);
    Enter(form.Edit10);
    // Set as a whole text instead of key by key; the Enter that follows is what makes the form
    // check the field and move on.
    form.ComboBox3->setEditText("qd");
    Enter(form.ComboBox3);
    form.ComboBox4->setEditText("口服");
    Enter(form.ComboBox4);
    Type(form.ComboBox5, "0.5");
    Enter(form.ComboBox5);
    Enter(form.ComboBox6);
    // From the second line on, the form proposes the previous line's daily amount here, for
    // example 3 after the first drug of a group. The box is emptied so that only the new amount is
    // in it.
    form.ComboBox7->setEditText(QString());
    Type(form.ComboBox7, daily);
    Enter(form.ComboBox7);
    // This Enter adds the line to the pending group and puts the focus back into an empty Edit10,
    // so calls can follow one another directly.
    Enter(form.ComboBox8);  // 继续增加
  }

  // Like EnterDrug, with the dose typed as given (an input method's text as it commits it).
  static void EnterDrugWithDose(TForm_DoctorZyyz& form, const QString& pinyin, const QString& dose,
                                const QString& daily) {
    Type(form.Edit10, pinyin);
    Enter(form.Edit10);
    form.ComboBox3->setEditText("qd");
    Enter(form.ComboBox3);
    form.ComboBox4->setEditText("口服");
    Enter(form.ComboBox4);
    // Emptied before typing, so an empty dose argument really gives a line without a dose, even
    // when the line before had one that the form proposes again. The form lets Enter pass on an
    // empty dose, unlike on an empty daily amount.
    form.ComboBox5->setEditText(QString());
    Type(form.ComboBox5, dose);
    Enter(form.ComboBox5);
    Enter(form.ComboBox6);
    form.ComboBox7->setEditText(QString());
    Type(form.ComboBox7, daily);
    Enter(form.ComboBox7);
    Enter(form.ComboBox8);  // 继续增加
  }

  // Gives the model's column index, not the position on screen, and -1 when no visible column has
  // the title. With a title used twice, such as 审核护士 in the long-term grid, the column with the
  // lower model index is found.
  static int ColumnTitled(QTableView* grid, const QString& title) {
    auto* model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column)
      if (!grid->isColumnHidden(column) && model->headerData(column, Qt::Horizontal).toString() == title)
        return column;
    return -1;
  }

  // The field is the title shown in the header, not a database column name. A missing column gives
  // a text naming it, so the failed comparison says which title was not found.
  QString Cell(QTableView* grid, int row, const QString& field) {
    auto* model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column)
      if (!grid->isColumnHidden(column) && model->headerData(column, Qt::Horizontal).toString() == field)
        return model->index(row, column).data().toString();
    return "<no column " + field + ">";
  }

  // Walks the header by screen position and maps each position to its model column, so the result
  // is the order the user sees, even when it differs from the model's.
  static QStringList Titles(QTableView* grid) {
    QStringList titles;
    for (int visual = 0; visual < grid->model()->columnCount(); ++visual) {
      const int column = grid->horizontalHeader()->logicalIndex(visual);
      if (!grid->isColumnHidden(column)) titles << grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    return titles;
  }

  // Built anew in SetUp for each test, so rows and messages of one test do not reach the next.
  std::unique_ptr<OrdersFixture> fx_;
};

TEST_P(OrderEntryTest, OpeningFillsTheHeaderAndListsTheAdmissionsLongTermLinesReadOnly) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "本次入院"});
  // Same patient and group, but another admission time: the grid must end with one row, not two.
  fx_->AddOrder(OrderKind::LongTerm, {1, 2, "上次入院", "", "", "", "2023-05-01 10:00:00"});
  auto form = Open();
  EXPECT_EQ(form->Edit1->text(), kPatient);
  EXPECT_EQ(form->Edit2->text(), "张小花");
  EXPECT_EQ(form->Edit3->text(), "女");
  EXPECT_EQ(form->Edit4->text(), "43岁");
  EXPECT_EQ(form->Edit6->text(), "12");
  EXPECT_EQ(form->Edit5->text(), "内科");
  EXPECT_EQ(form->Edit7->text(), "自费");
  EXPECT_EQ(form->Edit8->text(), kAdmission);
  EXPECT_EQ(form->Edit9->text(), "肺炎");
  for (QComboBox* box : {form->ComboBox19, form->ComboBox20}) {
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText(), "张三");
  }
  // The idle state of the buttons: only tb1 can be used. After tb1 is clicked, tb1 is off and tb3
  // is on, and tb2 follows once the first line is pending.
  EXPECT_TRUE(form->tb1->isEnabled());
  EXPECT_FALSE(form->tb2->isEnabled());
  EXPECT_FALSE(form->tb3->isEnabled());
  EXPECT_EQ(form->PageControl1->currentIndex(), 0);
  EXPECT_EQ(form->ComboBox1->currentText(), kDrugSource);
  for (QWidget* field : {static_cast<QWidget*>(form->Edit10), static_cast<QWidget*>(form->ComboBox3),
                         static_cast<QWidget*>(form->BitBtn1), static_cast<QWidget*>(form->ComboBox1)})
    EXPECT_FALSE(field->isEnabled());
  QStringList pharmacies;
  for (int i = 0; i < form->ComboBox2->count(); ++i) pharmacies << form->ComboBox2->itemText(i);
  EXPECT_EQ(pharmacies, (QStringList{"", "西药房", "中药房"}));  // " 西药房 " sorts first, trimmed once
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 1);
  EXPECT_EQ(Cell(form->DBGridEh1, 0, "医嘱内容"), "本次入院");
  // Stored lines are read-only in this grid, while pending lines can be edited in it before they
  // are saved.
  EXPECT_FALSE(form->DBGridEh1->model()->flags(form->DBGridEh1->model()->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_EQ(Titles(form->DBGridEh1),
            (QStringList{"开始时间", "组号", "医嘱类型", "医嘱内容", "执行频率", "一次剂量", "剂量单位", "用药方式",
                         "一天用量", "用量单位", "开嘱医生", "过嘱护士", "审核护士", "医生停止时间", "护士停止时间",
                         "停止医生", "停止护士", "审核护士", "最后执行时间"}));
  EXPECT_FALSE(form->DBGrid1->isVisible());
}

TEST_P(OrderEntryTest, ALongNameInTheHeaderShowsItsHead) {
  const QString name = "阿卜杜热合曼·买买提江·艾海提";
  // The form takes the name from the parent window when it opens, so the long name has to be there
  // before Open.
  fx_->Window().Edit3->setText(name);
  auto form = Open();
  ASSERT_EQ(form->Edit2->text(), name);
  QApplication::processEvents();
  // The same box scrolled to its start paints what the header's box paints.
  QLineEdit head(form->Edit2->parentWidget());
  head.setReadOnly(true);
  head.setFont(form->Edit2->font());
  // Same size as the header's box, so the two images can be compared pixel by pixel, and moved
  // below it so that the boxes do not overlap.
  head.setGeometry(form->Edit2->geometry().translated(0, form->Edit2->height() + 40));
  head.setText(name);
  // setText leaves the cursor at the end, which would scroll a long name to its tail; position 0
  // brings the head into view.
  head.setCursorPosition(0);
  head.show();
  QApplication::processEvents();
  ASSERT_LT(form->Edit2->fontMetrics().horizontalAdvance(name), form->Edit2->width() * 3)
      << "the name is meant to overflow its box";
  // If the name fitted, head and tail would paint alike and the image comparison would prove
  // nothing.
  ASSERT_GT(form->Edit2->fontMetrics().horizontalAdvance(name), form->Edit2->width());
  EXPECT_EQ(form->Edit2->grab().toImage(), head.grab().toImage());
}

TEST_P(OrderEntryTest, TheDateTimeBoxesShowTheirWholeText) {
  auto form = Open();
  form->tb1->click();
  form->Edit10->setFocus();  // no caret in the boxes looked at
  QApplication::processEvents();
  for (QLineEdit* box : {form->MaskEdit1, form->Edit12, form->Edit8}) {
    SCOPED_TRACE(box->objectName().toStdString());
    const QString text = box->text();
    // 16 characters is the length of yyyy-mm-dd hh:mm. Without this check an empty box would pass
    // the comparison below.
    ASSERT_GE(text.trimmed().size(), 16);
    // The same box scrolled to its start and to its end: a text that fits paints alike either way.
    QImage shown = box->grab().toImage();
    // If the text were wider than the box, the start and end positions would paint different parts
    // of it, and the box could match at most one of them. Matching both shows that nothing is cut
    // off.
    for (const bool atEnd : {false, true}) {
      QLineEdit reference(box->parentWidget());
      reference.setReadOnly(box->isReadOnly());
      reference.setFont(box->font());
      // The mask is set before the text, so the reference lays out blanks and separators the same
      // way as the box under test.
      reference.setInputMask(box->inputMask());
      reference.setText(text);
      reference.setGeometry(box->geometry().translated(0, box->height() + 40));
      reference.setCursorPosition(atEnd ? int(text.size()) : 0);
      reference.show();
      QApplication::processEvents();
      EXPECT_EQ(shown, reference.grab().toImage()) << (atEnd ? "end" : "start") << " of " << text.toStdString();
    }
  }
}

TEST_P(OrderEntryTest, AGroupOfDrugLinesIsNumberedPricedAndSavedTogether) {
  auto form = Open();
  form->tb1->click();
  EXPECT_FALSE(form->tb1->isEnabled());
  EXPECT_FALSE(form->tb2->isEnabled());
  EXPECT_TRUE(form->tb3->isEnabled());
  // No group is stored for this patient yet, so numbering starts at 1.
  EXPECT_EQ(form->CurrentGroup(), 1);
  EXPECT_EQ(form->MaskEdit1->text().size(), 16);
  EXPECT_EQ(form->Edit12->text().size(), 19);
  // The start time goes to the minute (16 characters) and the entry time to the second (19). Both
  // are filled when the group starts, so the first 16 characters agree.
  EXPECT_EQ(form->Edit12->text().left(16), form->MaskEdit1->text());
  EXPECT_TRUE(form->DBGrid1->isVisible());
  EXPECT_EQ(Focused(), form->Edit10);

  EnterDrug(*form, "amx", "3");
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 1);
  EXPECT_TRUE(form->tb2->isEnabled());
  EXPECT_FALSE(form->ComboBox1->isEnabled());
  // The next line proposes the same frequency, route, dose, units and amount, with price 1.
  EXPECT_EQ(form->ComboBox3->currentText(), "qd");
  EXPECT_EQ(form->ComboBox5->currentText(), "0.5");
  EXPECT_EQ(form->ComboBox7->currentText(), "3");
  EXPECT_EQ(form->Edit13->text(), "1");
  EXPECT_TRUE(form->Edit10->text().isEmpty());
  EXPECT_EQ(Focused(), form->Edit10);
  EnterDrug(*form, "asp", "2");
  EnterDrug(*form, "blg", "1");
  EXPECT_EQ(fx_->OrderCount(OrderKind::LongTerm), 0);  // pending until saved

  form->tb2->click();
  EXPECT_EQ(fx_->LastMessage().text, "长期医嘱保存成功");
  // The group number is shared by the three lines, while fyzh counts them from 1 in the order of
  // entry.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "zyzh"), (QStringList{"1", "1", "1"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "fyzh"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlr"), (QStringList{"阿莫西林胶囊", "阿司匹林片", "板蓝根颗粒"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "Dm"), (QStringList{"Y001", "Y002", "Y003"}));
  // The amount is the daily amount times the price. For amx, 3 gives 37.5 here and 2 gives 25 in
  // the grid editing test, so the price is 12.5 in both.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "Jjje"), (QStringList{"37.5", "16", "15"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "JJzl"), (QStringList{"3", "2", "1"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "jldw"), (QStringList{"g", "mg", "g"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yldw"), (QStringList{"盒", "瓶", "袋"}));
  // Stored as empty text, not as null: OrderColumn gives a null as "<null>", as the template and
  // skin test columns below show.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "gzhs"), (QStringList{"", "", ""}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzys"), (QStringList{"", "", ""}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzhs"), (QStringList{"", "", ""}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "kzys"), (QStringList{"张三", "张三", "张三"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "InDate"), QStringList(3, kAdmission));
  // The time boxes keep the saved group's values after tb2, so they can still be compared with the
  // stored rows here; cancelling with tb3 blanks the start time instead.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "lrsj"), QStringList(3, form->Edit12->text()));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "kssj"), QStringList(3, form->MaskEdit1->text()));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "zxks"), (QStringList{"", "", ""}));
  // Saving returns the form to its idle state, and the grid now lists the stored lines, which are
  // read-only again.
  EXPECT_TRUE(form->tb1->isEnabled());
  EXPECT_FALSE(form->tb2->isEnabled());
  EXPECT_FALSE(form->Edit10->isEnabled());
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 3);
  EXPECT_FALSE(form->DBGridEh1->model()->flags(form->DBGridEh1->model()->index(0, 0)) & Qt::ItemIsEditable);
}

// 自动行宽 of the item lists gives each shown column 5 pixels more than the wider of its widest text and its title;
// 自动行宽 of the order grid fits its columns to what they show.
TEST_P(OrderEntryTest, AutomaticWidthsFitTheItemListAndTheOrderGridToTheirTexts) {
  auto form = Open();
  form->tb1->click();
  QTableView* list = form->DBGrid1;
  ASSERT_TRUE(list->isVisible());
  ASSERT_GT(list->model()->rowCount(), 0);
  const QFontMetrics metrics(list->font());
  // Works out the width from the list's own font and texts, separately from the form. It measures
  // each row, because the widest text may be anywhere in the list.
  const auto expected = [&](int column) {
    int widest = metrics.horizontalAdvance(list->model()->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < list->model()->rowCount(); ++row)
      widest = std::max(widest, metrics.horizontalAdvance(list->model()->index(row, column).data().toString()));
    return 5 + widest;
  };
  // Narrowed first, so the widths checked below can only come from the button and not from the
  // columns' initial sizes.
  for (int column = 0; column < list->model()->columnCount(); ++column) list->setColumnWidth(column, 3);
  form->tb11->click();
  int checked = 0;
  for (int column = 0; column < list->model()->columnCount(); ++column) {
    if (list->isColumnHidden(column)) continue;
    EXPECT_EQ(list->columnWidth(column), expected(column))
        << list->model()->headerData(column, Qt::Horizontal).toString().toStdString();
    // Hidden columns are skipped, so the count makes sure the loop did compare a fair number of
    // columns and did not pass on an empty set.
    ++checked;
  }
  EXPECT_GT(checked, 5);

  EnterDrug(*form, "amx", "3");
  QTableView* grid = form->DBGridEh1;
  for (int column = 0; column < grid->model()->columnCount(); ++column) grid->setColumnWidth(column, 3);
  form->AdvToolBarButton11->click();
  const QFontMetrics gridMetrics(grid->font());
  for (int column = 0; column < grid->model()->columnCount(); ++column) {
    if (grid->isColumnHidden(column)) continue;
    const QString text = grid->model()->index(0, column).data().toString();
    // Only a lower limit is checked here: the text must fit, and the padding is left open. One
    // line is pending, so row 0 is the whole grid.
    EXPECT_GE(grid->columnWidth(column), gridMetrics.horizontalAdvance(text)) << text.toStdString();
  }
}

TEST_P(OrderEntryTest, StartingAGroupAgainDropsThePendingLinesAndKeepsTheNumber) {
  fx_->AddOrder(OrderKind::LongTerm, {4, 1, "旧医嘱"});
  auto form = Open();
  form->tb1->click();
  // The next number is one above the highest stored group (4 + 1), not the number of groups plus
  // one, which would be 2.
  EXPECT_EQ(form->CurrentGroup(), 5);
  EnterDrug(*form, "amx", "1");
  EnterDrug(*form, "asp", "1");
  form->tb3->click();  // the tool bar offers 增加 again
  form->tb1->click();
  // Nothing of the dropped group was stored, so 5 is still free and is given out again.
  EXPECT_EQ(form->CurrentGroup(), 5);
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 0);
  EnterDrug(*form, "blg", "1");
  form->tb2->click();
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlr"), (QStringList{"旧医嘱", "板蓝根颗粒"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "zyzh"), (QStringList{"4", "5"}));
  // Line numbers start at 1 again too: the two dropped lines leave no gap in the new group.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "fyzh"), (QStringList{"1", "1"}));
}

// Another doctor saves a group of the patient at another workstation while this one is being entered: this one
// is saved under the next free number, the doctor is told, and each line's numbers belong to one row.
TEST_P(OrderEntryTest, AGroupSavedElsewhereMeanwhileKeepsItsNumberAndThisOneTakesTheNext) {
  // A second connection to the same database stands for the other workstation, and the store on it
  // works independently of the form.
  platform::Connection otherConnection("OtherWorkstation");
  otherConnection.SetConnectionString(fx_->Db().ConnectionString());
  otherConnection.Open();
  OrderStore other(otherConnection);
  auto form = Open();
  form->tb1->click();
  ASSERT_EQ(form->CurrentGroup(), 1);
  // Both sides take their number before either has saved, so both hold 1. The other side saves
  // first and keeps it, and the form has to find out at its own save that 1 is taken and move to
  // 2.
  OrderGroup theirs = other.StartGroup(OrderKind::LongTerm, kPatient, kAdmission);
  for (const char* content : {"0.9%氯化钠注射液", "维生素C注射液"}) {
    OrderLine line;
    line.yzlr = content;
    line.kzys = "李四";
    theirs.AddLine(line);
  }
  other.Save(theirs);
  EnterDrug(*form, "amx", "3");
  EnterDrug(*form, "asp", "2");
  form->tb2->click();
  // The success text and the notice come in one message, joined by a carriage return. When the
  // number was still free, only the first part appears.
  EXPECT_EQ(fx_->LastMessage().text, "长期医嘱保存成功\r第1组已由其他用户使用，本组保存为第2组");
  EXPECT_EQ(form->CurrentGroup(), 2);
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlr"),
            (QStringList{"0.9%氯化钠注射液", "维生素C注射液", "阿莫西林胶囊", "阿司匹林片"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "zyzh"), (QStringList{"1", "1", "2", "2"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "fyzh"), (QStringList{"1", "2", "1", "2"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "kzys"), (QStringList{"李四", "李四", "张三", "张三"}));
  // The grid lists the admission with the new number.
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 4);
  EXPECT_EQ(Cell(form->DBGridEh1, 2, "组号"), "2");
  EXPECT_EQ(Cell(form->DBGridEh1, 2, "医嘱内容"), "阿莫西林胶囊");
  // The nurse executes the doctor's first line: that row alone.
  EXPECT_EQ(other.Execute(OrderKind::LongTerm, kPatient, 2, 1, "护士甲", "2024-01-02 10:00:00"), 1);
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "gzhs"), (QStringList{"", "", "护士甲", ""}));
}

TEST_P(OrderEntryTest, TemplateLinesContinueTheGroupAndKeepTheirAmounts) {
  for (int line = 1; line <= 4; ++line)
    fx_->AddTemplateLine("20240101120000", line, "肺炎套餐", "张三", QString("模板医嘱%1").arg(line), 8);
  fx_->AddTemplateLine("20240101120000", QVariant(), "肺炎套餐", "张三", QString());  // head row
  fx_->AddTemplateLine("20240102120000", 1, "别人的", "李四", "不显示");
  auto form = Open();
  form->tb1->click();
  // Two drugs come first, so that the template's lines have to go on from 3 instead of bringing
  // their own numbers 1 to 4.
  EnterDrug(*form, "amx", "1");
  EnterDrug(*form, "asp", "1");
  Choose(form->ComboBox1, kTemplateSource);
  EXPECT_TRUE(form->DBGrid3->isVisible());
  EXPECT_FALSE(form->DBGrid1->isVisible());
  EXPECT_FALSE(form->ComboBox3->isEnabled());
  EXPECT_EQ(form->DBGrid3->model()->rowCount(), 1);  // 自己: the operator's templates
  Type(form->Edit10, "mb");
  // The four order lines and the head row, whose line number is null. The head row is listed here
  // but adds no order line: the group ends with 2 + 4 = 6 lines.
  EXPECT_EQ(form->DBGrid4->model()->rowCount(), 5);
  Enter(form->Edit10);
  EXPECT_TRUE(form->Edit10->text().isEmpty());
  EXPECT_EQ(form->Edit13->text(), "1");
  form->tb2->click();
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "fyzh"), (QStringList{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "zyzh"), QStringList(6, "1"));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlr").mid(2),
            (QStringList{"模板医嘱1", "模板医嘱2", "模板医嘱3", "模板医嘱4"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "Jjje").mid(2), QStringList(4, "8"));  // not 4 × 2
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "JJzl").mid(2), QStringList(4, "3"));
  // Lines from a template leave this column null, whereas the drug lines saved without a chosen
  // pharmacy hold empty text in it.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "zxks").mid(2), QStringList(4, "<null>"));
}

TEST_P(OrderEntryTest, ChineseTextIsFreeOrderTextForChargeItemsAndPicksNothingForDrugs) {
  auto form = Open();
  form->tb1->click();
  Choose(form->ComboBox1, kChargeSource);
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);  // items in use only
  // Text outside the single-byte range is not a search code. With charge items Enter takes it as
  // the order's own wording, proposes price 1 and goes straight to the daily amount.
  Type(form->Edit10, "会诊");
  Enter(form->Edit10);
  EXPECT_EQ(form->Edit13->text(), "1");
  EXPECT_TRUE(form->ComboBox8->currentText().isEmpty());
  EXPECT_EQ(Focused(), form->ComboBox7);
  Type(form->ComboBox7, "2");
  form->BitBtn1->click();
  form->tb2->click();
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlr"), QStringList{"会诊"});
  // No item was picked from the list, so the line has no code, only its text.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "Dm"), QStringList{""});
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlx"), QStringList{kChargeSource});

  form->tb1->click();
  Choose(form->ComboBox1, kDrugSource);
  // With drugs as the source the same kind of text stays in the box, but Enter picks nothing:
  // price and Edit17 remain empty, and the line cannot be added before a price is typed.
  Type(form->Edit10, "阿莫");
  Enter(form->Edit10);
  EXPECT_EQ(form->Edit10->text(), "阿莫");
  EXPECT_TRUE(form->Edit13->text().isEmpty());
  EXPECT_TRUE(form->Edit17->text().isEmpty());
  // No price was picked: the amount cannot be computed until one is typed.
  Type(form->ComboBox7, "1");
  form->BitBtn1->click();
  EXPECT_EQ(fx_->LastMessage().text, "请输入价格");
  // The grid shows only the group being entered, so the 会诊 line saved just before is not counted
  // here.
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 0);
  Type(form->Edit13, "2");
  form->BitBtn1->click();
  form->tb2->click();
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlr").last(), "阿莫");
  // Daily amount 1 times the typed price 2.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "Jjje").last(), "2");
}

TEST_P(OrderEntryTest, ChargeItemsArePickedFromTheList) {
  auto form = Open();
  form->tb1->click();
  Choose(form->ComboBox1, kChargeSource);
  Type(form->Edit10, "hl");
  Enter(form->Edit10);
  // Picking replaces the typed code with the item's name and fills price and unit. The focus goes
  // to the daily amount, passing over frequency and dose.
  EXPECT_EQ(form->Edit10->text(), "护理费");
  EXPECT_EQ(form->Edit13->text(), "5");
  EXPECT_EQ(form->ComboBox8->currentText(), "日");
  EXPECT_EQ(Focused(), form->ComboBox7);
}

TEST_P(OrderEntryTest, TheEntryKeysCheckTheFieldsTheyLeave) {
  auto form = Open();
  form->tb1->click();
  Enter(form->Edit10);
  EXPECT_EQ(fx_->LastMessage().text, "请重新输入");
  EXPECT_EQ(fx_->LastMessage().title, "提示");
  EXPECT_EQ(Focused(), form->Edit10);
  // The add button checks the same empty box as Enter does, but with a text of its own.
  form->BitBtn1->click();
  EXPECT_EQ(fx_->LastMessage().text, "请输入医嘱内容");
  form->ComboBox3->setFocus();
  Enter(form->ComboBox3);
  EXPECT_EQ(fx_->LastMessage().text, "请选择执行频率");
  EXPECT_EQ(Focused(), form->ComboBox3);
  form->ComboBox7->setFocus();
  Enter(form->ComboBox7);
  EXPECT_EQ(fx_->LastMessage().text, "请输入一天用量");
  EXPECT_EQ(Focused(), form->ComboBox7);
  // The fourth decimal is dropped as it is typed, leaving 1.234; the value is cut, not rounded.
  Type(form->ComboBox5, "1.2345");
  EXPECT_EQ(form->ComboBox5->currentText(), "1.234");
  form->ComboBox7->setEditText(QString());
  // Keys are judged one at a time: a and x are dropped, the second point is dropped because one is
  // already there, and 2 . 5 1 remain.
  Type(form->ComboBox7, "2a.5.x1");
  EXPECT_EQ(form->ComboBox7->currentText(), "2.51");
  // The four messages are those checked above. Keys dropped by the numeric filter raise none.
  EXPECT_EQ(fx_->MessageCount(), 4u);
}

// Checks the key rule directly, without a form or database, so it runs once and not per engine.
// The limit of three decimals depends on the caret: in 1.234 a digit is refused at the end but
// accepted at caret 1, where it lands before the point. Backspace is accepted at the end of a full
// fraction.
TEST(OrderEntryKeys, NumericFieldsTakeDigitsOnePointAndThreeDecimals) {
  const struct {
    const char* text;
    int caret;
    char key;
    bool accepted;
  } cases[] = {{"", 0, '5', true},      {"1", 1, '.', true},      {"1.5", 3, '.', false}, {"1", 1, 'a', false},
               {"1.234", 5, '5', false}, {"1.234", 5, '\b', true}, {"1.234", 5, '\r', false},
               {"1.23", 4, '4', true},  {"1.234", 1, '9', true},  {"12", 2, '\r', true},  {"1", 1, '-', false}};
  for (const auto& c : cases)
    EXPECT_EQ(AcceptsNumericKey(c.text, c.caret, QChar(c.key)), c.accepted) << c.text << " + " << c.key;
  EXPECT_TRUE(IsSingleByteText("amx 12"));
  EXPECT_FALSE(IsSingleByteText("am西"));
}

TEST_P(OrderEntryTest, SearchingFiltersTheListWithoutANewQuery) {
  auto form = Open();
  form->tb1->click();
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
  // The codes are amx, asp and blg: "a" leaves the first two and "as" only asp.
  Type(form->Edit10, "a");
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 2);
  TypeText(form->Edit10, "s");
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);
  TypeText(form->Edit10, "片");  // Chinese text: the last filter stays
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);
  // Blank text counts as no search: the box empties itself and the full list of three returns.
  form->Edit10->setText("  ");
  EXPECT_TRUE(form->Edit10->text().isEmpty());
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
  Type(form->Edit10, "a");
  // After "a" the list holds amx and asp with the first one current. Down moves to asp, and Enter
  // picks the current row, not the first match.
  QTest::keyClick(form->Edit10, Qt::Key_Down);
  Enter(form->Edit10);
  EXPECT_EQ(form->Edit10->text(), "阿司匹林片");
}

TEST_P(OrderEntryTest, AChosenPharmacyFiltersTheDrugsAndFillsLaterGroupsOfTheLongTermTab) {
  auto form = Open();
  form->tb1->click();
  Choose(form->ComboBox2, "西药房");
  EXPECT_EQ(form->ChosenPharmacy(OrderKind::LongTerm), "西药房");
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);  // " 西药房 " is another text
  EnterDrug(*form, "asp", "1");
  form->tb2->click();
  form->tb1->click();
  // The filter ends with the group, but the choice itself is remembered. The next drug is picked
  // from the full list and still saved with 西药房, as the stored column below shows.
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);  // the full list again
  EnterDrug(*form, "blg", "1");
  form->tb2->click();
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "zxks"), (QStringList{"西药房", "西药房"}));
}

TEST_P(OrderEntryTest, DeletingRefusesExecutedLinesAndAsksFirst) {
  // The fourth value fills the nurse column, which marks the line as executed. The refusal comes
  // without a question, so no answer is queued for it.
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "已执行", "护士甲"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 2, "未执行"});
  auto form = Open();
  SetCurrentViewRow(form->DBGridEh1, 0);
  QTest::keyClick(form->DBGridEh1, Qt::Key_Delete);
  EXPECT_EQ(fx_->LastMessage().text, "此医嘱已经执行，不能进行删除操作");
  SetCurrentViewRow(form->DBGridEh1, 1);
  // The answer has to be queued before the click, because the question is asked and answered while
  // the click is being handled.
  fx_->Workstation().Messages().QueueAnswer(platform::IDCANCEL);
  form->tb10->click();
  EXPECT_EQ(fx_->LastMessage().text, "确定要删除吗？");
  EXPECT_EQ(fx_->LastMessage().title, "系统提示");
  // Cancel leaves both rows stored; only the second click, answered with OK, deletes the one that
  // was not executed.
  EXPECT_EQ(fx_->OrderCount(OrderKind::LongTerm), 2);
  fx_->Workstation().Messages().QueueAnswer(platform::IDOK);
  form->tb10->click();
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlr"), QStringList{"已执行"});
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 1);
}

TEST_P(OrderEntryTest, ALineExecutedAtAnotherWorkstationSinceItWasListedIsNotDeleted) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "未执行"});
  auto form = Open();
  platform::Connection otherConnection("OtherWorkstation");
  otherConnection.SetConnectionString(fx_->Db().ConnectionString());
  // Happens after the form has listed the row, so the grid still shows it as not executed. The
  // form therefore asks its question, and only the delete itself can notice that the stored row
  // has changed since.
  OrderStore(otherConnection).Execute(OrderKind::LongTerm, test::kPatient, 1, 1, "护士乙", "2024-01-03 09:00:00");
  SetCurrentViewRow(form->DBGridEh1, 0);
  fx_->Workstation().Messages().QueueAnswer(platform::IDOK);
  form->tb10->click();
  EXPECT_EQ(fx_->LastMessage().text, "此医嘱在您读取后已被其他用户修改，未删除！");
  EXPECT_EQ(fx_->LastMessage().title, "系统提示");
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "gzhs"), QStringList{"护士乙"});
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 1);  // listed again, as stored
}

TEST_P(OrderEntryTest, DeletingInAnEmptyGridAnswersAndOtherKeysDoNothing) {
  auto form = Open();
  QTest::keyClick(form->DBGridEh1, Qt::Key_Down);
  EXPECT_EQ(fx_->MessageCount(), 0u);
  // With no row there is nothing to confirm, so the key gives a notice instead of the question and
  // no answer is queued.
  QTest::keyClick(form->DBGridEh1, Qt::Key_Delete);
  EXPECT_EQ(fx_->LastMessage().text, "无记录可删除！");
}

// A line deleted while its group is being entered only leaves the group: nothing is written until 保存, which
// stores the whole group under its one number, with no word of another user.
TEST_P(OrderEntryTest, DeletingAPendingLineLeavesTheGroupWholeUntilItIsSaved) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "未执行"});
  auto form = Open();
  form->tb1->click();
  EnterDrug(*form, "amx", "1");
  EnterDrug(*form, "asp", "1");
  EnterDrug(*form, "blg", "1");
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 3);
  // Row 1 is asp, the line numbered 2 in the pending group.
  SetCurrentViewRow(form->DBGridEh1, 1);
  fx_->Workstation().Messages().QueueAnswer(platform::IDOK);
  form->tb10->click();
  EXPECT_EQ(fx_->OrderCount(OrderKind::LongTerm), 1);  // nothing of the group is stored yet
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 2);
  EnterDrug(*form, "asp", "1");
  form->tb2->click();
  EXPECT_EQ(fx_->LastMessage().text, "长期医嘱保存成功");
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "zyzh"), (QStringList{"1", "2", "2", "2"}));
  // The number of the deleted line is not given out again. amx keeps 1, blg keeps 3 and the asp
  // entered anew gets 4; the leading 1 belongs to the line stored before.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "fyzh"), (QStringList{"1", "1", "3", "4"}));
}

// A delete the database refuses leaves the line stored and listed where it was; the next group saves.
TEST_P(OrderEntryTest, ADeleteTheDatabaseRefusesLeavesTheLineListedAndLaterSavesWork) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "甲"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 2, "乙"});
  // The trigger makes each DELETE on the long-term table fail with the text "refused", which must
  // reach the user in the message.
  test::InstallRefusingTrigger(fx_->Db(), GetParam(), "refuse_delete", "DELETE", "KV_cqyz", "refused");
  auto form = Open();
  SetCurrentViewRow(form->DBGridEh1, 0);
  fx_->Workstation().Messages().QueueAnswer(platform::IDOK);
  form->tb10->click();
  EXPECT_TRUE(fx_->LastMessage().text.contains("refused")) << fx_->LastMessage().text.toStdString();
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlr"), (QStringList{"甲", "乙"}));
  QAbstractItemModel* grid = form->DBGridEh1->model();
  ASSERT_EQ(grid->rowCount(), 2);
  // Looks through all columns, hidden ones too, because only the row's place matters here and not
  // the column's.
  const auto rowHolds = [grid](int row, const QString& text) {
    for (int c = 0; c < grid->columnCount(); ++c)
      if (grid->index(row, c).data().toString() == text) return true;
    return false;
  };
  EXPECT_TRUE(rowHolds(0, "甲"));  // where it was, not moved to the end
  EXPECT_TRUE(rowHolds(1, "乙"));
  EXPECT_EQ(form->DBGridEh1->currentIndex().row(), 0);
  // Shows that the failed delete left the connection usable. In PostgreSQL an error inside a
  // transaction blocks further statements until it is rolled back, so a leftover transaction would
  // make this save fail.
  form->tb1->click();
  EnterDrug(*form, "amx", "1");
  form->tb2->click();
  EXPECT_EQ(fx_->LastMessage().text, "长期医嘱保存成功");
  EXPECT_EQ(fx_->OrderCount(OrderKind::LongTerm), 3);
}

TEST_P(OrderEntryTest, CancellingDropsThePendingLines) {
  auto form = Open();
  form->tb1->click();
  EnterDrug(*form, "amx", "1");
  form->tb3->click();
  EXPECT_TRUE(form->tb1->isEnabled());
  EXPECT_FALSE(form->tb2->isEnabled());
  EXPECT_FALSE(form->Edit10->isEnabled());
  // An emptied masked field still returns its separators, so they are removed before testing for
  // emptiness.
  EXPECT_TRUE(form->MaskEdit1->text().remove('-').remove(':').remove(' ').isEmpty());
  EXPECT_FALSE(form->DBGrid1->isVisible());
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 0);
  EXPECT_EQ(fx_->OrderCount(OrderKind::LongTerm), 0);
}

TEST_P(OrderEntryTest, PendingLinesMayBeEditedInTheGridBeforeSaving) {
  auto form = Open();
  form->tb1->click();
  EnterDrug(*form, "amx", "2");
  QAbstractItemModel* model = form->DBGridEh1->model();
  int content = -1, group = -1;
  for (int column = 0; column < model->columnCount(); ++column) {
    if (model->headerData(column, Qt::Horizontal).toString() == "医嘱内容") content = column;
    if (model->headerData(column, Qt::Horizontal).toString() == "组号") group = column;
  }
  ASSERT_GE(content, 0);
  EXPECT_TRUE(model->flags(model->index(0, content)) & Qt::ItemIsEditable);
  // The group number stays locked even in a pending line: it is given by the program and must be
  // the same for the whole group.
  EXPECT_FALSE(model->flags(model->index(0, group)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->setData(model->index(0, content), "阿莫西林胶囊（自备）"));
  form->tb2->click();
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "yzlr"), QStringList{"阿莫西林胶囊（自备）"});
  // Changing the text leaves the amount as it was computed on entry, 2 × 12.5.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "Jjje"), QStringList{"25"});
}

// Every editable cell of the pending lines, opened and left without typing: the lines are saved as entered (a dose
// of 0.125 and a daily amount of 0.375 keep their digits, an empty dose stays empty).
TEST_P(OrderEntryTest, CellsOpenedAndLeftChangeNoPendingLine) {
  for (const test::CellVisit visit : {test::CellVisit::F2ThenEnter, test::CellVisit::DoubleClickThenTab}) {
    // The second round opens a new form on the same database. Without emptying the table, its
    // query would also return the first round's lines.
    fx_->Db().Execute("DELETE FROM KV_cqyz");
    auto form = Open();
    form->tb1->click();
    EnterDrugWithDose(*form, "amx", "0.125", "0.375");
    EnterDrugWithDose(*form, "asp", "", "2");
    ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 2);
    EXPECT_EQ(Cell(form->DBGridEh1, 0, "一次剂量"), "0.125");
    // A lower limit on the cells visited, so the test cannot pass when no editor was opened at
    // all.
    EXPECT_GT(test::OpenAndLeaveEveryCell(form->DBGridEh1, visit), 10);
    form->tb2->click();
    EXPECT_EQ(fx_->LastMessage().text, "长期医嘱保存成功");
    // Read straight from the table, so a value changed by an editor shows up even if the grid
    // formats it alike. The empty dose has to come back as null, not as 0.
    EXPECT_EQ(test::StoredRows(fx_->Db(), "SELECT ycjl, ytyl, JJzl, yzlx, yzlr, zxpl, jldw, yyfs, yldw FROM KV_cqyz "
                                          "ORDER BY fyzh")
                  .join("\n")
                  .toStdString(),
              "0.125:d|0.375:d|0.375:d|药品项目:10|阿莫西林胶囊:10|qd:10|g:10|口服:10|盒:10\n"
              "<null>|2:d|2:d|药品项目:10|阿司匹林片:10|qd:10|mg:10|口服:10|瓶:10");
    EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "kssj"), QStringList(2, form->MaskEdit1->text()));
  }
}

// The same on the temporary tab's grid.
TEST_P(OrderEntryTest, TemporaryCellsOpenedAndLeftChangeNoPendingLine) {
  auto form = Open();
  // This tab has its own set of widgets: Edit15 for the text, ComboBox14 and ComboBox16 for dose
  // and daily amount, BitBtn2 to add, MaskEdit2 for the start time. The tool bar buttons are
  // shared and act on the current tab.
  form->PageControl1->setCurrentIndex(1);
  form->tb1->click();
  Type(form->Edit15, "amx");
  Enter(form->Edit15);
  form->ComboBox14->setEditText(QString());
  Type(form->ComboBox14, "0.125");  // 一次剂量
  form->ComboBox16->setEditText(QString());
  Type(form->ComboBox16, "0.375");
  form->BitBtn2->click();
  ASSERT_EQ(form->DBGridEh3->model()->rowCount(), 1);
  // Both ways of opening a cell run over the same pending line before the single save, so a change
  // made by either would reach the stored row.
  for (const test::CellVisit visit : {test::CellVisit::F2ThenEnter, test::CellVisit::DoubleClickThenTab})
    EXPECT_GT(test::OpenAndLeaveEveryCell(form->DBGridEh3, visit), 5);
  form->tb2->click();
  EXPECT_EQ(fx_->LastMessage().text, "临时医嘱保存成功");
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "ycjl"), QStringList{"0.125"});
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "ytyl"), QStringList{"0.375"});
  // The column was never filled, and opening its cell must not turn the null into empty text.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "psjg"), QStringList{"<null>"});
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "kssj"), QStringList{form->MaskEdit2->text()});
}

// A dose the input method commits in full-width digits is the dose typed: shown and stored as 0.5.
TEST_P(OrderEntryTest, AnInputMethodsFullWidthDoseIsTheDoseTyped) {
  auto form = Open();
  form->tb1->click();
  // The dose mixes full-width digits with an ordinary point, and the daily amount is full-width
  // too; both have to end up as plain digits.
  EnterDrugWithDose(*form, "amx", "０.５", "３");
  ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 1);
  EXPECT_EQ(Cell(form->DBGridEh1, 0, "一次剂量"), "0.5");
  form->tb2->click();
  EXPECT_EQ(fx_->LastMessage().text, "长期医嘱保存成功");
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "ycjl"), QStringList{"0.5"});
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "ytyl"), QStringList{"3"});
  // Chinese committed into the dose is refused as a typed letter is.
  form->tb1->click();
  form->ComboBox5->setEditText(QString());
  Type(form->ComboBox5, "半片");
  EXPECT_EQ(form->ComboBox5->currentText(), "");
}

// What is typed into a number or time cell of a pending line: the digits as typed, or refused with a message
// naming the column while the line keeps its value, on both engines (no database error).
TEST_P(OrderEntryTest, NumberAndTimeCellsTakeTheTypedValueOrRefuseNamingTheColumn) {
  struct Case {
    const char* column;
    const char* typed;
    const char* stored;   // the stored value, as text (a refusal keeps the value entered)
    const char* message;  // the refusal, or empty
  };
  // The cells differ from the entry boxes: a fourth decimal is not dropped but refuses the whole
  // value, so 0.1255 is rejected while 12.345 passes. Full-width digits and separators are
  // converted first. A time needs both its parts and a real date, which rules out a date alone and
  // month 13.
  const Case cases[] = {
      {"一次剂量", "0.375", "0.375", ""},
      {"一次剂量", "０.２５", "0.25", ""},
      {"一次剂量", "abc", "", "一次剂量必须是数字！"},
      {"一次剂量", "一片", "", "一次剂量必须是数字！"},
      {"一次剂量", "0.1255", "", "一次剂量最多3位小数！"},
      {"一天用量", "12.345", "12.345", ""},
      {"一天用量", "12..3", "", "一天用量必须是数字！"},
      {"开始时间", "2024-01-03 09:30", "2024-01-03 09:30", ""},
      {"开始时间", "２０２４－０１－０３　０９：３０", "2024-01-03 09:30", ""},
      {"开始时间", "2024-01-03", "", "开始时间不是有效的时间，格式为yyyy-mm-dd hh:mm！"},
      {"开始时间", "2024-13-03 09:30", "", "开始时间不是有效的时间，格式为yyyy-mm-dd hh:mm！"},
  };
  const QMap<QString, QString> fields = {{"一次剂量", "ycjl"}, {"一天用量", "ytyl"}, {"开始时间", "kssj"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.typed);
    fx_->Db().Execute("DELETE FROM KV_cqyz");
    auto form = Open();
    form->tb1->click();
    EnterDrugWithDose(*form, "amx", "", "2");  // the dose cell is empty
    ASSERT_EQ(form->DBGridEh1->model()->rowCount(), 1);
    const int column = ColumnTitled(form->DBGridEh1, QString::fromUtf8(c.column));
    ASSERT_GE(column, 0);
    const QVariant entered = form->DBGridEh1->model()->index(0, column).data(Qt::EditRole);
    // Taken before typing, in the form in which OrderColumn reports stored values, so that a
    // refused entry can be compared with the row saved later. The dose starts empty and is
    // therefore "<null>".
    const QString before = entered.isNull() || !entered.isValid() ? QString("<null>") : NumberText(entered);
    // Clears whatever came before, so the list compared below holds only the refusal, if there is
    // one, and the save.
    fx_->Workstation().Messages().Clear();
    test::TypeIntoCell(form->DBGridEh1, form->DBGridEh1->model()->index(0, column), QString::fromUtf8(c.typed));
    form->tb2->click();
    const QStringList stored = fx_->OrderColumn(OrderKind::LongTerm, fields.value(QString::fromUtf8(c.column)));
    ASSERT_EQ(stored.size(), 1);
    if (*c.message) {
      EXPECT_EQ(stored.first(), before);
      // The refusal comes when the cell is left, and the line stays valid with its former value,
      // so the save after it still succeeds.
      EXPECT_EQ(fx_->MessageTexts(), (QStringList{QString::fromUtf8(c.message), "长期医嘱保存成功"}));
    } else {
      EXPECT_EQ(stored.first().toStdString(), c.stored);
      EXPECT_EQ(fx_->MessageTexts(), QStringList{"长期医嘱保存成功"});
    }
  }
}

// A start time whose time was erased adds no line: the message names the field and the focus goes there.
TEST_P(OrderEntryTest, AStartTimeWithoutItsTimeAddsNoLine) {
  auto form = Open();
  form->tb1->click();
  form->MaskEdit1->setFocus();
  QTest::keyClick(form->MaskEdit1, Qt::Key_End);
  // Five steps back from the end cover the five places of hh:mm and leave the date alone.
  for (int i = 0; i < 5; ++i) QTest::keyClick(form->MaskEdit1, Qt::Key_Backspace);
  EnterDrugWithDose(*form, "amx", "0.5", "2");
  // The time is checked when the line is added, not when the field is left. The drug's other
  // fields raise no message, so this is the only one.
  EXPECT_EQ(fx_->MessageTexts(), QStringList{"开始时间不是有效的时间，格式为yyyy-mm-dd hh:mm！"});
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 0);
  EXPECT_EQ(Focused(), form->MaskEdit1);
  form->tb2->click();
  EXPECT_EQ(fx_->OrderCount(OrderKind::LongTerm), 0);
  EXPECT_FALSE(fx_->MessageTexts().contains("长期医嘱保存成功"));
}

TEST_P(OrderEntryTest, TheTemporaryTabCountsItsOwnGroupsAndTakesTheDoseUnitAsAmountUnit) {
  // Group 3 on the long-term side must not push the temporary numbering to 4: the two kinds are
  // counted separately.
  fx_->AddOrder(OrderKind::LongTerm, {3, 1, "长期"});
  auto form = Open();
  form->PageControl1->setCurrentIndex(1);
  form->tb1->click();
  EXPECT_EQ(form->CurrentGroup(), 1);
  Type(form->Edit15, "amx");
  Enter(form->Edit15);
  // Picking the drug puts its dose unit g into the amount unit as well. On the long-term tab the
  // same drug is saved with 盒.
  EXPECT_EQ(form->ComboBox17->currentText(), "g");
  EXPECT_TRUE(form->ComboBox15->currentText().isEmpty());
  form->ComboBox16->setEditText("1");
  form->BitBtn2->click();
  form->tb2->click();
  EXPECT_EQ(fx_->LastMessage().text, "临时医嘱保存成功");
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "zyzh"), QStringList{"1"});
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "yldw"), QStringList{"g"});
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "gzhs"), QStringList{""});
  EXPECT_EQ(form->DBGridEh3->model()->rowCount(), 1);
}

TEST_P(OrderEntryTest, TheBrowseTabListsEveryAdmissionOfTheNumber) {
  fx_->AddOrder(OrderKind::LongTerm, {2, 1, "本次入院"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "上次入院", "", "", "", "2023-05-01 10:00:00"});
  fx_->AddOrder(OrderKind::Temporary, {1, 1, "临时"});
  auto form = Open();
  // The entry tab shows only the current admission, so one of the two long-term rows. The browse
  // tab lists both, with the earlier admission first although it was added second.
  EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 1);
  form->PageControl1->setCurrentIndex(2);
  EXPECT_TRUE(form->DBGridEh2->isVisible());
  ASSERT_EQ(form->DBGridEh2->model()->rowCount(), 2);
  EXPECT_EQ(Cell(form->DBGridEh2, 0, "医嘱内容"), "上次入院");
  // Compared with the entry grid, browsing adds unit price and total amount and leaves out the two
  // 审核护士 columns.
  EXPECT_EQ(Titles(form->DBGridEh2),
            (QStringList{"开始时间", "组号", "医嘱类型", "医嘱内容", "执行频率", "一次剂量", "剂量单位", "用药方式",
                         "一天用量", "用量单位", "单价", "总金额", "开嘱医生", "过嘱护士", "医生停止时间",
                         "护士停止时间", "停止医生", "停止护士", "最后执行时间"}));
  // Swaps the long-term grid for the temporary one in the same tab; only one of the two is visible
  // at a time.
  form->RadioButton2->click();
  EXPECT_TRUE(form->DBGridEh4->isVisible());
  EXPECT_FALSE(form->DBGridEh2->isVisible());
  EXPECT_EQ(form->DBGridEh4->model()->rowCount(), 1);
  EXPECT_EQ(Cell(form->DBGridEh4, 0, "医嘱内容"), "临时");
  EXPECT_EQ(Titles(form->DBGridEh4),
            (QStringList{"开始时间", "组号", "医嘱类型", "医嘱内容", "皮试结果", "执行频率", "一次剂量", "剂量单位",
                         "用药方式", "一天用量", "用量单位", "单价", "总金额", "开嘱医生", "过嘱护士", "执行时间"}));
  form->PageControl1->setCurrentIndex(1);
  EXPECT_EQ(Titles(form->DBGridEh3),
            (QStringList{"开始时间", "组号", "医嘱类型", "医嘱内容", "皮试结果", "执行频率", "一次剂量", "剂量单位",
                         "用药方式", "一天用量", "用量单位", "开嘱医生", "过嘱护士", "执行时间"}));
}

TEST_P(OrderEntryTest, OnlyTheOperatorWhoSavedATemplateDeletesItsLines) {
  // Both templates belong to 全院 and are visible to the operator, but this one was saved by 李四. The
  // right to delete follows the saver, not who may see the template.
  fx_->AddTemplateLine("20240101120000", 1, "全院套餐", "全院", "第一行", 0, "李四");
  fx_->AddTemplateLine("20240101130000", 1, "我的套餐", "全院", "第一行");
  fx_->AddTemplateLine("20240101130000", 2, "我的套餐", "全院", "第二行");
  auto form = Open();
  form->tb1->click();
  Choose(form->ComboBox1, kTemplateSource);
  form->RadioButton5->click();  // 全院
  ASSERT_EQ(form->DBGrid3->model()->rowCount(), 2);
  SetCurrentViewRow(form->DBGrid3, 0);
  form->N2->trigger();
  EXPECT_EQ(fx_->LastMessage().text, "您无权删除此记录");
  SetCurrentViewRow(form->DBGrid3, 1);
  // The line list follows the template selected in DBGrid3, here the operator's own with two
  // lines.
  ASSERT_EQ(form->DBGrid4->model()->rowCount(), 2);
  SetCurrentViewRow(form->DBGrid4, 1);
  form->N2->trigger();
  EXPECT_EQ(fx_->LastMessage().text, "删除成功");
  // Of the three rows seeded, one went: the refused delete took nothing, and the allowed one
  // removed the selected line and not the whole template.
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_YZMB").toInt(), 2);
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_YZMB WHERE yzlr = '第二行'").toInt(), 0);
}

TEST_P(OrderEntryTest, ThePatientTreeOpensTheWorkstationUnderItsCaption) {
  InstallPatientCommands();
  QString caption;
  // Takes the place of running the dialog, so the test does not wait for a user. The title is read
  // inside the hook, while the form certainly exists.
  fx_->Workstation().onModal = [&](QDialog& form) {
    caption = form.windowTitle();
    return int(QDialog::Rejected);
  };
  // The call reports success although the dialog was rejected: the result says that the form was
  // found and opened, not how it was closed.
  ASSERT_TRUE(OpenRegisteredForm(kDoctorOrdersForm, "医嘱录入", &fx_->Window()));
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList{"Form_DoctorZyyz"});
  EXPECT_EQ(caption, "医嘱录入");
}

// Runs the parameterised tests once per engine, with the engine's name in the test name so that a
// failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, OrderEntryTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
