/*
 * Modal property dialogs that exchange their values with the caller through public members.
 * DoModal copies the members into the widgets through LoadControls and runs the dialog; OK ends in
 * accept, which copies the widgets back before closing. Text members hold code page 936 bytes and
 * widgets hold QString, so FromCp936 and ToCp936 stand at that boundary. Members can change before
 * a dialog closes, through a refused OK or the compile button, so they count as a result only
 * after DoModal answered Accepted.
 */
#include "structured/control/ElementPropDlgs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <array>

#include "structured/control/DlgCommon.h"
#include "structured/model/ElementDialogs.h"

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

// The pattern must match the whole text, and an empty box satisfies it too, so emptiness is left
// for ReadInteger to refuse. The edit is the validator's parent and deletes it.
void SetDigitsOnly(QLineEdit* edit) {
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

// The class library's integer exchange: a signed whole number, else its message and the dialog stays.
bool ReadInteger(QWidget* parent, QLineEdit* edit, int& value) {
  // toInt fails on empty text, on "1.5" and on numbers beyond the range of int, while " 12 " gives
  // 12 because of the trim. On failure value keeps its old content, so the caller only has to
  // stop.
  bool ok = false;
  const int number = edit->text().trimmed().toInt(&ok);
  if (!ok) {
    dlg::ShowHint(parent, Text("请输入一个整数。"));
    edit->setFocus();
    return false;
  }
  value = number;
  return true;
}

struct DateTimeEntry {
  const char* shown;
  const char* format;
};

// The order counts twice: the list row is the index into this table, and
// CDateTimeFormatDlg::LoadControls takes the first prefix match. "%Y-%m-%d" is also the start of
// "%Y-%m-%d %H:%M", so each date-only form has to stand before its longer one.
constexpr std::array<DateTimeEntry, 6> kDateTimeEntries = {{
    {"Y年m月d日", "%Y年%m月%d日"},
    {"Y-m-d", "%Y-%m-%d"},
    {"Y.m.d", "%Y.%m.%d"},
    {"Y年m月d日 H时M分", "%Y年%m月%d日 %H时%M分"},
    {"Y-m-d H:M", "%Y-%m-%d %H:%M"},
    {"Y.m.d H:M", "%Y.%m.%d %H:%M"},
}};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CBlockPropDlg

CBlockPropDlg::CBlockPropDlg(QWidget* parent)
    : QDialog(parent),
      style_(new QComboBox(this)),
      link_(NewCheck(this, "linkFlag", "关键字的内容为其它内容的链接(对关键字有效)")),
      name_(NewEdit(this, "name")),
      layer_(NewEdit(this, "layerNumber")),
      content_(NewEdit(this, "content")),
      code_(NewEdit(this, "code")),
      codeSystem_(dlg::NewCodeSystemBox(this, {})),
      locator_(NewCheck(this, "locatorFlag", "定位符标志(用于程序的内部精确查找定位)")),
      visible_(NewCheck(this, "buttonVisible", "按钮可视")),
      print_(NewCheck(this, "print", "打印")),
      border_(NewCheck(this, "border", "边框")) {
  setWindowTitle(Text("标题定位符"));
  style_->setObjectName(QStringLiteral("style"));
  // The order gives the values of styleIndex; LoadControls has the count of 2 written into its
  // range test.
  style_->addItems({Text("普通"), Text("按钮")});
  auto* form = new QFormLayout;
  form->addRow(Text("名称:"), name_);
  form->addRow(new QLabel(Text("注意：名称不能包含任何标点符号和空格！"), this));
  form->addRow(Text("层次序号:"), layer_);
  form->addRow(Text("内容："), content_);
  form->addRow(new QLabel(Text("层次序号与内容仅适用于固定标题和标题定位符"), this));
  form->addRow(Text("编码:"), code_);
  form->addRow(Text("编码系统:"), codeSystem_);
  form->addRow(Text("样式:"), style_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  for (QCheckBox* box : {link_, locator_, visible_, print_, border_}) layout->addWidget(box);
  dlg::AddOkCancel(this, layout);
}

int CBlockPropDlg::DoModal() {
  LoadControls();
  return exec();
}

void CBlockPropDlg::LoadControls() {
  setWindowTitle(FromCp936(captionPrefix) + Text("元素属性"));
  link_->setChecked(linkFlag != 0);
  name_->setText(FromCp936(name));
  layer_->setText(FromCp936(layerNumber));
  content_->setText(FromCp936(content));
  code_->setText(FromCp936(code));
  codeSystem_->setEditText(FromCp936(codeSystem));
  locator_->setChecked(locatorFlag != 0);
  // Three cases: 0 or 1 selects that entry; a negative index leaves the box blank and disabled, so
  // ReadControls returns -1; a larger one such as 5 leaves it blank but open to a choice.
  style_->setCurrentIndex(styleIndex >= 0 && styleIndex < 2 ? styleIndex : -1);
  style_->setEnabled(styleIndex >= 0);
  visible_->setChecked(buttonVisible != 0);
  print_->setChecked(print != 0);
  border_->setChecked(border != 0);
}

// Mirror of LoadControls, so a new field belongs in both. Flags come back as exactly 0 or 1: a
// linkFlag of 4 returns as 1. captionPrefix is input only.
void CBlockPropDlg::ReadControls() {
  linkFlag = link_->isChecked() ? 1 : 0;
  name = ToCp936(name_->text());
  layerNumber = ToCp936(layer_->text());
  content = ToCp936(content_->text());
  code = ToCp936(code_->text());
  codeSystem = ToCp936(codeSystem_->currentText());
  locatorFlag = locator_->isChecked() ? 1 : 0;
  styleIndex = style_->currentIndex();
  buttonVisible = visible_->isChecked() ? 1 : 0;
  print = print_->isChecked() ? 1 : 0;
  border = border_->isChecked() ? 1 : 0;
}

void CBlockPropDlg::accept() {
  ReadControls();
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------------
// CElementPropDlg

CElementPropDlg::CElementPropDlg(QWidget* parent)
    : QDialog(parent),
      name_(NewEdit(this, "name")),
      prompt_(new QPlainTextEdit(this)),
      code_(NewEdit(this, "code")),
      codeSystem_(dlg::NewCodeSystemBox(this, {})),
      dataType_(new QComboBox(this)),
      border_(NewCheck(this, "border", "显示边框")) {
  setWindowTitle(Text("属性"));
  prompt_->setObjectName(QStringLiteral("prompt"));
  dataType_->setObjectName(QStringLiteral("dataType"));
  dataType_->addItems({Text("全部"), Text("字符"), Text("数字")});
  auto* compile = new QPushButton(Text("编译"), this);
  compile->setObjectName(QStringLiteral("compile"));
  // Without this the button could become the default one, and Enter in an edit would compile
  // instead of confirming.
  compile->setAutoDefault(false);
  connect(compile, &QPushButton::clicked, this, [this] { OnCompile(); });
  auto* form = new QFormLayout;
  form->addRow(Text("名称:"), name_);
  form->addRow(Text("录入提示信息:"), prompt_);
  form->addRow(QString(), compile);
  form->addRow(Text("编码:"), code_);
  form->addRow(Text("编码系统:"), codeSystem_);
  form->addRow(Text("数据类型:"), dataType_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(border_);
  dlg::AddOkCancel(this, layout);
}

int CElementPropDlg::DoModal() {
  LoadControls();
  return exec();
}

void CElementPropDlg::LoadControls() {
  setWindowTitle(FromCp936(captionPrefix) + Text("元素属性"));
  name_->setText(FromCp936(name));
  prompt_->setPlainText(FromCp936(prompt));
  code_->setText(FromCp936(code));
  codeSystem_->setEditText(FromCp936(codeSystem));
  // An index outside 0 to 2 clears the box, and ReadControls then returns -1 unless the user
  // chooses a type.
  dataType_->setCurrentIndex(dataTypeIndex >= 0 && dataTypeIndex < 3 ? dataTypeIndex : -1);
  border_->setChecked(border != 0);
}

void CElementPropDlg::ReadControls() {
  name = ToCp936(name_->text());
  prompt = ToCp936(prompt_->toPlainText());
  code = ToCp936(code_->text());
  codeSystem = ToCp936(codeSystem_->currentText());
  dataTypeIndex = dataType_->currentIndex();
  border = border_->isChecked() ? 1 : 0;
}

// Reads all widgets first, since LoadControls rewrites them and would otherwise throw away edits
// not yet in the members. With "abc" in the box, prompt becomes "\mark1 abc\mark0 ". The member
// changes at once, not on OK.
void CElementPropDlg::OnCompile() {
  ReadControls();
  prompt = "\\mark1 " + prompt + "\\mark0 ";
  LoadControls();
}

void CElementPropDlg::accept() {
  ReadControls();
  std::string oneLine;
  // Line breaks are dropped with nothing put in their place: "a\nb" becomes "ab". Going byte by
  // byte cannot split a character, because the second byte of a code page 936 character is 0x40 or
  // higher, above both '\r' and '\n'.
  for (char c : prompt) {
    if (c != '\r' && c != '\n') oneLine += c;
  }
  prompt = oneLine;
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------------
// CFormatPropDlg

CFormatPropDlg::CFormatPropDlg(QWidget* parent)
    : QDialog(parent),
      name_(NewEdit(this, "name")),
      kind_(new QButtonGroup(this)),
      lower_(NewEdit(this, "lowerBound")),
      upper_(NewEdit(this, "upperBound")),
      length_(NewEdit(this, "length")),
      format_(NewEdit(this, "formatString")),
      decimals_(NewEdit(this, "decimals")),
      content_(NewEdit(this, "content")),
      code_(NewEdit(this, "code")),
      codeSystem_(dlg::NewCodeSystemBox(this, {})),
      calculated_(NewCheck(this, "calculated", "计算属性")),
      mustClick_(NewCheck(this, "mustClick", "必点属性")) {
  setWindowTitle(Text("格式化录入元素属性"));
  SetDigitsOnly(length_);
  auto* kinds = new QHBoxLayout;
  const char* labels[] = {"字符型", "数值型", "日期时间型"};
  // The button id is the value of kind, so the labels must keep the order characters, number,
  // date-time.
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(Text(labels[i]), this);
    button->setObjectName(QStringLiteral("kind%1").arg(i));
    kind_->addButton(button, i);
    kinds->addWidget(button);
  }
  auto* range = new QHBoxLayout;
  range->addWidget(lower_);
  range->addWidget(new QLabel(Text("到"), this));
  range->addWidget(upper_);
  auto* form = new QFormLayout;
  form->addRow(Text("元素名称"), name_);
  form->addRow(kinds);
  form->addRow(Text("有效值范围"), range);
  form->addRow(Text("长度"), length_);
  form->addRow(Text("格式化字符串"), format_);
  form->addRow(new QLabel(Text("日期格式化:yyyy年 MM月 dd 日  HH小时  mm分钟"), this));
  form->addRow(Text("小数位数"), decimals_);
  form->addRow(Text("目前元素内容"), content_);
  form->addRow(Text("编码"), code_);
  form->addRow(Text("编码系统"), codeSystem_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(calculated_);
  layout->addWidget(mustClick_);
  dlg::AddOkCancel(this, layout);
}

int CFormatPropDlg::DoModal() {
  LoadControls();
  return exec();
}

void CFormatPropDlg::LoadControls() {
  name_->setText(FromCp936(name));
  // An exclusive group does not let its checked button be unchecked, so exclusiveness is lifted
  // while the states are set. With kind -1 no id matches and all three buttons end up off.
  kind_->setExclusive(false);
  for (QAbstractButton* button : kind_->buttons()) button->setChecked(kind_->id(button) == kind);
  kind_->setExclusive(true);
  lower_->setText(FromCp936(lowerBound));
  upper_->setText(FromCp936(upperBound));
  length_->setText(QString::number(length));
  format_->setText(FromCp936(formatString));
  decimals_->setText(QString::number(decimals));
  content_->setText(FromCp936(content));
  code_->setText(FromCp936(code));
  codeSystem_->setEditText(FromCp936(codeSystem));
  calculated_->setChecked(calculated != 0);
  mustClick_->setChecked(mustClick != 0);
}

bool CFormatPropDlg::ReadControls() {
  // Numbers come first, since only they can fail: on a refusal the text members stay untouched,
  // and the short circuit keeps it to one message. If only decimals fails, length has already been
  // stored.
  if (!ReadInteger(this, length_, length) || !ReadInteger(this, decimals_, decimals)) return false;
  name = ToCp936(name_->text());
  kind = kind_->checkedId();
  lowerBound = ToCp936(lower_->text());
  upperBound = ToCp936(upper_->text());
  formatString = ToCp936(format_->text());
  content = ToCp936(content_->text());
  code = ToCp936(code_->text());
  codeSystem = ToCp936(codeSystem_->currentText());
  calculated = calculated_->isChecked() ? 1 : 0;
  mustClick = mustClick_->isChecked() ? 1 : 0;
  return true;
}

void CFormatPropDlg::accept() {
  if (!ReadControls()) return;
  // The rule lives in CFormatPropData::Check, so a scratch record gets just the three fields
  // submitted to it. An empty message means accepted; otherwise the dialog stays open. The members
  // already hold the refused input then, and the next OK reads the widgets afresh.
  CFormatPropData check;
  check.formatType = kind;
  check.maxLength = length;
  check.decimals = decimals;
  const std::string message = check.Check();
  if (!message.empty()) {
    dlg::ShowHint(this, FromCp936(message));
    return;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------------
// CDateTimeFormatDlg

CDateTimeFormatDlg::CDateTimeFormatDlg(QWidget* parent) : QDialog(parent), shown_(new QListWidget(this)) {
  setWindowTitle(Text("日期时间格式"));
  shown_->setObjectName(QStringLiteral("forms"));
  for (const DateTimeEntry& entry : kDateTimeEntries) shown_->addItem(Text(entry.shown));
  connect(shown_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(shown_);
  dlg::AddOkCancel(this, layout);
}

int CDateTimeFormatDlg::FormatCount() { return static_cast<int>(kDateTimeEntries.size()); }
const char* CDateTimeFormatDlg::ShownForm(int index) { return kDateTimeEntries.at(index).shown; }
const char* CDateTimeFormatDlg::FormatOf(int index) { return kDateTimeEntries.at(index).format; }

int CDateTimeFormatDlg::DoModal() {
  LoadControls();
  return exec();
}

void CDateTimeFormatDlg::LoadControls() {
  // The first format that begins with the current one (case ignored) chooses the shown entry; else the first.
  const QString current = FromCp936(format);
  int selected = 0;
  for (int i = 0; i < FormatCount(); ++i) {
    // "%Y-%m-%d" stops at row 1; "%Y-%m-%d %H" goes on to row 4, because the shorter row 1 does
    // not begin with it. Empty text is a prefix of anything and gives row 0. An unknown format
    // also shows row 0, and confirming without another choice replaces it.
    if (Text(FormatOf(i)).startsWith(current, Qt::CaseInsensitive)) {
      selected = i;
      break;
    }
  }
  shown_->setCurrentRow(selected);
}

void CDateTimeFormatDlg::accept() {
  const int row = shown_->currentRow();
  // The current row can exist without being selected, for instance after a Ctrl click on it. Then
  // format keeps its value, yet the dialog still closes with Accepted.
  if (row >= 0 && row < FormatCount() && shown_->currentItem() != nullptr && shown_->currentItem()->isSelected()) {
    format = ToCp936(Text(FormatOf(row)));
  }
  QDialog::accept();
}

}  // namespace structured
