#pragma once
// Hooks the forms of patients, orders and dictionaries into the main window: 病人登记, 修改信息, 删除登记,
// 病人转科, 病历归档 and 撤销归档 (menu 病历 and the tool bar), the order workstation and the reviewers' notes that
// the patient tree opens, and the dictionary command "药品及收费项目维护" (menu 系统). Call once before the first
// main window is built.

class QString;

namespace velmora {

class TForm_Zck;

void InstallPatientCommands();

// The commands themselves: each creates its form, shows it modally and frees it.
void OpenPatientRegistration(TForm_Zck& window);
void OpenRegistrationEditing(TForm_Zck& window);
void OpenRegistrationDeletion(TForm_Zck& window);
void OpenPatientTransfer(TForm_Zck& window);
void OpenArchiving(TForm_Zck& window);
void OpenArchiveUndoing(TForm_Zck& window);
// The dictionary command (the main window's YPJSFXMWHClick).
void YPJSFXMWHClick(TForm_Zck& window);

}  // namespace velmora
