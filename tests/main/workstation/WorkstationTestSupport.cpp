#include "tests/main/workstation/WorkstationTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QTest>

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/PasswordHash.h"
#include "main/workstation/WorkstationSettings.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace velmora::test {

void TypeText(QWidget* field, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(field, c.toLatin1());
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QCoreApplication::sendEvent(field, &commit);
    }
  }
}

WorkstationFixture::WorkstationFixture(platform::DbKind kind) : database_(kind) {
  QFile::remove(QString::fromStdString(platform::ProfilePath(WorkstationSettings::kFileName)));
  const platform::DataSource& source = database_.Source();
  if (kind == platform::DbKind::SQLite) {
    SetSetting("Database", "Kind", "SQLite");
    SetSetting("Database", "Folder", QFileInfo(source.database).absolutePath());
    SetSetting("Database", "File", QFileInfo(source.database).fileName());
  } else {
    SetSetting("Database", "Kind", "PostgreSQL");
    SetSetting("Database", "Host", source.host);
    SetSetting("Database", "Port", QString::number(source.port));
    SetSetting("Database", "Name", source.database);
    SetSetting("Database", "User", source.user);
  }
  EnsureDatabaseInstalled(Db(), "admin-initial");
  previousRunner_ = SetModalRunner([this](QDialog& form) {
    modalForms_ << form.objectName();
    return onModal ? onModal(form) : int(QDialog::Rejected);
  });
  previousEnder_ = SetProgramEnder([this] { ++programEnds_; });
}

WorkstationFixture::~WorkstationFixture() {
  SetModalRunner(std::move(previousRunner_));
  SetProgramEnder(std::move(previousEnder_));
}

void WorkstationFixture::AddUser(const UserRow& user) {
  Db().Execute(
      "INSERT INTO KV_User (UserId, UserName, PassWord, MedOffice, Headship, Distinction, DocNurseType, UseFlag) "
      "VALUES (:id, :name, :password, :office, :title, :level, '医生', '启用')",
      {{":id", QString::number(Db().Scalar("SELECT COUNT(*) FROM KV_User").toInt() + 1)},
       {":name", user.name},
       {":password", user.password},
       {":office", user.office},
       {":title", "住院医师"},
       {":level", user.level}});
}

void WorkstationFixture::SetSystemParameter(const QString& type, const QString& value) {
  Db().Execute("UPDATE KV_System SET Parameter = :value WHERE Type = :type", {{":value", value}, {":type", type}});
}

void WorkstationFixture::SetSetting(const QString& section, const QString& key, const QString& value) {
  platform::WritePrivateProfileString(section.toStdString(), key.toStdString(), value.toStdString(),
                                     WorkstationSettings::kFileName);
}

void InstallRefusingTrigger(platform::Connection& db, platform::DbKind kind, const QString& name, const QString& event,
                            const QString& table, const QString& message, const QString& condition) {
  if (kind == platform::DbKind::SQLite) {
    const QString when = condition.isEmpty() ? QString() : " WHEN " + condition;
    db.Execute("CREATE TRIGGER " + name + " BEFORE " + event + " ON " + table + when + " BEGIN SELECT RAISE(ABORT, '" +
               message + "'); END");
    return;
  }
  db.Execute("CREATE FUNCTION " + name + "_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION '" + message +
             "'; END $$ LANGUAGE plpgsql");
  const QString when = condition.isEmpty() ? QString() : " WHEN (" + condition + ")";
  db.Execute("CREATE TRIGGER " + name + " BEFORE " + event + " ON " + table + " FOR EACH ROW" + when +
             " EXECUTE FUNCTION " + name + "_refuse()");
}

QStringList WorkstationFixture::MessageTexts() const {
  QStringList texts;
  for (const platform::MessageRecord& message : messages_.Messages()) texts << message.text;
  return texts;
}

}  // namespace velmora::test
