/*
 * Computes ages in whole years and parses dates strictly, from dashed text or from an identity
 * number.
 */
#include "main/patients/AgeCalculation.h"

#include <cmath>

namespace velmora::patients {

int WholeYearsBetween(const QDate& birth, const QDateTime& now) {
  // Counted from midnight of the birth date: 10958 days / 365.25 = 30.001, truncated to 30.
  const double days = static_cast<double>(QDateTime(birth, QTime(0, 0)).msecsTo(now)) / 86400000.0;
  return static_cast<int>(std::trunc(days / 365.25));
}

namespace {

std::optional<int> Digits(const QString& text) {
  // Rejects signs and blanks that toInt would accept. Empty text passes as 0, so DateFromText
  // tests for empty parts itself.
  for (const QChar c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return text.toInt();
}

}  // namespace

std::optional<QDate> BirthDateFromIdNumber(const QString& idNumber) {
  if (idNumber.size() != 18) return std::nullopt;
  return DateFromText(idNumber.mid(6, 4) + "-" + idNumber.mid(10, 2) + "-" + idNumber.mid(12, 2));
}

std::optional<QDate> DateFromText(const QString& text) {
  const QStringList parts = text.trimmed().split('-');
  if (parts.size() != 3) return std::nullopt;
  const auto year = Digits(parts[0]), month = Digits(parts[1]), day = Digits(parts[2]);
  if (!year || !month || !day || parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty()) return std::nullopt;
  const QDate date(*year, *month, *day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

}  // namespace velmora::patients
