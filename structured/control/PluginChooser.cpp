/*
 * A modal form for a plug-in's name and interface text. The two edits are copied into strings on
 * OK, so the getters give the confirmed values, while the browse button merely fills the name with
 * a picked file's path.
 */
#include "structured/control/PluginChooser.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace structured {

CPluginDlg::CPluginDlg(QWidget* parent)
    : QDialog(parent), interfaceEdit_(new QLineEdit(this)), nameEdit_(new QLineEdit(this)) {
  setWindowTitle(QString::fromUtf8("Plugin 插件"));
  // name_ already holds its default here, because member initialisers run before the constructor
  // body.
  nameEdit_->setText(QString::fromStdString(name_));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(QString::fromUtf8("插件接口："), interfaceEdit_);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(nameEdit_);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  nameRow->addWidget(browse);
  form->addRow(QString::fromUtf8("插件名称："), nameRow);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPluginDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, &CPluginDlg::Browse);
  layout->addWidget(buttons);
}

void CPluginDlg::Browse() {
  const QString path = QFileDialog::getOpenFileName(this);
  // An empty path means the file dialog was cancelled; both values stay as they are.
  if (path.isEmpty()) return;
  name_ = path.toStdString();
  interface_ = interfaceEdit_->text().toStdString();
  nameEdit_->setText(path);
}

void CPluginDlg::accept() {
  interface_ = interfaceEdit_->text().toStdString();
  name_ = nameEdit_->text().toStdString();
  // Without a name the dialog simply stays open, as the base accept that would close it is not
  // reached.
  if (name_.empty()) return;
  QDialog::accept();
}

}  // namespace structured
