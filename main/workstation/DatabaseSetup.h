#pragma once
// Creating the clinical database: when the program opens a database that does not yet hold the system's tables
// (a new SQLite file, an empty PostgreSQL database), it installs every table, the first-run rows and the
// administrator account "Manager" of the department 信息科 — all in one transaction, so a failed installation
// leaves the database empty and the next start tries again.

#include <QString>

namespace platform {
class Connection;
}

namespace velmora {

inline constexpr const char* kAdministratorName = "Manager";
inline constexpr const char* kAdministratorOffice = "信息科";

// True when the database holds the system's tables (the settings table KV_System).
bool IsDatabaseInstalled(platform::Connection& connection);
// The record table's save stamp: moved on by every change of a record's document or save columns, by whoever
// writes them (data/schema/edit-stamp-*.sql).
inline constexpr const char* kEditStampColumn = "EditStamp";

// Brings an installed database up to this version (data/schema/upgrade.sql: indexes the lists need; the record
// table's save stamp and its trigger when the table lacks them; on PostgreSQL the record table's storage
// settings, upgrade-postgresql.sql).
void UpgradeDatabase(platform::Connection& connection);
// Installs the schema when it is missing, else upgrades it; returns true when it installed it. `initialAdminPassword` becomes the
// administrator's password, stored hashed. Throws platform::DbError on failure.
bool EnsureDatabaseInstalled(platform::Connection& connection, const QString& initialAdminPassword);
// The schema script of the connection's engine (from the program's resources).
QString SchemaScript(platform::Connection& connection);
QString FirstRunScript();

}  // namespace velmora
