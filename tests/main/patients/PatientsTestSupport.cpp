/*
 * Sets up a database with one user, a login form and a main window built on that form, and gives
 * tests short ways to seed and read admissions. The window's context is filled by hand, so no
 * login is carried out. The number-length settings are globals shared by the whole process, which
 * is why they are reset both on construction and on destruction.
 */
#include "tests/main/patients/PatientsTestSupport.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "main/workstation/LoginGlobals.h"

namespace velmora::test {

PatientsFixture::PatientsFixture(platform::DbKind kind) : ws_(kind) {
  ws_.AddUser({"内科", "张三", "abc", "8"});
  login_ = std::make_unique<TForm_LongIn>(QStringList{"velmora"});
  window_ = std::make_unique<TForm_Zck>(*login_);
  window_->SetOperatorName("张三");
  window_->SetOperatorOffice("内科");
  window_->SetInterfaceFlag("no");
  // The spy counts clicks of Button1, and TreeRebuilds() returns that count. It needs the window
  // to exist, so it is created after it.
  treeRebuilds_ = std::make_unique<QSignalSpy>(window_->Button1, &QPushButton::clicked);
  SetPatIdLength(0);
}

// Teardown runs against the order of construction: the spy watches a button of the window, and the
// window was built on the login form.
PatientsFixture::~PatientsFixture() {
  treeRebuilds_.reset();
  window_.reset();
  login_.reset();
  SetPatIdLength(0);
}

// Both globals are written together so that the flag and the length agree: 6 gives "是" and 6, 0
// gives "否" and 0.
void PatientsFixture::SetPatIdLength(int length) {
  PatIdLenLimited = length > 0 ? "是" : "否";
  PatIdLength = length;
}

void PatientsFixture::AddAdmission(const QString& patId, const QString& name, const QString& tag,
                                   const QString& doctor, const QString& inDate) {
  // The doctor is bound once but used twice, as main doctor and as operator of the row.
  Db().Execute(
      "INSERT INTO KV_PatBasInf (PatId, PatName, Sex, Birthdate, MedOffice, MainDoctor, PigeonholeTag, InDate, "
      "RegDate, Operator) VALUES (:id, :name, '女', '1980-05-06', '内科', :doctor, :tag, :inDate, "
      "'2024-01-02 08:10:00', :doctor)",
      {{":id", patId}, {":name", name}, {":doctor", doctor}, {":tag", tag}, {":inDate", inDate}});
}

QString PatientsFixture::Column(const QString& patId, const QString& column) {
  return Db().Scalar("SELECT " + column + " FROM KV_PatBasInf WHERE PatId = :id", {{":id", patId}}).toString();
}

int PatientsFixture::AdmissionCount(const QString& patId) {
  return Db().Scalar("SELECT COUNT(*) FROM KV_PatBasInf WHERE PatId = :id", {{":id", patId}}).toInt();
}

// The rows have three levels: province only, province with city, and all three names. "山西" begins
// "山西北" and "太原" begins "太原南", which lets tests tell a match on the beginning from an exact one.
void PatientsFixture::AddAreas() {
  const char* const rows[][4] = {{"14", "山西", "", ""},           {"15", "山西北", "", ""},
                                 {"1401", "山西", "太原", ""},      {"1402", "山西", "大同", ""},
                                 {"1501", "山西北", "朔州", ""},    {"140101", "山西", "太原", "小店区"},
                                 {"140102", "山西", "太原南", "迎泽区"}, {"140201", "山西", "大同", "城区"}};
  for (const auto& row : rows)
    Db().Execute("INSERT INTO KV_AllCity (Areacode, Province, City, County) VALUES (:code, :p, :c, :county)",
                 {{":code", row[0]}, {":p", row[1]}, {":c", row[2]}, {":county", row[3]}});
}

void PatientsFixture::ShowActive(QDialog& form) {
  form.show();
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  (void)QTest::qWaitForWindowActive(&form);
}

QString PatientsFixture::TreeTexts() const {
  QStringList texts;
  // Held in a std::function because the walk calls itself by name. A node's text comes before
  // those of its children.
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    texts << item->text(0);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < window_->TreeView1->topLevelItemCount(); ++i) walk(window_->TreeView1->topLevelItem(i));
  return texts.join("|");
}

}  // namespace velmora::test
