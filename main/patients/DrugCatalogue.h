#pragma once
// The drug catalogue KV_Yp and its drug numbers: the row "1" of KV_MaxXh keeps in MaxXh the last number given
// out; a new drug gets MaxXh + 1. Saving a drug takes the number row's lock, inserts the drug and moves MaxXh in
// one transaction, so drugs saved at the same moment on two workstations get different numbers.

#include <QMap>
#include <QString>
#include <QStringList>

namespace platform {
class Connection;
}

namespace velmora::patients {

// The 19 columns of a drug, in the order of the entry form.
const QStringList& DrugColumns();

class DrugCatalogue {
 public:
  explicit DrugCatalogue(platform::Connection& connection) : connection_(connection) {}

  // MaxXh + 1 of the row "1" (1 when there is no such row). ConversionError when MaxXh is no whole number.
  QString NextDrugNumber();
  // Saves a drug (column → value; MedNumber is ignored) under the next number and returns that number.
  QString Save(QMap<QString, QString> drug);
  // The texts of a code table (its second column), trimmed, in 代码 order.
  QStringList CodeTexts(const QString& table, const QString& textColumn);
  // The same, one entry per distinct pair of 代码 and text: a row stored twice is offered once.
  QStringList DistinctCodeTexts(const QString& table, const QString& textColumn);

 private:
  platform::Connection& connection_;
};

}  // namespace velmora::patients
