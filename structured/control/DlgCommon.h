#pragma once
// What every dialog of the structured-record editor shares: its texts (code-page strings in and out of Qt
// widgets), the OK and Cancel buttons, the code-system box and the hint message box that keeps a dialog open.

#include <QString>
#include <string>
#include <string_view>

class QBoxLayout;
class QComboBox;
class QDialog;
class QPushButton;
class QWidget;

namespace structured::dlg {

// A fixed text of the dialogs (UTF-8 source literal).
inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
QString FromCp936(std::string_view text);
std::string ToCp936(const QString& text);

// Appends the "确定" (accepts) and "取消" (rejects) buttons in a row; returns the OK button.
QPushButton* AddOkCancel(QDialog* dialog, QBoxLayout* layout);
// The editable code-system box with its four entries.
QComboBox* NewCodeSystemBox(QWidget* parent, const std::string& value);
// A message box captioned "提示信息" with an OK button (UTF-8 text).
void ShowHint(QWidget* parent, const QString& text, int icon = 0);
// Integer conversion of an edit box's text as the original dialogs read numbers: text that is no number is 0.
int ToInt(const QString& text);

}  // namespace structured::dlg
