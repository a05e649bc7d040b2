/*
 * Registers a new in-patient in one of two modes, chosen each time the form is shown. In typed
 * mode, entering or leaving Edit1 pads the number, looks it up among the admissions and, depending
 * on the interface flag, fills the fields from an external table. In automatic mode Edit1 is
 * disabled and only previews a number; the real one comes from the registration at saving. Both
 * modes meet in the save handler, which collects the fields into a record, overrides some of them
 * and inserts it. The flag birthDateChosen_ follows the date picker's signal, so code that changes
 * the picker also decides whether a birth date is stored.
 */
#include "main/patients/TForm_BRXXDJ.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include "main/patients/AgeCalculation.h"
#include "main/patients/PatientNumber.h"
#include "main/patients/RegionalFormats.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

TForm_BRXXDJ* Form_BRXXDJ = nullptr;

namespace {

// Only a value to display: whether a birth date is stored depends on birthDateChosen_, not on a
// comparison with this date.
const QDate kPickerStart(2011, 12, 26);

void Warn(const QString& text, QWidget* parent) {
  platform::ShowMessage(text, platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, parent);
}

// A date-and-time text of the interface table ("yyyy-mm-dd hh:mm:ss", without seconds, or ISO form).
QDateTime DateTimeFromText(const QVariant& value) {
  // A value the driver already delivers as a date and time is used as it is; only other types go
  // through the text formats.
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
  const QString text = value.toString().trimmed();
  // The whole text must fit a format, so the order runs from full to short: "2024-03-05 14:30"
  // fails the first format for lack of seconds and fits the second, while "2024-03-05" reaches the
  // last one and becomes midnight.
  for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd"}) {
    const QDateTime time = QDateTime::fromString(text, format);
    if (time.isValid()) return time;
  }
  // An invalid result means that no format fitted. The import treats the two cases differently: a
  // bad birth date is passed over, a bad admission time is thrown.
  return QDateTime();
}

// Thrown by the import when the admission time cannot be read; the message quotes the text as it
// stood in the interface row.
class DateConversionError : public std::runtime_error {
 public:
  explicit DateConversionError(const QString& text)
      : std::runtime_error(QString("'%1' is not a valid date and time").arg(text).toStdString()) {}
};

}  // namespace

TForm_BRXXDJ::TForm_BRXXDJ(TForm_Zck& window, QWidget* parent) : PatientForm(Kind::Registration, window, parent) {
  Form_BRXXDJ = this;
  setWindowTitle("病人登记");
  AddEnterChain({Edit2,  CmB1,   Edit4,  CmB3,   CmB4,   CmB5,   DateTimePicker2, Edit3,  CmB2,
                 CmB6,   CmB7,   CmB8,   Cmb9,   CmB10,  CmB11,  CmB12,  CmB13,  Edit7,  Edit8,  Edit10,
                 Edit11, CmB14,  Edit6,  Edit12, Edit13, Edit14, CmB19,  Edit15, Edit16, Edit20, Edit18,
                 Edit19, DateTimePicker3, Edit3});
  AddEnterChain({CmB16, CmB17, CmB18, Edit10});
  AddEnterChain({Edit25, Edit17, Edit5, Edit21, Edit23, Edit22, Edit24});
  SetHighlightedFields({Edit1,  Edit2,  Edit3,  Edit4,  Edit5,  Edit6,  Edit7,  Edit8,  Edit9,
                        Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit17, Edit18,
                        Edit19, Edit20, Edit21, Edit22, Edit23, Edit24, Edit25});
  SetAddressComposing(true, false);
  connect(AdvToolBarButton1, &QToolButton::clicked, this, [this] { AdvToolBarButton1Click(); });
  // The signal also fires when code sets a new date, which is how the identity number and the
  // import mark the birth date as chosen without touching the flag themselves.
  connect(DateTimePicker2, &QDateEdit::dateChanged, this, [this] { birthDateChosen_ = true; });
}

TForm_BRXXDJ::~TForm_BRXXDJ() {
  // Cleared only while it still points here, so destroying an older form does not wipe the pointer
  // of a newer one.
  if (Form_BRXXDJ == this) Form_BRXXDJ = nullptr;
}

void TForm_BRXXDJ::FormShow() {
  SetUserDateFormats();
  DateTimePicker3->setDisplayFormat("yyyy-MM-dd hh:mm");
  DateTimePicker3->setDateTime(QDateTime::currentDateTime());
  ClearFields();
  {
    // Setting the starting date must not count as a choice, so the picker's signal is held back;
    // the flag is then reset in case the form was shown and used before.
    const QSignalBlocker quiet(DateTimePicker2);
    DateTimePicker2->setDate(kPickerStart);
  }
  birthDateChosen_ = false;
  CmB2->setEditText("岁");
  Edit25->setText(OperatorName());
  Edit20->setText(OperatorOffice());
  RunHandler([this] { FillLists(); }, this);
  // Typed mode is set up first. If the query below ends without assigning a value, the form stays
  // in typed mode with Edit1 enabled, and the operator can still enter a number.
  automatic_ = false;
  Edit1->setEnabled(true);
  RunHandler([this] { automatic_ = AutomaticPatIds(Connection()); }, this);
  if (!automatic_) {
    Edit1->setFocus(Qt::OtherFocusReason);
    return;
  }
  Edit1->setEnabled(false);
  // A preview only. Saving uses the number that RegisterAutomatic returns, which may be another
  // one if a second workstation registered a patient in the meantime.
  RunHandler([this] { Edit1->setText(Registration(Connection(), PatIdLength).PeekNextPatId()); }, this);
  Edit2->setFocus(Qt::OtherFocusReason);
}

bool TForm_BRXXDJ::EnterPressed(QWidget* field) {
  // Edit4 also stands in the Enter chain, but it is handled here and never reaches the base class,
  // because its Enter must first evaluate the identity number.
  if (field == Edit4) {
    Edit4KeyPress();
    return true;
  }
  return PatientForm::EnterPressed(field);
}

void TForm_BRXXDJ::Edit1Enter() { CheckTypedNumber(); }
void TForm_BRXXDJ::Edit1Exit() { CheckTypedNumber(); }

void TForm_BRXXDJ::CheckTypedNumber() {
  // The messages and focus moves below can themselves make Edit1 lose focus and call this method
  // again; a call that does not get the guard returns at once. A disabled Edit1 holds a previewed
  // number, which needs no check.
  PatientFormNumberGuard guard(*this);
  if (!guard.Entered() || !Edit1->isEnabled()) return;
  const QString flag = MainWindow().InterfaceFlag().trimmed();
  if (flag != "no" && flag != "yes") return;  // any other switch: accepted unchecked
  if (Edit1->text().isEmpty()) {
    // An empty number is reported only under "no"; under "yes" the method ends silently and
    // nothing is imported.
    if (flag == "no") Warn("请输入住院号！！！", this);
    return;
  }
  // Padded before the lookup, so the number is searched in the same form in which the save handler
  // stores it.
  Edit1->setText(PadPatId(Edit1->text()));
  const QString patId = Edit1->text().trimmed();
  bool exists = false;
  // If the lookup fails, it is unknown whether the number is taken, so neither the import nor the
  // move to Edit2 takes place.
  if (!RunHandler([&] { exists = AdmissionStore(Connection()).Exists(patId); }, this)) return;
  if (exists) {
    Warn("病人信息已经登记！", this);
    Edit1->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (flag == "yes") {
    RunHandler([&] { ImportFromInterface(patId); }, this);
    return;
  }
  Edit2->setFocus(Qt::OtherFocusReason);
}

void TForm_BRXXDJ::ImportFromInterface(const QString& patId) {
  platform::Connection& source = MainWindow().Login().ADOConnection_JK;
  // A table name cannot be bound as a parameter, so the configured name passes through
  // CheckedTableName before it is joined into the statement; the patient number is bound.
  const QString table = source.CheckedTableName(MainWindow().InterfaceTable().trimmed());
  platform::Query query(source);
  query.SetSql("SELECT * FROM " + table + " WHERE PatId = :id");
  query.Bind("id", patId);
  query.Open();
  if (query.Eof()) {
    platform::ShowMessage("无此住院号的病人信息！", platform::kHintTitle,
                          platform::MB_OK | platform::MB_ICONINFORMATION, this);
    Edit1->clear();
    Edit2->clear();
    return;
  }
  // The fields in the order they are filled; a failing admission time leaves the later ones as they were.
  static const char* const kBefore[] = {
      "PatName",          "Sex",                "Birthdate",         "Age",           "AgeUnit",
      "Folk",             "Occupation",         "Marriage",          "IDNumber",      "Birthplace",
      "BirthplaceCity",   "BirthplaceCounties", "Native",            "NativeCity",    "CurrentAddress",
      "CurrentCity",      "CurrentCounties",    "AnmeldungAddress",  "AnmelAddCity",  "AnmelAddCounties",
      "CurrAddressTel",   "CurrAddressZipCode", "AnmelAddZipCode",   "WorkAddressZipCode", "DetailedAddress",
      "InHisApproach",    "WorkAddress",        "WorkAddressTel",    "Linkman",       "LinkmanRelation",
      "LinkmanTel",       "LinkmanAddress",     "BedRoom",           "BedNumber"};
  for (const char* name : kBefore) {
    const QString column = QString::fromLatin1(name);
    if (column == "Birthdate") {
      const QVariant value = query.Value(column);
      const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : DateTimeFromText(value).date();
      if (date.isValid()) DateTimePicker2->setDate(date);
      continue;
    }
    SetTextOf(FieldOf(column), query.Trimmed(column));
  }
  const QDateTime admitted = DateTimeFromText(query.Value("InDate"));
  // The exception travels to the RunHandler call in CheckTypedNumber. The narrative and diagnosis
  // fields and the move to Edit2 are skipped.
  if (!admitted.isValid()) throw DateConversionError(query.Trimmed("InDate"));
  DateTimePicker3->setDateTime(admitted);
  for (const char* name : {"MainNarrative", "OutpatientDiagnosis", "Diagnosis1", "Diagnosis2", "Diagnosis3",
                           "Diagnosis4"})
    SetTextOf(FieldOf(name), query.Trimmed(name));
  Edit2->setFocus(Qt::OtherFocusReason);
}

void TForm_BRXXDJ::Edit4KeyPress() {
  // Only a text of 18 characters is evaluated. With a birth date in it, picker and age are both
  // set; without one, the age is emptied and the picker keeps its date. Any other length changes
  // neither, and in each case the focus moves on to CmB3.
  if (Edit4->text().size() == 18) {
    if (const auto birth = BirthDateFromIdNumber(Edit4->text())) {
      DateTimePicker2->setDate(*birth);
      Edit3->setText(QString::number(WholeYearsBetween(*birth, QDateTime::currentDateTime())));
    } else {
      Edit3->clear();
    }
  }
  CmB3->setFocus(Qt::TabFocusReason);
}

void TForm_BRXXDJ::AdvToolBarButton1Click() {
  // 1. Completeness.
  if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty() ||
      Edit20->text().trimmed().isEmpty() || Edit25->text().trimmed().isEmpty()) {
    platform::ShowMessage(IncompletePatientMessage(), platform::kHintTitle,
                          platform::MB_OK | platform::MB_ICONINFORMATION, this);
    (Edit1->isEnabled() ? Edit1 : Edit2)->setFocus(Qt::OtherFocusReason);
    return;
  }
  AdmissionRecord record = RecordFromFields();
  // The picker's starting date is no one's birth date: a birth date never chosen is stored as none.
  if (!birthDateChosen_) record.Set("Birthdate", QString());
  // Set after the fields were collected, so that these values replace whatever RecordFromFields
  // supplied for the same columns.
  record.Set("PigeonholeTag", ArchiveStateText(ArchiveState::InHospital));
  record.Set("RegDate", NowText());
  record.Set("Operator", OperatorName());
  Registration registration(Connection(), PatIdLength);
  QString patId;
  try {
    if (automatic_) {
      patId = registration.RegisterAutomatic(record);
    } else {
      // 2. The typed number, padded, looked up once more.
      patId = PadPatId(Edit1->text().trimmed()).trimmed();
      record.Set("PatId", patId);
      // The first lookup catches a number that was already taken; the outcome of RegisterTyped
      // covers one registered between that lookup and the insert. Either way the form stays open
      // with its entries, so another number can be typed.
      if (AdmissionStore(Connection()).Exists(patId) ||
          registration.RegisterTyped(record) == Registration::Outcome::AlreadyRegistered) {
        Warn("病人信息已经登记！", this);
        return;
      }
    }
  } catch (const ConversionError& error) {
    // A value that cannot be converted is shown with its own message, a database failure with a
    // general one. Both return before CloseForm, so the entries remain and saving can be repeated.
    ShowError(error, this);
    return;
  } catch (const platform::DbError&) {
    platform::ShowMessage("病人登记失败 ！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONINFORMATION,
                          this);
    return;
  }
  // The message names patId rather than the text of Edit1, because in automatic mode the allocated
  // number can differ from the previewed one.
  platform::ShowMessage("病人登记成功\n当前病人信息\n住院号:" + patId + "\n姓  名:" + Edit2->text().trimmed(),
                        platform::kHintTitle, platform::MB_OK | platform::MB_ICONINFORMATION, this);
  RebuildPatientTree();
  CloseForm();
}

void TForm_BRXXDJ::AdvToolBarButton3Click() { CloseForm(); }

}  // namespace velmora
