/*
 * Drives Qt widgets with synthetic keys and clicks, reads tables back as comparable strings, and
 * runs a workstation on a scratch database. The fixture's constructor writes the connection
 * settings, installs the database and only then puts in its own modal runner and program ender;
 * its destructor puts the earlier ones back. The cell helpers share OpenCell, and replacement text
 * goes through TypeText.
 */
#include "tests/main/workstation/WorkstationTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>
#include <QTest>

#include "platform/db/Query.h"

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
      // A character such as 医 has no Latin-1 form and cannot be sent by the key click above, so it
      // arrives as committed input method text.
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QCoreApplication::sendEvent(field, &commit);
    }
  }
}

QWidget* OpenCell(QTableView* grid, const QModelIndex& index) {
  // F2 edits the current cell of the focused grid, so the cell is made visible, current and
  // focused before the key is sent.
  grid->scrollTo(index);
  grid->setCurrentIndex(index);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_F2);
  return grid->indexWidget(index);
}

void TypeIntoCell(QTableView* grid, const QModelIndex& index, const QString& text) {
  QWidget* editor = OpenCell(grid, index);
  if (!editor) return;
  // An editor may be a container whose inner widget has the focus, and then the keys must go to
  // that child. isAncestorOf is false for the editor itself, so an editor holding the focus
  // directly is reached by the fallback.
  QWidget* target = QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget())
                        ? QApplication::focusWidget()
                        : editor;
  // Selecting all and deleting first makes the typed text replace the old value instead of adding
  // to it.
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Delete);
  TypeText(target, text);
  QTest::keyClick(target, Qt::Key_Return);
}

int OpenAndLeaveEveryCell(QTableView* grid, CellVisit visit) {
  QAbstractItemModel* model = grid->model();
  int opened = 0;
  // The row count is read again on each pass, so a row appended by leaving a cell is visited too.
  for (int row = 0; row < model->rowCount(); ++row) {
    for (int column = 0; column < model->columnCount(); ++column) {
      if (grid->isColumnHidden(column)) continue;
      const QModelIndex index = model->index(row, column);
      if (!(model->flags(index) & Qt::ItemIsEditable)) continue;
      QWidget* editor = nullptr;
      if (visit == CellVisit::F2ThenEnter) {
        editor = OpenCell(grid, index);
      } else {
        // visualRect gives viewport coordinates, so the cell is scrolled into view first;
        // otherwise its centre could lie outside the area that takes the clicks.
        grid->scrollTo(index);
        grid->setCurrentIndex(index);
        const QPoint at = grid->visualRect(index).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        editor = grid->indexWidget(index);
      }
      if (!editor) continue;
      ++opened;
      QWidget* target = QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget())
                            ? QApplication::focusWidget()
                            : editor;
      QTest::keyClick(target, visit == CellVisit::F2ThenEnter ? Qt::Key_Return : Qt::Key_Tab);
      // Tab may open the next cell: leave that one unchanged too.
      const QModelIndex next = grid->currentIndex();
      if (QWidget* following = next.isValid() ? grid->indexWidget(next) : nullptr)
        QTest::keyClick(following, Qt::Key_Escape);
    }
  }
  return opened;
}

QStringList StoredRows(platform::Connection& db, const QString& sql) {
  platform::Query query(db);
  query.SetSql(sql);
  query.Open();
  QStringList result;
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) {
    QStringList values;
    for (const QString& field : rows.FieldNames()) {
      const QVariant value = rows.Value(field);
      // The type id keeps values with the same text apart: an int 5 gives "5:2", the string 5
      // gives "5:10", and a double 0.1 gives "0.1:d". An empty string gives ":10", which differs
      // from "<null>".
      if (value.isNull() || !value.isValid()) values << "<null>";
      else if (value.typeId() == QMetaType::Double)
        values << QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest) + ":d";
      else values << value.toString() + ":" + QString::number(value.typeId());
    }
    result << values.join("|");
  }
  return result;
}

WorkstationFixture::WorkstationFixture(platform::DbKind kind) : database_(kind) {
  // Starts without the old settings file, so keys left by an earlier test, perhaps for the other
  // engine, cannot mix with the ones written below.
  QFile::remove(QString::fromStdString(platform::ProfilePath(WorkstationSettings::kFileName)));
  const platform::DataSource& source = database_.Source();
  if (kind == platform::DbKind::SQLite) {
    SetSetting("Database", "Kind", "SQLite");
    // The path is split in two: /tmp/a/x.db gives the folder /tmp/a and the file x.db.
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
  // The name is noted before onModal runs, so the handler already finds its own form in
  // ModalForms. onModal is looked up at each call and can be set or changed after construction;
  // while it is empty, a form closes as rejected.
  previousRunner_ = SetModalRunner([this](QDialog& form) {
    modalForms_ << form.objectName();
    return onModal ? onModal(form) : int(QDialog::Rejected);
  });
  previousEnder_ = SetProgramEnder([this] { ++programEnds_; });
}

WorkstationFixture::~WorkstationFixture() {
  // The installed handlers capture this fixture, so they must be replaced before its members are
  // destroyed.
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
  // Only an existing row is changed; a type without a row in KV_System leaves the table as it was.
  Db().Execute("UPDATE KV_System SET Parameter = :value WHERE Type = :type", {{":value", value}, {":type", type}});
}

void WorkstationFixture::SetSetting(const QString& section, const QString& key, const QString& value) {
  platform::WritePrivateProfileString(section.toStdString(), key.toStdString(), value.toStdString(),
                                     WorkstationSettings::kFileName);
}

void InstallRefusingTrigger(platform::Connection& db, platform::DbKind kind, const QString& name, const QString& event,
                            const QString& table, const QString& message, const QString& condition) {
  // The message is placed inside a quoted SQL literal, so it must hold no single quote, and on
  // PostgreSQL no percent sign, which RAISE reads as a placeholder.
  if (kind == platform::DbKind::SQLite) {
    const QString when = condition.isEmpty() ? QString() : " WHEN " + condition;
    db.Execute("CREATE TRIGGER " + name + " BEFORE " + event + " ON " + table + when + " BEGIN SELECT RAISE(ABORT, '" +
               message + "'); END");
    return;
  }
  // A PostgreSQL trigger can only call a function, so the function is created first. Deriving its
  // name from the trigger's lets several refusals exist side by side.
  db.Execute("CREATE FUNCTION " + name + "_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION '" + message +
             "'; END $$ LANGUAGE plpgsql");
  // PostgreSQL requires parentheses around a WHEN condition.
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
