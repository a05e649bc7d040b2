/*
 * Collects one external menu entry and passes it, with outer blanks cut, to the maintenance form.
 * 确定 empties the boxes and leaves the dialog open, so several entries can be added in a row; 退出
 * closes it and adds nothing.
 */
#include "main/workstation/TForm_Wjcd.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_Xtwh.h"

namespace velmora {

// The maintenance form is held by reference and must outlive this dialog.
TForm_Wjcd::TForm_Wjcd(TForm_Xtwh& maintenance, QWidget* parent) : QDialog(parent), maintenance_(maintenance) {
  setObjectName("Form_Wjcd");
  setWindowTitle("外接菜单");
  MakeFixedDialog(*this);
  auto* form = new QFormLayout(this);
  Edit1 = new QLineEdit(this);
  Edit2 = new QLineEdit(this);
  Edit3 = new QLineEdit(this);
  Button3 = new QPushButton("...", this);
  form->addRow("菜单头", Edit1);
  form->addRow("菜单项", Edit2);
  auto* path = new QHBoxLayout;
  path->addWidget(Edit3, 1);
  path->addWidget(Button3);
  form->addRow("外接程序路径和名称", path);
  form->addRow(new QLabel("[菜单头]  和  [菜单项]  必须为汉字，并且中间不能有英文字母", this));
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("确定", this);
  Button2 = new QPushButton("退出", this);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  form->addRow(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void TForm_Wjcd::Button3Click() {
  const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), "*.* (*)");
  // A cancelled file dialog returns an empty string; the path already in the box is then kept.
  if (!file.isEmpty()) Edit3->setText(file);
}

void TForm_Wjcd::Button1Click() {
  // The boxes are read before they are cleared, and the program path is passed on exactly as typed
  // apart from outer blanks.
  maintenance_.AppendExternalMenu(Edit1->text().trimmed(), Edit2->text().trimmed(), Edit3->text().trimmed());
  Edit1->clear();
  Edit2->clear();
  Edit3->clear();
}

}  // namespace velmora
