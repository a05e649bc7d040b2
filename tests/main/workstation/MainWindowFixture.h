#pragma once
// A logged-in main window on a throwaway database, for the tests of the patient tree, the patient cards and the
// forms the main window opens: rows of the clinical tables are inserted by the test itself.

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "main/workstation/TForm_Zck.h"
#include "tests/main/workstation/WorkstationTestSupport.h"

// Readable QString values in test output.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velmora::test {

using Columns = std::vector<std::pair<QString, QString>>;

class MainWindowFixture : public ::testing::TestWithParam<platform::DbKind> {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::Connection& Db() { return ws_->Db(); }
  WorkstationFixture& Ws() { return *ws_; }

  // Inserts one row; column names are the test's own, values are bound.
  void Insert(const QString& table, const Columns& columns);
  // An admission of 内科 in hospital with main doctor 张三, unless `columns` says otherwise.
  void AddAdmission(const QString& patId, const QString& patName, Columns columns = {});
  // A record row of KV_MedNote ("医" unless given).
  void AddRecord(const QString& patId, const QString& medType, const QString& docNurse = "医",
                 Columns columns = {});

  // Logs in (内科 / 张三 / abc unless given) and runs `use` while the main window is shown.
  void WithMainWindow(const std::function<void(TForm_Zck&)>& use, const QString& office = "内科",
                      const QString& user = "张三", const QString& password = "abc");

  // Runs for every other form shown modally while the main window is open (the form is "shown" meanwhile).
  std::function<int(QDialog&)> onForm;
  std::unique_ptr<WorkstationFixture> ws_;
};

// The admission time the fixture's admissions and records carry unless a test gives another.
inline const QString kAdmissionTime = QStringLiteral("2024-01-02 08:30:00");

// The texts of the nodes below a patient node, opened first as OpenPatient does.
QStringList ChildTexts(class QTreeWidgetItem* node);
// Opens a patient node as the operator does, by a click on its expand mark: the nodes below a patient are made
// when it is first opened. Returns the node.
class QTreeWidgetItem* OpenPatient(class QTreeWidgetItem* node);
// Clicks a node as the operator does (selects it, then the tree's click handler runs).
void ClickNode(TForm_Zck& window, class QTreeWidgetItem* node);

}  // namespace velmora::test
