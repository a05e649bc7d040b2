#include "main/workstation/RecordTable.h"

#include "main/workstation/LoginGlobals.h"
#include "platform/db/Query.h"

namespace velmora {

QString RecordTable::Table() const { return connection_.CheckedTableName(MedNoteTableName); }

RecordRow RecordTable::ReadRow(const RecordKey& key) {
  platform::Query query(connection_);
  query.SetSql("SELECT * FROM " + Table() + " WHERE PatId = :patId AND InDate = :inDate AND MedType = :medType");
  query.Bind("patId", key.patId);
  query.Bind("inDate", key.inDate);
  query.Bind("medType", key.medType);
  query.Open();
  RecordRow row;
  if (query.Eof()) return row;
  row.found = true;
  row.PatId = query.Trimmed("PatId");
  row.PatName = query.Trimmed("PatName");
  row.InDate = query.Trimmed("InDate");
  row.MedType = query.Trimmed("MedType");
  row.DocNurse = query.Trimmed("DocNurse");
  row.MedNote = query.Text("MedNote");
  row.Traces = query.Trimmed("Traces");
  row.MarkState = query.Trimmed("MarkState");
  row.LastPrnName = query.Trimmed("LastPrnName");
  row.SuperiorDoc = query.Trimmed("SuperiorDoc");
  row.Submit = query.Trimmed("Submit");
  row.RegDate = query.Trimmed("RegDate");
  row.RW = query.Trimmed("RW");
  row.MainDoctor = query.Trimmed("MainDoctor");
  row.saved = {query.Text("MedNote"), query.Text("LastDateTime"), query.Text("SupSaveDataTime"),
               query.Text("SuperiorDoc")};
  return row;
}

QString RecordTable::ReadAdmissionTime(const RecordKey& key) {
  return connection_
      .Scalar("SELECT InDate FROM " + Table() + " WHERE PatId = :patId AND InDate = :inDate AND MedType = :medType",
              {{":patId", key.patId}, {":inDate", key.inDate}, {":medType", key.medType}})
      .toString()
      .trimmed();
}

RecordTypeSettings RecordTable::ReadTypeSettings(const QString& medType) {
  platform::Query query(connection_);
  query.SetSql(
      "SELECT MedId, \"limit\" AS TimeLimitFlag, CompletionTime, InterfaceCode FROM KV_MedType "
      "WHERE RTRIM(MedType) = :medType AND Flag = :flag");
  query.Bind("medType", medType);
  query.Bind("flag", "1");
  query.Open();
  if (query.Eof()) return {};
  return {query.Trimmed("MedId"), query.Trimmed("TimeLimitFlag"), query.Trimmed("CompletionTime"),
          query.Trimmed("InterfaceCode")};
}

InitialPageRow RecordTable::ReadInitialPage(const QString& typeTable, bool doctor, const RecordKey& key) {
  platform::Query query(connection_);
  const QString records = Table();
  const QString typeColumns = doctor ? "t.InitialPage, t.Traces, t.\"limit\" AS TimeLimitFlag" : "t.InitialPage";
  query.SetSql("SELECT " + typeColumns +
               ", r.MarkState, r.SuperiorDoc, r.Submit, r.RegDate, r.LastPrnName FROM " + typeTable + " t, " +
               records +
               " r WHERE r.MedType = :recordType AND RTRIM(t.MedType) = :typeName AND r.PatId = :patId AND "
               "r.InDate = :inDate");
  query.Bind("recordType", key.medType);
  query.Bind("typeName", key.medType);
  query.Bind("patId", key.patId);
  query.Bind("inDate", key.inDate);
  query.Open();
  InitialPageRow row;
  if (query.Eof()) return row;
  row.found = true;
  row.InitialPage = query.Text("InitialPage");
  if (doctor) {
    row.Traces = query.Trimmed("Traces");
    row.Limit = query.Trimmed("TimeLimitFlag");
  }
  row.MarkState = query.Trimmed("MarkState");
  row.SuperiorDoc = query.Trimmed("SuperiorDoc");
  row.Submit = query.Trimmed("Submit");
  row.RegDate = query.Trimmed("RegDate");
  row.LastPrnName = query.Trimmed("LastPrnName");
  return row;
}

InitialPageRow RecordTable::ReadDoctorInitialPage(const RecordKey& key) {
  return ReadInitialPage("KV_MedType", true, key);
}

InitialPageRow RecordTable::ReadNurseInitialPage(const RecordKey& key) {
  return ReadInitialPage("KV_MedTypeNurse", false, key);
}

QDateTime RecordTable::DatabaseNow() {
  const QString text = connection_.Scalar("SELECT " + connection_.SqlDialect().CurrentDateTimeText()).toString();
  return QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss");
}

void RecordTable::Lock(const RecordKey& key) {
  connection_.Execute(
      "UPDATE KV_MedNote SET RW = :rw WHERE PatId = :patId AND InDate = :inDate AND MedType = :medType",
      {{":rw", "R"}, {":patId", key.patId}, {":inDate", key.inDate}, {":medType", key.medType}});
}

WriteResult RecordTable::WriteDocument(const RecordKey& key, const DocumentWrite& write, RecordSaveState* loaded) {
  // The row is found by its key and by the state the workstation loaded: a row another workstation saved in the
  // meantime no longer matches, and nothing is written over it.
  const QString unchanged =
      " WHERE PatId = :patId AND InDate = :inDate AND MedType = :medType AND COALESCE(MedNote, '') = :note0 AND "
      "COALESCE(LastDateTime, '') = :last0 AND COALESCE(SupSaveDataTime, '') = :sup0 AND "
      "COALESCE(SuperiorDoc, '') = :doctor0";
  platform::Bindings bindings = {{":note", write.mime},           {":at", write.at},
                                 {":patId", key.patId},           {":medType", key.medType},
                                 {":inDate", key.inDate},
                                 {":note0", loaded->MedNote},     {":last0", loaded->LastDateTime},
                                 {":sup0", loaded->SupSaveDataTime}, {":doctor0", loaded->SuperiorDoc}};
  QString assignments = "MedNote = :note, LastDateTime = :at";
  if (write.superior) {
    assignments = "MedNote = :note, SupSaveDataTime = :at, SuperiorDoc = :doctor";
    bindings.emplace_back(":doctor", write.superiorDoc);
  }
  if (connection_.Execute("UPDATE " + Table() + " SET " + assignments + unchanged, bindings) > 0) {
    loaded->MedNote = write.mime;
    if (write.superior) {
      loaded->SupSaveDataTime = write.at;
      loaded->SuperiorDoc = write.superiorDoc;
    } else {
      loaded->LastDateTime = write.at;
    }
    return WriteResult::Written;
  }
  return ReadRow(key).found ? WriteResult::Changed : WriteResult::Missing;
}

LastSave RecordTable::LastSaveOf(const RecordRow& row) {
  const QString writerAt = row.saved.LastDateTime.trimmed();
  const QString superiorAt = row.saved.SupSaveDataTime.trimmed();
  // Both times are "yyyy-mm-dd hh:mm:ss": as texts they compare as the times do.
  if (!superiorAt.isEmpty() && superiorAt >= writerAt) return {row.SuperiorDoc, superiorAt};
  if (!writerAt.isEmpty()) return {row.MainDoctor, writerAt};
  return {};
}

bool RecordTable::HoldsNoDocument(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() || trimmed == "无内容";
}

DocumentSource RecordTable::SourceOf(const RecordRow& row) {
  if (!HoldsNoDocument(row.MedNote)) return DocumentSource::Stored;
  return row.DocNurse == "医" ? DocumentSource::DoctorInitialPage : DocumentSource::NurseInitialPage;
}

bool RecordTable::TimeLimitPassed(const QString& inDate, const QString& completionMinutes, const QDateTime& now) {
  bool readable = false;
  const qint64 limit = completionMinutes.trimmed().toLongLong(&readable);
  if (!readable) return false;
  const QDateTime admitted = QDateTime::fromString(inDate.trimmed(), "yyyy-MM-dd hh:mm:ss");
  if (!admitted.isValid() || !now.isValid()) return false;
  return admitted.secsTo(now) / 60.0 > static_cast<double>(limit);
}

bool RecordTable::LockDue(const QString& timeLimitFlag, bool limitPassed, int documentTextLength, const QString& rw) {
  if (timeLimitFlag != "1" || !limitPassed) return false;
  const QString state = rw.trimmed();
  return documentTextLength < 200 && (state.isEmpty() || state == "R");
}

}  // namespace velmora
