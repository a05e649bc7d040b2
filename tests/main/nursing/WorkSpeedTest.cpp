/*
 * Checks the work progress list from the database upwards: turning a filter name and value into
 * parameters, running them against KV_WorkSpeed, and showing, sorting, colouring, searching and
 * exporting the rows in TForm_WorkSpeed. Parameters are a pair, lx for the kind of filter and srz
 * for its value, where 1 and -1 stand for the whole list. The database tests share one set of
 * patients, types and records built in SetUp, so the counts they expect change when a row is added
 * there. Hooks replace the export path dialog and the modal display, which lets the tests run
 * without a user.
 */
#include <QAction>
#include <QBrush>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

#include "main/nursing/TForm_WorkSpeed.h"
#include "main/nursing/WorkSpeed.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "tests/main/nursing/NursingTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::NursingFixture;
using test::TypeText;

TEST(WorkSpeedParameters, FilterAndValueGiveTheKindAndTheTrimmedValue) {
  struct Case {
    const char* filter;
    const char* value;
    const char* lx;
    const char* srz;
  };
  // A value that is blank after trimming gives the whole list whatever the filter is, even an
  // unknown one. Otherwise the filter name sets the kind and the trimmed value is passed on.
  const Case cases[] = {
      {"主治医师", "", "1", "-1"},          {"住院科室", "  ", "1", "-1"},    {"住院科室", "内科", "3", "内科"},
      {"主治医师", " 张医生 ", "2", "张医生"}, {"住院号", "1001", "4", "1001"}, {"病历类型", "入院记录", "5", "入院记录"},
      {"是否超时", "是", "6", "是"},         {"随便", "", "1", "-1"},
  };
  for (const Case& c : cases) {
    const auto parameters = WorkSpeedParametersFor(QString::fromUtf8(c.filter), QString::fromUtf8(c.value));
    ASSERT_TRUE(parameters.has_value()) << c.filter;
    EXPECT_EQ(parameters->lx, QString::fromUtf8(c.lx)) << c.filter;
    EXPECT_EQ(parameters->srz, QString::fromUtf8(c.srz)) << c.filter;
  }
  // An unknown filter with a value gives no parameters at all, which the form takes as nothing to
  // run.
  EXPECT_FALSE(WorkSpeedParametersFor("随便", "1001").has_value());
  // The order matters: a filter's kind is its position here, counted from 0, plus 2, and the form
  // starts on the first entry.
  EXPECT_EQ(WorkSpeedFilters(), QStringList({"主治医师", "住院科室", "住院号", "病历类型", "是否超时"}));
}

// The comparison ignores case and includes the dot: a.HTML stays as it is, while ahtml merely ends
// in the same letters and becomes ahtml.html.
TEST(WorkSpeedExport, TheExtensionIsAppendedOnlyWhenMissing) {
  EXPECT_EQ(TForm_WorkSpeed::ExportFileName("/x/a.html", "html"), "/x/a.html");
  EXPECT_EQ(TForm_WorkSpeed::ExportFileName("/x/a.HTML", "html"), "/x/a.HTML");
  EXPECT_EQ(TForm_WorkSpeed::ExportFileName("/x/ahtml", "html"), "/x/ahtml.html");
  EXPECT_EQ(TForm_WorkSpeed::ExportFileName("/x/a", "xls"), "/x/a.xls");
}

// Gives each test a new database with three record types, three patients and six records, of which
// five are listed and two are overdue.
class WorkSpeedTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<NursingFixture>(GetParam());
    // Two time-limited types (an hour and a year) and one without a limit.
    AddType("入院记录", "1", 60);
    AddType("首次病程", "1", 525600);
    AddType("病程记录", "0", 60);
    // Far enough back that a record never saved is past its hour whenever the tests run.
    const QString longAgo = "2020-01-01 08:00:00";
    AddPatient("1001", "李明", "内科", "张医生", "0", longAgo);
    AddPatient("1002", "王五", "外科", "赵医生", "0", longAgo);
    AddPatient("1003", "赵六", "内科", "张医生", "9", longAgo);  // archived: not listed
    AddRecord("1001", "入院记录", "");                           // never saved, past its hour: overdue
    AddRecord("1001", "首次病程", "2020-01-01 08:30:00");        // saved in time
    AddRecord("1002", "入院记录", "2020-01-01 08:45:00");        // saved in time
    AddRecord("1002", "病程记录", "");                           // no limit
    AddRecord("1002", "首次病程", "2021-06-01 08:00:00");        // saved after its year: overdue
    AddRecord("1003", "入院记录", "");
  }
  // The limit is '1' for a type with a deadline and '0' for one without; minutes is the time
  // allowed. The column name is quoted because LIMIT is an SQL keyword.
  void AddType(const QString& type, const QString& limit, int minutes) {
    fx_->Db().Execute(
        "INSERT INTO KV_MedType (MedType, Flag, \"limit\", CompletionTime) VALUES (:type, '1', :limit, :minutes)",
        {{":type", type}, {":limit", limit}, {":minutes", minutes}});
  }
  // A tag of 0 keeps the patient in the list, 9 takes the patient out of it.
  void AddPatient(const QString& id, const QString& name, const QString& office, const QString& doctor,
                  const QString& tag, const QString& inDate) {
    fx_->Db().Execute(
        "INSERT INTO KV_PatBasInf (PatId, PatName, MedOffice, MainDoctor, PigeonholeTag, InDate) VALUES (:id, :name, "
        ":office, :doctor, :tag, :indate)",
        {{":id", id}, {":name", name}, {":office", office}, {":doctor", doctor}, {":tag", tag}, {":indate", inDate}});
  }
  // An empty lastSave stands for a record that was never saved. The record's own start is fixed at
  // 2020-01-01 08:00:00, so a save at 08:45 is within a limit of 60 minutes.
  void AddRecord(const QString& id, const QString& type, const QString& lastSave) {
    fx_->Db().Execute(
        "INSERT INTO KV_MedNote (PatId, MedType, InDate, LastDateTime, Submit) VALUES (:id, :type, "
        "'2020-01-01 08:00:00', :saved, '0')",
        {{":id", id}, {":type", type}, {":saved", lastSave}});
  }
  // Runs the query without the form and reduces each row to number/type/overdue, so that a whole
  // result compares as one list, order included.
  QStringList Rows(const WorkSpeedParameters& parameters) {
    platform::Query query(fx_->Db());
    RunWorkSpeed(query, parameters);
    QStringList rows;
    for (auto& r = query.Rows(); !r.Eof(); r.Next())
      rows << r.Trimmed("住院号") + "/" + r.Trimmed("病历类型") + "/" + r.Trimmed("是否超时");
    return rows;
  }
  // The shown texts of one column from top to bottom, found by its title so that the tests do not
  // depend on column positions.
  static QStringList GridColumn(TForm_WorkSpeed& form, const QString& title) {
    QAbstractItemModel* model = form.DBGridEh1->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == title) column = c;
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r) values << model->index(r, column).data().toString();
    return values;
  }
  // Returns -1 for a title that is not there, so callers assert the result before they use it as a
  // section number.
  static int ColumnOf(TForm_WorkSpeed& form, const QString& title) {
    QAbstractItemModel* model = form.DBGridEh1->model();
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == title) return c;
    return -1;
  }

  // Made in SetUp, after the engine check.
  std::unique_ptr<NursingFixture> fx_;
};

TEST_P(WorkSpeedTest, TheViewListsRecordsOfPatientsInHospitalWithTheirOverdueState) {
  // Default parameters also give the whole list. The record of 1003 is missing because that
  // patient is archived, and 1002/病程记录 is not overdue although never saved, because its type has
  // no limit.
  EXPECT_EQ(Rows({}), QStringList({"1001/入院记录/是", "1001/首次病程/否", "1002/入院记录/否", "1002/病程记录/否",
                                   "1002/首次病程/是"}));
}

TEST_P(WorkSpeedTest, EachFilterKindNarrowsByItsColumn) {
  struct Case {
    const char* lx;
    const char* srz;
    QStringList rows;
  };
  // The value with quotes has 17 characters, so it is not shortened, and it is compared as one
  // text that no patient number equals. The unknown kind 7 gives no rows, not the whole list.
  const Case cases[] = {
      {"2", "赵医生", {"1002/入院记录/否", "1002/病程记录/否", "1002/首次病程/是"}},
      {"3", "内科", {"1001/入院记录/是", "1001/首次病程/否"}},
      {"4", "1002", {"1002/入院记录/否", "1002/病程记录/否", "1002/首次病程/是"}},
      {"5", "入院记录", {"1001/入院记录/是", "1002/入院记录/否"}},
      {"6", "是", {"1001/入院记录/是", "1002/首次病程/是"}},
      {"4", "1002' OR '1' = '1", {}},
      {"7", "x", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Rows({QString::fromUtf8(c.lx), QString::fromUtf8(c.srz)}), c.rows) << c.lx << " " << c.srz;
  // The value is cut to the parameter's 20 characters.
  EXPECT_EQ(Rows({"4", "1002" + QString(16, '0') + "xyz"}), QStringList());
}

TEST_P(WorkSpeedTest, WardDoctorAndTypeNamesWithQuotesAndWildcardsFindExactlyThemselves) {
  // Beside each odd name a look-alike that a pattern made of the odd name would also match.
  AddType("入院'记录%_", "0", 60);
  // In a LIKE pattern % stands for any run of characters and _ for one, so 入院'记录%_ would match
  // this name as well.
  AddType("入院'记录AB", "0", 60);
  AddPatient("2001", "甲", "内'科%_", "张_医%生'", "0", "2020-01-01 08:00:00");
  AddPatient("2002", "乙", "内'科AB", "张X医XX生'", "0", "2020-01-01 08:00:00");
  AddRecord("2001", "入院'记录%_", "");
  AddRecord("2002", "入院'记录AB", "");
  // The first three values have to find their own row without the look-alike. The last two would
  // find rows if % worked as a wildcard, and so must find none.
  const struct {
    const char* lx;
    const char* srz;
    QStringList rows;
  } cases[] = {
      {"3", "内'科%_", {"2001/入院'记录%_/否"}},
      {"2", "张_医%生'", {"2001/入院'记录%_/否"}},
      {"5", "入院'记录%_", {"2001/入院'记录%_/否"}},
      {"3", "内'科%", {}},
      {"5", "%", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Rows({QString::fromUtf8(c.lx), QString::fromUtf8(c.srz)}), c.rows) << c.lx << " " << c.srz;
}

TEST_P(WorkSpeedTest, FormShowListsEverythingAndAQueryRunsTheChosenFilter) {
  TForm_WorkSpeed form(fx_->Db());
  // Text left in the field before the form is shown, to prove that FormShow clears it.
  TypeText(form.Edit1, "stale");
  form.FormShow();
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_EQ(form.ComboBox1->currentText(), "主治医师");
  EXPECT_EQ(form.LastParameters(), (WorkSpeedParameters{"1", "-1"}));
  // Five of the six stored records; the archived patient's is left out.
  EXPECT_EQ(form.DBGridEh1->model()->rowCount(), 5);

  form.ComboBox1->setCurrentText("住院科室");
  TypeText(form.Edit1, "内科");
  form.ToolButton1->click();
  EXPECT_EQ(form.LastParameters(), (WorkSpeedParameters{"3", "内科"}));
  EXPECT_EQ(GridColumn(form, "住院号"), QStringList({"1001", "1001"}));

  // An in-patient number committed by the input method in full-width digits finds that patient.
  form.ComboBox1->setCurrentText("住院号");
  form.Edit1->clear();
  TypeText(form.Edit1, "１００２");
  form.ToolButton1->click();
  // The digits are already narrowed in the parameters, so the database compares plain 1002.
  EXPECT_EQ(form.LastParameters(), (WorkSpeedParameters{"4", "1002"}));
  EXPECT_EQ(GridColumn(form, "住院号"), QStringList({"1002", "1002", "1002"}));
  // Back to a filter with two rows, which gives the refused query below a known state to leave
  // untouched.
  form.ComboBox1->setCurrentText("住院科室");
  form.Edit1->clear();
  TypeText(form.Edit1, "内科");
  form.ToolButton1->click();

  // A filter name outside the list runs nothing: the grid keeps its rows.
  form.ComboBox1->setEditText("床号");
  // Edit1 still holds 内科. With an empty value the unknown filter would have listed everything.
  form.ToolButton1->click();
  EXPECT_EQ(form.LastParameters(), (WorkSpeedParameters{"3", "内科"}));
  EXPECT_EQ(form.DBGridEh1->model()->rowCount(), 2);

  // An empty value with any filter: the whole list.
  form.ComboBox1->setCurrentText("病历类型");
  form.Edit1->clear();
  form.ToolButton1->click();
  // The chosen filter plays no part once the value is empty.
  EXPECT_EQ(form.LastParameters(), (WorkSpeedParameters{"1", "-1"}));
  // The unknown filter was passed over in silence as well.
  EXPECT_TRUE(fx_->MessageTexts().isEmpty());
}

TEST_P(WorkSpeedTest, TitleClicksSortTheLoadedRowsAscendingThenDescending) {
  TForm_WorkSpeed form(fx_->Db());
  form.FormShow();
  const int type = ColumnOf(form, "病历类型");
  ASSERT_GE(type, 0);
  // Emits the header's signal directly, which checks that the form is connected to it.
  form.DBGridEh1->horizontalHeader()->sectionClicked(type);
  QStringList ascending = GridColumn(form, "病历类型");
  QStringList expected = ascending;
  // QString compares by character code, so the grid has to sort in that order too, not by the
  // rules of a language.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ascending, expected);
  EXPECT_EQ(form.DBGridEh1->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
  // A second call for the same column turns the order round.
  form.DBGridEh1TitleBtnClick(type);
  QStringList descending = GridColumn(form, "病历类型");
  // Reversing is enough although types repeat, because equal texts cannot be told apart.
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(descending, expected);
  // A new query drops the sort.
  form.ToolButton1->click();
  // Back in the query's own order, the two records of 1001 before the three of 1002.
  EXPECT_EQ(GridColumn(form, "住院号"), QStringList({"1001", "1001", "1002", "1002", "1002"}));
}

TEST_P(WorkSpeedTest, OverdueRowsHaveTheTooltipBackgroundInEveryCell) {
  TForm_WorkSpeed form(fx_->Db());
  form.FormShow();
  QAbstractItemModel* model = form.DBGridEh1->model();
  // Taken from the palette, since the actual colour depends on the platform and its theme.
  const QColor tooltip = QGuiApplication::palette().color(QPalette::ToolTipBase);
  const QStringList overdue = GridColumn(form, "是否超时");
  // The texts are indexed by row below, so their number has to be certain first.
  ASSERT_EQ(overdue.size(), 5);
  for (int r = 0; r < model->rowCount(); ++r) {
    for (int c = 0; c < model->columnCount(); ++c) {
      const QVariant background = model->index(r, c).data(Qt::BackgroundRole);
      if (overdue[r] == "是") {
        ASSERT_TRUE(background.canConvert<QBrush>()) << r;
        EXPECT_EQ(background.value<QBrush>().color(), tooltip) << r << "," << c;
      } else {
        // A row in time supplies no background at all, which leaves the grid's own colours in
        // force.
        EXPECT_FALSE(background.isValid()) << r << "," << c;
      }
    }
  }
}

TEST_P(WorkSpeedTest, ExportWritesTheChosenFormatIntoTheExportFolder) {
  TForm_WorkSpeed form(fx_->Db());
  form.FormShow();
  const QString exportFolder = QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "Export"));
  // Removed first, so that the folder found after the click must have been made by the export.
  QDir(exportFolder).removeRecursively();
  QString seenFolder;
  QString seenName;
  QString chosenPath;
  QString chosenFormat;
  // Stands in for the path dialog. It records the folder and name offered, and answers with
  // whatever chosenPath and chosenFormat hold at the time of the click.
  auto previous = TForm_WorkSpeed::SetExportPathChooser([&](const QString& folder, const QString& name, QString* format) {
    seenFolder = folder;
    seenName = name;
    *format = chosenFormat;
    return chosenPath;
  });
  // html to a name that already ends in ".html": one extension.
  chosenFormat = "html";
  chosenPath = exportFolder + "/进度.html";
  form.ToolButton4->click();
  EXPECT_EQ(seenFolder, exportFolder);
  EXPECT_TRUE(QDir(exportFolder).exists());
  EXPECT_EQ(seenName, "导出文件-" + QDate::currentDate().toString("yyyyMMdd") + "日期");
  std::string html;
  ASSERT_TRUE(platform::ReadFileBytes(chosenPath.toStdString(), &html));
  // Searched as raw bytes, so the match also requires the file to be UTF-8.
  EXPECT_NE(html.find("<th>是否超时</th>"), std::string::npos);
  EXPECT_NE(html.find("<td>李明</td>"), std::string::npos);
  EXPECT_FALSE(QFile::exists(chosenPath + ".html"));
  // Plain text: code page 936, tab-separated.
  chosenFormat = "txt";
  // No extension this time, so the export has to add .txt itself.
  chosenPath = exportFolder + "/进度";
  form.ToolButton4->click();
  std::string text;
  ASSERT_TRUE(platform::ReadFileBytes((chosenPath + ".txt").toStdString(), &text));
  // The line end after the last row would leave an empty part, which is skipped.
  const QStringList lines = platform::Cp936ToQString(text).split("\r\n", Qt::SkipEmptyParts);
  // One title line and five records.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_TRUE(lines[0].startsWith("住院号\t病人姓名\t"));
  EXPECT_TRUE(lines[1].startsWith("1001\t李明\t"));
  // Cancelling writes nothing.
  chosenPath.clear();
  // Counted just before the click, since the two exports above have already left files here.
  const qsizetype files = QDir(exportFolder).entryList(QDir::Files).size();
  // An empty path is the answer of a cancelled dialog.
  form.ToolButton4->click();
  EXPECT_EQ(QDir(exportFolder).entryList(QDir::Files).size(), files);
  EXPECT_TRUE(fx_->MessageTexts().isEmpty()) << fx_->MessageTexts().join('\n').toStdString();
  TForm_WorkSpeed::SetExportPathChooser(std::move(previous));
}

TEST_P(WorkSpeedTest, FindSelectsTheNextCellHoldingTheText) {
  TForm_WorkSpeed form(fx_->Db());
  form.FormShow();
  ASSERT_TRUE(form.FindNext("王五"));
  EXPECT_EQ(form.DBGridEh1->currentIndex().data().toString(), "王五");
  const int first = form.DBGridEh1->currentIndex().row();
  // The search goes on from the current cell. 王五 stands in the three rows of 1002, so the second
  // hit must lie further down; starting at the current cell would find the same one again.
  ASSERT_TRUE(form.FindNext("王五"));
  EXPECT_GT(form.DBGridEh1->currentIndex().row(), first);
  // Without a hit the result is false.
  EXPECT_FALSE(form.FindNext("不存在的内容"));
}

// As the user sees it: title clicks with the mouse sort and mark the column, overdue rows are painted on the
// tooltip colour and the others on the grid's own; a query the database refuses says so and leaves the grid empty.
TEST_P(WorkSpeedTest, ClickedTitlesPaintedRowsAndARefusedQuery) {
  TForm_WorkSpeed form(fx_->Db());
  form.FormShow();
  // A maximised window would not keep the size set next.
  form.setWindowState(Qt::WindowNoState);
  form.resize(900, 500);
  form.show();
  // Lets the window be laid out, so that the title positions read below are the real ones.
  QCoreApplication::processEvents();
  QHeaderView* titles = form.DBGridEh1->horizontalHeader();
  const int type = ColumnOf(form, "病历类型");
  ASSERT_GE(type, 0);
  // The middle of the title, in the coordinates of the header's viewport. Near its edges a press
  // would take hold of the column border and resize it.
  const QPoint title(titles->sectionViewportPosition(type) + titles->sectionSize(type) / 2, titles->height() / 2);
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, title);
  // Read after the click and then sorted: if the grid was sorted already, sorting changes nothing
  // and the comparison holds.
  QStringList expected = GridColumn(form, "病历类型");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(GridColumn(form, "病历类型"), expected);
  EXPECT_EQ(titles->sortIndicatorSection(), type);
  EXPECT_EQ(titles->sortIndicatorOrder(), Qt::AscendingOrder);
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, title);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(GridColumn(form, "病历类型"), expected);
  EXPECT_EQ(titles->sortIndicatorOrder(), Qt::DescendingOrder);

  // A selected or current cell could be painted in other colours and hide the background under
  // test.
  form.DBGridEh1->clearSelection();
  form.DBGridEh1->setCurrentIndex(QModelIndex());
  QCoreApplication::processEvents();
  // Only the viewport is grabbed, because visualRect gives its positions relative to the viewport.
  const QImage shot = form.DBGridEh1->viewport()->grab().toImage();
  const QColor tooltip = QGuiApplication::palette().color(QPalette::ToolTipBase);
  const QStringList overdue = GridColumn(form, "是否超时");
  QAbstractItemModel* model = form.DBGridEh1->model();
  for (int r = 0; r < model->rowCount(); ++r) {
    const QRect cell = form.DBGridEh1->visualRect(model->index(r, type));
    const QColor painted = shot.pixelColor(cell.right() - 2, cell.center().y());  // beside the text
    if (overdue[r] == "是") EXPECT_EQ(painted, tooltip) << r;
    else EXPECT_NE(painted, tooltip) << r;
  }

  // With the view gone, the next query fails in the database itself.
  fx_->Db().Execute("DROP VIEW KV_WorkSpeed");
  // Emptied so that the single message counted below belongs to the refused query.
  fx_->Workstation().Messages().Clear();
  TypeText(form.Edit1, "张医生");
  QTest::mouseClick(form.ToolButton1, Qt::LeftButton);
  EXPECT_EQ(fx_->MessageTexts().size(), 1);
  // The rows of the earlier query are gone, so old data cannot pass for the answer to the new
  // filter.
  EXPECT_EQ(model->rowCount(), 0);
}

TEST_P(WorkSpeedTest, TheMainWindowsCommandOpensTheList) {
  QAction* item = fx_->Window().MenuItem("病历/工作进度");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  QString caption;
  // Stays -1 if no dialog opens or a dialog of another class does.
  int rows = -1;
  // Called in place of the modal display, while the form still exists, so caption and row count
  // have to be copied out here.
  fx_->Workstation().onModal = [&](QDialog& form) {
    caption = form.windowTitle();
    if (auto* list = qobject_cast<TForm_WorkSpeed*>(&form)) rows = list->DBGridEh1->model()->rowCount();
    return 0;
  };
  item->trigger();
  // The hook refers to locals of this test and is removed once the command has run.
  fx_->Workstation().onModal = nullptr;
  EXPECT_EQ(caption, "工作进度");
  EXPECT_EQ(rows, 5);
  // The global pointer to the form is null again after the dialog has closed.
  EXPECT_EQ(Form_WorkSpeed, nullptr);
}

// Each test of the class runs once per engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, WorkSpeedTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
