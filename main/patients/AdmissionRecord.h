#pragma once
// The admission record: one row of KV_PatBasInf per in-patient stay, found by the in-patient number (PatId) and
// the admission time (InDate). KV_PatBasInf keeps at most one admission per number; earlier admissions are in
// KV_PatBasInfOut. InDate is stored as "yyyy-mm-dd hh:mm:ss", every other column as text.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class Connection;
}

namespace velmora::patients {

// The archive state of an admission, stored in PigeonholeTag.
enum class ArchiveState { InHospital, Returned, Deleted, Archived };
QString ArchiveStateText(ArchiveState state);  // "0", "1", "8", "9"

// The columns the patient forms read and write, in the order the registration inserts them.
const QStringList& AdmissionColumns();

// One admission row: column → text. Columns never set read as empty.
class AdmissionRecord {
 public:
  QString Value(const QString& column) const { return values_.value(column); }
  void Set(const QString& column, const QString& value) { values_[column] = value; }
  bool operator==(const AdmissionRecord& other) const { return values_ == other.values_; }

 private:
  QMap<QString, QString> values_;
};

// The statements on KV_PatBasInf (and the record table that follows an admission's time). Every value is bound.
class AdmissionStore {
 public:
  explicit AdmissionStore(platform::Connection& connection) : connection_(connection) {}

  // True when KV_PatBasInf holds an admission of this number, whatever its archive state.
  bool Exists(const QString& patId);
  // The first admission row of this number (any archive state), every value trimmed; nothing when there is none.
  std::optional<AdmissionRecord> Find(const QString& patId);
  // Inserts a new admission with every column of AdmissionColumns().
  void Insert(const AdmissionRecord& record);
  // Rewrites every column but PatId and PigeonholeTag on the rows of this number; returns the rows changed.
  int Update(const QString& patId, const AdmissionRecord& record);
  // Gives the record documents of this number's admission that carried the admission time `fromInDate` (outer
  // blanks aside) the admission time `toInDate`; documents an earlier stay of the number left in `medNoteTable`
  // keep theirs, so no two rows come to share number, admission time and record type. Returns the rows changed.
  int MoveRecordDocuments(const QString& medNoteTable, const QString& patId, const QString& fromInDate,
                          const QString& toInDate);
  // Sets the archive state of every row of this number; returns the rows changed.
  int SetArchiveState(const QString& patId, ArchiveState state);

 private:
  platform::Connection& connection_;
};

// The workstation's clock as "yyyy-mm-dd hh:mm:ss".
QString NowText();

}  // namespace velmora::patients
