#pragma once
// The find dialog of a grid (Ctrl+F): the text typed is looked for in the shown cells, row by row from the cell
// after the current one, letter case ignored; the cell found becomes current. Reaching the end without a match
// says so and leaves the current cell where it was.

#include <QDialog>

class QAbstractItemView;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velmora {

class GridFindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GridFindDialog(QTableView& grid, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;         // "查找内容:"
  QCheckBox* CheckBox1 = nullptr;     // "区分大小写"
  QPushButton* Button1 = nullptr;     // "查找下一个"
  QPushButton* Button2 = nullptr;     // "关闭"

  // Moves to the next cell holding the text; false (and the message) when none follows.
  bool FindNext();

 private:
  QTableView& grid_;
};

// Gives `grid` its find dialog on Ctrl+F.
void OfferFindDialog(QTableView* grid);

}  // namespace velmora
