/*
 * Checks the rules by which the workstation's settings are loaded: built-in values without a
 * profile file, then the file's values, then environment variables above both. The file and the
 * environment outlive a single test, so the fixture clears both before and after each one. A test
 * therefore writes its entries or sets its variables first and calls Load afterwards.
 */
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

#include "main/workstation/WorkstationSettings.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace velmora {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(QString::fromStdString(platform::ProfilePath(WorkstationSettings::kFileName)));
    // Variables inherited from the shell would beat the file and the defaults. A test that sets
    // another variable needs it in this list, or the value reaches later tests.
    for (const char* variable : {"VELMORA_DB_KIND", "VELMORA_DB_HOST", "VELMORA_DB_PORT", "VELMORA_DB_NAME",
                                 "VELMORA_DB_USER", "VELMORA_DB_FOLDER", "VELMORA_DB_FILE",
                                 "VELMORA_INITIAL_ADMIN_PASSWORD"})
      unsetenv(variable);
  }
  void TearDown() override { SetUp(); }
  static void Write(const char* section, const char* key, const char* value) {
    platform::WritePrivateProfileString(section, key, value, WorkstationSettings::kFileName);
  }
};

TEST_F(SettingsTest, WithoutAFileTheDatabaseIsKVdataInTheDataFolder) {
  const WorkstationSettings settings = WorkstationSettings::Load();
  EXPECT_EQ(settings.dbKind, platform::DbKind::SQLite);
  const platform::DataSource source = settings.DataSourceEntry("KVDataAccessDB");
  EXPECT_EQ(source.name, "KVDataAccessDB");
  EXPECT_EQ(source.database, QString::fromStdString(platform::JoinPath(platform::DataFolder(), "KVdata.db")));
  EXPECT_EQ(source.defaultDir, QString::fromStdString(platform::DataFolder()));
  EXPECT_EQ(settings.initialAdminPassword, "velmora");
  EXPECT_FALSE(settings.autoLoginMode);
  EXPECT_TRUE(settings.interfaceFlag.isEmpty());
}

TEST_F(SettingsTest, TheFileIsUtf8AndTheEnvironmentWins) {
  Write("Database", "Kind", "PostgreSQL");
  Write("Database", "Host", "db.ward");
  Write("Database", "Port", "6000");
  Write("Database", "Name", "病历库");
  Write("Database", "User", "ward");
  // Written so that the empty password in the data source below shows this key is ignored.
  Write("Database", "Password", "must-not-be-read");
  Write("Startup", "AutoLoginMode", "yes");
  // The spaces around the name are dropped on loading.
  Write("Startup", "InstitutionName", " 第一人民医院 ");
  Write("Startup", "LisTable", "检验结果");
  WorkstationSettings settings = WorkstationSettings::Load();
  EXPECT_EQ(settings.dbKind, platform::DbKind::PostgreSQL);
  EXPECT_EQ(settings.dbHost, "db.ward");
  EXPECT_EQ(settings.dbPort, 6000);
  EXPECT_EQ(settings.dbName, "病历库");
  EXPECT_TRUE(settings.autoLoginMode);
  EXPECT_EQ(settings.institutionName, "第一人民医院");
  EXPECT_EQ(settings.lisTable, "检验结果");
  const platform::DataSource source = settings.DataSourceEntry("KVDataAccessDB");
  EXPECT_EQ(source.database, "病历库");
  EXPECT_TRUE(source.password.isEmpty());

  // The last argument makes setenv replace an existing value. The file still says PostgreSQL and
  // 6000, so SQLite and 7000 can only come from here.
  setenv("VELMORA_DB_KIND", "sqlite", 1);
  setenv("VELMORA_DB_PORT", "7000", 1);
  setenv("VELMORA_INITIAL_ADMIN_PASSWORD", "from-env", 1);
  settings = WorkstationSettings::Load();
  EXPECT_EQ(settings.dbKind, platform::DbKind::SQLite);
  EXPECT_EQ(settings.dbPort, 7000);
  EXPECT_EQ(settings.initialAdminPassword, "from-env");
}

}  // namespace
}  // namespace velmora
