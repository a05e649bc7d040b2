/*
 * Builds a modal dialog with three grids of characters and returns the one picked as text. The
 * rows are kept as strings, cut into cells by Cells() and laid out by MakeGrid(). A click in one
 * of the grids copies its cell into the preview label, which is the only place the current choice
 * is held. The buttons set SymbolChosen and close the dialog; PickSymbol() then reads the flag and
 * the label.
 */
#include "main/workstation/TfrmRVInsertSymbol.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"

namespace velmora {
namespace {

// MakeGrid() creates this many columns whatever a row holds, so an eleventh character in a row
// would not be shown.
constexpr int kColumns = 10;
const QString kBlankCell = QStringLiteral("  ");

// A row of ten cells from its characters; "_" marks a blank cell.
QStringList Cells(const QString& row) {
  // Empty parts are dropped, so doubled separators cannot shift the cells; this is also why a
  // blank cell must be written as "_". "拾 佰 仟 万 廿 卅 _ _ _ _" gives six characters and four blank
  // cells.
  QStringList cells = row.split(' ', Qt::SkipEmptyParts);
  for (QString& cell : cells)
    if (cell == "_") cell = kBlankCell;
  return cells;
}

QTableWidget* MakeGrid(const QStringList& rows, QWidget* parent) {
  auto* grid = new QTableWidget(int(rows.size()), kColumns, parent);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The header's own minimum (from its font) would widen the columns past 24 pixels.
  grid->horizontalHeader()->setMinimumSectionSize(24);
  grid->horizontalHeader()->setDefaultSectionSize(24);
  for (int row = 0; row < rows.size(); ++row) {
    const QStringList cells = Cells(rows[row]);
    // A row with fewer than ten parts is filled up with blank cells, so every position has an
    // item. The table owns the items.
    for (int column = 0; column < kColumns; ++column)
      grid->setItem(row, column, new QTableWidgetItem(cells.value(column, kBlankCell)));
  }
  return grid;
}

}  // namespace

const QStringList& TfrmRVInsertSymbol::SymbolRows() {
  // The list is built on the first call and lives until the program ends, so the returned
  // reference stays valid.
  static const QStringList rows{"∧ ∨ ∫ ∮ ∴ ∵ ∷ ∽ ≈ ≌", "≒ ≠ ≡ ≤ ≥ ≦ ≧ ⊥ § ∝", "⊿ ■ □ ▲ △ ◆ ◇ ▼ ▽ 々",
                                "○ ◎ ● ◢ ◣ ◤ ◥ ★ ☆ ☉", "♂ ♀ ¤ § ± · × Δ Π Ρ", "Σ Φ Ψ Ω ‰ ※ ℅ ℉ № ℡",
                                "《 》 『 』 〖 〗 【 】 v ↙",   "← ↑ → ↓ ↖ ↗ ↘ √ ℃ ×"};
  return rows;
}

const QStringList& TfrmRVInsertSymbol::NumberRows() {
  static const QStringList rows{"零 壹 贰 叁 肆 伍 陆 柒 捌 玖", "拾 佰 仟 万 廿 卅 _ _ _ _",
                                "ⅰ ⅱ ⅲ ⅴ ⅳ ⅵ ⅶ ⅷ ⅸ ⅹ",       "Ⅰ Ⅱ Ⅲ Ⅳ Ⅴ Ⅵ Ⅶ Ⅷ Ⅸ Ⅹ",
                                "Ⅺ Ⅻ _ _ _ _ _ _ _ _",          "① ② ③ ④ ⑤ ⑥ ⑦ ⑧ ⑨ ⑩",
                                "⑴ ⑵ ⑶ ⑷ ⑸ ⑹ ⑺ ⑻ ⑼ ⑽",       "⑾ ⑿ ⒀ ⒁ ⒂ ⒃ ⒄ ⒅ ⒆ ⒇"};
  return rows;
}

const QStringList& TfrmRVInsertSymbol::GreekRows() {
  static const QStringList rows{"Α Β Γ Δ Ε Ζ Η Θ Ι Κ", "Λ Μ Ν Ξ Ο Π Ρ Σ Τ Υ", "Φ Χ Ψ Ω α β γ δ ε ζ",
                                "η θ ι κ λ μ ν ξ ο π", "ρ σ τ υ φ χ ψ ω ︵ ︶", "︹ ︺ ︿ ﹀ ︽ ︾ ﹁ ﹂ ﹃ ﹄",
                                "︻ ︼ ︷ ︸ ︱ ︳ _ _ _ _"};
  return rows;
}

TfrmRVInsertSymbol::TfrmRVInsertSymbol(QWidget* parent) : QDialog(parent) {
  setObjectName("frmRVInsertSymbol");
  setWindowTitle("符号");
  MakeFixedDialog(*this);
  auto* layout = new QHBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  SymbolGrid = MakeGrid(SymbolRows(), PageControl1);
  NumberGrid = MakeGrid(NumberRows(), PageControl1);
  GreekGrid = MakeGrid(GreekRows(), PageControl1);
  // The page with the list stands third among the tabs although it is built after the three grids;
  // the addTab() calls set the order.
  auto* special = new QWidget(PageControl1);
  auto* specialLayout = new QVBoxLayout(special);
  auto* captions = new QHBoxLayout;
  captions->addWidget(new QLabel("字符：", special));
  captions->addWidget(new QLabel("说明", special));
  specialLayout->addLayout(captions);
  specialLayout->addWidget(new QListWidget(special));
  PageControl1->addTab(SymbolGrid, "符号(&S)");
  PageControl1->addTab(NumberGrid, "数字");
  PageControl1->addTab(special, "特殊字符");
  PageControl1->addTab(GreekGrid, "希腊字符");
  layout->addWidget(PageControl1, 1);
  auto* side = new QVBoxLayout;
  LabelShow = new QLabel(this);
  LabelShow->setObjectName("LabelShow");
  // With a fixed size the layout beside the grids does not move when the preview's text changes.
  LabelShow->setFixedSize(65, 65);
  LabelShow->setAlignment(Qt::AlignCenter);
  // font() gives a copy, so the new size takes effect only through setFont().
  QFont font = LabelShow->font();
  font.setPixelSize(32);
  LabelShow->setFont(font);
  Button1 = new QPushButton("确定", this);
  Button2 = new QPushButton("取消", this);
  side->addWidget(LabelShow);
  side->addWidget(Button1);
  side->addWidget(Button2);
  side->addStretch(1);
  layout->addLayout(side);
  // All three grids share one handler. The lambda captures the grid pointer by value because the
  // loop variable is gone when a click arrives.
  for (QTableWidget* grid : {SymbolGrid, NumberGrid, GreekGrid})
    connect(grid, &QTableWidget::cellClicked, this,
            [this, grid](int row, int column) { GridClick(grid, row, column); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TfrmRVInsertSymbol::GridClick(QTableWidget* grid, int row, int column) {
  // A blank cell is a choice too: it puts its two blanks into the preview, replacing the earlier
  // character.
  if (const QTableWidgetItem* cell = grid->item(row, column)) LabelShow->setText(cell->text());
}

void TfrmRVInsertSymbol::Button1Click() {
  SymbolChosen = true;
  done(QDialog::Accepted);
}

void TfrmRVInsertSymbol::Button2Click() {
  SymbolChosen = false;
  done(QDialog::Rejected);
}

QString PickSymbol(QWidget* parent) {
  // The picker lives on the stack, so its flag and label can still be read after it has closed,
  // until this function returns.
  TfrmRVInsertSymbol picker(parent);
  ShowModal(picker);
  // Confirming without a click on any cell returns the empty preview, which the caller cannot tell
  // from a cancelled dialog.
  return picker.SymbolChosen ? picker.LabelShow->text() : QString();
}

}  // namespace velmora
