#pragma once
// An editing grid over one table in batch mode: a QTableView showing the rows of a query, whose additions,
// changes and deletions stay pending until Save() writes them all in one batch (Cancel() drops them, opening
// another statement or closing the form discards them). Fields that are not shown (the table's key) stay hidden.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "main/workstation/GridCells.h"
#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QAbstractItemDelegate;
class QTableView;

namespace velmora {

struct GridColumn {
  QString field;
  QString caption;
  int width = 0;          // 0: the view's default
  bool readOnly = false;
};

class BatchGrid {
 public:
  BatchGrid(platform::Connection& connection, QTableView* view);
  ~BatchGrid();

  // Opens `sql` (values bound from `bindings`) editable into `table` by its key `keyColumns` (empty: the table's
  // primary key); only `columns` are shown, in the query's order, with their captions. A failing statement throws.
  void Open(const QString& sql, const QString& table, const std::vector<GridColumn>& columns,
            const QStringList& keyColumns = {}, const platform::Bindings& bindings = {});
  // Opens `sql` (values bound from `bindings`) for reading only.
  void OpenReadOnly(const QString& sql, const std::vector<GridColumn>& columns,
                    const platform::Bindings& bindings = {});
  void Close();
  bool IsOpen() const { return open_; }

  // A delegate (owned by the view) for one shown field. The other fields edit in the grid's own cell editor.
  void SetDelegate(const QString& field, QAbstractItemDelegate* delegate);

  int RowCount() const;
  int CurrentRow() const;  // -1 when none
  void SetCurrentRow(int row);
  // Appends an empty row at the end, makes it current and gives the grid the keyboard.
  void Append();
  // Removes the current row from the grid (pending until Save); false when the grid has no rows.
  [[nodiscard]] bool DeleteCurrent();
  // Appends a row with values by field name (pending until Save).
  void AppendValues(const std::vector<std::pair<QString, QVariant>>& values);
  void Save();    // writes every pending change; throws on failure (the changes then stay pending)
  void Cancel();  // drops every pending change
  bool HasPendingChanges() const;

  QVariant Value(int row, const QString& field) const;
  void SetValue(int row, const QString& field, const QVariant& value);
  // The field shown in a view column.
  QString FieldAt(int column) const;

  platform::Query& Rows() { return *query_; }
  platform::RecordSetModel* Model() { return model_; }
  QTableView* View() { return view_; }

 private:
  void AppendRow();
  void Show(const std::vector<GridColumn>& columns, bool editable);

  platform::Connection& connection_;
  QTableView* view_;
  std::unique_ptr<platform::Query> query_;
  platform::RecordSetModel* model_ = nullptr;
  GridCellDelegate* cells_ = nullptr;
  bool open_ = false;
};

}  // namespace velmora
