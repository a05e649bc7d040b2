/*
 * Works out in-patient numbers and writes new admissions under them. Both ways of registering open
 * a transaction, lock the counter row and only then look at existing admissions, so the check and
 * the insert belong together. Only the automatic way moves the counter.
 */
#include "main/patients/PatientNumber.h"

#include <limits>

#include "main/workstation/LoginGlobals.h"
#include "platform/db/Connection.h"

namespace velmora::patients {

ConversionError::ConversionError(const QString& text)
    : std::runtime_error(QString("'%1' is not a valid integer value").arg(text).toStdString()) {}

bool IsPatIdCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

QString PadTrimmedPatId(const QString& typed) {
  QString text = typed;
  if (PatIdLenLimited != "是") return text;
  while (text.size() < PatIdLength) text = "0" + text.trimmed();
  return text;
}

QString SystemParameter(platform::Connection& connection, const QString& type) {
  return connection.Scalar("SELECT Parameter FROM KV_System WHERE Type = :type", {{":type", type}})
      .toString()
      .trimmed();
}

bool AutomaticPatIds(platform::Connection& connection) {
  // A missing setting row reads as empty text and so counts as typed mode.
  return SystemParameter(connection, kAutoPatIdSetting) == "是";
}

QString NextPatId(const QString& counter, int length) {
  bool ok = false;
  const qlonglong value = counter.trimmed().toLongLong(&ok, 10);
  // Empty text fails here too, and the largest 64-bit value is refused because adding 1 would
  // overflow.
  if (!ok || value == std::numeric_limits<qlonglong>::max()) throw ConversionError(counter.trimmed());
  const QString next = QString::number(value + 1);
  // With length 6, "000099" is read as 99 and gives "000100".
  return length > 0 ? next.rightJustified(length, '0') : next;
}

QString Registration::PeekNextPatId() {
  // Takes no lock and does not skip numbers in use, so the number finally allocated can differ
  // from the one shown.
  return NextPatId(SystemParameter(connection_, kCurrentPatIdSetting), patIdLength_);
}

void Registration::LockCounter() {
  // Writes the value back unchanged just to hold the row's lock, which lasts only as long as the
  // caller's transaction.
  connection_.Execute("UPDATE KV_System SET Parameter = Parameter WHERE Type = :type",
                      {{":type", kCurrentPatIdSetting}});
}

Registration::Outcome Registration::RegisterTyped(const AdmissionRecord& record) {
  platform::Transaction transaction(connection_);
  LockCounter();
  AdmissionStore store(connection_);
  if (store.Exists(record.Value("PatId"))) return Outcome::AlreadyRegistered;
  store.Insert(record);
  transaction.Commit();
  return Outcome::Registered;
}

QString Registration::RegisterAutomatic(AdmissionRecord record) {
  platform::Transaction transaction(connection_);
  LockCounter();
  AdmissionStore store(connection_);
  // Must be read after the lock, or two workstations could start from the same counter. With
  // length 6, counter "000041" and "000042" already admitted, the loop settles on "000043", which
  // is also stored as the new counter.
  QString patId = NextPatId(SystemParameter(connection_, kCurrentPatIdSetting), patIdLength_);
  while (store.Exists(patId)) patId = NextPatId(patId, patIdLength_);
  record.Set("PatId", patId);
  store.Insert(record);
  connection_.Execute("UPDATE KV_System SET Parameter = :value WHERE Type = :type",
                      {{":value", patId}, {":type", kCurrentPatIdSetting}});
  transaction.Commit();
  return patId;
}

}  // namespace velmora::patients
