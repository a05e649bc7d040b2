/*
 * Edits an element's properties and its option items in two modal dialogs. COptionsDlg::DoModal
 * copies the public members into controls and table rows; from then on the table is the working
 * copy of the items. Double-clicking a row passes its cells to a COptionItemDlg and takes them
 * back on OK. accept reads the controls and rebuilds the item vectors from the table. The caller
 * must set the members first, because mode decides there whether the table has a group column.
 * Member texts are code-page bytes, converted at the controls.
 */
#include "structured/control/OptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "structured/control/DlgCommon.h"

namespace structured {

using dlg::FromCp936;
using dlg::Text;
using dlg::ToCp936;

namespace {

// Also serves as the stored state of a mark while the dialog is open: rows are filled with this
// sign, and OnEditItem and accept compare the cell with it. A different text in that cell counts
// as unmarked.
const char* const kMarkSign = "√";
constexpr QLatin1Char kListSeparator('|');

// Works on code-page bytes; CR and LF are never the second byte of a character, so none is cut in
// half.
std::string WithoutLineBreaks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// A cell that was never filled has no item and reads as empty text.
QString CellText(const QTableWidget* list, int row, int column) {
  const QTableWidgetItem* item = list->item(row, column);
  return item != nullptr ? item->text() : QString();
}

void SetCell(QTableWidget* list, int row, int column, const QString& text) {
  // The table owns the new item and deletes the one it replaces.
  list->setItem(row, column, new QTableWidgetItem(text));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// COptionItemDlg

COptionItemDlg::COptionItemDlg(QWidget* parent)
    : QDialog(parent),
      groupLabel_(new QLabel(Text("组号"), this)),
      group_(new QLineEdit(this)),
      default_(new QCheckBox(Text("缺省项"), this)),
      selected_(new QCheckBox(Text("选中项"), this)),
      name_(new QPlainTextEdit(this)),
      number_(new QLineEdit(this)),
      value_(new QLineEdit(this)) {
  setWindowTitle(Text("条目明细"));
  group_->setObjectName(QStringLiteral("group"));
  // Accepts digits or nothing. accept converts with toUInt, which gives 0 for an empty box and for
  // a number too large for an unsigned int.
  group_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), group_));
  name_->setObjectName(QStringLiteral("name"));
  value_->setObjectName(QStringLiteral("value"));
  // The record keeps an element's items and their values as lists joined by "|": that character cannot be
  // typed or pasted into an item's name or value, which would come back split in two.
  value_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), value_));
  // A plain text edit takes no validator, so the separator is removed after the change. This also
  // runs when LoadControls sets the name.
  connect(name_, &QPlainTextEdit::textChanged, this, [this] {
    const QString typed = name_->toPlainText();
    // Ends the recursion: setPlainText below emits textChanged again, and that second pass finds
    // no separator.
    if (!typed.contains(kListSeparator)) return;
    const int at = name_->textCursor().position();
    // setPlainText sends the caret to the start, so its place is worked out first, less the
    // separators removed in front of it. With "ab|cd" and the caret at 3, one is counted and the
    // caret returns to 2, between "b" and "c".
    const int before = static_cast<int>(typed.left(at).count(kListSeparator));
    name_->setPlainText(QString(typed).remove(kListSeparator));
    QTextCursor cursor = name_->textCursor();
    cursor.setPosition(at - before);
    name_->setTextCursor(cursor);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text("名称："), this));
  layout->addWidget(name_);
  auto* numberLabel = new QLabel(Text("编号："), this);
  layout->addWidget(numberLabel);
  layout->addWidget(number_);
  auto* form = new QFormLayout;
  form->addRow(Text("值："), value_);
  form->addRow(groupLabel_, group_);
  layout->addLayout(form);
  layout->addWidget(default_);
  layout->addWidget(selected_);
  dlg::AddOkCancel(this, layout);
  // Hidden in the dialog's design: their values pass through unchanged.
  for (QWidget* hidden : {static_cast<QWidget*>(numberLabel), static_cast<QWidget*>(number_),
                          static_cast<QWidget*>(default_), static_cast<QWidget*>(selected_)}) {
    hidden->hide();
  }
}

int COptionItemDlg::DoModal() {
  LoadControls();
  return exec();
}

// The hidden boxes are loaded too, since accept reads them back; skipping one would overwrite its
// member with the control's own default. The same holds for the group when showGroup is 0.
void COptionItemDlg::LoadControls() {
  groupLabel_->setVisible(showGroup != 0);
  group_->setVisible(showGroup != 0);
  default_->setChecked(defaultFlag != 0);
  selected_->setChecked(selectedFlag != 0);
  name_->setPlainText(FromCp936(name));
  number_->setText(FromCp936(number));
  group_->setText(QString::number(group));
  value_->setText(FromCp936(value));
}

void COptionItemDlg::accept() {
  defaultFlag = default_->isChecked() ? 1 : 0;
  selectedFlag = selected_->isChecked() ? 1 : 0;
  // The name box accepts several lines, but an item's name is kept as one. The lines are joined
  // with nothing between them.
  name = WithoutLineBreaks(ToCp936(name_->toPlainText()));
  number = ToCp936(number_->text());
  group = group_->text().toUInt();
  value = ToCp936(value_->text());
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------------
// COptionsDlg

COptionsDlg::COptionsDlg(QWidget* parent)
    : QDialog(parent),
      list_(new QTableWidget(this)),
      name_(new QLineEdit(this)),
      titlePosition_(new QComboBox(this)),
      itemText_(new QPlainTextEdit(this)),
      chooseOnly_(new QCheckBox(Text("该项目只能选择操作"), this)),
      code_(new QLineEdit(this)),
      codeSystem_(dlg::NewCodeSystemBox(this, {})),
      havePrefix_(new QComboBox(this)),
      noPrefix_(new QComboBox(this)),
      calculated_(new QCheckBox(Text("计算属性"), this)),
      required_(new QCheckBox(Text("必选"), this)) {
  list_->setObjectName(QStringLiteral("items"));
  name_->setObjectName(QStringLiteral("name"));
  titlePosition_->setObjectName(QStringLiteral("titlePosition"));
  // The order is the stored value: 0 hidden, 1 left, 2 right. ReadControls saves the index itself.
  titlePosition_->addItems({Text("隐藏"), Text("居左"), Text("居右")});
  itemText_->setObjectName(QStringLiteral("itemText"));
  chooseOnly_->setObjectName(QStringLiteral("chooseOnly"));
  code_->setObjectName(QStringLiteral("code"));
  havePrefix_->setObjectName(QStringLiteral("havePrefix"));
  // Editable, so a prefix outside the list can be typed, and setEditText in WriteControls can show
  // one.
  havePrefix_->setEditable(true);
  havePrefix_->addItems({Text("有"), Text("伴"), Text("伴有")});
  noPrefix_->setObjectName(QStringLiteral("noPrefix"));
  noPrefix_->setEditable(true);
  noPrefix_->addItem(Text("无"));
  calculated_->setObjectName(QStringLiteral("calculated"));
  required_->setObjectName(QStringLiteral("required"));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells cannot be typed into; their text changes through the item dialog.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->verticalHeader()->hide();
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OnEditItem(row); });

  auto newButton = [this](const char* label, const char* objectName) {
    auto* button = new QPushButton(Text(label), this);
    button->setObjectName(QLatin1String(objectName));
    // Push buttons in a dialog are auto-default, so without this Enter in a text box could press
    // one of them instead of OK.
    button->setAutoDefault(false);
    return button;
  };
  QPushButton* add = newButton("+", "add");
  QPushButton* remove = newButton("-", "remove");
  QPushButton* compile = newButton("编译", "compile");
  QPushButton* rebuild = newButton("反编译", "rebuild");
  connect(add, &QPushButton::clicked, this, [this] { OnAddItem(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnRemoveItem(); });
  connect(compile, &QPushButton::clicked, this, [this] { OnCompile(); });
  connect(rebuild, &QPushButton::clicked, this, [this] { OnRebuildText(); });

  auto* form = new QFormLayout;
  form->addRow(Text("项目名称:"), name_);
  form->addRow(new QLabel(Text("注意：名称不能包含任何标点符号和空格！"), this));
  form->addRow(QString(), titlePosition_);
  form->addRow(Text("编码:"), code_);
  form->addRow(Text("编码系统:"), codeSystem_);
  auto* prefixes = new QHBoxLayout;
  prefixes->addWidget(havePrefix_);
  prefixes->addWidget(noPrefix_);
  form->addRow(Text("有无选择前缀:"), prefixes);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {add, remove, compile, rebuild}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(new QLabel(Text("选项条目:"), this));
  layout->addWidget(list_);
  layout->addLayout(buttons);
  layout->addWidget(itemText_);
  for (QCheckBox* box : {chooseOnly_, calculated_, required_}) layout->addWidget(box);
  dlg::AddOkCancel(this, layout);
}

int COptionsDlg::DoModal() {
  InitDialog();
  return exec();
}

void COptionsDlg::InitDialog() {
  setWindowTitle(FromCp936(captionPrefix) + Text("元素属性"));
  // The prefixes can be edited in mode 1 alone, whereas the group column appears in every mode
  // above 0.
  havePrefix_->setEnabled(mode == 1);
  noPrefix_->setEnabled(mode == 1);
  QStringList headers = {Text("序号"), Text("名称"), Text("值"), Text("选择")};
  if (mode > 0) headers << Text("组");
  // clear drops the header items as well as the cells, so the labels are set again after it. The
  // rows themselves remain until setRowCount(0).
  list_->clear();
  list_->setColumnCount(static_cast<int>(headers.size()));
  list_->setHorizontalHeaderLabels(headers);
  // One width for each possible column; the loop stops at the header count, so the fifth is used
  // just when there is a group column.
  const int widths[] = {60, 120, 60, 40, 40};
  for (int column = 0; column < headers.size(); ++column) list_->setColumnWidth(column, widths[column]);
  list_->setRowCount(0);
  // names sets the number of rows. The other vectors may be shorter: three names with one value
  // give two rows with a blank value, and a missing mark or group shows as unmarked or 0.
  for (size_t i = 0; i < names.size(); ++i) {
    const int row = list_->rowCount();
    list_->insertRow(row);
    SetCell(list_, row, 0, QString::number(row + 1));
    SetCell(list_, row, 1, FromCp936(names[i]));
    SetCell(list_, row, 2, i < values.size() ? FromCp936(values[i]) : QString());
    SetCell(list_, row, 3, i < marks.size() && marks[i] == 1 ? Text(kMarkSign) : QString());
    if (mode > 0) SetCell(list_, row, 4, QString::number(i < groups.size() ? groups[i] : 0));
  }
  WriteControls();
}

void COptionsDlg::WriteControls() {
  name_->setText(FromCp936(name));
  // A value outside 0 to 2 selects nothing, and ReadControls then reads it back as -1.
  titlePosition_->setCurrentIndex(titlePosition >= 0 && titlePosition < 3 ? titlePosition : -1);
  itemText_->setPlainText(FromCp936(itemText));
  chooseOnly_->setChecked(chooseOnly != 0);
  code_->setText(FromCp936(code));
  codeSystem_->setEditText(FromCp936(codeSystem));
  havePrefix_->setEditText(FromCp936(havePrefix));
  noPrefix_->setEditText(FromCp936(noPrefix));
  calculated_->setChecked(calculated != 0);
  required_->setChecked(required != 0);
}

// Reads the single controls and leaves the item vectors alone; accept fills those from the table.
// OnCompile calls this as well, so members can change before OK is pressed.
void COptionsDlg::ReadControls() {
  name = ToCp936(name_->text());
  titlePosition = titlePosition_->currentIndex();
  itemText = ToCp936(itemText_->toPlainText());
  chooseOnly = chooseOnly_->isChecked() ? 1 : 0;
  code = ToCp936(code_->text());
  codeSystem = ToCp936(codeSystem_->currentText());
  havePrefix = ToCp936(havePrefix_->currentText());
  noPrefix = ToCp936(noPrefix_->currentText());
  calculated = calculated_->isChecked() ? 1 : 0;
  required = required_->isChecked() ? 1 : 0;
}

void COptionsDlg::AppendRow(const std::string& itemName, const std::string& itemValue, bool marked) {
  const int row = list_->rowCount();
  list_->insertRow(row);
  SetCell(list_, row, 0, QString::number(row + 1));
  SetCell(list_, row, 1, FromCp936(itemName));
  SetCell(list_, row, 2, FromCp936(itemValue));
  SetCell(list_, row, 3, marked ? Text(kMarkSign) : QString());
  // Column 4 exists just in the modes with groups. The blank cell is read back as group 0.
  if (mode > 0) SetCell(list_, row, 4, QString());
}

// The new item goes into the table alone; the vectors follow in accept.
void COptionsDlg::OnAddItem() {
  COptionItemDlg item(this);
  if (item.DoModal() != QDialog::Accepted) return;
  AppendRow(WithoutLineBreaks(item.name), {}, item.selectedFlag != 0);
}

void COptionsDlg::OnEditItem(int row) {
  if (row < 0 || row >= list_->rowCount()) return;
  COptionItemDlg item(this);
  item.name = ToCp936(CellText(list_, row, 1));
  item.value = ToCp936(CellText(list_, row, 2));
  // The mark has no visible box in the item dialog, so it is passed in and returned to keep it
  // across the edit.
  item.selectedFlag = CellText(list_, row, 3) == Text(kMarkSign) ? 1 : 0;
  if (mode > 0) {
    item.showGroup = 1;
    // A blank group, as AppendRow leaves it, becomes 0 here and is written back as "0" after OK.
    item.group = CellText(list_, row, 4).toUInt();
  }
  if (item.DoModal() != QDialog::Accepted) return;
  SetCell(list_, row, 1, FromCp936(item.name));
  SetCell(list_, row, 2, FromCp936(item.value));
  SetCell(list_, row, 3, item.selectedFlag != 0 ? Text(kMarkSign) : QString());
  if (mode > 0) SetCell(list_, row, 4, QString::number(item.group));
}

void COptionsDlg::OnRemoveItem() {
  const int row = list_->currentRow();
  // The table can keep a current row that is no longer selected, so both are checked before a row
  // goes.
  if (row >= 0 && list_->selectionModel()->isRowSelected(row, QModelIndex())) list_->removeRow(row);
}

// Turns the item text into table rows, one for each piece between separators, added after the rows
// already there. Markers in a piece become control words.
void COptionsDlg::OnCompile() {
  ReadControls();
  QString text = FromCp936(itemText);
  // Line breaks are dropped from this local copy, while itemText keeps them. A break does not
  // separate items: "A", a break and "B" make the single item "AB".
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  const QString separator = Text("、");
  while (!text.isEmpty()) {
    const qsizetype at = text.indexOf(separator);
    QString item = at < 0 ? text : text.left(at);
    // A separator at the very end leaves no text and so adds no row, but two in a row produce an
    // item with an empty name.
    text = at < 0 ? QString() : text.mid(at + separator.size());
    item.replace(Text("『"), QStringLiteral("\\mark1 "));
    item.replace(Text("』"), QStringLiteral("\\mark0 "));
    // The longer marker must go first, or its "|" would be taken by the next replacement. "|-B|"
    // becomes "\keyword1 B\keyword0 " with a space after each word. No "|" is left in the name,
    // which the record uses to join its items.
    item.replace(QStringLiteral("|-"), QStringLiteral("\\keyword1 "));
    item.replace(QStringLiteral("|"), QStringLiteral("\\keyword0 "));
    AppendRow(ToCp936(item), {}, false);
  }
}

void COptionsDlg::OnRebuildText() {
  QStringList parts;
  for (const std::string& itemName : names) parts << FromCp936(itemName);
  // Joins with the separator OnCompile splits at, so the names A and B become "A、B".
  itemText = ToCp936(parts.join(Text("、")));
  list_->setRowCount(0);
  names.clear();
  values.clear();
  marks.clear();
  groups.clear();
  // Shows the new item text; the rows and vectors are already empty.
  WriteControls();
}

void COptionsDlg::accept() {
  // Must come before the dialog closes with the result, as the caller reads the members and not
  // the controls.
  ReadControls();
  names.clear();
  values.clear();
  marks.clear();
  groups.clear();
  // The rows in their present order become the vectors, index for index, so names, values and
  // marks have equal lengths here. groups stays empty when mode is 0.
  for (int row = 0; row < list_->rowCount(); ++row) {
    names.push_back(ToCp936(CellText(list_, row, 1)));
    values.push_back(ToCp936(CellText(list_, row, 2)));
    marks.push_back(CellText(list_, row, 3) == Text(kMarkSign) ? 1 : 0);
    if (mode > 0) groups.push_back(CellText(list_, row, 4).toUInt());
  }
  // The last row decides: if its value is blank, the whole vector is emptied, and InitDialog shows
  // a missing value as blank.
  if (values.empty() || values.back().empty()) values.clear();
  QDialog::accept();
}

}  // namespace structured
