#pragma once
// The delete form: shows the registration of a typed in-patient number in the layout of the edit form, and
// "  删除  " marks the admission deleted (PigeonholeTag "8") when the operator is its main doctor. Nothing is
// removed from the database.

#include "main/patients/PatientForm.h"

namespace velmora {

class TForm_Scbrxx : public patients::PatientForm {
  Q_OBJECT

 public:
  explicit TForm_Scbrxx(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_Scbrxx() override;

  // Handlers.
  void FormShow() override;
  // Looks the typed number up and shows its admission; false when the number is empty or unknown.
  bool Lookup();
  void AdvToolBarButton1Click();  // "  删除  "
  void AdvToolBarButton3Click();  // "  退出  "

 protected:
  bool EnterPressed(QWidget* field) override;
  void Edit1Enter() override { Lookup(); }
  void Edit1Exit() override { Lookup(); }
};

extern TForm_Scbrxx* Form_Scbrxx;

}  // namespace velmora
