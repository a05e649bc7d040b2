/*
 * Lists a patient's record progress: a filter name and typed value become a kind code with its
 * text, the code picks the WHERE clause on KV_WorkSpeed, and a proxy model sorts and colours the
 * loaded rows. One table of kinds feeds the form's names, the codes and the column compared, so
 * these agree. The model keeps the sorted column and direction itself, because a second click on a
 * title has to reverse the first.
 */
#include "main/nursing/WorkSpeed.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include "main/workstation/GridCells.h"
#include "platform/db/Query.h"

namespace velmora {
namespace {

struct FilterKind {
  const char* name;
  const char* lx;
  const char* column;  // the column of KV_WorkSpeed the value is compared with
};

const FilterKind kFilterKinds[] = {{"主治医师", "2", "主治医师"},
                                   {"住院科室", "3", "住院科室"},
                                   {"住院号", "4", "住院号"},
                                   {"病历类型", "5", "病历类型"},
                                   {"是否超时", "6", "是否超时"}};

}  // namespace

const QStringList& WorkSpeedFilters() {
  static const QStringList filters = [] {
    QStringList names;
    for (const FilterKind& kind : kFilterKinds) names << QString::fromUtf8(kind.name);
    return names;
  }();
  return filters;
}

std::optional<WorkSpeedParameters> WorkSpeedParametersFor(const QString& filter, const QString& value) {
  const QString trimmed = value.trimmed();
  // Tested before the name, so an empty value gives the unfiltered defaults even for a filter name
  // outside the table.
  if (trimmed.isEmpty()) return WorkSpeedParameters{};
  for (const FilterKind& kind : kFilterKinds) {
    if (filter != QString::fromUtf8(kind.name)) continue;
    // An in-patient number the input method committed in full-width digits is the number typed.
    const bool number = QString::fromLatin1(kind.lx) == "4";
    return WorkSpeedParameters{QString::fromLatin1(kind.lx), number ? AsKeyboardText(trimmed).trimmed() : trimmed};
  }
  return std::nullopt;
}

void RunWorkSpeed(platform::Query& query, const WorkSpeedParameters& parameters) {
  const QString lx = parameters.lx.left(kWorkSpeedParameterLength);
  const QString srz = parameters.srz.left(kWorkSpeedParameterLength);
  QString filter;
  if (lx == "1") {
    filter.clear();
  } else {
    // A column name cannot be a bound parameter, so it comes from the constant table and just the
    // value is bound: lx "4" gives "住院号 = :SRZ".
    filter = "1 = 0";  // an unknown kind selects nothing
    for (const FilterKind& kind : kFilterKinds)
      if (lx == QString::fromLatin1(kind.lx)) filter = QString::fromUtf8(kind.column) + " = :SRZ";
  }
  QString sql = "SELECT * FROM KV_WorkSpeed";
  if (!filter.isEmpty()) sql += " WHERE " + filter;
  sql += " ORDER BY 住院号, 病历类型";
  query.SetSql(sql);
  // Kind "1" and unknown kinds leave no placeholder in the statement, so there is nothing to bind.
  if (filter.contains(":SRZ")) query.Bind(":SRZ", srz);
  query.Open();
}

WorkSpeedModel::WorkSpeedModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setDynamicSortFilter(false);
}

Qt::SortOrder WorkSpeedModel::SortBy(int column) {
  if (column == sortColumn_) {
    order_ = order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  } else {
    sortColumn_ = column;
    order_ = Qt::AscendingOrder;
  }
  sort(column, order_);
  return order_;
}

void WorkSpeedModel::ClearSort() {
  sortColumn_ = -1;
  order_ = Qt::AscendingOrder;
  // Column -1 makes the proxy return to the source model's row order.
  sort(-1);
}

bool WorkSpeedModel::IsOverdueRow(int row) const {
  for (int c = 0; c < columnCount(); ++c) {
    if (headerData(c, Qt::Horizontal).toString().compare(kOverdueColumn, Qt::CaseInsensitive) != 0) continue;
    return QSortFilterProxyModel::data(index(row, c)).toString().trimmed() == "是";
  }
  return false;
}

QVariant WorkSpeedModel::data(const QModelIndex& index, int role) const {
  // Cell texts are read through the base class, so the overdue test does not come back into this
  // override.
  if (role == Qt::BackgroundRole && index.isValid() && IsOverdueRow(index.row()))
    return QBrush(QGuiApplication::palette().color(QPalette::ToolTipBase));
  return QSortFilterProxyModel::data(index, role);
}

}  // namespace velmora
