#pragma once
// Helpers of the report tests: templates written into the program's "frx" folder, small data sets, questions
// about the ink of page pictures, and the text of PDF files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cmath>

#include "platform/report/Report.h"

namespace report_test {

// A template of version 1 with the given bands on an A4 page with 10 mm margins.
inline QByteArray TemplateText(const QString& bands, const QString& page = QStringLiteral(R"(<page paper="A4" margin="10"/>)")) {
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\" title=\"测试报表\">\n") +
          page + u'\n' + bands + QStringLiteral("\n</report>\n"))
      .toUtf8();
}

// Writes bytes as a file in the program's "frx" folder (created when missing) and returns its path.
inline QString WriteTemplateFile(const QString& name, const QByteArray& bytes) {
  const QString folder = platform::ReportTemplateFolder();
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
  return path;
}

// Rows numbered from 1: columns "xh" (the number) and "yzlr" ("医嘱<n>").
inline platform::ReportDataSet NumberedRows(int count) {
  std::vector<std::vector<QVariant>> rows;
  for (int i = 1; i <= count; ++i) rows.push_back({i, QStringLiteral("医嘱%1").arg(i)});
  return platform::ReportDataSet({QStringLiteral("xh"), QStringLiteral("yzlr")}, std::move(rows));
}

// Millimetres to pixels of a page picture at `dpi`.
inline int Pixels(double millimetres, int dpi) { return static_cast<int>(std::lround(millimetres * dpi / 25.4)); }
inline QRect PixelRect(double left, double top, double width, double height, int dpi) {
  return QRect(Pixels(left, dpi), Pixels(top, dpi), Pixels(width, dpi), Pixels(height, dpi));
}

inline bool IsInk(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 160; }

inline int CountInk(const QImage& image, const QRect& area) {
  int count = 0;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) count += IsInk(image, x, y) ? 1 : 0;
  }
  return count;
}

// The text pdftotext extracts from a PDF file (empty when it fails).
inline QString PdfText(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text without any white space (pdftotext may space out characters).
inline QString Squeezed(QString text) {
  text.remove(QChar(u' '));
  text.remove(QChar(u'\n'));
  text.remove(QChar(u'\f'));
  text.remove(QChar(u'\t'));
  return text;
}

}  // namespace report_test
