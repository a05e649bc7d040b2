#pragma once
// The main window's working context: the operator, the database kind and switches, the selected patient and
// admission, the selected record type and the state of the open record. Each field is a hidden edit of the
// main window (other forms read and write them by component name, e.g. Form_Zck->Edit4) and has an accessor by
// its field name (PatId(), SetPatId()). A field nothing has set yet holds its design text, the component's name
// ("Edit10"; "edit1", "edit3", "edit4" and "edit5" in lower case); IsUnset() treats such a text as empty.

#include <QLineEdit>
#include <QString>

class QWidget;

namespace velmora {

// (component, field)
#define VELMORA_WORKING_CONTEXT_FIELDS(X)                                                                       \
  X(Edit11, OperatorName) X(Edit12, OperatorOffice) X(Edit13, OperatorLevel) X(Edit2, OperatorTitle)           \
  X(Edit29, DbType) X(Edit87, OperatorCode) X(Edit88, OfficeCode) X(Edit90, InterfaceOfficeName)              \
  X(Edit26, InterfaceFlag) X(Edit27, InterfaceTable) X(Edit84, LisFlag) X(Edit85, LisTable)                   \
  X(Edit45, ExternalMenuFlag) X(Edit4, PatId) X(Edit5, InDate) X(Edit3, PatName) X(Edit73, BedNumber)         \
  X(Edit1, PatientNodeText) X(Edit10, SelectedNodeText) X(Edit76, NodeLevel) X(Edit77, DocNurse)              \
  X(Edit15, ShownMedType) X(Edit44, DocumentKey) X(Edit7, PatOffice) X(Edit9, MainDoctor)                     \
  X(Edit14, MainDoctorLevel) X(Edit16, Sex) X(Edit17, AgeText) X(Edit18, Folk) X(Edit19, Occupation)          \
  X(Edit20, Marriage) X(Edit21, IDNumber) X(Edit22, Birthplace) X(Edit28, BirthplaceCity)                     \
  X(Edit32, BirthplaceCounties) X(Edit31, Native) X(Edit6, NativeCity) X(Edit42, CurrentAddress)              \
  X(Edit55, CurrentCity) X(Edit56, CurrentCounties) X(Edit57, CurrAddressTel) X(Edit58, CurrAddressZipCode)   \
  X(Edit59, DetailedAddress) X(Edit61, AnmeldungAddress) X(Edit62, AnmelAddCity) X(Edit63, AnmelAddCounties)  \
  X(Edit64, AnmelAddZipCode) X(Edit65, WorkAddress) X(Edit66, WorkAddressTel) X(Edit67, WorkAddressZipCode)   \
  X(Edit68, Linkman) X(Edit69, LinkmanRelation) X(Edit70, LinkmanTel) X(Edit71, LinkmanAddress)               \
  X(Edit72, BedRoom) X(Edit74, MainNarrative) X(Edit75, OutpatientDiagnosis) X(Edit47, Diagnosis1)            \
  X(Edit48, Diagnosis2) X(Edit49, Diagnosis3) X(Edit50, Diagnosis4) X(Edit37, InYear) X(Edit38, InMonth)      \
  X(Edit39, InDay) X(Edit40, InHour) X(Edit41, InMinute) X(Edit80, Birthdate) X(Edit24, TraceMode)            \
  X(Edit25, RevisionState) X(Edit34, TraceNumber) X(Edit35, LastPrnName) X(Edit36, SuperiorDoc)              \
  X(Edit43, TimeLimit) X(Edit52, SubmitFlag) X(Edit81, RW) X(Edit82, RegDate) X(Edit83, InterfaceCode)        \
  X(Edit89, MedId) X(Edit91, SaveFlag)

class WorkingContext {
 public:
#define VELMORA_DECLARE_FIELD(component, field)                          \
  QLineEdit* component = nullptr;                                        \
  QString field() const { return component->text(); }                    \
  void Set##field(const QString& value) { component->setText(value); }
  VELMORA_WORKING_CONTEXT_FIELDS(VELMORA_DECLARE_FIELD)
#undef VELMORA_DECLARE_FIELD

  // True when the text is empty or still the field's design text.
  static bool IsUnset(const QLineEdit* field);
  // A patient is selected: PatId is neither empty nor its design text.
  bool HasPatient() const { return !IsUnset(Edit4); }
  // The edit of a component name ("Edit4") or field name ("PatId"); null when unknown.
  QLineEdit* Field(const QString& name) const;

 protected:
  // Creates every field (design texts set) inside `hiddenPage`, except ShownMedType, which lives in `toolBar`.
  void CreateFields(QWidget* hiddenPage, QWidget* toolBar);
};

}  // namespace velmora
