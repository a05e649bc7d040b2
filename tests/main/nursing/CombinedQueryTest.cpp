/*
 * Tests the combined patient query at three levels: the condition lines and SQL text alone, the
 * form on a filled database, and the printing of its grid. A form test stores rows, opens the form
 * on a source through OpenForm, enters conditions with the form's own controls, clicks ToolButton1
 * and compares the rows of ADOQuery1 or of the grid's model with the expected list. The source
 * chosen before the form opens decides the fields, the archive state, the buttons and whether rows
 * come in pages. Dialogs go to the workstation's onModal hook, and an empty message list shows
 * that nothing was refused.
 */
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/nursing/CombinedQuery.h"
#include "main/nursing/GridPrint.h"
#include "main/nursing/TForm_Zhcx.h"
#include "main/workstation/FormRegistry.h"
#include "tests/main/nursing/NursingTestSupport.h"
#include "tests/main/nursing/RecordingEditor.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::NursingFixture;
using test::EditorLog;
using test::TypeText;

// ---------------------------------------------------------------------------------------------------------------
// The condition list and the statement, without a database.

TEST(CombinedQueryText, ConditionLinesShowFieldOperatorJoinerAndQuotedValue) {
  // Only lines after the first carry the indent, the joiner and a second blank before the
  // operator. 包含 puts "%" on both sides of the value. The line is for display, so the quote in
  // O'Brien is neither doubled nor escaped.
  struct Case {
    QueryCondition condition;
    bool first;
    const char* line;
  };
  const Case cases[] = {
      {{"住院号", "=", "1001", ""}, true, "住院号 = '1001'"},
      {{"姓名", "包含", "张", "或者"}, false, "  或者 姓名  包含 '%张%'"},
      {{"年龄", ">=", "60", "并且"}, false, "  并且 年龄  >= '60'"},
      {{"姓名", "包含", "O'Brien", ""}, true, "姓名 包含 '%O'Brien%'"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConditionLineText(c.condition, c.first), QString::fromUtf8(c.line));
}

TEST(CombinedQueryText, SourcesAreKnownByTheirQuerySourceTexts) {
  EXPECT_EQ(QuerySourceFromText("KV_PatBasInf"), QuerySourceKind::InHospital);
  EXPECT_EQ(QuerySourceFromText("KV_PatBasInfOut"), QuerySourceKind::Discharged);
  EXPECT_EQ(QuerySourceFromText("出院病历查询"), QuerySourceKind::ArchivedRecords);
  EXPECT_EQ(QuerySourceFromText("KV_PatSwith"), QuerySourceKind::Transfers);
  EXPECT_FALSE(QuerySourceFromText("KV_User").has_value());
  // This source spells its fields with blanks between the characters, so 住院号 and 住 院 号 are
  // different fields, and a name in the other spelling is refused.
  EXPECT_EQ(ConditionFields(QuerySourceKind::ArchivedRecords).first(), "住 院 号");
  EXPECT_EQ(ConditionFields(QuerySourceKind::Transfers).size(), 8);
  EXPECT_EQ(ConditionFields(QuerySourceKind::Discharged).size(), 19);
}

TEST(CombinedQueryText, TypedValuesAreParametersNeverStatementText) {
  const std::vector<QueryCondition> conditions = {{"姓名", "=", "x'; DROP TABLE KV_User; --", ""},
                                                  {"主诉", "包含", "头痛", "或者"}};
  const CombinedStatement statement = BuildCombinedQuery(DbKind::SQLite, QuerySourceKind::InHospital, conditions);
  EXPECT_FALSE(statement.sql.contains("DROP"));
  EXPECT_FALSE(statement.sql.contains("头痛"));
  ASSERT_EQ(statement.bindings.size(), 2u);
  EXPECT_EQ(statement.bindings[0].second.toString(), "x'; DROP TABLE KV_User; --");
  EXPECT_EQ(statement.bindings[1].second.toString(), "%头痛%");
  // The brackets keep the archive state outside the OR. Without them AND would bind first, and a
  // name match alone would also list patients whose PigeonholeTag is not '0'. The "%" of 包含 travel
  // in the bound value, not in the statement.
  EXPECT_TRUE(statement.sql.contains("(PatName = :v0 OR MainNarrative LIKE :v1 ESCAPE '\\') AND PigeonholeTag = '0'"))
      << statement.sql.toStdString();
}

TEST(CombinedQueryText, FieldsOperatorsAndJoinersOutsideTheListsAreRefused) {
  using Conditions = std::vector<QueryCondition>;
  // Field names, operators and joiners cannot be bound as parameters; they become statement text,
  // so the builder takes only those it knows for the given source and throws on the rest.
  EXPECT_THROW(BuildCombinedQuery(DbKind::SQLite, QuerySourceKind::InHospital, Conditions{{"PatId; --", "=", "1", ""}}),
               QueryBuildError);
  EXPECT_THROW(BuildCombinedQuery(DbKind::SQLite, QuerySourceKind::InHospital, Conditions{{"姓名", "= 1 OR", "1", ""}}),
               QueryBuildError);
  EXPECT_THROW(BuildCombinedQuery(DbKind::SQLite, QuerySourceKind::Transfers, Conditions{{"床位", "=", "1", ""}}), QueryBuildError);
  for (const DbKind engine : {DbKind::SQLite, DbKind::PostgreSQL}) {
    EXPECT_THROW(BuildCombinedQuery(engine, QuerySourceKind::ArchivedRecords, Conditions{{"姓名", "=", "1", ""}}),
                 QueryBuildError);
    // 姓 名 is a known field here, and the bad joiner is on the second condition because the first
    // one's joiner is not used.
    EXPECT_THROW(BuildCombinedQuery(engine, QuerySourceKind::ArchivedRecords,
                                    Conditions{{"姓 名", "=", "1", ""}, {"主 诉", "=", "1", "UNION"}}),
                 QueryBuildError);
  }
  EXPECT_THROW(BuildCombinedQuery(DbKind::SQLite, QuerySourceKind::InHospital,
                                  Conditions{{"姓名", "=", "1", ""}, {"性别", "=", "男", "UNION"}}),
               QueryBuildError);
  // The output fields are checked like the condition fields: they are given by their captions, so
  // the column name PatId is refused.
  EXPECT_THROW(BuildCombinedQuery(DbKind::SQLite, QuerySourceKind::InHospital, Conditions{{"姓名", "=", "1", ""}}, {"PatId"}),
               QueryBuildError);
}

// ---------------------------------------------------------------------------------------------------------------
// The form on both engines.

struct Patient {
  // Borrowed pointers: AddPatient makes QStrings of them before it returns, so a qPrintable
  // temporary in the call lives long enough.
  const char* patId;
  const char* name;
  // "0" is listed by the in-hospital source, "9" by the discharged one.
  const char* tag;
  const char* narrative = "咳嗽";
};

class CombinedQueryTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<NursingFixture>(GetParam());
  }

  // All patients share one admission date and differ in the four given values alone, so a
  // newest-first order among them cannot come from the date: the one added later counts as newer.
  void AddPatient(const Patient& p) {
    fx_->Db().Execute(
        "INSERT INTO KV_PatBasInf (PatId, PatName, Sex, Age, MedOffice, MainDoctor, PigeonholeTag, InDate, "
        "MainNarrative, BedName) VALUES (:id, :name, '男', '50', '内科', '张医生', :tag, '2024-03-01 08:00:00', "
        ":narrative, '3')",
        {{":id", QString::fromUtf8(p.patId)}, {":name", QString::fromUtf8(p.name)}, {":tag", QString::fromUtf8(p.tag)},
         {":narrative", QString::fromUtf8(p.narrative)}});
  }

  // QuerySource is a global that tells the form its source, so it is set before the form is made.
  // FormShow is called by hand because the window itself stays hidden; a test that looks at
  // isVisible calls show() as well.
  std::unique_ptr<TForm_Zhcx> OpenForm(const QString& source) {
    QuerySource = source;
    auto form = std::make_unique<TForm_Zhcx>(fx_->Db());
    form->FormShow();
    return form;
  }

  // Goes through the controls as a user would. The joiner is given for the first condition too,
  // where it is ignored, and Edit1 is cleared so that it holds the new value alone.
  static void AddCondition(TForm_Zhcx& form, const QString& field, const QString& op, const QString& value,
                           const QString& joiner = "并且") {
    form.ComboBox1->setCurrentText(field);
    form.ComboBox2->setCurrentText(op);
    form.ComboBox3->setCurrentText(joiner);
    form.Edit1->clear();
    TypeText(form.Edit1, value);
    form.ToolButton3->click();
  }

  // Reads the query's own rows by field name; HistoryListTest::Shown reads the grid's model by
  // column title instead.
  static QStringList Column(TForm_Zhcx& form, const QString& field) {
    QStringList values;
    const platform::RecordSet& rows = form.ADOQuery1.Rows();
    for (int row = 0; row < rows.RecordCount(); ++row) values << rows.TextAt(row, field).trimmed();
    return values;
  }

  static QStringList Titles(TForm_Zhcx& form) {
    QStringList titles;
    QAbstractItemModel* model = form.DBGridEh1->model();
    for (int c = 0; c < model->columnCount(); ++c) titles << model->headerData(c, Qt::Horizontal).toString();
    return titles;
  }

  std::unique_ptr<NursingFixture> fx_;
};

// 1004 matches 张 but is archived, so the OR must not bring it in; 1003 is in hospital but matches
// neither condition. That leaves 1001 by number and 1002 by name.
TEST_P(CombinedQueryTest, ConditionsJoinedByOrStayWithinTheArchiveStateOfTheSource) {
  AddPatient({"1001", "李明", "0"});
  AddPatient({"1002", "张三", "0"});
  AddPatient({"1003", "王五", "0"});
  AddPatient({"1004", "张四", "9"});  // archived: not in hospital
  auto form = OpenForm("KV_PatBasInf");
  AddCondition(*form, "住院号", "=", "1001");
  AddCondition(*form, "姓名", "包含", "张", "或者");
  ASSERT_EQ(form->ListBox1->count(), 2);
  EXPECT_EQ(form->ListBox1->item(0)->text(), "住院号 = '1001'");
  EXPECT_EQ(form->ListBox1->item(1)->text(), "  或者 姓名  包含 '%张%'");
  EXPECT_EQ(form->ListBox1->currentRow(), 1);
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  form->ToolButton1->click();
  EXPECT_EQ(Column(*form, "住院号"), QStringList({"1001", "1002"}));
  EXPECT_EQ(Titles(*form).mid(0, 4), QStringList({"序号", "住院号", "入院日期", "病人姓名"}));
  EXPECT_TRUE(fx_->MessageTexts().isEmpty()) << fx_->MessageTexts().join('\n').toStdString();
  // The discharged list reads the archived admissions instead.
  auto discharged = OpenForm("KV_PatBasInfOut");
  AddCondition(*discharged, "姓名", "包含", "张");
  discharged->ToolButton1->click();
  EXPECT_EQ(Column(*discharged, "住院号"), QStringList({"1004"}));
}

TEST_P(CombinedQueryTest, AndBindsTighterThanOr) {
  AddPatient({"1001", "李明", "0", "头痛"});
  AddPatient({"1002", "张三", "0", "发热"});
  AddPatient({"1003", "张五", "0", "头痛"});
  auto form = OpenForm("KV_PatBasInf");
  AddCondition(*form, "住院号", "=", "1001");
  AddCondition(*form, "姓名", "包含", "张", "或者");
  AddCondition(*form, "主诉", "=", "头痛", "并且");
  form->ToolButton1->click();
  EXPECT_EQ(Column(*form, "住院号"), QStringList({"1001", "1003"}));
}

TEST_P(CombinedQueryTest, AValueWithAQuoteIsMatchedAsTyped) {
  AddPatient({"1001", "O'Neil", "0"});
  AddPatient({"1002", "ONeil", "0"});
  auto form = OpenForm("KV_PatBasInf");
  AddCondition(*form, "姓名", "=", "O'Neil");
  form->ToolButton1->click();
  // ONeil stays out, so the quote is compared as part of the name and not dropped.
  EXPECT_EQ(Column(*form, "住院号"), QStringList({"1001"}));
}

TEST_P(CombinedQueryTest, DeletingTheFirstConditionLeavesTheSecondFirstWithItsJoinerIgnored) {
  AddPatient({"1001", "李明", "0"});
  AddPatient({"1002", "张三", "0"});
  auto form = OpenForm("KV_PatBasInf");
  AddCondition(*form, "住院号", "=", "1001");
  AddCondition(*form, "住院号", "=", "1002", "或者");
  form->ListBox1->setCurrentRow(0);
  form->ToolButton4->click();
  ASSERT_EQ(form->ListBox1->count(), 1);
  // Line texts are not rewritten after a deletion: this one keeps its indent and 或者 although it is
  // now first, and the statement leaves the joiner out.
  EXPECT_EQ(form->ListBox1->item(0)->text(), "  或者 住院号  = '1002'");
  EXPECT_EQ(form->ListBox1->currentRow(), 0);
  form->ToolButton1->click();
  EXPECT_EQ(Column(*form, "住院号"), QStringList({"1002"}));
}

TEST_P(CombinedQueryTest, OutputFieldsGiveExactlyTheirColumnsOverEveryArchiveState) {
  AddPatient({"1001", "张一", "0", "头痛"});
  AddPatient({"1002", "张二", "9", "发热"});
  AddPatient({"1003", "张三", "8", "咳嗽"});
  auto form = OpenForm("KV_PatBasInf");
  EXPECT_FALSE(form->CheckListBox1->isHidden());
  // Ticked in another order than the list's: the columns follow the list.
  form->CheckListBox1->findItems("主诉", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
  form->CheckListBox1->findItems("姓名", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
  AddCondition(*form, "姓名", "包含", "张");
  form->ToolButton1->click();
  EXPECT_EQ(Titles(*form), QStringList({"姓名", "主诉"}));
  // Ticked output fields lift the archive state as well: the in-hospital source now also lists the
  // patients tagged 9 and 8.
  EXPECT_EQ(Column(*form, "姓名"), QStringList({"张一", "张二", "张三"}));
  EXPECT_EQ(Column(*form, "主诉"), QStringList({"头痛", "发热", "咳嗽"}));
}

// The discharged patients come a page at a time, newest first; every page fetched gives exactly the whole list.
TEST_P(CombinedQueryTest, DischargedPatientsComeAPageAtATimeNewestFirstAndMoreFetchesTheRest) {
  // With pages of 50 this makes 107 rows, D0000 to D0106: two full pages and a third of 7.
  constexpr int kMatching = 2 * kQueryPageRows + 7;
  QStringList expected;
  {
    // One transaction holds the whole filling, and it is committed and closed with this block
    // before the form reads.
    platform::Transaction fill(fx_->Db());
    for (int i = 0; i < kMatching; ++i) {
      const QString patId = QString("D%1").arg(i, 4, 10, QChar('0'));
      AddPatient({qPrintable(patId), "张伟", "9"});
      expected.prepend(patId);  // registered later: listed earlier
      if (i % 10 == 0) AddPatient({qPrintable("H" + patId), "张伟", "0"});   // in hospital
      // 张伟伟 contains 张伟, so a search that matched parts of names would list these too.
      if (i % 10 == 5) AddPatient({qPrintable("L" + patId), "张伟伟", "9"});  // another name
    }
    fill.Commit();
  }
  auto form = OpenForm("KV_PatBasInfOut");
  // isVisible is true for a button only when its window is shown too, hence show() and the wait.
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  const auto click = [](QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();  // the tool bar lays out the buttons it shows
  };
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->MoreButton->isVisible());
  AddCondition(*form, "姓名", "=", "张伟");
  click(form->ToolButton1);
  const auto shown = [&] {
    QStringList ids;
    QAbstractItemModel* model = form->DBGridEh1->model();
    const int column = Titles(*form).indexOf("住院号");
    for (int row = 0; row < model->rowCount(); ++row) ids << model->index(row, column).data().toString().trimmed();
    return ids;
  };
  EXPECT_EQ(shown(), expected.mid(0, kQueryPageRows));
  EXPECT_TRUE(form->MoreButton->isVisible());
  EXPECT_TRUE(form->MoreButton->isEnabled());
  EXPECT_EQ(form->MoreButton->text(), "更多…");
  EXPECT_EQ(form->RowCountLabel->text(), "已显示最近的 50 条，按“更多…”显示后面的 50 条");
  const QImage enabledButton = form->MoreButton->grab().toImage();
  // Changing the condition list after the query does not change the list that 更多… continues.
  AddCondition(*form, "住院号", "=", "D0000", "或者");
  click(form->MoreButton);
  EXPECT_EQ(shown(), expected.mid(0, 2 * kQueryPageRows));
  // The second figure is the page size, not what is left: only 7 rows remain here.
  EXPECT_EQ(form->RowCountLabel->text(), "已显示最近的 100 条，按“更多…”显示后面的 50 条");
  click(form->MoreButton);
  EXPECT_EQ(shown(), expected);  // the whole list, each row once
  EXPECT_EQ(form->RowCountLabel->text(), QString("共 %1 条").arg(kMatching));
  EXPECT_FALSE(form->MoreButton->isEnabled());
  EXPECT_NE(form->MoreButton->grab().toImage(), enabledButton);  // painted as unavailable
  click(form->MoreButton);  // nothing more to fetch
  EXPECT_EQ(shown().size(), kMatching);
  // A new query starts again at the newest page, with the conditions now listed.
  click(form->ToolButton1);
  // D0000 is one of the 107 already, so the added 或者 condition changes nothing in the list: page
  // one again runs from D0106 down to D0057.
  EXPECT_EQ(shown().size(), kQueryPageRows);
  EXPECT_EQ(shown().first(), "D0106");
  EXPECT_TRUE(fx_->MessageTexts().isEmpty()) << fx_->MessageTexts().join('\n').toStdString();
  // The in-hospital list is not paged.
  auto inHospital = OpenForm("KV_PatBasInf");
  inHospital->show();
  AddCondition(*inHospital, "姓名", "=", "张伟");
  click(inHospital->ToolButton1);
  // Every tenth turn of the 107 also added an in-hospital patient, at 0, 10 and so on to 100: (107
  // + 9) / 10 = 11.
  EXPECT_EQ(Column(*inHospital, "住院号").size(), (kMatching + 9) / 10);
  EXPECT_FALSE(inHospital->MoreButton->isVisible());
}

// The preview's pages, and how many pages the grid's rows take on the same printer.
int PreviewPages(QDialog& dialog) {
  // The -1 for a dialog without a preview cannot pass for a real page count.
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  if (!preview) return -1;
  // The hook gets the dialog without its event loop running, so the pages are laid out by hand
  // before they are counted.
  preview->updatePreview();
  return preview->pageCount();
}

// Paints the grid into a PDF file to count its pages, on A4 at high resolution, as page breaks
// depend on both. The folder is declared first, so it is removed only after painter and printer
// are done with the file.
int PagesOf(const GridContents& grid) {
  QTemporaryDir folder;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.filePath("grid.pdf"));
  QPainter painter(&printer);
  return PaintGrid(painter, printer, grid, QString(), QString(), QDate::currentDate());
}

TEST_P(CombinedQueryTest, TheGridsPrintHoldsTheWholeListWhilePagesAreStillToFetch) {
  // 157 rows: 50 are on screen when the print starts and 107 are still to be fetched.
  constexpr int kMatching = 3 * kQueryPageRows + 7;
  {
    platform::Transaction fill(fx_->Db());
    for (int i = 0; i < kMatching; ++i) {
      const QString patId = QString("D%1").arg(i, 4, 10, QChar('0'));
      AddPatient({qPrintable(patId), "张伟", "9"});
      fx_->Db().Execute("INSERT INTO KV_PatSwith (PatId, PatName, SouMedOffice, DesMedOffice) VALUES (:id, '张伟', "
                        "'内科', '外科')",
                        {{":id", patId}});
    }
    fill.Commit();
  }
  for (const char* source : {"KV_PatBasInfOut", "KV_PatSwith"}) {
    SCOPED_TRACE(source);
    auto form = OpenForm(source);
    form->show();
    AddCondition(*form, "姓名", "=", "张伟");
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    ASSERT_EQ(form->DBGridEh1->model()->rowCount(), kQueryPageRows);
    ASSERT_TRUE(form->MoreButton->isEnabled());
    int pages = 0;
    // The preview's pages can only be counted while the dialog exists, that is inside the hook.
    fx_->Workstation().onModal = [&](QDialog& dialog) {
      pages = PreviewPages(dialog);
      return 0;
    };
    QTest::mouseClick(form->ToolButton11, Qt::LeftButton);  // 打印
    fx_->Workstation().onModal = nullptr;
    // Taken before more pages are fetched, so the rows beyond the 50 shown must come from reading
    // the whole list and not from the grid.
    const GridContents printed = form->PrintedGrid();
    // The list keeps its pages; the print has every row, in the list's order, as the fully fetched list shows it.
    EXPECT_EQ(form->DBGridEh1->model()->rowCount(), kQueryPageRows);
    while (form->MoreButton->isEnabled()) QTest::mouseClick(form->MoreButton, Qt::LeftButton);
    const GridContents all = GridContentsOf(*form->DBGridEh1->model());
    ASSERT_EQ(all.rows.size(), size_t(kMatching));
    EXPECT_EQ(printed.captions, all.captions);
    EXPECT_TRUE(printed.rows == all.rows);
    // The page count of the 50 rows on screen alone; the preview must have more pages than this,
    // besides matching the full list.
    const int onePage = PagesOf(GridContents{all.captions, {all.rows.begin(), all.rows.begin() + kQueryPageRows}});
    EXPECT_EQ(pages, PagesOf(all));
    EXPECT_GT(pages, onePage);
    EXPECT_TRUE(fx_->MessageTexts().isEmpty()) << fx_->MessageTexts().join('\n').toStdString();
  }
}

// What each source hides stays hidden in the shown form (a tool bar lays its buttons out again when shown).
TEST_P(CombinedQueryTest, TheButtonsOfEachSourceAreTheOnesTheShownFormShows) {
  // Only the in-hospital source can find this patient. The other three come back empty, and 更多…
  // has to be visible for them even so.
  AddPatient({"1001", "李明", "0"});
  struct Case {
    const char* source;
    // gridPrint and printSetup are checked before the query, more after it, recordPrint both
    // times.
    bool recordPrint, gridPrint, printSetup, more;
  };
  for (const Case& c : {Case{"KV_PatBasInf", false, true, false, false}, Case{"KV_PatBasInfOut", false, true, true, true},
                        Case{"出院病历查询", true, true, true, true}, Case{"KV_PatSwith", false, true, true, true}}) {
    auto form = OpenForm(QString::fromUtf8(c.source));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ToolButton9->isVisible(), c.recordPrint) << c.source;
    EXPECT_EQ(form->ToolButton11->isVisible(), c.gridPrint) << c.source;
    EXPECT_EQ(form->ToolButton10->isVisible(), c.printSetup) << c.source;
    EXPECT_FALSE(form->MoreButton->isVisible()) << c.source;
    // After a query the grid's 打印 gives way to the record's for archived records.
    AddCondition(*form, ConditionFields(*form->Source()).first(), "=", "1001");
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ToolButton9->isVisible(), c.recordPrint) << c.source;
    // The two print buttons exclude each other after a query: archived records had both before it
    // and now lose the grid's.
    EXPECT_EQ(form->ToolButton11->isVisible(), !c.recordPrint) << c.source;
    EXPECT_EQ(form->MoreButton->isVisible(), c.more) << c.source;
  }
}

// A page boundary: exactly one page needs no 更多…, one row more needs it once.
TEST_P(CombinedQueryTest, AListOfExactlyOnePageOffersNoMore) {
  for (int i = 0; i < kQueryPageRows; ++i) AddPatient({qPrintable(QString("E%1").arg(i)), "王芳", "9"});
  auto form = OpenForm("KV_PatBasInfOut");
  AddCondition(*form, "姓名", "=", "王芳");
  form->ToolButton1->click();
  EXPECT_EQ(Column(*form, "住院号").size(), kQueryPageRows);
  // A full page is not enough to offer more: these 50 rows are the whole list, and the form has to
  // know that nothing follows.
  EXPECT_FALSE(form->MoreButton->isEnabled());
  EXPECT_EQ(form->RowCountLabel->text(), "共 50 条");
  AddPatient({"E-last", "王芳", "9"});
  // The condition is still listed, so the query runs again with it. The 51st patient is the newest
  // and comes first, which moves the oldest row to the second page.
  form->ToolButton1->click();
  EXPECT_TRUE(form->MoreButton->isEnabled());
  form->MoreButton->click();
  EXPECT_EQ(Column(*form, "住院号").size(), kQueryPageRows + 1);
  EXPECT_EQ(Column(*form, "住院号").first(), "E-last");
  EXPECT_EQ(form->RowCountLabel->text(), "共 51 条");
}

// Quotes and the pattern characters "%" and "_" in a typed name find exactly that name.
TEST_P(CombinedQueryTest, ANameWithQuotesOrPatternCharactersFindsExactlyItself) {
  // Read as patterns, "张_伟" would also find 张%伟 and 张X伟, and "%" would find all nine. The seventh
  // name is a single backslash before 张, written twice only for the compiler.
  const char* const names[] = {"O'Neil", "O''Neil", "张%伟", "张_伟", "张X伟", "张伟", "\\张", "%", "_"};
  int n = 0;
  for (const char* name : names) AddPatient({qPrintable(QString("N%1").arg(n++)), name, "9"});
  n = 0;
  for (const char* name : names) {
    // A new form for each name, because conditions stay listed after a query and would add up.
    auto form = OpenForm("KV_PatBasInfOut");
    AddCondition(*form, "姓名", "=", QString::fromUtf8(name));
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    EXPECT_EQ(Column(*form, "住院号"), QStringList({QString("N%1").arg(n)})) << name;
    EXPECT_EQ(Column(*form, "病人姓名"), QStringList({QString::fromUtf8(name)})) << name;
    ++n;
  }
}

TEST_P(CombinedQueryTest, MissingValueAndMissingConditionsAreRefusedWithTheirHints) {
  auto form = OpenForm("KV_PatBasInf");
  TypeText(form->Edit1, "   ");
  form->ToolButton3->click();
  // The refused value left no condition behind, so the query has none and is refused in turn.
  form->ToolButton1->click();
  EXPECT_EQ(form->ListBox1->count(), 0);
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"请在值中输入内容后再按“添加”键!", "请添加查询条件!"}));
  ASSERT_EQ(fx_->Messages().Messages().size(), 2u);
  EXPECT_EQ(fx_->Messages().Messages()[0].title, "提示");
  EXPECT_EQ(fx_->Messages().Messages()[0].Icon(), platform::MB_ICONINFORMATION);
  // Enter in the value field adds the condition.
  TypeText(form->Edit1, "1001");
  form->Edit1KeyPress(QChar('\r'));
  EXPECT_EQ(form->ListBox1->count(), 1);
}

TEST_P(CombinedQueryTest, TransfersListTheTransferLogWithItsTitles) {
  fx_->Db().Execute(
      "INSERT INTO KV_PatSwith (PatId, PatName, Sex, Age, SouMedOffice, SouMainDoctor, DesMedOffice, DesMainDoctor) "
      "VALUES ('1001', '李明', '男', '50', '内科', '甲', '外科', '乙')");
  fx_->Db().Execute(
      "INSERT INTO KV_PatSwith (PatId, PatName, Sex, Age, SouMedOffice, SouMainDoctor, DesMedOffice, DesMainDoctor) "
      "VALUES ('1002', '张三', '女', '30', '外科', '乙', '儿科', '丙')");
  auto form = OpenForm("KV_PatSwith");
  EXPECT_TRUE(form->CheckListBox1->isHidden());
  EXPECT_TRUE(form->Panel2->isHidden());
  EXPECT_TRUE(form->ToolButton9->isHidden());
  // Only the first transfer starts in 内科; the second goes from 外科 to 儿科 and must stay out.
  AddCondition(*form, "原科室", "=", "内科");
  form->ToolButton1->click();
  EXPECT_EQ(Titles(*form), QStringList({"序号", "住院号", "姓名", "性别", "年龄", "原住院科室", "原主治医师",
                                        "现住院科室", "现主治医师"}));
  EXPECT_EQ(Column(*form, "现主治医师"), QStringList({"乙"}));
  EXPECT_FALSE(form->ToolButton11->isHidden());
  // The grid's 打印 opens the print preview of the rows.
  QStringList shown;
  fx_->Workstation().onModal = [&](QDialog& dialog) {
    // Names are collected over both buttons below, so the lists also show the order and that each
    // click opened one dialog.
    shown << dialog.objectName();
    return 0;
  };
  form->ToolButton11->click();
  EXPECT_EQ(shown, QStringList({"PrintDBGridEh1"}));
  // 医嘱打印 opens the discharged patients' order-sheet query.
  EXPECT_TRUE(form->ToolButton12->isEnabled());
  form->ToolButton12->click();
  EXPECT_EQ(shown, QStringList({"PrintDBGridEh1", "Form_CYYZCX"}));
  fx_->Workstation().onModal = nullptr;
}

class ArchivedRecordQueryTest : public CombinedQueryTest {
 protected:
  void SetUp() override {
    CombinedQueryTest::SetUp();
    // A skip in the base SetUp returns from that function only; without this check the inserts
    // would go through fx_, which is then not made.
    if (IsSkipped()) return;
    // The diagnoses have trailing blanks and a NULL among them, which the joined diagnosis text
    // has to deal with. PatId and InDate are the same as in the two records added next.
    fx_->Db().Execute(
        "INSERT INTO KV_PatBasInfOut (PatNo, PatId, PatName, InDate, Diagnosis1, Diagnosis2, Diagnosis3, Diagnosis4) "
        "VALUES (1, '2001', '赵六', '2023-05-01 09:00:00', '肺炎   ', '高血压', NULL, '糖尿病 ')");
    AddRecord(11, "入院记录", "MIME-A");
    AddRecord(12, "病程记录", "无内容");
  }
  void AddRecord(int patNo, const QString& type, const QString& note) {
    fx_->Db().Execute(
        "INSERT INTO KV_MedNoteOut (PatNo, PatId, PatName, InDate, MedType, MedNote, Operator, MainDoctor, "
        "PigeonholeDT, MainNarrative) VALUES (:no, '2001', '赵六', '2023-05-01 09:00:00', :type, :note, '钱医生', "
        "'孙医生', '2023-06-01 10:00:00', '发热三天')",
        {{":no", patNo}, {":type", type}, {":note", note}});
  }
  // While this member exists the form finds an editor to connect to, and its calls are logged.
  // CombinedQueryTest has none, and there MyMemo stays unconnected.
  test::RecordingEditors editors_;
};

TEST_P(ArchivedRecordQueryTest, ListsArchivedRecordsWithTheDiagnosisTextAndShowsTheClickedRecord) {
  auto form = OpenForm("出院病历查询");
  EditorLog& log = editors_.Log();
  ASSERT_TRUE(form->MyMemo().Connected());
  // The display setup comes first and ends with the protection on, before any record is loaded.
  EXPECT_EQ(log.calls.mid(0, 5), QStringList({"set ContextMenuType=0", "set bShowWorkFormMenu=0", "ShowVerRuler(0)",
                                               "ShowHorRuler(0)", "SetFileProtectType(1)"}));
  EXPECT_FALSE(form->EditorShown());
  EXPECT_FALSE(form->Panel2->isHidden());
  EXPECT_EQ(form->ComboBox1->itemText(0), "住 院 号");
  AddCondition(*form, "诊 断", "包含", "高血压");
  form->ToolButton1->click();
  // Row 0 is therefore record 12, the one with 无内容, and row 1 is record 11 with MIME-A; the clicks
  // below use these rows.
  EXPECT_EQ(Column(*form, "序号"), QStringList({"12", "11"}));  // newest first
  // Each diagnosis is trimmed and the four are joined with two blanks; the NULL counts as empty,
  // so its two separators leave four blanks before 糖尿病.
  EXPECT_EQ(form->ADOQuery1.Rows().TextAt(0, "诊断"), "肺炎  高血压    糖尿病");
  EXPECT_FALSE(form->ToolButton9->isHidden());
  EXPECT_TRUE(form->ToolButton11->isHidden());

  // Clean mode: loaded, read-only, revisions accepted.
  log.calls.clear();
  form->DBGridEh1CellClick(1);
  EXPECT_TRUE(form->EditorShown());
  // The protection is lifted, the revisions are accepted and the protection is set again, in this
  // order, so the record ends up read-only.
  EXPECT_EQ(log.calls, QStringList({"SetMimeFileString(MIME-A)", "SetFileProtectType(0)", "AcceptAllEmend()",
                                    "SetFileProtectType(1)"}));
  // "无内容" hides the editor; another row shows it again, in original mode without accepting revisions.
  form->DBGridEh1CellClick(0);
  EXPECT_FALSE(form->EditorShown());
  form->RadioButton2->setChecked(true);
  log.calls.clear();
  form->DBGridEh1CellClick(1);
  EXPECT_TRUE(form->EditorShown());
  // Original mode has no call that lifts the protection: the document is loaded and locked with
  // its revisions as stored.
  EXPECT_EQ(log.calls, QStringList({"SetMimeFileString(MIME-A)", "SetFileProtectType(1)"}));
  // The record commands go to the editor.
  log.calls.clear();
  form->ToolButton9->click();
  form->ToolButton10->click();
  form->N1Click();
  form->N2Click();
  EXPECT_EQ(log.calls, QStringList({"OnPrint()", "OnPrintSetup()", "OnEditCopy()", "OnEditPaste()"}));
}

TEST_P(ArchivedRecordQueryTest, ALoadFailureNamesItsModeAndTheContextMenuIsTheFormsOwn) {
  auto form = OpenForm("出院病历查询");
  AddCondition(*form, "住 院 号", "=", "2001");
  form->ToolButton1->click();
  // Loads start to fail only now, so opening and querying the form are not affected.
  editors_.Log().failLoads = true;
  form->DBGridEh1CellClick(1);  // 序号 11, the one with a document
  form->RadioButton2->setChecked(true);
  form->DBGridEh1CellClick(1);
  // CX001 comes from the click in clean mode and CX002 from the one in original mode.
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"错误代码：CX001！", "错误代码：CX002！"}));
  editors_.Log().calls.clear();
  editors_.Raise("EventBeforeShowContextMenu");
  EXPECT_EQ(editors_.Log().calls, QStringList({"set ContextMenuType=0"}));
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  form->PopupMenu1->hide();
}

// The archived record documents and the transfer log, the two other lists that grow with the hospital's history.
class HistoryListTest : public CombinedQueryTest {
 protected:
  // The number goes up with each call, so an admission added later counts as the newer one even
  // with the same date.
  void AddArchivedAdmission(const QString& patId, const QString& name, const QString& inDate) {
    fx_->Db().Execute("INSERT INTO KV_PatBasInfOut (PatNo, PatId, PatName, InDate, PigeonholeTag) VALUES "
                      "(:no, :id, :name, :date, '9')",
                      {{":no", ++admissions_}, {":id", patId}, {":name", name}, {":date", inDate}});
  }
  // The note holds the record's number (MIME-3018 for 3018), so the editor's log tells which
  // record was loaded.
  void AddArchivedRecord(int patNo, const QString& patId, const QString& name, const QString& inDate,
                         const QString& type, const QString& doctor = {}) {
    fx_->Db().Execute("INSERT INTO KV_MedNoteOut (PatNo, PatId, PatName, InDate, MedType, MedNote, MainDoctor) "
                      "VALUES (:no, :id, :name, :date, :type, :note, :doctor)",
                      {{":no", patNo}, {":id", patId}, {":name", name}, {":date", inDate}, {":type", type},
                       {":note", QString("MIME-%1").arg(patNo)}, {":doctor", doctor}});
  }
  void AddTransfer(const QString& patId, const QString& name) {
    fx_->Db().Execute("INSERT INTO KV_PatSwith (PatId, PatName, SouMedOffice, DesMedOffice) VALUES (:id, :name, "
                      "'内科', '外科')",
                      {{":id", patId}, {":name", name}});
  }

  // The archived records of admissions named 张伟 or 李娜 (three each), among those of 张伟伟 and records whose
  // admission is not in the archive; the 序号 of the first two kinds in the list's order: the newest admission
  // first, its newest record first. The records' numbers interleave across admissions (each admission's first
  // record is numbered before any admission's second), so that order is not the records' own.
  QStringList FillArchive(int admissions) {
    QStringList expected;
    platform::Transaction fill(fx_->Db());
    for (int a = 0; a < admissions; ++a) {
      const QString inDate = QDateTime(QDate(2023, 1, 1).addDays(a), QTime(8, 0)).toString("yyyy-MM-dd hh:mm:ss");
      const QString patId = QString("A%1").arg(a, 3, 10, QChar('0'));
      // Every fourth admission is 李娜, so the whole list needs both names, joined by 或者.
      const QString name = a % 4 == 3 ? "李娜" : "张伟";
      AddArchivedAdmission(patId, name, inDate);
      QStringList newestFirst;
      for (int r = 0; r < 3; ++r) {
        // Admission 0 gets 1000, 2000 and 3000, admission 1 gets 1001, 2001 and 3001. With 36
        // admissions the list runs 3035, 2035, 1035, 3034, while the numbers alone would give
        // 3035, 3034, 3033.
        const int patNo = 1000 * (r + 1) + a;
        AddArchivedRecord(patNo, patId, name, inDate, QString("类型%1").arg(r));
        newestFirst.prepend(QString::number(patNo));
      }
      expected = newestFirst + expected;
      AddArchivedAdmission("B" + patId, "张伟伟", inDate);
      AddArchivedRecord(5000 + a, "B" + patId, "张伟伟", inDate, "入院记录");
      // The record itself carries the name 张伟, but the name is looked for in the admission, and
      // none was added for it.
      AddArchivedRecord(6000 + a, "C" + patId, "张伟", inDate, "入院记录");  // its admission is not archived
    }
    fill.Commit();
    return expected;
  }

  // Transfers of patients named 张伟 or 李娜 among those of 张伟伟; their 住院号, newest first.
  QStringList FillTransfers(int matching) {
    QStringList expected;
    platform::Transaction fill(fx_->Db());
    for (int t = 0; t < matching; ++t) {
      const QString patId = QString("T%1").arg(t, 3, 10, QChar('0'));
      AddTransfer(patId, t % 4 == 3 ? "李娜" : "张伟");
      expected.prepend(patId);
      if (t % 3 == 0) AddTransfer("U" + patId, "张伟伟");
    }
    fill.Commit();
    return expected;
  }

  // What the grid shows in the column titled `title`, row by row.
  static QStringList Shown(TForm_Zhcx& form, const QString& title) {
    // indexOf gives -1 for a missing title, and the cells then read as empty texts, so the
    // comparison fails on the values.
    QStringList values;
    QAbstractItemModel* model = form.DBGridEh1->model();
    const int column = Titles(form).indexOf(title);
    for (int row = 0; row < model->rowCount(); ++row) values << model->index(row, column).data().toString().trimmed();
    return values;
  }

  static void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();  // the tool bar lays out the buttons it shows
  }

  test::RecordingEditors editors_;
  int admissions_ = 0;
};

// Newest first a page at a time; each 更多… continues below the last row shown with the conditions of the query
// shown (an OR group within the page's bound), until every matching row is listed once.
TEST_P(HistoryListTest, ArchivedRecordsAndTransfersComeAPageAtATimeNewestFirst) {
  struct Case {
    const char* source;
    const char* nameField;
    const char* key;  // the column that tells the rows apart
  };
  for (const Case& c : {Case{"出院病历查询", "姓 名", "序号"}, Case{"KV_PatSwith", "姓名", "住院号"}}) {
    SCOPED_TRACE(c.source);
    const bool archived = QString::fromUtf8(c.source) == "出院病历查询";
    // 36 admissions of three records make 108 rows, the transfers 107: three pages in both cases,
    // the last one short.
    const QStringList expected = archived ? FillArchive(36) : FillTransfers(2 * kQueryPageRows + 7);
    ASSERT_GT(expected.size(), 2 * kQueryPageRows);
    auto form = OpenForm(QString::fromUtf8(c.source));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->MoreButton->isVisible());
    AddCondition(*form, QString::fromUtf8(c.nameField), "=", "张伟");
    AddCondition(*form, QString::fromUtf8(c.nameField), "=", "李娜", "或者");
    Click(form->ToolButton1);
    const QString key = QString::fromUtf8(c.key);
    EXPECT_EQ(Shown(*form, key), expected.mid(0, kQueryPageRows));
    EXPECT_TRUE(form->MoreButton->isVisible());
    EXPECT_TRUE(form->MoreButton->isEnabled());
    EXPECT_EQ(form->RowCountLabel->text(), "已显示最近的 50 条，按“更多…”显示后面的 50 条");
    // The limit of 10 ends the loop if the button never gets disabled. mid stops at the end of the
    // list, so the short last page needs no case of its own.
    for (int pages = 2; form->MoreButton->isEnabled() && pages < 10; ++pages) {
      Click(form->MoreButton);
      EXPECT_EQ(Shown(*form, key), expected.mid(0, pages * kQueryPageRows));
    }
    EXPECT_EQ(Shown(*form, key), expected);  // the whole list, each row once
    EXPECT_EQ(form->RowCountLabel->text(), QString("共 %1 条").arg(expected.size()));
    EXPECT_FALSE(form->MoreButton->isEnabled());
    if (archived) {
      // A click on a row of the second page shows that row's record.
      const int row = kQueryPageRows + 3;
      const QModelIndex cell = form->DBGridEh1->model()->index(row, 0);
      // Row 53 may lie below the visible part; a click reaches only a cell inside the viewport.
      form->DBGridEh1->scrollTo(cell);
      editors_.Log().calls.clear();
      QTest::mouseClick(form->DBGridEh1->viewport(), Qt::LeftButton, {}, form->DBGridEh1->visualRect(cell).center());
      EXPECT_TRUE(form->EditorShown());
      EXPECT_EQ(editors_.Log().calls.value(0), "SetMimeFileString(MIME-" + expected[row] + ")");
    }
    EXPECT_TRUE(fx_->MessageTexts().isEmpty()) << fx_->MessageTexts().join('\n').toStdString();
  }
}

// Conditions on the admission and on the record itself, joined by 并且 and 或者, each row once: a record matched by
// its own condition alone is listed although its admission matches none, and the hidden admission 序号 is not shown.
TEST_P(HistoryListTest, ConditionsOnAdmissionAndRecordTogetherFindEachMatchingRecordOnce) {
  const QString inDate = "2023-05-01 09:00:00";
  AddArchivedAdmission("A1", "张伟", inDate);
  AddArchivedAdmission("B1", "李娜", inDate);
  const struct {
    int patNo;
    const char* patId;
    const char* doctor;
  } records[] = {{11, "A1", "甲"}, {12, "A1", "甲"}, {13, "B1", "乙"}, {14, "B1", "丙"}};
  // The records get no name of their own, so a name condition can match through the admission
  // alone.
  for (const auto& r : records)
    AddArchivedRecord(r.patNo, r.patId, QString(), inDate, "入院记录", QString::fromUtf8(r.doctor));
  struct Condition {
    const char* field;
    const char* value;
    const char* joiner;
  };
  struct Case {
    std::vector<Condition> conditions;
    QStringList found;  // 序号, the newest admission first
  };
  // In the first case 13 comes in by its doctor although its admission is 李娜's. In the third 并且
  // binds first: 张伟 and 丁 together find nothing and 乙 adds 13. Grouped the other way, 张伟 and (丁 or
  // 乙) would find no record.
  const Case cases[] = {
      {{{"姓 名", "张伟", ""}, {"主 治 医 师", "乙", "或者"}}, {"13", "12", "11"}},
      {{{"姓 名", "李娜", ""}, {"主 治 医 师", "丙", "并且"}}, {"14"}},
      {{{"姓 名", "张伟", ""}, {"主 治 医 师", "丁", "并且"}, {"主 治 医 师", "乙", "或者"}}, {"13"}},
      {{{"主 治 医 师", "甲", ""}}, {"12", "11"}},
      {{{"主 治 医 师", "丙", ""}, {"住 院 号", "A1", "或者"}}, {"14", "12", "11"}},
  };
  for (const Case& c : cases) {
    auto form = OpenForm("出院病历查询");
    for (const Condition& condition : c.conditions)
      AddCondition(*form, QString::fromUtf8(condition.field), "=", QString::fromUtf8(condition.value),
                   QString::fromUtf8(condition.joiner));
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    EXPECT_EQ(Column(*form, "序号"), c.found) << c.found.join(",").toStdString();
    // Compared without regard to case, since PostgreSQL folds unquoted names to lower case.
    EXPECT_FALSE(form->ADOQuery1.Rows().FieldNames().contains(kAdmissionNumberField, Qt::CaseInsensitive));
    EXPECT_FALSE(Titles(*form).contains(kAdmissionNumberField, Qt::CaseInsensitive));
  }
  // Without conditions (the form asks for one first) the statement lists every archived record.
  const CombinedStatement all = BuildCombinedQuery(GetParam(), QuerySourceKind::ArchivedRecords, {});
  platform::Query query(fx_->Db());
  query.SetSql(all.sql);
  query.Open();
  EXPECT_EQ(query.RecordCount(), 4);
  EXPECT_TRUE(fx_->MessageTexts().isEmpty()) << fx_->MessageTexts().join('\n').toStdString();
}

// Rows of one 序号 on both sides of a page's end (numbers an earlier system gave twice) stay together on the next
// page: 更多… continues below the last 序号 shown, and none of them is left out.
TEST_P(HistoryListTest, RowsOfOneNumberAtThePageEndComeTogetherOnTheNextPage) {
  const QString inDate = "2023-05-01 09:00:00";
  AddArchivedAdmission("2001", "赵六", inDate);
  QStringList types;
  // 序号 52 down to 4, then 3 twice and 2: the page's 50th and 51st rows share 序号 3.
  for (int patNo = 2; patNo <= 52; ++patNo) {
    AddArchivedRecord(patNo, "2001", "赵六", inDate, QString("类型%1").arg(patNo));
    types << QString("类型%1").arg(patNo);
  }
  AddArchivedRecord(3, "2001", "赵六", inDate, "类型3b");
  types << "类型3b";
  auto form = OpenForm("出院病历查询");
  AddCondition(*form, "住 院 号", "=", "2001");
  form->ToolButton1->click();
  // The page gives up its 50th row rather than part the pair: 49 rows from 52 down to 4. Going on
  // below the last number shown, 4, then brings both; going on below 3 would lose the second.
  EXPECT_EQ(Column(*form, "序号").size(), kQueryPageRows - 1);
  EXPECT_FALSE(Column(*form, "序号").contains("3"));
  EXPECT_TRUE(form->MoreButton->isEnabled());
  form->MoreButton->click();
  EXPECT_EQ(Column(*form, "序号").mid(kQueryPageRows - 1), QStringList({"3", "3", "2"}));
  QStringList listed = Column(*form, "病历类型");
  listed.sort();
  types.sort();
  // The types differ even where the number is the same, so this proves that both rows of 3 came,
  // each once.
  EXPECT_EQ(listed, types);
  EXPECT_FALSE(form->MoreButton->isEnabled());
}

// Quotes and the pattern characters "%" and "_" in a typed name find exactly that name; quotes also with 包含.
TEST_P(HistoryListTest, ANameWithQuotesOrPatternCharactersFindsExactlyItself) {
  const QStringList names = {"O'Neil", "O''Neil", "张%伟", "张_伟", "张X伟", "张伟", "\\张", "%", "_"};
  for (int n = 0; n < names.size(); ++n) {
    const QString patId = QString("N%1").arg(n);
    AddArchivedAdmission(patId, names[n], "2023-05-01 09:00:00");
    AddArchivedRecord(100 + n, patId, names[n], "2023-05-01 09:00:00", "入院记录");
    AddTransfer(patId, names[n]);
  }
  struct Case {
    const char* source;
    const char* nameField;
    const char* nameColumn;
  };
  struct Search {
    const char* op;
    const char* value;
    QStringList found;  // 住院号, newest first
  };
  // (With 包含 a typed "%" or "_" stays a wildcard, as it always was; a backslash is itself.)
  const Search searches[] = {
      {"包含", "O'N", {"N0"}}, {"包含", "''", {"N1"}}, {"包含", "X", {"N4"}}, {"包含", "\\", {"N6"}}};
  for (const Case& c : {Case{"出院病历查询", "姓 名", "病人姓名"}, Case{"KV_PatSwith", "姓名", "姓名"}}) {
    for (int n = 0; n < names.size(); ++n) {
      auto form = OpenForm(QString::fromUtf8(c.source));
      AddCondition(*form, QString::fromUtf8(c.nameField), "=", names[n]);
      QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
      EXPECT_EQ(Column(*form, "住院号"), QStringList({QString("N%1").arg(n)})) << c.source << " " << names[n].toStdString();
      EXPECT_EQ(Column(*form, QString::fromUtf8(c.nameColumn)), QStringList({names[n]})) << c.source;
    }
    // O'N is not in O''Neil, where two quotes come before the N, so it finds one name, and ''
    // finds the other. The single backslash finds its one name although it is the escape character
    // of the LIKE.
    for (const Search& search : searches) {
      auto form = OpenForm(QString::fromUtf8(c.source));
      AddCondition(*form, QString::fromUtf8(c.nameField), QString::fromUtf8(search.op),
                   QString::fromUtf8(search.value));
      QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
      EXPECT_EQ(Column(*form, "住院号"), search.found) << c.source << " " << search.value;
    }
  }
  EXPECT_TRUE(fx_->MessageTexts().isEmpty()) << fx_->MessageTexts().join('\n').toStdString();
}

// The first page and the next are read from an index in the list's order, not by sorting every row of the source:
// the archived records' admissions of the name newest first from the name's index (each admission's handful of
// records sorted on their own), the transfer log by its 序号.
TEST_P(HistoryListTest, TheFirstPageIsReadFromTheIndexOfItsOrder) {
  struct Case {
    QuerySourceKind source;
    const char* nameField;
    const char* index;  // the index the plan names (the transfer log's rows lie in the order of 序号)
  };
  const bool postgres = GetParam() == DbKind::PostgreSQL;
  for (const Case& c : {Case{QuerySourceKind::ArchivedRecords, "姓 名",
                             postgres ? "Index Scan Backward using kv_patbasinfout_i4" : "USING INDEX KV_PatBasInfOut_i4"},
                        Case{QuerySourceKind::Transfers, "姓名", postgres ? "Index Scan Backward" : nullptr}}) {
    // Both statements are explained: the first page, and one that goes on from a given place. The
    // numbers 500 and 40 need not exist, as only the plan is read.
    for (const std::optional<PageStart> after : {std::optional<PageStart>(), std::optional<PageStart>({500, 40})}) {
      const CombinedStatement statement =
          BuildCombinedQuery(GetParam(), c.source, {{QString::fromUtf8(c.nameField), "=", "张伟", ""}}, {}, after);
      platform::Query plan(fx_->Db());
      // PostgreSQL chooses by the table's size; without sorting allowed it still sorts when no index has the
      // list's order.
      if (postgres) fx_->Db().Execute("SET enable_sort = off");
      // EXPLAIN plans the statement without running it, so no rows are needed and the values are
      // bound only to make it complete.
      plan.SetSql((postgres ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + statement.sql);
      for (const auto& [name, value] : statement.bindings) plan.Bind(name, value);
      plan.Open();
      QString details;
      // One text line per plan row; the two engines name the column differently.
      for (auto& row = plan.Rows(); !row.Eof(); row.Next()) details += row.Text(postgres ? "QUERY PLAN" : "detail") + "\n";
      if (postgres) fx_->Db().Execute("RESET enable_sort");
      SCOPED_TRACE(details.toStdString());
      // PostgreSQL's Incremental Sort, which orders small groups of rows already in index order,
      // is allowed; only a full Sort node fails. In SQLite the text stands for a sort of the whole
      // result, not of the last terms alone.
      const QRegularExpression wholeSort(postgres ? "(?<!Incremental )Sort  \\(" : "TEMP B-TREE FOR ORDER BY");
      EXPECT_FALSE(details.contains(wholeSort));
      // For the transfer log SQLite names no index, because the rows are stored in that order;
      // there only the missing sort is checked.
      if (c.index) {
        EXPECT_TRUE(details.contains(QString::fromUtf8(c.index)));
      }
    }
  }
}

TEST_P(CombinedQueryTest, WithoutAnEditorTheRecordCommandsAreDisabledAndRowsStillList) {
  fx_->Db().Execute(
      "INSERT INTO KV_PatBasInfOut (PatNo, PatId, PatName, InDate) VALUES (1, '2001', '赵六', '2023-05-01 09:00:00')");
  fx_->Db().Execute(
      "INSERT INTO KV_MedNoteOut (PatNo, PatId, PatName, InDate, MedType, MedNote) VALUES (5, '2001', '赵六', "
      "'2023-05-01 09:00:00', '入院记录', 'MIME')");
  auto form = OpenForm("出院病历查询");
  // This fixture provides no editor, unlike ArchivedRecordQueryTest, so nothing is connected and
  // the form must go on without one.
  EXPECT_FALSE(form->MyMemo().Connected());
  EXPECT_FALSE(form->ToolButton9->isEnabled());
  EXPECT_FALSE(form->ToolButton10->isEnabled());
  AddCondition(*form, "姓 名", "=", "赵六");
  form->ToolButton1->click();
  EXPECT_EQ(Column(*form, "住院号"), QStringList({"2001"}));
  form->DBGridEh1CellClick(0);  // nothing to show it in
  EXPECT_TRUE(fx_->MessageTexts().isEmpty());
}

TEST_P(CombinedQueryTest, TheMainWindowsFourCommandsOpenTheFormOnTheirSources) {
  struct Opener {
    const char* path;
    const char* source;
    const char* firstField;
  };
  const Opener openers[] = {{"病历/在院查询/在院基本信息查询", "KV_PatBasInf", "住院号"},
                            {"病历/出院查询/出院基本信息查询", "KV_PatBasInfOut", "住院号"},
                            {"病历/出院查询/出院病历查询", "出院病历查询", "住 院 号"},
                            {"病历/转科查询", "KV_PatSwith", "住院号"}};
  for (const Opener& opener : openers) {
    QAction* item = fx_->Window().MenuItem(QString::fromUtf8(opener.path));
    ASSERT_NE(item, nullptr) << opener.path;
    EXPECT_TRUE(item->isEnabled()) << opener.path;
    QString caption;
    QString firstField;
    fx_->Workstation().onModal = [&](QDialog& form) {
      // Read inside the hook, as the form is freed once its modal run is over.
      caption = form.windowTitle();
      if (auto* query = qobject_cast<TForm_Zhcx*>(&form)) firstField = query->ComboBox1->itemText(0);
      return 0;
    };
    item->trigger();
    EXPECT_EQ(caption, "综合查询") << opener.path;
    // The menu command sets the global itself; the first field then shows that the form took its
    // list from it.
    EXPECT_EQ(QuerySource, QString::fromUtf8(opener.source));
    EXPECT_EQ(firstField, QString::fromUtf8(opener.firstField));
    EXPECT_EQ(Form_Zhcx, nullptr);  // freed when it closed
  }
  fx_->Workstation().onModal = nullptr;
}

// Tests run only for the fixture name they are instantiated under, and a derived fixture does not
// repeat the base's tests, so each of the three needs an instantiation of its own.
INSTANTIATE_TEST_SUITE_P(Engines, CombinedQueryTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });
INSTANTIATE_TEST_SUITE_P(Engines, ArchivedRecordQueryTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });
INSTANTIATE_TEST_SUITE_P(Engines, HistoryListTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

// ---------------------------------------------------------------------------------------------------------------
// Printing the grid.

TEST(GridPrint, FooterPatternAndPagination) {
  // &[page] and &[pages] are filled with 2 and 5, the date as yyyy-MM-dd; the blanks between them
  // stay as they are.
  EXPECT_EQ(FillFooter("第 &[page] 页  共 &[pages] 页          &[date]", 2, 5, QDate(2024, 3, 9)),
            "第 2 页  共 5 页          2024-03-09");
  struct Case {
    int rows, perPage, pages;
  };
  // Rows divided by rows per page, rounded up (11 by 10 is 2), but at least 1: an empty grid still
  // gives a page.
  for (const Case& c : {Case{0, 10, 1}, Case{1, 10, 1}, Case{10, 10, 1}, Case{11, 10, 2}, Case{95, 10, 10}})
    EXPECT_EQ(PageCountFor(c.rows, c.perPage), c.pages) << c.rows;
  // 100 by 10 holds ten lines, of which one is not for rows. 5 by 10 holds none, but the result
  // stays at 1, so a page count can be divided by it.
  EXPECT_EQ(RowsPerPage(100, 10), 9);
  EXPECT_EQ(RowsPerPage(5, 10), 1);
}

TEST(GridPrint, ManyRowsPrintOverSeveralPagesOfAPdf) {
  GridContents grid;
  grid.captions = QStringList({"住院号", "姓名"});
  for (int i = 0; i < 300; ++i) grid.rows.push_back({QString::number(1000 + i), QString("病人%1").arg(i)});
  QTemporaryDir dir;
  QPdfWriter pdf(dir.filePath("grid.pdf"));
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setResolution(96);
  QPainter painter(&pdf);
  const int pages = PaintGrid(painter, pdf, grid, QString(), "第 &[page] 页  共 &[pages] 页", QDate(2024, 1, 2));
  painter.end();
  // Between 4 and 29 pages, that is roughly 10 to 100 rows a page.
  EXPECT_GT(pages, 3);
  EXPECT_LT(pages, 30);
  GridContents few = grid;
  few.rows.resize(3);
  QPdfWriter small(dir.filePath("small.pdf"));
  small.setResolution(96);
  QPainter smallPainter(&small);
  EXPECT_EQ(PaintGrid(smallPainter, small, few, "标题", "", QDate(2024, 1, 2)), 1);
}

}  // namespace
}  // namespace velmora
