/*
 * Builds the dialog that reads two line numbers and checks them when it is confirmed. The edits
 * restrict what can be typed, and accept compares the two values and stores them for the caller.
 */
#include "structured/control/PrintRange.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/win/MessageBox.h"

namespace structured {

namespace {

QLineEdit* DigitsEdit(QWidget* parent) {
  auto* edit = new QLineEdit(QStringLiteral("0"), parent);
  // Nine digits at most keep the value at or below 999999999, which fits an int. The pattern also
  // admits an empty box, which toInt later turns into 0.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
  return edit;
}

}  // namespace

CPrintRangeDlg::CPrintRangeDlg(QWidget* parent)
    : QDialog(parent), firstEdit_(DigitsEdit(this)), lastEdit_(DigitsEdit(this)) {
  setWindowTitle(QString::fromUtf8("行范围打印"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(QString::fromUtf8("起始行:"), firstEdit_);
  form->addRow(QString::fromUtf8("结束行:"), lastEdit_);
  layout->addLayout(form);
  layout->addWidget(new QLabel(QString::fromUtf8("如果打印到文档结尾,则结束行0,只需设置起始行"), this));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* print = buttons->addButton(QString::fromUtf8("打印"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
  print->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void CPrintRangeDlg::accept() {
  const int first = firstEdit_->text().toInt();
  const int last = lastEdit_->text().toInt();
  // First 10 with last 5 is refused, 10 with 10 prints one line, and 10 with 0 skips the
  // comparison because 0 stands for the end.
  if (last != 0 && last < first) {
    platform::ShowMessage(QString::fromUtf8("结束行不能小于开始行!"), QString::fromUtf8("提示信息"),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION, this);
    return;
  }
  // The results change only once the check has passed, so a cancelled dialog leaves them as they
  // were, 0 and 0 at first.
  firstLine_ = first;
  lastLine_ = last;
  QDialog::accept();
}

}  // namespace structured
