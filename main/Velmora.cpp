// The workstation program: the login form is the main form; after a successful login it shows the main window
// until "关闭程序" ends the program. The editor areas host the registered document-editor control.

#include <QApplication>
#include <QTimer>

#include "main/nursing/NursingAttach.h"
#include "main/patients/PatientCommands.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TPellonOCX.h"
#include "platform/gdi/FontAliases.h"
#include "platform/win/ChineseLocale.h"

int main(int argc, char** argv) {
  platform::UseShippedFontAliases();
  QApplication app(argc, argv);
  platform::UseInterfaceFont();
  QApplication::setApplicationName("Velmora");
  platform::UseChineseLocale();  // Qt's standard buttons and dialogs, dates and day names in Chinese
  QApplication::setQuitOnLastWindowClosed(false);
  // Every editor area of the program hosts the registered document-editor control.
  velmora::SetEditorControlFactory(velmora::PellonEditorControlFactory());
  velmora::InstallNursing();
  velmora::InstallPatientCommands();
  velmora::TForm_LongIn login(QApplication::arguments());
  // The hidden front page, code pickers and transfer message are made when first asked for.
  const velmora::DeferredNursingForms nursingForms;
  login.show();
  // VELMORA_QUIT_AT_LOGIN ends the program once the login form is up: how start-up is timed from outside.
  if (qEnvironmentVariableIsSet("VELMORA_QUIT_AT_LOGIN")) QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
