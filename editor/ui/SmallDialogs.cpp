/*
 * Builds the editor's small modal dialogs on top of CFieldDialog, together with the texts that two
 * of them list. A dialog's constructor first fills its members with the starting values and then
 * hands their addresses to the field helpers, so the members are both the input and the place
 * where the caller reads the result. Labels and rows are passed to the helpers as UTF-8, while
 * titles and stored texts are converted to code page 936 with Ansi. The date dialog works from
 * texts made once at construction, and the auto command dialog adds its own widgets and checks its
 * command list through RunButtonAction.
 */
#include "editor/ui/SmallDialogs.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cmath>

#include "editor/model/Ansi.h"
#include "editor/text/Button.h"
#include "editor/model/ChineseNumerals.h"
#include "editor/ui/CellPages.h"
#include "editor/ui/PageControls.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

// Copies the literals without converting them, so the row labels stay UTF-8, the same encoding
// CDateTimeDlg converts its rows to.
std::vector<std::string> Rows(std::initializer_list<const char*> texts) { return {texts.begin(), texts.end()}; }

// Indexed by the result of Weekday, so the list has to start with Sunday.
const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// 0 Sunday .. 6 Saturday (day 0 of the OLE calendar, 30 December 1899, was a Saturday).
int Weekday(const DateTimeParts& parts) {
  // The time is cleared so that the OLE date is a whole day number. With 15:00 left in, a modern
  // date would end in .625 and llround would move it to the next day.
  DateTimeParts day = parts;
  day.hour = day.minute = day.second = 0;
  const long long serial = std::llround(MakeOleDate(day));
  // Day 0 gives (0 + 6) % 7 = 6, Saturday, and day 1 gives 0, Sunday. The second "+ 7) % 7" is for
  // dates well before 1899, where % yields a negative number: day -8 gives -2, which becomes 5,
  // Friday.
  return static_cast<int>(((serial + 6) % 7 + 7) % 7);
}

// Plain decimal without padding, so March is "3" and not "03".
std::string N(int value) { return std::to_string(value); }

// "二○二四年三月" style (lower) or "贰零贰肆年叁月" (upper), with the day and the weekday as asked.
std::string ChineseDate(const DateTimeParts& now, bool lower, bool withDay, bool withWeekday) {
  // The year is written digit by digit, whereas month and day are converted as whole numbers; both
  // follow the same lower or upper choice.
  const int mode = lower ? kChineseLower : kChineseUpper;
  std::string text = ChineseDigitsText(N(now.year), lower) + Ansi("年") + NumberToChineseText(N(now.month), mode) + Ansi("月");
  if (withDay) text += NumberToChineseText(N(now.day), mode) + Ansi("日");
  if (withWeekday) text += Ansi(kWeekdays[Weekday(now)]);
  return text;
}

}  // namespace

// The order of the texts is the order of the dialog's rows, and row 0 (date and time) is the one
// chosen at the start. Everything is built in code page 936. As N does not pad, 5 March 2024
// appears as "2024-3-5".
std::vector<std::string> DateTimeTexts(const DateTimeParts& now) {
  const std::string y = Ansi("年"), mo = Ansi("月"), d = Ansi("日"), h = Ansi("时"), mi = Ansi("分"), s = Ansi("秒");
  const std::string date = N(now.year) + y + N(now.month) + mo + N(now.day) + d;
  const std::string time = N(now.hour) + ":" + N(now.minute);
  std::vector<std::string> texts = {
      date + " " + time,
      time,
      date,
      N(now.year) + "-" + N(now.month) + "-" + N(now.day),
      N(now.year) + y + N(now.month) + mo,
      N(now.year) + "/" + N(now.month) + "/" + N(now.day),
      N(now.year) + "." + N(now.month) + "." + N(now.day),
      date + Ansi(kWeekdays[Weekday(now)]),
      N(now.hour) + h + N(now.minute) + mi + N(now.second) + s,
      N(now.hour) + h + N(now.minute) + mi,
  };
  // Adds six texts to the ten above: three with lower numerals, then the same three with upper
  // ones, growing from year and month to the day and then the weekday.
  for (bool lower : {true, false}) {
    texts.push_back(ChineseDate(now, lower, false, false));
    texts.push_back(ChineseDate(now, lower, true, false));
    texts.push_back(ChineseDate(now, lower, true, true));
  }
  return texts;
}

// Each row's code is its index in m_texts, so m_row can be used directly as an index afterwards.
// Only the displayed copies are converted to UTF-8; m_texts keeps code page 936.
CDateTimeDlg::CDateTimeDlg(QWidget* parent, const DateTimeParts& now)
    : CFieldDialog(kId, Ansi("日期和时间"), parent), m_texts(DateTimeTexts(now)) {
  std::vector<std::string> rows;
  std::vector<int> codes;
  for (size_t i = 0; i < m_texts.size(); ++i) {
    rows.push_back(platform::Cp936ToUtf8(m_texts[i]));
    codes.push_back(static_cast<int>(i));
  }
  ChoiceField("formats", "&A.有效格式:", &m_row, rows, codes, false);
}

// The bounds check makes a row outside the list give an empty text instead of reading past
// m_texts.
std::string CDateTimeDlg::ChosenText() const {
  return m_row >= 0 && m_row < static_cast<int>(m_texts.size()) ? m_texts[m_row] : std::string();
}

CRenameDlg::CRenameDlg(QWidget* parent, std::string name) : CFieldDialog(kId, Ansi("重命名"), parent), m_name(std::move(name)) {
  TextField("name", "名称:", &m_name, 50);
}

CCellNoteDlg::CCellNoteDlg(QWidget* parent, std::string note)
    : CFieldDialog(kId, Ansi("表元批注"), parent), m_note(std::move(note)) {
  TextField("note", "", &m_note, 0, true);
}

CRotateCharDlg::CRotateCharDlg(QWidget* parent, std::string text)
    : CFieldDialog(kId, Ansi("旋转字"), parent), m_text(std::move(text)) {
  TextField("text", "请输入旋转字：", &m_text);
}

// The cut is made here and not in the field, so m_text keeps whatever was entered. It counts
// characters, not bytes, so a double-byte character is not split.
std::string CRotateCharDlg::Character() const { return FirstCp936Characters(m_text, 1); }

CPolygonDlg::CPolygonDlg(QWidget* parent) : CFieldDialog(kId, Ansi("多边形"), parent) {
  IntField("sides", "多边形边数：", &m_sides, 3, 100);
}

// m_horizontal and m_size receive the code of the chosen row, not its number. The default size
// 5000 therefore selects the middle row, and the three codes must stay in step with SizeOfRow.
CWatermarkDlg::CWatermarkDlg(QWidget* parent) : CFieldDialog(kId, Ansi("水印"), parent), m_fontName(Ansi("宋体")) {
  ChoiceField("orientation", "", &m_horizontal, Rows({"&L.倾斜", "&H.水平"}), {0, 1}, true);
  std::vector<std::string> fonts;
  for (const QString& family : CCellFontPage::ListedFonts()) fonts.push_back(A(family));
  ComboField("fontName", "&F.字体:", &m_fontName, fonts);
  ChoiceField("size", "尺寸:", &m_size, Rows({"大型", "标准", "小型"}), {6000, 5000, 4000}, false);
  std::vector<std::string> presets;
  for (const char* text : {"内部绝密", "部门绝密", "请勿带出", "保密", "传阅", "样本", "原件", "散发", "试行草案",
                           "复印件", "禁止复制", "机密", "机要文件", "草案", "紧急", "ASAP", "CONFIDENTIAL", "COPY",
                           "DON'T COPY", "DRAFT", "ORIGINAL", "URGENT", "SAMPLE"})
    presets.push_back(Ansi(text));
  ComboField("text", "&T.文本：", &m_text, presets);
}

// Any row other than 0 and 1 counts as the small size, so -1 gives 4000 as well.
int CWatermarkDlg::SizeOfRow(int row) { return row == 0 ? 6000 : row == 1 ? 5000 : 4000; }

std::string CWatermarkDlg::ExtraButtonText() const { return Ansi("删除"); }

// Only the extra button is handled here; the other buttons keep the behaviour of the base class.
// The caller recognises a removal by the empty m_text.
bool CWatermarkDlg::OnButton(int button) {
  if (button == kExtraButton) {
    m_text.clear();  // closes as OK; the watermark goes
    return true;
  }
  return CFieldDialog::OnButton(button);
}

CAliasDlg::CAliasDlg(QWidget* parent, std::vector<std::string> proposals, std::string alias)
    : CFieldDialog(kId, Ansi("设置别名"), parent), m_proposals(std::move(proposals)), m_alias(std::move(alias)) {
  ComboField("alias", "别名:", &m_alias, m_proposals);
}

// The list widget shows these names in this order and its row number is used as an index here, so
// the two must not be sorted separately. Each name ends in "()", which AutoCommandDescription cuts
// off before its search.
const std::vector<std::string>& AutoCommandNames() {
  static const std::vector<std::string> names = {
      "ActiveSheet()", "AddNewSheet()", "Beep()",      "Email()",   "Exit()",    "Find()",    "GotoPage()",
      "HomePage()",    "OpenFile()",    "NewFile()",   "PageUp()",  "PageDown()", "PageSetup()", "Print()",
      "PreView()",     "Replace()",     "Save()",      "SaveAs()",  "WinExec()"};
  return names;
}

namespace {

// The two description texts of the string table, entries "call form\r\ndescription" between '|'.
const std::string& CommandHelpFirst() {
  static const std::string text = Ansi(
      "|ActiveSheet(工作表名称)\r\n击活工作表。|Beep()\r\n使计算机发嘟嘟声。|CloseFile()\r\n关闭当前文件。"
      "|OpenFile(文件名)\r\n打开文件。|PageUp()\r\n向前翻一页。|PageDown()\r\n向后翻一页。"
      "|Save()\r\n保存文件。|SaveAs()\r\n换名保存文件。|Find()\r\n弹出查找对话框。"
      "|Replace()\r\n弹出替换对话框。|");
  return text;
}

const std::string& CommandHelpSecond() {
  static const std::string text = Ansi(
      "|WinExec(应用程序名称)\r\n执行应用程序。\r\n说明:\r\n    应用程序不在系统目录时，应用程序名称要包含应用程序所在"
      "目录。如:WinExec(c:\\MyFile\\MySoft.exe)。|Email(邮件地址)\r\n发送电子邮件。"
      "|SendFile()\r\n发送当前文件。|Print()\r\n打印当前文件。|PreView()\r\n打印预览。"
      "|PageSetup()\r\n设置页面的各种参数。|NewFile()\r\n新建文件。|HomePage(网址)\r\n根据网址打开网页。"
      "|AddNewSheet()\r\n增加新的工作表。|FindInTbl()\r\n打开表格查找对话框。|FullScreen()\r\n全屏显示。"
      "|Exit()\r\n退出系统。|GotoPage(页号)\r\n跳到指定页。如跳到第六页为GotoPage(6)。|");
  return text;
}

// The text from the first place `name` stands in `help` up to the next '|'.
bool HelpFrom(const std::string& help, const std::string& name, std::string& found) {
  // The entry's leading '|' is not part of the match, so the result starts with the call form.
  // "Beep" gives "Beep()", the line break and its description, and stops before the next '|'.
  const size_t at = help.find(name);
  if (at == std::string::npos) return false;
  const size_t end = help.find('|', at);
  found = help.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return true;
}

}  // namespace

// Dropping "()" is what lets commands with an argument be found: "ActiveSheet()" does not occur in
// the help, but "ActiveSheet" matches the entry "ActiveSheet(工作表名称)". A command of two characters
// or fewer has no description.
std::string AutoCommandDescription(const std::string& command) {
  // The row's text without its last two characters ("()") is looked up in the first text, then the second.
  const std::string name = command.size() > 2 ? command.substr(0, command.size() - 2) : std::string();
  if (name.empty()) return {};
  std::string found;
  if (HelpFrom(CommandHelpFirst(), name, found) || HelpFrom(CommandHelpSecond(), name, found)) return found;
  return {};
}

CAutoCommandDlg::CAutoCommandDlg(QWidget* parent, CEditView* view, std::string command)
    : CFieldDialog(kId, Ansi("自动指令"), parent), m_command(std::move(command)), m_view(view) {
  TextField("command", "自动指令:", &m_command);
}

// The base class has to run first, because it creates the edit that is then looked up by its field
// name "command". The added widgets are children of the dialog and are deleted with it.
void CAutoCommandDlg::BuildWidgets(QDialog& dialog, QVBoxLayout& layout) {
  CFieldDialog::BuildWidgets(dialog, layout);
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("command"));
  layout.addWidget(new QLabel(QStringLiteral("常用自动指令:"), &dialog));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("commonCommands"));
  for (const std::string& name : AutoCommandNames()) list->addItem(platform::Cp936ToQString(name));
  layout.addWidget(list);
  layout.addWidget(new QLabel(QStringLiteral("自动指令描述:"), &dialog));
  auto* description = new QPlainTextEdit(&dialog);
  description->setObjectName(QStringLiteral("description"));
  description->setReadOnly(true);
  layout.addWidget(description);
  // The row is -1 when the list has no current item; the box is then emptied.
  QObject::connect(list, &QListWidget::currentRowChanged, description, [description](int row) {
    const auto& names = AutoCommandNames();
    const std::string text = row >= 0 && row < static_cast<int>(names.size()) ? AutoCommandDescription(names[row]) : "";
    description->setPlainText(platform::Cp936ToQString(text));
  });
  // Replaces the whole content of the edit; it does not append to a list of commands already
  // typed.
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [edit](QListWidgetItem* item) {
    if (edit != nullptr && item != nullptr) edit->setText(item->text());
  });
}

// Splits the command at ';' and passes the parts to RunButtonAction in order; the first one
// refused ends the check with false. "Beep();Save();" becomes "Beep();Save()" and gives two calls.
// Empty parts are skipped, so an empty command passes. The trailing ';' is removed from m_command
// itself, even when the check fails.
bool CAutoCommandDlg::Check() {
  if (!m_command.empty() && m_command.back() == ';') m_command.pop_back();
  size_t start = 0;
  // start may equal the size when a ';' is still last, as after "Beep();;". substr then returns an
  // empty part, which is skipped, and the loop ends.
  while (start <= m_command.size()) {
    const size_t end = m_command.find(';', start);
    const std::string one = m_command.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!one.empty() && !RunButtonAction(m_view, one, true)) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace pellon
