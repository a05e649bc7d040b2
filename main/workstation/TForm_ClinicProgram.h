#pragma once
// "诊疗方案": treatment plans, one per disease, grouped by tradition (西医, 中医) and unit, shown read-only after
// deciphering with the plan key. The hidden "自动加密" enciphers plan texts that are still stored in plain.

#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class TForm_Zck;

class TForm_ClinicProgram : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_ClinicProgram(TForm_Zck& window, QWidget* parent = nullptr);

  QAction* ToolButton1 = nullptr;  // "    退出    "
  QAction* ToolButton2 = nullptr;  // "产生目录树" (hidden)
  QAction* ToolButton4 = nullptr;  // "自动加密" (hidden)
  QAction* ToolButton6 = nullptr;  // "加密" (hidden)
  QAction* ToolButton5 = nullptr;  // "解密" (hidden)
  QComboBox* ComboBox1 = nullptr;  // tradition
  QTreeWidget* TreeView1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;  // the plan text
  QPlainTextEdit* Memo1 = nullptr;  // hidden: the stored text of the shown plan
  QPlainTextEdit* Memo3 = nullptr;  // hidden: work box
  QLineEdit* Edit1 = nullptr;       // hidden: unit of the last click
  QLineEdit* Edit2 = nullptr;       // hidden: node text of the last click

  // The picture of a node: 1 expanded and 0 collapsed with children, 2 for a leaf.
  static int NodeImageIndex(const QTreeWidgetItem* node);

  void FormShow();
  void ToolButton2Click();
  void ToolButton4Click();
  void ToolButton5Click();
  void ToolButton6Click();
  void TreeView1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString PlanKey() const;
  void UpdateNodeImage(QTreeWidgetItem* node);

  TForm_Zck& window_;
  bool shownOnce_ = false;
};

// Whether a stored plan text already is cipher text (upper-case hexadecimal pairs), so that the one-time
// conversion leaves it alone.
bool LooksEnciphered(const QString& stored);

}  // namespace velmora
