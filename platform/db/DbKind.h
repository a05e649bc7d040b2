#pragma once
// The database engines the system runs on: SQLite is the embedded default (one file in the data folder),
// PostgreSQL the server database that many workstations share.

#include <QString>

namespace platform {

enum class DbKind { SQLite, PostgreSQL };

// "SQLite" / "PostgreSQL"; the Qt driver names "QSQLITE" / "QPSQL".
QString DbKindName(DbKind kind);
QString DbKindDriver(DbKind kind);
// Reads "SQLite", "sqlite", "QSQLITE", "PostgreSQL", "postgres", "pg", "QPSQL" (any letter case). False for
// anything else, leaving *kind unchanged.
bool ParseDbKind(const QString& text, DbKind* kind);

}  // namespace platform
