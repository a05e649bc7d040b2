/*
 * Passes a typed object name to the editor it was given, which does the selecting. The editor is
 * held by reference and must outlive the dialog.
 */
#include "main/workstation/TForm_SelectObj.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "main/workstation/DocumentEditor.h"

namespace velmora {

TForm_SelectObj::TForm_SelectObj(DocumentEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName("Form_SelectObj");
  setWindowTitle("选中对象");
  // CustomizeWindowHint with just the title hint leaves out the system close button, so leaving
  // goes through 退出 or the Escape key.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  auto* layout = new QHBoxLayout(this);
  Edit1 = new QLineEdit("Tab1", this);
  BitBtn1 = new QPushButton("选中", this);
  BitBtn2 = new QPushButton("退出", this);
  layout->addWidget(Edit1, 1);
  layout->addWidget(BitBtn1);
  layout->addWidget(BitBtn2);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TForm_SelectObj::BitBtn1Click() { editor_.SelectObject(Edit1->text()); }

}  // namespace velmora
