#pragma once
// Small helpers the nursing forms share: the text-to-number and text-to-date conversions whose failures stop a
// command with the conversion error, the entry time stamp, and the rights test on the two levels of the
// working context.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace velmora {

// A text that is not the number or date a command needs. Its message is the one the user sees.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A whole number written as text (blanks around it allowed); ConversionError otherwise.
int StrToInt(const QString& text);
// Date and time texts as the database and the working context hold them: "yyyy-mm-dd hh:mm:ss",
// "yyyy-mm-dd hh:mm", "yyyy-mm-dd" (midnight), also with "/" between the date parts. Invalid when none fits.
QDateTime ParseDateTime(const QString& text);
QDate ParseDate(const QString& text);
// The same, throwing ConversionError for a text that is not a date and time.
QDateTime StrToDateTime(const QString& text);

QString DateTimeText(const QDateTime& value);  // "yyyy-mm-dd hh:mm:ss"
QString DateText(const QDate& value);          // "yyyy-mm-dd"
// The current time as "yyyy-mm-dd hh:mm:ss" (entry times of new rows).
QString NowText();

// True when the operator's level, read as a whole number, is below the main doctor's. ConversionError when
// either level is not a whole number.
bool OperatorLevelBelowMainDoctor(const QString& operatorLevel, const QString& mainDoctorLevel);

}  // namespace velmora
