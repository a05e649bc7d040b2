#pragma once
// "设置密码": an administrator sets the password of the user on the current row of the maintenance window's user
// grid (编号 and 用户名称 of that row). The old password is not asked for; the new one is stored hashed.

#include <QDialog>

#include "platform/db/Connection.h"

class QLineEdit;
class QPushButton;

namespace velmora {

class TForm_Szmm : public QDialog {
  Q_OBJECT

 public:
  TForm_Szmm(platform::Connection& connection, QString gridUserId, QString gridUserName, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;        // "用户名" (read-only)
  QLineEdit* Edit2 = nullptr;        // "密码", shown as "*"
  QPushButton* Button1 = nullptr;    // "    确定    "
  QPushButton* Button2 = nullptr;    // "退出"

  void FormShow();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  platform::Connection& connection_;
  QString userId_;
  QString userName_;
};

}  // namespace velmora
