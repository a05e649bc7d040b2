/*
 * Reads and edits the pipe lists of the quick-input menu file and runs the dialog over them. The
 * free functions work on the file alone, while the dialog keeps copies of the names and of the
 * selected menu's items. Each dialog action updates the file and these copies, then calls Refresh,
 * which redraws the lists through a callback that exists only while DoModal runs. The actions
 * therefore also work without any widgets, once Load has filled the names.
 */
#include "editor/ui/MenuData.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "editor/model/ListText.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PageControls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

constexpr size_t kValueLimit = 1023;

}  // namespace

std::string ReadMenuTypes() {
  return platform::GetPrivateProfileString("MenuType", "MenuType", "", kMenuDataFile, kValueLimit);
}

std::string ReadMenuItems(const std::string& name) {
  return platform::GetPrivateProfileString("MenuData", name, "", kMenuDataFile, kValueLimit);
}

std::vector<std::string> AllItems(const std::string& list) {
  return FirstPipeItems(list, CountPipeItems(list) - 1);
}

// Stops at the first empty item, so the result is a leading part of what AllItems gives and a row
// number means the same item in both.
std::vector<std::string> ListedItems(const std::string& list) {
  std::vector<std::string> items;
  for (std::string& item : AllItems(list)) {
    if (item.empty()) break;
    items.push_back(std::move(item));
  }
  return items;
}

void AddMenuType(const std::string& name) {
  const std::string stored = ReadMenuTypes();
  // The stored text already ends with a pipe, so only the name and a closing pipe are added: an
  // empty list becomes "|内科|", and adding 外科 then gives "|内科|外科|".
  const std::string types = (stored.empty() ? std::string("|") : stored) + name + "|";
  platform::WritePrivateProfileString("MenuType", "MenuType", types, kMenuDataFile);
}

void DeleteMenuType(int row, const std::string& name) {
  platform::DeletePrivateProfileKey("MenuData", name, kMenuDataFile);
  const std::vector<std::string> items = AllItems(ReadMenuTypes());
  std::string types = "|";
  for (size_t i = 0; i < items.size(); ++i) {
    // Removal goes by position, not by name. With the items 内科 and 外科 and row 0, the text written
    // is "|外科|".
    if (static_cast<int>(i) == row) continue;
    types += items[i] + "|";
  }
  platform::WritePrivateProfileString("MenuType", "MenuType", types, kMenuDataFile);
}

void WriteMenuItems(const std::string& name, const std::string& items) {
  platform::WritePrivateProfileString("MenuData", name, items, kMenuDataFile);
}

void CMenuDataDlg::Load() {
  m_types = ListedItems(ReadMenuTypes());
  m_items.clear();
  m_selected = -1;
  Refresh();
}

void CMenuDataDlg::SelectType(int row) {
  // Any row outside the list, such as the -1 Qt reports for no current row, becomes -1 and leaves
  // the item list empty.
  m_selected = row >= 0 && row < static_cast<int>(m_types.size()) ? row : -1;
  m_items.clear();
  if (m_selected >= 0 && !m_types[m_selected].empty()) m_items = ListedItems(ReadMenuItems(m_types[m_selected]));
  Refresh();
}

void CMenuDataDlg::OnAddType() {
  QString text;
  if (!platform::PromptText(QStringLiteral("增加菜单选项"), QStringLiteral("&M.增加菜单选项:"), &text, false, m_parent))
    return;
  const std::string name = A(text);
  if (name.empty()) return;
  m_types.push_back(name);
  AddMenuType(name);
  m_items.clear();
  // The new name becomes the selection, so OnEditItems can follow directly.
  m_selected = static_cast<int>(m_types.size()) - 1;
  Refresh();
}

void CMenuDataDlg::OnDeleteType() {
  if (m_selected < 0 || m_types[m_selected].empty()) return;
  if (platform::ShowMessage(QStringLiteral("真的要删除！"), QString(), platform::MB_YESNO, m_parent) != platform::IDYES)
    return;
  const std::string name = m_types[m_selected];
  // The file is changed while m_selected still counts rows of the old list; only then is the name
  // erased from m_types.
  DeleteMenuType(m_selected, name);
  m_types.erase(m_types.begin() + m_selected);
  m_items.clear();
  m_selected = -1;
  Refresh();
}

void CMenuDataDlg::OnEditItems() {
  if (m_selected < 0 || m_types[m_selected].empty()) return;
  const std::string name = m_types[m_selected];
  QString text = Q(ReadMenuItems(name));
  if (platform::PromptText(QStringLiteral("编辑菜单选项"),
                           QStringLiteral("请参考如下格式编辑：\n|选项1|选项2|选项3|...|"), &text, false, m_parent))
    WriteMenuItems(name, A(text));
  // Reading the items back shows them as ListedItems parses them, which may be fewer than were
  // typed if an empty item stands between them.
  SelectType(m_selected);
}

void CMenuDataDlg::Refresh() {
  if (m_refreshWidgets) m_refreshWidgets();
}

int CMenuDataDlg::DoModal() {
  // No callback is set yet, so the Refresh inside Load draws nothing; the lists are first filled
  // by the direct call below.
  Load();
  QDialog dialog(m_parent);
  dialog.setObjectName(QStringLiteral("menuData"));
  dialog.setWindowTitle(QStringLiteral("快速输入菜单数据"));
  auto* layout = new QGridLayout(&dialog);
  auto* types = new QListWidget(&dialog);
  auto* items = new QListWidget(&dialog);
  types->setObjectName(QStringLiteral("menuTypes"));
  items->setObjectName(QStringLiteral("menuItems"));
  layout->addWidget(MakeBuddyLabel(QStringLiteral("&S.菜单类型:"), types, &dialog), 0, 0);
  layout->addWidget(MakeBuddyLabel(QStringLiteral("&I.菜单选项:"), items, &dialog), 0, 1);
  layout->addWidget(types, 1, 0);
  layout->addWidget(items, 1, 1);
  auto* add = new QPushButton(QStringLiteral("增加菜单类型"), &dialog);
  auto* remove = new QPushButton(QStringLiteral("删除选中类型"), &dialog);
  auto* edit = new QPushButton(QStringLiteral("编辑菜单选项"), &dialog);
  layout->addWidget(add, 2, 0);
  layout->addWidget(remove, 3, 0);
  layout->addWidget(edit, 2, 1);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons, 4, 0, 1, 2);
  bool filling = false;
  m_refreshWidgets = [&] {
    // Clearing the list and setting its row emit currentRowChanged. Without this flag the handler
    // would call SelectType, which refreshes again and would re-enter this function.
    filling = true;
    types->clear();
    for (const std::string& type : m_types) types->addItem(Q(type));
    types->setCurrentRow(m_selected);
    items->clear();
    for (const std::string& item : m_items) items->addItem(Q(item));
    filling = false;
  };
  m_refreshWidgets();
  QObject::connect(types, &QListWidget::currentRowChanged, &dialog, [&](int row) {
    if (!filling) SelectType(row);
  });
  QObject::connect(add, &QPushButton::clicked, &dialog, [this] { OnAddType(); });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [this] { OnDeleteType(); });
  QObject::connect(edit, &QPushButton::clicked, &dialog, [this] { OnEditItems(); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // On a screen the dialog's own loop runs; elsewhere the installed responder answers (or it closes at once).
  const int answer = RunModal(dialog, [] { return true; }) == platform::IDOK ? 1 : 2;
  // The callback refers to local variables of this function, so it must be dropped before they go
  // out of scope.
  m_refreshWidgets = nullptr;
  return answer;
}

}  // namespace pellon
