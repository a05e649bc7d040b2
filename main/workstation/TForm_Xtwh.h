#pragma once
// "系统维护": the small configuration tables in one editing grid. The tree on the left names the tables; a click
// loads the table into the grid, whose additions, changes and deletions stay in the window until "保存" (choosing
// another table, "取消" or "退出" drops them). From here the passwords of users are set, the data cleanup and
// the in-patient number length dialogs open, and new external-program menu entries are made.

#include <QDialog>
#include <memory>

#include "main/workstation/BatchGrid.h"

class QAction;
class QGroupBox;
class QPlainTextEdit;
class QTableView;
class QTreeWidget;

namespace velmora {

class TForm_Xtwh : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Xtwh(platform::Connection& connection, QWidget* parent = nullptr);
  ~TForm_Xtwh() override;

  QAction* AddButton = nullptr;        // "增加"
  QAction* SaveButton = nullptr;       // "保存"
  QAction* DeleteButton = nullptr;     // "删除"
  QAction* CancelButton = nullptr;     // "取消"
  QAction* PasswordButton = nullptr;   // "密码"
  QAction* CleanupButton = nullptr;    // "数据清理"
  QAction* PatIdLenButton = nullptr;   // "住院号长度"
  QAction* ExitButton = nullptr;       // "退出"
  QTreeWidget* TreeView1 = nullptr;    // the table names
  QTableView* DBGridEh1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;      // "说明"
  QPlainTextEdit* Memo1 = nullptr;     // the trace-type note
  QPlainTextEdit* Memo2 = nullptr;     // the user note

  // The table names of the tree, in order.
  static QStringList TableNodes();
  // Loads the table of a tree node ("职业" …) into the grid; pending changes of the grid are dropped.
  void ShowTable(const QString& node);
  const QString& CurrentTable() const { return currentTable_; }
  BatchGrid& Grid() { return *grid_; }
  platform::Connection& Connection() { return connection_; }

  void TreeView1Click();
  void AddButtonClick();
  void SaveButtonClick();
  void DeleteButtonClick();
  void CancelButtonClick();
  void PasswordButtonClick();
  void CleanupButtonClick();
  void PatIdLenButtonClick();
  void ExitButtonClick();
  // A new external-program menu entry from TForm_Wjcd: appended to the grid (pending until "保存").
  void AppendExternalMenu(const QString& header, const QString& item, const QString& program);

 private:
  void BuildComponents();
  void ShowNotes(QPlainTextEdit* note);

  platform::Connection& connection_;
  std::unique_ptr<BatchGrid> grid_;
  QString currentTable_;
};

// The maintenance window while it is open.
extern TForm_Xtwh* Form_Xtwh;

}  // namespace velmora
