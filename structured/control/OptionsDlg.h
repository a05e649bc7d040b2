#pragma once
// COptionsDlg: the item list of a select element (single, have/no and multi select) with its name, code and
// flags; items are edited row by row (COptionItemDlg, "条目明细") or typed as one text separated by "、" and
// turned into rows ("编译"), and the names it opened with are turned back into such a text ("反编译").
// Texts are code-page strings.

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace structured {

class COptionItemDlg : public QDialog {
 public:
  explicit COptionItemDlg(QWidget* parent = nullptr);
  int DoModal();
  void LoadControls();

  int showGroup = 0;
  int defaultFlag = 0;
  int selectedFlag = 0;
  std::string name;
  std::string number;
  unsigned group = 0;
  std::string value;

 public:
  // Line breaks are removed from the name.
  void accept() override;

 private:
  QLabel* groupLabel_;
  QLineEdit* group_;
  QCheckBox* default_;
  QCheckBox* selected_;
  QPlainTextEdit* name_;
  QLineEdit* number_;
  QLineEdit* value_;
};

class COptionsDlg : public QDialog {
 public:
  explicit COptionsDlg(QWidget* parent = nullptr);
  int DoModal();
  // The dialog's initialisation: title, columns, prefix boxes and one row per item name.
  void InitDialog();

  // "+": a new row from the item dialog.
  void OnAddItem();
  // Double click: the row's item in the item dialog.
  void OnEditItem(int row);
  // "-": the selected row goes.
  void OnRemoveItem();
  // "编译": the item text becomes rows.
  void OnCompile();
  // "反编译": the names the dialog opened with become the item text; rows and item arrays are emptied.
  void OnRebuildText();

  // The rows (as shown) for callers and tests.
  QTableWidget* ItemList() const { return list_; }

  std::string captionPrefix;
  std::vector<std::string> names;
  std::vector<std::string> values;
  std::vector<unsigned> marks;
  std::vector<unsigned> groups;
  int mode = 0;  // 0 single select, 1 have/no select, 2 multi select
  std::string name;
  int titlePosition = -1;  // 0 "隐藏", 1 "居左", 2 "居右"
  std::string itemText;
  int chooseOnly = 0;
  std::string code;
  std::string codeSystem;
  std::string havePrefix;
  std::string noPrefix;
  int calculated = 0;
  int required = 0;

 public:
  // The rows become the item arrays; values are handed back only when the last row has one.
  void accept() override;

 private:
  void ReadControls();
  void WriteControls();
  void AppendRow(const std::string& itemName, const std::string& itemValue, bool marked);

  QTableWidget* list_;
  QLineEdit* name_;
  QComboBox* titlePosition_;
  QPlainTextEdit* itemText_;
  QCheckBox* chooseOnly_;
  QLineEdit* code_;
  QComboBox* codeSystem_;
  QComboBox* havePrefix_;
  QComboBox* noPrefix_;
  QCheckBox* calculated_;
  QCheckBox* required_;
};

}  // namespace structured
