/*
 * Searches a table view for a text and moves its current cell to the match. The current cell is
 * the sole record of how far the search has come, so pressing the button again goes on from the
 * last match, and clicking another cell restarts it from there. The dialog keeps a reference to
 * the grid, which must outlive it.
 */
#include "main/workstation/GridFind.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"

namespace velmora {

GridFindDialog::GridFindDialog(QTableView& grid, QWidget* parent) : QDialog(parent), grid_(grid) {
  setObjectName("GridFindDialog");
  setWindowTitle("查找");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel("查找内容:", this));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  line->addWidget(Edit1, 1);
  layout->addLayout(line);
  CheckBox1 = new QCheckBox("区分大小写", this);
  CheckBox1->setObjectName("CheckBox1");
  layout->addWidget(CheckBox1);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("查找下一个", this);
  Button1->setObjectName("Button1");
  // As the default button it also answers Enter in the text box.
  Button1->setDefault(true);
  Button2 = new QPushButton("关闭", this);
  Button2->setObjectName("Button2");
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool GridFindDialog::FindNext() {
  const QString wanted = Edit1->text();
  QAbstractItemModel* model = grid_.model();
  if (wanted.isEmpty() || !model) return false;
  const Qt::CaseSensitivity sensitivity = CheckBox1->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QModelIndex current = grid_.currentIndex();
  const int columns = model->columnCount();
  // Cells in the order they are shown, from the one after the current cell to the last.
  int row = current.isValid() ? current.row() : 0;
  // Counts in visual positions, because the header may show columns in another order than the
  // model has them. The + 1 steps past the current cell; without it the same match would be found
  // forever. With no current cell the search starts at the first one.
  int visual = current.isValid() ? grid_.horizontalHeader()->visualIndex(current.column()) + 1 : 0;
  // The starting position holds for the first row alone; later rows begin at visual position 0.
  for (; row < model->rowCount(); ++row, visual = 0) {
    if (grid_.isRowHidden(row)) continue;
    for (; visual < columns; ++visual) {
      const int column = grid_.horizontalHeader()->logicalIndex(visual);
      if (column < 0 || grid_.isColumnHidden(column)) continue;
      const QModelIndex cell = model->index(row, column);
      if (!cell.data(Qt::DisplayRole).toString().contains(wanted, sensitivity)) continue;
      grid_.setCurrentIndex(cell);
      grid_.scrollTo(cell);
      return true;
    }
  }
  // The search does not wrap round to the top.
  ShowHint(QString("找不到“%1”").arg(wanted), this);
  return false;
}

void OfferFindDialog(QTableView* grid) {
  auto* find = new QAction(grid);
  find->setShortcut(QKeySequence::Find);
  // The shortcut also works while a child such as an open cell editor has the focus, and grids
  // side by side in one window do not compete for it.
  find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  grid->addAction(find);
  QObject::connect(find, &QAction::triggered, grid, [grid] {
    // A new dialog is made for each opening, so the search text and the case box start out empty.
    GridFindDialog dialog(*grid, grid->window());
    ShowModal(dialog);
  });
}

}  // namespace velmora
