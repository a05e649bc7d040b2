#pragma once
// The rows of a statement read once, front to back, without being kept: for callers that turn each row into
// something of their own as it comes (a tree, a card list) and need neither a cursor nor editing.
//
//   platform::RowReader rows(connection, "SELECT PatId, PatName FROM KV_PatBasInf WHERE MedOffice = :office",
//                            {{":office", office}});
//   const int patId = rows.RequireField("PatId");
//   while (rows.Next()) use(rows.Text(patId));
//
// Values go in as parameters, as with Query. Fields are found by name with letter case ignored (PostgreSQL
// reports unquoted names in lower case); a NULL of any column type reads as the invalid QVariant.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace platform {

class RowReader {
 public:
  // Runs the statement; DbError on failure.
  RowReader(Connection& connection, const QString& sql, const Bindings& bindings = {});

  const QStringList& FieldNames() const { return query_.FieldNames(); }
  int FieldIndex(const QString& name) const;    // -1 when missing
  int RequireField(const QString& name) const;  // DbError when missing

  // Moves to the next row (the first on the first call); false once the rows are done.
  bool Next() { return query_.Next(); }

  // Values of the current row by field index.
  QVariant Value(int field) const { return query_.Value(field); }
  QString Text(int field) const { return Value(field).toString(); }
  bool IsNull(int field) const { return query_.IsNull(field); }

 private:
  Statement query_;
};

}  // namespace platform
