/*
 * Loads a stored record document and works out and saves what a print changes. PrintStateFor only
 * computes: its result goes to WritePrintState for the KV_MedNote row, which reads just the
 * trace-number part. The last-printer flag and revision state are left for the caller to apply to
 * the working context. Reading and writing find the row by the same three trimmed keys.
 */
#include "main/nursing/RecordPrinting.h"

#include "main/nursing/NursingSupport.h"
#include "platform/db/Query.h"
#include "platform/win/Folders.h"

namespace velmora {

std::optional<PrintStateChange> PrintStateFor(const QString& traceMode, const QString& traceNumber) {
  static const QStringList kModes = {"1", "2", "3", "4", "5", "6", "7"};
  if (!kModes.contains(traceMode)) return std::nullopt;
  PrintStateChange change;
  const bool keepsNumber = traceMode == "2" || traceMode == "3";
  // Modes "2" and "3" never parse the trace number, so its text does not matter there. In the
  // other modes "3" becomes 4, and a text that is no whole number throws here, before anything is
  // written.
  if (!keepsNumber) {
    change.raisesTraceNumber = true;
    change.newTraceNumber = StrToInt(traceNumber) + 1;
  }
  change.setsLastPrinter = traceMode == "1" || traceMode == "5" || traceMode == "6" || traceMode == "7";
  // Modes "5" to "7" match neither branch and leave revisionState empty, which means unchanged.
  if (traceMode == "1" || traceMode == "4") change.revisionState = kRevising;
  else if (keepsNumber) change.revisionState = kNotRevising;
  return change;
}

QString ReadRecordDocument(platform::Connection& connection, const QString& patId, const QString& inDate,
                           const QString& medType) {
  platform::Query query(connection);
  query.SetSql("SELECT MedNote FROM KV_MedNote WHERE PatId = :id AND InDate = :inDate AND MedType = :type");
  query.Bind(":id", patId.trimmed());
  query.Bind(":inDate", inDate.trimmed());
  query.Bind(":type", medType.trimmed());
  query.Open();
  return query.Eof() ? QString() : query.Text("MedNote");
}

int WritePrintState(platform::Connection& connection, const QString& patId, const QString& inDate,
                    const QString& medType, const PrintStateChange& change, const QString& operatorName,
                    const QString& now) {
  platform::Bindings bindings = {{":printer", operatorName.trimmed()},
                                 {":printed", now},
                                 {":id", patId.trimmed()},
                                 {":inDate", inDate.trimmed()},
                                 {":type", medType.trimmed()}};
  QString sql = "UPDATE KV_MedNote SET LastPrnName = :printer, LastPrnDataTime = :printed";
  // The :mark placeholder and its binding are added together; without a raise MarkState keeps its
  // stored value.
  if (change.raisesTraceNumber) {
    sql += ", MarkState = :mark";
    bindings.emplace_back(":mark", QString::number(change.newTraceNumber));
  }
  sql += " WHERE PatId = :id AND InDate = :inDate AND MedType = :type";
  // A print of a record that has no row changes 0 rows; nothing is inserted.
  return connection.Execute(sql, bindings);
}

QString MaskPicturePath(const MaskPicture& mask) {
  return QString::fromStdString(platform::JoinPath(platform::KVDataFolder(), mask.picture));
}

}  // namespace velmora
