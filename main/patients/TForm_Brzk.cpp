/*
 * Transfers an in-patient to another department and doctor. Enter in Edit1 reads the admission
 * into read-only fields and records its number in shownPatId_; leaving ComboBox1 fills ComboBox2
 * with the doctors of the chosen department. The confirm button checks completeness, the shown
 * number, the user's right and the open record, in that order, before Transfer writes. The shown
 * department and doctor are more than display: they decide the right to transfer, form the
 * condition of the update and are logged as the origin. Handlers run through RunHandler, so those
 * called here let database errors pass upwards.
 */
#include "main/patients/TForm_Brzk.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/patients/AdmissionRecord.h"
#include "main/patients/OrderModel.h"
#include "main/patients/PatientNumber.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

TForm_Brzk* Form_Brzk = nullptr;

TForm_Brzk::TForm_Brzk(TForm_Zck& window, QWidget* parent) : QDialog(parent), window_(window) {
  Form_Brzk = this;
  setObjectName("Form_Brzk");
  setWindowTitle("病人转科");
  MakeFixedDialog(*this);
  BuildComponents();
}

TForm_Brzk::~TForm_Brzk() {
  if (Form_Brzk == this) Form_Brzk = nullptr;
}

platform::Connection& TForm_Brzk::Connection() const { return window_.Connection(); }

void TForm_Brzk::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName("AdvToolBar1");
  // The target is a reference to the member, so the button is reachable through it as soon as it
  // is created. Its handler is called inside RunHandler, which is where an exception from it
  // arrives.
  auto button = [this](QToolButton*& target, const char* name, const char* caption, void (TForm_Brzk::*handler)()) {
    target = new QToolButton(AdvToolBar1);
    target->setObjectName(name);
    target->setText(QString::fromUtf8(caption));
    // A click must not take the focus from a field. If it did, confirming straight from ComboBox1
    // would run ComboBox1Exit first and empty the chosen doctor. It also means that Edit1 may
    // still be unpadded when a button handler runs.
    target->setFocusPolicy(Qt::NoFocus);
    AdvToolBar1->addWidget(target);
    connect(target, &QToolButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }, this); });
  };
  button(AdvToolBarButton1, "AdvToolBarButton1", "  确定  ", &TForm_Brzk::AdvToolBarButton1Click);
  button(AdvToolBarButton2, "AdvToolBarButton2", "  取消  ", &TForm_Brzk::AdvToolBarButton2Click);
  button(AdvToolBarButton3, "AdvToolBarButton3", "  退出  ", &TForm_Brzk::AdvToolBarButton3Click);
  layout->addWidget(AdvToolBar1);
  auto* fields = new QFormLayout;
  const struct {
    QLineEdit** edit;
    const char* name;
    const char* label;
  } edits[] = {{&Edit1, "Edit1", "住院号"},   {&Edit2, "Edit2", "姓名"},     {&Edit3, "Edit3", "性别"},
               {&Edit4, "Edit4", "年龄"},     {&Edit5, "Edit5", "现住科室"}, {&Edit6, "Edit6", "当前医师"}};
  for (const auto& edit : edits) {
    *edit.edit = new QLineEdit(this);
    (*edit.edit)->setObjectName(edit.name);
    // Only the number can be typed. The other fields must stay as read, because the rights check
    // and the condition of the update rely on their text.
    if (*edit.edit != Edit1) {
      (*edit.edit)->setReadOnly(true);
      ShowHeadOfValue(*edit.edit);
      QPalette palette = (*edit.edit)->palette();
      palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
      (*edit.edit)->setPalette(palette);
    }
    fields->addRow(QString::fromUtf8(edit.label), *edit.edit);
  }
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName("ComboBox2");
  fields->addRow("转入科室", ComboBox1);
  fields->addRow("主治医师", ComboBox2);
  layout->addLayout(fields);
  // Only these two fields need the filter: Edit1 for Enter and for padding on leaving, ComboBox1
  // for reloading the doctors on leaving.
  Edit1->installEventFilter(this);
  TypeInputMethodAsKeys(Edit1);
  ComboBox1->installEventFilter(this);
}

void TForm_Brzk::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for instance when a minimized window is
  // restored; resetting the form then would discard the entries.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); }, this);
}

bool TForm_Brzk::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      RunHandler([this] { Edit1KeyPress('\r'); }, this);
      // The key is consumed here, so that the dialog does not also treat Enter as a press of its
      // default button.
      return true;
    }
  } else if (event->type() == QEvent::FocusOut &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    // Switching windows or opening a popup is not leaving the field. Without that exception,
    // opening the list of ComboBox1 would already rebuild the doctors. The event still goes on to
    // the base class, so the widget handles its own loss of focus.
    if (watched == Edit1) RunHandler([this] { Edit1Exit(); }, this);
    else if (watched == ComboBox1) RunHandler([this] { ComboBox1Exit(); }, this);
  }
  return QDialog::eventFilter(watched, event);
}

// Takes away the selections but keeps the items of both boxes. shownPatId_ is cleared along with
// the fields, so it never names a patient who is no longer shown.
void TForm_Brzk::EmptyFields() {
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) edit->clear();
  ComboBox1->setCurrentIndex(-1);
  ComboBox2->setCurrentIndex(-1);
  shownPatId_.clear();
}

void TForm_Brzk::FormShow() {
  EmptyFields();
  ComboBox1->clear();
  ComboBox2->clear();
  platform::Query query(Connection());
  query.SetSql("SELECT DISTINCT MedOffice FROM KV_User");
  query.Open();
  // The blank first entry stands for no choice; the confirm button trims it and refuses it as
  // incomplete. DISTINCT can still return one name twice when the rows differ only in trailing
  // spaces, so the trimmed names are compared again here.
  QStringList offices = {" "};
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next())
    if (const QString office = rows.Trimmed("MedOffice"); !offices.contains(office)) offices << office;
  ComboBox1->addItems(offices);
  // Filling an empty combo box selects its first item, so the selection is removed afterwards.
  ComboBox1->setCurrentIndex(-1);
}

// Leaving the field only pads the number and reads nothing. The other fields may then belong to
// the previous patient, which the confirm button detects by comparing with shownPatId_.
void TForm_Brzk::Edit1Exit() { Edit1->setText(PadTrimmedPatId(Edit1->text())); }

void TForm_Brzk::Edit1KeyPress(QChar key) {
  if (key != '\r') return;
  Edit1->setText(PadTrimmedPatId(Edit1->text()));
  Lookup();
}

void TForm_Brzk::Lookup() {
  const std::optional<AdmissionRecord> record = AdmissionStore(Connection()).Find(Edit1->text().trimmed());
  if (!record) {
    ShowHint("无此病人,请重新输入！", this);
    // Empties Edit1 and shownPatId_ too, so no earlier patient stays on screen under a number that
    // was not found.
    EmptyFields();
    return;
  }
  Edit2->setText(record->Value("PatName"));
  Edit3->setText(record->Value("Sex"));
  // Number and unit are joined into one text, so an age of 35 with the unit 岁 shows as 35岁; the
  // transfer log stores it in this form.
  Edit4->setText(record->Value("Age").trimmed() + record->Value("AgeUnit").trimmed());
  Edit5->setText(record->Value("MedOffice"));
  Edit6->setText(record->Value("MainDoctor"));
  // Set last, once the fields show this admission; from here on Transfer works with this number.
  shownPatId_ = Edit1->text().trimmed();
}

// Rebuilds the list each time the box is left, so a doctor chosen earlier has to be chosen again.
// The department is trimmed on both sides of the comparison, because the list holds trimmed names
// while the table may not.
void TForm_Brzk::ComboBox1Exit() {
  ComboBox2->clear();
  platform::Query query(Connection());
  query.SetSql(
      "SELECT DISTINCT UserName FROM KV_User WHERE TRIM(MedOffice) = :office AND DocNurseType = :kind AND "
      "UseFlag = :flag");
  query.Bind("office", ComboBox1->currentText().trimmed()).Bind("kind", "医生").Bind("flag", "启用");
  query.Open();
  QStringList doctors;
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next())
    if (const QString name = rows.Trimmed("UserName"); !doctors.contains(name)) doctors << name;
  ComboBox2->addItems(doctors);
  // No doctor is preselected, so confirming without a deliberate choice is refused as incomplete.
  ComboBox2->setCurrentIndex(-1);
}

void TForm_Brzk::AdvToolBarButton2Click() { EmptyFields(); }

// Returns an empty text when the transfer is allowed, otherwise the reason. With the setting at 是
// the logged-in user must be the patient's current doctor; with any other value it is enough that
// the login department equals the patient's.
QString TForm_Brzk::Refusal() {
  TForm_LongIn& login = window_.Login();
  if (SystemParameter(Connection(), kDoctorRuleSetting) == "是") {
    const QString doctor = Edit6->text().trimmed();
    if (login.UserText().trimmed() == doctor) return {};
    return "您无权对此病人转科！1\r<" + Edit6->text() + ">医师可对此病人进行转科操作！";
  }
  if (login.DepartmentText().trimmed() == Edit5->text().trimmed()) return {};
  return "您无权对此病人转科！\r<" + Edit5->text() + ">医师可对此病人进行转科操作！";
}

void TForm_Brzk::AdvToolBarButton1Click() {
  for (const QString& value : {Edit2->text(), Edit1->text(), Edit5->text(), Edit6->text(), ComboBox1->currentText(),
                               ComboBox2->currentText()}) {
    // Since the shown name, department and doctor are among the values, a form into which no
    // patient was read already stops here.
    if (value.trimmed().isEmpty()) {
      ShowHint("信息不全,请重新录入！", this);
      Edit1->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // The fields show the admission last read; a number changed since without Enter names another patient.
  if (PadTrimmedPatId(Edit1->text()) != shownPatId_) {
    ShowHint("住院号已改为 " + Edit1->text().trimmed() + "，现显示的是住院号 " + shownPatId_ +
                 " 的病人！\r请在住院号中回车读取病人后再转科。",
             this);
    Edit1->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (const QString refusal = Refusal(); !refusal.isEmpty()) {
    ShowHint(refusal, this);
    return;
  }
  if (!window_.MayLeaveRecord()) return;  // asked while the open record is still in its office
  // An empty text means the transfer is committed. A database error is no return value: it leaves
  // as an exception to the RunHandler around the click, so the success message is not shown.
  if (const QString elsewhere = Transfer(); !elsewhere.isEmpty()) {
    platform::ShowMessage(elsewhere, platform::kSystemHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
    return;
  }
  window_.Button1->click();
  ShowHint("转科操作成功！", this);
  close();
}

QString TForm_Brzk::Transfer() {
  platform::Connection& connection = Connection();
  // The number of the shown admission is used, not the text of Edit1, because the condition below
  // is taken from the fields of that admission.
  const QString patId = shownPatId_;
  const QString office = ComboBox1->currentText();
  const QString doctor = ComboBox2->currentText();
  platform::Transaction transaction(connection);
  // Only from the department and doctor the form showed: a transfer made at another workstation meanwhile (or an
  // archiving, a deletion) is never written over, nor logged as a move from where the patient no longer was.
  const int moved = connection.Execute(
      "UPDATE KV_PatBasInf SET MainDoctor = :doctor, Operator = :doctor2, MedOffice = :office WHERE PatId = :id AND "
      "TRIM(COALESCE(MedOffice, '')) = :fromOffice AND TRIM(COALESCE(MainDoctor, '')) = :fromDoctor",
      {{":doctor", doctor},
       {":doctor2", doctor},
       {":office", office},
       {":id", patId},
       {":fromOffice", Edit5->text().trimmed()},
       {":fromDoctor", Edit6->text().trimmed()}});
  // Say the form shows department A with doctor X and another workstation has moved the patient to
  // B with Y: the condition matches no row and nothing has been written. The second query only
  // finds out which message applies, a vanished admission or a new place.
  if (moved == 0) {
    platform::Query now(connection);
    now.SetSql("SELECT MedOffice, MainDoctor FROM KV_PatBasInf WHERE PatId = :id");
    now.Bind("id", patId);
    now.Open();
    if (now.Eof()) return "此病人在您读取后已在其他工作站归档或删除，未转科！";
    return "此病人在您读取后已在其他工作站转到 " + now.Trimmed("MedOffice") + " " + now.Trimmed("MainDoctor") +
           "，未转科！\r请重新输入住院号读取后再转科。";
  }
  // Reached only when the conditional update found its row, so the documents get the new doctor
  // together with the admission.
  connection.Execute("UPDATE KV_MedNote SET MainDoctor = :doctor, Operator = :doctor2 WHERE PatId = :id",
                     {{":doctor", doctor}, {":doctor2", doctor}, {":id", patId}});
  // The origin is taken from the fields, which the update has just confirmed as the stored
  // department and doctor apart from surrounding spaces.
  connection.Execute(
      "INSERT INTO KV_PatSwith (PatId, PatName, Sex, Age, SouMedOffice, SouMainDoctor, DesMedOffice, DesMainDoctor, "
      "SwDate) VALUES (:id, :name, :sex, :age, :fromOffice, :fromDoctor, :toOffice, :toDoctor, :date)",
      {{":id", patId},
       {":name", Edit2->text()},
       {":sex", Edit3->text()},
       {":age", Edit4->text()},
       {":fromOffice", Edit5->text()},
       {":fromDoctor", Edit6->text()},
       {":toOffice", office},
       {":toDoctor", doctor},
       {":date", NowText()}});
  // Runs on the same connection before Commit, so stopping the orders belongs to the same
  // transaction as the move and its log entry.
  OrderStore(connection).StopForTransfer(patId);
  transaction.Commit();
  return {};
}

}  // namespace velmora
