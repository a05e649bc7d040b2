#pragma once
// The record table (KV_MedNote): one row per admission and record type holding the document as the editor's
// MIME text, or "无内容" while the record has none. This is what the main window's load reads: the record row,
// the record type's settings and initial page (KV_MedType for doctors, KV_MedTypeNurse for nurses), and the time
// lock that makes a nearly empty record read-only once its completion time has passed.

#include <QDateTime>
#include <QString>

#include "platform/db/Connection.h"

namespace velmora {

// What a workstation saw of a record row's saved state when it loaded the record: the row's save stamp
// (EditStamp), which every change of the document or its save columns moves on, whoever makes it. A save writes
// only over a row that still holds this stamp.
struct RecordSaveState {
  qint64 stamp = 0;
  bool operator==(const RecordSaveState&) const = default;
};

// The record row; all values with outer blanks removed (MedNote as stored). `found` is false when no row exists
// (all values empty).
struct RecordRow {
  bool found = false;
  QString PatId, PatName, InDate, MedType, DocNurse, MedNote, Traces, MarkState, LastPrnName, SuperiorDoc, Submit,
      RegDate, RW, MainDoctor, LastDateTime, SupSaveDataTime;
  RecordSaveState saved;
};

// Who saved a record last and when: the superior doctor at the superior's save time, or the writer (the main
// doctor) at the writer's save time, whichever is later. Both empty when the row names no save.
struct LastSave {
  QString by, at;
};

// A record row's save stamp and its last save, read without the document; `found` is false when no row exists.
struct RecordSaveMark {
  bool found = false;
  RecordSaveState saved;
  LastSave last;
};

// The columns of a record row that the save and delete rights test beside the trace mode, as now stored: another
// workstation may have printed or submitted the record since it was opened here.
struct RecordRights {
  bool found = false;
  QString Submit, LastPrnName;
};

// The document a save writes: the editor's MIME text, the time, and for a superior save the superior's name.
struct DocumentWrite {
  QString mime, at, superiorDoc;
  bool superior = false;
};

enum class WriteResult {
  Written,  // the row held the loaded state and now holds the document
  Changed,  // another workstation saved (or changed) the row since it was loaded: nothing written
  Missing,  // the row is gone: nothing written
};

// The settings of a record type in use (Flag "1"); empty values when the type has no such row. Type names are
// compared without trailing blanks, as the record-type dialog stores them.
struct RecordTypeSettings {
  QString MedId, Limit, CompletionTime, InterfaceCode;
};

// The initial page of a record type joined with the record row (the record row's print, save and submit state).
struct InitialPageRow {
  bool found = false;
  QString InitialPage, Traces, Limit;  // of the record type (a nurse's type has no trace mode or limit)
  QString MarkState, SuperiorDoc, Submit, RegDate, LastPrnName;  // of the record row
};

enum class DocumentSource { Stored, DoctorInitialPage, NurseInitialPage };

// A record row's key: the admission (in-patient number and admission time, outer blanks removed) and the record
// type. The same number may have rows of an earlier admission left in the table; they are never read or written
// in place of the current admission's.
struct RecordKey {
  QString patId, inDate, medType;
};

class RecordTable {
 public:
  explicit RecordTable(platform::Connection& connection) : connection_(connection) {}

  RecordRow ReadRow(const RecordKey& key);
  // The admission time the row stores (empty when there is no row), read without the document.
  QString ReadAdmissionTime(const RecordKey& key);
  RecordTypeSettings ReadTypeSettings(const QString& medType);
  InitialPageRow ReadDoctorInitialPage(const RecordKey& key);
  InitialPageRow ReadNurseInitialPage(const RecordKey& key);
  // The database's current date and time.
  QDateTime DatabaseNow();
  // Locks the record read-only: RW := "R" in the row of this key.
  void Lock(const RecordKey& key);
  // Writes the document into the row of this key only while the row still holds `loaded` (one statement, the
  // document sent once); on success `loaded` becomes the state the row now holds.
  [[nodiscard]] WriteResult WriteDocument(const RecordKey& key, const DocumentWrite& write, RecordSaveState* loaded);
  // The row's stamp and last save as they now stand (after a save found the row changed).
  RecordSaveMark ReadSaveMark(const RecordKey& key);
  RecordRights ReadRights(const RecordKey& key);
  // Who saved the row last and when.
  static LastSave LastSaveOf(const RecordRow& row);

  // A text that holds no document: empty (outer blanks removed) or "无内容".
  static bool HoldsNoDocument(const QString& text);
  // Where the document of a row comes from: the stored text, or the initial page of a doctor's or nurse's type.
  static DocumentSource SourceOf(const RecordRow& row);
  // The time limit has passed when more minutes than `completionMinutes` lie between the admission (`inDate`,
  // "yyyy-mm-dd hh:mm:ss") and `now`. An empty completion time never passes; neither does an admission time or a
  // completion time that cannot be read.
  static bool TimeLimitPassed(const QString& inDate, const QString& completionMinutes, const QDateTime& now);
  // The lock applies to a time-limited type ("1") whose limit has passed, while the document has fewer than 200
  // characters and the row's RW is empty or "R"; any other RW exempts the record.
  static bool LockDue(const QString& timeLimitFlag, bool limitPassed, int documentTextLength, const QString& rw);

 private:
  QString Table() const;
  static LastSave LastSaveOf(const QString& writer, const QString& writerAt, const QString& superior,
                             const QString& superiorAt);
  InitialPageRow ReadInitialPage(const QString& typeTable, bool doctor, const RecordKey& key);

  platform::Connection& connection_;
};

}  // namespace velmora
