/*
 * Loads the workstation's settings from the ini file and the environment into one plain struct.
 * Load() starts from the struct's defaults and passes most of them as fallbacks, so a missing
 * entry leaves the default standing. DataSourceEntry() and WardTimeZone() later derive their
 * results from the loaded values.
 */
#include "main/workstation/WorkstationSettings.h"

#include <QTimeZone>
#include <cstdlib>

#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace velmora {
namespace {

QString Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? QString::fromUtf8(value).trimmed() : QString();
}

// The settings file is UTF-8 text (it names folders and files of this system).
QString Read(const char* section, const char* key) {
  return QString::fromUtf8(
             platform::GetPrivateProfileString(section, key, "", WorkstationSettings::kFileName))
      .trimmed();
}

// The order is environment, file, fallback, and the first text that is not empty after trimming
// wins. An empty entry therefore cannot clear a default: "PhraseKey=" still yields the default
// key. A null variable means the setting has no environment name.
QString Setting(const char* section, const char* key, const char* variable, const QString& fallback) {
  if (variable) {
    const QString fromEnvironment = Environment(variable);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
  }
  const QString value = Read(section, key);
  return value.isEmpty() ? fallback : value;
}

// Anything but the listed words counts as off, a missing entry included.
bool Switch(const char* section, const char* key) {
  const QString value = Read(section, key).toLower();
  return value == "1" || value == "yes" || value == "true" || value == "on" || value == "是";
}

}  // namespace

platform::DataSource WorkstationSettings::DataSourceEntry(const QString& name) const {
  platform::DataSource source;
  source.name = name;
  source.kind = dbKind;
  source.description = dbDescription;
  // SQLite needs only a file path, joined from folder and file name; a server needs host, port,
  // database name and user. The fields of the other kind keep the defaults of DataSource.
  if (dbKind == platform::DbKind::SQLite) {
    source.defaultDir = dbFolder;
    source.database = QString::fromStdString(platform::JoinPath(dbFolder.toStdString(), dbFile.toStdString()));
  } else {
    source.host = dbHost;
    source.port = dbPort;
    source.database = dbName;
    source.user = dbUser;
  }
  return source;
}

QString WorkstationSettings::WardTimeZone() const {
  if (!timeZone.isEmpty()) return timeZone;
  return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

WorkstationSettings WorkstationSettings::Load() {
  WorkstationSettings s;
  platform::DbKind kind;
  // An unknown kind leaves s.dbKind at SQLite, as kind is used only when parsing succeeds.
  if (platform::ParseDbKind(Setting("Database", "Kind", "VELMORA_DB_KIND", "SQLite"), &kind)) s.dbKind = kind;
  s.dbFolder = Setting("Database", "Folder", "VELMORA_DB_FOLDER", QString::fromStdString(platform::DataFolder()));
  s.dbFile = Setting("Database", "File", "VELMORA_DB_FILE", s.dbFile);
  s.dbHost = Setting("Database", "Host", "VELMORA_DB_HOST", s.dbHost);
  // Text that is no number becomes 0 and fails the range test, so "abc" and "70000" both leave
  // port 5432.
  const int port = Setting("Database", "Port", "VELMORA_DB_PORT", QString::number(s.dbPort)).toInt();
  if (port > 0 && port < 65536) s.dbPort = port;
  s.dbName = Setting("Database", "Name", "VELMORA_DB_NAME", s.dbName);
  s.dbUser = Setting("Database", "User", "VELMORA_DB_USER", s.dbUser);
  s.dbDescription = Setting("Database", "Description", nullptr, s.dbDescription);
  s.initialAdminPassword =
      Setting("Database", "InitialAdminPassword", "VELMORA_INITIAL_ADMIN_PASSWORD", s.initialAdminPassword);
  s.timeZone = Setting("Database", "TimeZone", "VELMORA_TIMEZONE", QString());

  s.autoLoginMode = Switch("Startup", "AutoLoginMode");
  // These entries are read without a fallback: an absent one is an empty text, and the environment
  // is not consulted.
  s.interfaceFlag = Read("Startup", "InterfaceFlag");
  s.interfaceTable = Read("Startup", "InterfaceTable");
  s.lisFlag = Read("Startup", "LisFlag");
  s.lisTable = Read("Startup", "LisTable");
  s.externalMenuFlag = Read("Startup", "ExternalMenuFlag");
  s.infoPage1 = Read("Startup", "InfoPage1");
  s.infoPage2 = Read("Startup", "InfoPage2");
  s.institutionName = Read("Startup", "InstitutionName");
  s.interfaceConnection = Read("Interface", "ConnectionString");
  s.laboratoryConnection = Read("Laboratory", "ConnectionString");
  s.phraseKey = Setting("Ciphers", "PhraseKey", nullptr, s.phraseKey);
  s.planKey = Setting("Ciphers", "PlanKey", nullptr, s.planKey);
  s.fontPreviewText = Setting("Templates", "FontPreviewText", nullptr, s.fontPreviewText);
  s.hospitalShortName = Read("Templates", "HospitalShortName");
  return s;
}

}  // namespace velmora
