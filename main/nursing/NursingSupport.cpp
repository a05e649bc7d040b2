#include "main/nursing/NursingSupport.h"

namespace velmora {

int StrToInt(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw ConversionError(QString("“%1”不是有效的整数值").arg(text));
  return value;
}

namespace {

QString NormalisedDateText(const QString& text) {
  QString normalised = text.trimmed();
  normalised.replace('/', '-').replace('T', ' ');
  return normalised;
}

QDate DateAlone(const QString& normalised) {
  for (const char* format : {"yyyy-MM-dd", "yyyy-M-d"}) {
    const QDate date = QDate::fromString(normalised, QString::fromLatin1(format));
    if (date.isValid()) return date;
  }
  return {};
}

}  // namespace

QDateTime ParseDateTime(const QString& text) {
  const QString normalised = NormalisedDateText(text);
  for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm", "yyyy-M-d h:mm:ss",
                             "yyyy-M-d h:mm"}) {
    const QDateTime value = QDateTime::fromString(normalised, QString::fromLatin1(format));
    if (value.isValid()) return value;
  }
  const QDate date = DateAlone(normalised);
  return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

QDate ParseDate(const QString& text) {
  // A text without a time of day (the usual case: the chart's reading dates) matches none of the forms with one,
  // so it is read as a date at once instead of after trying them; each try costs a local-time conversion.
  if (!text.contains(':')) return DateAlone(NormalisedDateText(text));
  const QDateTime value = ParseDateTime(text);
  return value.isValid() ? value.date() : QDate();
}

QDateTime StrToDateTime(const QString& text) {
  const QDateTime value = ParseDateTime(text);
  if (!value.isValid()) throw ConversionError(QString("“%1”不是有效的日期时间").arg(text));
  return value;
}

QString DateTimeText(const QDateTime& value) { return value.toString("yyyy-MM-dd hh:mm:ss"); }
QString DateText(const QDate& value) { return value.toString("yyyy-MM-dd"); }
QString NowText() { return DateTimeText(QDateTime::currentDateTime()); }

bool OperatorLevelBelowMainDoctor(const QString& operatorLevel, const QString& mainDoctorLevel) {
  const int operatorValue = StrToInt(operatorLevel);
  const int doctorValue = StrToInt(mainDoctorLevel);
  return operatorValue < doctorValue;
}

}  // namespace velmora
