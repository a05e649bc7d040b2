/*
 * Supplies the rows and values that the order prints are built from. For prescriptions and
 * treatment sheets the caller runs CreatePrintTable, then AppendPrintRow per chosen line, then
 * OpenPrintTable; the three must share one connection, because the table is temporary and other
 * connections cannot see it. Order sheets skip that table and read the order lines joined with the
 * patient's registration, through a database function on PostgreSQL and through OrderSheetSelect
 * otherwise.
 */
#include "main/patients/OrderPrinting.h"

#include <QVariant>

#include "main/workstation/TForm_ZCYYMC.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace velmora::patients {
namespace {

const QStringList kPrintColumns = {"PatId", "yzlr", "zxpl", "ycjl", "jldw", "ytyl", "yldw", "yyfs", "kzys", "lrsj"};

// The rows KV_Print_CQ and KV_Print_LS return; :patid is the in-patient number. Kept in step with the functions
// of the PostgreSQL schema.
QString OrderSheetSelect(OrderKind kind) {
  const QString lineColumns = kind == OrderKind::LongTerm
                                  ? "o.tzsjys, o.tzys, o.tzhs, o.tzsjhs, o.zhzxsj"
                                  : "o.zxsj, o.psjg";
  // The LEFT JOIN keeps order lines whose patient has no registration row. COALESCE around Age and
  // AgeUnit is needed because joining text with NULL gives NULL: an age of '45' without a unit
  // still prints as '45'. A blank BedName falls back to BedNumber.
  return "SELECT o.Patid, p.PatName, p.Sex, TRIM(COALESCE(p.Age, '')) || TRIM(COALESCE(p.AgeUnit, '')) AS Age, "
         "p.MedOffice, COALESCE(NULLIF(TRIM(p.BedName), ''), p.BedNumber) AS BedName, o.zyzh, o.fyzh, o.kssj, "
         "o.yzlx, o.yzlr, o.ycjl, o.jldw, o.yyfs, o.zxpl, o.ytyl, o.yldw, o.fzbz, o.kzys, o.gzhs, " +
         lineColumns + " FROM " + OrderTable(kind) +
         " o LEFT JOIN KV_PatBasInf p ON p.PatId = o.Patid WHERE o.Patid = :patid ORDER BY o.zyzh, o.fyzh";
}

}  // namespace

QString PrescriptionTemplate(PrescriptionSheet sheet) {
  return sheet == PrescriptionSheet::Prescription ? QStringLiteral("W_住院处方.rmf") : QStringLiteral("W_治疗单.rmf");
}

QString OrderSheetTemplate(OrderKind kind) {
  return kind == OrderKind::LongTerm ? QStringLiteral("W_长期医嘱单.rmf") : QStringLiteral("W_临时医嘱单.rmf");
}

void CreatePrintTable(platform::Connection& connection) {
  connection.Open();
  const bool postgres = connection.Kind() == platform::DbKind::PostgreSQL;
  // The schema prefix limits the drop to the connection's own temporary table; without it a
  // permanent table of the same name could be dropped.
  connection.Execute(QString("DROP TABLE IF EXISTS ") + (postgres ? "pg_temp." : "temp.") + kPrintTable);
  // On PostgreSQL numeric(12, 3) rounds to three decimals, so 0.12345 is stored as 0.123, and
  // leaves nine digits before the point.
  const QString number = postgres ? "numeric(12, 3)" : "REAL";
  connection.Execute(connection.SqlDialect().CreateTemporaryTable() + " " + kPrintTable +
                     " (PatId varchar(10) NOT NULL, yzlr text, zxpl text, ycjl " + number +
                     ", jldw text, ytyl " + number + ", yldw text, yyfs text, kzys text, lrsj text)");
}

void AppendPrintRow(platform::Connection& connection, const platform::RecordSet& lines, int row) {
  QStringList names;
  platform::Bindings values;
  for (const QString& column : kPrintColumns) {
    names << ":" + column;
    const QString source = column == "PatId" ? "Patid" : column;
    QVariant value = lines.ValueAt(row, source);
    // The number is bound as text even if the data set delivers it as a numeric value, to match
    // the varchar column. The dose and the daily amount keep the type they were read with.
    if (column == "PatId" || (value.typeId() == QMetaType::QString && column != "ycjl" && column != "ytyl"))
      value = value.toString();
    values.emplace_back(":" + column, value);
  }
  connection.Execute("INSERT INTO " + kPrintTable + " (" + kPrintColumns.join(", ") + ") VALUES (" +
                         names.join(", ") + ")",
                     values);
}

void OpenPrintTable(platform::Query& query) {
  query.SetSql("SELECT " + kPrintColumns.join(", ") + " FROM " + kPrintTable);
  query.Open();
}

void OpenOrderSheetRows(platform::Query& query, OrderKind kind, const QString& patId) {
  platform::Connection& connection = query.GetConnection();
  connection.Open();
  if (connection.Kind() == platform::DbKind::PostgreSQL)
    query.SetSql(QString("SELECT * FROM ") + (kind == OrderKind::LongTerm ? "KV_Print_CQ" : "KV_Print_LS") +
                 "(:patid)");
  else
    query.SetSql(OrderSheetSelect(kind));
  query.Bind("patid", patId);
  query.Open();
}

QString HospitalNameForReports() {
  // Without a registered name the heading names no hospital: "院" alone would stand above the sheet's title.
  const QString stored = TForm_ZCYYMC::StoredName();
  return stored.trimmed().isEmpty() ? QString() : TForm_ZCYYMC::DisplayName(stored);
}

}  // namespace velmora::patients
