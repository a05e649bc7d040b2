/*
 * Checks how report texts with bracketed names are parsed and filled in, and how single values are
 * formatted. Parse splits the source into literal text and names with optional formats; Resolve
 * then asks a callback such as Values for each name.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include "platform/report/ReportExpression.h"

namespace {

using platform::FormatReportValue;
using platform::ReportExpression;

// Returns a text, a number and a date held as text; any other name gives an empty QVariant, which
// resolves to nothing.
QVariant Values(const QString& name) {
  if (name == u"xm") return QStringLiteral("张三");
  if (name == u"ycjl") return 0.25;
  if (name == u"lrsj") return QStringLiteral("2024-03-05 08:30:00");
  return {};
}

TEST(ReportExpressionTest, SubstitutesNamedValuesAndKeepsLiteralText) {
  // Spaces around a name are ignored, and the first colon ends it, so the format "yyyy-MM-dd
  // hh:mm" may contain another. "[[" stands for one literal bracket, so "[[xm]" gives "[xm]", and
  // a lone "]" is plain text.
  struct Case {
    const char16_t* source;
    const char16_t* resolved;
  } cases[] = {
      {u"姓名：[xm]", u"姓名：张三"},
      {u"[xm][xm]", u"张三张三"},
      {u"[ xm ]", u"张三"},
      {u"剂量[ycjl:0.000]g", u"剂量0.250g"},
      {u"[lrsj:yyyy-MM-dd hh:mm]", u"2024-03-05 08:30"},
      {u"未知[nothing]值", u"未知值"},
      {u"[[xm]", u"[xm]"},
      {u"a]b", u"a]b"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    ReportExpression expression;
    QString error;
    ASSERT_TRUE(ReportExpression::Parse(QString::fromUtf16(c.source), &expression, &error)) << error.toStdString();
    EXPECT_EQ(expression.Resolve(Values), QString::fromUtf16(c.resolved)) << QString::fromUtf16(c.source).toStdString();
  }
}

TEST(ReportExpressionTest, RefusesOpenOrEmptyExpressions) {
  // In turn: no closing bracket, nothing inside, a format without a name, and a closed expression
  // refused for its 200 characters.
  for (const QString& source : {QStringLiteral("[xm"), QStringLiteral("a [] b"), QStringLiteral("[:0.00]"),
                               QStringLiteral("[") + QString(200, u'x') + QStringLiteral("]")}) {
    ReportExpression expression;
    QString error;
    EXPECT_FALSE(ReportExpression::Parse(source, &expression, &error)) << source.toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(ReportExpressionTest, LiteralTextDropsTheValues) {
  ReportExpression expression;
  QString error;
  ASSERT_TRUE(ReportExpression::Parse(QStringLiteral("第[#page]页"), &expression, &error));
  EXPECT_TRUE(expression.HasValues());
  EXPECT_EQ(expression.LiteralText(), QStringLiteral("第页"));
}

TEST(ReportExpressionTest, FormatsNumbersDatesAndTexts) {
  // "0" forces a digit and "#" shows one only if needed, so 2.0 with "0.##" gives "2". A value
  // that rounds to zero loses its minus sign: -0.004 gives "0.00". Texts are formatted when they
  // read as a number or date, and otherwise come back unchanged, as "abc" does.
  struct Case {
    QVariant value;
    const char16_t* format;
    const char16_t* text;
  } cases[] = {
      {QVariant(), u"", u""},
      {QVariant(3.0), u"", u"3"},
      {QVariant(2.5), u"", u"2.5"},
      {QVariant(42), u"", u"42"},
      {QVariant(1.5), u"0.000", u"1.500"},
      {QVariant(1.5), u"0.##", u"1.5"},
      {QVariant(2.0), u"0.##", u"2"},
      {QVariant(-0.004), u"0.00", u"0.00"},
      {QVariant(-1.256), u"0.00", u"-1.26"},
      {QVariant(1234567.891), u"#,##0.00", u"1,234,567.89"},
      {QVariant(QStringLiteral("12.5")), u"0.0", u"12.5"},
      {QVariant(QStringLiteral("abc")), u"0.0", u"abc"},
      {QVariant(QDate(2024, 1, 9)), u"", u"2024-01-09"},
      {QVariant(QDate(2024, 1, 9)), u"yyyy年M月d日", u"2024年1月9日"},
      {QVariant(QDateTime(QDate(2024, 1, 9), QTime(7, 5, 0))), u"", u"2024-01-09 07:05:00"},
      {QVariant(QStringLiteral("2024-01-09T07:05:00")), u"MM-dd hh:mm", u"01-09 07:05"},
      {QVariant(QStringLiteral("not a date")), u"yyyy", u"not a date"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatReportValue(c.value, QString::fromUtf16(c.format)), QString::fromUtf16(c.text))
        << c.value.toString().toStdString() << " / " << QString::fromUtf16(c.format).toStdString();
  }
}

}  // namespace
