#include "editor/model/RecordFile.h"

#include <QFileInfo>
#include <QUuid>
#include <QVariant>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

QString Quoted(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A value as text; kinds that are not text (binary data) give the empty text.
std::string ValueText(const QVariant& value) {
  if (value.isNull() || value.typeId() == QMetaType::QByteArray) return {};
  return platform::QStringToCp936(value.toString());
}

// An open record file and the name of its first table (as the catalogue spells it).
struct OpenFile {
  std::unique_ptr<platform::Connection> connection;
  QString table;
};

// Opens the file and finds its first table; nothing (quietly) when it is missing, unreadable or has no table.
std::optional<OpenFile> Open(const std::string& nativePath) {
  if (nativePath.empty()) return std::nullopt;
  const QString path = QString::fromStdString(nativePath);
  if (!QFileInfo(path).isFile()) return std::nullopt;
  try {
    OpenFile file;
    file.connection = std::make_unique<platform::Connection>(QStringLiteral("RecordFile-") +
                                                             QUuid::createUuid().toString(QUuid::WithoutBraces));
    file.connection->SetConnectionString(QStringLiteral("Driver=SQLite;Database=") +
                                         platform::ConnectionStringValue(path));
    file.connection->Open();
    const QVariant first = file.connection->Scalar(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY rowid LIMIT 1"));
    if (!first.isValid() || first.isNull()) return std::nullopt;
    file.table = file.connection->CheckedTableName(first.toString());
    return file;
  } catch (const platform::DbError&) {
    return std::nullopt;
  }
}

// The row id of record `record` in the table's order; DbError when there is no such record.
QVariant RowIdOf(OpenFile& file, int record) {
  const QVariant id = record < 0 ? QVariant()
                                 : file.connection->Scalar(QStringLiteral("SELECT rowid FROM ") + Quoted(file.table) +
                                                               QStringLiteral(" ORDER BY rowid LIMIT 1 OFFSET :at"),
                                                           {{QStringLiteral(":at"), record}});
  if (!id.isValid() || id.isNull()) throw platform::DbError(QStringLiteral("没有当前记录。"));
  return id;
}

}  // namespace

std::optional<RecordTable> ReadRecordTable(const std::string& path) {
  std::optional<OpenFile> file = Open(path);
  if (!file) return std::nullopt;
  try {
    QStringList columns;
    for (const QString& column : file->connection->ColumnNames(file->table)) {
      columns << Quoted(file->connection->CheckedColumnName(file->table, column));
    }
    if (columns.isEmpty()) return std::nullopt;
    platform::Query query(*file->connection);
    query.SetSql(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                 Quoted(file->table) + QStringLiteral(" ORDER BY rowid"));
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
    return std::nullopt;  // the engine's errors while reading end the operation without a message
  }
}

bool WriteRecordField(const std::string& path, int record, const std::string& field, const std::string& text) {
  std::optional<OpenFile> file = Open(path);
  if (!file) return false;
  const QVariant count = file->connection->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Quoted(file->table));
  if (count.toLongLong() <= 0) return false;
  const QVariant id = RowIdOf(*file, record);
  const QString column = file->connection->CheckedColumnName(file->table, platform::Cp936ToQString(field));
  const QVariant value = text.empty() ? QVariant() : QVariant(platform::Cp936ToQString(text));
  file->connection->Execute(QStringLiteral("UPDATE ") + Quoted(file->table) + QStringLiteral(" SET ") +
                                Quoted(column) + QStringLiteral(" = :value WHERE rowid = :id"),
                            {{QStringLiteral(":value"), value}, {QStringLiteral(":id"), id}});
  return true;
}

bool AppendEmptyRecord(const std::string& path) {
  std::optional<OpenFile> file = Open(path);
  if (!file) return false;
  // A table that refuses an empty record (a field that must hold a value) says so: the command must not go on
  // to show an older record as if it were the new one.
  file->connection->Execute(QStringLiteral("INSERT INTO ") + Quoted(file->table) + QStringLiteral(" DEFAULT VALUES"));
  return true;
}

bool DeleteRecordAt(const std::string& path, int record) {
  std::optional<OpenFile> file = Open(path);
  if (!file) return false;
  const QVariant count = file->connection->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Quoted(file->table));
  if (count.toLongLong() <= 0) return true;
  const QVariant id = RowIdOf(*file, record);
  file->connection->Execute(QStringLiteral("DELETE FROM ") + Quoted(file->table) + QStringLiteral(" WHERE rowid = :id"),
                            {{QStringLiteral(":id"), id}});
  return true;
}

}  // namespace pellon
