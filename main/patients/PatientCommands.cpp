#include "main/patients/PatientCommands.h"

#include <QAction>

#include "main/patients/TForm_BRXXDJ.h"
#include "main/patients/TForm_BRXXDJ_XG.h"
#include "main/patients/TForm_Scbrxx.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_Zck.h"

namespace velmora {

using namespace patients;
namespace {

void Hook(TForm_Zck& window, const QString& menuPath, const QString& toolCaption, void (*open)(TForm_Zck&)) {
  QAction* item = window.MenuItem(menuPath);
  if (!item) return;
  item->setEnabled(true);
  QObject::connect(item, &QAction::triggered, &window, [&window, open] { open(window); });
  if (QAction* button = window.ToolButton(toolCaption)) button->setEnabled(true);
}

void InstallInto(TForm_Zck& window) {
  Hook(window, "病历/病人登记", "病人登记", &OpenPatientRegistration);
  Hook(window, "病历/修改信息", "修改信息", &OpenRegistrationEditing);
  Hook(window, "病历/删除登记", "删除登记", &OpenRegistrationDeletion);
}

}  // namespace

void InstallPatientCommands() { TForm_Zck::SetCommandInstaller("patients", &InstallInto); }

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

}  // namespace velmora
