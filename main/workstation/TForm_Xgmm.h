#pragma once
// "修改密码": the operator changes his own password. The old password is checked (hashed or still plain), the
// new one typed twice; the new one is stored hashed.

#include <QDialog>
#include <functional>

#include "platform/db/Connection.h"

class QLineEdit;
class QPushButton;

namespace velmora {

class TForm_Xgmm : public QDialog {
  Q_OBJECT

 public:
  // The operator's user name and department (OperatorName and OperatorOffice of the working context).
  TForm_Xgmm(platform::Connection& connection, QString operatorName, QString operatorOffice,
             QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;  // "用户名称" (read-only)
  QLineEdit* Edit2 = nullptr;  // "用户科室" (read-only)
  QLineEdit* Edit3 = nullptr;  // "原密码"
  QLineEdit* Edit4 = nullptr;  // "新密码"
  QLineEdit* Edit5 = nullptr;  // "效验密码"
  QPushButton* Button1 = nullptr;  // "  确定  "
  QPushButton* Button2 = nullptr;  // "退出"

  void FormShow();
  void Button1Click();

  // Runs between the check of the old password and the write of the new one (where another workstation may
  // change the row): a test stands in that workstation here. Empty in the program.
  std::function<void()> beforeStore;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EmptyPasswordBoxes();

  platform::Connection& connection_;
  QString operatorName_;
  QString operatorOffice_;
};

}  // namespace velmora
