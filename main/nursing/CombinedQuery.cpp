#include "main/nursing/CombinedQuery.h"

#include <QMap>

#include "platform/db/Dialect.h"

namespace velmora {
namespace {

struct Column {
  const char* expression;
  const char* title;
};

// The shown columns of each source, in order, named by their titles.
const std::vector<Column> kPatientColumns = {
    {"PatNo", "序号"},         {"PatId", "住院号"},         {"InDate", "入院日期"},  {"PatName", "病人姓名"},
    {"Sex", "性别"},           {"Age", "年龄"},             {"MainNarrative", "主诉"}, {"Folk", "民族"},
    {"DetailedAddress", "详细住址"}, {"Occupation", "职业"}, {"MedOffice", "住院科室"}, {"MainDoctor", "主治医师"},
    {"WorkAddress", "工作单位"}, {"Operator", "操作员"},     {"Marriage", "婚姻"},     {"BedName", "床号"}};

// The diagnoses of an archived admission, each without trailing blanks, joined by two blanks.
const char* const kDiagnosisText =
    "RTRIM(COALESCE(o.Diagnosis1, '')) || '  ' || RTRIM(COALESCE(o.Diagnosis2, '')) || '  ' || "
    "RTRIM(COALESCE(o.Diagnosis3, '')) || '  ' || RTRIM(COALESCE(o.Diagnosis4, ''))";

// The archived admission `o` of the record `m`.
const char* const kAdmissionOfRecord = "o.PatId = m.PatId AND o.InDate = m.InDate";

const std::vector<Column> kArchivedColumns = {
    {"m.PatNo", "序号"},       {"m.PatId", "住院号"},      {"m.PatName", "病人姓名"},
    {"m.MedType", "病历类型"}, {"m.InDate", "入院日期"},   {"m.Operator", "操作员"},
    {"m.MainDoctor", "主治医师"}, {"m.PigeonholeDT", "归档时间"}, {"m.MainNarrative", "主诉"}};

const std::vector<Column> kTransferColumns = {
    {"PatNo", "序号"},          {"PatId", "住院号"},          {"PatName", "姓名"},
    {"Sex", "性别"},            {"Age", "年龄"},              {"SouMedOffice", "原住院科室"},
    {"SouMainDoctor", "原主治医师"}, {"DesMedOffice", "现住院科室"}, {"DesMainDoctor", "现主治医师"}};

// Condition fields and their columns. 登记人员 (registering operator) is the admission's Operator, the column
// that registration fills with the registering user.
const QMap<QString, QString>& FieldColumns() {
  static const QMap<QString, QString> columns = {
      {"住院号", "PatId"},          {"入院日期", "InDate"},     {"姓名", "PatName"},       {"性别", "Sex"},
      {"年龄", "Age"},              {"民族", "Folk"},           {"籍贯", "Native"},        {"职业", "Occupation"},
      {"婚姻", "Marriage"},         {"住院科室", "MedOffice"},  {"主治医师", "MainDoctor"}, {"床位", "BedName"},
      {"工作单位", "WorkAddress"},  {"家庭住址", "FamAddress"}, {"登记时间", "RegDate"},   {"登记人员", "Operator"},
      {"操作员", "Operator"},       {"主诉", "MainNarrative"},  {"归档时间", "PigeonholeDT"},
      {"原科室", "SouMedOffice"},   {"原医师", "SouMainDoctor"}, {"现科室", "DesMedOffice"},
      {"现医师", "DesMainDoctor"}};
  return columns;
}

const QMap<QString, QString>& ArchivedFieldColumns() {
  static const QMap<QString, QString> columns = {
      {"住 院 号", "o.PatId"},          {"姓 名", "o.PatName"},          {"病 历 类 型", "m.MedType"},
      {"入 院 日 期", "o.InDate"},      {"操 作 员", "m.Operator"},      {"主 诉", "m.MainNarrative"},
      {"诊 断", QString("(%1)").arg(QString::fromUtf8(kDiagnosisText))}, {"主 治 医 师", "m.MainDoctor"},
      {"归 档 时 间", "m.PigeonholeDT"}};
  return columns;
}

const QStringList kInHospitalFields = {"住院号", "入院日期", "姓名", "性别", "年龄", "民族", "籍贯", "职业",
                                       "婚姻", "住院科室", "主治医师", "床位", "工作单位", "家庭住址",
                                       "登记时间", "操作员", "主诉"};

QString ColumnOfField(QuerySourceKind source, const QString& field) {
  const QMap<QString, QString>& columns =
      source == QuerySourceKind::ArchivedRecords ? ArchivedFieldColumns() : FieldColumns();
  if (!ConditionFields(source).contains(field) || !columns.contains(field))
    throw QueryBuildError(QString("查询条件的字段“%1”不在字段列表中").arg(field));
  return columns.value(field);
}

QString ComparisonOperator(const QString& op) {
  if (op == kContainsOperator) return "LIKE";
  if (!ConditionOperators().contains(op)) throw QueryBuildError(QString("未知的关系“%1”").arg(op));
  return op;
}

QString SelectList(const std::vector<Column>& columns) {
  QStringList items;
  for (const Column& column : columns)
    items << QString("%1 AS %2").arg(QString::fromUtf8(column.expression), QString::fromUtf8(column.title));
  return items.join(", ");
}

QString OutputSelectList(const QStringList& outputFields) {
  QStringList items;
  for (const QString& field : OutputFields()) {  // the list's order, not the order of ticking
    if (!outputFields.contains(field)) continue;
    items << QString("%1 AS %2").arg(FieldColumns().value(field), field);
  }
  for (const QString& field : outputFields)
    if (!OutputFields().contains(field)) throw QueryBuildError(QString("输出字段“%1”不在字段列表中").arg(field));
  return items.join(", ");
}

// Whether a condition column is the archived record's own (`m`) rather than its admission's.
bool IsRecordColumn(const QString& column) { return column.startsWith("m."); }

// The conditions as one group: "(c1 AND c2 OR c3)", each value a parameter :v0, :v1, …, bound into `bindings`
// when given. With `admissionOnly` every condition on the archived record itself reads "1 = 1": the group then
// holds for every admission that has a record the whole group may hold for (no condition is negated), and
// narrows the admissions to go through without leaving one out.
QString ConditionGroup(QuerySourceKind source, const std::vector<QueryCondition>& conditions,
                       platform::Bindings* bindings, bool admissionOnly = false) {
  QString group;
  for (size_t i = 0; i < conditions.size(); ++i) {
    const QueryCondition& condition = conditions[i];
    if (i > 0) {
      if (condition.joiner == "并且") group += " AND ";
      else if (condition.joiner == "或者") group += " OR ";
      else throw QueryBuildError(QString("未知的连接词“%1”").arg(condition.joiner));
    }
    const QString parameter = QString(":v%1").arg(i);
    const QString column = ColumnOfField(source, condition.field);
    const QString comparison = ComparisonOperator(condition.op);
    const QString escape = condition.op == kContainsOperator ? platform::Dialect::LikeEscape() : QString();
    group += admissionOnly && IsRecordColumn(column) ? QString("1 = 1")
                                                     : QString("%1 %2 %3%4").arg(column, comparison, parameter, escape);
    const QString value = condition.op == kContainsOperator ? platform::Dialect::ContainsPattern(condition.value)
                                                            : condition.value;
    if (bindings) bindings->emplace_back(parameter, QVariant(value));
  }
  return "(" + group + ")";
}

// The archived records with their archived admission, the newest admission first and within it the newest record.
// A name, an in-patient number or another condition on the admission finds the admissions by their index in the
// list's order and stops at the page's end. On PostgreSQL each admission's records are looked up on their own (a
// lateral subquery): as a join, the planner takes PatId and InDate for independent, expects a handful of rows
// from the whole archive and reads every admission of the name, or the whole archive, for one page.
CombinedStatement ArchivedRecordsStatement(platform::DbKind engine, const std::vector<QueryCondition>& conditions,
                                           std::optional<PageStart> after, bool whole) {
  CombinedStatement statement;
  statement.pageRows = whole ? 0 : kQueryPageRows;
  if (whole) after.reset();
  statement.hiddenKeyField = kAdmissionNumberField;
  const auto groupOf = [&conditions](platform::Bindings* bindings, bool admissionOnly) {
    return conditions.empty() ? QString("(1 = 1)")
                              : ConditionGroup(QuerySourceKind::ArchivedRecords, conditions, bindings, admissionOnly);
  };
  const QString group = groupOf(&statement.bindings, false);
  QString admissionFilter;  // below the page's last admission
  QString recordFilter;     // below the page's last record within that admission
  if (after) {
    admissionFilter = " AND o.PatNo <= :admission";
    recordFilter = " AND (o.PatNo < :admission OR m.PatNo < :before)";
    statement.bindings.emplace_back(":admission", QVariant(after->admission));
    statement.bindings.emplace_back(":before", QVariant(after->number));
  }
  const QString select = SelectList(kArchivedColumns) + QString(", %1 AS 诊断, o.PatNo AS %2")
                                                           .arg(QString::fromUtf8(kDiagnosisText), kAdmissionNumberField);
  if (engine == platform::DbKind::PostgreSQL) {
    QStringList recordColumns;
    for (const Column& column : kArchivedColumns) recordColumns << QString::fromUtf8(column.expression);
    // OFFSET 0 keeps the subquery on its own, looked up once per admission.
    statement.sql = QString("SELECT %1 FROM KV_PatBasInfOut o CROSS JOIN LATERAL (SELECT %2 FROM KV_MedNoteOut m "
                            "WHERE %3 AND %4%5 OFFSET 0) m WHERE %6%7")
                        .arg(select, recordColumns.join(", "), QString::fromUtf8(kAdmissionOfRecord), group,
                             recordFilter, groupOf(nullptr, true), admissionFilter);
  } else {
    statement.sql = QString("SELECT %1 FROM KV_PatBasInfOut o JOIN KV_MedNoteOut m ON %2 WHERE %3%4%5")
                        .arg(select, QString::fromUtf8(kAdmissionOfRecord), group, admissionFilter, recordFilter);
  }
  statement.sql += " ORDER BY o.PatNo DESC, m.PatNo DESC";
  if (statement.pageRows > 0) statement.sql += QString(" LIMIT %1").arg(statement.pageRows + 1);
  return statement;
}

}  // namespace

std::optional<QuerySourceKind> QuerySourceFromText(const QString& text) {
  if (text == "KV_PatBasInf") return QuerySourceKind::InHospital;
  if (text == "KV_PatBasInfOut") return QuerySourceKind::Discharged;
  if (text == "出院病历查询") return QuerySourceKind::ArchivedRecords;
  if (text == "KV_PatSwith") return QuerySourceKind::Transfers;
  return std::nullopt;
}

QStringList ConditionFields(QuerySourceKind source) {
  switch (source) {
    case QuerySourceKind::InHospital:
      return kInHospitalFields;
    case QuerySourceKind::Discharged:
      return {"住院号", "入院日期", "姓名", "性别", "年龄", "民族", "籍贯", "职业", "婚姻", "住院科室",
              "主治医师", "床位", "工作单位", "家庭住址", "登记时间", "登记人员", "操作员", "主诉", "归档时间"};
    case QuerySourceKind::ArchivedRecords:
      return {"住 院 号", "姓 名", "病 历 类 型", "入 院 日 期", "操 作 员", "主 诉", "诊 断", "主 治 医 师",
              "归 档 时 间"};
    case QuerySourceKind::Transfers:
      return {"住院号", "姓名", "性别", "年龄", "原科室", "原医师", "现科室", "现医师"};
  }
  return {};
}

QStringList OutputFields() { return kInHospitalFields; }

const QStringList& ConditionOperators() {
  static const QStringList operators = {"=", ">", "<", "<>", ">=", "<=", kContainsOperator};
  return operators;
}

const QStringList& ConditionJoiners() {
  static const QStringList joiners = {"并且", "或者"};
  return joiners;
}

QString ConditionLineText(const QueryCondition& condition, bool first) {
  const QString value = condition.op == kContainsOperator ? "%" + condition.value + "%" : condition.value;
  const QString quoted = "'" + value + "'";
  if (first) return condition.field + " " + condition.op + " " + quoted;
  return "  " + condition.joiner + " " + condition.field + "  " + condition.op + " " + quoted;
}

bool ListedByPage(QuerySourceKind source) {
  return source == QuerySourceKind::Discharged || source == QuerySourceKind::ArchivedRecords ||
         source == QuerySourceKind::Transfers;
}

CombinedStatement BuildCombinedQuery(platform::DbKind engine, QuerySourceKind source,
                                     const std::vector<QueryCondition>& conditions, const QStringList& outputFields,
                                     std::optional<PageStart> after, bool whole) {
  if (source == QuerySourceKind::ArchivedRecords) return ArchivedRecordsStatement(engine, conditions, after, whole);
  CombinedStatement statement;
  QString select;
  QString from;
  QString fixedFilter;
  QString order;
  switch (source) {
    case QuerySourceKind::InHospital:
      if (!outputFields.isEmpty()) {
        select = OutputSelectList(outputFields);  // rows of every archive state
      } else {
        select = SelectList(kPatientColumns);
        fixedFilter = "PigeonholeTag = '0'";
      }
      from = "KV_PatBasInf";
      order = "PatNo";
      break;
    case QuerySourceKind::Discharged:
      select = SelectList(kPatientColumns);
      from = "KV_PatBasInf";
      fixedFilter = "PigeonholeTag = '9'";
      break;
    case QuerySourceKind::Transfers:
      select = SelectList(kTransferColumns);
      from = "KV_PatSwith";
      break;
    case QuerySourceKind::ArchivedRecords:
      break;
  }
  QString where;
  if (!conditions.empty()) where = ConditionGroup(source, conditions, &statement.bindings);
  if (ListedByPage(source)) {
    statement.pageRows = whole ? 0 : kQueryPageRows;
    order = "PatNo DESC";  // newest first, a page at a time
    if (after && !whole) {
      fixedFilter += QString(fixedFilter.isEmpty() ? "" : " AND ") + "PatNo < :before";
      statement.bindings.emplace_back(":before", QVariant(after->number));
    }
  }
  if (!fixedFilter.isEmpty()) where = where.isEmpty() ? fixedFilter : where + " AND " + fixedFilter;
  statement.sql = "SELECT " + select + " FROM " + from;
  if (!where.isEmpty()) statement.sql += " WHERE " + where;
  statement.sql += " ORDER BY " + order;
  if (statement.pageRows > 0) statement.sql += QString(" LIMIT %1").arg(statement.pageRows + 1);
  return statement;
}

}  // namespace velmora
