#pragma once
// The tables of the drug and charge-item dictionary form, one per tree node: the code tables (代码 and the
// entry's text), the drug catalogue KV_Yp, the charge items KV_sfxm, the frequencies and routes, and the nurses.
// Each names its columns in grid order with their captions and the column it is ordered by. Every table has the
// auto-numbered key AutoNo, by which its grid writes rows back; the grid does not show it.

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::patients {

struct DictionaryColumn {
  QString column;   // as the table names it
  QString caption;  // the grid's title
};

struct DictionaryTable {
  QString node;     // the tree node that shows it
  QString group;    // its group node (empty for a single node)
  QString table;
  QList<DictionaryColumn> columns;  // empty: every column of the table
  QString orderBy;
};

// The groups and single nodes of the tree, in order.
const QStringList& DictionaryTreeTopNodes();
// Every table node, in tree order.
const QList<DictionaryTable>& DictionaryTables();
// The table of a node; null for a group node or an unknown text.
const DictionaryTable* DictionaryTableOf(const QString& node);
// The statement that loads a table: AutoNo first, then the columns, in the table's order.
QString DictionarySelect(const DictionaryTable& table);

inline const QString kDrugNode = QStringLiteral("药典");
inline const QString kChargeItemNode = QStringLiteral("收费项目");
inline const QString kNoNode = QStringLiteral("无项目");

}  // namespace velmora::patients
