/*
 * Puts a main window on a throwaway database into a known state for the nursing tests. The
 * constructor builds the login form and then the window that refers to it, and sets default levels
 * and an operator; a test then selects a patient, which fills the window's context and, unless
 * told otherwise, the patient's table row. The levels are kept in the fixture as well as in the
 * window, so that a patient selection can put them back. The remaining helpers read and write the
 * same database directly.
 */
#include "tests/main/nursing/NursingTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "main/nursing/NursingAttach.h"
#include "platform/report/Report.h"
#include "tests/support/TestEnvironment.h"

namespace velmora::test {

// The old copy is removed first because QFile::copy refuses to overwrite an existing file. A
// failed ASSERT_TRUE returns from this helper only, so the calling test carries on.
void InstallReportTemplate(const QString& file) {
  const QString folder = platform::ReportTemplateFolder();
  QDir().mkpath(folder);
  QFile::remove(folder + "/" + file);
  ASSERT_TRUE(QFile::copy(QString::fromStdString(SourceRoot()) + "/data/reports/" + file, folder + "/" + file));
}

// The nursing part is installed before either form exists, and SetLevels and SetOperator come last
// because both write into the window.
NursingFixture::NursingFixture(platform::DbKind kind) : workstation_(kind) {
  InstallNursing();
  login_ = std::make_unique<TForm_LongIn>(QStringList{"velmora"});
  window_ = std::make_unique<TForm_Zck>(*login_);
  SetLevels("5", "5");
  SetOperator("王护士");
}

// The window was built on a reference to the login form, so it goes first; workstation_, being a
// member, outlives both.
NursingFixture::~NursingFixture() {
  window_.reset();
  login_.reset();
}

// With `registered` false no row is inserted, so the window shows a patient that this call did not
// add to KV_PatBasInf. The row and the window describe the same person: age '45' and unit '岁' are
// stored apart but shown as "45岁".
void NursingFixture::SelectPatient(const Admission& admission, bool registered) {
  if (registered) {
    Db().Execute(
        "INSERT INTO KV_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, MedOffice, BedNumber, MainDoctor, PigeonholeTag, "
        "InDate) VALUES (:id, :name, '男', '45', '岁', '内科', '12', '张三', '0', :indate)",
        {{":id", admission.patId}, {":name", admission.name}, {":indate", admission.inDate}});
  }
  TForm_Zck& w = Window();
  w.SetPatId(admission.patId);
  w.SetInDate(admission.inDate);
  w.SetPatName(admission.name);
  w.SetSex("男");
  w.SetAgeText("45岁");
  w.SetPatOffice("内科");
  w.SetBedNumber("12");
  // Selecting a patient may look the main doctor's level up again: the test's levels stay in force.
  SetLevels(operatorLevel_, mainDoctorLevel_);
}

void NursingFixture::SetLevels(const QString& operatorLevel, const QString& mainDoctorLevel) {
  operatorLevel_ = operatorLevel;
  mainDoctorLevel_ = mainDoctorLevel;
  Window().SetOperatorLevel(operatorLevel);
  Window().SetMainDoctorLevel(mainDoctorLevel);
}

// The name goes into the window and into the login form's box, so code reading either one finds
// the same operator.
void NursingFixture::SetOperator(const QString& name) {
  Window().SetOperatorName(name);
  Login().ComboBox2->setEditText(name);
}

void NursingFixture::AddReading(const QString& patId, const QString& date, int htime, double temperature,
                                const QString& site, double pulse, double heartRate) {
  Db().Execute(
      "INSERT INTO ZUZ_TWD (PatId, Clrq, Htime, cllx, kb, mb, xl, hx) VALUES (:id, :date, :htime, :site, :kb, :mb, "
      ":xl, '20')",
      {{":id", patId}, {":date", date}, {":htime", htime}, {":site", site}, {":kb", temperature},
       {":mb", pulse}, {":xl", heartRate}});
}

int NursingFixture::CountRows(const QString& table, const QString& patId) {
  // `table` is one of the test's own fixed names.
  return Db().Scalar("SELECT COUNT(*) FROM " + table + " WHERE PatId = :id", {{":id", patId}}).toInt();
}

}  // namespace velmora::test
