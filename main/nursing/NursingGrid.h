#pragma once
// The data grid of the nursing forms: a table view over a query's rows (platform::RecordSetModel) that behaves
// as the ward's grids do — Enter moves to the next column (staying on the last) instead of going down, the Down
// arrow is swallowed so that it never appends a row (unless the form asks for rows typed below the last one),
// titles with a bar ("体温|℃") are drawn as two lines, the
// first part above the second — with the editors the forms need: drop-down lists whose shown text may differ
// from the stored value, and masked text fields. Every editor leaves a cell that was only opened and left as it
// was; the other columns edit in the program's own cell editor (numbers keep their digits).

#include <QHeaderView>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <utility>
#include <vector>

#include "main/workstation/GridCells.h"

namespace platform {
class Query;
class RecordSetModel;
}

namespace velmora {

// A drop-down editor: each entry is shown as `first` and stored as `second`. Free typing is allowed when
// `editable` is set (the typed text is stored as it stands).
class PickListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using Entries = std::vector<std::pair<QString, QVariant>>;
  PickListDelegate(Entries entries, bool editable, QObject* parent);
  // Entries shown and stored the same.
  static Entries Plain(const QStringList& texts);

  const Entries& Items() const { return entries_; }
  QString displayText(const QVariant& value, const QLocale& locale) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  Entries entries_;
  bool editable_;
};

// A text editor with an input mask ("9999-99-99", "!90:00;1;_").
class MaskDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  MaskDelegate(QString mask, QObject* parent);
  const QString& Mask() const { return mask_; }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  QString mask_;
};

// Column titles "upper|lower" drawn on two lines.
class MultiTitleHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit MultiTitleHeader(QWidget* parent);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;
};

class NursingGrid : public QTableView {
  Q_OBJECT

 public:
  explicit NursingGrid(QWidget* parent = nullptr);

  // Binds the grid to a query's rows through its model (the model stays the caller's).
  void Bind(platform::Query& query, platform::RecordSetModel& model);
  platform::RecordSetModel* RecordModel() const;
  platform::Query* BoundQuery() const { return query_; }
  // The view column of a field of the query (letter case ignored); -1 when the query has no such field.
  int ColumnOf(const QString& field) const;
  void SetColumnDelegate(const QString& field, QAbstractItemDelegate* delegate);
  // A field edited as a number (`decimals` behind the point at most, -1: any); a refusal names `caption`.
  void SetNumberField(const QString& field, const QString& caption, int decimals = -1);
  // Removes every column delegate and number field (the grid's columns are bound anew).
  void ClearColumnDelegates();
  // Hides the fields that have no grid column.
  void HideFields(const QStringList& fields);
  // Writes an open cell editor into its row and closes it, so that a command sees what was typed.
  void PostEditor();
  // With an appender set, Down moves to the row below and, on the last row of an editable grid, runs the
  // appender, which adds the row the operator goes on typing into. Without one, Down is swallowed.
  void SetRowAppender(std::function<void()> appender) { appender_ = std::move(appender); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Enter moves to the next shown column of the row.
  void MoveToNextColumn();

  platform::Query* query_ = nullptr;
  GridCellDelegate* cells_ = nullptr;
  std::function<void()> appender_;
};

}  // namespace velmora
