/*
 * Expands the field list of the header into code that creates the hidden edits, finds them by name
 * and recognises those still unset.
 */
#include "main/workstation/WorkingContext.h"

#include <QWidget>

namespace velmora {
namespace {

QString DesignText(const char* component) {
  const QString name = QString::fromLatin1(component);
  if (name == "Edit1" || name == "Edit3" || name == "Edit4" || name == "Edit5") return name.toLower();
  return name;
}

}  // namespace

bool WorkingContext::IsUnset(const QLineEdit* field) {
  // The comparison ignores case because four design texts are lower case: "edit4" must match the
  // object name "Edit4".
  const QString text = field->text();
  return text.isEmpty() || text.compare(field->objectName(), Qt::CaseInsensitive) == 0;
}

QLineEdit* WorkingContext::Field(const QString& name) const {
// Each list entry becomes one test, so "Edit4" and "PatId" find the same edit; here case matters.
#define VELMORA_FIND_FIELD(component, field) \
  if (name == #component || name == #field) return component;
  VELMORA_WORKING_CONTEXT_FIELDS(VELMORA_FIND_FIELD)
#undef VELMORA_FIND_FIELD
  return nullptr;
}

void WorkingContext::CreateFields(QWidget* hiddenPage, QWidget* toolBar) {
#define VELMORA_CREATE_FIELD(component, field)                                          \
  component = new QLineEdit(DesignText(#component),                                     \
                            QLatin1String(#component) == "Edit15" ? toolBar : hiddenPage); \
  component->setObjectName(#component);
  VELMORA_WORKING_CONTEXT_FIELDS(VELMORA_CREATE_FIELD)
#undef VELMORA_CREATE_FIELD
}

}  // namespace velmora
