/*
 * Edits an existing admission with a check against changes made elsewhere. Entering or leaving
 * Edit1 loads the record, shows it and keeps a copy in loaded_, while Edit9 remembers its number.
 * Saving reads the row again, compares it with that copy and asks the user if they differ. It then
 * opens a transaction, compares once more and only then updates, so the user's answer covers
 * exactly the version that was asked about. After a successful save the copy is dropped and the
 * form is emptied for the next patient.
 */
#include "main/patients/TForm_BRXXDJ_XG.h"

#include <QDateTime>
#include <QLineEdit>
#include <QToolButton>
#include <optional>
#include <stdexcept>

#include "main/patients/AgeCalculation.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GuardedSave.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

TForm_BRXXDJ_XG* Form_BRXXDJ_XG = nullptr;

namespace {

class DateConversionError : public std::runtime_error {
 public:
  explicit DateConversionError(const QString& text)
      : std::runtime_error(QString("'%1' is not a valid date").arg(text).toStdString()) {}
};

}  // namespace

void ComputeAgeFromMaskedBirthdate(PatientForm& form) {
  // The focus moves before the text is parsed, so it leaves the birth date even when the text
  // turns out to be no date.
  form.Edit3->setFocus(Qt::TabFocusReason);
  const QString typed = PatientForm::TextOf(form.MaskEdit2);
  const auto birth = DateFromText(typed);
  if (!birth) {
    ShowError(DateConversionError(typed), &form);
    return;
  }
  form.Edit3->setText(QString::number(WholeYearsBetween(*birth, QDateTime::currentDateTime())));
}

TForm_BRXXDJ_XG::TForm_BRXXDJ_XG(TForm_Zck& window, QWidget* parent) : PatientForm(Kind::Editing, window, parent) {
  Form_BRXXDJ_XG = this;
  setWindowTitle("病人信息修改");
  AddEnterChain({Edit2,  CmB1,   MaskEdit2, Edit3,  CmB2,   CmB3,   CmB4,   CmB5,   Edit4,  CmB6,   CmB7,
                 CmB8,   Cmb9,   CmB10,     CmB11,  CmB12,  CmB13,  Edit7,  Edit8,  Edit11, CmB14,  CmB16,
                 CmB17,  CmB18,  Edit10,    Edit6,  Edit12, Edit13, Edit14, CmB19,  Edit15, Edit16, Edit20,
                 Edit18, Edit19, MaskEdit1, Edit25, Edit17, Edit5,  Edit21, Edit23, Edit22, Edit24});
  SetHighlightedFields({Edit1,  Edit2,  Edit3,  Edit4,  Edit5,  Edit6,  Edit7,  Edit8,  Edit9,
                        Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit17, Edit18,
                        Edit19, Edit20, Edit21, Edit22, Edit23, Edit24, Edit25, MaskEdit1});
  SetAddressComposing(false, false);
  connect(AdvToolBarButton1, &QToolButton::clicked, this, [this] { AdvToolBarButton1Click(); });
}

TForm_BRXXDJ_XG::~TForm_BRXXDJ_XG() {
  if (Form_BRXXDJ_XG == this) Form_BRXXDJ_XG = nullptr;
}

// Both callers run this right after ClearFields, because saving refuses a form in which Edit20 or
// Edit25 is blank.
void TForm_BRXXDJ_XG::ResetOperatorFields() {
  Edit25->setText(OperatorName());
  Edit20->setText(OperatorOffice());
}

void TForm_BRXXDJ_XG::FormShow() {
  ClearFields();
  ResetOperatorFields();
  MaskEdit1->setText(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm"));
  RunHandler([this] { FillLists(); }, this);
  Edit1->setFocus(Qt::OtherFocusReason);
}

bool TForm_BRXXDJ_XG::EnterPressed(QWidget* field) {
  if (field == MaskEdit2) {
    MaskEdit2KeyPress();
    return true;
  }
  return PatientForm::EnterPressed(field);
}

void TForm_BRXXDJ_XG::MaskEdit2KeyPress() { ComputeAgeFromMaskedBirthdate(*this); }

void TForm_BRXXDJ_XG::LoadRecord() {
  // The message boxes and focus changes below can trigger another Edit1Enter or Edit1Exit, both of
  // which lead here; a call that does not get the guard does nothing.
  PatientFormNumberGuard guard(*this);
  if (!guard.Entered()) return;
  if (Edit1->text().isEmpty()) {
    platform::ShowMessage("请输入住院号！！！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING,
                          this);
    return;
  }
  Edit1->setText(PadPatId(Edit1->text()));
  const QString patId = Edit1->text().trimmed();
  std::optional<AdmissionRecord> record;
  // After a failed read the form keeps what it showed, and Edit9 and loaded_ still belong to the
  // record loaded before.
  if (!RunHandler([&] { record = AdmissionStore(Connection()).Find(patId); }, this)) return;
  if (!record) {
    platform::ShowMessage("无此病人信息！！！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING,
                          this);
    // Edit9 and loaded_ keep the earlier record here, but nothing can be saved from it by mistake:
    // the save handler refuses an empty Edit1.
    Edit1->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Edit9 ties the shown fields to their row, and loaded_ is the state later saves are compared
  // with. They must change together, or a save would check one patient against another's record.
  Edit9->setText(patId);
  loaded_ = record;
  ShowRecord(*record);
  // Written again after ShowRecord, so that Edit1 equals Edit9 whatever text ShowRecord put there;
  // the save handler compares the two.
  Edit1->setText(patId);
  Edit2->setFocus(Qt::OtherFocusReason);
}

void TForm_BRXXDJ_XG::AdvToolBarButton1Click() {
  if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty() ||
      Edit20->text().trimmed().isEmpty() || Edit25->text().trimmed().isEmpty()) {
    platform::ShowMessage(IncompletePatientMessage(), platform::kHintTitle,
                          platform::MB_OK | platform::MB_ICONINFORMATION, this);
    Edit1->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString patId = Edit1->text().trimmed();
  // Stops a save when the number was changed after loading: the fields still describe the patient
  // in Edit9, and saving would write them to the row of another.
  if (patId != Edit9->text()) {
    platform::ShowMessage("住院号不正确！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONINFORMATION,
                          this);
    return;
  }
  // The open record is saved or dropped while its patient and admission time still name its row.
  if (!MainWindow().MayLeaveRecord()) return;
  // The entries are collected before any question is asked; the admission time in them is replaced
  // further down by the stored one.
  AdmissionRecord record = RecordFromFields();
  record.Set("RegDate", NowText());
  record.Set("Operator", OperatorName());
  const auto notSaved = [this](const QString& why) {
    platform::ShowMessage(why, platform::kSystemHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
  };
  try {
    // Saved, transferred, archived or deleted at another workstation since it was loaded: never written over
    // unasked, never reported as saved.
    std::optional<AdmissionRecord> current = AdmissionStore(Connection()).Find(patId);
    if (!current) {
      notSaved("此病人的登记在您读取后已在其他工作站删除或归档，修改未保存！");
      return;
    }
    // Deleted or archived there: those set only the archive state and name no one; nothing is saved over them.
    const QString state = current->Value("PigeonholeTag").trimmed();
    // Any other change of state, for example back to being in hospital, passes through here and is
    // left to the comparison of the whole record below, which asks the user.
    if (loaded_ && state != loaded_->Value("PigeonholeTag").trimmed()) {
      if (state == ArchiveStateText(ArchiveState::Deleted)) {
        notSaved("此病人的登记在您读取后已在其他工作站删除，修改未保存！");
        return;
      }
      if (state == ArchiveStateText(ArchiveState::Archived)) {
        notSaved("此病人的登记在您读取后已在其他工作站归档，修改未保存！");
        return;
      }
    }
    if (loaded_ && *current != *loaded_) {
      switch (AskAboutOtherChange("此病人的登记信息在您读取后已由 " + current->Value("Operator") + " 于 " +
                                      current->Value("RegDate") + " 修改！",
                                  this)) {
        case OtherChangeChoice::SaveOver:
          // The version the user agreed to overwrite becomes the new reference. Say A was loaded
          // and B is found: after this answer the check inside the transaction accepts B, but
          // refuses a version C written while the question was open.
          loaded_ = current;
          break;
        case OtherChangeChoice::Reload:
          Edit1->setText(patId);
          // Loading again replaces the user's entries with the stored ones, so the save ends here
          // and has to be started anew after editing.
          LoadRecord();
          return;
        case OtherChangeChoice::Keep:
          // Nothing is written and loaded_ stays as it was, so the entries remain and the next
          // save asks the same question again.
          return;
      }
    }
    // The record and its documents' admission time change together or not at all.
    platform::Transaction transaction(Connection());
    // The transaction starts only after the question has been answered, so it is not held open
    // while the user decides.
    AdmissionStore store(Connection());
    // The documents of this admission are those that carry its admission time as it stood before the update.
    const std::optional<AdmissionRecord> before = store.Find(patId);
    if (!before || (loaded_ && *before != *loaded_)) {  // changed once more since the question
      notSaved("此病人的登记信息刚刚又被其他用户修改，修改未保存！请重新读取后再修改。");
      return;
    }
    // 入院时间 cannot be changed here: the admission keeps its time as stored, seconds included, so that its
    // documents, orders and nursing rows stay joined to it.
    record.Set("InDate", before->Value("InDate"));
    // No row updated means that the admission disappeared after the read just above; returning
    // here leaves Commit uncalled.
    if (store.Update(patId, record) == 0) {
      notSaved("此病人的登记在您读取后已在其他工作站删除或归档，修改未保存！");
      return;
    }
    store.MoveRecordDocuments(MedNoteTableName, patId, before->Value("InDate"), record.Value("InDate"));
    transaction.Commit();
  } catch (const platform::DbError& error) {
    // The error itself is shown first, then the general failure message. Entries and loaded_ are
    // kept, so the save can be tried again.
    ShowError(error, this);
    platform::ShowMessage("病人信息修改失败 ！", platform::kHintTitle,
                          platform::MB_OK | platform::MB_ICONINFORMATION, this);
    return;
  }
  // The row just written no longer equals this copy. If it were kept, a later save could report
  // this form's own change as someone else's.
  loaded_.reset();
  platform::ShowMessage("档案修改成功！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONINFORMATION, this);
  MainWindow().SetPatId(QString());
  RebuildPatientTree();
  ClearFields();
  ResetOperatorFields();
}

void TForm_BRXXDJ_XG::AdvToolBarButton3Click() { CloseForm(); }

}  // namespace velmora
