#pragma once
// What the order prints hand to the report engine.
//
// Prescriptions and treatment sheets: the lines chosen in the order workstation are copied into a table private
// to the connection (KV_CQYZ_Print, made anew for every print) which the report reads, with the patient's header
// values and the hospital name as report variables. Order sheets: the group bracket marks are written first, then
// the sheet reads the patient's lines with the registration columns through KV_Print_CQ (long-term) or
// KV_Print_LS (temporary): functions of the database on PostgreSQL; on SQLite, which keeps no procedures, the
// same statement runs here.

#include <QString>

#include "main/patients/OrderModel.h"

namespace platform {
class Connection;
class Query;
class RecordSet;
}  // namespace platform

namespace velmora::patients {

enum class PrescriptionSheet { Prescription, TreatmentSheet };
// "W_住院处方.rmf" or "W_治疗单.rmf".
QString PrescriptionTemplate(PrescriptionSheet sheet);
// "W_长期医嘱单.rmf" or "W_临时医嘱单.rmf".
QString OrderSheetTemplate(OrderKind kind);

// The print table of the prescriptions and treatment sheets, private to the connection. Its columns are those
// of the order lines: PatId, yzlr, zxpl, ycjl, jldw, ytyl, yldw, yyfs, kzys, lrsj. The whole order content and
// the daily amount with its decimals are kept.
inline const QString kPrintTable = QStringLiteral("KV_CQYZ_Print");
// Drops the connection's print table if it has one and makes it anew, empty.
void CreatePrintTable(platform::Connection& connection);
// Appends the print columns of one order line (a row of the workstation's data set).
void AppendPrintRow(platform::Connection& connection, const platform::RecordSet& lines, int row);
// Opens the print table's rows.
void OpenPrintTable(platform::Query& query);

// Opens the order sheet's rows of an in-patient number: every line of every admission by group and line, with
// Patid, PatName, Sex, Age (with its unit), MedOffice and BedName of the registration.
void OpenOrderSheetRows(platform::Query& query, OrderKind kind, const QString& patId);

// The hospital name as the hospital-name dialog shows it (the report variable yymc); empty while no name is
// registered.
QString HospitalNameForReports();

}  // namespace velmora::patients
