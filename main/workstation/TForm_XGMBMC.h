#pragma once
// "修改模板名称": a new name and record type for the selected template; only its creator may store them.

#include <QDialog>

class QAction;
class QLineEdit;

namespace velmora {

class TForm_Mb;

class TForm_XGMBMC : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_XGMBMC(TForm_Mb& manager, QWidget* parent = nullptr);

  QLineEdit* Edit5 = nullptr;  // "模板编号"
  QLineEdit* Edit1 = nullptr;  // "原模板名称"
  QLineEdit* Edit3 = nullptr;  // "原模板类型"
  QLineEdit* Edit2 = nullptr;  // "现模板名称"
  QLineEdit* Edit4 = nullptr;  // "现模板类型"
  QAction* ToolButton1 = nullptr;  // "    保存    "
  QAction* ToolButton2 = nullptr;  // "退出"

  void ToolButton1Click();

 private:
  TForm_Mb& manager_;
};

}  // namespace velmora
