// The work form's record database: an SQLite file beside the document whose first table holds the records the
// work form steps through. Table and column names come from the file and are checked against its catalogue;
// nothing from the file is ever put into a statement unchecked.

#include <QFileInfo>
#include <QVariant>
#include <optional>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

// One read of the database: the field names and the rows as texts.
struct RecordTable {
  std::vector<std::string> fields;             // code page 936
  std::vector<std::vector<std::string>> rows;  // code page 936
};

QString QuotedIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A value as text; kinds that are not text (binary data) give the empty text.
std::string ValueText(const QVariant& value) {
  if (value.isNull() || value.typeId() == QMetaType::QByteArray) return {};
  return platform::QStringToCp936(value.toString());
}

// Reads the first table of the database file (a file-system path); nothing when the file is missing or cannot be
// read.
std::optional<RecordTable> ReadFirstTable(const std::string& nativePath) {
  if (nativePath.empty()) return std::nullopt;
  const QString path = QString::fromStdString(nativePath);
  if (!QFileInfo(path).isFile()) return std::nullopt;
  try {
    platform::Connection connection(QStringLiteral("WorkFormRecords"));
    connection.SetConnectionString(QStringLiteral("Driver=SQLite;Database=") + path);
    const QVariant first = connection.Scalar(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY rowid LIMIT 1"));
    if (!first.isValid()) return std::nullopt;
    const QString table = connection.CheckedTableName(first.toString());
    QStringList columns;
    for (const QString& column : connection.ColumnNames(table)) {
      columns << QuotedIdentifier(connection.CheckedColumnName(table, column));
    }
    if (columns.isEmpty()) return std::nullopt;
    platform::Query query(connection);
    query.SetSql(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                 QuotedIdentifier(table));
    query.Open();
    RecordTable result;
    platform::RecordSet& rows = query.Rows();
    for (int f = 0; f < rows.FieldCount(); ++f) result.fields.push_back(platform::QStringToCp936(rows.FieldName(f)));
    for (int r = 0; r < rows.RecordCount(); ++r) {
      std::vector<std::string> row;
      for (int f = 0; f < rows.FieldCount(); ++f) row.push_back(ValueText(rows.ValueAt(r, f)));
      result.rows.push_back(std::move(row));
    }
    return result;
  } catch (const platform::DbError&) {
    return std::nullopt;  // the engine's errors end the operation without a message
  }
}

}  // namespace

std::string CWorkForm::GetFormDatabasePath(const CPellonData* document) const {
  const std::string path = document != nullptr ? document->GetPathName() : std::string();
  if (path.empty()) return {};
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (slash == std::string::npos || dot == std::string::npos || dot < slash) return {};
  // The work form's name comes from the document: it must stay a plain file name inside the folder.
  const std::string& name = GetName();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos) {
    return {};
  }
  // The document's path is a file-system path; the work form's name is text of the document.
  return path.substr(0, slash + 1) + path.substr(slash + 1, dot - slash - 1) + ".files/" + platform::Cp936ToUtf8(name) +
         ".db";
}

int CWorkForm::GetRecordCount(CTableView* view) {
  CPellonData* document = view != nullptr ? view->GetDocument() : GetDocument();
  const std::optional<RecordTable> table = ReadFirstTable(GetFormDatabasePath(document));
  return table ? static_cast<int>(table->rows.size()) : 0;
}

void CWorkForm::OpenRecordDatabase(CTableView* view, int index) {
  CPellonData* document = view != nullptr ? view->GetDocument() : GetDocument();
  const std::optional<RecordTable> table = ReadFirstTable(GetFormDatabasePath(document));
  if (!table) return;
  const int count = static_cast<int>(table->rows.size());
  if (index >= 0 && index < count) m_curRecord = index;
  if (m_curRecord < 0) m_curRecord = 0;
  if (m_curRecord >= count) {
    m_curRecord = count - 1;
  } else if (index == kLastRecord) {
    m_curRecord = count - 1;
  }
  LoadRecordValues(view);
}

void CWorkForm::LoadRecordValues(CTableView* view) {
  CPellonData* document = view != nullptr ? view->GetDocument() : GetDocument();
  const std::optional<RecordTable> table = ReadFirstTable(GetFormDatabasePath(document));
  if (!table) return;
  const bool inside = m_curRecord >= 0 && m_curRecord < static_cast<int>(table->rows.size());
  for (size_t f = 0; f < table->fields.size(); ++f) {
    const std::string value = inside ? table->rows[static_cast<size_t>(m_curRecord)][f] : std::string();
    for (CTablePage* page : m_pages) page->SetFieldValue(view, table->fields[f], value);
  }
}

}  // namespace pellon
