#pragma once
// Data sources by name: the system's stand-in for registered database data sources. An entry names the
// engine and where the database is; connections open it by name ("Data Source=KVDataAccessDB").
//
// The entries live in one settings file of ours, "DataSources.ini" in the config folder:
//
//   [KVDataAccessDB]
//   Driver=SQLite                ; or PostgreSQL
//   Database=/home/ann/.local/share/velmora/KVdata.db   ; PostgreSQL: the database name
//   DefaultDir=/home/ann/.local/share/velmora
//   Host=db.ward.example         ; PostgreSQL only
//   Port=5432
//   User=velmora
//   Description=...
//   Password=...                 ; optional; honoured only while the file is private (mode 0600)
//
// The file is always written private (0600) through a temporary file and a rename. A password is never
// written by Register(): it comes from the environment variable the connection names (the clinical database's
// is VELMORA_DB_PASSWORD, at open time) or from a Password line that an administrator put into the private
// file, which Register() keeps.

#include <QString>
#include <optional>
#include <string>

#include "platform/db/DbKind.h"

namespace platform {

struct DataSource {
  QString name;
  DbKind kind = DbKind::SQLite;
  QString database;    // SQLite: the database file; PostgreSQL: the database name
  QString defaultDir;  // SQLite: the folder of the file
  QString host;        // PostgreSQL
  int port = 5432;     // PostgreSQL
  QString user;        // PostgreSQL
  QString description;
  QString password;    // filled by Find() from the private file only; never written by Register()
};

class DataSourceRegistry {
 public:
  // The registry in `filePath`; the default is DataSources.ini in the config folder.
  explicit DataSourceRegistry(std::string filePath = DefaultPath());

  static std::string DefaultPath();
  const std::string& FilePath() const { return path_; }

  // Adds the entry or replaces the one of the same name (letter case ignored), keeping the other entries and
  // the replaced entry's Password line. False with *error when the file cannot be written.
  bool Register(const DataSource& source, QString* error = nullptr);
  // Removes an entry; true when the file no longer holds it.
  bool Remove(const QString& name, QString* error = nullptr);
  // The entry of that name, or nothing (with *error) when the file or the entry is missing, the file is
  // damaged, or it holds a password while others may read it.
  std::optional<DataSource> Find(const QString& name, QString* error = nullptr) const;

 private:
  std::string path_;
};

// The password to use for a data source: the environment variable `variable` when it is named and set (each
// server has its own), else the entry's own.
QString ResolvePassword(const DataSource& source, const QString& variable);

// Secrets in settings files: a file holding a password is honoured only while it gives its group and others no
// permission at all (mode 0600 or stricter); a missing file holds nothing. Every file that may hold a password
// (the data-source settings, the workstation's connection strings) is judged by this one rule.
bool IsPrivateMode(unsigned mode);
bool IsPrivateFile(const std::string& path);
// The refusal of a password kept in a file others may read.
QString ReadableSecretError(const std::string& path);

}  // namespace platform
