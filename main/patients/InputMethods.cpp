/*
 * Remembers an input method per field and applies it when the field gains focus. AssignInputMethod
 * stores the name as a dynamic property and installs a FocusWatcher, which reads the property back
 * on FocusIn and calls the replaceable switcher or, when none is set, SwitchOn.
 */
#include "main/patients/InputMethods.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace velmora::patients {
namespace {

const char* const kProperty = "velmoraInputMethod";

void SwitchOn(QWidget* field, const QString& name) {
  // The attribute decides whether the widget accepts an input method; the update call makes the
  // framework ask for that state again.
  field->setAttribute(Qt::WA_InputMethodEnabled, name != kKeyboardInputMethod);
  QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

InputMethodSwitcher& Switcher() {
  static InputMethodSwitcher switcher;
  return switcher;
}

// Switches the field's input method on when it receives the focus.
class FocusWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      auto* field = static_cast<QWidget*>(watched);
      const QString name = AssignedInputMethod(field);
      if (!name.isEmpty()) (Switcher() ? Switcher() : SwitchOn)(field, name);
    }
    // False lets the focus event go on to the field.
    return false;
  }
};

}  // namespace

QStringList InstalledInputMethods() {
  QString framework = qEnvironmentVariable("QT_IM_MODULE");
  if (framework.isEmpty()) {
    const QString modifiers = qEnvironmentVariable("XMODIFIERS");
    // Drops the four characters "@im=", so "@im=abc" gives "abc".
    if (modifiers.startsWith("@im=")) framework = modifiers.mid(4);
  }
  QStringList names;
  if (!framework.isEmpty()) names << QString("中文输入法（%1）").arg(framework);
  names << kKeyboardInputMethod;
  return names;
}

void AssignInputMethod(QWidget* field, const QString& name) {
  // A valid property means that a watcher is already installed, so assigning again changes only
  // the name. The watcher is the field's child and is destroyed with it.
  if (!field->property(kProperty).isValid()) field->installEventFilter(new FocusWatcher(field));
  field->setProperty(kProperty, name);
}

QString AssignedInputMethod(const QWidget* field) { return field->property(kProperty).toString(); }

InputMethodSwitcher SetInputMethodSwitcher(InputMethodSwitcher switcher) {
  // Handing back the previous switcher, possibly empty, lets the caller restore it later.
  InputMethodSwitcher previous = std::move(Switcher());
  Switcher() = std::move(switcher);
  return previous;
}

}  // namespace velmora::patients
