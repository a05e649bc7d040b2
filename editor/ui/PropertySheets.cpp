/*
 * Runs a tabbed sheet over pages that turn their members into widgets and back. DoModal builds all
 * the pages' widgets up front. After that m_shownIndex names the page whose entries are still to
 * be taken, and every tab change or OK goes through LeaveCurrentPage, which can refuse. A person
 * or an installed responder drives the same widgets. The two pages below find their controls again
 * by object name, so the names in CreateWidget and ApplyWidget must agree.
 */
#include "editor/ui/PropertySheets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/model/Ansi.h"
#include "editor/model/DocInfo.h"
#include "editor/ui/MenuData.h"
#include "editor/ui/PageControls.h"

namespace pellon {

namespace {

// The one responder shared by all sheets; an empty function means none is installed.
SheetResponder& Responder() {
  static SheetResponder responder;
  return responder;
}

bool CanShowDialogs() {
  return QGuiApplication::instance() != nullptr && QGuiApplication::platformName() != QStringLiteral("offscreen");
}

// A responder that keeps answering OK over refused entries is asked this often at most; the sheet is then
// cancelled.
constexpr int kMaxResponderRounds = 64;

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, int value) {
  auto* check = new QCheckBox(text, parent);
  check->setObjectName(QString::fromLatin1(name));
  // Only a box that starts at 2 becomes tristate, so a plain 0 or 1 can't turn into the mixed
  // state by clicking. CheckValue maps the mixed state back to 2.
  if (value == 2) {
    check->setTristate(true);
    check->setCheckState(Qt::PartiallyChecked);
  } else {
    check->setChecked(value != 0);
  }
  return check;
}

int CheckValue(const QCheckBox* check) {
  switch (check->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

}  // namespace

// Handing back the previous responder lets a caller install its own for a while and then restore
// the old one.
SheetResponder SetSheetResponder(SheetResponder responder) {
  SheetResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

// ---- the sheet ----

CCellProSheet::CCellProSheet(std::string caption, QWidget* parent) : m_caption(std::move(caption)), m_parent(parent) {}

// Gives -1 before DoModal has run or when the sheet has no pages.
int CCellProSheet::GetActiveIndex() const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == m_pActivePage) return static_cast<int>(i);
  return -1;
}

// m_widgets is filled only while DoModal runs, so outside it any index gives null.
QWidget* CCellProSheet::PageWidget(int index) const {
  return index >= 0 && index < static_cast<int>(m_widgets.size()) ? m_widgets[index] : nullptr;
}

int CCellProSheet::CurrentIndex() const { return m_shownIndex; }

// Takes the showing page's entries into its members; false means the page must stay showing. It
// reads m_widgets, so it may be called only while the sheet runs.
bool CCellProSheet::LeaveCurrentPage() {
  if (m_shownIndex < 0 || m_shownIndex >= static_cast<int>(m_pages.size())) return true;
  return m_pages[m_shownIndex]->ApplyWidget(m_widgets[m_shownIndex]);
}

bool CCellProSheet::SelectPage(int index) {
  if (m_tabs == nullptr || index < 0 || index >= static_cast<int>(m_pages.size())) return false;
  if (index == m_shownIndex) return true;
  // The old page must be applied while m_shownIndex still names it. The index moves next, and the
  // blocked signal keeps the currentChanged handler out of a change already dealt with.
  if (!LeaveCurrentPage()) return false;
  m_shownIndex = index;
  const QSignalBlocker blocker(m_tabs);
  m_tabs->setCurrentIndex(index);
  return true;
}

int CCellProSheet::DoModal() {
  // A start index out of range falls back to the first page: with three pages, 5 gives 0.
  const int start = m_startIndex >= 0 && m_startIndex < static_cast<int>(m_pages.size()) ? m_startIndex : 0;
  m_pActivePage = m_pages.empty() ? nullptr : m_pages[start];
  // The active page is already set here, so a sheet that could not be shown returns kCancel with
  // its start page active.
  if (m_pages.empty() || (!Responder() && !CanShowDialogs())) return kCancel;

  QDialog dialog(m_parent);
  dialog.setWindowTitle(Q(m_caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* tabs = new QTabWidget(&dialog);
  m_widgets.clear();
  for (CPropertyPage* page : m_pages) {
    // Widgets, pages and tabs share one index. addTab hands the widget to the tab widget, so it
    // goes when the dialog does.
    m_widgets.push_back(page->CreateWidget());
    tabs->addTab(m_widgets.back(), Q(page->Caption()));
  }
  // Done before the handler is connected, so choosing the start page does not count as leaving
  // another.
  tabs->setCurrentIndex(start);
  m_dialog = &dialog;
  m_tabs = tabs;
  m_shownIndex = start;
  // Qt has already switched the tab when this runs, while m_shownIndex still names the page being
  // left. A refusal therefore has to move the tab back, with signals blocked so the handler is not
  // entered again.
  QObject::connect(tabs, &QTabWidget::currentChanged, &dialog, [this](int index) {
    if (index == m_shownIndex) return;
    if (!LeaveCurrentPage()) {
      const QSignalBlocker blocker(m_tabs);
      m_tabs->setCurrentIndex(m_shownIndex);
      return;
    }
    m_shownIndex = index;
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, &dialog] {
    if (LeaveCurrentPage()) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(tabs);
  layout->addWidget(buttons);

  int answer = kCancel;
  // An installed responder takes precedence even where a screen exists; the dialog is then built
  // but never executed.
  if (Responder()) {
    for (int round = 0; round < kMaxResponderRounds; ++round) {
      // Any answer but kOk cancels the sheet, not just kCancel.
      if (Responder()(*this) != kOk) break;
      if (LeaveCurrentPage()) {
        answer = kOk;
        break;
      }
    }
  } else {
    answer = dialog.exec() == QDialog::Accepted ? kOk : kCancel;
  }
  // Set after a cancel too, so the owner must test the answer before applying this page. Pages
  // left earlier through their tabs have already changed their members, even if the sheet was then
  // cancelled.
  m_pActivePage = m_pages[m_shownIndex];
  // The dialog is a local that destroys its widgets on return, so no pointer to it or to them may
  // remain.
  m_dialog = nullptr;
  m_tabs = nullptr;
  m_widgets.clear();
  return answer;
}

// ---- dialog 250 ----

COtherAttriPage::COtherAttriPage() : CPropertyPage(Ansi("其它")) {}

// Hidden controls are built as well, because ApplyWidget reads every one of them without a null
// check. A hidden field thus hands back the value it was given.
QWidget* COtherAttriPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  // Only the exact value kShow (5) shows a group; a switch set to 1 stays hidden.
  auto shown = [](int flag) { return flag == kShow; };

  auto* tableLabel = new QLabel(QStringLiteral("表格名称:"), widget);
  auto* tableName = new QLineEdit(Q(m_tableName), widget);
  tableName->setObjectName(QStringLiteral("tableName"));
  tableLabel->setVisible(shown(m_showTableName));
  tableName->setVisible(shown(m_showTableName));
  layout->addWidget(tableLabel);
  layout->addWidget(tableName);

  auto* objLabel = new QLabel(QStringLiteral("对象名称:"), widget);
  auto* objName = new QLineEdit(Q(m_objName), widget);
  objName->setObjectName(QStringLiteral("objName"));
  objLabel->setVisible(shown(m_showObjName));
  objName->setVisible(shown(m_showObjName));
  layout->addWidget(objLabel);
  layout->addWidget(objName);

  layout->addWidget(MakeCheck(widget, "protect", QStringLiteral("&P.保护"), m_lock));
  layout->addWidget(MakeCheck(widget, "noPrint", QStringLiteral("&R.不打印"), m_noPrint ? 1 : 0));
  auto* enter = MakeCheck(widget, "enterNext", QStringLiteral("光标在最后一行，按回车将跳到下一个表元。"), m_enterNext);
  enter->setVisible(shown(m_showEnterNext));
  layout->addWidget(enter);

  auto* menuLabel = new QLabel(QStringLiteral("快速输入菜单:"), widget);
  auto* menuText = new QPlainTextEdit(Q(m_menuText), widget);
  menuText->setObjectName(QStringLiteral("menuText"));
  // Any m_inputMode but 1 checks the append button, so a 2 would come back from ApplyWidget as 0.
  auto* replace = new QRadioButton(QStringLiteral("输入内容替换原来的内容"), widget);
  replace->setObjectName(QStringLiteral("replaceInput"));
  auto* append = new QRadioButton(QStringLiteral("输入内容增加到原来内容的后面"), widget);
  append->setObjectName(QStringLiteral("appendInput"));
  (m_inputMode == 1 ? replace : append)->setChecked(true);
  auto* hint = new QLabel(QStringLiteral("注：请用“|”间隔每个菜单子项，如“|内科|外科|妇产科|”。"), widget);
  for (QWidget* control : std::initializer_list<QWidget*>{menuLabel, menuText, replace, append, hint}) {
    control->setVisible(shown(m_showQuickInput));
    layout->addWidget(control);
  }

  // The menu names, kept in a list that is never shown.
  auto* types = new QListWidget(widget);
  types->setObjectName(QStringLiteral("menuTypes"));
  types->setVisible(false);
  // Read again each time the page is built, replacing the names from the last opening.
  m_menuTypes = AllItems(ReadMenuTypes());
  for (const std::string& type : m_menuTypes) types->addItem(Q(type));
  // Selects the first name equal to m_menuTypeName. ApplyWidget does not read this list, so
  // m_menuTypeName itself stays as the owner set it.
  for (size_t i = 0; i < m_menuTypes.size(); ++i) {
    if (m_menuTypes[i] == m_menuTypeName) {
      types->setCurrentRow(static_cast<int>(i));
      break;
    }
  }
  layout->addWidget(types);
  layout->addStretch();
  return widget;
}

bool COtherAttriPage::ApplyWidget(QWidget* widget) {
  m_tableName = A(widget->findChild<QLineEdit*>(QStringLiteral("tableName"))->text());
  m_objName = A(widget->findChild<QLineEdit*>(QStringLiteral("objName"))->text());
  m_lock = CheckValue(widget->findChild<QCheckBox*>(QStringLiteral("protect")));
  // The box was made from 0 or 1 and so has no mixed state, while the other two checks may return
  // 2.
  m_noPrint = CheckValue(widget->findChild<QCheckBox*>(QStringLiteral("noPrint"))) != 0;
  m_enterNext = CheckValue(widget->findChild<QCheckBox*>(QStringLiteral("enterNext")));
  m_menuText = A(widget->findChild<QPlainTextEdit*>(QStringLiteral("menuText"))->toPlainText());
  m_inputMode = widget->findChild<QRadioButton*>(QStringLiteral("replaceInput"))->isChecked() ? 1 : 0;
  return true;
}

// ---- dialog 416 ----

CDocInfoPage::CDocInfoPage() : CPropertyPage(Ansi("文件信息")) {}

void CDocInfoPage::FillFrom(const CDocInfo& info) {
  m_title = info.m_title;
  m_author = info.m_author;
  m_company = info.m_company;
  m_lastModifier = info.m_lastModifier;
  m_category = info.m_category;
  m_keywords = info.m_keywords;
  m_remarks = info.m_remarks;
  m_fileVersion = info.m_fileVersion;
}

void CDocInfoPage::CopyTo(CDocInfo& info) const {
  info.m_title = m_title;
  info.m_author = m_author;
  info.m_company = m_company;
  info.m_lastModifier = m_lastModifier;
  info.m_category = m_category;
  info.m_keywords = m_keywords;
  info.m_remarks = m_remarks;
  info.m_fileVersion = m_fileVersion;
}

QWidget* CDocInfoPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QFormLayout(widget);
  auto addLine = [&](const char* name, const QString& label, const std::string& value) {
    auto* edit = new QLineEdit(Q(value), widget);
    edit->setObjectName(QString::fromLatin1(name));
    layout->addRow(label, edit);
  };
  addLine("title", QStringLiteral("&T.标题:"), m_title);
  addLine("author", QStringLiteral("&A.作者:"), m_author);
  addLine("company", QStringLiteral("&C.公司:"), m_company);
  addLine("lastModifier", QStringLiteral("&O.上次修改者:"), m_lastModifier);
  auto* category = new QComboBox(widget);
  category->setObjectName(QStringLiteral("category"));
  // No items are added to the list, so the box serves as a text field.
  category->setEditable(true);
  category->setEditText(Q(m_category));
  layout->addRow(QStringLiteral("&G.文档    类别:"), category);
  addLine("keywords", QStringLiteral("&K.关键词:"), m_keywords);
  auto* remarks = new QPlainTextEdit(Q(m_remarks), widget);
  remarks->setObjectName(QStringLiteral("remarks"));
  layout->addRow(QStringLiteral("&D.备注:"), remarks);
  // The version cannot be lowered: the box runs from the current version to 100.0.
  auto* version = new QDoubleSpinBox(widget);
  version->setObjectName(QStringLiteral("version"));
  version->setDecimals(1);
  // Capping the minimum keeps the range in order. A version of 120 gives the range 100 to 100, so
  // it shows and comes back as 100.
  version->setRange(std::min<double>(m_fileVersion, 100.0), 100.0);
  version->setSingleStep(0.1);
  version->setValue(m_fileVersion);
  layout->addRow(QStringLiteral("&V.文件    版本:"), version);
  return widget;
}

bool CDocInfoPage::ApplyWidget(QWidget* widget) {
  // Serves only the fields made by addLine; a name that matches none of them would dereference
  // null.
  auto text = [widget](const char* name) {
    return A(widget->findChild<QLineEdit*>(QString::fromLatin1(name))->text());
  };
  m_title = text("title");
  m_author = text("author");
  m_company = text("company");
  m_lastModifier = text("lastModifier");
  m_category = A(widget->findChild<QComboBox*>(QStringLiteral("category"))->currentText());
  m_keywords = text("keywords");
  m_remarks = A(widget->findChild<QPlainTextEdit*>(QStringLiteral("remarks"))->toPlainText());
  // The box works in double and the member is a float, so 1.1 is stored as the nearest float.
  m_fileVersion = static_cast<float>(widget->findChild<QDoubleSpinBox*>(QStringLiteral("version"))->value());
  return true;
}

}  // namespace pellon
