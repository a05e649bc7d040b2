#pragma once
// Running a statement with bound values on a Qt query; the shared step of Connection and Query.

#include <QSqlQuery>
#include <atomic>

#include "platform/db/Connection.h"

namespace platform::detail {

// Prepares `sql` (a statement without bindings runs unprepared), binds every value by name (":name"; a null text binds as an empty text, an invalid QVariant
// as NULL) and executes. Throws DbError with the database's message on failure.
void PrepareAndRun(QSqlQuery& query, const QString& sql, const Bindings& bindings);
// Counts every statement run (Connection::StatementsRun).
extern std::atomic<quint64> g_statementsRun;

// A value as the callers read it: a database NULL of any type becomes the invalid QVariant, so that it reads as
// an empty text (a typed null would read as "0" or "false" on some drivers).
inline QVariant Normalized(const QVariant& value) { return value.isNull() ? QVariant() : value; }

}  // namespace platform::detail
