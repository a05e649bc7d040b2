// The trace modes on the record editor: applied when a record is loaded, checked after every key (the edit gate)
// and applied again through "设置修订状态" (which the print form clicks after each print); and the placeholder
// fill "全文替换".

#include <functional>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/TForm_ZCYYMC.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TraceRules.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

void Hint(const QString& text, QWidget* parent) {
  platform::ShowMessage(text, platform::kHintTitle, platform::MB_OK | platform::MB_ICONINFORMATION, parent);
}

// Runs one group of editor calls; a failure shows its digit and the caller goes on.
void Guarded(const char* digit, const std::function<void()>& calls, QWidget* parent) {
  // Only exceptions derived from std::exception stop here. The digit names the failing branch
  // within one caller, not across callers: at load "7" serves both mode "4" and mode "7", and "6"
  // stands for mode "2" there but for mode "7" in the key check.
  try {
    calls();
  } catch (const std::exception&) {
    platform::ShowMessage(QString::fromUtf8(digit), QString(), platform::MB_OK, parent);
  }
}

}  // namespace

// The editor keeps revision colours by this string, so tracking and colour calls have to use the
// same one. A name "A " with trace number "3" gives "A:3"; only the name is trimmed.
QString TForm_Zck::RevisionUser() const { return OperatorName().trimmed() + ":" + TraceNumber(); }

// By the time of the check the key has already changed the text, so a refusal is a message
// followed by one undo step on the record editor.
void TForm_Zck::RefuseKey(const QString& text) {
  Hint(text, this);
  Editors().Record().OnEditUndo();
}

// Sets the editor up once per loaded record from the operator's role and the record's mode,
// compared as text. A mode other than "1" to "7", an empty one included, leaves the editor as it
// is. Most branches run guarded, so a failing call shows its digit and loading goes on; the direct
// calls under modes "5" and "7" let an exception out to the caller.
void TForm_Zck::ApplyTraceModeAtLoad() {
  DocumentEditor& memo = Editors().Record();
  const Role role = RoleOf(OperatorName(), MainDoctor(), OperatorLevel(), MainDoctorLevel());
  const QString user = RevisionUser();
  const QString mode = TraceMode();
  const bool printed = !LastPrnName().isEmpty();
  const bool changedBySuperior = !SuperiorDoc().isEmpty();
  // The user is set before tracking is switched on, so that tracking starts under the right name.
  auto trackAsUser = [&] {
    memo.SetCurUser(user);
    memo.SetEmendState(true);
  };
  auto writersColours = [&] {
    memo.SetDeleteEmendColor(user, kWriterRevisionColour);
    memo.SetInsertEmendColor(user, kWriterRevisionColour);
  };
  auto trackingOff = [&] { memo.SetEmendState(false); };
  if (mode == "1" || mode == "6") {
    // A superior's change makes the writer's own edits tracked in both modes, a print only in mode
    // "1". A printed record without a superior's change is therefore tracked for its writer in
    // mode "1", while in mode "6" it falls to the branch that turns tracking off.
    const bool writerTracked = changedBySuperior || (mode == "1" && printed);
    // Roles other than superior and writer get no call here. MyMemoEventKeyDown turns their edits
    // away key by key.
    if (role == Role::Superior) {
      Guarded("3", trackAsUser, this);
    } else if (role == Role::Writer && writerTracked) {
      Guarded("4", [&] { trackAsUser(), writersColours(); }, this);
    } else if (role == Role::Writer) {
      Guarded("5", trackingOff, this);
    }
  } else if (mode == "2") {
    Guarded("6", trackingOff, this);
  } else if (mode == "3") {
    // Type 0 opens the record to its writer, and type 1 is what the read-only reference page sets
    // too.
    if (role == Role::Writer) Guarded("8", [&] { memo.SetFileProtectType(0); }, this);
    else Guarded("9", [&] { memo.SetFileProtectType(1); }, this);
  } else if (mode == "4") {
    // Only the insert colour is set in this mode; the colour for deletions stays as the editor has
    // it.
    Guarded("7", [&] { trackAsUser(), memo.SetInsertEmendColor(user, 0); }, this);
  } else if (mode == "5") {
    if (role == Role::Superior || role == Role::Writer) trackingOff();
    else memo.SetFileProtectType(1);
  } else if (mode == "7") {
    // The flag has to be exactly "1" or "0". With any other value, an empty one included, neither
    // tracking nor protection changes.
    if (SubmitFlag() == "1") {
      if (role == Role::Superior) trackAsUser();
      else memo.SetFileProtectType(1);
    } else if (SubmitFlag() == "0") {
      Guarded("7", trackingOff, this);
    }
  }
}

// Role, mode, print and submit state are read afresh at every key, so a change made while the
// record is open takes effect at the next key without reloading. The rules follow
// ApplyTraceModeAtLoad, with refusals and messages added for those who may not edit.
void TForm_Zck::MyMemoEventKeyDown() {
  DocumentEditor& memo = Editors().Record();
  const Role role = RoleOf(OperatorName(), MainDoctor(), OperatorLevel(), MainDoctorLevel());
  const QString user = RevisionUser();
  const QString mode = TraceMode();
  // The mode test counts although both tracked modes share a branch below: in mode "6" a print
  // alone does not start tracking for the writer.
  const bool writerTracked = !SuperiorDoc().isEmpty() || (mode == "1" && !LastPrnName().isEmpty());
  const bool guest = role == Role::Peer || role == Role::Junior;
  // 1. The rule of the record's trace mode.
  if (mode == "1" || mode == "6") {
    if (role == Role::Superior) {
      // The current user is not set again here; tracking goes on under the one set at load or by
      // S_SZXJZTClick.
      memo.SetEmendState(true);
    } else if (role == Role::Writer && writerTracked) {
      memo.SetEmendState(true);
      memo.SetDeleteEmendColor(user, kWriterRevisionColour);
      memo.SetInsertEmendColor(user, kWriterRevisionColour);
    } else if (role == Role::Writer) {
      memo.SetEmendState(false);
    } else {
      RefuseKey("您无权编辑此病历!");
    }
  } else if (mode == "2") {
    memo.SetEmendState(false);
  } else if (mode == "3") {
    if (role == Role::Writer) {
      memo.SetFileProtectType(0);
    } else {
      // Protection is set again at each key, and the key is answered with a message only, without
      // the undo that RefuseKey makes.
      memo.SetFileProtectType(1);
      Hint("私有状态,您无权编辑此病历!", this);
    }
  } else if (mode == "4") {
    memo.SetEmendState(true);
    memo.SetInsertEmendColor(user, 0);
  } else if (mode == "5") {
    if (guest) RefuseKey("您无权编辑此病历!");
    else memo.SetEmendState(false);
  } else if (mode == "7") {
    if (SubmitFlag() == "1") {
      if (role == Role::Superior) {
        // Unlike the other tracked branches of this method, this one sets the user again. The
        // submit flag may have turned to "1" after loading, when tracking was still off and no
        // user had been set.
        memo.SetCurUser(user);
        memo.SetEmendState(true);
      } else {
        memo.SetFileProtectType(1);
        Hint("此病历已经提交，您不能进行修改!", this);
      }
    } else if (SubmitFlag() == "0") {
      Guarded("6", [&] { memo.SetEmendState(false); }, this);
    }
  }
  // 2. The time lock reminds at every key.
  if (RW() == "R") Hint("您已超过规定时间，请与管理员联系！", this);
  // 3.
  memo.SetContextMenuType(0);
}

// Puts the mode's rule on the editor again on demand, without the guards used at load, so a
// failing call ends the method before the state text is updated. Mode "7" has no branch: its
// tracking state stays as it was. The state text is read back from the editor at the end instead
// of being derived from the branch taken.
void TForm_Zck::S_SZXJZTClick() {
  DocumentEditor& memo = Editors().Record();
  const Role role = RoleOf(OperatorName(), MainDoctor(), OperatorLevel(), MainDoctorLevel());
  const QString user = RevisionUser();
  const QString mode = TraceMode();
  const bool writerTracked = !SuperiorDoc().isEmpty() || (mode == "1" && !LastPrnName().isEmpty());
  // 1. The revision user, in every mode.
  memo.SetCurUser(user);
  // 2. The rule of the record's trace mode.
  if (mode == "1" || mode == "6") {
    if (role == Role::Superior) {
      memo.SetEmendState(true);
    } else if (role == Role::Writer && writerTracked) {
      memo.SetEmendState(true);
      memo.SetDeleteEmendColor(user, kWriterRevisionColour);
      memo.SetInsertEmendColor(user, kWriterRevisionColour);
    } else if (role == Role::Writer) {
      memo.SetEmendState(false);
    } else {
      RefuseKey("您无权编辑此病历!");
    }
  } else if (mode == "2") {
    memo.SetEmendState(false);
  } else if (mode == "3") {
    // No message is shown here for a non-writer; the next key brings it.
    memo.SetFileProtectType(role == Role::Writer ? 0 : 1);
  } else if (mode == "4") {
    memo.SetEmendState(true);
    memo.SetInsertEmendColor(user, 0);
  } else if (mode == "5") {
    if (role == Role::Superior || role == Role::Writer) memo.SetEmendState(false);
    else RefuseKey("您无权编辑此病历!");
  }
  // 3.
  SetRevisionState(memo.GetEmendState() ? "修订中" : "未修订中");
}

// ---------------------------------------------------------------------------------------------------------------
// The placeholder fill.

void TForm_Zck::S_QWTHClick() {
  // The replacements run one after another over the whole text. A value that itself contains a
  // later placeholder is therefore filled in again when the loop gets to that placeholder.
  DocumentEditor& memo = Editors().Record();
  memo.ReplaceAllText("[YYMC]", TForm_ZCYYMC::StoredName(), false);
  // The parts are joined as stored, without padding: 2024, 3, 5, 8 and 30 give "2024-3-5 8:30". If
  // all the parts are empty, the separators remain as "-- :".
  const QString admission = InYear() + "-" + InMonth() + "-" + InDay() + " " + InHour() + ":" + InMinute();
  // The values are collected before the loop starts. The braces belong to the search text, so
  // "{籍贯}" does not match inside "{籍贯省}" and such names may stand in any order. A new placeholder
  // needs just one more row.
  const std::pair<const char*, QString> placeholders[] = {
      {"{住院科室}", PatOffice()},
      {"{住院号}", PatId()},
      {"{姓名}", PatName()},
      {"{年龄}", AgeText()},
      {"{性别}", Sex()},
      {"{民族}", Folk()},
      {"{职业}", Occupation()},
      {"{婚姻}", Marriage()},
      {"{身份证号}", IDNumber()},
      {"{出生地省}", Birthplace()},
      {"{出生地市}", BirthplaceCity()},
      {"{出生地县区}", BirthplaceCounties()},
      {"{籍贯省}", Native()},
      {"{籍贯市}", NativeCity()},
      {"{籍贯}", Native() + NativeCity()},
      {"{现住址省}", CurrentAddress()},
      {"{现住址市}", CurrentCity()},
      {"{现住址县区}", CurrentCounties()},
      {"{现住址电话}", CurrAddressTel()},
      {"{现住址邮编}", CurrAddressZipCode()},
      {"{详细住址}", DetailedAddress()},
      {"{住址}", DetailedAddress()},
      {"{户口地址省}", AnmeldungAddress()},
      {"{户口地址市}", AnmelAddCity()},
      {"{户口地址县区}", AnmelAddCounties()},
      {"{户口地址邮编}", AnmelAddZipCode()},
      {"{工作单位}", WorkAddress()},
      {"{工作单位电话}", WorkAddressTel()},
      {"{工作单位邮编}", WorkAddressZipCode()},
      {"{联系人}", Linkman()},
      {"{关系}", LinkmanRelation()},
      {"{联系人电话}", LinkmanTel()},
      {"{联系人地址}", LinkmanAddress()},
      {"{病房}", BedRoom()},
      {"{床号}", BedNumber()},
      {"{主诉}", MainNarrative()},
      {"{门急诊诊断}", OutpatientDiagnosis()},
      {"{诊断1}", Diagnosis1()},
      {"{诊断2}", Diagnosis2()},
      {"{诊断3}", Diagnosis3()},
      {"{诊断4}", Diagnosis4()},
      {"{年}", InYear()},
      {"{月}", InMonth()},
      {"{日}", InDay()},
      {"{时}", InHour()},
      {"{分}", InMinute()},
      {"{操作员}", OperatorName()},
      {"{入院日期}", admission},
      {"{入院时间}", admission},
      {"{出生日期}", Birthdate()},
  };
  // The array holds UTF-8 literals, hence the conversion. A field without a value is passed as
  // empty text, so its placeholder is not skipped.
  for (const auto& [placeholder, value] : placeholders) memo.ReplaceAllText(QString::fromUtf8(placeholder), value, false);
}

}  // namespace velmora
