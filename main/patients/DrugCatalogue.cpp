/*
 * Numbers and stores new drugs and reads the texts of code tables. Save does its work in one
 * transaction: it locks the number row, computes the next number, inserts the drug and then stores
 * that number as the last one used. NextDrugNumber on its own takes no lock, so its result is a
 * preview that another workstation may use up first.
 */
#include "main/patients/DrugCatalogue.h"

#include <QVariant>

#include "main/patients/PatientNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace velmora::patients {

const QStringList& DrugColumns() {
  static const QStringList columns = {"MedNumber", "MedName", "SecName", "Pym",  "zdym", "wbm",  "Medgg",
                                      "bz",        "dw",      "jldw",    "cfbl", "jcl",  "grj",  "lsj",
                                      "lsdj",      "dl",      "jx",      "ybfl", "nhfl"};
  return columns;
}

QString DrugCatalogue::NextDrugNumber() {
  const QVariant last = connection_.Scalar("SELECT MaxXh FROM KV_MaxXh WHERE bh = :bh", {{":bh", "1"}});
  return NextPatId(last.isValid() ? last.toString() : QString("0"), 0);
}

QString DrugCatalogue::Save(QMap<QString, QString> drug) {
  platform::Transaction transaction(connection_);
  // Setting MaxXh to itself changes no value but locks the row until the transaction ends. It must
  // come before NextDrugNumber, or two workstations could read the same last number. The row count
  // also tells whether the number row exists.
  const int locked = connection_.Execute("UPDATE KV_MaxXh SET MaxXh = MaxXh WHERE bh = :bh", {{":bh", "1"}});
  const QString number = NextDrugNumber();
  // Overwrites whatever number the caller put in the map; the map is a copy, so the caller's own
  // stays unchanged.
  drug["MedNumber"] = number;
  QStringList names;
  platform::Bindings bindings;
  for (const QString& column : DrugColumns()) {
    names << ":" + column;
    // A column absent from the map gets an empty QString, and map keys outside DrugColumns are
    // ignored.
    bindings.emplace_back(":" + column, drug.value(column).trimmed());
  }
  connection_.Execute("INSERT INTO KV_Yp (" + DrugColumns().join(", ") + ") VALUES (" + names.join(", ") + ")",
                      bindings);
  // With no row "1" the UPDATE touched nothing, so the row is created here with the first number.
  if (locked > 0)
    connection_.Execute("UPDATE KV_MaxXh SET MaxXh = :number WHERE bh = :bh", {{":number", number}, {":bh", "1"}});
  else
    connection_.Execute("INSERT INTO KV_MaxXh (bh, MaxXh) VALUES (:bh, :number)", {{":bh", "1"}, {":number", number}});
  transaction.Commit();
  return number;
}

QStringList DrugCatalogue::CodeTexts(const QString& table, const QString& textColumn) {
  const QString checkedTable = connection_.CheckedTableName(table);
  // The column is checked against the table already checked; neither name can be bound as a value.
  const QString checkedColumn = connection_.CheckedColumnName(checkedTable, textColumn);
  platform::Query query(connection_);
  query.SetSql("SELECT " + checkedColumn + " FROM " + checkedTable + " ORDER BY 代码");
  query.Open();
  QStringList texts;
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) texts << rows.Trimmed(checkedColumn);
  return texts;
}

QStringList DrugCatalogue::DistinctCodeTexts(const QString& table, const QString& textColumn) {
  const QString checkedTable = connection_.CheckedTableName(table);
  const QString checkedColumn = connection_.CheckedColumnName(checkedTable, textColumn);
  platform::Query query(connection_);
  // 代码 is selected although only the text is read, since a DISTINCT query may sort only by
  // selected columns in PostgreSQL. Two codes with the same text therefore still give two entries.
  query.SetSql("SELECT DISTINCT 代码, " + checkedColumn + " FROM " + checkedTable + " ORDER BY 代码, " + checkedColumn);
  query.Open();
  QStringList texts;
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) texts << rows.Trimmed(checkedColumn);
  return texts;
}

}  // namespace velmora::patients
