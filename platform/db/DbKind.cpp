/*
 * Turns an engine kind into its name or Qt driver name and reads such names back, so the Driver
 * value a data source is registered with parses to the same kind.
 */
#include "platform/db/DbKind.h"

namespace platform {

QString DbKindName(DbKind kind) { return kind == DbKind::PostgreSQL ? "PostgreSQL" : "SQLite"; }

QString DbKindDriver(DbKind kind) { return kind == DbKind::PostgreSQL ? "QPSQL" : "QSQLITE"; }

bool ParseDbKind(const QString& text, DbKind* kind) {
  const QString name = text.trimmed().toLower();
  if (name == "sqlite" || name == "qsqlite" || name == "sqlite3") {
    *kind = DbKind::SQLite;
    return true;
  }
  if (name == "postgresql" || name == "postgres" || name == "pg" || name == "qpsql") {
    *kind = DbKind::PostgreSQL;
    return true;
  }
  return false;
}

}  // namespace platform
