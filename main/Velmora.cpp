// The workstation program: the login form is the main form; after a successful login it shows the main window
// until "关闭程序" ends the program. The editor areas host the registered document-editor control.

#include <QApplication>

#include "main/nursing/NursingAttach.h"
#include "main/patients/PatientCommands.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TPellonOCX.h"
#include "platform/gdi/FontAliases.h"
#include "platform/win/ChineseLocale.h"

int main(int argc, char** argv) {
  platform::UseShippedFontAliases();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Velmora");
  platform::UseChineseLocale();  // Qt's standard buttons and dialogs, dates and day names in Chinese
  QApplication::setQuitOnLastWindowClosed(false);
  // Every editor area of the program hosts the registered document-editor control.
  velmora::SetEditorControlFactory(velmora::PellonEditorControlFactory());
  velmora::InstallNursing();
  velmora::InstallPatientCommands();
  velmora::TForm_LongIn login(QApplication::arguments());
  const velmora::NursingStartupForms nursingForms;  // front page, code pickers, transfer message (hidden)
  login.show();
  return app.exec();
}
