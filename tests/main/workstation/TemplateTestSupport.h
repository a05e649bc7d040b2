#pragma once
// What the tests of the shared texts (phrases, templates, writing assistant, treatment plans) have in common: a
// logged-in main window with fake editors, forms driven by object name while they are shown modally, grid
// clicks, and a fixed workstation clock.

#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <functional>

#include "main/workstation/OwnerScope.h"
#include "tests/main/workstation/FakeEditor.h"
#include "tests/main/workstation/MainWindowFixture.h"

class QTableView;

namespace velmora::test {

class TemplateFixture : public MainWindowFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // While the main window is open: `act` runs when a form of that object name is shown modally; the form is
  // shown first (so its FormShow runs) and its result is what `act` leaves (done()), else Rejected.
  void OnForm(const QString& objectName, std::function<void(QDialog&)> act);
  QStringList Messages() const { return ws_->MessageTexts(); }
  int Count(const QString& sql, const platform::Bindings& bindings = {});
  QString Text(const QString& sql, const platform::Bindings& bindings = {});

  std::unique_ptr<InstalledFakeEditors> editors_;
  QMap<QString, std::function<void(QDialog&)>> formActs_;
  QMap<QString, int> formResults_;
  QDateTime now_ = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 8));
  WorkstationClock previousClock_;
};

// Clicks a row of a grid as the operator does (the first shown column).
void ClickRow(QTableView* grid, int row);
// The shown texts of one field of a grid's rows.
QStringList GridColumn(QTableView* grid, const QString& field);

}  // namespace velmora::test
