#pragma once
// What the order forms' grids and entry fields share: grids that show chosen fields of a query in their own
// order and titles (two grids may show one query differently), lists filtered in memory without a new query,
// and the key rule of the numeric entry fields.

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <vector>

class QTableView;

namespace platform {
class RecordSet;
class RecordSetModel;
}  // namespace platform

namespace velmora::patients {

struct ShownField {
  QString field;
  QString caption;
};

// Shows only `fields` of the rows in `view`, in the order given and titled with their captions; the other
// fields stay hidden. Call again after the rows were opened anew.
void ArrangeColumns(QTableView* view, platform::RecordSetModel& model, const platform::RecordSet& rows,
                    const std::vector<ShownField>& fields);

// The record-set row of a view's current row (through any filter), or -1 when the view has no current row.
int CurrentSourceRow(const QTableView* view);
// Makes `row` (a row of the view's own model) current, on the first shown field, without selecting it.
void SetCurrentViewRow(QTableView* view, int row);

// A list filtered in memory: the rows where one of some columns contains a text (letter case ignored), or the
// rows where one column equals a value. No filter: every row.
class RowFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void FilterContains(std::vector<int> columns, const QString& text);
  void FilterEquals(int column, const QString& value);
  void ClearFilter();
  bool IsFiltered() const { return mode_ != Mode::None; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  enum class Mode { None, Contains, Equals };
  Mode mode_ = Mode::None;
  std::vector<int> columns_;
  QString text_;
};

// True when every character of the text takes one byte in the code page (no Chinese character).
bool IsSingleByteText(const QString& text);

// The key rule of the dose and amount fields: digits, one decimal point, Backspace ('\b') and Enter ('\r');
// with the caret after the decimal point and three characters already behind it, only Backspace.
bool AcceptsNumericKey(const QString& text, int caret, QChar key);

}  // namespace velmora::patients
