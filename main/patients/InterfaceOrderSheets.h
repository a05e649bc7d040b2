#pragma once
// What the order-sheet forms of the interface database (接口, the login's connection ADOConnection_JK) read.
//
// The interface database supplies the sheets through its procedures X_CQYZDY / X_LSYZDY (parameter @ZYH, the
// in-patient number) and X_CQYZDY_CY / X_LSYZDY_CY (@ZYH and @RYRQ, the admission date), and the admissions of
// past stays through the view ys_cqyz_cy (columns 住院号 and 入院日期). On PostgreSQL a procedure is a function
// returning rows, called with its parameters in the order given. SQLite keeps no procedures: there the interface
// database has a view of the procedure's name that carries each parameter as a column (ZYH, RYRQ), and the rows
// whose parameter columns equal the values are read. Values are always bound, never written into the statement.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace platform {
class Connection;
class Query;
}  // namespace platform

namespace velmora::patients {

// A procedure parameter: its name without "@" (matched without regard to case) and its value.
using ProcedureParameters = std::vector<std::pair<QString, QString>>;

// Opens the rows of the interface procedure `procedure` (one of the names above; never a typed name).
void OpenInterfaceProcedure(platform::Query& query, const QString& procedure, const ProcedureParameters& parameters);

enum class InterfaceSheet { LongTerm, Temporary };
// "X_长期医嘱单.rmf" or "X_临时医嘱单.rmf".
QString InterfaceSheetTemplate(InterfaceSheet sheet);
// The sheet of the current stay: X_CQYZDY or X_LSYZDY with @ZYH.
void OpenCurrentStaySheet(platform::Query& query, InterfaceSheet sheet, const QString& patId);
// The sheet of a past stay: X_CQYZDY_CY or X_LSYZDY_CY with @ZYH and @RYRQ.
void OpenPastStaySheet(platform::Query& query, InterfaceSheet sheet, const QString& patId, const QString& admission);
// The distinct admission dates (入院日期) of the in-patient number in the view ys_cqyz_cy, as the database
// returns them, in the order returned.
QStringList PastAdmissionDates(platform::Connection& connection, const QString& patId);

}  // namespace velmora::patients
