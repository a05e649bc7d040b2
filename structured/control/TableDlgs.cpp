/*
 * Runs the modal dialogs that edit table, cell, split and column width settings. Each follows one
 * cycle: DoModal copies the public members into the controls, the user edits, and accept validates
 * and copies the controls back before closing, so a cancelled dialog leaves the caller's settings
 * as they were. Text members are held in code page 936 and converted on the way in and out. The
 * column dialog works on its list cells as a scratch copy of the widths and opens the width dialog
 * for a single value.
 */
#include "structured/control/TableDlgs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "structured/control/DlgCommon.h"

namespace structured {

using dlg::FromCp936;
using dlg::Text;
using dlg::ToCp936;

namespace {

QLineEdit* NewEdit(QWidget* parent, const char* objectName) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(objectName));
  return edit;
}

QCheckBox* NewCheck(QWidget* parent, const char* objectName, const char* label) {
  auto* box = new QCheckBox(Text(label), parent);
  box->setObjectName(QLatin1String(objectName));
  return box;
}

// Button ids count from 0 in the order of the labels, and the dialogs store these ids directly in
// their members. Reordering or inserting a label therefore changes what a stored value means. The
// object names follow the same count, such as "alignment0" for the first.
QButtonGroup* NewRadios(QWidget* parent, QBoxLayout* layout, const char* prefix,
                        std::initializer_list<const char*> labels) {
  auto* group = new QButtonGroup(parent);
  int id = 0;
  for (const char* label : labels) {
    auto* button = new QRadioButton(Text(label), parent);
    button->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(id));
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return group;
}

// Exclusivity is lifted for the loop because an exclusive group refuses to uncheck its current
// button. An id that matches no button thus leaves the whole group unchecked, and checkedId then
// returns -1.
void CheckRadio(QButtonGroup* group, int id) {
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) button->setChecked(group->id(button) == id);
  group->setExclusive(true);
}

// The class library's checked integer exchange: a whole number within the range, else its message.
bool ReadRange(QWidget* parent, QLineEdit* edit, int low, int high, int& value) {
  bool ok = false;
  // Conversion fails on empty text, on anything but a whole number and on a number too large for
  // int. Surrounding spaces are allowed, so " 5 " reads as 5.
  const int number = edit->text().trimmed().toInt(&ok);
  if (!ok) {
    dlg::ShowHint(parent, Text("请输入一个整数。"));
    return false;
  }
  if (number < low || number > high) {
    dlg::ShowHint(parent, Text("请输入一个介于 %1 和 %2 之间的整数。").arg(low).arg(high));
    edit->setFocus();
    return false;
  }
  // The result is written only on success; after a false return the caller's variable still has
  // its earlier value.
  value = number;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CTablePropDlg

CTablePropDlg::CTablePropDlg(QWidget* parent)
    : QDialog(parent),
      borderWidth_(NewEdit(this, "borderWidth")),
      cellMargin_(NewEdit(this, "cellMargin")),
      name_(NewEdit(this, "tableName")),
      layer_(NewEdit(this, "layerNumber")),
      byColumn_(NewCheck(this, "outputByColumn", "按列输出数据")),
      fixed_(NewCheck(this, "fixedStyle", "固定表格样式")),
      locator_(NewCheck(this, "locatorFlag", "定位符标志(用于程序的内部精确查找定位)")),
      codeSystem_(dlg::NewCodeSystemBox(this, {})),
      code_(NewEdit(this, "code")) {
  setWindowTitle(Text("表格属性"));
  auto* alignments = new QHBoxLayout;
  alignment_ = NewRadios(this, alignments, "alignment", {"左对齐", "居中", "右对齐"});
  auto* borders = new QHBoxLayout;
  border_ = NewRadios(this, borders, "border", {"无边框", "有边框"});
  auto* form = new QFormLayout;
  form->addRow(alignments);
  form->addRow(borders);
  form->addRow(Text("边框线宽度："), borderWidth_);
  form->addRow(Text("单元格边距："), cellMargin_);
  form->addRow(Text("表格名称:"), name_);
  form->addRow(Text("层次序号:"), layer_);
  form->addRow(Text("编码系统:"), codeSystem_);
  form->addRow(Text("编码:"), code_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  for (QCheckBox* box : {byColumn_, fixed_, locator_}) layout->addWidget(box);
  dlg::AddOkCancel(this, layout);
}

int CTablePropDlg::DoModal() {
  LoadControls();
  return exec();
}

// Overwrites whatever the controls show with the members, so the same dialog object can be run
// again with new values.
void CTablePropDlg::LoadControls() {
  CheckRadio(alignment_, alignment);
  CheckRadio(border_, borderShown);
  borderWidth_->setText(QString::number(borderWidth));
  cellMargin_->setText(QString::number(cellMargin));
  name_->setText(FromCp936(tableName));
  layer_->setText(FromCp936(layerNumber));
  byColumn_->setChecked(outputByColumn != 0);
  fixed_->setChecked(fixedStyle != 0);
  locator_->setChecked(locatorFlag != 0);
  codeSystem_->setEditText(FromCp936(codeSystem));
  code_->setText(FromCp936(code));
}

void CTablePropDlg::accept() {
  int width = 0, margin = 0;
  // Both numbers are read into locals before any member changes, so a rejected value keeps the
  // dialog open with the members intact. The margin is not looked at until the width passes, which
  // gives one message at a time: width 11 is refused first, whatever the margin.
  if (!ReadRange(this, borderWidth_, 1, 10, width) || !ReadRange(this, cellMargin_, 0, 20, margin)) return;
  borderWidth = width;
  cellMargin = margin;
  alignment = alignment_->checkedId();
  borderShown = border_->checkedId();
  tableName = ToCp936(name_->text());
  layerNumber = ToCp936(layer_->text());
  outputByColumn = byColumn_->isChecked() ? 1 : 0;
  fixedStyle = fixed_->isChecked() ? 1 : 0;
  locatorFlag = locator_->isChecked() ? 1 : 0;
  codeSystem = ToCp936(codeSystem_->currentText());
  code = ToCp936(code_->text());
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------------
// CCellPropDlg

CCellPropDlg::CCellPropDlg(QWidget* parent)
    : QDialog(parent),
      bottom_(NewCheck(this, "bottomBorder", "下边框")),
      left_(NewCheck(this, "leftBorder", "左边框")),
      right_(NewCheck(this, "rightBorder", "右边框")),
      top_(NewCheck(this, "topBorder", "上边框")),
      margin_(NewEdit(this, "cellMargin")),
      fill_(NewCheck(this, "fillGridLines", "填充标准格线")),
      style_(new QComboBox(this)) {
  setWindowTitle(Text("单元格属性"));
  style_->setObjectName(QStringLiteral("cellStyle"));
  style_->addItems({Text("无"), Text("正斜线"), Text("反斜线")});
  // The preview: a sunken square with a black line on each side.
  auto* preview = new QFrame(this);
  preview->setFixedSize(80, 80);
  auto* square = new QFrame(preview);
  square->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  square->setGeometry(15, 15, 50, 50);
  // The order is top, left, bottom, right, and UpdatePreview and PreviewLineShown rely on these
  // indices. The lines are 2 pixels thick and lie outside the square, which covers 15 to 65 on
  // both axes. The far lines start at 68 and end at 70, where the 60-pixel lines starting at 10
  // also end, so the corners meet.
  const QRect lineRects[4] = {{10, 10, 60, 2}, {10, 10, 2, 60}, {10, 68, 60, 2}, {68, 10, 2, 60}};
  const char* lineNames[4] = {"topLine", "leftLine", "bottomLine", "rightLine"};
  for (int side = 0; side < 4; ++side) {
    lines_[side] = new QFrame(preview);
    lines_[side]->setObjectName(QLatin1String(lineNames[side]));
    lines_[side]->setGeometry(lineRects[side]);
    lines_[side]->setStyleSheet(QStringLiteral("background: black"));
  }
  for (QCheckBox* box : {bottom_, left_, right_, top_}) {
    // The clicked signal comes from the user's clicks and not from setChecked, which is why
    // LoadControls has to refresh the preview itself.
    connect(box, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
  }
  auto* marginLabel = new QLabel(Text("单元格边距："), this);
  auto* form = new QFormLayout;
  form->addRow(top_, bottom_);
  form->addRow(left_, right_);
  form->addRow(preview);
  form->addRow(marginLabel, margin_);
  form->addRow(fill_);
  form->addRow(Text("单元格样式："), style_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  dlg::AddOkCancel(this, layout);
  // Label and box are hidden together so that no part of the row shows. While the box is hidden,
  // accept leaves cellMargin as the caller set it.
  marginLabel->hide();
  margin_->hide();
}

int CCellPropDlg::DoModal() {
  LoadControls();
  return exec();
}

void CCellPropDlg::LoadControls() {
  bottom_->setChecked(bottomBorder != 0);
  left_->setChecked(leftBorder != 0);
  right_->setChecked(rightBorder != 0);
  top_->setChecked(topBorder != 0);
  margin_->setText(QString::number(cellMargin));
  fill_->setChecked(fillGridLines != 0);
  // A style outside 0 to 2 selects no entry instead of a wrong one; accept then stores -1 unless
  // the user picks a style.
  style_->setCurrentIndex(cellStyle >= 0 && cellStyle < 3 ? cellStyle : -1);
  UpdatePreview();
}

void CCellPropDlg::UpdatePreview() {
  lines_[0]->setVisible(top_->isChecked());
  lines_[1]->setVisible(left_->isChecked());
  lines_[2]->setVisible(bottom_->isChecked());
  lines_[3]->setVisible(right_->isChecked());
}

bool CCellPropDlg::PreviewLineShown(int side) const {
  // Tests isHidden rather than isVisible, because a child of a dialog not yet on screen is never
  // visible. The answer thus follows the check boxes even before the dialog is shown. A side
  // outside 0 to 3 gives false.
  return side >= 0 && side < 4 && !lines_[side]->isHidden();
}

void CCellPropDlg::accept() {
  // The margin is checked only while its box can be seen: a hidden box the user cannot correct never holds the
  // dialog open (a cell read from a record may carry a wider margin; the caller does not take it back).
  if (!margin_->isHidden()) {
    int margin = 0;
    if (!ReadRange(this, margin_, 0, 20, margin)) return;
    cellMargin = margin;
  }
  bottomBorder = bottom_->isChecked() ? 1 : 0;
  leftBorder = left_->isChecked() ? 1 : 0;
  rightBorder = right_->isChecked() ? 1 : 0;
  topBorder = top_->isChecked() ? 1 : 0;
  fillGridLines = fill_->isChecked() ? 1 : 0;
  cellStyle = style_->currentIndex();
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------------
// CSplitCellDlg

CSplitCellDlg::CSplitCellDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Text("拆分单元格"));
  auto* layout = new QVBoxLayout(this);
  choice_ = NewRadios(this, layout, "choice", {"拆分为2行", "拆分为2列"});
  dlg::AddOkCancel(this, layout);
}

int CSplitCellDlg::DoModal() {
  // A choice other than 0 or 1 opens the dialog with neither button checked.
  CheckRadio(choice_, choice);
  return exec();
}

void CSplitCellDlg::accept() {
  choice = choice_->checkedId();
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------------
// CWidthDlg

CWidthDlg::CWidthDlg(QWidget* parent) : QDialog(parent), width_(NewEdit(this, "width")) {
  setWindowTitle(Text("宽度"));
  width_->setAlignment(Qt::AlignRight);
  // Only digits can be typed, so no sign gets in. The pattern also matches empty text, which is
  // left for accept to refuse.
  width_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), width_));
  auto* form = new QFormLayout;
  form->addRow(Text("宽度："), width_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  dlg::AddOkCancel(this, layout);
}

int CWidthDlg::DoModal() {
  width_->setText(QString::number(width));
  return exec();
}

void CWidthDlg::accept() {
  bool ok = false;
  // Fails on empty text and on digits beyond the int range, and the dialog then stays open. Zero
  // passes here; OnRowDoubleClicked applies the lower limit for columns.
  const int value = width_->text().toInt(&ok);
  if (!ok) {
    dlg::ShowHint(this, Text("请输入一个整数。"));
    return;
  }
  width = value;
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------------
// CColumnWidthDlg

CColumnWidthDlg::CColumnWidthDlg(QWidget* parent) : QDialog(parent), list_(new QTableWidget(this)) {
  setWindowTitle(Text("列宽度调整"));
  list_->setObjectName(QStringLiteral("widths"));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { OnRowClicked(row); });
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { OnRowDoubleClicked(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text("列宽度："), this));
  layout->addWidget(list_);
  dlg::AddOkCancel(this, layout);
}

int CColumnWidthDlg::DoModal() {
  InitDialog();
  return exec();
}

// Rebuilds the list from widths and recomputes total from zero, so a repeated run does not add to
// the earlier sum. Clearing the list also drops its header labels, hence they are set again each
// time.
void CColumnWidthDlg::InitDialog() {
  list_->clear();
  list_->setColumnCount(2);
  list_->setHorizontalHeaderLabels({Text("列名"), Text("列宽")});
  list_->setColumnWidth(0, 100);
  list_->setColumnWidth(1, 100);
  list_->setRowCount(static_cast<int>(widths.size()));
  total = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    auto* name = new QTableWidgetItem(Text("第%1列").arg(i + 1));
    name->setTextAlignment(Qt::AlignCenter);
    list_->setItem(static_cast<int>(i), 0, name);
    SetRowWidth(static_cast<int>(i), static_cast<int>(widths[i]));
    total += static_cast<int>(widths[i]);
  }
}

// The text of the cell is the current width while the dialog is open; a row without a width item
// counts as 0.
int CColumnWidthDlg::RowWidth(int row) const {
  const QTableWidgetItem* item = list_->item(row, 1);
  return item != nullptr ? item->text().toInt() : 0;
}

// The table takes ownership of the new item and deletes the one it replaces, so no pointer to a
// width item may be kept across this call.
void CColumnWidthDlg::SetRowWidth(int row, int value) {
  auto* item = new QTableWidgetItem(QString::number(value));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  list_->setItem(row, 1, item);
}

void CColumnWidthDlg::OnRowClicked(int row) {
  // The callback is optional and receives the row counted from 0, although the list labels that
  // row as column 1.
  if (selectColumn && row >= 0 && row < list_->rowCount()) selectColumn(row);
}

void CColumnWidthDlg::OnRowDoubleClicked() {
  const QList<QTableWidgetSelectionRange> ranges = list_->selectedRanges();
  if (ranges.isEmpty()) return;
  const int row = ranges.first().topRow();
  const int old = RowWidth(row);
  CWidthDlg dialog(this);
  dialog.width = old;
  if (dialog.DoModal() != QDialog::Accepted) return;
  const int fresh = dialog.width;
  // The last column has no neighbour to trade width with, so its change alters the table's total;
  // a table of one column always takes this path.
  if (row == list_->rowCount() - 1) {
    // The last column can only be widened, and the table never beyond the content width.
    const int increase = fresh - old;
    // With a total of 300 and a content width of 350, widening the last column from 100 to 150 is
    // taken and 151 is ignored. The running total must follow each accepted change, or the next
    // check would allow too much.
    if (increase <= 0 || total + increase > contentWidth) return;
    SetRowWidth(row, fresh);
    total += increase;
    return;
  }
  // The next column absorbs the difference; a change it cannot absorb (leaving it no width) is ignored.
  const int next = RowWidth(row + 1) + old - fresh;
  if (next < 1 || fresh < 1) return;
  SetRowWidth(row + 1, next);
  SetRowWidth(row, fresh);
}

void CColumnWidthDlg::accept() {
  // The edited widths reach the caller only here. The loop stops at the shorter of list and
  // vector, so it neither grows widths nor writes past its end.
  for (int row = 0; row < list_->rowCount() && static_cast<size_t>(row) < widths.size(); ++row) {
    const int value = RowWidth(row);
    // A negative number would turn into a huge one as unsigned, so it is stored as 0.
    widths[row] = value < 0 ? 0u : static_cast<unsigned>(value);
  }
  QDialog::accept();
}

}  // namespace structured
