#pragma once
// A main window on a throwaway database for the patient forms: the login form connects to the database, the
// main window is built with the operator 张三 of 内科 in its working context (without being shown), and the
// in-patient number length is unlimited until a test sets it.

#include <QSignalSpy>
#include <QStringList>
#include <memory>

#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "tests/main/workstation/WorkstationTestSupport.h"

class QDialog;

namespace velmora::test {

class PatientsFixture {
 public:
  explicit PatientsFixture(platform::DbKind kind);
  ~PatientsFixture();

  platform::Connection& Db() { return ws_.Db(); }
  WorkstationFixture& Workstation() { return ws_; }
  TForm_LongIn& Login() { return *login_; }
  TForm_Zck& Window() { return *window_; }
  QStringList MessageTexts() const { return ws_.MessageTexts(); }
  const platform::MessageRecord& LastMessage() { return ws_.Messages().Last(); }
  size_t MessageCount() { return ws_.Messages().Messages().size(); }
  // Times the main window was asked to rebuild its patient tree.
  int TreeRebuilds() const { return static_cast<int>(treeRebuilds_->count()); }
  // Every node text of the main window's patient tree, joined by "|".
  QString TreeTexts() const;

  // Limits in-patient numbers to `length` characters (0: unlimited).
  static void SetPatIdLength(int length);
  void SetSystemParameter(const QString& type, const QString& value) { ws_.SetSystemParameter(type, value); }
  // An admission of PatId with the few columns a test needs.
  void AddAdmission(const QString& patId, const QString& name, const QString& tag = "0",
                    const QString& doctor = "张三", const QString& inDate = "2024-01-02 08:00:00");
  QString Column(const QString& patId, const QString& column);
  int AdmissionCount(const QString& patId);
  // The area list: two provinces where one name begins with the other, their cities and counties.
  void AddAreas();

  // Shows a form and makes it the active window, so focus moves as the operator sees it.
  static void ShowActive(QDialog& form);

 private:
  WorkstationFixture ws_;
  std::unique_ptr<TForm_LongIn> login_;
  std::unique_ptr<TForm_Zck> window_;
  std::unique_ptr<QSignalSpy> treeRebuilds_;
};

}  // namespace velmora::test
