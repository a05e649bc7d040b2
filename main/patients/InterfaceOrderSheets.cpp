/*
 * Reads order sheets and past admission dates from the interface database. The sheet openers
 * choose a procedure name and pass it with its parameters to OpenInterfaceProcedure, which checks
 * the names, builds the statement for the engine in use, binds the values and opens the query. The
 * rows stay in the caller's query, while PastAdmissionDates uses its own and returns a list.
 */
#include "main/patients/InterfaceOrderSheets.h"

#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace velmora::patients {

namespace {

// Parameter names become bind names and SQLite column names: letters, digits and "_" only.
QString CheckedParameterName(const QString& name) {
  if (name.isEmpty()) throw std::invalid_argument("empty procedure parameter name");
  // isLetterOrNumber also accepts letters such as Chinese characters, so the limit of 128 is what
  // restricts names to ASCII.
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
      throw std::invalid_argument("bad procedure parameter name");
  return name;
}

}  // namespace

void OpenInterfaceProcedure(platform::Query& query, const QString& procedure, const ProcedureParameters& parameters) {
  platform::Connection& connection = query.GetConnection();
  connection.Open();  // the engine decides how the procedure is called
  QStringList binds;
  QStringList conditions;
  for (const auto& [name, value] : parameters) {
    const QString column = CheckedParameterName(name);
    // One loop fills both lists, of which the engine's branch uses one. For ZYH and RYRQ the call
    // form is "(:p_zyh, :p_ryrq)" and the view form "WHERE ZYH = :p_zyh AND RYRQ = :p_ryrq".
    binds << ":p_" + column.toLower();
    conditions << column + " = :p_" + column.toLower();
  }
  // The procedure name becomes part of the SQL text as well, so it must pass the same check.
  const QString checkedName = CheckedParameterName(procedure);
  if (connection.Kind() == platform::DbKind::PostgreSQL) {
    query.SetSql("SELECT * FROM " + checkedName + "(" + binds.join(", ") + ")");
  } else {
    query.SetSql("SELECT * FROM " + checkedName +
                 (conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND ")));
  }
  // The bind names must be formed as in the loop above, here without the colon.
  for (const auto& [name, value] : parameters) query.Bind("p_" + name.toLower(), value);
  query.Open();
}

QString InterfaceSheetTemplate(InterfaceSheet sheet) {
  return sheet == InterfaceSheet::LongTerm ? QStringLiteral("X_长期医嘱单.rmf") : QStringLiteral("X_临时医嘱单.rmf");
}

void OpenCurrentStaySheet(platform::Query& query, InterfaceSheet sheet, const QString& patId) {
  OpenInterfaceProcedure(query, sheet == InterfaceSheet::LongTerm ? "X_CQYZDY" : "X_LSYZDY", {{"ZYH", patId}});
}

void OpenPastStaySheet(platform::Query& query, InterfaceSheet sheet, const QString& patId, const QString& admission) {
  // PostgreSQL receives the values by position, so the in-patient number must stay ahead of the
  // admission date.
  OpenInterfaceProcedure(query, sheet == InterfaceSheet::LongTerm ? "X_CQYZDY_CY" : "X_LSYZDY_CY",
                         {{"ZYH", patId}, {"RYRQ", admission}});
}

QStringList PastAdmissionDates(platform::Connection& connection, const QString& patId) {
  platform::Query query(connection);
  query.SetSql("SELECT DISTINCT \"入院日期\" FROM ys_cqyz_cy WHERE \"住院号\" = :zyh");
  query.Bind("zyh", patId);
  query.Open();
  QStringList dates;
  for (auto& row = query.Rows(); !row.Eof(); row.Next()) dates << row.Text("入院日期");
  return dates;
}

}  // namespace velmora::patients
