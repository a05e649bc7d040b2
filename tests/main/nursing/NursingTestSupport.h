#pragma once
// A main window on a throwaway database with the nursing part attached, without going through the login:
// the working context is set by the test (patient, admission, levels, operator) as the patient tree would.

#include <QString>
#include <memory>

#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "tests/main/workstation/WorkstationTestSupport.h"

namespace velmora::test {

struct Admission {
  QString patId = "0000123";
  QString inDate = "2024-03-01 08:30:00";
  QString name = "李四";
};

// Copies a shipped report template from data/reports into the program's template folder.
void InstallReportTemplate(const QString& file);

class NursingFixture {
 public:
  explicit NursingFixture(platform::DbKind kind);
  ~NursingFixture();

  WorkstationFixture& Workstation() { return workstation_; }
  platform::Connection& Db() { return workstation_.Db(); }
  TForm_LongIn& Login() { return *login_; }
  TForm_Zck& Window() { return *window_; }
  platform::ScriptedMessageResponder& Messages() { return workstation_.Messages(); }
  QStringList MessageTexts() const { return workstation_.MessageTexts(); }

  // Selects a patient in the working context (and adds its KV_PatBasInf row when `registered`).
  void SelectPatient(const Admission& admission, bool registered = true);
  void SetLevels(const QString& operatorLevel, const QString& mainDoctorLevel);
  void SetOperator(const QString& name);

  // A ZUZ_TWD reading stored directly.
  void AddReading(const QString& patId, const QString& date, int htime, double temperature = 36.5,
                  const QString& site = "腋表", double pulse = 80, double heartRate = 0);
  int CountRows(const QString& table, const QString& patId);

 private:
  WorkstationFixture workstation_;
  std::unique_ptr<TForm_LongIn> login_;
  std::unique_ptr<TForm_Zck> window_;
  QString operatorLevel_;
  QString mainDoctorLevel_;
};

}  // namespace velmora::test
