#pragma once
// The edit form: loads the admission record of a typed in-patient number, and saving rewrites the record and
// gives its admission time to all of the patient's record documents; the form then stays open for the next
// patient. Only a loaded record can be saved, and only under the number it was loaded with (Edit9).

#include <optional>

#include "main/patients/AdmissionRecord.h"
#include "main/patients/PatientForm.h"

namespace velmora {

class TForm_BRXXDJ_XG : public patients::PatientForm {
  Q_OBJECT

 public:
  explicit TForm_BRXXDJ_XG(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_BRXXDJ_XG() override;

  // Handlers.
  void FormShow() override;
  void LoadRecord();              // Enter in the number field and leaving it
  void MaskEdit2KeyPress();       // Enter in 出生日期
  void AdvToolBarButton1Click();  // "  保存  "
  void AdvToolBarButton3Click();  // "  退出  "

 protected:
  bool EnterPressed(QWidget* field) override;
  void Edit1Enter() override { LoadRecord(); }
  void Edit1Exit() override { LoadRecord(); }

 private:
  void ResetOperatorFields();
  // The record as it was loaded: a save finds it changed when another workstation saved it since.
  std::optional<patients::AdmissionRecord> loaded_;
};

extern TForm_BRXXDJ_XG* Form_BRXXDJ_XG;

// Enter in a masked birth date: 年龄 becomes the whole years from the typed date to now; a text that is no date
// reports the conversion failure and leaves 年龄 alone. Shared by the edit and delete forms.
void ComputeAgeFromMaskedBirthdate(patients::PatientForm& form);

}  // namespace velmora
