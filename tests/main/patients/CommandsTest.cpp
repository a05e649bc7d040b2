// The main window's commands open the patient forms once the patients part has hooked them in.

#include <QAction>
#include <QDialog>
#include <gtest/gtest.h>

#include "main/patients/PatientCommands.h"
#include "tests/main/patients/PatientsTestSupport.h"

namespace velmora {
namespace {

using velmora::test::PatientsFixture;

// Checks that the record commands are disabled in a window built before the patients part is
// hooked in, and that in one built afterwards they open the four forms in order. A handler stands
// in for the modal dialogs and collects their captions.
TEST(PatientCommandsTest, TheRecordCommandsOpenTheirFormsWithTheirCaptions) {
  PatientsFixture fx(platform::DbKind::SQLite);
  EXPECT_FALSE(fx.Window().MenuItem("病历/病人登记")->isEnabled());  // before the hook
  InstallPatientCommands();
  TForm_Zck window(fx.Login());
  QStringList captions;
  fx.Workstation().onModal = [&](QDialog& form) {
    captions << form.windowTitle();
    return 0;
  };
  for (const char* command : {"病人登记", "修改信息", "删除登记", "病人转科"}) {
    EXPECT_TRUE(window.MenuItem(QString("病历/") + command)->isEnabled()) << command;
    EXPECT_TRUE(window.ToolButton(command)->isEnabled()) << command;
    window.ToolButton(command)->trigger();
  }
  EXPECT_EQ(fx.Workstation().ModalForms(),
            (QStringList{"Form_BRXXDJ", "Form_BRXXDJ_XG", "Form_Scbrxx", "Form_Brzk"}));
  EXPECT_EQ(captions, (QStringList{"病人档案登记", "病人信息修改", "删除登记", "病人转科"}));
  // The installer is static and would outlast this test, so it is removed for tests that expect
  // the commands unhooked.
  TForm_Zck::SetCommandInstaller("patients", {});
}

}  // namespace
}  // namespace velmora
