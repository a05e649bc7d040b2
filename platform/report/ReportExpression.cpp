/*
 * Splits the text of a report object into literal and value segments, and later joins them again
 * with each value looked up and formatted. Parse is the one place that builds segments; Resolve
 * walks them in order and passes each value through FormatReportValue. That function decides from
 * the characters of the format whether it is a number or a date pattern, and falls back to the
 * plain text of the value when the two do not match.
 */
#include "platform/report/ReportExpression.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Empty literals are dropped, so two expressions side by side leave no empty segment between them,
// and a literal after a literal joins it.
void AppendLiteral(std::vector<ReportExpression::Segment>& segments, const QString& text) {
  if (text.isEmpty()) return;
  if (!segments.empty() && !segments.back().isValue) {
    segments.back().text += text;
    return;
  }
  segments.push_back({false, text, {}});
}

// A number format has at least one '0' or '#', at most one point, and otherwise just commas.
// "#,##0.00" passes, while "yyyy-MM-dd" fails at its first letter and is treated as a date
// pattern.
bool IsNumberFormat(const QString& format) {
  int points = 0;
  int places = 0;
  for (QChar c : format) {
    if (c == u'.') {
      ++points;
    } else if (c == u'0' || c == u'#') {
      ++places;
    } else if (c != u',') {
      return false;
    }
  }
  return points <= 1 && places > 0;
}

bool HasNonZeroDigit(const QString& text) {
  for (QChar c : text) {
    if (c >= u'1' && c <= u'9') return true;
  }
  return false;
}

QString NumberText(double value) {
  if (!std::isfinite(value)) return QString();
  // Below 1e15 a whole double converts to an integer exactly, so 3.0 prints as "3" and never in
  // exponent form.
  if (std::abs(value) < 1e15 && value == std::floor(value)) return QString::number(static_cast<long long>(value));
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as "0.3".
  return QString::number(value, 'g', 15);
}

// Expects bare digits without sign or point. A comma goes in wherever the number of digits left is
// a multiple of three: "1234567" gets one before the '2' and one before the '5'.
QString GroupThousands(const QString& digits) {
  QString out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += u',';
    out += digits[i];
  }
  return out;
}

constexpr int kMaxDecimals = 15;

// "0.000": three decimals; "0.##": up to two; "#,##0.00": thousands grouped, two decimals.
QString FormatNumber(double value, const QString& format) {
  const qsizetype point = format.indexOf(u'.');
  const QString decimals = point < 0 ? QString() : format.mid(point + 1);
  // Only the places after the point are counted. Required decimals take precedence over optional
  // ones within kMaxDecimals.
  const int fixed = std::min(static_cast<int>(decimals.count(u'0')), kMaxDecimals);
  const int optional = std::min(static_cast<int>(decimals.count(u'#')), kMaxDecimals - fixed);
  const bool grouped = format.left(point < 0 ? format.size() : point).contains(u',');
  // The absolute value is formatted and the sign added last, so grouping does not have to deal
  // with a minus.
  QString text = QString::number(std::abs(value), 'f', fixed + optional);
  if (optional > 0) {
    const qsizetype dot = text.indexOf(u'.');
    qsizetype keep = text.size();
    while (keep > dot + 1 + fixed && text[keep - 1] == u'0') --keep;
    // For "0.##", 1.5 becomes "1.50" and is cut to "1.5", while 2 becomes "2.00" and is cut back
    // to "2." and then "2".
    if (keep == dot + 1) --keep;  // no decimals left: drop the point too
    text.truncate(keep);
  }
  if (grouped) {
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    text = GroupThousands(whole) + (dot < 0 ? QString() : text.mid(dot));
  }
  // The sign depends on the rounded digits, so -0.001 with "0.00" prints "0.00" and not "-0.00".
  const bool negative = value < 0 && HasNonZeroDigit(text);
  return negative ? u'-' + text : text;
}

QDateTime DateTimeFromText(const QString& text) {
  static const char* const kForms[] = {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",
                                       "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd",
                                       "yyyy/M/d h:mm:ss",        "yyyy/M/d"};
  const QString trimmed = text.trimmed();
  for (const char* form : kForms) {
    // A form has to match the whole text, so "2024-03-05" fails the forms with a time and is read
    // by "yyyy-MM-dd" as midnight of that day.
    const QDateTime value = QDateTime::fromString(trimmed, QLatin1String(form));
    if (value.isValid()) return value;
  }
  return {};
}

QString FormatDate(const QVariant& value, const QString& format) {
  switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(format);
    case QMetaType::QTime: return value.toTime().toString(format);
    case QMetaType::QDateTime: return value.toDateTime().toString(format);
    default: break;
  }
  // Other types are read through their text form; an empty result tells FormatReportValue to print
  // the plain text instead.
  const QDateTime parsed = DateTimeFromText(value.toString());
  return parsed.isValid() ? parsed.toString(format) : QString();
}

// Use the number only when the result is true, since a failed conversion may still have written to
// it. Texts are read in the C locale, so "1,234" is not taken as a number.
bool ToNumber(const QVariant& value, double* number) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      *number = value.toDouble();
      return std::isfinite(*number);
    case QMetaType::QString: {
      bool ok = false;
      *number = value.toString().trimmed().toDouble(&ok);
      return ok && std::isfinite(*number);
    }
    default: return false;
  }
}

QString PlainText(const QVariant& value) {
  if (value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return NumberText(value.toDouble());
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default: return value.toString();
  }
}

}  // namespace

// Collects literal characters until an expression starts, then stores the literal followed by the
// value. The result is assigned at the end, so a failure leaves *out as it was. For example,
// "a[[b[x]" gives the literal "a[b" and the value "x".
bool ReportExpression::Parse(const QString& source, ReportExpression* out, QString* error) {
  std::vector<Segment> segments;
  QString literal;
  for (qsizetype i = 0; i < source.size(); ++i) {
    const QChar c = source[i];
    if (c != u'[') {
      literal += c;
      continue;
    }
    // The doubled bracket has to be tested before the search for ']', or "[[" would open an
    // expression.
    if (i + 1 < source.size() && source[i + 1] == u'[') {
      literal += u'[';
      ++i;
      continue;
    }
    const qsizetype close = source.indexOf(u']', i + 1);
    if (close < 0) {
      *error = QStringLiteral("an expression opened with '[' is not closed with ']'");
      return false;
    }
    const QString inside = source.mid(i + 1, close - i - 1);
    // The first colon ends the name, so a format may contain colons itself: "lrsj:yyyy-MM-dd
    // hh:mm" splits into "lrsj" and "yyyy-MM-dd hh:mm".
    const qsizetype colon = inside.indexOf(u':');
    const QString name = (colon < 0 ? inside : inside.left(colon)).trimmed();
    if (name.isEmpty()) {
      *error = QStringLiteral("an expression in '[' ']' names no value");
      return false;
    }
    if (name.size() > kMaxNameLength) {
      *error = QStringLiteral("a value name is longer than %1 characters").arg(kMaxNameLength);
      return false;
    }
    AppendLiteral(segments, literal);
    literal.clear();
    segments.push_back({true, name, colon < 0 ? QString() : inside.mid(colon + 1)});
    // The loop's increment then moves past the closing bracket.
    i = close;
  }
  // Text after the last expression is still waiting here.
  AppendLiteral(segments, literal);
  out->segments_ = std::move(segments);
  return true;
}

bool ReportExpression::HasValues() const {
  for (const Segment& s : segments_) {
    if (s.isValue) return true;
  }
  return false;
}

QString ReportExpression::Resolve(const ReportValueLookup& lookup) const {
  QString text;
  for (const Segment& s : segments_) {
    // Without a lookup function every value counts as unknown and adds no text.
    text += s.isValue ? FormatReportValue(lookup ? lookup(s.text) : QVariant(), s.format) : s.text;
  }
  return text;
}

QString ReportExpression::LiteralText() const {
  QString text;
  for (const Segment& s : segments_) {
    if (!s.isValue) text += s.text;
  }
  return text;
}

QString FormatReportValue(const QVariant& value, const QString& format) {
  if (!value.isValid() || value.isNull()) return QString();
  if (format.isEmpty()) return PlainText(value);
  if (IsNumberFormat(format)) {
    double number = 0;
    return ToNumber(value, &number) ? FormatNumber(number, format) : PlainText(value);
  }
  // An empty result means the value could not be read as a date, so its plain text is printed
  // rather than nothing.
  const QString dated = FormatDate(value, format);
  return dated.isEmpty() ? PlainText(value) : dated;
}

}  // namespace platform
