#pragma once
// A workstation on a throwaway database: the settings file points the login at it, the database is installed
// beforehand with a few departments and users, and the modal runner, the program end and the message service
// are replaced so the real forms run without blocking.

#include <QDialog>
#include <QModelIndex>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "main/workstation/FormSupport.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/db/DbTestSupport.h"

class QTableView;

namespace velmora::test {

struct UserRow {
  QString office;
  QString name;
  QString password;
  QString level = "7";
};

// Types `text` into a field as the operator would: ASCII characters as key presses, other characters (Chinese)
// as the input method commits them.
void TypeText(QWidget* field, const QString& text);

// Makes the database refuse `event` ("INSERT" or "UPDATE") on `table` with `message`, on either engine; an
// optional `condition` on the new row limits the refusal to the rows it holds for.
void InstallRefusingTrigger(platform::Connection& db, platform::DbKind kind, const QString& name, const QString& event,
                            const QString& table, const QString& message, const QString& condition = {});

// How a test opens a grid cell and leaves it without typing, as the operator does.
enum class CellVisit { F2ThenEnter, DoubleClickThenTab };
// Opens every editable cell of every row of `grid` (shown columns only) and leaves it; returns the cells opened.
int OpenAndLeaveEveryCell(QTableView* grid, CellVisit visit);
// Opens one cell with F2 and returns its editor (null when none opened).
QWidget* OpenCell(QTableView* grid, const QModelIndex& index);
// Opens a cell with F2, replaces its text by `text` typed as TypeText types it, and leaves it with Enter.
void TypeIntoCell(QTableView* grid, const QModelIndex& index, const QString& text);
// Every row a statement reads, each as its values joined by "|" (NULL as "<null>", a number with its own digits
// and its type), for comparing the stored rows before and after.
QStringList StoredRows(platform::Connection& db, const QString& sql);

class WorkstationFixture {
 public:
  explicit WorkstationFixture(platform::DbKind kind);
  ~WorkstationFixture();

  platform::Connection& Db() { return database_.Connection(); }
  void AddUser(const UserRow& user);
  void SetSystemParameter(const QString& type, const QString& value);
  // Writes a key of velmora.ini.
  static void SetSetting(const QString& section, const QString& key, const QString& value);

  platform::ScriptedMessageResponder& Messages() { return messages_; }
  // The forms shown modally, by object name, in order; `onModal` runs for each while it is "shown".
  const QStringList& ModalForms() const { return modalForms_; }
  std::function<int(QDialog&)> onModal;
  int ProgramEndRequests() const { return programEnds_; }
  QStringList MessageTexts() const;

 private:
  ScratchDatabase database_;
  platform::ScriptedMessageResponder messages_;
  QStringList modalForms_;
  int programEnds_ = 0;
  ModalRunner previousRunner_;
  ProgramEnder previousEnder_;
};

}  // namespace velmora::test
