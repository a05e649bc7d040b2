/*
 * Runs each lookup and edit of the KV_WriteHelp table as a parameterised statement over one
 * borrowed connection, which must outlive the store. A reader goes from an owner's key words to
 * the entries under one of them, then by an entry's number to the full row. Changes and deletions
 * address a row by that number alone, so the owner is not checked here.
 */
#include "main/workstation/WritingHelpStore.h"

#include "main/workstation/OwnerScope.h"
#include "platform/db/Query.h"

namespace velmora {

QStringList WritingHelpStore::Keys(const QString& holder) {
  platform::Query keys(connection_);
  keys.SetSql("SELECT DISTINCT HelpKey FROM KV_WriteHelp WHERE HoldOperator = :holder");
  keys.Bind("holder", holder);
  keys.Open();
  QStringList values;
  for (auto& rows = keys.Rows(); !rows.Eof(); rows.Next()) values << rows.Trimmed("HelpKey");
  return values;
}

std::vector<WritingHelpEntry> WritingHelpStore::Entries(const QString& holder, const QString& key) {
  platform::Query texts(connection_);
  texts.SetSql("SELECT Help, TempletNo FROM KV_WriteHelp WHERE HoldOperator = :holder AND HelpKey = :key");
  texts.Bind("holder", holder);
  texts.Bind("key", key);
  texts.Open();
  std::vector<WritingHelpEntry> entries;
  // Only the description and number are fetched; the longer note comes from Row, by number.
  for (auto& rows = texts.Rows(); !rows.Eof(); rows.Next())
    entries.push_back({rows.Trimmed("Help"), rows.Trimmed("TempletNo")});
  return entries;
}

WritingHelpRow WritingHelpStore::Row(const QString& number) {
  platform::Query row(connection_);
  row.SetSql("SELECT HelpKey, Help, HelpNote, Operator FROM KV_WriteHelp WHERE TempletNo = :number");
  row.Bind("number", number);
  row.Open();
  // With no match, the default row has found false and empty strings.
  if (row.Eof()) return {};
  // Filled by position, so this order must follow WritingHelpRow's fields. Unlike in Entries, the
  // values are not trimmed.
  return {true, row.Text("HelpKey"), row.Text("Help"), row.Text("HelpNote"), row.Text("Operator")};
}

bool WritingHelpStore::DescriptionTaken(const QString& description) {
  return connection_.Scalar("SELECT COUNT(*) FROM KV_WriteHelp WHERE Help = :help", {{":help", description}})
             .toInt() > 0;
}

QString WritingHelpStore::Add(const QString& key, const QString& description, const QString& note,
                              const QString& holder, const QString& creator, const QDateTime& moment) {
  // Chosen before the insert, because the row stores it and the caller gets the same value back.
  const QString number = FreeClockRowNumber(connection_, "KV_WriteHelp", "TempletNo", moment);
  connection_.Execute(
      "INSERT INTO KV_WriteHelp (TempletNo, HelpKey, Help, HelpNote, Operator, HoldOperator) "
      "VALUES (:number, :key, :help, :note, :operator, :holder)",
      {{":number", number}, {":key", key}, {":help", description}, {":note", note}, {":operator", creator},
       {":holder", holder}});
  return number;
}

int WritingHelpStore::Change(const QString& number, const QString& description, const QString& note) {
  // Key word, owner and creator stay as Add stored them.
  return connection_.Execute("UPDATE KV_WriteHelp SET Help = :help, HelpNote = :note WHERE TempletNo = :number",
                      {{":help", description}, {":note", note}, {":number", number}});
}

int WritingHelpStore::Delete(const QString& number) {
  return connection_.Execute("DELETE FROM KV_WriteHelp WHERE TempletNo = :number", {{":number", number}});
}

}  // namespace velmora
