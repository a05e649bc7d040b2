/*
 * Runs the two dialogs that archive an admission and undo an in-place archiving. The base class
 * owns the number field and sends Enter, or leaving the field, through padding to the virtual
 * Lookup, which fills the detail fields. The action handlers call Lookup again, compare the doctor
 * now shown with the operator, and then change the database with the number and admission time
 * taken from the fields. The fields are therefore the state shared between lookup and action. A
 * completed action ends in Finish, which reports, refreshes the main window and closes the dialog.
 */
#include "main/patients/ArchiveForms.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/patients/AdmissionRecord.h"
#include "main/patients/ArchiveProcedure.h"
#include "main/patients/PatientNumber.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace velmora {

using namespace patients;

namespace {
const QString kUnknownPatient = QStringLiteral("无此病人,请重新输入！");
const QString kNoRight = QStringLiteral("你无权归档此病人的病历！");
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The shared layout and checks.

ArchiveFormBase::ArchiveFormBase(TForm_Zck& window, QWidget* parent) : QDialog(parent), window_(window) {
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName("AdvToolBar1");
  layout->addWidget(AdvToolBar1);
  Label1 = new QLabel("说明：输入住院号并按回车键。", this);
  Label1->setObjectName("Label1");
  layout->addWidget(Label1);
  auto* number = new QFormLayout;
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  QFont large = Edit1->font();
  large.setPointSize(large.pointSize() * 2);
  Edit1->setFont(large);
  number->addRow("住院号", Edit1);
  layout->addLayout(number);
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  details_ = Panel1;
  new QFormLayout(Panel1);
  layout->addWidget(Panel1);
  // Enter and loss of focus in the number field reach eventFilter through this; without it typing
  // a number would look nothing up.
  Edit1->installEventFilter(this);
  TypeInputMethodAsKeys(Edit1);
}

QToolButton* ArchiveFormBase::AddButton(const char* name, const QString& caption, void (ArchiveFormBase::*handler)()) {
  auto* button = new QToolButton(AdvToolBar1);
  button->setObjectName(name);
  button->setText(caption);
  // A click on the tool bar leaves the focus in Edit1, so it does not set off the focus-out lookup
  // before the button's own handler runs.
  button->setFocusPolicy(Qt::NoFocus);
  AdvToolBar1->addWidget(button);
  connect(button, &QToolButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }, this); });
  return button;
}

QLineEdit* ArchiveFormBase::AddDetail(const char* name, const char* label) {
  auto* edit = new QLineEdit(details_);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  ShowHeadOfValue(edit);
  static_cast<QFormLayout*>(details_->layout())->addRow(QString::fromUtf8(label), edit);
  return edit;
}

platform::Connection& ArchiveFormBase::Connection() const { return window_.Connection(); }

void ArchiveFormBase::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  closing_ = false;
  // A spontaneous show event comes from the window system, for example when a minimized window is
  // restored. FormShow is skipped then, so the typed number and the details stay.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); }, this);
}

bool ArchiveFormBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunHandler([this] { Edit1Enter(); }, this);
        // The key is consumed here, so neither the line edit nor the dialog's own Enter handling
        // sees it.
        return true;
      }
    } else if (event->type() == QEvent::FocusOut && isVisible() && !closing_) {
      // Leaving the field for another field of the form; a message box or another window taking the focus is not
      // leaving it.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        RunHandler([this] { Edit1Enter(); }, this);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ArchiveFormBase::Edit1Enter() {
  // The padded number is written back to the field, because Lookup and the later statements read
  // it from there.
  Edit1->setText(PadTrimmedPatId(Edit1->text()));
  Lookup();
}

bool ArchiveFormBase::OperatorIsMainDoctor(const QLineEdit* doctor) {
  if (doctor->text().trimmed() == window_.OperatorName().trimmed()) return true;
  ShowHint(kNoRight, this);
  return false;
}

void ArchiveFormBase::Finish(const QString& message) {
  ShowHint(message, this);
  window_.Button1->click();
  // Set before close(), since the focus-out event arrives while the dialog is closing. The next
  // showEvent resets it, so the same form object can be opened again.
  closing_ = true;
  close();
}

// ---------------------------------------------------------------------------------------------------------------
// Archiving.

TForm_Blgd::TForm_Blgd(TForm_Zck& window, QWidget* parent) : ArchiveFormBase(window, parent) {
  setObjectName("Form_Blgd");
  setWindowTitle("病历归档");
  // AddButton takes pointers to base-class members, hence the casts. They hold because the handler
  // is called on this same object, which really is the derived form.
  AdvToolBarButton1 = AddButton("AdvToolBarButton1", "  确定  ",
                                static_cast<void (ArchiveFormBase::*)()>(&TForm_Blgd::AdvToolBarButton1Click));
  AdvTB1 = AddButton("AdvTB1", "确定SQL", static_cast<void (ArchiveFormBase::*)()>(&TForm_Blgd::AdvTB1Click));
  AdvToolBarButton2 = AddButton("AdvToolBarButton2", "  取消  ",
                                static_cast<void (ArchiveFormBase::*)()>(&TForm_Blgd::AdvToolBarButton2Click));
  AdvToolBarButton3 = AddButton("AdvToolBarButton3", "  退出  ", &ArchiveFormBase::AdvToolBarButton3Click);
  Edit2 = AddDetail("Edit2", "姓名");
  Edit3 = AddDetail("Edit3", "入院日期");
  Edit4 = AddDetail("Edit4", "住院科室");
  Edit5 = AddDetail("Edit5", "主治医师");
}

void TForm_Blgd::EmptyFields() {
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5}) edit->clear();
}

void TForm_Blgd::FormShow() {
  Edit1->clear();
  Panel1->hide();
}

// The result is left in the fields alone: Edit5 feeds the right check, and Edit3 becomes the
// admission time in the WHERE clause of the archiving. InDate must therefore be shown unformatted,
// as the record gives it.
void TForm_Blgd::Lookup() {
  const std::optional<AdmissionRecord> record = AdmissionStore(Connection()).Find(Edit1->text().trimmed());
  if (!record) {
    ShowHint(kUnknownPatient, this);
    EmptyFields();
    return;
  }
  Panel1->show();
  Edit2->setText(record->Value("PatName"));
  Edit3->setText(record->Value("InDate"));
  Edit4->setText(record->Value("MedOffice"));
  Edit5->setText(record->Value("MainDoctor"));
}

namespace {

// Why an admission looked up a moment ago is no longer there to archive: archived or deleted meanwhile at another
// workstation.
QString AdmissionGoneText(platform::Connection& connection, const QString& patId, const QString& inDate) {
  // Number and admission time together identify the stay; the number alone could match an earlier
  // stay of the same patient in KV_PatBasInfOut.
  const bool archived =
      connection
          .Scalar("SELECT COUNT(*) FROM KV_PatBasInfOut WHERE PatId = :id AND InDate = :inDate",
                  {{":id", patId}, {":inDate", inDate}})
          .toInt() > 0;
  return archived ? "此病人的本次住院已在其他工作站归档！" : "此病人的本次住院已在其他工作站删除或转出！";
}

}  // namespace

void TForm_Blgd::AdvToolBarButton1Click() {
  // Looked up afresh because the number may have been edited, or the row changed at another
  // workstation, since the details were filled. The right check that follows relies on this doctor
  // value.
  Lookup();
  if (!OperatorIsMainDoctor(Edit5)) return;
  if (!Window().MayLeaveRecord()) return;  // an archived record takes no more writing
  int marked = 0;
  try {
    marked = Connection().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = :tag WHERE PatId = :id AND InDate = :inDate",
                                  {{":tag", ArchiveStateText(ArchiveState::Archived)},
                                   {":id", Edit1->text().trimmed()},
                                   {":inDate", Edit3->text()}});
  } catch (const platform::DbError&) {
    ShowHint("病历归档失败！", this);
    return;
  }
  // An UPDATE that matches no row is no database error, so the count is what tells this case from
  // success.
  if (marked == 0) {  // gone since it was looked up: nothing was archived
    ShowHint("病历归档失败！\r" + AdmissionGoneText(Connection(), Edit1->text().trimmed(), Edit3->text()), this);
    return;
  }
  ForgetArchivedPatient(Edit1->text().trimmed());
  Finish("病历归档成功！");
}

void TForm_Blgd::AdvTB1Click() {
  Lookup();
  if (!OperatorIsMainDoctor(Edit5)) return;
  if (!Window().MayLeaveRecord()) return;  // the documents move to the archive's table
  const QString patId = Edit1->text().trimmed();
  const QString inDate = Edit3->text();
  try {
    CallArchiveProcedure(Connection(), patId, inDate, MedNoteTableName, MedNoteOutTableName);
  } catch (const platform::DbError&) {
    // Archived at another workstation since it was looked up: said so; otherwise the plain failure.
    bool stillThere = true;
    try {
      stillThere = Connection()
                       .Scalar("SELECT COUNT(*) FROM KV_PatBasInf WHERE PatId = :id AND InDate = :inDate",
                               {{":id", patId}, {":inDate", inDate}})
                       .toInt() > 0;
    } catch (const platform::DbError&) {
    }
    ShowHint(stillThere ? QString("病历归档失败！") : "病历归档失败！\r" + AdmissionGoneText(Connection(), patId, inDate),
             this);
    return;
  }
  ForgetArchivedPatient(patId);
  Finish("病历归档成功！");
}

void TForm_Blgd::ForgetArchivedPatient(const QString& patId) {
  // Only the window's number is trimmed here, so `patId` has to arrive trimmed, as both callers
  // pass it. When another patient is the working one, the selection stays as it is.
  if (Window().PatId().trimmed() != patId) return;
  Window().SetPatId(QString());
  SelectedPatId.clear();
}

void TForm_Blgd::AdvToolBarButton2Click() { EmptyFields(); }

// ---------------------------------------------------------------------------------------------------------------
// Undoing the archiving.

TForm_Cxgd::TForm_Cxgd(TForm_Zck& window, QWidget* parent) : ArchiveFormBase(window, parent) {
  setObjectName("Form_Cxgd");
  setWindowTitle("撤销归档");
  AdvToolBarButton1 = AddButton("AdvToolBarButton1", "确定",
                                static_cast<void (ArchiveFormBase::*)()>(&TForm_Cxgd::AdvToolBarButton1Click));
  AdvToolBarButton2 = AddButton("AdvToolBarButton2", "取消",
                                static_cast<void (ArchiveFormBase::*)()>(&TForm_Cxgd::AdvToolBarButton2Click));
  AdvToolBarButton3 = AddButton("AdvToolBarButton3", "退出", &ArchiveFormBase::AdvToolBarButton3Click);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  // Item 2 of the base layout is the form row holding the number field, after the tool bar (0) and
  // the hint (1). The cast is unchecked, so a widget inserted before it in the base constructor
  // means changing this index.
  static_cast<QFormLayout*>(layout()->itemAt(2)->layout())->addRow("入院日期", ComboBox1);
  Edit2 = AddDetail("Edit2", "姓名");
  Edit4 = AddDetail("Edit4", "住院科室");
  Edit5 = AddDetail("Edit5", "主治医师");
}

void TForm_Cxgd::EmptyFields() {
  for (QLineEdit* edit : {Edit1, Edit2, Edit4, Edit5}) edit->clear();
}

void TForm_Cxgd::FormShow() {
  Edit1->clear();
  Panel1->hide();
}

void TForm_Cxgd::Lookup() {
  platform::Query query(Connection());
  // Unlike the lookup for archiving, this one takes just rows tagged "9", so a number whose
  // admission is not archived in place is reported as unknown.
  query.SetSql(
      "SELECT PatName, MedOffice, MainDoctor, InDate FROM KV_PatBasInf WHERE PatId = :id AND PigeonholeTag = :tag "
      "ORDER BY InDate");
  query.Bind("id", Edit1->text().trimmed()).Bind("tag", ArchiveStateText(ArchiveState::Archived));
  query.Open();
  if (query.Eof()) {
    ShowHint(kUnknownPatient, this);
    EmptyFields();
    return;
  }
  Panel1->show();
  // Name, department and doctor come from the earliest archived admission, the first in InDate
  // order. They are read before the loop below moves through the rows to the end.
  Edit2->setText(query.Text("PatName"));
  Edit4->setText(query.Text("MedOffice"));
  Edit5->setText(query.Text("MainDoctor"));
  // The undo button runs this lookup again and so refills the list. Remembering the text keeps the
  // user's choice: with two dates and the second chosen, findText gives 1 and that entry is
  // selected again. On the first lookup nothing is chosen, -1 results, and the first entry is
  // taken.
  const QString chosen = ComboBox1->currentText();
  ComboBox1->clear();
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) ComboBox1->addItem(rows.Text("InDate"));
  const int kept = chosen.isEmpty() ? -1 : ComboBox1->findText(chosen);
  ComboBox1->setCurrentIndex(kept >= 0 ? kept : 0);
}

void TForm_Cxgd::AdvToolBarButton1Click() {
  // Refreshes the doctor and the list of dates before the check; the date chosen in ComboBox1 is
  // carried over by Lookup and then names the admission to undo.
  Lookup();
  if (!OperatorIsMainDoctor(Edit5)) return;
  int undone = 0;
  try {
    // Only an admission still marked archived: one undone or moved to the archive meanwhile is not touched.
    undone = Connection().Execute(
        "UPDATE KV_PatBasInf SET PigeonholeTag = :tag WHERE PatId = :id AND InDate = :inDate AND PigeonholeTag = :was",
        {{":tag", ArchiveStateText(ArchiveState::InHospital)},
         {":id", Edit1->text().trimmed()},
         {":inDate", ComboBox1->currentText()},
         {":was", ArchiveStateText(ArchiveState::Archived)}});
  } catch (const platform::DbError&) {
    ShowHint("病历撤销归档失败！", this);
    return;
  }
  // The old tag is part of the WHERE clause, so zero rows means the stay no longer carries "9" or
  // is gone from the table. The form stays open in that case.
  if (undone == 0) {
    ShowHint("病历撤销归档失败！\r此病人的本次住院已在其他工作站撤销归档或移走！", this);
    return;
  }
  Finish("病历撤销归档成功！");
}

void TForm_Cxgd::AdvToolBarButton2Click() { EmptyFields(); }

}  // namespace velmora
