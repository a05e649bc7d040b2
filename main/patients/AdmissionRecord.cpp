/*
 * Reads and writes admission rows in KV_PatBasInf, building the SELECT, INSERT and UPDATE from one
 * shared column list so that they cover the same fields. Records pass through as column-to-text
 * maps. The archive state has its own statement and is left out of the general update, so saving a
 * patient form cannot change it. Moving an admission's time in the record documents is also a
 * separate statement, which the caller has to run besides the update.
 */
#include "main/patients/AdmissionRecord.h"

#include <QDateTime>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace velmora::patients {

QString ArchiveStateText(ArchiveState state) {
  switch (state) {
    case ArchiveState::InHospital: return "0";
    case ArchiveState::Returned: return "1";
    case ArchiveState::Deleted: return "8";
    case ArchiveState::Archived: return "9";
  }
  return "0";
}

// A name added here enters the SELECT, the INSERT and the UPDATE at once, so the table must have
// that column. The names are joined into the SQL text as they stand and also serve as placeholder
// names.
const QStringList& AdmissionColumns() {
  static const QStringList columns = {
      "PatId",           "PatName",           "Sex",                "Age",
      "AgeUnit",         "Folk",              "Occupation",         "Marriage",
      "IDNumber",        "Birthdate",         "Birthplace",         "BirthplaceCity",
      "BirthplaceCounties", "Native",         "NativeCity",         "CurrentAddress",
      "CurrentCity",     "CurrentCounties",   "CurrAddressTel",     "CurrAddressZipCode",
      "DetailedAddress", "InHisApproach",     "AnmeldungAddress",   "AnmelAddCity",
      "AnmelAddCounties", "AnmelAddZipCode",  "WorkAddress",        "WorkAddressTel",
      "WorkAddressZipCode", "Linkman",        "LinkmanRelation",    "LinkmanTel",
      "LinkmanAddress",  "MedOffice",         "BedRoom",            "BedNumber",
      "InDate",          "MainDoctor",        "MainNarrative",      "OutpatientDiagnosis",
      "Diagnosis1",      "Diagnosis2",        "Diagnosis3",         "Diagnosis4",
      "PigeonholeTag",   "RegDate",           "Operator"};
  return columns;
}

bool AdmissionStore::Exists(const QString& patId) {
  return connection_.Scalar("SELECT COUNT(*) FROM KV_PatBasInf WHERE PatId = :id", {{":id", patId}}).toInt() > 0;
}

std::optional<AdmissionRecord> AdmissionStore::Find(const QString& patId) {
  platform::Query query(connection_);
  query.SetSql("SELECT " + AdmissionColumns().join(", ") + " FROM KV_PatBasInf WHERE PatId = :id");
  query.Bind("id", patId);
  query.Open();
  if (query.Eof()) return std::nullopt;
  AdmissionRecord record;
  for (const QString& column : AdmissionColumns()) record.Set(column, query.Trimmed(column));
  return record;
}

void AdmissionStore::Insert(const AdmissionRecord& record) {
  QStringList names;
  platform::Bindings bindings;
  for (const QString& column : AdmissionColumns()) {
    names << ":" + column;
    bindings.emplace_back(":" + column, record.Value(column));
  }
  connection_.Execute(
      "INSERT INTO KV_PatBasInf (" + AdmissionColumns().join(", ") + ") VALUES (" + names.join(", ") + ")",
      bindings);
}

// A column missing from `record` reads as empty and is written as empty, so pass a complete
// record, such as one from Find with the edited values set over it.
int AdmissionStore::Update(const QString& patId, const AdmissionRecord& record) {
  QStringList assignments;
  platform::Bindings bindings;
  for (const QString& column : AdmissionColumns()) {
    if (column == "PatId" || column == "PigeonholeTag") continue;
    assignments << column + " = :" + column;
    bindings.emplace_back(":" + column, record.Value(column));
  }
  // The number searched for has its own placeholder, apart from those named after columns: "SET
  // PatName = :PatName, … WHERE PatId = :key".
  bindings.emplace_back(":key", patId);
  return connection_.Execute("UPDATE KV_PatBasInf SET " + assignments.join(", ") + " WHERE PatId = :key", bindings);
}

int AdmissionStore::MoveRecordDocuments(const QString& medNoteTable, const QString& patId, const QString& fromInDate,
                                        const QString& toInDate) {
  // A table name cannot be bound, so it goes through CheckedTableName before it is joined into the
  // statement.
  const QString table = connection_.CheckedTableName(medNoteTable);
  return connection_.Execute("UPDATE " + table +
                                 " SET InDate = :toInDate WHERE PatId = :id AND TRIM(InDate) = :fromInDate",
                             {{":toInDate", toInDate}, {":id", patId}, {":fromInDate", fromInDate.trimmed()}});
}

int AdmissionStore::SetArchiveState(const QString& patId, ArchiveState state) {
  return connection_.Execute("UPDATE KV_PatBasInf SET PigeonholeTag = :tag WHERE PatId = :id",
                             {{":tag", ArchiveStateText(state)}, {":id", patId}});
}

// In this Qt format MM is the month and mm the minutes, and hh without an AM/PM mark runs from 00
// to 23.
QString NowText() { return QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"); }

}  // namespace velmora::patients
