#pragma once
// Running a script of SQL statements (the schema files): statements end with ";" outside quoted text;
// "--" comments run to the end of the line. Every statement runs inside one transaction (the caller's, when one
// is running), so a script either installs completely or leaves nothing behind.

#include <QString>
#include <QStringList>

namespace platform {

class Connection;

QStringList SplitSqlScript(const QString& script);
// Runs the statements of `script`; DbError (naming the failing statement's first line) on failure.
void RunSqlScript(Connection& connection, const QString& script);
// Reads a UTF-8 script file and runs it; DbError when the file cannot be read.
void RunSqlScriptFile(Connection& connection, const QString& path);

}  // namespace platform
