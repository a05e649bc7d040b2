#pragma once
// "外接菜单": a new external-program menu entry (menu header, menu item, program path) appended to the open
// maintenance window's grid; it reaches the database when the maintenance window saves.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace velmora {

class TForm_Xtwh;

class TForm_Wjcd : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Wjcd(TForm_Xtwh& maintenance, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;      // "菜单头"
  QLineEdit* Edit2 = nullptr;      // "菜单项"
  QLineEdit* Edit3 = nullptr;      // "外接程序路径和名称"
  QPushButton* Button3 = nullptr;  // "..."
  QPushButton* Button1 = nullptr;  // "确定"
  QPushButton* Button2 = nullptr;  // "退出"

  void Button1Click();
  void Button3Click();

 private:
  TForm_Xtwh& maintenance_;
};

}  // namespace velmora
