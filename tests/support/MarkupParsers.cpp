/*
 * Checks markup by handing it to an external parser in a temporary file and collecting what the
 * parser prints. Both kinds of check go through RunOnFile, which reports its own failures as text
 * in the same result. Empty output therefore means that the parser ran, exited with zero and
 * printed nothing.
 */
#include "tests/support/MarkupParsers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include "tests/support/TestEnvironment.h"

namespace velmora::test {
namespace {

// Runs the program on a temporary file holding the bytes; standard output and error together.
std::string RunOnFile(const QString& program, const QStringList& before, const QStringList& after,
                      const std::string& bytes) {
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/markup-XXXXXX"));
  if (!file.open()) return "cannot write a temporary file";
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Closing flushes the buffered bytes, so the parser reads the whole text; the file itself stays
  // until `file` is destroyed on return.
  file.close();
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, before + QStringList{file.fileName()} + after);
  if (!process.waitForStarted() || !process.waitForFinished(-1)) return "cannot run " + program.toStdString();
  const std::string output = process.readAll().toStdString();
  if (process.exitStatus() != QProcess::NormalExit) return "the parser crashed: " + output;
  // An empty answer counts as clean markup, so a silent failure needs words of its own.
  if (process.exitCode() != 0 && output.empty()) return "the parser failed without a word";
  return output;
}

}  // namespace

std::string XmlLintErrors(const std::string& bytes) {
  return RunOnFile(QStringLiteral("xmllint"), {QStringLiteral("--noout")}, {}, bytes);
}

std::vector<std::string> Html5Errors(const std::string& bytes, bool fragment, const std::string& encoding) {
  const QString script = QString::fromStdString(SourceRoot() + "/tests/support/html5_errors.py");
  QStringList after{QStringLiteral("--encoding"), QString::fromStdString(encoding)};
  if (fragment) after << QStringLiteral("--fragment");
  // The system's python3, where the distribution's html5lib is installed.
  const std::string output = RunOnFile(QStringLiteral("/usr/bin/python3"), {script}, after, bytes);
  std::vector<std::string> errors;
  // Skipping empty parts keeps the output's final newline from counting as an error.
  for (const QString& line : QString::fromStdString(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    errors.push_back(line.toStdString());
  }
  return errors;
}

std::vector<std::string> Html5ErrorsBesidesDoctype(const std::string& bytes, const std::string& encoding) {
  std::vector<std::string> errors = Html5Errors(bytes, false, encoding);
  // Matches the end of the entry because the position varies: "1:6
  // expected-doctype-but-got-start-tag" is dropped.
  std::erase_if(errors, [](const std::string& error) {
    return error.ends_with(" expected-doctype-but-got-start-tag");
  });
  return errors;
}

}  // namespace velmora::test
