#pragma once
// A main window whose working context holds the in-patient 1001 (张小花, admitted 2024-01-02 08:00:00) and the
// operator 张三 of 内科 as the login chose him, with a small pharmacy stock, charge items and code tables, for
// the order forms.

#include <QString>
#include <QStringList>

#include "main/patients/OrderModel.h"
#include "tests/main/patients/PatientsTestSupport.h"

class QComboBox;

namespace velmora::test {

inline const QString kPatient = QStringLiteral("1001");
inline const QString kAdmission = QStringLiteral("2024-01-02 08:00:00");

struct OrderRow {
  OrderRow(int group, int line, QString content, QString nurse = "", QString doctorStop = "",
           QString nurseStop = "", QString inDate = kAdmission, QString patId = kPatient)
      : group(group), line(line), content(std::move(content)), nurse(std::move(nurse)),
        doctorStop(std::move(doctorStop)), nurseStop(std::move(nurseStop)), inDate(std::move(inDate)),
        patId(std::move(patId)) {}
  int group;
  int line;
  QString content;
  QString nurse;       // gzhs
  QString doctorStop;  // tzys
  QString nurseStop;   // tzhs
  QString inDate;
  QString patId;
};

class OrdersFixture : public PatientsFixture {
 public:
  explicit OrdersFixture(platform::DbKind kind);

  // The department and user the login form shows as chosen.
  void SetLoginOperator(const QString& office, const QString& user);

  // A saved order line with the few columns a test needs.
  void AddOrder(patients::OrderKind kind, const OrderRow& row);
  // A template line (mbxh empty with content empty makes a head row of the maintenance form).
  void AddTemplateLine(const QString& number, const QVariant& line, const QString& name, const QString& owner,
                       const QString& content, double jjje = 0, const QString& operatorName = "张三");
  // One column of the patient's lines, ordered by group and line.
  QStringList OrderColumn(patients::OrderKind kind, const QString& column, const QString& patId = kPatient);
  int OrderCount(patients::OrderKind kind, const QString& patId = kPatient);
};

// Chooses an entry of a list as the operator does: the list's choice event follows.
void Choose(QComboBox* box, const QString& text);

}  // namespace velmora::test
