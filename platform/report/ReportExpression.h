#pragma once
// The text of a report object: literal text with expressions in square brackets.
//
//   "第 [#page] 页"           a built-in value (page number)
//   "[xm]"                    a column of the current row, or a variable the caller answers
//   "[lrsj:yyyy-MM-dd hh:mm]" the same, formatted (dates and times by a date pattern, numbers by "0.00"/"0.##")
//   "[[" stands for a literal '['; a ']' outside an expression is literal.
//
// Expressions only name values: nothing in them is evaluated or run.

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace platform {

// Answers the value of a name; an invalid QVariant when the name is unknown (the expression then prints as
// empty text).
using ReportValueLookup = std::function<QVariant(const QString& name)>;

class ReportExpression {
 public:
  struct Segment {
    bool isValue = false;  // false: `text` is literal
    QString text;          // the literal text, or the name of the value
    QString format;        // the format after ':' (values only; may be empty)
  };

  ReportExpression() = default;

  // Splits `source` into literal text and value names. False with *error for an unterminated or empty
  // expression or a name longer than kMaxNameLength.
  static bool Parse(const QString& source, ReportExpression* out, QString* error);

  const std::vector<Segment>& Segments() const { return segments_; }
  bool IsEmpty() const { return segments_.empty(); }
  bool HasValues() const;
  // The text with every value looked up and formatted.
  QString Resolve(const ReportValueLookup& lookup) const;
  // Only the literal parts (what an empty row shows).
  QString LiteralText() const;

  static constexpr int kMaxNameLength = 128;

 private:
  std::vector<Segment> segments_;
};

// Formats one value: with an empty format as its text form (numbers without trailing zeros, dates as
// "yyyy-MM-dd", date-times as "yyyy-MM-dd hh:mm:ss"); a number format of '0' and '#' places ("0.000",
// "0.##", "#,##0.00") for numbers and number texts; any other format as a date pattern for dates, date-times
// and texts in ISO form. A value the format does not fit prints as its text form.
QString FormatReportValue(const QVariant& value, const QString& format);

}  // namespace platform
