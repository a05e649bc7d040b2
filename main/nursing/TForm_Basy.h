#pragma once
// The record front page of one admission (KV_Basy): identity and addresses, admission and discharge,
// diagnoses with disease codes, staff and quality control, operations with their codes, discharge and costs.
// The fields are named as the page's columns are bound to them ("Edit35", "ComboBox19", "MaskEdit5"); the code
// pickers find them by name. A diagnosis or operation name field asks its picker on Enter when it holds a short
// text (1 to 9 bytes in the code page): DiseaseKey/DiseaseTarget or SurgeryKey/SurgeryTarget say what was typed
// and where the pick goes.

#include <QDialog>
#include <QMap>

class QComboBox;
class QLineEdit;
class QScrollArea;

namespace velmora {

class TForm_Basy : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Basy(QWidget* parent = nullptr);
  ~TForm_Basy() override;

  QString DiseaseKey;
  int DiseaseTarget = 0;
  QString SurgeryKey;
  int SurgeryTarget = 0;

  QScrollArea* ScrollBox1 = nullptr;
  QWidget* Panel1 = nullptr;  // the sheet

  // Fields by name; null when the page has no such field.
  QWidget* Field(const QString& name) const { return fields_.value(name); }
  QLineEdit* EditField(int number) const;
  QComboBox* ComboField(int number) const;
  QLineEdit* MaskField(int number) const;

  // Enter in a field (the per-field key handlers).
  void FieldEnter(const QString& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildSheet();

  QMap<QString, QWidget*> fields_;
};

// The front page created at start-up.
extern TForm_Basy* Form_Basy;

}  // namespace velmora
