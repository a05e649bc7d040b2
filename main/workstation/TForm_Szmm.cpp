/*
 * Gives one user, fixed at construction by id and name, a new password. Each show refills the name
 * box and empties the password box; 确定 hashes the typed text and runs one UPDATE, whose row count
 * decides what the operator is told. A failed statement leaves the dialog open for another try,
 * while the other two outcomes close it with different results.
 */
#include "main/workstation/TForm_Szmm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "main/workstation/FormSupport.h"
#include "main/workstation/PasswordHash.h"

namespace velmora {

TForm_Szmm::TForm_Szmm(platform::Connection& connection, QString gridUserId, QString gridUserName, QWidget* parent)
    : QDialog(parent), connection_(connection), userId_(std::move(gridUserId)), userName_(std::move(gridUserName)) {
  setObjectName("Form_Szmm");
  setWindowTitle("设置密码");
  MakeFixedDialog(*this);
  auto* form = new QFormLayout(this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setReadOnly(true);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  Edit2->setEchoMode(QLineEdit::Password);
  Edit2->setStyleSheet("lineedit-password-character: 42");
  form->addRow("用户名", Edit1);
  form->addRow("密码", Edit2);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("    确定    ", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("退出", this);
  Button2->setObjectName("Button2");
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  form->addRow(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(sizeHint());
}

// There is no first-show guard: a dialog shown again starts with an empty password box, not with
// what was typed before.
void TForm_Szmm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm_Szmm::FormShow() {
  Edit1->setText(userName_);
  Edit2->clear();
  Edit2->setFocus();
}

void TForm_Szmm::Button1Click() {
  int rows = 0;
  const bool stored = RunHandler(
      [&] {
        // Id and name must both match the stored row, so a row renamed in the grid but not yet
        // saved gives 0 rows here.
        rows = connection_.Execute("UPDATE KV_User SET PassWord = :password WHERE UserId = :id AND UserName = :name",
                                   {{":password", HashPassword(Edit2->text())}, {":id", userId_}, {":name", userName_}});
      },
      this);
  if (!stored) return;
  if (rows == 0) {  // a user row of the grid not saved yet (or removed meanwhile): no password was set
    ShowHint("此操作员尚未保存，密码未能设置！\n请先保存后再设置密码", this);
    reject();
    return;
  }
  ShowHint("密码设置成功!", this);
  accept();
}

}  // namespace velmora
