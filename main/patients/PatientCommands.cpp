/*
 * Puts the patient, archive and dictionary forms behind the main window's commands.
 * InstallPatientCommands hands InstallInto to TForm_Zck as the installer "patients" and registers
 * two form openers by name. InstallInto gets a window and links its menu items to the open
 * functions below. Each of those functions, like the registered openers, builds its form on the
 * stack with the main window as parent, so the form lives exactly as long as its ShowModal call.
 */
#include "main/patients/PatientCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "main/patients/ArchiveForms.h"
#include "main/patients/TForm_BRXXDJ.h"
#include "main/patients/TForm_BRXXDJ_XG.h"
#include "main/patients/TForm_Brzk.h"
#include "main/patients/TForm_DoctorZyyz.h"
#include "main/patients/TForm_QsNote.h"
#include "main/patients/TForm_Scbrxx.h"
#include "main/patients/TForm_ypwhzck.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_Zck.h"

namespace velmora {

using namespace patients;
namespace {

// Without the menu item nothing happens, and the tool button is not enabled either. Only the menu
// item is connected to the open function here; the button is merely enabled.
void Hook(TForm_Zck& window, const QString& menuPath, const QString& toolCaption, void (*open)(TForm_Zck&)) {
  QAction* item = window.MenuItem(menuPath);
  if (!item) return;
  item->setEnabled(true);
  // The window is also the context object of the connection, so the lambda's reference to it
  // cannot outlive it.
  QObject::connect(item, &QAction::triggered, &window, [&window, open] { open(window); });
  if (QAction* button = window.ToolButton(toolCaption)) button->setEnabled(true);
}

void InstallInto(TForm_Zck& window) {
  Hook(window, "病历/病人登记", "病人登记", &OpenPatientRegistration);
  Hook(window, "病历/修改信息", "修改信息", &OpenRegistrationEditing);
  Hook(window, "病历/删除登记", "删除登记", &OpenRegistrationDeletion);
  Hook(window, "病历/病人转科", "病人转科", &OpenPatientTransfer);
  Hook(window, "病历/病历归档", "病历归档", &OpenArchiving);
  Hook(window, "病历/撤销归档", "撤销归档", &OpenArchiveUndoing);
  // The dictionaries have no command of the main window's own; they are offered in the menu 系统.
  if (auto* system = window.AdvMainMenu1->findChild<QMenu*>("系统")) {
    QAction* item = system->addAction("药品及收费项目维护");
    item->setObjectName("系统/药品及收费项目维护");
    QObject::connect(item, &QAction::triggered, &window, [&window] { YPJSFXMWHClick(window); });
  }
}

// The result is null when the parent is no TForm_Zck and the global Form_Zck is not set, so
// callers have to test it.
TForm_Zck* MainWindowOf(QWidget* parent) {
  if (auto* window = qobject_cast<TForm_Zck*>(parent)) return window;
  return Form_Zck;
}

// A form the patient tree opens: created on the main window, given the caption passed, shown modally, freed.
template <typename Form>
void RegisterTreeForm(const char* name) {
  RegisterFormOpener(name, [](const QString& caption, QWidget* parent) {
    TForm_Zck* window = MainWindowOf(parent);
    if (!window) return;
    Form form(*window, window);
    // An empty caption keeps the title the form's constructor gave it.
    if (!caption.isEmpty()) form.setWindowTitle(caption);
    ShowModal(form);
  });
}

}  // namespace

void InstallPatientCommands() {
  TForm_Zck::SetCommandInstaller("patients", &InstallInto);
  RegisterTreeForm<TForm_DoctorZyyz>(kDoctorOrdersForm);
  RegisterTreeForm<TForm_QsNote>(kReviewersNotesForm);
}

void OpenPatientRegistration(TForm_Zck& window) {
  TForm_BRXXDJ form(window, &window);
  form.setWindowTitle("病人档案登记");
  ShowModal(form);
}

void OpenRegistrationEditing(TForm_Zck& window) {
  TForm_BRXXDJ_XG form(window, &window);
  ShowModal(form);
}

void OpenRegistrationDeletion(TForm_Zck& window) {
  TForm_Scbrxx form(window, &window);
  form.setWindowTitle("删除登记");
  ShowModal(form);
}

void OpenPatientTransfer(TForm_Zck& window) {
  TForm_Brzk form(window, &window);
  form.setWindowTitle("病人转科");
  ShowModal(form);
}

void OpenArchiving(TForm_Zck& window) {
  TForm_Blgd form(window, &window);
  ShowModal(form);
}

void OpenArchiveUndoing(TForm_Zck& window) {
  TForm_Cxgd form(window, &window);
  ShowModal(form);
}

void YPJSFXMWHClick(TForm_Zck& window) {
  TForm_ypwhzck form(window.Connection(), &window);
  form.setWindowTitle("药品及收费项目维护");
  ShowModal(form);
}

}  // namespace velmora
