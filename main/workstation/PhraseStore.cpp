/*
 * Reads and changes the phrase rows of KV_SmallTemplet and keeps the cipher out of its callers'
 * sight: text is enciphered on the way in and deciphered on the way out with the one key given at
 * construction. The two SQL methods only supply statements, whose values the caller binds. Single
 * phrases are addressed by xh, which Add returns for use in later calls.
 */
#include "main/workstation/PhraseStore.h"

#include "main/workstation/OwnerScope.h"
#include "main/workstation/PhraseCipher.h"
#include "platform/db/Query.h"

namespace velmora {
namespace {

QStringList DistinctTrimmed(platform::Connection& connection, const QString& sql, const QString& field) {
  platform::Query query(connection);
  query.SetSql(sql);
  query.Open();
  QStringList values;
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) {
    const QString value = rows.Trimmed(field);
    // DISTINCT compares the stored values, so names that differ only in outer blanks arrive as
    // separate rows and become equal after trimming. The list keeps the first of them.
    if (!values.contains(value)) values << value;
  }
  return values;
}

}  // namespace

// The connection is held by reference and must outlive the store; the key is the store's own copy.
PhraseStore::PhraseStore(platform::Connection& connection, QString key)
    : connection_(connection), key_(std::move(key)) {}

QString PhraseStore::OutlinesSql() {
  return "SELECT DISTINCT tgmc FROM KV_SmallTemplet WHERE HoldOperator = :holder ORDER BY tgmc";
}

QString PhraseStore::PhrasesSql(bool ofOneOwner) {
  return QString("SELECT tgmc, xmmc, HoldOperator, Operator, xh FROM KV_SmallTemplet WHERE tgmc = :outline") +
         (ofOneOwner ? " AND HoldOperator = :holder" : "") + " ORDER BY xh";
}

QStringList PhraseStore::AllOutlines() {
  return DistinctTrimmed(connection_, "SELECT DISTINCT tgmc FROM KV_SmallTemplet", "tgmc");
}

QStringList PhraseStore::AllItems() {
  return DistinctTrimmed(connection_, "SELECT DISTINCT xmmc FROM KV_SmallTemplet", "xmmc");
}

QString PhraseStore::Text(const QString& xh) {
  platform::Query row(connection_);
  row.SetSql("SELECT xmxxnr FROM KV_SmallTemplet WHERE xh = :xh");
  row.Bind("xh", xh);
  row.Open();
  // A missing row and a phrase with empty text both give an empty string; Exists tells them apart.
  if (row.Eof()) return QString();
  return FromStoredLineBreaks(DecryptPhraseText(row.Text("xmxxnr"), key_));
}

bool PhraseStore::Exists(const QString& xh) {
  return connection_.Scalar("SELECT COUNT(*) FROM KV_SmallTemplet WHERE xh = :xh", {{":xh", xh}}).toInt() > 0;
}

QString PhraseStore::Creator(const QString& xh) {
  return connection_.Scalar("SELECT Operator FROM KV_SmallTemplet WHERE xh = :xh", {{":xh", xh}}).toString();
}

QString PhraseStore::Encipher(const QString& text) const {
  // The line breaks must be converted before enciphering, because the hex text no longer shows
  // them. Text undoes the two steps in reverse order.
  return EncryptPhraseText(ToStoredLineBreaks(text), key_);
}

QString PhraseStore::Add(const QString& outline, const QString& item, const QString& text, const QString& holder,
                         const QString& operatorName, const QDateTime& moment) {
  const QString xh = FreeClockRowNumber(connection_, "KV_SmallTemplet", "xh", moment);
  connection_.Execute(
      "INSERT INTO KV_SmallTemplet (xh, tgmc, xmmc, xmxxnr, HoldOperator, Operator) "
      "VALUES (:xh, :outline, :item, :text, :holder, :operator)",
      {{":xh", xh},
       {":outline", outline},
       {":item", item},
       {":text", Encipher(text)},
       {":holder", holder},
       {":operator", operatorName}});
  return xh;
}

// Enciphering draws a new leading byte, so the stored value usually differs even when the text is
// the same; do not compare stored values to detect a change.
int PhraseStore::SetText(const QString& xh, const QString& text) {
  return connection_.Execute("UPDATE KV_SmallTemplet SET xmxxnr = :text WHERE xh = :xh",
                      {{":text", Encipher(text)}, {":xh", xh}});
}

int PhraseStore::Delete(const QString& xh) {
  return connection_.Execute("DELETE FROM KV_SmallTemplet WHERE xh = :xh", {{":xh", xh}});
}

}  // namespace velmora
