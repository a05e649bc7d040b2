/*
 * Runs one statement on construction and passes its rows on as they are stepped through, with
 * field names resolved to indexes that callers can look up once before the loop.
 */
#include "platform/db/RowReader.h"

#include "platform/db/DbError.h"

namespace platform {

RowReader::RowReader(Connection& connection, const QString& sql, const Bindings& bindings)
    : query_(connection, sql) {
  query_.Run(bindings);
}

int RowReader::FieldIndex(const QString& name) const {
  // The exact spelling goes first, so it wins over an earlier field that differs only in case.
  const qsizetype exact = FieldNames().indexOf(name);
  if (exact >= 0) return static_cast<int>(exact);
  const QString wanted = name.trimmed();
  for (int i = 0; i < FieldNames().size(); ++i)
    if (FieldNames()[i].compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int RowReader::RequireField(const QString& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw DbError(QString("没有找到字段“%1”").arg(name));
  return index;
}


}  // namespace platform
