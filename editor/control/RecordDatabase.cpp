/*
 * Loads the first table of an SQLite file into memory as texts and writes a grid back in place of
 * that table. Reading, creating, writing and RecordFinder::Open each open a connection of their
 * own through OpenFile and drop it on return, so later searches run on the finder's copy and not
 * on the file. ReadAll serves both the grid and the finder, which gives them the same record order
 * and limit. Database errors stop at these entry points and become a message, or false for the
 * finder.
 */
#include "editor/control/RecordDatabase.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QUuid>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace pellon {

namespace {

const QString kOpenDatabaseFailed = QStringLiteral("打开数据库失败!");
const QString kOpenTableFailed = QStringLiteral("打开数据表失败!");

// A connection of its own to the file (every dialog step opens and closes one).
std::unique_ptr<platform::Connection> OpenFile(const QString& path) {
  // The random part keeps the names of connections that live at the same time apart, since Qt
  // tells SQL connections by name.
  auto connection = std::make_unique<platform::Connection>(QStringLiteral("RecordDatabase-") +
                                                           QUuid::createUuid().toString(QUuid::WithoutBraces));
  connection->SetConnectionString(QStringLiteral("Driver=SQLite;Database=") +
                                  platform::ConnectionStringValue(path));
  connection->Open();
  return connection;
}

// A name as an SQLite identifier: in double quotes, a quote inside doubled (a dot stays part of the name).
QString Quoted(platform::Connection&, const QString& name, QSqlDriver::IdentifierType) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The first table of the file in the order it was made; empty when it has none.
QString FirstTable(platform::Connection& connection) {
  // In LIKE a bare underscore matches any character, so it is escaped: SQLite's own
  // sqlite_sequence is skipped, while a table called "sqlitedata" still counts.
  const QVariant first = connection.Scalar(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY rowid LIMIT 1"));
  return first.isValid() ? connection.CheckedTableName(first.toString()) : QString();
}

// Reads every field of the table, at most kMaxGridRecords records; *names gets the fields' names as the
// catalogue spells them (the engine's result names may lose characters such as quotes).
void ReadAll(platform::Connection& connection, const QString& table, platform::RecordSet* rows, QStringList* names) {
  QStringList columns;
  names->clear();
  for (const QString& column : connection.ColumnNames(table)) {
    *names << connection.CheckedColumnName(table, column);
    columns << Quoted(connection, names->back(), QSqlDriver::FieldName);
  }
  if (columns.isEmpty()) throw platform::DbError(kOpenTableFailed);
  platform::Query query(connection);
  // Fields are listed by name instead of *, so value f of a record belongs to names[f];
  // RecordFinder::Find relies on that. Ordering by rowid returns records in the order
  // WriteRecordDatabase inserted them.
  query.SetSql(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
               Quoted(connection, table, QSqlDriver::TableName) + QStringLiteral(" ORDER BY rowid LIMIT ") +
               QString::number(kMaxGridRecords));
  query.Open();
  *rows = query.Rows();
}

// NULL and binary values both give the empty text, so callers can't tell them from an empty
// string.
QString CellText(const QVariant& value) {
  if (value.isNull() || value.typeId() == QMetaType::QByteArray) return {};
  return value.toString();
}

}  // namespace

// The index counts from 0 and may lie past the header's end. With the header {" Name ", ""},
// column 0 gives "Name", and columns 1 and 2 give "Col1" and "Col2".
QString GridFieldName(const RecordGrid& grid, int column) {
  const QString name = column < grid.header.size() ? grid.header[column].trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("Col%1").arg(column) : name;
}

// The header is filled before the rows are replaced, so use the grid only when the returned text
// is empty.
QString ReadRecordDatabase(const QString& path, RecordGrid* grid) {
  std::unique_ptr<platform::Connection> connection;
  try {
    connection = OpenFile(path);
  } catch (const platform::DbError&) {
    return kOpenDatabaseFailed;
  }
  try {
    const QString table = FirstTable(*connection);
    // A file without a table takes the same way out as an unreadable one, ending in the message
    // that advises a backup.
    if (table.isEmpty()) throw platform::DbError(kOpenTableFailed);
    platform::RecordSet rows;
    ReadAll(*connection, table, &rows, &grid->header);
    grid->rows.clear();
    for (int r = 0; r < rows.RecordCount(); ++r) {
      QStringList row;
      for (int f = 0; f < rows.FieldCount(); ++f) row << CellText(rows.ValueAt(r, f));
      grid->rows.push_back(row);
    }
  } catch (const platform::DbError&) {
    return kOpenTableFailed + QStringLiteral("\n建议备份") + path + QStringLiteral("后，将其删除。");
  }
  return {};
}

QString CreateRecordDatabase(const QString& path) {
  std::unique_ptr<platform::Connection> connection;
  try {
    connection = OpenFile(path);
  } catch (const platform::DbError&) {
    return QStringLiteral("生成数据库文件失败!");
  }
  try {
    // Fails when the file already has a table of this name; that table is then left as it was.
    connection->Execute(QStringLiteral("CREATE TABLE \"FirstTable\" (\"Week\" TEXT)"));
  } catch (const platform::DbError&) {
    return QStringLiteral("生成数据库表FirstTable失败!");
  }
  return {};
}

QString WriteRecordDatabase(const QString& path, const RecordGrid& grid) {
  std::unique_ptr<platform::Connection> connection;
  try {
    connection = OpenFile(path);
  } catch (const platform::DbError&) {
    return kOpenDatabaseFailed;
  }
  const int columns = static_cast<int>(grid.header.size());
  // Holds the message for the step under way. It is declared outside the try block so that the
  // handler can return it.
  QString stage = QStringLiteral("生成数据库表FirstTable失败!");
  try {
    platform::Transaction transaction(*connection);
    const QString first = FirstTable(*connection);
    // The old table goes first because it is often "FirstTable" itself, and the CREATE below would
    // clash with it. The transaction covers both, so the old records survive a later failure.
    if (!first.isEmpty())
      connection->Execute(QStringLiteral("DROP TABLE ") + Quoted(*connection, first, QSqlDriver::TableName));
    QStringList fields;
    QStringList parameters;
    for (int c = 0; c < columns; ++c) {
      fields << Quoted(*connection, GridFieldName(grid, c), QSqlDriver::FieldName) + QStringLiteral(" TEXT");
      // Parameters are named by index, so header text never gets into them; two columns give (:v0,
      // :v1).
      parameters << QStringLiteral(":v%1").arg(c);
    }
    connection->Execute(QStringLiteral("CREATE TABLE \"FirstTable\" (") + fields.join(QStringLiteral(", ")) +
                        QStringLiteral(")"));
    stage = kOpenTableFailed;
    const QString insert = QStringLiteral("INSERT INTO \"FirstTable\" VALUES (") +
                           parameters.join(QStringLiteral(", ")) + QStringLiteral(")");
    for (const QStringList& row : grid.rows) {
      platform::Bindings bindings;
      for (int c = 0; c < columns; ++c) {
        // Rows may differ in length from the header: with two columns, {"a"} stores "a" and NULL,
        // and {"a", "b", "c"} loses "c".
        const QString text = c < row.size() ? row[c] : QString();
        bindings.emplace_back(QStringLiteral(":v%1").arg(c), text.isEmpty() ? QVariant() : QVariant(text));
      }
      connection->Execute(insert, bindings);
    }
    transaction.Commit();
  } catch (const platform::DbError&) {
    return stage;
  }
  return {};
}

bool RecordFinder::Open(const QString& path) {
  // The old state is cleared before the file is looked at, so a failed Open doesn't leave the
  // previous file's records searchable.
  m_open = false;
  m_current = 0;
  m_rows.Clear();
  m_fields.clear();
  // Checked before connecting, because OpenFile is also what CreateRecordDatabase uses to make a
  // new file.
  if (!QFileInfo(path).isFile()) return false;
  try {
    std::unique_ptr<platform::Connection> connection = OpenFile(path);
    const QString table = FirstTable(*connection);
    if (table.isEmpty()) return false;
    ReadAll(*connection, table, &m_rows, &m_fields);
  } catch (const platform::DbError&) {
    m_rows.Clear();
    return false;
  }
  m_open = true;
  return true;
}

int RecordFinder::Find(const QString& field, const QString& text, bool fromFirst) {
  const int index = static_cast<int>(m_fields.indexOf(field));
  if (!m_open || index < 0) return -1;
  // The search doesn't wrap round. With five records and record 2 current it looks at 3 and 4;
  // right after Open or MoveFirst, record 0 is reached only with fromFirst.
  for (int r = fromFirst ? 0 : m_current + 1; r < m_rows.RecordCount(); ++r) {
    // The whole text must match, including case; an empty text finds NULL and binary values too.
    if (CellText(m_rows.ValueAt(r, index)) == text) {
      m_current = r;
      return r;
    }
  }
  return -1;
}

}  // namespace pellon
