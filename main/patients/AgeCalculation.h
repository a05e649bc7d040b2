#pragma once
// Ages of the patient forms: whole years between a birth date and now (the days divided by 365.25, truncated),
// and the birth date that an 18-character resident identity number spells.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace velmora::patients {

// Whole years from the start of `birth` to `now`.
int WholeYearsBetween(const QDate& birth, const QDateTime& now);
// Characters 7 to 14 of an 18-character identity number as year, month and day; nothing when the number has
// another length or these characters are no valid date.
std::optional<QDate> BirthDateFromIdNumber(const QString& idNumber);
// A "yyyy-mm-dd" text as a date; nothing when it is no valid date.
std::optional<QDate> DateFromText(const QString& text);

}  // namespace velmora::patients
