/*
 * Puts together the dialogs for tables, sorting, band sizes, sub-reports and charts, with the name
 * lists, previews and checks they use. Each constructor ties fields to member variables by
 * address; the overrides of BuildWidgets and MembersToWidgets call the base class first and then
 * adjust its widgets. For styles and sort keys the stored number is the position in the name list,
 * so the order of those lists matters. These lists are kept in code page 936 and converted to
 * UTF-8 for the fields.
 */
#include "editor/ui/TableDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "editor/model/Ansi.h"
#include "editor/model/CellReference.h"
#include "editor/model/Dibmap.h"
#include "editor/model/PictureFile.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

std::vector<std::string> Rows(std::initializer_list<const char*> texts) { return {texts.begin(), texts.end()}; }

std::vector<int> Codes(int count, int first = 0) {
  std::vector<int> codes;
  for (int i = 0; i < count; ++i) codes.push_back(first + i);
  return codes;
}

constexpr QSize kPreviewBox(180, 130);

QLabel* AddPreview(QDialog& dialog, QVBoxLayout& layout) {
  auto* preview = new QLabel(&dialog);
  preview->setObjectName(QStringLiteral("preview"));
  preview->setFixedSize(kPreviewBox);
  layout.addWidget(preview);
  return preview;
}

void ShowPreview(QLabel* preview, int style) {
  if (preview == nullptr) return;
  const QImage image = TableStylePreview(style, kPreviewBox);
  if (image.isNull()) preview->clear();
  else preview->setPixmap(QPixmap::fromImage(image));
}

void Stop(const char* text) {
  platform::ShowMessage(QString::fromUtf8(text), QString(), platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace

// The position is the style code. Entry 0 is "none", the numbered kinds fill 1 to 33 (3 + 3 + 2 +
// 5 + 7 + 8 + 2 + 3), and the last two make 36 entries. Inserting a name in the middle would shift
// the codes after it. The list is built on the first call and then shared.
const std::vector<std::string>& TableStyleNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list = {Ansi("(无)")};
    auto add = [&list](const char* kind, int count) {
      for (int i = 1; i <= count; ++i) list.push_back(Ansi(kind) + " " + std::to_string(i));
    };
    add("简明型", 3);
    add("古典型", 3);
    add("彩色型", 2);
    add("竖列型", 5);
    add("网格型", 7);
    add("列表型", 8);
    add("立体型", 2);
    add("流行型", 3);
    list.push_back(Ansi("典雅型"));
    list.push_back(Ansi("专业型"));
    return list;
  }();
  return names;
}

std::string TableStylePicturePath(int index) {
  const auto& names = TableStyleNames();
  if (index < 0 || index >= static_cast<int>(names.size())) return {};
  // The display name is also the file name, with its blank: index 1 gives "TblStyleBMP/简明型 1.bmp".
  return "TblStyleBMP/" + platform::Cp936ToUtf8(names[index]) + ".bmp";
}

CCustomTableDlg::CCustomTableDlg(QWidget* parent) : CFieldDialog(kId, Ansi("定制表格"), parent) {
  IntField("rows", "&R.行数:", &m_rows, 1, 9999);
  IntField("columns", "&C.列数:", &m_columns, 1, 100);
  LengthField("colWidth", "列宽:", &m_colWidth, 3.0, 1000.0);
  LengthField("rowHeight", "行高:", &m_rowHeight, 2.0, 500.0);
  std::vector<std::string> styles;
  for (const std::string& name : TableStyleNames()) styles.push_back(platform::Cp936ToUtf8(name));
  // The codes are list positions, so m_style can go straight to ShowPreview as an index into the
  // names.
  ChoiceField("style", "格式套用:", &m_style, styles, Codes(static_cast<int>(styles.size())), false,
              [this] { ShowPreview(m_preview, m_style); });
}

std::string CCustomTableDlg::ExpandButtonText() const {
  return Ansi("&V.格式套用") + (m_expanded != 0 ? "<<" : ">>");
}

bool CCustomTableDlg::OnButton(int button) {
  if (button != kExtraButton) return CFieldDialog::OnButton(button);
  // Only the flag changes here; MembersToWidgets turns it into visible rows and the button's text.
  // Returning false keeps the dialog open.
  m_expanded = m_expanded != 0 ? 0 : 1;
  return false;
}

QImage TableStylePreview(int index, QSize box) {
  const std::string path = TableStylePicturePath(index);
  if (path.empty()) return {};
  std::unique_ptr<CDibmap> dib(LoadDibFromFile(path));
  if (dib == nullptr || dib->Image().isNull()) return {};
  QImage preview(box, QImage::Format_RGB32);
  preview.fill(Qt::white);
  QPainter painter(&preview);
  const QImage& picture = dib->Image();
  // The picture is centred at its own size. One of 200 by 100 in a box of 180 by 130 starts at
  // (-10, 15), so 10 pixels are cut off on either side.
  painter.drawImage((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2, picture);
  return preview;
}

void CCustomTableDlg::BuildWidgets(QDialog& dialog, QVBoxLayout& layout) {
  CFieldDialog::BuildWidgets(dialog, layout);
  m_preview = AddPreview(dialog, layout);
  ShowPreview(m_preview, m_style);
}

void CCustomTableDlg::MembersToWidgets() {
  CFieldDialog::MembersToWidgets();
  QDialog* dialog = Dialog();
  if (dialog == nullptr) return;
  const bool expanded = m_expanded != 0;
  const QString stem = QStringLiteral("&V.格式套用");
  // The button is found by the start of its text, which both variants of ExpandButtonText share; a
  // new caption must be changed in both places or the arrows stop turning.
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text().startsWith(stem)) button->setText(platform::Cp936ToQString(ExpandButtonText()));
  if (auto* styles = dialog->findChild<QWidget*>(QStringLiteral("style"))) {
    // The form that holds the combo box is searched for, because hiding the whole row also removes
    // its label, which hiding the box alone would leave.
    for (QFormLayout* form : dialog->findChildren<QFormLayout*>())
      if (form->indexOf(styles) >= 0) form->setRowVisible(styles, expanded);
  }
  if (m_preview != nullptr) m_preview->setVisible(expanded);
}

void CTableStyleDlg::BuildWidgets(QDialog& dialog, QVBoxLayout& layout) {
  CFieldDialog::BuildWidgets(dialog, layout);
  m_preview = AddPreview(dialog, layout);
  ShowPreview(m_preview, m_style);
}

bool WarnAboutManyCells(int rows, int columns) {
  // The product is taken in 64 bits so that large counts cannot overflow int. 60 by 100 cells is
  // exactly 6000 and passes silently; 61 by 100 brings the message.
  if (static_cast<long long>(rows) * columns <= 6000) return false;
  platform::ShowMessage(QStringLiteral("由于表元数目太多，生成新表格可能需要比较长的时间。"));
  return true;
}

CTableStyleDlg::CTableStyleDlg(QWidget* parent, int style)
    : CFieldDialog(kId, Ansi("表格外观格式"), parent), m_style(style) {
  std::vector<std::string> styles;
  for (const std::string& name : TableStyleNames()) styles.push_back(platform::Cp936ToUtf8(name));
  ChoiceField("style", "格式:", &m_style, styles, Codes(static_cast<int>(styles.size())), false,
              [this] { ShowPreview(m_preview, m_style); });
}

CSortOptionDlg::CSortOptionDlg(QWidget* parent) : CFieldDialog(kId, Ansi("选项"), parent) {
  ChoiceField("byRows", "", &m_byRows, Rows({"&I.按行排序", "&L.按列排序"}), {1, 0}, true);
  ChoiceField("numeric", "", &m_numeric, Rows({"&D.数字", "&A.字符"}), {1, 0}, true);
  CheckField("caseSensitive", "&C.区分大小写", &m_caseSensitive);
}

// Entry 0 means no key, so key n stands for column n - 1. A missing cell or an empty title falls
// back to a bracketed name made from ColumnName, so the key still has a text to show.
std::vector<std::string> RowSortKeyNames(const CTableFrame& table, bool hasTitleRow) {
  std::vector<std::string> names = {Ansi("无")};
  for (int column = 0; column < table.GetColCount(); ++column) {
    std::string title;
    if (hasTitleRow) {
      if (const CTableCell* cell = table.GetCell(0, column)) title = cell->GetText();
    }
    names.push_back(title.empty() ? "(" + Ansi("按列") + ColumnName(column) + ")" : title);
  }
  return names;
}

std::vector<std::string> ColSortKeyNames(const CTableFrame& table) {
  std::vector<std::string> names = {Ansi("无")};
  for (int row = 0; row < table.GetRowCount(); ++row) names.push_back(Ansi("按行") + std::to_string(row + 1));
  return names;
}

CSortDlg::CSortDlg(QWidget* parent, const CTableFrame& table) : CFieldDialog(kId, Ansi("排序"), parent) {
  m_hasTitleRow = table.HasHeaderRow() ? 1 : 0;
  m_rowKeyNames = RowSortKeyNames(table, m_hasTitleRow != 0);
  m_colKeyNames = ColSortKeyNames(table);
  std::vector<std::string> keys;
  for (const std::string& name : m_rowKeyNames) keys.push_back(platform::Cp936ToUtf8(name));
  const std::vector<int> codes = Codes(static_cast<int>(keys.size()));
  ChoiceField("key1", " 主要关键字", &m_key1, keys, codes, false);
  ChoiceField("key1Order", "", &m_key1Ascending, Rows({"&A.递增", "&D.递减"}), {1, 0}, true);
  ChoiceField("key2", " 次要关键字", &m_key2, keys, codes, false);
  ChoiceField("key2Order", "", &m_key2Ascending, Rows({"&A.递增", "&D.递减"}), {1, 0}, true);
  ChoiceField("key3", " 第三关键字", &m_key3, keys, codes, false);
  ChoiceField("key3Order", "", &m_key3Ascending, Rows({"&A.递增", "&D.递减"}), {1, 0}, true);
  ChoiceField("titleRow", "", &m_hasTitleRow, Rows({"&R.有标题行", "&W.没有标题行"}), {1, 0}, true);
}

std::string CSortDlg::ExtraButtonText() const { return Ansi("&O.选项..."); }

bool CSortDlg::OnButton(int button) {
  if (button != kExtraButton) return CFieldDialog::OnButton(button);
  CSortOptionDlg options(Parent());
  // The options dialog works on copies, so leaving it without OK keeps the sort settings
  // untouched. After OK the key lists are refilled, since the direction decides whether they name
  // columns or rows.
  options.m_byRows = m_byRows;
  options.m_numeric = m_numeric;
  options.m_caseSensitive = m_caseSensitive;
  if (options.DoModal() == kOk) {
    m_byRows = options.m_byRows;
    m_numeric = options.m_numeric;
    m_caseSensitive = options.m_caseSensitive;
    m_refillKeys = true;
  }
  return false;  // the sort dialog stays open
}

void CSortDlg::MembersToWidgets() {
  CFieldDialog::MembersToWidgets();
  QDialog* dialog = Dialog();
  // The flag stays set while there is no dialog, so the refill happens on the next call that has
  // one.
  if (!m_refillKeys || dialog == nullptr) return;
  m_refillKeys = false;
  const std::vector<std::string>& names = KeyNames();
  for (const char* key : {"key1", "key2", "key3"}) {
    auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(key));
    if (combo == nullptr) continue;
    combo->clear();
    for (size_t i = 0; i < names.size(); ++i) combo->addItem(platform::Cp936ToQString(names[i]), static_cast<int>(i));
    combo->setCurrentIndex(-1);
  }
  // By rows, the stored key is selected again; by columns, the first real key is. When the list
  // holds only "none", min(1, 1 - 1) selects entry 0. The second and third boxes stay without a
  // selection.
  if (auto* key1 = dialog->findChild<QComboBox*>(QStringLiteral("key1")))
    key1->setCurrentIndex(m_byRows != 0 ? key1->findData(m_key1) : std::min(1, key1->count() - 1));
  if (auto* titleRow = dialog->findChild<QWidget*>(QStringLiteral("titleRow"))) titleRow->setEnabled(m_byRows != 0);
}

bool CSortDlg::Check() {
  // One key in any of the three places is enough; the first may be "none" while the third is set.
  if (m_key1 != 0 || m_key2 != 0 || m_key3 != 0) return true;
  Stop("请最少选择一个关键字!");
  return false;
}

// Sizes are compared with the first one only, with a tolerance of 2. {100, 102, 98} gives 100,
// although the last two differ by 4; {100, 103} gives 0. An empty list gives 0 as well.
int CommonBandSize(const std::vector<int>& sizes) {
  if (sizes.empty()) return 0;
  for (int size : sizes)
    if (size - sizes.front() > 2 || sizes.front() - size > 2) return 0;
  return sizes.front();
}

CRowHeightDlg::CRowHeightDlg(QWidget* parent, int height) : CFieldDialog(kId, Ansi("行高"), parent), m_height(height) {
  LengthField("height", "行高:", &m_height, 1.0, 25000.0);
}

namespace {

// A value of 19 clears the box and 20 leaves it; the member itself is not changed. The 0 that
// CommonBandSize gives for mixed sizes would therefore appear as an empty box. It must run after
// the base class has filled the box.
void EmptyBelowTwoMillimetres(QDialog* dialog, const char* name, int tenths) {
  if (tenths >= 20 || dialog == nullptr) return;
  if (auto* box = dialog->findChild<QLineEdit*>(QString::fromLatin1(name))) box->clear();
}

}  // namespace

void CRowHeightDlg::MembersToWidgets() {
  CFieldDialog::MembersToWidgets();
  EmptyBelowTwoMillimetres(Dialog(), "height", m_height);
}

void CColWidthDlg::MembersToWidgets() {
  CFieldDialog::MembersToWidgets();
  EmptyBelowTwoMillimetres(Dialog(), "width", m_width);
}

bool CheckRowHeight(int height) {
  if (height >= 12) return true;
  platform::ShowMessage(QStringLiteral("你设置的行高太小！"));
  return false;
}

CColWidthDlg::CColWidthDlg(QWidget* parent, int width) : CFieldDialog(kId, Ansi("列宽"), parent), m_width(width) {
  LengthField("width", "列宽:", &m_width, 1.0, 25000.0);
}

bool CheckColWidth(int width) {
  // Both limits are allowed: 12 and 25000 pass, 11 and 25001 bring the message. CheckRowHeight has
  // the same lower limit but none above.
  if (width >= 12 && width <= 25000) return true;
  platform::ShowMessage(QStringLiteral("你设置的列宽太小或太大！"));
  return false;
}

CSubReportDlg::CSubReportDlg(QWidget* parent) : CFieldDialog(kId, Ansi("从表报表设置"), parent) {
  ComboField("reportObjectName", "报表对象名称:", &m_reportObjectName, {});
  ComboField("subReportName", "从表报表名称:", &m_subReportName, {});
}

CCreateChartDlg::CCreateChartDlg(QWidget* parent) : CFieldDialog(kId, Ansi("创建图表"), parent) {
  ChoiceField("byRows", "", &m_byRows, Rows({"按行", "按列"}), {1, 0}, true);
  // The eight texts get the codes 0 to 7 in this order; a further type needs the count in Codes
  // raised as well.
  ChoiceField("chartType", "图表类型:", &m_chartType,
              Rows({"三维柱形图", "柱形图", "圆柱图", "棱锥图", "圆锥图", "折线图", "散点图", "饼图"}), Codes(8), false);
}

}  // namespace pellon
