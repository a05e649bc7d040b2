// The floor of the start-up benchmark: a bare Qt dialog program with a login form's widgets (two drop-down
// lists, a password field, two buttons), ended once the dialog is up.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  auto* form = new QFormLayout(&dialog);
  auto* offices = new QComboBox(&dialog);
  offices->addItems({"内科", "外科"});
  form->addRow("科室", offices);
  form->addRow("用户", new QComboBox(&dialog));
  auto* password = new QLineEdit(&dialog);
  password->setEchoMode(QLineEdit::Password);
  form->addRow("口令", password);
  form->addRow(new QPushButton("登录", &dialog), new QPushButton("取消", &dialog));
  dialog.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
