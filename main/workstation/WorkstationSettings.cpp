#include "main/workstation/WorkstationSettings.h"

#include <cstdlib>

#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace velmora {
namespace {

QString Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? QString::fromUtf8(value).trimmed() : QString();
}

QString Setting(const platform::IniFile& ini, const char* section, const char* key, const char* variable,
                const QString& fallback) {
  if (variable) {
    const QString fromEnvironment = Environment(variable);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
  }
  const QString value = ini.ReadString(section, key, fallback).trimmed();
  return value.isEmpty() ? fallback : value;
}

}  // namespace

platform::DataSource WorkstationSettings::DataSourceEntry(const QString& name) const {
  platform::DataSource source;
  source.name = name;
  source.kind = dbKind;
  source.description = dbDescription;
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

WorkstationSettings WorkstationSettings::Load() {
  const platform::IniFile ini(kFileName);
  WorkstationSettings s;
  platform::DbKind kind;
  if (platform::ParseDbKind(Setting(ini, "Database", "Kind", "VELMORA_DB_KIND", "SQLite"), &kind)) s.dbKind = kind;
  s.dbFolder = Setting(ini, "Database", "Folder", "VELMORA_DB_FOLDER", QString::fromStdString(platform::DataFolder()));
  s.dbFile = Setting(ini, "Database", "File", "VELMORA_DB_FILE", s.dbFile);
  s.dbHost = Setting(ini, "Database", "Host", "VELMORA_DB_HOST", s.dbHost);
  const int port = Setting(ini, "Database", "Port", "VELMORA_DB_PORT", QString::number(s.dbPort)).toInt();
  if (port > 0 && port < 65536) s.dbPort = port;
  s.dbName = Setting(ini, "Database", "Name", "VELMORA_DB_NAME", s.dbName);
  s.dbUser = Setting(ini, "Database", "User", "VELMORA_DB_USER", s.dbUser);
  s.dbDescription = Setting(ini, "Database", "Description", nullptr, s.dbDescription);
  s.initialAdminPassword =
      Setting(ini, "Database", "InitialAdminPassword", "VELMORA_INITIAL_ADMIN_PASSWORD", s.initialAdminPassword);

  s.autoLoginMode = ini.ReadBool("Startup", "AutoLoginMode", false);
  s.interfaceFlag = ini.ReadString("Startup", "InterfaceFlag").trimmed();
  s.interfaceTable = ini.ReadString("Startup", "InterfaceTable").trimmed();
  s.lisFlag = ini.ReadString("Startup", "LisFlag").trimmed();
  s.lisTable = ini.ReadString("Startup", "LisTable").trimmed();
  s.externalMenuFlag = ini.ReadString("Startup", "ExternalMenuFlag").trimmed();
  s.infoPage1 = ini.ReadString("Startup", "InfoPage1").trimmed();
  s.infoPage2 = ini.ReadString("Startup", "InfoPage2").trimmed();
  s.institutionName = ini.ReadString("Startup", "InstitutionName").trimmed();
  s.interfaceConnection = ini.ReadString("Interface", "ConnectionString").trimmed();
  s.laboratoryConnection = ini.ReadString("Laboratory", "ConnectionString").trimmed();
  return s;
}

}  // namespace velmora
