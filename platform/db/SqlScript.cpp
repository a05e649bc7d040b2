/*
 * Cuts a script into single statements and executes them in order on one connection. The splitter
 * walks the text once, tracking open quotes, dropping comments and asking at each semicolon
 * whether a trigger body is still open. A failing statement stops the run before the commit.
 */
#include "platform/db/SqlScript.h"

#include <QFile>
#include <QRegularExpression>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace platform {

namespace {

// A trigger with a body (CREATE TRIGGER … BEGIN stmt; … END) holds semicolons of its own: it ends only at the
// ";" after the "END" that follows its last statement's ";".
bool InsideTriggerBody(const QString& text) {
  static const QRegularExpression trigger(
      R"(^\s*CREATE\s+(TEMP\s+|TEMPORARY\s+)?TRIGGER\b.*\bBEGIN\b)",
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  // The text tested stops before the current semicolon. In "BEGIN UPDATE t SET a = 1; END;" the
  // first test sees no END and goes on; the second sees "; END" and lets the statement finish.
  static const QRegularExpression bodyEnd(R"(;\s*END\s*$)", QRegularExpression::CaseInsensitiveOption);
  return trigger.match(text).hasMatch() && !bodyEnd.match(text).hasMatch();
}

}  // namespace

QStringList SplitSqlScript(const QString& script) {
  QStringList statements;
  QString current;
  QChar quote;
  for (qsizetype i = 0; i < script.size(); ++i) {
    const QChar c = script[i];
    // A doubled quote, as in 'it''s', closes the text and opens it again at once, so it needs no
    // case of its own.
    if (!quote.isNull()) {
      current += c;
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
      while (i < script.size() && script[i] != '\n') ++i;
      // The line break stands in for the comment, so the words on either side do not run together.
      current += '\n';
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    if (c == ';' && !InsideTriggerBody(current)) {
      if (!current.trimmed().isEmpty()) statements << current.trimmed();
      current.clear();
      continue;
    }
    current += c;
  }
  // The last statement may lack its semicolon.
  if (!current.trimmed().isEmpty()) statements << current.trimmed();
  return statements;
}

void RunSqlScript(Connection& connection, const QString& script) {
  std::optional<Transaction> transaction;
  if (!connection.InTransaction()) transaction.emplace(connection);
  for (const QString& statement : SplitSqlScript(script)) {
    try {
      connection.Execute(statement);
    } catch (const DbError& error) {
      throw DbError(error.Message() + "\n" + statement.section('\n', 0, 0));
    }
  }
  if (transaction) transaction->Commit();
}

void RunSqlScriptFile(Connection& connection, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw DbError(QString("cannot read %1: %2").arg(path, file.errorString()));
  RunSqlScript(connection, QString::fromUtf8(file.readAll()));
}

}  // namespace platform
