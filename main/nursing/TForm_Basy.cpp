#include "main/nursing/TForm_Basy.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "main/nursing/CodePicker.h"
#include "main/nursing/FrontPageFields.h"
#include "main/workstation/FormSupport.h"
#include "platform/text/Cp936.h"

namespace velmora {

TForm_Basy* Form_Basy = nullptr;

namespace {

// A name field asks its picker when its text is 1 to 9 bytes long in the code page.
bool AsksPicker(const QString& text) {
  const size_t bytes = platform::QStringToCp936(text).size();
  return bytes >= 1 && bytes <= 9;
}

int NumberOf(const QString& name, const char* prefix) {
  if (!name.startsWith(QLatin1String(prefix))) return -1;
  bool ok = false;
  const int number = name.mid(int(strlen(prefix))).toInt(&ok);
  return ok ? number : -1;
}

}  // namespace

TForm_Basy::TForm_Basy(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_Basy");
  setWindowTitle("病案首页");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  column->addWidget(ScrollBox1);
  BuildSheet();
}

TForm_Basy::~TForm_Basy() {
  if (Form_Basy == this) Form_Basy = nullptr;
}

void TForm_Basy::BuildSheet() {
  Panel1 = new QWidget;
  Panel1->setObjectName("Panel1");
  Panel1->setAutoFillBackground(true);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);
  auto* form = new QFormLayout(Panel1);
  form->addRow(new QLabel("中 医 住 院 病 案 首 页", Panel1));
  for (const FrontPageBinding& binding : FrontPageBindings()) {
    QWidget* field = nullptr;
    if (binding.field.startsWith("ComboBox")) {
      auto* box = new QComboBox(Panel1);
      box->setEditable(true);
      box->setInsertPolicy(QComboBox::NoInsert);
      field = box;
    } else {
      field = new QLineEdit(Panel1);
    }
    field->setObjectName(binding.field);
    field->installEventFilter(this);
    fields_.insert(binding.field, field);
    form->addRow(binding.column, field);
  }
  Panel1->setMinimumWidth(873);
  ScrollBox1->setWidget(Panel1);
  ScrollBox1->setWidgetResizable(true);
}

QLineEdit* TForm_Basy::EditField(int number) const {
  return qobject_cast<QLineEdit*>(fields_.value(QString("Edit%1").arg(number)));
}

QComboBox* TForm_Basy::ComboField(int number) const {
  return qobject_cast<QComboBox*>(fields_.value(QString("ComboBox%1").arg(number)));
}

QLineEdit* TForm_Basy::MaskField(int number) const {
  return qobject_cast<QLineEdit*>(fields_.value(QString("MaskEdit%1").arg(number)));
}

void TForm_Basy::FieldEnter(const QString& name) {
  const int number = NumberOf(name, "Edit");
  const bool diagnosis = number > 0 && IsDiagnosisNameField(number);
  const bool operation = number > 0 && IsOperationNameField(number);
  if (diagnosis || operation) {
    const QString text = EditField(number)->text();
    if (AsksPicker(text)) {
      CodePicker* picker = diagnosis ? static_cast<CodePicker*>(Form_Jbbm) : static_cast<CodePicker*>(Form_Ssbm);
      if (diagnosis) {
        DiseaseKey = text;
        DiseaseTarget = number;
      } else {
        SurgeryKey = text;
        SurgeryTarget = number;
      }
      if (picker) {
        picker->FormShow();
        ShowModal(*picker);
      }
      return;
    }
    if (QLineEdit* next = EditField(number + 1)) next->setFocus();
    return;
  }
}

bool TForm_Basy::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      FieldEnter(watched->objectName());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace velmora
