#pragma once
// Creating the clinical database: when the program opens a database that does not yet hold the system's tables
// (a new SQLite file, an empty PostgreSQL database), it installs every table, the first-run rows and the
// administrator account "Manager" of the department 信息科 — all in one transaction, so a failed installation
// leaves the database empty and the next start tries again.

#include <QString>
#include <QStringList>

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
// settings, upgrade-postgresql.sql; the keys no two rows may share: an order line's three numbers, a
// temperature-chart reading's patient, date and time point, its per-day values' patient and date, a record's and a front page's admission (and type), a template's and a phrase's number, a vital-signs line's patient, date and time).
// A key that rows of an earlier version already share cannot be made unique: those rows are returned, one line
// each ("长期医嘱 住院号1001 第1组第1条：2行"), and the key is tried again at the next upgrade.
QStringList UpgradeDatabase(platform::Connection& connection);
// Installs the schema when it is missing, else upgrades it; returns true when it installed it. `initialAdminPassword` becomes the
// administrator's password, stored hashed. The upgrade's shared keys go to `sharedKeys`. Throws platform::DbError
// on failure.
bool EnsureDatabaseInstalled(platform::Connection& connection, const QString& initialAdminPassword,
                             QStringList* sharedKeys = nullptr);
// The schema script of the connection's engine (from the program's resources).
QString SchemaScript(platform::Connection& connection);
QString FirstRunScript();

}  // namespace velmora
