#pragma once
// The registration form: creates the admission record of a new in-patient under a typed number (checked
// against the admissions) or the next number of the counter, fills birth date and age from an identity number,
// imports the patient from the interface database when the interface switch is on, and on saving inserts the
// row, advances the counter and has the main window rebuild its patient tree.

#include "main/patients/PatientForm.h"

namespace velmora {

class TForm_BRXXDJ : public patients::PatientForm {
  Q_OBJECT

 public:
  explicit TForm_BRXXDJ(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_BRXXDJ() override;

  // True when the number is allocated from the counter (decided at opening).
  bool AutomaticMode() const { return automatic_; }

  // Handlers.
  void FormShow() override;
  void Edit4KeyPress();           // Enter in 身份证号
  void AdvToolBarButton1Click();  // "  保存  "
  void AdvToolBarButton3Click();  // "  退出  "

 protected:
  bool EnterPressed(QWidget* field) override;
  void Edit1Enter() override;
  void Edit1Exit() override;

 private:
  bool birthDateChosen_ = false;  // 出生日期 was set by the operator, the ID number or the interface
  void CheckTypedNumber();
  void ImportFromInterface(const QString& patId);
  bool automatic_ = false;
};

// The form of the running registration, while it exists.
extern TForm_BRXXDJ* Form_BRXXDJ;

}  // namespace velmora
