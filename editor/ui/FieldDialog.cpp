/*
 * Turns a list of field descriptions into a working form. Each field method stores closures that
 * build a control, copy a bound member to it and back, and in some cases check or limit the
 * member. BuildWidgets must run before the two exchange methods have any effect, while checks and
 * limits work on the members alone. The closures keep this, the member pointers and the name
 * pointers, so the dialog must stay at one address and those targets must outlive it.
 */
#include "editor/ui/FieldDialog.h"

#include <algorithm>
#include <cstdint>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/model/Ansi.h"
#include "editor/ui/PageControls.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Both bounds are allowed values. The message box appears only on failure, so a good value passes
// silently.
bool IntInRange(int value, int min, int max, QWidget* parent) {
  if (value >= min && value <= max) return true;
  platform::ShowMessage(QStringLiteral("请输入一个介于 %1 和 %2 之间的整数。").arg(min).arg(max), QString(),
                        platform::MB_OK | platform::MB_ICONEXCLAMATION, parent);
  return false;
}

}  // namespace

void CFieldDialog::IntField(const char* name, const char* label, int* value, int min, int max) {
  Field field;
  field.label = label;
  // This pointer holds only until the next field is added, because the vector may then move its
  // elements. It is used just to fill in the closures; they capture the index instead and look the
  // field up at each call.
  auto* self = &m_fields.emplace_back(std::move(field));
  const size_t index = m_fields.size() - 1;
  self->build = [=](QWidget* parent) { return static_cast<QWidget*>(MakeIntEdit(parent, name, *value)); };
  self->toWidget = [this, index, value] {
    static_cast<QLineEdit*>(m_fields[index].widget)->setText(QString::number(*value));
  };
  // With min 1, the text "abc" or an empty box stores 0, which the check then refuses with the
  // range message. The number is read as 64 bits and clamped before the cast, so 5000000000
  // becomes 2147483647 instead of wrapping to a value that might pass.
  self->fromWidget = [this, index, value, min] {
    bool ok = false;
    const long long number = static_cast<QLineEdit*>(m_fields[index].widget)->text().trimmed().toLongLong(&ok);
    // A text that is no number counts as out of range.
    *value = ok ? static_cast<int>(std::clamp<long long>(number, INT32_MIN, INT32_MAX)) : min - 1;
  };
  self->check = [this, value, min, max] { return IntInRange(*value, min, max, Parent()); };
}

// Sets no check closure, so OnButton does not test this field. The member counts tenths of a
// millimetre while the bounds are in millimetres; the upper bound goes only to the control, the
// lower one also to the reading back.
void CFieldDialog::LengthField(const char* name, const char* label, int* tenths, double minMm, double maxMm) {
  Field field;
  field.label = label;
  m_fields.push_back(std::move(field));
  const size_t index = m_fields.size() - 1;
  m_fields[index].build = [=](QWidget* parent) {
    return static_cast<QWidget*>(MakeLengthEdit(parent, name, *tenths, minMm, maxMm));
  };
  m_fields[index].toWidget = [this, index, tenths] {
    SetLengthText(static_cast<QLineEdit*>(m_fields[index].widget), *tenths);
  };
  m_fields[index].fromWidget = [this, index, tenths, minMm] {
    *tenths = TakeLength(static_cast<QLineEdit*>(m_fields[index].widget), minMm);
  };
}

void CFieldDialog::TextField(const char* name, const char* label, std::string* value, size_t maxChars, bool multiLine) {
  Field field;
  field.label = label;
  m_fields.push_back(std::move(field));
  const size_t index = m_fields.size() - 1;
  m_fields[index].build = [=](QWidget* parent) -> QWidget* {
    // The cast gives both branches a common type; without it the two unrelated pointer types would
    // not compile in one conditional.
    QWidget* widget = multiLine ? static_cast<QWidget*>(new QPlainTextEdit(parent)) : new QLineEdit(parent);
    widget->setObjectName(QString::fromLatin1(name));
    // Only the single-line box can be capped while typing, and Qt counts UTF-16 units there. The
    // multi-line box has no such cap and depends on the limit closure below.
    if (auto* edit = dynamic_cast<QLineEdit*>(widget); edit != nullptr && maxChars > 0)
      edit->setMaxLength(static_cast<int>(maxChars));
    return widget;
  };
  m_fields[index].toWidget = [this, index, value] {
    QWidget* widget = m_fields[index].widget;
    if (auto* edit = dynamic_cast<QLineEdit*>(widget)) edit->setText(Q(*value));
    else static_cast<QPlainTextEdit*>(widget)->setPlainText(Q(*value));
  };
  m_fields[index].fromWidget = [this, index, value] {
    QWidget* widget = m_fields[index].widget;
    if (auto* edit = dynamic_cast<QLineEdit*>(widget)) *value = A(edit->text());
    else *value = A(static_cast<QPlainTextEdit*>(widget)->toPlainText());
  };
  // Shortens the stored member rather than the control's text, so it also works when no control
  // was built. A maxChars of 0 leaves the closure empty, and LimitMembers skips the field.
  if (maxChars > 0) m_fields[index].limit = [value, maxChars] { *value = FirstCp936Characters(*value, maxChars); };
}

// Rows and codes are parallel lists: row i stands for codes[i], so codes needs at least as many
// entries as rows. Radio codes must not be -1, which QButtonGroup uses for "none checked".
void CFieldDialog::ChoiceField(const char* name, const char* label, int* value, std::vector<std::string> rows,
                               std::vector<int> codes, bool radio, std::function<void()> changed) {
  Field field;
  field.label = label;
  m_fields.push_back(std::move(field));
  const size_t index = m_fields.size() - 1;
  m_fields[index].build = [=, this](QWidget* parent) -> QWidget* {
    if (!radio) {
      auto* combo = new QComboBox(parent);
      combo->setObjectName(QString::fromLatin1(name));
      for (size_t i = 0; i < rows.size(); ++i) combo->addItem(QString::fromUtf8(rows[i].c_str()), codes[i]);
      if (changed) {
        // The activated signal comes only from a choice by the user, so the refresh at the end
        // cannot trigger this handler again. The chosen code is stored first so that the callback
        // sees it, and the refresh then shows whatever members the callback changed.
        QObject::connect(combo, &QComboBox::activated, combo, [this, index, changed] {
          m_fields[index].fromWidget();
          changed();
          MembersToWidgets();
        });
      }
      return combo;
    }
    auto* box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(box);
    // Being a child of the box lets the exchange closures find the group again with findChild.
    auto* group = new QButtonGroup(box);
    for (size_t i = 0; i < rows.size(); ++i) {
      auto* button = new QRadioButton(QString::fromUtf8(rows[i].c_str()), box);
      group->addButton(button, codes[i]);
      layout->addWidget(button);
    }
    return box;
  };
  m_fields[index].toWidget = [this, index, value] {
    QWidget* widget = m_fields[index].widget;
    if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
      // A code that matches no row gives index -1 and clears the selection. Reading back skips
      // index -1, so the unknown code stays in the member until the user picks a row.
      combo->setCurrentIndex(combo->findData(*value));
    } else if (auto* group = widget->findChild<QButtonGroup*>()) {
      if (QAbstractButton* button = group->button(*value)) button->setChecked(true);
    }
  };
  m_fields[index].fromWidget = [this, index, value] {
    QWidget* widget = m_fields[index].widget;
    if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
      if (combo->currentIndex() >= 0) *value = combo->currentData().toInt();
    } else if (auto* group = widget->findChild<QButtonGroup*>(); group != nullptr && group->checkedId() != -1) {
      *value = group->checkedId();
    }
  };
}

void CFieldDialog::ComboField(const char* name, const char* label, std::string* value, std::vector<std::string> rows) {
  Field field;
  field.label = label;
  m_fields.push_back(std::move(field));
  const size_t index = m_fields.size() - 1;
  m_fields[index].build = [=](QWidget* parent) -> QWidget* {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    for (const std::string& row : rows) combo->addItem(Q(row));
    return combo;
  };
  // Sets the edit text rather than a row, so a value that is not among the presets is shown and
  // read back too.
  m_fields[index].toWidget = [this, index, value] { static_cast<QComboBox*>(m_fields[index].widget)->setEditText(Q(*value)); };
  m_fields[index].fromWidget = [this, index, value] {
    *value = A(static_cast<QComboBox*>(m_fields[index].widget)->currentText());
  };
}

// The caption goes on the check box itself and the field label stays empty, which makes
// BuildWidgets give it a full-width row. Any non-zero member shows as checked and comes back as 1,
// so 5 becomes 1.
void CFieldDialog::CheckField(const char* name, const char* label, int* value) {
  Field field;
  m_fields.push_back(std::move(field));
  const size_t index = m_fields.size() - 1;
  m_fields[index].build = [=](QWidget* parent) -> QWidget* {
    auto* check = new QCheckBox(QString::fromUtf8(label), parent);
    check->setObjectName(QString::fromLatin1(name));
    return check;
  };
  m_fields[index].toWidget = [this, index, value] { static_cast<QCheckBox*>(m_fields[index].widget)->setChecked(*value != 0); };
  m_fields[index].fromWidget = [this, index, value] {
    *value = static_cast<QCheckBox*>(m_fields[index].widget)->isChecked() ? 1 : 0;
  };
}

// Tests the members, not the controls, so typed values must have been copied over first. Fields
// are tested in the order they were added and the first failure ends the test, giving one message
// at a time; Check can therefore rely on the integer ranges.
bool CFieldDialog::OnButton(int) {
  for (const Field& field : m_fields)
    if (field.check && !field.check()) return false;
  return Check();
}

void CFieldDialog::BuildWidgets(QDialog& dialog, QVBoxLayout& layout) {
  m_dialog = &dialog;
  auto* form = new QFormLayout;
  for (Field& field : m_fields) {
    // The control is remembered here for the exchange closures, which cast it back to the type its
    // build closure made; the two must agree.
    field.widget = field.build(&dialog);
    if (field.label.empty()) form->addRow(field.widget);
    else form->addRow(QString::fromUtf8(field.label.c_str()), field.widget);
  }
  layout.addLayout(form);
}

// Fields without a control are skipped, so before BuildWidgets this does nothing and the members
// keep their values.
void CFieldDialog::MembersToWidgets() {
  for (Field& field : m_fields)
    if (field.widget != nullptr) field.toWidget();
}

void CFieldDialog::WidgetsToMembers() {
  for (Field& field : m_fields)
    if (field.widget != nullptr) field.fromWidget();
}

// Needs no control, unlike the two exchanges, so values that were never typed into a box are cut
// to length as well.
void CFieldDialog::LimitMembers() {
  for (Field& field : m_fields)
    if (field.limit) field.limit();
}

}  // namespace pellon
