#pragma once
// The combined query's data side: the four sources it runs over (patients in hospital, discharged patients,
// archived record documents, transfers), their condition fields and shown columns, the conditions the user puts
// together, and the one statement built from them. Column names, operators and joiners come from the fixed lists
// here; every typed value is a bound text parameter.

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/db/Connection.h"

namespace velmora {

enum class QuerySourceKind { InHospital, Discharged, ArchivedRecords, Transfers };

// The source named by the main window's QuerySource: "KV_PatBasInf", "KV_PatBasInfOut", "出院病历查询",
// "KV_PatSwith"; nothing for any other text.
std::optional<QuerySourceKind> QuerySourceFromText(const QString& text);

// The condition fields the source offers, in their order.
QStringList ConditionFields(QuerySourceKind source);
// The output fields offered for patients in hospital.
QStringList OutputFields();
// "=", ">", "<", "<>", ">=", "<=", "包含".
const QStringList& ConditionOperators();
// "并且", "或者".
const QStringList& ConditionJoiners();
inline const QString kContainsOperator = QStringLiteral("包含");

struct QueryCondition {
  QString field;
  QString op;
  QString value;   // trimmed, never empty
  QString joiner;  // empty for a condition added to an empty list
};

// The line of the condition list: the first as "field op 'value'", every later one as
// "  joiner field  op 'value'"; with 包含 the value shows between "%" signs.
QString ConditionLineText(const QueryCondition& condition, bool first);

// A field, operator or joiner outside the fixed lists.
class QueryBuildError : public std::runtime_error {
 public:
  explicit QueryBuildError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct CombinedStatement {
  QString sql;
  platform::Bindings bindings;
  // Rows of one page for a source listed a page at a time (0: every row at once). The statement asks for one
  // row more than a page, which tells whether a further page follows.
  int pageRows = 0;
  // A result field after the shown ones that is part of the page's order and not shown (empty: none).
  QString hiddenKeyField;
};

// The discharged patients, the archived record documents and the transfers are the hospital's whole history,
// which grows every day: their lists come a page at a time, the newest first, and the form fetches the next page
// on request. The discharged patients and the transfers come by their 序号; the archived records by their
// admission's 序号 (the newest admission first) and within it by their own. The patients in hospital are listed
// whole.
inline constexpr int kQueryPageRows = 50;
bool ListedByPage(QuerySourceKind source);

// The archived records' hidden result field: the 序号 of the record's admission.
inline const QString kAdmissionNumberField = QStringLiteral("admission_no");  // lower case: as both engines name it

// Where a further page starts: below the last row shown, in the list's order.
struct PageStart {
  qlonglong number = 0;     // the 序号 of the last row shown
  qlonglong admission = 0;  // archived records: the 序号 of that row's admission
};

// The statement of a query on the engine `engine`: the source's columns (for patients in hospital with output
// fields chosen: only those, in the order of the output-field list, each named by its field), tables (for archived
// records: the records with their archived admission, the diagnoses read from the admission), the conditions in
// list order (AND for 并且, OR for 或者, the first condition's joiner unused) combined by AND with the source's
// fixed archive-state filter. The result fields are named by their column titles (住院号, 序号, …).
// A source listed by page gives its first page, or with `after` the page that follows the row it names; with
// `whole` it gives every row of the list at once, in the list's order (what a print of the list holds).
CombinedStatement BuildCombinedQuery(platform::DbKind engine, QuerySourceKind source,
                                     const std::vector<QueryCondition>& conditions,
                                     const QStringList& outputFields = {},
                                     std::optional<PageStart> after = std::nullopt, bool whole = false);

}  // namespace velmora
