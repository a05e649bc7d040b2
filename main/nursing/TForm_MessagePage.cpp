#include "main/nursing/TForm_MessagePage.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmora {

TForm_MessagePage* Form_MessagePage = nullptr;

TForm_MessagePage::TForm_MessagePage(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_MessagePage");
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  auto* column = new QVBoxLayout(this);
  Label1 = new QLabel("正在传输，请稍等......", this);
  Label1->setObjectName("Label1");
  Animate1 = new QProgressBar(this);
  Animate1->setObjectName("Animate1");
  Animate1->setRange(0, 0);
  column->addWidget(Label1);
  column->addWidget(Animate1);
}

}  // namespace velmora
