/*
 * Holds the fixed description of the dictionary tables and turns an entry into its SELECT
 * statement. A tree node's text leads through DictionaryTableOf to an entry of the static list,
 * and DictionarySelect builds the SQL from that entry. Both lists are built on first use and are
 * constant afterwards.
 */
#include "main/patients/DictionaryTables.h"

namespace velmora::patients {
namespace {

// The node text serves as the column name and as the caption, so it must match the table's real
// column. The arguments start with the group, while the struct starts with the node. For 剂型 and
// KV_Jx the statement becomes "SELECT AutoNo, 代码, 剂型 FROM KV_Jx ORDER BY 代码".
DictionaryTable CodeTable(const QString& group, const QString& node, const QString& table) {
  return {node, group, table, {{"代码", "代码"}, {node, node}}, "代码"};
}

}  // namespace

const QStringList& DictionaryTreeTopNodes() {
  // 执行频率 and 用药方式 are table nodes themselves; the other three are group names, for which
  // DictionaryTableOf returns null.
  static const QStringList nodes = {"药品项目", "诊疗项目", "执行频率", "用药方式", "人员"};
  return nodes;
}

const QList<DictionaryTable>& DictionaryTables() {
  // Node texts must stay unique across the list, because DictionaryTableOf returns the first
  // match.
  static const QList<DictionaryTable> tables = [] {
    QList<DictionaryTable> all;
    all << CodeTable("药品项目", "进货包装", "KV_Bz") << CodeTable("药品项目", "零售单位", "KV_Dw")
        << CodeTable("药品项目", "剂量单位", "KV_jldw") << CodeTable("药品项目", "药品大类", "KV_Ypdl")
        << CodeTable("药品项目", "剂型", "KV_Jx") << CodeTable("药品项目", "医保分类", "KV_Ybfl")
        << CodeTable("药品项目", "农合分类", "KV_NHfl");
    all << DictionaryTable{kDrugNode,
                           "药品项目",
                           "KV_Yp",
                           {{"MedNumber", "药品编号"}, {"MedName", "药品名称"}, {"SecName", "别名"},
                            {"Pym", "拼音码"},         {"zdym", "自定义码"},     {"wbm", "五笔码"},
                            {"Medgg", "规格"},         {"bz", "进货包装"},       {"dw", "零售单位"},
                            {"jldw", "剂量单位"},      {"cfbl", "拆分比率"},     {"jcl", "加成率"},
                            {"grj", "购入价"},         {"lsj", "零售价"},        {"lsdj", "零售单价"},
                            {"dl", "药品大类"},        {"jx", "剂型"},           {"ybfl", "医保分类"},
                            {"nhfl", "农合分类"}},
                           "MedNumber"};
    all << DictionaryTable{kChargeItemNode,
                           "诊疗项目",
                           "KV_sfxm",
                           {{"sfdm", "代码"},   {"pym", "拼音码"},     {"zdym", "自定义码"}, {"xmdl", "项目大类"},
                            {"sfxm", "收费项目"}, {"dw", "单位"},       {"je", "金额"},       {"flag", "使用标志"},
                            {"Yblx", "医保类型"}, {"Hllx", "合疗类型"}, {"sm1", "说明1"},     {"sm2", "说明2"},
                            {"sm3", "说明3"}},
                           "sfdm"};
    all << CodeTable("诊疗项目", "项目大类", "KV_Xmdl") << CodeTable("诊疗项目", "医保类型", "KV_Yblx")
        << CodeTable("诊疗项目", "合疗类型", "KV_Hllx");
    // The empty group puts these two at the top level, and the empty column list makes
    // DictionarySelect read all columns.
    all << DictionaryTable{"执行频率", "", "KV_zxpl", {}, "代码"}
        << DictionaryTable{"用药方式", "", "KV_yyfs", {}, "代码"};
    all << DictionaryTable{"护士",
                           "人员",
                           "KV_Hs",
                           {{"代码", "代码"}, {"拼音码", "拼音码"}, {"自定义码", "自定义码"},
                            {"护士姓名", "护士姓名"}, {"护士科室", "护士科室"}},
                           "代码"};
    return all;
  }();
  return tables;
}

const DictionaryTable* DictionaryTableOf(const QString& node) {
  // The returned pointer refers to an element of the static list, so callers neither own nor free
  // it.
  for (const DictionaryTable& table : DictionaryTables())
    if (table.node == node) return &table;
  return nullptr;
}

QString DictionarySelect(const DictionaryTable& table) {
  // With no columns listed, the table's own column order applies.
  if (table.columns.isEmpty()) return "SELECT * FROM " + table.table + " ORDER BY " + table.orderBy;
  QStringList columns = {"AutoNo"};
  for (const DictionaryColumn& column : table.columns) columns << column.column;
  return "SELECT " + columns.join(", ") + " FROM " + table.table + " ORDER BY " + table.orderBy;
}

}  // namespace velmora::patients
