/*
 * Reads and saves record rows, found by patient number, admission time and record type, and
 * answers questions about them from values already read. ReadRow delivers a document together with
 * its edit stamp; WriteDocument needs that stamp to notice a save made elsewhere and moves it on
 * after its own, so the same state serves for the next save. The rules at the end, about the last
 * save, the document's source and the time limit, work on their arguments and do not touch the
 * database.
 */
#include "main/workstation/RecordTable.h"

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/LoginGlobals.h"
#include "platform/db/Query.h"

namespace velmora {

// A table name cannot be bound as a value and is joined into the SQL text, so it passes through
// CheckedTableName each time.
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
  row.LastDateTime = query.Trimmed("LastDateTime");
  row.SupSaveDataTime = query.Trimmed("SupSaveDataTime");
  // The stamp has to come from the same read as the document. Read separately, it could already
  // belong to a later save, and WriteDocument would then overwrite that save unnoticed.
  row.saved.stamp = query.Value(kEditStampColumn).toLongLong();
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
  // "limit" is quoted because it is a keyword in several SQL dialects, and the alias gives it a
  // plain name to read back. RTRIM lets type names padded with blanks match.
  query.SetSql(
      "SELECT MedId, \"limit\" AS TimeLimitFlag, CompletionTime, InterfaceCode FROM KV_MedType "
      "WHERE RTRIM(MedType) = :medType AND Flag = :flag");
  query.Bind("medType", medType);
  query.Bind("flag", "1");
  query.Open();
  if (query.Eof()) return {};
  // The values fill the result by position, so their order must follow its members.
  return {query.Trimmed("MedId"), query.Trimmed("TimeLimitFlag"), query.Trimmed("CompletionTime"),
          query.Trimmed("InterfaceCode")};
}

// The type row and the record row are not joined on a column: each is picked by a condition on the
// same key.medType. Both must exist, otherwise the result is returned without found set. typeTable
// goes into the SQL as text and is one of the two fixed names passed below.
InitialPageRow RecordTable::ReadInitialPage(const QString& typeTable, bool doctor, const RecordKey& key) {
  platform::Query query(connection_);
  const QString records = Table();
  // For a nurse type the trace and limit columns are not selected, so the reading code further
  // down must skip them under the same condition.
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
  // The database's clock is used instead of the workstation's, so workstations whose clocks differ
  // get the same time. Text that does not fit the format gives an invalid time, which
  // TimeLimitPassed takes as not passed.
  const QString text = connection_.Scalar("SELECT " + connection_.SqlDialect().CurrentDateTimeText()).toString();
  return QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss");
}

void RecordTable::Lock(const RecordKey& key) {
  connection_.Execute(
      "UPDATE KV_MedNote SET RW = :rw WHERE PatId = :patId AND InDate = :inDate AND MedType = :medType",
      {{":rw", "R"}, {":patId", key.patId}, {":inDate", key.inDate}, {":medType", key.medType}});
}

// Written means the row was updated and `loaded` moved on with it; after the other two results
// `loaded` is unchanged. With stamp 7 loaded and 7 in the row, both become 8. If the row already
// holds 8, no row matches and the answer is Changed.
WriteResult RecordTable::WriteDocument(const RecordKey& key, const DocumentWrite& write, RecordSaveState* loaded) {
  // The row is found by its key and by the stamp the workstation loaded: a row another workstation (or program)
  // saved in the meantime holds a later stamp, and nothing is written over it. This save moves the stamp on itself,
  // so the row's trigger leaves it be and the new stamp is known without reading it back.
  QString assignments = "MedNote = :note, LastDateTime = :at";
  platform::Bindings bindings = {{":note", write.mime}, {":at", write.at}};
  // A superior's save sets its own time and name columns and leaves LastDateTime alone, which lets
  // LastSaveOf tell the two kinds of save apart. :at is bound in both cases.
  if (write.superior) {
    assignments = "MedNote = :note, SupSaveDataTime = :at, SuperiorDoc = :doctor";
    bindings.emplace_back(":doctor", write.superiorDoc);
  }
  bindings.insert(bindings.end(), {{":patId", key.patId},
                                   {":inDate", key.inDate},
                                   {":medType", key.medType},
                                   {":stamp", loaded->stamp}});
  // The three texts are put in by a single arg call, so a percent sign inside one of them is not
  // taken for a placeholder. %3, the stamp column, is used three times.
  const QString sql = QString("UPDATE %1 SET %2, %3 = %3 + 1 WHERE PatId = :patId AND InDate = :inDate AND "
                              "MedType = :medType AND %3 = :stamp")
                          .arg(Table(), assignments, kEditStampColumn);
  if (connection_.Execute(sql, bindings) > 0) {
    ++loaded->stamp;
    return WriteResult::Written;
  }
  // No row matched key and stamp together, so a second look by key alone tells a row saved
  // elsewhere from one that is gone.
  return ReadSaveMark(key).found ? WriteResult::Changed : WriteResult::Missing;
}

RecordSaveMark RecordTable::ReadSaveMark(const RecordKey& key) {
  platform::Query query(connection_);
  query.SetSql(QString("SELECT %1, MainDoctor, LastDateTime, SuperiorDoc, SupSaveDataTime FROM %2 WHERE PatId = "
                       ":patId AND InDate = :inDate AND MedType = :medType")
                   .arg(kEditStampColumn, Table()));
  query.Bind("patId", key.patId);
  query.Bind("inDate", key.inDate);
  query.Bind("medType", key.medType);
  query.Open();
  if (query.Eof()) return {};
  return {true, {query.Value(kEditStampColumn).toLongLong()},
          LastSaveOf(query.Trimmed("MainDoctor"), query.Trimmed("LastDateTime"), query.Trimmed("SuperiorDoc"),
                     query.Trimmed("SupSaveDataTime"))};
}

RecordRights RecordTable::ReadRights(const RecordKey& key) {
  platform::Query query(connection_);
  query.SetSql("SELECT Submit, LastPrnName FROM " + Table() +
               " WHERE PatId = :patId AND InDate = :inDate AND MedType = :medType");
  query.Bind("patId", key.patId);
  query.Bind("inDate", key.inDate);
  query.Bind("medType", key.medType);
  query.Open();
  if (query.Eof()) return {};
  return {true, query.Trimmed("Submit"), query.Trimmed("LastPrnName")};
}

LastSave RecordTable::LastSaveOf(const RecordRow& row) {
  return LastSaveOf(row.MainDoctor, row.LastDateTime, row.SuperiorDoc, row.SupSaveDataTime);
}

// A tie goes to the superior, and an empty writer time sorts before every other text. With the
// writer at "2024-03-05 10:00:00" and the superior at "2024-03-05 09:30:00" the writer is
// returned; when both times are empty the result is empty.
LastSave RecordTable::LastSaveOf(const QString& writer, const QString& writerAt, const QString& superior,
                                 const QString& superiorAt) {
  // Both times are "yyyy-mm-dd hh:mm:ss": as texts they compare as the times do.
  if (!superiorAt.isEmpty() && superiorAt >= writerAt) return {superior, superiorAt};
  if (!writerAt.isEmpty()) return {writer, writerAt};
  return {};
}

bool RecordTable::HoldsNoDocument(const QString& text) {
  const QString trimmed = text.trimmed();
  // A row may hold this fixed text in place of a document; it counts as empty, so SourceOf chooses
  // an initial page.
  return trimmed.isEmpty() || trimmed == "无内容";
}

DocumentSource RecordTable::SourceOf(const RecordRow& row) {
  if (!HoldsNoDocument(row.MedNote)) return DocumentSource::Stored;
  // Any value other than "医", an empty one included, leads to the nurse page.
  return row.DocNurse == "医" ? DocumentSource::DoctorInitialPage : DocumentSource::NurseInitialPage;
}

bool RecordTable::TimeLimitPassed(const QString& inDate, const QString& completionMinutes, const QDateTime& now) {
  bool readable = false;
  const qint64 limit = completionMinutes.trimmed().toLongLong(&readable);
  // A limit that is not a whole number, or a time that cannot be read, counts as not passed, so
  // doubtful data never makes a lock due.
  if (!readable) return false;
  const QDateTime admitted = QDateTime::fromString(inDate.trimmed(), "yyyy-MM-dd hh:mm:ss");
  if (!admitted.isValid() || !now.isValid()) return false;
  // Dividing by 60.0 keeps the seconds. With a limit of 1440 and admission at 08:00:00, the next
  // day's 08:00:00 gives exactly 1440 and is not yet past; one second later is.
  return admitted.secsTo(now) / 60.0 > static_cast<double>(limit);
}

bool RecordTable::LockDue(const QString& timeLimitFlag, bool limitPassed, int documentTextLength, const QString& rw) {
  if (timeLimitFlag != "1" || !limitPassed) return false;
  const QString state = rw.trimmed();
  // A text of 199 characters still makes the lock due, 200 does not. "R" is the value Lock writes,
  // so a row already locked stays due, while any other non-empty state keeps the lock away.
  return documentTextLength < 200 && (state.isEmpty() || state == "R");
}

}  // namespace velmora
