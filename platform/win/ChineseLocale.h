#pragma once
// The desktop speaks Chinese whatever the machine's locale: Qt's own translations for Chinese (standard buttons
// and dialogs: 确定, 取消, the file and print dialogs) and a Chinese default locale for dates, day and month names.
// The program calls UseChineseLocale() once, after it has created its QApplication; the controls live in the
// program's process and share it.

namespace platform {

// Loads Qt's Chinese translations from Qt's translations folder and installs them, and makes zh_CN the default
// locale. Calling it again changes nothing. Returns whether the translations were found and installed.
bool UseChineseLocale();

// Removes the translations again and restores the default locale found before (tests that need the untranslated
// texts back).
void ClearChineseLocale();

}  // namespace platform
