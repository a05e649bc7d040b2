#include "platform/db/RowReader.h"

#include <QSqlRecord>

#include "platform/db/DbError.h"
#include "platform/db/SqlRun.h"

namespace platform {

RowReader::RowReader(Connection& connection, const QString& sql, const Bindings& bindings)
    : query_(connection.Database()) {
  query_.setForwardOnly(true);
  detail::PrepareAndRun(query_, sql, bindings);
  const QSqlRecord record = query_.record();
  for (int i = 0; i < record.count(); ++i) fields_ << record.fieldName(i);
}

int RowReader::FieldIndex(const QString& name) const {
  const qsizetype exact = fields_.indexOf(name);
  if (exact >= 0) return static_cast<int>(exact);
  const QString wanted = name.trimmed();
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int RowReader::RequireField(const QString& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw DbError(QString("没有找到字段“%1”").arg(name));
  return index;
}

QVariant RowReader::Value(int field) const { return detail::Normalized(query_.value(field)); }

}  // namespace platform
