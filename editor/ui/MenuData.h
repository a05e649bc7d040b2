#pragma once
// The quick-input menu file "MenuData.ini" (a profile file in the config folder): section "MenuType" key
// "MenuType" lists the menu names as a pipe list ("|内科|外科|"); section "MenuData" holds one key per menu name
// whose value is that menu's items as the user typed them. Values are read as the profile calls read them into
// 1024-byte buffers: at most 1023 bytes.
//
// CMenuDataDlg (dialog 374 "快速输入菜单数据") maintains the file; every change is written at once.

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace pellon {

inline constexpr const char* kMenuDataFile = "MenuData.ini";

// The menu-name list text ("" when missing).
std::string ReadMenuTypes();
// The item text of one menu ("" when missing).
std::string ReadMenuItems(const std::string& name);
// Items 1, 2, ... of a pipe list up to the first empty one (as the menu lists show them).
std::vector<std::string> ListedItems(const std::string& list);
// Items 1 .. count - 1 of a pipe list, empty ones included.
std::vector<std::string> AllItems(const std::string& list);

// Adds a menu name: appended to the name list (started as "|" when empty); the text is taken as typed.
void AddMenuType(const std::string& name);
// Deletes the name at list position `row` (from 0): its items key is removed and the name list is rebuilt
// without item row + 1 ("|" when none is left).
void DeleteMenuType(int row, const std::string& name);
// Writes a menu's item text unchanged.
void WriteMenuItems(const std::string& name, const std::string& items);

class CMenuDataDlg {
 public:
  static constexpr int kId = 374;
  explicit CMenuDataDlg(QWidget* parent = nullptr) : m_parent(parent) {}
  // Runs the dialog; every change is already written when it returns. 1 (OK) or 2 (close).
  int DoModal();

  // What the dialog does, also reached by its buttons.
  void Load();  // fills the name list
  void SelectType(int row);
  // "增加菜单类型": asks for a name (CAddMenuTypeDlg) and adds it when not empty.
  void OnAddType();
  // "删除选中类型": asks "真的要删除！" for the selected name.
  void OnDeleteType();
  // "编辑菜单选项": edits the selected name's items (CEditMenuItemsDlg).
  void OnEditItems();

  const std::vector<std::string>& Types() const { return m_types; }
  const std::vector<std::string>& Items() const { return m_items; }
  int SelectedType() const { return m_selected; }

 private:
  void Refresh();
  QWidget* m_parent;
  std::vector<std::string> m_types;
  std::vector<std::string> m_items;
  int m_selected = -1;
  std::function<void()> m_refreshWidgets;
};

}  // namespace pellon
