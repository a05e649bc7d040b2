// Data import from a data source on each engine: the tables listed, a table read within its bounds, and poured
// into a document table.

#include <gtest/gtest.h>

#include <QUuid>

#include "editor/control/DataImport.h"
#include "editor/control/DatabaseDialogs.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "tests/platform/db/DbTestSupport.h"

namespace pellon {
namespace {

// Runs one import from end to end on each engine named at the instantiation below. A scratch
// database is filled past the import bound, registered as a named source in a registry file of its
// own, and opened through the import dialog, whose accept() pours the chosen table into a new
// document. The source has to be chosen before a table can be selected, and the selection fills
// the preview grid.
class DataImportEngine : public ::testing::TestWithParam<platform::DbKind> {};

TEST_P(DataImportEngine, TablesAreListedReadWithinTheirBoundAndPoured) {
  VELMORA_REQUIRE_ENGINE(GetParam());
  velmora::test::ScratchDatabase scratch(GetParam());
  platform::Connection& setup = scratch.Connection();
  setup.Execute(QStringLiteral("CREATE TABLE ward_beds (bed_no INTEGER, patient TEXT)"));
  // Five records more than the bound, so the preview can only show kMaxImportRecords rows by
  // stopping there; the number in each name tells later which record a row holds.
  for (int i = 0; i < kMaxImportRecords + 5; ++i)
    setup.Execute(QStringLiteral("INSERT INTO ward_beds VALUES (:n, :p)"),
                  {{QStringLiteral(":n"), i}, {QStringLiteral(":p"), QStringLiteral("病人%1").arg(i)}});

  const std::string registry = platform::JoinPath(platform::TempFolder(),
                                                  "sources-" + QUuid::createUuid().toString().toStdString() + ".ini");
  platform::DataSource entry = scratch.Source();
  entry.name = QStringLiteral("EngineData");
  ASSERT_TRUE(platform::DataSourceRegistry(registry).Register(entry));

  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  view.SetCurWorkForm(doc.GetWorkForm(0));
  CImportDataDlg dialog(&view, 0);
  dialog.Source().SetRegistryPath(registry);
  dialog.Source().SetChooser([](const QStringList& names) { return names.value(0); });
  dialog.OnChooseDataSource();
  // Only the end of the listed name has to match, so an entry with a schema in front of ward_beds
  // is found too.
  const int index = dialog.Tables()->findText(QStringLiteral("ward_beds"), Qt::MatchEndsWith);
  ASSERT_GE(index, 0);
  dialog.Tables()->setCurrentIndex(index);
  EXPECT_EQ(dialog.Grid()->rowCount(), kMaxImportRecords);
  EXPECT_EQ(dialog.Grid()->columnCount(), 2);
  dialog.accept();
  std::vector<CTableFrame*> tables;
  for (CBasicObj* object : doc.GetWorkForm(0)->GetPage(0)->Objects())
    if (auto* table = dynamic_cast<CTableFrame*>(object)) tables.push_back(table);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->GetColCount(), 2);
  // The table grows until it reaches its greatest height; the row above its last (empty) row holds the last
  // record that fitted.
  const int rows = tables[0]->GetRowCount();
  ASSERT_GT(rows, 100);
  // Pouring every record read would give a row of names, kMaxImportRecords rows and an empty row;
  // fewer rows show that the height ended it.
  EXPECT_LT(rows, kMaxImportRecords + 2);
  // Row 0 holds the column names, so record i stands in row i + 1: with 120 rows, row 118 holds
  // record 117, which is rows - 3.
  std::string cells = tables[0]->GetCell(rows - 2, 1)->GetAllCells(true);
  FromCharCellText(cells, false);
  EXPECT_EQ(platform::Cp936ToQString(cells), QStringLiteral("病人%1").arg(rows - 3));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataImportEngine,
                         ::testing::Values(platform::DbKind::SQLite, platform::DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace pellon
