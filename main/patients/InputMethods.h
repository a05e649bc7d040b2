#pragma once
// The input methods the patient forms offer in their picker "默认输入法：". The system's input-method framework
// (named by QT_IM_MODULE, or by XMODIFIERS "@im=…") is one choice, the plain keyboard the other. A field that
// was given an input method switches it on whenever it receives the focus.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace velmora::patients {

// The plain keyboard: typing goes to the field without an input method.
inline const QString kKeyboardInputMethod = QStringLiteral("英文键盘");

// The input methods installed: the framework's entry (when one is configured), then the plain keyboard.
QStringList InstalledInputMethods();

// Gives `field` the input method `name` (empty: none); it is switched on each time the field gets the focus.
void AssignInputMethod(QWidget* field, const QString& name);
// The input method given to `field` (empty when none).
QString AssignedInputMethod(const QWidget* field);

// How an input method is switched on for a field; tests replace it to observe the switching.
using InputMethodSwitcher = std::function<void(QWidget* field, const QString& name)>;
InputMethodSwitcher SetInputMethodSwitcher(InputMethodSwitcher switcher);

}  // namespace velmora::patients
