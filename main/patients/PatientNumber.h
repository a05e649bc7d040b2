#pragma once
// In-patient numbers: the keys the number fields accept, the settings that decide whether numbers are typed or
// allocated, the counter "当前住院号" and the registration of a new admission under a typed or allocated number.

#include <QChar>
#include <QString>
#include <stdexcept>

#include "main/patients/AdmissionRecord.h"

namespace platform {
class Connection;
}

namespace velmora::patients {

// A text that should be a whole number is not one. The text says so as the conversion failure does.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const QString& text);
};

// The settings of KV_System that registration reads.
inline const QString kAutoPatIdSetting = QStringLiteral("是否自动生成住院号");
inline const QString kCurrentPatIdSetting = QStringLiteral("当前住院号");

// A character the number field accepts besides Backspace and Enter: a digit or a letter A to Z, a to z.
bool IsPatIdCharacter(QChar c);

// The trimmed Parameter of the KV_System row `type`; empty when there is no such row.
QString SystemParameter(platform::Connection& connection, const QString& type);
// "是否自动生成住院号" is "是".
bool AutomaticPatIds(platform::Connection& connection);

// The padding of the transfer and archive forms: while numbers have a fixed length (PatIdLenLimited "是") and
// the text is shorter than PatIdLength, it is trimmed and one "0" is put in front.
QString PadTrimmedPatId(const QString& typed);

// The number after `counter` (trimmed, read as a whole number), in decimal, left-padded with "0" to `length`
// characters (no padding for 0; a longer number is not cut). ConversionError when `counter` is no whole number.
QString NextPatId(const QString& counter, int length);

// Registering a new admission. Each registration takes the counter row's lock first, so registrations of several
// workstations follow one another; the insert and the counter update are one transaction.
class Registration {
 public:
  enum class Outcome { Registered, AlreadyRegistered };

  Registration(platform::Connection& connection, int patIdLength)
      : connection_(connection), patIdLength_(patIdLength) {}

  // The number the next automatic registration would get (for showing). ConversionError as NextPatId.
  QString PeekNextPatId();
  // Inserts `record` under its own PatId (typed mode). AlreadyRegistered, and nothing written, when the number
  // has an admission.
  Outcome RegisterTyped(const AdmissionRecord& record);
  // Inserts `record` under the next number of the counter and moves the counter there; a number that already
  // has an admission is passed over. Returns the number used. ConversionError when the counter is no number.
  QString RegisterAutomatic(AdmissionRecord record);

 private:
  void LockCounter();
  platform::Connection& connection_;
  int patIdLength_;
};

}  // namespace velmora::patients
