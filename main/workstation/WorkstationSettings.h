#pragma once
// The installation's settings of the workstation: where the clinical database is, the start-up switches and the
// connections of the interface and laboratory databases. They are read from "velmora.ini" (UTF-8) in the config
// folder; the database settings may also come from the environment, which wins:
//
//   [Database]                       environment
//   Kind=SQLite                      VELMORA_DB_KIND        SQLite (default) or PostgreSQL
//   Folder=                          VELMORA_DB_FOLDER      SQLite: folder of the file; default the data folder
//   File=KVdata.db                   VELMORA_DB_FILE        SQLite: the database file in that folder
//   Host=127.0.0.1                   VELMORA_DB_HOST        PostgreSQL server
//   Port=5432                        VELMORA_DB_PORT
//   Name=velmora                     VELMORA_DB_NAME        PostgreSQL database
//   User=                            VELMORA_DB_USER
//   Description=病历数据库
//   InitialAdminPassword=velmora     VELMORA_INITIAL_ADMIN_PASSWORD
//                                    the password "Manager" gets when the program creates a new database
//
//   [Startup]
//   AutoLoginMode=0                  1 (or yes/true/on): the command line presets department and user and
//                                    selects a patient
//   InterfaceFlag=  InterfaceTable=  LisFlag=  LisTable=  ExternalMenuFlag=
//   InfoPage1=  InfoPage2=           the two information pages of the login form (empty: none)
//   InstitutionName=                 the institution shown on the front page and in printed reports
//
//   [Interface] ConnectionString=    the interface database (e.g. Driver=PostgreSQL;Server=…;Database=…);
//                                    its password: VELMORA_INTERFACE_DB_PASSWORD, or Password= in the string
//   [Laboratory] ConnectionString=   the laboratory database; its password: VELMORA_LIS_DB_PASSWORD, or
//                                    Password= in the string
//                                    a password in a connection string is refused while others may read the
//                                    file (it must be mode 0600, as DataSources.ini)
//
//   [Ciphers]
//   PhraseKey=xiao,mo,ban,nei,rong,jia,mi,yao,shi,bing,li
//                                    the key of the stored phrase texts (KV_SmallTemplet)
//   PlanKey=zhen,liao,fang,an,ming   the key of the stored treatment plans (KV_ClinicProgram)
//                                    both must match the key the installation's rows were enciphered with
//
//   [Templates]
//   FontPreviewText=中文字体示例     the preview text of the editor's font dialog (six characters)
//   HospitalShortName=               the hospital's short name; the template manager shows it as "{@@@@}"
//
// The clinical database's password is never read from this file: it comes from VELMORA_DB_PASSWORD or from the
// Password line of the private data-source settings (DataSources.ini, mode 0600). It is sent to that database
// only, never to the interface or laboratory servers.

#include <QString>

#include "platform/db/DataSource.h"

namespace velmora {

struct WorkstationSettings {
  platform::DbKind dbKind = platform::DbKind::SQLite;
  QString dbFolder;
  QString dbFile = "KVdata.db";
  QString dbHost = "127.0.0.1";
  int dbPort = 5432;
  QString dbName = "velmora";
  QString dbUser;
  QString dbDescription = "病历数据库";
  QString initialAdminPassword = "velmora";
  QString timeZone;  // the ward's time zone as set; empty: the machine's

  // The ward's time zone: the setting, or the machine's zone.
  QString WardTimeZone() const;

  bool autoLoginMode = false;
  QString interfaceFlag, interfaceTable, lisFlag, lisTable, externalMenuFlag;
  QString infoPage1, infoPage2;
  QString institutionName;
  QString interfaceConnection, laboratoryConnection;
  QString phraseKey = kDefaultPhraseKey;
  QString planKey = kDefaultPlanKey;
  QString fontPreviewText = "中文字体示例";
  QString hospitalShortName;

  static constexpr const char* kDefaultPhraseKey = "xiao,mo,ban,nei,rong,jia,mi,yao,shi,bing,li";
  static constexpr const char* kDefaultPlanKey = "zhen,liao,fang,an,ming";

  // The data source "KVDataAccessDB" these settings describe (without a password).
  platform::DataSource DataSourceEntry(const QString& name) const;

  static constexpr const char* kFileName = "velmora.ini";
  // The environment variables of the three servers' passwords.
  static constexpr const char* kDbPasswordVariable = "VELMORA_DB_PASSWORD";
  static constexpr const char* kInterfacePasswordVariable = "VELMORA_INTERFACE_DB_PASSWORD";
  static constexpr const char* kLaboratoryPasswordVariable = "VELMORA_LIS_DB_PASSWORD";
  static WorkstationSettings Load();
};

}  // namespace velmora
