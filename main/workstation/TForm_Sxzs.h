#pragma once
// "书写助手": ready texts filed under key words, by owner scope (自己, 本科, 全院). "引用" puts the shown text in
// place of every "{key word}" of the open record. Only the operator who wrote a text changes or deletes it.

#include <QDialog>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;

namespace velmora {

class TForm_Zck;

class TForm_Sxzs : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Sxzs(TForm_Zck& window, QWidget* parent = nullptr);

  QAction* ToolButton1 = nullptr;  // "新增"
  QAction* ToolButton2 = nullptr;  // "保存" (a new text)
  QAction* ToolButton3 = nullptr;  // "删除"
  QAction* ToolButton4 = nullptr;  // "修改"
  QAction* ToolButton7 = nullptr;  // "保存" (the change; visible only while changing)
  QAction* ToolButton5 = nullptr;  // "刷新"
  QAction* ToolButton9 = nullptr;  // "引用"
  QAction* ToolButton6 = nullptr;  // "退出"
  QRadioButton* RadioButton1 = nullptr;  // "自己"
  QRadioButton* RadioButton2 = nullptr;  // "本科"
  QRadioButton* RadioButton3 = nullptr;  // "全院"
  QTreeWidget* TreeView1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // key word
  QLineEdit* Edit2 = nullptr;  // description
  QPlainTextEdit* Memo1 = nullptr;
  QLineEdit* Edit3 = nullptr;  // hidden: TempletNo of the selected text

  // The HoldOperator value of the checked scope.
  QString ScopeValue() const;

  void FormShow();
  void ToolButton1Click();
  void ToolButton2Click();
  void ToolButton3Click();
  void ToolButton4Click();
  void ToolButton5Click();  // builds the tree
  void ToolButton7Click();
  void ToolButton9Click();
  void TreeView1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetChanging(bool changing);
  QString OperatorName() const;

  TForm_Zck& window_;
  bool shownOnce_ = false;
  QString changingNumber_;  // the number of the text 修改 was granted for (empty when not changing)
};

}  // namespace velmora
