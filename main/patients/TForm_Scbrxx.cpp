/*
 * Finds an admission by its number, shows it and, after several checks, sets its archive state to
 * deleted. Lookup is the common entry: entering or leaving the number field runs it, and the
 * delete button runs it again before acting. The delete then compares the doctor on the form with
 * the operator, asks the main window whether the open record may be left, and writes the state.
 * The patient tree is rebuilt after a successful write.
 */
#include "main/patients/TForm_Scbrxx.h"

#include <QLineEdit>
#include <QToolButton>

#include "main/patients/TForm_BRXXDJ_XG.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

TForm_Scbrxx* Form_Scbrxx = nullptr;

TForm_Scbrxx::TForm_Scbrxx(TForm_Zck& window, QWidget* parent) : PatientForm(Kind::Deleting, window, parent) {
  Form_Scbrxx = this;
  setWindowTitle("删除登记");
  AddEnterChain({Edit2,  CmB1,   MaskEdit2, Edit3,  CmB2,   CmB3,      CmB4,   CmB5,   Edit4,  CmB6,
                 CmB7,   CmB8,   Cmb9,      CmB10,  CmB11,  CmB12,     CmB13,  Edit7,  Edit8,  Edit10,
                 Edit11, CmB14,  Edit6,     Edit12, Edit13, Edit14,    CmB19,  Edit15, Edit16, Edit20,
                 Edit18, Edit19, MaskEdit1, Edit25, Edit17, Edit5,     Edit21, Edit23, Edit22, Edit24});
  SetHighlightedFields({Edit1,  Edit2,  Edit3,  Edit5,  Edit6,  Edit7,  Edit8,  Edit9,  Edit10,
                        Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19,
                        Edit20, Edit21, Edit22, Edit23, Edit24, Edit25, MaskEdit1});
  SetAddressComposing(true, true);
  connect(AdvToolBarButton1, &QToolButton::clicked, this, [this] { AdvToolBarButton1Click(); });
}

TForm_Scbrxx::~TForm_Scbrxx() {
  if (Form_Scbrxx == this) Form_Scbrxx = nullptr;
}

// The fields are cleared first, because the operator's name and office are written into two of
// them afterwards.
void TForm_Scbrxx::FormShow() {
  ClearFields();
  Edit25->setText(OperatorName());
  Edit20->setText(OperatorOffice());
  Edit1->setFocus(Qt::OtherFocusReason);
}

bool TForm_Scbrxx::EnterPressed(QWidget* field) {
  // Enter in the birth date works out the age and reports the key as handled, so the base class
  // does not process it.
  if (field == MaskEdit2) {
    ComputeAgeFromMaskedBirthdate(*this);
    return true;
  }
  return PatientForm::EnterPressed(field);
}

bool TForm_Scbrxx::Lookup() {
  // Entering and leaving Edit1 also call Lookup, and the steps below move the focus themselves. A
  // call that the guard does not admit ends here, as does an empty number.
  PatientFormNumberGuard guard(*this);
  if (!guard.Entered() || Edit1->text().isEmpty()) return false;
  Edit1->setText(PadPatId(Edit1->text()));
  const QString patId = Edit1->text().trimmed();
  std::optional<AdmissionRecord> record;
  // A failed query ends here without the "no such patient" message, which is kept for a search
  // that ran and found nothing.
  if (!RunHandler([&] { record = AdmissionStore(Connection()).Find(patId); }, this)) return false;
  if (!record) {
    platform::ShowMessage("无此病人信息！！！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING,
                          this);
    Edit1->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
    return false;
  }
  ShowRecord(*record);
  Edit2->setFocus(Qt::OtherFocusReason);
  return true;
}

void TForm_Scbrxx::AdvToolBarButton1Click() {
  // Repeating the lookup makes sure that the doctor check and the delete work on the number now in
  // the field.
  if (!Lookup()) return;
  const QString doctor = Edit25->text().trimmed();
  // Edit25 starts with the operator's own name, so it is compared after the lookup has shown the
  // record.
  if (doctor != OperatorName()) {
    platform::ShowMessage("您无权删除此病人的病历！\r<" + doctor + ">有删除该病历资料的权限", platform::kHintTitle,
                          platform::MB_OK | platform::MB_ICONINFORMATION, this);
    return;
  }
  const QString patId = Edit1->text().trimmed();
  if (!MainWindow().MayLeaveRecord()) return;  // asked while the open record is still its patient's
  int marked = 0;
  // On an error the form stays open with its fields; a count of 0 is a separate case, handled
  // below.
  if (!RunHandler([&] { marked = AdmissionStore(Connection()).SetArchiveState(patId, ArchiveState::Deleted); }, this))
    return;
  if (marked == 0) {  // moved away (archived, removed) since it was looked up: nothing was deleted
    platform::ShowMessage("删除失败！\r此病人的本次住院已在其他工作站归档或删除！", platform::kHintTitle,
                          platform::MB_OK | platform::MB_ICONINFORMATION, this);
    return;
  }
  RebuildPatientTree();
  platform::ShowMessage("删除成功！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONINFORMATION, this);
  ClearFields();
  CloseForm();
}

void TForm_Scbrxx::AdvToolBarButton3Click() { CloseForm(); }

}  // namespace velmora
