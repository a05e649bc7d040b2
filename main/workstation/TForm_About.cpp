/*
 * Builds two small fixed-size dialogs entirely in code and reports how they were closed through
 * the dialog result. The about form ends with Accepted either way; the input-method form ends with
 * Accepted or Rejected and acts on no choice itself, so an opener that needs the choice has to
 * read ComboBox1 afterwards.
 */
#include "main/workstation/TForm_About.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"

namespace velmora {

TForm_About::TForm_About(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_About");
  setWindowTitle("关于");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  Image1 = new QLabel(this);
  Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(64, 64));
  VersionLabel = new QLabel("Brisca电子病历系统-个人版  版本 " + QApplication::applicationVersion(), this);
  Button1 = new QPushButton("关闭", this);
  layout->addWidget(Image1, 0, Qt::AlignCenter);
  layout->addWidget(VersionLabel, 0, Qt::AlignCenter);
  layout->addWidget(Button1, 0, Qt::AlignCenter);
  connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

// A label passes a plain mouse press up to its parent, so a press on the picture or the version
// text arrives here as well. The button consumes its own press and closes through clicked.
void TForm_About::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  done(QDialog::Accepted);
}

TForm_Szsrf::TForm_Szsrf(const QStringList& inputMethods, QWidget* parent) : QDialog(parent) {
  setObjectName("Form_Szsrf");
  setWindowTitle("设置输入法");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("选择您默认的输入法，并按确定键进行设置。", this));
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems(inputMethods);
  layout->addWidget(ComboBox1);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("    保存    ", this);
  Button2 = new QPushButton("  退出", this);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(Button2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

}  // namespace velmora
