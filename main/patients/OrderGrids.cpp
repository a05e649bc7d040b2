/*
 * Lays out query results in table views and narrows their rows in memory. Column order and
 * visibility change in the view alone, so the record set keeps its own field order and code has to
 * translate between shown and stored positions. Rows need the same translation once a filter sits
 * between them. The filter's setters store a mode, columns and a text and then invalidate, after
 * which Qt asks filterAcceptsRow again.
 */
#include "main/patients/OrderGrids.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "platform/db/RecordSet.h"
#include "platform/db/RecordSetModel.h"

namespace velmora::patients {

void ArrangeColumns(QTableView* view, platform::RecordSetModel& model, const platform::RecordSet& rows,
                    const std::vector<ShownField>& fields) {
  QHeaderView* header = view->horizontalHeader();
  for (int column = 0; column < rows.FieldCount(); ++column) view->setColumnHidden(column, true);
  int position = 0;
  for (const ShownField& shown : fields) {
    const int column = rows.FieldIndex(shown.field);
    if (column < 0) continue;
    model.SetCaption(shown.field, shown.caption);
    view->setColumnHidden(column, false);
    // visualIndex is read afresh each time because an earlier move may have shifted this column. A
    // field the query lacks uses up no position.
    header->moveSection(header->visualIndex(column), position++);
  }
}

int CurrentSourceRow(const QTableView* view) {
  const QModelIndex current = view->currentIndex();
  if (!current.isValid()) return -1;
  if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(view->model()))
    return proxy->mapToSource(current).row();
  return current.row();
}

void SetCurrentViewRow(QTableView* view, int row) {
  QAbstractItemModel* model = view->model();
  if (!model || row < 0 || row >= model->rowCount()) return;
  const int column = view->horizontalHeader()->logicalIndex(0);
  // The cursor moves; what the operator selected stays as it is.
  view->selectionModel()->setCurrentIndex(model->index(row, column < 0 ? 0 : column), QItemSelectionModel::NoUpdate);
}

void RowFilter::FilterContains(std::vector<int> columns, const QString& text) {
  mode_ = Mode::Contains;
  columns_ = std::move(columns);
  text_ = text;
  invalidateFilter();
}

void RowFilter::FilterEquals(int column, const QString& value) {
  mode_ = Mode::Equals;
  columns_ = {column};
  text_ = value;
  invalidateFilter();
}

void RowFilter::ClearFilter() {
  mode_ = Mode::None;
  columns_.clear();
  text_.clear();
  invalidateFilter();
}

bool RowFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (mode_ == Mode::None) return true;
  const QAbstractItemModel* source = sourceModel();
  for (int column : columns_) {
    // Unknown columns such as -1 are skipped; if no valid column is left, the row is rejected.
    if (column < 0 || column >= source->columnCount(sourceParent)) continue;
    const QString value = source->index(sourceRow, column, sourceParent).data(Qt::EditRole).toString();
    if (mode_ == Mode::Equals ? value == text_ : value.contains(text_, Qt::CaseInsensitive)) return true;
  }
  return false;
}

bool IsSingleByteText(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 0x7F) return false;
  return true;
}

bool AcceptsNumericKey(const QString& text, int caret, QChar key) {
  const int point = text.indexOf('.');
  if (key == '\b') return true;
  // For "1.234" with the caret at 5, point is 1 and 5 - 1 - 1 = 3, so a digit is refused; with the
  // caret at 1 it passes.
  if (point >= 0 && caret > point && text.size() - point - 1 >= 3) return false;
  if (key == '\r') return true;
  if (key == '.') return point < 0;
  return key >= '0' && key <= '9';
}

}  // namespace velmora::patients
