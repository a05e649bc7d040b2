/*
 * Edits one table cell's formula as a text plus a byte selection, held in members that work with
 * or without a window. Function names, operators and clicked cell references all go through
 * ReplaceSelection, which first pulls the widgets' state into the members, changes it there and
 * pushes it back. Choosing a category or function makes the same round trip. Nothing reaches the
 * cell until Apply, which OK runs before closing. Closing only sets a flag and hides the window;
 * the destructor deletes it. Show builds the window at most once and connects its controls to
 * these methods.
 */
#include "editor/view/FormulaInputDlg.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "editor/model/Ansi.h"
#include "editor/model/ListText.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/UndoTable.h"
#include "editor/ui/PageControls.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Indexed by category, so the order must match Categories(). Each name needs its closing '|', the
// last one too, because FunctionNames drops whatever follows the final bar. The names are plain
// ASCII and go to and from the list widget without a code page conversion.
const char* const kCategoryNames[] = {
    "sum|average|product|sqrt|max|min|cos|sin|degrees|radians|",
    "abs|acos|asin|atan|average|cos|cosh|ctan|degrees|exp|factor|floor|int|ln|log|max|min|mod|power|product|radians|"
    "sign|sin|sinh|sqrt|tan|tanh|",
    "abs|acos|asin|atan|cos|cosh|ctan|degrees|exp|factor|floor|int|ln|log|mod|power|product|radians|sign|sin|sinh|"
    "sqrt|tan|tanh|",
    "average|max|min|",
    "Year|Month|Day|CurDate|ChnYear|ChnMonth|ChnDay|CheckMonth|CheckDay|",
    "Digit|Left|Len|Lower|Mid|Right|Upper|",
    "If|",
};

// The description texts, searched in this order: entries "name(arguments)\r\nexplanation" separated by '|'.
const std::vector<std::string>& DescriptionTexts() {
  // The order matters, because lookup takes the first substring match: a short name must stand
  // before longer ones that contain it. "sin" comes before "asin" and "sinh", and "Day" before
  // "ChnDay" and "CheckDay"; the other way round, choosing "sin" would show the tail of the "asin"
  // entry.
  static const std::vector<std::string> texts = {
      Ansi("tan(number)\r\n返回角度的正切值。|sum(number1,number2,...)\r\n返回参数之和。|"
           "average(number1,number2,...)\r\n返回参数的平均值。|sin(number)\r\n返回角度的正弦值。|"
           "max(number1,number2,...)\r\n返回参数中的最大值。|product(number1,number2,...)\r\n返回参数之积。|"
           "sqrt(number)\r\n返回正平方根。|min(number1,number2,...)\r\n返回参数中的最小值。|"
           "cos(number)\r\n返回角度的余弦值。|abs(number)\r\n返回绝对值。|acos(number)\r\n返回反余弦值。|"
           "asin(number)\r\n返回反正弦值。|atan(number)\r\n返回反正切值。|ctan(number)\r\n返回角度的余切值。|"
           "int(number)\r\n返回不大于参数的最大整数。|power(number,power)\r\n返回乘幂。|"
           "factor(number)\r\n返回阶乘。|sign(number)\r\n返回数字的符号。|exp(number)\r\n返回e的乘幂。|"
           "mod(number,divisor)\r\n返回两数相除的余数。|sinh(number)\r\n返回双曲正弦值。|"
           "cosh(number)\r\n返回双曲余弦值。|tanh(number)\r\n返回双曲正切值。|"),
      Ansi("floor(number)\r\n向下取整。|log(number)\r\n返回以10为底的对数。|ln(number)\r\n返回自然对数。|"
           "radians(angle)\r\n将角度转换为弧度。|degrees(angle)\r\n将弧度转换为角度。|"),
      Ansi("Year(date)\r\n返回日期的年份。|Month(date)\r\n返回日期的月份。|Day(date)\r\n返回日期的日。|"
           "CurDate()\r\n返回当前日期。|ChnYear(date)\r\n返回中文年份。|ChnMonth(date)\r\n返回中文月份。|"
           "ChnDay(date)\r\n返回中文日。|Digit(text)\r\n返回文本中的数字。|Lower(text)\r\n转换为小写。|"
           "Upper(text)\r\n转换为大写。|If(condition,value1,value2)\r\n条件成立返回value1,否则返回value2。|"
           "CheckMonth(date)\r\n检查月份。|CheckDay(date)\r\n检查日。|Left(text,count)\r\n返回左边的字符。|"
           "Right(text,count)\r\n返回右边的字符。|"),
      Ansi("Len(text)\r\n返回文本的长度。|Mid(text,start,count)\r\n返回文本中间的字符。|"),
  };
  return texts;
}

// The first place of `name` in `text` that starts on a character (never inside a double-byte character).
size_t FindOnCharacters(const std::string& text, const std::string& name) {
  // The bound is tested as a sum, so a name longer than the text ends the loop at once instead of
  // wrapping an unsigned difference.
  for (size_t i = 0; i + name.size() <= text.size();) {
    if (text.compare(i, name.size(), name) == 0) return i;
    // In code page 936 the second byte of a character can equal an ASCII letter, so a bytewise
    // search could match a name there. A byte from 0x81 up starts a two-byte character and is
    // skipped with its partner; a lone one at the end of the text counts as one byte, which keeps
    // the loop moving.
    i += static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
  }
  return std::string::npos;
}

// False without an application object or on Qt's offscreen platform; Show then builds no window
// unless told to, and the dialog runs on its members alone.
bool OnScreen() {
  return QGuiApplication::instance() != nullptr && QGuiApplication::platformName() != QStringLiteral("offscreen");
}

}  // namespace

// A null cell leaves the label and formula empty, and Apply then writes nothing. The caret starts
// behind the existing formula, so the first insertion appends to it.
CFormulaInputDlg::CFormulaInputDlg(CTableView* view, CTableCell* cell) : m_view(view), m_cell(cell) {
  if (cell != nullptr) {
    m_label = Ansi("表元") + " " + cell->GetCellRef(view, 0, true) + "=";
    m_formula = cell->GetFormula();
    m_hideZero = cell->m_hideZero;
  }
  m_selStart = m_selEnd = m_formula.size();
  m_description = Hint();
}

CFormulaInputDlg::~CFormulaInputDlg() { delete m_window; }

const std::vector<std::string>& CFormulaInputDlg::Categories() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const char* name : {"常用函数", "全部", "数学与三角函数", "统计", "日期", "文本", "逻辑"}) list.push_back(Ansi(name));
    return list;
  }();
  return names;
}

// A category outside the table gives an empty list. That includes -1, which the list widget
// reports when no row is current.
std::vector<std::string> CFormulaInputDlg::FunctionNames(int category) {
  if (category < 0 || category >= static_cast<int>(std::size(kCategoryNames))) return {};
  std::vector<std::string> names;
  const std::string list = kCategoryNames[category];
  size_t start = 0;
  for (size_t bar = list.find('|'); bar != std::string::npos; bar = list.find('|', start)) {
    names.push_back(list.substr(start, bar - start));
    start = bar + 1;
  }
  return names;
}

// Returns the text from the match up to the next bar, so the result begins with the name itself,
// as in "sum(number1,number2,...)" and its explanation. The comparison is case-sensitive.
std::string CFormulaInputDlg::FunctionDescription(const std::string& name) {
  // An empty name would match at offset 0 and return the "tan" entry.
  if (name.empty()) return {};
  for (const std::string& text : DescriptionTexts()) {
    const size_t at = FindOnCharacters(text, name);
    if (at == std::string::npos) continue;
    const size_t end = text.find('|', at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  return {};
}

std::string CFormulaInputDlg::Hint() { return Ansi("提示:\r\n    双击函数名称,即可输入\r\n函数。"); }

std::string CFormulaInputDlg::FunctionButtonText() const {
  return Ansi("&F.函数") + (m_collapsed != 0 ? ">>" : "<<");
}

void CFormulaInputDlg::ChooseCategory(int category) {
  SyncFromWidgets();  // the box keeps what was typed in it
  m_category = category;
  m_description = Hint();
  SyncToWidgets();
}

void CFormulaInputDlg::ChooseFunction(const std::string& name) {
  SyncFromWidgets();
  const std::string description = FunctionDescription(name);
  if (!description.empty()) m_description = description;
  SyncToWidgets();
}

// Forces start <= end <= size, which ReplaceSelection relies on for its length. With a formula of
// 6 bytes, (9, 2) becomes 6 and 6, a caret at the end.
void CFormulaInputDlg::SetSelection(size_t start, size_t end) {
  m_selStart = std::min(start, m_formula.size());
  m_selEnd = std::clamp(end, m_selStart, m_formula.size());
}

// The single path by which insertions change the formula. The caret ends behind the new text: in
// "=A1+B1" with bytes 1 to 3 selected, inserting "C10" gives "=C10+B1" and a caret at 1 + 3 = 4.
// With a window open, the selection used is the one in the box.
void CFormulaInputDlg::ReplaceSelection(const std::string& text) {
  SyncFromWidgets();
  m_formula.replace(m_selStart, m_selEnd - m_selStart, text);
  m_selStart = m_selEnd = m_selStart + text.size();
  SyncToWidgets();
}

// The caret lands behind the closing parenthesis, not between the two.
void CFormulaInputDlg::InsertFunction(const std::string& name) {
  ReplaceSelection(name + "()");
  FocusBox();
}

void CFormulaInputDlg::InsertOperator(char c) {
  ReplaceSelection(std::string(1, c));
  FocusBox();
}

void CFormulaInputDlg::Apply() {
  SyncFromWidgets();
  if (m_cell == nullptr) return;
  std::string formula = m_formula;
  // The sign is optional when typing: "A1+B1" is stored as "=A1+B1". An empty box stays empty,
  // which is how a formula is removed.
  if (!formula.empty() && formula.front() != '=') formula = "=" + formula;
  // One undo step for what the apply changes (also for a cell that was empty: the formula's value is new).
  const bool changes = !formula.empty() || !m_cell->GetPlainText().empty() || !m_cell->GetFormula().empty();
  // Must run before the writes below, while the cell still has its old contents.
  if (m_view != nullptr && changes) AddCellsUndo(m_view->UndoManager(), 2, {m_cell});
  m_cell->m_hideZero = m_hideZero;
  m_cell->SetFormula(formula);
  CTableCell::ResetFormulaNesting();
  if (!formula.empty()) {
    m_cell->ComputeFormula(m_view, true);
  } else {
    // With no formula there is nothing to compute, so the old value is cleared from the cell and
    // the change reported here.
    m_cell->ClearText(m_view);
    m_cell->NotifyValueChanged(m_view);
  }
  if (m_cell->IsActive()) {
    // The cell being edited now shows the formula's value: leaving it unchanged keeps the formula.
    m_cell->KeepTextAsUnedited();
    m_cell->UpdateSelection(m_view);
  }
  // The box takes over the stored form, including an added '='.
  m_formula = formula;
  SyncToWidgets();
  FocusBox();
}

void CFormulaInputDlg::FocusBox() {
  if (m_window == nullptr) return;
  // A Tab focus reason would make the line edit select its whole text, and the next insertion
  // would then replace the formula. This reason leaves the caret where it was.
  if (auto* edit = m_window->findChild<QLineEdit*>(QStringLiteral("formula"))) edit->setFocus(Qt::OtherFocusReason);
}

void CFormulaInputDlg::OnOK() {
  Apply();
  OnCancel();
}

// Also the last step of OnOK, after the cell is written. The window must survive this call, since
// it usually comes from a click on one of its own buttons.
void CFormulaInputDlg::OnCancel() {
  m_closed = true;
  if (m_window != nullptr) m_window->hide();
}

// The same-table test comes before the m_tableInText refusal, so a table embedded in text can
// still refer to its own cells. m_closed is not tested here; that check falls to the caller.
bool CFormulaInputDlg::InsertCellRef(CTableView* view, CTableCell* clicked) {
  if (clicked == nullptr || clicked == m_cell || m_cell == nullptr) return false;
  if (clicked->GetTable() == m_cell->GetTable()) {
    ReplaceSelection(clicked->GetCellRef(view, 0, true));
    return true;
  }
  if (m_tableInText) {
    platform::ShowMessage(QStringLiteral("表格是个随文对象，不能跨表格运算。"));
    return false;
  }
  // The level tells GetCellRef how far away the cell is: 0 above for the same table, 1 for another
  // table in the dialog's own view, 2 for a cell clicked in a different view.
  const int level = view == m_view ? 1 : 2;
  ReplaceSelection("[" + clicked->GetCellRef(view, level, true) + "]");
  return true;
}

// ---- the window ----

void CFormulaInputDlg::SyncFromWidgets() {
  if (m_window == nullptr) return;
  auto* edit = m_window->findChild<QLineEdit*>(QStringLiteral("formula"));
  m_formula = A(edit->text());
  const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  const int length = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
  // Qt counts UTF-16 units while the members count code page 936 bytes, so the text before each
  // position is converted and measured. With "表A" and the caret at the end, Qt reports 2 and
  // m_selStart becomes 3.
  m_selStart = A(edit->text().left(start)).size();
  m_selEnd = A(edit->text().left(start + length)).size();
  m_hideZero = m_window->findChild<QCheckBox*>(QStringLiteral("hideZero"))->isChecked() ? 1 : 0;
}

// Overwrites the box, so typed text is lost unless SyncFromWidgets ran first. Only a caret at
// m_selEnd is restored, not a selected range. The hide-zero check is not written back: Show sets
// it once and it is only read from then on.
void CFormulaInputDlg::SyncToWidgets() {
  if (m_window == nullptr) return;
  auto* edit = m_window->findChild<QLineEdit*>(QStringLiteral("formula"));
  edit->setText(Q(m_formula));
  edit->setCursorPosition(static_cast<int>(Q(m_formula.substr(0, m_selEnd)).size()));
  m_window->findChild<QPlainTextEdit*>(QStringLiteral("description"))->setPlainText(Q(m_description));
  m_window->findChild<QWidget*>(QStringLiteral("functions"))->setVisible(m_collapsed == 0);
  m_window->findChild<QPushButton*>(QStringLiteral("functionButton"))->setText(Q(FunctionButtonText()));
}

void CFormulaInputDlg::Show(QWidget* parent, bool evenOffscreen) {
  // An existing window, even a hidden one, makes this a no-op, so a closed dialog cannot be
  // reopened through Show.
  if ((!OnScreen() && !evenOffscreen) || m_window != nullptr) return;
  auto* dialog = new QDialog(parent);
  m_window = dialog;
  dialog->setWindowTitle(QStringLiteral("表元公式输入"));
  auto* grid = new QGridLayout(dialog);
  grid->addWidget(new QLabel(Q(m_label), dialog), 0, 0);
  auto* edit = new QLineEdit(dialog);
  edit->setObjectName(QStringLiteral("formula"));
  grid->addWidget(edit, 0, 1, 1, 4);
  // Runs parallel to the captions below: some buttons show a full-width sign, but the ASCII
  // character is what gets inserted. Six fit in a row, so index 7, the opening parenthesis, lands
  // in row 1 + 7 / 6 = 2, column 1.
  const char operators[] = {'+', '-', '*', '/', ':', '@', ',', '(', ')', '[', ']'};
  const char* shown[] = {"+", "-", "*", "/", "：", "@", "，", "（", "）", "[", "]"};
  for (size_t i = 0; i < std::size(operators); ++i) {
    auto* button = new QPushButton(QString::fromUtf8(shown[i]), dialog);
    button->setObjectName(QStringLiteral("operator%1").arg(QLatin1Char(operators[i])));
    grid->addWidget(button, 1 + static_cast<int>(i) / 6, static_cast<int>(i) % 6);
    // Captured by value, because the array is gone once Show returns while the button's handler
    // lives on.
    const char c = operators[i];
    QObject::connect(button, &QPushButton::clicked, dialog, [this, c] { InsertOperator(c); });
  }
  auto* hideZero = new QCheckBox(QStringLiteral("隐藏公式零值"), dialog);
  hideZero->setObjectName(QStringLiteral("hideZero"));
  hideZero->setChecked(m_hideZero != 0);
  grid->addWidget(hideZero, 3, 0, 1, 2);
  auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
  ok->setObjectName(QStringLiteral("ok"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* apply = new QPushButton(QStringLiteral("&A.应用"), dialog);
  apply->setObjectName(QStringLiteral("apply"));
  auto* more = new QPushButton(dialog);
  more->setObjectName(QStringLiteral("functionButton"));
  grid->addWidget(ok, 4, 0);
  grid->addWidget(cancel, 4, 1);
  grid->addWidget(apply, 4, 2);
  grid->addWidget(more, 4, 3);
  auto* functions = new QWidget(dialog);
  functions->setObjectName(QStringLiteral("functions"));
  auto* lists = new QGridLayout(functions);
  auto* categories = new QListWidget(functions);
  categories->setObjectName(QStringLiteral("categories"));
  for (const std::string& name : Categories()) categories->addItem(Q(name));
  auto* names = new QListWidget(functions);
  names->setObjectName(QStringLiteral("names"));
  auto* description = new QPlainTextEdit(functions);
  description->setObjectName(QStringLiteral("description"));
  description->setReadOnly(true);
  lists->addWidget(MakeBuddyLabel(QStringLiteral("函数分类(&G):"), categories, functions), 0, 0);
  lists->addWidget(MakeBuddyLabel(QStringLiteral("函数名称(&N):"), names, functions), 0, 1);
  lists->addWidget(categories, 1, 0);
  lists->addWidget(names, 1, 1);
  lists->addWidget(new QLabel(QStringLiteral("函数描述:"), functions), 2, 0);
  lists->addWidget(description, 3, 0, 1, 2);
  grid->addWidget(functions, 5, 0, 1, 6);
  QObject::connect(categories, &QListWidget::currentRowChanged, dialog, [this, names](int row) {
    // Runs before the names are cleared. Clearing can report an empty current name, for which
    // ChooseFunction finds no description, so the hint set here stays.
    ChooseCategory(row);
    names->clear();
    for (const std::string& name : FunctionNames(row)) names->addItem(QString::fromStdString(name));
  });
  QObject::connect(names, &QListWidget::currentTextChanged, dialog,
                   [this](const QString& name) { ChooseFunction(name.toStdString()); });
  QObject::connect(names, &QListWidget::itemDoubleClicked, dialog,
                   [this](QListWidgetItem* item) { InsertFunction(item->text().toStdString()); });
  QObject::connect(more, &QPushButton::clicked, dialog, [this] {
    ToggleFunctions();
    SyncToWidgets();
  });
  QObject::connect(apply, &QPushButton::clicked, dialog, [this] { Apply(); });
  QObject::connect(ok, &QPushButton::clicked, dialog, [this] { OnOK(); });
  QObject::connect(cancel, &QPushButton::clicked, dialog, [this] { OnCancel(); });
  // These ways out do not pass through OnCancel, so the flag is set here; the dialog hides itself.
  QObject::connect(dialog, &QDialog::rejected, dialog, [this] { m_closed = true; });  // Escape, the close box
  SyncToWidgets();
  dialog->show();
  // Comes after show() because the frame size, title bar included, is known only once the window
  // is shown.
  PlaceOverView();
}

void CFormulaInputDlg::PlaceOverView() {
  QWidget* over = m_view != nullptr ? m_view->WindowWidget() : nullptr;
  if (over == nullptr || m_window == nullptr) return;
  const QSize size = m_window->frameGeometry().size();
  const QPoint top = over->mapToGlobal(QPoint(0, 0));
  // A view at x 100 and 800 wide with a 400 wide window gives 100 + 200 = 300; a view top at 500
  // and a height of 200 give y = 290.
  int x = top.x() + (over->width() - size.width()) / 2;
  int y = top.y() - 10 - size.height();
  // Kept on the screen: with the view at the top of the screen the window covers the view's top instead.
  if (const QScreen* screen = over->screen()) {
    const QRect room = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1. The inner max keeps the upper limit
    // from falling below the lower one when the window is larger than the screen, which std::clamp
    // does not allow; the left and top edges then stay visible.
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    y = std::clamp(y, room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
  }
  m_window->move(x, y);
}

}  // namespace pellon
