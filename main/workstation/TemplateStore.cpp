/*
 * Reads and writes the rows of KV_Templet and KV_MedType through one borrowed connection. The list
 * functions only hand out SQL text and leave binding and running it to the caller; the other
 * methods run their statements at once, and the updates and deletes pass back the row count. New
 * templates share one INSERT, reached in three ways: Insert() takes a number chosen beforehand,
 * Create() searches one and copies in the record type's initial page, and AddWithNote() stores a
 * ready note and searches again when its number was taken.
 */
#include "main/workstation/TemplateStore.h"

#include "main/workstation/OwnerScope.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace velmora {

QString TemplateStore::ListSql() {
  return "SELECT TempletNo, TempletName, TempletType, Page, HsName, xb, nl, CreateDate, xm, zyh, zyks, zzys "
         "FROM KV_Templet WHERE HoldOperator = :holder";
}

// Reference templates are picked by their mark alone, so there is no :holder to bind here; the
// columns are the same as in ListSql().
QString TemplateStore::ReferenceListSql() {
  return "SELECT TempletNo, TempletName, TempletType, Page, HsName, xb, nl, CreateDate, xm, zyh, zyks, zzys "
         "FROM KV_Templet WHERE Flag = '1'";
}

QString TemplateStore::PanelListSql() {
  return "SELECT TempletName, TempletType, CreateDate, TempletNo FROM KV_Templet WHERE HoldOperator = :holder";
}

TemplateRow TemplateStore::Row(const QString& number) {
  platform::Query row(connection_);
  row.SetSql(
      "SELECT TempletNo, TempletName, TempletType, TempletNote, Operator, HoldOperator FROM KV_Templet "
      "WHERE TempletNo = :number");
  row.Bind("number", number);
  row.Open();
  // An unknown number gives a default row with found false and empty texts, so test found before
  // using the rest.
  if (row.Eof()) return {};
  // The values follow the member order of TemplateRow, where creator comes before holder; both are
  // QString, so a swap would still compile.
  return {true,
          row.Text("TempletNo"),
          row.Text("TempletName"),
          row.Text("TempletType"),
          row.Text("TempletNote"),
          row.Text("Operator"),
          row.Text("HoldOperator")};
}

int TemplateStore::SetNote(const QString& number, const QString& mime) {
  return connection_.Execute("UPDATE KV_Templet SET TempletNote = :note WHERE TempletNo = :number",
                      {{":note", mime}, {":number", number}});
}

int TemplateStore::Delete(const QString& number) {
  return connection_.Execute("DELETE FROM KV_Templet WHERE TempletNo = :number", {{":number", number}});
}

// A new type leaves TempletNote as it is: the initial page of that type is not copied in, unlike
// in Create().
int TemplateStore::Rename(const QString& number, const QString& name, const QString& type) {
  return connection_.Execute("UPDATE KV_Templet SET TempletName = :name, TempletType = :type WHERE TempletNo = :number",
                      {{":name", name}, {":type", type}, {":number", number}});
}

namespace {

// The creator lands in Operator and the holder in HoldOperator, the column the owner lists filter
// on.
void InsertTemplateRow(platform::Connection& connection, const QString& number, const QString& name,
                       const QString& type, const QString& holder, const QString& creator, const QDateTime& moment,
                       const QString& note) {
  connection.Execute(
      "INSERT INTO KV_Templet (TempletNo, TempletName, TempletType, TempletNote, Operator, HoldOperator, "
      "CreateDate) VALUES (:number, :name, :type, :note, :operator, :holder, :created)",
      {{":number", number}, {":name", name}, {":type", type}, {":note", note}, {":operator", creator},
       {":holder", holder}, {":created", ClockDateTimeText(moment)}});
}

}  // namespace

void TemplateStore::Insert(const QString& number, const QString& name, const QString& type, const QString& holder,
                           const QString& creator, const QDateTime& moment) {
  InsertTemplateRow(connection_, number, name, type, holder, creator, moment, kNoContent);
}

QString TemplateStore::AddWithNote(const QString& name, const QString& type, const QString& holder,
                                   const QString& creator, const QDateTime& moment, const QString& note) {
  // The number is looked for as the row is written. Two workstations writing in the same instant both find it
  // free; the table's unique number then refuses the second, which takes the next free one. The document goes
  // in with the row, so no later statement by number can reach a row of someone else.
  constexpr int kTries = 3;
  for (int attempt = 1;; ++attempt) {
    const QString number = FreeClockRowNumber(connection_, "KV_Templet", "TempletNo", moment);
    try {
      InsertTemplateRow(connection_, number, name, type, holder, creator, moment, note);
      return number;
    } catch (const platform::DbError&) {
      // Another round needs a try left, no open transaction and a row that now has this number,
      // which marks the failure as a collision. With kTries at 3, the third failure is thrown on
      // to the caller. The transaction test stands before Row() because PostgreSQL refuses further
      // statements in a transaction after one has failed.
      if (attempt >= kTries || connection_.InTransaction() || !Row(number).found) throw;
    }
  }
}

QString TemplateStore::Create(const QString& name, const QString& type, const QString& holder,
                              const QString& creator, const QDateTime& moment) {
  const QString number = FreeClockRowNumber(connection_, "KV_Templet", "TempletNo", moment);
  // The row and its initial page belong to one transaction, so both take effect with the one
  // Commit().
  platform::Transaction transaction(connection_);
  Insert(number, name, type, holder, creator, moment);
  // EXISTS keeps the note "无内容" for an unknown type, where the subquery alone would yield NULL and
  // overwrite it. LIMIT 1 holds the subquery to one value when several rows share a MedType.
  connection_.Execute(
      "UPDATE KV_Templet SET TempletNote = (SELECT m.InitialPage FROM KV_MedType m "
      "WHERE m.MedType = KV_Templet.TempletType LIMIT 1) "
      "WHERE TempletNo = :number AND EXISTS (SELECT 1 FROM KV_MedType m WHERE m.MedType = KV_Templet.TempletType)",
      {{":number", number}});
  transaction.Commit();
  return number;
}

QStringList TemplateStore::RecordTypeNames() {
  platform::Query types(connection_);
  types.SetSql("SELECT MedType FROM KV_MedType ORDER BY AutoNo");
  types.Open();
  QStringList names;
  for (auto& rows = types.Rows(); !rows.Eof(); rows.Next()) names << rows.Trimmed("MedType");
  return names;
}

// Create() copies the page into the template, so a change here reaches only templates created
// afterwards.
int TemplateStore::SetInitialPage(const QString& medId, const QString& medType, const QString& mime) {
  return connection_.Execute(
      "UPDATE KV_MedType SET InitialPage = :page WHERE TRIM(MedId) = :id AND TRIM(MedType) = :type",
      {{":page", mime}, {":id", medId.trimmed()}, {":type", medType.trimmed()}});
}

int TemplateStore::DeleteRecordType(const QString& medId, const QString& medType) {
  return connection_.Execute("DELETE FROM KV_MedType WHERE TRIM(MedId) = :id AND TRIM(MedType) = :type",
                             {{":id", medId.trimmed()}, {":type", medType.trimmed()}});
}

}  // namespace velmora
