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

// The record documents whose admission is archived are read newest first from the index of 序号, the admission
// looked up for each record (EXISTS for the conditions, a subquery for the diagnoses of the rows shown): written
// as a join, PostgreSQL takes PatId and InDate for independent and expects a handful of rows from the whole
// archive, and then sorts every record of the condition, or of the whole archive, for one page.
const QString& ArchivedDiagnosisColumn() {
  static const QString column = QString("(SELECT %1 FROM KV_PatBasInfOut o WHERE %2 LIMIT 1)")
                                    .arg(QString::fromUtf8(kDiagnosisText), QString::fromUtf8(kAdmissionOfRecord));
  return column;
}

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

// The conditions as one group: "(c1 AND c2 OR c3)", each value a parameter :v0, :v1, ….
QString ConditionGroup(QuerySourceKind source, const std::vector<QueryCondition>& conditions,
                       platform::Bindings* bindings) {
  QString group;
  for (size_t i = 0; i < conditions.size(); ++i) {
    const QueryCondition& condition = conditions[i];
    if (i > 0) {
      if (condition.joiner == "并且") group += " AND ";
      else if (condition.joiner == "或者") group += " OR ";
      else throw QueryBuildError(QString("未知的连接词“%1”").arg(condition.joiner));
    }
    const QString parameter = QString(":v%1").arg(i);
    group += QString("%1 %2 %3").arg(ColumnOfField(source, condition.field), ComparisonOperator(condition.op),
                                     parameter);
    const QString value = condition.op == kContainsOperator ? platform::Dialect::ContainsPattern(condition.value)
                                                            : condition.value;
    bindings->emplace_back(parameter, QVariant(value));
  }
  return "(" + group + ")";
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

CombinedStatement BuildCombinedQuery(QuerySourceKind source, const std::vector<QueryCondition>& conditions,
                                     const QStringList& outputFields, std::optional<qlonglong> before) {
  CombinedStatement statement;
  QString select;
  QString from;
  QString fixedFilter;
  QString order;
  QString pageKey;  // the column of 序号, by which a source listed by page is ordered and continued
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
      pageKey = "PatNo";
      break;
    case QuerySourceKind::ArchivedRecords:
      select = SelectList(kArchivedColumns) + ", " + ArchivedDiagnosisColumn() + " AS 诊断";
      from = "KV_MedNoteOut m";
      pageKey = "m.PatNo";  // the record's 序号 (the admission has a PatNo of its own)
      break;
    case QuerySourceKind::Transfers:
      select = SelectList(kTransferColumns);
      from = "KV_PatSwith";
      pageKey = "PatNo";
      break;
  }
  QString where;
  if (!conditions.empty()) where = ConditionGroup(source, conditions, &statement.bindings);
  if (source == QuerySourceKind::ArchivedRecords) {
    // Records of an archived admission, the conditions (on the admission `o` and the record `m`) within.
    where = QString("EXISTS (SELECT 1 FROM KV_PatBasInfOut o WHERE %1%2)")
                .arg(QString::fromUtf8(kAdmissionOfRecord), where.isEmpty() ? QString() : " AND " + where);
  }
  if (ListedByPage(source)) {
    statement.pageRows = kQueryPageRows;
    order = pageKey + " DESC";  // newest first, a page at a time
    if (before) {
      fixedFilter += QString(fixedFilter.isEmpty() ? "%1 < :before" : " AND %1 < :before").arg(pageKey);
      statement.bindings.emplace_back(":before", QVariant(*before));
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
