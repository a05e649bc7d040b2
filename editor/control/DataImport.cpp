/*
 * Reads a database table into a record set and pours a record set into a table of the document.
 * ReadTable builds its statement from catalogue names that are checked and then quoted, and limits
 * columns and records. PourRecordsetIntoTable picks the selected table or makes a new one, and
 * FillTable then grows it and writes the cells. Text passes through SetCellText on its way in,
 * which converts it to the code page, drops control characters and collects the characters that
 * were lost for one message at the end.
 */
#include "editor/control/DataImport.h"

#include <QSqlDriver>
#include <algorithm>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

// A new table's size: 2 rows of 8 mm and 2 columns of 20 mm.
constexpr int kNewTableRowHeight = 80;
constexpr int kNewTableColWidth = 200;

// Places a 2 by 2 table at the top left margin of the current page, or of the form's first page
// when none is current, and selects it. With margins at 250 and 300 it spans 250 to 650 across and
// 300 to 460 down. Null without a form or page, or when the page refuses it.
CTableFrame* NewTableOnPage(CTableView* view) {
  CWorkForm* form = view->GetCurWorkForm();
  if (form == nullptr) return nullptr;
  CTablePage* page = view->GetCurPage() != nullptr ? view->GetCurPage() : form->GetPage(0);
  if (page == nullptr) return nullptr;
  const CRect margins = form->GetMargins();
  auto* table = new CTableFrame(nullptr, view, margins.left, margins.top, margins.left + 2 * kNewTableColWidth,
                                margins.top + 2 * kNewTableRowHeight, 2, 2);
  // The page takes the table over just when AddObject succeeds; after a refusal it is still owned
  // here and has to be deleted.
  if (!page->AddObject(view, table, false)) {
    delete table;
    return nullptr;
  }
  view->SelectObj(table, false);
  return table;
}

// The characters the code page cannot hold are written as '?'; each is noted once in `unheld` so that the person
// importing is told which ones were lost.
void SetCellText(CTableView* view, CTableCell* cell, const QString& text, QString* unheld) {
  // Walks whole code points instead of UTF-16 units, so that a character made of a surrogate pair
  // is noted as one character.
  for (const char32_t code : platform::UnheldByCp936(text).toUcs4()) {
    const QString character = QString::fromUcs4(&code, 1);
    if (!unheld->contains(character)) unheld->append(character);
  }
  cell->SetWholeText(view, StripControlChars(platform::QStringToCp936(text)));
}

// Null and binary values give an empty cell; other values are written as QVariant turns them into
// text.
QString ValueText(const QVariant& value) {
  if (value.isNull() || value.typeId() == QMetaType::QByteArray) return {};
  return value.toString();
}

// The column names into the start row from the start column, then one appended row per record.
void FillTable(CTableView* view, CTableFrame* table, const platform::RecordSet& rows, int startRow, int startCol,
               QString* unheld) {
  const int fields = std::min(rows.FieldCount(), kMaxImportColumns);
  // Adds columns at the right until the fields fit. A table of 2 columns with startCol 1 and 3
  // fields needs 4, so two are inserted. The count is compared after each insertion, because a
  // table that refuses to grow would keep the loop running for ever.
  while (table->GetColCount() < startCol + fields) {
    const int before = table->GetColCount();
    table->InsertCol(view, before - 1, false);
    if (table->GetColCount() <= before) break;  // the table cannot grow any further
  }
  for (int j = 0; j < fields; ++j) {
    CTableCell* cell = table->GetCell(startRow, startCol + j);
    if (cell == nullptr) return;
    SetCellText(view, cell, rows.FieldName(j), unheld);
  }
  // Limited here as well as in ReadTable, since the record set may come from another caller.
  const int records = std::min(rows.RecordCount(), kMaxImportRecords);
  for (int k = 1; k <= records; ++k) {
    const int before = table->GetRowCount();
    table->InsertRow(view, before - 1, false);
    if (table->GetRowCount() <= before) break;  // the table reached its greatest size: the rest is left out
    for (int j = 0; j < fields; ++j) {
      CTableCell* cell = table->GetCell(k, j);
      if (cell != nullptr) SetCellText(view, cell, ValueText(rows.ValueAt(k - 1, j)), unheld);
    }
  }
}

}  // namespace

// Works on bytes but takes a double-byte character as a pair, so its second byte is never judged
// by itself. "A", CR, LF, "B" becomes "A", CR, "B": the CR stays and the LF goes.
std::string StripControlChars(const std::string& cp936) {
  std::string kept;
  kept.reserve(cp936.size());
  for (std::size_t i = 0; i < cp936.size(); ++i) {
    // Made unsigned because char may be signed; bytes from 0x80 up would then compare as less than
    // 0x20 and be dropped.
    const auto byte = static_cast<unsigned char>(cp936[i]);
    if (platform::IsDBCSLeadByte(byte) && i + 1 < cp936.size()) {
      kept += cp936[i];
      kept += cp936[++i];
    } else if (byte == '\t' || byte == '\r' || (byte >= 0x20 && byte != 0x7F)) {
      kept += cp936[i];
    }
  }
  return kept;
}

QStringList DataSourceNames(const std::string& registryPath) {
  const std::string path = registryPath.empty() ? platform::DataSourceRegistry::DefaultPath() : registryPath;
  QStringList names;
  for (const std::string& section : platform::GetPrivateProfileSectionNames(path))
    names << platform::Cp936ToQString(section);
  return names;
}

QStringList ListTables(platform::Connection& connection) {
  QStringList tables = connection.Database().tables(QSql::Tables);
  tables.sort(Qt::CaseInsensitive);
  return tables;
}

// Names cannot be bound as values, so table and column names are checked against the catalogue and
// then escaped by the driver before they join the statement.
void ReadTable(platform::Connection& connection, const QString& table, platform::RecordSet* rows) {
  const QString checked = connection.CheckedTableName(table);
  QSqlDatabase db = connection.Database();
  const QString quoted = db.driver()->escapeIdentifier(checked, QSqlDriver::TableName);
  QStringList columns;
  for (const QString& column : connection.ColumnNames(checked)) {
    if (columns.size() >= kMaxImportColumns) break;
    columns << db.driver()->escapeIdentifier(connection.CheckedColumnName(checked, column), QSqlDriver::FieldName);
  }
  // Without columns the statement would read SELECT FROM, which is not valid SQL, so the case is
  // reported here in clear words.
  if (columns.isEmpty()) throw platform::DbError(QStringLiteral("数据表没有字段"));
  platform::Query query(connection);
  query.SetSql(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quoted +
               QStringLiteral(" LIMIT ") + QString::number(kMaxImportRecords));
  // The result is handed over after Open has returned, so an exception on the way leaves the
  // caller's record set as it was.
  query.Open();
  *rows = query.Rows();
}

CTableFrame* PourRecordsetIntoTable(CTableView* view, const platform::RecordSet& rows) {
  if (view == nullptr) return nullptr;
  int startRow = 0;
  int startCol = 0;
  auto* table = dynamic_cast<CTableFrame*>(view->GetFirstSelObj());
  if (table != nullptr) {
    view->ClearUndoHistory();
    // A start cell counts just while the table is being edited; a table selected as a whole is
    // filled from row 0 and column 0. Negative positions are raised to 0 below.
    if (table->IsActive() && table->GetCurCell() != nullptr) {
      table->GetCellRowCol(table->GetCurCell(), startRow, startCol, false);
      startRow = std::max(startRow, 0);
      startCol = std::max(startCol, 0);
    }
  } else {
    table = NewTableOnPage(view);
  }
  if (table == nullptr) return nullptr;
  QString unheld;
  FillTable(view, table, rows, startRow, startCol, &unheld);
  // Told once, when the import is over: which characters went in as '?'.
  if (!unheld.isEmpty()) platform::ReportUnheldCharacters(unheld);
  if (CPellonData* document = view->GetDocument()) document->SetModified(1);
  view->InvalidateObj(table, false);
  return table;
}

}  // namespace pellon
