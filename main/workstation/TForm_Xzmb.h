#pragma once
// "新增模板": a new template of a record type and owner; its document starts as the type's initial page.

#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;

namespace velmora {

class TForm_Mb;

class TForm_Xzmb : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Xzmb(TForm_Mb& manager, QWidget* parent = nullptr);

  QComboBox* ComboBox1 = nullptr;  // "模板类型"
  QLineEdit* Edit1 = nullptr;      // "模板名称"
  QComboBox* ComboBox2 = nullptr;  // "拥有者"
  QAction* ToolButton1 = nullptr;  // "    保存    "
  QAction* ToolButton5 = nullptr;  // "  退出  "

  void FormShow();
  void ToolButton1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TForm_Mb& manager_;
  bool shownOnce_ = false;
};

}  // namespace velmora
